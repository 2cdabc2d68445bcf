// Draws a read job as SVG text and, through cairo, as a PNG.
#include "JobDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace simplot {

namespace {

// Starts inverted, with left and bottom at +infinity and right and top at -infinity, so the first
// Add sets all four sides to that point; until then left > right and Empty is true.
struct Box {
    double left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    void Add(double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    bool Empty() const { return !(left <= right); }
};

// Numbers in SVG are written in the "C" form whatever the process's locale.
std::string Num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.4f", v);
    // snprintf follows LC_NUMERIC: put the point back where a comma locale wrote a comma.
    for (char* c = text; *c; c++)
        if (*c == ',') *c = '.';
    // Trailing zeros and then a bare point are trimmed: 2.5 prints as "2.5000" and becomes "2.5",
    // and 3 prints as "3.0000" and becomes "3".
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative value such as -0.00001 prints as "-0.0000" and trims to "-0", which is
    // written as "0".
    if (s == "-0") s = "0";
    return s;
}

// Replaces the characters that would break a double-quoted attribute or element text, one
// character at a time. The title and each cut's condition pass through here.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Opening with trunc replaces any existing file. A failed open or a failed write leaves the stream
// false, and the message is the path followed by strerror of errno.
bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), (std::streamsize)bytes.size());
    if (!out) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// What is drawn, in the drawing's frame: the job turned, the sheet's corners and the sheet cuts' lines.
struct Scene {
    PlotJob job;
    bool sheet = false;
    MmPoint sheetCorners[4];
    std::vector<std::pair<MmPoint, MmPoint>> sheetCuts;
};

// Copies the job and turns every stroke point by options.quarterTurns. The frame is gathered from
// the points before they are turned, so sheet cuts are laid out in the plotter's own axes.
// Example: strokes spanning x 10 to 200, margin 5, no sheet, and a cut at 300. The frame runs from
// x 0 (the origin) to 200, so the cut runs from (-5,300) to (205,300). With one turn it becomes
// (-300,-5) to (-300,205).
Scene MakeScene(const PlotJob& job, const DrawingOptions& options) {
    const int turns = options.quarterTurns;
    Scene scene;
    scene.job = job;
    Box frame;  // the plotter's frame: a sheet cut runs across all of it
    frame.Add(0, 0);
    for (KnifeStroke& s : scene.job.strokes)
        for (MmPoint& p : s.points) {
            frame.Add(p.x, p.y);
            p = Turned(p, turns);
        }
    // The sheet is drawn only when both sides are positive. A zero or negative side leaves
    // sheetCorners unset and unused.
    scene.sheet = options.sheetWidthMm > 0 && options.sheetHeightMm > 0;
    if (scene.sheet) {
        frame.Add(options.sheetWidthMm, options.sheetHeightMm);
        const double w = options.sheetWidthMm, h = options.sheetHeightMm;
        const MmPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int i = 0; i < 4; i++) scene.sheetCorners[i] = Turned(corners[i], turns);
    }
    // A negative margin counts as 0, here and in LayoutDrawing.
    const double margin = std::max(0.0, options.marginMm);
    for (double cut : job.SheetCuts())
        scene.sheetCuts.push_back(
            {Turned({frame.left - margin, cut}, turns), Turned({frame.right + margin, cut}, turns)});
    return scene;
}

}  // namespace

MmPoint Turned(const MmPoint& p, int quarterTurns) {
    // Brings any count into 0 to 3: -1 gives ((-1 % 4) + 4) % 4 = 3, and 5 gives 1. Case 1 turns
    // counter-clockwise, taking (1,0) to (0,1).
    switch (((quarterTurns % 4) + 4) % 4) {
        case 1: return MmPoint{-p.y, p.x};
        case 2: return MmPoint{-p.x, -p.y};
        case 3: return MmPoint{p.y, -p.x};
        default: return p;
    }
}

// Bounds the turned scene: the origin, the stroke points, the sheet corners and both ends of each
// sheet cut. It then widens the box by the margin and adds the legend band. Example: strokes
// filling 100 by 50 mm with margin 5 give a window 110 by 60 mm. A legend band of max(8, 0.04 *
// 110) = 8 mm raises the height to 68. At 4 px/mm the PNG is 440 by 272 pixels.
DrawingLayout LayoutDrawing(const PlotJob& job, const DrawingOptions& options) {
    const Scene scene = MakeScene(job, options);
    Box box;
    box.Add(0, 0);  // the origin is always shown
    for (const KnifeStroke& s : scene.job.strokes)
        for (const MmPoint& p : s.points) box.Add(p.x, p.y);
    if (scene.sheet)
        for (const MmPoint& p : scene.sheetCorners) box.Add(p.x, p.y);
    for (const auto& cut : scene.sheetCuts) {
        box.Add(cut.first.x, cut.first.y);
        box.Add(cut.second.x, cut.second.y);
    }
    double margin = std::max(0.0, options.marginMm);
    DrawingLayout layout;
    layout.left = box.left - margin;
    layout.right = box.right + margin;
    layout.bottom = box.bottom - margin;
    layout.top = box.top + margin;
    // Keeps each side at least 1 mm, so an empty job with no margin still has a window to scale
    // and draw into.
    if (layout.right - layout.left < 1) layout.right = layout.left + 1;
    if (layout.top - layout.bottom < 1) layout.top = layout.bottom + 1;
    if (options.legend) {
        // A band for one line of the legend, readable at the drawing's size.
        layout.legendMm = std::max(8.0, 0.04 * std::max(layout.right - layout.left, layout.top - layout.bottom));
        layout.top += layout.legendMm;
        // Widens the window to twelve band heights so the legend row has room. With an 8 mm band,
        // the right edge is at least left + 96 mm.
        layout.right = std::max(layout.right, layout.left + 12 * layout.legendMm);
    }
    double ppm = options.pixelsPerMm > 0 ? options.pixelsPerMm : 4;
    // Any limit below 16 pixels is raised to 16.
    double largest = std::max(16, options.largestPixels);
    double widest = std::max(layout.right - layout.left, layout.top - layout.bottom);
    // Only the longer side is checked, so scaling it scales both. Example: a 3000 mm side at 4
    // px/mm would need 12000 px, so the scale drops to 8000 / 3000 ≈ 2.67 px/mm.
    if (widest * ppm > largest) ppm = largest / widest;
    layout.pixelsPerMm = ppm;
    layout.width = std::max(1, (int)std::ceil((layout.right - layout.left) * ppm));
    layout.height = std::max(1, (int)std::ceil((layout.top - layout.bottom) * ppm));
    return layout;
}

// Width and height are given in mm and the view box spans the same size, so one user unit is one
// millimetre. Elements are written background, sheet, moves, cuts, sheet cuts, origin, legend.
// Each later element is painted over the earlier ones.
std::string DrawingSvg(const PlotJob& original, const DrawingOptions& options) {
    DrawingLayout l = LayoutDrawing(original, options);
    const Scene scene = MakeScene(original, options);
    const PlotJob& job = scene.job;
    double w = l.right - l.left, h = l.top - l.bottom;
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // y runs down in SVG: every point is written as (x, -y) and the view box is placed to match.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(w) + "mm\" height=\"" + Num(h) +
           "mm\" viewBox=\"" + Num(l.left) + " " + Num(-l.top) + " " + Num(w) + " " + Num(h) + "\">\n";
    // snprintf cuts the title to 159 characters if the fields are long.
    char title[160];
    std::snprintf(title, sizeof title, "%s job, %s mm a plotter unit, bytes %zu to %zu", LanguageName(job.language),
                  Num(job.stepMm).c_str(), job.begin, job.end);
    svg += "<title>" + Escape(title) + "</title>\n";
    svg += "<rect id=\"background\" x=\"" + Num(l.left) + "\" y=\"" + Num(-l.top) + "\" width=\"" + Num(w) +
           "\" height=\"" + Num(h) + "\" fill=\"#ffffff\"/>\n";
    if (scene.sheet) {
        std::string corners;
        for (const MmPoint& p : scene.sheetCorners)
            corners += (corners.empty() ? "" : " ") + Num(p.x) + "," + Num(-p.y);
        svg += "<polygon id=\"sheet\" points=\"" + corners +
               "\" fill=\"none\" stroke=\"#a0a0a0\" stroke-width=\"0.3\"/>\n";
    }
    auto points = [](const KnifeStroke& s) {
        std::string text;
        for (const MmPoint& p : s.points) text += (text.empty() ? "" : " ") + Num(p.x) + "," + Num(-p.y);
        return text;
    };
    svg += "<g id=\"moves\" fill=\"none\" stroke=\"#3060c0\" stroke-width=\"0.15\" stroke-dasharray=\"1.5 1\">\n";
    // Strokes built by the interpreter always hold at least one offset, which is where
    // offsets.front() is read from.
    for (const KnifeStroke& s : job.strokes)
        if (!s.down)
            svg +=
                "<polyline data-offset=\"" + std::to_string(s.offsets.front()) + "\" points=\"" + points(s) + "\"/>\n";
    svg += "</g>\n";
    svg +=
        "<g id=\"cuts\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.25\" stroke-linejoin=\"round\" "
        "stroke-linecap=\"round\">\n";
    for (const KnifeStroke& s : job.strokes)
        if (s.down)
            svg += "<polyline data-tool=\"" + std::to_string(s.tool) + "\" data-offset=\"" +
                   std::to_string(s.offsets.front()) + "\" data-condition=\"" + Escape(s.condition) + "\" points=\"" +
                   points(s) + "\"/>\n";
    svg += "</g>\n";
    svg += "<g id=\"sheet-cuts\" stroke=\"#d00000\" stroke-width=\"0.3\" stroke-dasharray=\"4 1 1 1\">\n";
    for (const auto& cut : scene.sheetCuts)
        svg += "<line x1=\"" + Num(cut.first.x) + "\" y1=\"" + Num(-cut.first.y) + "\" x2=\"" + Num(cut.second.x) +
               "\" y2=\"" + Num(-cut.second.y) + "\"/>\n";
    svg += "</g>\n";
    // A cross 2 mm each way about (0,0). It is symmetric, so flipping y changes nothing.
    svg += "<path id=\"origin\" d=\"M-2,0 H2 M0,-2 V2\" stroke=\"#009000\" stroke-width=\"0.2\"/>\n";
    if (l.legendMm > 0) {
        // One row: a sample of each line and its name, in the band at the top.
        const double u = l.legendMm / 8, y = -(l.top - l.legendMm / 2), font = 3 * u;
        struct Entry {
            const char* name;
            const char* style;
        };
        const Entry entries[] = {
            {"cut", "stroke=\"#000000\" stroke-width=\"0.25\""},
            {"tool-up move", "stroke=\"#3060c0\" stroke-width=\"0.15\" stroke-dasharray=\"1.5 1\""},
            {"sheet cut", "stroke=\"#d00000\" stroke-width=\"0.3\" stroke-dasharray=\"4 1 1 1\""},
            {"sheet", "stroke=\"#a0a0a0\" stroke-width=\"0.3\""},
        };
        svg += "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"" + Num(font) + "\">\n";
        double x = l.left + 2 * u;
        for (const Entry& e : entries) {
            svg += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(x + 6 * u) + "\" y2=\"" + Num(y) +
                   "\" " + e.style + "/>\n";
            svg += "<text x=\"" + Num(x + 7 * u) + "\" y=\"" + Num(y + font / 3) + "\">" + e.name + "</text>\n";
            // Text cannot be measured here, so each character is estimated at 0.6 of the font
            // size. Example: "cut" at a 3 mm font advances 7 + 5.4 + 3 = 15.4 mm.
            x += 7 * u + font * 0.6 * std::strlen(e.name) + 3 * u;
        }
        svg += "<path d=\"M" + Num(x + 1 * u) + "," + Num(y) + " h" + Num(4 * u) + " M" + Num(x + 3 * u) + "," +
               Num(y - 2 * u) + " v" + Num(4 * u) + "\" stroke=\"#009000\" stroke-width=\"0.2\"/>\n";
        svg += "<text x=\"" + Num(x + 6 * u) + "\" y=\"" + Num(y + font / 3) + "\">origin</text>\n";
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

bool WriteDrawingSvg(const PlotJob& job, const std::string& path, const DrawingOptions& options, std::string* error) {
    return WriteFile(path, DrawingSvg(job, options), error);
}

// Draws the same scene as DrawingSvg in the same order, in pixels. PixelX and PixelY map
// millimetres to columns and rows, with rows counted down from the window's top.
bool WriteDrawingPng(const PlotJob& original, const std::string& path, const DrawingOptions& options,
                     std::string* error) {
    DrawingLayout l = LayoutDrawing(original, options);
    const Scene scene = MakeScene(original, options);
    const PlotJob& job = scene.job;
    // RGB24 has no alpha channel. The white paint that follows gives the background.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, l.width, l.height);
    // A size the surface cannot be made in is reported through cairo's status text, and nothing is
    // written.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Adds one segment to the current path without stroking it. The caller opens the path and
    // strokes it.
    auto line = [&](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, l.PixelX(x0), l.PixelY(y0));
        cairo_line_to(cr, l.PixelX(x1), l.PixelY(y1));
    };
    // Each stroke becomes its own path and is stroked with whatever colour, width and dash are set
    // when it is called.
    auto trace = [&](const KnifeStroke& s) {
        cairo_new_path(cr);
        for (size_t k = 0; k < s.points.size(); k++) {
            double x = l.PixelX(s.points[k].x), y = l.PixelY(s.points[k].y);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    };
    // Line widths in pixels: never thinner than one pixel, so that every cut shows.
    double px = l.pixelsPerMm;
    // cairo_new_path leaves no current point, so the first line_to acts as a move to the first
    // corner.
    if (scene.sheet) {
        cairo_set_source_rgb(cr, 0.63, 0.63, 0.63);
        cairo_set_line_width(cr, std::max(1.0, 0.3 * px));
        cairo_new_path(cr);
        for (const MmPoint& p : scene.sheetCorners) cairo_line_to(cr, l.PixelX(p.x), l.PixelY(p.y));
        cairo_close_path(cr);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.19, 0.38, 0.75);
    cairo_set_line_width(cr, std::max(1.0, 0.15 * px));
    // Dash lengths are in pixels with floors of 3 and 2 pixels, so the pattern stays visible at
    // coarse scales. The legend reuses this array.
    double dashes[] = {std::max(3.0, 1.5 * px), std::max(2.0, 1.0 * px)};
    cairo_set_dash(cr, dashes, 2, 0);
    for (const KnifeStroke& s : job.strokes)
        if (!s.down) trace(s);
    // Clears the dash before the cuts, which are drawn solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, std::max(1.0, 0.25 * px));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const KnifeStroke& s : job.strokes)
        if (s.down) trace(s);
    cairo_set_source_rgb(cr, 0.82, 0, 0);
    cairo_set_line_width(cr, std::max(1.0, 0.3 * px));
    // The dash-dot pattern of the SVG's "4 1 1 1", scaled to pixels, with floors. The legend
    // reuses it.
    double cutDashes[] = {std::max(4.0, 4 * px), std::max(2.0, px), std::max(2.0, px), std::max(2.0, px)};
    cairo_set_dash(cr, cutDashes, 4, 0);
    for (const auto& cut : scene.sheetCuts) {
        cairo_new_path(cr);
        line(cut.first.x, cut.first.y, cut.second.x, cut.second.y);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0, 0.56, 0);
    // The origin cross is always 1 pixel wide, whatever the scale.
    cairo_set_line_width(cr, 1);
    cairo_new_path(cr);
    line(-2, 0, 2, 0);
    line(0, -2, 0, 2);
    cairo_stroke(cr);
    if (l.legendMm > 0) {
        // The legend's row, as in the SVG: a sample of each line and its name.
        const double u = l.legendMm / 8 * px, y = l.legendMm / 2 * px, font = std::max(8.0, 3 * u);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, font);
        double x = 2 * u;
        auto entry = [&](const char* name, double r, double g, double b, double width, const double* dash,
                         int dashCount) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_set_line_width(cr, std::max(1.0, width * px));
            cairo_set_dash(cr, dash, dashCount, 0);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 6 * u, y);
            cairo_stroke(cr);
            // Clears the dash and switches to black before the name. Each entry then starts from
            // the same state.
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x + 7 * u, y + font / 3);
            cairo_show_text(cr, name);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, name, &extents);
            // Unlike the SVG, the name's real advance is measured, so the spacing follows the
            // font.
            x += 7 * u + extents.x_advance + 3 * u;
        };
        entry("cut", 0, 0, 0, 0.25, nullptr, 0);
        entry("tool-up move", 0.19, 0.38, 0.75, 0.15, dashes, 2);
        entry("sheet cut", 0.82, 0, 0, 0.3, cutDashes, 4);
        entry("sheet", 0.63, 0.63, 0.63, 0.3, nullptr, 0);
        cairo_set_source_rgb(cr, 0, 0.56, 0);
        cairo_set_line_width(cr, 1);
        cairo_new_path(cr);
        cairo_move_to(cr, x + u, y);
        cairo_line_to(cr, x + 5 * u, y);
        cairo_move_to(cr, x + 3 * u, y - 2 * u);
        cairo_line_to(cr, x + 3 * u, y + 2 * u);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + 6 * u, y + font / 3);
        cairo_show_text(cr, "origin");
    }
    // The context is released and the surface flushed before the pixels are read for the PNG.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    // The surface is destroyed before the status is checked, so a failed write leaves nothing
    // held.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Files are numbered only over the jobs kept, so skipped jobs leave no gaps in the names. The
// first failed write stops the whole run. Files already written stay on disk, and a job whose SVG
// was written but whose PNG failed is not added to `written`.
bool RenderRecording(const std::string& bytes, const std::string& prefix, const InterpretOptions& reading,
                     const DrawingOptions& drawing, std::vector<std::string>* written, std::string* summary,
                     std::string* error) {
    Interpretation read = InterpretStream(bytes, reading);
    if (!read.ok) {
        if (error) *error = read.error;
        return false;
    }
    int n = 0;
    for (const PlotJob& job : read.jobs) {
        // A job for which HasDrawing is false and that has no sheet cuts is skipped and takes no
        // number.
        if (!job.HasDrawing() && job.SheetCuts().empty()) continue;
        n++;
        std::string base = prefix + "-" + std::to_string(n);
        if (!WriteDrawingSvg(job, base + ".svg", drawing, error)) return false;
        if (!WriteDrawingPng(job, base + ".png", drawing, error)) return false;
        if (written) {
            written->push_back(base + ".svg");
            written->push_back(base + ".png");
        }
        if (summary) {
            char line[256];
            // The cut length is rounded to a tenth of a millimetre: 123.456 becomes 1234.56,
            // rounds to 1235 and prints as 123.5. A line longer than 255 characters is cut short.
            std::snprintf(line, sizeof line,
                          "job %d: %s, %s mm a unit, %zu cuts (%s mm), %d rows, %zu sheet cuts -> %s.svg\n", n,
                          LanguageName(job.language), Num(job.stepMm).c_str(), job.CutCount(),
                          Num(std::round(job.CutLengthMm() * 10) / 10).c_str(), job.RowEnds(), job.SheetCuts().size(),
                          base.c_str());
            *summary += line;
        }
    }
    return true;
}

}  // namespace simplot
