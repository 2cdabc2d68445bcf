// Copying what the host drew into an image port onto a dialog-manager image, once per place.
#pragma once

#include <cstdint>
#include <vector>

#include "ADMTypes.h"
#include "AIDrawArt.h"

// Copies the pixels the port painted into the width x height image, with the port's top-left corner at each
// offset; what falls outside the image is left out, unpainted pixels keep the image's own.
void CopyPortPixels(ADMImageRef image, int32_t width, int32_t height, const AIDrawArtAGMPort& port,
                    const std::vector<ADMPoint>& offsets);
