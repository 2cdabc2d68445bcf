// Between the document model and the plain data of the path operations: contours, polygons, new paths
// from results, paint keys and display colours.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "EpsWriter.h"
#include "OpGeometry.h"
#include "document/DocumentModel.h"

namespace ops {

using hostdoc::ArtId;
using hostdoc::Document;

// The contours of a path (one) or a compound path (one per member path).
std::vector<Contour> ArtContours(const Document& doc, ArtId id);
Polygons ArtPolygons(const Document& doc, ArtId id, double flatness);
// The area a clipping group shows: the union of its clip paths, each under its own fill rule. False when
// the group does not clip (it is not clipped, or it holds no clip paths), and the region is then empty.
bool ClipRegion(const Document& doc, ArtId group, double flatness, Polygons* region);
// The clip of a clipping group as drawing and printing apply it: one clip path under its own fill rule, several as
// the union of their areas (flattened, nonzero), and a union that shows nothing as one empty contour, which still
// hides the contents. False when the group does not clip.
bool GroupClip(const Document& doc, ArtId group, double flatness, std::vector<Contour>* clip, bool* evenOdd);
// The areas that the clipping groups around art leave visible, for many art of one document at a time: each
// group's region is worked out once. Around(id) is the region of every clipping group from the art's parent
// up, intersected; false when no group around it clips, and an empty region with true hides all of it. A
// clip path is not clipped by its own group: its paint lies inside it or on its edge.
class VisibleRegions {
public:
    VisibleRegions(const Document& doc, double flatness) : fDoc(doc), fFlatness(flatness) {}
    bool Around(ArtId id, Polygons* region);

private:
    struct Shown {
        bool clipped = false;
        Polygons region;
    };
    const Shown& Within(ArtId group);  // what the group and the groups around it show of their contents
    const Document& fDoc;
    double fFlatness;
    std::map<ArtId, Shown> fWithin;
};
// An unpainted clip path of a clipping group: it shows nothing of its own.
bool IsBareClipPath(const Document& doc, ArtId id);
Contour ContourOf(const std::vector<AIPathSegment>& segments, bool closed);
std::vector<AIPathSegment> SegmentsOf(const Contour& contour);

// A new closed path (one ring) or compound path (several) of the rings, placed relative to prep, with
// the style. Rings of more anchors than a path can hold are thinned. Returns 0 when nothing was made.
ASErr NewArtFromRings(Document& doc, const Polygons& rings, int16_t paintOrder, ArtId prep, const AIPathStyle& style,
                      ArtId* out);
// A new open path along a polyline.
ASErr NewOpenPath(Document& doc, const Polygon& line, int16_t paintOrder, ArtId prep, const AIPathStyle& style,
                  ArtId* out);
// Copies every tag of one art to another.
void CopyTags(Document& doc, ArtId from, ArtId to);

// The colour as display RGB (0..1); false for no paint, patterns and gradients (shown grey).
bool DisplayRGB(const Document& doc, const AIColor& color, double rgb[3]);
// 0 black .. 1 white.
double Lightness(const Document& doc, const AIColor& color);
EpsColor ToEpsColor(const Document& doc, const AIColor& color);

// Equal keys for equal colours (kind and values; custom colours by identity and tint).
class PaintKeys {
public:
    int Key(const AIColor& color);

private:
    std::map<std::string, int> fKeys;
};

// The picture of placed or raster art, composed over white: width x height x 3 bytes, rows top down. An
// embedded PNG (a data: reference) or a PNG file, a relative name taken from the document's folder.
// False when there is none that can be read.
bool LoadArtImage(const Document& doc, const std::string& href, int* width, int* height, std::vector<uint8_t>* rgb);
// Image space (the unit square, first row at the top) to artwork, for placed and raster art.
AIRealMatrix ArtImagePlacement(const hostdoc::ArtExtra& extra);

// The path operands of the selection or of a list of art, bottom first: paths not inside a compound
// path, and compound paths; groups count by the paths inside them. Guides and other art are left out.
std::vector<ArtId> PathOperands(const Document& doc, const std::vector<ArtId>& art);
std::vector<ArtId> SelectedPathOperands(const Document& doc);

}  // namespace ops
