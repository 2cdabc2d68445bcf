// Trapping: each colour of a filled artwork grows slightly under the colours stacked above it, so that a
// printed job shows no gaps where colours meet. The colour order is asked for in a dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AIPathStyle.h"

constexpr ADMInt32 kTrappingDialogHostID = 16062;
constexpr int32_t kTrapArtVanishedErr = 30;    // a trap art was gone before the final ordering
constexpr int32_t kTrapGroupVanishedErr = 40;  // the trap group was gone before the final ordering
constexpr size_t kColorTitleSize = 104;
constexpr size_t kCustomColorTitleBytes = 100;

// The menu command; shows its own errors and undoes everything on a failure or a cancel.
void Trapping();

// The colours of the arts, the dialog, and the trap records in the chosen order. Dropped arts become null.
int32_t ChangeColorOrder(AIArtHandle** arts, long count);
// Every selected path and compound path, from the last match to the first, without the members of
// compound paths; the array grows with SetMemory and the caller frees it with MyDisposePtr.
int32_t GetSelectedPathArt(AIArtHandle** arts, long* count);
int32_t StrokeCheck();
// A compound path answers with its first member's style and passes a style on to every member.
int32_t GetPathStyle(AIArtHandle art, AIPathStyle* style);
int32_t SetPathStyle(AIArtHandle art, const AIPathStyle* style);
// The title of a colour as the dialog lists it (title holds kColorTitleSize bytes); a custom colour's name
// in the running language's encoding, cut to kCustomColorTitleBytes bytes at a character boundary.
void MakeColorTitle2(const AIColor& color, char* title);

ASErr ColorOrderDlgInitProc(ADMDialogRef dialog);
void ColorOrderOKProc(ADMItemRef item, ADMNotifierRef notifier);
void TrapColorEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
ASBoolean ColorListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker);
void DragFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer);
bool IsInRect(const ADMRect& rect);

// The trap record index a tag value names: a whole decimal number below count; -1 for anything else.
int64_t TrapIndexOfTag(const char* value, int64_t count);
