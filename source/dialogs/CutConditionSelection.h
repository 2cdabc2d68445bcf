// The cut condition of each entry of the plot dialog's separation list (colours or layers): checks, menus
// of the media or tool choices, and the popup of one entry.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// False when the shown list assigns media and an entry in use has none.
bool CheckCutConditionSelect();
void SetCutConditionAll(const char* name);
void SetCutConditionName(int64_t entryIndex, const char* name);
// The condition name of an entry of the shown list; null without a colour or layer list.
const char* GetCutConditionName(int64_t entryIndex);
void CheckCutConditionExist();
void ResetCutConditionAll();
// Appends the choices of the shown list's column to a menu; *nextID is the first id and moves on by one
// per entry; with check set, the entry reading currentName is checked.
void AddCutConditionMenu(ADMListRef menu, int32_t* nextID, bool check, const char* currentName);
int32_t SelectCutCondition(int64_t entryIndex, const ADMPoint* point);
