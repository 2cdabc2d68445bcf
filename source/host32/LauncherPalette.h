// The launcher of the 32-bit generations: a floating palette of the host's dialog manager with the sixteen
// command buttons, keeping its own corner and visibility in the plug-in's preferences.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIMessages.h"
#include "AIPreference.h"

// The palette's size. The bottom row of buttons ends at 78, so the palette is 84 high, as its layout.
constexpr int32_t kLauncherPaletteWidth = 206;
constexpr int32_t kLauncherPaletteHeight = 84;
constexpr int32_t kLauncherPaletteDialogID = 16061;

// Creates the palette (once, at the application-started notification) into g->launcherPanel; always 0.
// A palette that the dialog manager cannot create leaves g->launcherPanel null.
int32_t CreateLauncherDialog(AINotifierMessage* message);
ASErr LauncherDlgInitProc(ADMDialogRef dialog);
void LauncherDlgDestroyProc(ADMDialogRef dialog);
void LauncherNotifyProc(ADMItemRef item, ADMNotifierRef notifier);

// A point preference under the plug-in's prefix. A missing key leaves the point as the caller preset it.
int32_t GetPointPreference(const char* key, AIPreferencePoint* point);
int32_t PutPointPreference(const char* key, AIPreferencePoint point);
