// Replacing a file through a temporary file beside it, as editors do: the folder and the name of a path, the
// file that a path finally names through symbolic links, the temporary file's name, and the temporaries a
// killed process left behind. The stand-in host and the plug-in's cut-condition store both write this way.
#pragma once

#include <string>

// The folder of a path ("." for a bare name, "/" at the root) and its last part.
std::string PlatformFolderOf(const std::string& path);
std::string PlatformNameOf(const std::string& path);

// The file a path finally names, following symbolic links (also one whose target does not exist yet). False
// with the system's reason in *error (ELOOP past the kernel's own limit of links in one lookup).
bool PlatformFollowLinks(const std::string& path, std::string* target, int* error);

// The mkstemp pattern of a replacement of target: ".NAME.XXXXXX" in the target's folder.
std::string PlatformTemporaryPattern(const std::string& target);

// Removes the regular files of target's temporary pattern in its folder (with alsoUnhidden, those named
// NAME.XXXXXX too) that stood untouched for at least minAgeSeconds and that no process holds locked: a younger
// or locked one may belong to a write in progress. Returns how many were removed.
int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds, bool alsoUnhidden);

// Work files of a program in a shared folder (a spool, a temporary plot file), named PREFIX followed by the six
// letters of mkstemp: the program locks each while it is open (PlatformLockWorkFile on its descriptor, released
// when the descriptor closes or the process ends), and those a killed process left behind are removed once they
// stood untouched for minAgeSeconds and nobody holds them locked. Returns how many were removed.
int PlatformRemoveStaleWorkFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds);
bool PlatformLockWorkFile(int fd);
