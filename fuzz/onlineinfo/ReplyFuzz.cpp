// Fuzz target: the web-service reply parser and the entries built from it, and the same bytes read as the
// stored-entries file.
#include "InfoStore.h"
#include "InternetAccess.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The key is built once per process from fixed test texts and is shared by every input.
    static onlineinfo::CipherKey key = [] {
        onlineinfo::CipherKey k;
        onlineinfo::MakeCipherKey("VelostaTestKey", "InfoTestIV", k);
        return k;
    }();
    // The file is created once; the descriptor is closed and only the name is kept, and every
    // input overwrites the same file.
    static std::string storePath = [] {
        char t[] = "/tmp/fuzz-store-XXXXXX";
        int fd = mkstemp(t);
        if (fd >= 0) close(fd);
        return std::string(t);
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    onlineinfo::SoapReply reply = onlineinfo::ParseGetSoftwareReply(text);
    std::vector<onlineinfo::InfoEntry> entries = onlineinfo::EntriesFromReply(reply, key);
    // A fault or a nil title list must give no entries; otherwise there must be exactly one entry
    // per title.
    if (entries.size() != (reply.fault || reply.titlesNil ? 0 : reply.titles.size())) __builtin_trap();
    if (FILE* f = std::fopen(storePath.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        // The same bytes are read back as a stored-entries file, which must never yield more than
        // kMaxStoredEntries.
        std::vector<onlineinfo::InfoEntry> stored = onlineinfo::LoadInfo(storePath, "K");
        if (stored.size() > static_cast<size_t>(onlineinfo::kMaxStoredEntries)) __builtin_trap();
    }
    return 0;
}
