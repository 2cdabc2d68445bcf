// The "ADM Item Suite" version 4: Items: creation, events, timers, geometry, pictures, cursors, fonts, text and values.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// Name of the item procedure table, used with the version below. Its procedures all work on an
// ADMItemRef and cover creation, drawing, tracking and notify hooks, timers, geometry, pictures,
// cursors, tips, fonts, text and numeric values. Create's itemType argument is one of the item
// type names in ADMTypes.h, which the factory matches as exact text.
constexpr const char* kADMItemSuite = "ADM Item Suite";
// Version 4 fixes the 110-slot layout below. Reading a table of another version through
// ADMItemSuite4 would call procedures from the wrong slots.
constexpr ASInt32 kADMItemSuiteVersion4 = 4;
// Slots 0 through 109, reserved ones included. Most setters and getters sit on adjacent slots,
// such as SetIntValue at 88 and GetIntValue at 89. Float values, ranges and increments travel as
// ADMFloat in points whatever units SetUnits chose. SetMask and GetMask carry the 64-bit action
// mask, where bit n enables action n and bit 16 + n enables action -n. For example, button down
// (2) is 0x4, and button up (-2) is bit 18, 0x40000.
constexpr int kADMItemSuiteSlotCount = 110;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMItemSuite4 {
    /*   0 */ ADMItemRef (*Create)(ADMDialogRef dialog, ADMInt32 itemID, const char* itemType,
                                   const ADMRect* boundsRect, ADMItemInitProc initProc, ADMUserData userData);
    /*   1 */ void (*Destroy)(ADMItemRef item);
    /*   2 */ void (*SetDrawProc)(ADMItemRef item, ADMItemDrawProc drawProc);
    /*   3 */ ADMItemDrawProc (*GetDrawProc)(ADMItemRef item);
    /*   4 */ void (*DefaultDraw)(ADMItemRef item, ADMDrawerRef drawer);
    /*   5 */ void (*SetTrackProc)(ADMItemRef item, ADMItemTrackProc trackProc);
    /*   6 */ ADMItemTrackProc (*GetTrackProc)(ADMItemRef item);
    /*   7 */ ASBoolean (*DefaultTrack)(ADMItemRef item, ADMTrackerRef tracker);
    /*   8 */ void (*SetMask)(ADMItemRef item, ADMActionMask mask);
    /*   9 */ ADMActionMask (*GetMask)(ADMItemRef item);
    /*  10 */ void (*SetNotifyProc)(ADMItemRef item, ADMItemNotifyProc notifyProc);
    /*  11 */ ADMItemNotifyProc (*GetNotifyProc)(ADMItemRef item);
    /*  12 */ void (*DefaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
    /*  13 */ void (*SendNotify)(ADMItemRef item, const char* notifierType);
    /*  14 */ ADMReservedProc reserved14;
    /*  15 */ ADMReservedProc reserved15;
    /*  16 */ ADMReservedProc reserved16;
    /*  17 */ ADMReservedProc reserved17;
    /*  18 */ ADMTimerRef (*CreateTimer)(ADMItemRef item, ADMInt32 milliseconds, ADMActionMask abortMask,
                                         ADMItemTimerProc timerProc, ADMItemTimerAbortProc abortProc);
    /*  19 */ void (*AbortTimer)(ADMItemRef item, ADMTimerRef timer);
    /*  20 */ void (*SetUserData)(ADMItemRef item, ADMUserData userData);
    /*  21 */ ADMUserData (*GetUserData)(ADMItemRef item);
    /*  22 */ ADMInt32 (*GetID)(ADMItemRef item);
    /*  23 */ ADMDialogRef (*GetDialog)(ADMItemRef item);
    /*  24 */ ADMReservedProc reserved24;
    /*  25 */ ADMListRef (*GetList)(ADMItemRef item);
    /*  26 */ ADMItemRef (*GetChildItem)(ADMItemRef item, ADMInt32 childID);
    /*  27 */ ADMReservedProc reserved27;
    /*  28 */ SPPluginRef (*GetPluginRef)(ADMItemRef item);
    /*  29 */ ADMReservedProc reserved29;
    /*  30 */ const char* (*GetItemType)(ADMItemRef item);
    /*  31 */ void (*SetItemStyle)(ADMItemRef item, ADMItemStyle style);
    /*  32 */ ADMItemStyle (*GetItemStyle)(ADMItemRef item);
    /*  33 */ void (*Show)(ADMItemRef item, ASBoolean show);
    /*  34 */ ASBoolean (*IsVisible)(ADMItemRef item);
    /*  35 */ void (*Enable)(ADMItemRef item, ASBoolean enable);
    /*  36 */ ASBoolean (*IsEnabled)(ADMItemRef item);
    /*  37 */ void (*Activate)(ADMItemRef item, ASBoolean activate);
    /*  38 */ ASBoolean (*IsActive)(ADMItemRef item);  // whether the item's control holds the keyboard focus
    /*  39 */ ADMReservedProc reserved39;
    /*  40 */ ADMReservedProc reserved40;
    /*  41 */ void (*SetLocalRect)(ADMItemRef item, const ADMRect* localRect);
    /*  42 */ void (*GetLocalRect)(ADMItemRef item, ADMRect* localRect);
    /*  43 */ void (*SetBoundsRect)(ADMItemRef item, const ADMRect* boundsRect);
    /*  44 */ void (*GetBoundsRect)(ADMItemRef item, ADMRect* boundsRect);
    /*  45 */ void (*GetBestSize)(ADMItemRef item, ADMPoint* bestSize);
    /*  46 */ ADMReservedProc reserved46;
    /*  47 */ void (*Size)(ADMItemRef item, ADMInt32 width, ADMInt32 height);
    /*  48 */ void (*LocalToScreenPoint)(ADMItemRef item, ADMPoint* point);
    /*  49 */ void (*ScreenToLocalPoint)(ADMItemRef item, ADMPoint* point);
    /*  50 */ void (*LocalToScreenRect)(ADMItemRef item, ADMRect* rect);
    /*  51 */ void (*ScreenToLocalRect)(ADMItemRef item, ADMRect* rect);
    /*  52 */ void (*Invalidate)(ADMItemRef item);
    /*  53 */ ADMReservedProc reserved53;
    /*  54 */ void (*Update)(ADMItemRef item);
    /*  55 */ ASBoolean (*SetCursorID)(ADMItemRef item, SPPluginRef plugin, ADMInt32 cursorID);
    /*  56 */ void (*GetCursorID)(ADMItemRef item, SPPluginRef* plugin, ADMInt32* cursorID);
    /*  57 */ void (*SetPictureID)(ADMItemRef item, ADMInt32 pictureID);
    /*  58 */ ADMInt32 (*GetPictureID)(ADMItemRef item);
    /*  59 */ void (*SetSelectedPictureID)(ADMItemRef item, ADMInt32 pictureID);
    /*  60 */ ADMInt32 (*GetSelectedPictureID)(ADMItemRef item);
    /*  61 */ void (*SetDisabledPictureID)(ADMItemRef item, ADMInt32 pictureID);
    /*  62 */ ADMInt32 (*GetDisabledPictureID)(ADMItemRef item);
    /*  63 */ void (*SetTipString)(ADMItemRef item, const char* tip);
    /*  64 */ void (*GetTipString)(ADMItemRef item, char* tip, ADMInt32 maxLength);
    /*  65 */ ADMReservedProc reserved65;
    /*  66 */ ADMReservedProc reserved66;
    /*  67 */ ADMReservedProc reserved67;
    /*  68 */ ADMReservedProc reserved68;
    /*  69 */ ADMReservedProc reserved69;
    /*  70 */ void (*SetFont)(ADMItemRef item, ADMFont font);
    /*  71 */ ADMFont (*GetFont)(ADMItemRef item);
    /*  72 */ void (*SetText)(ADMItemRef item, const char* text);
    /*  73 */ void (*GetText)(ADMItemRef item, char* text, ADMInt32 maxLength);
    /*  74 */ ADMInt32 (*GetTextLength)(ADMItemRef item);
    /*  75 */ void (*SetMaxTextLength)(ADMItemRef item, ADMInt32 length);
    /*  76 */ ADMReservedProc reserved76;
    /*  77 */ ADMReservedProc reserved77;
    /*  78 */ ADMReservedProc reserved78;
    /*  79 */ ADMReservedProc reserved79;
    /*  80 */ void (*SetJustify)(ADMItemRef item, ADMJustify justify);
    /*  81 */ ADMJustify (*GetJustify)(ADMItemRef item);
    /*  82 */ void (*SetUnits)(ADMItemRef item, ADMUnits units);
    /*  83 */ ADMUnits (*GetUnits)(ADMItemRef item);
    /*  84 */ void (*SetPrecision)(ADMItemRef item, ADMInt32 precision);
    /*  85 */ ADMInt32 (*GetPrecision)(ADMItemRef item);
    /*  86 */ void (*SetBooleanValue)(ADMItemRef item, ASBoolean value);
    /*  87 */ ASBoolean (*GetBooleanValue)(ADMItemRef item);
    /*  88 */ void (*SetIntValue)(ADMItemRef item, ADMInt32 value);
    /*  89 */ ADMInt32 (*GetIntValue)(ADMItemRef item);
    /*  90 */ ADMReservedProc reserved90;
    /*  91 */ ADMReservedProc reserved91;
    /*  92 */ void (*SetFloatValue)(ADMItemRef item, ADMFloat value);
    /*  93 */ ADMFloat (*GetFloatValue)(ADMItemRef item);
    /*  94 */ void (*SetMinIntValue)(ADMItemRef item, ADMInt32 value);
    /*  95 */ ADMInt32 (*GetMinIntValue)(ADMItemRef item);
    /*  96 */ ADMReservedProc reserved96;
    /*  97 */ ADMReservedProc reserved97;
    /*  98 */ void (*SetMaxIntValue)(ADMItemRef item, ADMInt32 value);
    /*  99 */ ADMInt32 (*GetMaxIntValue)(ADMItemRef item);
    /* 100 */ void (*SetMinFloatValue)(ADMItemRef item, ADMFloat value);
    /* 101 */ ADMFloat (*GetMinFloatValue)(ADMItemRef item);
    /* 102 */ ADMReservedProc reserved102;
    /* 103 */ ADMReservedProc reserved103;
    /* 104 */ void (*SetMaxFloatValue)(ADMItemRef item, ADMFloat value);
    /* 105 */ ADMFloat (*GetMaxFloatValue)(ADMItemRef item);
    /* 106 */ void (*SetSmallIncrement)(ADMItemRef item, ADMFloat increment);
    /* 107 */ ADMFloat (*GetSmallIncrement)(ADMItemRef item);
    /* 108 */ void (*SetLargeIncrement)(ADMItemRef item, ADMFloat increment);
    /* 109 */ ADMFloat (*GetLargeIncrement)(ADMItemRef item);
};
// The struct must be exactly 110 function pointers with no padding: 110 × 8 = 880 bytes on a
// 64-bit build, 440 on a 32-bit one. Any member added or removed fails the build, reserved ones
// included. The sizeof(void*) comparison assumes function pointers are the size of data pointers.
static_assert(sizeof(ADMItemSuite4) == kADMItemSuiteSlotCount * sizeof(void*), "one pointer per slot");
// Other code uses the unversioned ADMItemSuite. Moving to another version is done here together
// with the name, version and slot-count constants above and the offset assert below.
typedef ADMItemSuite4 ADMItemSuite;  // the version this plug-in uses
// This pins GetLargeIncrement at 109 × 8 = 872 bytes on a 64-bit build. A slot dropped earlier
// would move it to 108 × 8 = 864 and fail here, even if a member added after it kept the total
// size right. Two members swapped with each other still pass both checks, so the slot numbers in
// the member comments must be kept in step by hand.
static_assert(offsetof(ADMItemSuite4, GetLargeIncrement) == 109 * sizeof(void*), "slot 109");
