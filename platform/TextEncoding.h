// Text conversion between UTF-8 and the 8-bit encodings of the OS languages, over iconv.
#pragma once

#include <cstddef>
#include <string>

// iconv names of the 8-bit encodings: Mac Roman, Mac Cyrillic, Mac Japanese (Shift JIS as CP932), and for
// Korean and the two Chinese scripts the encodings of the Mac's own (EUC-KR, GB2312 and Big5).
constexpr const char* kPlatformEncodingMacRoman = "MACINTOSH";
constexpr const char* kPlatformEncodingMacCyrillic = "MAC-CYRILLIC";
constexpr const char* kPlatformEncodingMacJapanese = "CP932";
constexpr const char* kPlatformEncodingMacKorean = "EUC-KR";
constexpr const char* kPlatformEncodingMacSimplifiedChinese = "GB2312";
constexpr const char* kPlatformEncodingMacTraditionalChinese = "BIG5";
constexpr const char* kPlatformEncodingUTF8 = "UTF-8";

// The 8-bit encoding of an OS language name ("JAPANESE", "RUSSIAN", "KOREAN", "SIMPLIFIEDCHINESE",
// "TRADITIONALCHINESE"; anything else Mac Roman).
const char* PlatformEncodingForLanguage(const char* languageName);

// The language name of a host locale code ("ja_JP" gives "JAPANESE"); "ENGLISH" for a code not known.
const char* PlatformLanguageForLocale(const char* localeCode);
// The locale code of a language name, the reverse ("JAPANESE" gives "ja_JP"); "en_US" for a name not known.
const char* PlatformLocaleForLanguage(const char* languageName);

// Whether a byte of a text in the given 8-bit encoding starts a double-byte character (false for every byte
// of a single-byte encoding).
bool PlatformIsLeadByte(const char* encoding, unsigned char byte);

// Converts inLength bytes of in from one encoding to the other into out (capacity bytes, the
// converter's final flush included). Returns 0 and the number of bytes written in outLength, or
// an errno value (EINVAL for an unknown encoding, E2BIG when out is too small, EILSEQ for a byte
// that the source encoding does not hold or the target cannot show).
int PlatformConvertEncoding(const char* fromEncoding, const char* toEncoding, const char* in, size_t inLength,
                            char* out, size_t capacity, size_t* outLength);

// Converts a whole text from one encoding to the other for showing it, never failing: a character that the
// source does not hold or the target cannot show becomes '?'. The text is cut into characters by the source
// encoding (UTF-8 sequences, or one or two bytes of an 8-bit encoding); plain ASCII passes unchanged.
// Converts the whole of in (a zero byte ends it); 0, or an errno value and out unchanged.
int PlatformConvertWhole(const char* fromEncoding, const char* toEncoding, const std::string& in, std::string& out);
std::string PlatformConvertLossy(const char* fromEncoding, const char* toEncoding, const std::string& in);
