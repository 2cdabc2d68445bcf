// Fuzz target: the Base64 decoder and the decipher of a reply text with the test key.
#include "ParameterCipher.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static onlineinfo::CipherKey key = [] {
        onlineinfo::CipherKey k;
        onlineinfo::MakeCipherKey("VelostaTestKey", "InfoTestIV", k);
        return k;
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes = onlineinfo::DataWithBase64CString(text.data(), text.size());
    if (bytes.size() > size) __builtin_trap();
    // Re-encoding what was decoded must decode to the same bytes.
    std::string again =
        onlineinfo::StringEncodedWithBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (onlineinfo::DataWithBase64String(again) != bytes) __builtin_trap();
    std::optional<std::string> plain = onlineinfo::DecryptWithData(key, text);
    if (plain && !onlineinfo::IsValidUtf8(*plain)) __builtin_trap();
    return 0;
}
