// Test fixture: the real stand-in host with the plug-in's entry point registered in this process.
#include "FrameTestHost.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "HostSuites.h"
#include "PluginEntry.h"
#include "SPAccess.h"
#include "SPInterface.h"

TempFolder::TempFolder() {
    // mkdtemp replaces the six X's in place with a unique name and creates the folder, so pattern
    // then holds the folder's path.
    char pattern[] = "/tmp/velosta-frame-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    fPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is simply left behind.
    std::filesystem::remove_all(fPath, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The folders are made first; the binary stream writes the bytes unchanged, including "\r"
    // line ends, and replaces any earlier content of the file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string SourceDir() {
    // An environment variable, when set, takes the place of the default built into the program;
    // BuildDir works the same way.
    const char* dir = std::getenv("VELOSTA_SOURCE_DIR");
    return dir != nullptr ? dir : VELOSTA_SOURCE_DIR_DEFAULT;
}

std::string BuildDir() {
    const char* dir = std::getenv("VELOSTA_BUILD_DIR");
    return dir != nullptr ? dir : VELOSTA_BUILD_DIR_DEFAULT;
}

InProcessPlugin::InProcessPlugin() : InProcessPlugin(Options{}) {}

InProcessPlugin::InProcessPlugin(const Options& options) {
    // The temporary folders are members constructed before this body runs, so their paths already
    // exist here.
    fPreferencesFolder = options.preferencesFolder.empty() ? fPreferences.Path() : options.preferencesFolder;
    fLanguageFolder = fPlugins.Path() + "/Language";
    std::filesystem::create_directories(fPlugins.Path() + "/Velosta.plugin/Contents");
    std::filesystem::create_directories(fLanguageFolder);
    if (options.installEnglish) {
        // copy_file refuses a target that already exists, which the freshly made Language folder
        // does not yet hold.
        std::filesystem::copy_file(SourceDir() + "/Resources/Language/English.tfd", fLanguageFolder + "/English.tfd");
    }
    HostOptions hostOptions;
    hostOptions.pluginsFolder = fPlugins.Path();
    hostOptions.version = options.version;
    hostOptions.preferencesFolder = fPreferencesFolder;
    hostOptions.languageCode = options.languageCode;
    fHost = std::make_unique<Host>(hostOptions);
    SPPlugin record;
    record.name = "Velosta";
    record.bundlePath = fPlugins.Path() + "/Velosta.plugin";
    record.entry = PluginMain;
    record.loaded = true;
    // HostAddPlugin returns the host's record, kept in fPlugin for every later message.
    fPlugin = HostAddPlugin(std::move(record));
}

InProcessPlugin::~InProcessPlugin() {
    if (fStarted) {
        Shutdown();
    }
    // The launcher keeps the suites held until the host lets the plug-in go; end that as the host's
    // exit would, so that the next test starts like a fresh process.
    while (gAcquireCount > 0) {
        // Forcing the count to 1 makes each release the one that brings it to zero.
        gAcquireCount = 1;
        releaseSuites(HostBasicSuite());
    }
    // The host is destroyed here, after the suites are released, and before the member folders are
    // removed.
    fHost.reset();
}

ASErr InProcessPlugin::Send(const char* caller, const char* selector) {
    SPInterfaceMessage message{};
    HostSetupMessage(fPlugin, &message.d);
    return HostDeliver(fPlugin, caller, selector, &message);
}

ASErr InProcessPlugin::Startup() {
    ASErr err = Send(kSPInterfaceCaller, kSPInterfaceStartupSelector);
    // fStarted is set only on success, so the destructor shuts down only a plug-in that started;
    // after a failed start, the host drops the registrations that start made.
    fStarted = err == 0;
    if (err != 0) {
        HostForgetRegistrations(fPlugin);
    }
    return err;
}

ASErr InProcessPlugin::Shutdown() {
    // The flag is cleared before sending, so the destructor never sends a second shutdown, even
    // when this one fails.
    fStarted = false;
    return Send(kSPInterfaceCaller, kSPInterfaceShutdownSelector);
}

ASErr InProcessPlugin::Unload() {
    SPAccessMessage message{};
    HostSetupMessage(fPlugin, &message.d);
    // Unload and Reload call PluginMain directly rather than through HostDeliver; Reload expects
    // the globals that Unload stored in fPlugin.
    ASErr err = PluginMain(kSPAccessCaller, kSPAccessUnloadSelector, &message);
    fPlugin->globals = message.d.globals;  // what the host keeps for the reload
    return err;
}

ASErr InProcessPlugin::Reload() {
    SPAccessMessage message{};
    HostSetupMessage(fPlugin, &message.d);
    return PluginMain(kSPAccessCaller, kSPAccessReloadSelector, &message);
}

ASErr InProcessPlugin::RunMenu(const std::string& name) { return HostRunMenuItem(name); }

std::vector<std::string> InProcessPlugin::Alerts() const {
    std::vector<std::string> alerts;
    for (const std::string& line : HostRecords()) {
        for (const char* prefix : {"alert (error): ", "alert (message): "}) {
            // rfind at position 0 tests for a leading prefix: "alert (error): No document is
            // open." yields "No document is open.", in record order since the last
            // HostClearRecords.
            if (line.rfind(prefix, 0) == 0) {
                alerts.push_back(line.substr(std::string(prefix).size()));
            }
        }
    }
    return alerts;
}
