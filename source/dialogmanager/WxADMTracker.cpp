// Trackers and the Tracker suite: toolkit mouse and key events as actions, modifier bits and keys.
#include "WxADMTracker.h"

#include "WxSuiteRegistry.h"

// isMouse decides which of the two stored events every getter reads. The other event stays
// default-built.
WxADMTracker::WxADMTracker(wxObject* maker, const wxMouseEvent& event, ADMInt32 offset)
    : object(maker), mouseEvent(event), keyEvent(), isMouse(true), yOffset(offset)
{
}

WxADMTracker::WxADMTracker(wxObject* maker, const wxKeyEvent& event, ADMInt32 offset)
    : object(maker), mouseEvent(), keyEvent(event), isMouse(false), yOffset(offset)
{
}

void WxADMTracker::ADM_GetPoint(ADMInt32* x, ADMInt32* y) const
{
    // Key events carry a position too. The y is moved up by yOffset, so a position of (10, 40)
    // with an offset of 20 gives (10, 20).
    const wxPoint position = isMouse ? mouseEvent.GetPosition() : keyEvent.GetPosition();
    *x = position.x;
    *y = position.y - yOffset;
}

ADMAction WxADMTracker::ADM_GetAction() const
{
    // Key events have no mouse action, so they always answer the dummy action.
    if (!isMouse)
        return kADMDummyAction;
    // Motion is tested before clicks. A drag, or a move while any button is held, reports
    // moved-down; a plain move reports moved-up.
    if (mouseEvent.Moving() || mouseEvent.Dragging()) {
        return mouseEvent.ButtonIsDown(wxMOUSE_BTN_ANY) ? kADMMouseMovedDownAction : kADMMouseMovedUpAction;
    }
    if (mouseEvent.LeftDown())
        return kADMButtonDownAction;
    if (mouseEvent.RightDown())
        return kADMRightButtonDownAction;
    if (mouseEvent.LeftUp())
        return kADMButtonUpAction;
    if (mouseEvent.RightUp())
        return kADMRightButtonUpAction;
    return kADMDummyAction;
}

ADMModifiers WxADMTracker::ADM_GetModifiers() const
{
    if (!isMouse)
        return 0;
    ADMModifiers modifiers = 0;
    // ControlDown sets the command bit and RawControlDown sets the control bit. Where the two
    // agree, one Control press sets both bits.
    if (mouseEvent.ControlDown())
        modifiers |= kADMCommandKeyModifier;
    if (mouseEvent.AltDown())
        modifiers |= kADMOptionKeyModifier;
    if (mouseEvent.ShiftDown())
        modifiers |= kADMShiftKeyModifier;
    if (mouseEvent.RawControlDown())
        modifiers |= kADMControlKeyModifier;
    if (mouseEvent.ButtonDClick(wxMOUSE_BTN_ANY))
        modifiers |= kADMDoubleClickModifier;
    // The button bits come only from the press event itself. During a drag, LeftDown is false, so
    // no button bit is set.
    if (mouseEvent.LeftDown())
        modifiers |= kADMLeftButtonModifier;
    if (mouseEvent.MiddleDown())
        modifiers |= kADMMiddleButtonModifier;
    if (mouseEvent.RightDown())
        modifiers |= kADMRightButtonModifier;
    return modifiers;
}

ADMMouseState WxADMTracker::ADM_GetMouseState() const
{
    if (!isMouse)
        return 0;
    // Answers 1 only for a motion event with a button held. The press itself answers 0.
    return (mouseEvent.GetEventType() == wxEVT_MOTION && mouseEvent.ButtonIsDown(wxMOUSE_BTN_ANY)) ? 1 : 0;
}

ADMVirtualKey WxADMTracker::ADM_GetVirtualKey() const
{
    if (isMouse)
        return 0;
    // Each keypad key folds into the same virtual key as its main-keyboard twin.
    switch (keyEvent.GetKeyCode()) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return kADMHomeKey;
    case WXK_END:
    case WXK_NUMPAD_END: return kADMEndKey;
    case WXK_TAB: return kADMTabKey;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return kADMPageUpKey;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return kADMPageDownKey;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return kADMReturnKey;
    case WXK_ESCAPE: return kADMEscapeKey;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return kADMLeftKey;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return kADMRightKey;
    case WXK_UP:
    case WXK_NUMPAD_UP: return kADMUpKey;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return kADMDownKey;
    default: break;
    }
    const int code = keyEvent.GetKeyCode();
    // Other codes pass through only from space up to, but not including, Delete. For example, 'A'
    // (65) comes back as 65, while a function key gives 0.
    return code >= WXK_SPACE && code < WXK_DELETE ? code : 0;
}

namespace {

void WxGetPoint(ADMTrackerRef tracker, ADMPoint* point)
{
    WxADMTracker::FromHandle(tracker)->ADM_GetPoint(&point->x, &point->y);
}

ADMAction WxGetAction(ADMTrackerRef tracker)
{
    return WxADMTracker::FromHandle(tracker)->ADM_GetAction();
}

ADMModifiers WxGetModifiers(ADMTrackerRef tracker)
{
    return WxADMTracker::FromHandle(tracker)->ADM_GetModifiers();
}

ASBoolean WxTestModifier(ADMTrackerRef tracker, ADMModifiers modifiers)
{
    // True when any of the asked bits is set, not all of them. Asking for shift and option with
    // only shift down answers true.
    return (WxADMTracker::FromHandle(tracker)->ADM_GetModifiers() & modifiers) != 0;
}

ADMMouseState WxGetMouseState(ADMTrackerRef tracker)
{
    return WxADMTracker::FromHandle(tracker)->ADM_GetMouseState();
}

ADMVirtualKey WxGetVirtualKey(ADMTrackerRef tracker)
{
    return WxADMTracker::FromHandle(tracker)->ADM_GetVirtualKey();
}

}  // namespace

ADMTrackerSuite2 wxADMTrackerSuite2 = {};

// Fills the zeroed table each time it runs. The registry runs it before handing out the table.
void WxADMTracker2AcquireProc()
{
    wxADMTrackerSuite2.GetPoint = WxGetPoint;
    wxADMTrackerSuite2.GetAction = WxGetAction;
    wxADMTrackerSuite2.GetModifiers = WxGetModifiers;
    wxADMTrackerSuite2.TestModifier = WxTestModifier;
    wxADMTrackerSuite2.GetVirtualKey = WxGetVirtualKey;
    wxADMTrackerSuite2.GetMouseState = WxGetMouseState;
}
