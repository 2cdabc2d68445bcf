// The plug-in of a 32-bit generation in this process, with the host's dialog manager.
#include "Host32Fixture.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/utils.h>

#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "VhostDialogManager.h"

// Makes the plug-in's entry first, then registers the host's dialog-manager suites; Serving()
// keeps whether that worked.
HostDialogPlugin::HostDialogPlugin(const InProcessPlugin::Options& options)
    : fPlugin(std::make_unique<InProcessPlugin>(options)) {
    fServing = VhostServeDialogManager(HostSuites());
}

// Up to 2000 rounds of a yield plus a 5 ms sleep, about ten seconds in all; one last check follows
// the final sleep.
bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000; ++round) {
        if (done()) return true;
        if (wxTheApp != nullptr) wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return done();
}

// Matches substrings of recorded lines, not whole lines.
bool HostRecorded(const std::string& text) {
    const auto& records = HostRecords();
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}
