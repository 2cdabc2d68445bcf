// Known answers of the parameter cipher, Base64 line breaks and padding, and the cipher's failures.
#include "ParameterCipher.h"

#include <gtest/gtest.h>

#include <string>

using onlineinfo::CipherKey;
using onlineinfo::DataWithBase64CString;
using onlineinfo::DataWithBase64String;
using onlineinfo::DecryptWithData;
using onlineinfo::EncryptWithData;
using onlineinfo::IndexOfBase64Char;
using onlineinfo::IsValidUtf8;
using onlineinfo::KeyTextError;
using onlineinfo::MakeCipherKey;
using onlineinfo::StringEncodedWithBase64;

namespace {

CipherKey TestKey() {
    CipherKey key;
    EXPECT_EQ(MakeCipherKey("VelostaTestKey", "InfoTestIV", key), KeyTextError::None);
    return key;
}

std::string Encode(const std::string& s) {
    return StringEncodedWithBase64(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

// Made with the command line (key "VelostaTestKey" and IV "InfoTestIV" padded with zero bytes):
//   K=56656c6f737461546573744b6579000000000000000000000000000000000000
//   IV=496e666f546573744956000000000000
//   printf '%s' "$text" | openssl enc -aes-256-cbc -K $K -iv $IV -base64 -A
TEST(ParameterCipher, KnownAnswersOfTheTestKey) {
    const struct {
        const char* plain;
        const char* base64;
    } cases[] = {
        {"0003", "wf869+qsQysb1T/Ma6IXZA=="},
        {"8.4.1.0", "H/DJbdaXTHcn5pBivNKtaA=="},
        {"en", "Djzv4BBFjQTSTLjzP0EzDA=="},
        {"", "Lyn+0Yghng5vwFjit2FV0Q=="},                                                  // one block of padding only
        {"\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC", "KQiRoPLazgd/dq10JZBDfw=="},  // "カッター"
    };
    CipherKey key = TestKey();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptWithData(key, c.plain), c.base64);
        EXPECT_EQ(DecryptWithData(key, c.base64), c.plain);
    }
}

TEST(ParameterCipher, MultiByteTextsOfAnyLengthRoundTrip) {
    // Three UTF-8 bytes per character: a buffer sized at twice the characters would cut these short.
    CipherKey key = TestKey();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xE3\x82\xAB\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC";
    std::optional<std::string> enc = EncryptWithData(key, text);
    ASSERT_TRUE(enc);
    EXPECT_EQ(DecryptWithData(key, *enc), text);
    // The plain text ends at its first zero byte.
    EXPECT_EQ(EncryptWithData(key, std::string("en\0tail", 7)), "Djzv4BBFjQTSTLjzP0EzDA==");
}

TEST(ParameterCipher, FailuresReturnNothing) {
    CipherKey key = TestKey();
    CipherKey wrong;
    ASSERT_EQ(MakeCipherKey("AnotherKey4567", "InfoTestIV", wrong), KeyTextError::None);
    // The ciphertext of invalid UTF-8 (bytes ff fe 41) under the test key.
    const std::string invalidUtf8 = *EncryptWithData(key, "\xFF\xFE\x41");
    const struct {
        const char* name;
        const CipherKey& key;
        std::string text;
    } cases[] = {
        {"wrong key", wrong, "wf869+qsQysb1T/Ma6IXZA=="},
        {"length not a whole block", key, "wf869+qsQysb1T/Ma6IX"},
        {"empty ciphertext", key, ""},
        {"non-ASCII Base64 text", key, "wf869+qsQysb1T/Ma6IXZA\xC3\xA9=="},
        {"invalid UTF-8 plain text", key, invalidUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecryptWithData(c.key, c.text), std::nullopt);
    }
}

TEST(ParameterCipher, KeySettingsAreCheckedAndPadded) {
    CipherKey key;
    EXPECT_EQ(MakeCipherKey("", "InfoTestIV", key), KeyTextError::MissingKey);
    EXPECT_EQ(MakeCipherKey(std::string(33, 'k'), "InfoTestIV", key), KeyTextError::KeyTooLong);
    EXPECT_EQ(MakeCipherKey("VelostaTestKey", "", key), KeyTextError::MissingIV);
    EXPECT_EQ(MakeCipherKey("VelostaTestKey", std::string(17, 'i'), key), KeyTextError::IVTooLong);
    ASSERT_EQ(MakeCipherKey(std::string(32, 'k'), std::string(16, 'i'), key), KeyTextError::None);
    ASSERT_EQ(MakeCipherKey("VelostaTestKey", "InfoTestIV", key), KeyTextError::None);
    for (size_t i = 14; i < 32; ++i) EXPECT_EQ(key.key[i], 0) << i;
    for (size_t i = 10; i < 16; ++i) EXPECT_EQ(key.iv[i], 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.key), 14), "VelostaTestKey");
}

TEST(Base64, PaddingAndLineBreaks) {
    const struct {
        std::string plain;
        std::string base64;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Encode(c.plain), c.base64);
    }
    // 57 bytes: exactly 76 data characters, so the text ends with CR LF.
    std::string exact = Encode(std::string(57, 'a'));
    ASSERT_EQ(exact.size(), 78u);
    EXPECT_EQ(exact.substr(76), "\r\n");
    // 58 bytes: 76 characters, CR LF, then "YQ==".
    EXPECT_EQ(Encode(std::string(58, 'a')).substr(76), "\r\nYQ==");
    // 56 bytes: 75 data characters and one "=" fill the line; no break follows the last padding.
    std::string full = Encode(std::string(56, 'a'));
    EXPECT_EQ(full.size(), 76u);
    EXPECT_EQ(full.back(), '=');
    // 114 bytes: two full lines, each ended by CR LF.
    std::string two = Encode(std::string(114, 'a'));
    EXPECT_EQ(two.size(), 2 * 78u);
    EXPECT_EQ(two.substr(76, 2), "\r\n");
    EXPECT_EQ(two.substr(154), "\r\n");
}

TEST(Base64, DecoderSkipsStrayCharactersAndStopsAtPadding) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
    std::string broken = Encode(bytes);
    ASSERT_NE(broken.find("\r\n"), std::string::npos);
    std::string unbroken;
    for (char c : broken)
        if (c != '\r' && c != '\n') unbroken.push_back(c);
    EXPECT_EQ(DataWithBase64String(broken), bytes);
    EXPECT_EQ(DataWithBase64String(unbroken), bytes);
    EXPECT_EQ(DataWithBase64String(" Zm9v\tYg == Zm9v"), "foob");   // stops at the first "="
    EXPECT_EQ(DataWithBase64String("Zm9vY"), "foo");                // left-over bits dropped
    EXPECT_EQ(DataWithBase64String("Zm9v\xC3\xA9"), std::nullopt);  // not ASCII
    EXPECT_EQ(DataWithBase64CString("Zm9vYmFy", 4), "foo");         // up to the count
    EXPECT_EQ(IndexOfBase64Char('A'), 0);
    EXPECT_EQ(IndexOfBase64Char('/'), 63);
    EXPECT_EQ(IndexOfBase64Char('='), -1);
    EXPECT_EQ(IndexOfBase64Char('\n'), -1);
}

TEST(Utf8, ValidationTable) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xE3\x82\xAB", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // over-long
        {"\xE3\x82", false},          // cut short
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}
