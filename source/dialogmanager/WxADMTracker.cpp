// Trackers and the Tracker suite.
#include "WxSuiteRegistry.h"

ADMTrackerSuite2 wxADMTrackerSuite2 = {};

void WxADMTracker2AcquireProc()
{
}

