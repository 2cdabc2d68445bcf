// Files the stand-in host writes for the user (documents, preferences, exported files): replaced through a
// temporary file beside them, and errors that name the path and the system's reason.
#pragma once

#include <string>

namespace hostfiles {

// "what path: reason", the reason being strerror(error).
std::string FileError(const std::string& what, const std::string& path, int error);

// Writes data in place of the file at path, as editors do: through a symbolic link to its target, keeping
// the mode of the file replaced (or the mode a plain create gives), refusing a read-only file or anything
// but a regular file, and never leaving a temporary file behind. The old file stays intact on any error.
// The stale temporaries that earlier killed writes left in its folder, of any file, go first.
// Returns false with *error set ("cannot write PATH: reason").
bool ReplaceFile(const std::string& path, const std::string& data, std::string* error);

// Removes temporary files that ReplaceFile left for target when a process was killed during a write: those of
// its pattern (".NAME.velosta-tmp.XXXXXX" in its folder) that nobody holds locked, untouched for at least
// minAgeSeconds (a younger one may belong to a write in progress). The user's own files beside it stay.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target, int minAgeSeconds = 60);

}  // namespace hostfiles
