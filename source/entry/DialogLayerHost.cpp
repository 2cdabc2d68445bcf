// The host's dialog manager (the 32-bit generations): the host has started its toolkit and set the process
// locale, so start-up starts nothing; the launcher is the floating palette of source/host32, whose
// CreateLauncherDialog the build links in place of the panel's.
#include "ADMDialog.h"
#include "DialogLayer.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "ProgressDialog.h"
#include "SystemServices.h"

bool StartDialogLayer() { return true; }

void StopDialogLayer() { DestroyLauncher(); }

void InstallDialogLayerHooks() {
    // The progress dialog of the plug-in's own, the language of the system's script, the full paths of the
    // host's file records and the clock of the time stamps.
    gFrameHooks.progress = &kProgressDialogProcs;
    gFrameHooks.osLanguage = GetOSLanguageOfSystem;
    gFrameHooks.fullPathOfFileRecord = MyGetFullPath;
    gFrameHooks.currentDateTime = GetCurrentDateTimeOfSystem;
}

bool DialogLayerRunning() { return sADMBasic != nullptr && sADMDialog != nullptr; }

int32_t (*OwnDialogSuiteAcquirer())(const char*, int32_t, void*) { return nullptr; }

bool IsLauncherShown() {
    return g != nullptr && g->launcherPanel != nullptr && sADMDialog != nullptr &&
           sADMDialog->IsVisible(g->launcherPanel) != 0;
}

void ShowLauncher(bool show) {
    // A palette that the dialog manager could not create leaves the menu item without effect.
    if (g != nullptr && g->launcherPanel != nullptr && sADMDialog != nullptr) {
        sADMDialog->Show(g->launcherPanel, show ? 1 : 0);
    }
}

void DestroyLauncher() {
    // Destroying runs the palette's destroy procedure, which stores its corner and visibility and
    // clears g->launcherPanel.
    if (g != nullptr && g->launcherPanel != nullptr && sADMDialog != nullptr) {
        sADMDialog->Destroy(g->launcherPanel);
        g->launcherPanel = nullptr;
    }
}
