// The preview of the plot dialog: the sheet with every copy of the job, frames and marks, the layout's
// bounds, the register-mark cut area and the rubber band, rendered offscreen and drawn in one step.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "ADMDrawer.h"
#include "ADMImage.h"
#include "AIArt.h"
#include "AIBlendStyle.h"
#include "AIDrawArt.h"
#include "AIPathStyle.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "PortPixels.h"
#include "Predicates.h"
#include "PreviewColours.h"
#include "Tiling.h"

namespace {

constexpr ADMRGBColor kOuterBackdrop = kPreviewOuterBackdrop;
constexpr ADMRGBColor kPlotAreaGrey = kPreviewPlotAreaGrey;
constexpr ADMRGBColor kTomboBackdrop = {0x7400, 0x7800, 0xB200};
constexpr ADMRGBColor kLayoutBoundsBlue = kPreviewLayoutBoundsBlue;
// Pixels around a stamped copy for strokes and smoothing beyond the art's bounds.
constexpr int32_t kStampMargin = 3;

// The last picture drawn into the preview, kept while the dialog is open: an arrow-tool drag of the layout
// shows it with the layout's frame where the layout goes, and draws the art again when the button goes up.
ADMImageRef sLastPicture = nullptr;
int32_t sLastPictureWidth = 0, sLastPictureHeight = 0;
bool sDragFrame = false;
bool sInterrupted = false;  // the host stopped drawing the art of the picture
// The picture is drawn again this long after the host stopped it: a click is answered on the button's
// release, and drawing at once could start before that and hold the answer up.
constexpr ADMInt32 kDrawAgainAfter = 200;
ADMTimerRef sDrawAgain = nullptr;  // the item's timer, while it runs

int32_t DrawArtCopies(const AIRealMatrix* drawMatrix, const AIRealPoint* copyStep, AIDrawArtAGMPort* port,
                      int32_t across, int32_t down);

struct Entry {
    PathInfo* paths;
    int32_t count;
    AIArtHandle art;
};

// Entry i of the list the preview shows.
Entry EntryOf(int16_t i) {
    if (IsLayerList()) return {g->layerList[i].pathInfo, g->layerList[i].pathCount, g->layerList[i].group};
    if (IsTileList()) return {g->tileList[i].pathInfo, g->tileList[i].pathCount, g->tileList[i].group};
    return {g->colorList[i].pathInfo, g->colorList[i].pathCount, g->colorList[i].group};
}

AIColor PickedColour() {
    AIColor colour{};
    colour.kind = kThreeColor;
    colour.c.rgb = {0.3f, 0.5f, 1.0f};
    return colour;
}

int32_t ChangePathStyle(int16_t i, float width) {
    return WithExceptionFrame([&] {
        const Entry entry = EntryOf(i);
        const bool direct = IsDirectArrowTool();
        for (int32_t k = 0; k < entry.count; ++k) {
            const PathInfo& path = entry.paths[k];
            AIPathStyle style = path.style;
            float opacity = path.opacity;
            if (IsPreviewTab()) {
                style.stroke.width = width;
                if (direct && path.hit) {
                    style.strokePaint = true;
                    style.stroke.color = PickedColour();
                    style.stroke.width = width * 4;
                }
            } else {
                style = AIPathStyle{};
                style.fillPaint = false;
                style.strokePaint = true;
                style.stroke.color.kind = kGrayColor;
                style.stroke.color.c.g.gray = 1.0f;
                style.stroke.width = width;
                style.stroke.cap = kButtCap;
                style.stroke.join = kMiterJoin;
                style.stroke.miterLimit = 1;
                style.resolution = 72;
                if (direct && path.hit) {
                    style.stroke.color = PickedColour();
                    style.stroke.width = width * 4;
                }
                opacity = 1.0f;
            }
            Exception(sAIPathStyle->SetPathStyle(path.art, &style));
            Exception(sAIBlendStyle->SetOpacity(path.art, opacity));
        }
    });
}

int32_t ResetPathStyle(int16_t i) {
    return WithExceptionFrame([&] {
        const Entry entry = EntryOf(i);
        for (int32_t k = 0; k < entry.count; ++k) {
            Exception(sAIPathStyle->SetPathStyle(entry.paths[k].art, &entry.paths[k].style));
            Exception(sAIBlendStyle->SetOpacity(entry.paths[k].art, entry.paths[k].opacity));
        }
    });
}

bool Overlap(const AIRealRect& r, const AIRect& port) {
    AIRealRect a = r;
    SwapRealRect(&a);
    return a.right >= port.left && a.left <= port.right && a.bottom >= port.top && a.top <= port.bottom;
}

int32_t DrawArtPiece(AIArtHandle art, const AIRealMatrix* matrix, const AIRealPoint* step, AIDrawArtAGMPort* port,
                     int32_t across, int32_t down) {
    return WithExceptionFrame([&] {
        AIDrawArtData data{};
        data.version = kAIDrawArtVersion;
        data.flags = kDrawArtPreview;
        data.type = kDrawArtOutputPort;
        data.greekThreshold = 10;
        data.selectionColor = {0x4F00, 0x8000, 0xFF00};
        data.output = *port;
        data.art = art;
        AIRealRect bounds{};
        Exception(sAIArt->GetArtBounds(art, &bounds));
        Exception(sAIDrawArt->BeginDrawArt(&data));
        const int32_t error = WithExceptionFrame([&] {
            for (int32_t i = 0; i < across; ++i) {
                for (int32_t j = 0; j < down; ++j) {
                    const double dx = step->h * i, dy = -step->v * j;
                    data.matrix = *matrix;
                    MatrixConcatTranslate(&data.matrix, dx, dy);
                    // The port counts in the pixels of the matrix it is drawn through.
                    AIRealRect onScreen{};
                    MatrixXformRect(&data.matrix, &bounds, &onScreen);
                    if (!Overlap(onScreen, port->portBounds)) continue;
                    const ASErr drawn = sAIDrawArt->DrawArt(&data);
                    if (drawn == kAIDrawArtStopError) {
                        sInterrupted = true;
                        return;
                    }
                    Exception(drawn);
                }
            }
        });
        sAIDrawArt->EndDrawArt(&data);
        Exception(error);
    });
}

void GetObjectScreenBounds(const AIRealRect* artBounds, ADMRect* out) {
    AIRealRect r{};
    MatrixXformRect(&g->sheetMatrix, artBounds, &r);
    SwapRealRect(&r);
    const int32_t nH = g->repeatCountH, nV = g->repeatCountV;
    double W = nH * (r.right - r.left) + Sheet2ScreenSize(nH * g->horizontalSpace - g->horizontalSpace);
    double H = nV * (r.bottom - r.top) + Sheet2ScreenSize(nV * g->verticalSpace - g->verticalSpace);
    if (g->frame) {
        const double mw = Sheet2ScreenSize(g->frameMarginWidth), mh = Sheet2ScreenSize(g->frameMarginHeight);
        W += 2 * nH * mw;
        H += 2 * nV * mh;
        if (IsLeftBottomOrigin())
            r.left -= mw;
        else
            r.right += mw;
        r.bottom += mh;
    }
    if (IsLeftBottomOrigin())
        r.right = r.left + W;
    else
        r.left = r.right - W;
    r.top = r.bottom - H;
    // A layout far beyond the preview at a high zoom lies outside 32 bits: its sides stop at the ends.
    auto round = [](double v) {
        return (int32_t)std::clamp(std::trunc(v + 0.5), (double)INT32_MIN, (double)INT32_MAX);
    };
    *out = ADMRect{round(r.left), round(r.top), round(r.right), round(r.bottom)};
}

void Triangle(ADMDrawerRef drawer, ADMPoint a, ADMPoint b, ADMPoint c) {
    const ADMPoint points[3] = {a, b, c};
    if (IsPreviewTab())
        sADMDrawer->FillPolygon(drawer, points, 3);
    else
        sADMDrawer->DrawPolygon(drawer, points, 3);
}

void MarkDraw(ADMDrawerRef drawer, const ADMRect& f) {
    const int32_t e = (int32_t)Sheet2ScreenSize(g->markSize);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    const bool down = g->frameMarginHeight >= g->markSize, across = g->frameMarginWidth >= g->markSize;
    if (g->centerMark) {
        const int32_t cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
        if (down) {
            Triangle(drawer, {cx, f.top}, {cx - e, f.top + e}, {cx + e, f.top + e});
            Triangle(drawer, {cx, f.bottom}, {cx - e, f.bottom - e}, {cx + e, f.bottom - e});
        }
        if (across) {
            Triangle(drawer, {f.left, cy}, {f.left + e, cy - e}, {f.left + e, cy + e});
            Triangle(drawer, {f.right, cy}, {f.right - e, cy - e}, {f.right - e, cy + e});
        }
    }
    if (g->cornerMark && down && across) {
        const ADMRect corners[4] = {{f.left, f.top, f.left + e, f.top + e},
                                    {f.right - e, f.top, f.right, f.top + e},
                                    {f.left, f.bottom - e, f.left + e, f.bottom},
                                    {f.right - e, f.bottom - e, f.right, f.bottom}};
        for (const ADMRect& c : corners) {
            if (IsPreviewTab())
                sADMDrawer->FillRect(drawer, &c);
            else
                sADMDrawer->DrawRect(drawer, &c);
        }
    }
}

ADMRect ToRect(const AIRealRect& r) {
    ADMRect out{};
    RealRect2Rect(&r, &out);
    return out;
}

// Copies what the art port covers into the image at each offset given: the port's pixels carry a coverage
// byte first; parts outside the image are left out.
void CopyPort(ADMImageRef image, const AIDrawArtAGMPort& port, const std::vector<ADMPoint>& offsets) {
    CopyPortPixels(image, g->artViewWidth, g->artViewHeight, port, offsets);
}

void MakeOffscreenForNormal(ADMDrawerRef drawer) {
    ADMImageRef image = nullptr;
    AIDrawArtAGMPort port{};
    const int32_t error = WithExceptionFrame([&] {
        AIRealRect artBounds{};
        Exception(MakePath2ScreenMatrix(&g->sheetMatrix, &artBounds));
        MakeSheet2ScreenMatrix(&g->screenMatrix);
        // The host's art port counts pixels as the preview does (y down from its top-left corner), so the
        // art is drawn through the same matrix that places it on the preview.
        const AIRealMatrix drawMatrix = g->sheetMatrix;
        GetObjectScreenBounds(&artBounds, &g->artViewRect);

        AIRealRect sheet{0, g->sheetHeight, g->sheetWidth, 0}, area{0, kPlotAreaLimit, kPlotAreaLimit, 0}, art{};
        MatrixXformRect(&g->screenMatrix, &sheet, &sheet);
        MatrixXformRect(&g->screenMatrix, &area, &area);
        MatrixXformRect(&g->sheetMatrix, &artBounds, &art);
        SwapRealRect(&sheet);
        SwapRealRect(&area);
        SwapRealRect(&art);
        if (sheet.left < 0) sheet.left = 0;
        if (sheet.top < 0) sheet.top = 0;
        if (sheet.right < 0) sheet.right = 0;
        if (sheet.bottom < 0) sheet.bottom = 0;

        image = sADMImage->Create(g->artViewWidth, g->artViewHeight);
        if (image == nullptr) Exception(kHostOutOfMemoryErr);
        ADMDrawerRef off = sADMImage->BeginADMDrawer(image);
        const ADMRect all{0, 0, g->artViewWidth, g->artViewHeight};
        if (IsTomboMode()) {
            sADMDrawer->SetRGBColor(off, &kTomboBackdrop);
            sADMDrawer->FillRect(off, &all);
        } else {
            sADMDrawer->SetRGBColor(off, &kOuterBackdrop);
            sADMDrawer->FillRect(off, &all);
            sADMDrawer->SetRGBColor(off, &kPlotAreaGrey);
            const ADMRect areaRect = ToRect(area);
            sADMDrawer->FillRect(off, &areaRect);
        }
        sADMDrawer->SetADMColor(off, kADMWhiteColor);
        const ADMRect sheetRect = ToRect(sheet);
        sADMDrawer->FillRect(off, &sheetRect);
        sADMImage->EndADMDrawer(image);

        AIRealRect grown = art;
        if (g->frame) {
            const float mw = Sheet2ScreenSize(g->frameMarginWidth), mh = Sheet2ScreenSize(g->frameMarginHeight);
            grown.left -= mw;
            grown.right += mw;
            grown.top -= mh;
            grown.bottom += mh;
        }
        AIRealPoint step{(AIReal)(grown.right - grown.left + Sheet2ScreenSize(g->horizontalSpace)),
                         (AIReal)(grown.bottom - grown.top + Sheet2ScreenSize(g->verticalSpace))};
        if (IsRightBottomOrigin()) step.h = -step.h;

        // Copies look alike: with several of them, one copy small enough is drawn once and stamped at the place
        // of every copy; otherwise each copy is drawn where it lies.
        const double stampW = std::ceil(art.right - art.left) + 2 * kStampMargin;
        const double stampH = std::ceil(art.bottom - art.top) + 2 * kStampMargin;
        const int32_t copies = g->repeatCountH * g->repeatCountV;
        if (copies > 1 && stampW > 0 && stampH > 0 && stampW * stampH <= 4.0 * g->artViewWidth * g->artViewHeight) {
            const int32_t left = (int32_t)std::floor(art.left) - kStampMargin;
            const int32_t top = (int32_t)std::floor(art.top) - kStampMargin;
            Exception(sAIDrawArt->CreateImagePort((ASInt32)stampW + 1, (ASInt32)stampH + 1, &port));
            AIRealMatrix stampMatrix = drawMatrix;
            MatrixConcatTranslate(&stampMatrix, -left, -top);
            const AIRealPoint none{0, 0};
            Exception(DrawArtCopies(&stampMatrix, &none, &port, 1, 1));
            std::vector<ADMPoint> offsets;
            for (int32_t i = 0; i < g->repeatCountH; ++i)
                for (int32_t j = 0; j < g->repeatCountV; ++j)
                    offsets.push_back(
                        ADMPoint{left + (int32_t)std::lround(i * step.h), top - (int32_t)std::lround(j * step.v)});
            CopyPort(image, port, offsets);
        } else {
            Exception(sAIDrawArt->CreateImagePort(g->artViewWidth, g->artViewHeight, &port));
            Exception(DrawArt(&drawMatrix, &step, &port));
            CopyPort(image, port, {ADMPoint{0, 0}});
        }
        sAIDrawArt->DestroyImagePort(&port);
        port = AIDrawArtAGMPort{};

        off = sADMImage->BeginADMDrawer(image);
        if (g->frame) {
            sADMDrawer->SetADMColor(off, kADMBlackColor);
            for (int32_t i = 0; i < g->repeatCountH; ++i) {
                for (int32_t j = 0; j < g->repeatCountV; ++j) {
                    const double l = grown.left + i * step.h + 0.5, t = grown.top - j * step.v + 0.5;
                    const double r = grown.right + i * step.h + 0.5, b = grown.bottom - j * step.v + 0.5;
                    auto fits = [](double v) { return v >= -32768 && v <= 32767; };
                    if (!fits(l) || !fits(t) || !fits(r) || !fits(b)) continue;
                    const ADMRect frame{(int32_t)l, (int32_t)t, (int32_t)r, (int32_t)b};
                    sADMDrawer->DrawRect(off, &frame);
                    MarkDraw(off, frame);
                }
            }
        }
        TilingLineDraw(off);
        sADMDrawer->SetRGBColor(off, &kLayoutBoundsBlue);
        DrawPatternRect(off, &g->artViewRect, 2);
        if (IsSeparationTomboMode() && g->tomboCutArea >= 1 && g->tomboCutArea <= 5) {
            AIRealRect cut{};
            MatrixXformRect(&g->sheetMatrix, &g->tomboSepBounds[g->tomboCutArea - 1], &cut);
            SwapRealRect(&cut);
            const ADMRect cutRect = ToRect(cut);
            sADMDrawer->DrawResPictureCentered(off, g->pluginRef, 400 + g->tomboCutArea, &cutRect);
            sADMDrawer->SetADMColor(off, kADMRedColor);
            sADMDrawer->DrawRect(off, &cutRect);
        }
        if (g->dragRectShown) {
            ADMRect band = g->dragRect;
            SwapRect(&band);
            sADMDrawer->SetADMColor(off, kADMBlackColor);
            DrawPatternRect(off, &band, 2);
        }
        sADMImage->EndADMDrawer(image);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, image, &origin);
        if (sLastPicture != nullptr) sADMImage->Destroy(sLastPicture);
        sLastPicture = image;
        sLastPictureWidth = g->artViewWidth;
        sLastPictureHeight = g->artViewHeight;
        image = nullptr;
    });
    if (port.port != nullptr) sAIDrawArt->DestroyImagePort(&port);
    if (image != nullptr) sADMImage->Destroy(image);
    Exception(error);
}

// During a drag: the last picture, and the layout's frame where it is now, inverting what lies under it.
void DrawDragFrame(ADMDrawerRef drawer) {
    Exception(WithExceptionFrame([&] {
        AIRealRect artBounds{};
        Exception(MakePath2ScreenMatrix(&g->sheetMatrix, &artBounds));
        MakeSheet2ScreenMatrix(&g->screenMatrix);
        GetObjectScreenBounds(&artBounds, &g->artViewRect);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, sLastPicture, &origin);
        ADMRect frame = g->artViewRect;
        SwapRect(&frame);
        sADMDrawer->SetDrawMode(drawer, kADMXORMode);
        sADMDrawer->SetADMColor(drawer, kADMBlackColor);
        sADMDrawer->DrawRect(drawer, &frame);
        sADMDrawer->SetDrawMode(drawer, kADMNormalMode);
    }));
}

}  // namespace

void DrawPatternRect(ADMDrawerRef drawer, const ADMRect* rect, int32_t dash) {
    if (dash <= 0) return;
    // Only the dashes that can touch the drawer's view are drawn: the layout of a large job at a high zoom
    // reaches millions of pixels beyond the preview, and drawing its frame dash by dash froze the dialog.
    // Each dash keeps its place (counted from the rectangle's corner), so the view shows what drawing every
    // dash would show. A pixel of margin keeps the ends of lines on the view's edges.
    ADMRect view{};
    sADMDrawer->GetBoundsRect(drawer, &view);
    const int64_t period = 2 * (int64_t)dash;
    // The dashes along one edge from `from` to `to` (exclusive) whose span meets `low` .. `high`.
    auto dashes = [&](int64_t from, int64_t to, int64_t low, int64_t high, auto&& line) {
        int64_t start = from;
        if (low - dash > from) start = from + (low - dash - from) / period * period;
        const int64_t end = std::min(to, high + 1);
        for (int64_t p = start; p < end; p += period) line(p, std::min(p + dash, to));
    };
    auto near = [](int64_t v, int64_t low, int64_t high) { return v >= low - 1 && v <= high + 1; };
    for (int32_t y : {rect->top, rect->bottom}) {
        if (!near(y, view.top, view.bottom)) continue;
        dashes(rect->left, rect->right, view.left - 1, view.right + 1, [&](int64_t a, int64_t b) {
            const ADMPoint from{(int32_t)a, y}, to{(int32_t)b, y};
            sADMDrawer->DrawLine(drawer, &from, &to);
        });
    }
    for (int32_t x : {rect->left, rect->right}) {
        if (!near(x, view.left, view.right)) continue;
        dashes(rect->top, rect->bottom, view.top - 1, view.bottom + 1, [&](int64_t a, int64_t b) {
            const ADMPoint from{x, (int32_t)a}, to{x, (int32_t)b};
            sADMDrawer->DrawLine(drawer, &from, &to);
        });
    }
}

int32_t DrawArt(const AIRealMatrix* drawMatrix, const AIRealPoint* copyStep, AIDrawArtAGMPort* port) {
    return DrawArtCopies(drawMatrix, copyStep, port, g->repeatCountH, g->repeatCountV);
}

namespace {

int32_t DrawArtCopies(const AIRealMatrix* drawMatrix, const AIRealPoint* copyStep, AIDrawArtAGMPort* port,
                      int32_t across, int32_t down) {
    return WithExceptionFrame([&] {
        // The scale along each axis, whatever the turn.
        const AIRealMatrix& m = g->sheetMatrix;
        const double h = std::hypot(m.a, m.b), v = std::hypot(m.c, m.d);
        const double larger = h > v ? h : v;
        const float width = larger > 0 ? (float)(0.4 / larger) : 0.4f;
        auto drawEntry = [&](int16_t i) {
            if (sInterrupted) return;  // the rest waits for the picture drawn again
            Exception(ChangePathStyle(i, width));
            const int32_t drawn = DrawArtPiece(EntryOf(i).art, drawMatrix, copyStep, port, across, down);
            Exception(ResetPathStyle(i));
            Exception(drawn);
        };
        if (IsLayerList()) {
            for (int16_t i = (int16_t)(g->layerCount - 1); i >= 0; --i)
                if (g->layerList[i].output) drawEntry(i);
        } else if (IsColorList()) {
            for (int16_t i = (int16_t)(g->colorCount - 1); i >= 0; --i)
                if (g->colorList[i].output) drawEntry(i);
        } else if (g->currentTile >= 0 && g->currentTile < g->tileCount) {
            drawEntry((int16_t)g->currentTile);
        }
    });
}

}  // namespace

void CopyArtPort(ADMImageRef image, const AIDrawArtAGMPort* port) { CopyPort(image, *port, {ADMPoint{0, 0}}); }

namespace {

ASBoolean DrawAgainProc(ADMItemRef item, ADMTimerRef timer) {
    sDrawAgain = nullptr;
    sADMItem->AbortTimer(item, timer);
    sADMItem->Invalidate(item);
    return false;
}

}  // namespace

void DrawPreviewAgainIfStopped(ADMItemRef item) {
    if (!sInterrupted && sDrawAgain != nullptr) {
        // drawn whole meanwhile (a click changed the picture)
        ADMTimerRef timer = sDrawAgain;
        sDrawAgain = nullptr;
        sADMItem->AbortTimer(item, timer);
    }
    if (!sInterrupted || sDrawAgain != nullptr) return;
    sDrawAgain = sADMItem->CreateTimer(item, kDrawAgainAfter, 0, DrawAgainProc, nullptr);
    if (sDrawAgain == nullptr) sADMItem->Invalidate(item);
}

void MakeOffscreen(ADMDrawerRef drawer) {
    sInterrupted = false;
    if (IsTileList())
        MakeOffscreenForTile(drawer);
    else if (sDragFrame && sLastPicture != nullptr && sLastPictureWidth == g->artViewWidth &&
             sLastPictureHeight == g->artViewHeight)
        DrawDragFrame(drawer);
    else
        MakeOffscreenForNormal(drawer);
}

void SetPreviewDragFrame(bool on) { sDragFrame = on; }

void ForgetPreviewPicture() {
    sDragFrame = false;
    sDrawAgain = nullptr;  // went with the dialog
    if (sLastPicture != nullptr) sADMImage->Destroy(sLastPicture);
    sLastPicture = nullptr;
    sLastPictureWidth = sLastPictureHeight = 0;
}
