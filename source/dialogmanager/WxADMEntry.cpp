// Entries of lists and the Entry suite.
#include "WxSuiteRegistry.h"

ADMEntrySuite2 wxADMEntrySuite2 = {};

void WxADMEntry2AcquireProc()
{
}

