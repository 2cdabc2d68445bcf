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
    const int err = PlatformReplaceFile(path, data.data(), data.size());
    if (err != 0 && error != nullptr) *error = "cannot write " + path + ": " + PlatformReplacementReason(err);
    return err == 0;
}

}  // namespace hostfiles
