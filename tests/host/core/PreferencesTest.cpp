// The host preference store: every kind through the real file and a restart of the host, the
// answers for missing keys, string cuts, damaged files and atomic replacement.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AIPreference.h"
#include "HostFiles.h"
#include "HostTestSupport.h"

// Fixture around the preference suite; ReadFile returns the raw bytes of the host's preference
// file.
class HostPreferenceTest : public HostTest {
protected:
    // Tests fetch the suite again after each StartHost rather than keep a pointer from the
    // replaced host.
    const AIPreferenceSuite* Prefs() { return Get<AIPreferenceSuite>(kAIPreferenceSuite, kAIPreferenceSuiteVersion); }
    std::string ReadFile() {
        // Binary mode, so the bytes come back exactly as written.
        std::ifstream in(HostPreferenceFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(HostPreferenceTest, EveryKindSurvivesARestart) {
    auto p = Prefs();
    // Mixes a tab, a line feed, a backslash, a control byte and high bytes, all of which the
    // tab-separated, line-based file must carry through unchanged.
    const char* awkward = "tab\there\nnew line \\ back\x01 \x82\xA0 sjis, \xE6\x97\xA5 utf-8";
    // The block holds zero, line-feed and tab bytes, which a text line cannot hold raw.
    const unsigned char block[6] = {0x80, 0x00, 0x00, 0xFF, 0x0A, 0x09};
    // Negative and positive coordinates, so sign handling is checked for each field.
    const AIRect rect{-10, 20, 300, -4000};
    // Values with no short decimal form and one near the bottom of the double range, so only a
    // bit-exact round trip passes.
    const double reals[] = {3685.0393, 0.1, -28.346457, 1e-300, 144566.92};
    ASSERT_EQ(p->PutBooleanPreference("Velosta51", "Setup", 1), kNoErr);
    ASSERT_EQ(p->PutBooleanPreference("Velosta51", "Odd", 2), kNoErr);  // the byte is kept as given
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "SortType", -7), kNoErr);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(p->PutRealPreference("Velosta51", ("Real" + std::to_string(i)).c_str(), reals[i]), kNoErr);
    ASSERT_EQ(p->PutStringPreference("Velosta51", "Plotter", awkward), kNoErr);
    ASSERT_EQ(p->PutStringPreference("Velosta51", "Empty", ""), kNoErr);
    ASSERT_EQ(p->PutStringPreference("Velosta20", "Plotter", "old"), kNoErr);  // prefixes are apart
    // A tab inside a key must not be taken as the field separator.
    ASSERT_EQ(p->PutStringPreference("Velosta51", "key\twith tab", "x"), kNoErr);
    ASSERT_EQ(p->PutBlockPreference("Velosta51", "ShadowColor", block, sizeof block), kNoErr);
    ASSERT_EQ(p->PutRectPreference("Velosta51", "DialogBounds", &rect), kNoErr);

    StartHost();  // a new run of the host reads the file again
    p = Prefs();
    ASBoolean flag = 0;
    EXPECT_EQ(p->GetBooleanPreference("Velosta51", "Setup", &flag), kNoErr);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(p->GetBooleanPreference("Velosta51", "Odd", &flag), kNoErr);
    EXPECT_EQ(flag, 2);
    ASInt32 integer = 0;
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "SortType", &integer), kNoErr);
    EXPECT_EQ(integer, -7);
    for (int i = 0; i < 5; ++i) {
        double real = 0;
        EXPECT_EQ(p->GetRealPreference("Velosta51", ("Real" + std::to_string(i)).c_str(), &real), kNoErr);
        EXPECT_EQ(real, reals[i]);  // exact: the file keeps every bit
    }
    // 256 bytes is more than the awkward string, so nothing is cut.
    char text[256];
    EXPECT_EQ(p->GetStringPreference("Velosta51", "Plotter", text, sizeof text), kNoErr);
    EXPECT_STREQ(text, awkward);
    EXPECT_EQ(p->GetStringPreference("Velosta51", "Empty", text, sizeof text), kNoErr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(p->GetStringPreference("Velosta20", "Plotter", text, sizeof text), kNoErr);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(p->GetStringPreference("Velosta51", "key\twith tab", text, sizeof text), kNoErr);
    EXPECT_STREQ(text, "x");
    unsigned char read[6] = {};
    size_t got = 0;
    EXPECT_EQ(p->GetBlockPreference("Velosta51", "ShadowColor", read, sizeof read, &got), kNoErr);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::memcmp(read, block, 6), 0);
    AIRect back{};
    EXPECT_EQ(p->GetRectPreference("Velosta51", "DialogBounds", &back), kNoErr);
    // memcmp compares every field of the rectangle at once.
    EXPECT_EQ(std::memcmp(&back, &rect, sizeof rect), 0);
}

// Lookups match prefix, key and kind together: an integer stored as PortType is not found under
// another prefix or as a real or string, and every failed lookup leaves the caller's value
// untouched.
TEST_F(HostPreferenceTest, MissingKeysAndOtherKindsLeaveTheValue) {
    auto p = Prefs();
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "PortType", 2), kNoErr);
    ASInt32 integer = 99;
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "Missing", &integer), kAIPreferenceKeyNotFoundErr);
    EXPECT_EQ(p->GetIntegerPreference("Velosta20", "PortType", &integer), kAIPreferenceKeyNotFoundErr);
    EXPECT_EQ(integer, 99);
    double real = 1.5;
    EXPECT_EQ(p->GetRealPreference("Velosta51", "PortType", &real), kAIPreferenceKeyNotFoundErr);
    EXPECT_EQ(real, 1.5);
    char text[8] = "keep";
    EXPECT_EQ(p->GetStringPreference("Velosta51", "PortType", text, sizeof text), kAIPreferenceKeyNotFoundErr);
    EXPECT_STREQ(text, "keep");

    // A block replaced by a shorter one is the shorter one, not a mix.
    const char longBlock[10] = "123456789";
    ASSERT_EQ(p->PutBlockPreference("Velosta51", "Block", longBlock, 10), kNoErr);
    // The second put replaces the 10-byte value outright.
    ASSERT_EQ(p->PutBlockPreference("Velosta51", "Block", "ab", 2), kNoErr);
    char read[10] = "---------";
    size_t got = 0;
    EXPECT_EQ(p->GetBlockPreference("Velosta51", "Block", read, sizeof read, &got), kNoErr);
    EXPECT_EQ(got, 2u);
    // Only the 2 stored bytes were written; the other 7 of the 9 compared stay as dashes.
    EXPECT_EQ(std::string(read, 9), "ab-------");

    // Removing a key that is already gone also returns kNoErr.
    EXPECT_EQ(p->RemovePreference("Velosta51", "PortType"), kNoErr);
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "PortType", &integer), kAIPreferenceKeyNotFoundErr);
    EXPECT_EQ(p->RemovePreference("Velosta51", "PortType"), kNoErr);
}

// The size counts the terminator, and the cut never splits a multi-byte character: size 5 leaves 4
// bytes, and "ab" plus 2 bytes of the first 3-byte character would split it, so "ab"; size 6
// leaves 5 bytes, just enough for that whole character.
TEST_F(HostPreferenceTest, LongStringsAreCutBeforeASplitCharacter) {
    auto p = Prefs();
    // "ab" then three 3-byte characters: 11 bytes.
    ASSERT_EQ(p->PutStringPreference("Velosta51", "Name", "ab\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"), kNoErr);
    const struct {
        size_t size;
        const char* expected;
    } cases[] = {
        {1, ""},
        {3, "ab"},
        {5, "ab"},
        {6, "ab\xE6\x97\xA5"},
        {8, "ab\xE6\x97\xA5"},
        {12, "ab\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    };
    for (const auto& c : cases) {
        char buffer[16];
        // Filled with X so any write past c.size shows up at buffer[c.size].
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(p->GetStringPreference("Velosta51", "Name", buffer, c.size), kNoErr) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer of " << c.size;
    }
    char buffer[4];
    // Size 0 leaves no room even for the terminator and is refused.
    EXPECT_EQ(p->GetStringPreference("Velosta51", "Name", buffer, 0), kSPBadParameterError);
}

TEST_F(HostPreferenceTest, FileIsReplacedWholeAndDamagedLinesCostOnlyThemselves) {
    auto p = Prefs();
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "A", 1), kNoErr);
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "B", 2), kNoErr);
    // No temporary file is left beside the preference file.
    int files = 0;
    // Exactly one entry, the preference file itself; a leftover temporary file would make it two.
    for (auto& entry : std::filesystem::directory_iterator(fFolder + "/prefs")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
    std::string text = ReadFile();
    // One value per line: a kind letter, the prefix, the key and the value separated by tabs and
    // ended by a line feed.
    ASSERT_NE(text.find("i\tVelosta51\tA\t1\n"), std::string::npos) << text;

    // The host is destroyed before the file is edited; StartHost then reads the edited file.
    fHost.reset();
    {
        std::ofstream out(fFolder + "/prefs/vhost-preferences.txt", std::ios::app);
        // C has a bad integer, the garbage line has no tabs and D has an unknown escape; those
        // three lines are dropped, while E and F load.
        out << "i\tVelosta51\tC\tnot a number\n"
            << "garbage without tabs\n"
            << "s\tVelosta51\tD\tbad escape \\q\n"
            << "r\tVelosta51\tE\t2.5\n"
            << "i\tVelosta51\tF\t1";  // last line without its line feed still counts
    }
    StartHost();
    p = Prefs();
    ASInt32 integer = 0;
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "B", &integer), kNoErr);
    EXPECT_EQ(integer, 2);
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "C", &integer), kAIPreferenceKeyNotFoundErr);
    char buffer[32];
    EXPECT_EQ(p->GetStringPreference("Velosta51", "D", buffer, sizeof buffer), kAIPreferenceKeyNotFoundErr);
    double real = 0;
    EXPECT_EQ(p->GetRealPreference("Velosta51", "E", &real), kNoErr);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "F", &integer), kNoErr);
    EXPECT_EQ(integer, 1);
    // Three lines skipped: C, the garbage line and D.
    EXPECT_TRUE(Recorded("skipped 3 unreadable line(s)"));
}

// A plain file stands where the preference folder's parent should be, so the folder cannot be
// created; the put reports a write error, yet the value stays readable for the rest of the run.
TEST_F(HostPreferenceTest, UnwritableFolderIsReportedAndTheValueHeldForTheRun) {
    fHost.reset();
    std::ofstream(fFolder + "/blocker") << "a file where the folder should be";
    HostOptions options;
    options.preferencesFolder = fFolder + "/blocker/prefs";
    fHost = std::make_unique<Host>(options);
    auto p = Prefs();
    EXPECT_EQ(p->PutIntegerPreference("Velosta51", "A", 5), kAIPreferenceWriteErr);
    ASInt32 integer = 0;
    EXPECT_EQ(p->GetIntegerPreference("Velosta51", "A", &integer), kNoErr);
    EXPECT_EQ(integer, 5);
}

// Saves keep the file's mode, write through a link and say why they failed; a write that was killed left its
// temporary file, which the next start removes once it is old, while the user's files beside it stay, and so do
// the temporaries of earlier versions, which nothing proves ours.
TEST_F(HostPreferenceTest, SavesKeepTheFileAndStaleTemporaryFilesGo) {
    namespace fs = std::filesystem;
    auto p = Prefs();
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "A", 1), kNoErr);
    std::string file = HostPreferenceFile();
    // The replacement must keep this mode rather than take the default mode of a new file.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(p->PutIntegerPreference("Velosta51", "A", 2), kNoErr);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The 07777 mask keeps the permission bits plus the setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A read-only file makes the save fail, and the record names the reason.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(p->PutIntegerPreference("Velosta51", "A", 3), kAIPreferenceWriteErr);
    EXPECT_TRUE(Recorded("cannot write " + file + ": the file is read-only"));
    // Made writable again so the rest of the test can save.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);

    // A save killed while it writes: the file-size limit ends the child in the middle of the write.
    pid_t child = fork();
    // The child gets no core file, the default action for SIGXFSZ (which ends the process) and a
    // 4096-byte file-size limit; writing 65536 bytes then kills it mid-write, leaving its
    // temporary file behind.
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit noCore = {0, 0}, limit = {4096, 4096};
        setrlimit(RLIMIT_CORE, &noCore);
        signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        hostfiles::ReplaceFile(file, std::string(65536, '#'), &error);
        // Reached only if the write was not killed; _exit ends the forked child without running
        // exit handlers or flushing stdio buffers copied from the test process.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was to be killed";
    // The host is destroyed before files are planted, so only the next start's cleanup sees them.
    fHost.reset();
    std::string folder = fFolder + "/prefs";
    fs::path stale;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".vhost-preferences.txt.velosta-tmp.", 0) == 0) stale = e.path();
    ASSERT_FALSE(stale.empty()) << "the killed save's temporary";
    // Names that look like temporaries but lack the mark.
    fs::path earlier[] = {folder + "/.vhost-preferences.txt.Ab12Cd", folder + "/vhost-preferences.txt.X1y2Z3"};
    // young carries the mark but keeps a fresh time stamp; other is not a temporary name at all.
    fs::path young = folder + "/.vhost-preferences.txt.velosta-tmp.Qq0Ww9",
             other = folder + "/vhost-preferences.txt.bak";
    for (const fs::path& f : {earlier[0], earlier[1], young, other}) std::ofstream(f) << "i\tVelosta51\tA\t9\n";
    // Two hours old: stale is then the only file that is both marked and old, and so the only one
    // removed.
    for (const fs::path& f : {stale, earlier[0], earlier[1], other})
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::hours(2));
    StartHost();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(earlier[0]));  // nothing proves them ours
    EXPECT_TRUE(fs::exists(earlier[1]));
    EXPECT_TRUE(fs::exists(young));  // not marked as ours, and young
    EXPECT_TRUE(fs::exists(other));  // not a name of ours
    // Exactly one file removed: the killed save's temporary.
    EXPECT_TRUE(Recorded("removed 1 stale temporary file(s)"));
}

// XDG_CONFIG_HOME is used only when absolute, otherwise HOME/.config; the variable is saved and
// restored because the environment is shared with every later test in the process.
TEST(HostPreferenceFolder, DefaultFollowsTheConfigurationFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(HostDefaultPreferenceFolder(), "/somewhere/config/vhost");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);  // only an absolute path counts
    // Falls back to "." when HOME is unset, matching the same fallback in the host.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    EXPECT_EQ(HostDefaultPreferenceFolder(), home + "/.config/vhost");
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
