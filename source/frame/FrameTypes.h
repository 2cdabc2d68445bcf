// Host and dialog-manager handle types the frame's record names.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIAnnotator.h"
#include "AIMenu.h"
#include "AINotifier.h"
#include "AIPanel.h"
#include "AITool.h"
#include "SPAccess.h"
#include "SPBasic.h"
#include "SPTypes.h"
