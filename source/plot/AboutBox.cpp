// The about box (version, manual, online information, FAQ, firmware update) and the launch of the
// online-information application with its argument text.
#include "AboutBox.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "AIFilePath.h"
#include "CautionDialogs.h"
#include "ConditionFiles.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileLaunch.h"
#include "FirmwareUpdate.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "OSVersion.h"
#include "Predicates.h"
#include "TabStripKeys.h"

namespace {

// Passed as the -V value in the online-information argument text.
constexpr const char* kLaunchVersion = "8.4.1.0";
// Systems before this code have no online-information application.
constexpr int kFirstOnlineInfoSystem = 0x1040;

// The about dialog's item ids that the code reads or wires; AboutItemOf raises kUnknownErr if the
// layout lacks one.
enum AboutItem : ADMInt32 {
    kVersionItem = 3,
    kManualButton = 6,
    kOnlineInfoButton = 7,
    kFAQButton = 8,
    kFWUpdateButton = 9,
    kLinkItem = 11,
};

ADMItemRef AboutItemOf(ADMDialogRef dialog, ADMInt32 id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

// True only when the version query succeeds and gives a code below 0x1040; a failed query counts
// as a system that has the application.
bool OnlineInfoSystemMissing() {
    int code = 0;
    return PlatformOSVersionCode(&code) && code < kFirstOnlineInfoSystem;
}

}  // namespace

std::string MakeOnlineInfoText(bool firstDocument) {
    char key[128];
    // The key joins the host's truncated major version and the language, so aiVersion 11.5 gives
    // "AI11".
    std::snprintf(key, sizeof key, "Velosta:AI%d:%s", (int)std::trunc(g->aiVersion), g->language);
    const char* product = IsJapanese() ? "0002" : "0003";
    char text[256];
    // The result is tab-separated: "-N" and a tab first only for firstDocument, then -P with
    // "0002" for Japanese or "0003" otherwise, -S with the key, and -V with the version.
    std::snprintf(text, sizeof text, "%s-P:%s\t-S:%s\t-V:%s", firstDocument ? "-N\t" : "", product, key,
                  kLaunchVersion);
    return text;
}

const char* ManualFileName() { return IsJapanese() ? "取扱説明書.pdf" : "Operation Manual(E).pdf"; }

int32_t CallOnlineInfo(int32_t mode) {
    // Returns 0 without launching anything where the application is missing, so the button shows
    // no error there.
    if (OnlineInfoSystemMissing()) return 0;
    return WithExceptionFrame([&] {
        char path[kConditionPathSize];
        Exception(GetFullPathFromPluginFolderAndName(kOnlineInfoApplication, path, sizeof path));
        const std::string text = MakeOnlineInfoText(mode != 0);
        Exception(LaunchTheFile(path, text.c_str()));
    });
}

ASErr AboutPluginInitProc(ADMDialogRef dialog) {
    return WithExceptionFrame([&] {
        MakeDialog(dialog, kAboutDlgID);
        sADMItem->SetText(AboutItemOf(dialog, kVersionItem), kVelostaVersionText);
        // FAQ and firmware update are hidden outside Japanese, though they are still given
        // ButtonNotifyProc below.
        if (!IsJapanese()) {
            sADMItem->Show(AboutItemOf(dialog, kFAQButton), false);
            sADMItem->Show(AboutItemOf(dialog, kFWUpdateButton), false);
        }
        int code = 0;
        // 0x103F is the last code below kFirstOnlineInfoSystem, so the button is disabled exactly
        // where CallOnlineInfo would do nothing; a failed query leaves it enabled.
        if (PlatformOSVersionCode(&code) && code <= 0x103F)
            sADMItem->Enable(AboutItemOf(dialog, kOnlineInfoButton), false);
        ADMItemRef link = AboutItemOf(dialog, kLinkItem);
        ADMRect local;
        sADMItem->GetLocalRect(link, &local);
        sADMItem->Size(link, local.right + 10, local.bottom);
        sADMItem->SetNotifyProc(link, JumpURLNotifyProc);
        sADMItem->SetDrawProc(link, JumpURLDrawProc);
        // Space on the focused link now notifies it just as a click does.
        TakeClicksFromKeys(link);
        for (ADMInt32 id : {kManualButton, kOnlineInfoButton, kFAQButton, kFWUpdateButton})
            sADMItem->SetNotifyProc(AboutItemOf(dialog, id), ButtonNotifyProc);
    });
}

void ButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // DefaultNotify runs for every notifier, but only a user change goes on to run a button's
    // action.
    sADMItem->DefaultNotify(item, notifier);
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) return;
    // Any raised error ends the action and comes back as err for the alert below.
    int32_t err = WithExceptionFrame([&] {
        switch (sADMItem->GetID(item)) {
            case kManualButton: {
                char path[kConditionPathSize];
                Exception(GetFullPathFromPluginFolderAndName(ManualFileName(), path, sizeof path));
                Exception(LaunchTheFile(path, nullptr));
                break;
            }
            // Mode 0 leaves out the "-N" argument.
            case kOnlineInfoButton: Exception(CallOnlineInfo(0)); break;
            case kFAQButton: Exception(LaunchTheFile(kVelostaFAQAddress, nullptr)); break;
            case kFWUpdateButton:
                // The update dialog opens only when the caution is accepted; declining ends
                // without error.
                if (Caution(kFWUpdateCaution)) {
                    sADMDialog->Modal(sADMItem->GetPluginRef(item), "Velosta FWUpdate Dialog", kFWUpdateDialogHostID,
                                      kADMModalDialogStyle, FWUpdateDlgInitProc, nullptr);
                }
                break;
            default: break;
        }
    });
    // A missing guide says which file is missing, not the host's bare code.
    if (err == kAIFilePathNotFoundErr && sADMItem->GetID(item) == kManualButton)
        ErrorAlertTag("<kManualNotFoundMsg>");
    else if (err != 0)
        ErrorAlert(err);
}

void goAbout(SPInterfaceMessage* message) {
    if (sADMDialog == nullptr) return;
    // A null message falls back to the plug-in ref kept in g.
    SPPluginRef plugin = message != nullptr ? message->d.self : g->pluginRef;
    sADMDialog->Modal(plugin, "About Dialog", kAboutDialogHostID, 0, AboutPluginInitProc, nullptr);
}
