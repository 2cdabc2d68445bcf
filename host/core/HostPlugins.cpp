// Plug-in records of the stand-in host: loading, message delivery, unload and reload, and the
// access, plug-ins, interface and host plug-in suites.
#include <dlfcn.h>

#include <cstring>
#include <memory>

#include "AIPlugin.h"
#include "HostServices.h"
#include "SPAccess.h"
#include "SPPlugins.h"

namespace {
// One record per AccessAcquirePlugin. Its address is the access handle given out.
struct AccessRecord {
    SPPlugin* plugin;
};
}  // namespace

// sOwned owns the records and sPlugins lists the same pointers in the order they were added. The
// two are always grown and cleared together.
static std::vector<std::unique_ptr<SPPlugin>> sOwned;
static std::vector<SPPlugin*> sPlugins;
// The stack of plug-ins currently being called. The top is the current one. CallEntry and
// ContextPush push onto it.
static std::vector<SPPluginRef> sCurrent;
static std::vector<std::unique_ptr<AccessRecord>> sAccesses;

// Moving the record to the heap keeps its pointer valid as more plug-ins are added. Names are not
// checked for duplicates, and HostFindPlugin returns the first match.
SPPlugin* HostAddPlugin(SPPlugin plugin) {
    sOwned.push_back(std::make_unique<SPPlugin>(std::move(plugin)));
    sPlugins.push_back(sOwned.back().get());
    return sPlugins.back();
}

const std::vector<SPPlugin*>& HostPluginList() { return sPlugins; }

SPPlugin* HostFindPlugin(const std::string& name) {
    for (SPPlugin* plugin : sPlugins)
        if (plugin->name == name) return plugin;
    return nullptr;
}

// The validity check at the top of every suite function here. It is a linear search over sPlugins.
bool HostIsPlugin(SPPluginRef plugin) {
    for (SPPlugin* known : sPlugins)
        if (known == plugin) return true;
    return false;
}

SPPluginRef HostCurrentPlugin() { return sCurrent.empty() ? nullptr : sCurrent.back(); }
void HostPushCurrentPlugin(SPPluginRef plugin) { sCurrent.push_back(plugin); }
void HostPopCurrentPlugin() {
    // Popping an empty stack does nothing.
    if (sCurrent.empty()) return;
    const SPPluginRef returned = sCurrent.back();
    sCurrent.pop_back();
    // The outermost call is back in the host: what it left open of the progress bar closes, as the host does
    // (a call the plug-in made to another one returns to the plug-in, and the bar stays).
    if (sCurrent.empty()) HostCloseProgressLeftOpen(HostIsPlugin(returned) ? returned->name : std::string());
}

void HostSetupMessage(SPPluginRef plugin, SPMessageData* data) {
    // checkWord and self are exactly what InterfaceSendMessage later checks. A null plug-in gets
    // null globals.
    data->checkWord = kSPValidMessageData;
    data->self = plugin;
    data->globals = plugin ? plugin->globals : nullptr;
    data->basic = HostBasicSuite();
}

// Calls the entry with the plug-in current; keeps what it leaves in the globals slot.
static ASErr CallEntry(SPPlugin* plugin, const char* caller, const char* selector, void* message) {
    auto* data = static_cast<SPMessageData*>(message);
    // The message may be null. Otherwise its globals slot is refreshed from the record, so a stale
    // copy in the message is never handed to the plug-in.
    if (data) data->globals = plugin->globals;
    HostPushCurrentPlugin(plugin);
    ASErr result = kNoErr;
    try {
        // When command is set, it is called instead of entry. HostUnloadPlugin leaves such
        // plug-ins loaded.
        if (plugin->command)
            result = plugin->command(caller, selector, message);
        else
            result = plugin->entry(caller, selector, message);
    } catch (...) {
        HostRecord("plug-in " + plugin->name + " let an exception out of " + caller + "/" + selector);
        result = kHostPluginThrewErr;
    }
    HostPopCurrentPlugin();
    // Copying globals back keeps whatever the plug-in stored across unload and reload.
    if (data) plugin->globals = data->globals;
    return result;
}

ASErr HostLoadPluginLibrary(SPPlugin* plugin) {
    if (plugin->library) return kNoErr;
    // RTLD_NOW resolves every symbol here, so a missing symbol fails the load now rather than on
    // first use. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* library = dlopen(plugin->libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        HostRecord("cannot load " + plugin->libraryPath + ": " + (why ? why : "unknown reason"));
        return kSPBadParameterError;
    }
    auto entry = reinterpret_cast<SPPluginEntry>(dlsym(library, "PluginMain"));
    if (!entry) {
        HostRecord("no PluginMain in " + plugin->libraryPath);
        // The library is closed again, so no half-loaded plug-in is kept.
        dlclose(library);
        return kSPBadParameterError;
    }
    plugin->library = library;
    plugin->entry = entry;
    plugin->loaded = true;
    return kNoErr;
}

ASErr HostUnloadPlugin(SPPlugin* plugin) {
    if (!plugin->loaded || plugin->command) return kNoErr;
    // The count covers every access acquired on this plug-in through AccessAcquirePlugin and not
    // yet released.
    if (plugin->accesses > 0) {  // an acquired access keeps the plug-in loaded
        HostRecord("cannot unload " + plugin->name + ": it holds " + std::to_string(plugin->accesses) +
                   " access(es) to itself");
        return kSPCantReleaseError;
    }
    SPAccessMessage message{};
    HostSetupMessage(plugin, &message.d);
    // The unload message's result is returned, but the library is closed whatever that result is.
    ASErr result = CallEntry(plugin, kSPAccessCaller, kSPAccessUnloadSelector, &message);
    HostRecord("unloaded " + plugin->name + (plugin->globals ? " (globals kept)" : ""));
    dlclose(plugin->library);
    plugin->library = nullptr;
    plugin->entry = nullptr;
    plugin->loaded = false;
    return result;
}

// Plug-ins that are still loaded, and plug-ins with a command, return here without a reload
// message.
ASErr HostReloadPlugin(SPPlugin* plugin) {
    if (plugin->loaded) return kNoErr;
    ASErr result = HostLoadPluginLibrary(plugin);
    if (result) return result;
    SPAccessMessage message{};
    HostSetupMessage(plugin, &message.d);
    result = CallEntry(plugin, kSPAccessCaller, kSPAccessReloadSelector, &message);
    HostRecord("reloaded " + plugin->name);
    return result;
}

ASErr HostDeliver(SPPluginRef plugin, const char* caller, const char* selector, void* message) {
    if (!HostIsPlugin(plugin) || !caller || !selector) return kSPBadParameterError;
    // Messages to an unloaded plug-in reload it first. A failed reload returns its error and the
    // message is never delivered.
    if (!plugin->loaded) {
        ASErr result = HostReloadPlugin(plugin);
        if (result) return result;
    }
    return CallEntry(plugin, caller, selector, message);
}

// With unloadLibraries false, the library handles are dropped without dlclose. All records are
// freed, so every plug-in and access handle becomes invalid.
void HostResetPlugins(bool unloadLibraries) {
    for (SPPlugin* plugin : sPlugins)
        if (plugin->library && unloadLibraries) dlclose(plugin->library);
    sPlugins.clear();
    sOwned.clear();
    sCurrent.clear();
    sAccesses.clear();
}

// ---- SP Access Suite

static ASErr AccessAcquirePlugin(SPPluginRef plugin, SPAccessRef* access) {
    if (!HostIsPlugin(plugin) || !access) return kSPBadParameterError;
    sAccesses.push_back(std::make_unique<AccessRecord>(AccessRecord{plugin}));
    // Matched by AccessReleasePlugin. HostUnloadPlugin refuses while this count is above zero.
    ++plugin->accesses;
    *access = reinterpret_cast<SPAccessRef>(sAccesses.back().get());
    return kNoErr;
}

static ASErr AccessReleasePlugin(SPAccessRef access) {
    // Once a record is released it is erased, so releasing the same handle twice returns
    // kSPBadParameterError.
    for (auto it = sAccesses.begin(); it != sAccesses.end(); ++it) {
        if (reinterpret_cast<SPAccessRef>(it->get()) == access) {
            --(*it)->plugin->accesses;
            sAccesses.erase(it);
            return kNoErr;
        }
    }
    return kSPBadParameterError;
}

static ASErr AccessGetCurrentPlugin(SPPluginRef* plugin) {
    if (!plugin) return kSPBadParameterError;
    *plugin = HostCurrentPlugin();
    // With no plug-in current, *plugin is set to null and an error is returned.
    return *plugin ? kNoErr : kSPBadParameterError;
}

static const SPAccessSuite sSPAccess = {
    .AcquirePlugin = AccessAcquirePlugin,
    .ReleasePlugin = AccessReleasePlugin,
    .GetCurrentPlugin = AccessGetCurrentPlugin,
};

// ---- SP Plug-ins Suite

static ASErr PluginsGetFileSpecification(SPPluginRef plugin, SPPlatformFileSpecification* file) {
    if (!HostIsPlugin(plugin) || !file) return kSPBadParameterError;
    // The path must fit together with its terminator. With a 256-byte buffer, a 255-character path
    // fits and a 256-character one is rejected.
    if (plugin->bundlePath.size() >= sizeof file->path) return kSPBadParameterError;
    std::memcpy(file->path, plugin->bundlePath.c_str(), plugin->bundlePath.size() + 1);
    return kNoErr;
}

static ASErr PluginsGetName(SPPluginRef plugin, const char** name) {
    if (!HostIsPlugin(plugin) || !name) return kSPBadParameterError;
    *name = plugin->name.c_str();
    return kNoErr;
}

static const SPPluginsSuite sSPPlugins = {
    .GetPluginFileSpecification = PluginsGetFileSpecification,
    .GetPluginName = PluginsGetName,
};

// ---- SP Interface Suite

static ASErr InterfaceSetupMessage(SPPluginRef plugin, SPMessageData* data) {
    if (!HostIsPlugin(plugin) || !data) return kSPBadParameterError;
    HostSetupMessage(plugin, data);
    return kNoErr;
}

static ASErr InterfaceSendMessage(SPPluginRef plugin, const char* caller, const char* selector, void* message,
                                  ASErr* result) {
    if (!HostIsPlugin(plugin) || !message || !result) return kSPBadParameterError;
    auto* data = static_cast<SPMessageData*>(message);
    // Only a message set up for this same plug-in is sent. The delivery's own result goes into
    // *result, while the call itself returns kNoErr.
    if (data->checkWord != kSPValidMessageData || data->self != plugin) return kSPBadParameterError;
    *result = HostDeliver(plugin, caller, selector, message);
    return kNoErr;
}

static ASErr InterfaceEmptyMessage(SPPluginRef plugin, SPMessageData* data) {
    if (!HostIsPlugin(plugin) || !data) return kSPBadParameterError;
    // The whole message is zeroed, checkWord included. An emptied message is refused by
    // InterfaceSendMessage until it is set up again.
    std::memset(data, 0, sizeof *data);
    return kNoErr;
}

static const SPInterfaceSuite sSPInterface = {
    .SetupMessage = InterfaceSetupMessage,
    .SendMessage = InterfaceSendMessage,
    .EmptyMessage = InterfaceEmptyMessage,
};

// ---- AI Plugin Suite

static ASErr PluginSetOptions(SPPluginRef plugin, ASInt32 options) {
    if (!HostIsPlugin(plugin)) return kSPBadParameterError;
    plugin->options = options;
    return kNoErr;
}

static ASErr PluginGetOptions(SPPluginRef plugin, ASInt32* options) {
    if (!HostIsPlugin(plugin) || !options) return kSPBadParameterError;
    *options = plugin->options;
    return kNoErr;
}

static const AIPluginSuite sAIPlugin = {
    .SetPluginOptions = PluginSetOptions,
    .GetPluginOptions = PluginGetOptions,
    .GetPluginName = PluginsGetName,
};

void HostInstallPlugins(HostSuiteRegistry& r) {
    r.AddSuite(kSPAccessSuite, kSPAccessSuiteVersion, &sSPAccess);
    r.AddSuite(kSPPluginsSuite, kSPPluginsSuiteVersion, &sSPPlugins);
    r.AddSuite(kSPInterfaceSuite, kSPInterfaceSuiteVersion, &sSPInterface);
    r.AddSuite(kAIPluginSuite, kAIPluginSuiteVersion, &sAIPlugin);
}
