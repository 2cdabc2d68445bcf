// The XML documents of the cut-condition store: element operations, byte-exact files, round trips and
// files that are malformed, truncated or too long.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include <boost/tokenizer.hpp>

#include "DOMTree.h"
#include "ErrorCodes.h"
#include "StoreFiles.h"
#include "StoreFixture.h"

using storetest::ReadBytes;
using storetest::SameBytes;
using storetest::StoreTest;
using storetest::WriteBytes;

namespace {

const std::string kHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r";

// The tags of a document in pre-order, each prefixed by its depth, with the text after "=".
std::string Outline(DOMTree& doc) {
    std::string out;
    DOMNodeTree* tree = doc.Container();
    for (auto it = tree->begin(); it != tree->end(); ++it) {
        out += std::to_string(DOMNodeTree::depth(it)) + it->GetTagStr();
        if (!it->GetTextStr().empty()) out += "=" + it->GetTextStr();
        out += " ";
    }
    return out;
}

pre_order_iterator Add(DOMTree& doc, pre_order_iterator parent, const char* tag, const char* text = "") {
    pre_order_iterator out;
    EXPECT_EQ(doc.AppendChildByText(parent, tag, text, out), 0);
    return out;
}

class DOMTreeFiles : public StoreTest {
protected:
    std::string SaveBytes(DOMTree& doc, int64_t version) {
        std::string path = Plugin("doc.xml").string();
        EXPECT_EQ(doc.Save(version, path.c_str()), 0);
        return ReadBytes(path);
    }
    int32_t LoadBytes(DOMTree& doc, const std::string& bytes) {
        std::string path = Plugin("in.xml").string();
        WriteBytes(path, bytes);
        return doc.Load(path.c_str());
    }
};

TEST(DOMTreeElements, OperationsRefuseMissingContainerAndNullPositions) {
    DOMTree doc;
    pre_order_iterator out;
    EXPECT_EQ(doc.CreateDocElement("Root", out), kDOMTreeNotInitializedErr);
    EXPECT_EQ(doc.GetDocumentElement(out), kDOMTreeNotInitializedErr);
    doc.Initialize();
    pre_order_iterator null;
    int64_t count = 7;
    EXPECT_EQ(doc.GetElementCount(null, "X", count), kDOMInvalidNodeErr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(doc.AppendChildByText(null, "X", "", out), kDOMInvalidNodeErr);
    EXPECT_EQ(doc.UpdateElementText(null, "t"), kDOMInvalidNodeErr);
    // An empty document's element is the end of the walk, which is no element to hang children on.
    EXPECT_EQ(doc.GetDocumentElement(out), 0);
    EXPECT_EQ(doc.AppendChildByText(out, "X", "", out), kDOMInvalidNodeErr);
}

TEST(DOMTreeElements, NthElementCountsOnlyMatchingChildren) {
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root, second, out;
    ASSERT_EQ(doc.CreateDocElement("CutCondition", root), 0);
    Add(doc, root, "Name", "a");
    Add(doc, root, "Condition", "first");
    second = Add(doc, root, "Condition", "second");
    ASSERT_EQ(doc.GetNthElement(root, "Condition", 1, out), 0);
    EXPECT_TRUE(out == second);
    pre_order_iterator unchanged = root;
    EXPECT_EQ(doc.GetNthElement(root, "Condition", 2, unchanged), kUnknownErr);
    EXPECT_TRUE(unchanged == root);
    int64_t count = 0;
    EXPECT_EQ(doc.GetElementCount(root, "Condition", count), 0);
    EXPECT_EQ(count, 2);
}

TEST(DOMTreeElements, CloneMoveAndReparent) {
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root, a, b, c;
    ASSERT_EQ(doc.CreateDocElement("R", root), 0);
    a = Add(doc, root, "A");
    b = Add(doc, root, "B");
    Add(doc, b, "B1", "x");
    Add(doc, b, "B2", "y");
    c = Add(doc, root, "C");
    ASSERT_EQ(doc.CloneNodeInfo(b), 0);
    EXPECT_EQ(Outline(doc), "0R 1A 1B 2B1=x 2B2=y 1B 2B1=x 2B2=y 1C ");

    pre_order_iterator moved;
    ASSERT_EQ(doc.MoveElement(a, c, moved), 0);  // from after the target
    EXPECT_EQ(Outline(doc), "0R 1C 1A 1B 2B1=x 2B2=y 1B 2B1=x 2B2=y ");
    ASSERT_EQ(doc.MoveElement(b, c, moved), 0);  // from before the target
    EXPECT_EQ(Outline(doc), "0R 1A 1C 1B 2B1=x 2B2=y 1B 2B1=x 2B2=y ");

    ASSERT_EQ(doc.AppendChildByElement(a, b, moved), 0);
    EXPECT_EQ(Outline(doc), "0R 1A 2B 3B1=x 3B2=y 1C 1B 2B1=x 2B2=y ");
    // An element cannot move into its own subtree.
    pre_order_iterator inner;
    ASSERT_EQ(doc.GetNthElement(moved, "B1", 0, inner), 0);
    EXPECT_EQ(doc.AppendChildByElement(inner, a, moved), kDOMInvalidNodeErr);
    EXPECT_EQ(doc.MoveElement(inner, a, moved), kDOMInvalidNodeErr);

    char buffer[2];
    ASSERT_EQ(doc.GetTagName(c, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "C");
    ASSERT_EQ(doc.GetTagName(root, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "R");
    ASSERT_EQ(doc.DeleteElement(a), 0);
    EXPECT_EQ(Outline(doc), "0R 1C 1B 2B1=x 2B2=y ");
}

TEST(DOMTreeElements, TokenizerSplitsTagsAndTexts) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"\t\t<Name>Vinyl</Name>", {"<Name>", "Vinyl", "</Name>"}},
        {"<Name>  two blanks kept at end  </Name>", {"<Name>", "two blanks kept at end  ", "</Name>"}},
        {"<Name></Name>", {"<Name>", "</Name>"}},
        {"<Open", {}},
        {"<A>x</A>   ", {"<A>", "x", "</A>", ""}},
    };
    for (const Case& c : cases) {
        boost::tokenizer<tag_separator, std::string::const_iterator, std::string> tokens(c.line, tag_separator());
        std::vector<std::string> got(tokens.begin(), tokens.end());
        EXPECT_EQ(got, c.tokens) << c.line;
    }
}

TEST_F(DOMTreeFiles, RootWithoutEntriesIsOneLeafLine) {
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root;
    ASSERT_EQ(doc.CreateDocElement("RZCutConditionList", root), 0);
    EXPECT_TRUE(SameBytes(kHead + "<RZCutConditionList></RZCutConditionList>\r", SaveBytes(doc, 1)));
    // Read back: the root is there, and without a version attribute the version is 0.
    gFileVersion = 5;
    DOMTree back;
    back.Initialize();
    ASSERT_EQ(LoadBytes(back, kHead + "<RZCutConditionList></RZCutConditionList>\r"), 0);
    EXPECT_EQ(Outline(back), "0RZCutConditionList ");
    EXPECT_EQ(gFileVersion, 0);
}

TEST_F(DOMTreeFiles, OneEntryListIsWrittenByteForByte) {
    g->domTree[0] = nullptr;
    ASSERT_EQ(DOMTreeInitialize(0), 0);
    ASSERT_EQ(AddConditionItemValue(0, 0, 0, "Vinyl"), 0);
    const std::string expected = kHead +
                                 "<RZCutConditionList version=\"1.00\">\r"
                                 "\t<CutCondition>\r"
                                 "\t\t<Name>Vinyl</Name>\r"
                                 "\t\t<Condition>\r"
                                 "\t\t\t<Tool>CT1</Tool>\r"
                                 "\t\t\t<Speed>30</Speed>\r"
                                 "\t\t\t<Press>100</Press>\r"
                                 "\t\t\t<Offset>0.3F</Offset>\r"
                                 "\t\t</Condition>\r"
                                 "\t</CutCondition>\r"
                                 "</RZCutConditionList>\r";
    EXPECT_TRUE(SameBytes(expected, SaveBytes(*g->domTree[0], 1)));

    // CR and CR LF files read to the same tree, and that tree writes the same bytes again.
    std::string crlf;
    for (char c : expected) {
        crlf += c;
        if (c == '\r') crlf += '\n';
    }
    for (const std::string& input : {expected, crlf}) {
        DOMTree back;
        back.Initialize();
        ASSERT_EQ(LoadBytes(back, input), 0);
        EXPECT_EQ(gFileVersion, 1);
        EXPECT_EQ(Outline(back), Outline(*g->domTree[0]));
        EXPECT_TRUE(SameBytes(expected, SaveBytes(back, 1)));
    }
}

TEST_F(DOMTreeFiles, TextsRoundTrip) {
    struct Case {
        const char* text;
        const char* readBack;
    } cases[] = {
        {"", ""},  // empty leaf: start tag directly followed by end tag
        {"  two leading blanks", "two leading blanks"},
        {"trailing blank ", "trailing blank "},
        {"A<B & \"C\" > D", "A<B & \"C\" > D"},  // reserved characters are escaped on write
        {"&lt;literal&gt;", "&lt;literal&gt;"},
        {"<kMediaUpCutText>", "<kMediaUpCutText>"},
        {"Caf\x8E", "Caf\x8E"},  // Mac Roman e-acute, UTF-8 in the file
    };
    for (const Case& c : cases) {
        DOMTree doc;
        doc.Initialize();
        pre_order_iterator root;
        ASSERT_EQ(doc.CreateDocElement("List", root), 0);
        pre_order_iterator entry = Add(doc, root, "CutCondition");
        Add(doc, entry, "Name", c.text);
        std::string bytes = SaveBytes(doc, 1);
        DOMTree back;
        back.Initialize();
        ASSERT_EQ(LoadBytes(back, bytes), 0) << c.text;
        pre_order_iterator readEntry, name;
        ASSERT_EQ(back.GetNthElement(back.Container()->begin(), "CutCondition", 0, readEntry), 0);
        ASSERT_EQ(back.GetNthElement(readEntry, "Name", 0, name), 0);
        EXPECT_EQ(name->GetTextStr(), c.readBack) << c.text;
    }
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root;
    ASSERT_EQ(doc.CreateDocElement("List", root), 0);
    Add(doc, root, "Name", "Caf\x8E");
    EXPECT_NE(SaveBytes(doc, 1).find("<Name>Caf\xC3\xA9</Name>"), std::string::npos);
    Add(doc, root, "Name", "a<b");
    EXPECT_NE(SaveBytes(doc, 1).find("<Name>a&lt;b</Name>"), std::string::npos);
}

TEST_F(DOMTreeFiles, VersionOfTheRootStartTag) {
    struct Case {
        const char* rootTag;
        int64_t before;
        int64_t after;
    } cases[] = {
        {"<L version=\"2.00\">", 0, 2},
        {"<L version=\"1.00\">", 7, 1},
        {"<L version=\"x\">", 7, 7},  // no number: the version stays
        {"<L version=\"99999999999\">", 0, INT32_MAX},
        {"<L>", 7, 0},  // no attribute: a root written without entries
    };
    for (const Case& c : cases) {
        gFileVersion = c.before;
        DOMTree doc;
        doc.Initialize();
        ASSERT_EQ(LoadBytes(doc, kHead + c.rootTag + "\r\t<E>t</E>\r</L>\r"), 0) << c.rootTag;
        EXPECT_EQ(gFileVersion, c.after) << c.rootTag;
        EXPECT_EQ(Outline(doc), "0L 1E=t ") << c.rootTag;
    }
}

TEST_F(DOMTreeFiles, MalformedFiles) {
    std::string longText(1100, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        int32_t error;
    } cases[] = {
        {"empty file", "", kXMLFileReadingErr},
        {"no declaration", "<RZCutConditionList>\r</RZCutConditionList>\r", kXMLFileReadingErr},
        {"declaration only", kHead, kXMLFileReadingErr},
        {"wrong end tag", kHead + "<A version=\"1.00\">\r\t<B>x</C>\r</A>\r", kXMLFileReadingErr},
        {"tag after the root", kHead + "<A></A>\r<B></B>\r", kDOMInvalidNodeErr},
        {"text after the root", kHead + "<A></A>\rstray\r", kDOMInvalidNodeErr},
        {"end tag first", kHead + "</A>\r", kDOMInvalidNodeErr},
        {"overlong line", kHead + "<A version=\"1.00\">\r\t<B>" + longText + "</B>\r</A>\r", kConditionLineTooLongErr},
        {"ends before the end tags", kHead + "<A version=\"2.00\">\r\t<B>\r\t\t<C>x</C>", kConditionFileTruncatedErr},
        {"ends inside an entry", kHead + "<A version=\"2.00\">\r\t<B>\r\t\t<C>x</C>\r\t</B>\r\t<B>\r",
         kConditionFileTruncatedErr},
        {"a name in no encoding of the language", kHead + "<A version=\"1.00\">\r\t<B>\xE3\x82\xAB</B>\r</A>\r",
         kConditionTextLanguageErr},
        {"binary garbage", kHead + std::string("<A>\x01\xFF\xFE<\x80>\r", 10), 0},
    };
    for (const Case& c : cases) {
        DOMTree doc;
        doc.Initialize();
        int32_t error = LoadBytes(doc, c.bytes);
        if (c.error != 0)
            EXPECT_EQ(error, c.error) << c.what;
        else
            EXPECT_NE(error, 0) << c.what;
    }
}

TEST_F(DOMTreeFiles, LineEndsOfEveryKindAndOddTokensAreRead) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* outline;
    } cases[] = {
        {"line feeds only", "<?xml version=\"1.0\"?>\n<A>\n<B>x</B>\n</A>\n", "0A 1B=x "},
        {"line feeds and a byte order mark",
         kHead.substr(0, kHead.size() - 1) + "\n<A version=\"1.00\">\n\t<C>x</C>\n</A>\n", "0A 1C=x "},
        {"CR LF", "<?xml version=\"1.0\"?>\r\n<A>\r\n<B>x</B>\r\n</A>\r\n", "0A 1B=x "},
        {"last line without CR", kHead + "<A version=\"1.00\">\r\t<C>x</C>\r</A>", "0A 1C=x "},
        {"empty tags and blanks after tags", kHead + "<A version=\"1.00\">  \r\t<>\r\t<C>x</C>   \r</A>\r", "0A 1C=x "},
        {"unterminated tag dropped", kHead + "<A version=\"1.00\">\r\t<C>x</C><D\r</A>\r", "0A 1C=x "},
    };
    for (const Case& c : cases) {
        DOMTree doc;
        doc.Initialize();
        EXPECT_EQ(LoadBytes(doc, c.bytes), 0) << c.what;
        EXPECT_EQ(Outline(doc), c.outline) << c.what;
    }
}

TEST_F(DOMTreeFiles, FailedSaveLeavesThePreviousFile) {
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root;
    ASSERT_EQ(doc.CreateDocElement("List", root), 0);
    Add(doc, root, "Name", "old");
    std::string path = Plugin("keep.xml").string();
    ASSERT_EQ(doc.Save(1, path.c_str()), 0);
    std::string before = ReadBytes(path);
    chmod(path.c_str(), 0640);

    // A line that cannot be converted ends the save; the file on disk is the old one.
    Add(doc, root, "Name", std::string(1100, 'y').c_str());
    EXPECT_NE(doc.Save(1, path.c_str()), 0);
    EXPECT_EQ(ReadBytes(path), before);

    // A folder that cannot be written: the save fails and nothing changes.
    DOMTree small;
    small.Initialize();
    ASSERT_EQ(small.CreateDocElement("List", root), 0);
    chmod(plugins.c_str(), 0500);
    if (access(plugins.c_str(), W_OK) != 0) {  // root ignores permissions
        EXPECT_EQ(small.Save(1, path.c_str()), kXMLFileWritingErr);
        EXPECT_EQ(ReadBytes(path), before);
    }
    chmod(plugins.c_str(), 0700);

    // A successful save keeps the file's permissions and leaves no temporary file behind.
    ASSERT_EQ(small.Save(1, path.c_str()), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(plugins)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

// The files under a folder with their contents, folders and links marked: what a failed write must leave as it
// was. A link is not followed (it may lead to itself).
std::string Listing(const std::filesystem::path& folder, const std::string& prefix = "") {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = prefix + entry.path().filename().string();
        const auto type = entry.symlink_status().type();
        if (type == std::filesystem::file_type::symlink)
            names.push_back(name + " -> " + std::filesystem::read_symlink(entry.path()).string() + "\n");
        else if (type == std::filesystem::file_type::directory)
            names.push_back(name + "/\n" + Listing(entry.path(), name + "/"));
        else
            names.push_back(name + " " + ReadBytes(entry.path()) + "\n");
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name;
    return out;
}

// A write that the file system refuses fails with the store's writing error and leaves every file as it was,
// with no temporary file beside them; root may write anywhere, so none of these depends on permissions.
TEST_F(DOMTreeFiles, SavesThatTheFileSystemRefusesChangeNothing) {
    DOMTree doc;
    doc.Initialize();
    pre_order_iterator root;
    ASSERT_EQ(doc.CreateDocElement("List", root), 0);
    Add(doc, root, "Name", "new");
    WriteBytes(Plugin("kept.xml"), "the user's list");

    struct Case {
        const char* what;
        std::string file;
        void (*prepare)(const std::filesystem::path& folder);
    } cases[] = {
        {"a folder where the file should be", "folder.xml",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directory(folder / "folder.xml");
             WriteBytes(folder / "folder.xml" / "inside", "kept");
         }},
        {"a link that leads to itself", "loop.xml",
         [](const std::filesystem::path& folder) { std::filesystem::create_symlink("loop.xml", folder / "loop.xml"); }},
        {"a folder that is gone", "gone/list.xml", [](const std::filesystem::path&) {}},
        {"a disk that takes no more", "kept.xml",
         [](const std::filesystem::path&) {
             signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of ending the process
             struct rlimit limit;
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 16;  // bytes
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    for (const Case& c : cases) {
        c.prepare(plugins);
        const std::string before = Listing(plugins);
        EXPECT_EQ(doc.Save(1, Plugin(c.file).c_str()), kXMLFileWritingErr) << c.what;
        setrlimit(RLIMIT_FSIZE, &original);
        signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(Listing(plugins), before) << c.what;
    }
    // The same save where nothing stands in its way.
    ASSERT_EQ(doc.Save(1, Plugin("kept.xml").c_str()), 0);
    EXPECT_NE(ReadBytes(Plugin("kept.xml")).find("<Name>new</Name>"), std::string::npos);
}

// A file that cannot be read is set aside under the first free number, and put back only where no file stands.
// Where it cannot be linked under the new name (a file system without hard links; link() refuses a folder the
// same way), it is renamed.
TEST_F(DOMTreeFiles, SettingAsideAndPuttingBackNeverWriteOverAFile) {
    const std::filesystem::path current = Plugin("Current.xml");
    for (const char* number : {"1", "2"}) {
        std::filesystem::create_directory(current);
        WriteBytes(current / "list", number);
        std::string keptAs;
        ASSERT_TRUE(StoreSetAsideUnreadable(current.c_str(), &keptAs)) << number;
        EXPECT_EQ(keptAs, current.string() + ".unreadable-" + number);
        EXPECT_EQ(ReadBytes(keptAs + "/list"), number);
        EXPECT_FALSE(std::filesystem::exists(current));
    }
    EXPECT_TRUE(StoreSetAsideUnreadable(current.c_str())) << "nothing there to keep";

    // Put back: not over a file written meanwhile; by a rename where a link cannot be made.
    const std::string newest = current.string() + ".unreadable-2";
    WriteBytes(current, "written meanwhile");
    EXPECT_FALSE(StoreRestoreSetAside(newest, current.c_str()));
    EXPECT_EQ(ReadBytes(current), "written meanwhile");
    EXPECT_EQ(ReadBytes(newest + "/list"), "2");
    std::filesystem::remove(current);
    EXPECT_TRUE(StoreRestoreSetAside(newest, current.c_str()));
    EXPECT_EQ(ReadBytes(current / "list"), "2");
    EXPECT_FALSE(std::filesystem::exists(newest));

    // With every number taken, the file stays where it is, and the caller is told not to write over it.
    const std::filesystem::path damaged = Plugin("Damaged.xml");
    WriteBytes(damaged, "damaged");
    for (int n = 1; n < 1000; ++n) WriteBytes(damaged.string() + ".unreadable-" + std::to_string(n), "");
    std::string keptAs = "unchanged";
    EXPECT_FALSE(StoreSetAsideUnreadable(damaged.c_str(), &keptAs));
    EXPECT_EQ(keptAs, "unchanged");
    EXPECT_EQ(ReadBytes(damaged), "damaged");

    // A folder that cannot be written: neither a link nor a rename can be made, and the file stays.
    const std::filesystem::path locked = Plugin("locked");
    std::filesystem::create_directory(locked);
    WriteBytes(locked / "Current.xml", "damaged");
    chmod(locked.c_str(), 0500);
    if (access(locked.c_str(), W_OK) != 0) {  // root ignores permissions
        EXPECT_FALSE(StoreSetAsideUnreadable((locked / "Current.xml").c_str()));
        EXPECT_EQ(ReadBytes(locked / "Current.xml"), "damaged");
    }
    chmod(locked.c_str(), 0700);
}

}  // namespace
