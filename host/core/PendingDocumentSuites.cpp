// Placeholder until the host's document module lands (it deletes this file): no document suites,
// and a document is only a name.
#include "HostSuiteRegistry.h"

void HostInstallDocumentSuites(HostSuiteRegistry& registry) { (void)registry; }
