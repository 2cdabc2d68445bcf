// The gallery: builds every dialog layout under the toolkit and saves one screenshot per dialog id.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/filefn.h>

#include "DialogLayout.h"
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
        ADMDialogRef dialog = CreateLayoutDialog(layouts.data(), true);
        char name[64];
        std::snprintf(name, sizeof name, "/dialog-%02d.png", id);
        if (dialog == nullptr || !SaveDialogScreenshot(dialog, folder + name)) {
            std::fprintf(stderr, "gallery: dialog %d: no screenshot\n", id);
            ++failures;
        } else {
            std::printf("%s%s\n", folder.c_str(), name);
        }
        DestroyLayoutDialog(dialog);
    }
    return failures == 0 ? 0 : 1;
}
