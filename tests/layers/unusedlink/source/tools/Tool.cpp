// A tool that includes only its own header.
#include "Tool.h"
