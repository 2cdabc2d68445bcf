// The display units' rows.
#include "DisplayUnits.h"

#include <cstring>

#include "Language.h"
#include "Units.h"

namespace {

// Centimetres and millimetres share this step, and inches step by one inch in points.
constexpr float kCentimetreStep = (float)kPointsPerCentimetre;
constexpr float kInchStep = (float)kPointsPerInch;

constexpr DisplayUnit kDisplayUnits[] = {
    {"<kUnitCm>", kADMCentimeterUnits, kPointsPerCentimetre, kCentimetresPerPoint, kCentimetreStep,
     10 * kCentimetreStep},
    {"<kUnitMm>", kADMMillimeterUnits, kPointsPerMillimetre, kMillimetresPerPoint, kCentimetreStep,
     10 * kCentimetreStep},
    {"<kUnitInch>", kADMInchUnits, kPointsPerInch, kInchesPerPoint, kInchStep, 10 * kInchStep},
};
// The fallback row: one point a unit, with layout steps of 10 and 100 points.
constexpr DisplayUnit kPointUnit = {"<kUnitPt>", kADMPointUnits, 1, 1, 10, 100};

// The steps the layout fields were written with: a centimetre and ten as single-precision points.
static_assert(kCentimetreStep == 28.346457f && 10 * kCentimetreStep == 283.46457f);

}  // namespace

// The first row whose tag matches wins, either the tag itself or its text in the running language
// through CnvStrCmp. A null or unknown tag gives points.
const DisplayUnit& DisplayUnitOf(const char* tag) {
    if (tag != nullptr) {
        for (const DisplayUnit& unit : kDisplayUnits)
            if (std::strcmp(tag, unit.tag) == 0 || CnvStrCmp(tag, unit.tag) == 0) return unit;
    }
    return kPointUnit;
}
