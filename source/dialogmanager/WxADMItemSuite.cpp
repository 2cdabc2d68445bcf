// The Item suite: every slot of the item interface over the item object.
#include "WxSuiteRegistry.h"

ADMItemSuite4 wxADMItemSuite4 = {};

void WxADMItem4AcquireProc()
{
}

