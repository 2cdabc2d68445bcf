// The application-context suite: the host's window and the plug-in context around calls from outside a message.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIContextSuite = "AI Context Suite";
constexpr ASInt32 kAIContextSuiteVersion = 1007;

typedef struct _t_AIAppContextOpaque* AIAppContextHandle;
typedef void* AIWindowRef;

struct AIAppContextSuite {
    // The host application's main platform window (null when it has none).
    ASErr (*GetPlatformAppWindow)(AIWindowRef* window);
    // Makes plugin the current plug-in until the matching pop; pushes nest.
    ASErr (*PushAppContext)(SPPluginRef plugin, AIAppContextHandle* context);
    // Pops must come in the reverse order of the pushes; another gives kSPBadParameterError.
    ASErr (*PopAppContext)(AIAppContextHandle context);
};
