// The register-mark command with its dialog under Xvfb: both layouts and their limits per plotter model,
// the shape radios and the preview picture, the size rounding and its caution, OK and cancel, the area
// checks, and the selected rectangle that the marks replace.
#include <cstring>
#include <string>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AIUndo.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "TomboArtwork.h"
#include "TomboTestSupport.h"
#include "Units.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::S;
using dialogrunner::Script;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::Layer;

namespace {

// Passed to RunWithScript as the watchdog time for each command run.
constexpr int kTomboWatchdogMs = 20000;
constexpr double kTomboDialogMM = kPointsPerMillimetre;

class TomboDialog : public TomboTest {
protected:
    void SetUp() override {
        TomboTest::SetUp();
        // Host records are cleared after the base setup, so Alerts only sees alerts raised during
        // this test.
        HostClearRecords();
    }
    // Runs the command as the host does: in a command of its own, which undo takes back.
    RunResult Run(const Script& script) {
        // Opening a command first lets one undo take back everything WriteTombo did, as the frame
        // test checks.
        doc->BeginCommand("tombo");
        RunResult run = RunWithScript(
            [] {
                WriteTombo(nullptr);
                return 0;
            },
            script, kTomboWatchdogMs);
        // Script failures are reported as test failures, but the result is still returned so the
        // caller can check run.ok().
        for (const std::string& f : run.failures) ADD_FAILURE() << f;
        return run;
    }
    std::vector<std::string> Alerts() const {
        std::vector<std::string> out;
        for (const std::string& line : HostRecords())
            if (line.rfind("alert", 0) == 0) out.push_back(line);
        return out;
    }
    // The limits of a number item of the dialog open at that step.
    static dialogrunner::Step ReadLimits(int32_t id, float* min, float* max) {
        // The id and the pointers are captured by value, so the floats they point to must outlive
        // the script run.
        return [=](ADMDialogRef d) {
            ADMItemRef item = S().dialog->GetItem(d, id);
            *min = S().item->GetMinFloatValue(item);
            *max = S().item->GetMaxFloatValue(item);
        };
    }
};

}  // namespace

TEST_F(TomboDialog, SquareLayoutOnCuttingTablesWithItsLimitsShapesAndOK) {
    UseModel("<kBW2Series>");
    g->tomboShape = 0;  // a stored inward L opens with the square chosen
    g->tomboSquareSize = (float)(10 * kTomboDialogMM);
    AIArtHandle rect = AddRectangle(0, 0, 600, 400);
    const ArtId rectId = IdOf(rect);
    float min = 0, max = 0;
    bool square = false, sepEnabled = true, countEnabled = true, caution = true;
    int32_t picture = 0, pictureL = 0, countMin = 0, countMax = 0;
    std::string recommended;
    Script script;
    // The radio, the limits, the recommended text, the caution and the picture are read before any
    // click. Clicking 8 then shows what the other shape disables, and the later clicks go back to
    // the square and turn on the options checked after OK.
    script.ReadBool(7, &square)
        .Do(ReadLimits(12, &min, &max))
        .Do([&](ADMDialogRef d) {
            ADMItemRef count = S().dialog->GetItem(d, 27);
            countMin = S().item->GetMinIntValue(count);
            countMax = S().item->GetMaxIntValue(count);
        })
        .ReadText(14, &recommended)
        .ReadVisible(13, &caution)
        .ReadPictureID(5, &picture)
        .Click(8)
        .ReadEnabled(22, &sepEnabled)
        .ReadEnabled(27, &countEnabled)
        .ReadPictureID(5, &pictureL)
        .Click(7)
        .Click(22)
        .Click(19)
        .SetInt(27, 3)
        .Click(1);
    // The command runs with no explicit selection step; the rectangle just added is the one it
    // acts on, as the check on rectId shows.
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(square);
    EXPECT_NEAR(min, 5 * kTomboDialogMM, 1e-3);
    EXPECT_NEAR(max, 30.001 * kTomboDialogMM, 1e-3);
    EXPECT_EQ(countMin, 2);
    EXPECT_EQ(countMax, 5);
    // 600 x 400 pt is 211.7 mm across: 10 mm recommended, as chosen.
    EXPECT_EQ(recommended, "Recommended size:  10 mm");
    EXPECT_FALSE(caution);
    EXPECT_EQ(picture, 389);
    EXPECT_FALSE(sepEnabled);
    EXPECT_FALSE(countEnabled);
    EXPECT_EQ(pictureL, 206);
    EXPECT_TRUE(Alerts().empty());
    // OK keeps the choices and stores them; the marks replace the rectangle.
    EXPECT_EQ(g->tomboShape, 2);
    EXPECT_TRUE(g->tomboAddMarkSquare);
    EXPECT_TRUE(g->tomboSeparation);
    EXPECT_EQ(g->tomboSeparationCount, 3);
    uint8_t shape = 9;
    ASSERT_EQ(GetBytePreference("TomboShape", &shape), kNoErr);
    EXPECT_EQ(shape, 2);
    int32_t count = 0;
    GetIntegerPreference("TomboSeparationCount", &count);
    EXPECT_EQ(count, 3);
    // The rectangle the command started from no longer exists once the marks are drawn.
    EXPECT_EQ(doc->ArtAt(rectId), nullptr);
    AIArtHandle group = MarkGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Tagged(group, "TolvarVelostaSquareTomboTag").size(), 4u);
    EXPECT_EQ(Tagged(group, "TolvarVelostaSquareSepTomboTag").size(), 4u);
}

TEST_F(TomboDialog, SquareSizeGoesUpToTheNextFiveMillimetres) {
    UseModel("<kHQSeries>");
    g->tomboShape = 2;
    AddRectangle(0, 0, 600, 400);
    struct Case {
        double typed, shown;
    };
    // Typed sizes round up to the next multiple of 5 mm: 7 gives 10, 12 gives 15 and 25.5 gives
    // 30. Values at or within 0.004 mm of a multiple stay where they are: 5 stays 5 and 10.004
    // shows 10.
    const Case cases[] = {{7, 10}, {10.004, 10}, {25.5, 30}, {5, 5}, {12, 15}};
    for (const Case& c : cases) {
        float shown = 0;
        Script script;
        // Notify makes the item react as if the user had edited it; then the shown value is read
        // and the dialog is cancelled.
        script.SetFloat(12, (float)(c.typed * kTomboDialogMM)).Notify(12).ReadFloat(12, &shown).Click(2);
        ASSERT_TRUE(Run(script).ok());
        EXPECT_NEAR(shown / kTomboDialogMM, c.shown, 1e-3) << c.typed << " mm";
    }
    EXPECT_EQ(MarkGroup(), nullptr) << "cancel draws nothing";
}

TEST_F(TomboDialog, TheCautionIconFollowsTheRecommendedSize) {
    UseModel("<kRZMVSeries>");
    g->tomboShape = 1;
    g->tomboSize = (float)(8 * kTomboDialogMM);
    // The stored 8 mm is below the 15 mm recommended for this width, so the caution is expected to
    // be visible when the dialog opens.
    AddRectangle(0, 0, 1500, 800);  // 529 mm across: 15 mm recommended
    bool before = false, after = true, below = false;
    std::string text;
    Script script;
    script.ReadVisible(13, &before)
        .ReadText(14, &text)
        .SetFloat(11, (float)(15 * kTomboDialogMM))
        .Notify(11)
        .ReadVisible(13, &after)
        .SetFloat(11, (float)(14.4 * kTomboDialogMM))
        .Notify(11)
        .ReadVisible(13, &below)
        .Click(2);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_EQ(text, "Recommended size:  15 mm");
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_TRUE(below) << "14.4 mm rounds to 14";
}

TEST_F(TomboDialog, InOutLayoutLimitsAndOptionsPerModel) {
    struct Case {
        const char* model;
        double lineMin, lineMax;
        const char* lineRange;
        bool patternEnabled, midEnabled;
    };
    const Case cases[] = {
        {"<kRZMVSeries>", 0.3, 1.0, "(0.3-1.0mm)", false, false},
        {"<kRZNKSeries>", 0.3, 1.0, "(0.3-1.0mm)", true, false},
        {"<kPXR3Series>", 0.5, 2.0, "(0.5-2.0mm)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Globals and the document are reset per model, so limits and enabled states come only
        // from the model under test.
        InitGlobal();
        UseModel(c.model);
        g->tomboShape = 2;  // a stored square opens with the outward L chosen
        // Both options are switched on beforehand, so a model that lacks one must open with it
        // both disabled and off.
        g->tomboPatternInfo = true;
        g->tomboMidRevise = true;
        CloseAllDocuments();
        NewDocument();
        AddRectangle(0, 0, 600, 400);
        float min = 0, max = 0, sizeMin = 0, sizeMax = 0;
        bool outward = false, pattern = false, patternOn = false, mid = false, midOn = false;
        std::string range;
        Script script;
        script.ReadBool(4, &outward)
            .Do(ReadLimits(17, &min, &max))
            .Do(ReadLimits(11, &sizeMin, &sizeMax))
            .ReadText(16, &range)
            .ReadEnabled(21, &pattern)
            .ReadBool(21, &patternOn)
            .ReadEnabled(28, &mid)
            .ReadBool(28, &midOn)
            .Click(2);
        ASSERT_TRUE(Run(script).ok());
        EXPECT_TRUE(outward);
        EXPECT_NEAR(min, c.lineMin * kTomboDialogMM, 1e-4);
        EXPECT_NEAR(max, c.lineMax * kTomboDialogMM, 1e-4);
        EXPECT_NEAR(sizeMin, 4 * kTomboDialogMM, 1e-4);
        EXPECT_NEAR(sizeMax, 40.001 * kTomboDialogMM, 1e-3);
        EXPECT_EQ(range, c.lineRange);
        EXPECT_EQ(pattern, c.patternEnabled);
        EXPECT_EQ(patternOn, c.patternEnabled);
        EXPECT_EQ(mid, c.midEnabled);
        EXPECT_EQ(midOn, c.midEnabled);
    }
}

TEST_F(TomboDialog, MidCorrectionTakesTheTriangleAwayAndOKStoresTheLMarkSettings) {
    UseModel("<kPXR3Series>");
    g->tomboShape = 1;
    g->tomboAddMarkInOut = true;
    g->tomboPatternInfo = true;  // the model draws no bars: OK stores it off
    AIArtHandle rect = AddRectangle(0, 0, 600, 400);
    const ArtId rectId = IdOf(rect);
    int32_t withTriangle = 0, withoutTriangle = 0, inward = 0;
    bool triangleEnabled = true;
    std::string areaCaution;
    Script script;
    // Clicking 28 turns on mid-correction, which disables item 19 and changes the picture.
    // Clicking 6 chooses the inward L, the count is set to 3 and the line width to 0.8 mm, and
    // then OK is pressed.
    script.ReadPictureID(5, &withTriangle)
        .Click(28)
        .ReadEnabled(19, &triangleEnabled)
        .ReadPictureID(5, &withoutTriangle)
        .Click(6)
        .ReadPictureID(5, &inward)
        .Click(31)
        .SetInt(33, 3)
        .SetFloat(17, (float)(0.8 * kTomboDialogMM))
        .Click(1)
        .ReadText(2, &areaCaution)
        .Click(1);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_EQ(withTriangle, 449);
    EXPECT_FALSE(triangleEnabled);
    EXPECT_EQ(withoutTriangle, 206);
    EXPECT_EQ(inward, 207);
    // OK stores the inward L, mid-correction in three parts down and the new width, both in the
    // globals and in the preferences checked below.
    EXPECT_EQ(g->tomboShape, 0);
    EXPECT_TRUE(g->tomboMidRevise);
    EXPECT_FALSE(g->tomboMidSepDirection);
    EXPECT_EQ(g->tomboMidSeparationCount, 3);
    EXPECT_FALSE(g->tomboPatternInfo);
    EXPECT_NEAR(g->tomboFatLineWidth, 0.8 * kTomboDialogMM, 1e-4);
    float stored = 0;
    GetFloatPreference("TomboFatLineWidth", &stored);
    EXPECT_NEAR(stored, 0.8 * kTomboDialogMM, 1e-4);
    bool pattern = true;
    GetBooleanPreference("TomboPatternInfo", &pattern);
    EXPECT_FALSE(pattern);
    // 400 pt down in 3 parts is 47 mm a part: below the 50 mm the plotter needs between marks.
    EXPECT_NE(areaCaution.find("register mark area"), std::string::npos) << areaCaution;
    EXPECT_TRUE(Alerts().empty());
    // The rectangle is still there and no marks exist, because the failed area check stopped the
    // command before drawing.
    EXPECT_NE(doc->ArtAt(rectId), nullptr) << "the area check cancelled the command";
    EXPECT_EQ(MarkGroup(), nullptr);
}

TEST_F(TomboDialog, AnAreaTooSmallForTheMarksShowsItsCautionAndChangesNothing) {
    UseModel("<kBW2Series>");
    g->tomboShape = 2;
    g->tomboSquareSize = (float)(10 * kTomboDialogMM);
    AddRectangle(0, 0, 150, 150);  // 52.9 mm less the 10 mm mark
    // A snapshot of the document before the run; the same snapshot after the run shows nothing was
    // added, moved or deleted.
    const std::string before = SavedSvg();
    std::string message;
    Script script;
    // OK in the mark dialog, then the caution's text is read and it is dismissed.
    script.Click(1).ReadText(2, &message).Click(1);
    ASSERT_TRUE(Run(script).ok());
    // It says what is wrong and what the area needs.
    EXPECT_NE(message.find("too small"), std::string::npos) << message;
    EXPECT_NE(message.find("50 mm"), std::string::npos) << message;
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(TomboDialog, WithoutOneRectangleSelectedTheCommandExplainsAndStops) {
    // Two rectangles in the document, so the command does not have the single rectangle it needs.
    AddRectangle(0, 0, 100, 100);
    AddRectangle(200, 0, 300, 100);
    std::string message;
    Script script;
    // The first dialog the script meets is the explanation, not the mark dialog; it is read and
    // closed.
    script.ReadText(2, &message).Click(1);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_NE(message.find("cannot be made"), std::string::npos) << message;
    EXPECT_EQ(MarkGroup(), nullptr);
}

// The frame is a copy of the rectangle: the rectangle the user chose goes, the copy stays.
TEST_F(TomboDialog, TheFrameCopyStaysAndTheChosenRectangleGoes) {
    UseModel("<kRZMVSeries>");
    g->tomboShape = 1;
    AIArtHandle rect = AddRectangle(50, 60, 450, 360);
    const ArtId rectId = IdOf(rect);
    Script script;
    // Clicking 18 turns on the frame option, which is saved as tomboMakeFrame, and 1 confirms.
    script.Click(18).Click(1);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(g->tomboMakeFrame);
    EXPECT_EQ(doc->ArtAt(rectId), nullptr);
    std::vector<ArtId> frames;
    // A pre-order walk of the whole document collects every art item carrying the frame tag;
    // exactly one is expected.
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        if (doc->FindTag(id, "TolvarVelostaExtractFrameTag") != nullptr) frames.push_back(id);
    });
    ASSERT_EQ(frames.size(), 1u);
    AIRealRect b{};
    sAIArt->GetArtBounds(Handle(frames[0]), &b);
    // The frame's bounds equal the chosen rectangle's 50, 60, 450, 360.
    EXPECT_NEAR(b.left, 50, 1e-3);
    EXPECT_NEAR(b.bottom, 60, 1e-3);
    EXPECT_NEAR(b.right, 450, 1e-3);
    EXPECT_NEAR(b.top, 360, 1e-3);
    const Layer* frameLayer = doc->LayerAt(doc->LayerOfArt(frames[0]));
    EXPECT_EQ(frameLayer->title, "Outline Layer 1");
    // The frame layer is not printed.
    EXPECT_FALSE(frameLayer->printed);
    EXPECT_NE(MarkGroup(), nullptr);
    // Undo takes the whole command back.
    ASSERT_EQ(sAIUndo->UndoChanges(), kNoErr);
    EXPECT_NE(doc->ArtAt(rectId), nullptr);
    EXPECT_EQ(MarkGroup(), nullptr);
}
