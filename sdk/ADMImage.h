// The "ADM Image Suite" version 1: Off-screen images with pixel access and a drawer.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMImageSuite = "ADM Image Suite";
constexpr ASInt32 kADMImageSuiteVersion1 = 1;
constexpr int kADMImageSuiteSlotCount = 10;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMImageSuite1 {
    /*   0 */ ADMImageRef (*Create)(ADMInt32 width, ADMInt32 height);
    /*   1 */ void (*Destroy)(ADMImageRef image);
    /*   2 */ ADMReservedProc reserved2;
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMBytePtr (*BeginBaseAddressAccess)(ADMImageRef image);
    /*   7 */ void (*EndBaseAddressAccess)(ADMImageRef image);
    /*   8 */ ADMDrawerRef (*BeginADMDrawer)(ADMImageRef image);
    /*   9 */ void (*EndADMDrawer)(ADMImageRef image);
};
static_assert(sizeof(ADMImageSuite1) == kADMImageSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMImageSuite1 ADMImageSuite;  // the version this plug-in uses
static_assert(offsetof(ADMImageSuite1, EndADMDrawer) == 9 * sizeof(void*), "slot 9");
