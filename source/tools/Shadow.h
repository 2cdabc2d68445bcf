// Shadows: drop, box, perspective and cast shadows and the edge offset, built under copies of the
// selected objects as merged filled paths in a tagged group, edited live in a dialog with a preview.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

constexpr ADMInt32 kShadowDialogHostID = 16070;
constexpr const char* kShadowTag = "TolvarVelostaShadowTag";

// Dialog ranges of the shadow settings.
constexpr float kShadowOffsetLimit = 2834.6458f;  // 1000 mm
constexpr float kShadowMinScale = 1.1f;
constexpr float kShadowMaxScale = 1000.0f;
constexpr float kShadowMinMiterLimit = 1.0f;
constexpr float kShadowMaxMiterLimit = 500.0f;

// The menu commands; both show their own errors and undo everything on a failure or a cancel.
void Shadow();
void ShadowRemove();

// The transform from the object to its shadow for a function (0 drop, 1 box, 2 perspective, 3 cast,
// 4 edge offset) over the object's bounds. False for an unknown function (matrix untouched).
bool MakeShadowMatrix(int32_t function, const AIRealRect& bounds, float widthOffset, float heightOffset, float scale,
                      AIRealMatrix* matrix);

// Applies the current settings of g to the shadow art of the running command.
int32_t MoveShadow();

// Brings the shadow settings of g into the dialog's ranges (a stored scale of 0 would make a shadow
// that can never move again).
void ClampShadowSettings();

// The working state of the running command, for the dialog and for tests.
struct ShadowState {
    AIArtHandle topGroupArt;
    AIArtHandle objectGroupArt;
    AIArtHandle shadowGroupArt;
    AIArtHandle persGroupArt;
    AIRealRect originalBounds;
    AIRealMatrix shadowMatrix;
    AIRealPoint shadowFrame[4];  // top left, top right, bottom right, bottom left
    bool inGamut;
};
const ShadowState& CurrentShadowState();
// Document to preview pixels while the dialog is open.
const AIRealMatrix& ShadowScreenMatrix();

ASErr ShadowDlgInitProc(ADMDialogRef dialog);
void ShadowPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
ASBoolean ShadowPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker);
void ShadowPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer);
ASBoolean ShadowColorPreviewTrackProc(ADMItemRef item, ADMTrackerRef tracker);
void ShadowColorPreviewDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void ColorPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
