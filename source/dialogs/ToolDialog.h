// The tool and media dialog: the media list of the current condition type, the default tool, and the buttons
// that edit, add, delete, copy, sort, import and export media.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ADMTypes.h"
#include "ToolDialogState.h"

// Init proc; the user datum is an int16_t*: on entry the index of the media to select first (negative: none),
// on OK the selected index or -1. Returns 0 or the code it has shown.
ASErr ToolDlgInitProc(ADMDialogRef dialog);

// Flat condition index of a list entry's first condition (a negative index stays as it is), and back.
int64_t countsIndexPlace(int64_t entryIndex);
void GetIndexRepeatCount(int64_t flatIndex, int64_t* media, int64_t* condition);

// The selected entry of the media list and its index (-1 without one).
ADMEntryRef SelectedMediaEntry(ADMDialogRef dialog);
int64_t SelectedMediaIndex(ADMDialogRef dialog);
// Writes the shown conditions of the selected media back into the library, when one is selected.
void WriteBackShownMedia(ADMDialogRef dialog);

void UpdateMediaList(ADMDialogRef dialog);
void UpdateRepeatInfo(ADMDialogRef dialog);
void ChangeButtonEnable(ADMDialogRef dialog);

void MediaDummyNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MediaOKButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MediaCancelButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void EditButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void AddButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void DeleteButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CopyButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SortButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ImportButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ExportButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ListBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MediaListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier);
ASBoolean MediaListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker);
void BWMediaListDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
void MinimumLineLengthHelpNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MinimumLineAngleHelpNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// The default name that Add proposes: the text of "<kDefaultMedia>" with n = 1, 2, ... until no media of the
// current type has that name. The text is never a format: its first integer conversion takes n, and a text
// without one gets " n" appended. After kMaxConditionsPerMedia * 100 tries the last candidate is returned.
void MakeDefaultMediaName(char* name, size_t size);

// The media-name dialog: user datum a condition index; mediaName holds the proposed and the accepted name.
ASErr MediaMakeDlgInitProc(ADMDialogRef dialog);
void MediaMakeOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
// Runs the media-name dialog; true on OK.
bool RunMediaMakeDialog(intptr_t conditionIndex);
