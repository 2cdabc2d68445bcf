// Clicks and keys made up for wx controls, as a person's would arrive.
#include "WxUserInput.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/tglbtn.h>
#include <wx/window.h>

namespace {

// The value is flipped before the event is sent, and the event's int carries the new value, so the
// handler sees the state a real click would leave.
template <class Box>
void Toggle(Box* box, wxEventType type) {
    box->SetValue(!box->GetValue());
    wxCommandEvent click(type, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
}

}  // namespace

void ClickControl(wxWindow* control) {
    // Check boxes and toggle buttons are tried before the plain-button case, since a toggle button
    // is also a wxAnyButton and would otherwise get a button event.
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) return Toggle(box, wxEVT_CHECKBOX);
    if (auto* toggle = dynamic_cast<wxToggleButtonBase*>(control)) return Toggle(toggle, wxEVT_TOGGLEBUTTON);
    if (dynamic_cast<wxAnyButton*>(control) != nullptr) {
        if (!control->IsEnabled()) return;
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
        return;
    }
    // Any other control gets a click in the middle of its client area; a 40×20 client, for
    // example, is pressed at (20, 10).
    PressAt(control, wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
}

void PressAt(wxWindow* control, const wxPoint& at) {
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent mouse(type);
        mouse.SetEventObject(control);
        mouse.SetPosition(at);
        // The button counts as held only on the press, as in a real click.
        mouse.m_leftDown = type == wxEVT_LEFT_DOWN;
        control->GetEventHandler()->ProcessEvent(mouse);
    }
}

void SendKey(wxWindow* target, int keyCode) {
    // Codes below WXK_START are ordinary characters and also travel as the Unicode character.
    // Special keys carry WXK_NONE.
    const wxChar character = keyCode < WXK_START ? (wxChar)keyCode : (wxChar)WXK_NONE;
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.SetEventObject(target);
    hook.m_keyCode = keyCode;
    hook.m_uniChar = character;
    // Full propagation lets the hook climb from the target to its dialog. Skip marks it as passed,
    // so only a handler that takes it without skipping stops the key.
    hook.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    hook.Skip();
    const bool handled = target->GetEventHandler()->ProcessEvent(hook);
    if (handled && !hook.GetSkipped()) return;
    for (wxEventType type : {wxEVT_CHAR, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.SetEventObject(target);
        key.m_keyCode = keyCode;
        key.m_uniChar = character;
        target->GetEventHandler()->ProcessEvent(key);
    }
}
