// The "ADM Icon Suite" version 1: Icons; served with every slot empty.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMIconSuite = "ADM Icon Suite";
constexpr ASInt32 kADMIconSuiteVersion1 = 1;
constexpr int kADMIconSuiteSlotCount = 8;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMIconSuite1 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ ADMReservedProc reserved1;
    /*   2 */ ADMReservedProc reserved2;
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ ADMReservedProc reserved7;
};
static_assert(sizeof(ADMIconSuite1) == kADMIconSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMIconSuite1 ADMIconSuite;  // the version this plug-in uses
