// LaunchTheFile and the launch parameter: the host's URL and file-path suites, then the platform's launch.
#include "FileLaunch.h"

#include <cerrno>
#include <cstring>

#include "AIFilePath.h"
#include "AIURL.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Launch.h"
#include "TextConversion.h"

namespace {

constexpr int16_t kLaunchServicesEnvironment = 2;

// What a failed launch reports: a program that is not there as "file not found", an opener that found no
// program for the document as such.
int32_t LaunchError(int err) {
    if (err == 0) return 0;
    if (err == kPlatformOpenerFailed) return kNoDocumentViewerErr;
    return err == ENOENT ? kFileNotFoundErr : kUnknownErr;
}

}  // namespace

int32_t MakeLaunchParameter(const char* text, std::string* parameter) {
    parameter->clear();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > kLongestLaunchText) return kFixedOverflowErr;
    parameter->push_back((char)(length + 1));
    parameter->append(text != nullptr ? text : "", length);
    return 0;
}

int32_t LaunchTheFile(const char* target, const char* arguments) {
    return WithExceptionFrame([&] {
        if (target == nullptr) Exception(kUnknownErr);
        if (std::strncmp(target, "http:", 5) == 0) {
            if (sAIURL == nullptr || !sAIURL->IsBrowserAvailable()) Exception(kInternetConnectErr);
            if (!sAIURL->OpenURL(target)) Exception(kInternetConnectErr);
            return;
        }
        if (sAIFilePath == nullptr) Exception(kHostSuiteNotFoundErr);
        AIFileReference reference;
        Exception(sAIFilePath->GetFileReference(target, &reference));
        if (g == nullptr || g->osEnvironment != kLaunchServicesEnvironment) return;
        if (arguments == nullptr) {
            const int opened = PlatformOpenDocument(reference.path);
            // The alert names the file, so that the person can open it another way.
            if (opened == kPlatformOpenerFailed)
                NoteErrorCause(kNoDocumentViewerErr, nullptr, 0, PathShownText(reference.path).c_str());
            Exception(LaunchError(opened));
            return;
        }
        std::string parameter;
        Exception(MakeLaunchParameter(arguments, &parameter));
        Exception(LaunchError(PlatformLaunchApplication(reference.path, parameter.c_str())));
    });
}
