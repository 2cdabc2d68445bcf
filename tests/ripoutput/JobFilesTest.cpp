// The job files: comments inserted into each EPS form, the binary header's offsets, failures that leave
// nothing behind, the hot-folder probe and history, names from the clock, numbers in the user's locale.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "ArtworkFixture.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "JobFiles.h"
#include "Preferences.h"
#include "RipOutputState.h"
#include "WallClock.h"
#include "ops/EpsWriter.h"

#include "GhostscriptSupport.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        char tmpl[] = "/tmp/velosta-rip-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() { std::system(("rm -rf " + testsupport::ShellQuoted(path)).c_str()); }
    std::string Write(const std::string& name, const std::string& data) const {
        std::ofstream(path + "/" + name, std::ios::binary) << data;
        return path + "/" + name;
    }
    std::set<std::string> Names() const {
        std::set<std::string> out;
        DIR* d = opendir(path.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.insert(e->d_name);
        if (d) closedir(d);
        return out;
    }
};

uint32_t LE32(const std::string& s, size_t at) {
    return (uint32_t)(uint8_t)s[at] | (uint32_t)(uint8_t)s[at + 1] << 8 | (uint32_t)(uint8_t)s[at + 2] << 16 |
           (uint32_t)(uint8_t)s[at + 3] << 24;
}

// Readable bytes for a failing comparison: CR and LF shown.
std::string Dump(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>\n") : std::string(1, c);
    return out;
}

ops::EpsPath Square(double l, double b, double size, bool filled) {
    ops::EpsPath p;
    ops::Contour c;
    c.closed = true;
    for (auto q : {ops::Point{l, b}, ops::Point{l + size, b}, ops::Point{l + size, b + size}, ops::Point{l, b + size}})
        c.segments.push_back(ops::Segment{q, q, q});
    p.contours = {c};
    p.filled = filled;
    p.fill.kind = ops::EpsColor::Rgb;
    p.fill.r = 1;
    return p;
}

WallClockTime FixedJobClock() { return WallClockTime{2026, 3, 5, 14, 7, 9, 42}; }

struct JobFiles : ArtworkTest {
    void SetUp() override {
        ArtworkTest::SetUp();
        gCQOutput = CQOutputState{};
        g->cqOutputWidthMargin = 28.346457f;
        g->cqOutputHeightMargin = 14.173228f;
        g->cqOutputAutoCut = true;
        g->autoCutPosition = 72;
        g->autoCutLineCut = false;
        g->cqOutputSheetFeed = true;
        g->cqOutputWaitTime = 30;
        std::snprintf(g->clampPressPrint, sizeof g->clampPressPrint, "<kClampPressHighType>");
        std::snprintf(g->clampPressCutEnds, sizeof g->clampPressCutEnds, "<kClampPressOffType>");
        std::snprintf(g->clampPressCutInner, sizeof g->clampPressCutInner, "something else");
        PlatformSetWallClockSource(FixedJobClock);
    }
    void TearDown() override {
        PlatformSetWallClockSource(nullptr);
        ArtworkTest::TearDown();
    }
    Folder folder;
};

}  // namespace

TEST_F(JobFiles, PrintAndCutCommentBlocks) {
    gCQOutput.hCount = 3;
    gCQOutput.vCount = 2;
    gCQOutput.hOrigin = 72;
    gCQOutput.turn = 90;
    gCQOutput.mirror = 1;
    gCQOutput.tomboEnable = true;
    gCQOutput.tomboType = 1;
    gCQOutput.tomboSize = 14.173228f;
    gCQOutput.tomboWidth = 0.72f;
    gCQOutput.psCommentTomboBounds = AIRealRect{10, 300, 210, 20};
    gCQOutput.settingType = kCQSettingTool;
    CQOutputLayerParam a{}, b{};
    a.cut = true;
    std::snprintf(a.cutColorName, sizeof a.cutColorName, "KVD_CD_0");
    std::snprintf(a.conditionName, sizeof a.conditionName, "HLF");
    b.print = true;
    CQOutputLayerParam c = a;
    std::snprintf(c.cutColorName, sizeof c.cutColorName, "KVD_CD_2");
    std::snprintf(c.conditionName, sizeof c.conditionName, "CT3\r\nX");
    gCQOutput.layerParams = {a, b, c};
    EXPECT_EQ(Dump(MakePSComment(true, "KVD_PR_01_0305140709042")),
              Dump("%TolvarCommentVersion: 2.0\r"
                   "%TolvarDataType: KVD_PR_01_0305140709042\r"
                   "%TolvarCopy: 3 6 10.000000 5.000000\r"
                   "%TolvarOffset: 25.400000 0.000000\r"
                   "%TolvarMirror: 1\r"
                   "%TolvarRotation: 90\r"
                   "%TolvarTombo: 2 5.000000 0.254000\r"
                   "%TolvarTomboBoundingBox: 3.527778 7.055555 74.083336 105.833336\r"
                   "%TolvarAutoCut: 1 25.400000 0\r"
                   "%TolvarClampPress: 0 4 1 0\r"
                   "%TolvarWaitTimer: 30\r"
                   "%TolvarDataNo: 1\r"
                   "%TolvarCommentEnd\r"));
    std::string cut = MakePSComment(false, "KVD_CU_01_0305140709042");
    EXPECT_NE(cut.find("%TolvarCutCondition: KVD_CD_0 [HALF] -1 -1 -1.000000\r"
                       "%TolvarCutCondition: KVD_CD_2 [CT3  X] -1 -1 -1.000000\r"
                       "%TolvarSheetFeed: 1\r%TolvarCommentEnd\r"),
              std::string::npos)
        << Dump(cut);
    EXPECT_EQ(cut.find("WaitTimer"), std::string::npos);
    // tool names the RIP spells out, and the default setting
    struct Case {
        int16_t setting;
        const char* name;
        const char* shown;
    } cases[] = {{kCQSettingTool, "CT1", "[CUT1]"},
                 {kCQSettingTool, "CT7", "[CUT7]"},
                 {kCQSettingTool, "CT8", "[CT8]"},
                 {kCQSettingTool, "HLF", "[HALF]"},
                 {kCQSettingDefault, "CT1", "[DF]"}};
    for (const Case& k : cases) {
        gCQOutput.settingType = k.setting;
        std::snprintf(gCQOutput.layerParams[0].conditionName, 65, "%s", k.name);
        EXPECT_NE(MakePSComment(false, "x").find(std::string("KVD_CD_0 ") + k.shown + " -1 -1 -1.000000\r"),
                  std::string::npos)
            << k.name;
    }
}

// The numbers follow the user's locale, as the RIP has always read them.
TEST_F(JobFiles, NumbersInTheUsersLocale) {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.utf8")) GTEST_SKIP() << "no German locale installed";
    std::string block = MakePSComment(true, "KVD_PR_02_0305140709042");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(block.find("%TolvarCopy: 1 1 10,000000 5,000000\r"), std::string::npos) << Dump(block);
    EXPECT_NE(block.find("%TolvarCommentVersion: 2,0\r"), std::string::npos);
}

TEST_F(JobFiles, ClampPressIds) {
    EXPECT_EQ(GetClampPressID("<kClampPressHighType>"), 4);
    EXPECT_EQ(GetClampPressID("<kClampPressMiddleType>"), 3);
    EXPECT_EQ(GetClampPressID("<kClampPressLowType>"), 2);
    EXPECT_EQ(GetClampPressID("<kClampPressOffType>"), 1);
    EXPECT_EQ(GetClampPressID("<kClampPressHigh>"), 0);
    EXPECT_EQ(GetClampPressID(""), 0);
}

// Each form of the host's EPS gets the title and the block after its header, and Ghostscript still
// renders it; the binary header's PostScript length and the offsets of sections present grow by
// exactly the bytes inserted.
TEST_F(JobFiles, CommentsInEveryEpsForm) {
    struct Form {
        const char* name;
        ops::EpsOptions::Header header;
        ops::EpsOptions::LineEnd lineEnd;
    } forms[] = {{"plain", ops::EpsOptions::Header::None, ops::EpsOptions::LineEnd::Lf},
                 {"cr", ops::EpsOptions::Header::None, ops::EpsOptions::LineEnd::Cr},
                 {"binary", ops::EpsOptions::Header::Binary, ops::EpsOptions::LineEnd::CrLf},
                 {"preview", ops::EpsOptions::Header::BinaryWithPreview, ops::EpsOptions::LineEnd::Lf}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        ops::EpsOptions options;
        options.header = f.header;
        options.lineEnd = f.lineEnd;
        options.title = "old title";
        if (f.header == ops::EpsOptions::Header::BinaryWithPreview) {
            options.preview.width = 4;
            options.preview.height = 4;
            options.preview.rgb.assign(48, 0x80);
        }
        std::string source = ops::WriteEps({Square(100, 100, 50, true)}, options);
        std::string temp = folder.Write(std::string(f.name) + ".tlvpps.tmp", source);
        std::string destination = folder.path + "/" + f.name + ".tlvpps";
        ASSERT_EQ(InsertPSComment(temp.c_str(), destination.c_str(), true, "KVD_PR_02_0305140709042", "job\ntitle"), 0);
        EXPECT_NE(access(temp.c_str(), F_OK), 0) << "the source is removed";
        std::string out = ReadFile(destination);
        std::string block = MakePSComment(true, "KVD_PR_02_0305140709042");
        size_t end = out.find("%%EndComments");
        ASSERT_NE(end, std::string::npos);
        size_t afterEnd = out.find_first_of("\r\n", end) + 1;
        EXPECT_EQ(out.compare(afterEnd, block.size(), block), 0) << Dump(out.substr(0, afterEnd + 400));
        EXPECT_NE(out.find("%%Title: job title\r"), std::string::npos);
        EXPECT_EQ(out.find("old title"), std::string::npos);
        size_t growth = out.size() - source.size();
        if (f.header != ops::EpsOptions::Header::None) {
            EXPECT_EQ(LE32(out, 4), LE32(source, 4));
            EXPECT_EQ(LE32(out, 8), LE32(source, 8) + growth);
            for (size_t field : {12u, 20u})
                EXPECT_EQ(LE32(out, field), LE32(source, field) == 0 ? 0 : LE32(source, field) + growth) << field;
            if (LE32(source, 20) != 0) {
                EXPECT_EQ(out.substr(LE32(out, 20), LE32(out, 24)), source.substr(LE32(source, 20), LE32(source, 24)))
                    << "the preview is where the header says";
            }
        }
        std::string gs = RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " +
                                    testsupport::ShellQuoted(destination) + " 2>&1");
        EXPECT_NE(gs.find("%%BoundingBox: 99 99 151 151"), std::string::npos) << gs;
    }
}

// A cut file with nothing painted is shorter than one block; a header without its end, or with a line
// over 255 bytes, fails and leaves nothing in the hot folder.
TEST_F(JobFiles, ShortFilesPassAndBrokenHeadersLeaveNothing) {
    std::string tiny = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\n%%Title: t\n%%EndComments\nshowpage\n";
    ASSERT_LT(tiny.size(), 256u);
    std::string destination = folder.path + "/KVD_CU_02_0305140709042.tlvcps";
    ASSERT_EQ(InsertPSComment(folder.Write("tiny.tmp", tiny).c_str(), destination.c_str(), false, "KVD_CU_02", "t"), 0);
    EXPECT_EQ(ReadFile(destination).substr(ReadFile(destination).size() - 9), "showpage\n");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"KVD_CU_02_0305140709042.tlvcps"}));
    std::string endless = "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: t\n";
    std::string longLine = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: " + std::string(300, 'x') + "\n%%EndComments\n";
    for (const std::string& broken : {endless, longLine, std::string()}) {
        std::string target = folder.path + "/broken.tlvpps";
        std::string temp = folder.Write("broken.tmp", broken);
        EXPECT_EQ(InsertPSComment(temp.c_str(), target.c_str(), true, "x", "t"), kUnknownErr);
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"KVD_CU_02_0305140709042.tlvcps"}))
            << "neither the temporary nor a partial job file stays";
    }
    // a destination that cannot be made
    std::string temp = folder.Write("x.tmp", tiny);
    EXPECT_EQ(InsertPSComment(temp.c_str(), (folder.path + "/no/such/x.tlvpps").c_str(), true, "x", "t"), kUnknownErr);
    EXPECT_NE(access(temp.c_str(), F_OK), 0);
}

TEST_F(JobFiles, HotFolderProbeLeavesTheUsersFiles) {
    EXPECT_EQ(CheckHotFolder(), kHotFolderNotFoundErr);
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s/missing", folder.path.c_str());
    EXPECT_EQ(CheckHotFolder(), kHotFolderNotFoundErr);
    folder.Write("dummy.tmp", "the user's notes");
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", folder.path.c_str());
    EXPECT_EQ(CheckHotFolder(), 0);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"dummy.tmp"}));
    EXPECT_EQ(ReadFile(folder.path + "/dummy.tmp"), "the user's notes");
    if (geteuid() != 0) {
        chmod(folder.path.c_str(), 0500);
        EXPECT_EQ(CheckHotFolder(), kHotFolderNotFoundErr) << "a folder we may not write";
        chmod(folder.path.c_str(), 0700);
    }
}

TEST_F(JobFiles, NamesFromTheClockWithOrWithoutSlash) {
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "/hot");
    JobFileNames both = MakeJobFileNames(true, true);
    EXPECT_EQ(both.printDataName, "KVD_PR_01_0305140709042");
    EXPECT_EQ(both.cutDataName, "KVD_CU_01_0305140709042");
    EXPECT_EQ(both.printPath, "/hot/KVD_PR_01_0305140709042.tlvpps");
    EXPECT_EQ(both.cutPath, "/hot/KVD_CU_01_0305140709042.tlvcps");
    std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "/hot/");
    JobFileNames printOnly = MakeJobFileNames(true, false);
    EXPECT_EQ(printOnly.printPath, "/hot/KVD_PR_02_0305140709042.tlvpps");
    EXPECT_EQ(printOnly.cutPath, "/hot/KVD_CU_02_0305140709042.tlvcps");
}

TEST_F(JobFiles, HistoryMovesToTheFrontWithoutDuplicates) {
    auto set = [](const char* path) { std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", path); };
    for (int i = 9; i >= 0; --i) {
        set(("/f" + std::to_string(i)).c_str());
        UpdateHotFolderHistory();
    }
    EXPECT_STREQ(g->cqOutputPathHistory[0], "/f0");
    EXPECT_STREQ(g->cqOutputPathHistory[9], "/f9");
    set("/f4");
    UpdateHotFolderHistory();
    const char* expected[] = {"/f4", "/f0", "/f1", "/f2", "/f3", "/f5", "/f6", "/f7", "/f8", "/f9"};
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(g->cqOutputPathHistory[i], expected[i]) << i;
    set("/new");
    UpdateHotFolderHistory();
    EXPECT_STREQ(g->cqOutputPathHistory[0], "/new");
    EXPECT_STREQ(g->cqOutputPathHistory[9], "/f8") << "the tenth drops out";
}
