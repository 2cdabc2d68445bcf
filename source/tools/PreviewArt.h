// Document art drawn into the previews of the tool dialogs: the host's art drawing into an image port,
// whose covered pixels are copied onto a dialog image.
//
// The shadow and weeding tools (source/tools/Shadow.*, Weed.*) draw document art into their previews through
// DrawArtsIntoImage (source/tools/PreviewArt.h: the host's art drawing into an image port, the covered pixels copied
// onto a dialog image); the colours and plain fills that the tools give their art come from
// source/tools/ToolColors.h. CurrentShadowState, ShadowScreenMatrix, CurrentWeedState and MakeWeedPath2ScreenMatrix
// show the running command's art and preview map to tests.
#pragma once

#include <cstdint>
#include <vector>

#include "ADMTypes.h"
#include "AIGeometry.h"

// Draws each art (with everything it holds) through the matrix into a port of the image's size and copies
// the pixels the art covers onto the image; pixels that no art covers keep what the image held. With
// thinOutlines every path's stroke shows 0.4 pixels wide whatever its own width (it is put back after).
// Errors are raised; the port is destroyed on every way out.
void DrawArtsIntoImage(ADMImageRef image, int32_t width, int32_t height, const std::vector<AIArtHandle>& arts,
                       const AIRealMatrix& matrix, bool thinOutlines);

// A new image of the item's size filled with the colour, with a sunken frame when one is given; null for an
// item without area (*width, *height are its size). Raises kHostOutOfMemoryErr when no image can be made.
ADMImageRef NewPreviewImage(ADMItemRef item, ADMColor fill, const ADMRect* sunkenFrame, int32_t* width,
                            int32_t* height);
