// Colours and plain fills that the design tools give the art they make.
#pragma once

#include "AIPathStyle.h"

AIColor GrayColor(AIReal gray);  // 0 white, 1 black
AIColor FourColor(AIReal cyan, AIReal magenta, AIReal yellow, AIReal black);
AIColor ThreeColor(AIReal red, AIReal green, AIReal blue);

// The style painted with a fill of the colour alone: fill on, stroke and clipping off; the rest is kept.
void SetPlainFill(AIPathStyle* style, const AIColor& color);
