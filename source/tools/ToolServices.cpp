// The design tools' services, filled into the tool hooks at start-up.
#include "ToolServices.h"

#include "ToolHooks.h"

void InstallToolServices() {
    gToolHooks.isTomboArt = IsTomboArt;
    gToolHooks.getTagTomboBoundsAndSize = GetTagTomboBoundsAndSize;
    gToolHooks.getTomboBoundsAndSize = GetTomboBoundsAndSize;
    gToolHooks.getSepTomboInfo = GetSepTomboInfo;
    gToolHooks.getTomboPatternIDText = GetTomboPatternIDText;
    gToolHooks.getTurnStateOfPatternTombo = GetTurnStateOfPatternTombo;
    gToolHooks.deleteNullPath = DeleteNullPath;
    gToolHooks.updateTomboBounds = UpdateTomboBounds;
}
