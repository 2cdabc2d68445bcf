// The firmware-update wizard and the link items shared with the about box.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

constexpr ADMInt32 kFWUpdateDialogHostID = 16068;
constexpr uint16_t kFWUpdatePageCount = 7;

ASErr FWUpdateDlgInitProc(ADMDialogRef dialog);
// Shows the page the wizard is on; a page outside 1 to 7 raises kUnknownErr.
int32_t PageChange(ADMDialogRef dialog);
uint16_t FWUpdateCurrentPage();

void FWUpdateNextButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FWUpdateBackButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FWUpdateSelectButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FWUpdateSetupButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FWUpdateExecuteButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
ASBoolean FileNameEditTrackProc(ADMItemRef item, ADMTrackerRef tracker);
bool TextCheck(ADMItemRef item);

// A text item that is a web link: drawn blue and underlined; a click opens its text.
void JumpURLNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void JumpURLDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void FWUpdatePageTitleDrawProc(ADMItemRef item, ADMDrawerRef drawer);
