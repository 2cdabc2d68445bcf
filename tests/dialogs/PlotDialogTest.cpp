// The plot dialog on documents of the stand-in host, under Xvfb: it opens with the sheet and the art, End
// stores its keys, the document and the selection come back as they were, and the preview, rulers and drag
// frame draw what they should (read back from pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/image.h>
#include <wx/window.h>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "ArtworkFixture.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "CutConditionSelection.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogFixture.h"
#include "PlotDialogModel.h"
#include "PlotDialogUseFixture.h"
#include "PlotInterpreter.h"
#include "PlotLists.h"
#include "PlotParamDialog.h"
#include "Ports.h"
#include "Preferences.h"
#include "Rulers.h"
#include "SerialDevices.h"
#include "SettingDialog.h"
#include "SimulatedPlotter.h"
#include "TestSettings.h"
#include "Ticks.h"
#include "ToolDialogState.h"
#include "core/HostServices.h"
#include "ops/OperationSuites.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

namespace {

// The pixels of a dialog-manager image, through its own suite.
wxImage ImagePixels(ADMImageRef image, int width, int height) {
    wxImage pixels(width, height);
    const uint8_t* bytes = sADMImage->BeginBaseAddressAccess(image);
    if (bytes != nullptr) std::memcpy(pixels.GetData(), bytes, (size_t)width * height * 3);
    sADMImage->EndBaseAddressAccess(image);
    return pixels;
}

bool IsWhite(const wxImage& p, int x, int y) {
    return p.GetRed(x, y) == 255 && p.GetGreen(x, y) == 255 && p.GetBlue(x, y) == 255;
}
bool IsBlack(const wxImage& p, int x, int y) {
    return p.GetRed(x, y) < 40 && p.GetGreen(x, y) < 40 && p.GetBlue(x, y) < 40;
}

class PlotDialog : public PlotDialogFixture {
protected:
    void SetUp() override { SetUpSheet(1000, 1500); }
    // Renders the preview as the dialog does, without a dialog, and reads it back.
    wxImage RenderPreview() {
        ADMImageRef image = sADMImage->Create(g->artViewWidth, g->artViewHeight);
        EXPECT_NE(image, nullptr);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
        EXPECT_EQ(error, 0);
        sADMImage->EndADMDrawer(image);
        const wxImage pixels = ImagePixels(image, g->artViewWidth, g->artViewHeight);
        sADMImage->Destroy(image);
        return pixels;
    }
    // Columns of the preview that show art (anything neither white nor a backdrop) in one row band.
    static std::vector<bool> ArtColumns(const wxImage& p, int top, int bottom) {
        std::vector<bool> columns((size_t)p.GetWidth(), false);
        for (int x = 0; x < p.GetWidth(); ++x)
            for (int y = top; y < bottom && !columns[(size_t)x]; ++y)
                columns[(size_t)x] = !IsWhite(p, x, y) && !(p.GetRed(x, y) == 0 && p.GetGreen(x, y) == 160) &&
                                     !(p.GetRed(x, y) == 160 && p.GetGreen(x, y) == 160) &&
                                     !(p.GetRed(x, y) == 80 && p.GetGreen(x, y) == 128 && p.GetBlue(x, y) == 255);
        return columns;
    }
    static int Runs(const std::vector<bool>& columns) {
        int runs = 0;
        for (size_t x = 0; x < columns.size(); ++x)
            if (columns[x] && (x == 0 || !columns[x - 1])) ++runs;
        return runs;
    }
    void PrepareLayout(int across, int down) {
        InitializeGlobalForPlotDlg();
        ASSERT_EQ(MakePathSet(), 0);
        g->sheetWidth = 1000;
        g->sheetHeight = 1500;
        g->repeatCountH = across;
        g->repeatCountV = down;
        g->horizontalSpace = g->verticalSpace = 20;
        g->frame = false;
        g->zoom = 0.25;
        CalcObjectSize(0);
    }
};

// White and dark (black or red) pixels of the preview, item 172 at 75, 79, 284 x 400 for the left origin.
std::pair<int, int> PreviewCounts(const wxImage& shot) {
    int white = 0, dark = 0;
    for (int y = 79; y < 479; ++y)
        for (int x = 75; x < 359; ++x) {
            white += IsWhite(shot, x, y);
            dark += IsBlack(shot, x, y) || (shot.GetRed(x, y) > 200 && shot.GetGreen(x, y) < 60);
        }
    return {white, dark};
}

TEST_F(PlotDialog, OpensWithTheSheetAndTheArtAndEndStoresItsKeys) {
    Open("cut-job.svg");
    Select("cut-1");
    const std::string before = SavedSvg();
    float sheetWidth = 0, wholeWidth = 0;
    std::string zoom, title;
    wxImage shot;
    Script script;
    script.Do([&](ADMDialogRef dialog) {
        ASSERT_EQ(dialog, g->plotDialog);
        sheetWidth = sADMItem->GetFloatValue(PlotItemRef(kPlotSheetWidth));
        wholeWidth = sADMItem->GetFloatValue(PlotItemRef(kPlotWholeWidth));
        char text[128] = "";
        sADMItem->GetText(PlotItemRef(kPlotZoomText), text, sizeof text);
        zoom = text;
        // A busy display shows the white sheet before the art: the grab is taken again until the art shows.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do SaveDialogScreenshot(dialog, ::testing::TempDir() + "plot-dialog.png", &shot);
        while (!(shot.IsOk() && PreviewCounts(shot).second > 20) && std::chrono::steady_clock::now() < until);
    });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_NEAR(sheetWidth, 1000, 0.01);
    EXPECT_GT(wholeWidth, 100);
    // The sheet fills the preview's height: 400 / 1500 points.
    EXPECT_EQ(zoom, "26.67%");
    // The preview (item 172 at 75, 79, 284 x 400 for the left origin) shows the white sheet and dark art.
    ASSERT_TRUE(shot.IsOk());
    const auto [white, dark] = PreviewCounts(shot);
    EXPECT_GT(white, 30000);
    EXPECT_GT(dark, 20);
    // The document and the selection are as they were.
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(doc->IsSelected(Id("cut-1")));
    EXPECT_FALSE(doc->IsSelected(Id("cut-2")));
    EXPECT_EQ(g->layerList, nullptr);
    // End stored its keys.
    ADMRect bounds{};
    EXPECT_EQ(GetRectPreference("DialogBounds", &bounds), 0);
    EXPECT_GE(bounds.right - bounds.left, kPlotDialogBaseWidth);
    char unit[64] = "";
    EXPECT_EQ(GetStringPreference("Unit", unit, sizeof unit), 0);
    EXPECT_STREQ(unit, "<kUnitMm>");
}

// What the tab item's own draw procedure makes of it, on the dialog's colour as the window has it.
wxImage ItemDrawing(ADMItemRef item, int width, int height) {
    ADMImageRef image = sADMImage->Create(width, height);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, width, height};
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &all);
    sADMDrawer->SetFont(drawer, sADMItem->GetFont(item));  // as the item's own drawer starts
    if (ADMItemDrawProc draw = sADMItem->GetDrawProc(item)) draw(item, drawer);
    sADMImage->EndADMDrawer(image);
    const wxImage pixels = ImagePixels(image, width, height);
    sADMImage->Destroy(image);
    return pixels;
}

// Equal pixels, in the columns left of `width` when it is given (what another item covers is left out).
bool SamePixels(const wxImage& a, const wxImage& b, int width = -1) {
    if (!a.IsOk() || !b.IsOk() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    if (width < 0 || width > a.GetWidth()) width = a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetData() + (size_t)y * a.GetWidth() * 3, b.GetData() + (size_t)y * b.GetWidth() * 3,
                        (size_t)width * 3) != 0)
            return false;
    return true;
}

// Waits until the display shows exactly `expected` in the item's window (every pixel), or gives up after a
// few seconds; `seen` holds the last read.
// The separation strip's right end lies under the option button (item 162): the columns it covers are left out.
bool ScreenShows(ADMItemRef item, const wxImage& expected, wxImage* seen) {
    wxWindow* window = dialogrunner::ControlOf(item);
    int width = -1;
    if (item == PlotItemRef(kPlotSeparationTab)) {
        if (wxWindow* option = dialogrunner::ControlOf(PlotItemRef(kPlotSeparationOption)))
            width = option->GetPosition().x - window->GetPosition().x;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        window->Refresh();
        window->Update();
        dialogrunner::Flush();
        if (GrabScreenPixels(window, seen) && SamePixels(*seen, expected, width)) return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// The three tab strips draw through the shared tab drawing: what the window shows is their drawing, their
// borders follow the captions, and a clicked tab is shown open.
TEST_F(PlotDialog, TabStripsShowTheirCaptionsAndAClickedTabOpens) {
    Open("cut-job.svg");
    Select("cut-1");
    struct Strip {
        int32_t id;
        std::vector<const char*> tags;
        const int32_t* edges;
        bool shown = false;
        std::vector<int32_t> borders, expected;
    } strips[] = {
        {kPlotDisplayTab, {"<kPreviewTabText>", "<kCutLineTabText>"}, g->dispTabEdges, false, {}, {}},
        {kPlotOptionTab, {"<kLayoutTabText>", "<kTilingTabText>"}, g->optionTabEdges, false, {}, {}},
        {kPlotSeparationTab, {"<kColorTabText>", "<kLayerTabText>"}, g->separationTabEdges, false, {}, {}},
    };
    bool secondShown = false, changed = false, topEdgeGrey = false;
    int32_t tabAfterClick = -1;
    wxImage first, second;
    auto check = [&](ADMDialogRef, Strip& strip) {
        ADMItemRef item = PlotItemRef(strip.id);
        wxWindow* window = dialogrunner::ControlOf(item);
        const wxSize size = window->GetClientSize();
        const wxImage drawn = ItemDrawing(item, size.x, size.y);
        wxImage seen;
        strip.shown = ScreenShows(item, drawn, &seen);
        if (!strip.shown)
            drawn.SaveFile(::testing::TempDir() + "tab-drawn-" + std::to_string(strip.id) + ".png", wxBITMAP_TYPE_PNG);
        if (!strip.shown)
            seen.SaveFile(::testing::TempDir() + "tab-" + std::to_string(strip.id) + ".png", wxBITMAP_TYPE_PNG);
        strip.borders.assign(strip.edges, strip.edges + strip.tags.size() + 1);
        // Borders from the caption widths: the selected tab (the first) advances by 20, the others by 15.
        ADMImageRef image = sADMImage->Create(8, 8);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        sADMDrawer->SetFont(drawer, sADMItem->GetFont(item));
        int32_t x = 5;
        strip.expected = {x};
        for (size_t i = 0; i < strip.tags.size(); ++i) {
            x += sADMDrawer->GetTextWidth(drawer, Tag2Msg(strip.tags[i])) + (i == 0 ? 20 : 15);
            strip.expected.push_back(x);
        }
        sADMImage->EndADMDrawer(image);
        sADMImage->Destroy(image);
        if (strip.id == kPlotDisplayTab) first = seen;
    };
    Script script;
    for (Strip& strip : strips) script.Do([&](ADMDialogRef d) { check(d, strip); });
    script.Do([&](ADMDialogRef) {
        // A click in the middle of the second display tab, where the drawing put it.
        const int32_t x = (g->dispTabEdges[1] + g->dispTabEdges[2]) / 2;
        wxWindow* window = dialogrunner::ControlOf(PlotItemRef(kPlotDisplayTab));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(window);
        down.SetPosition(wxPoint(x, 7));
        down.m_leftDown = true;
        window->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(window);
        up.SetPosition(wxPoint(x, 7));
        window->GetEventHandler()->ProcessEvent(up);
    });
    script.Do([&](ADMDialogRef) {
        tabAfterClick = g->dispTab;
        ADMItemRef item = PlotItemRef(kPlotDisplayTab);
        const wxSize size = dialogrunner::ControlOf(item)->GetClientSize();
        secondShown = ScreenShows(item, ItemDrawing(item, size.x, size.y), &second);
        changed = !SamePixels(first, second);
        // The open tab's top edge runs in the tab grey along the top row, from its left border on.
        topEdgeGrey = true;
        for (int32_t x = g->dispTabEdges[1] + 1; x < g->dispTabEdges[2] - 10; ++x)
            topEdgeGrey = topEdgeGrey && second.GetRed(x, 0) == 0x55 && second.GetGreen(x, 0) == 0x55 &&
                          second.GetBlue(x, 0) == 0x55;
    });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.id);
        EXPECT_TRUE(strip.shown) << "the window shows the strip's own drawing";
        EXPECT_EQ(strip.borders, strip.expected);
    }
    EXPECT_EQ(tabAfterClick, 1);
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(changed) << "the strip is drawn again with the second tab open";
    EXPECT_TRUE(topEdgeGrey);
}

// The host may stop drawing the art before its end, as it does when a person presses a button or a key
// meanwhile: the preview shows what was drawn only until the press is answered, and is then drawn again
// whole with nothing else changed in the dialog.
TEST_F(PlotDialog, APreviewTheHostStoppedIsDrawnAgainWhole) {
    Open("cut-job.svg");
    bool partLeavesOut = false, stopped = false, wholeShownAgain = false;
    wxImage whole, part, seen;
    // The window's frame (its top and left edge) is not the item's drawing: the pixels inside it compare.
    auto sameInside = [](const wxImage& a, const wxImage& b) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
        for (int y = 1; y < a.GetHeight() - 1; ++y)
            for (int x = 1; x < a.GetWidth() - 1; ++x)
                if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                    a.GetBlue(x, y) != b.GetBlue(x, y))
                    return false;
        return true;
    };
    Script script;
    script.Do([&](ADMDialogRef) {
        ADMItemRef item = PlotItemRef(kPlotPreview);
        wxWindow* window = dialogrunner::ControlOf(item);
        const wxSize size = window->GetClientSize();
        whole = ItemDrawing(item, size.x, size.y);
        HostDrawArtStopAfter(1);
        part = ItemDrawing(item, size.x, size.y);
        partLeavesOut = !sameInside(part, whole);
        // The window's own drawing stops after the first path; nothing but the preview itself asks for it
        // again.
        HostDrawArtStopAfter(1);
        window->Refresh();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            dialogrunner::Flush();
            stopped = stopped || !HostDrawArtStopPending();
            wholeShownAgain = stopped && GrabScreenPixels(window, &seen) && sameInside(seen, whole);
        } while (!wholeShownAgain && std::chrono::steady_clock::now() < until);
        HostDrawArtStopAfter(-1);
    });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(partLeavesOut) << "a drawing stopped after the first path leaves the others out";
    EXPECT_TRUE(stopped) << "the window's drawing was stopped";
    EXPECT_TRUE(wholeShownAgain);
    if (!wholeShownAgain) seen.SaveFile(::testing::TempDir() + "stopped-preview.png", wxBITMAP_TYPE_PNG);
}

TEST_F(PlotDialog, NothingPlottableShowsNoDataAndOpensNoDialog) {
    NewDocument();
    const std::string before = SavedSvg();
    bool opened = false;
    const RunResult run = RunPlotDialog(Script().Do([&](ADMDialogRef) { opened = true; }), false, 3000);
    EXPECT_FALSE(opened);
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(Tag2Msg("<kNoDataErrorMsg>")), std::string::npos) << alerts[0];
    EXPECT_EQ(SavedSvg(), before);
    (void)run;
}

TEST_F(PlotDialog, PreviewShowsEveryCopyRightOriginRunsLeftwards) {
    Open("cut-job.svg");
    for (bool leftOrigin : {true, false}) {
        SCOPED_TRACE(leftOrigin ? "left origin" : "right origin");
        DisposePathHandle();
        PrepareLayout(3, 2);
        g->leftBottomOrigin = leftOrigin;
        const wxImage p = RenderPreview();
        p.SaveFile(::testing::TempDir() + (leftOrigin ? "copies-left.png" : "copies-right.png"), wxBITMAP_TYPE_PNG);
        // Rows of the first copy (bottom) and the second (one step up): three copies across in each.
        const ADMRect& all = g->artViewRect;
        ASSERT_LT(all.top, all.bottom);
        const int rowHeight = (all.bottom - all.top) / 2;
        const std::vector<bool> bottom = ArtColumns(p, all.bottom - rowHeight + 2, all.bottom - 2);
        const std::vector<bool> top = ArtColumns(p, all.top + 2, all.top + rowHeight - 2);
        EXPECT_EQ(Runs(bottom), 3);
        EXPECT_EQ(Runs(top), 3);
        // The layout starts at the origin's side of the preview and runs away from it.
        if (leftOrigin)
            EXPECT_LT(all.left, 20);
        else
            EXPECT_GT(all.right, g->artViewWidth - 20);
    }
}

TEST_F(PlotDialog, CutLineTabShowsThinBlackLinesAndRestoresStyles) {
    Open("cut-job.svg");
    PrepareLayout(1, 1);
    const AIPathStyle saved = g->colorList[0].pathInfo[0].style;
    g->dispTab = 1;
    const wxImage p = RenderPreview();
    int coloured = 0, black = 0;
    for (int y = 0; y < p.GetHeight(); ++y)
        for (int x = 0; x < p.GetWidth(); ++x) {
            const int r = p.GetRed(x, y), gr = p.GetGreen(x, y), b = p.GetBlue(x, y);
            if (IsBlack(p, x, y))
                ++black;
            else if (std::max({r, gr, b}) - std::min({r, gr, b}) > 60 && !(r == 0 && gr == 160 && b == 160) &&
                     !(r == 80 && gr == 128 && b == 255))
                ++coloured;
        }
    EXPECT_GT(black, 50);
    EXPECT_EQ(coloured, 0) << "no fills or colours on the cut-line tab";
    AIPathStyle now{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(g->colorList[0].pathInfo[0].art, &now), 0);
    EXPECT_EQ(now.fillPaint, saved.fillPaint);
    EXPECT_FLOAT_EQ(now.stroke.width, saved.stroke.width);
}

// The cut lines of a print-and-cut file are strokes without fill: while the colour list names fills, such an
// entry is named by its stroke, so that two cut colours never both read "None". A click on the stroke swatch
// names strokes, and a shape without a stroke keeps its fill's name.
TEST_F(PlotDialog, ColourEntriesAreNamedByTheirPaintedSide) {
    Open("cut-contours.svg");
    for (const char* name : {"contour", "black", "filled"}) Select(name);
    g->separation = 0;
    const auto texts = [](ADMDialogRef) {
        ADMListRef list = sADMItem->GetList(PlotItemRef(kPlotSeparationList));
        std::vector<std::string> shown;
        for (ADMInt32 i = 0; i < sADMList->NumberOfEntries(list); ++i) {
            char text[256] = "";
            sADMEntry->GetText(sADMList->IndexEntry(list, i), text, sizeof text);
            shown.push_back(text);
        }
        return shown;
    };
    std::vector<std::string> fills, strokes;
    Script script;
    script.Do([&](ADMDialogRef d) {
        fills = texts(d);
        SaveDialogScreenshot(d, ::testing::TempDir() + "colour-entries.png", nullptr);
    });
    script.PressEntry(kPlotSeparationList, 0, 48).ReleaseFromEntry(kPlotSeparationList, 0, 2);
    script.Do([&](ADMDialogRef d) { strokes = texts(d); });
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    std::sort(fills.begin(), fills.end());
    std::sort(strokes.begin(), strokes.end());
    const std::vector<std::string> expected = {"CutContour", "R=0 G=0 B=0", "R=255 G=0 B=0"};
    EXPECT_EQ(fills, expected);
    EXPECT_EQ(strokes, expected);
    EXPECT_FALSE(g->colorSeparationFlag) << "the stroke swatch was clicked";
}

TEST_F(PlotDialog, RulerLabelStepFollowsTheZoom) {
    // Millimetres at 0.5 pixels a point: labels every 50 mm, 70.87 pixels apart.
    struct Case {
        double scale;
        double labelPixels;
    } cases[] = {{0.5, 50 * 2.8346457 * 0.5}, {4.0, 5 * 2.8346457 * 4.0}};
    for (const Case& c : cases) {
        InitializeGlobalForPlotDlg();
        std::strcpy(g->unit, "<kUnitMm>");
        g->screenMatrix = AIRealMatrix{(AIReal)c.scale, 0, 0, (AIReal)-c.scale, 0, 400};
        ADMImageRef image = sADMImage->Create(284, 14);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        RulerDrawProc(nullptr, drawer);
        sADMImage->EndADMDrawer(image);
        const wxImage p = ImagePixels(image, 284, 14);
        sADMImage->Destroy(image);
        // Major ticks cross the whole ruler (its last row is below every label and minor tick).
        std::vector<int> major;
        for (int x = 1; x < 284; ++x)
            if (IsBlack(p, x, 13) && IsBlack(p, x, 6) && !IsBlack(p, x - 1, 13)) major.push_back(x);
        ASSERT_GE(major.size(), 2u) << c.scale;
        EXPECT_NEAR(major[0], c.labelPixels, 1.5) << c.scale;
        EXPECT_NEAR(major[1] - major[0], c.labelPixels, 1.5) << c.scale;
    }
}

// An upright ruler's number reads downwards digit by digit: "305" is a 3 over a 0 over a 5, the 5 lowest,
// 9 pixels a digit.
TEST_F(PlotDialog, UprightRulerNumbersStackTheirDigitsTheLastLowest) {
    auto draw = [](const std::vector<std::pair<const char*, int32_t>>& labels) {
        ADMImageRef image = sADMImage->Create(16, 40);
        ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
        sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
        const ADMRect all{0, 0, 16, 40};
        sADMDrawer->FillRect(drawer, &all);
        sADMDrawer->SetFont(drawer, kADMSmallFont);
        sADMDrawer->SetADMColor(drawer, kADMBlackColor);
        for (const auto& [label, y] : labels) DrawRulerDigits(drawer, label, 4, y);
        sADMImage->EndADMDrawer(image);
        const wxImage pixels = ImagePixels(image, 16, 40);
        sADMImage->Destroy(image);
        return pixels;
    };
    const wxImage whole = draw({{"305", 38}});
    const wxImage apart = draw({{"3", 20}, {"0", 29}, {"5", 38}});
    const wxImage reversed = draw({{"5", 20}, {"0", 29}, {"3", 38}});
    auto same = [](const wxImage& a, const wxImage& b) {
        return std::equal(a.GetData(), a.GetData() + 16 * 40 * 3, b.GetData());
    };
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 16; ++x) black += IsBlack(whole, x, y) ? 1 : 0;
    EXPECT_GT(black, 10) << "the digits are drawn";
    EXPECT_TRUE(same(whole, apart));
    EXPECT_FALSE(same(whole, reversed));
}

TEST_F(PlotDialog, DragFrameLeavesThePixelsAsTheyWere) {
    InitializeGlobalForPlotDlg();
    ADMImageRef image = sADMImage->Create(200, 120);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, 200, 120};
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &all);
    sADMImage->EndADMDrawer(image);
    const wxImage blank = ImagePixels(image, 200, 120);

    g->sepDragFrame = ADMRect{10, 20, 150, 38};
    g->sepDragStart = ADMPoint{30, 30};
    g->sepDragTarget = 2;
    g->sepDragIndex = 2;
    drawer = sADMImage->BeginADMDrawer(image);
    SeparationDragFrameDrawProc(nullptr, drawer);
    sADMImage->EndADMDrawer(image);
    const wxImage shown = ImagePixels(image, 200, 120);
    int changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) changed += !IsWhite(shown, x, y);
    EXPECT_GT(changed, 100) << "the dragged entry's frame and the insertion mark show";

    g->sepDragIndex = 3;  // dropped
    drawer = sADMImage->BeginADMDrawer(image);
    SeparationDragFrameDrawProc(nullptr, drawer);
    sADMImage->EndADMDrawer(image);
    const wxImage after = ImagePixels(image, 200, 120);
    sADMImage->Destroy(image);
    EXPECT_EQ(g->sepDragIndex, 0);
    int different = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) different += after.GetRed(x, y) != blank.GetRed(x, y);
    EXPECT_EQ(different, 0);
}

// A dashed frame drawn into a 64 x 48 view: with DrawPatternRect, or (everyDash) every dash of the frame one by one,
// as the frame's rule says, without regard to the view.
wxImage DashedFrame(const ADMRect& rect, int32_t dash, bool everyDash) {
    constexpr int kW = 64, kH = 48;
    ADMImageRef image = sADMImage->Create(kW, kH);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, kW, kH};
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &all);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    if (!everyDash) {
        DrawPatternRect(drawer, &rect, dash);
    } else {
        for (int64_t x = rect.left; x < rect.right; x += 2 * dash)
            for (int32_t y : {rect.top, rect.bottom}) {
                const ADMPoint a{(int32_t)x, y}, b{(int32_t)std::min<int64_t>(x + dash, rect.right), y};
                sADMDrawer->DrawLine(drawer, &a, &b);
            }
        for (int64_t y = rect.top; y < rect.bottom; y += 2 * dash)
            for (int32_t x : {rect.left, rect.right}) {
                const ADMPoint a{x, (int32_t)y}, b{x, (int32_t)std::min<int64_t>(y + dash, rect.bottom)};
                sADMDrawer->DrawLine(drawer, &a, &b);
            }
    }
    sADMImage->EndADMDrawer(image);
    const wxImage pixels = ImagePixels(image, kW, kH);
    sADMImage->Destroy(image);
    return pixels;
}

// The layout's dashed frame shows in the view exactly the dashes of the whole frame, wherever the frame lies against
// the view; a frame that reaches to the ends of the coordinates shows the dashes of a small frame of the same phase
// (its corners a whole number of dash periods apart).
TEST_F(PlotDialog, TheDashedFrameShowsInTheViewTheDashesOfTheWholeFrame) {
    struct Case {
        const char* what;
        ADMRect rect;
        int32_t dash;
        ADMRect same;  // drawn dash by dash for the comparison
        bool seen;     // some of it shows in the view
    } cases[] = {
        {"inside", {5, 5, 50, 40}, 2, {5, 5, 50, 40}, true},
        {"across the left and top", {-7, -5, 30, 20}, 2, {-7, -5, 30, 20}, true},
        {"across the right and bottom", {10, 9, 70, 53}, 3, {10, 9, 70, 53}, true},
        {"around the view", {-13, -11, 77, 59}, 2, {-13, -11, 77, 59}, false},
        {"on the view's top and left edges", {0, 0, 64, 48}, 2, {0, 0, 64, 48}, true},
        {"on the view's right and bottom edges", {-1, -1, 63, 47}, 3, {-1, -1, 63, 47}, true},
        {"one pixel outside all round", {-1, -1, 64, 48}, 3, {-1, -1, 64, 48}, false},
        {"right of the view", {70, 10, 90, 30}, 2, {70, 10, 90, 30}, false},
        {"above and left of the view", {-30, -20, -1, -1}, 2, {-30, -20, -1, -1}, false},
        {"turned inside out", {20, 20, 10, 10}, 2, {20, 20, 10, 10}, false},
        {"two thousand million pixels to the left and down",
         {-1999999998, 10, 50, 1999999998},
         2,
         {-2, 10, 50, 200},
         true},
        {"the ends of the coordinates", {INT32_MIN, INT32_MIN, INT32_MAX, 20}, 2, {-4, -4, 200, 20}, true},
        {"far right, its left edge in view", {30, -2147483644, 2147483000, 2147483000}, 2, {30, -4, 200, 200}, true},
    };
    for (const Case& c : cases) {
        const wxImage shown = DashedFrame(c.rect, c.dash, false), whole = DashedFrame(c.same, c.dash, true);
        EXPECT_TRUE(SamePixels(shown, whole)) << c.what;
        int inked = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x) inked += !IsWhite(shown, x, y);
        EXPECT_EQ(inked > 0, c.seen) << c.what << ": " << inked << " pixels inked";
    }
}

}  // namespace

// The sheet button asks the simulated plotter on a pseudo-terminal.
namespace {

class SheetButton : public PlotDialog {
protected:
    void SetUp() override {
        PlotDialog::SetUp();
        ASSERT_TRUE(plotuse::ConnectSimulatedPlotter(fPlotter));
    }
    void TearDown() override {
        plotuse::DisconnectSimulatedPlotter(fPlotter);
        PlotDialog::TearDown();
    }
    SimulatedPlotter fPlotter;
};

// A reply that cannot be a sheet (limits before the origin, letters) is refused with words that say so; the caution
// icon offers to ask again.
TEST_F(SheetButton, AnswersNormalReversedSilentAndEmpty) {
    Open("cut-job.svg");
    const double k = 0.025 * 72 / 25.4;  // points per plotter step
    struct Case {
        const char* what;
        std::string reply;
        bool silent;
        double width, height;  // expected sheet; 0: unchanged
        bool caution;          // the caution icon beside the sheet button shows
        const char* alert;     // the alert's text, or null for none
    } cases[] = {
        {"normal", "0,0,40000,30000\r", false, 40000 * k, 30000 * k, false, nullptr},
        {"reversed", "40000,30000,0,0\r", false, 0, 0, true, "<kPlotterReplyErrMsg>"},
        {"below zero", "0,0,-100,-100\r", false, 0, 0, true, "<kPlotterReplyErrMsg>"},
        {"letters", "abc\r", false, 0, 0, true, "<kPlotterReplyErrMsg>"},
        {"silent", "", true, 0, 0, true, "<kReadTimeOverMsg>"},
        {"an empty area", "0,0,0,0\r", false, 28.346457, 28.346457, false, nullptr},
    };
    struct Seen {
        float width = 0, height = 0, zoom = 0;
        bool caution = false;
        std::vector<std::string> alerts;
    };
    std::vector<Seen> seen(std::size(cases));
    Script script;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        script.Do([&, c](ADMDialogRef) {
            SimPlotterReplies replies;
            replies.sheet = c.reply;
            fPlotter.SetReplies(replies);
            fPlotter.SetMisbehaviour(c.silent ? SimMisbehaviour::kSilence : SimMisbehaviour::kNone);
            g->sheetWidth = g->sheetHeight = 500;
            HostClearRecords();
        });
        script.Click(kPlotSheetButton);
        script.Do([&, i](ADMDialogRef) {
            seen[i].width = g->sheetWidth;
            seen[i].height = g->sheetHeight;
            seen[i].caution = sADMItem->IsVisible(PlotItemRef(kPlotSheetCautionIcon));
            seen[i].alerts = Alerts();
            sADMItem->SendNotify(PlotItemRef(kPlotZoomSheet), kADMUserChangedNotifier);
            seen[i].zoom = (float)g->zoom;
        });
    }
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script);
    ASSERT_TRUE(run.ok()) << Failures(run);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(seen[i].width, c.width ? c.width : 500, 0.01);
        EXPECT_NEAR(seen[i].height, c.height ? c.height : 500, 0.01);
        EXPECT_EQ(seen[i].caution, c.caution);
        ASSERT_EQ(seen[i].alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_NE(seen[i].alerts[0].find(Tag2Msg(c.alert)), std::string::npos) << seen[i].alerts[0];
        }
        EXPECT_GE(seen[i].zoom, kSmallestZoom);
        EXPECT_LE(seen[i].zoom, kLargestZoom);
    }
}

// The dialog opens on a plotter whose sheet answer cannot be used: the set-up goes on to its end (the first view
// is set) and the caution icon beside the sheet button offers to ask again; the sheet stays as it was.
TEST_F(SheetButton, OpensWholeOnAnAnswerThatIsNoSheet) {
    Open("cut-job.svg");
    g->sheetRead = true;
    for (const char* reply : {"-5,-5,-100,-100\r", "0,0,-100,-100\r", "abc\r"}) {
        SCOPED_TRACE(reply);
        SimPlotterReplies replies;
        replies.sheet = reply;
        fPlotter.SetReplies(replies);
        g->initialZoom = -1;
        float width = 0, initialZoom = 0;
        bool caution = false;
        Script script;
        script.Do([&](ADMDialogRef) {
            caution = sADMItem->IsVisible(PlotItemRef(kPlotSheetCautionIcon));
            initialZoom = (float)g->initialZoom;
            width = g->sheetWidth;
        });
        script.Click(kPlotEndButton);
        const RunResult run = RunPlotDialog(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
        EXPECT_TRUE(caution);
        EXPECT_GE(initialZoom, kSmallestZoom) << "the set-up stopped before the first view";
        EXPECT_NEAR(width, g->initSheetWidth, 0.01);
        EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    }
}

}  // namespace

namespace {

// The Plot button: an entry in use without its media stops the job before anything is sent; otherwise the
// job goes to the simulated plotter, once for each press, with every copy the dialog shows.
TEST_F(SheetButton, PlotSendsTheLayoutAndRefusesAnEntryWithoutItsMedia) {
    Open("cut-job.svg");
    Select("cut-2");  // one circle
    size_t refusedBytes = 99, refusedAlerts = 0;
    bool parameterDialogOpened = false;
    std::string refusedText;
    Script script;
    script.Do([&](ADMDialogRef) {
        fPlotter.ClearReceived();
        HostClearRecords();
        g->colorListColumn = 1;  // the colour list assigns media, and no entry has one
    });
    script.Click(kPlotPlotButton);
    script.Do([&](ADMDialogRef) {
        refusedBytes = fPlotter.Received().size();
        refusedAlerts = Alerts().size();
        if (refusedAlerts > 0) refusedText = Alerts()[0];
        g->colorListColumn = 0;
        sADMItem->SetIntValue(PlotItemRef(kPlotCopiesAcross), 2);
        sADMItem->SendNotify(PlotItemRef(kPlotCopiesAcross), kADMUserChangedNotifier);
        fPlotter.ClearReceived();
        HostClearRecords();
    });
    script.Click(kPlotPlotButton);
    script.Do([&](ADMDialogRef d) { parameterDialogOpened = d != g->plotDialog; });
    script.Click(kPPPlot);
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script, true);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(refusedBytes, 0u);
    EXPECT_TRUE(parameterDialogOpened) << "Plot goes through the plot-parameter dialog";
    ASSERT_EQ(refusedAlerts, 1u);
    EXPECT_NE(refusedText.find(Tag2Msg("<kCutConditionSelectErrMsg>")), std::string::npos) << refusedText;
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    ASSERT_TRUE(fPlotter.WaitForBytes(20, 3000));
    const std::string received = fPlotter.ReceivedText();
    const simplot::Interpretation read = simplot::InterpretStream(received);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_FALSE(read.jobs.empty());
    // One closed circle cut twice, side by side.
    EXPECT_EQ(read.jobs.back().CutCount(), 2u) << simplot::ReadableBytes(received);
    const double circumference = 2 * 3.14159265 * 27;
    EXPECT_NEAR(read.jobs.back().CutLengthMm(), 2 * circumference, 0.02 * circumference);
}

}  // namespace

namespace {

// The settings button opens the settings dialog on its communication tab: Cancel leaves the sheet alone, OK
// asks the plotter for the sheet again. A cancelled plot-parameter dialog sends nothing; the option menu's
// media editing opens the tool and media dialog.
TEST_F(SheetButton, SettingsButtonActsOnOKOnlyAndTheOtherDialogsOpen) {
    Open("cut-job.svg");
    Select("cut-2");
    g->sheetRead = true;
    const double k = 0.025 * 72 / 25.4;
    struct Seen {
        float width = 0;
        size_t bytes = 0;
        intptr_t tabs = 0;
    } cancelled, accepted;
    size_t bytesAfterCancelledPlot = 99;
    bool toolDialogOpened = false;
    auto answerSheet = [&](const char* reply) {
        SimPlotterReplies replies;
        replies.sheet = reply;
        fPlotter.SetReplies(replies);
        g->sheetWidth = g->sheetHeight = 500;
        fPlotter.ClearReceived();
    };
    Script script;
    script.Do([&](ADMDialogRef) { answerSheet("0,0,20000,10000\r"); });
    script.Click(kPlotSetupButton);
    script.Do([&](ADMDialogRef d) { cancelled.tabs = (intptr_t)sADMDialog->GetUserData(d); });
    script.Click(kSetCancel);
    script.Do([&](ADMDialogRef) {
        cancelled.width = g->sheetWidth;
        cancelled.bytes = fPlotter.Received().size();
    });
    script.Click(kPlotSetupButton);
    script.Do([&](ADMDialogRef d) { accepted.tabs = (intptr_t)sADMDialog->GetUserData(d); });
    script.Click(kSetOK);
    script.Do([&](ADMDialogRef) {
        accepted.width = g->sheetWidth;
        accepted.bytes = fPlotter.Received().size();
        fPlotter.ClearReceived();
    });
    // Plot, then Cancel in the plot-parameter dialog: nothing goes to the plotter.
    script.Click(kPlotPlotButton);
    script.Click(kPPCancel);
    script.Do([&](ADMDialogRef) { bytesAfterCancelledPlot = fPlotter.Received().size(); });
    // The option menu's media editing (select all, reset all, a line, the two columns, a line, then it).
    script.AnswerMenu(6);
    script.Click(kPlotSeparationOption);
    script.Do([&](ADMDialogRef d) { toolDialogOpened = d != g->plotDialog; });
    script.Click(kToolCancel);
    script.Click(kPlotEndButton);
    const RunResult run = RunPlotDialog(script, true);
    ASSERT_TRUE(run.ok()) << Failures(run);
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    EXPECT_EQ(cancelled.tabs, kSettingTabCommunication);
    EXPECT_EQ(accepted.tabs, kSettingTabCommunication);
    EXPECT_FLOAT_EQ(cancelled.width, 500);
    EXPECT_EQ(cancelled.bytes, 0u) << "Cancel asks the plotter nothing";
    EXPECT_NEAR(accepted.width, 20000 * k, 0.01);
    EXPECT_GT(accepted.bytes, 0u);
    EXPECT_EQ(bytesAfterCancelledPlot, 0u);
    EXPECT_TRUE(toolDialogOpened);
}

}  // namespace

namespace {

std::string ReadGolden(const std::string& name) {
    std::ifstream in(std::string(VELOSTA_DIALOGS_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Equal bytes, or a readable dump of both from the first differing offset (the received bytes are kept in
// the test's temporary folder).
::testing::AssertionResult SameAsGolden(const std::string& received, const std::string& name) {
    const std::string golden = ReadGolden(name);
    if (!golden.empty() && received == golden) return ::testing::AssertionSuccess();
    std::ofstream(::testing::TempDir() + name, std::ios::binary) << received;
    size_t at = 0;
    while (at < received.size() && at < golden.size() && received[at] == golden[at]) ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    return ::testing::AssertionFailure() << name << " differs at byte " << at
                                         << "\n  golden:   " << simplot::ReadableBytes(golden.substr(from, 160))
                                         << "\n  received: " << simplot::ReadableBytes(received.substr(from, 160));
}

// Jobs separated by layer and by colour, each entry with its own media chosen in the dialog: Plot goes through
// the plot-parameter dialog to the simulated plotter, and each entry is cut with its own condition.
class SeparatedPlot : public SheetButton {
protected:
    void SetUp() override {
        SheetButton::SetUp();
        g->cutConditionCheck = false;  // no caution when the media column is chosen
        UsePlotter("<kRZSeries>");
    }
    void TearDown() override {
        if (fType >= 0) DeleteDOMTree(fType);  // the media made here go; the next use reads the file again
        SheetButton::TearDown();
    }
    // A library of two media of their own, with their own tool, speed and pressure.
    void MakeLibrary() {
        fType = GetCutConditionType();
        ASSERT_EQ(DOMTreeInitialize(fType), 0);
        struct Media {
            const char* name;
            const char *tool, *speed, *press;
        } media[] = {{"Standard", "CT1", "30", "100"}, {"Thick", "CT2", "10", "250"}};
        for (int64_t i = 0; i < 2; ++i) {
            ASSERT_EQ(AddConditionItemValue(fType, i, 0, media[i].name), 0);
            ASSERT_EQ(SetConditionItemValue(fType, i, 0, kFieldTool, media[i].tool), 0);
            ASSERT_EQ(SetConditionItemValue(fType, i, 0, kFieldSpeed, media[i].speed), 0);
            ASSERT_EQ(SetConditionItemValue(fType, i, 0, kFieldPress, media[i].press), 0);
        }
    }
    // Plots the document with the list given (0 colours, 1 layers), entry i getting media media[i]
    // (0 "Standard", 1 "Thick"); answers what the plotter received.
    std::string PlotSeparated(int list, const std::vector<int>& media, std::vector<std::string>* names) {
        Script script;
        script.Do([&, list](ADMDialogRef) {
            MakeLibrary();
            // A click on the list's tab, where the strip drew it.
            wxWindow* tabs = dialogrunner::ControlOf(PlotItemRef(kPlotSeparationTab));
            const int32_t x = (g->separationTabEdges[list] + g->separationTabEdges[list + 1]) / 2;
            for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
                wxMouseEvent mouse(type);
                mouse.SetEventObject(tabs);
                mouse.SetPosition(wxPoint(x, 7));
                mouse.m_leftDown = type == wxEVT_LEFT_DOWN;
                tabs->GetEventHandler()->ProcessEvent(mouse);
            }
        });
        // The option menu's media column (select all, reset all, a line, then it).
        script.AnswerMenu(3);
        script.Click(kPlotSeparationOption);
        for (size_t i = 0; i < media.size(); ++i) {
            // A click in the entry's condition column opens its popup of media.
            script.AnswerMenu(media[i]);
            script.Do([i](ADMDialogRef d) {
                ADMListRef entries = sADMItem->GetList(PlotItemRef(kPlotSeparationList));
                ADMRect bounds{};
                sADMEntry->GetBoundsRect(sADMList->IndexEntry(entries, (int32_t)i), &bounds);
                Script click;
                click.MouseDown(kPlotSeparationList, 260, bounds.top + 5)
                    .MouseUp(kPlotSeparationList, 260, bounds.top + 5);
                for (const auto& step : click.steps) step(d);
            });
        }
        script.Do([&, names](ADMDialogRef) {
            for (size_t i = 0; i < media.size(); ++i)
                names->push_back(GetCutConditionName((int64_t)i) ? GetCutConditionName((int64_t)i) : "");
            fPlotter.ClearReceived();
        });
        script.Click(kPlotPlotButton);
        script.Click(kPPPlot);
        script.Click(kPlotEndButton);
        const RunResult run = RunPlotDialog(script);
        EXPECT_TRUE(run.ok()) << Failures(run);
        EXPECT_TRUE(Alerts().empty()) << Alerts().front();
        EXPECT_TRUE(fPlotter.WaitForBytes(20, 3000));
        return fPlotter.ReceivedText();
    }
    int16_t fType = -1;
};

TEST_F(SeparatedPlot, LayersEachWithTheirOwnMedia) {
    Open("two-layers.svg");
    std::vector<std::string> names;
    const std::string received = PlotSeparated(1, {1, 0}, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Thick", "Standard"}));
    EXPECT_TRUE(SameAsGolden(received, "separated-layers.txt"));
}

TEST_F(SeparatedPlot, ColoursEachWithTheirOwnMedia) {
    Open("two-layers.svg");
    std::vector<std::string> names;
    const std::string received = PlotSeparated(0, {0, 1}, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Thick"}));
    EXPECT_TRUE(SameAsGolden(received, "separated-colours.txt"));
}

}  // namespace
