// Files the stand-in host writes for the user: replacement through a temporary file, and their errors.
#include "HostFiles.h"

#include <cstring>

#include "FileReplacement.h"

namespace hostfiles {

int RemoveStaleTemporaries(const std::string& target, int minAgeSeconds) {
    return PlatformRemoveStaleTemporaries(target, minAgeSeconds);
}

std::string FileError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

bool ReplaceFile(const std::string& path, const std::string& data, std::string* error) {
    PlatformReplacement replacement;
    int err = PlatformBeginReplacement(path, &replacement);
    if (err == 0) err = PlatformWriteReplacement(&replacement, data.data(), data.size());
    if (err == 0) err = PlatformCommitReplacement(&replacement);
    if (err == 0) return true;
    PlatformAbandonReplacement(&replacement);
    if (error != nullptr) {
        if (err == kPlatformNotAFile)
            *error = "cannot write " + path + ": not a regular file";
        else if (err == kPlatformReadOnlyFile)
            *error = "cannot write " + path + ": the file is read-only";
        else
            *error = FileError("cannot write", path, err);
    }
    return false;
}

}  // namespace hostfiles
