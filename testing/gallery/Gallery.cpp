// The gallery: builds every dialog layout under the toolkit and saves one screenshot per dialog id. The
// dialogs' own set-up (values, pictures set in code, popup entries) is not run: this shows the layouts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include "DialogLayout.h"
#include "HostSuites.h"
#include "LayoutHarness.h"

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
    case kPlotDlgRightID: range(84, 153); hidden.push_back(164); break;
    case kSetupDlgID: range(16, 54); break;
    case kBWToolSetupDlgID: hidden = {1, 2, 161}; break;
    case kTrappingDlgID: hidden = {6}; break;
    case kPlotParamDlgID: range(32, 45); break;
    case kCutPreviewDlgID: hidden = {1, 2}; break;
    case kFWUpdateDlgID: hidden = {1, 3, 7, 9, 10, 11, 12}; break;
    case kWeedToolDlgID: hidden = {1, 2}; break;
    case kShadowDlgID: hidden = {1, 2}; range(23, 27); break;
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

// The colour most pixels of the screenshot have: the dialog's background.
wxColour Background(const wxImage& image)
{
    std::map<unsigned long, int> counts;
    const unsigned char* p = image.GetData();
    for (int i = 0, n = image.GetWidth() * image.GetHeight(); i < n; ++i, p += 3)
        ++counts[(unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2]];
    unsigned long most = 0;
    int best = -1;
    for (const auto& [colour, count] : counts)
        if (count > best)
            most = colour, best = count;
    return wxColour((unsigned char)(most >> 16), (unsigned char)(most >> 8), (unsigned char)most);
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
    const wxColour background = Background(shot);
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
                continue;   // an item the layout leaves without room is not shown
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

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : HarnessPluginsFolder() + "/../gallery";
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "gallery: the toolkit cannot start (no display?)\n");
        return 2;
    }
    wxMkDir(wxString::FromUTF8(folder.c_str()), wxS_DIR_DEFAULT);
    int failures = 0;
    for (int id = 0; id <= kLastDialogID; ++id) {
        const DialogLayout* layout = FindDialogLayout(id);
        if (layout == nullptr)
            continue;
        const std::vector<int> layouts = LayoutsOf(id);
        ADMDialogRef dialog = CreateLayoutDialog(layouts.data(), false);
        if (dialog != nullptr) {
            HideItems(dialog, HiddenAtFirst(id));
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
        }
        // Dialogs are hidden, not destroyed: a dialog that fails to go away must not cost the others.
        if (dialog != nullptr)
            sADMDialog->Show(dialog, false);
    }
    return failures == 0 ? 0 : 1;
}
