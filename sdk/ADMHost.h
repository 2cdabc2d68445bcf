// The "ADM Host Suite" version 6: The host's interface language.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMHostSuite = "ADM Host Suite";
constexpr ASInt32 kADMHostSuiteVersion6 = 6;
constexpr int kADMHostSuiteSlotCount = 18;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMHostSuite6 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ ADMReservedProc reserved1;
    /*   2 */ ADMReservedProc reserved2;
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ ADMReservedProc reserved7;
    /*   8 */ ADMReservedProc reserved8;
    /*   9 */ ADMReservedProc reserved9;
    /*  10 */ ADMReservedProc reserved10;
    /*  11 */ ADMReservedProc reserved11;
    /*  12 */ ADMReservedProc reserved12;
    /*  13 */ ADMReservedProc reserved13;
    /*  14 */ ADMReservedProc reserved14;
    /*  15 */ ADMReservedProc reserved15;
    /*  16 */ ADMReservedProc reserved16;
    /*  17 */ void (*GetADMLanguageCode)(char* languageCode);  // fills at most kADMLanguageCodeSize bytes
};
static_assert(sizeof(ADMHostSuite6) == kADMHostSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMHostSuite6 ADMHostSuite;  // the version this plug-in uses
static_assert(offsetof(ADMHostSuite6, GetADMLanguageCode) == 17 * sizeof(void*), "slot 17");
