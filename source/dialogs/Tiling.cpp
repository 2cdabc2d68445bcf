// Tiling of the plot dialog as far as the dialog calls it: until the tiling procedures are in, making
// tiles says it is not supported and no division lines are drawn (the layout has none).
#include "Tiling.h"

#include "ErrorCodes.h"

int32_t SeparateTileImage() { return kFunctionNotSupportErr; }

void TilingLineDraw(ADMDrawerRef) {}
