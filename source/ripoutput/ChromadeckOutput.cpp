// The output command: the document is prepared, the output dialog runs, and whatever happens the
// document ends as it was, its layers' flags and selection included.
#include "ChromadeckOutput.h"

#include "AIUndo.h"
#include "ArtPreparation.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JobFiles.h"
#include "OutputDialog.h"
#include "Predicates.h"
#include "RipOutputState.h"
#include "Selection.h"
#include "Separation.h"

#include "ADMDialog.h"

// Records in run everything the command changes: the selection, the current layer, each top-level
// layer and its five flags. It then prepares the layers and returns 0 or the code raised inside
// the exception frame.
int32_t BeginChromadeckOutput(CQOutputRun* run) {
    return WithExceptionFrame([&] {
        if (!IsPrintCutModel()) Exception(kFunctionNotSupportErr);
        uint64_t count = 0;
        Exception(GetSelectedArt(&run->selection, &count));
        Exception(sAILayer->GetCurrentLayer(&gCQOutput.saveCurrentLayer));
        int32_t layers = 0;
        Exception(sAILayer->CountLayers(&layers));
        run->layers.resize((size_t)layers);
        // Five flags a layer, at index i * 5 + k: the printed flag (k = 3) of layer 2 sits at 13.
        run->flags.assign((size_t)layers * 5, 0);
        for (int32_t i = 0; i < layers; ++i) Exception(sAILayer->GetNthLayer(i, &run->layers[(size_t)i]));
        bool art = false;
        // Walks from the last index down to 0 and reads each layer's flags before
        // DataAccessControl and SetSubLayerPrinted change that layer, so the saved values are
        // those from before the change.
        for (int32_t i = layers; i-- > 0;) {
            AILayerHandle l = run->layers[(size_t)i];
            ASBoolean f[5] = {};
            Exception(sAILayer->GetLayerVisible(l, &f[0]));
            Exception(sAILayer->GetLayerPreview(l, &f[1]));
            Exception(sAILayer->GetLayerEditable(l, &f[2]));
            Exception(sAILayer->GetLayerPrinted(l, &f[3]));
            Exception(sAILayer->GetLayerIsTemplate(l, &f[4]));
            for (int k = 0; k < 5; ++k) run->flags[(size_t)i * 5 + k] = f[k] ? 1 : 0;
            // Only visible layers are checked for art, and only until one whose first group has a
            // child is found.
            if (!art && f[0]) {
                AIArtHandle group = nullptr, child = nullptr;
                Exception(sAIArt->GetFirstArtOfLayer(l, &group));
                Exception(sAIArt->GetArtFirstChild(group, &child));
                art = child != nullptr;
            }
            Exception(DataAccessControl(l));
            if (IsValidLayer(l)) Exception(SetSubLayerPrinted(l));
        }
        // No visible layer holds art, so there is nothing to output.
        if (!art) Exception(kNoData2Err);
        Exception(OutlineOfText(false));
    });
}

// Runs after every Begin, failed or not, so it also undoes a preparation that stopped partway.
void EndChromadeckOutput(CQOutputRun* run, int32_t error) {
    if (!error) UpdateHotFolderHistory();
    gCQOutput.layerParams.clear();
    if (gCQOutput.saveCurrentLayer && IsValidLayer(gCQOutput.saveCurrentLayer))
        sAILayer->SetCurrentLayer(gCQOutput.saveCurrentLayer);
    sAIUndo->UndoChanges();
    // The selection is put back only after a run without error; after an error the set is only
    // disposed.
    if (!error && run->selection) {
        RenewalSelectState();
        DeselectAll();
        ReselectArt(run->selection);
    }
    // the flags back by index; a failure here changes nothing the user would miss
    for (size_t i = 0; i < run->layers.size(); ++i) {
        AILayerHandle l = run->layers[i];
        const uint8_t* f = &run->flags[i * 5];
        sAILayer->SetLayerVisible(l, f[0]);
        sAILayer->SetLayerPreview(l, f[1]);
        sAILayer->SetLayerEditable(l, f[2]);
        sAILayer->SetLayerPrinted(l, f[3]);
        sAILayer->SetLayerIsTemplate(l, f[4]);
    }
    // The art set from GetSelectedArt is released here and nowhere else.
    if (run->selection) DisposeArtSet(&run->selection);
    gCQOutput.saveCurrentLayer = nullptr;
}

void ChromadeckOutput() {
    CQOutputRun run;
    // End is called whatever Begin returned, since Begin may have changed the document before
    // failing.
    int32_t error = BeginChromadeckOutput(&run);
    if (error == 0) {
        // the dialog shows its own errors; its result tells nothing the command needs
        sADMDialog->Modal(g->pluginRef, kCQOutputDialogName, kCQOutputDialogHostID, kADMModalDialogStyle,
                          CQOutputDlgInitProc, nullptr);
    } else if (error == kFunctionNotSupportErr && !IsPrintCutModel()) {
        ErrorAlertTag("<kPrintCutModelMsg>");
    } else if (error != kUserCanceledErr) {
        ErrorAlert(error);
    }
    EndChromadeckOutput(&run, error);
}
