// The table of higher-layer services the artwork model calls; empty until start-up fills it.
#include "ArtworkServices.h"

ArtworkServices gArtworkServices;
