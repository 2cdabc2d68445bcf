// The drawer over a toolkit device context, the Drawer suite, and the empty Icon suite.
#include "WxADMDrawer.h"

#include <vector>

#include <wx/graphics.h>
#include <wx/settings.h>

#include "WxADMItem.h"
#include "WxSuiteRegistry.h"

WxADMDrawer::WxADMDrawer(wxDC* dc, wxSize size) : context(dc), colour(0, 0, 0), bounds(size)
{
    // Dialog drawing is pixel drawing: outlines and fills land on whole pixels, unsmoothed.
    if (wxGraphicsContext* gc = dc->GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

wxSize WxADMDrawer::BoundsSize() const
{
    // With the default size (-1 by -1, not fully specified), the bounds are the whole context. A
    // caller that passes a size, such as an item's 80 by 20 inside a larger paint context, gets
    // that size instead.
    return bounds.IsFullySpecified() ? bounds : context->GetSize();
}

// On GTK 3 the inverting logical function takes the difference from the source colour, so only
// white inverts; XOR drawing therefore always draws in white.
wxColour WxADMDrawer::InkColour() const
{
    // This reads the context's current logical function, so it follows the last SetDrawMode call.
    // The stored colour is left untouched, so it returns once copy mode is set again.
    return context->GetLogicalFunction() == wxINVERT ? wxColour(255, 255, 255) : colour;
}

// Each code maps to a fixed RGB value except background and button face. Those take the context's
// background brush when it is set, else the system button-face colour.
wxColour WxADMColorOf(ADMColor color, wxDC& context)
{
    switch (color) {
    case kADMBlackColor: return wxColour(0, 0, 0);
    case kADMWhiteColor: return wxColour(255, 255, 255);
    case kADMHiliteColor: return wxColour(0, 192, 255);
    case kADMHiliteTextColor: return wxColour(0, 0, 0);
    case kADMButtonFaceColor:
    case kADMBackgroundColor: {
        const wxBrush& background = context.GetBackground();
        if (background.IsOk())
            return background.GetColour();
        return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    }
    case kADMShadowColor: return wxColour(128, 128, 128);
    case kADMRedColor: return wxColour(255, 0, 0);
    case kADMBlueColor: return wxColour(0, 0, 254);
    case kADMDummyColor: return wxColour(255, 255, 255);
    default:
        // Colours without an entry (disabled text among them) are drawn grey.
        return wxColour(128, 128, 128);
    }
}

namespace {

// The handle is reinterpreted as it stands and nothing is checked. It must have come from
// WxADMDrawer::Handle.
WxADMDrawer* D(ADMDrawerRef drawer)
{
    return WxADMDrawer::FromHandle(drawer);
}

// Sets a one-pixel solid pen in the ink colour with a transparent brush, so shapes draw as
// outlines only. It is set on every call because FillBrush and Bevel leave a different pen and
// brush on the context.
void OutlinePen(WxADMDrawer* drawer)
{
    drawer->ADM_GetContext()->SetPen(wxPen(drawer->InkColour(), 1, wxPENSTYLE_SOLID));
    drawer->ADM_GetContext()->SetBrush(*wxTRANSPARENT_BRUSH);
}

// A transparent pen keeps filled shapes free of an outline in the previous pen.
void FillBrush(WxADMDrawer* drawer)
{
    drawer->ADM_GetContext()->SetPen(*wxTRANSPARENT_PEN);
    drawer->ADM_GetContext()->SetBrush(wxBrush(drawer->InkColour(), wxBRUSHSTYLE_SOLID));
}

// A null array or a count of zero or less gives an empty vector, and the callers then draw
// nothing.
std::vector<wxPoint> Points(const ADMPoint* points, ADMInt32 count)
{
    std::vector<wxPoint> result;
    if (points == nullptr || count <= 0)
        return result;
    result.reserve(count);
    for (ADMInt32 i = 0; i < count; ++i)
        result.emplace_back(points[i].x, points[i].y);
    return result;
}

void WxClear(ADMDrawerRef drawer)
{
    D(drawer)->ADM_GetContext()->Clear();
}

void WxGetBoundsRect(ADMDrawerRef drawer, ADMRect* rect)
{
    // The bounds always start at the origin, so right and bottom equal the width and height.
    const wxSize size = D(drawer)->BoundsSize();
    *rect = {0, 0, size.x, size.y};
}

void WxSetRGBColor(ADMDrawerRef drawer, const ADMRGBColor* color)
{
    // The 16-bit channels are shifted down to 8 bits: 0xFFFF gives 255 and 0x8000 gives 128.
    D(drawer)->ADM_SetWxColour(wxColour(color->red >> 8, color->green >> 8, color->blue >> 8));
}

void WxSetADMColor(ADMDrawerRef drawer, ADMColor color)
{
    // The code is resolved to a colour now, so background and button face use the context's
    // background as it is at this call.
    D(drawer)->ADM_SetWxColour(WxADMColorOf(color, *D(drawer)->ADM_GetContext()));
}

void WxSetDrawMode(ADMDrawerRef drawer, ADMDrawMode mode)
{
    wxDC* dc = D(drawer)->ADM_GetContext();
    // Every mode other than XOR draws in copy mode.
    dc->SetLogicalFunction(mode == kADMXORMode ? wxINVERT : wxCOPY);
    // The toolkit smooths again after a change of function; smoothed edges would not cancel out.
    if (wxGraphicsContext* gc = dc->GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

void WxSetFont(ADMDrawerRef drawer, ADMFont font)
{
    // Any font other than the small one falls back to the item font.
    D(drawer)->ADM_GetContext()->SetFont(font == kADMSmallFont ? WxSmallDialogFont() : WxItemFont());
}

void WxDrawLine(ADMDrawerRef drawer, const ADMPoint* a, const ADMPoint* b)
{
    OutlinePen(D(drawer));
    D(drawer)->ADM_GetContext()->DrawLine(a->x, a->y, b->x, b->y);
}

void WxDrawPolygon(ADMDrawerRef drawer, const ADMPoint* points, ADMInt32 count)
{
    std::vector<wxPoint> outline = Points(points, count);
    // An outline needs at least two points; one point or none draws nothing.
    if (outline.size() < 2)
        return;
    OutlinePen(D(drawer));
    D(drawer)->ADM_GetContext()->DrawPolygon((int)outline.size(), outline.data());
}

void WxFillPolygon(ADMDrawerRef drawer, const ADMPoint* points, ADMInt32 count)
{
    std::vector<wxPoint> outline = Points(points, count);
    // A fill needs at least three points to enclose an area.
    if (outline.size() < 3)
        return;
    FillBrush(D(drawer));
    // The odd-even rule leaves areas where a self-crossing outline overlaps itself unfilled.
    D(drawer)->ADM_GetContext()->DrawPolygon((int)outline.size(), outline.data(), 0, 0, wxODDEVEN_RULE);
}

void WxDrawRect(ADMDrawerRef drawer, const ADMRect* rect)
{
    OutlinePen(D(drawer));
    // Rect edges become an origin and a size: left 10 and right 20 give a width of 10.
    D(drawer)->ADM_GetContext()->DrawRectangle(rect->left, rect->top, rect->right - rect->left,
                                               rect->bottom - rect->top);
}

void WxFillRect(ADMDrawerRef drawer, const ADMRect* rect)
{
    FillBrush(D(drawer));
    D(drawer)->ADM_GetContext()->DrawRectangle(rect->left, rect->top, rect->right - rect->left,
                                               rect->bottom - rect->top);
}

// Draws the top and left edges in the first colour and the bottom and right edges in the second.
// These fixed colours replace the ink colour, and the brush is made transparent so only the lines
// show.
void Bevel(ADMDrawerRef drawer, const ADMRect* rect, const wxColour& first, const wxColour& second)
{
    wxDC* dc = D(drawer)->ADM_GetContext();
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    dc->SetPen(wxPen(first, 1));
    dc->DrawLine(rect->left, rect->top, rect->right, rect->top);
    dc->DrawLine(rect->left, rect->top, rect->left, rect->bottom);
    dc->SetPen(wxPen(second, 1));
    dc->DrawLine(rect->right, rect->bottom, rect->right, rect->top);
    dc->DrawLine(rect->right, rect->bottom, rect->left, rect->bottom);
}

void WxDrawSunkenRect(ADMDrawerRef drawer, const ADMRect* rect)
{
    // Grey top-left over white bottom-right reads as pressed in; WxDrawRaisedRect swaps the two.
    Bevel(drawer, rect, wxColour(128, 128, 128), wxColour(255, 255, 255));
}

void WxDrawRaisedRect(ADMDrawerRef drawer, const ADMRect* rect)
{
    Bevel(drawer, rect, wxColour(255, 255, 255), wxColour(128, 128, 128));
}

void WxFillOval(ADMDrawerRef drawer, const ADMRect* rect)
{
    FillBrush(D(drawer));
    D(drawer)->ADM_GetContext()->DrawEllipse(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void WxDrawResPicture(ADMDrawerRef drawer, SPPluginRef plugin, ADMInt32 pictureID, const ADMPoint* point)
{
    wxBitmap picture;
    // Picture id 0, or a picture that fails to load, draws nothing and reports nothing.
    if (pictureID == 0 || !WxLoadPicture(plugin, pictureID, &picture))
        return;
    D(drawer)->ADM_GetContext()->DrawBitmap(picture, point->x, point->y, true);
}

void WxDrawResPictureCentered(ADMDrawerRef drawer, SPPluginRef plugin, ADMInt32 pictureID, const ADMRect* rect)
{
    wxBitmap picture;
    if (pictureID == 0 || !WxLoadPicture(plugin, pictureID, &picture))
        return;
    // For a rect 0 to 100 wide and a picture 40 wide, x = 0 + (100 - 40) / 2 = 30. A picture
    // larger than the rect gets a negative offset and overhangs both sides equally.
    const int x = rect->left + (rect->right - rect->left - picture.GetWidth()) / 2;
    const int y = rect->top + (rect->bottom - rect->top - picture.GetHeight()) / 2;
    D(drawer)->ADM_GetContext()->DrawBitmap(picture, x, y, true);
}

ADMInt32 WxGetTextWidth(ADMDrawerRef drawer, const char* text)
{
    return D(drawer)->ADM_GetContext()->GetTextExtent(WxTextFromC(text)).x;
}

void TextInk(WxADMDrawer* drawer)
{
    drawer->ADM_GetContext()->SetTextForeground(drawer->InkColour());
    drawer->ADM_GetContext()->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void WxDrawText(ADMDrawerRef drawer, const char* text, const ADMPoint* point)
{
    wxDC* dc = D(drawer)->ADM_GetContext();
    TextInk(D(drawer));
    // The point gives the bottom of the line, not its top. With y = 50 and a character height of
    // 13, the text's top is drawn at 37.
    dc->DrawText(WxTextFromC(text), point->x, point->y - dc->GetCharHeight());
}

void WxDrawTextLeft(ADMDrawerRef drawer, const char* text, const ADMRect* rect)
{
    TextInk(D(drawer));
    D(drawer)->ADM_GetContext()->DrawText(WxTextFromC(text), rect->left, rect->top);
}

void WxDrawTextCentered(ADMDrawerRef drawer, const char* text, const ADMRect* rect)
{
    wxDC* dc = D(drawer)->ADM_GetContext();
    const wxString shown = WxTextFromC(text);
    const int width = dc->GetTextExtent(shown).x;
    TextInk(D(drawer));
    // The +1 treats right as inclusive. For left 0, right 99 and text 40 wide, x = (99 + 1 - 40) /
    // 2 = 30.
    dc->DrawText(shown, rect->left + (rect->right - rect->left + 1 - width) / 2, rect->top);
}

void WxDrawADMImage(ADMDrawerRef drawer, ADMImageRef image, const ADMPoint* point)
{
    if (image == nullptr)
        return;
    // The image is drawn without its mask, so every pixel is copied.
    D(drawer)->ADM_GetContext()->DrawBitmap(*WxADMImage::FromHandle(image), point->x, point->y, false);
}

}  // namespace

// The suite starts with every entry null; WxADMDrawer7AcquireProc fills it in.
ADMDrawerSuite7 wxADMDrawerSuite7 = {};

// This sets all twenty-one entries on each call; any entry not listed here stays null.
void WxADMDrawer7AcquireProc()
{
    wxADMDrawerSuite7.Clear = WxClear;
    wxADMDrawerSuite7.GetBoundsRect = WxGetBoundsRect;
    wxADMDrawerSuite7.SetRGBColor = WxSetRGBColor;
    wxADMDrawerSuite7.SetADMColor = WxSetADMColor;
    wxADMDrawerSuite7.SetDrawMode = WxSetDrawMode;
    wxADMDrawerSuite7.SetFont = WxSetFont;
    wxADMDrawerSuite7.DrawLine = WxDrawLine;
    wxADMDrawerSuite7.DrawPolygon = WxDrawPolygon;
    wxADMDrawerSuite7.FillPolygon = WxFillPolygon;
    wxADMDrawerSuite7.DrawRect = WxDrawRect;
    wxADMDrawerSuite7.FillRect = WxFillRect;
    wxADMDrawerSuite7.DrawSunkenRect = WxDrawSunkenRect;
    wxADMDrawerSuite7.DrawRaisedRect = WxDrawRaisedRect;
    wxADMDrawerSuite7.FillOval = WxFillOval;
    wxADMDrawerSuite7.DrawResPicture = WxDrawResPicture;
    wxADMDrawerSuite7.DrawResPictureCentered = WxDrawResPictureCentered;
    wxADMDrawerSuite7.GetTextWidth = WxGetTextWidth;
    wxADMDrawerSuite7.DrawText = WxDrawText;
    wxADMDrawerSuite7.DrawTextLeft = WxDrawTextLeft;
    wxADMDrawerSuite7.DrawTextCentered = WxDrawTextCentered;
    wxADMDrawerSuite7.DrawADMImage = WxDrawADMImage;
}

// Every entry of the Icon suite stays null, and its acquire procedure sets nothing.
ADMIconSuite1 wxADMIconSuite1 = {};

void WxADMIcon1AcquireProc() {}
