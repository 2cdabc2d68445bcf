// Start-up, menus, dispatch, the launcher's codes, the first document, unload and reload, through the
// real host with the plug-in's entry point in this process.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AIMenu.h"
#include "AINotifier.h"
#include "AIPreference.h"
#include "DialogTitles.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FrameTestHost.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Menus.h"
#include "PluginEntry.h"
#include "TestSettings.h"

namespace {

// The alert ExpectShown expects from a row whose alert is null and that names no dialog or file
// dialog.
constexpr const char* kUnsupported = "This function is not supported.";

// Acquire and Release are paired at once, so the menu suite's use count ends as it was and the
// UseCount checks below see only the plug-in's own holds; the pointer is used after the release.
const AIMenuSuite* MenuSuite() {
    const void* suite = nullptr;
    HostSuites().Acquire(kAIMenuSuite, kAIMenuSuiteVersion, &suite);
    HostSuites().Release(kAIMenuSuite, kAIMenuSuiteVersion);
    return static_cast<const AIMenuSuite*>(suite);
}

// Same pairing as MenuSuite, for the preference suite, so the start-up's own acquire and release
// counts are left undisturbed.
const AIPreferenceSuite* PreferenceSuite() {
    const void* suite = nullptr;
    HostSuites().Acquire(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite);
    HostSuites().Release(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
    return static_cast<const AIPreferenceSuite*>(suite);
}

// A substring match against every host record line, so a short text such as "menu item added"
// matches any line containing it, not just an exact line.
bool Recorded(const std::string& text) {
    const auto& records = HostRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The lines of the Velosta submenu, without their indentation.
std::vector<std::string> VelostaSubmenu() {
    // The host describes the menus as indented lines; the submenu is every line after the "Velosta
    // Group" header that is indented deeper than that header.
    std::vector<std::string> lines = HostDescribeMenus();
    std::vector<std::string> submenu;
    // npos means the header has not been seen yet; if it never appears, the result is empty, which
    // the version-13 test relies on.
    size_t depth = std::string::npos;
    for (const std::string& line : lines) {
        size_t indent = line.find_first_not_of(' ');
        if (depth == std::string::npos) {
            if (line.find("\"Velosta Group\":") != std::string::npos) depth = indent;
            continue;
        }
        // The first line at the header's depth or shallower ends the submenu. For example, with
        // the header at indent 2, lines at 4 are kept and the next line at 2 stops the scan.
        if (indent <= depth) break;
        submenu.push_back(line.substr(indent));
    }
    return submenu;
}

// A small drawing the host can open.
std::string Drawing(const TempFolder& folder, const std::string& name) {
    std::string path = folder.Path() + "/" + name;
    // One 20 by 20 rectangle on a 100 by 100 canvas, enough for the host to open a document and
    // send the opened-document notification.
    WriteFile(path,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
              "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></svg>\n");
    return path;
}

// Ends the next modal dialog with the given toolkit answer once its loop runs.
void AnswerNextModal(int answer, int tries = 50) {
    // The lambda runs from the application's event loop, so it must be queued before the call that
    // opens the dialog. If no modal dialog is up yet, it queues itself again with one try fewer,
    // giving 51 passes in all, and then gives up without ending anything.
    wxTheApp->CallAfter([answer, tries] {
        for (wxWindow* window : wxTopLevelWindows) {
            wxDialog* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog != nullptr && dialog->IsModal()) {
                dialog->EndModal(answer);
                return;
            }
        }
        if (tries > 0) AnswerNextModal(answer, tries - 1);
    });
}

// One plug-in command: its menu item name, the globals field holding its item handle, its launcher
// code, and what it is expected to show when no document is open.
struct CommandRow {
    const char* item;
    // A pointer to member applied to the current g, so OnlyOneCommand can clear and restore any
    // command's handle by row.
    AIMenuItemHandle PluginGlobals::*field;
    int32_t launcherCode;         // 0: no launcher button
    const char* alert = nullptr;  // what the command shows without a document; null: not supported yet
    // Or its modal dialog's title, or the host's file dialog that it opens (the tag of its title).
    const char* dialogTitle = nullptr;
    const char* fileDialogTag = nullptr;
};

// Checks what a command showed against its row.
void ExpectShown(const CommandRow& row, const InProcessPlugin& plugin, const DialogTitles& dialogs) {
    // Precedence is dialog title first, then file dialog, then alert. In the first two cases no
    // alert may appear at all.
    if (row.dialogTitle != nullptr) {
        EXPECT_TRUE(plugin.Alerts().empty());
        EXPECT_EQ(dialogs.titles, (std::vector<std::string>{row.dialogTitle}));
    } else if (row.fileDialogTag != nullptr) {
        EXPECT_TRUE(plugin.Alerts().empty());
        // The host records each file dialog with its title and outcome; the title is the text the
        // tag translates to.
        EXPECT_TRUE(Recorded("file dialog (open): \"" + std::string(Tag2Msg(row.fileDialogTag)) + "\" -> cancelled"));
    } else {
        // Exactly one alert: the row's own text, or kUnsupported when the row has none.
        EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{row.alert ? row.alert : kUnsupported}));
    }
}

// Launcher codes run from 2 to 17 but skip 13 and 15, which the launcher test sends to sibling
// plug-ins; the two remove commands have code 0 and no button. Every field here is cleared by
// OnlyOneCommand, so each command item should have a row.
const CommandRow kCommands[] = {
    {"Velosta About", &PluginGlobals::aboutMenu, 2, nullptr, "About Velosta"},
    {"Velosta Plot", &PluginGlobals::plotMenu, 3, "No document is open."},
    {"Velosta Select Plot", &PluginGlobals::selectPlotMenu, 4, "No document is open."},
    {"Velosta Setup", &PluginGlobals::setupMenu, 5, nullptr, "Velosta Settings"},
    {"Velosta Filter Overlap", &PluginGlobals::overlapMenu, 6, "No document is open."},
    {"Velosta Filter Trapping", &PluginGlobals::trappingMenu, 7, "No document is open."},
    {"Velosta Outline", &PluginGlobals::outlineMenu, 8, "No document is open."},
    {"Velosta Join Path", &PluginGlobals::joinPathMenu, 9, "No document is open."},
    {"Velosta Make Tombo", &PluginGlobals::tomboMenu, 10, "No document is open."},
    {"Velosta Weed Tool", &PluginGlobals::weedToolMenu, 11, "No document is open."},
    {"Velosta Shadow", &PluginGlobals::shadowMenu, 12, "No document is open."},
    {"Velosta FilePlot", &PluginGlobals::filePlotMenu, 14, nullptr, nullptr, "<kSelectPlotFile>"},
    {"Velosta Chromadeck Output", &PluginGlobals::cqOutputMenu, 16,
     "Output to Chromadeck needs a print-and-cut plotter. Choose a PXR series model under Settings > Plotter, then "
     "try again."},
    {"Velosta Move to Cut Layer", &PluginGlobals::moveToCutLayerMenu, 17, "No document is open."},
    {"Velosta Weed Remove", &PluginGlobals::weedRemoveMenu, 0, "No document is open."},
    {"Velosta Shadow Remove", &PluginGlobals::shadowRemoveMenu, 0, "No document is open."},
};

// Leaves only one command's item in `g`, so that only a dispatch to that very field can run anything.
class OnlyOneCommand {
public:
    // Saves every row's handle in table order and clears all but keep. With keep null, every
    // handle is cleared, which is how a dispatch is shown to depend on the fields and not on item
    // names.
    explicit OnlyOneCommand(AIMenuItemHandle PluginGlobals::*keep) {
        for (const CommandRow& row : kCommands) {
            fSaved.push_back(g->*(row.field));
            if (row.field != keep) g->*(row.field) = nullptr;
        }
    }
    // Restores by index in the same table order used for saving, so the next row and later tests
    // see the original handles.
    ~OnlyOneCommand() {
        size_t i = 0;
        for (const CommandRow& row : kCommands) g->*(row.field) = fSaved[i++];
    }

private:
    // One saved handle per kCommands row, in table order.
    std::vector<AIMenuItemHandle> fSaved;
};

}  // namespace

TEST(Startup, AHostBelowVersion14StartsSilentlyWithoutMenus) {
    InProcessPlugin::Options options;
    options.version = 13;
    InProcessPlugin plugin(options);
    // A host older than version 14 gets the user-cancel code with no alert, so the host treats it
    // as a quiet refusal.
    EXPECT_EQ(plugin.Startup(), kUserCanceledErr);
    EXPECT_TRUE(plugin.Alerts().empty());
    EXPECT_TRUE(VelostaSubmenu().empty());
    EXPECT_FALSE(Recorded("menu item added"));
    // No nested acquisition is left open, and the host's menu suite count is back to zero, so
    // nothing acquired was kept.
    EXPECT_EQ(gAcquireCount, 0);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
}

TEST(Startup, MenusGroupsToolAndNotifiersAsTheTablesSay) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    // The order of groups and items, with a separator before each group after the first; only
    // "Velosta Plot" has a shortcut.
    const std::vector<std::string> expected = {
        "[Velosta Group]",
        "[Velosta About Group]",
        "\"Velosta About\": \"About Velosta...\" (Velosta)",
        "[Velosta Plot Group] (separator)",
        "\"Velosta Plot\": \"Plot...\" key F modifiers 2 (Velosta)",
        "\"Velosta Select Plot\": \"Plot Selected Paths...\" (Velosta)",
        "[Velosta Setup Group] (separator)",
        "\"Velosta Setup\": \"Settings...\" (Velosta)",
        "[Velosta Filter Group] (separator)",
        "\"Velosta Filter Overlap\": \"Overlap Filter\" (Velosta)",
        "\"Velosta Filter Trapping\": \"Trapping...\" (Velosta)",
        "\"Velosta Outline\": \"Outline...\" (Velosta)",
        "\"Velosta Join Path\": \"Join Paths...\" (Velosta)",
        "[Velosta Tombo Group] (separator)",
        "\"Velosta Make Tombo\": \"Register Marks...\" (Velosta)",
        "[Velosta Weed Group] (separator)",
        "\"Velosta Weed Tool\": \"Weeding Lines...\" (Velosta)",
        "\"Velosta Weed Remove\": \"Remove Weeding Lines\" (Velosta)",
        "[Velosta Shadow Group] (separator)",
        "\"Velosta Shadow\": \"Shadow...\" (Velosta)",
        "\"Velosta Shadow Remove\": \"Remove Shadows\" (Velosta)",
        "[Velosta FilePlot Group] (separator)",
        "\"Velosta FilePlot\": \"Send Plot File...\" (Velosta)",
        "[Velosta Chromadeck Group] (separator)",
        "\"Velosta Chromadeck Output\": \"Output to Chromadeck...\" (Velosta)",
        "\"Velosta Move to Cut Layer\": \"Move to Cut Layer\" (Velosta)",
    };
    EXPECT_EQ(VelostaSubmenu(), expected);
    // The parent item goes into the host's "Export Document" group and the launcher item into
    // "Tool Palettes".
    EXPECT_TRUE(Recorded("menu item added: \"Velosta Group\" \"Velosta\" in \"Export Document\" by Velosta"));
    EXPECT_TRUE(Recorded("menu item added: \"Velosta Launcher\" \"Velosta Launcher\" in \"Tool Palettes\""));
    EXPECT_TRUE(Recorded("notifier added: \"notifierName\" for \"AI Application Started Notifier\""));
    EXPECT_TRUE(Recorded("notifier added: \"Velosta Open Document\" for \"AI Document Opened Notifier\""));
    // The start-point tool and its annotator are registered at start-up, not on first use.
    EXPECT_NE(g->setStartPlotTool, nullptr);
    EXPECT_NE(g->setStartPlotAnnotator, nullptr);
    EXPECT_STREQ(g->language, "ENGLISH");
    EXPECT_TRUE(plugin.Alerts().empty());
    // The menu suite is acquired only while each message is handled.
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);  // released after the message
    EXPECT_EQ(gAcquireCount, 0);
}

TEST(Startup, AnExistingVelostaGroupIsReusedAndTheDummyItemRemoved) {
    InProcessPlugin plugin;
    SPPlugin sibling;
    sibling.name = "Velosta Sibling";
    sibling.command = [](const char*, const char*, void*) -> ASErr { return 0; };
    sibling.loaded = true;
    SPPlugin* siblingRef = HostAddPlugin(std::move(sibling));
    const AIMenuSuite* menus = MenuSuite();
    AIPlatformAddMenuItemData groupItem = {kExportMenuGroup, "Velosta"};
    AIMenuItemHandle parent = nullptr;
    // A sibling plug-in builds the group and a placeholder item first, as if it had started before
    // this plug-in.
    ASSERT_EQ(menus->AddMenuItem(siblingRef, "Velosta Group", &groupItem, 0, &parent), 0);
    AIMenuGroup group = nullptr;
    ASSERT_EQ(menus->AddMenuGroupAsSubMenu("Velosta Group", 0, parent, &group), 0);
    AIPlatformAddMenuItemData dummyItem = {"Velosta Group", "dummy"};
    AIMenuItemHandle dummy = nullptr;
    ASSERT_EQ(menus->AddMenuItem(siblingRef, "Velosta Dummy Menu", &dummyItem, 0, &dummy), 0);

    ASSERT_EQ(plugin.Startup(), 0);
    EXPECT_TRUE(Recorded("menu item removed: \"Velosta Dummy Menu\""));
    std::vector<std::string> submenu = VelostaSubmenu();
    // At least three lines must exist before submenu[1] is indexed; that line shows the plug-in's
    // own groups hang under the reused group.
    ASSERT_GE(submenu.size(), 3u);
    EXPECT_EQ(submenu[1], "[Velosta About Group]");
    EXPECT_EQ(HostFindMenuItem("Velosta Dummy Menu"), nullptr);
    // Recorded only tells presence, so the lines are counted to show the plug-in added no second
    // "Velosta Group" item.
    int parents = 0;
    for (const std::string& line : HostRecords())
        if (line.find("menu item added: \"Velosta Group\"") != std::string::npos) ++parents;
    EXPECT_EQ(parents, 1);  // only the sibling's
}

TEST(Startup, VersionNumberDecidesWhetherTheFirstRunDialogsShowAgain) {
    struct Case {
        const char* storedVersion;  // null: none stored
        bool storedSetup;
        bool setupAfter;
    };
    // An absent or older stored version clears the stored setup flag, so the first-run dialogs
    // show again; the same version keeps whatever was stored.
    const Case cases[] = {
        {nullptr, true, false},
        {"8.4.0", true, false},
        {"8.4.1", true, true},
        {"8.4.1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedVersion ? c.storedVersion : "(none)");
        TempFolder preferences;
        {
            InProcessPlugin::Options options;
            options.preferencesFolder = preferences.Path();
            InProcessPlugin plugin(options);
            const AIPreferenceSuite* prefs = PreferenceSuite();
            // Preferences are written before Startup so that the start-up reads them.
            if (c.storedVersion) prefs->PutStringPreference("Velosta51", "VersionNumber", c.storedVersion);
            prefs->PutBooleanPreference("Velosta51", "Setup", c.storedSetup);
            ASSERT_EQ(plugin.Startup(), 0);
            EXPECT_EQ(g->setup, c.setupAfter);
            plugin.Shutdown();
        }
        InProcessPlugin::Options options;
        options.preferencesFolder = preferences.Path();
        InProcessPlugin reopened(options);  // read back from the preference file
        const AIPreferenceSuite* prefs = PreferenceSuite();
        char text[64] = "";
        // Whatever was stored, the start-up writes back "8.4.1" and "ENGLISH", and the setup flag
        // as it decided.
        ASSERT_EQ(prefs->GetStringPreference("Velosta51", "VersionNumber", text, sizeof text), 0);
        EXPECT_STREQ(text, "8.4.1");
        ASBoolean setup = 2;
        ASSERT_EQ(prefs->GetBooleanPreference("Velosta51", "Setup", &setup), 0);
        EXPECT_EQ(setup != 0, c.setupAfter);
        ASSERT_EQ(prefs->GetStringPreference("Velosta51", "Language", text, sizeof text), 0);
        EXPECT_STREQ(text, "ENGLISH");
    }
}

// Each item is tried twice: once with only its own field set, where it must show its row's result,
// and once with every field cleared, where the same dispatch must show nothing.
TEST(Startup, EveryMenuItemReachesItsOwnCommand) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    for (const CommandRow& row : kCommands) {
        SCOPED_TRACE(row.item);
        // Clearing the records keeps the file-dialog check in ExpectShown from matching an earlier
        // command's record.
        HostClearRecords();
        {
            OnlyOneCommand only(row.field);
            DialogTitles dialogs;
            EXPECT_EQ(plugin.RunMenu(row.item), 0);
            ExpectShown(row, plugin, dialogs);
        }
        HostClearRecords();
        {
            OnlyOneCommand none(nullptr);
            DialogTitles dialogs;
            // A raw go-menu-item message built by hand, bypassing RunMenu; HostSetupMessage fills
            // the common header before the item is set.
            AIMenuMessage message{};
            HostSetupMessage(plugin.Plugin(), &message.d);
            message.menuItem = HostFindMenuItem(row.item);
            HostDeliver(plugin.Plugin(), kCallerAIMenu, kSelectorAIGoMenuItem, &message);
            EXPECT_TRUE(dialogs.titles.empty());
        }
        EXPECT_TRUE(plugin.Alerts().empty());  // with its field cleared, nothing else answers the item
    }
    // After every command has run, the settings dialog among them, the remembered settings tab is
    // expected at 0.
    EXPECT_EQ(g->setupTab, 0);
}

TEST(Startup, LauncherCodesReachTheirCommandsAndTheSiblingPlugins) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    for (const CommandRow& row : kCommands) {
        if (row.launcherCode == 0) continue;
        SCOPED_TRACE(row.item);
        HostClearRecords();
        {
            OnlyOneCommand only(row.field);
            DialogTitles dialogs;
            // The panel callback takes the launcher code directly, as a button press would.
            PanelWindowProc(row.launcherCode);
            ExpectShown(row, plugin, dialogs);
        }
        // Each launcher command runs inside an application context that is pushed and then popped.
        EXPECT_TRUE(Recorded("application context pushed for Velosta"));
        EXPECT_TRUE(Recorded("application context popped for Velosta"));
    }
    HostClearRecords();
    // Code 13 goes to the sibling import plug-in's menu item rather than to one of this plug-in's
    // fields.
    PanelWindowProc(13);
    // the host's stand-in of the sibling import plug-in answers its menu item
    EXPECT_TRUE(Recorded("import plot file called: AI Menu AI Go"));
    PanelWindowProc(15);  // "Velosta Trace" is not installed: nothing visible happens
    // Codes outside the table, including 0 and negatives, must do nothing visible.
    for (int32_t code : {0, 1, 18, -3}) PanelWindowProc(code);
    EXPECT_TRUE(plugin.Alerts().empty());
}

TEST(Startup, TheLauncherPanelIsShownAndHiddenByItsItem) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    // The launcher panel is created only when the application-started notification arrives, not
    // during Startup.
    plugin.TheHost().ApplicationStarted();
    ASSERT_NE(g->launcherPanel, nullptr);
    EXPECT_TRUE(Recorded("panel created: \"Velosta Launcher Dialog\""));
    // While the panel exists, the menu suite stays held once for its buttons, unlike the zero
    // count after a plain start-up.
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 1);  // held for the buttons
    const AIMenuSuite* menus = MenuSuite();
    // The item toggles the panel: the first run shows it, the second hides it, the third shows it
    // again. Each update message must set the check mark to match.
    for (bool shown : {true, false, true}) {
        ASSERT_EQ(plugin.RunMenu("Velosta Launcher"), 0);
        EXPECT_TRUE(
            Recorded(shown ? "panel shown: \"Velosta Launcher Dialog\"" : "panel hidden: \"Velosta Launcher Dialog\""));
        AIMenuMessage update{};
        HostSetupMessage(plugin.Plugin(), &update.d);
        update.menuItem = g->launcherMenu;
        HostDeliver(plugin.Plugin(), kCallerAIMenu, kSelectorAIUpdateMenuItem, &update);
        // Set to 2 before the call, so the value compared is the one the host wrote back.
        ASBoolean checked = 2;
        ASSERT_EQ(menus->IsItemChecked(g->launcherMenu, &checked), 0);
        EXPECT_EQ(checked != 0, shown);
        HostClearRecords();
    }
    // Shutdown destroys the panel it created.
    plugin.Shutdown();
    EXPECT_TRUE(Recorded("panel destroyed: \"Velosta Launcher Dialog\""));
}

TEST(Startup, TheFirstDocumentShowsTheIntroOnceAndCancelLeavesSetupClear) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    ASSERT_FALSE(g->setup);
    TempFolder documents;
    // Queued before opening, so the cancel reaches the introduction dialog's loop.
    AnswerNextModal(wxID_CANCEL);
    ASSERT_EQ(plugin.TheHost().OpenDocument(Drawing(documents, "first.svg")), 0);
    // The opened-document notifier is switched off after its first delivery, so the introduction
    // is offered once per session.
    EXPECT_TRUE(Recorded("notifier \"Velosta Open Document\" deactivated"));
    EXPECT_FALSE(g->setup);
    EXPECT_TRUE(plugin.Alerts().empty());  // no settings dialog after a cancel, no launch message
    HostClearRecords();
    ASSERT_EQ(plugin.TheHost().OpenDocument(Drawing(documents, "second.svg")), 0);  // would hang on a second intro
    EXPECT_FALSE(Recorded("delivered to \"Velosta Open Document\""));
}

TEST(Startup, ConfirmingTheIntroOpensTheSettingsOnTheFirstTab) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    // Preset to 3 so the reset to 0 shows the settings were opened on their first tab.
    g->setupTab = 3;
    TempFolder documents;
    // The answers are used in order: the first modal dialog (the introduction) gets OK and the
    // second (the settings) gets Cancel.
    DialogTitles dialogs({wxID_OK, wxID_CANCEL});  // the intro confirmed, then the settings cancelled
    ASSERT_EQ(plugin.TheHost().OpenDocument(Drawing(documents, "first.svg")), 0);
    EXPECT_EQ(g->setupTab, 0);
    ASSERT_EQ(dialogs.titles.size(), 2u);
    EXPECT_EQ(dialogs.titles[1], "Velosta Settings");
    EXPECT_TRUE(plugin.Alerts().empty());
}

TEST(Startup, UnloadAndReloadKeepTheRecord) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    // The record and its language table pointers are kept to show that reload finds the very same
    // objects.
    PluginGlobals* record = g;
    LanguageEntry* table = g->languageTable;
    UsePlotter("<kBW2Series>");
    ASSERT_EQ(plugin.Unload(), 0);
    EXPECT_EQ(plugin.Plugin()->globals, record);
    // Clearing g and setting gAcquireCount to 5 mimic a reloaded library's static state, so the
    // reload must restore the record from the plug-in's globals and reset the count.
    g = nullptr;  // a fresh image of the library knows nothing
    gAcquireCount = 5;
    ASSERT_EQ(plugin.Reload(), 0);
    EXPECT_EQ(g, record);
    EXPECT_EQ(gAcquireCount, 0);
    EXPECT_STREQ(g->plotter, "<kBW2Series>");
    EXPECT_EQ(g->languageTable, table);
    HostClearRecords();
    // The alert shows the plot command really ran, which needs the suites to be acquired again
    // after the reload.
    EXPECT_EQ(plugin.RunMenu("Velosta Plot"), 0);  // the suites are acquired again
    EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{"No document is open."}));
}

TEST(Startup, SuiteAcquisitionNestsAndReleasesAtTheOutermostCall) {
    InProcessPlugin plugin;
    // The hooks are installed before the first acquisition, as the first host message would
    // install them.
    InstallFrameHooks();  // as the first message from the host does
    const SPBasicSuite* basic = HostBasicSuite();
    // Nested calls only count: the host sees one acquisition while the count is 2, and only the
    // release that brings the count to 0 releases the suites and clears the suite pointers.
    acquireSuites(basic);
    acquireSuites(basic);
    EXPECT_EQ(gAcquireCount, 2);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 1);
    EXPECT_NE(sAIMenu, nullptr);
    EXPECT_NE(sADMBasic, nullptr);  // served by the plug-in's own dialog layer
    releaseSuites(basic);
    EXPECT_NE(sAIMenu, nullptr);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 1);
    releaseSuites(basic);
    EXPECT_EQ(gAcquireCount, 0);
    EXPECT_EQ(sAIMenu, nullptr);
    EXPECT_EQ(sADMBasic, nullptr);
    // Both the menu and the preference suites must be back to zero uses after the outermost
    // release.
    for (const char* name : {kAIMenuSuite, kAIPreferenceSuite}) {
        EXPECT_EQ(HostSuites().UseCount(name, name == kAIMenuSuite ? kAIMenuSuiteVersion : kAIPreferenceSuiteVersion),
                  0);
    }
}

TEST(Startup, TheHostLanguageIsLoadedWithEnglishAsTheFallback) {
    struct Case {
        const char* locale;
        const char* germanFile;  // null: no German file
        bool english;
        const char* loaded;  // null: start-up fails
    };
    // A listed code with a well-formed file loads that language. A file with a line lacking "="
    // counts as missing, and so does an unlisted code such as de_CH. Each falls back to English,
    // and with no English file the start-up fails.
    const Case cases[] = {
        {"de_DE", "<kPlotMenuText>=Plotten...\r", true, "GERMAN"},
        {"de_DE", "<kPlotMenuText>=Plotten...\r<kBroken>\r", true, "ENGLISH"},  // malformed: as missing
        {"de_DE", nullptr, true, "ENGLISH"},
        {"de_CH", "<kPlotMenuText>=Plotten...\r", true, "ENGLISH"},  // not a listed code
        {"en_US", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.germanFile ? " with German" : "") + (c.english ? "" : " no English"));
        InProcessPlugin::Options options;
        options.languageCode = c.locale;
        options.installEnglish = c.english;
        InProcessPlugin plugin(options);
        // Written after the plugin is built, since its language folder comes from the plugin, and
        // before Startup reads it.
        if (c.germanFile) WriteFile(plugin.LanguageFolder() + "/German.tfd", c.germanFile);
        ASSERT_EQ(plugin.Startup(), c.loaded ? 0 : kLanguageFileNotFoundErr);
        if (c.loaded) {
            EXPECT_STREQ(g->language, c.loaded);
            // The Plot item's recorded text shows which table the menus were built from.
            EXPECT_TRUE(Recorded(strcmp(c.loaded, "GERMAN") == 0 ? "\"Velosta Plot\" \"Plotten...\""
                                                                 : "\"Velosta Plot\" \"Plot...\""));
        } else {
            EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{"The language file used by Velosta is not found."}));
        }
    }
}

// The toolkit's own texts (GTK's colour chooser and stock buttons) come from its gettext domain: after start-up they
// are in the interface language where its translations are installed, and English stays English on a desktop of
// another language. Read as the dialogs run, in a locale other than "C".
TEST(Startup, TheToolkitsOwnTextsFollowTheInterfaceLanguage) {
    // LANGUAGE is saved because the last part of the test sets it to "de"; it is restored at the
    // end.
    const char* before = std::getenv("LANGUAGE");
    const std::string savedList = before != nullptr ? before : "";
    const struct {
        const char* locale;
        const char* file;  // the language file start-up finds, beside English
        const char* cancel;
    } cases[] = {
        {"ja_JP", "Japanese.tfd", "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab(_C)"},
        {"de_DE", "German.tfd", "_Abbrechen"},
        {"en_US", nullptr, "_Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        InProcessPlugin::Options options;
        options.languageCode = c.locale;
        InProcessPlugin plugin(options);
        if (c.file) WriteFile(plugin.LanguageFolder() + "/" + c.file, "<kPlotMenuText>=Plot...\r");
        ASSERT_EQ(plugin.Startup(), 0);
        // LC_MESSAGES is switched to C.UTF-8 only for the lookup, since the texts are read outside
        // "C"; then the whole locale goes back to "C", where start-up leaves it.
        ASSERT_NE(setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
        const std::string cancel = dgettext("gtk30", "_Cancel");
        setlocale(LC_ALL, "C");
        // The installed catalogue path uses the locale's first two letters; for example, "de_DE"
        // gives ".../de/LC_MESSAGES/gtk30.mo".
        const std::string installed = std::string(bindtextdomain("gtk30", nullptr)) + "/" +
                                      std::string(c.locale).substr(0, 2) + "/LC_MESSAGES/gtk30.mo";
        // Translated cases are skipped where the toolkit catalogue is not installed; the English
        // case is always checked.
        if (c.file && access(installed.c_str(), R_OK) != 0) continue;  // no translations of it here
        EXPECT_EQ(cancel, c.cancel);
    }
    // A German desktop's language list, set before start-up with default options, whose interface
    // is English.
    setenv("LANGUAGE", "de", 1);  // a German desktop's list
    InProcessPlugin::Options options;
    InProcessPlugin english(options);
    ASSERT_EQ(english.Startup(), 0);
    ASSERT_NE(setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Cancel") << "an English interface on a German desktop";
    setlocale(LC_ALL, "C");
    // An empty saved value is restored as unset.
    if (savedList.empty())
        unsetenv("LANGUAGE");
    else
        setenv("LANGUAGE", savedList.c_str(), 1);
}

TEST(Startup, TheProcessLocaleIsSavedWholeAndTheProcessRunsInC) {
    setlocale(LC_ALL, "C");
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Setting only LC_CTYPE makes the whole-locale query return the composite form, so the test
    // shows the start-up saves every category, not only one.
    const std::string composite = setlocale(LC_ALL, nullptr);  // "LC_CTYPE=C.UTF-8;LC_NUMERIC=C;..."
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    EXPECT_EQ(std::string(g->savedLocale), composite);
    // After start-up, the process runs in the "C" locale.
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(g->launcherPanel, nullptr);  // read by shut-down before anything sets it
    // Resets the locale so that later tests start in "C".
    setlocale(LC_ALL, "C");
}

TEST(Startup, ARefusedMenuItemFailsStartUpWithItsMessage) {
    InProcessPlugin plugin;
    SPPlugin sibling;
    sibling.name = "Velosta Sibling";
    sibling.command = [](const char*, const char*, void*) -> ASErr { return 0; };
    sibling.loaded = true;
    SPPlugin* siblingRef = HostAddPlugin(std::move(sibling));
    AIPlatformAddMenuItemData data = {kExportMenuGroup, "taken"};
    AIMenuItemHandle taken = nullptr;
    // The sibling takes the name "Velosta Shadow" first, so adding that item during start-up is
    // refused.
    ASSERT_EQ(MenuSuite()->AddMenuItem(siblingRef, "Velosta Shadow", &data, 0, &taken), 0);
    EXPECT_EQ(plugin.Startup(), kAIMenuItemNameTakenErr);
    char expected[64];
    // The refused item's error shows up as one generic alert carrying its numeric code.
    snprintf(expected, sizeof expected, "An error occurred (error %d).", (int)kAIMenuItemNameTakenErr);
    EXPECT_EQ(plugin.Alerts(), (std::vector<std::string>{expected}));
    // A failed start-up leaves no exception frame and no nested suite acquisition open.
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
    EXPECT_EQ(gAcquireCount, 0);
}

TEST(Startup, ToolMessagesAndShutDown) {
    InProcessPlugin plugin;
    ASSERT_EQ(plugin.Startup(), 0);
    // A tool event addressed to that tool name returns 0 even though it is not this plug-in's
    // tool.
    EXPECT_EQ(HostSendToolEvent("Velosta Start Point Tool", kSelectorAIToolMouseDrag, 1, 2, 0), 0);  // not ours
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(plugin.Shutdown(), 0);
    // Shutdown clears both g and the host's globals pointer and releases every suite.
    EXPECT_EQ(g, nullptr);  // the record and its language table are freed
    EXPECT_EQ(plugin.Plugin()->globals, nullptr);
    EXPECT_EQ(gAcquireCount, 0);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
}
