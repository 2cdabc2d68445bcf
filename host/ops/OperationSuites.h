// The stand-in host's operation suites and commands: what host/ops serves, and the calls other host
// modules and tests make into it.
#pragma once

#include <string>

#include "AIActionManager.h"
#include "AIDrawArt.h"
#include "AIExpand.h"
#include "AIFileFormat.h"
#include "AIPathfinder.h"
#include "document/DocumentModel.h"

namespace ops {

// Flatness of curves in the path operations, in points.
double OperationFlatness();

const AIPathfinderSuite* PathfinderSuite();
// Tests: the next n pathfinder operations answer '!MEM' (kSPOutOfMemoryError) without changing anything.
void HostPathfinderOutOfMemory(int operations);
const AIActionManagerSuite* ActionManagerSuite();
const AIExpandSuite* ExpandSuite();
const AIDrawArtSuite* DrawArtSuite();
const AIFileFormatSuite* FileFormatSuite();

// The offset action on the selected paths: distance in points (a positive one grows a clockwise path),
// join 0 round, 1 bevel, 2 miter.
ASErr OffsetSelection(hostdoc::Document& doc, double distance, int join, double miterLimit);
// The painted stroke of a path or compound path as a filled outline above it; the path keeps its fill
// without the stroke, or goes when it has none. *out: the outline (0 for an unpainted stroke).
ASErr OutlineStroke(hostdoc::Document& doc, hostdoc::ArtId id, hostdoc::ArtId* out);
// "OffsetPath v22": painted strokes of the selected paths become filled outlines.
ASErr OutlineSelectedStrokes(hostdoc::Document& doc);
// "Knife Tool2": the selected path divides the unlocked art below it; the pieces, and the art wholly under a
// closed knife, become the selection.
ASErr DivideBelowSelectedPath(hostdoc::Document& doc);

}  // namespace ops

// Text art (text frames and legacy text) as outlines: a group of one compound path per glyph, placed
// above the text, painted as the text. The text itself is left in place. A missing font falls back to
// DejaVu Sans and is noted in the host's record.
ASErr HostOutlineTextArt(hostdoc::Document& doc, hostdoc::ArtId text, hostdoc::ArtId* group);

// The EPS writer's options in the stand-in, so that every form of file can be produced.
enum class HostEpsLineEnd { Lf, Cr, CrLf };
enum class HostEpsHeader { None, Binary, BinaryWithPreview };
void HostSetEpsWriterOptions(HostEpsLineEnd lineEnd, HostEpsHeader header);

// Writes the current document in a named format (kAIEPSFileFormatName); unknown names answer
// kSPUnimplementedError. The document and its undo state are not changed.
ASErr HostWriteDocumentFormat(const char* path, const char* formatName);

// Tests: the next drawing stops with 'STOP' after this many paths (a negative count: never).
void HostDrawArtStopAfter(int paths);
// Tests: whether the stop asked for has not come yet.
bool HostDrawArtStopPending();
