// Image ports over cairo image surfaces; pixels handed out as coverage byte, then red, green, blue.
#include "ArtRasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ops {

// Ports larger than this many pixels are refused rather than allocated.
static constexpr int64_t kMaxPortPixels = 16384LL * 16384LL;

std::unique_ptr<ImagePort> ImagePort::Create(int width, int height, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (width <= 0 || height <= 0) return nullptr;
    if ((int64_t)width * height > kMaxPortPixels || width > 32767 || height > 32767) {
        if (tooLarge) *tooLarge = true;
        return nullptr;
    }
    std::unique_ptr<ImagePort> port(new ImagePort());
    port->fWidth = width;
    port->fHeight = height;
    port->fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(port->fSurface) != CAIRO_STATUS_SUCCESS) {
        if (tooLarge) *tooLarge = true;
        return nullptr;
    }
    port->fCairo = cairo_create(port->fSurface);
    // Curves are flattened to half a pixel: finer flattening costs much and shows nothing on a screen.
    cairo_set_tolerance(port->fCairo, 0.5);
    port->Erase(0, 0, 0, 0);
    return port;
}

ImagePort::~ImagePort() {
    if (fCairo) cairo_destroy(fCairo);
    if (fSurface) cairo_surface_destroy(fSurface);
}

void ImagePort::Erase(double left, double top, double right, double bottom) {
    cairo_save(fCairo);
    cairo_identity_matrix(fCairo);
    cairo_set_operator(fCairo, CAIRO_OPERATOR_CLEAR);
    if (right > left && bottom > top) {
        cairo_rectangle(fCairo, left, top, right - left, bottom - top);
        cairo_fill(fCairo);
    } else {
        cairo_paint(fCairo);
    }
    cairo_restore(fCairo);
}

void ImagePort::SetClip(double left, double top, double right, double bottom) {
    fClipped = right > left && bottom > top;
    fClip[0] = left;
    fClip[1] = top;
    fClip[2] = right;
    fClip[3] = bottom;
}

void ImagePort::ClearClip() { fClipped = false; }

static void sBuildPath(cairo_t* cr, const std::vector<Contour>& contours) {
    cairo_new_path(cr);
    for (const Contour& c : contours) {
        const auto& s = c.segments;
        if (s.empty()) continue;
        cairo_move_to(cr, s[0].p.x, s[0].p.y);
        size_t count = c.closed ? s.size() : s.size() - 1;
        for (size_t i = 0; i < count; ++i) {
            const Segment& a = s[i];
            const Segment& b = s[(i + 1) % s.size()];
            cairo_curve_to(cr, a.out.x, a.out.y, b.in.x, b.in.y, b.p.x, b.p.y);
        }
        if (c.closed) cairo_close_path(cr);
    }
}

static bool sPassOverUnseen = true;

void ImagePort::SetPassOverUnseen(bool on) { sPassOverUnseen = on; }

// Whether a path can reach the rectangle of pixels: its control points' box, grown by its stroke (miters and
// square caps included) and a pixel of smoothing, meets the rectangle.
static bool sCanReach(const std::vector<Contour>& contours, const RasterPaint& paint, const RasterMatrix& m,
                      const double visible[4]) {
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const Contour& c : contours)
        for (const Segment& s : c.segments)
            for (const Point& p : {s.p, s.in, s.out}) {
                const double x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (!(left <= right)) return false;  // no points, or not numbers
    double grow = 1;
    if (paint.stroked && paint.width > 0) {
        const double pixel = 1 / std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const double norm = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
        grow += std::max(paint.width, pixel) / 2 * norm * std::max(2.0, paint.miterLimit);
    }
    return right + grow > visible[0] && left - grow < visible[2] && bottom + grow > visible[1] &&
           top - grow < visible[3];
}

void ImagePort::DrawPath(const std::vector<Contour>& contours, const RasterPaint& paint, const RasterMatrix& m) {
    if (!paint.filled && !paint.stroked) return;
    if (sPassOverUnseen) {
        double visible[4] = {0, 0, (double)fWidth, (double)fHeight};
        if (fClipped) {
            visible[0] = std::max(visible[0], fClip[0]);
            visible[1] = std::max(visible[1], fClip[1]);
            visible[2] = std::min(visible[2], fClip[2]);
            visible[3] = std::min(visible[3], fClip[3]);
        }
        if (!sCanReach(contours, paint, m, visible)) return;
    }
    cairo_t* cr = fCairo;
    cairo_save(cr);
    if (fClipped) {
        cairo_rectangle(cr, fClip[0], fClip[1], fClip[2] - fClip[0], fClip[3] - fClip[1]);
        cairo_clip(cr);
    }
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    if (m.a * m.d - m.b * m.c == 0) {  // a singular matrix draws nothing
        cairo_restore(cr);
        return;
    }
    cairo_set_matrix(cr, &matrix);
    sBuildPath(cr, contours);
    double opacity = std::clamp(paint.opacity, 0.0, 1.0);
    if (paint.filled) {
        cairo_set_fill_rule(cr, paint.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr, paint.fill[0], paint.fill[1], paint.fill[2], opacity);
        if (paint.stroked)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (paint.stroked && paint.width > 0) {
        cairo_set_source_rgba(cr, paint.stroke[0], paint.stroke[1], paint.stroke[2], opacity);
        // A hairline is drawn one device pixel wide, never thinner: a 0.1 mm contour stays visible at any zoom.
        const double pixel = 1 / std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        cairo_set_line_width(cr, std::max(paint.width, pixel));
        cairo_set_line_cap(cr, paint.cap == 1   ? CAIRO_LINE_CAP_ROUND
                               : paint.cap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, paint.join == 1   ? CAIRO_LINE_JOIN_ROUND
                                : paint.join == 2 ? CAIRO_LINE_JOIN_BEVEL
                                                  : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, std::max(1.0, paint.miterLimit));
        if (!paint.dash.empty()) cairo_set_dash(cr, paint.dash.data(), (int)paint.dash.size(), paint.dashOffset);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void ImagePort::PushClip(const std::vector<Contour>& contours, bool evenOdd, const RasterMatrix& m) {
    cairo_save(fCairo);
    ++fClipDepth;
    if (m.a * m.d - m.b * m.c == 0) {  // a singular matrix leaves nothing visible
        cairo_rectangle(fCairo, 0, 0, 0, 0);
        cairo_clip(fCairo);
        return;
    }
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(fCairo, &matrix);
    sBuildPath(fCairo, contours);
    cairo_set_fill_rule(fCairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(fCairo);
    cairo_identity_matrix(fCairo);
}

void ImagePort::PopClip() {
    if (fClipDepth == 0) return;
    --fClipDepth;
    cairo_restore(fCairo);
}

void ImagePort::DrawImage(const std::vector<uint8_t>& rgb, int width, int height, const RasterMatrix& m,
                          double opacity) {
    if (width <= 0 || height <= 0 || rgb.size() < (size_t)width * height * 3) return;
    if (m.a * m.d - m.b * m.c == 0) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + (size_t)y * stride);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            row[x] = 0xFF000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_save(fCairo);
    if (fClipped) {
        cairo_rectangle(fCairo, fClip[0], fClip[1], fClip[2] - fClip[0], fClip[3] - fClip[1]);
        cairo_clip(fCairo);
    }
    // image pixels to the unit square (first row at the top), then the matrix
    cairo_matrix_t matrix, unit;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_matrix_init(&unit, 1.0 / width, 0, 0, -1.0 / height, 0, 1);
    cairo_matrix_multiply(&matrix, &unit, &matrix);
    cairo_set_matrix(fCairo, &matrix);
    cairo_set_source_surface(fCairo, image, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(fCairo), CAIRO_EXTEND_PAD);  // no fading at the picture's edges
    cairo_rectangle(fCairo, 0, 0, width, height);
    cairo_clip(fCairo);
    cairo_paint_with_alpha(fCairo, std::clamp(opacity, 0.0, 1.0));
    cairo_restore(fCairo);
    cairo_surface_destroy(image);
}

void ImagePort::FillPixelRect(double left, double top, double right, double bottom, const double rgb[3],
                              double opacity) {
    cairo_save(fCairo);
    cairo_identity_matrix(fCairo);
    if (fClipped) {
        cairo_rectangle(fCairo, fClip[0], fClip[1], fClip[2] - fClip[0], fClip[3] - fClip[1]);
        cairo_clip(fCairo);
    }
    cairo_set_source_rgba(fCairo, rgb[0], rgb[1], rgb[2], std::clamp(opacity, 0.0, 1.0));
    cairo_rectangle(fCairo, left, top, right - left, bottom - top);
    cairo_fill(fCairo);
    cairo_restore(fCairo);
}

const std::vector<uint8_t>& ImagePort::Pixels() {
    cairo_surface_flush(fSurface);
    const uint8_t* data = cairo_image_surface_get_data(fSurface);
    int stride = cairo_image_surface_get_stride(fSurface);
    fPixels.resize((size_t)fWidth * fHeight * 4);
    uint8_t* out = fPixels.data();
    for (int y = 0; y < fHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
        for (int x = 0; x < fWidth; ++x) {
            uint32_t px = row[x];  // premultiplied ARGB in a native 32-bit word
            uint8_t a = (uint8_t)(px >> 24);
            uint8_t r = (uint8_t)(px >> 16), g = (uint8_t)(px >> 8), b = (uint8_t)px;
            if (a != 0 && a != 255) {
                r = (uint8_t)std::min(255, (r * 255 + a / 2) / a);
                g = (uint8_t)std::min(255, (g * 255 + a / 2) / a);
                b = (uint8_t)std::min(255, (b * 255 + a / 2) / a);
            }
            *out++ = a;
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }
    return fPixels;
}

}  // namespace ops
