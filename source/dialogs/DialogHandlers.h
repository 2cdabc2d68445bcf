// Small helpers of the dialogs' procedures: items by id, the handler frame at a procedure's edge, fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HandlerEdges.h"
#include "HostSuites.h"
#include "Memory.h"
#include "TextConversion.h"

// The item of a dialog by id; a missing item raises kUnknownErr into the caller's frame.
inline ADMItemRef DialogItem(ADMDialogRef dialog, int32_t itemID) {
    ADMItemRef item = sADMDialog->GetItem(dialog, itemID);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

// Copies an 8-bit text into a fixed field of `size` bytes, terminating zero included: a longer text is cut
// on a character boundary of the running language's encoding.
inline void CopyField(char* field, size_t size, const char* text) {
    CopyIntoField(field, size, text != nullptr ? text : "", FieldFit::CutLanguageCharacter);
}
