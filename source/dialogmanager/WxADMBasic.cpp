// The Basic and Host suites: alerts, colour chooser, units, screen area, popup menus, language.
#include <cstdio>
#include <cstring>
#include <functional>

#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/gdicmn.h>

#include "AIDocument.h"
#include "WxADMBasic.h"
#include "WxADMEnvironment.h"
#include "WxADMItem.h"
#include "WxADMList.h"
#include "WxSuiteRegistry.h"

namespace {

// When set, WxChooseColor calls this instead of the toolkit's dialog; it edits the colour in place
// and returns whether the user chose one.
std::function<bool(wxColour&)> sColourChooser;

// Both alerts pass a null text on as an empty one and do nothing when the environment has no alert
// callback.
void WxErrorAlert(const char* text)
{
    if (gWxADMEnvironment.errorAlert != nullptr)
        gWxADMEnvironment.errorAlert(text != nullptr ? text : "");
}

void WxMessageAlert(const char* text)
{
    if (gWxADMEnvironment.messageAlert != nullptr)
        gWxADMEnvironment.messageAlert(text != nullptr ? text : "");
}

wxRect ClientDisplayArea()
{
    return wxGetClientDisplayRect();
}

// The first two values are the client area's origin moved in by 4; the other two are its far x and
// y edges moved in by 12 and 32. A 1920×1080 area at (0, 0) gives 4, 4, 1908, 1048.
ASBoolean WxGetWorkspaceBounds(ADMRect* bounds)
{
    const wxRect area = ClientDisplayArea();
    *bounds = {area.x + 4, area.y + 4, area.x + area.width - 12, area.y + area.height - 32};
    return true;
}

ASBoolean WxGetPaletteLayoutBounds(ADMRect* bounds)
{
    const wxRect area = ClientDisplayArea();
    *bounds = {area.x, area.y, area.x + area.width, area.y + area.height};
    return true;
}

// The workspace is filled whatever the answer; the result is true only when the point lies inside
// it, borders included.
ASBoolean WxGetScreenDimensions(const ADMPoint* point, ADMRect* workspace)
{
    WxGetWorkspaceBounds(workspace);
    return point->x >= workspace->left && point->x <= workspace->right && point->y >= workspace->top &&
           point->y <= workspace->bottom;
}

ASBoolean WxChooseColor(const ADMPoint* where, const ADMRGBColor* inColor, ADMRGBColor* outColor)
{
    // ADM channels are 16-bit and the toolkit's are 8-bit, so only the high byte is kept: 0xABCD
    // becomes 0xAB.
    wxColour colour(inColor->red >> 8, inColor->green >> 8, inColor->blue >> 8);
    bool chosen = false;
    if (sColourChooser) {
        // Calling a copy keeps the callable alive if it replaces sColourChooser through
        // WxSetColourChooser while it runs.
        const std::function<bool(wxColour&)> chooser = sColourChooser;  // it may replace itself
        chosen = chooser(colour);
    } else {
        // No locale is switched here: the chooser opens from a modal dialog, whose messages locale gives the
        // toolkit's texts the interface language.
        wxColourData data;
        data.SetColour(colour);
        wxColourDialog dialog(gWxADMEnvironment.parentWindow != nullptr ? gWxADMEnvironment.parentWindow() : nullptr,
                              &data);
        dialog.Move(where->x, where->y);
        chosen = dialog.ShowModal() == wxID_OK;
        if (chosen)
            colour = dialog.GetColourData().GetColour();
    }
    // On cancel outColor is left untouched.
    if (!chosen)
        return false;
    // The 8-bit channel goes back into the high byte with a zero low byte, so 0xABCD comes back as
    // 0xAB00.
    outColor->red = (uint16_t)(colour.Red() << 8);
    outColor->green = (uint16_t)(colour.Green() << 8);
    outColor->blue = (uint16_t)(colour.Blue() << 8);
    return true;
}

// The unit kind is ignored. A missing callback, a failing one or an unknown ruler code all give
// kADMNoUnits.
ADMUnits WxGetAppUnits(ADMUnitKind)
{
    int16_t ruler = -1;
    if (gWxADMEnvironment.getRulerUnits == nullptr || gWxADMEnvironment.getRulerUnits(&ruler) != kNoErr)
        return kADMNoUnits;
    switch (ruler) {
    case kUnitsInches: return kADMInchUnits;
    case kUnitsCentimeters: return kADMCentimeterUnits;
    case kUnitsPoints: return kADMPointUnits;
    case kUnitsPicas: return kADMPicaUnits;
    case kUnitsMillimeters: return kADMMillimeterUnits;
    case kUnitsPixels: return kADMPixelUnits;
    case kUnitsQ: return kADMQUnits;
    default: return kADMNoUnits;
    }
}

// The application units are the document's ruler units; units that have no ruler (none, degrees, percent)
// leave the ruler as it is.
void WxSetAppUnits(ADMUnitKind, ADMUnits units)
{
    int16_t ruler = -1;
    switch (units) {
    case kADMInchUnits: ruler = kUnitsInches; break;
    case kADMCentimeterUnits: ruler = kUnitsCentimeters; break;
    case kADMPointUnits: ruler = kUnitsPoints; break;
    case kADMPicaUnits: ruler = kUnitsPicas; break;
    case kADMMillimeterUnits: ruler = kUnitsMillimeters; break;
    case kADMPixelUnits: ruler = kUnitsPixels; break;
    case kADMQUnits: ruler = kUnitsQ; break;
    default: return;
    }
    if (gWxADMEnvironment.setRulerUnits != nullptr)
        gWxADMEnvironment.setRulerUnits(ruler);
}

// The three menu procedures only forward to the list code's menu functions and return their
// errors.
ASErr WxCreateMenuProc(ADMListRef* outMenu)
{
    return WxCreateMenu(outMenu);
}

ASErr WxDisplayMenuProc(ADMListRef menu, ADMDialogRef dialog, const ADMPoint* where)
{
    return WxDisplayMenu(menu, dialog, where);
}

ASErr WxDestroyMenuProc(ADMListRef menu)
{
    return WxDestroyMenu(menu);
}

// The host's language code, such as "en_US", bounded by the caller's buffer size.
void WxGetADMLanguageCode(char* languageCode)
{
    // A null buffer is ignored. Otherwise the buffer is cleared first, so every early return
    // leaves an empty text.
    if (languageCode == nullptr)
        return;
    languageCode[0] = '\0';
    if (gWxADMEnvironment.languageCode == nullptr)
        return;
    // The caller's buffer is taken to hold kADMLanguageCodeSize bytes, the same size as this one.
    char code[kADMLanguageCodeSize] = {};
    if (gWxADMEnvironment.languageCode(code, sizeof code) != kNoErr)
        return;
    // The callback's text is terminated here even if it filled every byte.
    code[sizeof code - 1] = '\0';
    // A language code is plain ASCII; it is copied as it is (the text conversions themselves ask for it).
    std::snprintf(languageCode, kADMLanguageCodeSize, "%s", code);
}

}  // namespace

// Passing an empty function brings back the toolkit's colour dialog.
void WxSetColourChooser(std::function<bool(wxColour&)> chooser)
{
    sColourChooser = std::move(chooser);
}

// The suite tables start zeroed; the acquire procedures fill them, and any entry they do not
// assign stays null.
ADMBasicSuite5 wxADMBasicSuite5 = {};

void WxADMBasic5AcquireProc()
{
    ADMBasicSuite5& s = wxADMBasicSuite5;
    s.ErrorAlert = WxErrorAlert;
    s.MessageAlert = WxMessageAlert;
    s.GetScreenDimensions = WxGetScreenDimensions;
    s.ChooseColor = WxChooseColor;
    s.SetAppUnits = WxSetAppUnits;
    s.GetAppUnits = WxGetAppUnits;
    s.GetWorkspaceBounds = WxGetWorkspaceBounds;
    s.GetPaletteLayoutBounds = WxGetPaletteLayoutBounds;
    s.CreateMenu = WxCreateMenuProc;
    s.DisplayMenu = WxDisplayMenuProc;
    s.DestroyMenu = WxDestroyMenuProc;
}

ADMHostSuite6 wxADMHostSuite6 = {};

// Only the language-code entry of the host suite is filled.
void WxADMHost6AcquireProc()
{
    wxADMHostSuite6.GetADMLanguageCode = WxGetADMLanguageCode;
}
