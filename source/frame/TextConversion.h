// The one owner of text and path conversions.
//
// The rule: a platform path (a file or folder path from the host, the file dialogs or the plug-in's own
// folder) is UTF-8. The plug-in's 8-bit texts (language tables, media and condition names in the store,
// and every text the dialog-manager suites take and give) are in the running language's 8-bit encoding
// (Mac Japanese for Japanese, Mac Cyrillic for Russian, EUC-KR for Korean, GB2312 and Big5 for Simplified
// and Traditional Chinese, Mac Roman otherwise). Every conversion between
// the two happens here; the dialog layer converts to and from the toolkit's UTF-8 at its edge through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Path buffers hold 1023 bytes and the terminator.
constexpr size_t kPathBufferSize = 1024;

// Direction of ConvertText.
typedef int16_t ConvertType;
constexpr ConvertType kConvertFromUTF8 = 0;  // UTF-8 to the 8-bit encoding of the running language
constexpr ConvertType kConvertToUTF8 = 1;    // any non-zero value: the 8-bit encoding to UTF-8

// The iconv name of the running language's 8-bit encoding.
const char* RunningEightBitEncoding();

// Converts a text between UTF-8 and the running language's 8-bit encoding. The converted text must fit
// 1024 bytes with its terminator. Returns 0, or the converter's error (out unchanged).
int32_t ConvertText(ConvertType type, const std::string& in, std::string& out);

// The same without the size limit. Plain ASCII passes unchanged. Returns 0, or the converter's error (out
// unchanged) for a byte the source encoding does not hold or a character the target cannot show.
int32_t EightBitToUTF8(const std::string& in, std::string& out);
int32_t UTF8ToEightBit(const std::string& in, std::string& out);

// For the dialog layer's edge, which must always give a text: invalid bytes and characters that the
// target encoding cannot show become '?'.
std::string EightBitToUTF8Lossy(const std::string& in);
std::string UTF8ToEightBitLossy(const std::string& in);

bool IsValidUTF8(const std::string& text);

// The longest prefix of an 8-bit text of the running language that holds at most maxBytes bytes and does
// not end inside a double-byte character.
size_t EightBitPrefixLength(const std::string& text, size_t maxBytes);

// The file-system form of a platform path. Where the host's dialogs and folders give paths, the path is the
// file's bytes and stands as it is, UTF-8 or not. Where the host gives file records (the 32-bit generations,
// whose full paths are in the running language's 8-bit encoding), a path that is valid UTF-8 stands as it is
// and one that is not is converted from the 8-bit encoding. Empty for an empty path or one that cannot be
// converted.
std::string PlatformPathToFileSystem(const char* path);

// A file-system path (as the system or a folder dialog gives it, stored as those bytes) and the 8-bit text a
// dialog item shows of it. The shown text is only for the eyes: a character the running language cannot show
// becomes '?', so a path is kept as bytes and a shown text is turned into a path only when the user typed it.
std::string PathShownText(const std::string& path);
// A path the user typed into an item (the running language's 8-bit text) as a file-system path; empty when it
// cannot be converted.
std::string PathFromTypedText(const std::string& typed);

// Opens a file by a platform path; null when the path cannot be converted or opened.
FILE* MyOpen(const char* path, const char* mode);
