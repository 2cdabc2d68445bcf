// Placeholder until the host's operations module lands (it deletes this file): no path
// operations, actions or host commands yet.
#include "HostSuiteRegistry.h"

void HostInstallOperationSuites(HostSuiteRegistry& registry) { (void)registry; }
