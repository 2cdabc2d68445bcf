// The recorded user services: alerts, language, progress with a scripted cancel, web addresses,
// Unicode conversion, file paths and the run's temporary folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AIFilePath.h"
#include "AIFolders.h"
#include "AIRuntime.h"
#include "AIURL.h"
#include "AIUnicodeString.h"
#include "AIUser.h"
#include "HostTestSupport.h"

using HostUserServiceTest = HostTest;

TEST_F(HostUserServiceTest, AlertsLanguageAndVersionAreWhatTheRunSays) {
    auto user = Get<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    // Alerts are written to the host's records in call order, each with a prefix for its kind:
    // error or message.
    user->ErrorAlert("Cannot open the port.");
    user->MessageAlert("Done");
    EXPECT_EQ(HostRecords(),
              (std::vector<std::string>{"alert (error): Cannot open the port.", "alert (message): Done"}));

    char code[34];
    ASSERT_EQ(user->GetInterfaceLanguageCode(code, sizeof code), kNoErr);
    // The language code is en_US until HostSetLanguageCode changes it.
    EXPECT_STREQ(code, "en_US");
    HostSetLanguageCode("ja_JP");
    ASSERT_EQ(user->GetInterfaceLanguageCode(code, sizeof code), kNoErr);
    EXPECT_STREQ(code, "ja_JP");
    // "ja_JP" needs 6 bytes with its terminator, so a 5-byte buffer is refused. The buffer is left
    // holding an empty string, not a cut code.
    char small[5];
    EXPECT_EQ(user->GetInterfaceLanguageCode(small, sizeof small), kSPBadParameterError);
    EXPECT_STREQ(small, "");

    // StartHost with 13 makes the runtime suite report 13 as the application's major version.
    StartHost(13);
    auto runtime = Get<AIRuntimeSuite>(kAIRuntimeSuite, kAIRuntimeSuiteVersion);
    ASInt32 major = 0;
    ASSERT_EQ(runtime->GetAppMajorVersion(&major), kNoErr);
    EXPECT_EQ(major, 13);
}

// As the host does, a progress bar that a plug-in's call leaves open closes when that call returns to the
// host; a call the plug-in makes to another plug-in returns to the plug-in, and the bar stays.
TEST_F(HostUserServiceTest, AProgressLeftOpenClosesWhenThePlugInsCallReturnsToTheHost) {
    auto user = Get<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    SPPlugin knife;
    knife.name = "Knife";
    knife.loaded = knife.started = true;
    // Knife updates progress and returns without closing the bar. Here it is called from inside
    // Tiles, not from the host.
    knife.command = [&](const char*, const char*, void*) {
        user->UpdateProgress(1, 2);
        return kNoErr;
    };
    SPPluginRef inner = HostAddPlugin(std::move(knife));
    bool openAfterTheInnerCall = false;
    SPPlugin tiles;
    tiles.name = "Tiles";
    tiles.loaded = tiles.started = true;
    tiles.command = [&](const char*, const char*, void*) {
        user->SetProgressText("Cutting the tiles");
        SPMessageData data{};
        // HostSetupMessage fills the message for inner before HostDeliver sends it the menu
        // selector. This delivery is a plug-in calling another plug-in.
        HostSetupMessage(inner, &data);
        EXPECT_EQ(HostDeliver(inner, "AI Menu", "AI Go", &data), kNoErr);
        // This is sampled inside Tiles after Knife returns. Knife's call went back to Tiles, not
        // to the host, so the bar should still be open.
        openAfterTheInnerCall = HostProgressOpen();
        return kNoErr;
    };
    SPPluginRef outer = HostAddPlugin(std::move(tiles));
    SPMessageData data{};
    HostSetupMessage(outer, &data);
    ASSERT_EQ(HostDeliver(outer, "AI Menu", "AI Go", &data), kNoErr);
    EXPECT_TRUE(openAfterTheInnerCall);
    // Once Tiles' call returns to the host, the bar is closed. The record names Tiles, the outer
    // plug-in, with the one update Knife made.
    EXPECT_FALSE(HostProgressOpen());
    EXPECT_TRUE(Recorded("progress left open by Tiles: closed by the host after 1 update(s)"));

    // A bar the plug-in closes itself is not closed again.
    HostClearRecords();
    SPPlugin tidy;
    tidy.name = "Tidy";
    tidy.loaded = tidy.started = true;
    tidy.command = [&](const char*, const char*, void*) {
        user->UpdateProgress(1, 2);
        user->CloseProgress();
        return kNoErr;
    };
    SPPluginRef closes = HostAddPlugin(std::move(tidy));
    // The same data is set up again for the new plug-in before delivery.
    HostSetupMessage(closes, &data);
    ASSERT_EQ(HostDeliver(closes, "AI Menu", "AI Go", &data), kNoErr);
    // Only the plug-in's own close is recorded; the host writes no "left open" record after it.
    EXPECT_EQ(HostRecords(), (std::vector<std::string>{"progress closed after 1 update(s)"}));
}

TEST_F(HostUserServiceTest, ProgressReportsTheScriptedCancel) {
    auto user = Get<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion);
    // With the cancel scripted after 3, the first two updates return true and the third returns
    // false. From then on, Cancel reports true.
    HostSetProgressCancelAfter(3);
    user->SetProgressText("Analysing (1 / 2) ");
    EXPECT_TRUE(user->UpdateProgress(0, 5));
    // Cancel stays false until the scripted update has come.
    EXPECT_FALSE(user->Cancel());
    EXPECT_TRUE(user->UpdateProgress(1, 5));
    EXPECT_FALSE(user->UpdateProgress(2, 5));
    EXPECT_TRUE(user->Cancel());
    user->CloseProgress();
    EXPECT_TRUE(Recorded("progress: Analysing (1 / 2) "));
    EXPECT_TRUE(Recorded("progress: cancelled by the user"));
    EXPECT_TRUE(Recorded("progress closed after 3 update(s)"));
    // A new progress bar starts counting again.
    EXPECT_TRUE(user->UpdateProgress(0, 1));
    // After -1, Cancel reads false for the new bar.
    HostSetProgressCancelAfter(-1);
    EXPECT_FALSE(user->Cancel());
}

TEST_F(HostUserServiceTest, WebAddressesOpenOnlyWithABrowser) {
    auto url = Get<AIURLSuite>(kAIURLSuite, kAIURLSuiteVersion);
    EXPECT_TRUE(url->IsBrowserAvailable());
    // While a browser is reported available, OpenURL returns true and records the address.
    EXPECT_TRUE(url->OpenURL("http://127.0.0.1/faq"));
    EXPECT_TRUE(Recorded("web address opened: http://127.0.0.1/faq"));
    HostSetBrowserAvailable(false);
    EXPECT_FALSE(url->IsBrowserAvailable());
    EXPECT_FALSE(url->OpenURL("http://127.0.0.1/other"));
    // With no browser, the address is not opened. The search for part of it shows that no record
    // holds it.
    EXPECT_FALSE(Recorded("127.0.0.1/other"));
}

TEST_F(HostUserServiceTest, UnicodeConversionChecksAndCutsAtCharacters) {
    auto unicode = Get<AIUnicodeStringSuite>(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
    const struct {
        const char* text;
        size_t size;
        ASErr result;
        const char* expected;
    } cases[] = {
        {"Plot", 16, kNoErr, "Plot"},
        {"\xE3\x83\x97\xE3\x83\xAD", 16, kNoErr, "\xE3\x83\x97\xE3\x83\xAD"},
        {"\xE3\x83\x97\xE3\x83\xAD", 6, kNoErr, "\xE3\x83\x97"},  // the second character does not fit
        {"a\xF0\x9F\x98\x80z", 6, kNoErr, "a\xF0\x9F\x98\x80"},
        {"Mac \x8E roman", 32, kSPBadParameterError, ""},  // not UTF-8
        {"\xC0\xAF", 8, kSPBadParameterError, ""},         // overlong "/"
        {"\xED\xA0\x80", 8, kSPBadParameterError, ""},     // a surrogate
    };
    // Convert cuts only at whole characters. Two 3-byte characters need 7 bytes with the
    // terminator, so a 6-byte buffer takes only the first. In the 6-byte case with "a", 1 + 4 + 1
    // bytes fill it exactly, and "z" is cut.
    for (const auto& c : cases) {
        char out[32];
        // length starts at 99, so each case shows that Convert writes it: the output length on
        // success and 0 on failure.
        size_t length = 99;
        EXPECT_EQ(
            unicode->Convert(c.text, kAIUTF8CharacterEncoding, kAIPlatformCharacterEncoding, out, c.size, &length),
            c.result)
            << c.text;
        // On failure, the output is left as an empty string, not a part of the text.
        EXPECT_STREQ(out, c.expected) << c.text;
        EXPECT_EQ(length, std::strlen(c.expected));
    }
    // FromUTF8 followed by as_Platform gives back the same bytes.
    EXPECT_EQ(ai::UnicodeString::FromUTF8("\xE6\x97\xA5").as_Platform(), "\xE6\x97\xA5");
}

TEST_F(HostUserServiceTest, FilePathsAndTheTemporaryFolder) {
    auto paths = Get<AIFilePathSuite>(kAIFilePathSuite, kAIFilePathSuiteVersion);
    auto folders = Get<AIFoldersSuite>(kAIFoldersSuite, kAIFoldersSuiteVersion);
    // The file must exist for GetFileReference to find it. The path given next contains "/./".
    std::ofstream(fFolder + "/VLOnlineInfo.app") << "x";
    AIFileReference reference{};
    // GetFileReference resolves the "." step and returns the same path that
    // std::filesystem::canonical gives.
    EXPECT_EQ(paths->GetFileReference((fFolder + "/./VLOnlineInfo.app").c_str(), &reference), kNoErr);
    EXPECT_EQ(std::string(reference.path), std::filesystem::canonical(fFolder + "/VLOnlineInfo.app").string());
    // A missing file gives kAIFilePathNotFoundErr.
    EXPECT_EQ(paths->GetFileReference((fFolder + "/Missing.app").c_str(), &reference), kAIFilePathNotFoundErr);
    char name[64];
    // With true the extension is dropped, and the space inside the name is kept.
    EXPECT_EQ(paths->GetFileName("/work/jobs/Sign board.svg", true, name, sizeof name), kNoErr);
    EXPECT_STREQ(name, "Sign board");
    EXPECT_EQ(paths->GetFileName("/work/jobs/Sign board.svg", false, name, sizeof name), kNoErr);
    EXPECT_STREQ(name, "Sign board.svg");

    char first[4096], second[4096], temp[4096];
    // FindFolder gives the run's temporary folder. Each GetFileName for that type gives a new name
    // inside it, and the file exists when returned.
    ASSERT_EQ(folders->FindFolder(kAITemporaryFolderType, false, temp, sizeof temp), kNoErr);
    ASSERT_EQ(folders->GetFileName(kAITemporaryFolderType, first, sizeof first), kNoErr);
    ASSERT_EQ(folders->GetFileName(kAITemporaryFolderType, second, sizeof second), kNoErr);
    EXPECT_STRNE(first, second);
    // rfind from position 0 checks that first begins with the temporary folder and a slash.
    EXPECT_EQ(std::string(first).rfind(std::string(temp) + "/", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(first));
    // GetFileName is refused for the plug-ins folder type.
    EXPECT_EQ(folders->GetFileName(kAIPluginsFolderType, first, sizeof first), kSPBadParameterError);
    char tiny[4];
    // Four bytes cannot hold the temporary folder's path, so the call is refused.
    EXPECT_EQ(folders->FindFolder(kAITemporaryFolderType, false, tiny, sizeof tiny), kSPBadParameterError);
    EXPECT_EQ(folders->FindFolder(kAIPluginsFolderType, false, first, sizeof first), kNoErr);
    // The plug-ins folder is the plugins folder under the test's folder.
    EXPECT_EQ(std::string(first), fFolder + "/plugins");

    StartHost();  // the run ends: its temporary folder goes with it
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// A run that was killed leaves its temporary folder: the next run removes such folders of this user once they
// stood a minute, but not one that a running host holds (locked) or a young one, nor other folders.
TEST_F(HostUserServiceTest, TemporaryFoldersOfKilledRunsAreRemoved) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(fFolder) / "tmp";
    // make builds a folder with a file in a subfolder. The "old" ones are backdated five minutes,
    // past the one-minute age.
    auto make = [&](const std::string& name, bool old) {
        fs::create_directories(base / name / "inner");
        std::ofstream(base / name / "inner" / "VelostaSpool-Ab12Cd") << "IN;";
        if (old) fs::last_write_time(base / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    };
    make("vhost-Ab12Cd", true);
    make("vhost-Held00", true);
    make("vhost-Ef34Gh", false);
    make("other-Ij56Kl", true);
    // An exclusive flock on the directory stands for a host that still runs. The cleanup must skip
    // this folder even though it is old.
    int held = open((base / "vhost-Held00").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // another host that runs now
    // TMPDIR's text is copied because the pointer from getenv may not stay valid across setenv. It
    // is restored once the host has its folder.
    const char* saved = std::getenv("TMPDIR");
    const std::string savedText = saved ? saved : "";
    setenv("TMPDIR", base.c_str(), 1);
    StartHost();
    auto folders = Get<AIFoldersSuite>(kAIFoldersSuite, kAIFoldersSuiteVersion);
    char temp[4096];
    ASSERT_EQ(folders->FindFolder(kAITemporaryFolderType, true, temp, sizeof temp), kNoErr);
    if (saved)
        setenv("TMPDIR", savedText.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // The lock is released only after the host has started and found its folder, so the held
    // folder stayed locked through the cleanup.
    close(held);
    // Of the four folders, only the old, unlocked "vhost-" one goes. The locked one keeps its
    // contents, and the young one and the other-named one stay.
    EXPECT_FALSE(fs::exists(base / "vhost-Ab12Cd")) << "a killed run's folder";
    EXPECT_TRUE(fs::exists(base / "vhost-Held00" / "inner" / "VelostaSpool-Ab12Cd"));
    EXPECT_TRUE(fs::exists(base / "vhost-Ef34Gh"));
    EXPECT_TRUE(fs::exists(base / "other-Ij56Kl"));
    // The new run's temporary folder is made directly under TMPDIR.
    EXPECT_EQ(fs::path(temp).parent_path(), base);
    // This run's own folder is held while it runs: a later run does not take it for a killed one.
    fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::hours(1));
    int probe = open(temp, O_RDONLY | O_DIRECTORY);
    ASSERT_GE(probe, 0);
    // A non-blocking exclusive lock fails here because the running host holds its own folder
    // locked.
    EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
    close(probe);
    // Restarting ends the run, and its own folder is removed with it.
    StartHost();
    EXPECT_FALSE(fs::exists(temp));
}
