// The launcher palette of the 32-bit generations on the host's dialog manager: placement from the palette
// area or the stored corner, the sixteen command buttons, and the corner and visibility kept at the end.
#include "LauncherPalette.h"

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "AIContext.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "SPAccess.h"

namespace {

constexpr const char* kLauncherDialogName = "Velosta Launcher Dialog";
constexpr const char* kLocationKey = "LauncherLocation";
constexpr const char* kVisibleKey = "LauncherVisible";
constexpr ADMInt32 kTitleStripItem = 1;
constexpr ADMInt32 kFirstButtonItem = 2;
constexpr ADMInt32 kLastButtonItem = 17;

}  // namespace

int32_t GetPointPreference(const char* key, AIPreferencePoint* point) {
    if (sAIPreference == nullptr || sAIPreference->GetPointPreference == nullptr) return kSPSuiteNotFoundError;
    AIPreferencePoint stored = *point;
    ASErr err = sAIPreference->GetPointPreference(kPreferencePrefix, key, &stored);
    if (err == 0) *point = stored;
    return err;
}

int32_t PutPointPreference(const char* key, AIPreferencePoint point) {
    if (sAIPreference == nullptr || sAIPreference->PutPointPreference == nullptr) return kSPSuiteNotFoundError;
    return sAIPreference->PutPointPreference(kPreferencePrefix, key, &point);
}

int32_t CreateLauncherDialog(AINotifierMessage* message) {
    SPPluginRef plugin = message != nullptr ? message->d.self : (g != nullptr ? g->pluginRef : nullptr);
    if (g == nullptr || sADMDialog == nullptr || sADMDialog->Create == nullptr) return 0;
    // Null when the dialog manager cannot make the palette (or its init procedure failed): the launcher's
    // menu item then does nothing.
    g->launcherPanel = sADMDialog->Create(plugin, kLauncherDialogName, kLauncherPaletteDialogID,
                                          kADMTabbedFloatingDialogStyle, LauncherDlgInitProc, nullptr);
    return 0;
}

ASErr LauncherDlgInitProc(ADMDialogRef dialog) {
    bool visible = true;
    bool suitesAcquired = false;
    bool accessAcquired = false;
    bool contextPushed = false;
    AIAppContextHandle context = nullptr;
    int32_t err = WithExceptionFrame([&] {
        // Held for the palette's lifetime: its buttons call in outside the entry point.
        acquireSuites(g->basicSuite);
        suitesAcquired = true;
        SPPluginRef plugin = sADMDialog->GetPluginRef(dialog);
        if (sAIAppContext == nullptr) Exception(kSPSuiteNotFoundError);
        Exception(sAIAppContext->PushAppContext(plugin, &context));
        contextPushed = true;
        if (sSPAccess == nullptr) Exception(kSPSuiteNotFoundError);
        Exception(sSPAccess->AcquirePlugin(plugin, &g->pluginAccess));
        accessAcquired = true;
        sADMDialog->SetDestroyProc(dialog, LauncherDlgDestroyProc);

        // By default the palette's bottom-right corner meets that of the area the host lays palettes in.
        ADMRect area = {0, 0, 0, 0};
        sADMBasic->GetPaletteLayoutBounds(&area);
        AIPreferencePoint corner = {(int16_t)(area.bottom - kLauncherPaletteHeight),
                                    (int16_t)(area.right - kLauncherPaletteWidth)};
        // A stored corner is used as stored, even one that no screen shows.
        GetPointPreference(kLocationKey, &corner);
        GetBooleanPreference(kVisibleKey, &visible);
        const ADMRect bounds = {corner.h, corner.v, corner.h + kLauncherPaletteWidth,
                                corner.v + kLauncherPaletteHeight};
        sADMDialog->SetBoundsRect(dialog, &bounds);

        MakeDialog(dialog, kLauncherDlgID);
        sADMItem->Enable(sADMDialog->GetItem(dialog, kTitleStripItem), false);
        for (ADMInt32 id = kFirstButtonItem; id <= kLastButtonItem; ++id) {
            sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, id), LauncherNotifyProc);
        }
        sADMDialog->Show(dialog, visible);
    });
    // The context is popped on every way out; a failed set-up also gives back what it took, and the
    // destroy procedure, which would give it back a second time, is taken off again.
    if (contextPushed) {
        sAIAppContext->PopAppContext(context);
    }
    if (err != 0) {
        if (sADMDialog != nullptr && sADMDialog->SetDestroyProc != nullptr) {
            sADMDialog->SetDestroyProc(dialog, nullptr);
        }
        if (accessAcquired) {
            sSPAccess->ReleasePlugin(g->pluginAccess);
            g->pluginAccess = nullptr;
        }
        if (err != kUserCanceledErr) {
            ErrorAlert(err);
        }
        if (suitesAcquired) {
            releaseSuites(g->basicSuite);
        }
    }
    return err;
}

void LauncherDlgDestroyProc(ADMDialogRef dialog) {
    if (g == nullptr) return;
    ADMRect bounds = {0, 0, 0, 0};
    sADMDialog->GetBoundsRect(dialog, &bounds);
    const bool visible = sADMDialog->IsVisible(dialog) != 0;
    // The 32-bit host keeps a point as two 16-bit numbers.
    PutPointPreference(kLocationKey, {(int16_t)bounds.top, (int16_t)bounds.left});
    PutBooleanPreference(kVisibleKey, visible);
    g->launcherPanel = nullptr;
    if (sSPAccess != nullptr && g->pluginAccess != nullptr) {
        sSPAccess->ReleasePlugin(g->pluginAccess);
        g->pluginAccess = nullptr;
    }
    releaseSuites(g->basicSuite);
}

void LauncherNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    if (sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) {
        for (ADMInt32 id = kFirstButtonItem; id <= kLastButtonItem; ++id) {
            if (sADMDialog->GetItem(dialog, id) != item) continue;
            // Button n runs the same command as button n of the 64-bit launcher; what the command
            // reports is its own matter.
            if (gFrameHooks.runLauncherCommand != nullptr) {
                gFrameHooks.runLauncherCommand(id);
            }
            break;
        }
    }
    sADMItem->DefaultNotify(item, notifier);
}
