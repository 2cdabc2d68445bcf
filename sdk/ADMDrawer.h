// The "ADM Drawer Suite" version 7: Drawing in a colour on a dialog, an item, a list row or an image.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// Name of the table of drawing procedures, used with the version below. The members of
// ADMDrawerSuite7 describe the layout for this name and version only.
constexpr const char* kADMDrawerSuite = "ADM Drawer Suite";
// Version that selects the 64-slot layout declared below. A table of another version may hold its
// procedures at other slots, so it must not be read through this struct.
constexpr ASInt32 kADMDrawerSuiteVersion7 = 7;
// Slots 0 through 63, reserved ones counted, so DrawADMImage, the last member, sits at index 63.
// The asserts below compare the struct against this number.
constexpr int kADMDrawerSuiteSlotCount = 64;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMDrawerSuite7 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ void (*Clear)(ADMDrawerRef drawer);
    /*   2 */ void (*GetBoundsRect)(ADMDrawerRef drawer, ADMRect* boundsRect);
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
    /*  15 */ void (*SetRGBColor)(ADMDrawerRef drawer, const ADMRGBColor* color);
    /*  16 */ ADMReservedProc reserved16;
    /*  17 */ void (*SetADMColor)(ADMDrawerRef drawer, ADMColor color);
    /*  18 */ ADMReservedProc reserved18;
    /*  19 */ void (*SetDrawMode)(ADMDrawerRef drawer, ADMDrawMode mode);
    /*  20 */ ADMReservedProc reserved20;
    /*  21 */ void (*SetFont)(ADMDrawerRef drawer, ADMFont font);
    /*  22 */ ADMReservedProc reserved22;
    /*  23 */ ADMReservedProc reserved23;
    /*  24 */ void (*DrawLine)(ADMDrawerRef drawer, const ADMPoint* startPoint, const ADMPoint* endPoint);
    /*  25 */ void (*DrawPolygon)(ADMDrawerRef drawer, const ADMPoint* points, ADMInt32 numPoints);
    /*  26 */ void (*FillPolygon)(ADMDrawerRef drawer, const ADMPoint* points, ADMInt32 numPoints);
    /*  27 */ void (*DrawRect)(ADMDrawerRef drawer, const ADMRect* rect);
    /*  28 */ void (*FillRect)(ADMDrawerRef drawer, const ADMRect* rect);
    /*  29 */ ADMReservedProc reserved29;
    /*  30 */ void (*DrawSunkenRect)(ADMDrawerRef drawer, const ADMRect* rect);
    /*  31 */ void (*DrawRaisedRect)(ADMDrawerRef drawer, const ADMRect* rect);
    /*  32 */ ADMReservedProc reserved32;
    /*  33 */ ADMReservedProc reserved33;
    /*  34 */ void (*FillOval)(ADMDrawerRef drawer, const ADMRect* rect);
    /*  35 */ ADMReservedProc reserved35;
    /*  36 */ ADMReservedProc reserved36;
    /*  37 */ void (*DrawResPicture)(ADMDrawerRef drawer, SPPluginRef plugin, ADMInt32 pictureID,
                                     const ADMPoint* topLeft);
    /*  38 */ void (*DrawResPictureCentered)(ADMDrawerRef drawer, SPPluginRef plugin, ADMInt32 pictureID,
                                             const ADMRect* rect);
    /*  39 */ ADMReservedProc reserved39;
    /*  40 */ ADMReservedProc reserved40;
    /*  41 */ ADMReservedProc reserved41;
    /*  42 */ ADMReservedProc reserved42;
    /*  43 */ ADMReservedProc reserved43;
    /*  44 */ ADMReservedProc reserved44;
    /*  45 */ ADMReservedProc reserved45;
    /*  46 */ ADMInt32 (*GetTextWidth)(ADMDrawerRef drawer, const char* text);
    /*  47 */ ADMReservedProc reserved47;
    /*  48 */ ADMReservedProc reserved48;
    /*  49 */ void (*DrawText)(ADMDrawerRef drawer, const char* text, const ADMPoint* point);
    /*  50 */ ADMReservedProc reserved50;
    /*  51 */ void (*DrawTextLeft)(ADMDrawerRef drawer, const char* text, const ADMRect* rect);
    /*  52 */ ADMReservedProc reserved52;
    /*  53 */ void (*DrawTextCentered)(ADMDrawerRef drawer, const char* text, const ADMRect* rect);
    /*  54 */ ADMReservedProc reserved54;
    /*  55 */ ADMReservedProc reserved55;
    /*  56 */ ADMReservedProc reserved56;
    /*  57 */ ADMReservedProc reserved57;
    /*  58 */ ADMReservedProc reserved58;
    /*  59 */ ADMReservedProc reserved59;
    /*  60 */ ADMReservedProc reserved60;
    /*  61 */ ADMReservedProc reserved61;
    /*  62 */ ADMReservedProc reserved62;
    /*  63 */ void (*DrawADMImage)(ADMDrawerRef drawer, ADMImageRef image, const ADMPoint* topLeft);
};
// Each member is one function pointer, so the struct must be exactly 64 pointers with no padding:
// 64 × 8 = 512 bytes on a 64-bit build. Adding or dropping a member fails the build here. The
// comparison uses sizeof(void*), so it assumes function pointers have the size of data pointers.
static_assert(sizeof(ADMDrawerSuite7) == kADMDrawerSuiteSlotCount * sizeof(void*), "one pointer per slot");
// Code elsewhere names ADMDrawerSuite and gets version 7. Moving to another version means changing
// this typedef together with the name, version and slot-count constants.
typedef ADMDrawerSuite7 ADMDrawerSuite;  // the version this plug-in uses
// This pins DrawADMImage at 63 × 8 = 504 bytes on a 64-bit build. It catches a slot dropped
// earlier and another added after it, which the size check alone would accept. Two members swapped
// with each other still pass both checks.
static_assert(offsetof(ADMDrawerSuite7, DrawADMImage) == 63 * sizeof(void*), "slot 63");
