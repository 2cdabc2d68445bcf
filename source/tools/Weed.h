// Weeding lines: a frame around the selected artwork and straight lines across it, laid out in a dialog
// with a live preview, trimmed at the artwork and kept with the user's objects in a tagged group.
#pragma once

#include <cstdint>
#include <vector>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "Units.h"

constexpr ADMInt32 kWeedDialogHostID = 16069;
constexpr const char* kWeedTag = "TolvarVelostaWeedTag";

// Dialog ranges of the weeding settings.
constexpr float kWeedOffsetLimit = 2834.6458f;                     // 1000 mm
constexpr float kWeedMinDistance = (float)MillimetresToPoints(1);  // 1 mm
constexpr int32_t kWeedMinDivide = 1;
constexpr int32_t kWeedMaxDivide = 100;

// The menu commands; both show their own errors and undo everything on a failure or a cancel.
void WeedTool();
void WeedRemove();

// Brings the weeding settings of g into the dialog's ranges (a spacing of 0 would never end the lines).
void ClampWeedSettings();

// The working state of the running command, for the dialog and for tests.
struct WeedState {
    std::vector<AIArtHandle> originalArts;
    std::vector<AIArtHandle> objectArts;
    std::vector<AIArtHandle> horizontalLineArts;
    std::vector<AIArtHandle> verticalLineArts;
    AIArtHandle frameArt;
    AIRealRect objectBounds;
};
const WeedState& CurrentWeedState();

// Document to preview pixels for the current frame and preview rectangle.
void MakeWeedPath2ScreenMatrix(AIRealMatrix* matrix);
void MakeWeedPreviewMatrix(AIRealMatrix* matrix);

ASErr WeedToolDlgInitProc(ADMDialogRef dialog);
void WeedPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer);
ASBoolean WeedPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker);
void WeedPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
