// The start-point tool and its annotator: marks on the start anchor of every editable path and on the
// anchors that can become the start; a click makes an anchor of a closed path the start, or reverses an
// open path at its last anchor.
#pragma once

#include <cstdint>

#include "AIGeometry.h"
#include "AIMessages.h"

ASErr toolTrackCursor(AIToolMessage* message);
ASErr toolMouseDown(AIToolMessage* message);
ASErr toolMouseUp(AIToolMessage* message);
ASErr toolSelect(AIToolMessage* message);
ASErr toolDeselect(AIToolMessage* message);
ASErr DispStartSelectMark(AIAnnotatorMessage* message);

int32_t ArtworkPointToViewPoint(const AIRealPoint* point, AIPoint* out);
int32_t ArtworkRectToViewRect(const AIRealRect* rect, AIRect* out);
int32_t InvalDocumentAnnotationRect();
int32_t InvalPathAnnotationRect(AIArtHandle art);
