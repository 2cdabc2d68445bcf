// Cut-condition commands: the TPL-IIc text that sets tool, speed, pressure, offset and milling values.
#pragma once

#include <cstdint>

constexpr long kConditionCommandSize = 128;  // out buffers of MakeCutConditionCommand

// Writes the command for list entry name (may be null: the default or current condition) and
// condition number into out (128 bytes), or the empty text when nothing needs to be sent. A command
// that would not fit 128 bytes is refused with kCutConditionFileFormatErr and out left empty.
int32_t MakeCutConditionCommand(const char* name, long number, char* out);
void ClearCurrentCutCondition();
bool IsValidCutConditionName(const char* name);
