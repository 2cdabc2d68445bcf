// A real plug-in library loaded with dlopen from a bundle: start-up, the host's messages,
// unload and reload with the globals slot kept, a refused start-up, and shut-down.
#include <cstdlib>

#include "AIMenu.h"
#include "HostTestSupport.h"
#include "SPAccess.h"

// Links the built probe bundle into the fixture's plug-in folder, so each test loads the real
// shared library from the build tree without copying it.
class HostPluginLifecycleTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // HOST_PROBE_PLUGINS is a compile-time macro naming the build folder that holds
        // Probe.plugin.
        const char* built = HOST_PROBE_PLUGINS;
        // The plug-in folder must exist before the link can be made inside it.
        std::filesystem::create_directories(fFolder + "/plugins");
        std::filesystem::create_directory_symlink(std::string(built) + "/Probe.plugin",
                                                  fFolder + "/plugins/Probe.plugin");
    }
    // The probe reports through the host's message alert.
    std::string LastProbeReport() const {
        // Walked newest first, so after several menu runs the latest report wins.
        for (auto it = HostRecords().rbegin(); it != HostRecords().rend(); ++it)
            if (it->rfind("alert (message): probe ", 0) == 0) return it->substr(17);
        return {};
    }
    // Order matters: load, start-up, then the application-started notification, at which the probe
    // creates its panel.
    void LoadAndStart() {
        ASSERT_EQ(fHost->LoadPlugins(), kNoErr);
        ASSERT_EQ(fHost->Startup(), kNoErr);
        fHost->ApplicationStarted();
    }
};

TEST_F(HostPluginLifecycleTest, StartsServesMessagesAndShutsDownCleanly) {
    LoadAndStart();
    SPPlugin* probe = fHost->FindPlugin("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->bundlePath, fFolder + "/plugins/Probe.plugin");
    EXPECT_GT(fHost->StartupMilliseconds("Probe"), 0.0);
    ASSERT_NE(HostFindMenuItem("Probe Report"), nullptr);
    EXPECT_TRUE(Recorded("panel created: \"Probe Panel\""));  // made at the application-started notification

    ASSERT_EQ(fHost->RunMenuItem("Probe Report"), kNoErr);
    // One start-up, no reload, this one menu run, and the image loaded once.
    EXPECT_EQ(LastProbeReport(), "probe report: globals intact, startups 1, reloads 0, menu runs 1, image loads 1");

    ASSERT_EQ(fHost->OpenDocument(WriteEmptyDocument(fFolder, "a.svg")), kNoErr);
    ASSERT_EQ(fHost->OpenDocument(WriteEmptyDocument(fFolder, "b.svg")), kNoErr);
    // Counts exact lines: the probe turns its document-opened notifier off after the first one, so
    // opening b.svg must not add a second.
    int firstDocument = 0;
    for (const std::string& line : HostRecords()) firstDocument += line == "alert (message): probe: first document";
    EXPECT_EQ(firstDocument, 1);

    std::vector<std::string> drawing;
    // The probe's annotator draws one filled red ellipse; the host returns the drawing as text
    // lines.
    EXPECT_EQ(HostDrawAnnotations(nullptr, &drawing), kNoErr);
    EXPECT_EQ(drawing, (std::vector<std::string>{"fill ellipse (-5, -5, 4, 4) color 65535,0,0"}));

    ASSERT_EQ(fHost->Shutdown(), kNoErr);
    // The probe's shut-down frees its block and clears the globals slot.
    EXPECT_EQ(probe->globals, nullptr);
    EXPECT_EQ(HostLiveBlockCount(), 0u);  // the globals block was given back
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
    // A second shut-down still succeeds and sends the plug-in nothing.
    EXPECT_EQ(fHost->Shutdown(), kNoErr);  // nothing is sent twice
}

TEST_F(HostPluginLifecycleTest, UnloadAndReloadKeepTheGlobalsSlot) {
    LoadAndStart();
    SPPlugin* probe = fHost->FindPlugin("Probe");
    ASSERT_EQ(fHost->RunMenuItem("Probe Report"), kNoErr);
    // The pointer read here is overwritten below; the check after the reload compares against the
    // block handed over at unload.
    void* globals = probe->globals;

    ASSERT_EQ(fHost->UnloadPlugin("Probe"), kNoErr);
    EXPECT_FALSE(probe->loaded);
    ASSERT_NE(probe->globals, nullptr);  // the plug-in handed its block to the host
    globals = probe->globals;

    // The next message reloads the image; its statics start afresh and the block comes back.
    ASSERT_EQ(fHost->RunMenuItem("Probe Report"), kNoErr);
    EXPECT_TRUE(probe->loaded);
    // "image loads 1": the static went back to 0 when the image was unloaded and was raised to 1
    // by the reload message.
    EXPECT_EQ(LastProbeReport(), "probe report: globals intact, startups 1, reloads 1, menu runs 2, image loads 1");
    EXPECT_EQ(probe->globals, globals);

    ASSERT_EQ(fHost->UnloadPlugin("Probe"), kNoErr);
    // An explicit reload followed by a command must give the same result as the reload triggered
    // by a message.
    ASSERT_EQ(fHost->ReloadPlugin("Probe"), kNoErr);
    ASSERT_EQ(fHost->RunMenuItem("Probe Report"), kNoErr);
    EXPECT_EQ(LastProbeReport(), "probe report: globals intact, startups 1, reloads 2, menu runs 3, image loads 1");
    EXPECT_EQ(fHost->Shutdown(), kNoErr);
    EXPECT_EQ(HostLiveBlockCount(), 0u);
}

// A held access blocks unloading with kSPCantReleaseError; releasing the same access twice is
// refused as a bad parameter.
TEST_F(HostPluginLifecycleTest, AHeldAccessKeepsThePlugInLoaded) {
    LoadAndStart();
    SPPlugin* probe = fHost->FindPlugin("Probe");
    auto access = Get<SPAccessSuite>(kSPAccessSuite, kSPAccessSuiteVersion);
    SPAccessRef held = nullptr;
    ASSERT_EQ(access->AcquirePlugin(probe, &held), kNoErr);
    EXPECT_EQ(fHost->UnloadPlugin("Probe"), kSPCantReleaseError);
    EXPECT_TRUE(probe->loaded);
    EXPECT_TRUE(Recorded("cannot unload Probe: it holds 1 access(es) to itself"));
    ASSERT_EQ(access->ReleasePlugin(held), kNoErr);
    EXPECT_EQ(access->ReleasePlugin(held), kSPBadParameterError);
    EXPECT_EQ(fHost->UnloadPlugin("Probe"), kNoErr);
    EXPECT_FALSE(probe->loaded);
}

TEST_F(HostPluginLifecycleTest, ARefusedStartupLeavesNothingBehindThatCallsIn) {
    // Recreates the host reporting major version 13; the probe registers its items and notifiers,
    // then refuses with 0x7007, and the host must pass that code on.
    StartHost(13);
    ASSERT_EQ(fHost->LoadPlugins(), kNoErr);
    EXPECT_EQ(fHost->Startup(), 0x7007);
    EXPECT_EQ(fHost->StartupResult("Probe"), 0x7007);
    EXPECT_EQ(HostFindMenuItem("Probe Report"), nullptr);
    // Cleared so the checks below see only what happens after the refused start-up.
    HostClearRecords();
    fHost->ApplicationStarted();
    ASSERT_EQ(fHost->OpenDocument(WriteEmptyDocument(fFolder, "a.svg")), kNoErr);
    EXPECT_FALSE(Recorded("delivered"));
    EXPECT_FALSE(Recorded("panel created"));
    EXPECT_EQ(fHost->Shutdown(), kNoErr);
    // A plug-in that never finished starting gets no shut-down message.
    EXPECT_FALSE(Recorded("shut down Probe"));
}

// Two host runs on the same fixture folder: the probe's Startups preference counts 1 in the first
// run and 2 in the second.
TEST_F(HostPluginLifecycleTest, SettingsWrittenByThePlugInSurviveTheNextRun) {
    LoadAndStart();
    StartHost();
    LoadAndStart();
    ASSERT_EQ(fHost->RunMenuItem("Probe Report"), kNoErr);
    EXPECT_NE(LastProbeReport().find("startups 2"), std::string::npos) << LastProbeReport();
}
