// The plot dialog's register-mark mode under Xvfb, against the simulated plotter on a pseudo-terminal: the
// marks make the sheet, the plotter's "JO;" measurement is checked within 5 %, the measurement rows and the
// correction, the caution for a missing width, the layout restored when the mode goes off, and the bytes
// of a marked job cut in the mode.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotDialog.h"
#include "PlotParamDialog.h"
#include "PlotDialogModel.h"
#include "PlotInterpreter.h"
#include "PlotLists.h"
#include "Ports.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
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

std::string Failures(const RunResult& result) {
    std::string all;
    for (const std::string& f : result.failures) all += f + "\n";
    return all;
}

class TomboMode : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        g->openPath = g->lineWidth = g->otherCheck = false;
        g->sheetRead = false;
        g->initSheetWidth = 2000;
        g->initSheetHeight = 2000;
        std::strcpy(g->unit, "<kUnitMm>");
        std::strcpy(g->initDispType, "<kInitDispSheetSizeRadio>");
        std::strcpy(g->plotter, "<kRZLQSeries>");   // measures the mark distance itself
        std::strcpy(g->command, "<TPL-IIc>");
        std::strcpy(g->stepSize, "0.025mm");
        g->dialogBounds = ADMRect{40, 40, 40 + kPlotDialogBaseWidth, 40 + kPlotDialogBaseHeight};
        g->optionTab = 2;
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
        g->portType = 0;
        std::strcpy(g->port, "sim");
        HostClearRecords();
    }
    void TearDown() override {
        PortClose();
        PlatformClearSerialDevices();
        fPlotter.Stop();
        DisposePathHandle();
        ArtworkTest::TearDown();
    }
    // L marks of 10 mm around an area of the given size in millimetres, with a 100 mm square to cut inside.
    void MarkedJob(double widthMM, double heightMM) {
        NewDocument();
        const ArtId layer = doc->LayerAt(doc->NthLayer(0))->group;
        const double right = 100 + widthMM * kMM, top = 100 + heightMM * kMM;
        const ArtId area = AddPath(*doc, layer,
                                   Corners({{100, (AIReal)top}, {(AIReal)right, (AIReal)top}, {(AIReal)right, 100},
                                            {100, 100}}),
                                   true, false, true);
        g->tomboShape = 1;
        g->tomboSize = (float)(10 * kMM);
        ASSERT_EQ(MakeTombo(Handle(area)), kNoErr);
        ASSERT_EQ(sAIArt->DisposeArt(Handle(area)), kNoErr);
        const double s = 100 * kMM, x = 100 + 50 * kMM, y = 100 + 50 * kMM;
        AddPath(*doc, layer,
                Corners({{(AIReal)x, (AIReal)(y + s)}, {(AIReal)(x + s), (AIReal)(y + s)}, {(AIReal)(x + s), (AIReal)y},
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
    std::vector<std::string> Alerts() const {
        std::vector<std::string> alerts;
        for (const std::string& r : HostRecords())
            if (r.rfind("alert", 0) == 0) alerts.push_back(r);
        return alerts;
    }
    static std::string Text(int32_t id) {
        char text[256] = "";
        sADMItem->GetText(PlotItemRef(id), text, sizeof text);
        return text;
    }
    RunResult Run(const Script& script) { return RunWithScript([&] { PlotDlg(false); return 0; }, script, 30000); }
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
    return Layout{g->sheetWidth, g->sheetHeight, g->scaleX,     g->scaleY, g->repeatCountH, g->repeatCountV, g->frame,
                  g->originLock, g->zoom,        g->scrollX,    g->scrollY, g->previewTool, g->plotDlgMode};
}

}  // namespace

TEST_F(TomboMode, OnWithTheMeasurementAndOffWithTheLayoutBack) {
    MarkedJob(520, 300);
    Layout before{}, on{}, off{};
    std::string button, buttonOff, size, plotterWidth, dataWidth, correctionWidth, correctionHeight;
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
    });
    script.Click(kTomboButton);
    script.Click(1);   // caution 40: the scale goes back to 100 %
    script.Do([&](ADMDialogRef) {
        on = Snapshot();
        buttonOff = Text(kTomboButton);
        size = Text(103);
        plotterWidth = Text(107);
        dataWidth = Text(112);
        correctionWidth = Text(117);
        correctionHeight = Text(119);
        rowsShown = sADMItem->IsVisible(PlotItemRef(117));
    });
    script.Click(kTomboButton);
    script.Do([&](ADMDialogRef) { off = Snapshot(); });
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
}

TEST_F(TomboMode, AMeasurementMoreThanFivePercentOffIsRefused) {
    struct Case {
        const char* what;
        double dataWidth, measuredWidth, measuredHeight;
        const char* alert;   // null: the mode goes on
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
    script.Click(4).Click(1);   // caution 9: don't show again, OK
    script.Do([&](ADMDialogRef) {
        firstMode = g->plotDlgMode;
        plotterWidth = Text(107);
        correction = Text(117);
    });
    script.Click(kTomboButton);   // off
    script.Click(kTomboButton);   // on again: no caution this time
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
    script.Do([&](ADMDialogRef) { fPlotter.ClearReceived(); });
    script.Click(kPlotPlotButton);
    script.Click(kPPPlot);   // Plot in the plot-parameter dialog
    script.Click(kPlotEndButton);
    const RunResult run = Run(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    ASSERT_TRUE(fPlotter.WaitForBytes(20, 3000));
    const std::string received = fPlotter.ReceivedText();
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
    std::strcpy(g->plotter, "<kRZNKSeries>");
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
