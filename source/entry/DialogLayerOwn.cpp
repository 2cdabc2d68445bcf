// The plug-in's own dialog layer: the toolkit started inside the host, the "C" locale outside modal
// dialogs, and the launcher as a host panel holding the launcher view.
#include <clocale>
#include <cstring>

#include "AIContext.h"
#include "AIPanel.h"
#include "DialogLayer.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "Menus.h"
#include "SPAccess.h"
#include "TextEncoding.h"
#include "WxLauncherView.h"
#include "WxSuiteRegistry.h"

namespace {

// Whether this run of the plug-in started the toolkit; its exit handler runs only then.
bool sToolkitStarted = false;

int32_t CreateLauncherPanel();

}  // namespace

bool StartDialogLayer() {
    WxUseToolkitLanguage(PlatformLocaleForLanguage(g->language));
    if (!WxStartApplication()) {
        return false;
    }
    sToolkitStarted = true;

    // Modal dialogs run in the user's locale; everything else in "C".
    const char* locale = setlocale(LC_ALL, nullptr);
    CopyTextField(g->savedLocale, sizeof g->savedLocale, locale != nullptr ? locale : "C");
    if (locale != nullptr && strlen(locale) >= sizeof g->savedLocale) {
        CopyTextField(g->savedLocale, sizeof g->savedLocale, "C");  // never restore a cut name
    }
    setlocale(LC_ALL, "C");
    return true;
}

void StopDialogLayer() {
    DestroyLauncher();
    if (sToolkitStarted) {
        WxExitApplication();  // the toolkit itself stays up with the host
        sToolkitStarted = false;
    }
}

void InstallDialogLayerHooks() {
    // The host's progress bar and its interface language: the frame's defaults.
}

bool DialogLayerRunning() { return sToolkitStarted; }

int32_t (*OwnDialogSuiteAcquirer())(const char*, int32_t, void*) { return AcquireWxSuite; }

bool IsLauncherShown() {
    ASBoolean shown = 0;
    if (g == nullptr || g->launcherPanel == nullptr || sAIPanel == nullptr ||
        sAIPanel->IsShown(g->launcherPanel, &shown) != 0) {
        return false;
    }
    return shown != 0;
}

void ShowLauncher(bool show) {
    if (g != nullptr && g->launcherPanel != nullptr && sAIPanel != nullptr) {
        sAIPanel->Show(g->launcherPanel, show ? 1 : 0);
    }
}

void DestroyLauncher() {
    if (g != nullptr && g->launcherPanel != nullptr && sAIPanel != nullptr) {
        sAIPanel->Destroy(g->launcherPanel);
        g->launcherPanel = nullptr;
    }
}

int32_t CreateLauncherDialog(AINotifierMessage* /*message*/) { return CreateLauncherPanel(); }

namespace {

int32_t CreateLauncherPanel() {
    AIAppContextHandle context = nullptr;
    bool contextPushed = false;
    int32_t err = WithExceptionFrame([&] {
        // Held for good: the launcher's buttons call in outside the entry point.
        acquireSuites(g->basicSuite);
        contextPushed = sAIAppContext != nullptr && sAIAppContext->PushAppContext(g->pluginRef, &context) == 0;
        if (sSPAccess != nullptr) {
            sSPAccess->AcquirePlugin(g->pluginRef, &g->pluginAccess);
        }
        AIPanelSize minimum = {206, 84};
        Exception(sAIPanel->Create(g->pluginRef, "Velosta Launcher Dialog", Tag2Msg("<kLauncherDlgCaption>"), 1,
                                   &minimum, 0, nullptr, nullptr, &g->launcherPanel));
        AIPanelPlatformWindow window = nullptr;
        Exception(sAIPanel->GetPlatformWindow(g->launcherPanel, &window));
        Exception(LoadLauncherView(window));
    });
    if (contextPushed) {
        sAIAppContext->PopAppContext(context);
    }
    return err;
}

}  // namespace
