// Join paths: open paths whose ends meet within a tolerance are closed, and open pieces whose ends meet
// are joined into one path.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

constexpr ADMInt32 kJoinPathDialogHostID = 16075;

// The menu command: asks for the tolerance and joins the selected paths; shows its own errors.
void JoinPath();
ASErr JoinPathDlgInitProc(ADMDialogRef dialog);
void JoinPathOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
// Joins the selected paths with the tolerance g.joinPathErrRange; a failure is shown and undone.
void ExecuteJoinPath();

int32_t IsEvaluationPossible(AIArtHandle art, bool* possible);
int32_t GetPathStartEnd(AIArtHandle art, AIRealPoint* start, AIRealPoint* end);
// d = q - p; the points are the same when their distance, as a float, is at most the tolerance.
bool IsSamePoint(AIRealPoint p, AIRealPoint q, float tolerance, AIRealPoint* difference);
int32_t CloseSameStartEndPointPath(AIArtHandle art, float tolerance, bool* closed);
// Joins b to a at the first pair of ends that meet (a's start with b's start, a's start with b's end,
// a's end with b's start, a's end with b's end) and deletes b; nothing changes when no ends meet. A
// joined path longer than the host's segment limit raises kHostSegmentOverflowErr and changes nothing.
int32_t JoinSamePointPath(AIArtHandle a, AIArtHandle b, float tolerance);
