// The edge of a dialog's procedures: whether a notification is the person's change, and the work of a procedure
// in a handler frame of its own that shows what it raises once (never a cancel).
#pragma once

#include <cstdint>
#include <utility>

#include "ADMItem.h"
#include "ADMNotifier.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"

// True for "ADM User Changed Notifier".
inline bool IsUserChanged(ADMNotifierRef notifier) {
    return notifier != nullptr && sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier);
}

// The item's default notification first, then whether the person changed it: how most notify procedures begin.
inline bool DefaultNotifyIsUserChanged(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    return IsUserChanged(notifier);
}

// Shows a code that a procedure raised; a cancel and success show nothing.
inline void ShowRaisedError(int32_t error) {
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
}

// Runs a procedure's work in its own handler frame and shows a raised code once. Returns the code.
template <class Body>
int32_t RunHandler(Body&& body) {
    const int32_t error = WithExceptionFrame(std::forward<Body>(body));
    ShowRaisedError(error);
    return error;
}
