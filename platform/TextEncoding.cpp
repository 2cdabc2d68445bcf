// iconv converters for the 8-bit encodings of the OS languages.
#include "TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

const char* PlatformEncodingForLanguage(const char* languageName) {
    if (languageName && std::strcmp(languageName, "JAPANESE") == 0) return kPlatformEncodingMacJapanese;
    if (languageName && std::strcmp(languageName, "RUSSIAN") == 0) return kPlatformEncodingMacCyrillic;
    return kPlatformEncodingMacRoman;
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
