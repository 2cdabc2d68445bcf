// A dialog-layer file that reaches sideways into the store.
#include "Store.h"
