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
#include "HostSuites.h"
#include "Memory.h"
#include "TextConversion.h"

// The item of a dialog by id; a missing item raises kUnknownErr into the caller's frame.
inline ADMItemRef DialogItem(ADMDialogRef dialog, int32_t itemID) {
    ADMItemRef item = sADMDialog->GetItem(dialog, itemID);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

inline bool IsUserChanged(ADMNotifierRef notifier) {
    return notifier != nullptr && sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier);
}

// Runs a procedure's work in its own handler frame and shows a raised code once (never a cancel).
// Returns the code.
template <class Body>
int32_t RunHandler(Body&& body) {
    int32_t error = WithExceptionFrame(std::forward<Body>(body));
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
    return error;
}

// Copies an 8-bit text into a fixed field of `size` bytes, terminating zero included: a longer text is cut
// on a character boundary of the running language's encoding.
inline void CopyField(char* field, size_t size, const char* text) {
    CopyIntoField(field, size, text != nullptr ? text : "", FieldFit::CutLanguageCharacter);
}
