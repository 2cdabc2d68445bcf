// Caution, message and help dialogs built from their layouts and run modally.
#include "CautionDialogs.h"

#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"

namespace {

// These names and host ids go straight to Modal; Caution3 reuses the caution name and host id with
// its own init proc, and NoIconMessage reuses the name with a host id of its own.
constexpr const char* kCautionDialogName = "Velosta Caution Dialog";
constexpr const char* kCaution2DialogName = "Velosta Caution2 Dialog";
constexpr const char* kHelpDialogName = "Velosta Help Dialog";
constexpr int32_t kCautionDialogHostID = 16052;
constexpr int32_t kCaution2DialogHostID = 16057;
constexpr int32_t kNoIconDialogHostID = 16079;
constexpr int32_t kHelpDialogHostID = 16078;
// SetMaxTextLength caps Caution2's message item at 512, the length the builder's 1025-byte
// static-text buffer can measure whole.
constexpr int32_t kCaution2MaxTextLength = 512;

// Item ids of the caution layouts: OK is 1 and Cancel 2 in both caution tables, the message is 3
// there and 2 in the no-icon table, and the Caution2 check box is 4. Modal's result is compared
// with kConfirmItem.
constexpr int32_t kConfirmItem = 1;
constexpr int32_t kCancelItem = 2;
constexpr int32_t kMessageItem = 3;
constexpr int32_t kNoIconMessageItem = 2;
constexpr int32_t kShowAgainCheckItem = 4;

// Shared with the init and notify procs because Modal hands them only the message text as user
// data; Caution2 sets them before each run.
bool sCautionCheck = false;  // the "don't show again" box of the open Caution2 dialog
bool sShowCancel = false;    // whether the open Caution2 dialog offers Cancel

// The language text of a caution, or nullptr when the id has no caution.
const char* CautionText(CautionID id)
{
    const char* tag = CautionMsgTag(id);
    return tag != nullptr ? Tag2Msg(tag) : nullptr;
}

ADMInt32 RunModal(const char* name, int32_t hostID, ADMDialogInitProc initProc, const void* userData)
{
    // Modal takes a non-const pointer; the init procs here only read the user data.
    return sADMDialog->Modal(g->pluginRef, name, hostID, kADMModalDialogStyle, initProc, const_cast<void*>(userData));
}

void SetItemText(ADMDialogRef dialog, int32_t itemID, const char* text)
{
    if (ADMItemRef item = sADMDialog->GetItem(dialog, itemID))
        sADMItem->SetText(item, text != nullptr ? text : "");
}

void ShowItem(ADMDialogRef dialog, int32_t itemID, bool show)
{
    if (ADMItemRef item = sADMDialog->GetItem(dialog, itemID))
        sADMItem->Show(item, show);
}

// Builds a caution layout and puts the dialog's message into its text item; returns the raised code.
ASErr BuildMessageDialog(ADMDialogRef dialog, int32_t layoutID, int32_t messageItem)
{
    // MakeDialog raises kUnknownErr for a layout id without a table; the frame turns whatever is
    // raised into the returned code.
    return WithExceptionFrame([&] {
        MakeDialog(dialog, layoutID);
        SetItemText(dialog, messageItem, static_cast<const char*>(sADMDialog->GetUserData(dialog)));
    });
}

}  // namespace

ASErr CautionInitProc(ADMDialogRef dialog)
{
    return BuildMessageDialog(dialog, kCautionDlgID, kMessageItem);
}

ASErr Caution3InitProc(ADMDialogRef dialog)
{
    const ASErr error = BuildMessageDialog(dialog, kCautionDlgID, kMessageItem);
    // Runs after the build so the Cancel row created by MakeDialog exists; Cancel is hidden even
    // when the build returned an error.
    ShowItem(dialog, kCancelItem, false);
    return error;
}

ASErr NoIconMsgInitProc(ADMDialogRef dialog)
{
    return BuildMessageDialog(dialog, kNoIconMsgDlgID, kNoIconMessageItem);
}

ASErr Caution2InitProc(ADMDialogRef dialog)
{
    return WithExceptionFrame([&] {
        MakeDialog(dialog, kCaution2DlgID);
        if (ADMItemRef message = sADMDialog->GetItem(dialog, kMessageItem)) {
            sADMItem->SetMaxTextLength(message, kCaution2MaxTextLength);
            const char* text = static_cast<const char*>(sADMDialog->GetUserData(dialog));
            sADMItem->SetText(message, text != nullptr ? text : "");
        }
        ShowItem(dialog, kCancelItem, sShowCancel);
        if (ADMItemRef check = sADMDialog->GetItem(dialog, kShowAgainCheckItem))
            sADMItem->SetNotifyProc(check, CautionCheckNotifyProc);
    });
}

void CautionCheckNotifyProc(ADMItemRef item, ADMNotifierRef notifier)
{
    // The default handler runs first so the box changes state. Only a user change is recorded.
    sADMItem->DefaultNotify(item, notifier);
    if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier))
        sCautionCheck = sADMItem->GetBooleanValue(item) != 0;
}

ASErr HelpDlgInitProc(ADMDialogRef dialog)
{
    const int32_t* layoutID = static_cast<const int32_t*>(sADMDialog->GetUserData(dialog));
    // User data points at HelpDialog's dialogID. Without it -1 is built, which FindDialogLayout
    // rejects, so MakeDialog raises kUnknownErr.
    return WithExceptionFrame([&] { MakeDialog(dialog, layoutID != nullptr ? *layoutID : -1); });
}

bool Caution(CautionID id)
{
    const char* text = CautionText(id);
    if (text == nullptr)
        return false;
    return RunModal(kCautionDialogName, kCautionDialogHostID, CautionInitProc, text) == kConfirmItem;
}

bool CautionTag(const char* tag)
{
    if (tag == nullptr || *tag == '\0')
        return false;
    return RunModal(kCautionDialogName, kCautionDialogHostID, CautionInitProc, Tag2Msg(tag)) == kConfirmItem;
}

bool Caution2(CautionID id, bool* showAgain, bool showCancel)
{
    sShowCancel = showCancel;
    const char* text = CautionText(id);
    if (text == nullptr)
        return false;
    // Cleared before each run so a tick from an earlier Caution2 does not carry over.
    sCautionCheck = false;
    const bool confirmed = RunModal(kCaution2DialogName, kCaution2DialogHostID, Caution2InitProc, text) == kConfirmItem;
    if (showAgain != nullptr)
        *showAgain = !sCautionCheck;
    return confirmed;
}

void Caution3(CautionID id)
{
    if (const char* text = CautionText(id))
        RunModal(kCautionDialogName, kCautionDialogHostID, Caution3InitProc, text);
}

void NoIconMessage(CautionID id)
{
    if (const char* text = CautionText(id))
        RunModal(kCautionDialogName, kNoIconDialogHostID, NoIconMsgInitProc, text);
}

void Message(CautionID id)
{
    NoIconMessage(id);
}

void HelpDialog(int32_t dialogID)
{
    // dialogID lives in this frame, and the modal run returns only when the dialog closes, so the
    // pointer outlives the init proc's use of it.
    RunModal(kHelpDialogName, kHelpDialogHostID, HelpDlgInitProc, &dialogID);
}
