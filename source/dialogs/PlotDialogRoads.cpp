// Where the plot dialog hands over to the other dialogs and the plot engine: the media editor of the
// option menu and the road of the Plot button.
#include "PlotDialogRoads.h"

#include "ADMDialog.h"
#include "ADMItem.h"
#include "CutConditionSelection.h"
#include "DialogHandlers.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "PlotDialog.h"
#include "PlotJob.h"
#include "PlotParamDialog.h"
#include "ToolDialog.h"
#include "ToolDialogState.h"

int32_t RunPlotParamDialog() {
    return sADMDialog->Modal(g->pluginRef, kPlotParamDialogName, kPlotParamDialogHostID, kADMModalDialogStyle,
                             PlotParamDlgInitProc, nullptr);
}

int32_t RunMediaEditorDialog() {
    int16_t noMedia = -1;  // nothing chosen first
    sADMDialog->Modal(g->pluginRef, kToolDialogName, kToolDialogHostID, kADMModalDialogStyle, ToolDlgInitProc,
                      &noMedia);
    return 0;
}

void InstallPlotDialogHooks() {
    gPlotDialogHooks.openPlotParameters = RunPlotParamDialog;
    gPlotDialogHooks.openMediaEditor = RunMediaEditorDialog;
}

int32_t OpenMediaEditor() {
    if (gPlotDialogHooks.openMediaEditor == nullptr) return kFunctionNotSupportErr;
    return gPlotDialogHooks.openMediaEditor();
}

void PlotButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    const int32_t error = WithExceptionFrame([&] {
        sADMItem->DefaultNotify(item, notifier);
        if (!IsUserChanged(notifier)) return;
        if (!CheckCutConditionSelect()) Exception(kCutConditionSelectErr);
        g->outputToFile = false;
        g->useOutputFileName = false;
        // The plot parameters: their dialog decides Plot (1), Cancel (2) or File (4); without it the stored
        // parameters stand and the job goes to the port.
        const int32_t answer =
            gPlotDialogHooks.openPlotParameters != nullptr ? gPlotDialogHooks.openPlotParameters() : 1;
        if (answer != 2) Exception(PlotProc());
        g->outputToFile = false;
    });
    g->outputToFile = false;
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}
