// Unicode strings of the host, and the text class that converts between UTF-8 and the platform encoding.
#pragma once

#include <cstddef>
#include <string>

#include "SPTypes.h"

constexpr const char* kAIUnicodeStringSuite = "AI Unicode String Suite";
constexpr ASInt32 kAIUnicodeStringSuiteVersion = 1008;

// On this platform the platform encoding is UTF-8.
enum AICharacterEncoding : ASInt32 {
    kAIPlatformCharacterEncoding = 0,
    kAIUTF8CharacterEncoding = 1,
};

struct AIUnicodeStringSuite {
    // Converts text from one encoding to another into dst (at most size - 1 bytes and a zero; a
    // longer text is cut before the character that would not fit). *length (may be null) gets
    // the bytes written without the zero. Text that is not valid in the source encoding gives
    // kSPBadParameterError.
    ASErr (*Convert)(const char* text, AICharacterEncoding from, AICharacterEncoding to, char* dst, size_t size,
                     size_t* length);
};

namespace ai {

// A text held as UTF-8; built from and handed out in either encoding.
class UnicodeString {
public:
    UnicodeString() = default;
    explicit UnicodeString(const char* text, AICharacterEncoding encoding = kAIPlatformCharacterEncoding)
        : fUTF8(text ? text : "") {
        (void)encoding;
    }  // both encodings are UTF-8 here
    static UnicodeString FromUTF8(const std::string& text) {
        return UnicodeString(text.c_str(), kAIUTF8CharacterEncoding);
    }
    static UnicodeString FromPlatform(const std::string& text) { return UnicodeString(text.c_str()); }
    const std::string& as_UTF8() const { return fUTF8; }
    const std::string& as_Platform() const { return fUTF8; }
    bool empty() const { return fUTF8.empty(); }
    bool operator==(const UnicodeString& other) const { return fUTF8 == other.fUTF8; }

private:
    std::string fUTF8;
};

}  // namespace ai
