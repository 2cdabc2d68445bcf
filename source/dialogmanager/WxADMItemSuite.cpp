// The Item suite: every slot of the item interface over the item object.
#include <algorithm>

#include <wx/tooltip.h>

#include "WxADMControls.h"
#include "WxADMDialog.h"
#include "WxADMEdge.h"
#include "WxADMItem.h"
#include "WxSuiteRegistry.h"

namespace {

WxADMItem* I(ADMItemRef item)
{
    return WxADMItem::FromHandle(item);
}

// The control of an item, null for a null item or an item without a control of its own.
wxWindow* W(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetWxWindowRef() : nullptr;
}

ADMItemRef WxCreate(ADMDialogRef dialog, ADMInt32 itemID, const char* itemType, const ADMRect* boundsRect,
                    ADMItemInitProc initProc, ADMUserData userData)
{
    // A null dialog or a null bounds rectangle makes no item and returns a null handle.
    if (dialog == nullptr || boundsRect == nullptr)
        return nullptr;
    WxADMDialog* parent = WxADMDialog::FromHandle(dialog);
    // The item is allocated here and freed only by WxDestroy; the handle returned is this object's
    // handle.
    WxADMItem* item = new WxADMItem(parent, itemID, itemType, *boundsRect, userData);
    item->ADM_SetPluginRef(parent->ADM_GetPluginRef());
    // The plugin reference is set before the init procedure runs, so the proc can load the item's
    // pictures and cursors. It is set again after the proc returns, so the item ends with its
    // dialog's plugin either way.
    if (initProc != nullptr)
        CallAtEdge("item's init procedure", [&] { initProc(item->Handle()); });
    item->ADM_SetPluginRef(parent->ADM_GetPluginRef());
    return item->Handle();
}

void WxDestroy(ADMItemRef item)
{
    if (item == nullptr || I(item)->IsListScrollBar())
        return;  // the scroll bar of a list box goes with its list box
    // Deletes the object WxCreate allocated; the handle must not be used after this.
    delete I(item);
}

// Draw, track, mask and notify setters pass straight to the item, which binds or unbinds the
// control's paint, mouse, key and change events as the proc becomes set or null.
void WxSetDrawProc(ADMItemRef item, ADMItemDrawProc proc)
{
    if (item != nullptr)
        I(item)->ADM_SetDrawProc(proc);
}

ADMItemDrawProc WxGetDrawProc(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetDrawProc() : nullptr;
}

// Draws nothing: an item whose draw proc falls back to the default shows only what its control
// paints.
void WxDefaultDraw(ADMItemRef, ADMDrawerRef) {}

void WxSetTrackProc(ADMItemRef item, ADMItemTrackProc proc)
{
    if (item != nullptr)
        I(item)->ADM_SetTrackProc(proc);
}

ADMItemTrackProc WxGetTrackProc(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetTrackProc() : nullptr;
}

// Always lets the event go on to the control's own handling, as a track proc returning true does.
ASBoolean WxDefaultTrack(ADMItemRef, ADMTrackerRef)
{
    return true;
}

void WxSetMask(ADMItemRef item, ADMActionMask mask)
{
    if (item != nullptr)
        I(item)->ADM_SetMask(mask);
}

ADMActionMask WxGetMask(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetMask() : 0;
}

void WxSetNotifyProc(ADMItemRef item, ADMItemNotifyProc proc)
{
    if (item != nullptr)
        I(item)->ADM_SetNotifyProc(proc);
}

ADMItemNotifyProc WxGetNotifyProc(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetNotifyProc() : nullptr;
}

// Passes the notify call on to the item's default handling.
void WxDefaultNotify(ADMItemRef item, ADMNotifierRef)
{
    if (item != nullptr)
        I(item)->ADM_DefaultNotify();
}

// The second argument is not used. The item raises its kind's own event on its control, so the
// same handlers run as for a user action; an item without a control calls its notify proc
// directly.
void WxSendNotify(ADMItemRef item, const char*)
{
    if (item != nullptr)
        I(item)->ADM_SendNotify();
}

ADMTimerRef WxCreateTimer(ADMItemRef item, ADMInt32 milliseconds, ADMActionMask, ADMItemTimerProc timerProc,
                          ADMItemTimerAbortProc abortProc)
{
    // A null timer proc makes no timer; the action mask argument is not used at all. The returned
    // reference is the item's timer object, or null when the item has no control.
    if (item == nullptr || timerProc == nullptr)
        return nullptr;
    return I(item)->ADM_CreateTimer(milliseconds, timerProc, abortProc);
}

void WxAbortTimer(ADMItemRef item, ADMTimerRef timer)
{
    if (item != nullptr)
        I(item)->ADM_AbortTimer(timer);
}

void WxSetUserData(ADMItemRef item, ADMUserData data)
{
    if (item != nullptr)
        I(item)->ADM_SetUserData(data);
}

ADMUserData WxGetUserData(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetUserData() : nullptr;
}

ADMInt32 WxGetID(ADMItemRef item)
{
    // An item without a control reports -1.
    wxWindow* window = W(item);
    return window != nullptr ? window->GetId() : -1;
}

ADMDialogRef WxGetDialog(ADMItemRef item)
{
    wxWindow* window = W(item);
    // The dialog handle given back is the control's parent window, converted as is.
    return window != nullptr ? reinterpret_cast<ADMDialogRef>(window->GetParent()) : nullptr;
}

ADMListRef WxGetList(ADMItemRef item)
{
    return item != nullptr ? reinterpret_cast<ADMListRef>(I(item)->ADM_GetList()) : nullptr;
}

// A list box answers its scroll bar for child 1; every other item is its own child.
ADMItemRef WxGetChildItem(ADMItemRef item, ADMInt32 childID)
{
    if (item == nullptr)
        return nullptr;
    // Only a list box that is not itself a scroll bar answers the scroll-bar child; any other
    // item, or any other child ID, gives back the item itself.
    if (I(item)->Kind() == kWxListBox && !I(item)->IsListScrollBar() && childID == kADMListScrollBarChildID)
        return I(item)->ListScrollBarItem()->Handle();
    return item;
}

SPPluginRef WxGetPluginRef(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetPluginRef() : nullptr;
}

const char* WxGetItemType(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetItemType() : nullptr;
}

void WxSetItemStyle(ADMItemRef item, ADMItemStyle style)
{
    if (item != nullptr)
        I(item)->ADM_SetItemStyle(style);
}

ADMItemStyle WxGetItemStyle(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetItemStyle() : 0;
}

void WxShow(ADMItemRef item, ASBoolean show)
{
    if (wxWindow* window = W(item))
        window->Show(show != 0);
}

ASBoolean WxIsVisible(ADMItemRef item)
{
    wxWindow* window = W(item);
    return window != nullptr && window->IsShown();
}

void WxEnable(ADMItemRef item, ASBoolean enable)
{
    wxWindow* window = W(item);
    if (window == nullptr)
        return;
    // Disabling goes through the dialog when the parent is one, so the dialog can deal with the
    // item it disables; enabling, or an item whose parent is no dialog, toggles the control
    // directly.
    WxADMDialog* dialog = dynamic_cast<WxADMDialog*>(window->GetParent());
    if (enable == 0 && dialog != nullptr)
        dialog->DisableItem(window);
    else
        window->Enable(enable != 0);
}

ASBoolean WxIsEnabled(ADMItemRef item)
{
    wxWindow* window = W(item);
    return window != nullptr && window->IsEnabled();
}

void WxActivate(ADMItemRef item, ASBoolean)
{
    if (wxWindow* window = W(item)) {
        // A spin edit's focus goes to its text field, the part that takes typing.
        if (WxSpinEdit* spin = dynamic_cast<WxSpinEdit*>(window))
            spin->GetText()->SetFocus();
        else
            window->SetFocus();
    }
}

ASBoolean WxIsActive(ADMItemRef item)
{
    wxWindow* window = W(item);
    // Focus on the control or on any window inside it, such as a spin edit's text field, makes the
    // item active.
    return window != nullptr && window->IsDescendant(wxWindow::FindFocus());
}

void WxSetLocalRect(ADMItemRef item, const ADMRect* rect)
{
    // Sets the client area, so a border the control draws comes on top of this size.
    if (wxWindow* window = W(item))
        window->SetClientSize(rect->right - rect->left, rect->bottom - rect->top);
}

void WxGetLocalRect(ADMItemRef item, ADMRect* rect)
{
    if (wxWindow* window = W(item)) {
        // Local rectangles are inclusive: a control 100 by 50 pixels reports {0, 0, 99, 49}.
        const wxSize size = window->GetSize();
        *rect = {0, 0, size.x - 1, size.y - 1};
    }
}

void WxSetBoundsRect(ADMItemRef item, const ADMRect* rect)
{
    if (wxWindow* window = W(item)) {
        // A frame is painted by its dialog, so the dialog is refreshed over the old area before
        // the move and over the new area after it; otherwise the old outline would stay on screen.
        if (WxFrameBox* frame = dynamic_cast<WxFrameBox*>(window))
            frame->RefreshOnDialog();
        // Bounds are inclusive on the right and bottom: {10, 20, 109, 69} places the control at
        // (10, 20) with size 100 by 50.
        window->SetSize(rect->left, rect->top, rect->right - rect->left + 1, rect->bottom - rect->top + 1);
        if (WxFrameBox* frame = dynamic_cast<WxFrameBox*>(window))
            frame->RefreshOnDialog();
        else
            window->Refresh();
    }
}

void WxGetBoundsRect(ADMItemRef item, ADMRect* rect)
{
    if (wxWindow* window = W(item)) {
        // The inverse of the bounds setter: a control at (10, 20) sized 100 by 50 reports {10, 20,
        // 109, 69}.
        const wxRect bounds = window->GetRect();
        *rect = {bounds.x, bounds.y, bounds.x + bounds.width - 1, bounds.y + bounds.height - 1};
    }
}

void WxGetBestSize(ADMItemRef item, ADMPoint* size)
{
    if (wxWindow* window = W(item)) {
        // The content's own size: the toolkit raises a best size to the size a control was made
        // with (its minimum size), which would hide how large a text really is.
        const wxSize minimum = window->GetMinSize();
        window->SetMinSize(wxDefaultSize);
        window->InvalidateBestSize();
        const wxSize best = window->GetBestSize();
        // The minimum size is restored and the cached best size invalidated again, so later layout
        // sees the control's original minimum.
        window->SetMinSize(minimum);
        window->InvalidateBestSize();
        *size = {best.x, best.y};
    }
}

void WxSize(ADMItemRef item, ADMInt32 width, ADMInt32 height)
{
    // Sets the whole control size, not the client area.
    if (wxWindow* window = W(item))
        window->SetSize(wxSize(width, height));
}

void WxLocalToScreenPoint(ADMItemRef item, ADMPoint* point)
{
    if (wxWindow* window = W(item)) {
        // Points convert by the control's screen position: with the control at (300, 200) on
        // screen, local (5, 7) becomes (305, 207).
        const wxPoint origin = window->GetScreenPosition();
        point->x += origin.x;
        point->y += origin.y;
    }
}

void WxScreenToLocalPoint(ADMItemRef item, ADMPoint* point)
{
    if (wxWindow* window = W(item)) {
        // Subtracting the same origin undoes the conversion: screen (305, 207) becomes local (5,
        // 7) for a control at (300, 200).
        const wxPoint origin = window->GetScreenPosition();
        point->x -= origin.x;
        point->y -= origin.y;
    }
}

void WxLocalToScreenRect(ADMItemRef item, ADMRect* rect)
{
    if (wxWindow* window = W(item)) {
        // All four edges move by the control's screen origin, so width and height stay the same.
        const wxPoint origin = window->GetScreenPosition();
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
}

void WxScreenToLocalRect(ADMItemRef item, ADMRect* rect)
{
    if (wxWindow* window = W(item)) {
        const wxPoint origin = window->GetScreenPosition();
        rect->left -= origin.x;
        rect->right -= origin.x;
        rect->top -= origin.y;
        rect->bottom -= origin.y;
    }
}

void WxInvalidate(ADMItemRef item)
{
    if (wxWindow* window = W(item)) {
        // A frame has no painting of its own, so its dialog repaints the frame's area.
        if (WxFrameBox* frame = dynamic_cast<WxFrameBox*>(window))
            frame->RefreshOnDialog();
        else
            window->Refresh(true);
    }
}

// Redraws the item at once, not at the next idle time.
void WxUpdate(ADMItemRef item)
{
    if (wxWindow* window = W(item)) {
        // For a frame the dialog paints it, so the parent is flushed; a frame with no parent falls
        // back to its own window.
        if (WxFrameBox* frame = dynamic_cast<WxFrameBox*>(window); frame != nullptr && window->GetParent() != nullptr) {
            frame->RefreshOnDialog();
            window->GetParent()->Update();
        } else {
            window->Refresh(true);
            window->Update();
        }
    }
}

ASBoolean WxSetCursorID(ADMItemRef item, SPPluginRef, ADMInt32 cursorID)
{
    // The plugin argument is not used: the cursor file comes from the item's own plugin. A null
    // item or one without a control returns false.
    return item != nullptr && I(item)->ADM_SetCursorID(cursorID);
}

void WxGetCursorID(ADMItemRef item, SPPluginRef*, ADMInt32* cursorID)
{
    // The plugin out-argument is never written.
    if (item != nullptr && cursorID != nullptr)
        *cursorID = I(item)->ADM_GetCursorID();
}

void WxSetPictureID(ADMItemRef item, ADMInt32 id)
{
    if (item != nullptr)
        I(item)->ADM_SetPictureID(id);
}

ADMInt32 WxGetPictureID(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetPictureID() : 0;
}

void WxSetSelectedPictureID(ADMItemRef item, ADMInt32 id)
{
    if (item != nullptr)
        I(item)->ADM_SetSelectedPictureID(id);
}

ADMInt32 WxGetSelectedPictureID(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetSelectedPictureID() : 0;
}

void WxSetDisabledPictureID(ADMItemRef item, ADMInt32 id)
{
    if (item != nullptr)
        I(item)->ADM_SetDisabledPictureID(id);
}

ADMInt32 WxGetDisabledPictureID(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetDisabledPictureID() : 0;
}

// Tool tips take texts as every other item text does, so that no character is lost in the "C" locale.
void WxSetTipString(ADMItemRef item, const char* tip)
{
    if (wxWindow* window = W(item))
        window->SetToolTip(WxTextFromC(tip));
}

void WxGetTipString(ADMItemRef item, char* buffer, ADMInt32 length)
{
    wxWindow* window = W(item);
    if (window == nullptr || buffer == nullptr || length <= 0)
        return;
    wxToolTip* tip = window->GetToolTip();
    // An item with no tool tip copies out an empty text; a null buffer or a length of zero or less
    // writes nothing.
    WxCopyTextOut(tip != nullptr ? tip->GetTip() : wxString(), buffer, length);
}

void WxSetFont(ADMItemRef item, ADMFont font)
{
    // Any font other than the small one gets the standard item font.
    if (wxWindow* window = W(item))
        window->SetFont(font == kADMSmallFont ? WxSmallDialogFont() : WxItemFont());
}

ADMFont WxGetFont(ADMItemRef item)
{
    wxWindow* window = W(item);
    if (window == nullptr)
        return kADMDefaultFont;
    // Only the point size is compared: any font of the small font's size reads as small, any other
    // as default.
    return window->GetFont().GetPointSize() == WxSmallDialogFont().GetPointSize() ? kADMSmallFont : kADMDefaultFont;
}

void WxSetText(ADMItemRef item, const char* text)
{
    if (item != nullptr)
        I(item)->ADM_SetText(text);
}

void WxGetText(ADMItemRef item, char* buffer, ADMInt32 length)
{
    if (item != nullptr)
        I(item)->ADM_GetText(buffer, length);
}

ADMInt32 WxGetTextLength(ADMItemRef item)
{
    if (item == nullptr)
        return 0;
    // The length is measured by fetching the text into a 256-byte buffer and counting up to its
    // terminating zero.
    char text[256];
    I(item)->ADM_GetText(text, sizeof text);
    return (ADMInt32)std::char_traits<char>::length(text);
}

void WxSetMaxTextLength(ADMItemRef item, ADMInt32 length)
{
    // A limit of zero or less removes the cap; a positive one caps typing and pasting by the
    // text's platform-encoded byte count.
    if (item != nullptr)
        I(item)->ADM_SetMaxTextLength(length);
}

void WxSetJustify(ADMItemRef item, ADMJustify justify)
{
    if (item != nullptr)
        I(item)->ADM_SetJustify(justify);
}

ADMJustify WxGetJustify(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetJustify() : kADMLeftJustify;
}

void WxSetUnits(ADMItemRef item, ADMUnits units)
{
    if (item != nullptr)
        I(item)->ADM_SetUnits(units);
}

ADMUnits WxGetUnits(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetUnits() : kADMNoUnits;
}

void WxSetPrecision(ADMItemRef item, ADMInt32 precision)
{
    if (item != nullptr)
        I(item)->ADM_SetPrecision(precision);
}

ADMInt32 WxGetPrecision(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetPrecision() : 0;
}

void WxSetBooleanValue(ADMItemRef item, ASBoolean value)
{
    if (item != nullptr)
        I(item)->ADM_SetBooleanValue(value != 0);
}

ASBoolean WxGetBooleanValue(ADMItemRef item)
{
    return item != nullptr && I(item)->ADM_GetBooleanValue();
}

void WxSetIntValue(ADMItemRef item, ADMInt32 value)
{
    if (item != nullptr)
        I(item)->ADM_SetIntValue(value);
}

ADMInt32 WxGetIntValue(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetIntValue() : 0;
}

void WxSetFloatValue(ADMItemRef item, ADMFloat value)
{
    if (item != nullptr)
        I(item)->ADM_SetFloatValue(value);
}

ADMFloat WxGetFloatValue(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetFloatValue() : 0.0f;
}

void WxSetMinIntValue(ADMItemRef item, ADMInt32 value)
{
    // Integer bounds share the float fields, so integers up to 16777216 in size round-trip
    // exactly.
    if (item != nullptr)
        I(item)->ADM_SetMinFloatValue((float)value);
}

ADMInt32 WxGetMinIntValue(ADMItemRef item)
{
    // The cast truncates toward zero: a float minimum of 2.9 reads back as 2, and -2.9 as -2.
    return item != nullptr ? (ADMInt32)I(item)->ADM_GetMinFloatValue() : 0;
}

void WxSetMaxIntValue(ADMItemRef item, ADMInt32 value)
{
    if (item != nullptr)
        I(item)->ADM_SetMaxFloatValue((float)value);
}

ADMInt32 WxGetMaxIntValue(ADMItemRef item)
{
    return item != nullptr ? (ADMInt32)I(item)->ADM_GetMaxFloatValue() : 0;
}

void WxSetMinFloatValue(ADMItemRef item, ADMFloat value)
{
    if (item != nullptr)
        I(item)->ADM_SetMinFloatValue(value);
}

ADMFloat WxGetMinFloatValue(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetMinFloatValue() : 0.0f;
}

void WxSetMaxFloatValue(ADMItemRef item, ADMFloat value)
{
    if (item != nullptr)
        I(item)->ADM_SetMaxFloatValue(value);
}

ADMFloat WxGetMaxFloatValue(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetMaxFloatValue() : 0.0f;
}

void WxSetSmallIncrement(ADMItemRef item, ADMFloat value)
{
    if (item != nullptr)
        I(item)->ADM_SetSmallIncrement(value);
}

ADMFloat WxGetSmallIncrement(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetSmallIncrement() : 0.0f;
}

void WxSetLargeIncrement(ADMItemRef item, ADMFloat value)
{
    if (item != nullptr)
        I(item)->ADM_SetLargeIncrement(value);
}

ADMFloat WxGetLargeIncrement(ADMItemRef item)
{
    return item != nullptr ? I(item)->ADM_GetLargeIncrement() : 0.0f;
}

}  // namespace

// Zero-filled until the acquire proc runs, so a slot read before then is null.
ADMItemSuite4 wxADMItemSuite4 = {};

// Fills every slot of the suite table with the functions above; it must run before the table is
// handed out, and running it again only writes the same pointers.
void WxADMItem4AcquireProc()
{
    ADMItemSuite4& s = wxADMItemSuite4;
    s.Create = WxCreate;
    s.Destroy = WxDestroy;
    s.SetDrawProc = WxSetDrawProc;
    s.GetDrawProc = WxGetDrawProc;
    s.DefaultDraw = WxDefaultDraw;
    s.SetTrackProc = WxSetTrackProc;
    s.GetTrackProc = WxGetTrackProc;
    s.DefaultTrack = WxDefaultTrack;
    s.SetMask = WxSetMask;
    s.GetMask = WxGetMask;
    s.SetNotifyProc = WxSetNotifyProc;
    s.GetNotifyProc = WxGetNotifyProc;
    s.DefaultNotify = WxDefaultNotify;
    s.SendNotify = WxSendNotify;
    s.CreateTimer = WxCreateTimer;
    s.AbortTimer = WxAbortTimer;
    s.SetUserData = WxSetUserData;
    s.GetUserData = WxGetUserData;
    s.GetID = WxGetID;
    s.GetDialog = WxGetDialog;
    s.GetList = WxGetList;
    s.GetChildItem = WxGetChildItem;
    s.GetPluginRef = WxGetPluginRef;
    s.GetItemType = WxGetItemType;
    s.SetItemStyle = WxSetItemStyle;
    s.GetItemStyle = WxGetItemStyle;
    s.Show = WxShow;
    s.IsVisible = WxIsVisible;
    s.Enable = WxEnable;
    s.IsEnabled = WxIsEnabled;
    s.Activate = WxActivate;
    s.IsActive = WxIsActive;
    s.SetLocalRect = WxSetLocalRect;
    s.GetLocalRect = WxGetLocalRect;
    s.SetBoundsRect = WxSetBoundsRect;
    s.GetBoundsRect = WxGetBoundsRect;
    s.GetBestSize = WxGetBestSize;
    s.Size = WxSize;
    s.LocalToScreenPoint = WxLocalToScreenPoint;
    s.ScreenToLocalPoint = WxScreenToLocalPoint;
    s.LocalToScreenRect = WxLocalToScreenRect;
    s.ScreenToLocalRect = WxScreenToLocalRect;
    s.Invalidate = WxInvalidate;
    s.Update = WxUpdate;
    s.SetCursorID = WxSetCursorID;
    s.GetCursorID = WxGetCursorID;
    s.SetPictureID = WxSetPictureID;
    s.GetPictureID = WxGetPictureID;
    s.SetSelectedPictureID = WxSetSelectedPictureID;
    s.GetSelectedPictureID = WxGetSelectedPictureID;
    s.SetDisabledPictureID = WxSetDisabledPictureID;
    s.GetDisabledPictureID = WxGetDisabledPictureID;
    s.SetTipString = WxSetTipString;
    s.GetTipString = WxGetTipString;
    s.SetFont = WxSetFont;
    s.GetFont = WxGetFont;
    s.SetText = WxSetText;
    s.GetText = WxGetText;
    s.GetTextLength = WxGetTextLength;
    s.SetMaxTextLength = WxSetMaxTextLength;
    s.SetJustify = WxSetJustify;
    s.GetJustify = WxGetJustify;
    s.SetUnits = WxSetUnits;
    s.GetUnits = WxGetUnits;
    s.SetPrecision = WxSetPrecision;
    s.GetPrecision = WxGetPrecision;
    s.SetBooleanValue = WxSetBooleanValue;
    s.GetBooleanValue = WxGetBooleanValue;
    s.SetIntValue = WxSetIntValue;
    s.GetIntValue = WxGetIntValue;
    s.SetFloatValue = WxSetFloatValue;
    s.GetFloatValue = WxGetFloatValue;
    s.SetMinIntValue = WxSetMinIntValue;
    s.GetMinIntValue = WxGetMinIntValue;
    s.SetMaxIntValue = WxSetMaxIntValue;
    s.GetMaxIntValue = WxGetMaxIntValue;
    s.SetMinFloatValue = WxSetMinFloatValue;
    s.GetMinFloatValue = WxGetMinFloatValue;
    s.SetMaxFloatValue = WxSetMaxFloatValue;
    s.GetMaxFloatValue = WxGetMaxFloatValue;
    s.SetSmallIncrement = WxSetSmallIncrement;
    s.GetSmallIncrement = WxGetSmallIncrement;
    s.SetLargeIncrement = WxSetLargeIncrement;
    s.GetLargeIncrement = WxGetLargeIncrement;
}
