// Action manager suite: parameter blocks and the playing of recorded host actions by name.
#pragma once

#include "AIGeometry.h"

#define kAIActionManagerSuite "AI Action Manager Suite"
constexpr int32_t kAIActionManagerSuiteVersion = 1005;

typedef struct _t_AIActionParamValueOpaque* AIActionParamValueRef;
typedef uint32_t AIActionParamKeyID;  // four characters, as VelostaFourCC("ofst")

// How an action asks for its parameters when played.
enum AIActionDialogStatus : int32_t {
    kActionDialogNone = 0,  // as recorded
    kActionDialogOn = 1,    // show the action's dialog
    kActionDialogPartial = 2,
    kActionDialogOff = 3  // never show a dialog: play with the given values
};

// The offset action: distance 'ofst' (real, points), miter limit 'mitr' (real), join 'jntp' (enumerated:
// 0 round, 1 bevel, 2 miter). A positive distance grows a clockwise path.
#define kAIOffsetPathAction "ai_plugin_offset"
constexpr AIActionParamKeyID kAIOffsetPathDistanceKey = (AIActionParamKeyID)VelostaFourCC("ofst");
constexpr AIActionParamKeyID kAIOffsetPathMiterLimitKey = (AIActionParamKeyID)VelostaFourCC("mitr");
constexpr AIActionParamKeyID kAIOffsetPathJoinKey = (AIActionParamKeyID)VelostaFourCC("jntp");
enum AIOffsetPathJoin : int32_t { kOffsetJoinRound = 0, kOffsetJoinBevel = 1, kOffsetJoinMiter = 2 };

constexpr ASErr kAIActionNotFoundError = VelostaFourCC("ANF?");      // no action of that name
constexpr ASErr kAIActionParamMissingError = VelostaFourCC("APM?");  // a required key is missing

struct AIActionManagerSuite {
    ASErr (*NewParamValue)(AIActionParamValueRef* out);
    ASErr (*DeleteParamValue)(AIActionParamValueRef value);  // null is ignored
    ASErr (*SetReal)(AIActionParamValueRef value, AIActionParamKeyID key, AIReal real);
    ASErr (*GetReal)(AIActionParamValueRef value, AIActionParamKeyID key, AIReal* out);
    ASErr (*SetEnumerated)(AIActionParamValueRef value, AIActionParamKeyID key, const char* name, ASInt32 enumValue);
    ASErr (*GetEnumerated)(AIActionParamValueRef value, AIActionParamKeyID key, ASInt32* out);
    // Plays the named action on the current document and selection.
    ASErr (*PlayActionEvent)(const char* eventName, ASInt32 dialogStatus, AIActionParamValueRef params);
};
