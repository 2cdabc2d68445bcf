// The condition grid of the tool and media dialog: one row per field of the condition type and three columns,
// each showing one condition of the selected media, with plus, minus, a scroll bar and the divide-cut pictures.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Creates the grid items of the current condition type.
void MakeListItem(ADMDialogRef dialog);
// Shows the media of a list entry, or hides the columns without one (entry null).
void ShowToolCondition(ADMDialogRef dialog, ADMEntryRef entry);
void SetToolToCondition(ADMDialogRef dialog, int64_t flatIndex, int column);
void SwitchShowHide(ADMDialogRef dialog, int column, bool show);
void ScrollbarShow(ADMDialogRef dialog, int repeatCount);
// Writes the shown columns back into the library; flatIndex is the selected media's first condition.
void UpdateChangedValue(ADMDialogRef dialog, int64_t flatIndex);
void ChangeBothSideCutIcon(ADMDialogRef dialog);

void MediaCheckBoxBehavior(ADMItemRef item);
void FirstChangeOperationBehavior(ADMItemRef item);
void ClickPlusMinusBehavior(ADMItemRef item);
void MediaScrollbarBehavior(ADMItemRef item);

void MediaMakeCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FirstChangeOperationNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PopupListNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ClickPlusMinusNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MediaScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SetTextToCharFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void SetTextColorDrawProc(ADMItemRef item, ADMDrawerRef drawer);
