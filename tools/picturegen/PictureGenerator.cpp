// Draws the plug-in's pictures and cursors as PNG files: <id>.png and c<id>.png in the folder given.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Background style of a picture; DrawFace paints nothing for None, a raised face for Normal, one
// sunken face for both Pressed and Selected, and a raised face for Disabled, whose only difference
// is that glyphs asking the Canvas for ink or accent get grey.
enum class Face { None, Normal, Pressed, Disabled, Selected };

// An RGB colour with each channel in 0..1, the range cairo_set_source_rgba expects; alpha is given
// separately through SetPen.
struct Pen {
    double r, g, b;
};
// Shared palette; glyphs use kInk for outlines and text, and Canvas swaps kGreyInk in for disabled
// faces.
constexpr Pen kInk{0.15, 0.17, 0.20};
constexpr Pen kGreyInk{0.62, 0.62, 0.62};
constexpr Pen kBlue{0.10, 0.36, 0.70};
constexpr Pen kRed{0.82, 0.12, 0.10};
constexpr Pen kOrange{0.93, 0.55, 0.08};
constexpr Pen kGreen{0.16, 0.58, 0.22};
constexpr Pen kWhite{1, 1, 1};
constexpr Pen kYellow{0.98, 0.82, 0.15};

// Drawing state handed to each glyph: the cairo context, the picture size in pixels as doubles so
// glyphs can scale by it, and the face so glyphs can grey themselves out.
struct Canvas {
    cairo_t* cr;
    double w, h;
    Face face;
    // Glyphs that call ink() or accent() turn grey on a Disabled face; glyphs that pass a Pen
    // directly keep their colour whatever the face.
    Pen ink() const { return face == Face::Disabled ? kGreyInk : kInk; }
    Pen accent(Pen p) const { return face == Face::Disabled ? kGreyInk : p; }
};

// A std::function rather than a plain function pointer, so capturing lambdas such as turn(q) or
// search(kind) can be stored per picture.
typedef std::function<void(Canvas&)> Glyph;

// Sets an opaque colour unless alpha is given; later fills and strokes use it until the next
// SetPen or cairo_set_source.
void SetPen(cairo_t* cr, Pen p, double alpha = 1.0) { cairo_set_source_rgba(cr, p.r, p.g, p.b, alpha); }

// Adds a closed rounded-rectangle path without filling or stroking it; the four arcs run clockwise
// from the top-right corner and cairo joins them with straight edges.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Starts a separate sub-path so the first arc is not joined by a line to whatever point the
    // context held before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Background of buttons: raised when normal, sunken and darker when pressed or selected.
void DrawFace(Canvas& c) {
    // None pictures keep the transparent surface as their background.
    if (c.face == Face::None) return;
    cairo_t* cr = c.cr;
    const bool down = c.face == Face::Pressed || c.face == Face::Selected;
    // Inset by half a pixel so the one-pixel border lands on pixel centres and stays sharp; the
    // corner radius is w/6 capped at 4, e.g. 2.67 for a 16-pixel button and 4 for 24 pixels or
    // more.
    RoundRect(cr, 0.5, 0.5, c.w - 1, c.h - 1, std::min(4.0, c.w / 6));
    // Vertical gradient over the full height: light to grey for a raised face, darker blue-grey
    // for a sunken one.
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, c.h);
    if (down) {
        cairo_pattern_add_color_stop_rgb(grad, 0, 0.70, 0.76, 0.84);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0.82, 0.86, 0.92);
    } else {
        cairo_pattern_add_color_stop_rgb(grad, 0, 0.98, 0.98, 0.98);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0.86, 0.86, 0.87);
    }
    cairo_set_source(cr, grad);
    // The path is kept after filling so the border stroke below follows the same rounded outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grad);
    SetPen(cr, down ? Pen{0.35, 0.42, 0.55} : Pen{0.60, 0.60, 0.62});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// A line with a filled head at (x2, y2); both ends with heads when twoWay.
void Arrow(cairo_t* cr, double x1, double y1, double x2, double y2, double width, double head, bool twoWay = false) {
    // Direction of the shaft in radians, used both to aim the heads and to pull the shaft ends
    // back.
    const double a = std::atan2(y2 - y1, x2 - x1);
    // Draws a filled triangle with its tip at (x, y) and two back corners head pixels away at 0.45
    // radians either side of the reversed direction.
    auto headAt = [&](double x, double y, double angle) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - head * std::cos(angle - 0.45), y - head * std::sin(angle - 0.45));
        cairo_line_to(cr, x - head * std::cos(angle + 0.45), y - head * std::sin(angle + 0.45));
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // The shaft stops 0.8 of the head length short of each tip so its end is hidden inside the
    // head and does not poke through the point; e.g. head 3.5 gives an inset of 2.8.
    const double inset = head * 0.8;
    // Only the tip end is pulled in unless twoWay; in the 13 x 7 picture below, Arrow(0.5, 3.5,
    // 12.5, 3.5, 1, 3.5, true) gives a shaft from x 3.3 to 9.7.
    Line(cr, x1 + (twoWay ? inset * std::cos(a) : 0), y1 + (twoWay ? inset * std::sin(a) : 0), x2 - inset * std::cos(a),
         y2 - inset * std::sin(a), width);
    headAt(x2, y2, a);
    // The second head uses the reversed angle so it points back toward (x1, y1).
    if (twoWay) headAt(x1, y1, a + M_PI);
}

// Draws text centred on (cx, cy) in the current source colour, bold by default.
void Text(cairo_t* cr, double cx, double cy, double size, const char* text, bool bold = true) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres by the ink extents, not the advance: x_bearing and y_bearing are the offsets from
    // the origin to the ink box, so subtracting them plus half the box size puts the middle of the
    // visible glyphs on (cx, cy).
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

// The pointer arrow, tip at (x, y), scaled by s.
void PointerArrow(cairo_t* cr, double x, double y, double s, Pen fill, Pen outline) {
    // Seven-point outline; at s = 1 it spans 8.5 pixels across and 13 down from the tip, so with
    // its tip at (1, 1) it fits a 16 x 16 cursor.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 11 * s);
    cairo_line_to(cr, x + 3 * s, y + 8.5 * s);
    cairo_line_to(cr, x + 5 * s, y + 13 * s);
    cairo_line_to(cr, x + 7 * s, y + 12 * s);
    cairo_line_to(cr, x + 5 * s, y + 7.5 * s);
    cairo_line_to(cr, x + 8.5 * s, y + 7.5 * s);
    cairo_close_path(cr);
    SetPen(cr, fill);
    cairo_fill_preserve(cr);
    SetPen(cr, outline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Palm and fingers are white with an ink border; the border width stays at one pixel whatever s
// is, while the shapes scale with s.
void Hand(cairo_t* cr, double cx, double cy, double s, bool closed, Pen ink) {
    SetPen(cr, kWhite);
    // A closed hand has a shorter palm starting 2s above cy instead of 4s.
    RoundRect(cr, cx - 5 * s, cy - (closed ? 2 : 4) * s, 10 * s, (closed ? 8 : 10) * s, 3 * s);
    cairo_fill_preserve(cr);
    SetPen(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!closed) {
        // Four fingers 2.7s apart, each drawn after the palm so its fill covers the palm's top
        // border where they overlap.
        for (int i = 0; i < 4; ++i) {
            const double fx = cx - 4 * s + i * 2.7 * s;
            SetPen(cr, kWhite);
            RoundRect(cr, fx - 0.9 * s, cy - 8 * s, 2.2 * s, 6 * s, 1 * s);
            cairo_fill_preserve(cr);
            SetPen(cr, ink);
            cairo_stroke(cr);
        }
    } else {
        // A closed hand shows three short strokes in place of fingers, drawn with the ink pen
        // still set from the palm border.
        for (int i = 0; i < 3; ++i)
            Line(cr, cx - 2.5 * s + i * 2.5 * s, cy - 2 * s, cx - 2.5 * s + i * 2.5 * s, cy + 1 * s, 1);
    }
}

// A white lens of radius r with an ink ring and a handle going down-right; sign selects the mark
// inside: 0 none, negative a minus, positive a plus.
void Magnifier(cairo_t* cr, double cx, double cy, double r, Pen ink, int sign) {
    SetPen(cr, kWhite);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    SetPen(cr, ink);
    // Ring and handle widths grow with r but never drop below 1 and 1.5 pixels, so small cursors
    // stay legible.
    cairo_set_line_width(cr, std::max(1.0, r / 3.5));
    cairo_stroke(cr);
    // The handle runs along the 45-degree diagonal from 0.7r to 1.9r off the centre; for the
    // cursor's r = 4.5 at (5.5, 5.5) it ends at 14.05, inside the 16-pixel surface.
    Line(cr, cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, std::max(1.5, r / 2.2));
    const double a = r * 0.55;
    // A positive sign adds the vertical stroke over the horizontal one to make a plus.
    if (sign != 0) Line(cr, cx - a, cy, cx + a, cy, 1.2);
    if (sign > 0) Line(cr, cx, cy - a, cx, cy + a, 1.2);
}

// A roll-feed cutter seen from the front: long body on legs, or a flatbed table with its gantry.
void RollCutter(cairo_t* cr, double x, double y, double w, double h, Pen body, Pen ink) {
    // All positions are fractions of the given box, so the same drawing serves the 24-, 50-pixel
    // and other sizes; the body band covers 15% to 53% of the height.
    SetPen(cr, body);
    RoundRect(cr, x, y + h * 0.15, w, h * 0.38, h * 0.08);
    cairo_fill_preserve(cr);
    SetPen(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Two legs at 10% and 90% of the width, each with a short foot at 95% of the height.
    Line(cr, x + w * 0.1, y + h * 0.53, x + w * 0.1, y + h * 0.95, 1.5);
    Line(cr, x + w * 0.9, y + h * 0.53, x + w * 0.9, y + h * 0.95, 1.5);
    Line(cr, x + w * 0.02, y + h * 0.95, x + w * 0.18, y + h * 0.95, 1.5);
    Line(cr, x + w * 0.82, y + h * 0.95, x + w * 0.98, y + h * 0.95, 1.5);
    // A white strip across the lower body followed by a blue block in the middle of the body, both
    // drawn over the outline.
    SetPen(cr, kWhite);
    cairo_rectangle(cr, x + w * 0.08, y + h * 0.42, w * 0.84, h * 0.05);
    cairo_fill(cr);
    SetPen(cr, kBlue);
    cairo_rectangle(cr, x + w * 0.45, y + h * 0.2, w * 0.1, h * 0.2);
    cairo_fill(cr);
}

// Same fractional layout as RollCutter; spindle makes the blue head block taller and higher up the
// gantry.
void Flatbed(cairo_t* cr, double x, double y, double w, double h, Pen ink, bool spindle) {
    SetPen(cr, Pen{0.88, 0.90, 0.93});
    cairo_move_to(cr, x + w * 0.18, y + h * 0.30);
    cairo_line_to(cr, x + w * 0.98, y + h * 0.30);
    cairo_line_to(cr, x + w * 0.82, y + h * 0.75);
    cairo_line_to(cr, x + w * 0.02, y + h * 0.75);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    SetPen(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Line(cr, x + w * 0.06, y + h * 0.75, x + w * 0.06, y + h * 0.95, 1.5);
    Line(cr, x + w * 0.78, y + h * 0.75, x + w * 0.78, y + h * 0.95, 1.5);
    SetPen(cr, kBlue);
    // The gantry is a thick slanted blue line crossing the table top.
    Line(cr, x + w * 0.45, y + h * 0.28, x + w * 0.30, y + h * 0.73, 3);
    // With spindle the block spans 30% to 58% of the height, otherwise 42% to 56%.
    cairo_rectangle(cr, x + w * 0.33, y + h * (spindle ? 0.30 : 0.42), w * 0.1, h * (spindle ? 0.28 : 0.14));
    cairo_fill(cr);
}

// Corner register mark of a printed sheet: an L with its arms out or in.
void LMark(cairo_t* cr, double x, double y, double s, bool inward, double width) {
    // Outward draws arms right and down from the corner at (x, y); inward draws them at the
    // opposite corner (x + s, y + s), so the L opens the other way.
    if (!inward) {
        Line(cr, x, y, x + s, y, width);
        Line(cr, x, y, x, y + s, width);
    } else {
        Line(cr, x + s, y, x + s, y + s, width);
        Line(cr, x, y + s, x + s, y + s, width);
    }
}

// One output file: its id, pixel size, background face and the glyph drawn over that face.
struct Picture {
    int id;
    int w, h;
    Face face;
    Glyph glyph;
    // Cursors get a "c" prefix on their file name, so a cursor and a picture may share an id
    // without colliding.
    bool cursor = false;
};

// Every entry to write, filled by DefinePictures and DefineCursors and read once by main in
// insertion order.
std::vector<Picture> sPictures;

// Relies on aggregate initialisation leaving cursor at its default false.
void Add(int id, int w, int h, Face face, Glyph glyph) {
    sPictures.push_back(Picture{id, w, h, face, std::move(glyph)});
}

// Every cursor is 16 x 16 with no button face.
void AddCursor(int id, Glyph glyph) { sPictures.push_back(Picture{id, 16, 16, Face::None, std::move(glyph), true}); }

// Adds a button in its normal, pressed and disabled forms (a zero id skips that form).
void AddButton(int normal, int pressed, int disabled, int w, int h, const Glyph& glyph) {
    // The glyph is copied into each form, so one lambda is drawn three times with different faces,
    // and ink() or accent() decide how it looks.
    if (normal) Add(normal, w, h, Face::Normal, glyph);
    if (pressed) Add(pressed, w, h, Face::Pressed, glyph);
    if (disabled) Add(disabled, w, h, Face::Disabled, glyph);
}

// Draws the product word centred in the canvas; callers pick the size to fit their width.
void Wordmark(Canvas& c, double size, Pen pen) {
    SetPen(c.cr, pen);
    Text(c.cr, c.w / 2, c.h / 2, size, "VELOSTA");
}

void DefinePictures() {
    // Small signs beside fields.
    Add(128, 12, 12, Face::None, [](Canvas& c) {
        // A green check stroke, not filled, 2.2 pixels wide.
        SetPen(c.cr, kGreen);
        cairo_set_line_width(c.cr, 2.2);
        cairo_move_to(c.cr, 2, 6.5);
        cairo_line_to(c.cr, 5, 9.5);
        cairo_line_to(c.cr, 10.5, 2.5);
        cairo_stroke(c.cr);
    });
    auto caution = [](Canvas& c) {
        cairo_t* cr = c.cr;
        // Margin is 6% of the width so the triangle and its stroke stay inside the 16- and
        // 32-pixel versions alike.
        const double m = c.w * 0.06;
        cairo_move_to(cr, c.w / 2, m);
        cairo_line_to(cr, c.w - m, c.h - m);
        cairo_line_to(cr, m, c.h - m);
        cairo_close_path(cr);
        SetPen(cr, kYellow);
        cairo_fill_preserve(cr);
        SetPen(cr, kInk);
        // Stroke width scales with size but is at least 1: 16 pixels gives 1, 32 gives 2.
        cairo_set_line_width(cr, std::max(1.0, c.w / 16));
        cairo_stroke(cr);
        // The mark sits below the middle, at 62% of the height, where the triangle is wide enough
        // to hold it.
        Text(cr, c.w / 2, c.h * 0.62, c.h * 0.55, "!");
    };
    Add(129, 16, 16, Face::None, caution);
    Add(132, 32, 32, Face::None, caution);
    Add(130, 13, 7, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        // Two-headed horizontal arrow filling the 13-pixel width.
        Arrow(c.cr, 0.5, 3.5, 12.5, 3.5, 1, 3.5, true);
    });
    Add(131, 7, 13, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        Arrow(c.cr, 3.5, 0.5, 3.5, 12.5, 1, 3.5, true);
    });
    Add(133, 10, 2, Face::None, [](Canvas& c) {
        SetPen(c.cr, kBlue);
        cairo_rectangle(c.cr, 0, 0, 10, 2);
        cairo_fill(c.cr);
    });
    Add(145, 9, 5, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        // End bars at x 0.5 and 8.5 with a two-headed arrow between them.
        Line(c.cr, 0.5, 0, 0.5, 5, 1);
        Line(c.cr, 8.5, 0, 8.5, 5, 1);
        Arrow(c.cr, 1, 2.5, 8, 2.5, 1, 3, true);
    });
    Add(146, 11, 9, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        Line(c.cr, 2, 0.5, 9, 0.5, 1);
        Line(c.cr, 2, 8.5, 9, 8.5, 1);
        Arrow(c.cr, 5.5, 1, 5.5, 8, 1, 3, true);
    });
    Add(180, 13, 13, Face::None, [](Canvas& c) {
        SetPen(c.cr, Pen{0.45, 0.45, 0.45});
        for (int i = 0; i < 3; ++i) Line(c.cr, 12 - 4 * i, 12, 12, 12 - 4 * i, 1);
    });

    // Logos and banners.
    Add(136, 100, 20, Face::None, [](Canvas& c) { Wordmark(c, 13, kBlue); });
    // Same wordmark as 136 but one point larger for the wider picture.
    Add(147, 109, 20, Face::None, [](Canvas& c) { Wordmark(c, 14, kBlue); });
    Add(367, 128, 25, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        Text(c.cr, c.w / 2, c.h / 2, 13, "Cutting Plotter", false);
    });
    Add(451, 124, 40, Face::None, [](Canvas& c) { Wordmark(c, 20, kBlue); });
    Add(181, 206, 26, Face::None, [](Canvas& c) {
        // Horizontal blue gradient under white text; the pattern is destroyed after the fill
        // because the context keeps its own reference.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, c.w, 0);
        cairo_pattern_add_color_stop_rgb(grad, 0, 0.10, 0.36, 0.70);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0.35, 0.62, 0.90);
        cairo_set_source(c.cr, grad);
        cairo_rectangle(c.cr, 0, 0, c.w, c.h);
        cairo_fill(c.cr);
        cairo_pattern_destroy(grad);
        Wordmark(c, 14, kWhite);
    });
    Add(324, 450, 50, Face::None, [](Canvas& c) {
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, c.w, 0);
        cairo_pattern_add_color_stop_rgb(grad, 0, 0.10, 0.36, 0.70);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0.55, 0.75, 0.95);
        cairo_set_source(c.cr, grad);
        cairo_rectangle(c.cr, 0, 0, c.w, c.h);
        cairo_fill(c.cr);
        cairo_pattern_destroy(grad);
        SetPen(c.cr, kWhite);
        // The two texts are centred on fixed x positions 90 and 330 of the 450-pixel banner rather
        // than on the canvas centre.
        Text(c.cr, 90, 25, 20, "VELOSTA");
        Text(c.cr, 330, 25, 13, "Firmware Update", false);
    });

    // Colour swatches of the separation lists.
    auto noPaint = [](Canvas& c) {
        // White fill with a red diagonal from the bottom-left to the top-right corner.
        SetPen(c.cr, kWhite);
        cairo_rectangle(c.cr, 0, 0, c.w, c.h);
        cairo_fill(c.cr);
        SetPen(c.cr, kRed);
        Line(c.cr, 0, c.h, c.w, 0, 1.5);
    };
    auto pattern = [](Canvas& c) {
        // Checkerboard of 3-pixel cells: x and y step by 3, so (x + y) / 3 is the sum of the cell
        // indices and its parity alternates the colour; on the 11-pixel swatch the last cells run
        // past the edge and are cut off by the surface.
        for (int y = 0; y < c.h; y += 3)
            for (int x = 0; x < c.w; x += 3) {
                SetPen(c.cr, ((x + y) / 3) % 2 ? kBlue : kOrange);
                cairo_rectangle(c.cr, x, y, 3, 3);
                cairo_fill(c.cr);
            }
    };
    auto gradient = [](Canvas& c) {
        // White at the left edge to black at the right.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, c.w, 0);
        cairo_pattern_add_color_stop_rgb(grad, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0, 0, 0);
        cairo_set_source(c.cr, grad);
        cairo_rectangle(c.cr, 0, 0, c.w, c.h);
        cairo_fill(c.cr);
        cairo_pattern_destroy(grad);
    };
    Add(138, 12, 12, Face::None, noPaint);
    Add(139, 12, 12, Face::None, noPaint);
    Add(140, 12, 12, Face::None, pattern);
    Add(142, 12, 12, Face::None, pattern);
    Add(141, 12, 12, Face::None, gradient);
    Add(143, 12, 12, Face::None, gradient);
    Add(16001, 11, 11, Face::None, pattern);
    Add(16000, 11, 11, Face::None, gradient);

    // Small buttons.
    auto menuTriangle = [](Canvas& c) {
        // A downward-pointing triangle between 25% and 75% of the width; on 16 pixels its corners
        // are (4, 6.08), (12, 6.08) and (8, 10.88).
        SetPen(c.cr, c.ink());
        cairo_move_to(c.cr, c.w * 0.25, c.h * 0.38);
        cairo_line_to(c.cr, c.w * 0.75, c.h * 0.38);
        cairo_line_to(c.cr, c.w * 0.5, c.h * 0.68);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    };
    // A zero id skips the disabled form, so only the normal and pressed files are written.
    AddButton(152, 153, 0, 16, 16, menuTriangle);
    Add(348, 12, 12, Face::None, menuTriangle);
    AddButton(415, 0, 0, 16, 16, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        Line(c.cr, 4, 8, 12, 8, 2);
        Line(c.cr, 8, 4, 8, 12, 2);
    });
    AddButton(416, 0, 0, 16, 16, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        Line(c.cr, 4, 8, 12, 8, 2);
    });
    AddButton(468, 469, 0, 16, 16, [](Canvas& c) {
        // The question mark is blue on an enabled face and grey only on a disabled one, through
        // accent.
        SetPen(c.cr, c.accent(kBlue));
        Text(c.cr, 8, 8, 11, "?");
    });
    // A right-pointing filled triangle; 462 below is a left-pointing one.
    Add(461, 16, 9, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_move_to(c.cr, 4, 1);
        cairo_line_to(c.cr, 12, 4.5);
        cairo_line_to(c.cr, 4, 8);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    });
    Add(462, 10, 7, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_move_to(c.cr, 8, 0.5);
        cairo_line_to(c.cr, 1.5, 3.5);
        cairo_line_to(c.cr, 8, 6.5);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    });
    Add(433, 12, 12, Face::None, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_rectangle(c.cr, 1.5, 4.5, 9, 5);
        cairo_set_line_width(c.cr, 1);
        cairo_stroke(c.cr);
        cairo_rectangle(c.cr, 3.5, 1.5, 5, 3);
        cairo_stroke(c.cr);
        SetPen(c.cr, kBlue);
        cairo_rectangle(c.cr, 3, 8, 6, 3);
        cairo_fill(c.cr);
    });
    Add(434, 12, 12, Face::None, [](Canvas& c) {
        SetPen(c.cr, kRed);
        cairo_move_to(c.cr, 2, 10);
        cairo_line_to(c.cr, 10, 2);
        cairo_line_to(c.cr, 10, 5);
        cairo_line_to(c.cr, 4, 10);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    });

    // Simulation buttons of the cut preview: rewind, start, stop and to the end, each normal and pressed.
    auto triangle = [](cairo_t* cr, double x, double cy, double w, double h, bool right) {
        // Filled triangle of width w and height h centred vertically on cy, with its point on the
        // right when right is true and on the left otherwise.
        cairo_move_to(cr, right ? x : x + w, cy - h / 2);
        cairo_line_to(cr, right ? x + w : x, cy);
        cairo_line_to(cr, right ? x : x + w, cy + h / 2);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // A bar at the left followed by two left-pointing triangles placed edge to edge.
    AddButton(419, 420, 0, 24, 24, [triangle](Canvas& c) {
        SetPen(c.cr, c.ink());
        cairo_rectangle(c.cr, 5, 7, 2, 10);
        cairo_fill(c.cr);
        triangle(c.cr, 7, 12, 6, 10, false);
        triangle(c.cr, 13, 12, 6, 10, false);
    });
    AddButton(421, 422, 0, 24, 24, [triangle](Canvas& c) {
        SetPen(c.cr, c.accent(kGreen));
        triangle(c.cr, 8, 12, 10, 12, true);
    });
    AddButton(423, 424, 0, 24, 24, [](Canvas& c) {
        SetPen(c.cr, c.accent(kRed));
        cairo_rectangle(c.cr, 7, 7, 10, 10);
        cairo_fill(c.cr);
    });
    // Mirror of the rewind glyph: two right-pointing triangles and a bar at x 17.
    AddButton(425, 426, 0, 24, 24, [triangle](Canvas& c) {
        SetPen(c.cr, c.ink());
        triangle(c.cr, 5, 12, 6, 10, true);
        triangle(c.cr, 11, 12, 6, 10, true);
        cairo_rectangle(c.cr, 17, 7, 2, 10);
        cairo_fill(c.cr);
    });

    // Zoom buttons of the preview: sheet, sheet width, layout.
    Add(321, 16, 16, Face::Normal, [](Canvas& c) {
        // These three are written only in their normal face, and their ink does not follow the
        // face.
        SetPen(c.cr, kInk);
        cairo_rectangle(c.cr, 4.5, 2.5, 7, 11);
        cairo_set_line_width(c.cr, 1);
        cairo_stroke(c.cr);
    });
    Add(322, 16, 16, Face::Normal, [](Canvas& c) {
        SetPen(c.cr, kInk);
        Line(c.cr, 2.5, 3, 2.5, 13, 1);
        Line(c.cr, 13.5, 3, 13.5, 13, 1);
        Arrow(c.cr, 3, 8, 13, 8, 1, 3.5, true);
    });
    Add(323, 16, 16, Face::Normal, [](Canvas& c) {
        SetPen(c.cr, kBlue);
        cairo_arc(c.cr, 8, 8, 3.5, 0, 2 * M_PI);
        cairo_fill(c.cr);
        SetPen(c.cr, kInk);
        // Each row holds a line's start and end: short corner ticks at the top-left and
        // bottom-right around the blue dot.
        const double d[4][4] = {{2, 2, 5, 2}, {2, 2, 2, 5}, {14, 14, 11, 14}, {14, 14, 14, 11}};
        for (auto& l : d) Line(c.cr, l[0], l[1], l[2], l[3], 1);
    });

    // Tools of the preview: arrow, direct arrow, hand, zoom.
    auto toolArrow = [](bool hollow) {
        // Returns a glyph; hollow gives a white fill, otherwise the arrow is filled with ink, and
        // the outline greys on a disabled face.
        return [hollow](Canvas& c) { PointerArrow(c.cr, 11, 6, 1.5, hollow ? kWhite : c.ink(), c.ink()); };
    };
    // The same glyph is registered under separate ids for its Normal, Selected and Disabled faces
    // rather than through AddButton.
    Add(161, 32, 32, Face::Normal, toolArrow(false));
    Add(160, 32, 32, Face::Selected, toolArrow(false));
    Add(226, 32, 32, Face::Disabled, toolArrow(false));
    Add(209, 32, 32, Face::Normal, toolArrow(true));
    Add(208, 32, 32, Face::Selected, toolArrow(true));
    Add(225, 32, 32, Face::Disabled, toolArrow(true));
    auto toolHand = [](Canvas& c) { Hand(c.cr, 16, 18, 1.4, false, c.ink()); };
    Add(163, 32, 32, Face::Normal, toolHand);
    Add(162, 32, 32, Face::Selected, toolHand);
    // Positive sign draws a plus in the lens.
    auto toolZoom = [](Canvas& c) { Magnifier(c.cr, 13, 13, 6, c.ink(), 1); };
    Add(165, 32, 32, Face::Normal, toolZoom);
    Add(164, 32, 32, Face::Selected, toolZoom);

    // Big buttons of the plot dialog.
    AddButton(336, 337, 338, 50, 50, [](Canvas& c) {
        // Both the body colour and the outline go through the face, so the disabled form is
        // entirely grey.
        RollCutter(c.cr, 7, 8, 36, 34, c.accent(Pen{0.85, 0.88, 0.93}), c.ink());
    });
    AddButton(339, 340, 341, 40, 40, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        cairo_rectangle(c.cr, 10.5, 7.5, 19, 25);
        cairo_set_line_width(c.cr, 1.2);
        cairo_stroke(c.cr);
        SetPen(c.cr, c.accent(kBlue));
        Text(c.cr, 20, 20, 12, "?");
    });
    AddButton(342, 343, 344, 40, 40, [](Canvas& c) {
        SetPen(c.cr, c.accent(kBlue));
        cairo_set_line_width(c.cr, 2.5);
        // An open arc from -0.95π round to 0.6π, leaving a gap at the upper left.
        cairo_arc(c.cr, 20, 21, 10, -M_PI * 0.95, M_PI * 0.6);
        cairo_stroke(c.cr);
        // The filled triangle starts near the arc's first point, about (10.5, 19.4), and points
        // upward as its head.
        cairo_move_to(c.cr, 6, 19);
        cairo_line_to(c.cr, 14, 19);
        cairo_line_to(c.cr, 9, 12);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    });
    AddButton(345, 346, 347, 40, 40, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        cairo_rectangle(c.cr, 9.5, 8.5, 15, 23);
        cairo_set_line_width(c.cr, 1.5);
        cairo_stroke(c.cr);
        SetPen(c.cr, c.accent(kGreen));
        // The arrow starts inside the sheet and ends 7 pixels from the right edge of the 40-pixel
        // picture.
        Arrow(c.cr, 17, 20, 33, 20, 2.5, 7);
    });
    AddButton(453, 452, 0, 32, 32, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        // Eight radial strokes every 45 degrees from radius 7 to 11 around the ring drawn below.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            Line(c.cr, 16 + 7 * std::cos(a), 16 + 7 * std::sin(a), 16 + 11 * std::cos(a), 16 + 11 * std::sin(a), 3.5);
        }
        cairo_set_line_width(c.cr, 3);
        cairo_arc(c.cr, 16, 16, 6.5, 0, 2 * M_PI);
        cairo_stroke(c.cr);
    });

    // Turn button: a sheet with its corner mark at each quarter turn, and the RIP output's rotation.
    auto turn = [](int quarter) {
        // Returns a glyph for one quarter turn; quarter 0..3 rotates the sheet and its letter by
        // quarter × 90 degrees about the canvas centre.
        return [quarter](Canvas& c) {
            cairo_t* cr = c.cr;
            // Save and restore confine the translate and rotate to the sheet and letter.
            cairo_save(cr);
            cairo_translate(cr, c.w / 2, c.h / 2);
            cairo_rotate(cr, quarter * M_PI / 2);
            SetPen(cr, c.ink());
            cairo_rectangle(cr, -9.5, -13.5, 19, 27);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            SetPen(cr, c.accent(kBlue));
            Text(cr, 0, 1, 16, "F");
            cairo_restore(cr);
            // Drawn after restore, so the green arc keeps the same place in all four turns.
            SetPen(cr, c.accent(kGreen));
            cairo_set_line_width(cr, 2);
            // Arc radius is 0.42 of the width, 21 pixels on 50, running over the upper right from
            // -0.45π to -0.05π.
            cairo_arc(cr, c.w / 2, c.h / 2, c.w * 0.42, -M_PI * 0.45, -M_PI * 0.05);
            cairo_stroke(cr);
        };
    };
    // Each quarter is written four times: normal and pressed under the 328/332 ids and again under
    // the 435/439 ids.
    for (int q = 0; q < 4; ++q) {
        Add(328 + q, 50, 50, Face::Normal, turn(q));
        Add(332 + q, 50, 50, Face::Pressed, turn(q));
        Add(435 + q, 50, 50, Face::Normal, turn(q));
        Add(439 + q, 50, 50, Face::Pressed, turn(q));
    }

    // Fit to the sheet and the original layout.
    AddButton(314, 315, 0, 45, 45, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        cairo_rectangle(c.cr, 8.5, 8.5, 28, 28);
        cairo_set_line_width(c.cr, 1);
        cairo_stroke(c.cr);
        SetPen(c.cr, c.accent(kBlue));
        Arrow(c.cr, 22.5, 22.5, 11, 11, 1.5, 5);
        Arrow(c.cr, 22.5, 22.5, 34, 34, 1.5, 5);
    });
    AddButton(316, 317, 0, 45, 45, [](Canvas& c) {
        SetPen(c.cr, c.ink());
        cairo_rectangle(c.cr, 8.5, 8.5, 28, 28);
        cairo_set_line_width(c.cr, 1);
        cairo_stroke(c.cr);
        SetPen(c.cr, c.accent(kBlue));
        cairo_rectangle(c.cr, 12, 12, 10, 10);
        cairo_fill(c.cr);
        SetPen(c.cr, c.ink());
        Text(c.cr, 29, 30, 10, "1:1");
    });

    // Move buttons: arrows to the eight sides and corners, a dot for the centre.
    for (int i = 0; i < 9; ++i) {
        // Row-major 3 x 3 grid: i = 0 gives (-1, -1), the up-left corner, i = 4 gives (0, 0), the
        // centre dot, and i = 8 gives (1, 1).
        const int dx = i % 3 - 1;
        const int dy = i / 3 - 1;
        auto glyph = [dx, dy](Canvas& c) {
            SetPen(c.cr, c.ink());
            if (dx == 0 && dy == 0) {
                cairo_arc(c.cr, 5.5, 5.5, 2, 0, 2 * M_PI);
                cairo_fill(c.cr);
            } else {
                // The arrow runs through the centre toward (dx, dy); for i = 0 it goes from (9, 9)
                // to the tip at (2, 2).
                Arrow(c.cr, 5.5 - dx * 3.5, 5.5 - dy * 3.5, 5.5 + dx * 3.5, 5.5 + dy * 3.5, 1, 3.5);
            }
        };
        // Normal forms take ids 368 to 376 and pressed forms 377 to 385, in the same grid order.
        Add(368 + i, 11, 11, Face::Normal, glyph);
        Add(377 + i, 11, 11, Face::Pressed, glyph);
    }

    // Tile build order: the path the tiles are cut in, over a 2 x 2 grid; 217 for an unknown order.
    const double orders[7][8] = {{0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 1, 1}, {1, 0, 0, 0, 1, 1, 0, 1},
                                 {0, 1, 1, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 0, 1, 1, 1, 1, 0},
                                 {1, 1, 0, 1, 1, 0, 0, 0}};
    // Eight pictures, 210 to 217, from seven orders; o = 7 returns before orders is indexed, so
    // the table's seven rows are never read past.
    for (int o = 0; o <= 7; ++o) {
        // orders is a C array captured by value, so each lambda holds its own copy of the table.
        Add(210 + o, 19, 19, Face::None, [o, orders](Canvas& c) {
            SetPen(c.cr, kGreyInk);
            cairo_set_line_width(c.cr, 1);
            cairo_rectangle(c.cr, 0.5, 0.5, 18, 18);
            cairo_stroke(c.cr);
            Line(c.cr, 9.5, 0, 9.5, 19, 1);
            Line(c.cr, 0, 9.5, 19, 9.5, 1);
            SetPen(c.cr, kBlue);
            if (o == 7) {
                Text(c.cr, 9.5, 9.5, 12, "?");
                return;
            }
            // Each row holds four (column, row) pairs of 0 or 1, one per tile in cut order.
            const double* p = orders[o];
            cairo_set_line_width(c.cr, 1.5);
            // A cell index maps to pixel 5 or 14, near the middle of each 9-pixel quarter, so 0 →
            // 5 and 1 → 14.
            cairo_move_to(c.cr, 5 + p[0] * 9, 5 + p[1] * 9);
            for (int k = 1; k < 4; ++k) cairo_line_to(c.cr, 5 + p[2 * k] * 9, 5 + p[2 * k + 1] * 9);
            cairo_stroke(c.cr);
            // The dot marks the tile cut first.
            cairo_arc(c.cr, 5 + p[0] * 9, 5 + p[1] * 9, 2, 0, 2 * M_PI);
            cairo_fill(c.cr);
        });
    }

    // Register marks: shapes, previews, search types, repeat types, cut areas.
    auto markShape = [](bool inward, bool square) {
        return [inward, square](Canvas& c) {
            SetPen(c.cr, c.ink());
            // The mark takes 55% of the width, centred, with arms at least 2 pixels thick.
            const double s = c.w * 0.55;
            if (square) {
                cairo_rectangle(c.cr, (c.w - s) / 2, (c.h - s) / 2, s, s);
                cairo_fill(c.cr);
            } else {
                LMark(c.cr, (c.w - s) / 2, (c.h - s) / 2, s, inward, std::max(2.0, c.w / 10));
            }
        };
    };
    Add(204, 24, 24, Face::None, markShape(false, false));
    Add(205, 24, 24, Face::None, markShape(true, false));
    Add(388, 24, 24, Face::None, markShape(false, true));
    auto preview = [](bool inward, bool square, bool triangle) {
        return [=](Canvas& c) {
            SetPen(c.cr, kWhite);
            cairo_rectangle(c.cr, 0, 0, c.w, c.h);
            cairo_fill(c.cr);
            SetPen(c.cr, kGreyInk);
            cairo_rectangle(c.cr, 14.5, 14.5, 31, 31);
            cairo_set_line_width(c.cr, 1);
            cairo_stroke(c.cr);
            SetPen(c.cr, kInk);
            const double corners[4][2] = {{4, 4}, {44, 4}, {4, 44}, {44, 44}};
            for (int k = 0; k < 4; ++k) {
                const double x = corners[k][0], y = corners[k][1];
                cairo_save(c.cr);
                cairo_translate(c.cr, x + 6, y + 6);
                // Rotations per corner: top-left 0, top-right a quarter turn, bottom-right a half
                // turn, bottom-left three quarters; turning about the mark centre moves the L's
                // corner to face its sheet corner, e.g. three quarters sends (-6, -6) to (-6, 6).
                cairo_rotate(c.cr, (k == 0 ? 0 : k == 1 ? 1 : k == 3 ? 2 : 3) * M_PI / 2);
                if (square) {
                    cairo_rectangle(c.cr, -5, -5, 10, 10);
                    cairo_fill(c.cr);
                } else {
                    // The mark is 12 pixels square, centred on the translated origin.
                    LMark(c.cr, -6, -6, 12, inward, 2);
                }
                cairo_restore(c.cr);
            }
            // Adds a red triangle below the bottom edge of the sheet, between y 48 and 56.
            if (triangle) {
                SetPen(c.cr, kRed);
                cairo_move_to(c.cr, 30, 48);
                cairo_line_to(c.cr, 35, 56);
                cairo_line_to(c.cr, 25, 56);
                cairo_close_path(c.cr);
                cairo_fill(c.cr);
            }
        };
    };
    Add(206, 60, 60, Face::None, preview(false, false, false));
    Add(207, 60, 60, Face::None, preview(true, false, false));
    Add(389, 60, 60, Face::None, preview(false, true, false));
    Add(449, 60, 60, Face::None, preview(false, false, true));
    Add(448, 60, 60, Face::None, preview(true, false, true));
    Add(450, 60, 60, Face::None, preview(false, true, true));
    auto search = [](int kind) {
        return [kind](Canvas& c) {
            SetPen(c.cr, c.ink());
            LMark(c.cr, 5, 5, 8, false, 2);
            SetPen(c.cr, kRed);
            cairo_set_line_width(c.cr, 1.2);
            // Kinds 0 to 2 add an arrow, 3 a square, 4 a circle, 5 the letter A, and any other
            // value the letter M.
            switch (kind) {
                case 0: Arrow(c.cr, 12, 12, 20, 20, 1.2, 4); break;
                case 1: Arrow(c.cr, 18, 6, 18, 20, 1.2, 4); break;
                case 2: Arrow(c.cr, 6, 18, 20, 18, 1.2, 4); break;
                case 3:
                    cairo_rectangle(c.cr, 9.5, 9.5, 10, 10);
                    cairo_stroke(c.cr);
                    break;
                case 4:
                    cairo_arc(c.cr, 14, 14, 6, 0, 2 * M_PI);
                    cairo_stroke(c.cr);
                    break;
                case 5: Text(c.cr, 16, 16, 10, "A"); break;
                default: Text(c.cr, 16, 16, 10, "M"); break;
            }
        };
    };
    // Kinds 0 to 4 become ids 300 to 304; further ids reuse kinds 0, 1, 2 and the letter glyphs.
    for (int k = 0; k < 5; ++k) Add(300 + k, 24, 24, Face::None, search(k));
    Add(414, 24, 24, Face::None, search(0));
    Add(410, 24, 24, Face::None, search(5));
    Add(411, 24, 24, Face::None, search(6));
    Add(430, 24, 24, Face::None, search(1));
    Add(431, 24, 24, Face::None, search(2));
    auto repeat = [](bool roll) {
        return [roll](Canvas& c) {
            SetPen(c.cr, c.ink());
            cairo_set_line_width(c.cr, 1);
            // Roll form: a circle at the left with a band running from it; the other form shows
            // two equal sheets side by side.
            if (roll) {
                cairo_arc(c.cr, 6, 12, 4, 0, 2 * M_PI);
                cairo_stroke(c.cr);
                cairo_rectangle(c.cr, 6.5, 8.5, 15, 8);
                cairo_stroke(c.cr);
            } else {
                cairo_rectangle(c.cr, 3.5, 5.5, 8, 13);
                cairo_rectangle(c.cr, 13.5, 5.5, 8, 13);
                cairo_stroke(c.cr);
            }
        };
    };
    Add(305, 24, 24, Face::None, repeat(true));
    Add(306, 24, 24, Face::None, repeat(false));
    Add(412, 24, 24, Face::None, repeat(true));
    Add(413, 24, 24, Face::None, repeat(false));
    for (int n = 0; n <= 5; ++n) {
        Add(400 + n, 24, 24, Face::None, [n](Canvas& c) {
            SetPen(c.cr, kRed);
            // Two-character buffer with a terminating zero so Text gets a C string holding one
            // digit.
            char digit[2] = {static_cast<char>('0' + n), 0};
            Text(c.cr, 12, 12, 16, digit);
        });
    }

    // Shadow functions.
    auto shadow = [](int kind) {
        return [kind](Canvas& c) {
            cairo_t* cr = c.cr;
            // The blue square is 40 pixels with its top-left at (26, 22) in every kind; only the
            // grey shape behind it changes.
            const double x = 26, y = 22, s = 40;
            SetPen(cr, Pen{0.55, 0.55, 0.58});
            // 0 copies the square 8 pixels down-right; 1 joins the square to a copy 10 pixels
            // down-right; 2 a parallelogram rising up-right from the bottom edge; 3 one falling
            // down-right below it; any other kind a rounded rectangle 7 pixels larger on each
            // side.
            switch (kind) {
                case 0:
                    cairo_rectangle(cr, x + 8, y + 8, s, s);
                    cairo_fill(cr);
                    break;
                case 1:
                    cairo_move_to(cr, x + s, y);
                    cairo_line_to(cr, x + s + 10, y + 10);
                    cairo_line_to(cr, x + s + 10, y + s + 10);
                    cairo_line_to(cr, x + 10, y + s + 10);
                    cairo_line_to(cr, x, y + s);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                    break;
                case 2:
                    cairo_move_to(cr, x, y + s);
                    cairo_line_to(cr, x + s, y + s);
                    cairo_line_to(cr, x + s + 18, y + s - 16);
                    cairo_line_to(cr, x + 18, y + s - 16);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                    break;
                case 3:
                    cairo_move_to(cr, x, y + s);
                    cairo_line_to(cr, x + s, y + s);
                    cairo_line_to(cr, x + s + 14, y + s + 12);
                    cairo_line_to(cr, x + 14, y + s + 12);
                    cairo_close_path(cr);
                    cairo_fill(cr);
                    break;
                default:
                    RoundRect(cr, x - 7, y - 7, s + 14, s + 14, 7);
                    cairo_fill(cr);
                    break;
            }
            // The square is painted last so the grey shape shows only where it reaches outside the
            // square.
            SetPen(cr, kBlue);
            cairo_rectangle(cr, x, y, s, s);
            cairo_fill(cr);
        };
    };
    for (int k = 0; k < 5; ++k) Add(358 + k, 95, 90, Face::None, shadow(k));

    // Plotter models of the plot dialog's header.
    auto rollModel = [](Pen body) { return [body](Canvas& c) { RollCutter(c.cr, 3, 6, 44, 40, body, kInk); }; };
    // Same roll drawing in four body colours.
    Add(454, 50, 50, Face::None, rollModel(Pen{0.85, 0.88, 0.93}));
    Add(455, 50, 50, Face::None, rollModel(Pen{0.80, 0.90, 0.82}));
    Add(456, 50, 50, Face::None, rollModel(Pen{0.93, 0.86, 0.78}));
    Add(460, 50, 50, Face::None, rollModel(Pen{0.92, 0.92, 0.92}));
    Add(457, 50, 50, Face::None, [](Canvas& c) { Flatbed(c.cr, 2, 4, 46, 42, kInk, false); });
    // Only the outline pen differs from 457; 459 adds the taller spindle head.
    Add(458, 50, 50, Face::None, [](Canvas& c) { Flatbed(c.cr, 2, 4, 46, 42, Pen{0.1, 0.3, 0.1}, false); });
    Add(459, 50, 50, Face::None, [](Canvas& c) { Flatbed(c.cr, 2, 4, 46, 42, kInk, true); });

    // Tool dialog illustrations: milling and the divide-cut settings.
    Add(429, 96, 96, Face::None, [](Canvas& c) {
        cairo_t* cr = c.cr;
        SetPen(cr, Pen{0.85, 0.80, 0.70});
        // A tan block across the lower part, an ink housing above it, and a blue bar between them
        // overlapping both.
        cairo_rectangle(cr, 8, 62, 80, 22);
        cairo_fill(cr);
        SetPen(cr, kInk);
        cairo_rectangle(cr, 40, 10, 16, 30);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        SetPen(cr, kBlue);
        cairo_rectangle(cr, 45, 40, 6, 30);
        cairo_fill(cr);
        SetPen(cr, kRed);
        // A red downward arrow with a Z beside it.
        Arrow(cr, 70, 30, 70, 60, 1.5, 6);
        Text(cr, 82, 45, 10, "Z");
    });
    auto divide = [](int kind) {
        return [kind](Canvas& c) {
            cairo_t* cr = c.cr;
            SetPen(cr, kWhite);
            cairo_rectangle(cr, 0, 0, c.w, c.h);
            cairo_fill(cr);
            SetPen(cr, kInk);
            cairo_set_line_width(cr, 1.5);
            // Kind 0 draws two arrows meeting near the middle, 1 a length bar with end ticks, 2 an
            // angle, any other value a line with a red dot on it.
            switch (kind) {
                case 0:  // direction: cut in two halves
                    Arrow(cr, 12, 36, 46, 36, 1.5, 6);
                    Arrow(cr, 84, 36, 50, 36, 1.5, 6);
                    break;
                case 1:  // limit length
                    Line(cr, 14, 50, 82, 50, 1.5);
                    Line(cr, 14, 44, 14, 56, 1);
                    Line(cr, 82, 44, 82, 56, 1);
                    Text(cr, 48, 32, 11, "L");
                    break;
                case 2:  // limit angle
                    Line(cr, 20, 56, 80, 56, 1.5);
                    Line(cr, 20, 56, 66, 18, 1.5);
                    // -0.69 radians matches the slanted line from (20, 56) to (66, 18), whose
                    // direction is atan2(-38, 46) ≈ -0.69, so the arc spans exactly between the
                    // two lines.
                    cairo_arc(cr, 20, 56, 24, -0.69, 0);
                    cairo_stroke(cr);
                    Text(cr, 56, 46, 11, "θ");
                    break;
                default:  // position of the divide point
                    Line(cr, 12, 36, 84, 36, 1.5);
                    SetPen(cr, kRed);
                    cairo_arc(cr, 48, 36, 5, 0, 2 * M_PI);
                    cairo_fill(cr);
                    break;
            }
        };
    };
    for (int k = 0; k < 4; ++k) Add(463 + k, 96, 72, Face::None, divide(k));

    // Help illustrations of the limit length and angle.
    auto helpFigure = [](int kind) {
        return [kind](Canvas& c) {
            cairo_t* cr = c.cr;
            SetPen(cr, Pen{0.96, 0.97, 0.99});
            cairo_rectangle(cr, 0, 0, c.w, c.h);
            cairo_fill(cr);
            SetPen(cr, kBlue);
            cairo_set_line_width(cr, 2);
            // Kind 0 is a rectangle with a two-headed red arrow below it across its full 130-pixel
            // width; other kinds draw a peak with a red arc under its top.
            if (kind == 0) {
                cairo_rectangle(cr, 20, 20, 130, 80);
                cairo_stroke(cr);
                SetPen(cr, kRed);
                Arrow(cr, 20, 112, 150, 112, 1, 6, true);
            } else {
                cairo_move_to(cr, 20, c.h - 16);
                cairo_line_to(cr, 86, 14);
                cairo_line_to(cr, 152, c.h - 16);
                cairo_stroke(cr);
                SetPen(cr, kRed);
                // Positive angles open downward in cairo's y-down space; kind 2 spans 0.25π to
                // 0.75π, a wider arc than kind 1's 0.30π to 0.70π.
                cairo_arc(cr, 86, 14, 18, M_PI * (kind == 1 ? 0.30 : 0.25), M_PI * (kind == 1 ? 0.70 : 0.75));
                cairo_stroke(cr);
            }
        };
    };
    Add(475, 173, 128, Face::None, helpFigure(0));
    Add(476, 173, 96, Face::None, helpFigure(1));
    Add(477, 173, 91, Face::None, helpFigure(2));

    // Launcher buttons.
    auto launcher = [&](int id, Glyph glyph) { Add(id, 24, 24, Face::Normal, std::move(glyph)); };
    // launcher gives every glyph a 24 x 24 Normal face.
    launcher(183, [](Canvas& c) { RollCutter(c.cr, 2, 3, 20, 18, Pen{0.85, 0.88, 0.93}, kInk); });
    launcher(184, [](Canvas& c) {
        RollCutter(c.cr, 2, 3, 20, 18, Pen{0.85, 0.88, 0.93}, kInk);
        // A smaller pointer at scale 0.8 drawn over the cutter.
        PointerArrow(c.cr, 13, 9, 0.8, kWhite, kInk);
    });
    launcher(185, [](Canvas& c) {
        SetPen(c.cr, kInk);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            Line(c.cr, 12 + 5 * std::cos(a), 12 + 5 * std::sin(a), 12 + 8 * std::cos(a), 12 + 8 * std::sin(a), 2.5);
        }
        cairo_set_line_width(c.cr, 2);
        cairo_arc(c.cr, 12, 12, 4.5, 0, 2 * M_PI);
        cairo_stroke(c.cr);
    });
    launcher(186, [](Canvas& c) {
        SetPen(c.cr, kInk);
        LMark(c.cr, 5, 5, 8, false, 2);
        SetPen(c.cr, kRed);
        cairo_set_line_width(c.cr, 1.2);
        cairo_arc(c.cr, 12, 12, 6, 0, 2 * M_PI);
        cairo_stroke(c.cr);
        Line(c.cr, 12, 3, 12, 21, 1);
        Line(c.cr, 3, 12, 21, 12, 1);
    });
    launcher(187, [](Canvas& c) {
        // Part-transparent fills, so the blue square shows the orange one through where they
        // overlap.
        SetPen(c.cr, kOrange, 0.9);
        cairo_rectangle(c.cr, 4, 4, 11, 11);
        cairo_fill(c.cr);
        SetPen(c.cr, kBlue, 0.8);
        cairo_rectangle(c.cr, 9, 9, 11, 11);
        cairo_fill(c.cr);
    });
    launcher(188, [](Canvas& c) {
        SetPen(c.cr, kBlue);
        cairo_rectangle(c.cr, 8, 8, 8, 8);
        cairo_fill(c.cr);
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1);
        // A single dash length of 2 means 2 pixels on, 2 off; the temporary array lives until the
        // end of this statement.
        cairo_set_dash(c.cr, std::array<double, 1>{2}.data(), 1, 0);
        cairo_rectangle(c.cr, 4.5, 4.5, 15, 15);
        cairo_stroke(c.cr);
        // Zero dashes turns dashing off again for the context.
        cairo_set_dash(c.cr, nullptr, 0, 0);
    });
    launcher(189, [](Canvas& c) {
        SetPen(c.cr, kInk);
        LMark(c.cr, 4, 4, 6, false, 2);
        cairo_save(c.cr);
        // Rotating half a turn about (20, 20) makes the second L's arms run left and up from that
        // point, mirroring the first at the opposite corner.
        cairo_translate(c.cr, 20, 20);
        cairo_rotate(c.cr, M_PI);
        LMark(c.cr, 0, 0, 6, false, 2);
        cairo_restore(c.cr);
        cairo_rectangle(c.cr, 15, 4, 5, 5);
        cairo_fill(c.cr);
    });
    launcher(363, [](Canvas& c) {
        SetPen(c.cr, kBlue);
        cairo_rectangle(c.cr, 7, 7, 10, 10);
        cairo_fill(c.cr);
        SetPen(c.cr, kRed);
        Line(c.cr, 12, 3, 12, 21, 1.2);
        Line(c.cr, 3, 12, 21, 12, 1.2);
    });
    launcher(365, [](Canvas& c) {
        SetPen(c.cr, Pen{0.55, 0.55, 0.58});
        cairo_rectangle(c.cr, 8, 8, 12, 12);
        cairo_fill(c.cr);
        SetPen(c.cr, kBlue);
        cairo_rectangle(c.cr, 4, 4, 12, 12);
        cairo_fill(c.cr);
    });
    // A white page with three text lines, shared by the two glyphs below, which add an arrow
    // coming in or going out.
    auto document = [](Canvas& c) {
        SetPen(c.cr, kWhite);
        cairo_rectangle(c.cr, 5.5, 3.5, 11, 16);
        cairo_fill_preserve(c.cr);
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1);
        cairo_stroke(c.cr);
        for (int i = 0; i < 3; ++i) Line(c.cr, 7.5, 7.5 + 3 * i, 14.5, 7.5 + 3 * i, 1);
    };
    launcher(417, [document](Canvas& c) {
        document(c);
        SetPen(c.cr, kGreen);
        // Green arrow points left toward the page; 418's red arrow points right, away from it.
        Arrow(c.cr, 22, 16, 12, 16, 2, 5);
    });
    launcher(418, [document](Canvas& c) {
        document(c);
        SetPen(c.cr, kRed);
        Arrow(c.cr, 12, 16, 22, 16, 2, 5);
    });
    launcher(387, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1.5);
        cairo_move_to(c.cr, 4, 18);
        // One cubic curve with a blue dot at its end point.
        cairo_curve_to(c.cr, 8, 4, 14, 22, 20, 6);
        cairo_stroke(c.cr);
        SetPen(c.cr, kBlue);
        cairo_arc(c.cr, 20, 6, 2, 0, 2 * M_PI);
        cairo_fill(c.cr);
    });
    launcher(432, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1.2);
        cairo_rectangle(c.cr, 3.5, 9.5, 17, 8);
        cairo_stroke(c.cr);
        cairo_rectangle(c.cr, 7.5, 4.5, 9, 5);
        cairo_stroke(c.cr);
        // Three small ink blocks under the box, the last in the palette's yellow.
        const Pen inks[3] = {Pen{0, 0.7, 0.9}, Pen{0.9, 0, 0.6}, kYellow};
        for (int i = 0; i < 3; ++i) {
            SetPen(c.cr, inks[i]);
            cairo_rectangle(c.cr, 7 + 3.5 * i, 17, 3, 4);
            cairo_fill(c.cr);
        }
    });
    launcher(447, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1.5);
        cairo_move_to(c.cr, 3, 17);
        cairo_line_to(c.cr, 10, 10);
        cairo_stroke(c.cr);
        cairo_move_to(c.cr, 14, 10);
        cairo_line_to(c.cr, 21, 5);
        cairo_stroke(c.cr);
        SetPen(c.cr, kRed);
        cairo_arc(c.cr, 12, 10, 2.5, 0, 2 * M_PI);
        cairo_fill(c.cr);
    });
    launcher(474, [](Canvas& c) {
        SetPen(c.cr, kBlue);
        cairo_arc(c.cr, 12, 12, 8, 0, 2 * M_PI);
        cairo_fill(c.cr);
        SetPen(c.cr, kWhite);
        Text(c.cr, 12, 12, 12, "i");
    });
    launcher(478, [](Canvas& c) {
        for (int i = 0; i < 3; ++i) {
            // Three stacked diamonds 5 pixels apart; the top one red, the two below grey and
            // partly covered by the one above them.
            SetPen(c.cr, i == 0 ? kRed : Pen{0.7, 0.7, 0.75});
            cairo_move_to(c.cr, 12, 5 + 5 * i);
            cairo_line_to(c.cr, 21, 9 + 5 * i);
            cairo_line_to(c.cr, 12, 13 + 5 * i);
            cairo_line_to(c.cr, 3, 9 + 5 * i);
            cairo_close_path(c.cr);
            cairo_fill(c.cr);
        }
    });

    // The four pictures of text radio buttons: checked or not, enabled or disabled.
    auto radio = [](bool checked, bool enabled) {
        return [checked, enabled](Canvas& c) {
            // Disabled forms use a light grey fill, grey border and grey dot; enabled ones a white
            // fill and a blue dot.
            SetPen(c.cr, enabled ? kWhite : Pen{0.93, 0.93, 0.93});
            // Radius 5.5 plus half the one-pixel stroke is 6, so the ring fits the 13-pixel
            // surface centred at 6.5.
            cairo_arc(c.cr, 6.5, 6.5, 5.5, 0, 2 * M_PI);
            cairo_fill_preserve(c.cr);
            SetPen(c.cr, enabled ? Pen{0.4, 0.4, 0.42} : kGreyInk);
            cairo_set_line_width(c.cr, 1);
            cairo_stroke(c.cr);
            if (checked) {
                SetPen(c.cr, enabled ? kBlue : kGreyInk);
                cairo_arc(c.cr, 6.5, 6.5, 3, 0, 2 * M_PI);
                cairo_fill(c.cr);
            }
        };
    };
    Add(9998, 13, 13, Face::None, radio(true, true));
    Add(9999, 13, 13, Face::None, radio(false, true));
    Add(9996, 13, 13, Face::None, radio(true, false));
    Add(9997, 13, 13, Face::None, radio(false, false));
}

void DefineCursors() {
    // 128 and 145 are the same white pointer; 129 swaps the colours into a dark pointer with a
    // white outline.
    AddCursor(128, [](Canvas& c) { PointerArrow(c.cr, 1, 1, 1, kWhite, kInk); });
    AddCursor(145, [](Canvas& c) { PointerArrow(c.cr, 1, 1, 1, kWhite, kInk); });
    AddCursor(129, [](Canvas& c) { PointerArrow(c.cr, 1, 1, 1, kInk, kWhite); });
    AddCursor(130, [](Canvas& c) {
        cairo_t* cr = c.cr;
        SetPen(cr, kWhite);
        // A narrow rounded finger above a wider rounded palm, each white with an ink border.
        RoundRect(cr, 6, 0.5, 3, 9, 1.5);
        cairo_fill_preserve(cr);
        SetPen(cr, kInk);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        SetPen(cr, kWhite);
        RoundRect(cr, 3.5, 7, 10, 8, 3);
        cairo_fill_preserve(cr);
        SetPen(cr, kInk);
        cairo_stroke(cr);
    });
    AddCursor(131, [](Canvas& c) { Hand(c.cr, 8, 9, 1.0, false, kInk); });
    AddCursor(132, [](Canvas& c) { Hand(c.cr, 8, 9, 1.0, true, kInk); });
    // Each resize cursor draws a wide white two-headed arrow first and a thin ink one over it, so
    // a white halo keeps it visible on dark backgrounds.
    auto resize = [](double x1, double y1, double x2, double y2) {
        return [=](Canvas& c) {
            SetPen(c.cr, kWhite);
            Arrow(c.cr, x1, y1, x2, y2, 3.5, 6.5, true);
            SetPen(c.cr, kInk);
            Arrow(c.cr, x1, y1, x2, y2, 1.2, 5, true);
        };
    };
    // Endpoints set the direction: 133 runs up-right diagonally, 134 down-right, 135 vertical and
    // 136 horizontal.
    AddCursor(133, resize(3, 13, 13, 2));
    AddCursor(134, resize(2, 2, 14, 14));
    AddCursor(135, resize(7.5, 1, 7.5, 14));
    AddCursor(136, resize(1, 7.5, 15, 7.5));
    // Signs 1, -1 and 0 give the plus, minus and empty lens.
    AddCursor(137, [](Canvas& c) { Magnifier(c.cr, 5.5, 5.5, 4.5, kInk, 1); });
    AddCursor(138, [](Canvas& c) { Magnifier(c.cr, 5.5, 5.5, 4.5, kInk, -1); });
    AddCursor(139, [](Canvas& c) { Magnifier(c.cr, 5.5, 5.5, 4.5, kInk, 0); });
    auto split = [](bool vertical) {
        return [vertical](Canvas& c) {
            SetPen(c.cr, kInk);
            if (vertical) {
                // Vertical form: a thick upright bar with a horizontal two-headed arrow across it;
                // the other form swaps both directions.
                Line(c.cr, 7.5, 0, 7.5, 15, 2);
                Arrow(c.cr, 1, 7.5, 14, 7.5, 1, 4, true);
            } else {
                Line(c.cr, 0, 7.5, 15, 7.5, 2);
                Arrow(c.cr, 7.5, 1, 7.5, 14, 1, 4, true);
            }
        };
    };
    AddCursor(140, split(true));
    AddCursor(141, split(false));
    auto cross = [](bool circled) {
        return [circled](Canvas& c) {
            // White 3-pixel cross lines first, then 1-pixel ink lines over them for the same halo
            // as the resize cursors.
            SetPen(c.cr, kWhite);
            Line(c.cr, 7.5, 0, 7.5, 15, 3);
            Line(c.cr, 0, 7.5, 15, 7.5, 3);
            SetPen(c.cr, kInk);
            Line(c.cr, 7.5, 0, 7.5, 15, 1);
            Line(c.cr, 0, 7.5, 15, 7.5, 1);
            if (circled) {
                cairo_arc(c.cr, 7.5, 7.5, 4.5, 0, 2 * M_PI);
                cairo_set_line_width(c.cr, 1);
                cairo_stroke(c.cr);
            }
        };
    };
    AddCursor(142, cross(false));
    AddCursor(143, cross(true));
    AddCursor(144, [](Canvas& c) {
        SetPen(c.cr, kInk);
        cairo_set_line_width(c.cr, 1.5);
        // An open circle from 0.2π to 1.6π with an arrowhead placed near its open end at the upper
        // right.
        cairo_arc(c.cr, 8.5, 7.5, 5.5, M_PI * 0.2, M_PI * 1.6);
        cairo_stroke(c.cr);
        Arrow(c.cr, 11, 1.5, 14, 3.5, 1, 4);
    });
}

// Renders one entry to <folder>/<id>.png, or c<id>.png for cursors, and returns false after
// printing a message when the PNG cannot be written.
bool WritePicture(const Picture& p, const std::string& folder) {
    // New image surfaces start fully transparent, so pictures with Face::None keep a transparent
    // background around the glyph.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    cairo_t* cr = cairo_create(surface);
    // Width and height become doubles so glyphs can compute fractions such as c.w * 0.55 directly.
    Canvas canvas{cr, static_cast<double>(p.w), static_cast<double>(p.h), p.face};
    // The face is drawn before the glyph so the glyph lands on top of it.
    DrawFace(canvas);
    p.glyph(canvas);
    // The context is released before writing; the pixels stay in the surface, which is written and
    // then released.
    cairo_destroy(cr);
    // The name depends only on the id and the cursor flag; e.g. cursor 128 becomes c128.png,
    // picture 128 becomes 128.png.
    const std::string path = folder + "/" + (p.cursor ? "c" : "") + std::to_string(p.id) + ".png";
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "picturegen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

// Takes exactly one argument, the output folder; returns 2 for wrong usage, 1 if any file failed
// and 0 if all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    // Both lists must be filled before the write loop, which walks sPictures once.
    DefinePictures();
    DefineCursors();
    int failures = 0;
    // A failed write is counted and the loop goes on, so every remaining file is still attempted.
    for (const Picture& p : sPictures) failures += WritePicture(p, argv[1]) ? 0 : 1;
    return failures == 0 ? 0 : 1;
}
