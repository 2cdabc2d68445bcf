// The plot engine's unit conversions and which unit of a tiled job is being output.
#include <cmath>
#include <cstring>

#include "Globals.h"
#include "Language.h"
#include "PlotData.h"
#include "PlotJob.h"
#include "Units.h"

namespace {

constexpr float kDefaultStepSize = 0.025f;
bool sTileFirst = true;
bool sTileLast = true;

}  // namespace

void SetTileFirst(bool first) { sTileFirst = first; }
void SetTileLast(bool last) { sTileLast = last; }
bool IsTileFirst() { return sTileFirst; }
bool IsTileLast() { return sTileLast; }

float GetStepSize() {
    // The text rarely changes: keep the last parse.
    static char sText[sizeof g->stepSize] = "\x01";
    static float sStep = kDefaultStepSize;
    if (std::strncmp(sText, g->stepSize, sizeof sText) != 0) {
        std::memcpy(sText, g->stepSize, sizeof sText);
        float step = 0;
        // A step of 0 or below would divide by zero and send "inf": it counts as missing.
        if (sscanf_loc(g->stepSize, "%f", &step) != 1 || !(step > 0) || !std::isfinite(step)) step = kDefaultStepSize;
        sStep = step;
    }
    return sStep;
}

float ConvPlotUnit(float points) {
    const float millimetres = (float)(points * kMillimetresPerPoint);
    return millimetres / GetStepSize();
}
