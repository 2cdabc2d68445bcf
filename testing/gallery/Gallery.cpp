// The gallery: builds every dialog layout under the toolkit and saves one screenshot per dialog id. The
// dialogs' own set-up (values, pictures set in code, popup entries) is not run: this shows the layouts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colour.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/tokenzr.h>

#include "DialogLayout.h"
#include "DialogRunner.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "PopupTables.h"
#include "ScreenGrab.h"
#include "TextConversion.h"
#include "WxADMControls.h"

namespace {

// The layouts that make up the dialog of each id, in the order its init proc applies them.
std::vector<int> LayoutsOf(int id)
{
    switch (id) {
    case kPlotDlgLeftID: return {kPlotDlgLeftID, kPlotDlgID, -1};
    case kPlotDlgRightID: return {kPlotDlgRightID, kPlotDlgID, -1};
    case kBWToolSetupDlgID: return {kBWToolSetupDlgID, kToolSetupListDlgID, kToolSetupButtomDlgID, -1};
    default: return {id, -1};
    }
}

// Items that the dialog's own set-up hides in its first state (other option panels, other tabs, other
// wizard pages, the hidden default buttons), so that each screenshot shows what the user first sees.
std::vector<int> HiddenAtFirst(int id)
{
    std::vector<int> hidden;
    auto range = [&hidden](int first, int last) {
        for (int item = first; item <= last; ++item)
            hidden.push_back(item);
    };
    switch (id) {
    case kPlotDlgLeftID:
    case kPlotDlgRightID:
        range(84, 153);
        hidden.push_back(164);
        break;
    case kSetupDlgID: range(16, 54); break;
    case kBWToolSetupDlgID: hidden = {1, 2, 161}; break;
    case kTrappingDlgID: hidden = {6}; break;
    case kPlotParamDlgID: range(32, 45); break;
    case kCutPreviewDlgID: hidden = {1, 2}; break;
    case kFWUpdateDlgID: hidden = {1, 3, 7, 9, 10, 11, 12}; break;
    case kWeedToolDlgID: hidden = {1, 2}; break;
    case kShadowDlgID:
        hidden = {1, 2};
        range(23, 27);
        break;
    case kCQOutputDlgID: hidden = {1, 2}; break;
    default: break;
    }
    return hidden;
}

void HideItems(ADMDialogRef dialog, const std::vector<int>& items)
{
    for (int itemID : items) {
        if (ADMItemRef item = sADMDialog->GetItem(dialog, itemID))
            sADMItem->Show(item, false);
    }
}

// Whether an item shows something of its own when the dialog's code has set nothing: user items are drawn
// by that code, and a text or picture item without a text or picture has nothing to show.
bool DrawsByItself(const DialogLayoutItem& row)
{
    // An empty list shows only its background.
    if (std::strcmp(row.itemType, "ADM User Type") == 0 || std::strcmp(row.itemType, "ADM List Box Type") == 0)
        return false;
    const bool text = std::strcmp(row.itemType, "ADM Text Static Type") == 0;
    const bool picture = std::strcmp(row.itemType, "ADM Picture Static Type") == 0;
    if (text && (row.textTag == nullptr || row.textTag[0] == '\0'))
        return false;
    if (picture && row.option == 0)
        return false;
    return true;
}

// Every visible item that draws by itself left pixels of another colour than the background within its
// bounds: a control given less room than the toolkit needs is drawn as nothing at all.
int CheckEveryControlDrew(int id, ADMDialogRef dialog, const wxImage& shot)
{
    const wxColour background = MostCommonColour(shot);
    int blank = 0;
    for (int layoutID : LayoutsOf(id)) {
        const DialogLayout* layout = layoutID < 0 ? nullptr : FindDialogLayout(layoutID);
        for (int32_t i = 0; layout != nullptr && i < layout->rowCount; ++i) {
            const DialogLayoutItem& row = layout->rows[i];
            ADMItemRef item = sADMDialog->GetItem(dialog, row.itemID);
            if (item == nullptr || !sADMItem->IsVisible(item) || !DrawsByItself(row))
                continue;
            ADMRect b{};
            sADMItem->GetBoundsRect(item, &b);
            if (b.right <= b.left || b.bottom <= b.top)
                continue;  // an item the layout leaves without room is not shown
            bool drew = false;
            for (int y = std::max(b.top, 0); y < std::min(b.bottom, shot.GetHeight()) && !drew; ++y)
                for (int x = std::max(b.left, 0); x < std::min(b.right, shot.GetWidth()) && !drew; ++x)
                    drew = wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != background;
            if (!drew) {
                std::fprintf(stderr, "gallery: dialog %d: item %d (%s) drew nothing in %d,%d,%d,%d\n", id, row.itemID,
                             row.itemType, b.left, b.top, b.right, b.bottom);
                ++blank;
            }
        }
    }
    return blank;
}

// The popups that a dialog's own set-up fills from the popup tables, filled the same way for the screenshot.
struct PopupRow {
    int dialogID;
    int32_t itemID;
    short kind;
};
const PopupRow kPopups[] = {
    {kPlotDlgLeftID, 83, kUnitPopup},
    {kPlotDlgRightID, 83, kUnitPopup},
    {kHeadMoveDlgID, 3, kHeadMoveWidthTypePopup},
    {kHeadMoveDlgID, 5, kHeadMoveHeightTypePopup},
    {kSetupDlgID, 8, kMachinePopup},
    {kSetupDlgID, 10, kCommandPopup},
    {kSetupDlgID, 12, kStepSizePopup},
    {kSetupDlgID, 14, kApproximationPopup},
    {kBWToolSetupDlgID, 12, kBW3ToolPopup},
    {kShadowDlgID, 25, kJoinTypePopup},
    {kClampPressDlgID, 5, kClampPressHMLPopup},
    {kClampPressDlgID, 8, kClampPressHMLPopup},
    {kClampPressDlgID, 10, kClampPressHMLOffPopup},
    {kExtractFrameDlgID, 4, kJoinTypePopup},
};

// The entries of each popup table as English shows them, kept before another language is loaded.
std::map<short, std::vector<wxString>> sEnglishEntries;

void KeepEnglishEntries()
{
    for (const PopupRow& row : kPopups) {
        std::vector<wxString>& texts = sEnglishEntries[row.kind];
        texts.clear();
        for (const char* const* tag = PopupTable(row.kind); tag != nullptr && **tag != '\0'; ++tag)
            texts.push_back(wxString::FromUTF8(EightBitToUTF8Lossy(Tag2Msg(*tag)).c_str()));
    }
}

void FillPopups(int id, ADMDialogRef dialog)
{
    for (const PopupRow& row : kPopups)
        if (row.dialogID == id && sADMDialog->GetItem(dialog, row.itemID) != nullptr)
            PopupInit(dialog, (short)row.itemID, "", row.kind, 1);
}

int WidestText(wxWindow* control, const std::vector<wxString>& texts)
{
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    int widest = 0;
    for (const wxString& text : texts)
        widest = std::max(widest, dc.GetTextExtent(text).x);
    return widest;
}

// Every filled popup shows its widest entry whole, or needs no more room than its English entries: a popup
// already too narrow in English is the layout's, not the translation's.
int CheckPopupsFit(int id, ADMDialogRef dialog)
{
    int cut = 0;
    for (const PopupRow& row : kPopups) {
        ADMItemRef item = row.dialogID == id ? sADMDialog->GetItem(dialog, row.itemID) : nullptr;
        wxWindow* combo = item != nullptr ? dialogrunner::ControlOf(item) : nullptr;
        auto* entries = dynamic_cast<wxItemContainer*>(combo);
        if (entries == nullptr || !combo->IsShown() || entries->GetCount() == 0)
            continue;
        std::vector<wxString> shown;
        for (unsigned i = 0; i < entries->GetCount(); ++i)
            shown.push_back(entries->GetString(i));
        const int needed = combo->GetBestSize().x;
        const int chrome = needed - WidestText(combo, shown);
        const int english = WidestText(combo, sEnglishEntries[row.kind]) + chrome;
        if (needed > std::max(combo->GetSize().x, english)) {
            std::fprintf(stderr, "gallery: dialog %d: popup %d needs %d in %d (English %d)\n", id, row.itemID, needed,
                         combo->GetSize().x, english);
            ++cut;
        }
    }
    return cut;
}

// Whether a text is written in a script without blanks between words (Chinese, Japanese), where a line may
// break between any two characters.
bool BreaksBetweenCharacters(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() >= 0x3000)
            return true;
    return false;
}

// Every text the dialog shows fits its item: a static text in the lines its height holds (and, in a script
// with blanks, no word wider than the item), a check box, radio button, push button or frame its label on one
// line beside the box or within the button's padding. A text that does not fit is cut off on the screen.
int CheckTextsFit(int id, ADMDialogRef dialog)
{
    int cut = 0;
    for (int layoutID : LayoutsOf(id)) {
        const DialogLayout* layout = layoutID < 0 ? nullptr : FindDialogLayout(layoutID);
        for (int32_t i = 0; layout != nullptr && i < layout->rowCount; ++i) {
            const DialogLayoutItem& row = layout->rows[i];
            ADMItemRef item = sADMDialog->GetItem(dialog, row.itemID);
            if (item == nullptr || !sADMItem->IsVisible(item) || row.textTag == nullptr || row.textTag[0] == '\0')
                continue;
            wxWindow* control = dialogrunner::ControlOf(item);
            if (control == nullptr)
                continue;
            const wxString label = control->GetLabel();
            if (label.empty())
                continue;
            const wxSize room = control->GetSize();
            wxClientDC dc(control);
            dc.SetFont(control->GetFont());
            wxSize needed;
            bool fits = true;
            if (auto* text = dynamic_cast<WxStaticTextArea*>(control)) {
                const std::vector<wxString> lines = WxWrapText(dc, text->GetLabelText(), room.x);
                const int lineHeight = dc.GetCharHeight();
                needed = wxSize(room.x, lineHeight * (int)lines.size());
                // The last line may lose a pixel or two of its descenders to the item's edge.
                fits = needed.y <= room.y + lineHeight / 4;
                if (!BreaksBetweenCharacters(label)) {
                    wxStringTokenizer words(text->GetLabelText(), " \r\n");
                    while (words.HasMoreTokens()) {
                        const int width = dc.GetTextExtent(words.GetNextToken()).x;
                        if (width > room.x) {
                            needed.x = width;
                            fits = false;
                        }
                    }
                }
            } else if (dynamic_cast<WxFrameBox*>(control) != nullptr) {
                needed = dc.GetTextExtent(label) + wxSize(16, 0);
                fits = needed.x <= room.x;
            } else if (dynamic_cast<wxCheckBox*>(control) != nullptr) {
                needed = dc.GetTextExtent(label) + wxSize(22, 0);
                fits = needed.x <= room.x;
            } else if (dynamic_cast<WxCheckWindow*>(control) != nullptr) {
                needed = dc.GetTextExtent(label) + wxSize(16, 0);  // the radio picture, then the text
                fits = needed.x <= room.x;
            } else if (dynamic_cast<wxButton*>(control) != nullptr) {
                needed = dc.GetTextExtent(wxStripMenuCodes(label)) + wxSize(8, 0);
                fits = needed.x <= room.x;
            } else {
                continue;
            }
            if (!fits) {
                std::fprintf(stderr, "gallery: dialog %d: item %d (%s) \"%s\" needs %d x %d in %d x %d\n", id,
                             row.itemID, row.textTag, (const char*)label.utf8_str(), needed.x, needed.y, room.x,
                             room.y);
                ++cut;
            }
        }
    }
    return cut;
}

}  // namespace

// velosta_gallery [--language LOCALE] [--dialog ID] [FOLDER]: the screenshots in the host language of the
// locale code; of one dialog id only when given.
int main(int argc, char** argv)
{
    std::string folder = HarnessPluginsFolder() + "/../gallery";
    std::string locale;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc)
            locale = argv[++i];
        else if (std::strcmp(argv[i], "--dialog") == 0 && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else
            folder = argv[i];
    }
    if (only > kLastDialogID || (only >= 0 && FindDialogLayout(only) == nullptr)) {
        std::fprintf(stderr, "gallery: no dialog %d\n", only);
        return 2;
    }
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "gallery: the toolkit cannot start (no display?)\n");
        return 2;
    }
    KeepEnglishEntries();
    if (!locale.empty()) {
        HostSetLanguageCode(locale);
        if (LoadLanguage() != 0) {
            std::fprintf(stderr, "gallery: no language file for %s\n", locale.c_str());
            return 2;
        }
    }
    // Galleries of several languages run at once and share the parent folder: one that is there is fine.
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        std::fprintf(stderr, "gallery: %s: %s\n", folder.c_str(), failed.message().c_str());
        return 2;
    }
    int failures = 0;
    for (int id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (layout == nullptr || (only >= 0 && id != only))
            continue;
        const std::vector<int> layouts = LayoutsOf(id);
        ADMDialogRef dialog = CreateLayoutDialog(layouts.data(), false);
        if (dialog != nullptr) {
            HideItems(dialog, HiddenAtFirst(id));
            FillPopups(id, dialog);
            sADMDialog->Show(dialog, true);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/dialog-%02d.png", id);
        wxImage shot;
        if (dialog == nullptr || !SaveDialogScreenshot(dialog, folder + name, &shot)) {
            std::fprintf(stderr, "gallery: dialog %d: no screenshot\n", id);
            ++failures;
        } else {
            std::printf("%s%s\n", folder.c_str(), name);
            failures += CheckEveryControlDrew(id, dialog, shot);
            failures += CheckTextsFit(id, dialog);
            failures += CheckPopupsFit(id, dialog);
        }
        // Dialogs are hidden, not destroyed: a dialog that fails to go away must not cost the others.
        if (dialog != nullptr)
            sADMDialog->Show(dialog, false);
    }
    // What the toolkit logged or asserted on the way (it went to standard error, not to a modal box).
    for (const std::string& failure : dialogrunner::TakeAssertFailures()) {
        std::fprintf(stderr, "gallery: wx %s\n", failure.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
