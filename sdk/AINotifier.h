// The notifier suite: plug-ins ask to hear of host events by the event's notification name.
#pragma once

#include "SPTypes.h"

constexpr const char* kAINotifierSuite = "AI Notifier Suite";
constexpr ASInt32 kAINotifierSuiteVersion = 1004;

typedef struct _t_AINotifierOpaque* AINotifierHandle;

constexpr const char* kAIApplicationStartedNotifier = "AI Application Started Notifier";
constexpr const char* kAIDocumentOpenedNotifier = "AI Document Opened Notifier";

struct AINotifierSuite {
    // Registers name (the plug-in's own label) for the host notification type; starts active.
    ASErr (*AddNotifier)(SPPluginRef plugin, const char* name, const char* type, AINotifierHandle* notifier);
    // An inactive notifier gets no deliveries until it is set active again.
    ASErr (*SetNotifierActive)(AINotifierHandle notifier, ASBoolean active);
    ASErr (*IsNotifierActive)(AINotifierHandle notifier, ASBoolean* active);
};
