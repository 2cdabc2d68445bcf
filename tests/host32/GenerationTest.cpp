// What the 32-bit generations switch: the bundle without the toolkit, the host versions started, the host's
// twelve dialog-manager suites in the plug-in's pointers, no toolkit start and no locale switch.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "AIPreference.h"
#include "AIRealType.h"
#include "ChildProcesses.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostGeneration.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "HostSuites.h"

static_assert(sizeof(AIReal) == sizeof(float), "the 32-bit generations have float reals");
static_assert(kHostServesDialogManager && !kPluginStartsToolkit && !kPluginSwitchesLocale);

namespace {

using testsupport::ShellQuoted;

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string BundleLibrary() { return BuildDir() + "/plugins/Velosta.plugin/Contents/Velosta.so"; }

}  // namespace

TEST(Generation, TheBundleLinksNoToolkitAndHoldsNoDialogLayer) {
    const std::string dynamic = Output("readelf -d " + ShellQuoted(BundleLibrary()) + " 2>&1");
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
    EXPECT_EQ(dynamic.find("libwx_"), std::string::npos) << dynamic;
    // No symbol of the dialog layer or the toolkit, defined or wanted.
    const std::string symbols = Output("nm -C " + ShellQuoted(BundleLibrary()) + " 2>&1");
    ASSERT_NE(symbols.find("PluginMain"), std::string::npos);
    for (const char* name : {"WxADM", "AcquireWxSuite", "WxStartApplication", "wxApp", "wxWindow", "wxString"}) {
        EXPECT_EQ(symbols.find(name), std::string::npos) << name;
    }
}

TEST(Generation, StartsOnlyUnderItsHostVersions) {
    struct Case {
        ASInt32 version;
        bool starts;
    };
#if defined(VELOSTA_GENERATION_CS3)
    const Case cases[] = {{12, false}, {13, true}, {14, false}, {15, false}};
#else
    const Case cases[] = {{12, false}, {13, false}, {14, true}, {15, true}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        InProcessPlugin::Options options;
        options.version = c.version;
        HostDialogPlugin plugin(options);
        ASSERT_TRUE(plugin.Serving());
        HostClearRecords();
        const ASErr result = plugin->Startup();
        if (c.starts) {
            EXPECT_EQ(result, 0);
            EXPECT_NE(g->documentOpenedNotifier, nullptr);
        } else {
            EXPECT_EQ(result, kUserCanceledErr);  // refused without a word
            EXPECT_TRUE(plugin->Alerts().empty());
        }
        plugin->Shutdown();
    }
}

TEST(Generation, TheDialogManagerIsTheHostsAndTheLocaleStaysTheHosts) {
    HostDialogPlugin plugin(HostVersion(kStartingHostVersion));
    ASSERT_TRUE(plugin.Serving());
    // The host set its locale before it loaded the plug-in; start-up leaves it so.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.utf8"), nullptr) << "the de_DE locale is installed";
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_EQ(plugin->Startup(), 0);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(g->savedLocale[0], '\0');
    std::setlocale(LC_ALL, "C");

    // Every dialog-manager pointer of the plug-in is the host's table of that suite.
    struct Row {
        const char* name;
        ASInt32 version;
        const void* held;
    };
    acquireSuites(g->basicSuite);
    const Row rows[] = {
        {"ADM Basic Suite", 5, sADMBasic},
        {"ADM Dialog Suite", 3, sADMDialog},
        {"ADM Item Suite", 4, sADMItem},
        {"ADM Drawer Suite", 7, sADMDrawer},
        {"ADM Notifier Suite", 1, sADMNotifier},
        {"ADM Icon Suite", 1, sADMIcon},
        {"ADM List Suite", 1, sADMList},
        {"ADM Entry Suite", 2, sADMEntry},
        {"ADM Tracker Suite", 2, sADMTracker},
        {"ADM Image Suite", 1, sADMImage},
        {"ADM Dialog Group Suite", 1, sADMDialogGroup},
        {"ADM Host Suite", 6, sADMHost},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const void* hosts = nullptr;
        ASSERT_EQ(HostSuites().Acquire(row.name, row.version, &hosts), 0);
        HostSuites().Release(row.name, row.version);
        EXPECT_NE(row.held, nullptr);
        EXPECT_EQ(row.held, hosts);
    }
    releaseSuites(g->basicSuite);
    plugin->Shutdown();
}

TEST(Generation, VhostServesTheDialogManagerToTheBundle) {
    // The real program and the real bundle, in processes of their own: the bundle's dialogs open on the
    // dialog manager that vhost serves (a batch run cancels them and says so).
    TempFolder preferences;
    const std::string vhost = ShellQuoted(BuildDir() + "/host/vhost") + " --plugins " +
                              ShellQuoted(BuildDir() + "/plugins") + " --prefs " + ShellQuoted(preferences.Path()) +
                              " --batch --version " + std::to_string(kStartingHostVersion);
    const std::string run = Output(vhost + " --menu 'Velosta Setup' --menu 'Velosta Launcher' 2>&1; echo exit=$?");
    EXPECT_NE(run.find("start-up of Velosta"), std::string::npos) << run;
    EXPECT_NE(run.find("dialog \"Velosta Settings\" cancelled"), std::string::npos) << run;
    EXPECT_NE(run.find("exit=0"), std::string::npos) << run;
    // The palette stored where it was when the host quit, hidden by its menu item.
    InProcessPlugin::Options options;
    options.preferencesFolder = preferences.Path();
    HostDialogPlugin reader(options);
    ASBoolean visible = 2;
    const void* suite = nullptr;
    ASSERT_EQ(HostSuites().Acquire(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite), 0);
    const auto* prefs = static_cast<const AIPreferenceSuite*>(suite);
    EXPECT_EQ(prefs->GetBooleanPreference("Velosta51", "LauncherVisible", &visible), 0);
    EXPECT_EQ(visible, 0);
    AIPreferencePoint corner = {0, 0};
    EXPECT_EQ(prefs->GetPointPreference("Velosta51", "LauncherLocation", &corner), 0);
    HostSuites().Release(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
}
