// Tiling of the plot dialog: the separation of the plotted art into one group per tile, the tiling items'
// notify procedures, the division lines in the preview and the picture of the tile list.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "TileGeometry.h"

// Art tag on the group art of every layer the separation locked.
constexpr const char* kTileTag = "TolvarVelostaTileTag";
// The host's command that divides the art below the selected path.
constexpr const char* kKnifeMenuItemName = "Knife Tool2";

// A closed path of the frame's ten points on top of the current layer, with neither fill nor stroke.
int32_t CreateDividePath(const TileFrameInfo* frame, AIArtHandle* path);
// Whether the art lies within the frame's bounds (0.1 pt of slack) and in none of its notches. Errors are
// raised.
bool IsInsidePath(AIArtHandle art, const TileFrameInfo* frame);
// Every selected art of the document in the host's order, in a block the caller frees with MyDisposePtr.
int32_t GetSelectedPathAll(AIArtHandle** array, long* count);

// Cuts the plotted art into tiles and builds g.tileList, largest number first; returns the code.
int32_t SeparateTileImage();

// Tiling items of the plot dialog: tile size choice (85, 86), tile width and height (88, 90), show sizes (91).
void TileSizeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TileSizeInputNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TileShowSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
// Binds those three procedures to their items of the open plot dialog.
void BindTilingItems();

// Draws the division lines, overlap strips, tile numbers and sizes into the preview (tile set-up mode).
void TilingLineDraw(ADMDrawerRef drawer);
// The preview of the tile list: the tiles stacked in plotting order. Errors are raised.
void MakeOffscreenForTile(ADMDrawerRef drawer);
