// iconv converters for the 8-bit encodings of the OS languages.
#include "TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

const char* PlatformEncodingForLanguage(const char* languageName) {
    struct LanguageEncoding {
        const char* language;
        const char* encoding;
    };
    static const LanguageEncoding kEncodings[] = {
        {"JAPANESE", kPlatformEncodingMacJapanese},
        {"RUSSIAN", kPlatformEncodingMacCyrillic},
        {"KOREAN", kPlatformEncodingMacKorean},
        {"SIMPLIFIEDCHINESE", kPlatformEncodingMacSimplifiedChinese},
        {"TRADITIONALCHINESE", kPlatformEncodingMacTraditionalChinese},
    };
    for (const LanguageEncoding& entry : kEncodings)
        if (languageName && std::strcmp(languageName, entry.language) == 0) return entry.encoding;
    return kPlatformEncodingMacRoman;
}

bool PlatformIsLeadByte(const char* encoding, unsigned char c) {
    if (encoding == nullptr) return false;
    if (std::strcmp(encoding, kPlatformEncodingMacJapanese) == 0)
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (std::strcmp(encoding, kPlatformEncodingMacTraditionalChinese) == 0) return c >= 0x81 && c <= 0xFE;
    if (std::strcmp(encoding, kPlatformEncodingMacKorean) == 0 ||
        std::strcmp(encoding, kPlatformEncodingMacSimplifiedChinese) == 0)
        return c >= 0xA1 && c <= 0xFE;
    return false;
}

int PlatformConvertEncoding(const char* fromEncoding, const char* toEncoding, const char* in,
                            size_t inLength, char* out, size_t capacity, size_t* outLength) {
    *outLength = 0;
    iconv_t cd = iconv_open(toEncoding, fromEncoding);
    if (cd == (iconv_t)-1) return errno ? errno : EINVAL;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLength;
    char* dst = out;
    size_t dstLeft = capacity;
    int result = 0;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) result = errno;
    // Flush the shift state into what is left of the buffer.
    if (result == 0 && iconv(cd, nullptr, nullptr, &dst, &dstLeft) == (size_t)-1) result = errno;
    iconv_close(cd);
    if (result == 0) *outLength = capacity - dstLeft;
    return result;
}
