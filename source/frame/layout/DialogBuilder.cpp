// Builds dialogs from their layout tables, re-lays the resizable ones and trims items to their texts.
#include "DialogLayout.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Predicates.h"

namespace {

constexpr int32_t kTextLineHeight = 12;   // line height assumed for buttons, boxes and frames
constexpr int32_t kFrameTextHeight = 16;  // height a frame's caption is measured against
// Room for the box or radio mark beside a caption. The dialogs were drawn for marks of 12 pixels and a
// margin of 20; the toolkit's mark with its spacing takes 26 pixels, and a narrower box cuts the end of
// its caption off, so boxes keep 28 (26 and a pixel of slack on each side).
constexpr int32_t kButtonTextMargin = 28;
constexpr int32_t kListEntryHeight = 19;
constexpr int32_t kTilingShift = 30;             // how far the turn and move buttons give way to the tile list
constexpr int32_t kMeasureBufferSize = 257;      // at most 256 bytes of a caption are measured
constexpr int32_t kStaticTextBufferSize = 1025;  // static texts are measured whole (messages run to 512)

bool SameType(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool IsTextItemType(const char* type)
{
    return SameType(type, kADMTextCheckBoxType) || SameType(type, kADMTextEditType) ||
           SameType(type, kADMTextPushButtonType) || SameType(type, kADMTextRadioButtonType) ||
           SameType(type, kADMTextStaticType);
}

bool IsPictureItemType(const char* type)
{
    return SameType(type, kADMPictureStaticType) || SameType(type, kADMPicturePushButtonType) ||
           SameType(type, kADMPictureRadioButtonType);
}

ADMRect RowBounds(const DialogLayoutItem& row)
{
    return ADMRect{row.left, row.top, row.left + row.width, row.top + row.height};
}

// Lines of the given height that fit in a height, as a 16-bit count; a zero line height counts one line.
int32_t LinesThatFit(int32_t height, int32_t lineHeight)
{
    if (lineHeight <= 0)
        return 1;
    return static_cast<int16_t>(height / lineHeight);
}

}  // namespace

void ApplyResizeAnchor(ADMRect* r, int32_t anchor, int32_t dx, int32_t dy)
{
    if (r == nullptr)
        return;
    ADMRect& b = *r;
    switch (anchor) {
    case 1:
        b.left += dx;
        b.right += dx;
        b.top += dy;
        b.bottom += dy;
        break;
    case 2:
        b.left += dx;
        b.right += dx;
        break;
    case 3:
        b.top += dy;
        b.bottom += dy;
        break;
    case 4:
        b.right += dx;
        b.bottom += dy;
        break;
    case 5: b.right += dx; break;
    case 6:
        b.right += dx;
        b.top += dy;
        b.bottom += dy;
        break;
    case 7: b.bottom += dy; break;
    case 8:
        b.left += dx;
        b.right += dx;
        b.bottom += dy;
        break;
    case 9:
        b.left += dx / 2;
        b.right += dx / 2;
        break;
    default: break;
    }
}

namespace {

void SetChildBounds(ADMItemRef item, int32_t childID, const ADMRect& r)
{
    ADMItemRef child = sADMItem->GetChildItem(item, childID);
    if (child != nullptr)
        sADMItem->SetBoundsRect(child, &r);
}

// Size of a text as a static text in the given font shows it, unwrapped. The measuring item is made one
// pixel wide, so that nothing of the measured item's own bounds can enter the measure.
ADMPoint MeasureText(ADMItemRef item, const char* text, ADMFont font)
{
    // A text in a font always measures the same: each is measured once, as making and sizing a control
    // costs more than the rest of a dialog's build.
    static std::unordered_map<std::string, ADMPoint> sMeasured;
    std::string key = std::to_string((int)font);
    key += '\n';
    key += text != nullptr ? text : "";
    if (auto known = sMeasured.find(key); known != sMeasured.end())
        return known->second;
    ADMPoint s{0, 0};
    ADMRect b{};
    sADMItem->GetBoundsRect(item, &b);
    const ADMRect tiny{b.left, b.top, b.left + 1, b.top + 1};
    ADMItemRef measure =
        sADMItem->Create(sADMItem->GetDialog(item), kADMUniqueItemID, kADMTextStaticType, &tiny, nullptr, nullptr);
    if (measure == nullptr)
        return s;
    sADMItem->SetFont(measure, font);
    sADMItem->SetText(measure, text);
    sADMItem->GetBestSize(measure, &s);
    sADMItem->Destroy(measure);
    sMeasured.emplace(std::move(key), s);
    return s;
}

// The item's text, cut to the buffer.
template <size_t N>
void ReadItemText(ADMItemRef item, char (&text)[N])
{
    text[0] = '\0';
    sADMItem->GetText(item, text, static_cast<ADMInt32>(N - 1));
    text[N - 1] = '\0';
}

void AdjustStaticText(ADMItemRef item, unsigned short adjustFlags)
{
    ADMRect b{};
    sADMItem->GetBoundsRect(item, &b);
    char text[kStaticTextBufferSize];
    ReadItemText(item, text);
    const ADMPoint s = MeasureText(item, text, sADMItem->GetFont(item));
    const int32_t width = b.right - b.left;
    // Bounds are inclusive: the item is one pixel taller than bottom - top.
    const int32_t lines = LinesThatFit(b.bottom - b.top + 1, s.y);
    if (lines * width < s.x) {
        sADMItem->SetFont(item, kADMSmallFont);
        b.top += 2;
    } else if ((adjustFlags & kKeepWidthFlag) == 0 && width > s.x) {
        switch (sADMItem->GetJustify(item)) {
        case kADMRightJustify: b.left = b.right - s.x; break;
        case kADMCenterJustify: {
            const int32_t margin = (width - s.x) / 2;
            b.left += margin;
            b.right -= margin;
            break;
        }
        default: b.right = b.left + s.x; break;
        }
    }
    sADMItem->SetBoundsRect(item, &b);
}

void AdjustButtonText(ADMItemRef item, const char* itemType, unsigned short adjustFlags)
{
    ADMRect b{};
    sADMItem->GetBoundsRect(item, &b);
    char text[kMeasureBufferSize];
    ReadItemText(item, text);
    ADMPoint s = MeasureText(item, text, kADMDefaultFont);
    s.x += kButtonTextMargin;

    if (SameType(itemType, kADMFrameType))
        b.bottom = b.top + kFrameTextHeight;
    const int32_t width = b.right - b.left;
    const int32_t lines = LinesThatFit(b.bottom - b.top, kTextLineHeight);
    if (lines * width < s.x) {
        sADMItem->SetFont(item, kADMSmallFont);
    } else if ((SameType(itemType, kADMTextCheckBoxType) || SameType(itemType, kADMTextRadioButtonType)) &&
               (adjustFlags & kKeepWidthFlag) == 0 && width > s.x) {
        b.right = b.left + s.x;
        sADMItem->SetBoundsRect(item, &b);
    }
}

void AdjustListBox(ADMItemRef item)
{
    ADMRect b{};
    sADMItem->GetBoundsRect(item, &b);
    ADMListRef list = sADMItem->GetList(item);
    if (list != nullptr)
        sADMList->SetEntryHeight(list, kListEntryHeight);
    const int32_t height = b.bottom - b.top;
    if (height >= 6)
        b.bottom -= (height - 6) % kListEntryHeight + 2;
    sADMItem->SetBoundsRect(item, &b);
}

}  // namespace

void AdjustBounds(ADMItemRef item, const char* itemType, unsigned short adjustFlags)
{
    if (item == nullptr)
        return;
    if (SameType(itemType, kADMListBoxType)) {
        AdjustListBox(item);
        return;
    }
    if (sADMItem->GetTextLength(item) <= 0)
        return;
    if (SameType(itemType, kADMTextStaticType))
        AdjustStaticText(item, adjustFlags);
    else if (SameType(itemType, kADMTextCheckBoxType) || SameType(itemType, kADMTextPushButtonType) ||
             SameType(itemType, kADMTextRadioButtonType) || SameType(itemType, kADMFrameType))
        AdjustButtonText(item, itemType, adjustFlags);
}

void MakeDialog(ADMDialogRef dialog, int32_t id)
{
    const DialogLayout* layout = FindDialogLayout(id);
    if (layout == nullptr) {
        Exception(kUnknownErr);
        return;
    }
    sADMDialog->SetText(dialog, Tag2Msg(layout->caption));

    if (id != kLauncherDlgID) {
        const ADMRect local{0, 0, layout->width, layout->height};
        sADMDialog->SetLocalRect(dialog, &local);
        ADMRect b{};
        sADMDialog->GetBoundsRect(dialog, &b);
        ADMRect ws{};
        sADMBasic->GetWorkspaceBounds(&ws);
        const int32_t dx = (ws.left + ws.right) / 2 - (b.left + b.right) / 2;
        const int32_t dy = (ws.top + ws.bottom) / 2 - (b.top + b.bottom) / 2;
        b.left += dx;
        b.right += dx;
        b.top += dy;
        b.bottom += dy;
        sADMDialog->SetBoundsRect(dialog, &b);
    }

    for (const DialogLayoutItem* row = layout->rows; row->itemID != -1; ++row) {
        const ADMRect bounds = RowBounds(*row);
        ADMItemRef item = sADMDialog->CreateItem(dialog, row->itemID, row->itemType, &bounds, nullptr, nullptr);
        if (item == nullptr)
            continue;
        sADMItem->SetBoundsRect(item, &bounds);
        if (IsTextItemType(row->itemType)) {
            sADMItem->SetText(item, Tag2Msg(row->textTag));
            sADMItem->SetJustify(item, row->option);
        } else if (IsPictureItemType(row->itemType)) {
            sADMItem->SetPictureID(item, row->option);
            sADMItem->SetSelectedPictureID(item, row->option);
            sADMItem->SetDisabledPictureID(item, row->option);
            sADMItem->SetTipString(item, Tag2Msg(row->textTag));
        } else if (SameType(row->itemType, kADMFrameType)) {
            sADMItem->SetItemStyle(item, row->option);
            sADMItem->SetText(item, Tag2Msg(row->textTag));
        }
        AdjustBounds(item, row->itemType, row->adjustFlags);
    }
}

void ResizeDialog(ADMDialogRef dialog, int32_t id, ADMPoint* delta)
{
    if (id != kPlotDlgLeftID && id != kPlotDlgRightID && id != kPlotDlgID && id != kCQOutputDlgID) {
        Exception(kUnknownErr);
        return;
    }
    const DialogLayout* layout = FindDialogLayout(id);
    const int32_t dx = delta != nullptr ? delta->x : 0;
    const int32_t dy = delta != nullptr ? delta->y : 0;
    for (const DialogLayoutItem* row = layout->rows; row->itemID != -1; ++row) {
        ADMItemRef item = sADMDialog->GetItem(dialog, row->itemID);
        if (item == nullptr)
            continue;
        ADMRect b = RowBounds(*row);
        ApplyResizeAnchor(&b, row->resizeAnchor, dx, dy);
        if (SameType(row->itemType, kADMSpinEditType)) {
            SetChildBounds(item, 3, ADMRect{b.left + 14, b.top, b.right, b.bottom});
            SetChildBounds(item, 1, ADMRect{b.left + 1, b.top + 1, b.left + 16, b.top + (b.bottom - b.top) / 2 + 1});
            SetChildBounds(item, 2, ADMRect{b.left + 1, b.bottom - (b.bottom - b.top) / 2, b.left + 16, b.bottom - 1});
        } else if (SameType(row->itemType, kADMTextEditPopupType)) {
            SetChildBounds(item, 3, ADMRect{b.left, b.top, b.right - 13, b.bottom + 1});
            SetChildBounds(item, 4, ADMRect{b.right - 15, b.top + 1, b.right, b.bottom});
        }
        sADMItem->SetBoundsRect(item, &b);
        AdjustBounds(item, row->itemType, row->adjustFlags);
    }
    if (id == kPlotDlgID && IsTileListMode())
        TilingLayout();
}

void MoveItem(ADMItemRef item, short dy, short)
{
    if (item == nullptr)
        return;
    ADMRect b{};
    sADMItem->GetBoundsRect(item, &b);
    b.top += dy;
    b.bottom += dy;
    sADMItem->SetBoundsRect(item, &b);
}

void TilingLayout()
{
    const short dy = IsTileListMode() ? kTilingShift : -kTilingShift;
    for (int itemID = 59; itemID <= 70; ++itemID)
        MoveItem(g->plotItemRef[itemID - 1], dy, 0);
}
