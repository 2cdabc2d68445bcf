// The gallery: builds every dialog layout under the toolkit and saves one screenshot per dialog id. The
// dialogs' own set-up (values, pictures set in code, popup entries) is not run: this shows the layouts.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/filefn.h>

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
        if (dialog == nullptr || !SaveDialogScreenshot(dialog, folder + name)) {
            std::fprintf(stderr, "gallery: dialog %d: no screenshot\n", id);
            ++failures;
        } else {
            std::printf("%s%s\n", folder.c_str(), name);
        }
        // Dialogs are hidden, not destroyed: a dialog that fails to go away must not cost the others.
        if (dialog != nullptr)
            sADMDialog->Show(dialog, false);
    }
    return failures == 0 ? 0 : 1;
}
