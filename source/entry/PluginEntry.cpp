// The plug-in's entry point: host messages, start-up, shut-down, unload and reload.
#include <cstring>

#include "ADMDialog.h"
#include "AIMessages.h"
#include "AINotifier.h"
#include "AIPanel.h"
#include "AIPlugin.h"
#include "AIRuntime.h"
#include "AIUser.h"
#include "AboutBox.h"
#include "DialogLayer.h"
#include "DialogServices.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "MediaFiles.h"
#include "Memory.h"
#include "Menus.h"
#include "OSVersion.h"
#include "OptionDialogs.h"
#include "OutputDialog.h"
#include "PluginEntry.h"
#include "PreferenceMigration.h"
#include "Preferences.h"
#include "SPBlocks.h"
#include "SettingDialog.h"
#include "SharedItemProcs.h"
#include "StartPointTool.h"
#include "ToolDialog.h"
#include "ToolServices.h"

namespace {

constexpr const char* kCurrentVersionNumber = "8.4.1";
constexpr ASInt32 kPluginHostOptions = 2;

bool IsEqual(const SPBasicSuite* basic, const char* a, const char* b) {
    return basic != nullptr ? basic->IsEqual(a, b) != 0 : strcmp(a, b) == 0;
}

// The toolkit could not start (no display): tell the user through the host's own alert, since no
// dialog of ours can show, and give back everything start-up took so that the plug-in stays unloaded.
int32_t AbandonStartup() {
    if (sAIUser != nullptr && sAIUser->ErrorAlert != nullptr) {
        sAIUser->ErrorAlert(Tag2Msg("<kToolkitStartErrMsg>"));
    }
    FreeLanguageTable();
    if (sSPBlocks != nullptr) {
        sSPBlocks->FreeBlock(g);
    }
    g = nullptr;
    return kToolkitStartErr;
}

}  // namespace

void OpenSettingsDialog(intptr_t tabs) {
    if (sADMDialog != nullptr && g != nullptr) {
        sADMDialog->Modal(g->pluginRef, "Velosta Setting Dialog", kSettingDialogHostID, kADMModalDialogStyle,
                          SettingDlgInitProc, (ADMUserData)tabs);
    }
}

// The lower layers reach the dialogs, the launcher's commands and the plug-in's own dialog-manager suites
// through these.
void InstallFrameHooks() {
    gFrameHooks.isToolkitRunning = DialogLayerRunning;
    gFrameHooks.openSettingsDialog = OpenSettingsDialog;
    gFrameHooks.runLauncherCommand = PanelWindowProc;
    gFrameHooks.acquireOwnSuite = OwnDialogSuiteAcquirer();
    InstallDialogLayerHooks();
    InstallToolServices();
    InstallDialogServices();
    InstallOutputDialogServices();
}

// The print-and-cut output dialog opens the option and tool dialogs and draws its tabs as the plotting
// dialogs do.
void InstallOutputDialogServices() {
    gCQOutputDialogServices.drawTabImage = DrawTabImage;
    gCQOutputDialogServices.autoCutSetupInit = AutoCutSetupDlgInitProc;
    gCQOutputDialogServices.clampPressSetupInit = ClampPressSetupDlgInitProc;
    gCQOutputDialogServices.toolSetupInit = ToolDlgInitProc;
}

int16_t GetOSEnvironment() {
    int major = 0, minor = 0, patch = 0;
    return PlatformOSVersion(&major, &minor, &patch) && major > 0 ? 2 : 1;
}

int32_t pluginStartup(SPInterfaceMessage* message) {
    bool toolkitFailed = false;
    int32_t err = WithExceptionFrame([&] {
        g->pluginRef = message->d.self;
        g->osEnvironment = GetOSEnvironment();

        ASInt32 major = 0;
        Exception(sAIRuntime != nullptr ? sAIRuntime->GetAppMajorVersion(&major) : kSPSuiteNotFoundError);
        g->aiVersion = (float)major;
        if (!HostVersionStartsPlugin(g->aiVersion)) {
            Exception(kUserCanceledErr);  // a host of another generation: refuse silently
        }

        Exception(ConvertPrefs());
        Exception(LoadLanguage());

        // The own layer starts the toolkit and switches to the "C" locale; the host's needs neither.
        if (!StartDialogLayer()) {
            toolkitFailed = true;
            Exception(kToolkitStartErr);
        }

        Exception(CreateMenu(message));
        Exception(CreateTool(message));
        Exception(CreateAnnotator(message));

        InitGlobal();
        GetPreference();

        char version[32] = "";
        GetStringPreference("VersionNumber", version, sizeof version);
        if (strcmp(version, kCurrentVersionNumber) != 0) {
            PutStringPreference("VersionNumber", kCurrentVersionNumber);
            g->setup = false;
            PutBooleanPreference("Setup", g->setup);
        }
        PutStringPreference("Language", g->language);

        for (int16_t type = 0; type < kCutConditionKindCount; ++type) {
            ReadMediaFile(type);
        }
        ShowConditionNotices();

        Exception(sAINotifier->AddNotifier(g->pluginRef, "Velosta Open Document", kAIDocumentOpenedNotifier,
                                           &g->documentOpenedNotifier));
    });
    if (err != 0) {
        if (toolkitFailed) {
            return AbandonStartup();
        }
        if (err != kUserCanceledErr) {
            ErrorAlert(err);
        }
    }
    return err;
}

int32_t StartupPlugin(SPInterfaceMessage* message) {
    if (sSPBlocks == nullptr) {
        return kSPSuiteNotFoundError;
    }
    void* block = nullptr;
    ASErr err = sSPBlocks->AllocateBlock(sizeof(PluginGlobals), "globals", &block);
    if (err != 0) {
        return err;
    }
    // Start-up and shut-down read fields before anything sets them: start from a cleared record.
    memset(block, 0, sizeof(PluginGlobals));
    g = static_cast<PluginGlobals*>(block);
    g->basicSuite = message->d.basic;

    SPPluginRef current = nullptr;
    if (sSPAccess != nullptr && sSPAccess->GetCurrentPlugin(&current) == 0 && sAIPlugin != nullptr) {
        sAIPlugin->SetPluginOptions(current, kPluginHostOptions);
    }
    return pluginStartup(message);
}

void pluginShutdown(SPInterfaceMessage* /*message*/) { StopDialogLayer(); }

int32_t ShutdownPlugin(SPInterfaceMessage* message) {
    pluginShutdown(message);
    const SPBlocksSuite* blocks = nullptr;
    ASErr err =
        message->d.basic->AcquireSuite(kSPBlocksSuite, kSPBlocksSuiteVersion, reinterpret_cast<const void**>(&blocks));
    if (err == 0) {
        if (g != nullptr) {
            FreeLanguageTable();
            blocks->FreeBlock(g);
            g = nullptr;
        }
        message->d.basic->ReleaseSuite(kSPBlocksSuite, kSPBlocksSuiteVersion);
    }
    message->d.globals = nullptr;
    return err;
}

int32_t AboutPlugin(SPInterfaceMessage* message) {
    goAbout(message);
    return 0;
}

int32_t reloadPluginSuiteFunctions(SPAccessMessage* /*message*/) { return 0; }

void unloadPluginSuiteFunctions(SPAccessMessage* /*message*/) {}

int32_t UnloadPlugin(SPAccessMessage* message) {
    if (message->d.globals != nullptr) {
        unloadPluginSuiteFunctions(message);
    }
    message->d.globals = g;  // the host keeps the record until the reload
    return 0;
}

int32_t ReloadPlugin(SPAccessMessage* message) {
    int32_t err = message->d.globals != nullptr ? reloadPluginSuiteFunctions(message) : 0;
    g = static_cast<PluginGlobals*>(message->d.globals);
    gAcquireCount = 0;
    return err;
}

void report_error(void* /*message*/, int32_t /*code*/) {
    // Errors are shown inside the plug-in's own handler frames.
}

// The first opened document of a run: online information, then the first-run dialogs.
static void FirstDocumentOpened() {
    sAINotifier->SetNotifierActive(g->documentOpenedNotifier, false);
    if (g->onlineInfoCheck) {
        CallOnlineInfo(1);  // a failed launch is dropped silently
    }
    if (!g->setup && sADMDialog != nullptr) {
        ADMInt32 answer = sADMDialog->Modal(g->pluginRef, "Velosta Intro Dialog", kIntroDialogHostID,
                                            kADMModalDialogStyle, IntroDlgInitProc, nullptr);
        if (answer == 1) {
            g->setupTab = 0;
            OpenSettingsDialog(kSettingTabAll);
        }
    }
}

int32_t handlePluginCaller(const char* caller, const char* selector, void* message) {
    const SPBasicSuite* basic = static_cast<SPMessageData*>(message)->basic;
    if (g == nullptr) {
        return 0;  // not started (or start-up was abandoned): nothing of ours exists to answer
    }
    if (IsEqual(basic, caller, kCallerAIMenu)) {
        AIMenuMessage* menu = static_cast<AIMenuMessage*>(message);
        if (IsEqual(basic, selector, kSelectorAIUpdateMenuItem)) {
            return updateMenuItem(menu);
        }
        if (IsEqual(basic, selector, kSelectorAIGoMenuItem)) {
            return goMenu(menu);
        }
        return 0;
    }
    if (IsEqual(basic, caller, kCallerAINotify)) {
        if (IsEqual(basic, selector, kSelectorAINotify)) {
            AINotifierMessage* notify = static_cast<AINotifierMessage*>(message);
            if (notify->notifier != nullptr && notify->notifier == g->appStartedNotifier) {
                CreateLauncherDialog(notify);
            }
            if (notify->notifier != nullptr && notify->notifier == g->documentOpenedNotifier) {
                FirstDocumentOpened();
            }
        }
        return 0;
    }
    if (IsEqual(basic, caller, kCallerAITool)) {
        AIToolMessage* tool = static_cast<AIToolMessage*>(message);
        if (IsEqual(basic, selector, kSelectorAITrackToolCursor)) return toolTrackCursor(tool);
        if (IsEqual(basic, selector, kSelectorAIToolMouseDown)) return toolMouseDown(tool);
        if (IsEqual(basic, selector, kSelectorAIToolMouseUp)) return toolMouseUp(tool);
        if (IsEqual(basic, selector, kSelectorAISelectTool) || IsEqual(basic, selector, kSelectorAIReselectTool)) {
            return toolSelect(tool);
        }
        if (IsEqual(basic, selector, kSelectorAIDeselectTool)) return toolDeselect(tool);
        return 0;
    }
    if (IsEqual(basic, caller, kCallerAIAnnotation)) {
        return DispStartSelectMark(static_cast<AIAnnotatorMessage*>(message));
    }
    return 0;
}

// Runs one message with the suites held.
static int32_t DispatchWithSuites(const char* caller, const char* selector, void* message) {
    SPMessageData* data = static_cast<SPMessageData*>(message);
    const SPBasicSuite* basic = data->basic;
    acquireSuites(basic);
    int32_t err = 0;
    if (IsEqual(basic, caller, kSPInterfaceCaller)) {
        SPInterfaceMessage* interface = static_cast<SPInterfaceMessage*>(message);
        if (IsEqual(basic, selector, kSPInterfaceStartupSelector)) {
            err = StartupPlugin(interface);
        } else if (IsEqual(basic, selector, kSPInterfaceAboutSelector)) {
            AboutPlugin(interface);
        } else if (IsEqual(basic, selector, kSPInterfaceShutdownSelector)) {
            err = ShutdownPlugin(interface);
        }
    } else {
        err = handlePluginCaller(caller, selector, message);
    }
    if (err != 0 && err != kSPSuiteNotFoundError) {
        report_error(message, err);
    }
    releaseSuites(basic);
    return err;
}

extern "C" __attribute__((visibility("default"))) ASErr PluginMain(const char* caller, const char* selector,
                                                                   void* message) {
    if (caller == nullptr || selector == nullptr || message == nullptr) {
        return kSPBadParameterError;
    }
    InstallFrameHooks();
    SPMessageData* data = static_cast<SPMessageData*>(message);
    if (IsEqual(data->basic, caller, kSPAccessCaller)) {
        SPAccessMessage* access = static_cast<SPAccessMessage*>(message);
        if (IsEqual(data->basic, selector, kSPAccessUnloadSelector)) {
            UnloadPlugin(access);
            return 0;
        }
        if (IsEqual(data->basic, selector, kSPAccessReloadSelector)) {
            return ReloadPlugin(access);
        }
        return 0;
    }
    // Each call from the host starts with an empty frame chain, even when it arrives while one of our
    // commands waits in a modal dialog: a raise never unwinds through the host into an outer command.
    ExceptionFrame* outer = gExceptionContext.innermost;
    gExceptionContext.innermost = nullptr;
    int16_t acquireCount = gAcquireCount;
    ASErr err = 0;
    try {
        err = DispatchWithSuites(caller, selector, message);
    } catch (...) {
        // Nothing thrown crosses back into the host.
        err = kUnknownErr;
        if (gAcquireCount > acquireCount) {
            releaseSuites(data->basic);
        }
    }
    gExceptionContext.innermost = outer;
    return err;
}
