// Commands the dispatcher already reaches whose work is not in the plug-in yet: each reports
// "function not supported" from its own handler frame, as every command shows its own errors.
#include "CommandStubs.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

namespace {

void ReportUnsupportedCommand() {
    int32_t err = WithExceptionFrame([] { Exception(kFunctionNotSupportErr); });
    if (err != 0 && err != kUserCanceledErr) {
        ErrorAlert(err);
    }
}

}  // namespace

// Print-and-cut output
void ChromadeckOutput() { ReportUnsupportedCommand(); }
