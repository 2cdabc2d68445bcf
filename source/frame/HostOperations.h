// The host's pathfinder operations with the plug-in's fixed parameters, the stroke outline filter and
// the offset-path action.
#pragma once

#include <cstdint>

#include "AIPathfinder.h"

typedef int32_t PathfinderType;  // the host suite's operation number, 0..12

int32_t PlayPathfinderWithParams(PathfinderType type, AIPathfinderData* data);
int32_t PlayPathfinder(PathfinderType type);
int32_t PathUnite();
int32_t PathTrim();
int32_t PathMerge();
int32_t PathTrap();
int32_t PathOutline();
int32_t PathOffsetAction(float offset, const char* joinTag, float miterLimit);
