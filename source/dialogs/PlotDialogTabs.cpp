// The three tab strips of the plot dialog: display, option and separation tabs.
#include "ADMDrawer.h"
#include "ADMItem.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotDialog.h"
#include "Predicates.h"
#include "SharedItemProcs.h"

// The display strip always has two tabs and is always drawn enabled; g->dispTab marks the open
// one, and g->dispTabEdges is the same border array that DispTabTrackProc hit-tests.
void ArtViewFrameDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    const char* captions[] = {Tag2Msg("<kPreviewTabText>"), Tag2Msg("<kCutLineTabText>")};
    DrawTabImage(drawer, captions, 2, g->dispTab, g->dispTabEdges, 1, 150);
}

void OptionTabDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    const bool three = IsTomboModel();
    const char* captions[] = {Tag2Msg("<kLayoutTabText>"), Tag2Msg("<kTilingTabText>"), Tag2Msg("<kTomboTabText>")};
    // On a tombo model the strip has its third tab and is enabled only in normal or tile-setup
    // mode; on other models it is enabled unless the tile list mode is on.
    const bool enabled = three ? (IsNormalMode() || IsTileSetupMode()) : !IsTileListMode();
    DrawTabImage(drawer, captions, three ? 3 : 2, g->optionTab, g->optionTabEdges, enabled, 0);
}

void SeparationTabDrawProc(ADMItemRef, ADMDrawerRef drawer) {
    const bool three = g->tileCount != 0;
    const char* captions[] = {Tag2Msg("<kColorTabText>"), Tag2Msg("<kLayerTabText>"), Tag2Msg("<kTileTabText>")};
    DrawTabImage(drawer, captions, three ? 3 : 2, g->separation, g->separationTabEdges, !three, 17);
    // The header box beside the strip is filled with the button-face color first, so an earlier
    // title is wiped even when neither list kind asks for a new one.
    const ADMRect header{200, 17, 330, 29};
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &header);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    if (IsMediaSelectedList())
        sADMDrawer->DrawTextLeft(drawer, Tag2Msg("<kCutConditionTitleText>"), &header);
    else if (IsToolSelectedList())
        sADMDrawer->DrawTextLeft(drawer, Tag2Msg("<kToolText>"), &header);
}
