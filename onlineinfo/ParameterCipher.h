// Cipher of the web-service parameters: AES-256-CBC with PKCS#7 padding and Base64 with CR LF line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace onlineinfo {

// Key and initialisation vector as the service expects them: the texts from the settings padded with zero
// bytes to 32 and 16 bytes. The bytes are a secret: never print or log them.
struct CipherKey {
    uint8_t key[32] = {};
    uint8_t iv[16] = {};
};

enum class KeyTextError { None, MissingKey, KeyTooLong, MissingIV, IVTooLong };

// Builds the key from its two setting texts; an empty text or one longer than its field is refused.
KeyTextError MakeCipherKey(std::string_view keyText, std::string_view ivText, CipherKey& out);

// The Base64 text of the ciphertext of the text's bytes up to the first zero byte, or nothing on failure.
// Failures write one diagnostic line naming the step to the standard error stream.
std::optional<std::string> EncryptWithData(const CipherKey& key, std::string_view text);

// The plain text of a Base64 ciphertext, read up to its first zero byte. Nothing when the text is not
// ASCII, the ciphertext does not decipher, or the plain bytes are not valid UTF-8.
std::optional<std::string> DecryptWithData(const CipherKey& key, std::string_view base64);

// Base64 (RFC 4648 alphabet, "=" padding) with CR LF after every 76 characters.
std::string StringEncodedWithBase64(const uint8_t* bytes, size_t count);
// Decodes up to count characters or the first "="; characters outside the alphabet are skipped.
std::string DataWithBase64CString(const char* chars, size_t count);
// As above after checking that the text is ASCII; nothing when it is not.
std::optional<std::string> DataWithBase64String(std::string_view text);
// 0..63 for an alphabet character, -1 for any other.
int IndexOfBase64Char(char c);

bool IsValidUtf8(std::string_view text);

}  // namespace onlineinfo
