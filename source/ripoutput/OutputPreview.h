// The preview of the print-and-cut output: the sheet with every copy of the job, rulers, zoom, scrolling
// and the display tabs (print, cut, both).
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

void CQOutputArtViewDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void CQOutputArtViewNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputRulerDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void CQOutputRulerNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputZoomSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CQOutputArtViewFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer);
ASBoolean CQOutputDispTabTrackProc(ADMItemRef item, ADMTrackerRef tracker);
void CQOutputDispTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// Sheet (points, y up) to preview pixels: the sheet's origin at the lower-right corner when the view point is
// (0, 0), x running leftwards.
void CQOutputMakeSheet2ScreenMatrix();
// The job (the output bounds) to the sheet: mirror, turn, then the position. Gives the output bounds.
int32_t CQOutputMakeMatrix(AIRealMatrix* matrix, AIRealRect* bounds);
// The job to preview pixels, reading the right way round on the leftward sheet. Gives the output bounds.
int32_t CQOutputMakePath2ScreenMatrix(AIRealMatrix* matrix, AIRealRect* bounds);
// The job to an image that holds one copy, with one pixel of margin on every side; height is the image's.
void CQOutputMakeDrawArtMatrix(AIRealMatrix* matrix, const AIRealRect* bounds, double height);
float CQOutputSheet2ScreenSize(float length);
void CQOutputMakeOffscreen(ADMDrawerRef drawer);
int32_t CQOutputDrawArt(ADMImageRef image);
