// The cut preview: the job plotted into a temporary file, imported through the sibling import plug-in into
// two work layers, and shown and animated in "Velosta Cut Preview Dialog".
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AILayer.h"

constexpr const char* kCutPreviewDialogName = "Velosta Cut Preview Dialog";
constexpr ADMInt32 kCutPreviewDialogHostID = 16072;
constexpr const char* kImportPlotFileMenuName = "Velosta Import Plot File";

// The whole preview; the layers it made are gone when it returns. The code of a failure is returned (the
// Preview button shows it unless it is a cancel).
int32_t CutPreview();
// Plots the job into a temporary file (kind 0 the cut paths, 1 the original outlines) and has it imported into
// layer. The temporary file is removed on every way out.
int32_t CreatePreviewArt(int16_t kind, AILayerHandle layer);
ASErr CutPreviewDlgInitProc(ADMDialogRef dialog);

// Tests: the layers of the preview while it runs (null otherwise), and its length and limit.
AILayerHandle CutPreviewLayer(int16_t kind);
float CutPreviewLength();
float CutPreviewLimit();
