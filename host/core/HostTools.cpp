// Tools and annotators of the stand-in host: registration, tool events, and drawing annotations
// through a drawer that records what it is asked to draw.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "AIAnnotator.h"
#include "AIMessages.h"
#include "AITool.h"
#include "HostServices.h"

namespace {
struct Tool {
    SPPluginRef owner;
    std::string name, title, tooltip;
    ASInt32 normalIcon = 0, rolloverIcon = 0;
    AIToolType number = 0, group = 0, toolset = 0;
    ASInt32 options = 0;
};
struct Annotator {
    SPPluginRef owner;
    std::string name;
    bool active = true;
};

// The pixels of a context that marks may be written into straight: its RGB image target, the shift by whole
// device pixels from its units to the image's, and its clip as rectangles.
struct PixelTarget {
    cairo_surface_t* image = nullptr;  // null: the pixels cannot be written straight
    int dx = 0, dy = 0;
    cairo_rectangle_list_t* clips = nullptr;  // in the context's units
    bool gridClip = false;                    // the clip is rectangles of whole device pixels

    PixelTarget() = default;
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;
    ~PixelTarget() {
        if (clips) cairo_rectangle_list_destroy(clips);
    }
};

}  // namespace

struct _t_AIAnnotatorDrawer {
    AIAnnotatorColor color{0, 0, 0};
    std::vector<std::string>* drawing = nullptr;
    cairo_t* cairo = nullptr;  // the view's pixels, when a window draws
    // The context as the annotator's pass found it, read at its first mark: only the drawer's own calls
    // touch the context during the pass, and none of them leaves its transform, clip or drawing state
    // changed (an ellipse that is not composited here leaves only its colour as the source).
    bool contextRead = false;
    bool plain = false;  // a fresh context's state under a whole-pixel shift
    PixelTarget pixels;  // when plain
};

static void (*sInvalidator)(const AIRect& rect) = nullptr;

static std::vector<std::unique_ptr<Tool>> sTools;
static std::vector<std::unique_ptr<Annotator>> sAnnotators;
static AIToolType sNextToolNumber = 1;
static Tool* sSelectedTool = nullptr;

static Tool* ToolOf(AIToolHandle handle) {
    for (auto& tool : sTools)
        if (reinterpret_cast<AIToolHandle>(tool.get()) == handle && tool->owner) return tool.get();
    return nullptr;
}

static Annotator* AnnotatorOf(AIAnnotatorHandle handle) {
    for (auto& annotator : sAnnotators)
        if (reinterpret_cast<AIAnnotatorHandle>(annotator.get()) == handle && annotator->owner) return annotator.get();
    return nullptr;
}

// ---- AI Tool Suite

static ASErr ToolAdd(SPPluginRef plugin, const char* name, const AIAddToolData* data, ASInt32 options,
                     AIToolHandle* handle) {
    if (!HostIsPlugin(plugin) || !name || !*name || !data || !handle) return kSPBadParameterError;
    auto tool = std::make_unique<Tool>();
    tool->owner = plugin;
    tool->name = name;
    tool->title = data->title ? data->title : "";
    tool->tooltip = data->tooltip ? data->tooltip : "";
    tool->normalIcon = data->normalIconResID;
    tool->rolloverIcon = data->rolloverIconResID;
    tool->number = sNextToolNumber++;
    tool->group = data->sameGroupAs == kNoTool ? tool->number : data->sameGroupAs;
    tool->toolset = data->sameToolsetAs;
    tool->options = options;
    sTools.push_back(std::move(tool));
    *handle = reinterpret_cast<AIToolHandle>(sTools.back().get());
    HostRecord("tool added: \"" + std::string(name) + "\" by " + plugin->name);
    return kNoErr;
}

static ASErr ToolGetNumberFromName(const char* name, AIToolType* number) {
    if (!name || !number) return kSPBadParameterError;
    for (auto& tool : sTools) {
        if (tool->owner && (tool->name == name || tool->title == name)) {
            *number = tool->number;
            return kNoErr;
        }
    }
    *number = sNextToolNumber++;  // a group of its own for a tool still to come
    return kNoErr;
}

static ASErr ToolGetNumberFromHandle(AIToolHandle handle, AIToolType* number) {
    Tool* tool = ToolOf(handle);
    if (!tool || !number) return kSPBadParameterError;
    *number = tool->number;
    return kNoErr;
}

static ASErr ToolGetOptions(AIToolHandle handle, ASInt32* options) {
    Tool* tool = ToolOf(handle);
    if (!tool || !options) return kSPBadParameterError;
    *options = tool->options;
    return kNoErr;
}

static const AIToolSuite sAITool = {
    .AddTool = ToolAdd,
    .GetToolNumberFromName = ToolGetNumberFromName,
    .GetToolNumberFromHandle = ToolGetNumberFromHandle,
    .GetToolOptions = ToolGetOptions,
};

// ---- AI Annotator Suite

static ASErr AnnotatorAdd(SPPluginRef plugin, const char* name, AIAnnotatorHandle* handle) {
    if (!HostIsPlugin(plugin) || !name || !handle) return kSPBadParameterError;
    sAnnotators.push_back(std::make_unique<Annotator>(Annotator{plugin, name}));
    *handle = reinterpret_cast<AIAnnotatorHandle>(sAnnotators.back().get());
    HostRecord("annotator added: \"" + std::string(name) + "\" by " + plugin->name);
    return kNoErr;
}

static ASErr AnnotatorSetActive(AIAnnotatorHandle handle, ASBoolean active) {
    Annotator* annotator = AnnotatorOf(handle);
    if (!annotator) return kSPBadParameterError;
    if (annotator->active != (active != 0))
        HostRecord("annotator \"" + annotator->name + "\" " + (active ? "activated" : "deactivated"));
    annotator->active = active != 0;
    return kNoErr;
}

static ASErr AnnotatorGetActive(AIAnnotatorHandle handle, ASBoolean* active) {
    Annotator* annotator = AnnotatorOf(handle);
    if (!annotator || !active) return kSPBadParameterError;
    *active = annotator->active;
    return kNoErr;
}

static std::string RectText(const AIRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.left, r.top, r.right, r.bottom);
    return text;
}

static ASErr AnnotatorInval(AIDocumentViewHandle view, const AIRect* rect) {
    (void)view;
    if (!rect) return kSPBadParameterError;
    HostRecord("annotation area invalidated " + RectText(*rect));
    if (sInvalidator) sInvalidator(*rect);
    return kNoErr;
}

static const AIAnnotatorSuite sAIAnnotator = {
    .AddAnnotator = AnnotatorAdd,
    .SetAnnotatorActive = AnnotatorSetActive,
    .GetAnnotatorActive = AnnotatorGetActive,
    .InvalAnnotationRect = AnnotatorInval,
};

// ---- AI Annotator Drawer Suite

static ASErr DrawerSetColor(AIAnnotatorDrawer* drawer, const AIAnnotatorColor* color) {
    if (!drawer || !color) return kSPBadParameterError;
    drawer->color = *color;
    return kNoErr;
}

// Reads the pixels of the context that marks may be written into straight (target->image null if none).
static void ReadPixelTarget(cairo_t* cr, PixelTarget* target) {
    cairo_surface_t* image = cairo_get_group_target(cr);
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double gx = 0, gy = 0;
    cairo_surface_get_device_offset(image, &gx, &gy);
    const double x = m.x0 + gx, y = m.y0 + gy;
    if (x != (int)x || y != (int)y) return;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    if (clips->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clips);
        return;
    }
    target->image = image;
    target->dx = (int)x;
    target->dy = (int)y;
    target->clips = clips;
    target->gridClip = true;
    for (int i = 0; i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clips->rectangles[i];
        for (double v : {c.x + x, c.y + y, c.width, c.height})
            if (v != std::floor(v) || std::fabs(v) > 1e9) target->gridClip = false;
    }
}

// The pixel of an opaque colour.
static uint32_t OpaquePixel(const AIAnnotatorColor& color) {
    return 0xff000000u | (uint32_t)(color.red >> 8) << 16 | (uint32_t)(color.green >> 8) << 8 |
           (uint32_t)(color.blue >> 8);
}

// A whole-pixel rectangle (filled, or its one-pixel frame) written straight into the pixels of an image
// surface, as cairo would paint it without antialiasing, but without building a path for each of the tens
// of thousands of marks an annotator may draw. False where that is not the same: a target that is no RGB
// image, a transform other than a whole-pixel shift, a clip that is no list of rectangles, a frame too
// thin to have an inside.
static bool PaintRectPixels(const PixelTarget& pixels, const AIRect& rect, bool fill, const AIAnnotatorColor& color) {
    cairo_surface_t* target = pixels.image;
    if (!target) return false;
    if (!fill && (rect.right - rect.left < 2 || rect.bottom - rect.top < 2)) return false;
    const int dx = pixels.dx, dy = pixels.dy;
    const cairo_rectangle_list_t* clips = pixels.clips;
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    const uint32_t pixel = OpaquePixel(color);
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int left = rect.left + dx, top = rect.top + dy, right = rect.right + dx, bottom = rect.bottom + dy;
    // Fills the pixels [x0, x1) x [y0, y1) that lie inside one clip rectangle and the surface.
    auto span = [&](int x0, int y0, int x1, int y1, const cairo_rectangle_t& clip) {
        const int cx0 = (int)std::ceil(clip.x + dx - 0.5), cy0 = (int)std::ceil(clip.y + dy - 0.5);
        const int cx1 = (int)std::ceil(clip.x + clip.width + dx - 0.5),
                  cy1 = (int)std::ceil(clip.y + clip.height + dy - 0.5);
        x0 = std::max({x0, cx0, 0});
        y0 = std::max({y0, cy0, 0});
        x1 = std::min({x1, cx1, width});
        y1 = std::min({y1, cy1, height});
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + (size_t)y * stride);
            std::fill(row + x0, row + std::max(x0, x1), pixel);
        }
    };
    for (int i = 0; i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& clip = clips->rectangles[i];
        if (fill) {
            span(left, top, right, bottom, clip);
        } else {
            span(left, top, right, top + 1, clip);
            span(left, bottom - 1, right, bottom, clip);
            span(left, top + 1, left + 1, bottom - 1, clip);
            span(right - 1, top + 1, right, bottom - 1, clip);
        }
    }
    cairo_surface_mark_dirty_rectangle(target, std::max(left, 0), std::max(top, 0),
                                       std::max(0, std::min(right, width) - std::max(left, 0)),
                                       std::max(0, std::min(bottom, height) - std::max(top, 0)));
    return true;
}

// Whether the context paints as a fresh one does (what the annotators' drawing assumes) under a transform
// that only shifts by whole pixels; dx, dy receive the shift.
static bool PlainWholePixelContext(cairo_t* cr, int* dx, int* dy) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != (int)m.x0 || m.y0 != (int)m.y0) return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT ||
        cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING || cairo_get_dash_count(cr) != 0 ||
        cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER ||
        cairo_get_miter_limit(cr) != 10.0 || cairo_get_tolerance(cr) != 0.1)
        return false;
    *dx = (int)m.x0;
    *dy = (int)m.y0;
    return true;
}

// The path of an ellipse mark as the drawer makes it, at a rectangle of the given size at the origin.
static void EllipsePath(cairo_t* cr, double left, double top, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, left + width / 2, top + height / 2);
    cairo_scale(cr, width / 2, height / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
}

// An ellipse mark of one size is the same coverage wherever a whole-pixel shift puts it: it is drawn once
// into an alpha mask (with a pixel of room for the frame's line) and then only composited.
static cairo_surface_t* EllipseMask(int width, int height, bool fill) {
    static std::map<std::tuple<int, int, bool>, cairo_surface_t*> sMasks;
    auto& mask = sMasks[{width, height, fill}];
    if (mask != nullptr) return mask;
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2, height + 2);
    cairo_t* cr = cairo_create(mask);
    cairo_translate(cr, 1, 1);
    if (fill) {
        EllipsePath(cr, 0, 0, width, height);
        cairo_fill(cr);
    } else {
        EllipsePath(cr, 0.5, 0.5, std::max(0, width - 1), std::max(0, height - 1));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    return mask;
}

// Each byte of x times a / 255, and the bytes of x and y added up to 255 at most, rounded as cairo's pixel
// library rounds them.
static inline uint32_t MultiplyBytes(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = ((ag + ((ag >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    return rb | ag << 8;
}
static inline uint32_t AddBytes(uint32_t x, uint32_t y) {
    uint32_t rb = (x & 0xff00ffu) + (y & 0xff00ffu);
    rb = (rb | (0x1000100u - ((rb >> 8) & 0xff00ffu))) & 0xff00ffu;
    uint32_t ag = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
    ag = (ag | (0x1000100u - ((ag >> 8) & 0xff00ffu))) & 0xff00ffu;
    return rb | ag << 8;
}

// An A8 mask at (x, y) in the context's units composited over the pixels of an RGB image target in an
// opaque colour, clipped to the clip's rectangles and the surface, as cairo composites it: a pixel the mask
// covers whole takes the colour, one it covers in part the colour times the coverage over what it shows.
// False where the context cannot be done so: it must be plain (see below), its clip whole pixels.
static bool CompositeMaskPixels(const PixelTarget& pixels, cairo_surface_t* mask, int x, int y,
                                const AIAnnotatorColor& color) {
    cairo_surface_t* target = pixels.image;
    if (!target || !pixels.gridClip || cairo_image_surface_get_format(mask) != CAIRO_FORMAT_A8) return false;
    const int dx = pixels.dx, dy = pixels.dy;
    const cairo_rectangle_list_t* clips = pixels.clips;
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int maskWidth = cairo_image_surface_get_width(mask), maskHeight = cairo_image_surface_get_height(mask);
    const int maskStride = cairo_image_surface_get_stride(mask);
    const uint32_t pixel = OpaquePixel(color);
    cairo_surface_flush(target);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(target);
    const unsigned char* coverage = cairo_image_surface_get_data(mask);
    const int left = x + dx, top = y + dy;
    for (int i = 0; i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clips->rectangles[i];
        const int x0 = std::max({left, (int)(c.x + dx), 0}), y0 = std::max({top, (int)(c.y + dy), 0});
        const int x1 = std::min({left + maskWidth, (int)(c.x + dx + c.width), width});
        const int y1 = std::min({top + maskHeight, (int)(c.y + dy + c.height), height});
        for (int py = y0; py < y1; ++py) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + (size_t)py * stride);
            const unsigned char* cover = coverage + (size_t)(py - top) * maskStride - left;
            for (int px = x0; px < x1; ++px) {
                const uint32_t a = cover[px];
                if (a == 0xff)
                    row[px] = pixel;
                else if (a != 0)
                    row[px] = AddBytes(MultiplyBytes(row[px], 255 - a), MultiplyBytes(pixel, a));
            }
        }
    }
    cairo_surface_mark_dirty_rectangle(target, std::max(left, 0), std::max(top, 0),
                                       std::max(0, std::min(left + maskWidth, width) - std::max(left, 0)),
                                       std::max(0, std::min(top + maskHeight, height) - std::max(top, 0)));
    return true;
}

bool HostCompositeMaskPixels(void* cairo, void* mask, int x, int y, uint16_t red, uint16_t green, uint16_t blue) {
    cairo_t* cr = static_cast<cairo_t*>(cairo);
    int dx = 0, dy = 0;
    if (!PlainWholePixelContext(cr, &dx, &dy)) return false;
    PixelTarget pixels;
    ReadPixelTarget(cr, &pixels);
    return CompositeMaskPixels(pixels, static_cast<cairo_surface_t*>(mask), x, y, AIAnnotatorColor{red, green, blue});
}

static ASErr DrawShape(AIAnnotatorDrawer* drawer, const char* shape, const AIRect* rect, ASBoolean fill) {
    if (!drawer || !rect) return kSPBadParameterError;
    if (drawer->drawing) {
        char text[160];
        std::snprintf(text, sizeof text, "%s %s %s color %u,%u,%u", fill ? "fill" : "frame", shape,
                      RectText(*rect).c_str(), drawer->color.red, drawer->color.green, drawer->color.blue);
        drawer->drawing->push_back(text);
    }
    if (cairo_t* cr = drawer->cairo) {
        const bool ellipse = std::strcmp(shape, "ellipse") == 0;
        if (rect->right < rect->left || rect->bottom < rect->top) return kNoErr;
        if (!drawer->contextRead) {
            drawer->contextRead = true;
            int dx = 0, dy = 0;
            drawer->plain = PlainWholePixelContext(cr, &dx, &dy);
            if (drawer->plain) ReadPixelTarget(cr, &drawer->pixels);
        }
        if (drawer->plain) {
            if (!ellipse && PaintRectPixels(drawer->pixels, *rect, fill, drawer->color)) return kNoErr;
            const int width = rect->right - rect->left, height = rect->bottom - rect->top;
            if (ellipse && width > 1 && height > 1 && width <= 64 && height <= 64) {
                cairo_surface_t* mask = EllipseMask(width, height, fill);
                if (CompositeMaskPixels(drawer->pixels, mask, rect->left - 1, rect->top - 1, drawer->color))
                    return kNoErr;
                cairo_set_source_rgb(cr, drawer->color.red / 65535.0, drawer->color.green / 65535.0,
                                     drawer->color.blue / 65535.0);
                cairo_mask_surface(cr, mask, rect->left - 1, rect->top - 1);
                return kNoErr;
            }
        }
        // Rectangles run from (left, top) to (right, bottom) in whole pixels.
        double left = rect->left, top = rect->top, width = rect->right - rect->left, height = rect->bottom - rect->top;
        if (width < 0 || height < 0) return kNoErr;
        cairo_save(cr);
        cairo_set_source_rgb(cr, drawer->color.red / 65535.0, drawer->color.green / 65535.0,
                             drawer->color.blue / 65535.0);
        if (!fill) {
            left += 0.5;
            top += 0.5;
            width -= 1;
            height -= 1;
            if (width < 0) width = 0;
            if (height < 0) height = 0;
        }
        if (ellipse && width > 0 && height > 0) {
            cairo_translate(cr, left + width / 2, top + height / 2);
            cairo_scale(cr, width / 2, height / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
            cairo_restore(cr);
            cairo_save(cr);
            cairo_set_source_rgb(cr, drawer->color.red / 65535.0, drawer->color.green / 65535.0,
                                 drawer->color.blue / 65535.0);
        } else {
            // Whole-pixel rectangles need no antialiasing, which keeps many small marks quick.
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_rectangle(cr, left, top, width, height);
        }
        if (fill) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    return kNoErr;
}

static ASErr DrawerDrawRect(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill) {
    return DrawShape(drawer, "rect", rect, fill);
}

static ASErr DrawerDrawEllipse(AIAnnotatorDrawer* drawer, const AIRect* rect, ASBoolean fill) {
    return DrawShape(drawer, "ellipse", rect, fill);
}

static const AIAnnotatorDrawerSuite sAIAnnotatorDrawer = {
    .SetColor = DrawerSetColor,
    .DrawRect = DrawerDrawRect,
    .DrawEllipse = DrawerDrawEllipse,
};

// ---- host side

ASErr HostSendToolEvent(const std::string& toolName, const char* selector, double h, double v, ASInt32 modifiers) {
    Tool* tool = nullptr;
    for (auto& candidate : sTools)
        if (candidate->owner && (candidate->name == toolName || candidate->title == toolName)) tool = candidate.get();
    if (!tool || !selector) {
        HostRecord("no tool \"" + toolName + "\"");
        return kSPBadParameterError;
    }
    auto send = [&](Tool* target, const char* sel) {
        AIToolMessage message{};
        HostSetupMessage(target->owner, &message.d);
        message.tool = reinterpret_cast<AIToolHandle>(target);
        message.cursor = {(AIReal)h, (AIReal)v};
        message.modifiers = modifiers;
        ASErr result = HostDeliver(target->owner, kCallerAITool, sel, &message);
        HostRecord("tool \"" + target->name + "\": " + sel + " returned " + HostCodeText(result));
        return result;
    };
    std::string which = selector;
    if (which == kSelectorAISelectTool) {
        if (sSelectedTool == tool) return send(tool, kSelectorAIReselectTool);
        if (sSelectedTool) send(sSelectedTool, kSelectorAIDeselectTool);
        sSelectedTool = tool;
    } else if (which == kSelectorAIDeselectTool) {
        if (sSelectedTool != tool) return kNoErr;  // only the selected tool can be deselected
        sSelectedTool = nullptr;
    }
    return send(tool, selector);
}

ASErr HostDrawAnnotations(void* view, std::vector<std::string>* drawing) {
    return HostDrawAnnotationsTo(view, nullptr, drawing);
}

void HostSetAnnotationInvalidator(void (*invalidate)(const AIRect& rect)) { sInvalidator = invalidate; }

std::vector<HostToolInfo> HostToolList() {
    std::vector<HostToolInfo> tools;
    for (auto& tool : sTools) {
        if (!tool->owner) continue;
        tools.push_back({tool->name, tool->title, tool->normalIcon,
                         (tool->options & kToolWantsToTrackCursorOption) != 0, tool.get() == sSelectedTool});
    }
    return tools;
}

std::string HostSelectedToolName() { return sSelectedTool && sSelectedTool->owner ? sSelectedTool->name : ""; }

ASErr HostDrawAnnotationsTo(void* view, void* cairo, std::vector<std::string>* drawing) {
    ASErr first = kNoErr;
    for (size_t i = 0; i < sAnnotators.size(); ++i) {
        Annotator* annotator = sAnnotators[i].get();
        if (!annotator->owner || !annotator->active) continue;
        _t_AIAnnotatorDrawer drawer;
        drawer.drawing = drawing;
        drawer.cairo = static_cast<cairo_t*>(cairo);
        AIAnnotatorMessage message{};
        HostSetupMessage(annotator->owner, &message.d);
        message.annotator = reinterpret_cast<AIAnnotatorHandle>(annotator);
        message.view = static_cast<AIDocumentViewHandle>(view);
        message.drawer = &drawer;
        ASErr result = HostDeliver(annotator->owner, kCallerAIAnnotation, kSelectorAIDrawAnnotation, &message);
        if (result && !first) first = result;
    }
    return first;
}

std::vector<std::string> HostDescribeTools() {
    std::vector<std::string> lines;
    for (auto& tool : sTools) {
        if (!tool->owner) continue;
        lines.push_back("tool \"" + tool->name + "\" number " + std::to_string(tool->number) + " group " +
                        std::to_string(tool->group) + " icons " + std::to_string(tool->normalIcon) + "/" +
                        std::to_string(tool->rolloverIcon) + " options " + std::to_string(tool->options) + " (" +
                        tool->owner->name + ")" + (tool.get() == sSelectedTool ? " selected" : ""));
    }
    for (auto& annotator : sAnnotators) {
        if (!annotator->owner) continue;
        lines.push_back("annotator \"" + annotator->name + "\" " + (annotator->active ? "active" : "inactive") + " (" +
                        annotator->owner->name + ")");
    }
    return lines;
}

void HostResetTools(SPPluginRef owner) {
    if (!owner) {
        sTools.clear();
        sAnnotators.clear();
        sNextToolNumber = 1;
        sSelectedTool = nullptr;
        return;
    }
    for (auto& tool : sTools)
        if (tool->owner == owner) {
            if (sSelectedTool == tool.get()) sSelectedTool = nullptr;
            tool->owner = nullptr;
        }
    for (auto& annotator : sAnnotators)
        if (annotator->owner == owner) annotator->owner = nullptr;
}

void HostInstallTools(HostSuiteRegistry& r) {
    r.AddSuite(kAIToolSuite, kAIToolSuiteVersion, &sAITool);
    r.AddSuite(kAIAnnotatorSuite, kAIAnnotatorSuiteVersion, &sAIAnnotator);
    r.AddSuite(kAIAnnotatorDrawerSuite, kAIAnnotatorDrawerSuiteVersion, &sAIAnnotatorDrawer);
}
