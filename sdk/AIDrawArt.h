// Draw-art suite: draws document art into an image port of the host (an RGB raster with coverage).
#pragma once

#include "AIGeometry.h"

#define kAIDrawArtSuite "AI Draw Art Suite"
constexpr int32_t kAIDrawArtSuiteVersion = 1011;
constexpr int16_t kAIDrawArtVersion = 1011;  // the record's layout version

constexpr ASErr kAIDrawArtStopError = VelostaFourCC("STOP");  // the drawing was stopped before its end

typedef struct _t_AIImagePortOpaque* AIImagePortRef;

// An image port: width x height pixels of 4 bytes each (coverage, red, green, blue), rows top to bottom
// without gaps between them.
struct AIDrawArtAGMPort {
    AIImagePortRef port;
    AIRect portBounds;  // 0, 0, width, height
};

struct AIDrawColorRGB {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};  // 0..0xFFFF each

enum AIDrawArtFlags : int32_t {
    kDrawArtPreview = 0x0001,       // paint as in the preview (fills and strokes)
    kDrawArtOutline = 0x0002,       // paths as thin outlines
    kDrawArtSelected = 0x0004,      // add the selection highlight
    kDrawArtConvertColors = 0x0008  // reserved: colours are always converted for display
};

enum AIDrawArtOutputType : int16_t { kDrawArtOutputPort = 2 };

struct AIDrawArtData {
    int16_t version;              // kAIDrawArtVersion
    int32_t flags;                // AIDrawArtFlags
    int16_t type;                 // AIDrawArtOutputType
    AIRealPoint origin;           // added to the matrix' translation
    AIRealMatrix matrix;          // artwork (y up) to port pixels (y down)
    AIArtHandle art;              // the art to draw, with everything it contains
    AIRealRect destClipRect;      // port pixels; all zero: the whole port
    ASBoolean eraseDestClipRect;  // clear the clip rectangle (or the port) before drawing
    AIArtHandle interruptedArt;   // set when the drawing was stopped
    AIReal greekThreshold;        // text smaller than this many pixels is drawn as grey bars
    AIDrawColorRGB selectionColor;
    AIDrawArtAGMPort output;  // the port to draw into
};

struct AIDrawArtSuite {
    ASErr (*DrawArt)(AIDrawArtData* data);
    ASErr (*BeginDrawArt)(AIDrawArtData* data);
    ASErr (*EndDrawArt)(AIDrawArtData* data);
    // A port of width x height pixels, cleared (coverage 0). A size of 0 or below answers
    // kSPBadParameterError, a port too large to allocate kSPOutOfMemoryError.
    ASErr (*CreateImagePort)(ASInt32 width, ASInt32 height, AIDrawArtAGMPort* out);
    ASErr (*DestroyImagePort)(AIDrawArtAGMPort* port);  // a null port is ignored
    // The port's pixels (see AIDrawArtAGMPort); valid until the port is drawn into or destroyed.
    ASErr (*GetImagePortPixels)(const AIDrawArtAGMPort* port, uint8_t** pixels, ASInt32* width, ASInt32* height);
};
