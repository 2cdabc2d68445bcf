// vhost's main window and document view. The art is painted by the host's draw-art suite (cairo) into
// an image port, composed over white; the selection, the rubber band and the annotators draw on top.
#include "VhostWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "AIDocumentView.h"
#include "AIDrawArt.h"
#include "AIHitTest.h"
#include "AIMessages.h"
#include "HostServices.h"
#include "document/DocumentModel.h"
#include "document/SvgFiles.h"
#include "ops/OperationSuites.h"

namespace vhostwin {

namespace {

using hostdoc::ArtId;
using hostdoc::Document;

// The main window and its document view, set by their constructors and cleared by their
// destructors. The free functions here reach them through these pointers.
MainWindow* sMainWindow = nullptr;
DocumentView* sView = nullptr;

// The host's own suites, taken as a plug-in takes them.
template <class Suite>
const Suite* HostSuite(const char* name, ASInt32 version) {
    // Returns null when the suite cannot be acquired. The acquisition is released straight away,
    // so repeated calls hold nothing.
    const void* suite = nullptr;
    if (HostBasicSuite()->AcquireSuite(name, version, &suite) != kNoErr) return nullptr;
    HostBasicSuite()->ReleaseSuite(name, version);
    return static_cast<const Suite*>(suite);
}

const AIDocumentViewSuite* ViewSuite() {
    return HostSuite<AIDocumentViewSuite>(kAIDocumentViewSuite, kAIDocumentViewSuiteVersion);
}
const AIHitTestSuite* HitSuite() { return HostSuite<AIHitTestSuite>(kAIHitTestSuite, kAIHitTestSuiteVersion); }

// What the selection and the rubber band are drawn in.
constexpr double kSelectionRGB[3] = {0.1, 0.35, 1.0};
// A drag shorter than this many pixels in both directions is a click.
constexpr int kClickSlop = 3;
// Hit test tolerance in pixels.
constexpr double kHitPixels = 4;

// The annotator's rectangle includes its right and bottom edges, so one pixel is added to each
// side's extent. For example, left 10 and right 20 give a width of 11, and Inflate(1) widens that
// to x 9, width 13. Passing false leaves the background unerased, as the view paints every pixel
// itself.
void InvalidateAnnotation(const AIRect& rect) {
    if (!sView) return;
    wxRect area(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    sView->RefreshRect(area.Inflate(1), false);
}

// The path of the art's segments in view pixels.
void AddPathToCairo(cairo_t* cr, const DocumentView& view, const hostdoc::Art& art) {
    const auto& s = art.segments;
    if (s.empty()) return;
    auto at = [&](const AIRealPoint& p, double* x, double* y) {
        wxPoint v = view.ViewPointOf(p);
        *x = v.x + 0.5;
        *y = v.y + 0.5;
    };
    double x, y, x1, y1, x2, y2;
    at(s[0].p, &x, &y);
    cairo_move_to(cr, x, y);
    const size_t n = s.size();
    // An open path of n points has n-1 curves, and a closed one also has the curve back to the
    // start through the modulo. With 3 closed points the curves run 0→1, 1→2 and 2→0.
    const size_t count = art.closed ? n : n - 1;
    for (size_t i = 0; i < count; ++i) {
        const AIPathSegment& a = s[i];
        const AIPathSegment& b = s[(i + 1) % n];
        at(a.out, &x1, &y1);
        at(b.in, &x2, &y2);
        at(b.p, &x, &y);
        cairo_curve_to(cr, x1, y1, x2, y2, x, y);
    }
    if (art.closed) cairo_close_path(cr);
}

}  // namespace

// Does nothing when an application object already exists, for example one made by a plug-in.
// Otherwise it starts the toolkit with an empty argument list, runs its OnInit and registers the
// image handlers that wxImage needs.
bool StartToolkit() {
    if (wxTheApp != nullptr) return true;
    wxApp::SetInstance(new wxApp());
    int argc = 0;
    char* argv[] = {nullptr};
    if (!wxEntryStart(argc, argv)) return false;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    return true;
}

MainWindow* TheMainWindow() { return sMainWindow; }

// ---------------------------------------------------------------------------------- the view

DocumentView::DocumentView(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(800, 600)) {
    // The view paints every pixel itself in OnPaint, so the toolkit is told not to erase the
    // background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &DocumentView::OnPaint, this);
    Bind(wxEVT_SIZE, &DocumentView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &DocumentView::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &DocumentView::OnMouse, this);
    Bind(wxEVT_MOTION, &DocumentView::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &DocumentView::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &DocumentView::OnWheel, this);
    // Fired 200 ms after a drawing that was stopped by a press, so the view draws again once the
    // press is over.
    fDrawAgain.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Refresh(false); });
    sView = this;
    // Annotators' invalidated rectangles are refreshed in this view; the destructor takes the hook
    // back.
    HostSetAnnotationInvalidator(InvalidateAnnotation);
}

DocumentView::~DocumentView() {
    // Only the view that is registered clears the pointer and the hook, so destroying some other
    // view leaves them in place.
    if (sView == this) {
        sView = nullptr;
        HostSetAnnotationInvalidator(nullptr);
    }
    if (fCanvas) cairo_surface_destroy(fCanvas);
}

// The document's first view gets the window's client size, which the view suite's point
// conversions and ZoomBy's centring rely on. An empty client area leaves the old size.
void DocumentView::SyncViewSize() {
    Document* d = hostdoc::CurrentDocument();
    wxSize size = GetClientSize();
    if (!d || d->views.empty() || size.x <= 0 || size.y <= 0) return;
    d->views[0].width = size.x;
    d->views[0].height = size.y;
}

wxPoint DocumentView::ViewPointOf(const AIRealPoint& art) const {
    AIPoint out{0, 0};
    // Falls back to (0, 0) when the view suite cannot be had. The conversion goes through the
    // host's suite, so it matches what plug-ins compute.
    if (const AIDocumentViewSuite* views = ViewSuite()) views->ArtworkPointToViewPoint(nullptr, &art, &out);
    return wxPoint(out.h, out.v);
}

AIRealPoint DocumentView::ArtPointOf(const wxPoint& view) const {
    AIRealPoint out{0, 0};
    AIPoint in{view.x, view.y};
    if (const AIDocumentViewSuite* views = ViewSuite()) views->ViewPointToArtworkPoint(nullptr, &in, &out);
    return out;
}

// The box is the artboard joined with the bounds of every path art. Its sides are sorted because
// artwork v grows upward. The 20 pixels leave 10 on each side: an 820×620 view and a 400×300 box
// give min(800/400, 600/300) = 2. Each extent is at least 1 so the division is never by zero, and
// the zoom is clamped to 0.01–64, which also catches a view narrower than 20 pixels.
void DocumentView::ZoomToFit() {
    SyncViewSize();
    Document* d = hostdoc::CurrentDocument();
    if (!d || d->views.empty()) return;
    AIRealRect box = d->State().artboard;
    double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    double bottom = std::min(box.top, box.bottom), top = std::max(box.top, box.bottom);
    d->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = d->ArtAt(id);
        if (!art || art->type != kPathArt) return;
        AIRealRect r;
        if (!d->Bounds(id, nullptr, 0, &r)) return;
        left = std::min({left, (double)r.left, (double)r.right});
        right = std::max({right, (double)r.left, (double)r.right});
        bottom = std::min({bottom, (double)r.top, (double)r.bottom});
        top = std::max({top, (double)r.top, (double)r.bottom});
    });
    hostdoc::DocumentView& v = d->views[0];
    double w = std::max(1.0, right - left), h = std::max(1.0, top - bottom);
    double zoom = std::min((v.width - 20) / w, (v.height - 20) / h);
    v.zoom = (AIReal)std::clamp(zoom, 0.01, 64.0);
    v.center = AIRealPoint{(AIReal)((left + right) / 2), (AIReal)((top + bottom) / 2)};
    Refresh(false);
}

// !(factor > 0) also refuses NaN. The view size is synced before the fixed point is converted, so
// the conversion uses the current centre and size.
void DocumentView::ZoomBy(double factor, const wxPoint& around) {
    Document* d = hostdoc::CurrentDocument();
    if (!d || d->views.empty() || !(factor > 0)) return;
    SyncViewSize();
    hostdoc::DocumentView& v = d->views[0];
    AIRealPoint fixed = ArtPointOf(around);
    double zoom = std::clamp((double)v.zoom * factor, 0.01, 64.0);
    v.zoom = (AIReal)zoom;
    // Keep the artwork point under the pixel where it was.
    v.center.h = (AIReal)(fixed.h - (around.x - v.width / 2.0) / zoom);
    v.center.v = (AIReal)(fixed.v + (around.y - v.height / 2.0) / zoom);
    Refresh(false);
}

// The art follows the pointer: dx = 10 at zoom 2 moves the centre 5 units left, and a positive dy
// moves it up in artwork units because view y grows downward.
void DocumentView::ScrollByPixels(int dx, int dy) {
    Document* d = hostdoc::CurrentDocument();
    if (!d || d->views.empty()) return;
    hostdoc::DocumentView& v = d->views[0];
    v.center.h = (AIReal)(v.center.h - dx / v.zoom);
    v.center.v = (AIReal)(v.center.v + dy / v.zoom);
    Refresh(false);
}

// Returns the milliseconds spent on the art alone, without the overlay. The canvas is made again
// only when the client size changes. It is RGB24, which is 32 bits a pixel with the top byte
// unused.
double DocumentView::Render() {
    SyncViewSize();
    wxSize size = GetClientSize();
    int width = std::max(1, size.x), height = std::max(1, size.y);
    if (!fCanvas || width != fWidth || height != fHeight) {
        if (fCanvas) cairo_surface_destroy(fCanvas);
        fCanvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        fWidth = width;
        fHeight = height;
    }
    auto start = std::chrono::steady_clock::now();
    // The art, through the host's rasterizer.
    const AIDrawArtSuite* draw = ops::DrawArtSuite();
    Document* d = hostdoc::CurrentDocument();
    AIDrawArtData data{};
    data.version = 1;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    // Filled with zeros, so every field not set here starts at zero.
    data.greekThreshold = 4;
    bool drawn = false;
    if (d && !d->views.empty() && draw->CreateImagePort(width, height, &data.output) == kNoErr) {
        const hostdoc::DocumentView& v = d->views[0];
        // x = zoom·h + width/2 − zoom·center.h and y = −zoom·v + height/2 + zoom·center.v. The
        // view's centre lands in the window's middle, and v is flipped to grow downward.
        data.matrix = AIRealMatrix{v.zoom,
                                   0,
                                   0,
                                   -v.zoom,
                                   (AIReal)(width / 2.0 - v.zoom * v.center.h),
                                   (AIReal)(height / 2.0 + v.zoom * v.center.v)};
        // Erasing is asked for only while beginning, so the layers drawn afterwards paint over one
        // another instead of clearing what lies below.
        data.eraseDestClipRect = true;
        draw->BeginDrawArt(&data);
        data.eraseDestClipRect = false;
        // Layers paint from the bottom one up. A press of a button or a key stops the drawing: the view shows
        // what was drawn, and is drawn again once the press is answered.
        bool stopped = false;
        // Counting i down from LayerCount() with i-- > 0 also handles a document with no layers. A
        // stop ends the loop, leaving the layers above unpainted.
        for (size_t i = d->LayerCount(); i-- > 0 && !stopped;) {
            const hostdoc::Layer* layer = d->LayerAt(d->NthLayer(i));
            if (!layer || !layer->visible) continue;
            data.art = hostdoc::ArtHandle(*d, layer->group);
            stopped = draw->DrawArt(&data) == kAIDrawArtStopError;
        }
        // Restarting a timer that is already running would push the redraw back again, so only the
        // first stop starts it.
        if (stopped && !fDrawAgain.IsRunning()) fDrawAgain.StartOnce(200);
        draw->EndDrawArt(&data);
        uint8_t* pixels = nullptr;
        ASInt32 pw = 0, ph = 0;
        // The pixels are used only when the port has exactly the canvas's size; otherwise the
        // fallback fill below is painted.
        if (draw->GetImagePortPixels(&data.output, &pixels, &pw, &ph) == kNoErr && pw == width && ph == height) {
            // Cairo's image data may be written directly only between a flush and mark_dirty,
            // which tells Cairo that its surface changed.
            cairo_surface_flush(fCanvas);
            unsigned char* out = cairo_image_surface_get_data(fCanvas);
            const int stride = cairo_image_surface_get_stride(fCanvas);
            for (int y = 0; y < height; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(out + (size_t)y * stride);
                const uint8_t* in = pixels + (size_t)y * width * 4;
                for (int x = 0; x < width; ++x, in += 4) {
                    // Coverage, red, green, blue over white; most pixels are empty or fully covered.
                    const uint32_t a = in[0];
                    if (a == 0) {
                        row[x] = 0xFFFFFF;
                    } else if (a == 255) {
                        row[x] = ((uint32_t)in[1] << 16) | ((uint32_t)in[2] << 8) | in[3];
                    } else {
                        // Each channel is (c·a + 255·(255−a) + 127)/255, a rounded blend over
                        // white. For a = 128 and c = 0: (0 + 32385 + 127)/255 = 127.
                        const uint32_t back = 255 * (255 - a) + 127;
                        const uint32_t r = (in[1] * a + back) / 255;
                        const uint32_t g = (in[2] * a + back) / 255;
                        const uint32_t b = (in[3] * a + back) / 255;
                        row[x] = (r << 16) | (g << 8) | b;
                    }
                }
            }
            cairo_surface_mark_dirty(fCanvas);
            drawn = true;
        }
        draw->DestroyImagePort(&data.output);
    }
    double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cairo_t* cr = cairo_create(fCanvas);
    // When nothing was drawn, the fill is white with a document (a failed port, for example) and
    // mid-grey without one.
    if (!drawn) {
        cairo_set_source_rgb(cr, d ? 1 : 0.6, d ? 1 : 0.6, d ? 1 : 0.6);
        cairo_paint(cr);
    }
    // The overlay needs a document, since DrawOverlay reads its artboard and selection without
    // checking.
    if (d) DrawOverlay(cr);
    cairo_destroy(cr);
    cairo_surface_flush(fCanvas);
    return milliseconds;
}

void DocumentView::DrawOverlay(cairo_t* cr) {
    Document* d = hostdoc::CurrentDocument();
    // The artboard's edge.
    const AIRealRect& board = d->State().artboard;
    // The two corners are sorted after conversion, because the flip in ViewPointOf can reverse top
    // and bottom.
    wxPoint a = ViewPointOf(AIRealPoint{board.left, board.top});
    wxPoint b = ViewPointOf(AIRealPoint{board.right, board.bottom});
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, std::min(a.x, b.x) + 0.5, std::min(a.y, b.y) + 0.5, std::abs(b.x - a.x), std::abs(b.y - a.y));
    cairo_stroke(cr);
    // The selection on top of everything: outlines and anchors of selected paths.
    cairo_set_source_rgb(cr, kSelectionRGB[0], kSelectionRGB[1], kSelectionRGB[2]);
    d->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = d->ArtAt(id);
        // Only selected paths are outlined, and those in a hidden layer are skipped so they are
        // not drawn as selection over nothing.
        if (!art || art->type != kPathArt || !d->IsSelected(id)) return;
        const hostdoc::Layer* layer = d->LayerAt(d->LayerOfArt(id));
        if (layer && !layer->visible) return;
        AddPathToCairo(cr, *this, *art);
        cairo_stroke(cr);
        for (const AIPathSegment& s : art->segments) {
            wxPoint p = ViewPointOf(s.p);
            // A 4×4 square whose centre is the anchor's pixel centre, at p + 0.5.
            cairo_rectangle(cr, p.x - 1.5, p.y - 1.5, 4, 4);
            cairo_fill(cr);
        }
    });
    // The rubber band of a selection drag.
    if (fDragging && ActiveTool().empty()) {
        const double dash[] = {3, 3};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_rectangle(cr, std::min(fDown.x, fCurrent.x) + 0.5, std::min(fDown.y, fCurrent.y) + 0.5,
                        std::abs(fCurrent.x - fDown.x), std::abs(fCurrent.y - fDown.y));
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // The annotators.
    HostDrawAnnotationsTo(HostSuites().currentView ? HostSuites().currentView() : nullptr, cr, nullptr);
}

// Reads the last rendered canvas, not the screen. Points outside it give false. The unused top
// byte of each RGB24 pixel is dropped.
bool DocumentView::PixelAt(int x, int y, unsigned char rgb[3]) const {
    if (!fCanvas || x < 0 || y < 0 || x >= fWidth || y >= fHeight) return false;
    const unsigned char* data = cairo_image_surface_get_data(fCanvas);
    const uint32_t px =
        reinterpret_cast<const uint32_t*>(data + (size_t)y * cairo_image_surface_get_stride(fCanvas))[x];
    rgb[0] = (unsigned char)(px >> 16);
    rgb[1] = (unsigned char)(px >> 8);
    rgb[2] = (unsigned char)px;
    return true;
}

// Every paint renders the whole view again and copies it into a three-byte RGB wxImage. The image
// is made without clearing because each of its bytes is then written.
void DocumentView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    Render();
    cairo_surface_flush(fCanvas);
    wxImage image(fWidth, fHeight, false);
    unsigned char* rgb = image.GetData();
    const unsigned char* data = cairo_image_surface_get_data(fCanvas);
    const int stride = cairo_image_surface_get_stride(fCanvas);
    for (int y = 0; y < fHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + (size_t)y * stride);
        for (int x = 0; x < fWidth; ++x) {
            *rgb++ = (unsigned char)(row[x] >> 16);
            *rgb++ = (unsigned char)(row[x] >> 8);
            *rgb++ = (unsigned char)row[x];
        }
    }
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}

void DocumentView::OnSize(wxSizeEvent& event) {
    SyncViewSize();
    Refresh(false);
    // Skipped so the toolkit's own handling of the size, such as layout, still runs.
    event.Skip();
}

std::string DocumentView::ActiveTool() const { return HostSelectedToolName(); }

// The cursor is set only when the active tool changes: crosshair for a tool, arrow for the
// selection.
void DocumentView::UpdateCursor() {
    std::string tool = ActiveTool();
    if (tool == fCursorTool) return;
    fCursorTool = tool;
    SetCursor(wxCursor(tool.empty() ? wxCURSOR_ARROW : wxCURSOR_CROSS));
}

void DocumentView::SendTool(const char* selector, const wxPoint& at, const wxMouseEvent& event) {
    AIRealPoint p = ArtPointOf(at);
    // Modifier bits: Shift 1, Control 2, Alt 4.
    ASInt32 modifiers = (event.ShiftDown() ? 1 : 0) | (event.ControlDown() ? 2 : 0) | (event.AltDown() ? 4 : 0);
    HostSendToolEvent(ActiveTool(), selector, p.h, p.v, modifiers);
    Document* d = hostdoc::CurrentDocument();
    // Cursor tracking comes with every move and changes nothing, so it neither closes an undo step
    // nor redraws.
    if (d && std::string(selector) != kSelectorAITrackToolCursor) {
        d->EndCommand();  // a tool's change is one undo step
        Refresh(false);
    }
}

// Entering the window is bound too, so the cursor follows a tool chosen while the pointer was
// elsewhere.
void DocumentView::OnMouse(wxMouseEvent& event) {
    UpdateCursor();
    if (!hostdoc::CurrentDocument()) return;
    const wxPoint at = event.GetPosition();
    const bool tool = !ActiveTool().empty();
    if (event.LeftDown()) {
        SetFocus();
        // With the mouse captured, the button's release reaches the view even outside it, so a
        // drag always ends.
        if (!HasCapture()) CaptureMouse();
        fDown = fCurrent = at;
        fDragging = true;
        if (tool) {
            fToolDown = true;
            SendTool(kSelectorAIToolMouseDown, at, event);
        }
        return;
    }
    if (event.Dragging() && fDragging) {
        fCurrent = at;
        if (fToolDown)
            SendTool(kSelectorAIToolMouseDrag, at, event);
        else
            Refresh(false);
        return;
    }
    if (event.LeftUp() && fDragging) {
        if (HasCapture()) ReleaseMouse();
        fDragging = false;
        fCurrent = at;
        if (fToolDown) {
            fToolDown = false;
            SendTool(kSelectorAIToolMouseUp, at, event);
            return;
        }
        // Under 3 pixels in both directions is a click: a move of (2, 2) clicks, while (3, 0)
        // selects by rectangle.
        if (std::abs(at.x - fDown.x) < kClickSlop && std::abs(at.y - fDown.y) < kClickSlop)
            ClickSelect(fDown, event.ShiftDown());
        else
            RectangleSelect(wxRect(fDown, at), event.ShiftDown());
        Refresh(false);
        return;
    }
    if (event.Moving() && tool) {
        // Tracking goes only to a selected tool that asked to track the cursor.
        for (const HostToolInfo& info : HostToolList())
            if (info.selected && info.tracksCursor) SendTool(kSelectorAITrackToolCursor, at, event);
    }
}

void DocumentView::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelRotation() == 0) return;
    // Each notch of rotation is a factor of 1.2 around the pointer. A rotation of 120 with a delta
    // of 120 zooms by 1.2, and −240 zooms by 1.2⁻² ≈ 0.69. A horizontal wheel without Control is
    // ignored, and max(1, …) keeps a zero delta from dividing.
    if (event.ControlDown() || event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
        const double steps = (double)event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
        ZoomBy(std::pow(1.2, steps), event.GetPosition());
    }
}

void DocumentView::ClickSelect(const wxPoint& at, bool extend) {
    Document* d = hostdoc::CurrentDocument();
    const AIHitTestSuite* hits = HitSuite();
    if (!d || !hits || d->views.empty()) return;
    AIRealPoint p = ArtPointOf(at);
    AIHitRef hit = nullptr;
    AIToolHitData data{};
    // The tolerance of 4 pixels becomes 4/zoom artwork units, so 2 units at zoom 2.
    if (hits->HitTest(nullptr, &p, kAllHitRequest, (AIReal)(kHitPixels / d->views[0].zoom), &hit) == kNoErr) {
        if (hits->IsHit(hit)) hits->GetHitData(hit, &data);
        hits->ReleaseHitRef(hit);
    }
    // Without Shift, a click on empty space still clears the selection.
    if (!extend) d->DeselectAll();
    ArtId id = 0;
    Document* owner = nullptr;
    // A hit inside a group selects the whole group. Art resolved to another document is not
    // selected here.
    if (data.hit && hostdoc::ResolveArt(data.group ? data.group : data.object, &owner, &id) && owner == d)
        d->SetSelectedDeep(id, true);
    // The click's selection change becomes one undo step.
    d->EndCommand();
}

// Only the top-level art of each visible, editable layer is tested, skipping art that is itself
// hidden or locked. The overlap test includes edges, so a box that only touches the rectangle
// counts.
void DocumentView::RectangleSelect(const wxRect& rect, bool extend) {
    Document* d = hostdoc::CurrentDocument();
    if (!d) return;
    AIRealPoint a = ArtPointOf(rect.GetTopLeft()), b = ArtPointOf(rect.GetBottomRight());
    const double left = std::min(a.h, b.h), right = std::max(a.h, b.h);
    const double bottom = std::min(a.v, b.v), top = std::max(a.v, b.v);
    if (!extend) d->DeselectAll();
    // Every top-level art of a visible, unlocked layer that the rectangle touches.
    for (size_t i = 0; i < d->LayerCount(); ++i) {
        const hostdoc::Layer* layer = d->LayerAt(d->NthLayer(i));
        if (!layer || !layer->visible || !layer->editable) continue;
        const hostdoc::Art* group = d->ArtAt(layer->group);
        for (ArtId c = group ? group->firstChild : 0; c; c = d->ArtAt(c)->next) {
            const hostdoc::Art* art = d->ArtAt(c);
            if (art->ownAttrs & (kArtHidden | kArtLocked)) continue;
            AIRealRect r;
            if (!d->Bounds(c, nullptr, 0, &r)) continue;
            const double l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
            const double bo = std::min(r.top, r.bottom), to = std::max(r.top, r.bottom);
            if (l <= right && rr >= left && bo <= top && to >= bottom) d->SetSelectedDeep(c, true);
        }
    }
    d->EndCommand();
}

// ---------------------------------------------------------------------------------- the frame

namespace {
// The File, Edit and View items keep the toolkit's stock ids where one exists. The host's items
// and tools get ids from kIdFirstDynamic up, so none of them clashes with these.
enum : int {
    kIdOpen = wxID_OPEN,
    kIdSave = wxID_SAVE,
    kIdSaveAs = wxID_SAVEAS,
    kIdQuit = wxID_EXIT,
    kIdUndo = wxID_UNDO,
    kIdSelectAll = wxID_SELECTALL,
    kIdDeselect = wxID_HIGHEST + 1,
    kIdZoomFit,
    kIdZoomIn,
    kIdZoomOut,
    kIdFirstDynamic = wxID_HIGHEST + 100,
};
}  // namespace

// The view is registered as sMainWindow's child, and the menu bar is built from the host's menus
// and tools as they stand now.
MainWindow::MainWindow(Host& host)
    : wxFrame(nullptr, wxID_ANY, "vhost", wxDefaultPosition, wxSize(1000, 760)), fHost(host) {
    sMainWindow = this;
    fView = new DocumentView(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fView, 1, wxEXPAND);
    SetSizer(sizer);
    BuildMenuBar();
    Bind(wxEVT_MENU, &MainWindow::OnMenu, this);
    Bind(wxEVT_MENU_OPEN, &MainWindow::OnMenuOpen, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
    ShowDocumentTitle();
}

MainWindow::~MainWindow() {
    if (sMainWindow == this) sMainWindow = nullptr;
}

void MainWindow::AddHostEntries(wxMenu* menu, const std::vector<HostMenuEntry>& entries) {
    for (const HostMenuEntry& entry : entries) {
        if (entry.separatorBefore) menu->AppendSeparator();
        wxString label = PluginText(entry.text);
        // A single & would mark the next letter as a shortcut, so it is doubled to show as itself.
        label.Replace("&", "&&");
        if (!entry.submenu.empty()) {
            auto* sub = new wxMenu;
            AddHostEntries(sub, entry.submenu);
            menu->AppendSubMenu(sub, label);
            continue;
        }
        // Ids are given out in the order items are added. A submenu has no id of its own, only its
        // items. A name that comes twice keeps both ids in fItemOfId, and fIdOfName points to the
        // later one.
        const int id = kIdFirstDynamic + (int)fItemOfId.size() + (int)fToolOfId.size();
        if (entry.checkable)
            menu->AppendCheckItem(id, label);
        else
            menu->Append(id, label);
        fItemOfId[id] = entry.name;
        fIdOfName[entry.name] = id;
    }
}

// Can be called again to rebuild the bar: the maps are emptied so ids start over from
// kIdFirstDynamic.
void MainWindow::BuildMenuBar() {
    fItemOfId.clear();
    fToolOfId.clear();
    fIdOfName.clear();
    auto* bar = new wxMenuBar;
    HostUpdateMenus();  // an item that its owner checks in its update gets a check box
    std::vector<HostMenu> hostMenus = HostMenuBar();
    auto hostMenu = [&](const std::string& title) -> const HostMenu* {
        for (const HostMenu& menu : hostMenus)
            if (menu.title == title) return &menu;
        return nullptr;
    };
    auto* file = new wxMenu;
    file->Append(kIdOpen, "&Open...\tCtrl+O");
    file->Append(kIdSave, "&Save\tCtrl+S");
    file->Append(kIdSaveAs, "Save &As...\tCtrl+Shift+S");
    // The host's File items go between Save As and Quit; every other host menu gets its own menu
    // after Tools, in the host's order.
    if (const HostMenu* menu = hostMenu("File")) {
        file->AppendSeparator();
        AddHostEntries(file, menu->entries);
    }
    file->AppendSeparator();
    file->Append(kIdQuit, "&Quit\tCtrl+Q");
    bar->Append(file, "&File");

    auto* edit = new wxMenu;
    edit->Append(kIdUndo, "&Undo\tCtrl+Z");
    edit->AppendSeparator();
    edit->Append(kIdSelectAll, "Select &All\tCtrl+A");
    edit->Append(kIdDeselect, "&Deselect\tCtrl+Shift+A");
    bar->Append(edit, "&Edit");

    auto* view = new wxMenu;
    view->Append(kIdZoomFit, "Zoom to &Fit\tCtrl+0");
    view->Append(kIdZoomIn, "Zoom &In\tCtrl+=");
    view->Append(kIdZoomOut, "Zoom &Out\tCtrl+-");
    bar->Append(view, "&View");

    auto* tools = new wxMenu;
    // Tools start 5000 above the first dynamic id. The selection tool's name is empty, so choosing
    // it only deselects the current tool. It is the first radio item, which starts checked unless
    // a plug-in tool is the active one.
    const int selection = kIdFirstDynamic + 5000;
    tools->AppendRadioItem(selection, "Selection");
    fToolOfId[selection] = "";
    fIdOfName["Selection"] = selection;
    int next = selection + 1;
    std::string active = HostSelectedToolName();
    for (const HostToolInfo& tool : HostToolList()) {
        tools->AppendRadioItem(next, PluginText(tool.title));
        fToolOfId[next] = tool.name;
        fIdOfName[tool.name] = next;
        if (tool.name == active) tools->Check(next, true);
        ++next;
    }
    bar->Append(tools, "&Tools");

    for (const HostMenu& menu : hostMenus) {
        if (menu.title == "File") continue;
        auto* extra = new wxMenu;
        AddHostEntries(extra, menu.entries);
        bar->Append(extra, PluginText(menu.title));
    }
    // SetMenuBar only swaps the bar in, so the one it replaces is deleted here.
    wxMenuBar* old = GetMenuBar();
    SetMenuBar(bar);
    delete old;
    UpdateMenuStates();
}

// Host items take their enabled and checked states by name. Items missing from the bar are
// skipped, and a check is set only on checkable ones. The vhost items that need a document are
// disabled without one, while Open and Quit always stay on.
void MainWindow::UpdateMenuStates() {
    HostUpdateMenus();
    wxMenuBar* bar = GetMenuBar();
    if (!bar) return;
    std::function<void(const std::vector<HostMenuEntry>&)> apply = [&](const std::vector<HostMenuEntry>& entries) {
        for (const HostMenuEntry& entry : entries) {
            if (!entry.submenu.empty()) {
                apply(entry.submenu);
                continue;
            }
            auto it = fIdOfName.find(entry.name);
            if (it == fIdOfName.end() || !bar->FindItem(it->second)) continue;
            bar->Enable(it->second, entry.enabled);
            if (bar->FindItem(it->second)->IsCheckable()) bar->Check(it->second, entry.checked);
        }
    };
    for (const HostMenu& menu : HostMenuBar()) apply(menu.entries);
    const bool document = hostdoc::CurrentDocument() != nullptr;
    for (int id : {(int)kIdSave, (int)kIdSaveAs, (int)kIdUndo, (int)kIdSelectAll, (int)kIdDeselect, (int)kIdZoomFit,
                   (int)kIdZoomIn, (int)kIdZoomOut})
        bar->Enable(id, document);
}

void MainWindow::OnMenuOpen(wxMenuEvent& event) {
    UpdateMenuStates();
    // Skipped so the toolkit still shows the menu.
    event.Skip();
}

// Host items are looked up first, so a host item named like one of vhost's own, such as "Open", is
// the one found. Returns -1 for an unknown name.
int MainWindow::MenuIdOf(const std::string& name) const {
    auto it = fIdOfName.find(name);
    if (it != fIdOfName.end()) return it->second;
    static const std::map<std::string, int> kOwn = {
        {"Open", kIdOpen},         {"Save", kIdSave},           {"Save As", kIdSaveAs},
        {"Quit", kIdQuit},         {"Undo", kIdUndo},           {"Select All", kIdSelectAll},
        {"Deselect", kIdDeselect}, {"Zoom to Fit", kIdZoomFit}, {"Zoom In", kIdZoomIn},
        {"Zoom Out", kIdZoomOut},
    };
    auto own = kOwn.find(name);
    return own == kOwn.end() ? -1 : own->second;
}

// Runs the item at once through OnMenu, without going through the event queue.
void MainWindow::RunMenuId(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    OnMenu(event);
}

// The old tool is deselected before the new one is selected, and the change is one undo step. The
// radio item is checked here because this is also reached without a menu click.
void MainWindow::SelectTool(const std::string& name) {
    std::string current = HostSelectedToolName();
    if (name == current) return;
    if (!current.empty()) HostSendToolEvent(current, kSelectorAIDeselectTool, 0, 0, 0);
    if (!name.empty()) HostSendToolEvent(name, kSelectorAISelectTool, 0, 0, 0);
    if (Document* d = hostdoc::CurrentDocument()) d->EndCommand();
    auto it = fIdOfName.find(name.empty() ? "Selection" : name);
    if (it != fIdOfName.end() && GetMenuBar() && GetMenuBar()->FindItem(it->second))
        GetMenuBar()->Check(it->second, true);
    fView->Refresh(false);
}

static std::string CannotOpenText(const std::string& path, ASErr err, const std::string& reason) {
    // The reader names the file first ("PATH: line 19: ...") or says what it could not do with it ("cannot
    // open PATH: No such file or directory").
    if (reason.empty()) return "Cannot open " + path + " (" + HostCodeText(err) + ")";
    if (reason.rfind(path + ": ", 0) == 0) return "Cannot open " + reason;
    std::string text = reason;
    text[0] = (char)std::toupper((unsigned char)text[0]);
    return text;
}

// Fails with an alert and leaves the window as it was. On success the title is renamed and the new
// document is zoomed to fit.
bool MainWindow::OpenFile(const std::string& path) {
    std::string reason;
    ASErr err = fHost.OpenDocument(path, &reason);
    if (err != kNoErr) {
        wxMessageBox(wxString::FromUTF8(CannotOpenText(path, err, reason).c_str()), "vhost", wxOK | wxICON_ERROR, this);
        return false;
    }
    ShowDocumentTitle();
    fView->ZoomToFit();
    return true;
}

void MainWindow::ShowDocumentTitle() {
    Document* d = hostdoc::CurrentDocument();
    std::string title = "vhost";
    if (d)
        title = (d->fileName.empty() ? std::string("Untitled") : d->fileName) + (d->modified ? " *" : "") + " - vhost";
    SetTitle(wxString::FromUTF8(title.c_str()));
}

// Asks for a path when told to, or when the document has never been saved. Cancelling the dialog
// returns false, and the name and the modified flag change only after the SVG is written.
bool MainWindow::SaveAs(bool ask) {
    Document* d = hostdoc::CurrentDocument();
    if (!d) return false;
    std::string path = d->fileName;
    if (ask || path.empty()) {
        wxFileDialog dialog(this, "Save the document as", "", "", "SVG files (*.svg)|*.svg",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = std::string(dialog.GetPath().utf8_str());
    }
    std::string error;
    if (hostdoc::WriteSvgFile(*d, path, &error) != kNoErr) {
        wxMessageBox(wxString::FromUTF8(("Cannot save: " + error).c_str()), "vhost", wxOK | wxICON_ERROR, this);
        return false;
    }
    d->fileName = path;
    d->modified = false;
    ShowDocumentTitle();
    return true;
}

void MainWindow::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    Document* d = hostdoc::CurrentDocument();
    switch (id) {
        case kIdOpen: {
            // The document that the opened one replaces in the window: its changes are offered for saving first.
            if (!OfferToSave("opening another document")) return;
            wxFileDialog dialog(this, "Open a document", "", "", "SVG files (*.svg)|*.svg|All files|*",
                                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (dialog.ShowModal() == wxID_OK) OpenFile(std::string(dialog.GetPath().utf8_str()));
            return;
        }
        // Cases that return skip the shared title update and refresh at the end; the ones that
        // break get both.
        case kIdSave: SaveAs(false); return;
        case kIdSaveAs: SaveAs(true); return;
        case kIdQuit: Close(); return;
        case kIdUndo:
            if (d) d->UndoLastCommand();
            break;
        case kIdSelectAll:
            if (d) {
                d->SelectAll();
                d->EndCommand();
            }
            break;
        case kIdDeselect:
            if (d) {
                d->DeselectAll();
                d->EndCommand();
            }
            break;
        case kIdZoomFit: fView->ZoomToFit(); return;
        case kIdZoomIn: fView->ZoomBy(1.5, wxPoint(fView->GetClientSize().x / 2, fView->GetClientSize().y / 2)); return;
        case kIdZoomOut:
            fView->ZoomBy(1 / 1.5, wxPoint(fView->GetClientSize().x / 2, fView->GetClientSize().y / 2));
            return;
        default: {
            auto tool = fToolOfId.find(id);
            if (tool != fToolOfId.end()) {
                SelectTool(tool->second);
                return;
            }
            auto item = fItemOfId.find(id);
            if (item == fItemOfId.end()) return;
            // The menu states are brought up to date at once, since running the item may have
            // changed what it or others show.
            HostRunMenuItem(item->second);
            UpdateMenuStates();
            break;
        }
    }
    ShowDocumentTitle();
    fView->Refresh(false);
}

bool MainWindow::OfferToSave(const std::string& before) {
    Document* d = hostdoc::CurrentDocument();
    if (!d || !d->modified) return true;
    // The name is the part after the last '/'. Without a '/', rfind gives npos, and npos + 1 is 0,
    // so the whole name is used.
    const std::string name =
        d->fileName.empty() ? std::string("Untitled") : d->fileName.substr(d->fileName.rfind('/') + 1);
    wxMessageDialog ask(this,
                        wxString::FromUTF8(("Save the changes to \"" + name + "\" before " + before + "?").c_str()),
                        "vhost", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoCancelLabels("&Save", "&Don't Save", "&Cancel");
    // Save returns whether saving succeeded, Don't Save goes ahead, and Cancel or closing the
    // dialog stops.
    switch (ask.ShowModal()) {
        case wxID_YES: return SaveAs(false);
        case wxID_NO: return true;
        default: return false;
    }
}

void MainWindow::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed skips the offer to save.
    if (event.CanVeto() && !OfferToSave("quitting")) {
        event.Veto();
        return;
    }
    std::string tool = HostSelectedToolName();
    // The active tool gets its deselect event before the loop ends, as when another tool is
    // chosen.
    if (!tool.empty()) HostSendToolEvent(tool, kSelectorAIDeselectTool, 0, 0, 0);
    if (wxTheApp) wxTheApp->ExitMainLoop();
    // Skipped so the toolkit goes on to destroy the frame.
    event.Skip();
}

void RunMainLoop() {
    if (!wxTheApp) return;
    // Runs the toolkit's event loop until ExitMainLoop, which OnClose calls; it does nothing when
    // the toolkit was never started.
    wxTheApp->OnRun();
}

}  // namespace vhostwin
