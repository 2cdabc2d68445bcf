// The drawer and the Drawer and Icon suites.
#include "WxSuiteRegistry.h"

ADMDrawerSuite7 wxADMDrawerSuite7 = {};

void WxADMDrawer7AcquireProc()
{
}

ADMIconSuite1 wxADMIconSuite1 = {};

void WxADMIcon1AcquireProc()
{
}

