// Services of the plug-in's higher layers that the lower ones call: the entry fills them at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// The settings dialog's tab sets (its user datum): every tab, and the communication tab alone.
constexpr intptr_t kSettingTabAll = 31;            // plotter, communication, plot dialog, cautions, others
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
};

extern FrameHooks gFrameHooks;

// gFrameHooks.isToolkitRunning, or false while it is not set.
bool IsToolkitRunning();
