// The design tools' part of the services the artwork model calls.
#include "ToolServices.h"

#include "ArtworkServices.h"

void InstallToolServices() {
    gArtworkServices.isTomboArt = IsTomboArt;
    gArtworkServices.getTagTomboBoundsAndSize = GetTagTomboBoundsAndSize;
    gArtworkServices.getTomboBoundsAndSize = GetTomboBoundsAndSize;
    gArtworkServices.getSepTomboInfo = GetSepTomboInfo;
    gArtworkServices.getTomboPatternIDText = GetTomboPatternIDText;
    gArtworkServices.getTurnStateOfPatternTombo = GetTurnStateOfPatternTombo;
    gArtworkServices.deleteNullPath = DeleteNullPath;
    gArtworkServices.updateTomboBounds = UpdateTomboBounds;
}
