// The "ADM Tracker Suite" version 2: Trackers handed to track procedures: action, point, modifiers, mouse state,
// and the key of a key tracker.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMTrackerSuite = "ADM Tracker Suite";
constexpr ASInt32 kADMTrackerSuiteVersion2 = 2;
constexpr int kADMTrackerSuiteSlotCount = 8;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMTrackerSuite2 {
    /*   0 */ void (*GetPoint)(ADMTrackerRef tracker, ADMPoint* point);
    /*   1 */ ADMAction (*GetAction)(ADMTrackerRef tracker);
    /*   2 */ ADMModifiers (*GetModifiers)(ADMTrackerRef tracker);
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ASBoolean (*TestModifier)(ADMTrackerRef tracker, ADMModifiers modifiers);
    /*   5 */ ADMVirtualKey (*GetVirtualKey)(ADMTrackerRef tracker);
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ ADMMouseState (*GetMouseState)(ADMTrackerRef tracker);
};
static_assert(sizeof(ADMTrackerSuite2) == kADMTrackerSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMTrackerSuite2 ADMTrackerSuite;  // the version this plug-in uses
static_assert(offsetof(ADMTrackerSuite2, GetMouseState) == 7 * sizeof(void*), "slot 7");
