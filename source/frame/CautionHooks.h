// The cautions and messages of the dialogs, for the lower layers that must ask or tell the user.
// `InstallDialogServices` (source/dialogs/DialogServices.cpp) fills it at start-up; until then both raise
// kFunctionNotSupportErr. No member is ever null.
#pragma once

#include <cstdint>

typedef int32_t CautionID;

struct CautionHooks {
    // The caution with a "don't show again" box (true when confirmed) and the plain message.
    bool (*caution2)(CautionID id, bool* showAgain, bool showCancel);
    void (*message)(CautionID id);
};

extern CautionHooks gCautionHooks;
