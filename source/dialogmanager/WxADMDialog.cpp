// Dialogs and the modal loop; the Dialog and Dialog Group suites.
#include "WxSuiteRegistry.h"

ADMDialogSuite3 wxADMDialogSuite3 = {};

void WxADMDialog3AcquireProc()
{
}

ADMDialogGroupSuite1 wxADMDialogGroupSuite1 = {};

void WxADMDialogGroup1AcquireProc()
{
}

