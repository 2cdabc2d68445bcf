// Geometry records and opaque document handles of the host interface.
#pragma once

#include "AIRealType.h"
#include "SPTypes.h"

struct AIRealPoint {
    AIReal h;
    AIReal v;
};
struct AIRealRect {
    AIReal left;
    AIReal top;
    AIReal right;
    AIReal bottom;
};  // y up: top > bottom
struct AIRealMatrix {
    AIReal a;
    AIReal b;
    AIReal c;
    AIReal d;
    AIReal tx;
    AIReal ty;
};
struct AIPoint {
    int32_t h;
    int32_t v;
};  // view coordinates, pixels
struct AIRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Document handles encode a stable id in the stand-in host, never an address.
typedef struct _t_AIArtOpaque* AIArtHandle;
typedef struct _t_AILayerOpaque* AILayerHandle;
typedef struct _t_AIDocumentOpaque* AIDocumentHandle;
typedef struct _t_AIArtSetOpaque* AIArtSet;
typedef struct _t_AIDocumentViewOpaque* AIDocumentViewHandle;
