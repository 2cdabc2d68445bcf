// Undo suite: take back the changes of the current command.
#pragma once

#include "AIGeometry.h"

#define kAIUndoSuite "AI Undo Suite"
constexpr int32_t kAIUndoSuiteVersion = 1007;

struct AIUndoSuite {
    // Undoes every document change of the current command so far. Art it disposed comes back with the
    // same handles; art it created becomes invalid.
    ASErr (*UndoChanges)();
    // The name the host shows for undoing the current command.
    ASErr (*SetUndoText)(const char* undoText, const char* redoText);
    // Changes of the current command so far (0 when none).
    ASErr (*CountUndoChanges)(int32_t* count);
};
