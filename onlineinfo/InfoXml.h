// A small XML reader and writer for the web-service messages and the stored entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace onlineinfo {

struct XmlNode {
    std::string name;          // as written, with its prefix
    std::string namespaceUri;  // resolved from the xmlns declarations in scope ("" when none)
    std::vector<std::pair<std::string, std::string>> attributes;  // names as written, values decoded
    std::string text;  // the element's own character data, references decoded
    std::vector<XmlNode> children;

    std::string_view LocalName() const;
    // The value of the attribute whose local name is given, or nullptr.
    const std::string* Attribute(std::string_view localName) const;
    // The first child element with this local name, or nullptr.
    const XmlNode* Child(std::string_view localName) const;
};

struct XmlLimits {
    size_t maxDepth = 32;
    size_t maxNodes = 200000;
};

// Parses one document. Document type and entity declarations are refused; the five standard references
// and numeric references are decoded. False with a short reason on any fault.
bool ParseXml(std::string_view text, XmlNode& root, std::string& error, const XmlLimits& limits = {});

// Appends text with "&", "<", ">", '"' and "'" escaped (for character data and attribute values).
void AppendXmlEscaped(std::string& out, std::string_view text);

}  // namespace onlineinfo
