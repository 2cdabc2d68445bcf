// Item procedures that several dialogs share.
#include "SharedItemProcs.h"

#include "ADMDrawer.h"
#include "ADMItem.h"
#include "HostSuites.h"

// Only the default notification runs, so an item given this proc behaves as if it had no handler
// of its own.
void DummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier) { sADMItem->DefaultNotify(item, notifier); }

// Fills the item's bounds with the colour in its user data, or with the button face colour when
// there is none. Then, if the item is visible, draws a picture chosen by state: disabled, then
// selected (boolean value true), then normal. A picture id of 0 draws nothing.
void IconDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    const ADMRGBColor* colour = static_cast<const ADMRGBColor*>(sADMItem->GetUserData(item));
    if (colour != nullptr) {
        sADMDrawer->SetRGBColor(drawer, colour);
    } else {
        sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    }
    sADMDrawer->FillRect(drawer, &bounds);
    // A hidden item still gets its area filled; only the picture is skipped.
    if (!sADMItem->IsVisible(item)) return;
    ADMInt32 picture = 0;
    if (!sADMItem->IsEnabled(item)) {
        picture = sADMItem->GetDisabledPictureID(item);
        if (picture == 0) picture = sADMItem->GetPictureID(item);  // no picture of its own for disabled
    } else if (sADMItem->GetBooleanValue(item)) {
        picture = sADMItem->GetSelectedPictureID(item);
    } else {
        picture = sADMItem->GetPictureID(item);
    }
    if (picture != 0) {
        sADMDrawer->DrawResPictureCentered(drawer, sADMItem->GetPluginRef(item), picture, &bounds);
    }
}

namespace {

constexpr ADMRGBColor kTabGrey = {0x5555, 0x5555, 0x5555};
// The strip's bottom line, s = top + 15, is where the panel starts and where the tab captions sit
// on their baseline.
constexpr int kStripHeight = 15;

void SharedLine(ADMDrawerRef drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ADMPoint from = {x1, y1};
    const ADMPoint to = {x2, y2};
    sADMDrawer->DrawLine(drawer, &from, &to);
}

}  // namespace

// Draws a tab for each caption, left to right. When borders is non-null it needs count + 1 slots:
// borders[0] is 5 and borders[i + 1] is the x after tab i. For example, widths 30 and 40 with tab
// 0 selected give borders {5, 55, 110}. rightInset keeps the strip's fill short of the right edge.
void DrawTabImage(ADMDrawerRef drawer, const char* const* captions, int count, int selected, int32_t* borders,
                  uint8_t enabled, int rightInset) {
    ADMRect b;
    sADMDrawer->GetBoundsRect(drawer, &b);
    const int32_t s = b.top + kStripHeight;

    // The panel under the strip, with its light inner edge.
    sADMDrawer->SetRGBColor(drawer, &kTabGrey);
    const ADMRect panel = {b.left, s, b.right, b.bottom};
    sADMDrawer->DrawRect(drawer, &panel);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    SharedLine(drawer, b.left + 1, s + 1, b.left + 1, b.bottom - 2);
    SharedLine(drawer, b.left + 1, s + 1, b.right - 2, s + 1);

    // The strip: the panel's top edge opened, the tabs' background.
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    SharedLine(drawer, b.left + 1, s, b.right - 1, s);
    SharedLine(drawer, b.left + 2, s + 1, b.right - 2, s + 1);
    const ADMRect strip = {b.left, b.top, b.right - rightInset, s};
    sADMDrawer->FillRect(drawer, &strip);

    if (borders != nullptr) borders[0] = 5;
    int32_t x = 5;
    for (int i = 0; i < count; ++i) {
        const char* caption = captions[i] != nullptr ? captions[i] : "";
        const int32_t w = sADMDrawer->GetTextWidth(drawer, caption);
        int32_t advance = 0;
        // A single tab is always drawn as selected, whatever selected holds.
        if (i == selected || count == 1) {
            sADMDrawer->SetRGBColor(drawer, &kTabGrey);
            // The outline runs along s to x, up to the top, across w + 10, and slopes down to s.
            // It then runs on to the right edge, with a white line one pixel inside. The advance
            // of w + 20 is shorter than the outline's w + 25, so the next tab starts under the
            // slope.
            SharedLine(drawer, b.left, s, x, s);
            SharedLine(drawer, x, s, x, b.top);
            SharedLine(drawer, x, b.top, x + w + 10, b.top);
            SharedLine(drawer, x + w + 10, b.top, x + w + 25, s);
            SharedLine(drawer, x + w + 25, s, b.right, s);
            sADMDrawer->SetADMColor(drawer, kADMBlackColor);
            const ADMPoint at = {x + 5, s - 2};
            sADMDrawer->DrawText(drawer, caption, &at);
            sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
            SharedLine(drawer, b.left + 1, s + 1, x + 1, s + 1);
            SharedLine(drawer, x + 1, s + 1, x + 1, b.top + 1);
            SharedLine(drawer, x + 1, b.top + 1, x + w + 10, b.top + 1);
            SharedLine(drawer, x + w + 10, b.top + 1, x + w + 25, s + 1);
            SharedLine(drawer, x + w + 25, s + 1, b.right - 2, s + 1);
            advance = w + 20;
        } else {
            if (enabled) {
                sADMDrawer->SetRGBColor(drawer, &kTabGrey);
            } else {
                sADMDrawer->SetADMColor(drawer, kADMDisabledTextColor);
            }
            // A tab stands behind its neighbours: its left edge starts under the previous slope, and its slope
            // stops short where the selected tab lies in front of it.
            const int32_t edgeFrom = i == 0 ? s : s - 5;
            // With x + w + 15 as the selected tab's left edge, the slope ends at (x + w + 15, s -
            // 5) and meets that edge instead of crossing it.
            const int32_t slopeShort = i + 1 == selected ? 5 : 0;
            SharedLine(drawer, x, edgeFrom, x, b.top);
            SharedLine(drawer, x, b.top, x + w + 5, b.top);
            SharedLine(drawer, x + w + 5, b.top, x + w + 20 - slopeShort, s - slopeShort);
            // When tabs are disabled, the outline and caption of each tab except the selected one
            // are drawn in the disabled text colour.
            sADMDrawer->SetADMColor(drawer, enabled ? kADMBlackColor : kADMDisabledTextColor);
            const ADMPoint at = {x + 5, s - 2};
            sADMDrawer->DrawText(drawer, caption, &at);
            advance = w + 15;
        }
        x += advance;
        if (borders != nullptr) borders[i + 1] = x;
    }
}
