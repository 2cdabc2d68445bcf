// The "ADM Basic Suite" version 5: Alerts, colour chooser, application units, screen area and popup menus.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// The suite is found by this name together with the version below, and the struct's slot layout
// belongs to that version only.
constexpr const char* kADMBasicSuite = "ADM Basic Suite";
constexpr ASInt32 kADMBasicSuiteVersion5 = 5;
// Slots 0 to 32; the static_asserts below check the struct against this count.
constexpr int kADMBasicSuiteSlotCount = 33;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMBasicSuite5 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ ADMReservedProc reserved1;
    /*   2 */ void (*ErrorAlert)(const char* text);
    /*   3 */ void (*MessageAlert)(const char* text);
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ASBoolean (*GetScreenDimensions)(const ADMPoint* point, ADMRect* workspace);
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ ADMReservedProc reserved7;
    /*   8 */ ADMReservedProc reserved8;
    /*   9 */ ADMReservedProc reserved9;
    /*  10 */ ADMReservedProc reserved10;
    /*  11 */ ADMReservedProc reserved11;
    /*  12 */ ADMReservedProc reserved12;
    /*  13 */ ASBoolean (*ChooseColor)(const ADMPoint* where, const ADMRGBColor* inColor, ADMRGBColor* outColor);
    /*  14 */ void (*SetAppUnits)(ADMUnitKind kind, ADMUnits units);
    /*  15 */ ADMUnits (*GetAppUnits)(ADMUnitKind kind);
    /*  16 */ ADMReservedProc reserved16;
    /*  17 */ ADMReservedProc reserved17;
    /*  18 */ ADMReservedProc reserved18;
    /*  19 */ ADMReservedProc reserved19;
    /*  20 */ ADMReservedProc reserved20;
    /*  21 */ ADMReservedProc reserved21;
    /*  22 */ ADMReservedProc reserved22;
    /*  23 */ ASBoolean (*GetWorkspaceBounds)(ADMRect* bounds);
    /*  24 */ ASBoolean (*GetPaletteLayoutBounds)(ADMRect* bounds);
    /*  25 */ ADMReservedProc reserved25;
    /*  26 */ ADMReservedProc reserved26;
    /*  27 */ ADMReservedProc reserved27;
    /*  28 */ ADMReservedProc reserved28;
    /*  29 */ ADMReservedProc reserved29;
    /*  30 */ ASErr (*CreateMenu)(ADMListRef* outMenu);
    /*  31 */ ASErr (*DisplayMenu)(ADMListRef menu, ADMDialogRef dialog, const ADMPoint* where);
    /*  32 */ ASErr (*DestroyMenu)(ADMListRef menu);
};
// This fails the build if a member is added or removed. Example: on a 64-bit build 33 pointers
// make 264 bytes.
static_assert(sizeof(ADMBasicSuite5) == kADMBasicSuiteSlotCount * sizeof(void*), "one pointer per slot");
// Code uses this name, so a change of version is made here and in the checks.
typedef ADMBasicSuite5 ADMBasicSuite;  // the version this plug-in uses
// This pins the last member at slot 32, which the size check alone would miss if one reserved slot
// were dropped and another added.
static_assert(offsetof(ADMBasicSuite5, DestroyMenu) == 32 * sizeof(void*), "slot 32");
