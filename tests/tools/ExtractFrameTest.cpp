// Frame extraction: the outline at the chosen offset on a numbered frame layer, the join popup, the
// stored settings, cancel and undo, and the bounded copy of the join tag.
#include <cstring>

#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "AIActionManager.h"
#include "AIArt.h"
#include "AIUndo.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "ExtractFrame.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "Preferences.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::S;
using dialogrunner::Script;
using hostdoc::ArtId;

namespace {

// The commands prepare the art before their dialog shows: under the sanitizers and a loaded machine that
// takes a while.
constexpr int kExtractWatchdogMs = 20000;

constexpr const char* kFrameTag = "TolvarVelostaExtractFrameTag";

struct Frame {
    AIRealRect bounds;
    std::string layer;
};

class ExtractFrameTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("frame-art.svg");
        for (const char* name : {"left", "right", "ring", "unpainted"}) Select(name);
        doc->BeginCommand("outline");
        HostClearRecords();
    }
    std::vector<Frame> Frames() {
        std::vector<Frame> out;
        doc->WalkPreOrder([&](ArtId id, int32_t) {
            if (doc->FindTag(id, kFrameTag) == nullptr) return;
            const hostdoc::Art* art = doc->ArtAt(id);
            EXPECT_EQ(art->type, kPathArt);
            EXPECT_TRUE(art->closed);
            EXPECT_TRUE(art->style->strokePaint);
            EXPECT_FALSE(art->style->fillPaint);
            Frame f;
            EXPECT_EQ(sAIArt->GetArtBounds(Handle(id), &f.bounds), kNoErr);
            f.layer = doc->LayerAt(doc->LayerOfArt(id))->title;
            out.push_back(f);
        });
        return out;
    }
    // Chooses the join popup's entry (0 miter, 1 round, 2 bevel) as the user would, and notifies it.
    static Script& ChooseJoin(Script& script, int entry) {
        return script
            .Do([entry](ADMDialogRef d) {
                ADMListRef list = S().item->GetList(S().dialog->GetItem(d, 4));
                S().entry->Select(S().list->IndexEntry(list, entry), true);
            })
            .Notify(4);
    }
    static RunResult Run(const Script& script) {
        return RunWithScript(
            [] {
                ExtractFrameMain();
                return 0;
            },
            script, kExtractWatchdogMs);
    }
};

void ExpectBounds(const AIRealRect& got, double left, double bottom, double right, double top, double slack) {
    EXPECT_NEAR(got.left, left, slack);
    EXPECT_NEAR(got.bottom, bottom, slack);
    EXPECT_NEAR(got.right, right, slack);
    EXPECT_NEAR(got.top, top, slack);
}

}  // namespace

TEST_F(ExtractFrameTest, TheFrameFollowsTheOuterContourAtTheOffset) {
    const std::string before = SavedSvg();
    g->extractFrameOffset = 4;
    Script script;
    script.SetFloat(3, 10);
    ChooseJoin(script, 1).Click(1);
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(Alerts().empty());
    // The rectangles (document y runs up: 200 - svg y) become one outline 10 pt out; the ring's outer
    // edge (radius 31) gives a circle of radius 41, its hole no frame.
    std::vector<Frame> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    if (frames[0].bounds.left > frames[1].bounds.left) std::swap(frames[0], frames[1]);
    ExpectBounds(frames[0].bounds, 10, 110, 130, 190, 0.3);
    ExpectBounds(frames[1].bounds, 159, 59, 241, 141, 0.3);
    for (const Frame& f : frames) EXPECT_EQ(f.layer, "Outline Layer 1");
    // The frame layer lies below all layers; the artwork is as it was.
    EXPECT_EQ(doc->LayerAt(doc->NthLayer((int32_t)doc->LayerCount() - 1))->title, "Outline Layer 1");
    EXPECT_NE(doc->ArtAt(Id("left")), nullptr);
    EXPECT_NE(doc->ArtAt(Id("ring")), nullptr);
    // The dialog's values are kept.
    EXPECT_FLOAT_EQ(g->extractFrameOffset, 10);
    EXPECT_STREQ(g->extractFrameJoin, "<kRoundJoinType>");
    char join[32] = "";
    GetStringPreference("ExtractFrameJoin", join, sizeof join);
    EXPECT_STREQ(join, "<kRoundJoinType>");
    float offset = 0;
    GetFloatPreference("ExtractFrameOffset", &offset);
    EXPECT_FLOAT_EQ(offset, 10);
    // Undo takes back the layer and the frames.
    ASSERT_EQ(sAIUndo->UndoChanges(), kNoErr);
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(ExtractFrameTest, ANegativeOffsetFramesInsideAndASecondRunTakesTheNextNumber) {
    doc->DeselectAll();
    Select("left");
    Select("right");
    doc->BeginCommand("outline");
    Script first;
    first.SetFloat(3, 5);
    ChooseJoin(first, 0).Click(1);
    ASSERT_TRUE(Run(first).ok());
    Script second;
    second.SetFloat(3, -5);
    ChooseJoin(second, 2).Click(1);
    doc->DeselectAll();
    Select("left");
    Select("right");
    ASSERT_TRUE(Run(second).ok());
    EXPECT_TRUE(Alerts().empty());
    std::vector<Frame> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const Frame& f : frames) {
        if (f.layer == "Outline Layer 1") {
            ExpectBounds(f.bounds, 15, 115, 125, 185, 0.3);
        } else {
            EXPECT_EQ(f.layer, "Outline Layer 2");
            ExpectBounds(f.bounds, 25, 125, 115, 175, 0.3);
        }
    }
    EXPECT_STREQ(g->extractFrameJoin, "<kBevelJoinType>");
}

TEST_F(ExtractFrameTest, OnlyTheMiterJoinTakesAMiterLimit) {
    g->extractFrameMiterLimit = 7;
    bool enabledRound = true, enabledMiter = false, labelRound = true;
    float miter = 0;
    auto enabled = [](bool* out, int id) {
        return [out, id](ADMDialogRef d) { *out = S().item->IsEnabled(S().dialog->GetItem(d, id)); };
    };
    Script script;
    ChooseJoin(script, 1).Do(enabled(&enabledRound, 5)).Do(enabled(&labelRound, 8));
    ChooseJoin(script, 0).Do(enabled(&enabledMiter, 5));
    ChooseJoin(script, 2).ReadFloat(5, &miter).Click(1);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_FALSE(enabledRound);
    EXPECT_FALSE(labelRound);
    EXPECT_TRUE(enabledMiter);
    EXPECT_FLOAT_EQ(miter, 7);
    float stored = 0;
    GetFloatPreference("ExtractFrameMiterLimit", &stored);
    EXPECT_FLOAT_EQ(stored, 7) << "the limit shown is written again";
}

TEST_F(ExtractFrameTest, CancelLeavesTheDocumentAsItWas) {
    const std::string before = SavedSvg();
    g->extractFrameOffset = 3;
    RunResult run = Run(Script().SetFloat(3, 9).Click(2));
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FLOAT_EQ(g->extractFrameOffset, 3);
}

TEST_F(ExtractFrameTest, NothingToFrameEndsAfterTheMessage) {
    doc->DeselectAll();
    Select("unpainted");
    doc->BeginCommand("outline");
    const std::string before = SavedSvg();
    std::string shown;
    RunResult run = Run(Script().ReadText(2, &shown).Click(1));
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(shown, "Select the paths first.");
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(ExtractFrameTest, AJoinTextThatNamesNoJoinAndDoesNotFitKeepsTheStoredTag) {
    // A language file that holds the bevel's text outside the join section, and a long one: the text shown
    // maps back to no tag, and 43 bytes do not fit the 32-byte field.
    LanguageEntry* bevel = nullptr;
    for (int32_t i = 0; i < g->languageCount; ++i)
        if (std::strcmp(g->languageTable[i].tag, "<kBevelJoinType>") == 0) bevel = &g->languageTable[i];
    ASSERT_NE(bevel, nullptr);
    const LanguageEntry saved = *bevel;
    std::strcpy(bevel->section, "[DIALOG_COMMON]");
    std::strcpy(bevel->text, "Bevelled corners, cut straight across them");
    std::strcpy(g->extractFrameJoin, "<kRoundJoinType>");
    std::string shown;
    Script script;
    ChooseJoin(script, 2).ReadText(4, &shown).Click(1);
    const RunResult run = Run(script);
    *bevel = saved;
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(shown, "Bevelled corners, cut straight across them");
    EXPECT_STREQ(g->extractFrameJoin, "<kRoundJoinType>");
    char stored[64] = "";
    GetStringPreference("ExtractFrameJoin", stored, sizeof stored);
    EXPECT_STREQ(stored, "<kRoundJoinType>");
    // The copy itself: a text that fits whole is taken, one that does not leaves the field.
    char field[8] = "keep";
    EXPECT_FALSE(CopyWholeText(field, sizeof field, "12345678"));
    EXPECT_STREQ(field, "keep");
    EXPECT_TRUE(CopyWholeText(field, sizeof field, "1234567"));
    EXPECT_STREQ(field, "1234567");
}

namespace {
ASErr OffsetOutOfMemory(const char*, ASInt32, AIActionParamValueRef) { return kHostOutOfMemoryErr2; }
}  // namespace

TEST_F(ExtractFrameTest, AFailingOffsetIsShownAndEverythingIsUndone) {
    const std::string before = SavedSvg();
    AIActionManagerSuite* saved = sAIActionManager;
    AIActionManagerSuite failing = *saved;
    failing.PlayActionEvent = OffsetOutOfMemory;
    sAIActionManager = &failing;
    const RunResult run = Run(Script().Click(1));
    sAIActionManager = saved;
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"alert (error): There is not enough memory."}));
    EXPECT_EQ(SavedSvg(), before) << "the frame layer and the copies are gone";
}
