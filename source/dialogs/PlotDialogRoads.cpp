// Where the plot dialog hands over to the other dialogs and the plot engine: the media editor of the
// option menu and the road of the Plot button.
#include "PlotDialogRoads.h"

#include "ADMItem.h"
#include "CutConditionSelection.h"
#include "DialogHandlers.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "PlotDialog.h"

int32_t OpenMediaEditor() { return kFunctionNotSupportErr; }

void PlotButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    const int32_t error = WithExceptionFrame([&] {
        sADMItem->DefaultNotify(item, notifier);
        if (!IsUserChanged(notifier)) return;
        if (!CheckCutConditionSelect()) Exception(kCutConditionSelectErr);
        g->outputToFile = false;
        g->useOutputFileName = false;
        Exception(kFunctionNotSupportErr);
    });
    g->outputToFile = false;
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}
