// Shared fixture of the host tests: a host on a fresh preference folder, suite lookup, and
// in-process plug-ins that record the messages they receive.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"

inline std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hosttest-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// An empty document file that the host's document module can open.
inline std::string WriteEmptyDocument(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return path;
    std::fputs(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100pt\" height=\"100pt\" viewBox=\"0 0 100 100\"/>\n",
        file);
    std::fclose(file);
    return path;
}

// What an in-process plug-in received: "caller/selector" per message.
struct Inbox {
    std::vector<std::string> messages;
    std::vector<void*> payloads;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        fFolder = MakeTempFolder();
        ASSERT_FALSE(fFolder.empty());
        StartHost();
    }
    void TearDown() override {
        fHost.reset();
        std::filesystem::remove_all(fFolder);
    }
    void StartHost(ASInt32 version = 17) {
        fHost.reset();
        HostOptions options;
        options.preferencesFolder = fFolder + "/prefs";
        options.pluginsFolder = fFolder + "/plugins";
        options.version = version;
        fHost = std::make_unique<Host>(options);
    }
    template <typename Suite>
    const Suite* Get(const char* name, ASInt32 version) {
        const void* suite = nullptr;
        EXPECT_EQ(HostBasicSuite()->AcquireSuite(name, version, &suite), kNoErr) << name;
        return static_cast<const Suite*>(suite);
    }
    // A plug-in living in the test: every message lands in the inbox.
    SPPluginRef AddInProcessPlugin(const std::string& name, Inbox* inbox, ASErr answer = kNoErr) {
        SPPlugin plugin;
        plugin.name = name;
        plugin.loaded = plugin.started = true;
        plugin.command = [inbox, answer](const char* caller, const char* selector, void* message) {
            inbox->messages.push_back(std::string(caller) + "/" + selector);
            inbox->payloads.push_back(message);
            return answer;
        };
        return HostAddPlugin(std::move(plugin));
    }
    bool Recorded(const std::string& text) const {
        for (const std::string& line : HostRecords())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::string fFolder;
    std::unique_ptr<Host> fHost;
};
