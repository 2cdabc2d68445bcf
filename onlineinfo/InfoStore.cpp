// Reading and writing the per-user file of stored entries.
#include "InfoStore.h"

#include "FileReplacement.h"
#include "InfoXml.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace onlineinfo {

namespace {

// Cap on the store's size, 32 << 20 bytes (32 MiB). A larger file reads as unreadable, so SaveInfo
// sets it aside rather than rewriting it.
constexpr size_t kMaxStoreFileBytes = 32u << 20;

// True only when the whole file is read and parses with a root named exactly "defaults". A missing
// file, an oversized one or any parse fault gives false. Depth 8 covers defaults, dictionary and
// value with room to spare, and elements are capped at two million.
bool ReadStoreFile(const std::string& path, XmlNode& root) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::string text;
    char buffer[65536];
    // Reads in 64 KiB chunks. The gcount test keeps the last short chunk, which sets failbit but
    // still delivered bytes.
    while (f.read(buffer, sizeof buffer) || f.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(f.gcount()));
        if (text.size() > kMaxStoreFileBytes) return false;
    }
    std::string error;
    XmlLimits limits;
    limits.maxDepth = 8;
    limits.maxNodes = 2000000;
    return ParseXml(text, root, error, limits) && root.name == "defaults";
}

// The named value of a dictionary element: <integer|boolean|string name="...">text</...>.
const XmlNode* Value(const XmlNode& dict, const std::string& name) {
    // The first child whose name attribute matches wins. The element's own type is not checked
    // here, so callers compare v->name themselves.
    for (const XmlNode& c : dict.children) {
        const std::string* n = c.Attribute("name");
        if (n && *n == name) return &c;
    }
    return nullptr;
}

bool IntegerValue(const XmlNode& dict, const std::string& name, long& out) {
    const XmlNode* v = Value(dict, name);
    if (!v || v->name != "integer") return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE from strtol is seen below.
    errno = 0;
    long n = std::strtol(v->text.c_str(), &end, 10);
    // Rejects an empty text, trailing characters such as "1x", and overflow. strtol itself skips
    // leading space, so " 1" passes.
    if (v->text.empty() || *end != '\0' || errno != 0) return false;
    out = n;
    return true;
}

void WriteValue(std::string& out, const char* type, const std::string& name, const std::string& value) {
    out += "    <";
    out += type;
    out += " name=\"";
    AppendXmlEscaped(out, name);
    out += "\">";
    AppendXmlEscaped(out, value);
    out += "</";
    out += type;
    out += ">\n";
}

void WriteDictionary(std::string& out, const XmlNode& dict) {
    out += "  <dictionary name=\"";
    // dict always has a name attribute here: SaveInfo builds its own with one, and its loop passes
    // only dictionaries that have one.
    AppendXmlEscaped(out, *dict.Attribute("name"));
    out += "\">\n";
    for (const XmlNode& v : dict.children) {
        const std::string* n = v.Attribute("name");
        // Children of other types or without a name are dropped on rewrite, so only these three
        // kinds survive in other keys' dictionaries.
        if (n && (v.name == "integer" || v.name == "boolean" || v.name == "string"))
            WriteValue(out, v.name.c_str(), *n, v.text);
    }
    out += "  </dictionary>\n";
}

bool MakeFolders(const std::string& path) {
    // Creates each ancestor folder in turn, skipping a leading slash: for "a/b/f.xml" it makes
    // "a", then "a/b". The final component is never created, and an existing folder (EEXIST) is
    // accepted.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string dir = path.substr(0, at);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string DefaultStorePath() { return UserConfigFolder() + "/Velosta/VLOnlineInfo.xml"; }

std::vector<InfoEntry> LoadInfo(const std::string& storePath, const std::string& saveKey) {
    std::vector<InfoEntry> entries;
    XmlNode root;
    // An empty save key reads nothing, the same as a key with nothing stored.
    if (saveKey.empty() || !ReadStoreFile(storePath, root)) return entries;
    const XmlNode* dict = nullptr;
    // There is no break, so when the key names several dictionaries the last one is read.
    for (const XmlNode& c : root.children) {
        const std::string* n = c.Attribute("name");
        if (c.name == "dictionary" && n && *n == saveKey) dict = &c;
    }
    long version = 0, count = 0;
    // The version must equal kStoreVersion exactly; any other value reads as nothing stored.
    if (!dict || !IntegerValue(*dict, "prefVersion", version) || version != kStoreVersion) return entries;
    if (!IntegerValue(*dict, "count", count) || count < 0) count = 0;
    // For example, a stored count of 5000 reads at most entries 0 to 999.
    if (count > kMaxStoredEntries) count = kMaxStoredEntries;
    for (long i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        const XmlNode* checked = Value(*dict, "checked_" + n);
        const XmlNode* date = Value(*dict, "date_" + n);
        const XmlNode* title = Value(*dict, "title_" + n);
        const XmlNode* contents = Value(*dict, "contents_" + n);
        const XmlNode* url = Value(*dict, "url_" + n);
        // Stops at the first index lacking any of the five values and keeps those before it: a
        // count of 3 with index 1 incomplete yields one entry.
        if (!checked || !date || !title || !contents || !url) break;
        InfoEntry e;
        // Only the exact text "true" ticks an entry; "1" or "TRUE" read as unticked.
        e.checked = checked->text == "true";
        e.date = date->text;
        e.title = title->text;
        e.contents = contents->text;
        e.url = url->text;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool SaveInfo(const std::string& storePath, const std::string& saveKey, const std::vector<InfoEntry>& entries,
              std::string& error, std::string* notice) {
    // Without a key nothing is written, and the call counts as success.
    if (saveKey.empty()) return true;
    // Through a symbolic link, as every writer of a user's file: the file read, kept aside and replaced is the
    // one the link finally names.
    std::string target;
    int linkError = 0;
    if (!PlatformFollowLinks(storePath, &target, &linkError)) {
        error = "cannot write " + storePath + ": " + std::strerror(linkError);
        return false;
    }
    XmlNode root;
    // A missing store also lands here. lstat then fails, so a fresh empty root is used and no
    // notice is given.
    if (!ReadStoreFile(target, root)) {
        root = XmlNode{};
        // The other keys' ticks in a damaged store are not thrown away unseen: the file goes aside.
        struct stat st;
        if (lstat(target.c_str(), &st) == 0) {
            std::string aside = target + ".unreadable";
            // Picks the first free name: ".unreadable", then ".unreadable-2", ".unreadable-3", and
            // so on.
            for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) aside = target + ".unreadable-" + std::to_string(n);
            if (rename(target.c_str(), aside.c_str()) != 0) {
                error = "cannot keep the unreadable " + target + " aside: " + std::strerror(errno);
                return false;
            }
            if (notice)
                *notice = "the stored ticks in " + target + " could not be read; the file is kept as " + aside +
                          " and a new one is written";
        }
    }

    XmlNode dict;
    dict.name = "dictionary";
    dict.attributes.emplace_back("name", saveKey);
    auto add = [&](const char* type, std::string name, std::string value) {
        XmlNode v;
        v.name = type;
        v.attributes.emplace_back("name", std::move(name));
        v.text = std::move(value);
        dict.children.push_back(std::move(v));
    };
    add("integer", "prefVersion", std::to_string(kStoreVersion));
    // count is the full size, so a later LoadInfo cuts a vector of more than kMaxStoredEntries
    // entries to 1000.
    add("integer", "count", std::to_string(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string n = std::to_string(i);
        add("boolean", "checked_" + n, entries[i].checked ? "true" : "false");
        add("string", "date_" + n, entries[i].date);
        add("string", "title_" + n, entries[i].title);
        add("string", "contents_" + n, entries[i].contents);
        add("string", "url_" + n, entries[i].url);
    }

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<defaults>\n";
    bool written = false;
    // Rewrites the other dictionaries in their order. The save key's new dictionary takes the
    // place of its first old one, later dictionaries with the same key are dropped, and children
    // of the root that are not dictionaries are not kept.
    for (const XmlNode& c : root.children) {
        const std::string* n = c.Attribute("name");
        if (c.name != "dictionary" || !n) continue;
        if (*n == saveKey) {
            if (!written) WriteDictionary(out, dict);
            written = true;
        } else {
            WriteDictionary(out, c);
        }
    }
    // A key not yet stored is appended after the others.
    if (!written) WriteDictionary(out, dict);
    out += "</defaults>\n";

    // Folders are made along storePath, the path as given, while the file replaced is target.
    if (!MakeFolders(storePath)) {
        error = "cannot create the folder of " + storePath + ": " + std::strerror(errno);
        return false;
    }
    // A new store is private: it holds the user's ticks. One that stands keeps its mode.
    const int err = PlatformReplaceFile(target, out.data(), out.size(), kPlatformCreatePrivate);
    if (err != 0) error = "cannot write " + storePath + ": " + PlatformReplacementReason(err);
    return err == 0;
}

}  // namespace onlineinfo
