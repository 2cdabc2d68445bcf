// Shape-construction suite: new closed paths of simple shapes, placed above all art of the current layer.
#pragma once

#include "AIGeometry.h"

#define kAIShapeConstructionSuite "AI Shape Construction Suite"
constexpr int32_t kAIShapeConstructionSuiteVersion = 1006;

struct AIShapeConstructionSuite {
    // Axis-parallel rectangle of four corner anchors from (left, top), counter-clockwise when reversed.
    ASErr (*NewRect)(AIReal top, AIReal left, AIReal bottom, AIReal right, ASBoolean reversed, AIArtHandle* art);
    // A square of the given side centred on centre.
    ASErr (*NewCenteredSquare)(const AIRealPoint* centre, AIReal side, AIArtHandle* art);
    // A regular polygon of numSides (3 or more) corners on a circle of radius around centre, the first
    // corner straight above the centre.
    ASErr (*NewRegularPolygon)(int32_t numSides, const AIRealPoint* centre, AIReal radius, AIArtHandle* art);
    // An ellipse of four curves inside the rectangle.
    ASErr (*NewOval)(AIReal top, AIReal left, AIReal bottom, AIReal right, AIArtHandle* art);
};
