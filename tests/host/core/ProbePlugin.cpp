// A small plug-in that the host tests load with dlopen: it keeps its state in a host block named
// "globals" like a real plug-in, registers a menu, notifiers, a tool, an annotator and a panel,
// and reports what it sees through the host's message alert (which the host records).
#include <cstdio>
#include <cstring>

#include "AIAnnotator.h"
#include "AIArt.h"
#include "AILayer.h"
#include "AIMessages.h"
#include "AINotifier.h"
#include "AIPanel.h"
#include "AIPreference.h"
#include "AIRuntime.h"
#include "AIUndo.h"
#include "AIUser.h"
#include "SPBlocks.h"

namespace {
// Kept in a host block rather than in statics, so it survives the image being unloaded and
// reloaded; magic tells Report whether the block it sees is one this plug-in set up.
struct ProbeGlobals {
    int magic;
    int startups;
    int reloads;
    int menuRuns;
    AIMenuItemHandle reportItem;
    AIMenuItemHandle refreshItem;
    AIMenuItemHandle saveItem;
    AIMenuItemHandle addPathItem;
    AIMenuItemHandle addAndUndoItem;
    AINotifierHandle appStarted;
    AINotifierHandle documentOpened;
    AIAnnotatorHandle annotator;
    AIPanelRef panel;
};
// Written at start-up and compared in Report.
constexpr int kMagic = 0x50524F42;
}  // namespace

// Points into the host block; null before start-up and after shut-down, and while it is null every
// message other than access and interface ones is refused.
static ProbeGlobals* g = nullptr;
static int sLoadsOfThisImage = 0;  // a static of the image: back to 0 after dlclose and dlopen

// Any nonzero error gives null, so callers test the pointer; each suite acquired must later be
// released with ReleaseSuite.
template <typename Suite>
static const Suite* Acquire(const SPBasicSuite* basic, const char* name, ASInt32 version) {
    const void* suite = nullptr;
    if (basic->AcquireSuite(name, version, &suite)) return nullptr;
    return static_cast<const Suite*>(suite);
}

// Posts the text through the host's message alert, which the host records; does nothing if the
// user suite cannot be acquired.
static void Say(const SPBasicSuite* basic, const char* text) {
    if (auto user = Acquire<AIUserSuite>(basic, kAIUserSuite, kAIUserSuiteVersion)) {
        user->MessageAlert(text);
        basic->ReleaseSuite(kAIUserSuite, kAIUserSuiteVersion);
    }
}

// Acquires six suites, allocates the globals block, counts host runs in a preference, registers
// menus, notifiers and an annotator, then refuses a host below version 14.
static ASErr Startup(SPInterfaceMessage* message) {
    const SPBasicSuite* basic = message->d.basic;
    auto blocks = Acquire<SPBlocksSuite>(basic, kSPBlocksSuite, kSPBlocksSuiteVersion);
    auto runtime = Acquire<AIRuntimeSuite>(basic, kAIRuntimeSuite, kAIRuntimeSuiteVersion);
    auto menu = Acquire<AIMenuSuite>(basic, kAIMenuSuite, kAIMenuSuiteVersion);
    auto notifier = Acquire<AINotifierSuite>(basic, kAINotifierSuite, kAINotifierSuiteVersion);
    auto preference = Acquire<AIPreferenceSuite>(basic, kAIPreferenceSuite, kAIPreferenceSuiteVersion);
    auto annotator = Acquire<AIAnnotatorSuite>(basic, kAIAnnotatorSuite, kAIAnnotatorSuiteVersion);
    if (!blocks || !runtime || !menu || !notifier || !preference || !annotator) return kSPSuiteNotFoundError;
    ASErr result = blocks->AllocateBlock(sizeof(ProbeGlobals), "globals", reinterpret_cast<void**>(&g));
    if (result) return result;
    g->magic = kMagic;
    ASInt32 count = 0;
    // A missing key leaves count at 0, so the first run stores 1 and each later run one more.
    preference->GetIntegerPreference("Probe", "Startups", &count);
    g->startups = count + 1;
    preference->PutIntegerPreference("Probe", "Startups", g->startups);

    AIMenuGroup group = nullptr;
    // A top item in the export menu group that becomes the submenu holding the five items added
    // next.
    AIPlatformAddMenuItemData data{kExportMenuGroup, "Probe"};
    AIMenuItemHandle top = nullptr;
    // Each registration returns its error at once, before the later ones are made.
    if ((result = menu->AddMenuItem(message->d.self, "Probe Group", &data, 0, &top))) return result;
    if ((result = menu->AddMenuGroupAsSubMenu("Probe Group", 0, top, &group))) return result;
    data = {"Probe Group", "Report"};
    if ((result = menu->AddMenuItem(message->d.self, "Probe Report", &data, kMenuItemAlwaysEnabled, &g->reportItem)))
        return result;
    data = {"Probe Group", "Refresh"};
    if ((result =
             menu->AddMenuItem(message->d.self, "Probe Refresh", &data, kMenuItemWantsUpdateOption, &g->refreshItem)))
        return result;
    data = {"Probe Group", "Save..."};
    if ((result = menu->AddMenuItem(message->d.self, "Probe Save", &data, kMenuItemAlwaysEnabled, &g->saveItem)))
        return result;
    data = {"Probe Group", "Add Path"};
    if ((result = menu->AddMenuItem(message->d.self, "Probe Add Path", &data, kMenuItemAlwaysEnabled, &g->addPathItem)))
        return result;
    data = {"Probe Group", "Add Path and Undo"};
    if ((result = menu->AddMenuItem(message->d.self, "Probe Add And Undo", &data, kMenuItemAlwaysEnabled,
                                    &g->addAndUndoItem)))
        return result;
    // Gives Report the key R with the shift modifier.
    menu->SetItemCmd(g->reportItem, 'R', kMenuItemCmdShiftModifier);
    notifier->AddNotifier(message->d.self, "Probe Started", kAIApplicationStartedNotifier, &g->appStarted);
    notifier->AddNotifier(message->d.self, "Probe Opened", kAIDocumentOpenedNotifier, &g->documentOpened);
    annotator->AddAnnotator(message->d.self, "Probe Annotator", &g->annotator);

    // A host below version 14 is refused after the registrations, so that the host has to undo them.
    ASInt32 major = 0;
    runtime->GetAppMajorVersion(&major);
    // Only the result changes; every registration made above is kept, and the host has to take it
    // back.
    if (major < 14) result = 0x7007;
    const struct {
        const char* name;
        ASInt32 version;
    } held[] = {{kSPBlocksSuite, kSPBlocksSuiteVersion},
                {kAIRuntimeSuite, kAIRuntimeSuiteVersion},
                {kAIMenuSuite, kAIMenuSuiteVersion},
                {kAINotifierSuite, kAINotifierSuiteVersion},
                {kAIPreferenceSuite, kAIPreferenceSuiteVersion},
                {kAIAnnotatorSuite, kAIAnnotatorSuiteVersion}};
    // The same release path runs whether start-up succeeded or was refused.
    for (const auto& suite : held) basic->ReleaseSuite(suite.name, suite.version);
    return result;
}

// Frees the block and clears both g and the message's globals slot, so the host holds no block for
// this plug-in afterwards.
static ASErr Shutdown(SPInterfaceMessage* message) {
    const SPBasicSuite* basic = message->d.basic;
    auto blocks = Acquire<SPBlocksSuite>(basic, kSPBlocksSuite, kSPBlocksSuiteVersion);
    if (!blocks) return kSPSuiteNotFoundError;
    blocks->FreeBlock(g);
    g = nullptr;
    basic->ReleaseSuite(kSPBlocksSuite, kSPBlocksSuiteVersion);
    message->d.globals = nullptr;
    return kNoErr;
}

// Asks the host's save dialog for a place and says what it answered.
static void SaveWithDialog(const SPBasicSuite* basic) {
    auto user = Acquire<AIUserSuite>(basic, kAIUserSuite, kAIUserSuiteVersion);
    if (!user) return;
    char path[1024];
    // On success the chosen path is written into path; kAIUserCanceledErr is reported separately
    // from other failures.
    ASErr result = user->SaveFileDialog("Save the probe file", "probe.txt", path, sizeof path);
    // Room for the 1024-byte path plus the "probe save: " prefix.
    char text[1100];
    if (result == kNoErr)
        std::snprintf(text, sizeof text, "probe save: %s", path);
    else
        std::snprintf(text, sizeof text, "probe save: %s", result == kAIUserCanceledErr ? "cancelled" : "failed");
    basic->ReleaseSuite(kAIUserSuite, kAIUserSuiteVersion);
    Say(basic, text);
}

// Adds a path on top of the current layer; with undo, takes back this command's changes. Then says
// how many art objects the current layer holds.
static void AddPath(const SPBasicSuite* basic, bool undo) {
    auto art = Acquire<AIArtSuite>(basic, kAIArtSuite, kAIArtSuiteVersion);
    auto layers = Acquire<AILayerSuite>(basic, kAILayerSuite, kAILayerSuiteVersion);
    auto undoSuite = Acquire<AIUndoSuite>(basic, kAIUndoSuite, kAIUndoSuiteVersion);
    char text[80] = "probe art: no document";
    AILayerHandle layer = nullptr;
    AIArtHandle path = nullptr, group = nullptr;
    // The && chain stops at the first failure, so with no suite, no current layer or no new path
    // the text stays "no document".
    if (art && layers && undoSuite && !layers->GetCurrentLayer(&layer) && layer &&
        !art->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path)) {
        // Takes back this command's changes, including the path just added.
        if (undo) undoSuite->UndoChanges();
        int count = 0;
        // Counts the children of the layer's first art object; if there is none the count stays 0.
        art->GetFirstArtOfLayer(layer, &group);
        AIArtHandle child = nullptr;
        if (group) art->GetArtFirstChild(group, &child);
        // Walks siblings until GetArtSibling hands back null.
        for (; child; art->GetArtSibling(child, &child)) ++count;
        std::snprintf(text, sizeof text, "probe art: %d", count);
    }
    if (art) basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion);
    if (layers) basic->ReleaseSuite(kAILayerSuite, kAILayerSuiteVersion);
    if (undoSuite) basic->ReleaseSuite(kAIUndoSuite, kAIUndoSuiteVersion);
    Say(basic, text);
}

// Prints -1 for each counter when no block is present, and "missing" when the block lacks the
// magic value.
static void Report(const SPBasicSuite* basic, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "probe %s: globals %s, startups %d, reloads %d, menu runs %d, image loads %d",
                  what, g && g->magic == kMagic ? "intact" : "missing", g ? g->startups : -1, g ? g->reloads : -1,
                  g ? g->menuRuns : -1, sLoadsOfThisImage);
    Say(basic, text);
}

// Entry point: access messages (unload, reload) and interface messages (start-up, shut-down) are
// served even without globals; menu, notifier and annotation messages need g; unknown callers get
// kNoErr.
extern "C" __attribute__((visibility("default"))) ASErr PluginMain(const char* caller, const char* selector,
                                                                   void* message) {
    auto* data = static_cast<SPMessageData*>(message);
    const SPBasicSuite* basic = data->basic;
    if (basic->IsEqual(caller, kSPAccessCaller)) {
        // Hands g to the host before the image is closed, so the block outlives the image's
        // statics.
        if (basic->IsEqual(selector, kSPAccessUnloadSelector)) data->globals = g;
        if (basic->IsEqual(selector, kSPAccessReloadSelector)) {
            // The reloaded image's statics restart at 0, so this count becomes 1; the block comes
            // back through data->globals.
            ++sLoadsOfThisImage;
            g = static_cast<ProbeGlobals*>(data->globals);
            if (g) ++g->reloads;
        }
        return kNoErr;
    }
    if (basic->IsEqual(caller, kSPInterfaceCaller)) {
        if (basic->IsEqual(selector, kSPInterfaceStartupSelector)) {
            // Counts this image's load before start-up runs.
            ++sLoadsOfThisImage;
            return Startup(static_cast<SPInterfaceMessage*>(message));
        }
        if (basic->IsEqual(selector, kSPInterfaceShutdownSelector))
            return Shutdown(static_cast<SPInterfaceMessage*>(message));
        return kNoErr;
    }
    if (!g) return kSPBadParameterError;
    if (basic->IsEqual(caller, kCallerAIMenu)) {
        auto* menuMessage = static_cast<AIMenuMessage*>(message);
        auto menu = Acquire<AIMenuSuite>(basic, kAIMenuSuite, kAIMenuSuiteVersion);
        // An update message for the refresh item checks it; update messages for other items change
        // nothing.
        if (basic->IsEqual(selector, kSelectorAIUpdateMenuItem) && menuMessage->menuItem == g->refreshItem) {
            menu->CheckItem(g->refreshItem, true);
        } else if (basic->IsEqual(selector, kSelectorAIGoMenuItem)) {
            // Every go message counts, including save and add-path commands.
            ++g->menuRuns;
            if (menuMessage->menuItem == g->saveItem)
                SaveWithDialog(basic);
            else if (menuMessage->menuItem == g->addPathItem)
                AddPath(basic, false);
            else if (menuMessage->menuItem == g->addAndUndoItem)
                AddPath(basic, true);
            else
                Report(basic, menuMessage->menuItem == g->reportItem ? "report" : "refresh");
        }
        basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion);
        return kNoErr;
    }
    if (basic->IsEqual(caller, kCallerAINotify)) {
        auto* notifyMessage = static_cast<AINotifierMessage*>(message);
        if (notifyMessage->notifier == g->appStarted) {
            auto panel = Acquire<AIPanelSuite>(basic, kAIPanelSuite, kAIPanelSuiteVersion);
            // Minimum panel size 206 by 84.
            AIPanelSize minimum{206, 84};
            panel->Create(data->self, "Probe Panel", "Probe", 1, &minimum, false, nullptr, nullptr, &g->panel);
            basic->ReleaseSuite(kAIPanelSuite, kAIPanelSuiteVersion);
        } else if (notifyMessage->notifier == g->documentOpened) {
            // Once per run, as a first-run dialog would be.
            auto notifier = Acquire<AINotifierSuite>(basic, kAINotifierSuite, kAINotifierSuiteVersion);
            // Turned off after the first document, so only one document per host run triggers the
            // message.
            notifier->SetNotifierActive(g->documentOpened, false);
            basic->ReleaseSuite(kAINotifierSuite, kAINotifierSuiteVersion);
            Say(basic, "probe: first document");
        }
        return kNoErr;
    }
    if (basic->IsEqual(caller, kCallerAIAnnotation)) {
        auto* annotation = static_cast<AIAnnotatorMessage*>(message);
        auto drawer = Acquire<AIAnnotatorDrawerSuite>(basic, kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion);
        AIAnnotatorColor red{65535, 0, 0};
        AIRect dot{-5, -5, 4, 4};
        // Sets red and then draws the rectangle as a filled ellipse, which the host tests read
        // back as one line of drawing text.
        drawer->SetColor(annotation->drawer, &red);
        drawer->DrawEllipse(annotation->drawer, &dot, true);
        basic->ReleaseSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion);
        return kNoErr;
    }
    return kNoErr;
}
