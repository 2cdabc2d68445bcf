// Document art drawn into the previews of the tool dialogs.
#include "PreviewArt.h"

#include <cmath>

#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AIDrawArt.h"
#include "AIPathStyle.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

namespace {

// Width in screen pixels that every thin outline shows at; DrawArtsIntoImage divides it by the
// matrix' scale to get document units.
constexpr float kOutlinePixels = 0.4f;

// One record serves every art of a DrawArtsIntoImage call: preview drawing through the matrix into
// the image port. DrawOne changes only its art field before each draw.
AIDrawArtData PreviewRecord(const AIRealMatrix& matrix, const AIDrawArtAGMPort& port) {
    AIDrawArtData data{};
    data.version = kAIDrawArtVersion;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    data.matrix = matrix;
    data.eraseDestClipRect = true;
    data.greekThreshold = 10;
    data.selectionColor = {0x4f00, 0x8000, 0xff00};
    data.output = port;
    return data;
}

// EndDrawArt runs after DrawArt whatever DrawArt returned, and kAIDrawArtStopError then counts as
// a finished draw rather than an error.
void DrawOne(AIDrawArtData& data, AIArtHandle art) {
    data.art = art;
    Exception(sAIDrawArt->BeginDrawArt(&data));
    const ASErr drawn = sAIDrawArt->DrawArt(&data);
    sAIDrawArt->EndDrawArt(&data);
    if (drawn != kAIDrawArtStopError) Exception(drawn);
}

// A path drawn with a stroke a fixed number of pixels wide at the matrix' scale.
void DrawThin(AIDrawArtData& data, AIArtHandle art, float width) {
    // Only art that is itself a path gets the thin stroke; art of any other type is drawn as it
    // stands.
    int16_t type = kUnknownArt;
    Exception(sAIArt->GetArtType(art, &type));
    if (type != kPathArt) {
        DrawOne(data, art);
        return;
    }
    AIPathStyle style{};
    Exception(sAIPathStyle->GetPathStyle(art, &style));
    const AIReal own = style.stroke.width;
    style.stroke.width = width;
    Exception(sAIPathStyle->SetPathStyle(art, &style));
    // The draw runs in its own exception frame so the path's own stroke width is written back even
    // when drawing fails; the captured error is raised only after that.
    const int32_t err = WithExceptionFrame([&] { DrawOne(data, art); });
    style.stroke.width = (float)own;
    Exception(sAIPathStyle->SetPathStyle(art, &style));
    Exception(err);
}

}  // namespace

void DrawArtsIntoImage(ADMImageRef image, int32_t width, int32_t height, const std::vector<AIArtHandle>& arts,
                       const AIRealMatrix& matrix, bool thinOutlines) {
    AIDrawArtAGMPort port{};
    // Everything after the port is made runs in a frame, so DestroyImagePort below runs on success
    // and on a raised error before the error is passed on.
    const int32_t err = WithExceptionFrame([&] {
        Exception(sAIDrawArt->CreateImagePort(width, height, &port));
        AIDrawArtData data = PreviewRecord(matrix, port);
        // The larger axis scale of the matrix: with scale 2 the stroke is 0.2 document units and
        // shows 0.4 pixels wide. A zero scale keeps kOutlinePixels as it is.
        const float scale = std::fmax(std::fabs((float)matrix.a), std::fabs((float)matrix.d));
        const float thin = scale > 0 ? kOutlinePixels / scale : kOutlinePixels;
        for (AIArtHandle art : arts) {
            if (thinOutlines)
                DrawThin(data, art, thin);
            else
                DrawOne(data, art);
        }
        uint8_t* pixels = nullptr;
        ASInt32 w = 0, h = 0;
        Exception(sAIDrawArt->GetImagePortPixels(&port, &pixels, &w, &h));
        uint8_t* target = sADMImage->BeginBaseAddressAccess(image);
        if (target == nullptr) Exception(kHostOutOfMemoryErr);
        // Only the area that both port and image have is copied: a port 120 pixels wide over an
        // image 100 wide copies 100 columns. Port rows lie w × 4 bytes apart, image rows width ×
        // 3.
        const int32_t rows = h < height ? h : height, columns = w < width ? w : width;
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* from = pixels + (size_t)y * (size_t)w * 4;
            uint8_t* to = target + (size_t)y * (size_t)width * 3;
            for (int32_t x = 0; x < columns; ++x, from += 4, to += 3) {
                // A port pixel whose first byte is zero is skipped, so the image's fill and frame
                // show through; otherwise its next three bytes go in order into the image pixel.
                if (from[0] == 0) continue;
                to[0] = from[1];
                to[1] = from[2];
                to[2] = from[3];
            }
        }
        sADMImage->EndBaseAddressAccess(image);
    });
    sAIDrawArt->DestroyImagePort(&port);
    Exception(err);
}

ADMImageRef NewPreviewImage(ADMItemRef item, ADMColor fill, const ADMRect* sunkenFrame, int32_t* width,
                            int32_t* height) {
    ADMRect r{};
    sADMItem->GetLocalRect(item, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    if (*width <= 0 || *height <= 0) return nullptr;
    ADMImageRef image = sADMImage->Create(*width, *height);
    if (image == nullptr) Exception(kHostOutOfMemoryErr);
    ADMDrawerRef off = sADMImage->BeginADMDrawer(image);
    const ADMRect all{0, 0, *width, *height};
    sADMDrawer->SetADMColor(off, fill);
    sADMDrawer->FillRect(off, &all);
    if (sunkenFrame != nullptr) sADMDrawer->DrawSunkenRect(off, sunkenFrame);
    sADMImage->EndADMDrawer(image);
    return image;
}
