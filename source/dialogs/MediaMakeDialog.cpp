// The media-name dialog: names a new media or renames one, refusing an empty or a duplicate name.
#include <cstring>
#include <string>

#include "ConditionLists.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "Globals.h"
#include "ToolDialog.h"

namespace {

// The id of the name edit field.
constexpr int32_t kNameItem = 3;

}  // namespace

// The field shows the current mediaName and limits typing to kMediaNameLength. A non-zero user
// data, the index RunMediaMakeDialog passes, locks the field; zero makes it active for typing.
ASErr MediaMakeDlgInitProc(ADMDialogRef dialog) {
    return RunHandler([&] {
        MakeDialog(dialog, kBWMediaMakeDlgID);
        ADMItemRef name = DialogItem(dialog, kNameItem);
        sADMItem->SetText(name, mediaName);
        sADMItem->SetMaxTextLength(name, (ADMInt32)kMediaNameLength);
        if ((intptr_t)sADMDialog->GetUserData(dialog) != 0) {
            sADMItem->Enable(name, false);
        } else {
            sADMItem->Activate(name, true);
        }
        // Items outside the visible area, as the layout of this dialog has always had them.
        const ADMRect list{10, 200, 350, 360}, check{10, 400, 27, 417}, spin{40, 500, 120, 520};
        sADMDialog->CreateItem(dialog, 2000, kADMListBoxType, &list, nullptr, nullptr);
        sADMDialog->CreateItem(dialog, 2001, kADMTextCheckBoxType, &check, nullptr, nullptr);
        sADMDialog->CreateItem(dialog, 2002, kADMSpinEditType, &spin, nullptr, nullptr);
        // Item 1 is routed to the check below, and Modal's result is compared against 1.
        sADMItem->SetNotifyProc(DialogItem(dialog, 1), MediaMakeOKNotifyProc);
    });
}

// The button's default action runs only after the name passes, so a refused name skips it. The
// field is then re-activated, and the error is shown unless it is kUserCanceledErr.
void MediaMakeOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    ADMItemRef nameItem = sADMDialog->GetItem(dialog, kNameItem);
    const int32_t error = WithExceptionFrame([&] {
        if (nameItem == nullptr) Exception(kUnknownErr);
        char text[kMediaNameBufferSize] = "";
        sADMItem->GetText(nameItem, text, sizeof text);
        // A name keeps at most 64 bytes, cut between characters of the running language.
        std::string name(text);
        if (name.size() > kMediaNameLength) {
            name.resize(EightBitPrefixLength(name, kMediaNameLength));
            sADMItem->SetText(nameItem, name.c_str());
        }
        // An unchanged name skips the duplicate check, so keeping a media's own name is never
        // refused.
        if (name != mediaName) {
            char checked[kMediaNameBufferSize];
            CopyField(checked, sizeof checked, name.c_str());
            Exception(CheckCutConditionName(GetCutConditionType(), checked, sizeof checked));
        }
        sADMItem->DefaultNotify(item, notifier);
        // mediaName takes the new name only after the default action has run.
        CopyField(mediaName, sizeof mediaName, name.c_str());
    });
    if (error != 0) {
        if (nameItem != nullptr) sADMItem->Activate(nameItem, true);
        if (error != kUserCanceledErr) ErrorAlert(error);
    }
}

// True only when the dialog ends with item 1.
bool RunMediaMakeDialog(intptr_t conditionIndex) {
    const ADMInt32 result =
        sADMDialog->Modal(g->pluginRef, kMediaMakeDialogName, kMediaMakeDialogHostID, kADMModalDialogStyle,
                          MediaMakeDlgInitProc, reinterpret_cast<ADMUserData>(conditionIndex));
    return result == 1;
}
