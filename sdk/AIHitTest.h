// Hit-test suite: what lies under an artwork point (anchors, segments, fills).
#pragma once

#include "AIGeometry.h"

#define kAIHitTestSuite "AI Hit Test Suite"
constexpr int32_t kAIHitTestSuiteVersion = 1006;

typedef struct _t_AIHitOpaque* AIHitRef;

enum AIHitRequest : int32_t {
    kAnchorHitRequest = 0x0001,   // anchors only
    kSegmentHitRequest = 0x0002,  // anchors and the curves between them
    kFillHitRequest = 0x0004,     // also the inside of filled closed paths
    kAllHitRequest = 0x0007
};

enum AIHitType : int32_t { kNoHit = 0, kAnchorHit = 1, kSegmentHit = 2, kFillHit = 3 };

struct AIToolHitData {
    ASBoolean hit;
    int32_t type;        // AIHitType
    AIArtHandle object;  // the path hit
    AIArtHandle group;   // the top-level art of the layer that holds it
    int16_t segment;     // anchor hit: the anchor; segment hit: the curve from this segment
    AIReal t;            // segment hit: the curve parameter of the point
    AIRealPoint point;   // the nearest point on the art
};

struct AIHitTestSuite {
    // Tests art (null: every visible, unlocked art of the document, topmost first) at point with a
    // tolerance in points (0: 2 points). The hit is always handed out and must be released.
    ASErr (*HitTest)(AIArtHandle art, const AIRealPoint* point, int32_t request, AIReal tolerance, AIHitRef* hit);
    ASBoolean (*IsHit)(AIHitRef hit);
    ASErr (*GetHitData)(AIHitRef hit, AIToolHitData* data);
    ASErr (*ReleaseHitRef)(AIHitRef hit);
};
