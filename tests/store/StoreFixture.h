// Test fixture of the cut-condition store: a settings record, the stand-in host's preference and plug-in
// suites, and a temporary plug-ins folder that holds the cut-condition files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AIPreference.h"
#include "ConditionLists.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "HostSuites.h"
#include "SPPlugins.h"

namespace storetest {

// Reads the whole file in binary mode, so line endings come back exactly as stored on disk.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates any existing file and writes in binary mode, so the file ends up holding exactly these
// bytes.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The source tree and the build folder: from the environment, else from where the tests were built.
inline std::filesystem::path SourceDir() {
    // An environment variable set at run time wins over the path fixed when the tests were built.
    const char* dir = std::getenv("VELOSTA_SOURCE_DIR");
    return dir != nullptr ? dir : STORE_TEST_SOURCE_DIR;
}
inline std::filesystem::path BuildDir() {
    const char* dir = std::getenv("VELOSTA_BUILD_DIR");
    return dir != nullptr ? dir : STORE_TEST_BUILD_DIR;
}

// Control characters made visible, for messages on a mismatch.
inline std::string Visible(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        // A CR is shown as <CR> followed by a real line break, so CRLF text still prints one line
        // per line. For example, "a\r\nb" prints as "a<CR>", a new line, then "<LF>b".
        if (c == '\r')
            out += "<CR>\n";
        else if (c == '\n')
            out += "<LF>";
        else if (c == '\t')
            out += "<TAB>";
        else if (c < 0x20 || c >= 0x7f) {
            // The widest output, "<FF>", takes five bytes with its terminator, so eight bytes are
            // enough. For example, byte E9 prints as <E9>.
            char hex[8];
            snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        } else
            out += (char)c;
    }
    return out;
}

// The first differing offset and both texts made readable.
inline ::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // Stops at the first mismatch or at the end of the shorter text. "abc" against "abd" gives 2,
    // and "ab" against "abc" also gives 2.
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return ::testing::AssertionFailure() << "first difference at byte " << i << "\nexpected:\n"
                                         << Visible(expected) << "\nactual:\n"
                                         << Visible(actual);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; each test
        // gets its own fresh root.
        char pattern[] = "/tmp/velosta-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tempRoot = pattern;
        plugins = tempRoot / "plugins";
        std::filesystem::create_directories(plugins / "Velosta.plugin");
        std::filesystem::create_directories(tempRoot / "prefs");

        // Preferences are opened inside the temporary folder before the suites are acquired. The
        // plug-in is then registered with its bundle under plugins, so the store looks for its
        // files there.
        g = new PluginGlobals{};
        HostSuiteRegistry& registry = HostSuites();
        HostInstallPreferences(registry);
        HostInstallPlugins(registry);
        ASSERT_EQ(HostOpenPreferences((tempRoot / "prefs").string()), 0);
        const void* suite = nullptr;
        ASSERT_EQ(registry.Acquire(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite), 0);
        sAIPreference = (AIPreferenceSuite*)suite;
        ASSERT_EQ(registry.Acquire(kSPPluginsSuite, kSPPluginsSuiteVersion, &suite), 0);
        sSPPlugins = (SPPluginsSuite*)suite;
        SPPlugin plugin;
        plugin.name = "Velosta";
        plugin.bundlePath = (plugins / "Velosta.plugin").string();
        g->pluginRef = HostAddPlugin(plugin);
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
            // Types 1 and 3 get the default tool name "1"; every other type gets "CT1".
            SetDefaultToolName(type, type == 1 || type == 3 ? "1" : "CT1");
        }
    }

    void TearDown() override {
        // The loaded trees are dropped while the host suites are still installed.
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
        HostSuites().Release(kAIPreferenceSuite, kAIPreferenceSuiteVersion);
        HostSuites().Release(kSPPluginsSuite, kSPPluginsSuiteVersion);
        HostResetPreferences();
        HostResetPlugins();
        sAIPreference = nullptr;
        sSPPlugins = nullptr;
        delete g;
        g = nullptr;
        std::error_code ignored;
        // Owner permissions are restored first, so a test that locked the plugins folder cannot
        // block removal; errors are ignored.
        std::filesystem::permissions(plugins, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(tempRoot, ignored);
    }

    std::filesystem::path Plugin(const std::string& name) const { return plugins / name; }

    std::filesystem::path tempRoot;
    std::filesystem::path plugins;
};

}  // namespace storetest
