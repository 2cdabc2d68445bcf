// The panel suite: floating panels that the host manages for a plug-in.
#pragma once

#include "SPTypes.h"

constexpr const char* kAIPanelSuite = "AI Panel Suite";
constexpr ASInt32 kAIPanelSuiteVersion = 1002;

typedef struct _t_AIPanelOpaque* AIPanelRef;
typedef struct _t_AIPanelFlyoutMenuOpaque* AIPanelFlyoutMenuRef;
typedef void* AIPanelPlatformWindow;  // the panel's content window of the platform

struct AIPanelSize {
    ASInt32 width;
    ASInt32 height;
};

struct AIPanelSuite {
    // A new panel starts hidden.
    ASErr (*Create)(SPPluginRef plugin, const char* identifier, const char* title, ASInt32 stateCount,
                    const AIPanelSize* minimumSize, ASBoolean resizable, AIPanelFlyoutMenuRef flyoutMenu,
                    void* userData, AIPanelRef* panel);
    ASErr (*Destroy)(AIPanelRef panel);
    ASErr (*Show)(AIPanelRef panel, ASBoolean show);
    ASErr (*IsShown)(AIPanelRef panel, ASBoolean* shown);
    ASErr (*GetPlatformWindow)(AIPanelRef panel, AIPanelPlatformWindow* window);
};
