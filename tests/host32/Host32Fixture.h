// The plug-in of a 32-bit generation in this process, with the stand-in host serving the dialog manager
// and the operating-system calls of those generations.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "FrameTestHost.h"
#include "HostGeneration.h"

// The host (with its dialog manager) and the plug-in's entry, not started yet.
class HostDialogPlugin {
public:
    explicit HostDialogPlugin(const InProcessPlugin::Options& options = {});
    InProcessPlugin& operator*() { return *fPlugin; }
    InProcessPlugin* operator->() { return fPlugin.get(); }
    bool Serving() const { return fServing; }

private:
    std::unique_ptr<InProcessPlugin> fPlugin;
    bool fServing = false;
};

// A host major version that the generation starts under.
constexpr ASInt32 kStartingHostVersion = kLowestHostVersion == 13.0f ? 13 : 15;

// The options of a plug-in started by a host of the given major version.
inline InProcessPlugin::Options HostVersion(ASInt32 version) {
    InProcessPlugin::Options options;
    options.version = version;
    return options;
}

// Lets the toolkit deliver what is pending, until done() holds (at most a generous number of rounds).
bool PumpUntil(const std::function<bool()>& done);
// Whether a recorded line of the host contains the text.
bool HostRecorded(const std::string& text);
