// Notifiers and the Notifier suite.
#include "WxSuiteRegistry.h"

ADMNotifierSuite1 wxADMNotifierSuite1 = {};

void WxADMNotifier1AcquireProc()
{
}

