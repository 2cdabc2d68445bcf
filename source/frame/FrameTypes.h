// Host and dialog-manager handle types the frame's record names, taken from the sdk headers once they exist.
#pragma once

#include <cstdint>

#include "SPTypes.h"

#if __has_include("AIMenu.h")
#include "AIMenu.h"
#else
typedef struct _t_AIMenuItemOpaque* AIMenuItemHandle;
#endif

#if __has_include("AINotifier.h")
#include "AINotifier.h"
#else
typedef struct _t_AINotifierOpaque* AINotifierHandle;
#endif

#if __has_include("AITool.h")
#include "AITool.h"
#else
typedef struct _t_AIToolOpaque* AIToolHandle;
#endif

#if __has_include("AIAnnotator.h")
#include "AIAnnotator.h"
#else
typedef struct _t_AIAnnotatorOpaque* AIAnnotatorHandle;
#endif

#if __has_include("AIPanel.h")
#include "AIPanel.h"
#else
typedef struct _t_AIPanelOpaque* AIPanelRef;
#endif

#if __has_include("SPAccess.h")
#include "SPAccess.h"
#else
typedef struct _t_SPAccessOpaque* SPAccessRef;
#endif

#if __has_include("SPBasic.h")
#include "SPBasic.h"
#else
struct SPBasicSuite;
#endif

#if __has_include("ADMTypes.h")
#include "ADMTypes.h"
#else
typedef struct _t_ADMDialogOpaque* ADMDialogRef;
typedef struct _t_ADMItemOpaque* ADMItemRef;
struct ADMRect { int32_t left; int32_t top; int32_t right; int32_t bottom; };
struct ADMPoint { int32_t h; int32_t v; };
struct ADMRGBColor { uint16_t red; uint16_t green; uint16_t blue; };
#endif
