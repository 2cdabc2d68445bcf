// Colours and plain fills that the design tools give the art they make.
#include "ToolColors.h"

// Every other field stays zero from value-initialisation; the same holds in FourColor and
// ThreeColor.
AIColor GrayColor(AIReal gray) {
    AIColor c{};
    c.kind = kGrayColor;
    c.c.g.gray = gray;
    return c;
}

AIColor FourColor(AIReal cyan, AIReal magenta, AIReal yellow, AIReal black) {
    AIColor c{};
    c.kind = kFourColor;
    c.c.f = AIFourColorStyle{cyan, magenta, yellow, black};
    return c;
}

AIColor ThreeColor(AIReal red, AIReal green, AIReal blue) {
    AIColor c{};
    c.kind = kThreeColor;
    c.c.rgb = AIThreeColorStyle{red, green, blue};
    return c;
}

// Only fill, stroke paint and clip are set. The stroke settings and the rest of the style stay as
// passed in.
void SetPlainFill(AIPathStyle* style, const AIColor& color) {
    style->fillPaint = true;
    style->fill.color = color;
    style->strokePaint = false;
    style->clip = false;
}
