// The cut-condition XML document: element operations, and the line-based reader and writer of its files.
#include "DOMTree.h"

#include <syslog.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <boost/tokenizer.hpp>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "StoreFiles.h"
#include "TextConversion.h"

int64_t gFileVersion = 0;

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr char kLineEnd = '\r';

// The system's debugger log: names of operations that failed.
void DebugStr(const char* name) { syslog(LOG_DEBUG, " %s", name); }

// Runs one operation in its own frame; a failure is logged under the operation's name when it has one.
template <class Body>
int32_t Operation(const char* logName, Body&& body) {
    int32_t error = WithExceptionFrame(std::forward<Body>(body));
    if (error != 0 && logName != nullptr) DebugStr(logName);
    return error;
}

void CopyBounded(const std::string& value, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    size_t length = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
}

}  // namespace

std::string EscapeXMLText(const std::string& text) {
    if (text.find_first_of("<>&") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string UnescapeXMLText(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    static const struct {
        std::string_view entity;
        char c;
    } kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    std::string out;
    out.reserve(text.size());
    std::string_view rest(text);
    while (!rest.empty()) {
        bool replaced = false;
        if (rest.front() == '&') {
            for (const auto& e : kEntities) {
                if (rest.substr(0, e.entity.size()) == e.entity) {
                    out += e.c;
                    rest.remove_prefix(e.entity.size());
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return out;
}

DOMTree::~DOMTree() {
    delete fTree;
    fTree = nullptr;
}

void DOMTree::Initialize() {
    if (fTree == nullptr) fTree = new (std::nothrow) DOMNodeTree;
    if (fTree == nullptr) Exception(kUnknownErr);
}

// The head and foot sentinels are no elements: refusing them keeps callers from hanging children on them.
int32_t DOMTree::CheckPosition(const pre_order_iterator& position) const {
    if (fTree == nullptr) return kDOMTreeNotInitializedErr;
    if (position.node == nullptr || DOMNodeTree::is_sentinel_node(position.node)) return kDOMInvalidNodeErr;
    return 0;
}

int32_t DOMTree::CreateDocElement(const char* tag, pre_order_iterator& out) {
    return Operation("CreateDocElement", [&] {
        Exception(fTree == nullptr ? kDOMTreeNotInitializedErr : 0);
        fTree->clear();
        out = fTree->insert(fTree->end(), DOMTreeNode(tag, ""));
    });
}

int32_t DOMTree::GetDocumentElement(pre_order_iterator& out) {
    return Operation("GetDocumentElement", [&] {
        Exception(fTree == nullptr ? kDOMTreeNotInitializedErr : 0);
        out = fTree->begin();
    });
}

int32_t DOMTree::GetAttribute(pre_order_iterator position, const char*, int64_t& value) {
    return Operation(nullptr, [&] {
        Exception(CheckPosition(position));
        value = gFileVersion;
    });
}

int32_t DOMTree::SetAttribute(pre_order_iterator position, const char*, int64_t) {
    return Operation(nullptr, [&] { Exception(CheckPosition(position)); });
}

int32_t DOMTree::GetParentElement(pre_order_iterator position, pre_order_iterator& out) {
    return Operation("GetParentElement", [&] {
        Exception(CheckPosition(position));
        out = DOMNodeTree::parent(position);
    });
}

int32_t DOMTree::GetElementCount(pre_order_iterator parent, const char* tag, int64_t& count) {
    count = 0;
    return Operation("GetElementCount", [&] {
        Exception(CheckPosition(parent));
        for (auto it = fTree->begin_children(parent); it != fTree->end_children(parent); ++it)
            if (strcmp(it->GetTag(), tag) == 0) ++count;
    });
}

int32_t DOMTree::GetNthElement(pre_order_iterator parent, const char* tag, int64_t n, pre_order_iterator& out) {
    return Operation(nullptr, [&] {
        Exception(CheckPosition(parent));
        int64_t seen = 0;
        for (auto it = fTree->begin_children(parent); it != fTree->end_children(parent); ++it) {
            if (strcmp(it->GetTag(), tag) != 0) continue;
            if (seen++ == n) {
                out = it;
                return;
            }
        }
        Exception(kUnknownErr);
    });
}

int32_t DOMTree::GetElements(pre_order_iterator parent, const char* tag, std::vector<pre_order_iterator>& out) {
    out.clear();
    return Operation(nullptr, [&] {
        Exception(CheckPosition(parent));
        for (auto it = fTree->begin_children(parent); it != fTree->end_children(parent); ++it)
            if (strcmp(it->GetTag(), tag) == 0) out.push_back(it);
    });
}

int32_t DOMTree::AppendChildByText(pre_order_iterator parent, const char* tag, const char* text,
                                   pre_order_iterator& out) {
    return Operation("AppendChildByText", [&] {
        Exception(CheckPosition(parent));
        out = fTree->append_child(parent, DOMTreeNode(tag, text));
    });
}

int32_t DOMTree::InsertElement(pre_order_iterator position, const char* tag, const char* text,
                               pre_order_iterator& out) {
    return Operation("InsertElement", [&] {
        Exception(CheckPosition(position));
        out = fTree->insert(position, DOMTreeNode(tag, text));
    });
}

int32_t DOMTree::AppendChildByElement(pre_order_iterator parent, pre_order_iterator element, pre_order_iterator& out) {
    return Operation("AppendChildByElement", [&] {
        Exception(CheckPosition(parent));
        Exception(element.node == nullptr || DOMNodeTree::is_sentinel_node(element.node) ? kDOMInvalidNodeErr : 0);
        // An element cannot become a child inside its own subtree.
        Exception(DOMNodeTree::is_in_subtree(parent, element) ? kDOMInvalidNodeErr : 0);
        pre_order_iterator copy = fTree->append_child(parent, element);
        // The element may belong to another document (an import); it is unlinked wherever it lives.
        DOMNodeTree::erase_node(element);
        out = copy;
    });
}

int32_t DOMTree::MoveElement(pre_order_iterator target, pre_order_iterator source, pre_order_iterator& out) {
    return Operation("MoveElement", [&] {
        Exception(CheckPosition(target));
        Exception(CheckPosition(source));
        Exception(DOMNodeTree::is_in_subtree(target, source) ? kDOMInvalidNodeErr : 0);
        out = fTree->move_before(target, source);
    });
}

int32_t DOMTree::CloneNodeInfo(pre_order_iterator position) {
    return Operation("CloneNodeInfo", [&] {
        Exception(CheckPosition(position));
        pre_order_iterator copy = fTree->insert(fTree->begin(), *position);
        copy = fTree->replace(copy, position);
        fTree->move_after(position, copy);
    });
}

int32_t DOMTree::DeleteElement(pre_order_iterator position) {
    return Operation("DeleteElement", [&] {
        Exception(CheckPosition(position));
        fTree->erase(position);
    });
}

int32_t DOMTree::UpdateElementText(pre_order_iterator position, const char* text) {
    return Operation("UpdateElementText", [&] {
        Exception(CheckPosition(position));
        position->SetText(text);
    });
}

int32_t DOMTree::GetTagName(pre_order_iterator position, char* buffer, size_t size) {
    return Operation("GetTagName", [&] {
        Exception(CheckPosition(position));
        CopyBounded(position->GetTagStr(), buffer, size);
    });
}

int32_t DOMTree::GetElementText(pre_order_iterator position, char* buffer, size_t size) {
    return Operation("GetElementText", [&] {
        Exception(CheckPosition(position));
        CopyBounded(position->GetTextStr(), buffer, size);
    });
}

namespace {

// A failed conversion of a line, named: too long, not UTF-8 at all (a damaged file), or a name that the
// other encoding cannot hold (a Japanese name read while the plug-in runs in English).
int32_t ConversionError(int32_t error, const std::string& line, int direction) {
    if (error == 0) return 0;
    if (error == -E2BIG) return kConditionLineTooLongErr;
    if (direction == kStoreFromUTF8 && !IsValidUTF8(line)) return kXMLFileReadingErr;
    return kConditionTextLanguageErr;
}

// Converts one line to UTF-8 and writes it with its line end.
void WriteLine(FILE* stream, const std::string& line) {
    std::string converted;
    Exception(ConversionError(StoreConvertText(kStoreToUTF8, line, converted), line, kStoreToUTF8));
    converted += kLineEnd;
    if (fwrite(converted.data(), 1, converted.size(), stream) != converted.size()) Exception(kXMLFileWritingErr);
}

}  // namespace

// The file is written beside its final place and renamed over it only when complete, so a failure
// leaves the previous file as it was.
int32_t DOMTree::Save(int64_t version, const char* path) {
    return Operation(nullptr, [&] {
        Exception(fTree == nullptr ? kDOMTreeNotInitializedErr : 0);
        StoreReplacement file;
        if (!file.Open(path)) Exception(kXMLFileWritingErr);
        FILE* stream = file.Stream();

        std::string declaration;
        Exception(
            ConversionError(StoreConvertText(kStoreToUTF8, kDeclaration, declaration), kDeclaration, kStoreToUTF8));
        std::string first = std::string(kByteOrderMark) + declaration + kLineEnd;
        if (fwrite(first.data(), 1, first.size(), stream) != first.size()) Exception(kXMLFileWritingErr);

        bool startTagWritten = false;
        std::string line;
        for (pre_order_iterator it = fTree->begin(); it != fTree->end();) {
            pre_order_iterator next = it;
            ++next;
            int depth = DOMNodeTree::depth(it);
            int nextDepth = DOMNodeTree::depth(next);
            line.assign((size_t)depth, '\t');
            if (depth >= nextDepth) {
                line += '<';
                line += it->GetTag();
                line += '>';
                line += EscapeXMLText(it->GetTextStr());
                line += "</";
                line += it->GetTag();
                line += '>';
            } else if (!startTagWritten) {
                char attribute[64];
                snprintf(attribute, sizeof attribute, " version=\"%d.00\">", (int)version);
                line += '<';
                line += it->GetTag();
                line += attribute;
                startTagWritten = true;
            } else {
                line += '<';
                line += it->GetTag();
                line += '>';
            }
            WriteLine(stream, line);
            pre_order_iterator up = it;
            while (nextDepth < depth) {
                --depth;
                up = DOMNodeTree::parent(up);
                line.assign((size_t)depth, '\t');
                line += "</";
                line += up->GetTag();
                line += '>';
                WriteLine(stream, line);
            }
            it = next;
        }
        if (!file.Commit()) Exception(kXMLFileWritingErr);
    });
}

int32_t DOMTree::Load(const char* path, const std::function<bool(const char* tag)>& numberTag) {
    return Operation(nullptr, [&] {
        Exception(fTree == nullptr ? kDOMTreeNotInitializedErr : 0);
        fTree->clear();
        FILE* file = StoreOpen(path, "rb");
        if (file == nullptr) {
            // A file that is not there is the usual case of a first start; anything else is said.
            if (errno != ENOENT) fprintf(stderr, "Velosta: cannot read \"%s\": %s\n", path, strerror(errno));
            Exception(kXMLFileReadingErr);
        }
        int32_t error = LoadLines(file, numberTag);
        fclose(file);
        Exception(error);
    });
}

// Reads the declaration line and then every further line, building the document as it goes. Lines end
// with CR (or CR LF) as the writer ends them, or with LF alone as other tools write them: the first
// line's end says which.
int32_t DOMTree::LoadLines(FILE* file, const std::function<bool(const char* tag)>& numberTag) {
    return Operation(nullptr, [&] {
        // One line at a time, into a buffer that is kept for the whole file.
        char* buffer = nullptr;
        size_t capacity = 0;
        struct BufferRelease {
            char*& buffer;
            ~BufferRelease() { free(buffer); }
        } release{buffer};
        int lineEnd = 0;
        auto nextLine = [&](std::string& line) {
            if (lineEnd == 0) {
                line.clear();
                int c;
                while ((c = fgetc(file)) != EOF && c != '\r' && c != '\n') line += (char)c;
                if (c == EOF && line.empty()) return false;
                lineEnd = c == '\n' ? '\n' : kLineEnd;
                return true;
            }
            ssize_t length = getdelim(&buffer, &capacity, lineEnd, file);
            if (length <= 0) return false;
            if (buffer[length - 1] == lineEnd) --length;
            line.assign(buffer, (size_t)length);
            return true;
        };

        std::string line;
        std::string converted;
        if (!nextLine(line)) Exception(kXMLFileReadingErr);
        if (line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
        Exception(ConversionError(StoreConvertText(kStoreFromUTF8, line, converted), line, kStoreFromUTF8));
        if (converted.compare(0, 5, "<?xml") != 0) Exception(kXMLFileReadingErr);

        pre_order_iterator current = fTree->begin();
        bool firstTag = true;
        typedef boost::tokenizer<tag_separator, std::string::const_iterator, std::string> LineTokenizer;
        auto take = [&](const std::string& token) {
            if (token.empty() || (token.size() <= 3 && (token == "<>" || token == "</>"))) return;
            if (token[0] == '<' && token[1] == '/') {
                Exception(CheckPosition(current));
                const char* tag = current->GetTag();
                size_t length = token.size() - 3;
                if (strlen(tag) != length || token.compare(2, length, tag, length) != 0) Exception(kXMLFileReadingErr);
                current = DOMNodeTree::parent(current);
            } else if (token[0] == '<') {
                std::string name = token.substr(1, token.size() - 2);
                if (firstTag) {
                    size_t quote = name.find('"');
                    if (quote == std::string::npos) {
                        gFileVersion = 0;  // a root without entries carries no version
                    } else {
                        // The digits after the quote; "2.00" gives 2. No digits leave the version as it was.
                        const char* digits = name.c_str() + quote + 1;
                        char* end = nullptr;
                        long version = strtol(digits, &end, 10);
                        if (end != digits)
                            gFileVersion = version < INT32_MIN ? INT32_MIN : version > INT32_MAX ? INT32_MAX : version;
                    }
                    size_t blank = name.find(' ');
                    if (blank != std::string::npos) name.erase(blank);
                    Exception(CreateDocElement(name.c_str(), current));
                    firstTag = false;
                } else {
                    pre_order_iterator child;
                    Exception(AppendChildByText(current, name.c_str(), "", child));
                    current = child;
                }
            } else {
                Exception(CheckPosition(current));
                if (token.find('&') == std::string::npos)
                    current->SetText(token);
                else
                    current->SetText(UnescapeXMLText(token));
            }
        };
        while (nextLine(line)) {
            if (!line.empty() && line[0] == '\n') line.erase(0, 1);
            const int32_t error =
                ConversionError(StoreConvertText(kStoreFromUTF8, line, converted), line, kStoreFromUTF8);
            if (error == 0) {
                for (const std::string& token : LineTokenizer(converted, tag_separator())) take(token);
                continue;
            }
            if (!numberTag || error == kConditionLineTooLongErr) Exception(error);
            // Token by token, so that the text that cannot be shown is known by its element. Tags, '<' and '>'
            // are ASCII, which no byte of a longer UTF-8 character is.
            for (const std::string& token : LineTokenizer(line, tag_separator())) {
                std::string part;
                if (StoreConvertText(kStoreFromUTF8, token, part) != 0) {
                    const bool number = !token.empty() && token[0] != '<' && CheckPosition(current) == 0 &&
                                        numberTag(current->GetTag());
                    if (!number) Exception(error);
                    part = UTF8ToEightBitLossy(token);
                }
                take(part);
            }
        }
        if (ferror(file)) Exception(kXMLFileReadingErr);
        // A declaration without any element is no document; taking it as an empty list would lose the file.
        if (firstTag) Exception(kXMLFileReadingErr);
        // A file that ends inside its list was cut short: what it held after the cut is gone, and taking the
        // rest as the whole list would lose it without a word.
        if (current.node != nullptr && !DOMNodeTree::is_sentinel_node(current.node))
            Exception(kConditionFileTruncatedErr);
    });
}
