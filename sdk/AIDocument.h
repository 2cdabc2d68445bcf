// Document suite: the current document, its redraw, artboard, colour model, ruler units and writers.
#pragma once

#include "AIGeometry.h"

typedef struct _t_AIFileFormatOpaque* AIFileFormatHandle;

#define kAIDocumentSuite "AI Document Suite"
constexpr int32_t kAIDocumentSuiteVersion = 1014;

enum AIDocumentColorModel : int16_t { kDocGrayColorModel = 0, kDocRGBColorModel = 1, kDocCMYKColorModel = 2 };

enum AIDocumentRulerUnits : int16_t {
    kUnitsInches = 0,
    kUnitsCentimeters = 1,
    kUnitsPoints = 2,
    kUnitsPicas = 3,
    kUnitsMillimeters = 4,
    kUnitsPixels = 5,
    kUnitsQ = 6
};

#define kSVGDocumentFormatName "SVG"

struct AIDocumentSuite {
    ASErr (*GetDocument)(AIDocumentHandle* document);  // the current document; none gives kNoDocumentErr
    // Brings the display of the document up to date (counted by the stand-in host).
    ASErr (*RedrawDocument)();
    // The union of the artboards: left, top, right, bottom in artwork points (y up).
    ASErr (*GetDocumentMaxArtboardBounds)(AIRealRect* bounds);
    ASErr (*GetDocumentColorModel)(int16_t* model);
    ASErr (*SetDocumentColorModel)(int16_t model);
    ASErr (*GetDocumentRulerUnits)(int16_t* units);
    // Sets the ruler units of the current document (one of AIDocumentRulerUnits; undone with its command).
    ASErr (*SetDocumentRulerUnits)(int16_t units);
    // The document's file path (UTF-8) into a buffer of size bytes; an unsaved document gives "".
    ASErr (*GetDocumentFileName)(char* path, int32_t size);
    // Writes the whole current document in the named format to a file (UTF-8 path) without asking for
    // options; the document itself is not changed. Unknown formats give kSPUnimplementedError.
    ASErr (*WriteDocument)(const char* path, const char* formatName, ASBoolean askForParms);
    ASErr (*GetDocumentModified)(ASBoolean* modified);
    // The document's file format (a handle of the file-format suite, null for the native format) and
    // its parameters; kept in the document's state, so undo restores it.
    ASErr (*SetDocumentFileFormat)(AIFileFormatHandle format);
    ASErr (*GetDocumentFileFormat)(AIFileFormatHandle* format);
    // The document's crop area: left, top, right, bottom in artwork points (y up). A document without one
    // gives a rectangle whose left exceeds its right; setting such a rectangle removes the crop area. Kept
    // in the document's state, so undo restores it.
    ASErr (*GetDocumentCropArea)(AIRealRect* bounds);
    ASErr (*SetDocumentCropArea)(const AIRealRect* bounds);
};
