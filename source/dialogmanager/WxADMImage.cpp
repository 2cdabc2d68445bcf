// Off-screen images with pixel access and a drawer, and the Image suite.
#include <wx/app.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "WxADMDrawer.h"
#include "WxSuiteRegistry.h"

WxADMImage::WxADMImage(ADMInt32 w, ADMInt32 h) : wxBitmap(w, h, wxBITMAP_SCREEN_DEPTH), width(w), height(h)
{
}

WxADMImage::~WxADMImage()
{
    ADM_EndADMDrawer();
}

ADMBytePtr WxADMImage::ADM_BeginBaseAddressAccess()
{
    // A bitmap selected into a context is read back only once the context lets go of it.
    if (memoryContext != nullptr)
        memoryContext->SelectObject(wxNullBitmap);
    image = ConvertToImage();
    if (memoryContext != nullptr)
        memoryContext->SelectObject(*this);
    if (!image.IsOk())
        return nullptr;
    if (image.HasAlpha())
        image.ClearAlpha();
    return image.GetData();
}

void WxADMImage::ADM_EndBaseAddressAccess()
{
    if (!image.IsOk())
        return;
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
    drawer = new WxADMDrawer(memoryContext);
    return drawer->Handle();
}

void WxADMImage::ADM_EndADMDrawer()
{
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
