// The item object behind an item handle: one toolkit control made from an item type name.
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "ADMTypes.h"

class WxADMList;
class wxTimerEvent;
class wxMouseEvent;
class wxKeyEvent;
class wxPaintEvent;
class wxScrollEvent;
class wxClipboardTextEvent;
class wxSpinDoubleEvent;

// Calls each(event type, callback) for the mouse and key events an action mask asks for, with the handler's track
// callbacks (MouseTrackCallBack, KeyTrackCallBack).
template <class Handler, class Each>
void ForEachTrackEvent(ADMActionMask mask, Each&& each)
{
    if (mask & kADMButtonDownMask) {
        each(wxEVT_LEFT_DOWN, &Handler::MouseTrackCallBack);
        each(wxEVT_LEFT_DCLICK, &Handler::MouseTrackCallBack);
    }
    if (mask & kADMButtonUpMask)
        each(wxEVT_LEFT_UP, &Handler::MouseTrackCallBack);
    if (mask & kADMRightButtonDownMask)
        each(wxEVT_RIGHT_DOWN, &Handler::MouseTrackCallBack);
    if (mask & kADMRightButtonUpMask)
        each(wxEVT_RIGHT_UP, &Handler::MouseTrackCallBack);
    if (mask & (kADMMouseMovedDownMask | kADMMouseMovedUpMask))
        each(wxEVT_MOTION, &Handler::MouseTrackCallBack);
    if (mask & kADMKeyUpMask)
        each(wxEVT_KEY_UP, &Handler::KeyTrackCallBack);
}

// Binds the events an action mask asks for to a handler's track callbacks; items and popup lists share it.
template <class Handler>
void BindTrackEvents(wxWindow* window, ADMActionMask mask, Handler* handler)
{
    ForEachTrackEvent<Handler>(mask, [&](const auto& type, auto callback) { window->Bind(type, callback, handler); });
}

// Unbinds what BindTrackEvents bound for that mask.
template <class Handler>
void UnbindTrackEvents(wxWindow* window, ADMActionMask mask, Handler* handler)
{
    ForEachTrackEvent<Handler>(mask, [&](const auto& type, auto callback) { window->Unbind(type, callback, handler); });
}

// The item kinds, in the order of the factory table (the index of the type name plus one).
enum WxADMItemKind {
    kWxUnknownKind = 0,
    kWxTextStatic,
    kWxTextEdit,
    kWxTextPushButton,
    kWxPicturePushButton,
    kWxSpinEdit,
    kWxPopupList,
    kWxTextEditPopup,
    kWxListBox,
    kWxTextCheckBox,
    kWxTextRadioButton,
    kWxPictureRadioButton,
    kWxPictureStatic,
    kWxFrame,
    kWxUser,
    kWxScrollbar,
    kWxSlider,
    kWxPictureCheckBoxButton,
};

// The kind of a type name, compared byte for byte; kWxUnknownKind for a name not in the table.
WxADMItemKind WxItemKindOf(const char* itemType);

class WxADMItem : public wxEvtHandler {
public:
    WxADMItem(wxWindow* parent, ADMInt32 itemID, const char* itemType, const ADMRect& boundsRect, ADMUserData userData);
    ~WxADMItem() override;

    static WxADMItem* FromHandle(ADMItemRef item) { return reinterpret_cast<WxADMItem*>(item); }
    ADMItemRef Handle() { return reinterpret_cast<ADMItemRef>(this); }
    // The item a control belongs to (its client data), or null.
    static WxADMItem* FromWindow(wxWindow* window);

    // Accessors of the fields.
    wxWindow* ADM_GetWxWindowRef() const { return window; }
    SPPluginRef ADM_GetPluginRef() const { return pluginRef; }
    void ADM_SetPluginRef(SPPluginRef plugin) { pluginRef = plugin; }
    ADMUserData ADM_GetUserData() const { return userData; }
    void ADM_SetUserData(ADMUserData data) { userData = data; }
    ADMInt32 ADM_GetCursorID() const { return cursorID; }
    ADMInt32 ADM_GetPictureID() const { return pictureID; }
    ADMInt32 ADM_GetSelectedPictureID() const { return selectedPictureID; }
    ADMInt32 ADM_GetDisabledPictureID() const { return disabledPictureID; }
    ADMUnits ADM_GetUnits() const { return units; }
    ADMInt32 ADM_GetPrecision() const { return precision; }
    ADMItemStyle ADM_GetItemStyle() const { return itemStyle; }
    ADMActionMask ADM_GetMask() const { return mask; }
    float ADM_GetMinFloatValue() const { return minValue; }
    float ADM_GetMaxFloatValue() const { return maxValue; }
    float ADM_GetSmallIncrement() const { return smallIncrement; }
    float ADM_GetLargeIncrement() const { return largeIncrement; }
    WxADMList* ADM_GetList() const { return list; }
    ADMJustify ADM_GetJustify() const { return justify; }
    ADMItemNotifyProc ADM_GetNotifyProc() const { return notifyProc; }
    ADMItemDrawProc ADM_GetDrawProc() const { return drawProc; }
    ADMItemTrackProc ADM_GetTrackProc() const { return trackProc; }
    const char* ADM_GetItemType() const { return itemType.c_str(); }
    WxADMItemKind Kind() const { return kind; }
    ADMTimerRef ADM_GetTimer() const { return reinterpret_cast<ADMTimerRef>(timer); }

    // Events, notifications and timers.
    void ADM_SetNotifyProc(ADMItemNotifyProc proc);
    void ADM_SendNotify();
    // The item's default notification: a push button that is the dialog's default or cancel item ends the
    // dialog only when its notify proc ran it (or it has none), as a proc that refuses keeps the dialog open.
    void ADM_DefaultNotify() { defaultNotified = true; }
    void ADM_SetTrackProc(ADMItemTrackProc proc);
    void ADM_SetMask(ADMActionMask newMask);
    void ADM_SetDrawProc(ADMItemDrawProc proc);
    ADMTimerRef ADM_CreateTimer(ADMInt32 milliseconds, ADMItemTimerProc proc, ADMItemTimerAbortProc abortProc);
    void ADM_AbortTimer(ADMTimerRef timerHandle);
    // A number typed into a spin edit (or the text of an edit popup) that is shown but not applied yet.
    bool HasTypedText() const;
    // Applies it as Return would: the item takes the value and notifies.
    void ApplyTypedText();
    // Hands a key to the track proc as a key tracker (with the key's toolkit code), as a key released on the
    // item does.
    void TrackKey(int keyCode);
    // A list box's selection: its list object has notified the entry; now the item's own proc runs.
    void ListSelectionNotify() { CallNotifyProc(); }
    // Paints a frame item (which has no window of its own) on its dialog's paint context.
    void PaintFrameOnDialog(wxDC& dialogContext);

    // Values, units and text.
    float PointToUnitsValue(float points) const;
    void FloatToUnitsText(float points, char* buffer, size_t size) const;
    float UnitsTextToFloat(const char* text) const;
    void ADM_SetFloatValue(float points);
    float ADM_GetFloatValue();
    void ADM_SetIntValue(ADMInt32 value);
    ADMInt32 ADM_GetIntValue();
    void ADM_SetBooleanValue(bool value);
    bool ADM_GetBooleanValue();
    void ADM_SetMinFloatValue(float value);
    void ADM_SetMaxFloatValue(float value);
    void ADM_SetSmallIncrement(float value);
    void ADM_SetLargeIncrement(float value);
    void ADM_SetUnits(ADMUnits code);
    void ADM_SetPrecision(ADMInt32 digits);
    void ADM_SetText(const char* text);
    void ADM_GetText(char* buffer, ADMInt32 length);
    wxString ItemText();
    void ADM_SetJustify(ADMJustify code);
    // The most bytes (in the plug-in's 8-bit encoding, as ADM_GetText gives them) that typing and pasting may
    // bring the text to; 0 takes the limit away. Text the program sets is never cut.
    void ADM_SetMaxTextLength(ADMInt32 bytes);
    void ADM_SetItemStyle(ADMItemStyle style) { itemStyle = style; }

    // Pictures, cursors and fonts.
    void ADM_SetPictureID(ADMInt32 id);
    void ADM_SetSelectedPictureID(ADMInt32 id);
    void ADM_SetDisabledPictureID(ADMInt32 id);
    void ADM_SetPicture(ADMInt32 id, int pictureType);
    bool ADM_SetCursorID(ADMInt32 id);

    // The list box's scroll bar, made on first demand; it shows the list's first visible row.
    WxADMItem* ListScrollBarItem();
    bool IsListScrollBar() const { return scrollOwner != nullptr; }

    // The event receivers.
    void CommandNotifyCallBack(wxCommandEvent& event);
    void RadioCommandNotifyCallBack(wxCommandEvent& event);
    void SpinNotifyCallBack(wxSpinDoubleEvent& event);
    void ScrollNotifyCallBack(wxScrollEvent& event);
    void ScrollKeyCallBack(wxKeyEvent& event);
    void MouseNotifyCallBack(wxMouseEvent& event);
    void KeyNotifyCallBack(wxKeyEvent& event);
    void MouseTrackCallBack(wxMouseEvent& event);
    void KeyTrackCallBack(wxKeyEvent& event);
    void DrawCallBack(wxPaintEvent& event);
    void RadioDrawCallBack(wxPaintEvent& event);
    void TimerNotifyCallBack(wxTimerEvent& event);
    void SpinTextKeyNotifyCallBack(wxKeyEvent& event);
    void SpinUpdatedNotifyCallBack(wxSpinDoubleEvent& event);
    void SpinTextChangedCallBack(wxCommandEvent& event);
    void PopupTextChangedCallBack(wxCommandEvent& event);
    void TypedTextFocusLostCallBack(wxFocusEvent& event);
    void MaxTextCharCallBack(wxKeyEvent& event);
    void MaxTextPasteCallBack(wxClipboardTextEvent& event);

private:
    explicit WxADMItem(WxADMItem* listBoxOwner);  // the scroll bar of a list box
    bool CallNotifyProc();                        // false when a notify proc ran without the default notification
    void UpdateRange();
    void BindNotifyEvents(bool bind);
    bool CallTrackProc(const wxMouseEvent& event);
    void TrackKeyEvent(const wxKeyEvent& event);
    void BindMaskEvents(ADMActionMask newMask);
    // The mask whose events are bound now, once a track proc has been set: a new mask or proc unbinds them first, so
    // that each event reaches the track proc once, and only those of the mask in force.
    ADMActionMask boundMask = 0;
    bool maskBound = false;

    wxWindow* window = nullptr;
    SPPluginRef pluginRef = nullptr;
    ADMInt32 cursorID = 0;
    ADMInt32 pictureID = 0;
    ADMInt32 selectedPictureID = 0;
    ADMInt32 disabledPictureID = 0;
    ADMUnits units = kADMPointUnits;
    ADMInt32 precision = 2;
    ADMUserData userData = nullptr;
    std::string itemType;
    WxADMItemKind kind = kWxUnknownKind;
    ADMItemStyle itemStyle = 0;
    ADMActionMask mask = 0xFFFFFFFF;
    float minValue = -10000.0f;
    float maxValue = 10000.0f;
    float smallIncrement = 1.0f;
    float largeIncrement = 1.0f;
    // A scroll bar's thumb stands on whole units: the value last set, and the position it gave, so that
    // the value reads back as set while the thumb stays there.
    float barValue = 0.0f;
    int barPosition = -1;
    WxADMList* list = nullptr;
    ADMJustify justify = kADMLeftJustify;
    wxTimer* timer = nullptr;
    ADMItemNotifyProc notifyProc = nullptr;
    ADMItemDrawProc drawProc = nullptr;
    ADMItemTrackProc trackProc = nullptr;
    ADMItemTimerProc timerProc = nullptr;
    ADMItemTimerAbortProc timerAbortProc = nullptr;
    wxString typedText;
    bool textTyped = false;
    bool popupTyped = false;  // edit popups: text typed since the last notification
    bool defaultNotified = false;
    size_t maxTextBytes = 0;  // 0: typing is not limited

    WxADMItem* scrollBarChild = nullptr;  // list boxes: the child item 1, owned
    WxADMItem* scrollOwner = nullptr;     // the scroll bar child: the list box item it belongs to
    int timerBusy = 0;                    // > 0 while the timer proc runs
    wxTimer* retiredTimer = nullptr;      // aborted from inside its own tick; deleted later
};

// Where the bundle's pictures and cursors are looked up: "<folder>/Contents/Resources/<id>.png".
// Normally the host's plug-in path of the item's plug-in; tests may set a folder of their own
// (null restores the plug-in path).
void WxSetBundleFolder(const char* bundleFolder);
// The full path of a picture (cursor false) or cursor (cursor true) of the plug-in; empty when the
// bundle folder is not known.
wxString WxResourcePath(SPPluginRef plugin, ADMInt32 id, bool cursor);
// Loads a picture of the bundle; false when it cannot be loaded (no such file, not a PNG).
bool WxLoadPicture(SPPluginRef plugin, ADMInt32 id, class wxBitmap* bitmap);

// Text across the interface: texts in are UTF-8 when valid, else the system's 8-bit encoding.
wxString WxTextFromC(const char* text);
// Texts out are in the host's platform encoding, cut at a character boundary so that at most
// length - 1 bytes and a terminating zero are written. Nothing is written when length <= 0.
void WxCopyTextOut(const wxString& text, char* buffer, ADMInt32 length);
std::string WxTextToPlatform(const wxString& text);

// Fonts: the standard item font and the small dialog font (code 2).
class wxFont;
wxFont WxItemFont();
wxFont WxSmallDialogFont();
