// The screen check: pictures, whole texts and toolkit warnings of an open dialog.
#include "ScreenCheck.h"

#include <glib.h>

#include "ToolkitCalls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/generic/statbmpg.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/tokenzr.h>

#include "HostSuites.h"
#include "LayoutHarness.h"
#include "ScreenGrab.h"
#include "WxADMControls.h"
#include "WxADMDialog.h"
#include "WxADMItem.h"

namespace screens {
namespace {

// Caught messages as "domain: message"; they pile up across dialogs until TakeToolkitWarnings
// empties the store.
std::vector<std::string> sWarnings;

// Every message of the toolkit and its libraries reaches the log writer, structured or not.
GLogWriterOutput KeepWarning(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    // The level is a bit mask, so any of the three bits marks a message to keep; debug, info and
    // plain messages skip the record and go straight to the default writer.
    if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        std::string domain, message;
        for (gsize i = 0; i < count; ++i) {
            // In GLib a negative length marks a nul-terminated string value; fields given with a
            // length are skipped, which leaves that part of the record empty.
            const char* value = fields[i].length < 0 ? static_cast<const char*>(fields[i].value) : nullptr;
            if (value == nullptr) continue;
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = value;
            else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                message = value;
        }
        sWarnings.push_back(domain + ": " + message);
    }
    // Every message, kept or not, still reaches standard error through the default writer.
    return g_log_writer_default(level, fields, count, data);
}

// Pixels within the rectangle (dialog client coordinates) of another colour than the background.
int DrawnPixels(const wxImage& shot, const wxColour& background, const wxRect& r) {
    // The loops clamp the rectangle to the image, GetBottom and GetRight being its last row and
    // column: at x = -5 with width 10 only columns 0 to 4 count. Any difference in red, green or
    // blue counts; alpha is not read.
    int drawn = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.GetBottom() + 1, shot.GetHeight()); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.GetRight() + 1, shot.GetWidth()); ++x)
            drawn += wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != background;
    return drawn;
}

// Pixels within the rectangle in a strong colour (the theme's blue of a ticked box that can be changed), not a
// grey of the dialog's.
int VividPixels(const wxImage& shot, const wxRect& r) {
    // Vivid means the strongest and weakest channels lie more than 80 apart: a blue of (40, 120,
    // 220) spreads 180 and counts, while any grey spreads 0 and does not.
    int vivid = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.GetBottom() + 1, shot.GetHeight()); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.GetRight() + 1, shot.GetWidth()); ++x) {
            const int red = shot.GetRed(x, y), green = shot.GetGreen(x, y), blue = shot.GetBlue(x, y);
            vivid += std::max({red, green, blue}) - std::min({red, green, blue}) > 80;
        }
    return vivid;
}

bool IsPictureKind(WxADMItemKind kind) {
    return kind == kWxPicturePushButton || kind == kWxPictureRadioButton || kind == kWxPictureStatic ||
           kind == kWxPictureCheckBoxButton;
}

// A code point from U+3000 up, where the CJK symbols and scripts begin, marks text that may wrap
// between characters, so the per-word width check is skipped for it.
bool BreaksBetweenCharacters(const wxString& text) {
    for (wxUniChar c : text)
        if (c.GetValue() >= 0x3000) return true;
    return false;
}

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// The entry inside a text field or a combo box of the toolkit.
GtkWidget* EntryOf(wxWindow* control) {
    // On the GTK port the native handle is the GtkWidget; the entry is either the control itself
    // or the only child of a bin such as a combo box, and any other widget gives null.
    GtkWidget* widget = reinterpret_cast<GtkWidget*>(control->GetHandle());
    if (toolkit::IsA(widget, gtk_entry_get_type())) return widget;
    if (toolkit::IsA(widget, gtk_bin_get_type())) {
        GtkWidget* child = gtk_bin_get_child(widget);
        if (toolkit::IsA(child, gtk_entry_get_type())) return child;
    }
    return nullptr;
}

// Whether the entry's text area shows the value whole; needed and room in pixels.
bool EntryShowsWhole(wxWindow* control, const wxString& value, int* needed, int* room) {
    GtkWidget* entry = EntryOf(control);
    // No entry or no text means nothing can be cut, so this returns true with needed and room left
    // as the caller set them.
    if (entry == nullptr || value.empty()) return true;
    GdkRectangle area{};
    gtk_entry_get_text_area(entry, &area);
    // A fresh device context lacks the control's font, so without this the widths would come from
    // the default font.
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    *needed = dc.GetTextExtent(value).x;
    *room = area.width;
    return *needed <= area.width;
}

// Plain windows are walked through too, so items nested in panels or tabs are reached; a parent is
// visited before its children.
void Walk(wxWindow* window, const std::function<void(wxWindow*, WxADMItem*)>& visit) {
    for (wxWindow* child : window->GetChildren()) {
        if (WxADMItem* item = WxADMItem::FromWindow(child)) visit(child, item);
        Walk(child, visit);
    }
}

}  // namespace

void CatchToolkitWarnings() {
    // GLib takes a writer function only once per process, so the flag makes later calls, one from
    // each test's SetUp, do nothing.
    static bool caught = false;
    if (caught) return;
    caught = true;
    g_log_set_writer_func(KeepWarning, nullptr, nullptr);
}

std::vector<std::string> TakeToolkitWarnings() {
    std::vector<std::string> taken;
    // Swapping returns the warnings and empties the store in one step, so each warning is returned
    // once.
    taken.swap(sWarnings);
    return taken;
}

std::vector<std::string> CheckScreen(ADMDialogRef dialog, const std::string& name) {
    std::vector<std::string> faults;
    std::error_code ignored;
    std::filesystem::create_directories(VELOSTA_SCREENS_DIR, ignored);
    wxImage shot;
    // Every later check reads the screenshot, so without one the screen gets this single fault.
    if (!SaveDialogScreenshot(dialog, std::string(VELOSTA_SCREENS_DIR) + "/" + name + ".png", &shot)) {
        faults.push_back(name + ": no screenshot");
        return faults;
    }
    wxWindow* window = WxADMDialog::FromHandle(dialog);
    // The background is the colour found most often in the whole shot; a picture drawn only in
    // that colour would count as drawing nothing.
    const wxColour background = MostCommonColour(shot);
    auto fault = [&](WxADMItem* item, const std::string& what) {
        char line[1024];
        std::snprintf(line, sizeof line, "%s: item %d (%s) %s", name.c_str(), (int)sADMItem->GetID(item->Handle()),
                      item->ADM_GetItemType(), what.c_str());
        faults.push_back(line);
    };
    Walk(window, [&](wxWindow* control, WxADMItem* item) {
        // Hidden controls, list scroll bars and controls with no area are skipped.
        if (!control->IsShownOnScreen() || item->IsListScrollBar()) return;
        const wxSize room = control->GetSize();
        if (room.x <= 0 || room.y <= 0) return;
        // Where the control lies in the screenshot (the dialog's client area).
        const wxRect bounds(window->ScreenToClient(control->GetScreenPosition()), room);
        if (IsPictureKind(item->Kind())) {
            const ADMInt32 picture = item->ADM_GetPictureID();
            // An item with a draw procedure paints itself, so only its pixels are checked;
            // otherwise its picture ID must be non-zero and name a file that exists in the bundle.
            if (item->ADM_GetDrawProc() == nullptr) {
                if (picture == 0) {
                    fault(item, "shows no picture (picture 0)");
                    return;
                }
                const wxString path = WxResourcePath(item->ADM_GetPluginRef(), picture, false);
                if (path.empty() || !std::filesystem::exists(std::string(path.utf8_str()))) {
                    fault(item, "shows picture " + std::to_string(picture) + ", which the bundle lacks");
                    return;
                }
            }
            if (DrawnPixels(shot, background, bounds) == 0) fault(item, "drew nothing");
            return;
        }
        // A box that cannot be changed looks it: its box has none of the strong colour of one that can.
        if (dynamic_cast<wxCheckBox*>(control) != nullptr && !control->IsEnabled() &&
            VividPixels(shot, wxRect(bounds.x, bounds.y, std::min(bounds.width, bounds.height), bounds.height)) > 0)
            fault(item, "cannot be changed but is drawn like a box that can");
        wxClientDC dc(control);
        dc.SetFont(control->GetFont());
        const wxString label = control->GetLabel();
        int needed = 0;
        // width is the room shown in a fault: the item's width, or the text area's width for
        // entries.
        int width = room.x;
        bool fits = true;
        wxString shown = label;
        if (auto* text = dynamic_cast<WxStaticTextArea*>(control)) {
            shown = text->GetLabelText();
            if (shown.empty()) return;
            const std::vector<wxString> lines = WxWrapText(dc, shown, room.x);
            const int lineHeight = dc.GetCharHeight();
            needed = lineHeight * (int)lines.size();
            // The last line may lose a pixel or two of its descenders to the item's edge.
            fits = needed <= room.y + lineHeight / 4;
            // A word wider than the item is cut even when the line count fits; needed then reports
            // that word, the last too-wide one if there are several.
            if (!BreaksBetweenCharacters(shown)) {
                wxStringTokenizer words(shown, " \r\n");
                while (words.HasMoreTokens()) {
                    const int wordWidth = dc.GetTextExtent(words.GetNextToken()).x;
                    if (wordWidth > room.x) needed = wordWidth, fits = false;
                }
            }
        } else if (dynamic_cast<WxFrameBox*>(control) != nullptr) {
            if (label.empty()) return;
            needed = dc.GetTextExtent(label).x + 16;
            fits = needed <= room.x;
        } else if (dynamic_cast<wxCheckBox*>(control) != nullptr) {
            if (label.empty()) return;
            // A check box needs 22 px for its box and the gap before its label.
            needed = dc.GetTextExtent(label).x + 22;
            fits = needed <= room.x;
        } else if (dynamic_cast<WxCheckWindow*>(control) != nullptr) {
            if (label.empty()) return;
            needed = dc.GetTextExtent(label).x + 16;  // the radio picture, then the text
            fits = needed <= room.x;
        } else if (dynamic_cast<wxButton*>(control) != nullptr) {
            if (label.empty()) return;
            // Mnemonic markers are not drawn, so they are stripped before measuring; 8 px goes to
            // the button's margins.
            shown = wxStripMenuCodes(label);
            needed = dc.GetTextExtent(shown).x + 8;
            fits = needed <= room.x;
        } else if (auto* spin = dynamic_cast<WxSpinEdit*>(control)) {
            shown = spin->GetText()->GetValue();
            // A spin's value is measured against its text entry's text area, which also becomes
            // the room reported.
            fits = EntryShowsWhole(spin->GetText(), shown, &needed, &width);
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            // A popup shows its chosen entry.
            shown = combo->GetValue();
            fits = EntryShowsWhole(combo, shown, &needed, &width);
        } else if (auto* entry = dynamic_cast<wxTextCtrl*>(control)) {
            if (entry->IsMultiLine()) return;
            shown = entry->GetValue();
            fits = EntryShowsWhole(entry, shown, &needed, &width);
        } else {
            return;
        }
        // A fault reads, for example: "Save" needs 60 pixels in 52 (item 52 x 24).
        if (!fits)
            fault(item, "\"" + Utf8(shown) + "\" needs " + std::to_string(needed) + " pixels in " +
                            std::to_string(width) + " (item " + std::to_string(room.x) + " x " +
                            std::to_string(room.y) + ")");
    });
    return faults;
}

}  // namespace screens
