// Off-screen images and the Image suite.
#include "WxSuiteRegistry.h"

ADMImageSuite1 wxADMImageSuite1 = {};

void WxADMImage1AcquireProc()
{
}

