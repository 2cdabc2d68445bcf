// The print-and-cut output command: prepares the document, runs the output dialog, and takes every
// change back at the end.
//
// The print-and-cut output (source/ripoutput): BeginChromadeckOutput/EndChromadeckOutput (ChromadeckOutput.h)
// prepare the document and take every change back; between them MakeLayerList builds the layer records in gCQOutput
// (RipOutputState.h) and OutputEPS writes the job files. The register-mark reference rectangle comes from the tools
// through gToolHooks.updateTomboBounds. The file names' time stamp reads WallClockNow (platform/WallClock.h), which
// tests replace with PlatformSetWallClockSource. The menu command ChromadeckOutput runs the output dialog
// (OutputDialog.h, OutputPreview.h); the dialog draws its tab strips and opens the auto-cut, clamp-pressure and tool
// dialogs of source/dialogs through gCQOutputDialogServices, which the entry fills at start-up
// (InstallOutputDialogServices). The host's EPS writer writes every visible layer (printing or not) and counts
// unpainted paths in the bounding box; a layer moves above or below another by ReorderArt of its group; the
// document's file format (SetDocumentFileFormat) is undone with its command.
#pragma once

#include <cstdint>
#include <vector>

#include "AIArtSet.h"
#include "AILayer.h"

void ChromadeckOutput();

// The command in its parts, around the dialog: the preparation (refused models, hidden layers and art,
// outlined text) and the end (history, undo, layer flags and selection back).
struct CQOutputRun {
    AIArtSet selection = nullptr;
    std::vector<AILayerHandle> layers;  // top-level layers at the start, top first
    std::vector<uint8_t> flags;         // five a layer: visible, preview, editable, printed, template
};
int32_t BeginChromadeckOutput(CQOutputRun* run);
void EndChromadeckOutput(CQOutputRun* run, int32_t error);
