// The Basic and Host suites: alerts, colour chooser, units, screen area, popup menus, language.
#include "WxSuiteRegistry.h"

ADMBasicSuite5 wxADMBasicSuite5 = {};

void WxADMBasic5AcquireProc()
{
}

ADMHostSuite6 wxADMHostSuite6 = {};

void WxADMHost6AcquireProc()
{
}

