// The one owner of text and path conversions: 8-bit texts of the running language and UTF-8.
#include "TextConversion.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "Language.h"
#include "TextEncoding.h"

namespace {

// Empty text counts as plain, so it is copied through as is.
bool IsPlainASCII(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

// The language is read again on every call, so each conversion uses the current language's
// encoding.
const char* RunningEightBitEncoding() {
    char language[64] = "";
    GetOSLanguage(language, sizeof language);
    return PlatformEncodingForLanguage(language);
}

int32_t ConvertText(ConvertType type, const std::string& in, std::string& out) {
    const char* eightBit = RunningEightBitEncoding();
    const char* from = type == kConvertFromUTF8 ? kPlatformEncodingUTF8 : eightBit;
    const char* to = type == kConvertFromUTF8 ? eightBit : kPlatformEncodingUTF8;
    char buffer[kPathBufferSize];
    size_t written = 0;
    // The terminating zero goes through the converter too, so a result that fills the buffer
    // without room for it fails instead of being cut.
    int result = PlatformConvertEncoding(from, to, in.c_str(), in.size() + 1, buffer, sizeof buffer, &written);
    // Platform errors come back negated, so a failed conversion never returns 0.
    if (result != 0) return -result;
    if (written == 0 || buffer[written - 1] != '\0') return kUnknownErr;
    // out takes the bytes up to the converted terminator.
    out.assign(buffer);
    return 0;
}

int32_t EightBitToUTF8(const std::string& in, std::string& out) {
    // Text with no byte at or above 0x80 is copied without calling the converter.
    if (IsPlainASCII(in)) {
        out = in;
        return 0;
    }
    int result = PlatformConvertWhole(RunningEightBitEncoding(), kPlatformEncodingUTF8, in, out);
    return result == 0 ? 0 : -result;
}

int32_t UTF8ToEightBit(const std::string& in, std::string& out) {
    if (IsPlainASCII(in)) {
        out = in;
        return 0;
    }
    int result = PlatformConvertWhole(kPlatformEncodingUTF8, RunningEightBitEncoding(), in, out);
    return result == 0 ? 0 : -result;
}

// Never reports an error; what it does with bytes it cannot convert rests with
// PlatformConvertLossy.
std::string EightBitToUTF8Lossy(const std::string& in) {
    return PlatformConvertLossy(RunningEightBitEncoding(), kPlatformEncodingUTF8, in);
}

std::string UTF8ToEightBitLossy(const std::string& in) {
    return PlatformConvertLossy(kPlatformEncodingUTF8, RunningEightBitEncoding(), in);
}

bool IsValidUTF8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        size_t extra;
        // Lead bytes C0, C1 and F5..FF, and a stray continuation byte 80..BF, fail here.
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // The sequence must end inside the string: "\xC3" alone fails, "\xC3\xA9" passes.
        if (extra > 0 && i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; k++)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// With maxBytes 3 and two-byte characters, the first step reaches 2 and the next would reach 4, so
// 2 is returned; no character is split.
size_t EightBitPrefixLength(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    const char* encoding = RunningEightBitEncoding();
    size_t i = 0;
    while (i < maxBytes) {
        size_t length = PlatformIsLeadByte(encoding, (unsigned char)text[i]) ? 2 : 1;
        if (i + length > maxBytes) break;
        i += length;
    }
    return i;
}

std::string PlatformPathToFileSystem(const char* path) {
    // A null or empty path gives an empty string, which MyOpen treats as a file it cannot open.
    if (path == nullptr || *path == '\0') return std::string();
    std::string in(path);
    // Where the system's dialogs and folders give the paths, their bytes are the file's name, whatever they
    // are. Only the 32-bit hosts' file records give full paths in the running language's 8-bit encoding.
    if (gFrameHooks.fullPathOfFileRecord == nullptr || IsValidUTF8(in)) return in;
    std::string out;
    // A conversion that fails gives an empty path, not the unconverted bytes.
    if (ConvertText(kConvertToUTF8, in, out) != 0) return std::string();
    return out;
}

std::string PathShownText(const std::string& path) { return UTF8ToEightBitLossy(path); }

// Typed text that cannot be converted gives an empty path.
std::string PathFromTypedText(const std::string& typed) {
    std::string out;
    return EightBitToUTF8(typed, out) == 0 ? out : std::string();
}

FILE* MyOpen(const char* path, const char* mode) {
    std::string converted = PlatformPathToFileSystem(path);
    // Returns null without calling fopen when the path is empty or failed to convert.
    if (converted.empty()) return nullptr;
    return std::fopen(converted.c_str(), mode);
}
