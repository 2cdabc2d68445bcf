// Fixture of the tool and media dialog tests: a plug-ins folder of its own with the cut-condition files, the
// library of one condition type, and the dialog run through its real modal loop.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "DialogTestSupport.h"
#include "MediaFiles.h"
#include "TestSettings.h"
#include "ToolDialog.h"

namespace dialogtest {

// Reads the whole file as raw bytes, so tests can compare a file before and after byte for byte. A
// file that cannot be opened yields an empty string, because inserting a stream buffer that gives
// no characters extracts nothing.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ToolDialogTest : public DialogTest {
protected:
    // If the base set-up marks the test skipped, this returns before any folder is made. `root`
    // then stays empty, so TearDown skips its cleanup.
    void SetUp() override {
        DialogTest::SetUp();
        if (IsSkipped()) return;
        // `mkdtemp` replaces the trailing XXXXXX in place, so the pattern must be a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/velosta-tooldlg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        plugins = root / "plugins";
        // The pictures come from the built bundle.
        ASSERT_TRUE(UseOwnPluginsFolder(plugins.string()));
        // These are the per-type defaults the Add button fills a new condition from. Types 1 to 3
        // get the tool name "1", and every other type gets "CT1". The Add test for type 0 expects
        // "CT1", speed 30 and press 100 from here.
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
            SetDefaultToolName(type, type == 1 || type == 2 || type == 3 ? "1" : "CT1");
            SetDefaultToolSpeed(type, 30);
            SetDefaultToolPress(type, 100);
            SetDefaultToolOffset(type, 0.3f);
        }
        ResetMediaFileGuards();
    }
    void TearDown() override {
        // Cleans up only when set-up got as far as making the folder. Errors from `remove_all` are
        // swallowed, so a folder that cannot be removed does not fail the test.
        if (g != nullptr && !root.empty()) {
            for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
            HostSetLanguageCode("en_US");
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
        DialogTest::TearDown();
    }

    // The plotter family and condition type the dialog edits, with an empty library.
    void UseType(int16_t type, const char* plotter = nullptr) {
        // Indexed by the condition type, so without an explicit plotter `type` must lie in 0..6.
        static const char* const kPlotters[] = {"<kRZSeries>",   "<kBWSeries>",      "<kBW3Milling>", "<kBW3Cut>",
                                                "<kPXR1Series>", "<kRZGXIIISeries>", "<kPXR3Series>"};
        UsePlotter(plotter != nullptr ? plotter : kPlotters[type]);
        UseCommandLanguage("<TPL-IIc>");
        SetCutConditionType(type);
        // Starts the type's in-memory tree empty, so the indices MakeLibrary hands out begin at 0.
        ASSERT_EQ(DOMTreeInitialize(type), 0);
    }

    // Media with their numbers of conditions, written as the type's current file.
    void MakeLibrary(const std::vector<std::pair<std::string, int>>& media) {
        const int16_t type = GetCutConditionType();
        for (const auto& [name, conditions] : media) {
            // Each medium is appended at the current count, so indices follow the vector's order.
            // For example, {{"Card", 2}, {"Film", 1}} puts Card at 0 and Film at 1.
            const int64_t index = GetCutConditionCount(type);
            ASSERT_EQ(AddConditionItemValue(type, index, 0, name.c_str()), 0);
            // Conditions after the first are copies of the one before, so a medium asked for with
            // n conditions ends with n.
            for (int c = 1; c < conditions; ++c) ASSERT_EQ(CopyNodeInfo(type, index, c - 1, 2), 0);
        }
        ASSERT_EQ(WriteMediaFile(type), 0);
    }

    // Falls back to the working directory when `VELOSTA_SOURCE_DIR` is unset.
    static std::filesystem::path SourceDefault(int16_t type) {
        const char* source = std::getenv("VELOSTA_SOURCE_DIR");
        return std::filesystem::path(source != nullptr ? source : ".") / "Resources" / kDefaultConditionFile[type];
    }

    // Depends on the type that UseType set, so it must be called after UseType.
    std::filesystem::path Current() const { return plugins / kCurrentConditionFile[GetCutConditionType()]; }
    std::string CurrentBytes() const { return ReadBytes(Current()); }

    // `index` goes to the dialog as its init data, so the dialog reads the caller's starting
    // selection from it and writes the result back into it. The script is played against the
    // running modal loop, and any failure is reported with its first message.
    dialogrunner::RunResult Run(int16_t* index, const Script& script, int timeoutMs = 8000) {
        dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [&] {
                return sADMDialog->Modal(g->pluginRef, kToolDialogName, kToolDialogHostID, kADMModalDialogStyle,
                                         ToolDlgInitProc, index);
            },
            script, timeoutMs);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        return result;
    }

    std::string Name(int64_t index) const {
        // The buffer starts empty, so a lookup that writes nothing returns "".
        char name[256] = "";
        GetCutConditionName(GetCutConditionType(), index, name, sizeof name);
        return name;
    }

    std::filesystem::path root;
    std::filesystem::path plugins;
};

}  // namespace dialogtest
