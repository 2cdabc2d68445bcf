// The dialog layer the plug-in runs on, and the launcher it shows there. The build picks one file:
// DialogLayerOwn.cpp (the plug-in's own layer over the toolkit, the launcher a host panel) or
// DialogLayerHost.cpp (the host's dialog manager, the launcher a floating palette of it).
#pragma once

#include <cstdint>

#include "AIMessages.h"

// Start-up: makes the dialog layer usable. False when the toolkit cannot start (no display); the plug-in
// then abandons its start-up. The own layer also saves the process locale and switches to "C".
bool StartDialogLayer();
// Shut-down: the launcher is destroyed, then the layer's exit handler runs.
void StopDialogLayer();
// Whether dialogs of ours can show now.
bool DialogLayerRunning();
// The acquirer of the dialog-manager suites that the plug-in serves itself; null when the host serves them.
int32_t (*OwnDialogSuiteAcquirer())(const char* name, int32_t version, void* suitePointer);

// Fills the frame's hooks that the dialog layer's generation decides (the progress display, the system's
// language).
void InstallDialogLayerHooks();

// The launcher: created at the application-started notification (the result is dropped), shown or hidden
// by its menu item, destroyed at shut-down.
int32_t CreateLauncherDialog(AINotifierMessage* message);
bool IsLauncherShown();
void ShowLauncher(bool show);
void DestroyLauncher();
