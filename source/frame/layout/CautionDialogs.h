// Caution, message and help dialogs: small modal dialogs that show a caution's language text.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

typedef int32_t CautionID;

// OK and Cancel; true when the user confirmed. An id without a caution shows nothing and returns false.
bool Caution(CautionID id);
// The same dialog with the language text of a message tag of its own (a caution whose shared text would
// mislead where it is asked).
bool CautionTag(const char* tag);
// OK (and Cancel when showCancel is set) with a "don't show again" check box: showAgain becomes false
// when the box was ticked, true otherwise; untouched for an id without a caution (which returns false).
bool Caution2(CautionID id, bool* showAgain, bool showCancel);
// OK only.
void Caution3(CautionID id);
// A message without an icon, OK only.
void NoIconMessage(CautionID id);
void Message(CautionID id);
// One of the help layouts (the limit-length or limit-angle help), closed with its button.
void HelpDialog(int32_t dialogID);

ASErr CautionInitProc(ADMDialogRef dialog);
ASErr Caution2InitProc(ADMDialogRef dialog);
ASErr Caution3InitProc(ADMDialogRef dialog);
ASErr NoIconMsgInitProc(ADMDialogRef dialog);
ASErr HelpDlgInitProc(ADMDialogRef dialog);
void CautionCheckNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
