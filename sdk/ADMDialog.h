// The "ADM Dialog Suite" version 3: Dialogs: creation, the modal loop, geometry, items by id, default and cancel items.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

// The suite is found by this name together with the version below. The struct's slot layout
// belongs to version 3 only, so a different version calls for a different struct.
constexpr const char* kADMDialogSuite = "ADM Dialog Suite";
// Must match the version whose slots ADMDialogSuite3 lists, since a caller reads the suite only
// through that struct's member offsets.
constexpr ASInt32 kADMDialogSuiteVersion3 = 3;
// The suite has slots 0 to 77, and the struct holds one member per slot, reserved ones included.
// Counting them in one place lets the static_asserts below compare the struct's size against this
// number.
constexpr int kADMDialogSuiteSlotCount = 78;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMDialogSuite3 {
    /*   0 */ ADMDialogRef (*Create)(SPPluginRef plugin, const char* name, ADMInt32 dialogID, ADMDialogStyle style,
                                     ADMDialogInitProc initProc, ADMUserData userData);
    /*   1 */ ADMInt32 (*Modal)(SPPluginRef plugin, const char* name, ADMInt32 dialogID, ADMDialogStyle style,
                                ADMDialogInitProc initProc, ADMUserData userData);
    /*   2 */ ADMReservedProc reserved2;
    /*   3 */ void (*Destroy)(ADMDialogRef dialog);
    /*   4 */ void (*SetDrawProc)(ADMDialogRef dialog, ADMDialogDrawProc drawProc);
    /*   5 */ ADMDialogDrawProc (*GetDrawProc)(ADMDialogRef dialog);
    /*   6 */ void (*DefaultDraw)(ADMDialogRef dialog, ADMDrawerRef drawer);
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
    /*  17 */ ADMReservedProc reserved17;
    /*  18 */ void (*SetDestroyProc)(ADMDialogRef dialog, ADMDialogDestroyProc destroyProc);
    /*  19 */ ADMDialogDestroyProc (*GetDestroyProc)(ADMDialogRef dialog);
    /*  20 */ ADMTimerRef (*CreateTimer)(ADMDialogRef dialog, ADMInt32 milliseconds, ADMActionMask abortMask,
                                         ADMDialogTimerProc timerProc, ADMDialogTimerAbortProc abortProc);
    /*  21 */ ADMReservedProc reserved21;
    /*  22 */ void (*SetUserData)(ADMDialogRef dialog, ADMUserData userData);
    /*  23 */ ADMUserData (*GetUserData)(ADMDialogRef dialog);
    /*  24 */ ADMReservedProc reserved24;
    /*  25 */ ADMReservedProc reserved25;
    /*  26 */ SPPluginRef (*GetPluginRef)(ADMDialogRef dialog);
    /*  27 */ ADMWindowRef (*GetWindowRef)(ADMDialogRef dialog);
    /*  28 */ ADMReservedProc reserved28;
    /*  29 */ ADMReservedProc reserved29;
    /*  30 */ void (*Show)(ADMDialogRef dialog, ASBoolean show);
    /*  31 */ ASBoolean (*IsVisible)(ADMDialogRef dialog);
    /*  32 */ ADMReservedProc reserved32;
    /*  33 */ ADMReservedProc reserved33;
    /*  34 */ ADMReservedProc reserved34;
    /*  35 */ ADMReservedProc reserved35;
    /*  36 */ void (*SetLocalRect)(ADMDialogRef dialog, const ADMRect* localRect);
    /*  37 */ void (*GetLocalRect)(ADMDialogRef dialog, ADMRect* localRect);
    /*  38 */ void (*SetBoundsRect)(ADMDialogRef dialog, const ADMRect* boundsRect);
    /*  39 */ void (*GetBoundsRect)(ADMDialogRef dialog, ADMRect* boundsRect);
    /*  40 */ void (*Move)(ADMDialogRef dialog, ADMInt32 x, ADMInt32 y);
    /*  41 */ void (*Size)(ADMDialogRef dialog, ADMInt32 width, ADMInt32 height);
    /*  42 */ ADMReservedProc reserved42;
    /*  43 */ ADMReservedProc reserved43;
    /*  44 */ ADMReservedProc reserved44;
    /*  45 */ ADMReservedProc reserved45;
    /*  46 */ void (*Invalidate)(ADMDialogRef dialog);
    /*  47 */ ADMReservedProc reserved47;
    /*  48 */ void (*Update)(ADMDialogRef dialog);
    /*  49 */ ADMReservedProc reserved49;
    /*  50 */ ADMReservedProc reserved50;
    /*  51 */ ADMReservedProc reserved51;
    /*  52 */ ADMReservedProc reserved52;
    /*  53 */ void (*SetText)(ADMDialogRef dialog, const char* text);
    /*  54 */ ADMReservedProc reserved54;
    /*  55 */ ADMReservedProc reserved55;
    /*  56 */ ADMReservedProc reserved56;
    /*  57 */ ADMReservedProc reserved57;
    /*  58 */ ADMReservedProc reserved58;
    /*  59 */ ADMReservedProc reserved59;
    /*  60 */ ADMReservedProc reserved60;
    /*  61 */ ADMReservedProc reserved61;
    /*  62 */ ADMReservedProc reserved62;
    /*  63 */ ADMReservedProc reserved63;
    /*  64 */ ADMReservedProc reserved64;
    /*  65 */ ADMReservedProc reserved65;
    /*  66 */ ADMReservedProc reserved66;
    /*  67 */ ADMReservedProc reserved67;
    /*  68 */ ADMItemRef (*GetItem)(ADMDialogRef dialog, ADMInt32 itemID);
    /*  69 */ ADMItemRef (*CreateItem)(ADMDialogRef dialog, ADMInt32 itemID, const char* itemType,
                                       const ADMRect* boundsRect, ADMItemInitProc initProc, ADMUserData userData);
    /*  70 */ ADMReservedProc reserved70;
    /*  71 */ ADMReservedProc reserved71;
    /*  72 */ ADMReservedProc reserved72;
    /*  73 */ void (*SetDefaultItemID)(ADMDialogRef dialog, ADMInt32 itemID);
    /*  74 */ ADMInt32 (*GetDefaultItemID)(ADMDialogRef dialog);
    /*  75 */ void (*SetCancelItemID)(ADMDialogRef dialog, ADMInt32 itemID);
    /*  76 */ ADMInt32 (*GetCancelItemID)(ADMDialogRef dialog);
    /*  77 */ void (*EndModal)(ADMDialogRef dialog, ADMInt32 modalResultID, ASBoolean cancelling);
};
// If a reserved member were missing, every later member would move down a slot, and a call such as
// GetItem (slot 68) would read a neighbouring slot's pointer. This check stops the build then.
// Example: on a 64-bit build 78 pointers make 624 bytes.
static_assert(sizeof(ADMDialogSuite3) == kADMDialogSuiteSlotCount * sizeof(void*), "one pointer per slot");
// Code uses this name, so moving to another suite version is made here and in the checks around
// it.
typedef ADMDialogSuite3 ADMDialogSuite;  // the version this plug-in uses
// This pins EndModal at slot 77, 616 bytes in on a 64-bit build. It catches a layout where one
// slot was lost earlier and one added elsewhere, which leaves the total size unchanged and so
// passes the size check.
static_assert(offsetof(ADMDialogSuite3, EndModal) == 77 * sizeof(void*), "slot 77");
