// The EPS writer over plain data: painted bezier paths to an Encapsulated PostScript file with DSC
// comments, spot colours as named separations, a chosen line end and an optional DOS EPS binary header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "OpGeometry.h"

namespace ops {

struct EpsColor {
    enum Kind { None, Gray, Process, Rgb, Spot } kind = None;
    double gray = 0;                    // Gray: 0 white .. 1 black (ink)
    double c = 0, m = 0, y = 0, k = 0;  // Process, and the process equivalent of a Spot at full tint
    double r = 0, g = 0, b = 0;         // Rgb
    std::string spotName;               // Spot: the separation's name ("CutContour")
    double tint = 1;                    // Spot: 0 .. 1 of the ink
};

struct EpsPath {
    // Paint draws the path; BeginClip limits what follows, up to the matching EndClip, to the inside of
    // its contours (under the fill rule); EndClip carries nothing; Image prints an RGB raster.
    enum class Kind { Paint, BeginClip, EndClip, Image } kind = Kind::Paint;
    // Image: width x height x 3 bytes, rows top down, filling the unit square under the placement
    // (x' = a x + c y + tx, y' = b x + d y + ty), its first row at the top.
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<uint8_t> imageRgb;
    double placement[6] = {1, 0, 0, 1, 0, 0};
    std::vector<Contour> contours;  // more than one: a compound path
    bool filled = false;
    bool stroked = false;
    EpsColor fill;
    EpsColor stroke;
    bool evenOdd = false;
    double width = 1;
    int cap = 0;   // 0 butt, 1 round, 2 projecting
    int join = 0;  // 0 miter, 1 round, 2 bevel
    double miterLimit = 4;
    std::vector<double> dash;
    double dashOffset = 0;
};

struct EpsPreview {  // an RGB raster shown by applications that cannot render PostScript
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
};

struct EpsOptions {
    enum class LineEnd { Lf, Cr, CrLf } lineEnd = LineEnd::Lf;
    enum class Header { None, Binary, BinaryWithPreview } header = Header::None;
    std::string title;
    std::string creator = "Velosta stand-in host";
    EpsPreview preview;  // used with BinaryWithPreview
};

// The bounds of what the paths print: curves, grown by half the width of painted strokes; unpainted
// paths count with their curves.
Bounds PrintedBounds(const std::vector<EpsPath>& paths);

// The whole file. Paths are painted in the order given (the first is the lowest).
std::string WriteEps(const std::vector<EpsPath>& paths, const EpsOptions& options);

// An uncompressed RGB TIFF of the preview (the binary header's preview section).
std::string WriteTiff(const EpsPreview& preview);

}  // namespace ops
