// The launcher palette on the host's dialog manager: its first place, its buttons against the menu items
// they stand for, the corner and visibility kept across runs, a palette that cannot be made, a set-up that
// fails, and shut-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "AIMenu.h"
#include "AIPreference.h"
#include "DialogTitles.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "HostSuites.h"
#include "LauncherPalette.h"
#include "SPAccess.h"
#include "WxSuiteRegistry.h"

namespace {

// Acquire and Release are paired at once so that a lookup never adds to the use counts the tests
// check. The pointer is still used after the release.
template <class Suite>
const Suite* Served(const char* name, ASInt32 version) {
    const void* suite = nullptr;
    HostSuites().Acquire(name, version, &suite);
    HostSuites().Release(name, version);
    return static_cast<const Suite*>(suite);
}

const AIPreferenceSuite* Preferences() {
    return Served<AIPreferenceSuite>(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
}
const ADMDialogSuite* DialogSuite() { return Served<ADMDialogSuite>("ADM Dialog Suite", 3); }

// These are the host's palette layout bounds. The first-start placement of the launcher is
// measured against them.
ADMRect PaletteArea() {
    ADMRect area{};
    Served<ADMBasicSuite>("ADM Basic Suite", 5)->GetPaletteLayoutBounds(&area);
    return area;
}

// What a command showed: its dialogs, and the host's records but for the lines of how it was reached (the
// menu, the context of a palette button).
struct Outcome {
    std::vector<std::string> dialogs;
    std::vector<std::string> records;
    bool operator==(const Outcome&) const = default;
};

// Records are cleared before the run, so only the command's own lines count. The DialogTitles
// object is made before run() so that it collects every title shown during the run.
template <class Run>
Outcome Observe(Run run) {
    HostClearRecords();
    DialogTitles dialogs;
    run();
    Outcome outcome;
    outcome.dialogs = dialogs.titles;
    for (const std::string& line : HostRecords()) {
        // A line is dropped if it mentions "application context" anywhere. rfind with position 0
        // is a prefix test, so a line such as "menu: Velosta Plot" is also dropped, but one with
        // "menu: " later in it is kept.
        if (line.find("application context") == std::string::npos && line.rfind("menu: ", 0) != 0)
            outcome.records.push_back(line);
    }
    return outcome;
}

// A started plug-in with its palette, its preferences in the given folder.
struct PaletteRun {
    // Startup must come before ApplicationStarted. The palette is made at ApplicationStarted: the
    // test that stubs Create around that call alone ends with no palette.
    explicit PaletteRun(const std::string& preferences) : plugin(Options(preferences)) {
        EXPECT_TRUE(plugin.Serving()) << "the toolkit did not start (tests run under Xvfb)";
        EXPECT_EQ(plugin->Startup(), 0);
        plugin->TheHost().ApplicationStarted();
    }
    // This is static so that tests can build a plug-in with the same host version and preferences
    // folder without making the palette.
    static InProcessPlugin::Options Options(const std::string& preferences) {
        InProcessPlugin::Options options;
        options.version = kStartingHostVersion;
        options.preferencesFolder = preferences;
        return options;
    }
    // This reads through g->launcherPanel, so it is only meaningful while g is set and the panel
    // exists. Callers assert the panel first.
    ADMRect Bounds() const {
        ADMRect bounds{};
        DialogSuite()->GetBoundsRect(g->launcherPanel, &bounds);
        return bounds;
    }
    HostDialogPlugin plugin;
};

// The four edges are compared one by one because this file gives ADMRect no operator==.
bool Same(const ADMRect& a, const ADMRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const ADMRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// The palette is 206 wide and 84 tall, flush with the area's bottom right. For an area of
// {0,0,1024,768} the expected bounds are {818,684,1024,768}.
TEST(LauncherPalette, FirstStartMeetsTheBottomRightOfThePaletteAreaWholeAndVisible) {
    TempFolder preferences;
    PaletteRun run(preferences.Path());
    ASSERT_NE(g->launcherPanel, nullptr);
    const ADMRect area = PaletteArea();
    // ADMRect is built in the order left, top, right, bottom.
    const ADMRect expected = {area.right - 206, area.bottom - 84, area.right, area.bottom};
    EXPECT_TRUE(Same(run.Bounds(), expected)) << Text(run.Bounds()) << " against " << Text(expected);
    EXPECT_TRUE(DialogSuite()->IsVisible(g->launcherPanel));
    // Every button lies inside the palette: the bottom row ends at 78 of its 84.
    for (ADMInt32 id = 2; id <= 17; ++id) {
        // IDs 2 to 17 are the buttons. Their bounds are local to the palette, so they must stay
        // within 206 by 84.
        ADMItemRef item = DialogSuite()->GetItem(g->launcherPanel, id);
        ASSERT_NE(item, nullptr) << id;
        ADMRect bounds{};
        sADMItem->GetBoundsRect(item, &bounds);
        EXPECT_LE(bounds.bottom, 84) << id;
        EXPECT_LE(bounds.right, 206) << id;
    }
    // Item 1 is the title strip. It is disabled, so it takes no clicks as a button.
    EXPECT_FALSE(sADMItem->IsEnabled(DialogSuite()->GetItem(g->launcherPanel, 1)));
    // Held for the buttons while the palette lives.
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 1);
    // Shutdown gives back the menu suite that the buttons held, so its use count returns from 1 to
    // 0.
    run.plugin->Shutdown();
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
}

TEST(LauncherPalette, EachButtonRunsTheCommandOfItsMenuItem) {
    TempFolder preferences;
    PaletteRun run(preferences.Path());
    ASSERT_NE(g->launcherPanel, nullptr);
    struct Button {
        ADMInt32 id;
        const char* menuItem;  // null: a sibling plug-in
    } buttons[] = {
        {2, "Velosta About"},
        {3, "Velosta Plot"},
        {4, "Velosta Select Plot"},
        {5, "Velosta Setup"},
        {6, "Velosta Filter Overlap"},
        {7, "Velosta Filter Trapping"},
        {8, "Velosta Outline"},
        {9, "Velosta Join Path"},
        {10, "Velosta Make Tombo"},
        {11, "Velosta Weed Tool"},
        {12, "Velosta Shadow"},
        {13, "Velosta Import Plot File"},
        {14, "Velosta FilePlot"},
        {16, "Velosta Chromadeck Output"},
        {17, "Velosta Move to Cut Layer"},
    };
    // The menu runs first and the button second. Each Observe clears the records, so neither
    // outcome carries lines from the other. A button matches when both its dialogs and its
    // filtered records agree with the menu's.
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.menuItem);
        const Outcome byMenu = Observe([&] { run.plugin->RunMenu(button.menuItem); });
        const Outcome byButton = Observe([&] {
            // Sending the user-changed notifier stands for a click on the button.
            sADMItem->SendNotify(DialogSuite()->GetItem(g->launcherPanel, button.id), kADMUserChangedNotifier);
        });
        EXPECT_EQ(byButton.dialogs, byMenu.dialogs);
        EXPECT_EQ(byButton.records, byMenu.records);
    }
    // 13 and 15 call the sibling plug-ins by their menu items (the host answers the plot-file import itself);
    // "Velosta Trace" is not there, and the title strip runs nothing: nothing shows.
    const Outcome trace = Observe([&] {
        // Button 15 has no entry in the table because its menu item is absent. Item 1, the title,
        // is sent the same notifier.
        sADMItem->SendNotify(DialogSuite()->GetItem(g->launcherPanel, 15), kADMUserChangedNotifier);
        sADMItem->SendNotify(DialogSuite()->GetItem(g->launcherPanel, 1), kADMUserChangedNotifier);  // the title
    });
    // Both notifications together must show no dialog, leave no record and raise no alert.
    EXPECT_TRUE(trace.dialogs.empty());
    EXPECT_TRUE(trace.records.empty());
    EXPECT_TRUE(run.plugin->Alerts().empty());
    run.plugin->Shutdown();
}

TEST(LauncherPalette, HiddenAndMovedItComesBackThereAndHidden) {
    TempFolder preferences;
    {
        PaletteRun run(preferences.Path());
        ASSERT_NE(g->launcherPanel, nullptr);
        // The palette is visible after start, so this first run of the launcher item hides it.
        ASSERT_EQ(run.plugin->RunMenu("Velosta Launcher"), 0);  // hide
        EXPECT_FALSE(DialogSuite()->IsVisible(g->launcherPanel));
        // The moved rectangle keeps the palette's 206 by 84 size. Its corner is h 130, v 70.
        const ADMRect moved = {130, 70, 130 + 206, 70 + 84};
        DialogSuite()->SetBoundsRect(g->launcherPanel, &moved);
        // Shutdown ends in g being null, so the second run starts with fresh globals.
        run.plugin->Shutdown();  // the destroy procedure stores corner and visibility
        EXPECT_EQ(g, nullptr);
    }
    AIPreferencePoint corner = {0, 0};
    // The starting values differ from the expected ones, so a read that writes nothing fails the
    // checks below.
    ASBoolean visible = 2;
    {
        PaletteRun run(preferences.Path());
        ASSERT_EQ(Preferences()->GetPointPreference("Velosta51", "LauncherLocation", &corner), 0);
        ASSERT_EQ(Preferences()->GetBooleanPreference("Velosta51", "LauncherVisible", &visible), 0);
        EXPECT_EQ(corner.v, 70);
        EXPECT_EQ(corner.h, 130);
        EXPECT_EQ(visible, 0);
        ASSERT_NE(g->launcherPanel, nullptr);
        // The bounds are rebuilt from the stored corner: 130+206=336 and 70+84=154.
        EXPECT_TRUE(Same(run.Bounds(), {130, 70, 336, 154})) << Text(run.Bounds());
        EXPECT_FALSE(DialogSuite()->IsVisible(g->launcherPanel));
        // The menu item, without its check mark, shows it.
        AIMenuMessage update{};
        // An update-menu-item message is delivered by hand, as the host would before showing the
        // menu. The check mark then follows the hidden palette.
        HostSetupMessage(run.plugin->Plugin(), &update.d);
        update.menuItem = g->launcherMenu;
        HostDeliver(run.plugin->Plugin(), kCallerAIMenu, kSelectorAIUpdateMenuItem, &update);
        // This starts at 1, so an IsItemChecked that writes nothing cannot pass as unchecked.
        ASBoolean checked = 1;
        Served<AIMenuSuite>(kAIMenuSuite, kAIMenuSuiteVersion)->IsItemChecked(g->launcherMenu, &checked);
        EXPECT_EQ(checked, 0);
        // A second run of the item shows the hidden palette again.
        ASSERT_EQ(run.plugin->RunMenu("Velosta Launcher"), 0);
        EXPECT_TRUE(DialogSuite()->IsVisible(g->launcherPanel));
        run.plugin->Shutdown();
    }
}

TEST(LauncherPalette, AStoredCornerOffEveryScreenIsUsedAsStored) {
    TempFolder preferences;
    {
        // The plug-in is only built, not started, so the preference suite can write into the
        // folder. Its scope ends before the run that reads the folder.
        HostDialogPlugin setup(PaletteRun::Options(preferences.Path()));
        // The fields are v then h. The bounds expected below are left 30000, top -3000, and bottom
        // -3000+84=-2916, with no clamping to a screen.
        const AIPreferencePoint far = {-3000, 30000};
        ASSERT_EQ(Preferences()->PutPointPreference("Velosta51", "LauncherLocation", &far), 0);
    }
    PaletteRun run(preferences.Path());
    ASSERT_NE(g->launcherPanel, nullptr);
    EXPECT_TRUE(Same(run.Bounds(), {30000, -3000, 30206, -2916})) << Text(run.Bounds());
    run.plugin->Shutdown();
}

TEST(LauncherPalette, APaletteThatCannotBeMadeLeavesTheMenuItemWithoutEffect) {
    TempFolder preferences;
    HostDialogPlugin plugin(PaletteRun::Options(preferences.Path()));
    ASSERT_TRUE(plugin.Serving());
    ASSERT_EQ(plugin->Startup(), 0);
    // Create is replaced only around ApplicationStarted. It is put back at once so later dialogs
    // are made as usual.
    auto create = wxADMDialogSuite3.Create;
    wxADMDialogSuite3.Create = [](SPPluginRef, const char*, ADMInt32, ADMDialogStyle, ADMDialogInitProc,
                                  ADMUserData) -> ADMDialogRef { return nullptr; };
    plugin->TheHost().ApplicationStarted();
    wxADMDialogSuite3.Create = create;
    EXPECT_EQ(g->launcherPanel, nullptr);
    HostClearRecords();
    // With no palette, the launcher item still answers 0 and raises no alert.
    EXPECT_EQ(plugin->RunMenu("Velosta Launcher"), 0);
    EXPECT_TRUE(plugin->Alerts().empty());
    EXPECT_EQ(plugin->Shutdown(), 0);
}

namespace {

// These are file-scope statics because the replacement AcquirePlugin is a captureless lambda, and
// the suite object must outlive its registration with AddSuite.
const SPAccessSuite* sHostAccess = nullptr;
SPAccessSuite sRefusingAccess{};

}  // namespace

TEST(LauncherPalette, ASetUpThatFailsGivesBackTheContextTheAccessAndTheSuites) {
    TempFolder preferences;
    HostDialogPlugin plugin(PaletteRun::Options(preferences.Path()));
    ASSERT_TRUE(plugin.Serving());
    ASSERT_EQ(plugin->Startup(), 0);
    // The host refuses the palette's access to its plug-in.
    sHostAccess = Served<SPAccessSuite>(kSPAccessSuite, kSPAccessSuiteVersion);
    // The whole host suite is copied and one entry is then replaced, so every other access
    // function keeps the host's behaviour.
    sRefusingAccess = *sHostAccess;
    sRefusingAccess.AcquirePlugin = [](SPPluginRef, SPAccessRef* access) -> ASErr {
        *access = nullptr;
        return kSPBadParameterError;
    };
    // The refusing suite is registered under the host's name and version for ApplicationStarted
    // only. It is put back at 260.
    HostSuites().AddSuite(kSPAccessSuite, kSPAccessSuiteVersion, &sRefusingAccess);
    HostClearRecords();
    plugin->TheHost().ApplicationStarted();
    HostSuites().AddSuite(kSPAccessSuite, kSPAccessSuiteVersion, sHostAccess);

    // After the failed set-up: no panel and no plug-in access are left, one alert is raised, the
    // application context is pushed and popped as a pair, gAcquireCount is back at 0, and the menu
    // suite's use count is 0.
    EXPECT_EQ(g->launcherPanel, nullptr);
    EXPECT_EQ(g->pluginAccess, nullptr);
    EXPECT_EQ(plugin->Alerts().size(), 1u);  // the failure is shown once
    EXPECT_TRUE(HostRecorded("application context pushed for Velosta"));
    EXPECT_TRUE(HostRecorded("application context popped for Velosta"));
    EXPECT_EQ(gAcquireCount, 0);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
    // The launcher item still answers 0, and shutdown succeeds with nothing set up.
    EXPECT_EQ(plugin->RunMenu("Velosta Launcher"), 0);
    EXPECT_EQ(plugin->Shutdown(), 0);
}
