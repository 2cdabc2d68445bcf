// Media files of the cut-condition types: the reading chain with its fallbacks, and writing the current file.
#pragma once

#include <cstdint>

#include "Commands.h"   // ReadMediaFile, WriteMediaFile

// File name proposed by the Export button, per cut-condition type.
extern const char* const kExportConditionFile[7];

// Forgets that an unreadable current file could not be set aside (tests start each case afresh).
void ResetMediaFileGuards();
