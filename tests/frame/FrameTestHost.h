// Test fixture: the real stand-in host with the plug-in's entry point registered in this process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host.h"

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return fPath; }

private:
    std::string fPath;
};

// Writes bytes to a file, making its folder first.
void WriteFile(const std::string& path, const std::string& bytes);
std::string SourceDir();
std::string BuildDir();

// The host, a plug-ins folder with "Velosta.plugin" and a "Language" folder beside it, and the
// plug-in's PluginMain registered as that bundle's entry (the library is this test program).
class InProcessPlugin {
public:
    struct Options {
        ASInt32 version = 17;
        std::string languageCode = "en_US";
        std::string preferencesFolder;  // empty: a fresh temporary folder
        bool installEnglish = true;     // copy the product's English.tfd into Language/
    };
    InProcessPlugin();
    explicit InProcessPlugin(const Options& options);
    ~InProcessPlugin();

    const std::string& LanguageFolder() const { return fLanguageFolder; }
    const std::string& PreferencesFolder() const { return fPreferencesFolder; }
    SPPlugin* Plugin() const { return fPlugin; }
    Host& TheHost() { return *fHost; }

    ASErr Send(const char* caller, const char* selector);  // a message with only the common head
    ASErr Startup();
    ASErr Shutdown();
    ASErr Unload();
    ASErr Reload();
    ASErr RunMenu(const std::string& name);
    std::vector<std::string> Alerts() const;  // the texts of the error and message alerts so far

private:
    TempFolder fPlugins;
    TempFolder fPreferences;
    std::string fPreferencesFolder;
    std::string fLanguageFolder;
    std::unique_ptr<Host> fHost;
    SPPlugin* fPlugin = nullptr;
    bool fStarted = false;
};
