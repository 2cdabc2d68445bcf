// The "ADM Dialog Group Suite" version 1: Dialog groups; served with every slot empty.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMDialogGroupSuite = "ADM Dialog Group Suite";
constexpr ASInt32 kADMDialogGroupSuiteVersion1 = 1;
constexpr int kADMDialogGroupSuiteSlotCount = 8;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMDialogGroupSuite1 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ ADMReservedProc reserved1;
    /*   2 */ ADMReservedProc reserved2;
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ ADMReservedProc reserved7;
};
static_assert(sizeof(ADMDialogGroupSuite1) == kADMDialogGroupSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMDialogGroupSuite1 ADMDialogGroupSuite;  // the version this plug-in uses
