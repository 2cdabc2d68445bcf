// The preference store of the stand-in host: typed values under a prefix and a key, kept in a text
// file in the user's configuration folder and replaced atomically (temporary file, then rename).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "AIPreference.h"
#include "HostFiles.h"
#include "HostServices.h"

namespace {
// One stored value. The kind letter is also what the file says.
struct Value {
    char kind = 0;     // 'b' boolean, 'i' integer, 'r' real, 's' string, 'k' block, 'R' rect, 'P' point
    uint8_t byte = 0;  // a boolean keeps the exact byte it was given
    int32_t integer = 0;
    double real = 0;
    std::string bytes;  // string or block
    // Used when kind is 'R', written as left top right bottom.
    AIRect rect{0, 0, 0, 0};
    // Used when kind is 'P', written as v then h.
    AIPreferencePoint point{0, 0};
};
using Key = std::pair<std::string, std::string>;
}  // namespace

// The std::map keeps entries sorted by (prefix, key), and the file is written in that order. Every
// change rewrites the whole file.
static std::map<Key, Value> sStore;
// Empty means no file. Reads find nothing and writes are skipped, so preferences live only in
// memory.
static std::string sFolder;
static const char* const kFileName = "vhost-preferences.txt";
// Written as the first line. ReadStore skips every line starting with '#', so the header is never
// checked.
static const char* const kFileHeader = "# vhost preferences 1";

std::string HostDefaultPreferenceFolder() {
    // Only an absolute XDG_CONFIG_HOME is used. A relative one such as "rel" falls through to
    // HOME, or to "." when HOME is unset or empty.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/vhost";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/vhost";
}

std::string HostPreferenceFile() { return sFolder.empty() ? std::string() : sFolder + "/" + kFileName; }

// ---- the file

static std::string Escape(const std::string& text) {
    // Backslash is doubled, and control bytes and DEL become \xHH in upper case, so tab and
    // newline never appear raw in the tab-separated, line-based file. For example, "a<tab>b"
    // becomes a\x09b. Bytes 0x80 and above pass through unchanged.
    std::string out;
    for (unsigned char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += (char)c;
    }
    return out;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static bool Unescape(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            *out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            *out += (char)(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

static std::string FormatValue(const Value& v) {
    char text[64];
    switch (v.kind) {
        // A boolean is written as its decimal byte, so a stored 2 stays 2 rather than becoming 1.
        case 'b': return std::to_string(v.byte);
        case 'i': return std::to_string(v.integer);
        case 'r': {
            auto r = std::to_chars(text, text + sizeof text, v.real);  // shortest exact text, no locale
            return std::string(text, r.ptr);
        }
        case 's': return Escape(v.bytes);
        case 'k': {
            std::string hex;
            // A block is written as two upper-case hex characters per byte. An empty block gives
            // empty text.
            for (unsigned char c : v.bytes) {
                std::snprintf(text, sizeof text, "%02X", c);
                hex += text;
            }
            return hex;
        }
        case 'R':
            std::snprintf(text, sizeof text, "%d %d %d %d", v.rect.left, v.rect.top, v.rect.right, v.rect.bottom);
            return text;
        case 'P': std::snprintf(text, sizeof text, "%d %d", v.point.v, v.point.h); return text;
    }
    // An unknown kind gives empty text.
    return {};
}

template <typename T>
static bool ParseNumber(const std::string& text, T* value) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole text must be consumed. "12x", empty text, a leading space and a leading '+' all
    // fail, and so does a value out of the type's range.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

static bool ParseValue(char kind, const std::string& text, Value* v) {
    v->kind = kind;
    switch (kind) {
        case 'b': {
            unsigned byte = 0;
            // Parsed as unsigned and range-checked, so "256" is rejected instead of wrapping.
            if (!ParseNumber(text, &byte) || byte > 255) return false;
            v->byte = (uint8_t)byte;
            return true;
        }
        case 'i': return ParseNumber(text, &v->integer);
        case 'r': return ParseNumber(text, &v->real);
        case 's': return Unescape(text, &v->bytes);
        case 'k':
            // Odd-length hex text cannot form whole bytes and is rejected.
            if (text.size() % 2) return false;
            v->bytes.clear();
            for (size_t i = 0; i < text.size(); i += 2) {
                int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
                if (hi < 0 || lo < 0) return false;
                v->bytes += (char)(hi * 16 + lo);
            }
            return true;
        case 'R': {
            // Exactly four whitespace-separated integers are read. Any text after the fourth is
            // ignored.
            std::istringstream in(text);
            std::string part[4];
            int32_t n[4];
            for (int i = 0; i < 4; ++i)
                if (!(in >> part[i]) || !ParseNumber(part[i], &n[i])) return false;
            v->rect = {n[0], n[1], n[2], n[3]};
            return true;
        }
        case 'P': {
            std::istringstream in(text);
            std::string part[2];
            // A coordinate outside the int16 range, such as 40000, fails ParseNumber and the line
            // is skipped.
            int16_t n[2];
            for (int i = 0; i < 2; ++i)
                if (!(in >> part[i]) || !ParseNumber(part[i], &n[i])) return false;
            v->point = {n[0], n[1]};
            return true;
        }
    }
    // An unknown kind letter rejects the line.
    return false;
}

// Reads the file; lines that cannot be read are skipped, so one damaged line costs one setting.
static void ReadStore() {
    // The store is cleared first, so a missing file leaves it empty.
    sStore.clear();
    std::ifstream in(HostPreferenceFile(), std::ios::binary);
    if (!in) return;
    std::string line;
    int skipped = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A line is kind letter, tab, prefix, tab, key, tab, value. Only the first three tabs
        // split the line. For example, "i\tapp\twidth\t640" stores integer 640 under (app, width).
        // t1 must be 1, so the kind is exactly one character.
        size_t t1 = line.find('\t'), t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
        std::string prefix, key;
        Value value;
        if (t3 == std::string::npos || t1 != 1 || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), &prefix) ||
            !Unescape(line.substr(t2 + 1, t3 - t2 - 1), &key) || !ParseValue(line[0], line.substr(t3 + 1), &value)) {
            ++skipped;
            continue;
        }
        // A later line for the same prefix and key overrides an earlier one.
        sStore[{prefix, key}] = value;
    }
    if (skipped) HostRecord("preferences: skipped " + std::to_string(skipped) + " unreadable line(s)");
}

static bool MakeFolder(const std::string& folder) {
    // Creates each component in turn with mode 0700, and an existing folder is accepted. For
    // "/a/b" it runs mkdir "/a" and then "/a/b". Empty parts from doubled slashes are skipped.
    std::string path;
    std::stringstream parts(folder);
    std::string part;
    if (!folder.empty() && folder[0] == '/') path = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        path += part;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            HostRecord("preferences: " + hostfiles::FileError("cannot create the folder", path, errno));
            return false;
        }
        path += "/";
    }
    return true;
}

// Writes the whole store to a temporary file beside the preference file and renames it into place.
static ASErr WriteStore() {
    // With no folder the write succeeds without touching disk.
    if (sFolder.empty()) return kNoErr;
    if (!MakeFolder(sFolder)) return kAIPreferenceWriteErr;
    std::string text = std::string(kFileHeader) + "\n";
    for (auto& [key, value] : sStore)
        text += std::string(1, value.kind) + "\t" + Escape(key.first) + "\t" + Escape(key.second) + "\t" +
                FormatValue(value) + "\n";
    std::string error;
    // On failure the file on disk is not updated, while the in-memory store already holds the new
    // value.
    if (!hostfiles::ReplaceFile(HostPreferenceFile(), text, &error)) {
        HostRecord("preferences: " + error);
        return kAIPreferenceWriteErr;
    }
    return kNoErr;
}

ASErr HostOpenPreferences(const std::string& folder) {
    sFolder = folder;
    while (sFolder.size() > 1 && sFolder.back() == '/') sFolder.pop_back();
    // Writes that were killed leave their temporary files; ours are removed once they are old.
    if (!sFolder.empty()) {
        int removed = hostfiles::RemoveStaleTemporaries(HostPreferenceFile());
        if (removed) HostRecord("preferences: removed " + std::to_string(removed) + " stale temporary file(s)");
    }
    // Also runs with an empty folder. HostPreferenceFile is then empty, the open fails, and the
    // store ends up empty.
    ReadStore();
    return kNoErr;
}

void HostResetPreferences() {
    sStore.clear();
    sFolder.clear();
}

// ---- AI Preference Suite

static const Value* Find(const char* prefix, const char* key, char kind) {
    // A stored value of another kind counts as not found, so asking for a real under an integer
    // key fails.
    if (!prefix || !key) return nullptr;
    auto it = sStore.find({prefix, key});
    if (it == sStore.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

static ASErr Put(const char* prefix, const char* key, const Value& value) {
    if (!prefix || !key) return kSPBadParameterError;
    // Memory is updated before the write. If the write fails, the new value stays in the store and
    // the write error is returned.
    sStore[{prefix, key}] = value;
    return WriteStore();
}

static ASErr GetBoolean(const char* prefix, const char* key, ASBoolean* value) {
    if (!value) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 'b');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    *value = v->byte;
    return kNoErr;
}

static ASErr PutBoolean(const char* prefix, const char* key, ASBoolean value) {
    Value v;
    v.kind = 'b';
    // The byte is kept as given, so a later read returns that same byte.
    v.byte = value;
    return Put(prefix, key, v);
}

static ASErr GetInteger(const char* prefix, const char* key, ASInt32* value) {
    if (!value) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 'i');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    *value = v->integer;
    return kNoErr;
}

static ASErr PutInteger(const char* prefix, const char* key, ASInt32 value) {
    Value v;
    v.kind = 'i';
    v.integer = value;
    return Put(prefix, key, v);
}

static ASErr GetReal(const char* prefix, const char* key, double* value) {
    if (!value) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 'r');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    *value = v->real;
    return kNoErr;
}

static ASErr PutReal(const char* prefix, const char* key, double value) {
    Value v;
    v.kind = 'r';
    v.real = value;
    return Put(prefix, key, v);
}

static ASErr GetString(const char* prefix, const char* key, char* value, size_t size) {
    // size includes the terminator, so size 0 leaves no room even for it.
    if (!value || size == 0) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 's');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    size_t length = v->bytes.size();
    if (length > size - 1) {
        length = size - 1;
        // Back off over UTF-8 continuation bytes so that no character is split.
        while (length > 0 && ((unsigned char)v->bytes[length] & 0xC0) == 0x80) --length;
    }
    std::memcpy(value, v->bytes.data(), length);
    value[length] = 0;
    return kNoErr;
}

static ASErr PutString(const char* prefix, const char* key, const char* value) {
    if (!value) return kSPBadParameterError;
    Value v;
    v.kind = 's';
    v.bytes = value;
    return Put(prefix, key, v);
}

static ASErr GetBlock(const char* prefix, const char* key, void* value, size_t size, size_t* got) {
    // A null buffer is allowed only with size 0, which just tests whether the key exists.
    if (!value && size) return kSPBadParameterError;
    if (got) *got = 0;
    const Value* v = Find(prefix, key, 'k');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    // At most size bytes are copied, and *got reports the copied count. A 10-byte block read with
    // size 4 gives got = 4, not the stored length.
    size_t n = std::min(size, v->bytes.size());
    if (n) std::memcpy(value, v->bytes.data(), n);
    if (got) *got = n;
    return kNoErr;
}

static ASErr PutBlock(const char* prefix, const char* key, const void* value, size_t size) {
    // A null value with size 0 stores an empty block.
    if (!value && size) return kSPBadParameterError;
    Value v;
    v.kind = 'k';
    v.bytes.assign(static_cast<const char*>(value), size);
    return Put(prefix, key, v);
}

static ASErr GetRect(const char* prefix, const char* key, AIRect* value) {
    if (!value) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 'R');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    *value = v->rect;
    return kNoErr;
}

static ASErr PutRect(const char* prefix, const char* key, const AIRect* value) {
    if (!value) return kSPBadParameterError;
    Value v;
    v.kind = 'R';
    v.rect = *value;
    return Put(prefix, key, v);
}

static ASErr GetPoint(const char* prefix, const char* key, AIPreferencePoint* value) {
    if (!value) return kSPBadParameterError;
    const Value* v = Find(prefix, key, 'P');
    if (!v) return kAIPreferenceKeyNotFoundErr;
    *value = v->point;
    return kNoErr;
}

static ASErr PutPoint(const char* prefix, const char* key, const AIPreferencePoint* value) {
    if (!value) return kSPBadParameterError;
    Value v;
    v.kind = 'P';
    v.point = *value;
    return Put(prefix, key, v);
}

static ASErr Remove(const char* prefix, const char* key) {
    if (!prefix || !key) return kSPBadParameterError;
    // Removing a key that is not stored succeeds without rewriting the file.
    if (sStore.erase({prefix, key}) == 0) return kNoErr;
    return WriteStore();
}

static const AIPreferenceSuite sAIPreference = {
    .GetBooleanPreference = GetBoolean,
    .PutBooleanPreference = PutBoolean,
    .GetIntegerPreference = GetInteger,
    .PutIntegerPreference = PutInteger,
    .GetRealPreference = GetReal,
    .PutRealPreference = PutReal,
    .GetStringPreference = GetString,
    .PutStringPreference = PutString,
    .GetBlockPreference = GetBlock,
    .PutBlockPreference = PutBlock,
    .GetRectPreference = GetRect,
    .PutRectPreference = PutRect,
    .RemovePreference = Remove,
    .GetPointPreference = GetPoint,
    .PutPointPreference = PutPoint,
};

void HostInstallPreferences(HostSuiteRegistry& r) {
    r.AddSuite(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &sAIPreference);
}

// ---- host side: a preference given on vhost's command line

ASErr HostSetPreferenceText(const std::string& prefix, const std::string& key, const std::string& text) {
    if (prefix.empty() || key.empty()) return kSPBadParameterError;
    Value v;
    std::string value = text;
    char kind = 0;
    // The kind comes from an explicit "s:", "i:", "b:" or "r:" prefix. Otherwise it comes from the
    // kind already stored, and otherwise it is guessed from the text below. For example, "i:42"
    // gives integer 42.
    if (value.size() >= 2 && value[1] == ':' && std::strchr("sibr", value[0])) {
        kind = value[0];
        value = value.substr(2);
    } else {
        auto it = sStore.find({prefix, key});
        // Only those four kinds are inherited. A key stored as a rect, point or block has its kind
        // guessed again.
        if (it != sStore.end() && std::strchr("sibr", it->second.kind)) kind = it->second.kind;
    }
    auto isInteger = [](const std::string& t) {
        int32_t n = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        return !t.empty() && ec == std::errc() && end == t.data() + t.size();
    };
    auto isReal = [](const std::string& t) {
        char* end = nullptr;
        std::strtod(t.c_str(), &end);
        // strtod accepts forms such as "1e3" and " 2". The whole text must be used.
        return !t.empty() && end && *end == 0;
    };
    if (kind == 0) {
        // "true" becomes a boolean, "7" an integer, "3.5" a real and anything else a string.
        // Without a prefix or an existing boolean, "1" becomes an integer.
        if (value == "true" || value == "false")
            kind = 'b';
        else if (isInteger(value))
            kind = 'i';
        else if (isReal(value) && value.find_first_of("0123456789") != std::string::npos)
            kind = 'r';
        else
            kind = 's';
    }
    v.kind = kind;
    switch (kind) {
        case 'b':
            // An explicit or inherited boolean also accepts 1 and 0.
            if (value != "true" && value != "false" && value != "1" && value != "0") return kSPBadParameterError;
            v.byte = (value == "true" || value == "1") ? 1 : 0;
            break;
        case 'i':
            if (!isInteger(value)) return kSPBadParameterError;
            std::from_chars(value.data(), value.data() + value.size(), v.integer);
            break;
        case 'r':
            if (!isReal(value)) return kSPBadParameterError;
            v.real = std::strtod(value.c_str(), nullptr);
            break;
        // A string is stored exactly as given, with no unescaping.
        default: v.bytes = value; break;
    }
    // Goes through Put, so the file is rewritten just as for a suite call.
    return Put(prefix.c_str(), key.c_str(), v);
}
