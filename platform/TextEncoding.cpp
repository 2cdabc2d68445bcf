// iconv converters for the 8-bit encodings of the OS languages.
#include "TextEncoding.h"

#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <vector>

// A null or unlisted name, compared exactly and case-sensitively, falls through to Mac Roman.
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

namespace {

struct LocaleLanguage {
    const char* locale;
    const char* name;
};
// One table serves both directions: PlatformLanguageForLocale reads it by locale,
// PlatformLocaleForLanguage by name, and the first match wins.
const LocaleLanguage kLocaleLanguages[] = {
    {"en_US", "ENGLISH"},
    {"fr_FR", "FRENCH"},
    {"de_DE", "GERMAN"},
    {"it_IT", "ITALIAN"},
    {"es_ES", "SPANISH"},
    {"ru_RU", "RUSSIAN"},
    {"pt_PT", "PORTUGUESE"},
    {"ja_JP", "JAPANESE"},
    {"ko_KR", "KOREAN"},
    {"zh_CN", "SIMPLIFIEDCHINESE"},
    {"zh_TW", "TRADITIONALCHINESE"},
};

}  // namespace

const char* PlatformLanguageForLocale(const char* localeCode) {
    for (const LocaleLanguage& entry : kLocaleLanguages)
        if (localeCode && std::strcmp(entry.locale, localeCode) == 0) return entry.name;
    return "ENGLISH";
}

const char* PlatformLocaleForLanguage(const char* languageName) {
    for (const LocaleLanguage& entry : kLocaleLanguages)
        if (languageName && std::strcmp(entry.name, languageName) == 0) return entry.locale;
    return "en_US";
}

bool PlatformIsLeadByte(const char* encoding, unsigned char c) {
    if (encoding == nullptr) return false;
    // CP932 leads are 0x81-0x9F and 0xE0-0xFC, Big5 0x81-0xFE, EUC-KR and GB2312 0xA1-0xFE; any
    // other encoding is treated as single-byte.
    if (std::strcmp(encoding, kPlatformEncodingMacJapanese) == 0)
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (std::strcmp(encoding, kPlatformEncodingMacTraditionalChinese) == 0) return c >= 0x81 && c <= 0xFE;
    if (std::strcmp(encoding, kPlatformEncodingMacKorean) == 0 ||
        std::strcmp(encoding, kPlatformEncodingMacSimplifiedChinese) == 0)
        return c >= 0xA1 && c <= 0xFE;
    return false;
}

int PlatformConvertEncoding(const char* fromEncoding, const char* toEncoding, const char* in, size_t inLength,
                            char* out, size_t capacity, size_t* outLength) {
    *outLength = 0;
    // A converter is opened and closed on each call, so no shift state carries over between texts;
    // errno falls back to EINVAL when iconv_open leaves it unset.
    iconv_t cd = iconv_open(toEncoding, fromEncoding);
    if (cd == (iconv_t)-1) return errno ? errno : EINVAL;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLength;
    char* dst = out;
    size_t dstLeft = capacity;
    int result = 0;
    // A failed conversion skips the flush; iconv's errno says why (E2BIG, EILSEQ, or EINVAL for a
    // sequence cut off at the end).
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) result = errno;
    // Flush the shift state into what is left of the buffer.
    if (result == 0 && iconv(cd, nullptr, nullptr, &dst, &dstLeft) == (size_t)-1) result = errno;
    iconv_close(cd);
    // outLength stays 0 on failure; on success it is the capacity less what iconv left unused.
    if (result == 0) *outLength = capacity - dstLeft;
    return result;
}

int PlatformConvertWhole(const char* from, const char* to, const std::string& in, std::string& out) {
    // Four bytes per input byte holds any of our encodings in UTF-8 and back; the terminator goes through too.
    std::vector<char> buffer(in.size() * 4 + 8);
    size_t written = 0;
    // Converting in.size() + 1 bytes takes the string's terminating zero along; finding it as the
    // last byte written shows the whole input went through, and it is then dropped from out.
    int result = PlatformConvertEncoding(from, to, in.c_str(), in.size() + 1, buffer.data(), buffer.size(), &written);
    if (result != 0) return result;
    if (written == 0 || buffer[written - 1] != '\0') return EINVAL;
    out.assign(buffer.data(), written - 1);
    return 0;
}

std::string PlatformConvertLossy(const char* from, const char* to, const std::string& in) {
    std::string out, piece;
    bool ascii = true;
    for (unsigned char c : in) ascii = ascii && c < 0x80;
    // Pure ASCII is returned untouched without iconv; otherwise the whole text is tried at once,
    // and only when that fails is it cut into characters.
    if (ascii || PlatformConvertWhole(from, to, in, out) == 0) return ascii ? in : out;
    out.clear();
    const bool fromUTF8 = std::strcmp(from, kPlatformEncodingUTF8) == 0;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = (unsigned char)in[i];
        size_t length = 1;
        // UTF-8 lead lengths: below 0xC2 (ASCII, stray continuation bytes, 0xC0, 0xC1) one byte,
        // up to 0xDF two, up to 0xEF three, up to 0xF4 four, above that one; "é" as C3 A9 gives a
        // lead of 2 and one continuation byte, so length 2.
        if (fromUTF8) {
            // A sequence is its lead and the continuation bytes that follow it: a byte that is no UTF-8, or a lead
            // whose sequence is cut short, is one character, and what follows it is read on its own.
            const size_t lead = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
            while (length < lead && i + length < in.size() && ((unsigned char)in[i + length] & 0xC0) == 0x80) ++length;
        } else if (PlatformIsLeadByte(from, c)) {
            // In a double-byte encoding the lead takes the next byte with it, whatever its value.
            length = 2;
        }
        // A lead byte at the very end is cut back to the one byte left.
        if (i + length > in.size()) length = in.size() - i;
        // ASCII bytes are copied as they are; each other character is converted alone, and one
        // that fails or converts to nothing becomes a single '?'.
        if (c < 0x80)
            out += (char)c;
        else if (PlatformConvertWhole(from, to, in.substr(i, length), piece) == 0 && !piece.empty())
            out += piece;
        else
            out += '?';
        i += length;
    }
    return out;
}
