// The output dialog's preview: the job drawn by the host once into an image that is copied to the place of
// every copy on the sheet, the area beyond the sheet tinted, rulers along the sheet's origin sides, zoom
// buttons, scroll bars and the print / cut / both display tabs.
#include "OutputPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"
#include "AIArt.h"
#include "AIDrawArt.h"
#include "AILayer.h"
#include "AIPathStyle.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Matrices.h"
#include "OutputDialog.h"
#include "PortPixels.h"
#include "RipOutputState.h"
#include "Rulers.h"
#include "Separation.h"
#include "TabStripKeys.h"

namespace {

// The tint is applied by XOR rather than painted over, so the art under the off-sheet strips is
// changed, not hidden. Only the high byte of each 16-bit channel is used (see the tint array in
// CQOutputMakeOffscreen).
constexpr ADMRGBColor kOffSheetTint = {0, 40960, 40960};  // XORed over the area beyond the sheet
// Only the zoom-to-job button is clamped to this range; the sheet and sheet-width zooms use their
// ratio as it comes.
constexpr double kMinZoom = 0.002, kMaxZoom = 64;

// A missing item becomes a kUnknownErr exception, so callers inside an exception frame stop there
// instead of handing a null item to sADMItem.
ADMItemRef PreviewItem(ADMDialogRef dialog, int32_t id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

// Sends the item a user-changed notification so that its own notify proc runs, e.g. a scroll bar
// proc that copies its value into the view point, or the preview's proc that invalidates it.
void NotifyPreviewItem(ADMDialogRef dialog, int32_t id) {
    sADMItem->SendNotify(PreviewItem(dialog, id), kADMUserChangedNotifier);
}

void PreviewLine(ADMDrawerRef drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ADMPoint a{x1, y1}, b{x2, y2};
    sADMDrawer->DrawLine(drawer, &a, &b);
}

// A matrix with a negative scale can swap the edges; this puts the smaller value in left and top,
// e.g. {10, 5, 2, 8} becomes {2, 5, 10, 8}.
AIRealRect Normalised(const AIRealRect& r) {
    return AIRealRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                      std::max(r.top, r.bottom)};
}

// The rectangle's corners through the matrix, as a screen rectangle (top above bottom).
AIRealRect ScreenRect(const AIRealMatrix& m, const AIRealRect& r) {
    AIRealRect out{};
    MatrixXformRect(&m, &r, &out);
    return Normalised(out);
}

// Draws the layer's first art into the port, with any thrown error turned into a return code.
// EndDrawArt is called whenever BeginDrawArt succeeded, even if DrawArt failed.
// kAIDrawArtStopError is not treated as a failure.
int32_t DrawLayerArt(AILayerHandle layer, const AIRealMatrix& matrix, AIDrawArtAGMPort* port) {
    return WithExceptionFrame([&] {
        AIArtHandle group = nullptr;
        Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
        AIDrawArtData data{};
        data.version = kAIDrawArtVersion;
        data.flags = kDrawArtPreview;
        data.type = kDrawArtOutputPort;
        data.greekThreshold = 10;
        data.output = *port;
        data.art = group;
        data.matrix = matrix;
        Exception(sAIDrawArt->BeginDrawArt(&data));
        const ASErr drawn = sAIDrawArt->DrawArt(&data);
        sAIDrawArt->EndDrawArt(&data);
        if (drawn != kAIDrawArtStopError) Exception(drawn);
    });
}

// Every path of the cutting-path layer as a thin black line of 0.4 pixel at a scale of s pixels per point.
void SetDrawingStyle(AILayerHandle layer, double s) {
    // The layer tree is walked depth-first with an explicit stack. Non-path art is pushed so its
    // children are visited, and every path gets the new style. The document's own path styles are
    // changed by this.
    AIArtHandle group = nullptr;
    Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
    std::vector<AIArtHandle> stack{group};
    while (!stack.empty()) {
        AIArtHandle parent = stack.back();
        stack.pop_back();
        AIArtHandle child = nullptr;
        Exception(sAIArt->GetArtFirstChild(parent, &child));
        for (; child != nullptr; Exception(sAIArt->GetArtSibling(child, &child))) {
            int16_t type = 0;
            Exception(sAIArt->GetArtType(child, &type));
            if (type == kPathArt) {
                AIPathStyle style{};
                style.fillPaint = false;
                style.fill.color.kind = kNoneColor;
                style.strokePaint = true;
                style.stroke.color.kind = kFourColor;
                style.stroke.color.c.f = AIFourColorStyle{0, 0, 0, 1};
                style.stroke.overprint = false;
                // Dividing by the pixels-per-point scale keeps the stroke at 0.4 pixel on screen,
                // e.g. s = 2 gives a 0.2-point stroke.
                style.stroke.width = (AIReal)(0.4 / s);
                style.stroke.cap = 0;
                style.stroke.join = 0;
                style.stroke.miterLimit = 4.0;
                style.resolution = 800;
                Exception(sAIPathStyle->SetPathStyle(child, &style));
            } else {
                stack.push_back(child);
            }
        }
    }
}

// Draws the marked layers of the display type into the port through the matrix.
void DrawJob(const AIRealMatrix& matrix, double scale, AIDrawArtAGMPort* port) {
    // Records are walked from last to first, so the first record is drawn on top. Print layers
    // come before cut layers, so the cutting paths lie over the print.
    const auto& records = gCQOutput.layerParams;
    // dispType 1 is cut only, so print art is drawn for print (0) and for both (2).
    if (gCQOutputView.dispType != 1)
        for (size_t i = records.size(); i-- > 0;)
            if (records[i].print) Exception(DrawLayerArt(records[i].layer, matrix, port));
    if (gCQOutputView.dispType != 0)
        for (size_t i = records.size(); i-- > 0;) {
            // A record needs both its cut flag and a cutting-path layer to be drawn.
            if (!records[i].cut || records[i].cutLayer == nullptr) continue;
            SetDrawingStyle(records[i].cutLayer, scale);
            Exception(DrawLayerArt(records[i].cutLayer, matrix, port));
        }
}

// Copies the pixels the port covers into the W x H image with the port's top-left corner at each offset.
void CopyPort(ADMImageRef image, const AIDrawArtAGMPort& port, const std::vector<ADMPoint>& offsets) {
    // The preview's current size is the image size the pixel copy writes into.
    CopyPortPixels(image, gCQOutputView.previewWidth, gCQOutputView.previewHeight, port, offsets);
}

// kCQZoomSheet fits the whole sheet and kCQZoomSheetWidth fits its width. Any other ID fits all
// copies, e.g. W = 329 and allWidth = 658 give 0.5 pixel per point. A zero job size gives an
// infinite ratio, which the clamp caps at kMaxZoom.
void Zoom(ADMDialogRef dialog, int32_t id) {
    CQOutputView& v = gCQOutputView;
    const double W = v.previewWidth, H = v.previewHeight;
    const double sheetW = g->cqOutputSheetWidth, sheetH = g->cqOutputSheetHeight;
    if (id == kCQZoomSheet)
        v.zoom = std::min(W / sheetW, H / sheetH);
    else if (id == kCQZoomSheetWidth)
        v.zoom = W / sheetW;
    else
        v.zoom = std::clamp(std::min(W / v.allWidth, H / v.allHeight), kMinZoom, kMaxZoom);
    // Each bar's value runs opposite to the view point: it is set to maximum - start, and the
    // scroll bar proc turns it back with max - value. So zoom-to-job with hOrigin 100 leaves viewX
    // at 100, and the other zooms leave it at 0.
    for (int32_t bar : {kCQHScroll, kCQVScroll}) {
        const bool across = bar == kCQHScroll;
        ADMItemRef item = PreviewItem(dialog, bar);
        const double span = (across ? W : H) / v.zoom;
        double maximum = 0;
        // span is how many points the preview shows along the bar. When it reaches the whole
        // scroll range, the bar is disabled and maximum stays 0, so the start below becomes 0 too.
        if (span < kCQOutputAreaLimit) {
            maximum = kCQOutputAreaLimit - span;
            sADMItem->Enable(item, true);
            sADMItem->SetMaxFloatValue(item, (float)maximum);
            sADMItem->SetLargeIncrement(item, (float)(span / 2));
            sADMItem->SetSmallIncrement(item, (float)(span / 30));
        } else {
            sADMItem->Enable(item, false);
            sADMItem->SetMaxFloatValue(item, 0);
        }
        double start = 0;
        if (id == kCQZoomJob) start = across ? gCQOutput.hOrigin : gCQOutput.vOrigin;
        // Limiting start to maximum keeps the bar's value from going negative.
        start = std::min(start, maximum);
        sADMItem->SetFloatValue(item, (float)(maximum - start));
    }
    // These notifications make the scroll bar proc store the new view point and redraw the preview
    // and both rulers.
    NotifyPreviewItem(dialog, kCQHScroll);
    NotifyPreviewItem(dialog, kCQVScroll);
}

}  // namespace

// --------------------------------------------------------------------------------------- matrices

void CQOutputMakeSheet2ScreenMatrix() {
    // Both sheet axes run away from the preview's lower-right corner: screen x = W - z * (x -
    // viewX). For example, with z = 0.5, W = 329 and viewX = 0, sheet x 0 lands at 329 and sheet x
    // 658 lands at 0.
    CQOutputView& v = gCQOutputView;
    const double z = v.zoom;
    v.sheet2Screen = AIRealMatrix{
        (AIReal)-z, 0, 0, (AIReal)-z, (AIReal)(v.previewWidth + z * v.viewX), (AIReal)(v.previewHeight + z * v.viewY)};
}

// Converts a length in sheet points to preview pixels at the current zoom.
float CQOutputSheet2ScreenSize(float length) { return (float)(length * gCQOutputView.zoom); }

// Builds the document-to-sheet matrix. The job's bounds are moved to zero, mirrored within their
// width (x becomes w - x), turned, and shifted by h, w and h, or w for 90, 180 or 270. Then the
// origin offsets are added. Any other turn value leaves the job unturned.
int32_t CQOutputMakeMatrix(AIRealMatrix* matrix, AIRealRect* bounds) {
    return WithExceptionFrame([&] {
        Exception(GetMaxBounds(bounds));
        const double w = bounds->right - bounds->left, h = bounds->top - bounds->bottom;
        MatrixSetTranslate(matrix, -bounds->left, -bounds->bottom);
        if (gCQOutput.mirror) {
            MatrixConcatScale(matrix, -1, 1);
            MatrixConcatTranslate(matrix, w, 0);
        }
        switch (gCQOutput.turn) {
            case 90:
                MatrixConcatRotate(matrix, kQuarterTurn);
                MatrixConcatTranslate(matrix, h, 0);
                break;
            case 180:
                MatrixConcatRotate(matrix, kHalfTurn);
                MatrixConcatTranslate(matrix, w, h);
                break;
            case 270:
                MatrixConcatRotate(matrix, kThreeQuarterTurn);
                MatrixConcatTranslate(matrix, 0, w);
                break;
            default: break;
        }
        MatrixConcatTranslate(matrix, gCQOutput.hOrigin, gCQOutput.vOrigin);
    });
}

// Zoom is appended with y flipped but x not, so the art is not drawn mirrored. The x shift then
// puts the job's box on the same screen span that sheet2Screen gives it: sheet x hOrigin lands at
// W + z * (viewX - hOrigin - across), and hOrigin + across lands at W + z * (viewX - hOrigin).
int32_t CQOutputMakePath2ScreenMatrix(AIRealMatrix* matrix, AIRealRect* bounds) {
    return WithExceptionFrame([&] {
        Exception(CQOutputMakeMatrix(matrix, bounds));
        const CQOutputView& v = gCQOutputView;
        const double w = bounds->right - bounds->left, h = bounds->top - bounds->bottom;
        const double across = gCQOutput.turn == 90 || gCQOutput.turn == 270 ? h : w;
        const double z = v.zoom;
        // the art reads the right way round although the sheet's x runs leftwards on the screen
        MatrixConcatScale(matrix, z, -z);
        MatrixConcatTranslate(matrix, v.previewWidth + z * (v.viewX - 2.0 * gCQOutput.hOrigin - across),
                              v.previewHeight + z * v.viewY);
    });
}

void CQOutputMakeDrawArtMatrix(AIRealMatrix* matrix, const AIRealRect* bounds, double height) {
    (void)height;
    // The job's screen box under path2Screen decides the shift that puts its top-left corner
    // between pixels 1 and 2 of the one-copy image. For example, r.left = 37.6 gives a shift of
    // -36, so the edge lands at 1.6. This leaves a one-pixel margin for antialiased edges.
    const AIRealRect r = ScreenRect(gCQOutputView.path2Screen, *bounds);
    *matrix = gCQOutputView.path2Screen;
    MatrixConcatTranslate(matrix, 1 - std::floor(r.left), 1 - std::floor(r.top));
}

// ---------------------------------------------------------------------------------------- drawing

int32_t CQOutputDrawArt(ADMImageRef image) {
    // The port is created inside the frame but destroyed after it, so it is released on failure as
    // well.
    AIDrawArtAGMPort port{};
    const int32_t error = WithExceptionFrame([&] {
        CQOutputView& v = gCQOutputView;
        AIRealRect bounds{};
        Exception(CQOutputMakePath2ScreenMatrix(&v.path2Screen, &bounds));
        const AIRealRect r = ScreenRect(v.path2Screen, bounds);
        // The step from one copy to the next is the job's pixel width plus g->cqOutputWidthMargin
        // converted to pixels.
        const double dx = (r.right - r.left) + CQOutputSheet2ScreenSize(g->cqOutputWidthMargin);
        const double dy = (r.bottom - r.top) + CQOutputSheet2ScreenSize(g->cqOutputHeightMargin);
        // The larger row sum of the matrix's linear part is its pixels per point along the more
        // stretched axis; it equals the zoom for every quarter turn. The cut strokes are styled
        // with it.
        const double scale = std::max(std::fabs(v.path2Screen.a) + std::fabs(v.path2Screen.c),
                                      std::fabs(v.path2Screen.b) + std::fabs(v.path2Screen.d));
        const int32_t W = v.previewWidth, H = v.previewHeight;
        // Where each copy lies: leftwards and upwards from the first; a column ends after its first copy
        // above the preview, the copies after the first column left of it.
        std::vector<ADMPoint> copies;
        // Copies go leftwards and upwards from the first one, following the sheet's axes on
        // screen. The first copy past the top (y < 0) is still kept because it may partly show,
        // and the rest of that column is skipped. A column starting left of the preview ends the
        // loop after it is added. For example, r.top = 50 and dy = 40 keep y = 50, 10 and -30.
        for (int32_t i = 0; i < gCQOutput.hCount; ++i) {
            const double x = r.left - i * dx;
            for (int32_t j = 0; j < gCQOutput.vCount; ++j) {
                const double y = r.top - j * dy;
                copies.push_back(ADMPoint{(int32_t)std::lround(x), (int32_t)std::lround(y)});
                if (y < 0) break;
            }
            if (x < 0) break;
        }
        // The +2 allows for the one-pixel margin on each side that CQOutputMakeDrawArtMatrix
        // leaves.
        const double width = std::ceil(r.right - r.left) + 2, height = std::ceil(r.bottom - r.top) + 2;
        // The one-copy image is used while it has at most four times the preview's pixels, e.g.
        // 554,036 pixels for a 329 x 421 preview.
        if (width * height <= 4.0 * W * H) {
            // one copy drawn by the host, copied to the place of every copy
            AIRealMatrix drawMatrix{};
            CQOutputMakeDrawArtMatrix(&drawMatrix, &bounds, height);
            Exception(sAIDrawArt->CreateImagePort((ASInt32)width, (ASInt32)height, &port));
            DrawJob(drawMatrix, scale, &port);
            // The copy positions are rounded, but the image's left edge lies at floor(r.left) - 1
            // on screen. For example, r.left = 37.6 gives a shift of 37 - 1 - 38 = -2, so image
            // pixel 1.6 lands back at 37.6.
            const int32_t shiftX = (int32_t)std::floor(r.left) - 1 - (int32_t)std::lround(r.left);
            const int32_t shiftY = (int32_t)std::floor(r.top) - 1 - (int32_t)std::lround(r.top);
            for (ADMPoint& at : copies) {
                at.x += shiftX;
                at.y += shiftY;
            }
            CopyPort(image, port, copies);
        } else {
            // A copy far larger than the preview (a close zoom on a large job) is drawn where it lies,
            // clipped to the preview, instead of into an image of its own size.
            Exception(sAIDrawArt->CreateImagePort(W, H, &port));
            // Each copy's offset is taken from the first copy, whose matrix is path2Screen itself.
            // Copies wholly outside the preview are not drawn.
            for (const ADMPoint& at : copies) {
                const double offsetX = at.x - std::lround(r.left), offsetY = at.y - std::lround(r.top);
                if (at.x >= W || at.y >= H || at.x + width <= 0 || at.y + height <= 0) continue;
                AIRealMatrix m = v.path2Screen;
                MatrixConcatTranslate(&m, offsetX, offsetY);
                DrawJob(m, scale, &port);
            }
            CopyPort(image, port, {ADMPoint{0, 0}});
        }
    });
    sAIDrawArt->DestroyImagePort(&port);
    return error;
}

// The order of work is: a white fill, the job, the off-sheet tint, then the finished image onto
// the item. The image is destroyed whether or not this succeeded, and the error is thrown again
// after that.
void CQOutputMakeOffscreen(ADMDrawerRef drawer) {
    ADMImageRef image = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        CQOutputMakeSheet2ScreenMatrix();
        const CQOutputView& v = gCQOutputView;
        const int32_t W = v.previewWidth, H = v.previewHeight;
        const AIRealRect sheet =
            ScreenRect(v.sheet2Screen, AIRealRect{0, g->cqOutputSheetHeight, g->cqOutputSheetWidth, 0});
        // On screen the sheet's far corner is at its left and top, so pixels left of sheet.left or
        // above sheet.top are beyond the sheet.
        const double sheetLeft = std::round(sheet.left), sheetTop = std::round(sheet.top);
        image = sADMImage->Create(W, H);
        if (image == nullptr) Exception(kHostOutOfMemoryErr);
        ADMDrawerRef off = sADMImage->BeginADMDrawer(image);
        const ADMRect all{0, 0, W, H};
        sADMDrawer->SetADMColor(off, kADMWhiteColor);
        sADMDrawer->FillRect(off, &all);
        sADMImage->EndADMDrawer(image);
        Exception(CQOutputDrawArt(image));
        // the strips left of and above the sheet, XORed with the tint byte by byte
        const int32_t left = (int32_t)std::clamp(sheetLeft, 0.0, (double)W);
        // Clamping keeps the strips inside the image: a sheet edge at -20 tints nothing, and one
        // past W tints whole rows.
        const int32_t top = (int32_t)std::clamp(sheetTop, 0.0, (double)H);
        uint8_t* pixels = sADMImage->BeginBaseAddressAccess(image);
        if (pixels == nullptr) Exception(kHostOutOfMemoryErr);
        const uint8_t tint[3] = {(uint8_t)(kOffSheetTint.red >> 8), (uint8_t)(kOffSheetTint.green >> 8),
                                 (uint8_t)(kOffSheetTint.blue >> 8)};
        for (int32_t y = 0; y < H; ++y) {
            // Rows above the sheet are tinted across their full width, while rows beside it are
            // tinted only up to the sheet's left edge.
            const int32_t end = y < top ? W : left;
            // Rows are walked as W * 3 bytes, with 3 bytes per pixel.
            uint8_t* p = pixels + (size_t)y * W * 3;
            for (int32_t x = 0; x < end; ++x, p += 3)
                for (int k = 0; k < 3; ++k) p[k] ^= tint[k];
        }
        sADMImage->EndBaseAddressAccess(image);
        const ADMPoint origin{0, 0};
        sADMDrawer->DrawADMImage(drawer, image, &origin);
    });
    if (image != nullptr) sADMImage->Destroy(image);
    Exception(error);
}

void CQOutputArtViewDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    const int32_t error = WithExceptionFrame([&] { CQOutputMakeOffscreen(drawer); });
    if (error == 0) return;
    // Any failure, a cancellation included, presses the cancel button; only errors other than
    // cancellation are shown first.
    if (error != kUserCanceledErr) ErrorAlert(error);
    if (ADMItemRef cancel = sADMDialog->GetItem(sADMItem->GetDialog(item), kCQCancelButton))
        sADMItem->SendNotify(cancel, kADMUserChangedNotifier);
}

void CQOutputArtViewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Invalidating makes the next draw build the preview again from the current view.
    sADMItem->DefaultNotify(item, notifier);
    sADMItem->Invalidate(item);
}

// ------------------------------------------------------------------------------------------ rulers

void CQOutputRulerDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    ADMRect b{};
    // BeginRuler gives the ruler's bounds and whether it runs across.
    const bool horizontal = BeginRuler(drawer, &b);
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    CQOutputMakeSheet2ScreenMatrix();
    const double s = std::fabs(horizontal ? gCQOutputView.sheet2Screen.a : gCQOutputView.sheet2Screen.d);
    // The negated test also rejects NaN, as well as a zero zoom.
    if (!(s > 0)) return;
    const double u = RulerPointsPerUnit(g->cqOutputUnit);
    const long k = RulerStep(u, s);
    // Major ticks come every k units and minor ticks every tenth of that, e.g. 72 points per unit
    // and k = 1 give 72 and 7.2 points.
    const double major = u * k, minor = major / 10;
    // distances from the sheet's origin side: the right end of the horizontal ruler, the bottom of the other
    const double start = horizontal ? gCQOutputView.viewX : gCQOutputView.viewY;
    const double length = (horizontal ? width : height) / s;
    auto at = [&](double sheet) {
        const int32_t d = (int32_t)std::lround((sheet - start) * s);
        return horizontal ? b.right - d : b.bottom - d;
    };
    auto tick = [&](double sheet, int32_t size) {
        const int32_t p = at(sheet);
        if (horizontal)
            PreviewLine(drawer, p, b.top, p, b.top + size);
        else
            PreviewLine(drawer, b.left, p, b.left + size, p);
    };
    const long first = (long)std::floor(start / minor);
    // first and last cover the visible stretch, rounded outwards so that partly visible ticks are
    // drawn too.
    const long last = (long)std::ceil((start + length) / minor);
    for (long n = first; n <= last; ++n) {
        const double sheet = n * minor;
        // The double modulo keeps negative indices in 0..9, e.g. n = -3 gives 7. Index 5 gets the
        // half tick, other non-zero indices the short tick, and 0 the full-depth major tick with
        // its label.
        const long inMajor = ((n % 10) + 10) % 10;
        if (inMajor == 5) {
            tick(sheet, 4);
        } else if (inMajor != 0) {
            tick(sheet, 2);
        } else {
            tick(sheet, horizontal ? height : width);
            char label[32];
            // n is a multiple of 10 here, so the label is the exact count of units, e.g. n = 20
            // with k = 5 gives "10".
            std::snprintf(label, sizeof label, "%ld", (n / 10) * k);
            const int32_t p = at(sheet);
            if (horizontal) {
                const int32_t w = sADMDrawer->GetTextWidth(drawer, label);
                // The label is right-aligned one pixel left of its tick.
                const ADMPoint where{p - 1 - w, b.top + 13};
                sADMDrawer->DrawText(drawer, label, &where);
            } else {
                DrawRulerDigits(drawer, label, b.left + 6, p);
            }
        }
    }
}

void CQOutputRulerNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    sADMItem->Invalidate(item);
}

// ------------------------------------------------------------------------------- scrolling and zoom

void CQOutputScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    const int32_t error = WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        // The bar's value runs opposite to the view point (see Zoom), so the view point is the
        // maximum minus the value.
        const double view = sADMItem->GetMaxFloatValue(item) - sADMItem->GetFloatValue(item);
        const bool across = sADMItem->GetID(item) == kCQHScroll;
        (across ? gCQOutputView.viewX : gCQOutputView.viewY) = view;
        NotifyPreviewItem(dialog, kCQPreview);
        NotifyPreviewItem(dialog, across ? kCQHRuler : kCQVRuler);
    });
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}

void CQOutputZoomSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // The button's ID chooses the zoom; any ID other than the two sheet zooms fits the job.
    const int32_t error = WithExceptionFrame([&] { Zoom(sADMItem->GetDialog(item), sADMItem->GetID(item)); });
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}

// ---------------------------------------------------------------------------------- display tabs

void CQOutputArtViewFrameDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    // Without the service no tabs are drawn, and the borders are not filled. All-zero borders
    // match no click in the track proc.
    if (gCQOutputDialogServices.drawTabImage == nullptr) return;
    const char* captions[] = {Tag2Msg("<kCQOutputPrintTip>"), Tag2Msg("<kCQOutputCutTip>"),
                              Tag2Msg("<kCQOutputPrintCutText>")};
    gCQOutputDialogServices.drawTabImage(drawer, captions, 3, gCQOutputView.dispType, gCQOutputView.dispTabThreshold, 1,
                                         0);
}

ASBoolean CQOutputDispTabTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->DefaultTrack(item, tracker);
    // A keyboard choice, when TabForKey finds one, is taken before any mouse handling.
    const int32_t keyed = TabForKey(tracker, 3, gCQOutputView.dispType);
    if (keyed >= 0) {
        gCQOutputView.dispType = static_cast<decltype(gCQOutputView.dispType)>(keyed);
        return true;
    }
    if (sADMTracker->GetAction(tracker) != kADMButtonDownAction) return false;
    ADMPoint point{};
    sADMTracker->GetPoint(tracker, &point);
    // Only a button-down within the top 15 pixels can hit a tab. Tab i spans the borders written
    // by drawTabImage from limits[i] up to limits[i + 1].
    if (point.y > 15) return false;
    const int32_t* limits = gCQOutputView.dispTabThreshold;
    for (int16_t i = 0; i < 3; ++i)
        if (point.x >= limits[i] && point.x < limits[i + 1]) {
            gCQOutputView.dispType = i;
            return true;
        }
    return false;
}

void CQOutputDispTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    const int32_t error = WithExceptionFrame([&] {
        // The tab strip and the preview are both redrawn, so the new dispType shows in each.
        sADMItem->Invalidate(item);
        NotifyPreviewItem(sADMItem->GetDialog(item), kCQPreview);
    });
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}
