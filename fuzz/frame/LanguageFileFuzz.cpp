// Fuzz target of the language file reader: any bytes, read as a western and as a byte-for-byte file.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool convert : {true, false}) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (file == nullptr) {
            return 0;
        }
        ReadLanguageEntries(file, convert, [](const LanguageEntry& entry) -> int32_t {
            // Every field must come back terminated within its size.
            if (memchr(entry.section, 0, sizeof entry.section) == nullptr ||
                memchr(entry.tag, 0, sizeof entry.tag) == nullptr ||
                memchr(entry.text, 0, sizeof entry.text) == nullptr || entry.tag[0] != '<') {
                __builtin_trap();
            }
            return 0;
        });
        fclose(file);
    }
    return 0;
}
