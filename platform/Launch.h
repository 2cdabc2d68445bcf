// Opening documents and web addresses with the desktop's opener, and starting programs, through
// posix_spawn (never a shell: the target and argument reach the program as single arguments).
#pragma once

#include <string>

enum class LaunchKind { kOpenDocument, kOpenURL, kLaunchApplication };

// Tests: when a hook is set, every launch is handed to it instead of being started, and its result
// is the launch's result. Null restores real launches.
typedef int (*PlatformLaunchHook)(LaunchKind kind, const char* target, const char* argument);
void PlatformSetLaunchHook(PlatformLaunchHook hook);

// What an opening returns when the opener ran and ended in failure: no application to open the target was
// found (not an errno code).
constexpr int kPlatformOpenerFailed = -1;

// Opens a file in its default application, or a web address in the user's browser ("gio open", else
// "xdg-open" where gio is missing or fails). The opener is waited for (5 s at most, PlatformSetOpenerWait):
// returns 0 when it succeeded or still runs, kPlatformOpenerFailed when it ended in failure, an errno code when
// no opener could be started, EACCES for a web address that the loopback guard refuses (LoopbackGuard.h).
int PlatformOpenDocument(const char* path);
int PlatformOpenURL(const char* url);
// Tests on a busy machine: how long the opener is waited for (milliseconds; 0 or less: the 5 s).
void PlatformSetOpenerWait(int milliseconds);

// Starts a program with one argument (null: none) and does not wait for it; the program is not a child
// of the caller, so nothing is left to reap when it ends. An application bundle
// "X.app" stands for its program "X.app/Contents/X". Returns 0 or an errno code (ENOENT when the
// program does not exist).
int PlatformLaunchApplication(const char* program, const char* argument);

// The program that an application path names: the bundle's program for "X.app", else the path.
std::string PlatformApplicationProgram(const std::string& path);
