// Drawings of a read job: the knife's path as SVG and PNG, in millimetres on the plotter's sheet.
#pragma once

#include "PlotInterpreter.h"

#include <string>

namespace simplot {

struct DrawingOptions {
    double marginMm = 5;       // room around what was drawn
    double pixelsPerMm = 4;    // PNG resolution
    int largestPixels = 8000;  // a PNG side never exceeds this; the resolution shrinks to fit
    double sheetWidthMm = 0;   // when both are > 0 the sheet (0, 0)-(width, height) is outlined and
    double sheetHeightMm = 0;  // included in the drawing
    // Quarter turns counter-clockwise of the whole drawing (0 to 3). 1 shows the sheet as the plot dialog's
    // preview does for a plotter whose origin is at the sheet's lower right: the first coordinate points
    // up and the second to the left.
    int quarterTurns = 0;
    bool legend = false;  // a band above the drawing names what each line shows
};

// Where the drawing lies: the millimetre window and the PNG's pixel grid.
struct DrawingLayout {
    double left = 0, bottom = 0, right = 0, top = 0;  // millimetres, y up, of the drawing as turned
    double legendMm = 0;                              // the legend's band at the top (0: none)
    double pixelsPerMm = 4;
    int width = 0, height = 0;  // PNG pixels

    // Pixel column and row (from the top) of a sheet point.
    double PixelX(double xMm) const { return (xMm - left) * pixelsPerMm; }
    double PixelY(double yMm) const { return (top - yMm) * pixelsPerMm; }
};

DrawingLayout LayoutDrawing(const PlotJob& job, const DrawingOptions& options = {});

// A point of the plotter's sheet where the drawing shows it (after its quarter turns).
MmPoint Turned(const MmPoint& p, int quarterTurns);

// SVG: the sheet (when given) grey, pen-up moves dashed blue, cuts black, sheet cuts dash-dotted red
// across the drawing, the origin as a small cross. Cuts carry data-tool and data-offset attributes.
std::string DrawingSvg(const PlotJob& job, const DrawingOptions& options = {});

// Writes the SVG or the PNG; false with a message on failure.
bool WriteDrawingSvg(const PlotJob& job, const std::string& path, const DrawingOptions& options, std::string* error);
bool WriteDrawingPng(const PlotJob& job, const std::string& path, const DrawingOptions& options, std::string* error);

// Reads a recording and writes <prefix>-<n>.svg and <prefix>-<n>.png for each job that draws or cuts
// the sheet (n from 1). Returns false with the interpreter's message when the stream is refused; no file
// is written then. `written` receives the paths written, `summary` one line per job.
bool RenderRecording(const std::string& bytes, const std::string& prefix, const InterpretOptions& reading,
                     const DrawingOptions& drawing, std::vector<std::string>* written, std::string* summary,
                     std::string* error);

}  // namespace simplot
