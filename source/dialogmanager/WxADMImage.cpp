// Off-screen images with pixel access and a drawer, and the Image suite.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "WxADMDrawer.h"
#include "WxSuiteRegistry.h"

// The bitmap takes the screen's depth. Width and height are kept for the pixel copies, which
// compare them with the surface's size.
WxADMImage::WxADMImage(ADMInt32 w, ADMInt32 h) : wxBitmap(w, h, wxBITMAP_SCREEN_DEPTH), width(w), height(h) {}

WxADMImage::~WxADMImage()
{
    // Ending the drawer on destruction releases the bitmap from any memory context before the
    // bitmap itself goes.
    ADM_EndADMDrawer();
}

namespace {

// The pixels of a bitmap as the toolkit keeps them on GTK 3: a cairo image surface of 32-bit words (0xXXRRGGBB)
// behind the context that draws into it. Null where the toolkit keeps them otherwise.
cairo_surface_t* OpaqueSurfaceOf(wxMemoryDC& context, int width, int height)
{
    wxGraphicsContext* gc = context.GetGraphicsContext();
    cairo_t* cr = gc != nullptr ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    cairo_surface_t* surface = cr != nullptr ? cairo_get_target(cr) : nullptr;
    // Only an RGB24 image surface of exactly the image's size is read in place, since the copy
    // loops assume that layout and those bounds.
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_width(surface) != width || cairo_image_surface_get_height(surface) != height)
        return nullptr;
    return surface;
}

}  // namespace

ADMBytePtr WxADMImage::ADM_BeginBaseAddressAccess()
{
    // The surface is read in place where the toolkit allows it; else through the toolkit's conversion.
    std::unique_ptr<wxMemoryDC> own;
    // An open drawer's context is reused. Otherwise a temporary context selects the bitmap for
    // this call only.
    wxMemoryDC* context = memoryContext;
    if (context == nullptr) {
        own = std::make_unique<wxMemoryDC>(*this);
        context = own.get();
    }
    if (cairo_surface_t* surface = OpaqueSurfaceOf(*context, width, height)) {
        // Flushed first so that drawing still pending in cairo reaches the pixel data before it is
        // read.
        cairo_surface_flush(surface);
        // The buffer is kept between calls and made anew only when it is missing or of a different
        // size.
        if (!image.IsOk() || image.GetWidth() != width || image.GetHeight() != height)
            image.Create(width, height, false);
        const unsigned char* from = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        unsigned char* to = image.GetData();
        for (int y = 0; y < height; ++y) {
            // Rows are addressed by the surface's stride, which may exceed width times four.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(from + (size_t)y * stride);
            for (int x = 0; x < width; ++x, to += 3) {
                // Each word is split into red, green and blue: 0x00FF8000 gives 255, 128, 0,
                // stored as three bytes per pixel in the image buffer.
                to[0] = (unsigned char)(row[x] >> 16);
                to[1] = (unsigned char)(row[x] >> 8);
                to[2] = (unsigned char)row[x];
            }
        }
        // Records which path filled the buffer, so that the end of access writes back the same
        // way.
        direct = true;
        return image.GetData();
    }
    // The temporary context is dropped before the conversion so it no longer holds the bitmap.
    own.reset();
    direct = false;
    // A bitmap selected into a context is read back only once the context lets go of it.
    if (memoryContext != nullptr)
        memoryContext->SelectObject(wxNullBitmap);
    image = ConvertToImage();
    if (memoryContext != nullptr)
        memoryContext->SelectObject(*this);
    if (!image.IsOk())
        return nullptr;
    // Alpha is dropped so the buffer handed out is plain RGB, as on the in-place path.
    if (image.HasAlpha())
        image.ClearAlpha();
    return image.GetData();
}

void WxADMImage::ADM_EndBaseAddressAccess()
{
    if (!image.IsOk())
        return;
    if (direct) {
        std::unique_ptr<wxMemoryDC> own;
        wxMemoryDC* context = memoryContext;
        if (context == nullptr) {
            own = std::make_unique<wxMemoryDC>(*this);
            context = own.get();
        }
        if (cairo_surface_t* surface = OpaqueSurfaceOf(*context, width, height)) {
            cairo_surface_flush(surface);
            unsigned char* to = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            const unsigned char* from = image.GetData();
            for (int y = 0; y < height; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(to + (size_t)y * stride);
                // The reverse of the copy in, with the top byte of each word written as 0xFF.
                for (int x = 0; x < width; ++x, from += 3)
                    row[x] = 0xFF000000u | (uint32_t)from[0] << 16 | (uint32_t)from[1] << 8 | from[2];
            }
            // Marks the surface dirty so cairo uses the new pixels instead of any cached view of
            // them.
            cairo_surface_mark_dirty(surface);
            return;
        }
    }
    // Off the direct path, the edited buffer is drawn over the bitmap through the open drawer's
    // context, or through a temporary one.
    const wxBitmap written(image);
    if (memoryContext != nullptr) {
        memoryContext->DrawBitmap(written, 0, 0, false);
        return;
    }
    wxMemoryDC context(*this);
    context.DrawBitmap(written, 0, 0, false);
}

ADMDrawerRef WxADMImage::ADM_BeginADMDrawer()
{
    // Any earlier drawer is ended first, so an image has at most one context and one drawer at a
    // time.
    ADM_EndADMDrawer();
    memoryContext = new wxMemoryDC();
    memoryContext->SelectObject(*this);
    memoryContext->SetBrush(*wxBLACK_BRUSH);
    memoryContext->SetPen(*wxTRANSPARENT_PEN);
    // The background of the open dialog; with no window open, the system's face colour.
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    const wxColour background =
        top != nullptr ? top->GetBackgroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    memoryContext->SetBackground(wxBrush(background, wxBRUSHSTYLE_SOLID));
    memoryContext->SetFont(*wxNORMAL_FONT);
    // The drawer draws through memoryContext. Both are owned here and freed by ADM_EndADMDrawer.
    drawer = new WxADMDrawer(memoryContext);
    return drawer->Handle();
}

void WxADMImage::ADM_EndADMDrawer()
{
    // The drawer goes before the context it draws through, and the bitmap is deselected before the
    // context is deleted.
    delete drawer;
    drawer = nullptr;
    if (memoryContext != nullptr)
        memoryContext->SelectObject(wxNullBitmap);
    delete memoryContext;
    memoryContext = nullptr;
}

namespace {

ADMImageRef WxCreate(ADMInt32 width, ADMInt32 height)
{
    // A zero or negative size, or a bitmap the toolkit could not make, yields a null image.
    if (width <= 0 || height <= 0)
        return nullptr;
    WxADMImage* image = new WxADMImage(width, height);
    if (!image->IsOk()) {
        delete image;
        return nullptr;
    }
    return image->Handle();
}

void WxDestroy(ADMImageRef image)
{
    delete WxADMImage::FromHandle(image);
}

ADMBytePtr WxBeginBaseAddressAccess(ADMImageRef image)
{
    return WxADMImage::FromHandle(image)->ADM_BeginBaseAddressAccess();
}

void WxEndBaseAddressAccess(ADMImageRef image)
{
    WxADMImage::FromHandle(image)->ADM_EndBaseAddressAccess();
}

ADMDrawerRef WxBeginADMDrawer(ADMImageRef image)
{
    return WxADMImage::FromHandle(image)->ADM_BeginADMDrawer();
}

void WxEndADMDrawer(ADMImageRef image)
{
    WxADMImage::FromHandle(image)->ADM_EndADMDrawer();
}

}  // namespace

ADMImageSuite1 wxADMImageSuite1 = {};

void WxADMImage1AcquireProc()
{
    wxADMImageSuite1.Create = WxCreate;
    wxADMImageSuite1.Destroy = WxDestroy;
    wxADMImageSuite1.BeginBaseAddressAccess = WxBeginBaseAddressAccess;
    wxADMImageSuite1.EndBaseAddressAccess = WxEndBaseAddressAccess;
    wxADMImageSuite1.BeginADMDrawer = WxBeginADMDrawer;
    wxADMImageSuite1.EndADMDrawer = WxEndADMDrawer;
}
