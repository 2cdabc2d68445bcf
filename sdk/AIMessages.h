// The messages the host sends to a plug-in: callers, selectors and message records.
#pragma once

#include "AIAnnotator.h"
#include "AIMenu.h"
#include "AINotifier.h"
#include "AITool.h"
#include "SPAccess.h"
#include "SPInterface.h"

// Callers and selectors besides "SP Access" and "SP Interface" (SPAccess.h, SPInterface.h).
constexpr const char* kCallerAIMenu = "AI Menu";
constexpr const char* kSelectorAIGoMenuItem = "AI Go";
constexpr const char* kSelectorAIUpdateMenuItem = "AI Update";

constexpr const char* kCallerAINotify = "AI Notifier";
constexpr const char* kSelectorAINotify = "AI Notify";

constexpr const char* kCallerAITool = "AI Tool";
constexpr const char* kSelectorAITrackToolCursor = "AI Track Cursor";
constexpr const char* kSelectorAIToolMouseDown = "AI Mouse Down";
constexpr const char* kSelectorAIToolMouseDrag = "AI Mouse Drag";
constexpr const char* kSelectorAIToolMouseUp = "AI Mouse Up";
constexpr const char* kSelectorAISelectTool = "AI Select";
constexpr const char* kSelectorAIReselectTool = "AI Reselect";
constexpr const char* kSelectorAIDeselectTool = "AI Deselect";

constexpr const char* kCallerAIAnnotation = "AI Annotation";
constexpr const char* kSelectorAIDrawAnnotation = "AI Draw";

// "AI Menu": the item chosen ("AI Go") or about to be shown ("AI Update").
struct AIMenuMessage {
    SPMessageData d;
    AIMenuItemHandle menuItem;
};

// "AI Notifier" / "AI Notify": which of the plug-in's notifiers fired, for what.
struct AINotifierMessage {
    SPMessageData d;
    AINotifierHandle notifier;
    const char* type;  // the host notification, e.g. kAIDocumentOpenedNotifier
    void* notifyData;  // what the notification carries (a document handle for a document event)
};

// Modifier keys held during a tool event.
constexpr ASInt32 kAIShiftKeyModifier = 1;
constexpr ASInt32 kAIOptionKeyModifier = 2;
constexpr ASInt32 kAICommandKeyModifier = 4;

// "AI Tool": one tool event.
struct AIToolMessage {
    SPMessageData d;
    AIToolHandle tool;
    AIRealPoint cursor;  // artwork coordinates
    ASInt32 modifiers;   // kAI…KeyModifier bits
};

// "AI Annotation" / "AI Draw": draw the annotations of one view.
struct AIAnnotatorMessage {
    SPMessageData d;
    AIAnnotatorHandle annotator;
    AIDocumentViewHandle view;
    AIAnnotatorDrawer* drawer;
};
