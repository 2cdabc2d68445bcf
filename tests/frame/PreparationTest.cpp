// Art preparation steps on the preparation fixture, the overlap filter, numbered layers, and the
// vhost command-line round trip of the two frame commands with undo.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AIArt.h"
#include "AIBlendStyle.h"
#include "AIExpand.h"
#include "AILayer.h"
#include "AIPathStyle.h"
#include "ArtPreparation.h"
#include "ArtworkFixture.h"
#include "CautionHooks.h"
#include "ChildProcesses.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Selection.h"
#include "TextFill.h"
#include "core/HostServices.h"
#include "ops/OperationSuites.h"

using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::LayerId;

namespace {

class Preparation : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("preparation.svg");
    }
    AIPathStyle StyleOf(ArtId id) { return doc->GetStyle(id); }
};

}  // namespace

TEST_F(Preparation, APlacedImageBecomesAFilledRectangleOfItsBounds) {
    AIRealRect bounds;
    ASSERT_EQ(sAIArt->GetArtBounds(Art("photo"), &bounds), kNoErr);
    Select("photo");
    EXPECT_EQ(CheckImpossibleArt(true), kImpossibleArt2Err);
    EXPECT_EQ(CheckImpossibleArt(false), kImpossibleArtErr);
    ASSERT_EQ(ConvertPathFromRaster(), 0);
    std::vector<AIArtHandle> paths;
    ASSERT_EQ(GetSelectedPathVector(&paths), 0);
    ASSERT_EQ(paths.size(), 1u);
    const hostdoc::Art* frame = doc->ArtAt(IdOf(paths[0]));
    ASSERT_EQ(frame->segments.size(), 4u);
    EXPECT_TRUE(frame->closed);
    EXPECT_EQ(frame->segments[0].p.h, bounds.left);
    EXPECT_EQ(frame->segments[0].p.v, bounds.top);
    EXPECT_EQ(frame->segments[2].p.h, bounds.right);
    EXPECT_EQ(frame->segments[2].p.v, bounds.bottom);
    EXPECT_TRUE(frame->style->fillPaint);
    EXPECT_EQ(frame->style->fill.color.kind, kGrayColor);
    EXPECT_EQ(frame->style->fill.color.c.g.gray, 0);
    EXPECT_FALSE(frame->style->strokePaint);
    EXPECT_EQ(CheckImpossibleArt(true), 0) << "the image is gone";
}

TEST_F(Preparation, OpacityFailsOnlyTheStrictCheck) {
    Select("half");
    EXPECT_EQ(CheckImpossibleArt(true), kImpossibleArt2Err);
    EXPECT_EQ(CheckImpossibleArt(false), 0);
}

TEST_F(Preparation, APaintedClippingPathIsSplitIntoFillClipAndStroke) {
    Select("clipgroup");
    const ArtId clip = Id("clip"), group = Id("clipgroup");
    ASSERT_EQ(ClippingManagement(true), 0);
    // The clipping group is merged away in the last pass; what was its paint sits around it.
    const hostdoc::Art* clipArt = doc->ArtAt(clip);
    if (clipArt != nullptr) {
        EXPECT_TRUE(clipArt->style->clip);
        EXPECT_FALSE(clipArt->style->fillPaint);
        EXPECT_FALSE(clipArt->style->strokePaint);
    }
    int filled = 0, stroked = 0;
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* a = doc->ArtAt(id);
        if (a->type != kPathArt || a->style->clip) return;
        if (a->parent == group) return;
        if (a->style->fillPaint && !a->style->strokePaint && a->style->fill.color.kind == kThreeColor &&
            a->style->fill.color.c.rgb.green == 1)
            ++filled;
        if (!a->style->fillPaint && a->style->strokePaint) ++stroked;
    });
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(stroked, 1);
    // The disc it held overhangs the 50 pt square of the clip on every side: what is left of it is that square.
    int discs = 0;
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* a = doc->ArtAt(id);
        if (a->type != kPathArt || a->style->clip || !a->style->fillPaint) return;
        if (a->style->fill.color.kind != kThreeColor || a->style->fill.color.c.rgb.blue != 1) return;
        ++discs;
        AIRealRect b;
        ASSERT_EQ(sAIArt->GetArtBounds(Handle(id), &b), kNoErr);
        EXPECT_NEAR(b.left, 100, 0.01);
        EXPECT_NEAR(b.right, 150, 0.01);
        EXPECT_NEAR(b.top - b.bottom, 50, 0.01);
    });
    EXPECT_EQ(discs, 1);
}

TEST_F(Preparation, TheSplitPlacesTheFillBelowAndTheStrokeAboveTheGroup) {
    // Only the painted-clip pass: a group that is not clipped keeps its contents.
    ArtId group = Id("clipgroup");
    doc->TouchArt(group).clipped = false;
    const ArtId clip = Id("clip");  // its copies keep its name
    Select("clip");
    ASSERT_EQ(ClippingManagement(true), 0);
    ArtId above = doc->ArtAt(group)->prev, below = doc->ArtAt(group)->next;
    ASSERT_NE(above, 0u);
    ASSERT_NE(below, 0u);
    EXPECT_TRUE(doc->GetStyle(above).strokePaint);
    EXPECT_FALSE(doc->GetStyle(above).fillPaint);
    EXPECT_TRUE(doc->GetStyle(below).fillPaint);
    EXPECT_FALSE(doc->GetStyle(below).strokePaint);
    EXPECT_TRUE(doc->GetStyle(clip).clip);
    EXPECT_FALSE(doc->GetStyle(clip).fillPaint);
}

TEST_F(Preparation, TheStyleStepNormalisesTheBlendOfVisibleArtOnly) {
    // "one" sits two groups deep in a group that is hidden; "two" beside it in the same hidden group;
    // "plain" is visible; a path of a hidden layer and a path in a visible group of a new layer.
    for (const char* name : {"one", "two", "plain", "inside"})
        ASSERT_EQ(sAIBlendStyle->SetBlendingMode(Art(name), kAIMultiplyBlendingMode), kNoErr);
    ASSERT_EQ(sAIArt->SetArtUserAttr(Art("only"), kArtHidden, kArtHidden), kNoErr);
    AILayerHandle hiddenLayer = nullptr, shownLayer = nullptr;
    ASSERT_EQ(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &hiddenLayer), kNoErr);
    AIArtHandle hiddenTop = nullptr, hiddenPath = nullptr;
    ASSERT_EQ(sAIArt->GetFirstArtOfLayer(hiddenLayer, &hiddenTop), kNoErr);
    ASSERT_EQ(sAIArt->NewArt(kPathArt, kPlaceInsideOnTop, hiddenTop, &hiddenPath), kNoErr);
    ASSERT_EQ(sAIBlendStyle->SetBlendingMode(hiddenPath, kAIMultiplyBlendingMode), kNoErr);
    ASSERT_EQ(sAILayer->SetLayerVisible(hiddenLayer, false), kNoErr);
    ASSERT_EQ(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &shownLayer), kNoErr);
    AIArtHandle shownTop = nullptr, shownGroup = nullptr, shownPath = nullptr;
    ASSERT_EQ(sAIArt->GetFirstArtOfLayer(shownLayer, &shownTop), kNoErr);
    ASSERT_EQ(sAIArt->NewArt(kGroupArt, kPlaceInsideOnTop, shownTop, &shownGroup), kNoErr);
    ASSERT_EQ(sAIArt->NewArt(kPathArt, kPlaceInsideOnTop, shownGroup, &shownPath), kNoErr);
    ASSERT_EQ(sAIBlendStyle->SetBlendingMode(shownPath, kAIMultiplyBlendingMode), kNoErr);

    ASSERT_EQ(ExpandArtStyle(false), 0);
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(Art("plain")), kAINormalBlendingMode);
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(Art("inside")), kAINormalBlendingMode);
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(shownPath), kAINormalBlendingMode);
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(Art("one")), kAIMultiplyBlendingMode) << "inside hidden art";
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(Art("two")), kAIMultiplyBlendingMode) << "inside hidden art";
    EXPECT_EQ(sAIBlendStyle->GetBlendingMode(hiddenPath), kAIMultiplyBlendingMode) << "on a hidden layer";
}

TEST_F(Preparation, AGroupWhoseOnlyChildIsAGroupIsReplacedByIt) {
    const ArtId outer = Id("outer"), only = Id("only");
    const ArtId layerGroup = doc->ArtAt(outer)->parent;
    Select("outer");
    ASSERT_EQ(ClippingManagement(true), 0);
    EXPECT_EQ(doc->ArtAt(outer), nullptr);
    ASSERT_NE(doc->ArtAt(only), nullptr);
    EXPECT_EQ(doc->ArtAt(only)->parent, layerGroup);
}

TEST_F(Preparation, UnpaintedPathsLeaveTheSelectionAndNothingLeftIsACancel) {
    Select("nopaint");
    ASSERT_EQ(DeselectNoFillAndStrokePath(), 0);
    EXPECT_FALSE(doc->IsSelected(Id("nopaint")));
    // The pipeline ends with the caution and a cancel, so no second message follows.
    std::vector<CautionID> shown;
    static std::vector<CautionID>* sShown;
    sShown = &shown;
    gCautionHooks.message = [](CautionID id) { sShown->push_back(id); };
    Select("nopaint");
    EXPECT_EQ(PileRecogniteProcess(true, false), kUserCanceledErr);
    EXPECT_EQ(shown, std::vector<CautionID>{kPathNotSelectCaution});
}

TEST_F(Preparation, TheOverlapFilterCountsItsStepsAndDeletesNullPaths) {
    std::vector<std::string> texts;
    for (const char* name : {"plain", "one", "two"}) Select(name);
    HostClearRecords();
    ProgressCountSet(2);
    ASSERT_EQ(PileRecogniteProcess(true, false), 0);
    for (const std::string& line : HostRecords())
        if (line.rfind("progress: ", 0) == 0) texts.push_back(line);
    EXPECT_EQ(texts, (std::vector<std::string>{"progress: Processing (1 / 2) ", "progress: Processing (2 / 2) "}));
    EXPECT_GE(GetSelectedPathCount(), 1);
}

// Outline-only art in a clipping group (testing/documents/clip-rules.svg, "outline") is cut along its line as
// far as the clip shows it: the circle and the square that the clip shows whole stay closed, the circle with
// its curves, and the circle and the line that the clip cuts are each one open line, the circle's arc running
// through the anchor where its path starts. Once the merge that resolves the clip dropped every unfilled path.
TEST_F(Preparation, OutlineOnlyArtUnderAClipIsCutAlongItsLineAsFarAsItShows) {
    Open("clip-rules.svg");
    Select("outline");
    ASSERT_EQ(ClippingManagement(true), 0);
    std::vector<AIArtHandle> paths;
    ASSERT_EQ(GetSelectedPathVector(&paths), 0);
    int curved = 0, cornered = 0, open = 0;
    for (AIArtHandle path : paths) {
        const hostdoc::Art* a = doc->ArtAt(IdOf(path));
        ASSERT_TRUE(a->style->strokePaint && !a->style->fillPaint) << NameOf(path);
        if (!a->closed) {
            ++open;
            continue;
        }
        bool handles = false;
        for (const AIPathSegment& s : a->segments) handles = handles || s.in.h != s.p.h || s.in.v != s.p.v;
        ++(handles ? curved : cornered);
    }
    EXPECT_EQ(curved, 1) << "the small circle, whole";
    EXPECT_EQ(cornered, 1) << "the square, whole";
    EXPECT_EQ(open, 2) << "the circle's arc and the line, each in one piece";
}

// The overlap filter on art seen through clips keeps only what shows: a 120 x 40 bar seen through a disc of
// radius 30, and a square inside two clipping groups of which a quarter shows.
TEST_F(Preparation, TheOverlapFilterKeepsOnlyWhatClipsShow) {
    struct Case {
        const char* group;
        double area;
    } cases[] = {{"bar-disc", 2 * (20 * std::sqrt(500.0) + 900 * std::asin(2.0 / 3))}, {"nested", 50 * 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Open("clipped-art.svg");
        Select(c.group);
        ProgressCountSet(2);
        ASSERT_EQ(PileRecogniteProcess(true, false), 0);
        std::vector<AIArtHandle> paths;
        ASSERT_EQ(GetSelectedPathVector(&paths), 0);
        double area = 0;
        for (AIArtHandle path : paths) {
            double signedArea = 0;
            const hostdoc::Art* a = doc->ArtAt(IdOf(path));
            const auto& s = a->segments;
            for (size_t i = 0; i < s.size(); ++i) {
                const auto& p = s[i].p;
                const auto& q = s[(i + 1) % s.size()].p;
                signedArea += (double)p.h * q.v - (double)q.h * p.v;
            }
            area += std::fabs(signedArea) / 2;
        }
        EXPECT_NEAR(area, c.area, c.area * 0.005) << "the filter left " << paths.size() << " paths";
    }
}

TEST_F(Preparation, ExpansionStopsWhenAPassMakesNoProgress) {
    Open("every-kind.svg");
    doc->SelectAll();
    // An expand service that leaves the art as it is: the loop must still end.
    static AIExpandSuite stuck = {[](AIArtHandle, ASInt32, ASInt32) -> ASErr { return kNoErr; }};
    AIExpandSuite* saved = sAIExpand;
    sAIExpand = &stuck;
    const int32_t err = ExpandPluginArtFully(true);
    sAIExpand = saved;
    EXPECT_EQ(err, 0);
    // With the real service everything expands, symbols holding plug-in art included.
    ASSERT_EQ(ExpandPluginArtFully(true), 0);
    int64_t count = -1;
    ASSERT_EQ(ExpandPluginArt(true, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(Preparation, NumberedLayersTakeTheFirstFreeNumber) {
    struct Case {
        std::vector<std::string> existing;
        bool onTop;
        std::string expected;
    } cases[] = {
        {{}, false, "Cut1"},
        {{"Cut1", "Cut3"}, true, "Cut2"},
        {{"Cut1", "Cut2"}, false, "Cut3"},
    };
    for (const Case& c : cases) {
        CloseAllDocuments();
        NewDocument();
        for (const std::string& title : c.existing) {
            LayerId id = 0;
            ASSERT_EQ(doc->InsertLayer(0, kPlaceAboveAll, title, &id), kNoErr);
        }
        AILayerHandle layer = nullptr;
        ASSERT_EQ(MakeCuttingLayer("Cut", c.onTop, &layer), 0);
        char title[256];
        ASSERT_EQ(sAILayer->GetLayerTitle(layer, title, sizeof title), kNoErr);
        EXPECT_EQ(std::string(title), c.expected);
        AILayerHandle edge = nullptr;
        ASSERT_EQ(sAILayer->GetNthLayer(c.onTop ? 0 : (int32_t)doc->LayerCount() - 1, &edge), kNoErr);
        EXPECT_EQ(edge, layer);
        ASSERT_TRUE(sAILayer != nullptr);
        ASSERT_TRUE(sAILayer != nullptr);
        ASBoolean visible = false, printed = true;
        sAILayer->GetLayerVisible(layer, &visible);
        sAILayer->GetLayerPrinted(layer, &printed);
        EXPECT_TRUE(visible);
        EXPECT_FALSE(printed);
    }
    // A base name as long as a title can be still gets its number, cut at a character boundary.
    CloseAllDocuments();
    NewDocument();
    std::string longName;
    while (longName.size() < 300) longName += "\xc3\xa9";  // é
    AILayerHandle first = nullptr, second = nullptr;
    ASSERT_EQ(MakeCuttingLayer(longName.c_str(), false, &first), 0);
    ASSERT_EQ(MakeCuttingLayer(longName.c_str(), false, &second), 0);
    char a[256], b[256];
    sAILayer->GetLayerTitle(first, a, sizeof a);
    sAILayer->GetLayerTitle(second, b, sizeof b);
    EXPECT_EQ(std::string(a).back(), '1');
    EXPECT_EQ(std::string(b).back(), '2');
    EXPECT_NE(std::string(a), std::string(b));
}

TEST(TextFill, LanguageTextsAreFilledNeverUsedAsFormats) {
    struct Case {
        const char* text;
        std::vector<long> values;
        size_t size;
        const char* expected;
    } cases[] = {
        {"Tile %d", {7}, 64, "Tile 7"},
        {"%d of %ld (%i%%)", {1, 2, 50}, 64, "1 of 2 (50%)"},
        {"%s %n %x %d", {3}, 64, "%s %n %x 3"},
        {"%d and %d", {4}, 64, "4 and %d"},
        {"no placeholder", {9}, 64, "no placeholder"},
        {"Tile %d", {123456}, 8, "Tile 12"},
        {"\xc3\xa9\xc3\xa9%d", {5}, 4, "\xc3\xa9"},
    };
    for (const Case& c : cases) {
        char out[64];
        FillIntegerPlaceholders(c.text, c.values.data(), (int)c.values.size(), out, c.size);
        EXPECT_STREQ(out, c.expected) << c.text;
    }
}

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The two frame commands run in the real vhost with the real bundle; undo gives back the document.
TEST(VhostCommands, FilterOverlapAndMoveToCutLayerAreUndoneExactly) {
    using testsupport::ShellQuoted;
    char folder[] = "/tmp/velosta-artwork-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    {
        std::ofstream prefs(dir + "/vhost-preferences.txt");
        prefs << "# vhost preferences 1\ns\tVelosta51\tLanguage\tENGLISH\nb\tVelosta51\tSetup\t1\n"
                 "s\tVelosta51\tVersionNumber\t8.4.1\nb\tVelosta51\tOnlineInfoCheck\t0\n"
                 "b\tVelosta51\tMoveToCutLayerCaution\t0\n";
    }
    const std::string build = VELOSTA_BUILD_DIR_FOR_TESTS;
    for (const char* menu : {"Velosta Filter Overlap", "Velosta Move to Cut Layer"}) {
        SCOPED_TRACE(menu);
        const std::string command =
            ShellQuoted(build + "/host/vhost") + " --plugins " + ShellQuoted(build + "/plugins") + " --prefs " +
            ShellQuoted(dir) + " --open " +
            ShellQuoted(std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/testing/documents/cut-job.svg") + " --save " +
            ShellQuoted(dir + "/before.svg") + " --select-all --menu " + ShellQuoted(menu) + " --save " +
            ShellQuoted(dir + "/after.svg") + " --undo --save " + ShellQuoted(dir + "/undone.svg") + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_EQ(output.find("alert"), std::string::npos) << output;
        const std::string before = ReadFile(dir + "/before.svg"), after = ReadFile(dir + "/after.svg");
        EXPECT_NE(before, after);
        EXPECT_EQ(ReadFile(dir + "/undone.svg"), before);
        if (std::string(menu) == "Velosta Move to Cut Layer") {
            EXPECT_NE(after.find("inkscape:label=\"Cut Layer 1\""), std::string::npos);
        } else {
            // The strokes became filled outlines merged with what they overlap: nothing stroked is left.
            EXPECT_EQ(after.find("stroke=\"url(#CutContour)\""), std::string::npos);
        }
    }
    std::system(("rm -rf " + ShellQuoted(dir)).c_str());
}

TEST_F(ArtworkTest, TextOutlinesReleasedCompoundsAndCopiesOfTheSelection) {
    Open("every-kind.svg");
    // Text becomes selected outlines and the text itself goes.
    const ArtId label = Id("label");
    Select("label");
    ASSERT_EQ(OutlineOfText(true), 0);
    EXPECT_EQ(doc->ArtAt(label), nullptr);
    std::vector<AIArtHandle> selected;
    ASSERT_EQ(GetSelectedArtVector(&selected), 0);
    int compounds = 0;
    for (AIArtHandle art : selected) compounds += doc->ArtAt(IdOf(art))->type == kCompoundPathArt ? 1 : 0;
    EXPECT_GT(compounds, 0);
    ASSERT_EQ(DeselectAll(), 0);
    // A released compound path leaves its members in its place, selected.
    const ArtId ring = Id("ring");
    Select("ring");
    ASSERT_EQ(ReleaseCompound(), 0);
    EXPECT_EQ(doc->ArtAt(ring), nullptr);
    EXPECT_EQ(GetSelectedPathCount(), 2);
    ASSERT_EQ(DeselectAll(), 0);
    // A selected group is copied once with its contents; its selected child is not copied again.
    Select("moved");
    AILayerHandle layer = nullptr;
    ASSERT_EQ(MakeCuttingLayer("Copy", true, &layer), 0);
    ASSERT_EQ(CopySelectedArtToLayer(layer), 0);
    std::vector<std::string> copied;
    ASSERT_EQ(GetSelectedArtVector(&selected), 0);
    for (AIArtHandle art : selected) copied.push_back(NameOf(art));
    EXPECT_EQ(copied, (std::vector<std::string>{"moved", "arm"}));
    AILayerHandle copyLayer = nullptr;
    ASSERT_EQ(sAIArt->GetLayerOfArt(selected[0], &copyLayer), kNoErr);
    EXPECT_EQ(copyLayer, layer);
    // Frame paths get the hairline frame style and their tag.
    ASSERT_EQ(SetExtractFrameStyle(), 0);
    const hostdoc::Art* arm = doc->ArtAt(IdOf(selected[1]));
    EXPECT_TRUE(arm->style->strokePaint);
    EXPECT_FALSE(arm->style->fillPaint);
    EXPECT_FLOAT_EQ((float)arm->style->stroke.width, 0.001f);
    EXPECT_NE(doc->FindTag(IdOf(selected[1]), "TolvarVelostaExtractFrameTag"), nullptr);
}

TEST_F(ArtworkTest, TheOverlapFilterEndsSilentlyAndUndoesWhenThePathfinderRunsOutOfMemory) {
    Open("cut-job.svg");
    const std::string before = SavedSvg();
    doc->SelectAll();
    ops::HostPathfinderOutOfMemory(1);
    HostClearRecords();
    PileRecognite();
    ops::HostPathfinderOutOfMemory(0);
    for (const std::string& line : HostRecords()) EXPECT_EQ(line.find("alert"), std::string::npos) << line;
    EXPECT_EQ(SavedSvg(), before) << "the partial changes are undone";
}
