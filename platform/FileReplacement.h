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

// The mkstemp pattern of a replacement of target: ".NAME.velosta-tmp.XXXXXX" in the target's folder (NAME cut
// to what a file name can hold beside the marker). No user names a file so; the sweep below still removes only
// the files that also carry the mark of PlatformMarkTemporary.
std::string PlatformTemporaryPattern(const std::string& target);

// Claims a file that mkstemp made for a write of ours: locks it while the descriptor stays open (a sweep leaves
// it alone) and marks it as ours in an extended attribute, the proof a sweep asks for once a killed writer has
// left it. False when the file system keeps no such attribute: the file is then never swept.
bool PlatformMarkTemporary(int fd);
// Takes the mark off before the file takes its final name, so that the user's file carries none of it.
void PlatformUnmarkTemporary(int fd);

// Removes the temporaries that killed writes of target left in its folder: regular files of this user named by
// target's temporary pattern, marked by PlatformMarkTemporary, untouched for at least minAgeSeconds and locked by
// no process (a younger or locked one may belong to a write in progress). Any other file, the user's own
// "NAME.backup" or ".NAME.keep" and the unmarked temporaries of earlier versions, stays. Returns how many were
// removed.
int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds);

// Work files of a program in a shared folder (a spool, a temporary plot file), named PREFIX followed by the six
// letters of mkstemp: the program claims each with PlatformLockWorkFile (locked until the descriptor closes or
// the process ends, and marked as PlatformMarkTemporary marks), and those a killed process left behind are
// removed once they stood untouched for minAgeSeconds, nobody holds them locked and they carry the mark.
// Returns how many were removed.
int PlatformRemoveStaleWorkFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds);
bool PlatformLockWorkFile(int fd);
