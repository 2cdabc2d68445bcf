// The "ADM List Suite" version 1: Lists of list boxes, popup lists and popup menus.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// Name of the list procedure table shared by list boxes, popup lists and popup menus, used with
// the version below.
constexpr const char* kADMListSuite = "ADM List Suite";
// Version 1 fixes the 32-slot layout below. The procedures installed through SetDrawProc,
// SetTrackProc and SetNotifyProc use the entry procedure types of ADMTypes.h, not the item ones.
constexpr ASInt32 kADMListSuiteVersion1 = 1;
// Slots 0 through 31, reserved ones included. GetEntry takes an entry id while IndexEntry takes a
// position, so the two look entries up by different keys.
constexpr int kADMListSuiteSlotCount = 32;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMListSuite1 {
    /*   0 */ ADMReservedProc reserved0;
    /*   1 */ ADMReservedProc reserved1;
    /*   2 */ ADMItemRef (*GetItem)(ADMListRef list);
    /*   3 */ ADMReservedProc reserved3;
    /*   4 */ ADMReservedProc reserved4;
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMReservedProc reserved6;
    /*   7 */ void (*SetDrawProc)(ADMListRef list, ADMEntryDrawProc drawProc);
    /*   8 */ ADMReservedProc reserved8;
    /*   9 */ void (*SetTrackProc)(ADMListRef list, ADMEntryTrackProc trackProc);
    /*  10 */ ADMReservedProc reserved10;
    /*  11 */ void (*SetNotifyProc)(ADMListRef list, ADMEntryNotifyProc notifyProc);
    /*  12 */ ADMReservedProc reserved12;
    /*  13 */ ADMReservedProc reserved13;
    /*  14 */ ADMReservedProc reserved14;
    /*  15 */ ADMReservedProc reserved15;
    /*  16 */ ADMReservedProc reserved16;
    /*  17 */ void (*SetEntryHeight)(ADMListRef list, ADMInt32 height);
    /*  18 */ ADMReservedProc reserved18;
    /*  19 */ void (*SetEntryTextRect)(ADMListRef list, const ADMRect* rect);
    /*  20 */ void (*GetEntryTextRect)(ADMListRef list, ADMRect* rect);
    /*  21 */ ADMEntryRef (*InsertEntry)(ADMListRef list, ADMInt32 index);
    /*  22 */ void (*RemoveEntry)(ADMListRef list, ADMInt32 index);
    /*  23 */ ADMEntryRef (*GetEntry)(ADMListRef list, ADMInt32 entryID);
    /*  24 */ ADMEntryRef (*IndexEntry)(ADMListRef list, ADMInt32 index);
    /*  25 */ ADMReservedProc reserved25;
    /*  26 */ ADMReservedProc reserved26;
    /*  27 */ ADMEntryRef (*GetActiveEntry)(ADMListRef list);
    /*  28 */ ADMReservedProc reserved28;
    /*  29 */ ADMInt32 (*NumberOfEntries)(ADMListRef list);
    /*  30 */ ADMInt32 (*NumberOfSelectedEntries)(ADMListRef list);
    /*  31 */ void (*SetMask)(ADMListRef list, ADMActionMask mask);
};
// The struct must be exactly 32 function pointers with no padding, 256 bytes on a 64-bit build. A
// member added or removed fails the build.
static_assert(sizeof(ADMListSuite1) == kADMListSuiteSlotCount * sizeof(void*), "one pointer per slot");
// Other code uses the unversioned ADMListSuite, so a version change is made here together with the
// constants above.
typedef ADMListSuite1 ADMListSuite;  // the version this plug-in uses
// This pins SetMask at 31 × 8 = 248 bytes on a 64-bit build. A reserved slot lost before it is
// caught even when the total size is kept right. SetMask takes the action mask;
// kADMListDefaultMask, 0xFFFDFFFF, clears only bit 17, the plain-motion bit (16 + 1).
static_assert(offsetof(ADMListSuite1, SetMask) == 31 * sizeof(void*), "slot 31");
