// The firmware-update wizard (seven pages: get the firmware, choose the ROM file, restart the plotter,
// check the connection, send), the file plot, and the link items.
#include "FirmwareUpdate.h"

#include <cstring>
#include <string>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "FileLaunch.h"
#include "FileRecords.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotterQueries.h"
#include "TabStripKeys.h"
#include "TextConversion.h"

namespace {

// Item ids within the wizard dialog; WizardItemOf raises kUnknownErr for any id the dialog does
// not have.
enum WizardItem : ADMInt32 {
    kOKButton = 1,
    kCancelButton = 2,
    kBackButton = 3,
    kNextButton = 4,
    kTitleItem = 5,
    kMessageItem = 6,
    kEndTextItem = 7,
    kFirmwareLinkItem = 8,
    kSelectButton = 9,
    kPathItem = 10,
    kSetupButton = 11,
    kExecuteButton = 12,
};

// Bound on text read back from the path and link items; the buffers are one byte longer and
// zeroed, so the text stays terminated.
constexpr size_t kItemTextSize = 1024;

// The page shown, counted from 1 to kFWUpdatePageCount; Next and Back step it, and PageChange
// rejects anything outside that range. The init proc resets it to 1.
uint16_t sCurrentPage = 1;
// Tag of the current page's title, read by the title item's draw proc; while it is null, only the
// rule under the title is drawn.
const char* sPageTitle = nullptr;
// The firmware file as the open dialog gave it: the path item only shows it.
std::string sChosenRomPath;

// The text the path item shows of a path the open dialog gave. A file record's path is already the running
// language's 8-bit text.
std::string ShownRomPath(const std::string& path) { return HostGivesFileRecords() ? path : PathShownText(path); }

// The path that the path item's text stands for: the chosen file while the item shows it, else what the user
// typed, converted once.
std::string RomPathOf(const std::string& shown) {
    // The stored path is used only while the item still shows exactly its displayed form; e.g.
    // after the user chooses a file and then types one more character, the texts differ and the
    // typed text is converted instead.
    if (!sChosenRomPath.empty() && ShownRomPath(sChosenRomPath) == shown) return sChosenRomPath;
    return HostGivesFileRecords() ? shown : PathFromTypedText(shown);
}

// One row per page: its title and message tags, and which items that page shows.
struct PageRow {
    const char* title;
    const char* message;
    // Visibility of items 3, 4, 1, 8, 9, 10, 11, 12 and 7, in the order they are shown or hidden.
    bool back, next, ok, link, select, path, setup, execute, endText;
};

// Same order as the PageRow flags, so PageChange pairs kShownItems[i] with the i-th flag.
const ADMInt32 kShownItems[] = {kBackButton, kNextButton,  kOKButton,      kFirmwareLinkItem, kSelectButton,
                                kPathItem,   kSetupButton, kExecuteButton, kEndTextItem};

// Row i is page i+1: page 1 hides Back, page 2 shows the link, page 3 the chooser and path, page 5
// the setup button, page 6 the send button, and page 7 hides Next and shows OK and the end text.
const PageRow kPages[kFWUpdatePageCount] = {
    {"<kFWUDStartWizardTitle>", "<kFWUDStartWizardMsg>", false, true, false, false, false, false, false, false, false},
    {"<kFWUDGetFWTitle>", "<kFWUDGetFWMsg>", true, true, false, true, false, false, false, false, false},
    {"<kFWUDGetRomFileTitle>", "<kFWUDGetRomFileMsg>", true, true, false, false, true, true, false, false, false},
    {"<kFWUDPlotterBootTitle>", "<kFWUDPlotterBootMsg>", true, true, false, false, false, false, false, false, false},
    {"<kFWUDCheckCommTitle>", "<kFWUDCheckCommMsg>", true, true, false, false, false, false, true, false, false},
    {"<kFWUDExecuteUpdateTitle>", "<kFWUDExecuteUpdateMsg>", true, true, false, false, false, false, false, true,
     false},
    {"<kFWUDEndTitle>", "<kFWUDEndMsg>", true, false, true, false, false, false, false, false, true},
};

ADMItemRef WizardItemOf(ADMDialogRef dialog, ADMInt32 id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

// Shows a handler's code: every code, or every code but a cancel.
void ShowError(int32_t err, bool showCancel) {
    // Zero never alerts; a cancel alerts only with showCancel, which the page and file handlers
    // pass and the setup, send and link handlers do not.
    if (err != 0 && (showCancel || err != kUserCanceledErr)) ErrorAlert(err);
}

// Next is enabled exactly while the path item holds some text.
void EnableNextByPath(ADMDialogRef dialog) {
    sADMItem->Enable(WizardItemOf(dialog, kNextButton), TextCheck(WizardItemOf(dialog, kPathItem)));
}

}  // namespace

uint16_t FWUpdateCurrentPage() { return sCurrentPage; }

// Any nonempty text passes, whether or not it names a file.
bool TextCheck(ADMItemRef item) { return sADMItem->GetTextLength(item) != 0; }

int32_t PageChange(ADMDialogRef dialog) {
    return WithExceptionFrame([&] {
        // Checked before indexing kPages, whose rows run from page 1 at index 0.
        if (sCurrentPage < 1 || sCurrentPage > kFWUpdatePageCount) Exception(kUnknownErr);
        const PageRow& page = kPages[sCurrentPage - 1];
        // Only page 3 makes Next depend on the path text; every other page enables it, even the
        // last, where the row hides it.
        bool nextEnabled = sCurrentPage == 3 ? TextCheck(WizardItemOf(dialog, kPathItem)) : true;
        sPageTitle = page.title;
        sADMItem->SetText(WizardItemOf(dialog, kMessageItem), Tag2Msg(page.message));
        // The title is drawn from sPageTitle by FWUpdatePageTitleDrawProc, so invalidating makes
        // it redraw with the new tag.
        sADMItem->Invalidate(WizardItemOf(dialog, kTitleItem));
        const bool shown[] = {page.back, page.next,  page.ok,      page.link,   page.select,
                              page.path, page.setup, page.execute, page.endText};
        // The count comes from kShownItems itself, keeping the loop in step with the array and the
        // flags.
        for (size_t i = 0; i < sizeof kShownItems / sizeof kShownItems[0]; ++i)
            sADMItem->Show(WizardItemOf(dialog, kShownItems[i]), shown[i]);
        sADMItem->Enable(WizardItemOf(dialog, kNextButton), nextEnabled);
    });
}

// Installs the handlers, resets the shared state so a reopened wizard starts on page 1 with no
// chosen file, and shows page 1; any failure, a cancel included, alerts and is returned to the
// host.
ASErr FWUpdateDlgInitProc(ADMDialogRef dialog) {
    int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kFWUpdateDlgID);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kNextButton), FWUpdateNextButtonNotifyProc);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kBackButton), FWUpdateBackButtonNotifyProc);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kSelectButton), FWUpdateSelectButtonNotifyProc);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kSetupButton), FWUpdateSetupButtonNotifyProc);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kExecuteButton), FWUpdateExecuteButtonNotifyProc);
        sADMItem->SetNotifyProc(WizardItemOf(dialog, kFirmwareLinkItem), JumpURLNotifyProc);
        sADMItem->SetDrawProc(WizardItemOf(dialog, kTitleItem), FWUpdatePageTitleDrawProc);
        sADMItem->SetDrawProc(WizardItemOf(dialog, kFirmwareLinkItem), JumpURLDrawProc);
        TakeClicksFromKeys(WizardItemOf(dialog, kFirmwareLinkItem));
        sADMItem->SetTrackProc(WizardItemOf(dialog, kPathItem), FileNameEditTrackProc);
        sCurrentPage = 1;
        sPageTitle = nullptr;
        sChosenRomPath.clear();
        Exception(PageChange(dialog));
    });
    ShowError(err, true);
    return err;
}

void FWUpdateNextButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    int32_t err = WithExceptionFrame([&] {
        // Moves by one page; PageChange then shows it, and a page past the last would raise
        // kUnknownErr there.
        ++sCurrentPage;
        Exception(PageChange(sADMItem->GetDialog(item)));
    });
    ShowError(err, true);
}

void FWUpdateBackButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    int32_t err = WithExceptionFrame([&] {
        --sCurrentPage;
        Exception(PageChange(sADMItem->GetDialog(item)));
    });
    ShowError(err, true);
}

void FWUpdateSelectButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    int32_t err = WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        // One byte beyond kPathBufferSize so that a full-length path stays terminated.
        char path[kPathBufferSize + 1] = {};
        // A cancelled dialog keeps the earlier choice and text; Next is re-evaluated either way.
        if (GetFileDialog(Tag2Msg("<kSelectROMFile>"), path)) {
            // The full path is kept apart from the shown text, which may be a converted display
            // form of it.
            sChosenRomPath = path;
            sADMItem->SetText(WizardItemOf(dialog, kPathItem), ShownRomPath(sChosenRomPath).c_str());
        }
        EnableNextByPath(dialog);
    });
    ShowError(err, true);
}

ASBoolean FileNameEditTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->DefaultTrack(item, tracker);
    // Runs after default tracking so that Next follows each edit of the path text.
    int32_t err = WithExceptionFrame([&] { EnableNextByPath(sADMItem->GetDialog(item)); });
    ShowError(err, true);
    return true;
}

void FWUpdateSetupButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    int32_t err = WithExceptionFrame([&] {
        // The global settings tab is set first; without the hook, only that value changes.
        g->setupTab = 1;
        if (gFrameHooks.openSettingsDialog != nullptr) gFrameHooks.openSettingsDialog(kSettingTabCommunication);
    });
    ShowError(err, false);
}

void FWUpdateExecuteButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    int32_t err = WithExceptionFrame([&] {
        char path[kItemTextSize + 1] = {};
        // Reads the item's current text rather than sChosenRomPath, so a typed path is sent too;
        // RomPathOf maps unchanged text back to the chosen path.
        sADMItem->GetText(WizardItemOf(sADMItem->GetDialog(item), kPathItem), path, (ADMInt32)kItemTextSize);
        std::string romPath = RomPathOf(path);
        // A nonzero result from sending the file raises, and it alerts unless it is a cancel.
        Exception(PlotFileData(romPath.data(), 0));
    });
    ShowError(err, false);
}

void JumpURLNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Only a change by the user opens the link; other notifications get the default handling
    // alone.
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) return;
    int32_t err = WithExceptionFrame([&] {
        char text[kItemTextSize + 1] = {};
        sADMItem->GetText(item, text, (ADMInt32)kItemTextSize);
        // The item's own text is what is launched.
        Exception(LaunchTheFile(text, nullptr));
    });
    ShowError(err, false);
}

void JumpURLDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    char text[kItemTextSize + 1] = {};
    sADMItem->GetText(item, text, (ADMInt32)kItemTextSize);
    // The background is filled before the visibility check, so a hidden link leaves a blank area.
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &bounds);
    if (!sADMItem->IsVisible(item)) return;
    // Visible text is drawn in pure blue and underlined one unit above the bottom edge, as wide as
    // the text.
    const ADMRGBColor blue = {0, 0, 65535};
    sADMDrawer->SetRGBColor(drawer, &blue);
    sADMDrawer->DrawTextLeft(drawer, text, &bounds);
    const ADMPoint from = {bounds.left, bounds.bottom - 1};
    const ADMPoint to = {bounds.left + sADMDrawer->GetTextWidth(drawer, text), bounds.bottom - 1};
    sADMDrawer->DrawLine(drawer, &from, &to);
}

void FWUpdatePageTitleDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    // The default content and a rule along the bottom come first; the title follows only when a
    // page has set sPageTitle.
    sADMItem->DefaultDraw(item, drawer);
    ADMRect bounds;
    sADMDrawer->GetBoundsRect(drawer, &bounds);
    const ADMPoint from = {bounds.left, bounds.bottom - 1};
    const ADMPoint to = {bounds.right, bounds.bottom - 1};
    sADMDrawer->DrawLine(drawer, &from, &to);
    if (sPageTitle == nullptr) return;
    // The title is indented 20 units from the left edge and drawn in white over the default
    // content.
    bounds.left += 20;
    sADMDrawer->SetFont(drawer, 5);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->DrawTextLeft(drawer, Tag2Msg(sPageTitle), &bounds);
}
