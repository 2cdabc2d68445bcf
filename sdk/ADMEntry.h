// The "ADM Entry Suite" version 2: Entries of lists: text, id, user data, selection, check mark, separator, rectangles.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// Name of the list-entry procedure table, used with the version below. ADMEntrySuite2 describes
// only the layout for version 2.
constexpr const char* kADMEntrySuite = "ADM Entry Suite";
// Version 2's layout has 41 slots, opening with Create, which takes the owning list and returns an
// ADMEntryRef.
constexpr ASInt32 kADMEntrySuiteVersion2 = 2;
// Slots 0 through 40, reserved ones included, so GetText, the last member, is at index 40.
constexpr int kADMEntrySuiteSlotCount = 41;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMEntrySuite2 {
    /*   0 */ ADMEntryRef (*Create)(ADMListRef list);
    /*   1 */ void (*Destroy)(ADMEntryRef entry);
    /*   2 */ void (*DefaultDraw)(ADMEntryRef entry, ADMDrawerRef drawer);
    /*   3 */ ASBoolean (*DefaultTrack)(ADMEntryRef entry, ADMTrackerRef tracker);
    /*   4 */ void (*DefaultNotify)(ADMEntryRef entry, ADMNotifierRef notifier);
    /*   5 */ ADMReservedProc reserved5;
    /*   6 */ ADMInt32 (*GetIndex)(ADMEntryRef entry);
    /*   7 */ ADMListRef (*GetList)(ADMEntryRef entry);
    /*   8 */ void (*SetID)(ADMEntryRef entry, ADMInt32 entryID);
    /*   9 */ ADMInt32 (*GetID)(ADMEntryRef entry);
    /*  10 */ void (*SetUserData)(ADMEntryRef entry, ADMUserData userData);
    /*  11 */ ADMUserData (*GetUserData)(ADMEntryRef entry);
    /*  12 */ void (*Select)(ADMEntryRef entry, ASBoolean select);
    /*  13 */ ASBoolean (*IsSelected)(ADMEntryRef entry);
    /*  14 */ ADMReservedProc reserved14;
    /*  15 */ ADMReservedProc reserved15;
    /*  16 */ void (*Enable)(ADMEntryRef entry, ASBoolean enable);
    /*  17 */ ASBoolean (*IsEnabled)(ADMEntryRef entry);
    /*  18 */ ADMReservedProc reserved18;
    /*  19 */ ASBoolean (*IsActive)(ADMEntryRef entry);
    /*  20 */ void (*Check)(ADMEntryRef entry, ASBoolean check);
    /*  21 */ ADMReservedProc reserved21;
    /*  22 */ void (*MakeSeparator)(ADMEntryRef entry, ASBoolean separator);
    /*  23 */ ADMReservedProc reserved23;
    /*  24 */ void (*GetLocalRect)(ADMEntryRef entry, ADMRect* localRect);
    /*  25 */ void (*GetBoundsRect)(ADMEntryRef entry, ADMRect* boundsRect);
    /*  26 */ ADMReservedProc reserved26;
    /*  27 */ ADMReservedProc reserved27;
    /*  28 */ ADMReservedProc reserved28;
    /*  29 */ ADMReservedProc reserved29;
    /*  30 */ void (*Invalidate)(ADMEntryRef entry);
    /*  31 */ ADMReservedProc reserved31;
    /*  32 */ ADMReservedProc reserved32;
    /*  33 */ void (*SetPictureID)(ADMEntryRef entry, ADMInt32 pictureID);
    /*  34 */ ADMInt32 (*GetPictureID)(ADMEntryRef entry);
    /*  35 */ ADMReservedProc reserved35;
    /*  36 */ ADMReservedProc reserved36;
    /*  37 */ ADMReservedProc reserved37;
    /*  38 */ ADMReservedProc reserved38;
    /*  39 */ void (*SetText)(ADMEntryRef entry, const char* text);
    /*  40 */ void (*GetText)(ADMEntryRef entry, char* text, ADMInt32 maxLength);
};
// The struct holds one function pointer per slot with no padding: 41 × 8 = 328 bytes on a 64-bit
// build. A member added or removed breaks the build here. The sizeof(void*) comparison assumes
// function pointers are the size of data pointers.
static_assert(sizeof(ADMEntrySuite2) == kADMEntrySuiteSlotCount * sizeof(void*), "one pointer per slot");
// Other code names the unversioned ADMEntrySuite. Changing version means updating this typedef
// along with the three constants above.
typedef ADMEntrySuite2 ADMEntrySuite;  // the version this plug-in uses
// This pins GetText at 40 × 8 = 320 bytes on a 64-bit build. It catches a member dropped before
// GetText and another added after it, which the size check alone would accept.
static_assert(offsetof(ADMEntrySuite2, GetText) == 40 * sizeof(void*), "slot 40");
