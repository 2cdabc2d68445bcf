/*
 * Copies the pixels the host painted into an image port onto a dialog-manager image, once per
 * offset. Each 4-byte port pixel becomes a 3-byte image pixel, clipped to the image, inside one
 * span of base-address access.
 */
#include "PortPixels.h"

#include <algorithm>

#include "ADMImage.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

void CopyPortPixels(ADMImageRef image, int32_t W, int32_t H, const AIDrawArtAGMPort& port,
                    const std::vector<ADMPoint>& offsets) {
    uint8_t* pixels = nullptr;
    ASInt32 width = 0, height = 0;
    Exception(sAIDrawArt->GetImagePortPixels(&port, &pixels, &width, &height));
    uint8_t* target = sADMImage->BeginBaseAddressAccess(image);
    if (target == nullptr) Exception(kHostOutOfMemoryErr);
    for (const ADMPoint& at : offsets) {
        // Clipping per offset: with W = 100, port width 30 and at.x = 90, x0 = 0 and x1 = min(30,
        // 10) = 10, so only ten port columns land.
        const int32_t x0 = std::max(0, -at.x), x1 = std::min<int32_t>(width, W - at.x);
        const int32_t y0 = std::max(0, -at.y), y1 = std::min<int32_t>(height, H - at.y);
        for (int32_t y = y0; y < y1; ++y) {
            const uint8_t* from = pixels + ((size_t)y * width + x0) * 4;
            uint8_t* to = target + ((size_t)(y + at.y) * W + x0 + at.x) * 3;
            for (int32_t x = x0; x < x1; ++x, from += 4, to += 3) {
                // A zero first byte leaves that image pixel as it was; otherwise the other three
                // bytes are copied in order.
                if (from[0] == 0) continue;
                to[0] = from[1];
                to[1] = from[2];
                to[2] = from[3];
            }
        }
    }
    sADMImage->EndBaseAddressAccess(image);
}
