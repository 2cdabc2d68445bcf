// Commands the dispatcher already reaches whose work is not in the plug-in yet: each reports
// "function not supported" from its own handler frame, as every command shows its own errors.
#include <wx/app.h>

#include "ADMDialog.h"
#include "CommandStubs.h"
#include "DialogLayout.h"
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

ASErr IntroDlgInitProc(ADMDialogRef dialog) {
    return WithExceptionFrame([&] { MakeDialog(dialog, kIntroDlgID); });
}

// The settings dialog is not in the plug-in yet: say so, and close the empty dialog as a cancel as
// soon as its modal loop runs.
ASErr SettingDlgInitProc(ADMDialogRef dialog) {
    ReportUnsupportedCommand();
    if (wxTheApp != nullptr) {
        wxTheApp->CallAfter([dialog] {
            if (sADMDialog != nullptr && sADMDialog->EndModal != nullptr) {
                sADMDialog->EndModal(dialog, 2, true);
            }
        });
    }
    return kFunctionNotSupportErr;
}

// Register marks and design tools
void WriteTombo(AIMenuMessage* /*message*/) { ReportUnsupportedCommand(); }
void WeedTool() { ReportUnsupportedCommand(); }
void WeedRemove() { ReportUnsupportedCommand(); }

// Print-and-cut output
void ChromadeckOutput() { ReportUnsupportedCommand(); }
