// The host's real type: the one place that decides it per deliverable.
#pragma once

#if defined(VELOSTA_REAL_IS_FLOAT)
typedef float AIReal;   // previous 64-bit host generation
#else
typedef double AIReal;  // newest host generation
#endif
