// List objects of list boxes, popup lists and popup menus, and the List suite.
#include "WxSuiteRegistry.h"

ADMListSuite1 wxADMListSuite1 = {};

void WxADMList1AcquireProc()
{
}

