// The EPS writer: DSC header, bounding box, separations, line ends and binary header, checked by
// rendering the files with Ghostscript.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ops/EpsWriter.h"

using ops::Bounds;
using ops::Contour;
using ops::EpsColor;
using ops::EpsOptions;
using ops::EpsPath;
using ops::Point;
using ops::PrintedBounds;
using ops::Segment;
using ops::WriteEps;

#include "GhostscriptSupport.h"

namespace {

// TempDir gives each test a fresh directory under /tmp from mkdtemp and removes it, with all files
// written into it, when the object goes out of scope.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp rewrites the six trailing X characters in place, so the template has to be a
        // writable array, not a string literal.
        char tmpl[] = "/tmp/velosta-eps-XXXXXX";
        path = mkdtemp(tmpl);
    }
    // The directory path is shell-quoted because it is spliced into an rm -rf command line run by
    // the shell.
    ~TempDir() { std::system(("rm -rf " + testsupport::ShellQuoted(path)).c_str()); }
    std::string Write(const std::string& name, const std::string& data) const {
        std::string file = path + "/" + name;
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete by the time its path is returned; binary mode keeps CR, CRLF and header
        // bytes exactly as written.
        std::ofstream(file, std::ios::binary) << data;
        return file;
    }
};

// Pixels count from the top left of the render cropped to the file's bounding box, not from the
// page origin; at 72 dpi one pixel is one point.
bool GsPixel(const std::string& file, int x, int y, int rgb[3]) {
    GsPage page;
    return GsRender(file, &page) && page.At(x, y, rgb);
}

// The corners run counter-clockwise with y up, and each segment's control points equal its anchor,
// so all four sides are straight.
Contour Square(double l, double b, double size) {
    Contour c;
    for (Point p : {Point{l, b}, Point{l + size, b}, Point{l + size, b + size}, Point{l, b + size}})
        c.segments.push_back(Segment{p, p, p, true});
    return c;
}

// A red filled square and a CutContour stroke around it.
std::vector<EpsPath> Fixture() {
    // The red fill spans 100..200 by 200..300; the cut square spans 90..210 by 190..310, drawn
    // with a 2 pt stroke.
    EpsPath fill;
    fill.contours = {Square(100, 200, 100)};
    fill.filled = true;
    fill.fill.kind = EpsColor::Rgb;
    fill.fill.r = 1;
    EpsPath cut;
    cut.contours = {Square(90, 190, 120)};
    cut.stroked = true;
    cut.width = 2;
    cut.stroke.kind = EpsColor::Spot;
    cut.stroke.spotName = "CutContour";
    // The spot's process equivalent is pure magenta, which the writer puts out as the
    // CMYKCustomColor 0 1 0 0 line.
    cut.stroke.m = 1;
    return {fill, cut};
}

}  // namespace

TEST(EpsWriter, HeaderAndBoundingBoxOfPrintedArt) {
    std::string eps = WriteEps(Fixture(), EpsOptions{});
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // Half the stroke width lies outside the cut square: 90..210 and 190..310 widened by 1 on each
    // side give 89 189 211 311.
    EXPECT_NE(eps.find("\n%%BoundingBox: 89 189 211 311\n"), std::string::npos) << eps.substr(0, 300);
    EXPECT_NE(eps.find("\n%%DocumentCustomColors: (CutContour)\n"), std::string::npos);
    EXPECT_NE(eps.find("\n%%CMYKCustomColor: 0 1 0 0 (CutContour)\n"), std::string::npos);
    EXPECT_NE(eps.find("/Separation (CutContour)"), std::string::npos);
    // All DSC comments must come before the first path operator.
    EXPECT_LT(eps.find("%%EndComments"), eps.find("moveto"));
    EXPECT_LT(eps.find("%%Trailer"), eps.find("%%EOF"));
    // With default options the file ends in %%EOF and a single LF.
    EXPECT_EQ(eps.substr(eps.size() - 6), "%%EOF\n");

    TempDir dir;
    std::string file = dir.Write("fixture.eps", eps);
    double box[4];
    ASSERT_TRUE(GsBounds(file, box));
    EXPECT_NEAR(box[0], 89, 0.6);
    EXPECT_NEAR(box[1], 189, 0.6);
    EXPECT_NEAR(box[2], 211, 0.6);
    EXPECT_NEAR(box[3], 311, 0.6);
    // the square is red in the middle; the CutContour stroke shows in its process colour (magenta)
    int rgb[3];
    // Crop pixel (61, 61) is page point (89 + 61, 311 - 61) = (150, 250), the centre of the red
    // square.
    ASSERT_TRUE(GsPixel(file, 61, 61, rgb));
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[1], 60);
    EXPECT_LT(rgb[2], 60);
    // Crop pixel (1, 61) is page x 90, inside the stroke band 89..91, so it shows the spot's
    // magenta process colour.
    ASSERT_TRUE(GsPixel(file, 1, 61, rgb));
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[1], 100);
    EXPECT_GT(rgb[2], 100);
}

TEST(EpsWriter, LineEndsAndTitle) {
    // Each pass writes the same art with a different line end and a title holding a newline and
    // parentheses.
    for (auto [end, text] : {std::pair{EpsOptions::LineEnd::Cr, "\r"}, std::pair{EpsOptions::LineEnd::CrLf, "\r\n"}}) {
        EpsOptions options;
        options.lineEnd = end;
        options.title = "job (1)\nsecond line";
        std::string eps = WriteEps(Fixture(), options);
        // The newline in the title becomes a space so the DSC comment stays on one line; the
        // parentheses pass through unchanged.
        EXPECT_NE(eps.find(std::string("%%Title: job (1) second line") + text), std::string::npos);
        // With CR ends no LF may appear anywhere; with CRLF ends no CR may be followed directly by
        // a comment line, so every CR there is paired with its LF.
        EXPECT_EQ(eps.find(end == EpsOptions::LineEnd::Cr ? "\n" : "\r%"), std::string::npos);
        TempDir dir;
        double box[4];
        ASSERT_TRUE(GsBounds(dir.Write("lines.eps", eps), box));
        // Ghostscript must still parse the file with either line end and find the right edge at
        // 211.
        EXPECT_NEAR(box[2], 211, 0.6);
    }
}

TEST(EpsWriter, BinaryHeaderWithAndWithoutPreview) {
    // The preview is 4 by 3 pixels of 3 bytes each, all mid-grey; it is set in both passes but
    // only the BinaryWithPreview header writes it.
    for (bool preview : {false, true}) {
        EpsOptions options;
        options.header = preview ? EpsOptions::Header::BinaryWithPreview : EpsOptions::Header::Binary;
        options.preview.width = 4;
        options.preview.height = 3;
        options.preview.rgb.assign(4 * 3 * 3, 0x80);
        std::string eps = WriteEps(Fixture(), options);
        ASSERT_GT(eps.size(), 32u);
        // u32 reads a little-endian 32-bit field at a byte offset; casting each char to uint8_t
        // before widening stops bytes of 0x80 and above from sign-extending.
        auto u32 = [&](size_t at) {
            return (uint32_t)(uint8_t)eps[at] | (uint32_t)(uint8_t)eps[at + 1] << 8 |
                   (uint32_t)(uint8_t)eps[at + 2] << 16 | (uint32_t)(uint8_t)eps[at + 3] << 24;
        };
        EXPECT_EQ(u32(0), 0xC6D3D0C5u);
        // The PostScript section starts right after the 32-byte header.
        EXPECT_EQ(u32(4), 32u);
        uint32_t psLength = u32(8);
        EXPECT_EQ(eps.substr(32, 4), "%!PS");
        // The length field covers exactly the PostScript text, which ends in %%EOF and LF.
        EXPECT_EQ(eps.substr(32 + psLength - 6, 6), "%%EOF\n");
        if (preview) {
            // The fields at 20 and 24 give the preview's offset and length: it follows the
            // PostScript directly, runs to the end of the file and starts with the little-endian
            // TIFF signature.
            EXPECT_EQ(u32(20), 32 + psLength);
            EXPECT_EQ(u32(24), eps.size() - 32 - psLength);
            EXPECT_EQ(eps.substr(u32(20), 4), std::string("II*\0", 4));
        } else {
            // Without a preview its offset field is zero and the file ends where the PostScript
            // ends.
            EXPECT_EQ(u32(20), 0u);
            EXPECT_EQ(eps.size(), 32 + psLength);
        }
        TempDir dir;
        double box[4];
        ASSERT_TRUE(GsBounds(dir.Write("binary.eps", eps), box)) << "Ghostscript reads the DOS EPS form";
        EXPECT_NEAR(box[0], 89, 0.6);
    }
}

TEST(EpsWriter, UnpaintedPathsSpanTheBoxButPrintNothing) {
    // With no paths at all the box is all zeros.
    EXPECT_NE(WriteEps({}, EpsOptions{}).find("%%BoundingBox: 0 0 0 0"), std::string::npos);
    EpsPath unpainted;
    // The square spans -20..-10 by 5..15 and is neither filled nor stroked, yet it sets the box;
    // no moveto is written because nothing is painted.
    unpainted.contours = {Square(-20, 5, 10)};
    std::string eps = WriteEps({unpainted}, EpsOptions{});
    EXPECT_NE(eps.find("%%BoundingBox: -20 5 -10 15"), std::string::npos) << eps.substr(0, 300);
    EXPECT_EQ(eps.find("moveto"), std::string::npos);
    std::vector<EpsPath> framed = Fixture();
    // An unpainted frame 50 pt outside the printed art on the left and bottom still widens
    // PrintedBounds by exactly those 50 pt.
    Bounds inner = PrintedBounds(framed);
    EpsPath frame;
    frame.contours = {Square(inner.left - 50, inner.bottom - 50, inner.Width() + 100)};
    framed.push_back(frame);
    Bounds outer = PrintedBounds(framed);
    EXPECT_DOUBLE_EQ(outer.left, inner.left - 50);
    EXPECT_DOUBLE_EQ(outer.bottom, inner.bottom - 50);
    // names with PostScript delimiters are escaped
    std::vector<EpsPath> paths = Fixture();
    // Parentheses and backslashes in the name each get a backslash, so the name becomes the
    // PostScript string (Cut \(a\)\\b).
    paths[1].stroke.spotName = "Cut (a)\\b";
    std::string escaped = WriteEps(paths, EpsOptions{});
    EXPECT_NE(escaped.find("(Cut \\(a\\)\\\\b)"), std::string::npos);
    TempDir dir;
    double box[4];
    // Ghostscript parsing the file shows the escaped string stays balanced.
    EXPECT_TRUE(GsBounds(dir.Write("escaped.eps", escaped), box));
}
