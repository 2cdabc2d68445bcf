// The dialog object behind a dialog handle: a toolkit dialog that owns its items.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/weakref.h>

#include "ADMTypes.h"

class WxADMDialog : public wxDialog {
public:
    WxADMDialog(wxWindow* parent, ADMInt32 dialogID, ADMDialogStyle style, ADMUserData userData);
    ~WxADMDialog() override;

    static WxADMDialog* FromHandle(ADMDialogRef dialog) { return reinterpret_cast<WxADMDialog*>(dialog); }
    ADMDialogRef Handle() { return reinterpret_cast<ADMDialogRef>(this); }

    void ADM_SetPluginRef(SPPluginRef plugin) { pluginRef = plugin; }
    SPPluginRef ADM_GetPluginRef() const { return pluginRef; }
    void ADM_SetUserData(ADMUserData data) { userData = data; }
    ADMUserData ADM_GetUserData() const { return userData; }
    ADMDialogStyle ADM_GetDialogStyle() const { return dialogStyle; }
    ADMDialogDrawProc ADM_GetDrawProc() const { return drawProc; }
    ADMDialogDestroyProc ADM_GetDestroyProc() const { return destroyProc; }
    void ADM_SetDrawProc(ADMDialogDrawProc proc);
    void ADM_SetDestroyProc(ADMDialogDestroyProc proc);

    // The item whose control carries the id, or null.
    class WxADMItem* ADM_GetItem(ADMInt32 itemID);
    void ADM_SetDefaultItemID(ADMInt32 itemID);
    ADMInt32 ADM_GetDefaultItemID() const;
    void ADM_SetCancelItemID(ADMInt32 itemID);
    ADMInt32 ADM_GetCancelItemID() const { return GetEscapeId() == wxID_NONE ? 0 : GetEscapeId(); }
    // True once the dialog code has chosen the default or cancel item itself (0 chooses none).
    bool DefaultChosen() const { return defaultChosen; }
    bool CancelChosen() const { return cancelChosen; }
    // True once the dialog code has shown or hidden the dialog itself.
    bool VisibilityChosen() const { return visibilityChosen; }
    void ChooseVisibility() { visibilityChosen = true; }

    void DrawCallBack(wxPaintEvent& event);
    void DestroyCallBack(wxWindowDestroyEvent& event);

    // Ends the modal loop; from then on the dialog takes no more input (a field losing the focus as the
    // dialog hides applies nothing).
    void EndModal(int returnCode) override;
    // Gives the focus back to the control that last had it (a dialog or alert on top of this one has closed), else
    // to the first that takes it.
    void SetFocus() override;
    // True while the user can still act in the dialog: shown, not ending and not being destroyed.
    bool TakesInput() const { return IsShown() && !ending && !IsBeingDeleted(); }
    // Applies the number typed into any of the dialog's fields and not yet applied (Return not pressed),
    // except into the item given: each such item notifies as on Return. Runs before any other item acts.
    void ApplyTypedText(class WxADMItem* except);
    // Disables the item (a direct child); where it held the keyboard focus, the focus goes on to the next control
    // that Tab reaches from it, so that the keyboard is not left on a greyed control.
    void DisableItem(wxWindow* item);

private:
    void OnCharHook(wxKeyEvent& event);
    // The items that Tab stops at, in the order a reader takes them (a radio group once).
    std::vector<wxWindow*> KeyboardStops() const;
    // The radio buttons of the radio button's group, in the order they were made; empty for another item.
    std::vector<wxWindow*> RadioGroupOf(wxWindow* radio) const;
    // The pictures next to the picture (it among them) that make one Tab stop with it: pictures that answer a
    // click, or small picture buttons, of one size, edge against edge in rows or columns; row by row from the top,
    // each row from the left. Empty for another item.
    std::vector<wxWindow*> PictureGroupOf(wxWindow* picture) const;
    // The group that Tab stops at once (a radio group, or pictures next to each other), or the item alone.
    std::vector<wxWindow*> StopGroupOf(wxWindow* item) const;
    // Gives the focus to the next (or previous) item that takes the keyboard; false when none does.
    bool MoveFocus(bool forward);
    bool MoveInRadioGroup(class WxCheckWindow* radio, bool forward);
    bool MoveInPictureGroup(wxWindow* picture, int key);
    // The tab strip that Ctrl+Tab turns while the item holds the focus, or null when the dialog has none.
    class WxADMItem* TabStripFor(wxWindow* holder) const;
    // Turns the strip by a key; when the item with the focus went with the page, the focus goes to the first
    // control of the new page (or to the strip, when the page has none).
    void TurnTabStrip(class WxADMItem* strip, wxWindow* holder, int key);
    void OnChildFocus(wxChildFocusEvent& event);
    // The window inside the dialog that last had the keyboard focus.
    wxWeakRef<wxWindow> lastFocus;
    SPPluginRef pluginRef = nullptr;
    ADMUserData userData;
    ADMDialogStyle dialogStyle;
    ADMDialogDrawProc drawProc = nullptr;
    ADMDialogDestroyProc destroyProc = nullptr;
    bool destroyBound = false;
    bool defaultChosen = false;
    bool cancelChosen = false;
    bool visibilityChosen = false;
    bool ending = false;
    bool applyingTypedText = false;
    ADMInt32 defaultItemID = kADMNoItemID;
};

// Runs the modal loop of a dialog: the procedure behind the Dialog suite's Modal.
ADMInt32 WxModal(SPPluginRef plugin, const char* name, ADMInt32 dialogID, ADMDialogStyle style,
                 ADMDialogInitProc initProc, ADMUserData userData);
