// Steps of the preview's mouse tools that the dialog's other handlers and the tests reach.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"

// Strictly inside the rectangle; never while the layout is empty.
bool IsInRect(const ADMRect& rect, const ADMPoint& point);
// Keeps the layout inside the plot area while it is dragged: id 26 or 28 after a change of the whole width
// or height, 21 or 23 after a move (which also stops at the sheet's origin, or where a drag that began beyond
// it began: startX, startY).
void LimitCheck2(int32_t id, float startX, float startY);
// Whether the point lies on a tile division line of tile set-up mode (vertical or horizontal); *index gets
// the first line hit.
bool IsInTilLine(bool vertical, const ADMPoint& point, int32_t* index);
// Drags tile line index from where it stood at the button-down by dx (vertical) or dy (horizontal) points.
void DragTileLine(bool vertical, int32_t index, float startPosition, float dx, float dy);
// The zoom of a release of the zoom tool; false when the zoom is at its limit. A band zooms to fit and moves
// start to its middle.
bool ZoomAtRelease(bool zoomOut, bool click, AIRealPoint& start, const AIRealPoint& end);
// The percentage the zoom field shows.
double ShownZoomPercent();
// Shows the zoom, gives the scroll bars their ranges and centres the view on a point of the sheet.
void CenterPreviewOn(const AIRealPoint& center);
