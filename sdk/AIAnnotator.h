// The annotator suites: plug-ins that draw marks over the document view, and the drawer they draw with.
#pragma once

#include "AIGeometry.h"

constexpr const char* kAIAnnotatorSuite = "AI Annotator Suite";
constexpr ASInt32 kAIAnnotatorSuiteVersion = 1006;
constexpr const char* kAIAnnotatorDrawerSuite = "AI Annotator Drawer Suite";
constexpr ASInt32 kAIAnnotatorDrawerSuiteVersion = 1005;

typedef struct _t_AIAnnotatorOpaque* AIAnnotatorHandle;
typedef struct _t_AIAnnotatorDrawer AIAnnotatorDrawer;  // a drawing target handed over with "AI Draw"

// 16 bits per component.
struct AIAnnotatorColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

struct AIAnnotatorSuite {
    // A new annotator starts active.
    ASErr (*AddAnnotator)(SPPluginRef plugin, const char* name, AIAnnotatorHandle* annotator);
    ASErr (*SetAnnotatorActive)(AIAnnotatorHandle annotator, ASBoolean active);
    ASErr (*GetAnnotatorActive)(AIAnnotatorHandle annotator, ASBoolean* active);
    // Asks for a redraw of the annotations inside rect (view coordinates, pixels) of the view.
    ASErr (*InvalAnnotationRect)(AIDocumentViewHandle view, const AIRect* rect);
};

struct AIAnnotatorDrawerSuite {
    ASErr (*SetColor)(AIAnnotatorDrawer* drawer, const AIAnnotatorColor* color);
    // Rectangles in view coordinates; fill true paints the inside, false only the outline.
    ASErr (*DrawRect)(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill);
    ASErr (*DrawEllipse)(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill);
};
