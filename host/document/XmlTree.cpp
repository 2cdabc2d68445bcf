// A small XML reader and writer for the SVG files of the stand-in host.
#include "XmlTree.h"

#include <cstring>

namespace hostdoc {

const std::string* XmlNode::Attribute(const std::string& key) const {
    for (const auto& a : attributes)
        if (a.first == key) return &a.second;
    return nullptr;
}

std::string XmlNode::AttributeOr(const std::string& key, const std::string& fallback) const {
    const std::string* v = Attribute(key);
    return v ? *v : fallback;
}

std::string XmlNode::TextContent() const {
    if (IsText()) return text;
    std::string out;
    for (const auto& c : children) out += c->TextContent();
    return out;
}

namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : fText(text) {}

    std::unique_ptr<XmlNode> Document() {
        SkipProlog();
        if (AtEnd()) throw XmlError(fLine, "no root element");
        std::unique_ptr<XmlNode> root = Element(1);
        SkipMisc();
        if (!AtEnd()) throw XmlError(fLine, "content after the root element");
        return root;
    }

private:
    bool AtEnd() const { return fPos >= fText.size(); }
    char Peek(size_t ahead = 0) const { return fPos + ahead < fText.size() ? fText[fPos + ahead] : '\0'; }
    bool StartsWith(const char* s) const { return fText.compare(fPos, std::strlen(s), s) == 0; }

    void Advance(size_t n = 1) {
        for (size_t i = 0; i < n && fPos < fText.size(); ++i)
            if (fText[fPos++] == '\n') ++fLine;
    }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
    }

    void SkipUntil(const char* end, const char* what) {
        int start = fLine;
        size_t found = fText.find(end, fPos);
        if (found == std::string::npos) throw XmlError(start, std::string("unclosed ") + what);
        Advance(found + std::strlen(end) - fPos);
    }

    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (StartsWith("<!--"))
                SkipUntil("-->", "comment");
            else if (StartsWith("<?"))
                SkipUntil("?>", "processing instruction");
            else
                return;
        }
    }

    void SkipProlog() {
        if (StartsWith("\xEF\xBB\xBF")) Advance(3);
        for (;;) {
            SkipMisc();
            if (!StartsWith("<!DOCTYPE")) return;
            // A document type may name a DTD; declarations inside it (entities) are refused.
            int start = fLine;
            size_t close = fText.find('>', fPos);
            size_t bracket = fText.find('[', fPos);
            if (close == std::string::npos) throw XmlError(start, "unclosed DOCTYPE");
            if (bracket != std::string::npos && bracket < close)
                throw XmlError(start, "DOCTYPE with declarations is not supported");
            Advance(close + 1 - fPos);
        }
    }

    static bool NameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.' || (unsigned char)c >= 0x80;
    }

    std::string Name() {
        size_t start = fPos;
        if (AtEnd() || !NameChar(Peek()) || Peek() == '-' || Peek() == '.' || (Peek() >= '0' && Peek() <= '9'))
            throw XmlError(fLine, "a name was expected");
        while (!AtEnd() && NameChar(Peek())) Advance();
        return fText.substr(start, fPos - start);
    }

    void AppendCodePoint(std::string& out, unsigned long cp) {
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) throw XmlError(fLine, "bad character reference");
        if (cp < 0x80) {
            out += (char)cp;
        } else if (cp < 0x800) {
            out += (char)(0xC0 | (cp >> 6));
            out += (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += (char)(0xE0 | (cp >> 12));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        } else {
            out += (char)(0xF0 | (cp >> 18));
            out += (char)(0x80 | ((cp >> 12) & 0x3F));
            out += (char)(0x80 | ((cp >> 6) & 0x3F));
            out += (char)(0x80 | (cp & 0x3F));
        }
    }

    // Text up to one of the stop characters, with entities decoded.
    std::string Chars(char stop) {
        std::string out;
        size_t end = fText.find(stop, fPos);
        if (end == std::string::npos) end = fText.size();
        out.reserve(end - fPos);
        const char specials[4] = {'&', '<', stop, 0};
        while (!AtEnd() && Peek() != stop) {
            size_t run = fText.find_first_of(specials, fPos);
            if (run == std::string::npos) run = fText.size();
            if (run > fPos) {
                size_t n = run - fPos;
                out.append(fText, fPos, n);
                Advance(n);
                continue;
            }
            if (Peek() == '<') throw XmlError(fLine, "'<' inside an attribute value");
            size_t semi = fText.find(';', fPos);
            if (semi == std::string::npos || semi - fPos > 12) throw XmlError(fLine, "unterminated entity");
            std::string entity = fText.substr(fPos + 1, semi - fPos - 1);
            if (entity == "amp") out += '&';
            else if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                bool hex = entity[1] == 'x' || entity[1] == 'X';
                const char* digits = entity.c_str() + (hex ? 2 : 1);
                if (!*digits) throw XmlError(fLine, "bad character reference");
                char* endp = nullptr;
                unsigned long cp = std::strtoul(digits, &endp, hex ? 16 : 10);
                if (*endp) throw XmlError(fLine, "bad character reference");
                AppendCodePoint(out, cp);
            } else {
                throw XmlError(fLine, "unknown entity &" + entity + ";");
            }
            Advance(semi + 1 - fPos);
        }
        return out;
    }

    std::unique_ptr<XmlNode> Element(int depth) {
        if (depth > kMaxXmlDepth) throw XmlError(fLine, "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels");
        if (Peek() != '<') throw XmlError(fLine, "an element was expected");
        auto node = std::make_unique<XmlNode>();
        node->line = fLine;
        Advance();
        node->name = Name();
        node->attributes.reserve(4);
        for (;;) {
            bool spaced = !AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r');
            SkipSpace();
            if (AtEnd()) throw XmlError(node->line, "unclosed tag <" + node->name + ">");
            if (Peek() == '/') {
                if (Peek(1) != '>') throw XmlError(fLine, "'>' expected after '/'");
                Advance(2);
                return node;
            }
            if (Peek() == '>') {
                Advance();
                break;
            }
            if (!spaced) throw XmlError(fLine, "space expected between attributes");
            std::string key = Name();
            SkipSpace();
            if (Peek() != '=') throw XmlError(fLine, "'=' expected after attribute " + key);
            Advance();
            SkipSpace();
            char quote = Peek();
            if (quote != '"' && quote != '\'') throw XmlError(fLine, "quoted value expected for attribute " + key);
            Advance();
            std::string value = Chars(quote);
            if (AtEnd()) throw XmlError(node->line, "unclosed attribute value of " + key);
            Advance();
            if (node->Attribute(key)) throw XmlError(fLine, "attribute " + key + " given twice");
            node->attributes.emplace_back(std::move(key), std::move(value));
        }
        // Contents up to the matching end tag.
        for (;;) {
            if (AtEnd()) throw XmlError(node->line, "unclosed tag <" + node->name + ">");
            if (StartsWith("</")) {
                int line = fLine;
                Advance(2);
                std::string end = Name();
                SkipSpace();
                if (Peek() != '>') throw XmlError(fLine, "'>' expected in end tag");
                Advance();
                if (end != node->name)
                    throw XmlError(line, "end tag </" + end + "> does not match <" + node->name + "> of line " +
                                             std::to_string(node->line));
                return node;
            }
            if (StartsWith("<!--")) {
                SkipUntil("-->", "comment");
            } else if (StartsWith("<![CDATA[")) {
                int start = fLine;
                size_t end = fText.find("]]>", fPos);
                if (end == std::string::npos) throw XmlError(start, "unclosed CDATA section");
                auto text = std::make_unique<XmlNode>();
                text->line = fLine;
                text->text = fText.substr(fPos + 9, end - fPos - 9);
                Advance(end + 3 - fPos);
                node->children.push_back(std::move(text));
            } else if (StartsWith("<?")) {
                SkipUntil("?>", "processing instruction");
            } else if (Peek() == '<') {
                node->children.push_back(Element(depth + 1));
            } else {
                auto text = std::make_unique<XmlNode>();
                text->line = fLine;
                text->text = Chars('<');
                node->children.push_back(std::move(text));
            }
        }
    }

    const std::string& fText;
    size_t fPos = 0;
    int fLine = 1;
};

}  // namespace

std::unique_ptr<XmlNode> ParseXml(const std::string& text) {
    if (text.size() > kMaxXmlBytes) throw XmlError(1, "file too large");
    Parser p(text);
    return p.Document();
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c;
        }
    }
    return out;
}

void WriteXml(const XmlNode& node, std::string& out) {
    if (node.IsText()) {
        out += XmlEscape(node.text);
        return;
    }
    out += '<';
    out += node.name;
    for (const auto& a : node.attributes) {
        out += ' ';
        out += a.first;
        out += "=\"";
        out += XmlEscape(a.second);
        out += '"';
    }
    if (node.children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const auto& c : node.children) WriteXml(*c, out);
    out += "</";
    out += node.name;
    out += '>';
}

}  // namespace hostdoc
