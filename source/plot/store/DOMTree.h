// The cut-condition XML document: elements in an n-ary tree, its operations, and its file reader and writer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ErrorCodes.h"
#include "NaryTree.h"

// One element: its tag and its character data, both in the 8-bit encoding of the OS language.
class DOMTreeNode {
public:
    DOMTreeNode() = default;
    DOMTreeNode(std::string tag, std::string text) : fTag(std::move(tag)), fText(std::move(text)) {}
    DOMTreeNode(const DOMTreeNode& other) = default;
    DOMTreeNode(DOMTreeNode&& other) = default;
    DOMTreeNode& operator=(const DOMTreeNode& other) = default;
    DOMTreeNode& operator=(DOMTreeNode&& other) = default;
    virtual ~DOMTreeNode() = default;

    virtual void SetTag(const std::string& tag) { fTag = tag; }
    virtual const char* GetTag() const { return fTag.c_str(); }
    virtual std::string GetTagStr() const { return fTag; }
    virtual void SetText(const std::string& text) { fText = text; }
    virtual const char* GetText() const { return fText.c_str(); }
    virtual std::string GetTextStr() const { return fText; }
    virtual void SetNode(const std::string& tag, const std::string& text) {
        SetTag(tag);
        SetText(text);
    }

private:
    std::string fTag;
    std::string fText;
};

typedef NaryTree<DOMTreeNode> DOMNodeTree;
typedef DOMNodeTree::pre_order_iterator pre_order_iterator;

// Major version read from the root start tag by the latest Load of any document.
extern int64_t gFileVersion;

// Longest line, in bytes, that the reader and writer convert.
constexpr size_t kDOMLineSize = 1024;

class DOMTree {
public:
    DOMTree() = default;
    DOMTree(const DOMTree&) = delete;
    DOMTree& operator=(const DOMTree&) = delete;
    virtual ~DOMTree();

    void Initialize();  // raises kUnknownErr into the caller's frame when the container cannot be made

    int32_t CreateDocElement(const char* tag, pre_order_iterator& out);
    int32_t GetDocumentElement(pre_order_iterator& out);
    int32_t GetAttribute(pre_order_iterator position, const char* name, int64_t& value);
    int32_t SetAttribute(pre_order_iterator position, const char* name, int64_t value);
    int32_t GetParentElement(pre_order_iterator position, pre_order_iterator& out);
    int32_t GetElementCount(pre_order_iterator parent, const char* tag, int64_t& count);
    int32_t GetNthElement(pre_order_iterator parent, const char* tag, int64_t n, pre_order_iterator& out);
    // Every child of parent with the tag, in order, in one walk (GetNthElement walks to the nth each time).
    int32_t GetElements(pre_order_iterator parent, const char* tag, std::vector<pre_order_iterator>& out);
    int32_t AppendChildByText(pre_order_iterator parent, const char* tag, const char* text, pre_order_iterator& out);
    int32_t InsertElement(pre_order_iterator position, const char* tag, const char* text, pre_order_iterator& out);
    int32_t AppendChildByElement(pre_order_iterator parent, pre_order_iterator element, pre_order_iterator& out);
    int32_t MoveElement(pre_order_iterator target, pre_order_iterator source, pre_order_iterator& out);
    int32_t CloneNodeInfo(pre_order_iterator position);
    int32_t DeleteElement(pre_order_iterator position);
    int32_t UpdateElementText(pre_order_iterator position, const char* text);
    // Copy the tag or text with its terminating zero; a value longer than size - 1 bytes is cut.
    int32_t GetTagName(pre_order_iterator position, char* buffer, size_t size);
    int32_t GetElementText(pre_order_iterator position, char* buffer, size_t size);

    int32_t Save(int64_t version, const char* path);
    // numberTag, when given, names the elements whose text is a number. Such a text that the running language
    // cannot show, or that is no UTF-8 at all, is junk in a number, not a name of another language: it is read
    // with its unshowable characters as '?', which no reader takes for a number, and the file is read on. Any
    // other text that cannot be shown fails the load.
    int32_t Load(const char* path, const std::function<bool(const char* tag)>& numberTag = nullptr);

    DOMNodeTree* Container() const { return fTree; }

private:
    int32_t CheckPosition(const pre_order_iterator& position) const;
    int32_t LoadLines(FILE* file, const std::function<bool(const char* tag)>& numberTag);

    DOMNodeTree* fTree = nullptr;
};

// Boost tokenizer separator over one line: start tags, end tags and texts, one token per call.
class tag_separator {
public:
    void reset() {}
    template <class InputIterator, class Token>
    bool operator()(InputIterator& next, InputIterator end, Token& token) {
        token.clear();  // keeps the token's storage for the next one
        if (next == end) return false;
        while (next != end && (*next == ' ' || *next == '\t')) ++next;
        if (next == end || *next != '<') {
            // Text: up to the next tag or the end of the line. Blanks after the last tag give an empty text.
            InputIterator stop = std::find(next, end, '<');
            token.assign(next, stop);
            next = stop;
            return true;
        }
        InputIterator close = std::find(next, end, '>');
        if (close == end) {
            next = end;
            return false;
        }
        token.assign(next, close);
        next = close;
        token += *next++;
        return true;
    }
};

// Replaces the characters that the file format reserves by their entities, and back.
std::string EscapeXMLText(const std::string& text);
std::string UnescapeXMLText(const std::string& text);
