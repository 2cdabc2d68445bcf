// The per-user file of stored entries: round trip, mode, other keys kept, what a damaged file gives, and what
// stands at the store's name.
#include "InfoStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using onlineinfo::InfoEntry;
using onlineinfo::kMaxStoredEntries;
using onlineinfo::LoadInfo;
using onlineinfo::SaveInfo;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder() {
        char t[] = "/tmp/vlstore-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempFolder() { fs::remove_all(path); }
};

void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string StoreWith(const std::string& values) {
    return "<?xml version=\"1.0\"?>\n<defaults><dictionary name=\"K\">" + values + "</dictionary></defaults>\n";
}

std::string Entry(int i, const char* title) {
    std::string n = std::to_string(i);
    return "<boolean name=\"checked_" + n + "\">true</boolean><string name=\"date_" + n +
           "\">2026-01-01</string><string name=\"title_" + n + "\">" + title + "</string><string name=\"contents_" + n +
           "\">c</string><string name=\"url_" + n + "\">u</string>";
}

}  // namespace

TEST(InfoStore, RoundTripKeepsOtherKeysAndIsPrivate) {
    TempFolder dir;
    std::string store = (dir.path / "sub" / "VLOnlineInfo.xml").string();
    std::vector<InfoEntry> a = {{true, "2026-01-02", "A <&> \"title\"", "line\nnext", "https://127.0.0.1/a", true},
                                {false, "2026-01-03", "B", "", "file:///etc/passwd", false}};
    std::vector<InfoEntry> b = {{false, "2025-12-31", "Other", "x", "", false}};
    std::string error;
    ASSERT_TRUE(SaveInfo(store, "Velosta:AI17:ENGLISH", a, error)) << error;
    ASSERT_TRUE(SaveInfo(store, "../../etc/passwd", b, error)) << error;
    a[0].checked = false;
    ASSERT_TRUE(SaveInfo(store, "Velosta:AI17:ENGLISH", a, error)) << error;

    struct stat st {};
    ASSERT_EQ(stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One file only: a save key never becomes a path, and no temporary file is left.
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);

    std::vector<InfoEntry> readA = LoadInfo(store, "Velosta:AI17:ENGLISH");
    ASSERT_EQ(readA.size(), 2u);
    EXPECT_FALSE(readA[0].checked);
    EXPECT_EQ(readA[0].title, a[0].title);
    EXPECT_EQ(readA[0].contents, "line\nnext");
    EXPECT_FALSE(readA[0].hidden);  // never stored
    EXPECT_EQ(readA[1].url, "file:///etc/passwd");
    std::vector<InfoEntry> readB = LoadInfo(store, "../../etc/passwd");
    ASSERT_EQ(readB.size(), 1u);
    EXPECT_EQ(readB[0].title, "Other");
    EXPECT_TRUE(LoadInfo(store, "Velosta:AI16:ENGLISH").empty());
}

TEST(InfoStore, StoredCountIsCheckedAndDamageReadsAsNothing) {
    TempFolder dir;
    fs::path store = dir.path / "s.xml";
    std::string two = Entry(0, "first") + Entry(1, "second");
    const struct {
        const char* name;
        std::string text;
        size_t expected;
    } cases[] = {
        {"count matches",
         StoreWith("<integer name=\"prefVersion\">1</integer><integer name=\"count\">2</integer>" + two), 2},
        {"negative count",
         StoreWith("<integer name=\"prefVersion\">1</integer><integer name=\"count\">-5</integer>" + two), 0},
        {"count beyond the entries stops at the first missing key",
         StoreWith("<integer name=\"prefVersion\">1</integer><integer name=\"count\">2000000000</integer>" + two), 2},
        {"entry with a missing key ends the reading",
         StoreWith("<integer name=\"prefVersion\">1</integer><integer name=\"count\">3</integer>" + Entry(0, "first") +
                   "<boolean name=\"checked_1\">true</boolean>" + Entry(2, "third")),
         1},
        {"other prefVersion",
         StoreWith("<integer name=\"prefVersion\">2</integer><integer name=\"count\">2</integer>" + two), 0},
        {"no prefVersion", StoreWith("<integer name=\"count\">2</integer>" + two), 0},
        {"count not a number",
         StoreWith("<integer name=\"prefVersion\">1</integer><integer name=\"count\">2x</integer>" + two), 0},
        {"not XML", "garbage", 0},
        {"entity declaration", "<!DOCTYPE d [<!ENTITY x \"y\">]><defaults/>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(store, c.text);
        EXPECT_EQ(LoadInfo(store.string(), "K").size(), c.expected);
    }
    // The cap: more stored entries than it allows read as the cap.
    std::string many = "<integer name=\"prefVersion\">1</integer><integer name=\"count\">1500</integer>";
    for (int i = 0; i < 1500; ++i) many += Entry(i, "t");
    Write(store, StoreWith(many));
    EXPECT_EQ(LoadInfo(store.string(), "K").size(), static_cast<size_t>(kMaxStoredEntries));
    // A damaged file is kept aside, with a notice that names both files, and the save writes a new one; a
    // second damaged file goes beside the first without replacing it.
    for (const char* aside : {"s.xml.unreadable", "s.xml.unreadable-2"}) {
        SCOPED_TRACE(aside);
        Write(store, std::string("garbage ") + aside);
        std::string error, notice;
        ASSERT_TRUE(SaveInfo(store.string(), "K", {{true, "d", "t", "c", "u", false}}, error, &notice)) << error;
        EXPECT_EQ(LoadInfo(store.string(), "K").size(), 1u);
        std::ifstream kept(dir.path / aside);
        std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, std::string("garbage ") + aside);
        EXPECT_NE(notice.find(aside), std::string::npos) << notice;
    }
    // A store that reads well gives no notice.
    std::string error, notice;
    ASSERT_TRUE(SaveInfo(store.string(), "K", {}, error, &notice)) << error;
    EXPECT_EQ(notice, "");
}

// What stands at the store's name: a new store is private whatever the umask; one that stands keeps its mode; a
// link is written through to the file it names and stays a link (a damaged target goes aside beside it); a
// read-only store is refused and kept as it was. No temporary stays in any case.
TEST(InfoStore, WritesThroughLinksAndKeepsTheModeOfAStoreThatStands) {
    TempFolder dir;
    const fs::path here = dir.path / "config", there = dir.path / "elsewhere";
    fs::create_directories(here);
    fs::create_directories(there);
    auto stands = [](const fs::path& p, const std::string& text, unsigned mode) {
        Write(p, text);
        fs::permissions(p, static_cast<fs::perms>(mode));
    };
    const std::vector<InfoEntry> ticks = {{true, "2026-01-02", "A", "c", "u", false}};
    const mode_t savedMask = umask(0);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        fs::path chosen;
        bool saved;
        fs::path written;  // the file that then holds the ticks
        mode_t mode;
    };
    const Case cases[] = {
        {"new store", [] {}, here / "new.xml", true, here / "new.xml", 0600},
        {"store that stands, its mode kept", [&] { stands(here / "kept.xml", StoreWith(""), 0640); }, here / "kept.xml",
         true, here / "kept.xml", 0640},
        {"link to a store",
         [&] {
             stands(there / "target.xml", StoreWith(""), 0640);
             fs::create_symlink(there / "target.xml", here / "link.xml");
         },
         here / "link.xml", true, there / "target.xml", 0640},
        {"dangling link", [&] { fs::create_symlink("../elsewhere/missing.xml", here / "dangling.xml"); },
         here / "dangling.xml", true, there / "missing.xml", 0600},
        {"link to a damaged store",
         [&] {
             stands(there / "damaged.xml", "garbage", 0644);
             fs::create_symlink(there / "damaged.xml", here / "damaged.xml");
         },
         here / "damaged.xml", true, there / "damaged.xml", 0600},
        {"read-only store", [&] { stands(here / "locked.xml", StoreWith(""), 0400); }, here / "locked.xml", false, "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const std::string before = fs::exists(c.chosen) ? ReadAll(c.chosen) : "";
        std::string error;
        EXPECT_EQ(SaveInfo(c.chosen.string(), "K", ticks, error), c.saved) << error;
        if (c.saved) {
            EXPECT_EQ(LoadInfo(c.written.string(), "K").size(), 1u);
            struct stat st {};
            ASSERT_EQ(stat(c.written.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.mode);
            if (c.written != c.chosen) {
                EXPECT_TRUE(fs::is_symlink(c.chosen)) << "the link stays a link";
            }
        } else {
            EXPECT_NE(error.find("read-only"), std::string::npos) << error;
            EXPECT_EQ(ReadAll(c.chosen), before);
        }
        for (const fs::path& folder : {here, there})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_EQ(e.path().filename().string().find("velosta-tmp"), std::string::npos) << e.path();
    }
    umask(savedMask);
    EXPECT_EQ(ReadAll(there / "damaged.xml.unreadable"), "garbage");
}
