// Tile geometry: the division lines on the sheet, tile numbers in the eight build orders, each tile's
// frame polygon with its overlap notches, the four tile marks, and the plotting bounds of a made tile.
//
// Tiling (source/dialogs/TileGeometry.h): the division lines and their limits (IsValidTileLine, GetNextTileLine,
// MakeTileLineAll, LimitTileLine for a dragged free line), tile numbers, frames with their notches and the four
// marks, and HaveTileMark/GetTileMarkRect/GetTileBounds, which InstallDialogServices hands to the plot engine. The
// separation (SeparateTileImage, Tiling.h) cuts with the host's "Knife Tool2" command through OtherPluginCall; the
// tile list's preview shares the preview's colours (PreviewColours.h) and port copy (CopyArtPort).
#pragma once

#include <cstdint>

#include "AIGeometry.h"

constexpr int kTileLineCount = 20;                        // division lines per axis
constexpr double kTileMarkDirection = 56.69291305541992;  // 20 mm: how far a mark's direction point lies
constexpr float kTileLineMinimumGap = 28.346457f;         // 10 mm between free division lines

struct TilePoint {
    double x;
    double y;
};

// A tile's frame polygon in sheet coordinates, clockwise from the top end of its left edge; unused entries
// repeat the last corner.
struct TileFrameInfo {
    TilePoint point[10];
};

// One rectangle per tile corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), document
// coordinates: (left, top) is the mark point and (right, bottom) the direction point; all 0 is no mark.
struct TileMarkInfo {
    AIRealRect mark[4];
};

// vertical 1: the lines across the sheet (x, g.tileLineX); 0: the lines along it (y, g.tileLineY).
// A line is valid when it lies before the layout's end on its axis.
bool IsValidTileLine(uint8_t vertical, long index);
long ValidTileLineCount(uint8_t vertical);
// Whether a column (row) starts at line index (-1: the first one) and reaches into the layout.
bool IsValidTileLine2(uint8_t vertical, long index);
// The next line after position that is not beyond the layout's end, else the layout's end.
float GetNextTileLine(uint8_t vertical, float position);
// Places the lines at multiples of g.tileWidth and g.tileHeight.
void MakeTileLineAll();
// A free line being dragged: at least 10 mm from its neighbours (and from 0 for the first line).
float LimitTileLine(uint8_t vertical, long index, float position);

// The overlap across and along with its direction (1: the tile grows towards larger values).
void GetOverlap(float* x, float* y, uint8_t* xPositive, uint8_t* yPositive);
// The number of the tile whose low edges are lines c and r (-1: the first column or row).
long GetTileNumber(long c, long r);
// The frame polygon and the marks of tile (c, r); keeps the notches of this frame for the inside test.
// Errors of the coordinate conversion are raised.
void GetTileFrame(long c, long r, TileFrameInfo* frame, TileMarkInfo* marks);
// The notch squares of the last frame built (sheet coordinates, as corner and corner + overlap).
int16_t TileFrameCornerCount();
const AIRealRect* TileFrameCorners();

// Tile marks as the plot engine reads them.
bool HaveTileMark(const AIRealRect* rect);
void GetTileMarkRect(const AIRealRect* in, AIRealRect* out);  // in may be out
// Plotting bounds of tile index of g.tileList (raises the host's error).
void GetTileBounds(int64_t index, AIRealRect* rect);
