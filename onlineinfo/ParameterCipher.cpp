// AES-256-CBC through OpenSSL's EVP interface and the Base64 coding of the web-service texts.
#include "ParameterCipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace onlineinfo {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kLineLength = 76;

// The deleter frees the context on every return path of RunCipher, including the early failures.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

void Diagnose(const char* step) {
    // The OpenSSL error text names the failing routine only; no key material reaches it.
    unsigned long code = ERR_get_error();
    // ERR_get_error takes the oldest queued error; clearing the queue afterwards keeps a stale
    // error from showing in a later diagnostic.
    char text[256] = "no detail";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    std::fprintf(stderr, "%s: %s\n", step, text);
}

// Runs one whole cipher operation; false after a diagnostic line.
bool RunCipher(const CipherKey& key, bool encrypt, const uint8_t* in, size_t count, std::string& out) {
    const char* step = encrypt ? "cdsaEncrypt" : "cdsaDecrypt";
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        Diagnose("Attach to CSP");
        return false;
    }
    // The key and IV fields have the fixed 32 and 16 bytes AES-256-CBC needs; the last argument
    // picks enciphering or deciphering.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.key, key.iv, encrypt ? 1 : 0) != 1) {
        Diagnose(step);
        return false;
    }
    // EVP takes int lengths; texts here are far below that, larger ones are refused.
    if (count > static_cast<size_t>(INT32_MAX) - 32) {
        std::fprintf(stderr, "%s: text too long\n", step);
        return false;
    }
    // CBC with PKCS#7 adds at most one 16-byte block: 5 plain bytes give 16 cipher bytes, 16 plain
    // bytes give 32.
    out.resize(count + 32);
    int written = 0;
    int finalWritten = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, in, static_cast<int>(count)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), dst + written, &finalWritten) != 1) {
        Diagnose(step);
        out.clear();
        return false;
    }
    // Shrinks the buffer to the bytes actually written by the two steps.
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return true;
}

}  // namespace

KeyTextError MakeCipherKey(std::string_view keyText, std::string_view ivText, CipherKey& out) {
    // The reset makes failure leave all-zero fields and pads a short text: key "abc" becomes 3
    // bytes followed by 29 zero bytes.
    out = CipherKey{};
    if (keyText.empty()) return KeyTextError::MissingKey;
    if (keyText.size() > sizeof out.key) return KeyTextError::KeyTooLong;
    if (ivText.empty()) return KeyTextError::MissingIV;
    if (ivText.size() > sizeof out.iv) return KeyTextError::IVTooLong;
    std::memcpy(out.key, keyText.data(), keyText.size());
    std::memcpy(out.iv, ivText.data(), ivText.size());
    return KeyTextError::None;
}

std::optional<std::string> EncryptWithData(const CipherKey& key, std::string_view text) {
    // The plain text ends at its first zero byte; its UTF-8 bytes are taken at their real length.
    size_t length = text.find('\0');
    if (length == std::string_view::npos) length = text.size();
    std::string cipher;
    if (!RunCipher(key, true, reinterpret_cast<const uint8_t*>(text.data()), length, cipher)) return std::nullopt;
    return StringEncodedWithBase64(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size());
}

std::optional<std::string> DecryptWithData(const CipherKey& key, std::string_view base64) {
    std::optional<std::string> cipher = DataWithBase64String(base64);
    if (!cipher) return std::nullopt;
    std::string plain;
    if (!RunCipher(key, false, reinterpret_cast<const uint8_t*>(cipher->data()), cipher->size(), plain))
        return std::nullopt;
    // Zero bytes after the text, and everything behind the first one, are cut off.
    size_t zero = plain.find('\0');
    if (zero != std::string::npos) plain.resize(zero);
    if (!IsValidUtf8(plain)) {
        std::fprintf(stderr, "cdsaDecrypt: deciphered text is not UTF-8\n");
        return std::nullopt;
    }
    return plain;
}

std::string StringEncodedWithBase64(const uint8_t* bytes, size_t count) {
    std::string out;
    // Four characters per started group of three bytes: 5 bytes give 8 characters; the reserve
    // adds two for each CR LF.
    size_t chars = (count + 2) / 3 * 4;
    out.reserve(chars + chars / kLineLength * 2 + 2);
    size_t column = 0;
    auto data = [&](char c) {
        out.push_back(c);
        if (++column == kLineLength) {
            out.append("\r\n");
            column = 0;
        }
    };
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        // The fast path is taken only when the group ends before column 76; at column 72 the slow
        // path runs so the break follows the 76th character. Input whose length is a multiple of
        // 57 bytes therefore ends with CR LF.
        if (column + 4 < kLineLength) {
            // Fast path: the whole group fits on the line.
            char* p = nullptr;
            size_t at = out.size();
            out.resize(at + 4);
            p = out.data() + at;
            p[0] = kAlphabet[(v >> 18) & 63];
            p[1] = kAlphabet[(v >> 12) & 63];
            p[2] = kAlphabet[(v >> 6) & 63];
            p[3] = kAlphabet[v & 63];
            column += 4;
        } else {
            data(kAlphabet[(v >> 18) & 63]);
            data(kAlphabet[(v >> 12) & 63]);
            data(kAlphabet[(v >> 6) & 63]);
            data(kAlphabet[v & 63]);
        }
    }
    // With 5 bytes, one group is done above, rest is 2, and three characters plus one "=" follow.
    size_t rest = count - i;
    if (rest == 0) return out;
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    data(kAlphabet[(v >> 18) & 63]);
    data(kAlphabet[(v >> 12) & 63]);
    if (rest == 2) data(kAlphabet[(v >> 6) & 63]);
    // Padding counts on the line too, but a break after a padding character is written only when more
    // padding follows it.
    size_t pads = 3 - rest;
    for (size_t p = 0; p < pads; ++p) {
        out.push_back('=');
        if (++column == kLineLength) {
            column = 0;
            if (p + 1 < pads) out.append("\r\n");
        }
    }
    return out;
}

// The values equal the positions of the characters in kAlphabet.
int IndexOfBase64Char(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string DataWithBase64CString(const char* chars, size_t count) {
    // Alphabet values by character; 0xFF marks a character that is skipped.
    static const auto kValues = [] {
        std::array<uint8_t, 256> t{};
        t.fill(0xFF);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
        return t;
    }();
    // Output never exceeds three bytes per four characters; the extra 3 covers a count not
    // divisible by four.
    std::string out(count / 4 * 3 + 3, '\0');
    char* dst = out.data();
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(chars[i]);
        if (c == '=') break;
        uint8_t v = kValues[c];
        // Skipped characters include the CR LF line breaks the encoder writes.
        if (v == 0xFF) continue;
        bits = (bits << 6) | v;
        held += 6;
        // Each full byte is taken from the top of the held bits. Example "TWE=": T and W give 12
        // bits, one byte out, 4 held; E makes 10, a second byte out, 2 held; "=" ends the loop,
        // giving "Ma".
        if (held >= 8) {
            held -= 8;
            *dst++ = static_cast<char>((bits >> held) & 0xFF);
        }
    }
    // Fewer than eight leftover bits are dropped.
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

std::optional<std::string> DataWithBase64String(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    return DataWithBase64CString(text.data(), text.size());
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Any set high bit in the eight bytes leaves the fast loop to check byte by byte.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        // The lead-byte ranges leave out continuation bytes, C0 and C1 (always overlong) and F5 to
        // FF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte must be followed by all its continuation bytes inside the text.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, values above U+10FFFF and surrogates: ED A0
        // 80 decodes to D800 and is refused.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace onlineinfo
