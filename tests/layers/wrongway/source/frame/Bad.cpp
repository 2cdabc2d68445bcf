// A frame file that reaches up into the plot engine by a relative path.
#include "../plot/Plot.h"
