// The stand-in host's life cycle: suite set-up, plug-in loading, the host's messages, tear-down.
#include "Host.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "AINotifier.h"
#include "SPInterface.h"

// The constructor sets this flag and the destructor clears it as its last step, which allows one
// Host at a time.
static bool sHostAlive = false;

// The result is in fractional milliseconds.
static double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// This removes one plug-in's menus, notifiers, tools and panels; Startup calls it when that
// plug-in's start-up fails.
void HostForgetRegistrations(SPPluginRef plugin) {
    HostResetMenus(plugin);
    HostResetNotifiers(plugin);
    HostResetTools(plugin);
    HostResetPanels(plugin);
}

Host::Host(const HostOptions& options) {
    // The throw happens before any state is touched, so the running host is left as it was.
    if (sHostAlive) throw std::logic_error("only one stand-in host can run at a time");
    sHostAlive = true;
    fUnloadAtExit = options.unloadAtExit;
    HostClearRecords();
    HostSetRuntimeVersion(options.version);
    HostSetLanguageCode(options.languageCode);
    HostSetPluginsFolder(options.pluginsFolder);
    // An empty preferences folder falls back to the host's default folder.
    HostOpenPreferences(options.preferencesFolder.empty() ? HostDefaultPreferenceFolder() : options.preferencesFolder);

    HostSuiteRegistry& registry = HostSuites();
    // The registry is emptied and then refilled with every suite before any plug-in is loaded.
    registry.Clear();
    HostInstallBasic(registry);
    HostInstallBlocks(registry);
    HostInstallPlugins(registry);
    HostInstallRuntime(registry);
    HostInstallNotifiers(registry);
    HostInstallMenus(registry);
    HostInstallTools(registry);
    HostInstallPanels(registry);
    HostInstallPreferences(registry);
    HostInstallUser(registry);
    HostInstallFolders(registry);
    HostInstallDocumentSuites(registry);
    HostInstallOperationSuites(registry);
}

Host::~Host() {
    // Plug-ins get their shut-down while the suites are still installed; documents are closed next
    // (when the document module is present), then the plug-ins are reset with the unload flag, and
    // the registry is cleared last.
    Shutdown();
    if (HostSuites().closeDocuments) HostSuites().closeDocuments();
    HostResetPlugins(fUnloadAtExit);
    HostResetMenus();
    HostResetNotifiers();
    HostResetTools();
    HostResetPanels();
    HostResetPreferences();
    HostResetUser();
    HostResetFolders();
    HostResetBlocks();
    HostSuites().Clear();
    sHostAlive = false;
}

ASErr Host::LoadPlugins() {
    const std::string& folder = HostPluginsFolder();
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        HostRecord("no plug-ins folder " + folder);
        return kSPBadParameterError;
    }
    std::vector<std::string> bundles;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Only names longer than ".plugin" that end with it are taken, so a bare ".plugin" is
        // skipped.
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".plugin") == 0) bundles.push_back(folder + "/" + name);
    }
    closedir(dir);
    // Sorting the paths makes the load order the name order; for example, A.plugin loads before
    // B.plugin.
    std::sort(bundles.begin(), bundles.end());
    ASErr first = kNoErr;
    for (const std::string& bundle : bundles) {
        ASErr result = LoadPlugin(bundle);
        // A failure does not stop later bundles from loading; only the first nonzero result is
        // returned.
        if (result && !first) first = result;
    }
    return first;
}

ASErr Host::LoadPlugin(const std::string& bundlePath) {
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    // The trailing slashes were removed above, and if there is no '/', rfind gives npos and npos +
    // 1 is 0, which takes the whole string; for example, "dir/Foo.plugin/" gives the name Foo and
    // the library dir/Foo.plugin/Contents/Foo.so.
    std::string file = bundle.substr(bundle.rfind('/') + 1);
    if (file.size() <= 7 || file.compare(file.size() - 7, 7, ".plugin") != 0) return kSPBadParameterError;
    SPPlugin record;
    record.name = file.substr(0, file.size() - 7);
    record.bundlePath = bundle;
    record.libraryPath = bundle + "/Contents/" + record.name + ".so";
    if (HostFindPlugin(record.name)) return kSPBadParameterError;  // one plug-in per name
    auto start = std::chrono::steady_clock::now();
    SPPlugin* plugin = HostAddPlugin(std::move(record));
    ASErr result = HostLoadPluginLibrary(plugin);
    // On a load failure the record has already been added but never enters fLoaded, so Startup and
    // Shutdown do not reach it.
    if (result) return result;
    // The time counts from before the record is added until the library has loaded.
    fLoadMilliseconds[plugin->name] = MillisecondsSince(start);
    fLoaded.push_back(plugin);
    HostRecord("loaded " + plugin->name + " from " + plugin->libraryPath);
    return kNoErr;
}

ASErr Host::Startup() {
    ASErr first = kNoErr;
    for (SPPlugin* plugin : fLoaded) {
        // A plug-in that was already started or already tried, even one that failed, is skipped,
        // so a later call starts only plug-ins loaded since then.
        if (plugin->started || fStartupResults.count(plugin->name)) continue;
        auto start = std::chrono::steady_clock::now();
        SPInterfaceMessage message{};
        HostSetupMessage(plugin, &message.d);
        ASErr result = HostDeliver(plugin, kSPInterfaceCaller, kSPInterfaceStartupSelector, &message);
        // Start-up time includes the load time, so LoadMilliseconds is a part of it.
        fStartupMilliseconds[plugin->name] = fLoadMilliseconds[plugin->name] + MillisecondsSince(start);
        fStartupResults[plugin->name] = result;
        if (result == kNoErr) {
            plugin->started = true;
            HostRecord("started " + plugin->name);
        } else {
            // started stays false, so Shutdown never sends this plug-in anything.
            HostForgetRegistrations(plugin);
            HostRecord("start-up of " + plugin->name + " failed: " + HostCodeText(result) +
                       "; it gets no more messages");
            if (!first) first = result;
        }
    }
    return first;
}

void Host::ApplicationStarted() { HostSendNotification(kAIApplicationStartedNotifier, nullptr); }

ASErr Host::OpenDocument(const std::string& name, std::string* error) {
    void* document = nullptr;
    HostSuiteRegistry& registry = HostSuites();
    if (registry.openDocument) {
        // Without an openDocument suite, document stays null, the name is still recorded and the
        // notifier gets null.
        ASErr result = registry.openDocument(name, &document, error);
        if (result) {
            HostRecord("cannot open document " + name + ": " + HostCodeText(result));
            return result;
        }
    }
    fDocuments.push_back(name);
    HostRecord("document opened: " + name);
    HostSendNotification(kAIDocumentOpenedNotifier, document);
    return kNoErr;
}

ASErr Host::RunMenuItem(const std::string& name) { return HostRunMenuItem(name); }

SPPlugin* Host::FindPlugin(const std::string& name) const {
    for (SPPlugin* plugin : fLoaded)
        if (plugin->name == name) return plugin;
    return nullptr;
}

ASErr Host::UnloadPlugin(const std::string& name) {
    SPPlugin* plugin = FindPlugin(name);
    return plugin ? HostUnloadPlugin(plugin) : kSPBadParameterError;
}

ASErr Host::ReloadPlugin(const std::string& name) {
    SPPlugin* plugin = FindPlugin(name);
    return plugin ? HostReloadPlugin(plugin) : kSPBadParameterError;
}

ASErr Host::Shutdown() {
    ASErr first = kNoErr;
    for (auto it = fLoaded.rbegin(); it != fLoaded.rend(); ++it) {
        SPPlugin* plugin = *it;
        if (!plugin->started) continue;
        // The flag is cleared before delivery, so a second Shutdown (the destructor calls one)
        // sends nothing again.
        plugin->started = false;
        SPInterfaceMessage message{};
        HostSetupMessage(plugin, &message.d);
        ASErr result = HostDeliver(plugin, kSPInterfaceCaller, kSPInterfaceShutdownSelector, &message);
        HostRecord("shut down " + plugin->name + (result ? " (result " + HostCodeText(result) + ")" : ""));
        if (result && !first) first = result;
    }
    return first;
}

ASErr Host::StartupResult(const std::string& name) const {
    auto it = fStartupResults.find(name);
    // A name that was never tried at start-up gives kSPBadParameterError.
    return it == fStartupResults.end() ? kSPBadParameterError : it->second;
}

double Host::StartupMilliseconds(const std::string& name) const {
    auto it = fStartupMilliseconds.find(name);
    // A name with no start-up record gives 0.
    return it == fStartupMilliseconds.end() ? 0 : it->second;
}

double Host::LoadMilliseconds(const std::string& name) const {
    auto it = fLoadMilliseconds.find(name);
    return it == fLoadMilliseconds.end() ? 0 : it->second;
}
