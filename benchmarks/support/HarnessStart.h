// For the benchmarks that open real dialogs (they link the layout harness; run under Xvfb).
#pragma once

#include "DialogServices.h"
#include "Globals.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"  // InstallDialogServices
#include "Preferences.h"
#include "ToolServices.h"

// The plug-in's dialog side up once per process, with the services that start-up installs; false without a
// display.
inline bool StartHarnessWithServices() {
    static bool ready = StartLayoutHarness();
    if (ready) {
        InstallToolServices();
        InstallDialogServices();
    }
    return ready;
}

// The same with the settings' defaults put back at each call, and without the cautions about open paths, stroke
// widths and art that cannot be cut (a caution would wait for an answer in a timed run); false without a display.
inline bool StartHarnessWithDefaults() {
    if (!StartHarnessWithServices()) return false;
    InitGlobal();
    g->openPath = g->lineWidth = g->otherCheck = false;
    return true;
}
