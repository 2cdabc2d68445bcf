// Item events: notify, track and draw procs over the control's events, notifications and timers.
#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "WxADMControls.h"
#include "WxADMDialog.h"
#include "WxADMDrawer.h"
#include "WxADMEdge.h"
#include "WxADMItem.h"
#include "WxADMNotifier.h"
#include "WxADMTracker.h"

namespace {

const wxEventType sScrollNotifyEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

// The text entry of an item that takes typed text, or null.
wxTextEntry* TypedEntryOf(wxWindow* window, WxADMItemKind kind)
{
    if (kind == kWxTextEdit)
        return static_cast<wxTextCtrl*>(window);
    if (kind == kWxTextEditPopup)
        return static_cast<wxComboBox*>(window);
    return nullptr;
}

// Bytes of the entry's text once `inserted` replaces its selection.
size_t BytesWith(wxTextEntry* entry, const wxString& inserted)
{
    long from = 0, to = 0;
    entry->GetSelection(&from, &to);
    const wxString text = entry->GetValue();
    return WxTextToPlatform(text.Left((size_t)from) + inserted + text.Mid((size_t)to)).size();
}

}  // namespace

void WxADMItem::ADM_SetMaxTextLength(ADMInt32 bytes)
{
    const bool wasLimited = maxTextBytes > 0;
    maxTextBytes = bytes > 0 ? (size_t)bytes : 0;
    if (window == nullptr || TypedEntryOf(window, kind) == nullptr || wasLimited == (maxTextBytes > 0))
        return;
    if (maxTextBytes > 0) {
        window->Bind(wxEVT_CHAR, &WxADMItem::MaxTextCharCallBack, this);
        window->Bind(wxEVT_TEXT_PASTE, &WxADMItem::MaxTextPasteCallBack, this);
    } else {
        window->Unbind(wxEVT_CHAR, &WxADMItem::MaxTextCharCallBack, this);
        window->Unbind(wxEVT_TEXT_PASTE, &WxADMItem::MaxTextPasteCallBack, this);
    }
}

void WxADMItem::MaxTextCharCallBack(wxKeyEvent& event)
{
    wxTextEntry* entry = TypedEntryOf(window, kind);
    const wxChar typed = event.GetUnicodeKey();
    // Editing keys, shortcuts and deletions pass; a character that would go over the limit is dropped.
    const bool character = typed != WXK_NONE && typed >= 0x20 && typed != WXK_DELETE && !event.HasAnyModifiers();
    if (entry != nullptr && maxTextBytes > 0 && character && BytesWith(entry, wxString(typed)) > maxTextBytes)
        return;
    event.Skip();
}

void WxADMItem::MaxTextPasteCallBack(wxClipboardTextEvent& event)
{
    wxTextEntry* entry = TypedEntryOf(window, kind);
    if (entry == nullptr || maxTextBytes == 0) {
        event.Skip();
        return;
    }
    wxString pasted;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            pasted = data.GetText();
        wxTheClipboard->Close();
    }
    // As much of the clipboard as fits, whole characters only (each takes a byte at least).
    if (pasted.length() > maxTextBytes)
        pasted.Truncate(maxTextBytes);
    while (!pasted.empty() && BytesWith(entry, pasted) > maxTextBytes)
        pasted.RemoveLast();
    if (!pasted.empty())
        entry->WriteText(pasted);
}

bool WxADMItem::CallNotifyProc()
{
    if (notifyProc == nullptr)
        return true;
    // What the user typed into other fields counts before this item acts (a button, a box, a tab, OK).
    if (window != nullptr) {
        if (WxADMDialog* dialog = dynamic_cast<WxADMDialog*>(wxGetTopLevelParent(window)))
            dialog->ApplyTypedText(this);
    }
    defaultNotified = false;
    WxADMNotifier notifier(this, kADMUserChangedNotifier);
    CallAtEdge("item's notify procedure", [&] { notifyProc(Handle(), notifier.Handle()); });
    return defaultNotified;
}

void WxADMItem::BindNotifyEvents(bool bind)
{
    if (window == nullptr)
        return;
    auto connect = [&](auto eventType, auto method) {
        if (bind)
            window->Bind(eventType, method, this);
        else
            window->Unbind(eventType, method, this);
    };
    switch (kind) {
    case kWxTextStatic:
    case kWxPictureStatic:
    case kWxFrame: connect(wxEVT_LEFT_DOWN, &WxADMItem::MouseNotifyCallBack); break;
    case kWxTextEdit: connect(wxEVT_CHAR, &WxADMItem::KeyNotifyCallBack); break;
    case kWxTextPushButton:
    case kWxPicturePushButton: connect(wxEVT_BUTTON, &WxADMItem::CommandNotifyCallBack); break;
    case kWxSpinEdit:
        connect(wxEVT_SPINCTRLDOUBLE, &WxADMItem::SpinNotifyCallBack);
        // The last handler bound runs first: the value update must come before the notify proc,
        // so that the proc sees the value applied and shown in its unit.
        window->Unbind(wxEVT_SPINCTRLDOUBLE, &WxADMItem::SpinUpdatedNotifyCallBack, this);
        window->Bind(wxEVT_SPINCTRLDOUBLE, &WxADMItem::SpinUpdatedNotifyCallBack, this);
        break;
    case kWxPopupList: connect(wxEVT_COMBOBOX, &WxADMItem::CommandNotifyCallBack); break;
    case kWxTextEditPopup:
        connect(wxEVT_COMBOBOX, &WxADMItem::CommandNotifyCallBack);
        connect(wxEVT_TEXT_ENTER, &WxADMItem::CommandNotifyCallBack);
        break;
    case kWxTextCheckBox:
    case kWxTextRadioButton:
    case kWxPictureRadioButton: connect(wxEVT_CHECKBOX, &WxADMItem::CommandNotifyCallBack); break;
    case kWxUser:
        connect(wxEVT_LEFT_DOWN, &WxADMItem::MouseNotifyCallBack);
        connect(wxEVT_MIDDLE_DOWN, &WxADMItem::MouseNotifyCallBack);
        break;
    case kWxScrollbar:
        for (wxEventType type : sScrollNotifyEvents)
            connect(wxEventTypeTag<wxScrollEvent>(type), &WxADMItem::ScrollNotifyCallBack);
        break;
    case kWxSlider:
        connect(wxEVT_SCROLL_CHANGED, &WxADMItem::ScrollNotifyCallBack);
        connect(wxEVT_SCROLL_THUMBRELEASE, &WxADMItem::ScrollNotifyCallBack);
        break;
    case kWxPictureCheckBoxButton: connect(wxEVT_TOGGLEBUTTON, &WxADMItem::CommandNotifyCallBack); break;
    case kWxListBox:  // the list object notifies its entries
    case kWxUnknownKind: break;
    }
}

void WxADMItem::ADM_SetNotifyProc(ADMItemNotifyProc proc)
{
    notifyProc = proc;
    BindNotifyEvents(proc != nullptr);
}

void WxADMItem::CommandNotifyCallBack(wxCommandEvent& event)
{
    if (kind == kWxTextEditPopup)
        popupTyped = false;
    if (kind == kWxTextRadioButton)
        static_cast<WxCheckWindow*>(window)->SetValue(true);
    const bool defaulted = CallNotifyProc();
    // A button's click goes on to the dialog (which ends it when the button is its default or cancel
    // item) only after the default notification.
    if (defaulted || (kind != kWxTextPushButton && kind != kWxPicturePushButton))
        event.Skip();
}

void WxADMItem::RadioCommandNotifyCallBack(wxCommandEvent& event)
{
    static_cast<WxCheckWindow*>(window)->SetValue(true);
    event.Skip();
}

void WxADMItem::SpinNotifyCallBack(wxSpinDoubleEvent& event)
{
    CallNotifyProc();
    event.Skip();
}

void WxADMItem::ScrollNotifyCallBack(wxScrollEvent& event)
{
    CallNotifyProc();
    event.Skip();
}

void WxADMItem::ScrollKeyCallBack(wxKeyEvent& event)
{
    // The keys of a scroll bar with the focus move its thumb as its arrows and its track do: a step of the item's
    // small increment, a page of its large one, to either end; each move is a scroll event, as a click's is.
    wxScrollBar* bar = static_cast<wxScrollBar*>(window);
    const int last = std::max(bar->GetRange() - bar->GetThumbSize(), 0);
    const int line = std::max(1, (int)(smallIncrement + 0.5f));
    const int page = std::max(1, bar->GetPageSize());
    const int at = bar->GetThumbPosition();
    struct Move {
        int to;
        wxEventType type;
    };
    Move move{at, wxEVT_NULL};
    if (!event.HasModifiers()) {
        switch (event.GetKeyCode()) {
        case WXK_LEFT:
        case WXK_UP:
        case WXK_NUMPAD_LEFT:
        case WXK_NUMPAD_UP: move = {at - line, wxEVT_SCROLL_LINEUP}; break;
        case WXK_RIGHT:
        case WXK_DOWN:
        case WXK_NUMPAD_RIGHT:
        case WXK_NUMPAD_DOWN: move = {at + line, wxEVT_SCROLL_LINEDOWN}; break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: move = {at - page, wxEVT_SCROLL_PAGEUP}; break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: move = {at + page, wxEVT_SCROLL_PAGEDOWN}; break;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: move = {0, wxEVT_SCROLL_TOP}; break;
        case WXK_END:
        case WXK_NUMPAD_END: move = {last, wxEVT_SCROLL_BOTTOM}; break;
        default: break;
        }
    }
    if (move.type == wxEVT_NULL) {
        event.Skip();
        return;
    }
    const int to = std::clamp(move.to, 0, last);
    if (to == at || !bar->IsEnabled())
        return;
    bar->SetThumbPosition(to);
    wxScrollEvent moved(move.type, bar->GetId(), to, bar->IsVertical() ? wxVERTICAL : wxHORIZONTAL);
    moved.SetEventObject(bar);
    bar->ProcessWindowEvent(moved);
}

void WxADMItem::MouseNotifyCallBack(wxMouseEvent& event)
{
    CallNotifyProc();
    event.Skip();
}

void WxADMItem::KeyNotifyCallBack(wxKeyEvent& event)
{
    CallNotifyProc();
    event.Skip();
}

void WxADMItem::ADM_SendNotify()
{
    if (window == nullptr) {
        // The list box's scroll bar has no control of its own: its proc runs directly.
        CallNotifyProc();
        return;
    }
    const wxWindowID id = window->GetId();
    wxEvtHandler* handler = window->GetEventHandler();
    switch (kind) {
    case kWxTextStatic:
    case kWxPictureStatic:
    case kWxFrame: {
        wxMouseEvent mouse(wxEVT_LEFT_DOWN);
        mouse.SetEventObject(window);
        mouse.SetId(id);
        mouse.m_leftDown = true;
        handler->ProcessEvent(mouse);
        break;
    }
    case kWxUser: {
        wxMouseEvent mouse(wxEVT_MIDDLE_DOWN);
        mouse.SetEventObject(window);
        mouse.SetId(id);
        mouse.m_middleDown = true;
        handler->ProcessEvent(mouse);
        break;
    }
    case kWxTextEdit: {
        wxKeyEvent key(wxEVT_CHAR);
        key.SetEventObject(window);
        key.SetId(id);
        handler->ProcessEvent(key);
        break;
    }
    case kWxTextPushButton:
    case kWxPicturePushButton: {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window);
        handler->ProcessEvent(click);
        break;
    }
    case kWxSpinEdit: {
        wxSpinDoubleEvent update(wxEVT_SPINCTRLDOUBLE, id, static_cast<WxSpinEdit*>(window)->GetValue());
        update.SetEventObject(window);
        handler->ProcessEvent(update);
        break;
    }
    case kWxPopupList:
    case kWxTextEditPopup: {
        wxCommandEvent select(wxEVT_COMBOBOX, id);
        select.SetEventObject(window);
        select.SetInt(dynamic_cast<wxItemContainer*>(window)->GetSelection());
        handler->ProcessEvent(select);
        break;
    }
    case kWxListBox: {
        wxListEvent select(wxEVT_LIST_ITEM_SELECTED, id);
        select.SetEventObject(window);
        handler->ProcessEvent(select);
        break;
    }
    case kWxTextCheckBox:
    case kWxTextRadioButton:
    case kWxPictureRadioButton: {
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(window);
        handler->ProcessEvent(click);
        break;
    }
    case kWxScrollbar:
    case kWxSlider: {
        wxScrollEvent changed(wxEVT_SCROLL_CHANGED, id);
        changed.SetEventObject(window);
        handler->ProcessEvent(changed);
        break;
    }
    case kWxPictureCheckBoxButton: {
        wxCommandEvent toggle(wxEVT_TOGGLEBUTTON, id);
        toggle.SetEventObject(window);
        handler->ProcessEvent(toggle);
        break;
    }
    case kWxUnknownKind: break;
    }
}

void WxADMItem::BindMaskEvents(ADMActionMask newMask)
{
    if (window == nullptr || kind == kWxListBox)
        return;
    if (maskBound)
        UnbindTrackEvents(window, boundMask, this);
    BindTrackEvents(window, newMask, this);
    if (kind == kWxSlider && !maskBound) {
        window->Bind(wxEVT_SCROLL_THUMBTRACK, &WxADMItem::ScrollNotifyCallBack, this);
        window->Bind(wxEVT_SCROLL_PAGEUP, &WxADMItem::ScrollNotifyCallBack, this);
        window->Bind(wxEVT_SCROLL_PAGEDOWN, &WxADMItem::ScrollNotifyCallBack, this);
    }
    boundMask = newMask;
    maskBound = true;
}

void WxADMItem::ADM_SetTrackProc(ADMItemTrackProc proc)
{
    trackProc = proc;
    BindMaskEvents(mask);
    // A user item, static text or picture whose keys its dialog code tracks takes the keyboard.
    if (WxKeyTaker* taker = dynamic_cast<WxKeyTaker*>(window))
        taker->TakeKeys(trackProc != nullptr && (mask & kADMKeyUpMask) != 0);
}

void WxADMItem::ADM_SetMask(ADMActionMask newMask)
{
    mask = newMask;
    if (trackProc != nullptr)
        ADM_SetTrackProc(trackProc);
}

bool WxADMItem::CallTrackProc(const wxMouseEvent& event)
{
    WxADMTracker tracker(this, event, 0);
    bool result = true;
    CallAtEdge("item's track procedure", [&] { result = trackProc(Handle(), tracker.Handle()) != 0; });
    return result;
}

void WxADMItem::MouseTrackCallBack(wxMouseEvent& event)
{
    if (!(mask & kADMMouseMovedUpMask) && event.Moving()) {
        event.Skip();
        return;
    }
    if (trackProc == nullptr)
        return;
    if (CallTrackProc(event))
        event.Skip();
}

void WxADMItem::KeyTrackCallBack(wxKeyEvent& event)
{
    event.Skip();
    // An item that takes the keyboard got its keys from its dialog as they went down.
    if (dynamic_cast<WxKeyTaker*>(window) != nullptr)
        return;
    TrackKeyEvent(event);
}

void WxADMItem::TrackKey(int keyCode)
{
    wxKeyEvent key(wxEVT_KEY_UP);
    key.m_keyCode = keyCode;
    key.SetEventObject(window);
    TrackKeyEvent(key);
}

// A user item, static text or picture notifies after a key its track proc took (returned true), as after a
// click; for the other kinds the result is not used.
void WxADMItem::TrackKeyEvent(const wxKeyEvent& event)
{
    if (trackProc == nullptr)
        return;
    WxADMTracker tracker(this, event, 0);
    bool took = false;
    CallAtEdge("item's track procedure", [&] { took = trackProc(Handle(), tracker.Handle()) != 0; });
    if (took && dynamic_cast<WxKeyTaker*>(window) != nullptr)
        CallNotifyProc();
}

void WxADMItem::ADM_SetDrawProc(ADMItemDrawProc proc)
{
    drawProc = proc;
    if (window == nullptr)
        return;
    if (kind == kWxFrame) {
        // Frames are painted by their dialog.
        static_cast<WxFrameBox*>(window)->RefreshOnDialog();
        return;
    }
    window->Bind(wxEVT_PAINT, &WxADMItem::DrawCallBack, this);
}

void WxADMItem::DrawCallBack(wxPaintEvent&)
{
    wxPaintDC dc(window);
    if (drawProc == nullptr)
        return;
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.SetFont(window->GetFont());
    WxADMDrawer drawer(&dc, window->GetClientSize());
    CallAtEdge("item's draw procedure", [&] { drawProc(Handle(), drawer.Handle()); });
    // The layer's own controls that hold the keyboard show it over what the draw proc drew: areas and statics on
    // their edge, buttons and boxes inside it.
    const bool edge = kind == kWxUser || kind == kWxTextStatic || kind == kWxPictureStatic;
    WxDrawFocusRing(dc, window, wxRect(window->GetClientSize()).Deflate(edge ? 0 : 2));
}

void WxADMItem::RadioDrawCallBack(wxPaintEvent&)
{
    wxPaintDC dc(window);
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    const bool checked = static_cast<WxCheckWindow*>(window)->GetValue();
    const ADMInt32 picture = window->IsEnabled() ? (checked ? 9998 : 9999) : (checked ? 9996 : 9997);
    wxBitmap bitmap;
    if (WxLoadPicture(pluginRef, picture, &bitmap))
        dc.DrawBitmap(bitmap, 0, 3, false);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetFont(window->GetFont());
    dc.SetTextForeground(window->IsEnabled() ? *wxBLACK : wxColour(128, 128, 128));
    dc.DrawText(window->GetLabel(), 16, 0);
    const wxSize label = dc.GetTextExtent(window->GetLabel());
    WxDrawFocusRing(dc, window, wxRect(14, 0, std::min(label.x + 4, window->GetClientSize().x - 14), label.y + 1));
}

void WxADMItem::PaintFrameOnDialog(wxDC& dc)
{
    if (window == nullptr || !window->IsShown())
        return;
    const wxRect area = window->GetRect();
    const wxString label = static_cast<WxFrameBox*>(window)->GetLabel();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    if (label.empty()) {
        dc.DrawRectangle(area);
    } else {
        // A titled group box: the outline starts at the middle of the title line.
        dc.SetFont(window->GetFont());
        const wxSize title = dc.GetTextExtent(label);
        const int lineY = area.y + title.y / 2;
        dc.DrawRectangle(area.x, lineY, area.width, area.height - (lineY - area.y));
        dc.SetBrush(wxBrush(dc.GetBackground().GetColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(area.x + 6, area.y, title.x + 4, title.y);
        dc.SetTextForeground(window->IsEnabled() ? *wxBLACK : wxColour(128, 128, 128));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(label, area.x + 8, area.y);
    }
    if (drawProc == nullptr)
        return;
    // The frame's draw proc draws in the frame's own coordinates, clipped to it.
    dc.SetDeviceOrigin(area.x, area.y);
    dc.SetClippingRegion(0, 0, area.width, area.height);
    WxADMDrawer drawer(&dc, area.GetSize());
    CallAtEdge("item's draw procedure", [&] { drawProc(Handle(), drawer.Handle()); });
    dc.DestroyClippingRegion();
    dc.SetDeviceOrigin(0, 0);
}

ADMTimerRef WxADMItem::ADM_CreateTimer(ADMInt32 milliseconds, ADMItemTimerProc proc, ADMItemTimerAbortProc abortProc)
{
    if (window == nullptr)
        return nullptr;
    if (timerBusy == 0) {
        delete retiredTimer;
        retiredTimer = nullptr;
    }
    timerProc = proc;
    timerAbortProc = abortProc;
    timer = new wxTimer(window, wxID_ANY);
    window->Bind(wxEVT_TIMER, &WxADMItem::TimerNotifyCallBack, this);
    timer->Start(milliseconds, wxTIMER_CONTINUOUS);
    return reinterpret_cast<ADMTimerRef>(timer);
}

void WxADMItem::TimerNotifyCallBack(wxTimerEvent& event)
{
    event.Skip();
    if (timerProc == nullptr || timer == nullptr)
        return;
    ++timerBusy;
    CallAtEdge("item's timer procedure", [&] { timerProc(Handle(), reinterpret_cast<ADMTimerRef>(timer)); });
    --timerBusy;
}

void WxADMItem::ADM_AbortTimer(ADMTimerRef timerHandle)
{
    if (timerHandle == nullptr)
        return;
    reinterpret_cast<wxTimer*>(timerHandle)->Stop();
    if (timerAbortProc != nullptr)
        CallAtEdge("item's timer abort procedure",
                   [&] { timerAbortProc(Handle(), reinterpret_cast<ADMTimerRef>(timer), kADMDummyAction); });
    if (window != nullptr)
        window->Unbind(wxEVT_TIMER, &WxADMItem::TimerNotifyCallBack, this);
    if (timer == nullptr)
        return;
    timer->Stop();
    if (timerBusy > 0) {
        // The toolkit still holds this timer while its tick runs: delete it afterwards.
        delete retiredTimer;
        retiredTimer = timer;
    } else {
        delete timer;
    }
    timer = nullptr;
}
