// Replacing a file through a temporary file beside it, as editors do: begin, write, commit or abandon. Every
// writer of a user's file goes this way: the stand-in host's documents, preferences and exported files, the
// cut-condition store, the plot file and the online-information program's store of ticks. Also the sweep of the
// temporaries that killed writes left, and the claim and sweep of the work files of a shared folder (the
// spool's).
//
// A temporary is named ".NAME.velosta-tmp.XXXXXX" beside its target and locked while its writer runs. The
// marker in the name (no user names a file so), the absence of any lock and its age prove a temporary ours: no
// extended attribute is asked for, so the one rule holds on every file system (vfat, SMB, NFS, ramfs, tmpfs). A
// write of NAME takes the temporaries of NAME whose lock it gets whatever their age.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

// Seconds a temporary stands untouched before a sweep takes it for one a killed write left.
constexpr int kPlatformStaleTemporaryAge = 60;

// The folder of a path ("." for a bare name, "/" at the root) and its last part.
std::string PlatformFolderOf(const std::string& path);
std::string PlatformNameOf(const std::string& path);

// The file a path finally names, following symbolic links (also one whose target does not exist yet). False
// with the system's reason in *error (ELOOP past the kernel's own limit of links in one lookup).
bool PlatformFollowLinks(const std::string& path, std::string* target, int* error);

// One replacement under way: the temporary beside the target that takes the new bytes.
struct PlatformReplacement {
    std::string target;      // the file finally named, links followed
    std::string temporary;   // the temporary's path; empty when no replacement is under way
    int fd = -1;             // the temporary, open for writing and locked
    int folder = -1;         // the target's folder, held open: synced after the rename
    FILE* stream = nullptr;  // PlatformReplacementStream's stream, when asked for
    mode_t mode = 0;         // the mode the file gets
};

// Refusals of PlatformBeginReplacement that are no system error (a folder at the name gives EISDIR).
constexpr int kPlatformNotAFile = -1;      // a pipe, a device or a socket stands at the name
constexpr int kPlatformReadOnlyFile = -2;  // read-only by its mode, or the user may not write it

// Options of PlatformBeginReplacement.
constexpr int kPlatformReplaceReadOnly = 1;  // a read-only file is replaced too, keeping its mode
constexpr int kPlatformCreatePrivate = 2;    // a new file is readable and writable by its owner only (0600)

// Begins replacing the file that path names: follows symbolic links to the file finally named (one that does
// not exist yet is created), refuses what is not a regular file and a read-only one (unless options say
// otherwise), removes the temporaries that killed writes of any file left in the target's folder
// (PlatformRemoveStaleTemporariesIn) and, whatever their age, those of the target whose lock no process holds, and
// creates the temporary beside the target, with the mode of the file
// replaced or the one a plain create gives (the process's umask and the folder's default permissions, neither
// changed; no more than 0600 with kPlatformCreatePrivate). 0, a refusal above or the system's reason (errno);
// nothing is left under way on failure.
int PlatformBeginReplacement(const std::string& path, PlatformReplacement* r, int options = 0);

// Writes all of data to the temporary. 0 or the system's reason (ENOSPC, EFBIG, EIO).
int PlatformWriteReplacement(PlatformReplacement* r, const void* data, size_t size);

// A stdio stream over the temporary, for a writer that writes through one (opened at the first call, "wb").
// Commit flushes and closes it. Null with errno set when it cannot be opened.
FILE* PlatformReplacementStream(PlatformReplacement* r);

// Ends a replacement: flushes the stream, syncs the temporary to the disk, renames it over the target and syncs
// the folder, so that a crash at any point leaves the old file or the new one whole. 0 once the rename is done, or
// the system's reason with the temporary removed and the old file intact. What fails after the rename (the close
// of the temporary, the sync or the close of the folder) is no failed save: the new file stands under its name,
// and 0 is returned; only a crash before the folder reached the disk could still bring back the old one.
int PlatformCommitReplacement(PlatformReplacement* r);

// Ends a replacement without touching the target: the temporary is removed, even where its folder was moved
// meanwhile. Harmless when none is under way.
void PlatformAbandonReplacement(PlatformReplacement* r);

// A whole file replaced in one step: begin, write all of data, commit; abandoned on failure. 0, a refusal of
// PlatformBeginReplacement or the system's reason.
int PlatformReplaceFile(const std::string& path, const void* data, size_t size, int options = 0);
// The reason of a failed replacement in words: "not a regular file", "the file is read-only", or the system's.
std::string PlatformReplacementReason(int error);
// Removes the temporaries that killed writes of target left in its folder: regular files of this user named by
// target's temporary pattern, untouched for at least minAgeSeconds and locked by no process (a younger or
// locked one may belong to a write in progress). Any other file stays, the user's own "NAME.backup" or
// ".NAME.keep" and one of mkstemp's shape without the marker. Returns how many were removed.
int PlatformRemoveStaleTemporaries(const std::string& target, int minAgeSeconds = kPlatformStaleTemporaryAge);
// The same for the temporaries of every file of folder: the names of the pattern ".NAME.velosta-tmp.XXXXXX"
// whatever NAME is, under the same rules. One pass over the folder's names.
int PlatformRemoveStaleTemporariesIn(const std::string& folder, int minAgeSeconds = kPlatformStaleTemporaryAge);

// Work files of a program in a shared folder (a spool, a temporary plot file), named PREFIX followed by the six
// letters of mkstemp: the program claims each with PlatformLockWorkFile (locked until the descriptor closes or
// the process ends), and those a killed process left behind are removed once they stood untouched for
// minAgeSeconds and nobody holds them locked. Returns how many were removed.
int PlatformRemoveStaleWorkFiles(const std::string& folder, const std::string& prefix, int minAgeSeconds);
bool PlatformLockWorkFile(int fd);
