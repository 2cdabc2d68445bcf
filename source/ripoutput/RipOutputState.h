// The state of one run of the print-and-cut output: the layer records and the job settings that the
// dialog, the separation and the job files share.
#pragma once

#include <cstdint>
#include <vector>

#include "AIArt.h"
#include "AIGeometry.h"
#include "AILayer.h"

// One listed layer of the output.
struct CQOutputLayerParam {
    unsigned char title[101];  // length-prefixed: title[0] bytes of text follow (at most 100)
    AILayerHandle layer;
    char cutColorName[32];  // "KVD_CD_<index>" once the cut file is made
    bool print;
    bool cut;
    char conditionName[65];  // cut-condition name (condition setting) or tool name (tool setting)
    AILayerHandle cutLayer;  // the cutting-path copy, or null
    AIRealRect printBounds;
    AIRealRect cutBounds;
};

// How the cut layers take their conditions.
enum CQOutputSettingType : int16_t { kCQSettingDefault = 0, kCQSettingCondition = 1, kCQSettingTool = 2 };

struct CQOutputState {
    std::vector<CQOutputLayerParam> layerParams;  // the records, top layer first
    // copies, position and orientation (points, degrees)
    int16_t hCount = 1;
    int16_t vCount = 1;
    float hOrigin = 0;
    float vOrigin = 0;
    int16_t mirror = 0;
    int16_t turn = 0;
    // register marks found on the output layers
    bool tomboEnable = false;
    int16_t tomboType = 0;
    float tomboSize = 0;
    float tomboWidth = 0;
    AIRealRect originalTomboBounds{};
    AIRealRect psCommentTomboBounds{};
    int16_t settingType = kCQSettingDefault;
    AILayerHandle saveCurrentLayer = nullptr;
};

extern CQOutputState gCQOutput;

// The title text of a record (without its length byte).
inline const char* CQTitleText(const CQOutputLayerParam& p) { return (const char*)p.title + 1; }
void CQSetTitle(CQOutputLayerParam& p, const char* text);
