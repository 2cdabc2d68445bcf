// The plot lists: one record per plottable path, and the layer, colour and tile entries that hold them.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AILayer.h"
#include "AIPathStyle.h"

struct PathInfo {
    AIArtHandle art;         // the work copy of the path
    AIArtHandle relatePath;  // the copy of the same path in the other list; null in tile records
    AIPathStyle style;       // as collected, stroke width 0.001 pt
    bool hit;                // picked in the preview
    float left;              // bounds when collected
    float top;
    float opacity;
};

constexpr int kListTitleSize = 101;  // 100 bytes of text and the terminator
constexpr int kCutConditionNameSize = 64;

struct LayerTableFormat {
    char title[kListTitleSize];
    AIRGBColor color;
    bool output;
    AIArtHandle group;
    PathInfo* pathInfo;
    int32_t pathCount;
    char cutConditionName[kCutConditionNameSize];
};

struct ColorTableFormat {
    char fillTitle[kListTitleSize];
    char strokeTitle[kListTitleSize];
    bool fillPaint;
    bool strokePaint;
    AIColor fillColor;
    AIColor strokeColor;
    bool output;
    AIArtHandle group;
    PathInfo* pathInfo;
    int32_t pathCount;
    char cutConditionName[kCutConditionNameSize];
};

struct TileTableFormat {
    char title[kListTitleSize];
    bool output;
    int32_t tileNumber;
    AIArtHandle group;
    PathInfo* pathInfo;
    int32_t pathCount;
    AIRealRect tileRect;
    AIRealRect tileMarkRect[4];
};

// Collection of the document's plottable paths into the layer and colour lists (and their work layers).
int32_t MakePathSet();
// kind 1: the layer list from g.workLayer; 0: the colour list from g.subWorkLayer; else the tile list.
int32_t SetPathInfo(int16_t kind);
// Bounds of the art the job plots: entries in use of the list shown, or the tiles. Errors are raised.
void GetPlotArtBounds(AIRealRect* rect);
bool AIColorToRGB(AIColor color, ADMRGBColor* rgb);
bool IsEqualColor(const AIColor& a, const AIColor& b);
int32_t DisposeLayer();
int32_t DisposeColor();
int32_t DisposeTile();
int32_t DisposePathHandle();
