// Register-mark artwork: the command that draws square or L marks (with their hairlines, fills,
// pattern-ID bars, separation and mid-correction marks and direction triangle) around a selected
// rectangle on a layer of their own, and the frame copy of the area.
//
// Register marks (source/tools/TomboArtwork.h, TomboDialogs.h, TomboRecognition.cpp behind ToolServices.h):
// WriteTombo draws the marks around the selected rectangle after its dialog; MakeTombo draws them from the settings
// in g alone (the print-and-cut output and tests call it); SeedPatternID fixes the random source of the pattern IDs.
// The plot dialog's register-mark mode (source/dialogs/TomboMode.h) is bound through
// gPlotDialogHooks.bindTomboItems, which InstallDialogServices fills.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AIMessages.h"
#include "AIPathStyle.h"

constexpr const char* kTomboDialogName = "Velosta Tombo Dialog";
constexpr ADMInt32 kTomboDialogHostID = 16064;

// Spot colours of the marks and of the fills around them.
constexpr const char* kTomboColorName = "Tolvar Register Mark";
constexpr const char* kTomboRoundColorName = "Around Tolvar Register Mark";

void WriteTombo(AIMenuMessage* message);

// The one selected path, when it is an axis-aligned rectangle; null otherwise (errors are raised).
int32_t GetTargetPath(AIArtHandle* art);
bool IsThisSquarePath(AIArtHandle art);
int32_t GetRectSize(AIArtHandle art, double* width, double* height);
bool MinimumTomboAreaCheck();
// The recommended mark size in whole millimetres for the area and the options shown in the dialog.
int32_t GetRecommendTomboSize(ADMDialogRef dialog);

int32_t MakeTombo(AIArtHandle art);
int32_t MakeTomboFrame();

int32_t MakeSquareTomboPath(AIArtHandle group, const AIRealRect& area);
int32_t MakeSquareTomboOnPoint(AIArtHandle group, const char* tag, AIRealPoint point);
int32_t MakeInOutTomboPath(AIArtHandle group, const AIRealRect& area);
int32_t MakeInOutTomboOnPoint(AIArtHandle group, const char* tag, AIRealPoint corner, AIRealPoint arm);
int32_t SetTomboSegments(AIArtHandle path, double x, double y, double dx, double dy);
int32_t MakeInOutTomboRoundFill(AIArtHandle group, const AIRealRect& area);
int32_t SetRoundSegments(AIArtHandle path, double x, double y, double dx, double dy);
int32_t SetInfoRoundSegments(AIArtHandle path, double x, double y, double a, double b);
int32_t SetMidReviseRoundSegments(AIArtHandle path, double x, double y, double s);
int32_t MakePatternInfo(AIArtHandle group, const AIRealRect& area);
int32_t CreatePatternID(int32_t* id);
int32_t MakePatternInfoLine(AIArtHandle group, double x, double y, int32_t id, int32_t angle);
int32_t MakeLinePath(AIArtHandle group, const AIPathStyle& style, const char* tagValue, AIRealPoint start,
                     AIRealPoint end);
void MoveLinePosition(AIRealPoint* start, AIRealPoint* end, AIRealPoint step);
int32_t AddTriangleMark(AIArtHandle group, const AIRealRect& area);

int32_t GetSquareTomboStyle(AIPathStyle* style);
int32_t GetInOutTomboStyle(AIPathStyle* style, float width);
int32_t GetTomboRoundStyle(AIPathStyle* style);

// The random source of the pattern IDs is seeded once per process from the clock; a test seeds it
// with a number of its own so that its IDs repeat.
void SeedPatternID(unsigned seed);
