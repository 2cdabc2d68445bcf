// Stands in for the online-information application in tests: writes the argument it was started with,
// byte for byte, into the file named by VELOSTA_LAUNCH_RECORD (through a temporary file and a rename,
// so that a reader never sees half of it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("VELOSTA_LAUNCH_RECORD");
    if (record == nullptr || *record == 0) return 2;
    std::string temporary = std::string(record) + ".part";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) return 1;
    std::fprintf(out, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]), out);
    bool ok = std::fclose(out) == 0;
    return ok && std::rename(temporary.c_str(), record) == 0 ? 0 : 1;
}
