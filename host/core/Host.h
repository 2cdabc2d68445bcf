// The stand-in host: loads plug-ins from a plug-ins folder, serves them its suites and sends them
// the host's messages (start-up, application started, documents, menu commands, shut-down).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "HostServices.h"

struct HostOptions {
    std::string pluginsFolder;      // holds X.plugin/Contents/X.so bundles
    ASInt32 version = 17;           // the host major version the runtime suite reports
    std::string preferencesFolder;  // empty: $XDG_CONFIG_HOME/vhost or ~/.config/vhost
    std::string languageCode = "en_US";
    // dlclose the plug-ins when the host ends. A program that exits right after keeps them mapped,
    // so that what runs at exit (and a leak report) still finds their code.
    bool unloadAtExit = true;
};

// One host at a time: the suites are plain C tables over the host's state.
class Host {
public:
    explicit Host(const HostOptions& options);
    ~Host();  // shuts down what is still started, unloads everything and removes the temporary folder
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads every bundle X.plugin/Contents/X.so of the plug-ins folder, in name order.
    ASErr LoadPlugins();
    ASErr LoadPlugin(const std::string& bundlePath);
    // "SP Interface" "Startup" to every loaded plug-in, in load order. A plug-in whose start-up
    // fails gets no further messages and loses its menus, notifiers, tools and panels.
    // Returns the first failure.
    ASErr Startup();
    // The "AI Application Started Notifier".
    void ApplicationStarted();
    // Opens a document by name (through the document module when there is one) and sends the
    // "AI Document Opened Notifier". On failure *error (when given) says why, naming the file.
    ASErr OpenDocument(const std::string& name, std::string* error = nullptr);
    ASErr RunMenuItem(const std::string& name);
    // "SP Access" "Unload" then dlclose; dlopen then "SP Access" "Reload". The globals slot survives.
    ASErr UnloadPlugin(const std::string& name);
    ASErr ReloadPlugin(const std::string& name);
    // "SP Interface" "Shutdown" to every started plug-in, in reverse load order.
    ASErr Shutdown();

    SPPlugin* FindPlugin(const std::string& name) const;
    ASErr StartupResult(const std::string& name) const;
    // Milliseconds from dlopen of the plug-in to the end of its start-up message.
    double StartupMilliseconds(const std::string& name) const;
    // Of that, the milliseconds dlopen itself took.
    double LoadMilliseconds(const std::string& name) const;
    const std::vector<std::string>& OpenDocuments() const { return fDocuments; }

private:
    std::vector<SPPlugin*> fLoaded;
    std::map<std::string, ASErr> fStartupResults;
    std::map<std::string, double> fLoadMilliseconds;
    std::map<std::string, double> fStartupMilliseconds;
    std::vector<std::string> fDocuments;
    bool fUnloadAtExit = true;
};
