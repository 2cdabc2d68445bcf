// Drawing of the plot dialog: its background picture, the rulers, the preview, the entries of the
// separation list and the frame of a dragged entry.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "CutConditionSelection.h"
#include "DialogHandlers.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "Rulers.h"

namespace {

// The light grey that fills the in-use box and the option box of each list entry, so that, with a
// raised edge drawn over it, both look like buttons.
constexpr ADMRGBColor kButtonGrey = {0xF000, 0xF000, 0xF000};

// Draws a segment in the drawer's current colour from two coordinate pairs, so that callers need
// not build points themselves.
void Line(ADMDrawerRef drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ADMPoint a{x1, y1}, b{x2, y2};
    sADMDrawer->DrawLine(drawer, &a, &b);
}

// The entry's frame: white, the in-use box raised, its check mark, and the condition column's lines.
void DrawEntryBase(ADMDrawerRef drawer, bool inUse, bool column) {
    ADMRect bounds{};
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &bounds);
    // The in-use box takes the entry's first 20 by 18 pixels, and a black line at x 20 closes its
    // right side.
    const ADMRect button{0, 0, 20, 18};
    sADMDrawer->SetRGBColor(drawer, &kButtonGrey);
    sADMDrawer->FillRect(drawer, &button);
    sADMDrawer->DrawRaisedRect(drawer, &button);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    Line(drawer, 20, button.top, 20, button.bottom);
    const ADMRect mark{4, 3, 16, 15};
    // Picture 128 is drawn only for an entry in use, but the sunken frame round the mark is drawn
    // either way, so an unused entry shows an empty box.
    if (inUse) sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, 128, &mark);
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->DrawSunkenRect(drawer, &mark);
    // Without the condition column, the entry ends here and its title may run to x 329 (see
    // DrawTitle).
    if (!column) return;
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    // The column lines at 190, 328 and 347 frame the condition name (written from 195 by
    // DrawConditionName) and the option box from 329 to 347.
    for (int32_t x : {190, 328, 347}) Line(drawer, x, bounds.top, x, bounds.bottom);
    const ADMRect option{329, 0, 347, 18};
    sADMDrawer->SetRGBColor(drawer, &kButtonGrey);
    sADMDrawer->FillRect(drawer, &option);
    sADMDrawer->DrawRaisedRect(drawer, &option);
    sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, 348, &option);
}

void DrawTitle(ADMDrawerRef drawer, const char* title, int32_t left, bool column) {
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    // The title's right edge stops at 190 while the condition column is shown, so the title does
    // not run into the condition name; otherwise it stops at 329.
    const ADMRect rect{left, 3, column ? 190 : 329, 15};
    sADMDrawer->DrawTextLeft(drawer, title, &rect);
}

void DrawConditionName(ADMDrawerRef drawer, int32_t index) {
    // When the cut condition has no name (null), the column stays blank.
    const char* name = GetCutConditionName(index);
    if (name == nullptr) return;
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    const ADMRect rect{195, 3, 329, 15};
    sADMDrawer->DrawTextLeft(drawer, name, &rect);
}

// An entry drag is on while sepDragIndex is 1 or 2. The entry draw procedures draw nothing then.
// Value 3 is not a drag; SeparationDragFrameDrawProc turns it back to 0.
bool Dragging() { return g->sepDragIndex == 1 || g->sepDragIndex == 2; }

// Fills a swatch with a colour that converts to RGB, or shows the picture of a paint that has none.
void DrawSwatch(ADMDrawerRef drawer, const ADMRect& rect, bool paint, const AIColor& colour, int32_t noPicture,
                int32_t patternPicture, int32_t gradientPicture, bool filled) {
    ADMRGBColor rgb{};
    // The order of checks matters. A painted colour that converts to RGB is used as the colour,
    // and the rect is filled only when filled is set. An unpainted side shows noPicture. A painted
    // pattern or gradient shows its own picture. Any other painted colour that does not convert
    // draws nothing.
    if (paint && AIColorToRGB(colour, &rgb)) {
        sADMDrawer->SetRGBColor(drawer, &rgb);
        if (filled) sADMDrawer->FillRect(drawer, &rect);
    } else if (!paint) {
        sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, noPicture, &rect);
    } else if (colour.kind == kPattern) {
        sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, patternPicture, &rect);
    } else if (colour.kind == kGradient) {
        sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, gradientPicture, &rect);
    }
}

// Kept between repaints of the drag frame: what is on the screen now.
bool sFrameDrawn = false;
// The frame is drawn in XOR mode, so drawing the very same shapes a second time erases them. That
// is why the last rect and both lines are kept here rather than computed again.
ADMRect sFrameRect{};
ADMPoint sFrameSp1{}, sFrameEp1{}, sFrameSp2{}, sFrameEp2{};

// Draws the kept rect and both insertion lines. When called twice with the same values in XOR
// mode, the pixels underneath are restored.
void DrawKeptFrame(ADMDrawerRef drawer) {
    sADMDrawer->DrawRect(drawer, &sFrameRect);
    sADMDrawer->DrawLine(drawer, &sFrameSp1, &sFrameEp1);
    sADMDrawer->DrawLine(drawer, &sFrameSp2, &sFrameEp2);
}

}  // namespace

void DialogDrawProc(ADMDialogRef dialog, ADMDrawerRef drawer) {
    const ADMPoint at{52, 10};
    // Background picture 451 is drawn at (52, 10) before the default drawing, so the dialog's
    // items are painted over it.
    sADMDrawer->DrawResPicture(drawer, g->pluginRef, 451, &at);
    sADMDialog->DefaultDraw(dialog, drawer);
}

// Draws nothing, so an item bound to it stays invisible.
void DummyDrawProc(ADMItemRef, ADMDrawerRef) {}

// The scale s is screen pixels per point, taken from the screen matrix (a across, d down). o is
// the scroll offset in points, V the number of points the ruler spans, D the labelled step in
// points (n units) and m a tenth of D for the small ticks.
void RulerDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    ADMRect b{};
    const bool horizontal = BeginRuler(drawer, &b);
    const int32_t width = b.right - b.left, height = b.bottom - b.top;

    const double s = std::fabs(horizontal ? g->screenMatrix.a : g->screenMatrix.d);
    // This rejects both a zero and a NaN scale, which the divisions below could not use.
    if (!(s > 0)) return;
    const double o = horizontal ? g->scrollX : g->scrollY;
    const double length = horizontal ? width : height;
    // For example, a 300-pixel ruler at s = 0.5 spans trunc(600) + 1 = 601 points.
    const double V = std::trunc(length / s) + 1;
    const double u = RulerPointsPerUnit(g->unit);
    const long n = RulerStep(u, s);
    const double D = n * u;
    const double m = D / 10;
    const bool left = IsLeftBottomOrigin();

    // A distance along the ruler as a pixel position inside the bounds.
    auto along = [&](int32_t d) {
        if (horizontal) return left ? b.left + d : b.right - d;
        return b.bottom - d;
    };
    auto tick = [&](int32_t d, int32_t size) {
        const int32_t p = along(d);
        if (horizontal)
            Line(drawer, p, b.top, p, b.top + size);
        else if (left)
            Line(drawer, b.right - 1, p, b.right - 1 - size, p);
        else
            Line(drawer, b.left, p, b.left + size, p);
    };
    // The base line lies on the edge from which the ticks grow.
    if (horizontal)
        Line(drawer, b.left, b.top, b.right, b.top);
    else if (left)
        Line(drawer, b.right - 1, b.top, b.right - 1, b.bottom);
    else
        Line(drawer, b.left, b.top, b.left, b.bottom);

    // k starts at the fraction that puts the first small tick on the first multiple of m past the
    // scroll offset. For example, with o = 10 and m = 7.2, fmod is 2.8 and k = 0.611, so the tick
    // falls 4.4 points in, at 14.4 = 2 × 7.2. The loop runs past V / m so that the whole length is
    // covered.
    for (double k = 1 - std::fmod(o, m) / m; k < std::trunc(V / m) + 1; k += 1)
        tick((int32_t)std::trunc(k * m * s + 0.5), horizontal ? 2 : (left ? 3 : 2));

    // The first label is the step at or before the offset. For example, with o = 100, D = 72 and n
    // = 1, value starts at 1 and k at -28/72. Its half tick then lands (0.5 - 0.389) × 72 = 8
    // points into the ruler.
    long value = (long)std::trunc(o / D) * n;
    for (double k = -std::fmod(o, D) / D; k < std::trunc(V / D) + 1; k += 1, value += n) {
        const int32_t d = (int32_t)std::trunc(k * D * s + 0.5);
        const int32_t half = (int32_t)std::trunc((k * D + D / 2) * s + 0.5);
        tick(half, horizontal ? (left ? 4 : 4) : (left ? 5 : 4));
        if (d != 0) tick(d, horizontal ? height : width);
        char label[32];
        std::snprintf(label, sizeof label, "%ld", value);
        const int32_t p = along(d);
        // Across the sheet, each label sits on the side toward which the numbers grow. It starts 2
        // pixels right of its tick for a left origin, and ends 1 pixel left of it (measured by the
        // text's width) for a right origin.
        if (horizontal) {
            if (left) {
                const ADMPoint at{p + 2, b.top + 13};
                sADMDrawer->DrawText(drawer, label, &at);
            } else {
                const int32_t w = sADMDrawer->GetTextWidth(drawer, label);
                const ADMPoint at{p - 1 - w, b.top + 13};
                sADMDrawer->DrawText(drawer, label, &at);
            }
        } else {
            DrawRulerDigits(drawer, label, b.left + (left ? 4 : 6), p);
        }
    }
}

void ArtDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    // MakeOffscreen runs inside an exception frame, so that an error it raises comes back as a
    // code here instead of leaving the drawing procedure.
    const int32_t error = WithExceptionFrame([&] { MakeOffscreen(drawer); });
    if (error == 0) DrawPreviewAgainIfStopped(item);
    if (error == 0) return;
    // A cancel by the person gets no alert. Any failure, cancel included, then notifies the end
    // button as if it had been pressed.
    if (error != kUserCanceledErr) ErrorAlert(error);
    NotifyPlotItem(kPlotEndButton);
}

void ColorEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    if (Dragging()) return;
    const int32_t i = sADMEntry->GetIndex(entry);
    // An entry whose index lies outside the colour table draws nothing.
    if (i < 0 || i >= g->colorCount) return;
    const ColorTableFormat& record = g->colorList[i];
    const bool column = g->colorListColumn != 0;
    DrawEntryBase(drawer, record.output, column);
    if (column) {
        const ADMRect name{195, 3, 329, 15};
        sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
        sADMDrawer->FillRect(drawer, &name);
    }
    // The fill swatch spans 25 to 38 and the stroke swatch 42 to 55. The stroke swatch has a
    // 7-pixel hole in its middle, so a painted stroke shows as a ring.
    const ADMRect fill{25, 3, 38, 16}, stroke{42, 3, 55, 16}, hole{45, 6, 52, 13};
    DrawSwatch(drawer, fill, record.fillPaint, record.fillColor, 138, 140, 141, true);
    // The swatch of the side that the separation goes by (the fill while colorSeparationFlag is
    // set) is outlined in black and the other in the shadow colour. The colours are swapped again
    // for the stroke.
    sADMDrawer->SetADMColor(drawer, g->colorSeparationFlag ? kADMBlackColor : kADMShadowColor);
    sADMDrawer->DrawRect(drawer, &fill);
    DrawSwatch(drawer, stroke, record.strokePaint, record.strokeColor, 139, 142, 143, true);
    ADMRGBColor rgb{};
    // The hole is cleared to button face only where the stroke was filled with an RGB colour. Over
    // a picture, only its outline is drawn.
    if (record.strokePaint && AIColorToRGB(record.strokeColor, &rgb)) {
        sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
        sADMDrawer->FillRect(drawer, &hole);
    }
    sADMDrawer->SetADMColor(drawer, g->colorSeparationFlag ? kADMShadowColor : kADMBlackColor);
    sADMDrawer->DrawRect(drawer, &stroke);
    sADMDrawer->DrawRect(drawer, &hole);
    DrawTitle(drawer, ColorEntryTitle(record), 60, column);
    if (column) DrawConditionName(drawer, i);
}

void LayerEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    if (Dragging()) return;
    const int32_t i = sADMEntry->GetIndex(entry);
    if (i < 0 || i >= g->layerCount) return;
    const LayerTableFormat& record = g->layerList[i];
    const bool column = g->layerListColumn != 0;
    DrawEntryBase(drawer, record.output, column);
    const ADMRect swatch{25, 3, 38, 16};
    // The swatch takes the layer's own colour channels unchanged as an RGB colour.
    const ADMRGBColor colour{record.color.red, record.color.green, record.color.blue};
    sADMDrawer->SetRGBColor(drawer, &colour);
    sADMDrawer->FillRect(drawer, &swatch);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    sADMDrawer->DrawRect(drawer, &swatch);
    DrawTitle(drawer, record.title, 40, column);
    if (column) DrawConditionName(drawer, i);
}

void TileEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    if (Dragging()) return;
    const int32_t i = sADMEntry->GetIndex(entry);
    if (i < 0 || i >= g->tileCount) return;
    // Tile entries never show the condition column, so their title may run to x 329.
    DrawEntryBase(drawer, g->tileList[i].output, false);
    DrawTitle(drawer, g->tileList[i].title, 25, false);
}

void SeparationDragFrameDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    // Every shape here is drawn in XOR mode. The frame from the last repaint is erased first, then
    // the new one is drawn while a drag is on.
    sADMDrawer->SetDrawMode(drawer, kADMXORMode);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    if (sFrameDrawn) {
        DrawKeptFrame(drawer);
        sFrameDrawn = false;
    }
    if (Dragging()) {
        const ADMRect& f = g->sepDragFrame;
        const int32_t h = f.bottom - f.top, v = g->sepDragStart.y;
        sFrameRect = ADMRect{f.left + 4, f.top + v - h / 2, f.right + 1, f.bottom + v - h / 2};
        const int32_t y = f.top + h * g->sepDragTarget;
        sFrameSp1 = {f.left + 4, y};
        sFrameEp1 = {f.right + 1, y};
        sFrameSp2 = {f.left + 4, y + 2};
        sFrameEp2 = {f.right + 1, y + 2};
        DrawKeptFrame(drawer);
        sFrameDrawn = true;
    } else if (g->sepDragIndex == 3) {
        g->sepDragIndex = 0;
    }
    // Normal mode is restored so that later drawing with this drawer is not XORed.
    sADMDrawer->SetDrawMode(drawer, kADMNormalMode);
}
