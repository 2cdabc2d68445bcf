// The runtime suite of the stand-in host: its name and the version it reports (settable per run).
#include "AIRuntime.h"
#include "HostServices.h"

// The version the runtime suite reports; it starts at 17.0 and HostSetRuntimeVersion replaces both
// parts for the run.
static ASInt32 sMajor = 17;
static ASInt32 sMinor = 0;

void HostSetRuntimeVersion(ASInt32 major, ASInt32 minor) {
    sMajor = major;
    sMinor = minor;
}

static ASErr RuntimeGetAppName(const char** name) {
    // A null out-pointer gets kSPBadParameterError and nothing is written; the two getters below
    // do the same.
    if (!name) return kSPBadParameterError;
    *name = "vhost";
    return kNoErr;
}

static ASErr RuntimeGetMajor(ASInt32* major) {
    if (!major) return kSPBadParameterError;
    *major = sMajor;
    return kNoErr;
}

static ASErr RuntimeGetMinor(ASInt32* minor) {
    if (!minor) return kSPBadParameterError;
    *minor = sMinor;
    return kNoErr;
}

// Suite members not named here stay null, and the table is static because AddSuite needs it to
// live as long as the host.
static const AIRuntimeSuite sAIRuntime = {
    .GetAppName = RuntimeGetAppName,
    .GetAppMajorVersion = RuntimeGetMajor,
    .GetAppMinorVersion = RuntimeGetMinor,
};

void HostInstallRuntime(HostSuiteRegistry& r) { r.AddSuite(kAIRuntimeSuite, kAIRuntimeSuiteVersion, &sAIRuntime); }
