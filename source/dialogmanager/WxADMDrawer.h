// The drawer: a device context and a current colour, behind a drawer handle.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ADMTypes.h"

class WxADMDrawer {
public:
    // size: the area drawn on, when the context is larger than it (a window's paint context).
    explicit WxADMDrawer(wxDC* context, wxSize size = wxDefaultSize);
    ADMDrawerRef Handle() { return reinterpret_cast<ADMDrawerRef>(this); }
    static WxADMDrawer* FromHandle(ADMDrawerRef drawer) { return reinterpret_cast<WxADMDrawer*>(drawer); }
    wxDC* ADM_GetContext() const { return context; }
    wxColour ADM_GetWxColour() const { return colour; }
    void ADM_SetWxColour(const wxColour& newColour) { colour = newColour; }
    // The colour that outlines and fills use: the current colour, or white while drawing inverts.
    wxColour InkColour() const;
    wxSize BoundsSize() const;

private:
    wxDC* context;
    wxColour colour;
    wxSize bounds;
};

// The colour of a dialog-manager colour code on a context.
wxColour WxADMColorOf(ADMColor color, wxDC& context);

// An off-screen image: a bitmap with pixel access and a drawer of its own.
class WxADMImage : public wxBitmap {
public:
    WxADMImage(ADMInt32 width, ADMInt32 height);
    ~WxADMImage() override;
    ADMImageRef Handle() { return reinterpret_cast<ADMImageRef>(this); }
    static WxADMImage* FromHandle(ADMImageRef image) { return reinterpret_cast<WxADMImage*>(image); }

    ADMBytePtr ADM_BeginBaseAddressAccess();
    void ADM_EndBaseAddressAccess();
    ADMDrawerRef ADM_BeginADMDrawer();
    void ADM_EndADMDrawer();

private:
    ADMInt32 width;
    ADMInt32 height;
    WxADMDrawer* drawer = nullptr;
    wxMemoryDC* memoryContext = nullptr;
    wxImage image;
    bool direct = false;  // the pixels were read from the toolkit's surface in place
};
