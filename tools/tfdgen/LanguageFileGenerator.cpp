// The language-file generator: writes one shipped .tfd file from the English file and a translation kept
// as UTF-8 text. The English file gives the lines, their order and the sections; the translation gives the
// text of every tag. The result is encoded in the language's own encoding with CR line ends.
//
//   velosta_tfdgen ENCODING TITLE English.tfd Translation.txt Out.tfd
//
// A translation line is "<tag>=text"; empty lines and lines starting with "#" are the translators' own.
// The generator refuses (and writes nothing) when a tag is missing, unknown or given twice, when a text
// cannot be encoded or does not keep English's number placeholders, when a line is too long for the
// reader, and for a Latin-1 file when a character has no place in Mac OS Roman (the reader maps Latin-1
// to Mac OS Roman byte by byte).
#include <iconv.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxLineBytes = 576;  // the reader cuts a line after this many bytes
constexpr size_t kMaxTextBytes = 511;  // the table keeps at most this much of a text

// Latin-1 bytes that the reader's byte map leaves as they are although Mac OS Roman shows another
// character there (the characters Mac OS Roman lacks, and the yen sign).
const unsigned char kUnmappedLatin1[] = {0xA4, 0xA5, 0xA6, 0xAD, 0xB2, 0xB3, 0xB9, 0xBC, 0xBD,
                                         0xBE, 0xD0, 0xD7, 0xDD, 0xDE, 0xF0, 0xFD, 0xFE};

bool ReadWhole(const char* path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return true;
}

// Converts the whole of in; false for a character the target cannot hold.
bool Encode(const char* encoding, const std::string& in, std::string* out) {
    iconv_t cd = iconv_open(encoding, "UTF-8");
    if (cd == (iconv_t)-1) return false;
    std::vector<char> buffer(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != (size_t)-1;
    iconv_close(cd);
    if (ok) out->assign(buffer.data(), buffer.size() - dstLeft);
    return ok;
}

// The number placeholders of a text in order ("%d", "%%"), which the code fills in.
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex kPlaceholder("%(%|[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// A double-byte character whose second byte is a backslash must not stand before "n" or "t": the reader
// would take the pair for an escape. leadBytes tells the first bytes of the double-byte characters.
bool SplitsAnEscape(const std::string& encoded, bool (*isLead)(unsigned char)) {
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (isLead((unsigned char)encoded[i]) && i + 1 < encoded.size()) {
            ++i;
            if (encoded[i] == '\\' && i + 1 < encoded.size() && (encoded[i + 1] == 'n' || encoded[i + 1] == 't'))
                return true;
        }
    }
    return false;
}

bool NoLead(unsigned char) { return false; }
bool ShiftJISLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool Big5Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: velosta_tfdgen ENCODING TITLE English.tfd Translation.txt Out.tfd\n");
        return 2;
    }
    const std::string encoding = argv[1];
    const std::string title = argv[2];
    const char* englishPath = argv[3];
    const char* translationPath = argv[4];
    const std::string outPath = argv[5];
    const bool latin1 = encoding == "ISO-8859-1";
    bool (*isLead)(unsigned char) = encoding == "CP932" || encoding == "SHIFT_JIS" ? ShiftJISLead
                                    : encoding == "BIG5"                           ? Big5Lead
                                                                                   : NoLead;
    int errors = 0;
    auto fail = [&](const std::string& where, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
        ++errors;
    };

    std::string english, translation;
    if (!ReadWhole(englishPath, &english)) {
        std::fprintf(stderr, "%s: cannot read\n", englishPath);
        return 1;
    }
    if (!ReadWhole(translationPath, &translation)) {
        std::fprintf(stderr, "%s: cannot read\n", translationPath);
        return 1;
    }

    // The translation: tag to UTF-8 text.
    std::map<std::string, std::string> texts;
    {
        std::istringstream lines(translation);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            const std::string where = std::string(translationPath) + ":" + std::to_string(number);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            size_t equals = line.find('=');
            if (line[0] != '<' || equals == std::string::npos) {
                fail(where, "not a \"<tag>=text\" line");
                continue;
            }
            std::string tag = line.substr(0, equals);
            if (!texts.emplace(tag, line.substr(equals + 1)).second) fail(where, tag + " is given twice");
        }
    }

    // The English lines, in order, with CR ends; each tag line takes the translated text.
    std::string out;
    std::set<std::string> used;
    size_t start = 0;
    bool first = true;
    while (start < english.size()) {
        size_t end = english.find('\r', start);
        if (end == std::string::npos) break;  // the reader ignores a last line without CR
        std::string line = english.substr(start, end - start);
        start = end + 1;
        std::string encoded;
        if (first && line.rfind("<!--", 0) == 0) {
            line = "<!-- Velosta " + title + " language file -->";
        }
        first = false;
        if (line.rfind("<", 0) == 0 && line.rfind("<!--", 0) != 0) {
            size_t equals = line.find('=');
            if (equals == std::string::npos) {
                fail(englishPath, "a tag line without \"=\": " + line);
                continue;
            }
            std::string tag = line.substr(0, equals);
            std::string englishText = line.substr(equals + 1);
            auto found = texts.find(tag);
            if (found == texts.end()) {
                fail(translationPath, tag + " has no translation");
                continue;
            }
            used.insert(tag);
            const std::string& text = found->second;
            std::string encodedText;
            if (text.empty()) {
                fail(translationPath, tag + " is empty");
                continue;
            }
            if (!englishText.empty() && englishText.back() == ' ' && text.back() != ' ')
                fail(translationPath, tag + " must end in a space as in English (a number follows it)");
            if (Placeholders(text) != Placeholders(englishText))
                fail(translationPath, tag + " does not keep the placeholders of \"" + englishText + "\"");
            if (!Encode(encoding.c_str(), text, &encodedText)) {
                fail(translationPath, tag + ": a character has no place in " + encoding);
                continue;
            }
            if (latin1) {
                for (unsigned char c : encodedText) {
                    if ((c >= 0x80 && c <= 0x9F) || std::memchr(kUnmappedLatin1, c, sizeof kUnmappedLatin1) != nullptr)
                        fail(translationPath, tag + ": a character has no place in Mac OS Roman");
                }
            }
            if (encodedText.size() > kMaxTextBytes) fail(translationPath, tag + " is longer than 511 bytes");
            if (SplitsAnEscape(encodedText, isLead))
                fail(translationPath, tag + ": a double-byte character ends in a backslash before n or t");
            encoded = tag + "=" + encodedText;
        } else if (!Encode(encoding.c_str(), line, &encoded)) {
            fail(englishPath, "a line cannot be encoded");
            continue;
        }
        if (encoded.size() > kMaxLineBytes)
            fail(translationPath, "a line is longer than 576 bytes: " + line.substr(0, 40));
        if (encoded.find('\n') != std::string::npos) fail(translationPath, "a line holds a line feed");
        out += encoded;
        out += '\r';
    }
    for (const auto& [tag, text] : texts)
        if (used.count(tag) == 0) fail(translationPath, tag + " is not an English tag");
    if (errors != 0) return 1;

    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), (std::streamsize)out.size());
        if (!file) {
            std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "%s: %s\n", outPath.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
