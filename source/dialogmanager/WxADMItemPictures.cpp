// Item pictures and cursors from the bundle's PNG files.
#include <map>

#include <wx/bmpbuttn.h>
#include <wx/cursor.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/tglbtn.h>

#include "WxADMControls.h"
#include "WxADMItem.h"

namespace {

enum PictureType { kNormalPicture = 0, kSelectedPicture = 1, kDisabledPicture = 2 };

struct CursorHotSpot {
    ADMInt32 id;
    ADMInt32 x;
    ADMInt32 y;
};

const CursorHotSpot cursorHotSpot[] = {
    {128, 1, 1}, {129, 1, 1}, {130, 7, 0}, {131, 8, 9}, {132, 8, 9}, {133, 8, 7}, {134, 8, 8}, {135, 7, 7}, {136, 8, 7},
    {137, 5, 5}, {138, 5, 5}, {139, 5, 5}, {140, 7, 7}, {141, 7, 7}, {142, 7, 7}, {143, 7, 7}, {144, 8, 7}, {145, 1, 1},
};
static_assert(sizeof cursorHotSpot / sizeof cursorHotSpot[0] == 18, "eighteen cursors");

// Decoded cursors by file path. Kept for the life of the process and never destroyed: the toolkit is not
// cleaned up at shut-down, so a cursor must not be released after it.
std::map<wxString, wxCursor>& sCursors = *new std::map<wxString, wxCursor>;

}  // namespace

void WxADMItem::ADM_SetPictureID(ADMInt32 id)
{
    ADM_SetPicture(id, kNormalPicture);
    pictureID = id;
}

void WxADMItem::ADM_SetSelectedPictureID(ADMInt32 id)
{
    ADM_SetPicture(id, kSelectedPicture);
    selectedPictureID = id;
}

void WxADMItem::ADM_SetDisabledPictureID(ADMInt32 id)
{
    ADM_SetPicture(id, kDisabledPicture);
    disabledPictureID = id;
}

void WxADMItem::ADM_SetPicture(ADMInt32 id, int pictureType)
{
    if (id == 0 || window == nullptr)
        return;
    wxBitmap picture;
    if (!WxLoadPicture(pluginRef, id, &picture))
        return;
    switch (kind) {
    case kWxPicturePushButton: {
        WxPictureButton* button = static_cast<WxPictureButton*>(window);
        if (pictureType == kNormalPicture)
            button->SetBitmapLabel(picture);
        else if (pictureType == kSelectedPicture)
            button->SetBitmapPressed(picture);
        else
            button->SetBitmapDisabled(picture);
        break;
    }
    case kWxPictureCheckBoxButton: {
        wxAnyButton* button = static_cast<wxAnyButton*>(window);
        if (pictureType == kNormalPicture) {
            button->SetBitmapLabel(picture);
            button->SetBitmapPosition(wxLEFT);
        } else if (pictureType == kSelectedPicture) {
            button->SetBitmapPressed(picture);
        } else {
            button->SetBitmapDisabled(picture);
        }
        break;
    }
    case kWxPictureRadioButton: {
        wxBitmapRadioButton* radio = static_cast<wxBitmapRadioButton*>(window);
        if (pictureType == kNormalPicture)
            radio->SetBitmap(picture);
        else if (pictureType == kSelectedPicture)
            radio->SetBitmapSelected(picture);
        else
            radio->SetBitmapDisabled(picture);
        radio->Refresh();
        break;
    }
    case kWxPictureStatic: static_cast<WxPictureStatic*>(window)->SetBitmap(picture); break;
    default: break;
    }
}

bool WxADMItem::ADM_SetCursorID(ADMInt32 id)
{
    cursorID = id;
    if (window == nullptr)
        return false;
    // An id outside the table takes its top-left corner as the hot spot.
    ADMInt32 hotX = 0;
    ADMInt32 hotY = 0;
    for (const CursorHotSpot& row : cursorHotSpot) {
        if (row.id == id) {
            hotX = row.x;
            hotY = row.y;
            break;
        }
    }
    // Each cursor file is decoded once: trackers set the cursor on every pointer motion. A file that did
    // not load is remembered too and leaves the item with the standard cursor.
    const wxString path = WxResourcePath(pluginRef, id, true);
    auto cached = sCursors.find(path);
    if (cached == sCursors.end()) {
        wxCursor cursor;
        if (!path.empty() && wxFileName::FileExists(path)) {
            wxLogNull quiet;
            wxImage image;
            if (image.LoadFile(path, wxBITMAP_TYPE_PNG) && image.IsOk()) {
                image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
                image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
                cursor = wxCursor(image);
            }
        }
        cached = sCursors.emplace(path, cursor).first;
    }
    return window->SetCursor(cached->second);
}
