// Media files of the cut-condition types: the reading chain with its fallbacks, and writing the current file.
#pragma once

#include <cstdint>

// Reads the media list of a cut-condition type from its current file, falling back to the default file.
int32_t ReadMediaFile(int16_t type);
// Writes the media list of a cut-condition type to its current file.
int32_t WriteMediaFile(int16_t type);
// File name proposed by the Export button, per cut-condition type.
extern const char* const kExportConditionFile[7];

// Forgets that an unreadable current file could not be set aside (tests start each case afresh).
void ResetMediaFileGuards();

// Shows, in one alert, what reading or importing the libraries left to tell the person (values brought
// within their limits, a library that was kept or set aside or restored); nothing when there is nothing.
void ShowConditionNotices();
