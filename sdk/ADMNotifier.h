// The "ADM Notifier Suite" version 1: Notifiers handed to notify procedures.
#pragma once

#include <cstddef>

#include "ADMTypes.h"

constexpr const char* kADMNotifierSuite = "ADM Notifier Suite";
constexpr ASInt32 kADMNotifierSuiteVersion1 = 1;
constexpr int kADMNotifierSuiteSlotCount = 4;

// One member per slot of the published suite, in slot order; reserved slots stay null.
struct ADMNotifierSuite1 {
    /*   0 */ ADMItemRef (*GetItem)(ADMNotifierRef notifier);
    /*   1 */ ADMDialogRef (*GetDialog)(ADMNotifierRef notifier);
    /*   2 */ ASBoolean (*IsNotifierType)(ADMNotifierRef notifier, const char* notifierType);
    /*   3 */ void (*GetNotifierType)(ADMNotifierRef notifier, char* notifierType, ADMInt32 maxLength);
};
static_assert(sizeof(ADMNotifierSuite1) == kADMNotifierSuiteSlotCount * sizeof(void*), "one pointer per slot");
typedef ADMNotifierSuite1 ADMNotifierSuite;  // the version this plug-in uses
static_assert(offsetof(ADMNotifierSuite1, GetNotifierType) == 3 * sizeof(void*), "slot 3");
