// Services of the plug-in's higher layers that the lower ones call: the entry fills them at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MacOSStandIns.h"

// The settings dialog's tab sets (its user datum): every tab, and the communication tab alone.
constexpr intptr_t kSettingTabAll = 31;  // plotter, communication, plot dialog, cautions, others
constexpr intptr_t kSettingTabCommunication = 2;

// A progress display of the plug-in's own (the 32-bit generations' progress dialog): the five calls of
// Progress.h forward to it. Every member is set.
struct ProgressProcs {
    void (*open)();
    void (*setText)(const char* text);
    void (*update)(int32_t current, int32_t maximum);
    bool (*cancel)();
    void (*close)();
};

// Each member may be null (a test of a lower layer, or a start-up that has not reached it): the caller then
// does what its comment says.
struct FrameHooks {
    // Whether the GUI toolkit is up. Null: it is not, and alerts go through the host's own alert.
    bool (*isToolkitRunning)();
    // Opens the settings dialog modally on the tab set given (its user datum). Null: nothing opens.
    void (*openSettingsDialog)(intptr_t tabs);
    // Runs the command of a launcher button by its code. Null: the button does nothing.
    void (*runLauncherCommand)(int32_t code);
    // Acquires a dialog-manager suite that the plug-in serves itself: 0 with *suitePointer set, or an error.
    // Null: only the host's suites are acquired.
    int32_t (*acquireOwnSuite)(const char* name, int32_t version, void* suitePointer);
    // The progress display of the plug-in's own. Null: the host's progress bar.
    const ProgressProcs* progress;
    // The system's language name (GetOSLanguage), always 0. Null: the host's interface language.
    int32_t (*osLanguage)(char* name, size_t size);
    // The full path of a file record of the 32-bit hosts (MyGetFullPath), in the running language's 8-bit
    // encoding, into path (size bytes); raises when it cannot. Null: the host's file dialogs and folders
    // give paths themselves.
    void (*fullPathOfFileRecord)(const MacFileRecord* fileRecord, char* path, size_t size);
    // The local date and time of the hot folder's time stamps (GetCurrentDateTime of the 32-bit
    // generations, whose milliseconds are derived from the other fields). Null: the wall clock with its
    // real milliseconds.
    void (*currentDateTime)(int16_t* year, int16_t* month, int16_t* day, int16_t* hour, int16_t* minute,
                            int16_t* second, int16_t* millisecond);
};

// The path buffers of the callers of fullPathOfFileRecord.
constexpr size_t kFullPathSize = 300;

extern FrameHooks gFrameHooks;

// gFrameHooks.isToolkitRunning, or false while it is not set.
bool IsToolkitRunning();
