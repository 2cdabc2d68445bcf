// The sheet cut-off, head-move and clamp-pressure dialogs: small modal dialogs of settings read after a job.
#pragma once

#include "ADMTypes.h"

// Dialog names and host ids for sADMDialog->Modal.
constexpr const char* kAutoCutDialogName = "Velosta AutoCut Setup Dialog";
constexpr ADMInt32 kAutoCutDialogHostID = 16067;
constexpr const char* kHeadMoveDialogName = "Velosta Head Move Dialog";
constexpr ADMInt32 kHeadMoveDialogHostID = 16060;
constexpr const char* kClampPressDialogName = "Velosta Clamp Press Setup Dialog";
constexpr ADMInt32 kClampPressDialogHostID = 16074;

// The largest distance of the fields, in points (51 m).
constexpr float kOptionDistanceLimit = 144566.921875f;

// User datum: the unit tag (char*) in which the distance is shown.
ASErr AutoCutSetupDlgInitProc(ADMDialogRef dialog);
void AutoCutOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

ASErr HeadMoveDlgInitProc(ADMDialogRef dialog);
void HeadMoveRenewalCheckBoxBehavior(ADMItemRef item);
void HeadMoveRenewalCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void HeadMoveOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

ASErr ClampPressSetupDlgInitProc(ADMDialogRef dialog);
void ClampPressOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Units, range and increments of a distance field shown in the unit of a unit tag.
void SetDistanceField(ADMItemRef item, const char* unitTag);
