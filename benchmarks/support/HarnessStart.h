// For the benchmarks that open real dialogs (they link the layout harness; run under Xvfb).
#pragma once

#include "DialogServices.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"  // InstallDialogServices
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
