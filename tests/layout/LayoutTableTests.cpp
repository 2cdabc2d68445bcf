// The layout tables as data: ids, bounds inside their dialogs, pictures and cursors on disk, English texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DialogLayout.h"
#include "Globals.h"
#include "PopupTables.h"

namespace {

// Directory of the build tree, taken from an environment variable; when the variable is unset, the
// current directory is used, so the paths resolve from wherever the test runs.
std::string BuildDir()
{
    const char* dir = std::getenv("VELOSTA_BUILD_DIR");
    return dir != nullptr ? dir : ".";
}

// Same fallback as BuildDir, but for the source tree, which holds the unbuilt copy of the language
// file.
std::string SourceDir()
{
    const char* dir = std::getenv("VELOSTA_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

std::string ResourcesDir()
{
    // The built plugin bundle's resource folder, where pictures are named "<id>.png" and cursors
    // "c<id>.png".
    return BuildDir() + "/plugins/Velosta.plugin/Contents/Resources";
}

// Width and height from a PNG file's header; false when the file is missing or not a PNG.
bool PngSize(const std::string& path, uint32_t* width, uint32_t* height)
{
    // Only the first 24 bytes are read: the 8-byte signature, the 4-byte length and "IHDR" type of
    // the first chunk, then its width and height.
    std::ifstream file(path, std::ios::binary);
    unsigned char head[24] = {};
    // A file that cannot be opened or is shorter than 24 bytes fails this read, so the function
    // returns false.
    if (!file.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The chunk type sits at offset 12, and width and height follow at offsets 16 and 20 as
    // big-endian 32-bit values, assembled byte by byte below.
    if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    *width = (uint32_t(head[16]) << 24) | (uint32_t(head[17]) << 16) | (uint32_t(head[18]) << 8) | head[19];
    *height = (uint32_t(head[20]) << 24) | (uint32_t(head[21]) << 16) | (uint32_t(head[22]) << 8) | head[23];
    return true;
}

bool IsPictureType(const char* type)
{
    // Exact matches against three item types; any other type, including non-picture buttons, is
    // not a picture.
    return std::strcmp(type, "ADM Picture Static Type") == 0 ||
           std::strcmp(type, "ADM Picture Push Button Type") == 0 ||
           std::strcmp(type, "ADM Picture Radio Button Type") == 0;
}

// Tags with a text in a language file (lines "<tag>=text", ended by CR or LF).
// The lines of a language file (they end in CR; LF is taken too).
std::vector<std::string> ReadLines(const std::string& path)
{
    // Binary mode keeps the CR bytes so they can be split on below.
    std::ifstream file(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < all.size()) {
        // Either CR or LF ends a line, so a CR LF pair yields an extra empty line between them,
        // and callers skip empty lines. A trailing terminator adds no empty line because the loop
        // stops at the end of the text, and a missing or empty file gives no lines.
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = all.size();
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The tags of a language file that have a text.
void ReadTags(const std::string& path, std::set<std::string>* tags)
{
    for (const std::string& line : ReadLines(path)) {
        const size_t equals = line.find('=');
        // A line is kept only when it starts with '<' and has at least one character after '='.
        // For example, "<OK>=OK" adds "<OK>", while "<OK>=" adds nothing.
        if (!line.empty() && line[0] == '<' && equals != std::string::npos && equals + 1 < line.size())
            tags->insert(line.substr(0, equals));
    }
}

// The popup tables read the interface language from the settings record.
void EnsureGlobals()
{
    // Allocated once per test process and zero-filled, so every setting the popup tables read is
    // zero.
    if (g == nullptr)
        g = static_cast<PluginGlobals*>(std::calloc(1, sizeof(PluginGlobals)));
}

}  // namespace

TEST(LayoutTables, OnlyTheDialogIdsHaveLayouts)
{
    // Ids 24 to 26 must have no layout; every other id up to kLastDialogID must have one.
    const std::set<int32_t> withoutLayout = {24, 25, 26};
    for (int32_t id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (withoutLayout.count(id) != 0) {
            EXPECT_EQ(layout, nullptr) << id;
            continue;
        }
        ASSERT_NE(layout, nullptr) << id;
        EXPECT_GT(layout->rowCount, 0) << id;
        // The rows array holds one extra row past rowCount, whose itemID of -1 marks its end.
        EXPECT_EQ(layout->rows[layout->rowCount].itemID, -1) << id;
        EXPECT_NE(layout->caption[0], '\0') << id;
    }
    // Because 35 and 36 must return null here, the first loop can pass only while kLastDialogID
    // stays below 35.
    for (int32_t id : {-1, 35, 36, 1000, INT32_MIN})
        EXPECT_EQ(FindDialogLayout(id), nullptr) << id;
}

TEST(LayoutTables, RowsLieInsideTheirDialogAndAnchorsAreKnown)
{
    for (int32_t id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (layout == nullptr)
            continue;
        for (int32_t i = 0; i < layout->rowCount; ++i) {
            const DialogLayoutItem& row = layout->rows[i];
            EXPECT_GE(row.left, 0) << id << "/" << row.itemID;
            EXPECT_GE(row.top, 0) << id << "/" << row.itemID;
            // The bound is inclusive: a row whose right edge equals the dialog width still fits.
            EXPECT_LE(row.left + row.width, layout->width) << id << "/" << row.itemID;
            EXPECT_LE(row.top + row.height, layout->height) << id << "/" << row.itemID;
            // Anchors 0 to 9 are the ten values exercised by ResizeAnchorsMoveAndStretch.
            EXPECT_GE(row.resizeAnchor, 0) << id << "/" << row.itemID;
            EXPECT_LE(row.resizeAnchor, 9) << id << "/" << row.itemID;
        }
    }
}

TEST(LayoutTables, PicturesOfTheLayoutsExistAndFitTheirItems)
{
    for (int32_t id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (layout == nullptr)
            continue;
        for (int32_t i = 0; i < layout->rowCount; ++i) {
            const DialogLayoutItem& row = layout->rows[i];
            // For picture items, the option field holds the picture id that names the file; an
            // option of 0 means the row shows no picture.
            if (!IsPictureType(row.itemType) || row.option == 0)
                continue;
            uint32_t w = 0, h = 0;
            ASSERT_TRUE(PngSize(ResourcesDir() + "/" + std::to_string(row.option) + ".png", &w, &h))
                << "picture " << row.option << " of dialog " << id;
            // One pixel of slack in each direction: an item 20 wide accepts a picture up to 21
            // wide.
            EXPECT_LE(int32_t(w), row.width + 1) << "picture " << row.option << " of dialog " << id;
            EXPECT_LE(int32_t(h), row.height + 1) << "picture " << row.option << " of dialog " << id;
        }
    }
}

TEST(LayoutTables, PicturesTheDialogsSetInCodeExist)
{
    // Pictures set by the dialogs' own code and by the dialog layer rather than by a layout row.
    const int ids[] = {128, 138, 139, 140, 141, 142, 143, 152, 153, 160, 161, 162,  163,  164,  165,  208,   209,
                       217, 225, 226, 314, 315, 316, 317, 328, 329, 330, 331, 332,  333,  334,  335,  336,   337,
                       338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 358,  359,  360,  361,  362,   368,
                       376, 377, 385, 401, 405, 412, 413, 430, 431, 433, 434, 435,  442,  448,  449,  450,   451,
                       452, 453, 454, 455, 456, 457, 458, 459, 460, 468, 469, 9996, 9997, 9998, 9999, 16000, 16001};
    // Only presence and a valid PNG header are checked, since these pictures have no item size to
    // fit.
    for (int id : ids) {
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(PngSize(ResourcesDir() + "/" + std::to_string(id) + ".png", &w, &h)) << id;
    }
}

TEST(LayoutTables, EveryCursorExists)
{
    // Eighteen cursors, c128.png through c145.png, each exactly 16 by 16; the first missing file
    // stops the test.
    for (int id = 128; id <= 145; ++id) {
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(ResourcesDir() + "/c" + std::to_string(id) + ".png", &w, &h)) << id;
        EXPECT_EQ(w, 16u) << id;
        EXPECT_EQ(h, 16u) << id;
    }
}

TEST(LayoutTables, EveryTagHasAnEnglishText)
{
    // PopupTable reads the interface language from the global settings record, so that record must
    // exist first.
    EnsureGlobals();
    std::set<std::string> english;
    // Tags are checked against the built copy of the language file, not the one in the source
    // tree.
    ReadTags(BuildDir() + "/plugins/Language/English.tfd", &english);
    auto check = [&](const char* text, const std::string& where) {
        // Only texts starting with '<' are tags; other texts are shown literally and need no
        // entry.
        if (text[0] == '<') {
            EXPECT_EQ(english.count(text), 1u) << text << " in " << where;
        }
    };
    for (int32_t id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (layout == nullptr)
            continue;
        check(layout->caption, "caption of " + std::to_string(id));
        for (int32_t i = 0; i < layout->rowCount; ++i)
            check(layout->rows[i].textTag, "dialog " + std::to_string(id));
    }
    // Each table ends at an empty string. Kind 131's table starts empty, so none of its entries
    // are checked.
    for (short kind = 128; kind <= 179; ++kind) {
        if (const char* const* table = PopupTable(kind))
            for (; **table != '\0'; ++table)
                check(*table, "popup " + std::to_string(kind));
    }
}

// Only the first text of a tag is ever shown, so a second one is dead text that a translator would
// edit in vain; the file says what it is in its first line and holds nothing else but sections and texts.
TEST(LayoutTables, TheEnglishFileHasOneTextPerTag)
{
    // Reads the source copy, the one that gets edited, rather than the built copy.
    const std::vector<std::string> lines = ReadLines(SourceDir() + "/Resources/Language/English.tfd");
    // A missing or empty file has no lines and fails here.
    ASSERT_FALSE(lines.empty());
    std::set<std::string> seen;
    // Starts at the second line, since the first line describes the file.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Empty lines, including those produced between CR and LF, and "[" section headers may
        // appear anywhere.
        if (line.empty() || line[0] == '[')
            continue;
        const size_t equals = line.find('=');
        // Every other line must be a tag line containing '='; XML-style "<!--" comment lines are
        // refused.
        ASSERT_TRUE(line[0] == '<' && line.compare(0, 4, "<!--") != 0 && equals != std::string::npos)
            << "line " << i + 1 << ": " << line;
        // insert returns false for a tag already seen, so a second text for the same tag fails and
        // reports its line.
        EXPECT_TRUE(seen.insert(line.substr(0, equals)).second) << "line " << i + 1 << ": " << line;
    }
}

// Every case starts from left 100, top 50, right 140, bottom 70. With dx 10 and dy 20: anchor 0
// leaves the rectangle alone, 1 moves it both ways, 2 moves it across only and 3 down only. Anchor
// 4 stretches it both ways, 5 across only and 7 down only. Anchor 6 moves it down and stretches it
// across, 8 moves it across and stretches it down, and 9 moves it across by half of dx.
TEST(LayoutTables, ResizeAnchorsMoveAndStretch)
{
    struct Case {
        int32_t anchor, dx, dy;
        ADMRect expected;
    } cases[] = {
        {0, 10, 20, {100, 50, 140, 70}}, {1, 10, 20, {110, 70, 150, 90}}, {2, 10, 20, {110, 50, 150, 70}},
        {3, 10, 20, {100, 70, 140, 90}}, {4, 10, 20, {100, 50, 150, 90}}, {5, 10, 20, {100, 50, 150, 70}},
        {6, 10, 20, {100, 70, 150, 90}}, {7, 10, 20, {100, 50, 140, 90}}, {8, 10, 20, {110, 50, 150, 90}},
        {9, 10, 20, {105, 50, 145, 70}}, {9, -7, 0, {97, 50, 137, 70}},  // half of -7 truncates to -3
        {2, -30, -5, {70, 50, 110, 70}},
    };
    for (const Case& c : cases) {
        ADMRect r{100, 50, 140, 70};
        // Integer division truncates toward zero, so anchor 9 with dx -7 moves by -3, giving 97
        // and 137. Anchor 2 with negative dx moves left and ignores dy.
        ApplyResizeAnchor(&r, c.anchor, c.dx, c.dy);
        EXPECT_EQ(r.left, c.expected.left) << c.anchor;
        EXPECT_EQ(r.top, c.expected.top) << c.anchor;
        EXPECT_EQ(r.right, c.expected.right) << c.anchor;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.anchor;
    }
}

TEST(PopupTables, OnlyTheKnownKindsHaveTables)
{
    EnsureGlobals();
    const std::set<int> kinds = {128, 129, 130, 131, 132, 133, 134, 135, 136, 140, 141, 142, 143, 144, 145,
                                 146, 147, 162, 164, 165, 166, 170, 171, 172, 173, 175, 176, 177, 178, 179};
    // Kinds 120 to 185 reach past both ends of the known set, and each kind must have a table
    // exactly when it is listed.
    for (int kind = 120; kind <= 185; ++kind) {
        const char* const* table = PopupTable(static_cast<short>(kind));
        EXPECT_EQ(table != nullptr, kinds.count(kind) != 0) << kind;
    }
    // A negative kind has no table.
    EXPECT_EQ(PopupTable(-128), nullptr);
    EXPECT_EQ(PopupTable(131)[0][0], '\0');  // the port list starts empty
    EXPECT_STREQ(PopupTable(132)[0], "38400bps");
    // Kinds 132 and 179 return the very same table pointer.
    EXPECT_EQ(PopupTable(132), PopupTable(179));
}
