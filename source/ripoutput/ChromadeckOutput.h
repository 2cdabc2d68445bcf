// The print-and-cut output command: prepares the document, runs the output dialog, and takes every
// change back at the end.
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
    std::vector<AILayerHandle> layers;   // top-level layers at the start, top first
    std::vector<uint8_t> flags;          // five a layer: visible, preview, editable, printed, template
};
int32_t BeginChromadeckOutput(CQOutputRun* run);
void EndChromadeckOutput(CQOutputRun* run, int32_t error);
