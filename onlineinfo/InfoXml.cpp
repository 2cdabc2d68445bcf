// XML reader (no document types, no entities of its own, bounded depth) and the escaping writer helper.
#include "InfoXml.h"

#include <cstdint>
#include <map>

namespace onlineinfo {

// Splits at the first colon: "soap:Body" gives "Body", and "a:b:c" gives "b:c".
std::string_view XmlNode::LocalName() const {
    std::string_view n = name;
    size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

static std::string_view LocalOf(std::string_view n) {
    size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Matching is by local name, so a query for "nil" also finds "xsi:nil". The first such attribute
// wins.
const std::string* XmlNode::Attribute(std::string_view localName) const {
    for (const auto& [n, v] : attributes)
        if (LocalOf(n) == localName) return &v;
    return nullptr;
}

// Only direct children are searched, in document order, and namespace URIs are ignored.
const XmlNode* XmlNode::Child(std::string_view localName) const {
    for (const XmlNode& c : children)
        if (c.LocalName() == localName) return &c;
    return nullptr;
}

// Escaping all five characters makes the result usable both as character data and inside an
// attribute with either quote style.
void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c);
        }
    }
}

namespace {

// Bytes 0x80 and above pass, so UTF-8 names are accepted without decoding. The same set serves for
// a name's first character and the rest.
bool IsNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Encodes one code point as UTF-8 in one to four bytes; Decode passes only values up to 0x10FFFF.
// For example, 0xE9 is below 0x800 and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A recursive-descent reader over one string_view. pos_ is the single cursor shared by every
// method, why_ keeps the last reason given to Err, and nodes_ counts elements across the whole
// document for maxNodes.
class Parser {
public:
    Parser(std::string_view text, const XmlLimits& limits) : s_(text), limits_(limits) {}

    bool Document(XmlNode& root, std::string& error) {
        // A UTF-8 byte order mark at the start is skipped.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (!Misc()) return Fail(error);
        if (pos_ >= s_.size() || s_[pos_] != '<') {
            why_ = "no root element";
            return Fail(error);
        }
        // Holds one map from prefix to URI per open element, innermost last. The default namespace
        // is stored under the empty prefix.
        std::vector<std::map<std::string, std::string, std::less<>>> scopes;
        if (!Element(root, 1, scopes)) return Fail(error);
        if (!Misc()) return Fail(error);
        // Exactly one root element is allowed: anything after it other than space, comments and
        // processing instructions fails.
        if (pos_ != s_.size()) {
            why_ = "content after the root element";
            return Fail(error);
        }
        return true;
    }

private:
    // Reports the reason with the cursor position, for example "mismatched end tag at offset 57".
    // "malformed XML" is used when no reason was recorded.
    bool Fail(std::string& error) {
        error = why_.empty() ? "malformed XML" : why_;
        error += " at offset " + std::to_string(pos_);
        return false;
    }
    bool Err(const char* why) {
        why_ = why;
        return false;
    }
    bool Starts(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }
    void SkipSpace() {
        while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    }

    // Declarations, processing instructions, comments and space outside the root.
    bool Misc() {
        for (;;) {
            SkipSpace();
            // The XML declaration is skipped like any processing instruction; its contents are not
            // checked.
            if (Starts("<?")) {
                if (!SkipPast("?>")) return Err("unterminated processing instruction");
            } else if (Starts("<!--")) {
                if (!SkipPast("-->")) return Err("unterminated comment");
            } else if (Starts("<!")) {
                // Any other "<!" outside the root, such as DOCTYPE, fails the parse.
                return Err("document type and entity declarations are refused");
            } else {
                return true;
            }
        }
    }
    // On failure pos_ stays put, so the offset in the error is where the unterminated construct
    // begins.
    bool SkipPast(std::string_view end) {
        size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + end.size();
        return true;
    }

    bool Name(std::string& out) {
        size_t b = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
        if (pos_ == b) return Err("name expected");
        out.assign(s_.substr(b, pos_ - b));
        return true;
    }

    // Appends raw[b, e) with references decoded.
    bool Decode(std::string_view raw, std::string& out) {
        // Text without "&" is appended whole. Each reference must close with ";" within 12
        // characters of its "&": "&amp;" decodes to "&" and "&#x41;" to "A".
        size_t i = 0;
        while (i < raw.size()) {
            size_t amp = raw.find('&', i);
            if (amp == std::string_view::npos) {
                out.append(raw.substr(i));
                break;
            }
            out.append(raw.substr(i, amp - i));
            size_t semi = raw.find(';', amp);
            if (semi == std::string_view::npos || semi - amp > 12) return Err("bad reference");
            std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
            if (ref == "lt")
                out.push_back('<');
            else if (ref == "gt")
                out.push_back('>');
            else if (ref == "amp")
                out.push_back('&');
            else if (ref == "quot")
                out.push_back('"');
            else if (ref == "apos")
                out.push_back('\'');
            else if (ref.size() >= 2 && ref[0] == '#') {
                // Only a lowercase "x" marks hexadecimal, so "&#X41;" reads "X" as a bad decimal
                // digit.
                bool hex = ref[1] == 'x';
                std::string_view digits = ref.substr(hex ? 2 : 1);
                if (digits.empty()) return Err("bad character reference");
                uint32_t cp = 0;
                for (char c : digits) {
                    int d;
                    if (c >= '0' && c <= '9')
                        d = c - '0';
                    else if (hex && c >= 'a' && c <= 'f')
                        d = c - 'a' + 10;
                    else if (hex && c >= 'A' && c <= 'F')
                        d = c - 'A' + 10;
                    else
                        return Err("bad character reference");
                    cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                    // The range is checked after each digit, so a long run of digits is refused
                    // before cp can overflow.
                    if (cp > 0x10FFFF) return Err("character reference out of range");
                }
                // NUL, UTF-16 surrogate halves and the two noncharacters U+FFFE and U+FFFF are
                // refused.
                if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
                    return Err("character reference out of range");
                AppendUtf8(out, cp);
            } else {
                return Err("unknown entity reference");
            }
            i = semi + 1;
        }
        return true;
    }

    bool Element(XmlNode& node, size_t depth, std::vector<std::map<std::string, std::string, std::less<>>>& scopes) {
        // Depth counts from 1 at the root, so a maxDepth of 8 allows the root and seven nested
        // levels below it.
        if (depth > limits_.maxDepth) return Err("elements nested too deeply");
        if (++nodes_ > limits_.maxNodes) return Err("too many elements");
        ++pos_;  // '<'
        if (!Name(node.name)) return false;
        for (;;) {
            // Keeping pos_ from before SkipSpace lets the check below demand at least one space
            // before each attribute, including the first one after the element name.
            size_t before = pos_;
            SkipSpace();
            if (pos_ >= s_.size()) return Err("unterminated start tag");
            if (s_[pos_] == '/' || s_[pos_] == '>') break;
            if (pos_ == before) return Err("space expected between attributes");
            std::string an;
            if (!Name(an)) return false;
            SkipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '=') return Err("\"=\" expected");
            ++pos_;
            SkipSpace();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return Err("quote expected");
            char q = s_[pos_++];
            // The value runs to the next matching quote, so the other quote character may appear
            // inside it.
            size_t end = s_.find(q, pos_);
            if (end == std::string_view::npos) return Err("unterminated attribute");
            std::string_view raw = s_.substr(pos_, end - pos_);
            if (raw.find('<') != std::string_view::npos) return Err("\"<\" in an attribute");
            std::string value;
            if (!Decode(raw, value)) return false;
            pos_ = end + 1;
            // Duplicates are compared as written, so "a:x" and "b:x" both pass even if both
            // prefixes name the same URI.
            for (const auto& a : node.attributes)
                if (a.first == an) return Err("repeated attribute");
            node.attributes.emplace_back(std::move(an), std::move(value));
        }
        // Namespace scope of this element.
        scopes.emplace_back();
        for (const auto& [an, av] : node.attributes) {
            if (an == "xmlns")
                scopes.back()[""] = av;
            else if (an.rfind("xmlns:", 0) == 0)
                scopes.back()[an.substr(6)] = av;
        }
        size_t colon = node.name.find(':');
        std::string prefix = colon == std::string::npos ? std::string() : node.name.substr(0, colon);
        // Searches from the innermost scope outward. An unprefixed name with no default namespace
        // in scope keeps an empty namespaceUri, and attribute names are not resolved.
        for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
            auto f = it->find(prefix);
            if (f != it->end()) {
                node.namespaceUri = f->second;
                break;
            }
        }
        bool ok = Content(node, depth, scopes);
        // Popped on both success and failure, so the scopes vector always matches the open
        // elements.
        scopes.pop_back();
        return ok;
    }

    bool Content(XmlNode& node, size_t depth, std::vector<std::map<std::string, std::string, std::less<>>>& scopes) {
        // Element leaves its attribute loop only at '/' or '>', so pos_ is in range here.
        if (s_[pos_] == '/') {
            if (!Starts("/>")) return Err("\">\" expected");
            pos_ += 2;
            return true;
        }
        ++pos_;  // '>'
        for (;;) {
            size_t lt = s_.find('<', pos_);
            if (lt == std::string_view::npos) return Err("unterminated element");
            // Text around child elements all goes into node.text, so "<a>x<b/>y</a>" gives a the
            // text "xy".
            if (!Decode(s_.substr(pos_, lt - pos_), node.text)) return false;
            pos_ = lt;
            if (Starts("</")) {
                pos_ += 2;
                std::string closing;
                if (!Name(closing)) return false;
                // An end tag must repeat the start tag's name exactly, prefix included.
                if (closing != node.name) return Err("mismatched end tag");
                SkipSpace();
                if (pos_ >= s_.size() || s_[pos_] != '>') return Err("\">\" expected");
                ++pos_;
                return true;
            }
            if (Starts("<!--")) {
                if (!SkipPast("-->")) return Err("unterminated comment");
            } else if (Starts("<![CDATA[")) {
                size_t b = pos_ + 9;
                size_t e = s_.find("]]>", b);
                if (e == std::string_view::npos) return Err("unterminated CDATA section");
                // CDATA content is appended raw, without reference decoding.
                node.text.append(s_.substr(b, e - b));
                pos_ = e + 3;
            } else if (Starts("<!")) {
                return Err("document type and entity declarations are refused");
            } else if (Starts("<?")) {
                if (!SkipPast("?>")) return Err("unterminated processing instruction");
            } else {
                node.children.emplace_back();
                if (!Element(node.children.back(), depth + 1, scopes)) return false;
            }
        }
    }

    std::string_view s_;
    const XmlLimits& limits_;
    size_t pos_ = 0;
    size_t nodes_ = 0;
    std::string why_;
};

}  // namespace

bool ParseXml(std::string_view text, XmlNode& root, std::string& error, const XmlLimits& limits) {
    // root is cleared first. After a failure it may still hold a partly built tree.
    root = XmlNode{};
    Parser p(text, limits);
    return p.Document(root, error);
}

}  // namespace onlineinfo
