// The plot dialog's register-mark mode under Xvfb, against the simulated plotter on a pseudo-terminal: the
// marks make the sheet, the plotter's "JO;" measurement is checked within 5 %, the measurement rows and the
// correction, the caution for a missing width, the layout restored when the mode goes off, and the bytes
// of a marked job cut in the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "DrawingMatch.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotDialog.h"
#include "PlotDialogFixture.h"
#include "PlotDialogModel.h"
#include "PlotInterpreter.h"
#include "PlotLists.h"
#include "PlotParamDialog.h"
#include "Ports.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "TestSettings.h"
#include "Ticks.h"
#include "TomboArtwork.h"
#include "Units.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;

namespace {

constexpr double kMM = kPointsPerMillimetre;
constexpr int32_t kTomboButton = 102;

class TomboMode : public PlotDialogFixture {
protected:
    void SetUp() override {
        SetUpSheet(2000, 2000);
        UsePlotter("<kRZLQSeries>");  // measures the mark distance itself
        UseCommandLanguage("<TPL-IIc>");
        std::strcpy(g->stepSize, "0.025mm");
        g->optionTab = 2;
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
        g->portType = 0;
        std::strcpy(g->port, "sim");
        HostClearRecords();
    }
    void TearDown() override {
        PortClose(PortEnd::kDrop);
        PlatformClearSerialDevices();
        fPlotter.Stop();
        PlotDialogFixture::TearDown();
    }
    // L marks of 10 mm around an area of the given size in millimetres, with a 100 mm square to cut inside.
    void MarkedJob(double widthMM, double heightMM) {
        NewDocument();
        const ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
        const double right = 100 + widthMM * kMM, top = 100 + heightMM * kMM;
        const ArtId area = AddPath(
            *doc, layer, Corners({{100, (AIReal)top}, {(AIReal)right, (AIReal)top}, {(AIReal)right, 100}, {100, 100}}),
            true, false, true);
        g->tomboShape = 1;
        g->tomboSize = (float)(10 * kMM);
        ASSERT_EQ(MakeTombo(Handle(area)), kNoErr);
        ASSERT_EQ(sAIArt->DisposeArt(Handle(area)), kNoErr);
        const double s = 100 * kMM, x = 100 + 50 * kMM, y = 100 + 50 * kMM;
        AddPath(*doc, layer,
                Corners({{(AIReal)x, (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)y},
                         {(AIReal)x, (AIReal)y}}),
                true, false, true);
    }
    // The "JO;" reply for a measured width and height in millimetres, in the order the plotter gives them.
    void Measure(double widthMM, double heightMM) {
        const long w = std::lround(widthMM / 0.025), h = std::lround(heightMM / 0.025);
        SimPlotterReplies replies;
        replies.registerMarks = IsRightBottomOrigin() ? std::to_string(h) + "," + std::to_string(w) + "\r"
                                                      : std::to_string(w) + "," + std::to_string(h) + "\r";
        fPlotter.SetReplies(replies);
    }
    static std::string Text(int32_t id) {
        char text[256] = "";
        sADMItem->GetText(PlotItemRef(id), text, sizeof text);
        return text;
    }
    RunResult Run(const Script& script) { return RunPlotDialog(script); }
    // Ends the script with a cut in the mode (Plot, then Plot in the plot-parameter dialog, then the caution's OK
    // when one comes, and End) and runs it; the bytes the plotter received for the cut, or none when the run failed
    // or an alert showed.
    std::string CutInMode(Script script, bool caution = false) {
        script.Do([&](ADMDialogRef) { fPlotter.ClearReceived(); });
        script.Click(kPlotPlotButton);
        script.Click(kPPPlot);  // Plot in the plot-parameter dialog
        if (caution) script.Click(1);
        script.Click(kPlotEndButton);
        const RunResult run = Run(script);
        EXPECT_TRUE(run.ok()) << Failures(run);
        EXPECT_TRUE(Alerts().empty()) << Alerts().front();
        if (!run.ok() || !Alerts().empty()) return std::string();
        EXPECT_TRUE(fPlotter.WaitForBytes(20, 3000));
        return fPlotter.ReceivedText();
    }
    SimulatedPlotter fPlotter;
};

struct Layout {
    float sheetWidth, sheetHeight, scaleX, scaleY;
    int32_t across, down;
    bool frame, originLock;
    double zoom, scrollX, scrollY;
    int16_t tool, mode;
};

Layout Snapshot() {
    return Layout{g->sheetWidth, g->sheetHeight, g->scaleX,  g->scaleY,  g->repeatCountH, g->repeatCountV, g->frame,
                  g->originLock, g->zoom,        g->scrollX, g->scrollY, g->previewTool,  g->plotDlgMode};
}

}  // namespace

TEST_F(TomboMode, OnWithTheMeasurementAndOffWithTheLayoutBack) {
    MarkedJob(520, 300);
    Layout before{}, on{}, off{};
    std::string button, buttonOff, size, plotterWidth, dataWidth, correctionWidth, correctionHeight;
    std::string zoomBefore, zoomOn, zoomOff;
    Layout scrolled{};
    double horizontalMax = 0;
    bool rowsShown = false;
    Script script;
    script.Do([&](ADMDialogRef) {
        Measure(500, 300);
        g->scaleX = g->scaleY = 80;
        g->repeatCountH = 2;
        g->frame = true;
        g->originLock = false;
        g->previewTool = 2;
        before = Snapshot();
        button = Text(kTomboButton);
        zoomBefore = Text(kPlotZoomText);
    });
    script.Click(kTomboButton);
    script.Click(1);  // caution 40: the scale goes back to 100 %
    script.Do([&](ADMDialogRef) {
        on = Snapshot();
        buttonOff = Text(kTomboButton);
        size = Text(103);
        plotterWidth = Text(107);
        dataWidth = Text(112);
        correctionWidth = Text(117);
        correctionHeight = Text(119);
        rowsShown = sADMItem->IsVisible(PlotItemRef(117));
        zoomOn = Text(kPlotZoomText);
    });
    script.Click(kTomboButton);
    script.Do([&](ADMDialogRef) {
        off = Snapshot();
        zoomOff = Text(kPlotZoomText);
        // The bars' ranges are those of the zoom put back: a bar moved by its user keeps the view's offsets.
        horizontalMax = sADMItem->GetMaxFloatValue(PlotItemRef(kPlotHorizontalScroll));
        NotifyPlotItem(kPlotHorizontalScroll);
        NotifyPlotItem(kPlotVerticalScroll);
        scrolled = Snapshot();
    });
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(button, "Register Marks On");
    EXPECT_EQ(buttonOff, "Register Marks Off");
    EXPECT_EQ(on.mode, 1);
    EXPECT_NEAR(on.sheetWidth, 520 * kMM, 0.01);
    EXPECT_NEAR(on.sheetHeight, 300 * kMM, 0.01);
    EXPECT_EQ(on.scaleX, 100);
    EXPECT_EQ(on.scaleY, 100);
    EXPECT_EQ(on.across, 1);
    EXPECT_FALSE(on.frame);
    EXPECT_TRUE(on.originLock);
    EXPECT_EQ(on.tool, 3);
    EXPECT_EQ(size, "Mark size:  10 mm");
    EXPECT_TRUE(rowsShown);
    EXPECT_NE(plotterWidth.find("500"), std::string::npos) << plotterWidth;
    EXPECT_NE(dataWidth.find("520"), std::string::npos) << dataWidth;
    EXPECT_EQ(correctionWidth, "+4.00 %");
    EXPECT_EQ(correctionHeight, "+0.00 %");
    EXPECT_EQ(off.mode, 0);
    EXPECT_EQ(off.sheetWidth, before.sheetWidth);
    EXPECT_EQ(off.sheetHeight, before.sheetHeight);
    EXPECT_EQ(off.scaleX, 80);
    EXPECT_EQ(off.scaleY, 80);
    EXPECT_EQ(off.across, 2);
    EXPECT_TRUE(off.frame);
    EXPECT_FALSE(off.originLock);
    EXPECT_EQ(off.zoom, before.zoom);
    EXPECT_EQ(off.scrollX, before.scrollX);
    EXPECT_EQ(off.scrollY, before.scrollY);
    EXPECT_EQ(off.tool, 2);
    // The zoom field shows the zoom the preview shows: the marks' sheet in the mode, the whole sheet after.
    char expected[32];
    FormatZoomText(on.zoom, expected, sizeof expected);
    EXPECT_EQ(zoomOn, expected);
    EXPECT_NE(on.zoom, before.zoom);
    FormatZoomText(before.zoom, expected, sizeof expected);
    EXPECT_EQ(zoomBefore, expected);
    EXPECT_EQ(zoomOff, expected) << "the mode's zoom was " << zoomOn;
    EXPECT_NEAR(horizontalMax, kPlotAreaLimit - g->artViewWidth / before.zoom, 0.5);
    EXPECT_NEAR(scrolled.scrollX, before.scrollX, 0.01);
    EXPECT_NEAR(scrolled.scrollY, before.scrollY, 0.01);
}

// The frame margin fields follow the Frame box, before the mode and after it went on and off alike: greyed
// while Frame is off, open while it is on, and greyed in the mode, which plots without a frame.
TEST_F(TomboMode, TheFrameMarginFollowsTheFrameBoxAfterTheModeAsBefore) {
    MarkedJob(520, 300);
    struct Seen {
        std::string when;
        bool frame, width, height;
    };
    std::vector<Seen> seen;
    Script script;
    auto look = [&](const char* when) {
        script.Do([&seen, when](ADMDialogRef) {
            seen.push_back({when, g->frame, sADMItem->IsEnabled(PlotItemRef(kPlotFrameMarginWidth)) != 0,
                            sADMItem->IsEnabled(PlotItemRef(kPlotFrameMarginHeight)) != 0});
        });
    };
    script.Do([&](ADMDialogRef) { Measure(520, 300); });
    look("opened without a frame");
    script.Click(kTomboButton);
    look("in the mode");
    script.Click(kTomboButton);
    look("after the mode, without a frame");
    script.Click(kPlotFrameCheck);
    look("Frame ticked");
    script.Click(kTomboButton);
    look("in the mode with a frame");
    script.Click(kTomboButton);
    look("after the mode, with a frame");
    script.Click(kPlotFrameCheck);
    look("Frame unticked");
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    const Seen expected[] = {
        {"opened without a frame", false, false, false},
        {"in the mode", false, false, false},
        {"after the mode, without a frame", false, false, false},
        {"Frame ticked", true, true, true},
        {"in the mode with a frame", false, false, false},
        {"after the mode, with a frame", true, true, true},
        {"Frame unticked", false, false, false},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].when, expected[i].when);
        EXPECT_EQ(seen[i].frame, expected[i].frame) << seen[i].when;
        EXPECT_EQ(seen[i].width, expected[i].width) << seen[i].when << ": the margin across";
        EXPECT_EQ(seen[i].height, expected[i].height) << seen[i].when << ": the margin down";
    }
}

// The layout values the mode fixes while it lasts, by name: the sheet, the origin, the scale, the copies, the
// frame and the origin lock, the preview's zoom, scroll and tool.
namespace {
std::vector<std::pair<const char*, double>> LayoutValues() {
    return {{"sheet width", g->sheetWidth},
            {"sheet height", g->sheetHeight},
            {"origin x", g->layoutOriginX},
            {"origin y", g->layoutOriginY},
            {"scale x", g->scaleX},
            {"scale y", g->scaleY},
            {"copies across", (double)g->repeatCountH},
            {"copies down", (double)g->repeatCountV},
            {"frame", (double)g->frame},
            {"origin lock", (double)g->originLock},
            {"zoom", g->zoom},
            {"scroll x", g->scrollX},
            {"scroll y", g->scrollY},
            {"preview tool", (double)g->previewTool}};
}
}  // namespace

// The mode fixes the layout while it lasts (Frame off and Lock position on among it). Closing the dialog in the
// mode puts back the person's own layout, all of it: the close stores it, and the next opening, outside the mode,
// shows the person's Frame and Lock position (with the margin fields open, as the Frame box says).
TEST_F(TomboMode, ClosingInTheModeKeepsThePersonsFrameAndLockForTheNextOpening) {
    MarkedJob(520, 300);
    // Each opening is a command of its own, which the dialog's close takes back: the document stays.
    doc->EndCommand();
    doc->BeginCommand("plot");
    g->frame = false;
    g->originLock = false;
    bool frameInMode = true, lockInMode = false;
    std::vector<std::pair<const char*, double>> persons, inMode;
    Script script;
    script.Do([&](ADMDialogRef) { Measure(520, 300); });
    script.Click(kPlotFrameCheck);  // the person's own frame
    // Two copies across, as the person typed them (the mode makes one).
    script.Do([](ADMDialogRef) {
        sADMItem->SetIntValue(PlotItemRef(kPlotCopiesAcross), 2);
        sADMItem->SendNotify(PlotItemRef(kPlotCopiesAcross), kADMUserChangedNotifier);
    });
    script.Do([&](ADMDialogRef) { persons = LayoutValues(); });
    script.Click(kTomboButton);
    script.Do([&](ADMDialogRef) {
        frameInMode = g->frame, lockInMode = g->originLock;
        inMode = LayoutValues();
    });
    script.Click(kPlotEndButton);
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_FALSE(frameInMode);
    EXPECT_TRUE(lockInMode);
    EXPECT_NE(inMode, persons) << "the mode changed nothing of the layout";
    const std::vector<std::pair<const char*, double>> closed = LayoutValues();
    ASSERT_EQ(closed.size(), 14u);
    ASSERT_EQ(persons.size(), closed.size());
    for (size_t i = 0; i < closed.size(); ++i)
        EXPECT_EQ(closed[i].second, persons[i].second) << closed[i].first << " after closing in the mode";
    bool storedFrame = false, storedLock = true;
    ASSERT_EQ(GetBooleanPreference("Frame", &storedFrame), kNoErr);
    ASSERT_EQ(GetBooleanPreference("OriginLock", &storedLock), kNoErr);
    EXPECT_TRUE(storedFrame);
    EXPECT_FALSE(storedLock);

    bool frameBox = false, lockBox = true, marginOpen = false;
    int16_t mode = -1;
    Script again;
    again.ReadBool(kPlotFrameCheck, &frameBox).ReadBool(kPlotOriginLockCheck, &lockBox);
    again.Do([&](ADMDialogRef) {
        marginOpen = sADMItem->IsEnabled(PlotItemRef(kPlotFrameMarginWidth)) != 0;
        mode = g->plotDlgMode;
    });
    again.Click(kPlotEndButton);
    doc->EndCommand();
    doc->BeginCommand("plot again");
    run = Run(again);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(frameBox);
    EXPECT_FALSE(lockBox);
    EXPECT_TRUE(marginOpen);
}

TEST_F(TomboMode, AMeasurementMoreThanFivePercentOffIsRefused) {
    struct Case {
        const char* what;
        double dataWidth, measuredWidth, measuredHeight;
        const char* alert;  // null: the mode goes on
    };
    const Case cases[] = {
        {"4 % wider", 520, 500, 300, nullptr},
        {"6 % wider", 530, 500, 300, "<kTomboSizeErrorMsg>"},
        {"nothing measured", 520, 0, 0, "<kTomboNotDetectedMsg>"},
        {"a width without a height", 520, 520, 0, "<kTomboSizeErrorMsg>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostdoc::CloseAllDocuments();
        MarkedJob(c.dataWidth, 300);
        HostClearRecords();
        int16_t mode = -1;
        std::vector<std::string> alerts;
        Script script;
        script.Do([&](ADMDialogRef) { Measure(c.measuredWidth, c.measuredHeight); });
        script.Click(kTomboButton);
        script.Do([&](ADMDialogRef) {
            mode = g->plotDlgMode;
            alerts = Alerts();
        });
        script.Click(kPlotEndButton);
        const RunResult run = Run(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_EQ(mode, c.alert ? 0 : 1);
        if (c.alert != nullptr) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_NE(alerts[0].find(Tag2Msg(c.alert)), std::string::npos) << alerts[0];
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        DisposePathHandle();
    }
}

TEST_F(TomboMode, AMissingWidthAsksOnceAndTheAnswerIsStored) {
    MarkedJob(520, 300);
    g->tomboRecog = true;
    int16_t firstMode = -1, secondMode = -1;
    std::string plotterWidth, correction;
    Script script;
    script.Do([&](ADMDialogRef) { Measure(0, 300); });
    script.Click(kTomboButton);
    script.Click(4).Click(1);  // caution 9: don't show again, OK
    script.Do([&](ADMDialogRef) {
        firstMode = g->plotDlgMode;
        plotterWidth = Text(107);
        correction = Text(117);
    });
    script.Click(kTomboButton);  // off
    script.Click(kTomboButton);  // on again: no caution this time
    script.Do([&](ADMDialogRef) { secondMode = g->plotDlgMode; });
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(firstMode, 1);
    EXPECT_EQ(secondMode, 1);
    EXPECT_EQ(plotterWidth, "-----");
    EXPECT_EQ(correction, "-----");
    EXPECT_FALSE(g->tomboRecog);
    bool stored = true;
    GetBooleanPreference("TomboRecog", &stored);
    EXPECT_FALSE(stored);
}

TEST_F(TomboMode, WithoutMarksTheModeStaysOff) {
    NewDocument();
    const ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
    AddPath(*doc, layer, Corners({{100, 200}, {200, 200}, {200, 100}, {100, 100}}), true, false, true);
    int16_t mode = -1;
    Script script;
    script.Click(kTomboButton).Do([&](ADMDialogRef) { mode = g->plotDlgMode; }).Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find(Tag2Msg("<kTomboNotFoundMsg>")), std::string::npos) << Alerts()[0];
}

// A marked job cut in the mode: the plot leaves the marks out and sends the register-mark commands.
TEST_F(TomboMode, AMarkedJobCutInTheModeAsGoldenBytes) {
    MarkedJob(520, 300);
    Script script;
    script.Do([&](ADMDialogRef) { Measure(520, 300); });
    script.Click(kTomboButton);
    const std::string received = CutInMode(script);
    ASSERT_FALSE(received.empty());
    const std::string path = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/tests/dialogs/golden/tombo-mode-cut.txt";
    const std::string readable = simplot::ReadableBytes(received);
    if (const char* update = std::getenv("VELOSTA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << readable;
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    const std::string want((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    while (at < want.size() && at < readable.size() && want[at] == readable[at]) ++at;
    EXPECT_EQ(readable, want) << "first difference at offset " << at;
    const simplot::Interpretation read = simplot::InterpretStream(received);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_FALSE(read.jobs.empty());
    EXPECT_EQ(read.jobs.back().CutCount(), 1u) << "the marks are not cut";
}

TEST_F(TomboMode, AQuarterTurnSwapsTheSheet) {
    MarkedJob(520, 300);
    float width = 0, height = 0;
    Script script;
    script.Do([&](ADMDialogRef) {
        g->turnAngle = 90;
        Measure(300, 520);
    });
    script.Click(kTomboButton);
    script.Do([&](ADMDialogRef) {
        width = g->sheetWidth;
        height = g->sheetHeight;
    });
    script.Click(kTomboButton);
    script.Click(kPlotEndButton);
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_NEAR(width, 300 * kMM, 0.01);
    EXPECT_NEAR(height, 520 * kMM, 0.01);
}

// The pattern-ID family reads no distance; marks without bars switch ID authentication off.
TEST_F(TomboMode, SheetsWithoutBarsLoseIDAuthentication) {
    MarkedJob(520, 300);
    UsePlotter("<kRZNKSeries>");
    g->tomboIDAuthenticateMode = true;
    int16_t mode = -1;
    bool idEnabled = true, idShown = true;
    Script nk;
    nk.Click(kTomboButton);
    nk.Do([&](ADMDialogRef) {
        mode = g->plotDlgMode;
        idEnabled = sADMItem->IsEnabled(PlotItemRef(120));
        idShown = sADMItem->IsVisible(PlotItemRef(120));
    });
    nk.Click(kPlotEndButton);
    const RunResult run = Run(nk);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(g->tomboIDAuthenticateMode);
    EXPECT_FALSE(idEnabled);
    EXPECT_TRUE(idShown);
}

namespace {

// The register-mark mode of other models, on marks made with their settings around a 300 x 200 mm area.
class TomboModeOfModel : public TomboMode {
protected:
    void MarkedJobOf(const char* model, const std::function<void()>& settings) {
        UsePlotter(model);
        NewDocument();
        const ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
        const double right = 100 + 300 * kMM, top = 100 + 200 * kMM;
        const ArtId area = AddPath(
            *doc, layer, Corners({{100, (AIReal)top}, {(AIReal)right, (AIReal)top}, {(AIReal)right, 100}, {100, 100}}),
            true, false, true);
        g->tomboShape = 1;
        g->tomboSize = (float)(10 * kMM);
        g->tomboSquareSize = (float)(10 * kMM);
        settings();
        ASSERT_EQ(MakeTombo(Handle(area)), kNoErr);
        ASSERT_EQ(sAIArt->DisposeArt(Handle(area)), kNoErr);
        const double s = 50 * kMM, x = 100 + 20 * kMM, y = 100 + 20 * kMM;
        AddPath(*doc, layer,
                Corners({{(AIReal)x, (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)y},
                         {(AIReal)x, (AIReal)y}}),
                true, false, true);
    }
    // The drawing's own trim marks (lines in the registration colour, apart, pointing at each corner from
    // outside) around the same area as MarkedJobOf's, with the 50 mm square inside.
    void TrimMarkedJob() {
        NewDocument();
        const ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
        AICustomColorHandle registration = nullptr;
        ASSERT_EQ(sAICustomColor->GetCurrentRegistrationColor(&registration), kNoErr);
        auto line = [&](AIRealPoint a, AIRealPoint b) {
            const ArtId id = AddPath(*doc, layer, Corners({a, b}), false, false, true);
            AIPathStyle style = doc->GetStyle(id);
            style.stroke.color.kind = kCustomColor;
            style.stroke.color.c.c = {registration, 0};
            style.stroke.width = 0.3;
            doc->SetStyle(id, style);
        };
        const double right = 100 + 300 * kMM, top = 100 + 200 * kMM;
        for (const auto& [x, y, sx, sy] : {std::tuple{100.0, top, -1, 1}, std::tuple{right, top, 1, 1},
                                           std::tuple{100.0, 100.0, -1, -1}, std::tuple{right, 100.0, 1, -1}}) {
            line({(AIReal)(x + sx * 9), (AIReal)y}, {(AIReal)(x + sx * 27), (AIReal)y});
            line({(AIReal)x, (AIReal)(y + sy * 9)}, {(AIReal)x, (AIReal)(y + sy * 27)});
        }
        const double s = 50 * kMM, x = 100 + 20 * kMM, y = 100 + 20 * kMM;
        AddPath(*doc, layer,
                Corners({{(AIReal)x, (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)(y + s)},
                         {(AIReal)(x + s), (AIReal)y},
                         {(AIReal)x, (AIReal)y}}),
                true, false, true);
    }
    static bool Visible(int32_t id) { return sADMItem->IsVisible(PlotItemRef(id)) != 0; }
    static bool Enabled(int32_t id) { return sADMItem->IsEnabled(PlotItemRef(id)) != 0; }
    static bool On(int32_t id) { return sADMItem->GetBooleanValue(PlotItemRef(id)) != 0; }
};

void SquareMarks() {
    g->tomboShape = 2;
    g->tomboAddMarkSquare = true;
}

// The option tab strip told of a change (as the dialog's set-up and the Initial button tell it).
void NotifyOptionTab(ADMDialogRef) { sADMItem->SendNotify(PlotItemRef(kPlotOptionTab), kADMUserChangedNotifier); }

}  // namespace

// A change of the option tab in the mode keeps the mode's items as the mode shows them; outside the mode it
// hides them.
TEST_F(TomboModeOfModel, TheOptionTabKeepsTheModesItems) {
    MarkedJob(520, 300);
    bool sizeOn = false, rowsOn = false, sizeOff = true, rowsOff = true, buttonOn = false;
    Script script;
    script.Do([&](ADMDialogRef d) {
        Measure(520, 300);
        g->optionTab = 2;  // the register-mark tab, as its tracker sets it
        NotifyOptionTab(d);
    });
    script.Click(kTomboButton);
    script.Do(NotifyOptionTab);
    script.Do([&](ADMDialogRef) {
        sizeOn = Visible(103);
        rowsOn = Visible(107) && Visible(117) && Visible(119);
        buttonOn = Visible(kTomboButton);
    });
    script.Click(kTomboButton);
    script.Do(NotifyOptionTab);
    script.Do([&](ADMDialogRef) {
        sizeOff = Visible(103);
        rowsOff = Visible(107) || Visible(117);
    });
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_TRUE(sizeOn);
    EXPECT_TRUE(rowsOn);
    EXPECT_TRUE(buttonOn);
    EXPECT_FALSE(sizeOff);
    EXPECT_FALSE(rowsOff);
}

// Reverse mode on square marks: with the reverse cut the layout is mirrored and turned by half a turn, and
// back when it goes off; a cross cut takes search type 2 in place of type 1.
TEST_F(TomboModeOfModel, ReverseModeMirrorsAndTurnsTheLayoutAndBack) {
    MarkedJobOf("<kBW2Series>", SquareMarks);
    g->tomboReverseMode = false;
    g->tomboReverseType = true;
    g->tomboBWSearchType = 1;
    struct State {
        bool mirror;
        int32_t turn;
        bool typeRadiosEnabled;
    };
    std::vector<State> states;
    int32_t bwSearch = 0;
    bool firstSearchEnabled = true, secondOn = false, reverseEnabled = false;
    auto record = [&](ADMDialogRef) { states.push_back({g->mirror, g->turnAngle, Enabled(148) && Enabled(149)}); };
    Script script;
    script.Click(kTomboButton).Do(record);  // 0: on, reverse mode off
    script.Do([&](ADMDialogRef) { reverseEnabled = Enabled(147); });
    script.Click(147).Do(record);  // 1: reverse mode on with the reverse cut
    script.Click(147).Do(record);  // 2: off again
    script.Click(147).Do(record);  // 3: on again
    script.Click(148).Do(record);  // 4: the cut on the marks side: a cross cut
    script.Do([&](ADMDialogRef) {
        bwSearch = g->tomboBWSearchType;
        firstSearchEnabled = Enabled(151);
        secondOn = On(152);
    });
    script.Click(149).Do(record);           // 5: the reverse cut again
    script.Click(kTomboButton).Do(record);  // 6: the mode off turns the reverse cut back
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_TRUE(reverseEnabled);
    ASSERT_EQ(states.size(), 7u);
    const State want[] = {{false, 0, false}, {true, 180, true}, {false, 0, false}, {true, 180, true},
                          {false, 0, true},  {true, 180, true}, {false, 0, true}};
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(states[i].mirror, want[i].mirror);
        EXPECT_EQ(states[i].turn % 360, want[i].turn);
        if (i < 6) {
            EXPECT_EQ(states[i].typeRadiosEnabled, want[i].typeRadiosEnabled);
        }
    }
    EXPECT_EQ(bwSearch, 2);
    EXPECT_FALSE(firstSearchEnabled);
    EXPECT_TRUE(secondOn);
    EXPECT_TRUE(g->tomboReverseMode);
    EXPECT_TRUE(g->tomboReverseType);
}

// The mode going on with the reverse cut already chosen mirrors and turns the layout; going off undoes it.
TEST_F(TomboModeOfModel, TheModeWithTheReverseCutChosenReversesTheLayout) {
    MarkedJobOf("<kBW2Series>", SquareMarks);
    g->tomboReverseMode = true;
    g->tomboReverseType = true;
    bool mirrorOn = false, mirrorOff = true;
    int32_t turnOn = 0, turnOff = -1;
    Script script;
    script.Click(kTomboButton).Do([&](ADMDialogRef) { mirrorOn = g->mirror, turnOn = g->turnAngle; });
    script.Click(kTomboButton).Do([&](ADMDialogRef) { mirrorOff = g->mirror, turnOff = g->turnAngle; });
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_TRUE(mirrorOn);
    EXPECT_EQ(turnOn % 360, 180);
    EXPECT_FALSE(mirrorOff);
    EXPECT_EQ(turnOff % 360, 0);
}

// The search-type radios: each row keeps one radio on and sets its type; marks with mid-correction are
// searched with type 5 only, shown without changing the stored types.
TEST_F(TomboModeOfModel, SearchTypeRadios) {
    MarkedJobOf("<kRZGXIIISeries>", [] {});
    g->tomboFirstSearchType = 5;
    g->tomboSecondSearchType = 3;
    struct Click {
        int32_t item;
        int32_t first, second;
    };
    const Click clicks[] = {{134, 2, 3}, {133, 1, 3}, {142, 1, 4}, {139, 1, 1}, {137, 5, 1}};
    std::vector<std::pair<int32_t, int32_t>> types;
    std::vector<std::vector<bool>> rows;
    Script script;
    script.Click(kTomboButton);
    for (const Click& c : clicks) {
        script.Click(c.item).Do([&](ADMDialogRef) {
            types.emplace_back(g->tomboFirstSearchType, g->tomboSecondSearchType);
            std::vector<bool> on;
            for (int32_t id : {133, 134, 135, 136, 137, 139, 140, 141, 142, 143}) on.push_back(On(id));
            rows.push_back(on);
        });
    }
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    ASSERT_EQ(types.size(), std::size(clicks));
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE("radio " + std::to_string(clicks[i].item));
        EXPECT_EQ(types[i].first, clicks[i].first);
        EXPECT_EQ(types[i].second, clicks[i].second);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(rows[i][k], k + 1 == clicks[i].first) << "first row, radio " << 133 + k;
            EXPECT_EQ(rows[i][5 + k], k + 1 == clicks[i].second) << "second row, radio " << 139 + k;
        }
    }
}

TEST_F(TomboModeOfModel, MidCorrectionMarksAreSearchedWithTypeFiveOnly) {
    MarkedJobOf("<kRZGXIIISeries>", [] {
        g->tomboShape = 0;
        g->tomboMidRevise = true;
        g->tomboMidSepDirection = true;
        g->tomboMidSeparationCount = 3;
    });
    g->tomboFirstSearchType = 2;
    g->tomboSecondSearchType = 3;
    std::vector<bool> on, enabled;
    bool shown = false;
    Script script;
    script.Click(kTomboButton).Do([&](ADMDialogRef) {
        shown = Visible(133) && Visible(143);
        for (int32_t id : {133, 134, 135, 136, 137, 139, 140, 141, 142, 143}) {
            on.push_back(On(id));
            enabled.push_back(Enabled(id));
        }
    });
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(g->tomboTagNumber2, 3);
    EXPECT_TRUE(shown);
    const std::vector<bool> fifthOnly = {false, false, false, false, true, false, false, false, false, true};
    EXPECT_EQ(on, fifthOnly);
    EXPECT_EQ(enabled, fifthOnly);
    EXPECT_EQ(g->tomboFirstSearchType, 2) << "the stored types stay";
    EXPECT_EQ(g->tomboSecondSearchType, 3);
}

// Separation marks divide the area: the cut-area number chooses a division, at most as many as there are.
TEST_F(TomboModeOfModel, TheCutAreaNumberChoosesADivision) {
    MarkedJobOf("<kBW2Series>", [] {
        SquareMarks();
        g->tomboSeparation = true;
        g->tomboSepDirection = true;
        g->tomboSeparationCount = 3;
    });
    int32_t count = 0;
    bool shown = false;
    std::vector<int32_t> areas;
    auto area = [&](ADMDialogRef) { areas.push_back(g->tomboCutArea); };
    Script script;
    script.Click(kTomboButton).Do([&](ADMDialogRef) {
        count = g->tomboSepCount;
        shown = Visible(145) && Visible(146) && !Visible(123);
    });
    script.SetInt(146, 5).Notify(146).Do(area);  // only three divisions
    script.SetInt(146, 2).Notify(146).Do(area);
    script.SetInt(146, 1).Notify(146).Do(area);
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(areas, (std::vector<int32_t>{3, 2, 1}));
}

// The sheet's caution icon hides while the mode is on and comes back with the mode off when it showed.
TEST_F(TomboModeOfModel, TheSheetCautionComesBackWithTheModeOff) {
    for (const bool shownBefore : {true, false}) {
        SCOPED_TRACE(shownBefore ? "shown before" : "hidden before");
        hostdoc::CloseAllDocuments();
        MarkedJob(520, 300);
        bool inMode = true, after = !shownBefore;
        Script script;
        script.Do([&](ADMDialogRef) {
            Measure(520, 300);
            sADMItem->Show(PlotItemRef(kPlotSheetCautionIcon), shownBefore);
        });
        script.Click(kTomboButton).Do([&](ADMDialogRef) { inMode = Visible(kPlotSheetCautionIcon); });
        script.Click(kTomboButton).Do([&](ADMDialogRef) { after = Visible(kPlotSheetCautionIcon); });
        script.Click(kPlotEndButton);
        const RunResult run = Run(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_TRUE(Alerts().empty()) << Alerts().front();
        EXPECT_FALSE(inMode);
        EXPECT_EQ(after, shownBefore);
        DisposePathHandle();
    }
}

// Register-mark jobs of each kind, made as a user makes them: marks drawn with the model's settings, the
// mode switched on in the plot dialog, Plot and Plot in the plot-parameter dialog, to the simulated
// plotter. The bytes are held in golden files; the plotter's drawing of the job cuts the 50 mm square.
TEST_F(TomboModeOfModel, RegisterMarkJobsOfEachKindAsGoldenBytes) {
    struct Case {
        const char* name;  // the golden file is tests/dialogs/golden/tombo-<name>.txt
        const char* model;
        std::function<void()> marks;               // the settings the marks are made with
        std::function<void()> options;             // the mode's options, set before the mode goes on
        std::vector<std::string> holds;            // commands the job must hold, in this order
        bool caution = false;                      // a caution before the plot, answered with OK
        size_t cuts = 1;                           // the square; the cross cut cuts its crosses at the marks instead
        std::vector<int32_t> clicks = {};          // items clicked once the mode is on
        std::function<void()> document = nullptr;  // a document of its own in place of the marked one
        // The cross cut's crosses: their centres (points) and half size (mm), each cut as two lines.
        std::vector<AIRealPoint> crosses = {};
        double crossHalfMM = 0;
        bool noID = false;  // the marks hold no pattern ID: the mode's ID box is off and disabled
    };
    // The area inside the marks runs from (100, 100) to (100 + 300 mm, 100 + 200 mm).
    const AIReal left = 100, bottom = 100, right = (AIReal)(100 + 300 * kMM), top = (AIReal)(100 + 200 * kMM);
    // Square marks with their added marks split the area into columns; the cross cut cuts the first, 100 mm
    // wide.
    const AIReal column = (AIReal)(100 + 100 * kMM);
    const Case cases[] = {
        {"roll", "<kRZMVSeries>", [] {}, [] {}, {"ZB1;", "JS", "JD", "PD", "JR0,", "JE;"}},
        {"print-and-cut-middle",
         "<kPXR3Series>",
         [] {
             g->tomboShape = 0;
             g->tomboMidRevise = true;
             g->tomboMidSepDirection = true;
             g->tomboMidSeparationCount = 3;
         },
         [] {},
         {std::string("GT\x01\x80", 4), "ZB1;", "JS", "JD5,5,", "PD", "JR0,", std::string("GT\x01\x00", 4)}},
        {"square",
         "<kBW2Series>",
         SquareMarks,
         [] {
             g->tomboSizeAdjust = true;
             g->tomboBWSearchType = 2;
         },
         {"JS", ",1;JD2,2;", "PD", "JR0,"}},
        {"separation",
         "<kBW2Series>",
         [] {
             SquareMarks();
             g->tomboSeparation = true;
             g->tomboSepDirection = true;
             g->tomboSeparationCount = 3;
         },
         [] {},
         {"JS", "JD", "IW", "PD", "JR1,1,0;"}},
        {"cross-cut",
         "<kBW2Series>",
         SquareMarks,
         [] {
             g->tomboReverseMode = true;
             g->tomboReverseType = false;
         },
         {"JS", ",1;JD2,2;", "PU-200.00,-200.00;PD200.00,200.00;", "PU-200.00,200.00;PD200.00,-200.00;", "JR1,1,0;"},
         true,
         4,
         {},
         nullptr,
         {{left, bottom}, {left, top}},
         5},
        // The marks' own lines at all four corners when the search takes every corner.
        {"cross-cut-four-corners",
         "<kBW2Series>",
         SquareMarks,
         [] {
             g->tomboReverseMode = true;
             g->tomboReverseType = false;
             g->tomboBWSearchType = 5;
         },
         {"JS", ",1;JD5,5;", "JR1,1,0;"},
         true,
         8,
         {},
         nullptr,
         {{left, bottom}, {left, top}, {column, top}, {column, bottom}},
         5},
        // Marks the cutter's tool did not make (the drawing's own trim marks): the job makes a cross of
        // 10 mm at each corner, the eight lines from the left bottom corner round to the right bottom one.
        {"cross-cut-trim-marks",
         "<kBW2Series>",
         [] {},
         [] {
             g->tomboReverseMode = true;
             g->tomboReverseType = false;
             g->tomboBWSearchType = 2;
             g->sortFlg = false;  // the crosses in the order they are made
         },
         {"JS", ",1;JD2,2;", "PU-400.00,400.00;PD400.00,-400.00;", "PU-400.00,-400.00;PD400.00,400.00;",
          "PU-400.00,8400.00;PD400.00,7600.00;", "PU-400.00,7600.00;PD400.00,8400.00;",
          "PU11600.00,8400.00;PD12400.00,7600.00;", "PU11600.00,7600.00;PD12400.00,8400.00;",
          "PU11600.00,400.00;PD12400.00,-400.00;", "PU11600.00,-400.00;PD12400.00,400.00;", "JR0,1,1;"},
         true,
         8,
         {},
         [this] { TrimMarkedJob(); },
         {{left, bottom}, {left, top}, {right, top}, {right, bottom}},
         10},
        // ID authentication: the marks carry their pattern ID, the user ticks the mode's ID box.
        {"id-authentication",
         "<kRZNKSeries>",
         [] { g->tomboPatternInfo = true; },
         [] { g->tomboIDAuthenticateMode = false; },
         {"ZB1;", "JI", "JS", "JD", "PD", "JR0,-1,-1;", "JE;"},
         false,
         1,
         {120}},
        // Marks without a pattern ID: the ID box is off and cannot be ticked, even when it was stored
        // ticked, and the job is a plain repeat job.
        {"id-missing",
         "<kRZNKSeries>",
         [] { g->tomboPatternInfo = false; },
         [] { g->tomboIDAuthenticateMode = true; },
         {"ZB1;", "JS", "JD", "PD", "JR0,", "JE;"},
         false,
         1,
         {},
         nullptr,
         {},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostdoc::CloseAllDocuments();
        SeedPatternID(7);
        if (c.document) {
            UsePlotter(c.model);
            c.document();
        } else {
            MarkedJobOf(c.model, c.marks);
        }
        c.options();
        HostClearRecords();
        Script script;
        bool idBoxEnabled = true, idBoxOn = true;
        script.Do([&](ADMDialogRef) { Measure(300, 200); });
        script.Click(kTomboButton);
        for (int32_t item : c.clicks) script.Click(item);
        script.Do([&](ADMDialogRef) {
            idBoxEnabled = Enabled(120);
            idBoxOn = On(120);
        });
        const std::string received = CutInMode(script, c.caution);
        ASSERT_FALSE(received.empty());
        const std::string readable = simplot::ReadableBytes(received);
        const std::string path =
            std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/tests/dialogs/golden/tombo-" + c.name + ".txt";
        if (const char* update = std::getenv("VELOSTA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1")
            std::ofstream(path) << readable;
        std::ifstream file(path);
        ASSERT_TRUE(file.good()) << path;
        const std::string want((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t at = 0;
        while (at < want.size() && at < readable.size() && want[at] == readable[at]) ++at;
        EXPECT_EQ(readable, want) << "first difference at offset " << at;
        if (c.noID) {
            EXPECT_FALSE(idBoxEnabled);
            EXPECT_FALSE(idBoxOn);
            EXPECT_EQ(received.find("JI"), std::string::npos);
        } else if (!c.clicks.empty()) {
            EXPECT_TRUE(idBoxOn);
        }
        size_t from = 0;
        for (const std::string& command : c.holds) {
            const size_t found = received.find(command, from);
            EXPECT_NE(found, std::string::npos) << simplot::ReadableBytes(command) << " after offset " << from;
            if (found != std::string::npos) from = found + command.size();
        }
        // The drawing: one cut, the 50 mm square, not the marks.
        const simplot::Interpretation read = simplot::InterpretStream(received);
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_FALSE(read.jobs.empty());
        const simplot::PlotJob& job = read.jobs.back();
        ASSERT_EQ(job.CutCount(), c.cuts) << "the marks are not cut";
        // The drawing against the document: sheet millimetres from the area's corner at the plotter's origin
        // (the left bottom one, or the right bottom one with the first value running up the sheet).
        simplot::Affine plot;
        if (IsRightBottomOrigin())
            plot = {0, -1, 1, 0, -left, right};
        else
            plot = {1, 0, 0, 1, -left, -bottom};
        const simplot::Affine toMm = simplot::PointsToMm(plot);
        std::vector<simplot::ExpectedPath> drawing;
        for (const AIRealPoint& p : c.crosses) {
            const double d = c.crossHalfMM * kMM;
            drawing.push_back(simplot::PolygonPath("a", {{p.h - d, p.v + d}, {p.h + d, p.v - d}}, toMm, false));
            drawing.push_back(simplot::PolygonPath("b", {{p.h - d, p.v - d}, {p.h + d, p.v + d}}, toMm, false));
        }
        if (c.crosses.empty()) {
            const double x = 100 + 20 * kMM, y = 100 + 20 * kMM, side = 50 * kMM;
            drawing.push_back(
                simplot::PolygonPath("square", {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, toMm));
        }
        const simplot::DrawingMatch match = simplot::MatchDrawing(job, drawing, {0.1, 0.05, true, &received});
        EXPECT_TRUE(match.ok) << match.report;
        if (c.cuts != 1) {
            DisposePathHandle();
            continue;
        }
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const simplot::KnifeStroke& stroke : job.strokes) {
            if (!stroke.down) continue;
            for (const simplot::MmPoint& p : stroke.points) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
        EXPECT_NEAR(maxX - minX, 50, 0.1);
        EXPECT_NEAR(maxY - minY, 50, 0.1);
        DisposePathHandle();
    }
}

// The sheet-repeat counts typed in the mode reach the job's repeat row: across and down apart (3 and 2),
// in the order of the plotter's axes (a roll cutter's first axis runs down the sheet, a cutting table's
// across it), and the sheet-feed kind with its own count; the dialog keeps what was typed.
TEST_F(TomboModeOfModel, SheetRepeatCountsReachTheJobAcrossAndDownApart) {
    const struct Case {
        const char* model;
        std::function<void()> marks;
        bool sheetFeed;
        const char* row;
    } cases[] = {
        {"<kRZMVSeries>", [] {}, false, "JR0,2,3;"},
        {"<kBW2Series>", SquareMarks, false, "JR0,3,2;"},
        {"<kRZMVSeries>", [] {}, true, "JR1,4,0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.sheetFeed ? " sheet feed" : ""));
        hostdoc::CloseAllDocuments();
        SeedPatternID(7);
        MarkedJobOf(c.model, c.marks);
        g->tomboRepeatType = false;
        g->tomboWidthRepeat = g->tomboHeightRepeat = g->tomboHazaiRepeat = 1;
        HostClearRecords();
        bool shown = false;
        Script script;
        script.Do([&](ADMDialogRef) { Measure(300, 200); });
        script.Click(kTomboButton);
        script.Do([&](ADMDialogRef) {
            shown = c.sheetFeed ? Visible(kTomboHazaiRadio) : Visible(kTomboWidthRepeat) && Visible(kTomboHeightRepeat);
        });
        if (c.sheetFeed) {
            script.Click(kTomboHazaiRadio).SetInt(kTomboHazaiRepeat, 4).Notify(kTomboHazaiRepeat);
        } else {
            script.SetInt(kTomboWidthRepeat, 3).Notify(kTomboWidthRepeat);
            script.SetInt(kTomboHeightRepeat, 2).Notify(kTomboHeightRepeat);
        }
        const std::string received = CutInMode(script);
        EXPECT_TRUE(shown);
        ASSERT_FALSE(received.empty());
        EXPECT_NE(received.find(c.row), std::string::npos) << simplot::ReadableBytes(received);
        if (c.sheetFeed) {
            EXPECT_TRUE(g->tomboRepeatType);
            EXPECT_EQ(g->tomboHazaiRepeat, 4);
        } else {
            EXPECT_EQ(g->tomboWidthRepeat, 3);
            EXPECT_EQ(g->tomboHeightRepeat, 2);
        }
        DisposePathHandle();
    }
}

// Repeat counts stored beyond what the model's fields take (9999 on a roll cutter, 99 on the others; across
// 99 on all) show as the fields' largest in the mode, and the job's repeat row holds what the fields show.
TEST_F(TomboModeOfModel, StoredRepeatCountsBeyondTheModelsLimitsReachTheJobAsShown) {
    const struct Case {
        const char* what;
        const char* model;
        std::function<void()> marks;
        bool sheetFeed;
        int32_t across, down, sheets;
        int32_t item, shown;
        const char* row;
    } cases[] = {
        {"down on a cutting table", "<kBW2Series>", SquareMarks, false, 3, 500, 1, kTomboHeightRepeat, 99, "JR0,3,99;"},
        {"across on a cutting table", "<kBW2Series>", SquareMarks, false, 500, 2, 1, kTomboWidthRepeat, 99,
         "JR0,99,2;"},
        {"down on a roll cutter", "<kRZMVSeries>", [] {}, false, 3, 20000, 1, kTomboHeightRepeat, 9999, "JR0,9999,3;"},
        {"sheets on a roll cutter", "<kRZMVSeries>", [] {}, true, 1, 1, 20000, kTomboHazaiRepeat, 9999, "JR1,9999,0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostdoc::CloseAllDocuments();
        SeedPatternID(7);
        MarkedJobOf(c.model, c.marks);
        g->tomboRepeatType = c.sheetFeed;
        g->tomboWidthRepeat = c.across;
        g->tomboHeightRepeat = c.down;
        g->tomboHazaiRepeat = c.sheets;
        HostClearRecords();
        int32_t shown = 0;
        Script script;
        script.Do([&](ADMDialogRef) { Measure(300, 200); });
        script.Click(kTomboButton);
        script.ReadInt(c.item, &shown);
        const std::string received = CutInMode(script);
        EXPECT_EQ(shown, c.shown);
        ASSERT_FALSE(received.empty());
        EXPECT_NE(received.find(c.row), std::string::npos) << simplot::ReadableBytes(received);
        DisposePathHandle();
    }
}
