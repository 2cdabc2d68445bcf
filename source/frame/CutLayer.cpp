// The move-to-cut-layer command: the selected art goes onto a new numbered layer that is not printed.
#include <vector>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AILayer.h"
#include "ArtPreparation.h"
#include "CautionHooks.h"
#include "CutLayer.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "Preferences.h"
#include "Selection.h"

// Gathers the selected art, asks for confirmation while the caution preference is on, makes the
// cut layer and moves each eligible piece into that layer's first art. The art set is disposed of
// however the body ends, and only errors other than kUserCanceledErr are shown.
void MoveToCutLayer() {
    AIArtSet set = nullptr;
    int32_t err = WithExceptionFrame([&] {
        AIArtMatch wanted{kAnyArt, kArtSelected, kArtSelected};
        Exception(sAIArtSet->NewArtSet(&set));
        Exception(sAIArtSet->MatchingArtSet(&wanted, 1, set));
        const std::vector<AIArtHandle> arts = ArtSetContents(set);
        // An empty selection shows its message and then leaves through kUserCanceledErr, which the
        // end treats as silent.
        if (arts.empty()) {
            gCautionHooks.message(kPathNotSelectCaution);
            Exception(kUserCanceledErr);
        }
        if (g->moveToCutLayerCaution) {
            // The box may clear the flag, so it is saved whether or not the user confirmed.
            const bool confirmed = gCautionHooks.caution2(kMoveToCutLayerCaution, &g->moveToCutLayerCaution, true);
            PutBooleanPreference("MoveToCutLayerCaution", g->moveToCutLayerCaution);
            if (!confirmed) Exception(kUserCanceledErr);
        }
        char name[kMaxLayerTitleBytes];
        CnvStrCpy(name, sizeof name, "<kCutLayerName>");
        AILayerHandle layer = nullptr;
        Exception(MakeCuttingLayer(name, false, &layer));
        AIArtHandle group = nullptr;
        Exception(sAIArt->GetFirstArtOfLayer(layer, &group));
        for (AIArtHandle art : arts) {
            AIArtHandle parent = nullptr;
            Exception(sAIArt->GetArtParent(art, &parent));
            // Art with no parent is left alone, and so is art already on the new layer.
            if (parent == nullptr) continue;
            AILayerHandle artLayer = nullptr;
            Exception(sAIArt->GetLayerOfArt(art, &artLayer));
            if (artLayer == layer) continue;
            int16_t type = kUnknownArt;
            Exception(sAIArt->GetArtType(art, &type));
            // Groups and compound paths move only when fully selected. A partly selected one is
            // skipped whole.
            if (type == kGroupArt || type == kCompoundPathArt) {
                int32_t attr = 0;
                Exception(sAIArt->GetArtUserAttr(art, kArtFullySelected, &attr));
                if ((attr & kArtFullySelected) == 0) continue;
            }
            // Each piece goes to the bottom inside the layer's first art.
            Exception(sAIArt->ReorderArt(art, kPlaceInsideOnBottom, group));
        }
    });
    DisposeArtSet(&set);
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
}
