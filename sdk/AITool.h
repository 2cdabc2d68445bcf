// The tool suite: tools that plug-ins add to the host's tool palette.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIToolSuite = "AI Tool Suite";
constexpr ASInt32 kAIToolSuiteVersion = 1013;

typedef struct _t_AIToolOpaque* AIToolHandle;
typedef ASInt32 AIToolType;  // a tool number: tools sharing one are shown in one palette slot

constexpr AIToolType kNoTool = -2;                    // "in no group / no tool set"
constexpr ASInt32 kToolWantsToTrackCursorOption = 1;  // the tool gets "AI Track Cursor"

struct AIAddToolData {
    const char* title;  // platform encoding
    const char* tooltip;
    ASInt32 normalIconResID;
    ASInt32 rolloverIconResID;
    AIToolType sameGroupAs;    // a tool number, or kNoTool for a group of its own
    AIToolType sameToolsetAs;  // a tool number, or kNoTool
};

struct AIToolSuite {
    ASErr (*AddTool)(SPPluginRef plugin, const char* name, const AIAddToolData* data, ASInt32 options,
                     AIToolHandle* tool);
    // The number of the tool whose name or title is the text. For a text that no tool bears the
    // host reserves a new number (a group of its own) and answers with it, without an error.
    ASErr (*GetToolNumberFromName)(const char* name, AIToolType* number);
    ASErr (*GetToolNumberFromHandle)(AIToolHandle tool, AIToolType* number);
    ASErr (*GetToolOptions)(AIToolHandle tool, ASInt32* options);
};
