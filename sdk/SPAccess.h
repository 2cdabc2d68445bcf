// The access suite: plug-in references and the "SP Access" caller (unload, reload).
#pragma once

#include "SPMessageData.h"

constexpr const char* kSPAccessSuite = "SP Access Suite";
constexpr ASInt32 kSPAccessSuiteVersion = 3;

typedef struct SPAccess* SPAccessRef;  // one held access to a loaded plug-in

constexpr const char* kSPAccessCaller = "SP Access";
constexpr const char* kSPAccessUnloadSelector = "Unload";
constexpr const char* kSPAccessReloadSelector = "Reload";

struct SPAccessMessage {
    SPMessageData d;
};

struct SPAccessSuite {
    // Keeps the plug-in loaded while the access is held.
    ASErr (*AcquirePlugin)(SPPluginRef plugin, SPAccessRef* access);
    ASErr (*ReleasePlugin)(SPAccessRef access);
    // The plug-in whose message the host is delivering now.
    ASErr (*GetCurrentPlugin)(SPPluginRef* plugin);
};
