// The mouse tools of the plot dialog's preview, driven with real mouse events in the open dialog under Xvfb:
// the arrow tool's handle areas and drags, the zoom tool's clicks and band, the hand, and the direct arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/image.h>

#include "ADMDialog.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialog.h"
#include "PlotDialogFixture.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "PreviewTools.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;

namespace {

constexpr int32_t kShift = 0x20, kOption = 0x80;

// Runs runner steps at once from inside a step, where the coordinates are known only while the dialog runs,
// and waits until the preview has painted with the zoom and scroll as they are now: the tools read the
// placement that the last painting left.
void RunPreviewNow(ADMDialogRef dialog, const Script& script) {
    for (const auto& step : script.steps) step(dialog);
    ADMItemRef preview = PlotItemRef(kPlotPreview);
    AIRealMatrix expected{};
    MakeSheet2ScreenMatrix(&expected);
    for (int round = 0; round < 1000; ++round) {
        dialogrunner::Flush();
        if (g->screenMatrix.a == expected.a && g->screenMatrix.tx == expected.tx && g->screenMatrix.ty == expected.ty)
            return;
        sADMItem->Invalidate(preview);
        sADMItem->Update(preview);
    }
    ADD_FAILURE() << "the preview did not paint";
}

// Paints the preview now: a drag's release leaves the painting to the toolkit, and the layout's frame that the
// handles are found by is where the last painting placed it.
void PaintNow() {
    ADMItemRef preview = PlotItemRef(kPlotPreview);
    sADMItem->Invalidate(preview);
    sADMItem->Update(preview);
    dialogrunner::Flush();
}

struct PreviewLayout {
    float x, y, w, h;
};
PreviewLayout Now() { return PreviewLayout{g->layoutOriginX, g->layoutOriginY, g->objectWidth, g->objectHeight}; }

class PreviewTools : public PlotDialogFixture {
protected:
    void SetUp() override { SetUpSheet(2000, 3000); }
    // Runs the plot dialog on the document with one step that does the work, then ends it.
    void RunDialog(const std::function<void(ADMDialogRef)>& body) {
        Script script;
        script.Do(body).Click(kPlotEndButton);
        const RunResult run = RunPlotDialog(script);
        ASSERT_TRUE(run.ok()) << Failures(run);
        for (const std::string& r : HostRecords()) EXPECT_NE(r.rfind("alert", 0), 0u) << r;
    }
    // Sets the zoom through its field and lets the preview paint, so that the layout frame is placed.
    static void Zoom(ADMDialogRef dialog, const char* percent) {
        RunPreviewNow(dialog, Script().SetText(kPlotZoomText, percent).Notify(kPlotZoomText));
    }
    static void Tool(ADMDialogRef dialog, int32_t tool) { RunPreviewNow(dialog, Script().Click(tool)); }
};

TEST_F(PreviewTools, ArrowHandleAreasAndTheirDrags) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Zoom(dialog, "50%");
        g->chainLock = 1;  // width and height apart
        ASSERT_DOUBLE_EQ(g->zoom, 0.5);
        // Press at a point relative to the layout frame, drag 20 pixels to the right, release.
        struct Case {
            const char* name;
            int dx, dy;            // from the frame's left line, vertical middle
            PreviewLayout change;  // expected change of origin and size in points
        } cases[] = {
            {"exactly on the left line: left-edge resize, the right side stays", 0, 0, {40, 0, -40, 0}},
            {"4 pixels inside: a move", 4, 0, {40, 0, 0, 0}},
            {"4 pixels outside: nothing", -4, 0, {0, 0, 0, 0}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ADMRect frame = g->artViewRect;
            const PreviewLayout before = Now();
            const int x = frame.left + c.dx, y = (frame.top + frame.bottom) / 2 + c.dy;
            RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, y, x + 20, y));
            const PreviewLayout after = Now();
            EXPECT_NEAR(after.x - before.x, c.change.x, 0.05);
            EXPECT_NEAR(after.y - before.y, c.change.y, 0.05);
            EXPECT_NEAR(after.w - before.w, c.change.w, 0.05);
            EXPECT_NEAR(after.h - before.h, c.change.h, 0.05);
        }
        // The right edge dragged by 100 pixels at zoom 0.5: 200 points wider, the height as it was.
        ADMRect frame = g->artViewRect;
        PreviewLayout before = Now();
        int y = (frame.top + frame.bottom) / 2;
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, frame.right, y, frame.right + 100, y));
        EXPECT_NEAR(Now().w - before.w, 200, 0.05);
        EXPECT_NEAR(Now().h, before.h, 0.05);
        EXPECT_NEAR(sADMItem->GetFloatValue(PlotItemRef(kPlotWholeWidth)), Now().w, 0.05) << "the field shows it";
        // With shift the height grows in proportion, and the lock is as it was afterwards.
        frame = g->artViewRect;
        before = Now();
        y = (frame.top + frame.bottom) / 2;
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, frame.right, y, frame.right + 100, y, kShift));
        EXPECT_NEAR(Now().w - before.w, 200, 0.05);
        EXPECT_NEAR(Now().h / before.h, Now().w / before.w, 1e-3);
        EXPECT_EQ(g->chainLock, 1);
        // A move far to the left stops at the sheet's origin.
        frame = g->artViewRect;
        ASSERT_GE(g->layoutOriginX, 0);
        const int cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, cx, cy, cx - 2000, cy));
        EXPECT_EQ(g->layoutOriginX, 0);
    });
}

// While the layout is dragged the preview shows the picture from before the drag with the layout's frame
// inverted where the layout is now; the release draws the art where it went.
TEST_F(PreviewTools, AnArrowDragShowsTheFrameOverThePictureAndTheReleaseDrawsTheArt) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Zoom(dialog, "50%");
        const int W = g->artViewWidth, H = g->artViewHeight;
        ADMImageRef image = sADMImage->Create(W, H);
        auto picture = [&] {
            RunPreviewNow(dialog, Script().DrawItemInto(kPlotPreview, image));
            return dialogrunner::PixelsOf(image);
        };
        const wxImage before = picture();
        const ADMRect start = g->artViewRect;
        const int x = (start.left + start.right) / 2, y = (start.top + start.bottom) / 2;
        RunPreviewNow(dialog, Script()
                                  .MouseDown(kPlotPreview, x, y)
                                  .MouseMove(kPlotPreview, x + 15, y, true)
                                  .MouseMove(kPlotPreview, x + 30, y, true));
        const wxImage during = picture();
        const ADMRect frame = g->artViewRect;
        EXPECT_EQ(frame.left - start.left, 30) << "the frame is where the layout is now";
        EXPECT_EQ(frame.right - start.right, 30);
        // Every changed pixel lies on the new frame's lines and is the inverse of what was there.
        int changed = 0, inverted = 0, offFrame = 0;
        for (int py = 0; py < H; ++py) {
            for (int px = 0; px < W; ++px) {
                const bool same = during.GetRed(px, py) == before.GetRed(px, py) &&
                                  during.GetGreen(px, py) == before.GetGreen(px, py) &&
                                  during.GetBlue(px, py) == before.GetBlue(px, py);
                if (same) continue;
                ++changed;
                inverted += during.GetRed(px, py) == 255 - before.GetRed(px, py) &&
                            during.GetGreen(px, py) == 255 - before.GetGreen(px, py) &&
                            during.GetBlue(px, py) == 255 - before.GetBlue(px, py);
                const bool onVertical = (std::abs(px - frame.left) <= 1 || std::abs(px - frame.right) <= 1) &&
                                        py >= frame.top - 1 && py <= frame.bottom + 1;
                const bool onHorizontal = (std::abs(py - frame.top) <= 1 || std::abs(py - frame.bottom) <= 1) &&
                                          px >= frame.left - 1 && px <= frame.right + 1;
                offFrame += !onVertical && !onHorizontal;
            }
        }
        EXPECT_EQ(offFrame, 0) << "the art is not drawn again during the drag";
        EXPECT_EQ(inverted, changed);
        EXPECT_GE(changed, (frame.right - frame.left) + (frame.bottom - frame.top)) << "the frame is drawn";
        RunPreviewNow(dialog, Script().MouseUp(kPlotPreview, x + 30, y));
        const wxImage after = picture();
        EXPECT_EQ(g->artViewRect.left, frame.left);
        int differ = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) differ += after.GetRed(px, py) != during.GetRed(px, py);
        EXPECT_GT(differ, 2 * (frame.right - frame.left)) << "the art is drawn at its new place";
        sADMImage->Destroy(image);
    });
}

TEST_F(PreviewTools, LimitCheck2KeepsTheLayoutInThePlotArea) {
    Open("cut-job.svg");
    Select("cut-1");
    InitializeGlobalForPlotDlg();
    ASSERT_EQ(MakePathSet(), 0);
    CalcObjectSize(0);
    const float W = g->objectWidth, H = g->objectHeight;
    struct Case {
        const char* name;
        int32_t id;
        float x, y, startX, startY;
        float wantX, wantY;
    } cases[] = {
        {"a move past the far end stops at it", kPlotOriginX, kPlotAreaLimit, 10, 5, 5, kPlotAreaLimit - W, 10},
        {"a move below 0 from 0 or more stops at 0", kPlotOriginX, -30, 10, 5, 5, 0, 10},
        {"a drag that began beyond 0 stops where it began", kPlotOriginX, -30, 10, -20, 5, -20, 10},
        {"beyond 0 but not past the start it may stay", kPlotOriginX, -10, 10, -20, 5, -10, 10},
        {"the same for Y", kPlotOriginY, 5, -7, 5, 3, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->layoutOriginX = c.x;
        g->layoutOriginY = c.y;
        g->objectWidth = W;
        g->objectHeight = H;
        LimitCheck2(c.id, c.startX, c.startY);
        EXPECT_FLOAT_EQ(g->layoutOriginX, c.wantX);
        EXPECT_FLOAT_EQ(g->layoutOriginY, c.wantY);
    }
    // A width past the plot area is cut back to it, 0.02 pt short.
    g->layoutOriginX = 1000;
    g->layoutOriginY = 0;
    g->objectWidth = kPlotAreaLimit;
    CalcObjectSize(kPlotCopyWidth);
    LimitCheck2(kPlotCopyWidth, 1000, 0);
    EXPECT_TRUE(LimitCheck(false, 0));
    EXPECT_NEAR(g->objectWidth, kPlotAreaLimit - 1000 - 0.02f, 0.05);
}

TEST_F(PreviewTools, FreeTileLinesKeepTenMillimetresApartEqualTilesTakeTheirSize) {
    InitializeGlobalForPlotDlg();
    constexpr float kTen = 28.346457f;
    g->tileSizeType = 0;
    const float lines[] = {300, 600, 900};
    struct Case {
        const char* name;
        int32_t index;
        float dx, want;
    } cases[] = {
        {"towards the next line: stops 10 mm before it", 1, 295.8f, 900 - kTen},
        {"towards the previous line: stops 10 mm after it", 1, -290, 300 + kTen},
        {"the first line stops 10 mm from 0", 0, -1000, kTen},
        {"a free move in between", 1, 50, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 20; ++k) g->tileLineX[k] = g->tileLineY[k] = k < 3 ? lines[k] : kPlotAreaLimit;
        DragTileLine(true, c.index, lines[c.index], c.dx, 0);
        EXPECT_FLOAT_EQ(g->tileLineX[c.index], c.want);
        DragTileLine(false, c.index, lines[c.index], 0, c.dx);
        EXPECT_FLOAT_EQ(g->tileLineY[c.index], c.want);
    }
    // Equal tiles: the second line dragged to 800 makes tiles of 400.
    g->tileSizeType = 1;
    DragTileLine(true, 1, 600, 200, 0);
    EXPECT_FLOAT_EQ(g->tileWidth, 400);
}

TEST_F(PreviewTools, AFreeTileLineDraggedStopsTenMillimetresFromItsNeighbour) {
    Open("cut-job.svg");
    RunDialog([&](ADMDialogRef dialog) {
        g->optionTab = 1;  // the tiling tab: tile set-up mode
        RunPreviewNow(dialog, Script().Notify(kPlotOptionTab).Click(86));
        ASSERT_EQ(g->plotDlgMode, 2);
        ASSERT_EQ(g->tileSizeType, 0) << "tiles by hand: free lines";
        Zoom(dialog, "100%");
        const float first = g->layoutOriginX + g->objectWidth * 0.25f,
                    second = g->layoutOriginX + g->objectWidth * 0.5f;
        for (int k = 0; k < 20; ++k) g->tileLineX[k] = g->tileLineY[k] = kPlotAreaLimit;
        g->tileLineX[0] = first;
        g->tileLineX[1] = second;
        RunPreviewNow(dialog, Script().Notify(kPlotPreview));
        AIRealPoint onLine{first, g->layoutOriginY + g->objectHeight / 2}, pixel{};
        MatrixXformPoint(&g->screenMatrix, &onLine, &pixel);
        const int x = (int)std::lround(pixel.h), y = (int)std::lround(pixel.v);
        // to 5 mm before the second line (zoom 1: a pixel is a point)
        const int to = x + (int)std::lround(second - first - 5 * 2.8346457);
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, y, to, y));
        EXPECT_NEAR(g->tileLineX[0], second - 28.346457f, 1e-3);
        EXPECT_EQ(g->tileLineX[1], second);
        EXPECT_EQ(g->selectedTileLineX, 0);
    });
}

TEST_F(PreviewTools, ZoomClickOptionClickLimitAndBand) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Tool(dialog, kPlotZoomTool);
        ASSERT_EQ(g->previewTool, 3);
        const int w = g->artViewWidth, h = g->artViewHeight;
        // A click at 100 % gives 200 %, centred on the clicked point of the sheet.
        Zoom(dialog, "100%");
        RunPreviewNow(dialog, Script().SetFloat(kPlotHorizontalScroll, 100).Notify(kPlotHorizontalScroll));
        const AIRealMatrix before = g->screenMatrix;
        const ADMPoint click{150, 200};
        AIRealPoint sheet{};
        const AIRealPoint pixel{(AIReal)click.x, (AIReal)click.y};
        MatrixInvertXformPoint(&before, &pixel, &sheet);
        RunPreviewNow(dialog,
                      Script().MouseDown(kPlotPreview, click.x, click.y).MouseUp(kPlotPreview, click.x, click.y));
        EXPECT_DOUBLE_EQ(g->zoom, 2.0);
        char text[64] = "";
        sADMItem->GetText(PlotItemRef(kPlotZoomText), text, sizeof text);
        EXPECT_STREQ(text, "200.00%");
        EXPECT_NEAR(g->scrollX, std::max(0.0, sheet.h - (w / 2.0) / 2.0), 0.5);
        EXPECT_NEAR(g->scrollY, std::max(0.0, sheet.v - (h / 2.0) / 2.0), 0.5);
        EXPECT_FALSE(g->dragRectShown);

        // Option-click at 100 % gives 50 %.
        Zoom(dialog, "100%");
        RunPreviewNow(dialog,
                      Script().MouseDown(kPlotPreview, 100, 100, kOption).MouseUp(kPlotPreview, 100, 100, kOption));
        EXPECT_DOUBLE_EQ(g->zoom, 0.5);

        // At 6400 % a click changes nothing, and the band is hidden.
        Zoom(dialog, "6400%");
        const double scrollX = g->scrollX;
        RunPreviewNow(dialog, Script().MouseDown(kPlotPreview, 100, 100).MouseMove(kPlotPreview, 100, 100, true));
        EXPECT_TRUE(g->dragRectShown);
        RunPreviewNow(dialog, Script().MouseUp(kPlotPreview, 100, 100));
        EXPECT_DOUBLE_EQ(g->zoom, 64.0);
        EXPECT_EQ(g->scrollX, scrollX);
        EXPECT_FALSE(g->dragRectShown);

        // A band of 142 x 100 pixels at zoom 1 in a 284 x 400 preview zooms to 2, centred on its middle.
        Zoom(dialog, "100%");
        RunPreviewNow(dialog, Script().SetFloat(kPlotHorizontalScroll, 300).Notify(kPlotHorizontalScroll));
        const AIRealMatrix m = g->screenMatrix;
        AIRealPoint a{}, b{};
        const AIRealPoint pa{40, 100}, pb{182, 200};
        MatrixInvertXformPoint(&m, &pa, &a);
        MatrixInvertXformPoint(&m, &pb, &b);
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, 40, 100, 182, 200));
        ASSERT_EQ(w, 284);
        ASSERT_EQ(h, 400);
        EXPECT_DOUBLE_EQ(g->zoom, 2.0);
        EXPECT_NEAR(g->scrollX, (a.h + b.h) / 2 - (w / 2.0) / 2.0, 0.5);
        EXPECT_NEAR(g->scrollY, std::max(0.0, (a.v + b.v) / 2 - (h / 2.0) / 2.0), 0.5);
    });
}

TEST_F(PreviewTools, HandScrollsByThePointersMove) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Tool(dialog, kPlotHandTool);
        Zoom(dialog, "200%");
        RunPreviewNow(dialog, Script().SetFloat(kPlotHorizontalScroll, 500).Notify(kPlotHorizontalScroll));
        ADMItemRef v = PlotItemRef(kPlotVerticalScroll);
        RunPreviewNow(
            dialog,
            Script().SetFloat(kPlotVerticalScroll, sADMItem->GetMaxFloatValue(v) - 400).Notify(kPlotVerticalScroll));
        const double x0 = g->scrollX, y0 = g->scrollY;
        ASSERT_NEAR(x0, 500, 0.01);
        // The sheet follows the hand: right and down by 40 and 30 pixels shows what lay left and above.
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, 100, 100, 140, 130));
        EXPECT_NEAR(g->scrollX, x0 - 40 / 2.0, 0.01);
        EXPECT_NEAR(g->scrollY, y0 + 30 / 2.0, 0.01);
    });
}

TEST_F(PreviewTools, DirectArrowPicksACompoundPathWholeAndMovesBothCopies) {
    NewDocument();
    const ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    ArtId compound = 0;
    ASSERT_EQ(doc->NewArt(kCompoundPathArt, kPlaceInsideOnTop, layerGroup, &compound), kNoErr);
    const ArtId outer =
        AddPath(*doc, compound, Corners({{100, 100}, {100, 300}, {300, 300}, {300, 100}}), true, false, true);
    const ArtId inner =
        AddPath(*doc, compound, Corners({{150, 150}, {250, 150}, {250, 250}, {150, 250}}), true, false, true);
    AddPath(*doc, layerGroup, Corners({{400, 100}, {400, 200}, {500, 200}, {500, 100}}), true, false, true);
    doc->SelectAll();
    (void)outer;
    RunDialog([&](ADMDialogRef dialog) {
        Tool(dialog, kPlotDirectArrowTool);
        Zoom(dialog, "50%");
        // Every copy in both lists, with its bounds now.
        struct Copy {
            PathInfo* record;
            AIRealRect bounds;
        };
        auto copies = [&] {
            std::vector<Copy> all;
            for (int16_t i = 0; i < g->layerCount; ++i)
                for (int32_t k = 0; k < g->layerList[i].pathCount; ++k)
                    all.push_back({&g->layerList[i].pathInfo[k], {}});
            for (int16_t i = 0; i < g->colorCount; ++i)
                for (int32_t k = 0; k < g->colorList[i].pathCount; ++k)
                    all.push_back({&g->colorList[i].pathInfo[k], {}});
            for (Copy& c : all) sAIArt->GetArtBounds(c.record->art, &c.bounds);
            return all;
        };
        const std::vector<Copy> before = copies();
        ASSERT_EQ(before.size(), 6u) << "three paths, each in the layer and the colour list";
        // Press on the inner ring's edge of the layer list's copy (its work copy lies where the original was).
        AIRealPoint onInner{150, 200};
        AIRealPoint pixel{};
        MatrixXformPoint(&g->sheetMatrix, &onInner, &pixel);
        const int x = (int)std::lround(pixel.h), y = (int)std::lround(pixel.v);
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, y, x + 20, y));
        const std::vector<Copy> after = copies();
        int picked = 0;
        for (size_t k = 0; k < after.size(); ++k) {
            const bool isApart = before[k].bounds.left > 399;  // the work copies of the separate square
            SCOPED_TRACE(k);
            EXPECT_EQ(after[k].record->hit, !isApart);
            picked += after[k].record->hit;
            const double moved = after[k].bounds.left - before[k].bounds.left;
            if (isApart)
                EXPECT_NEAR(moved, 0, 1e-3);
            else
                EXPECT_NEAR(moved, 20 / 0.5, 0.6) << "20 pixels at zoom 0.5";
        }
        EXPECT_EQ(picked, 4) << "both members of the compound path, in both lists";
        (void)inner;
    });
}

}  // namespace

// The arrow tool's corner handles, each dragged 20 pixels outwards both ways at zoom 0.5 with width and
// height apart: the layout grows 40 points each way and the opposite corner stays where it was; the bottom
// edge dragged far past the top stops at the least height (a hundredth of the art's own), the top staying.
TEST_F(PreviewTools, ArrowCornerHandlesKeepTheOppositeCornerAndTheBottomEdgeItsLeastHeight) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Zoom(dialog, "50%");
        g->chainLock = 1;
        const struct Case {
            const char* name;
            bool right, top;  // the corner
        } cases[] = {
            {"top right", true, true},
            {"top left", false, true},
            {"bottom right", true, false},
            {"bottom left", false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const ADMRect frame = g->artViewRect;
            const PreviewLayout before = Now();
            const int x = c.right ? frame.right : frame.left, y = c.top ? frame.top : frame.bottom;
            const int toX = x + (c.right ? 20 : -20), toY = y + (c.top ? -20 : 20);
            RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, y, toX, toY));
            const PreviewLayout after = Now();
            EXPECT_NEAR(after.w - before.w, 40, 0.05);
            EXPECT_NEAR(after.h - before.h, 40, 0.05);
            // The opposite corner, in sheet points, stays.
            const float oppositeX = c.right ? before.x : before.x + before.w;
            const float oppositeXAfter = c.right ? after.x : after.x + after.w;
            EXPECT_NEAR(oppositeXAfter, oppositeX, 0.05);
            // The layout's origin is its bottom, y up.
            const float oppositeY = c.top ? before.y : before.y + before.h;
            const float oppositeYAfter = c.top ? after.y : after.y + after.h;
            EXPECT_NEAR(oppositeYAfter, oppositeY, 0.05);
        }
        const ADMRect frame = g->artViewRect;
        const PreviewLayout before = Now();
        const int x = (frame.left + frame.right) / 2;
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, frame.bottom, x, frame.top - 200));
        const PreviewLayout after = Now();
        EXPECT_GE(after.h, g->originalHeight / 100 - 0.01);
        EXPECT_LT(after.h, before.h / 20);
        // The top stays, within the tenth of a point that the height's trip through the scale may add.
        EXPECT_NEAR(after.y + after.h, before.y + before.h, 0.15);
        EXPECT_NEAR(after.w, before.w, 0.05);
    });
}

// The top edge with width and height apart: dragged up past the plot area it stops 0.02 pt short of it;
// dragged down with the two linked the width shrinks in proportion; dragged down past the bottom it stops at
// the least height (a hundredth of the art's own and a tenth of a point). The bottom stays every time.
TEST_F(PreviewTools, ArrowTopEdgeStopsAtThePlotAreaAndTheLeastHeightWithTheBottomInPlace) {
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        Zoom(dialog, "25%");
        RunPreviewNow(dialog, Script().SetBool(kPlotChainCheck, true).Click(kPlotChainCheck));
        ASSERT_FALSE(IsChainLock()) << "width and height apart";
        // The layout 100 points below the end of the plot area, with the end of the plot area in view.
        const float room = 100;
        const float nearTop = kPlotAreaLimit - g->objectHeight - room;
        RunPreviewNow(dialog, Script().SetFloat(kPlotOriginY, nearTop).Notify(kPlotOriginY));
        ASSERT_NEAR(g->layoutOriginY, nearTop, 0.05);
        RunPreviewNow(dialog, Script().SetFloat(kPlotVerticalScroll, 0).Notify(kPlotVerticalScroll));
        PaintNow();
        ADMRect frame = g->artViewRect;
        ASSERT_GT(frame.top, 0) << "the layout is in view";
        ASSERT_LT(frame.bottom, g->artViewHeight);
        // The top edge pressed in its middle and dragged down by dy pixels (up when negative).
        auto dragTop = [&](int dy) {
            frame = g->artViewRect;
            const int x = (frame.left + frame.right) / 2;
            RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, frame.top, x, frame.top + dy));
            PaintNow();
        };

        PreviewLayout before = Now();
        dragTop(-150);  // 600 points up, 100 of them inside the plot area
        PreviewLayout after = Now();
        EXPECT_NEAR(after.y + after.h, kPlotAreaLimit - 0.02f, 0.05) << "the top stops short of the plot area";
        EXPECT_NEAR(after.y, before.y, 0.01) << "the bottom stays";
        EXPECT_NEAR(after.w, before.w, 0.05) << "the width is as it was";
        EXPECT_NEAR(sADMItem->GetFloatValue(PlotItemRef(kPlotWholeHeight)), after.h, 0.05) << "the field shows it";

        RunPreviewNow(dialog, Script().Click(kPlotChainCheck));
        ASSERT_TRUE(IsChainLock()) << "linked";
        before = Now();
        dragTop(20);  // 80 points down
        after = Now();
        EXPECT_NEAR(after.h, before.h - 80, 0.05);
        EXPECT_NEAR(after.w / before.w, after.h / before.h, 1e-3) << "the width follows in proportion";
        EXPECT_NEAR(after.y, before.y, 0.01);

        RunPreviewNow(dialog, Script().Click(kPlotChainCheck));
        ASSERT_FALSE(IsChainLock());
        before = Now();
        dragTop(frame.bottom - frame.top + 200);
        after = Now();
        EXPECT_NEAR(after.h, g->originalHeight / 100 + 0.1f, 0.01) << "the least height";
        EXPECT_NEAR(after.y, before.y, 0.01) << "the bottom stays";
        EXPECT_NEAR(after.w, before.w, 0.05);
    });
}

// A plotter whose origin is at the right bottom counts X to the left: a move to the left on the screen is a
// positive X, and each handle, dragged 20 pixels outwards at zoom 0.25, follows the pointer while the opposite
// sides stay where they are on the screen and the layout grows 80 points each way it was dragged.
TEST_F(PreviewTools, WithTheOriginAtTheRightBottomTheDraggedHandleFollowsThePointer) {
    UsePlotter("<kRZSeries>");
    Open("cut-job.svg");
    Select("cut-1");
    RunDialog([&](ADMDialogRef dialog) {
        ASSERT_TRUE(IsRightBottomOrigin());
        Zoom(dialog, "25%");
        g->chainLock = 1;
        ADMRect frame = g->artViewRect;
        PreviewLayout before = Now();
        const int cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
        RunPreviewNow(dialog, Script().Drag(kPlotPreview, cx, cy, cx - 50, cy));
        PaintNow();
        EXPECT_NEAR(Now().x - before.x, 200, 0.05) << "50 pixels to the left, 200 points away from the origin";
        EXPECT_EQ(g->artViewRect.left, frame.left - 50);

        const struct Case {
            const char* name;
            int side;  // -1 the left side on the screen, 0 neither, 1 the right side
            int edge;  // -1 the top, 0 neither, 1 the bottom
            PreviewLayout change;
        } cases[] = {
            // The right side on the screen is X, the left side X + W; the bottom is Y.
            {"left edge", -1, 0, {0, 0, 80, 0}},      {"right edge", 1, 0, {-80, 0, 80, 0}},
            {"top left", -1, -1, {0, 0, 80, 80}},     {"top right", 1, -1, {-80, 0, 80, 80}},
            {"bottom left", -1, 1, {0, -80, 80, 80}}, {"bottom right", 1, 1, {-80, -80, 80, 80}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            frame = g->artViewRect;
            before = Now();
            const int x = c.side < 0 ? frame.left : c.side > 0 ? frame.right : (frame.left + frame.right) / 2;
            const int y = c.edge < 0 ? frame.top : c.edge > 0 ? frame.bottom : (frame.top + frame.bottom) / 2;
            RunPreviewNow(dialog, Script().Drag(kPlotPreview, x, y, x + 20 * c.side, y + 20 * c.edge));
            PaintNow();
            const PreviewLayout after = Now();
            EXPECT_NEAR(after.x - before.x, c.change.x, 0.05);
            EXPECT_NEAR(after.y - before.y, c.change.y, 0.05);
            EXPECT_NEAR(after.w - before.w, c.change.w, 0.05);
            EXPECT_NEAR(after.h - before.h, c.change.h, 0.05);
            // On the screen the dragged sides moved 20 pixels with the pointer and the others stayed.
            const ADMRect now = g->artViewRect;
            EXPECT_NEAR(now.left - frame.left, c.side < 0 ? -20 : 0, 1);
            EXPECT_NEAR(now.right - frame.right, c.side > 0 ? 20 : 0, 1);
            EXPECT_NEAR(now.top - frame.top, c.edge < 0 ? -20 : 0, 1);
            EXPECT_NEAR(now.bottom - frame.bottom, c.edge > 0 ? 20 : 0, 1);
        }
    });
}

// The direct arrow's rubber band, drawn from empty paper: while it is drawn the band follows the pointer;
// at the release it picks the paths that it overlaps across and holds whole from top to bottom, in both
// lists, whichever way it was drawn, and nothing else; a band over nothing clears the picks.
TEST_F(PreviewTools, TheDirectArrowsBandPicksThePathsItHoldsFromTopToBottom) {
    NewDocument();
    const ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    AddPath(*doc, layerGroup, Corners({{100, 100}, {100, 200}, {200, 200}, {200, 100}}), true, false, true);
    AddPath(*doc, layerGroup, Corners({{300, 100}, {300, 300}, {400, 300}, {400, 100}}), true, false, true);
    AddPath(*doc, layerGroup, Corners({{500, 100}, {500, 200}, {600, 200}, {600, 100}}), true, false, true);
    doc->SelectAll();
    RunDialog([&](ADMDialogRef dialog) {
        Tool(dialog, kPlotDirectArrowTool);
        Zoom(dialog, "50%");
        // The picks by the left of each path's bounds (the copies of one path share them), in both lists.
        auto picked = [] {
            std::vector<int> lefts;
            auto add = [&](const PathInfo& p) {
                AIRealRect b{};
                sAIArt->GetArtBounds(p.art, &b);
                if (p.hit) lefts.push_back((int)std::lround(b.left));
            };
            for (int16_t i = 0; i < g->layerCount; ++i)
                for (int32_t k = 0; k < g->layerList[i].pathCount; ++k) add(g->layerList[i].pathInfo[k]);
            for (int16_t i = 0; i < g->colorCount; ++i)
                for (int32_t k = 0; k < g->colorList[i].pathCount; ++k) add(g->colorList[i].pathInfo[k]);
            std::sort(lefts.begin(), lefts.end());
            return lefts;
        };
        auto pixelOf = [](double x, double y) {
            AIRealPoint art{(AIReal)x, (AIReal)y}, pixel{};
            MatrixXformPoint(&g->sheetMatrix, &art, &pixel);
            return wxPoint((int)std::lround(pixel.h), (int)std::lround(pixel.v));
        };
        const struct Case {
            const char* name;
            double fromX, fromY, toX, toY;  // document points
            std::vector<int> want;
        } cases[] = {
            {"half the first's width, all its height: the first, not the second", 150, 90, 350, 210, {100, 100}},
            {"the same band drawn from its other corner", 350, 90, 150, 210, {100, 100}},
            {"all the second's width, part of its height: nothing", 290, 90, 410, 250, {}},
            {"around all three", 90, 80, 610, 320, {100, 100, 300, 300, 500, 500}},
            {"over the paper between them: nothing, the earlier picks cleared", 220, 90, 280, 320, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const wxPoint from = pixelOf(c.fromX, c.fromY), to = pixelOf(c.toX, c.toY);
            RunPreviewNow(dialog,
                          Script().MouseDown(kPlotPreview, from.x, from.y).MouseMove(kPlotPreview, to.x, to.y, true));
            EXPECT_TRUE(g->dragRectShown);
            EXPECT_EQ(g->dragRect.left, from.x);
            EXPECT_EQ(g->dragRect.top, from.y);
            EXPECT_EQ(g->dragRect.right, to.x);
            EXPECT_EQ(g->dragRect.bottom, to.y);
            RunPreviewNow(dialog, Script().MouseUp(kPlotPreview, to.x, to.y));
            EXPECT_FALSE(g->dragRectShown);
            EXPECT_EQ(picked(), c.want);
        }
    });
}
