// The host's real type, as the generation switch decides it.
#pragma once

#include "HostGeneration.h"

#if defined(VELOSTA_REAL_IS_FLOAT)
typedef float AIReal;  // every generation before the newest
#else
typedef double AIReal;  // newest host generation
#endif
