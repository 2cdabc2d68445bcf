// The plotting dialogs' services, filled into the hooks of the lower layers at start-up.
#include "DialogServices.h"

#include "CautionDialogs.h"
#include "CautionHooks.h"
#include "LayoutHooks.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogRoads.h"
#include "TomboMode.h"

// Each hook is pointed at a function of this layer. The caution hooks wrap Caution2 and Message in
// lambdas instead of taking them directly, and the message lambda returns nothing. The plot
// dialog's own hooks come last, through InstallPlotDialogHooks.
void InstallDialogServices() {
    gLayoutHooks.getTileBounds = GetTileBounds;
    gLayoutHooks.calcObjectSize = CalcObjectSize;
    gLayoutHooks.haveTileMark = HaveTileMark;
    gLayoutHooks.getTileMarkRect = GetTileMarkRect;
    gCautionHooks.caution2 = [](CautionID id, bool* showAgain, bool showCancel) {
        return Caution2(id, showAgain, showCancel);
    };
    gCautionHooks.message = [](CautionID id) { Message(id); };
    gPlotDialogHooks.bindTomboItems = BindTomboItems;
    InstallPlotDialogHooks();
}
