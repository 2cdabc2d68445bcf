// What the tests of vhost's window share: the source and build folders, and a host with the built plug-in on a
// preferences folder of its own, set so that no first-run dialog and no online information come at the first
// document.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "Host.h"
#include "HostServices.h"

namespace windowtest {

inline std::string BuildDir() {
    const char* dir = std::getenv("VELOSTA_BUILD_DIR");
    return dir && *dir ? dir : VELOSTA_BUILD_DIR_DEFAULT;
}
inline std::string SourceDir() {
    const char* dir = std::getenv("VELOSTA_SOURCE_DIR");
    return dir && *dir ? dir : VELOSTA_SOURCE_DIR_DEFAULT;
}

// A new host (not started) with the built plug-ins on a new folder /tmp/<prefix>-XXXXXX for its preferences, which
// *preferences names. With cautionsOff no caution comes before the plot dialog either.
inline Host* NewHost(const char* prefix, std::string* preferences, bool cautionsOff,
                     const std::string& languageCode = "en_US") {
    std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
    *preferences = mkdtemp(folder.data()) ? folder : std::string();
    HostOptions options;
    options.pluginsFolder = BuildDir() + "/plugins";
    options.preferencesFolder = *preferences;
    options.languageCode = languageCode;
    options.unloadAtExit = false;
    Host* host = new Host(options);
    HostSetPreferenceText("Velosta51", "VersionNumber", "s:8.4.1");
    HostSetPreferenceText("Velosta51", "Setup", "b:true");
    HostSetPreferenceText("Velosta51", "OnlineInfoCheck", "b:false");
    if (cautionsOff)
        for (const char* caution : {"OpenPath", "LineWidth", "OtherCheck"})
            HostSetPreferenceText("Velosta51", caution, "b:false");
    return host;
}

}  // namespace windowtest
