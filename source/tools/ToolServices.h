// The design tools' part of the services the artwork model calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AIGeometry.h"
#include "AIPath.h"

// Fills the register-mark lookups and the null-path clean-up into the tool hooks (ToolHooks.h).
void InstallToolServices();

int32_t DeselectPluginArtInside();
int32_t DeleteNullPath();
// The selection made ready for the shadow and weeding tools: appearances and plug-in art expanded, text
// outlined, paths that neither print nor cut deleted, art that cannot be cut refused, clipping resolved.
int32_t ExpandSelectionToPaths();

bool IsLineSegment(const AIPathSegment& segment);
// Equal within 0.001 pt, the difference taken in single precision.
bool NearEqual(double a, double b);
bool ExistTomboTag(AIArtHandle art);
bool IsTomboArt(AIArtHandle art, bool prior);
bool IsTrimMark(AIArtHandle art, AIRealPoint* corner, bool* hasPoint, bool prior);
int32_t UpdateTomboBounds(AIArtHandle art, AIRealRect* rect, int32_t index);
int32_t GetTomboBoundsAndSizeByTagName(AIRealRect* rect, int32_t* size, const char* tag);
bool IsTomboSquareShape();
int32_t GetTagTomboBoundsAndSize(AIRealRect* rect, int32_t* size);
int32_t GetTrimMarkBounds(AIRealRect* rect);
int32_t GetIllustratorTomboBounds(AIRealRect* rect);
int32_t GetTomboBoundsAndSize(AIRealRect* rect, int32_t* size);
// The divisions made by separation marks around g.objectBounds (g.tomboSepCount, g.tomboSepBounds).
int32_t GetSepTomboInfo();
// Sorts the corner and separation-mark points (count of them) into pairs and makes the divisions.
int32_t GetTomboSepBounds(AIRealPoint* points, int32_t count);
// The pattern ID (the tag value before its first '_') into text of size bytes; an ID that does not
// fit is not taken.
bool GetTomboPatternIDText(char* text, size_t size);
// The orientation of the sheet with pattern-ID bars on the plotter, 0..359 degrees.
int64_t GetTurnStateOfPatternTombo();
