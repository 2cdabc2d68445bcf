// The progress dialog of the 32-bit generations: opened, fed and closed by the long operations, which poll
// it for a cancel between their steps; the bar is redrawn only when the fraction grows by more than 0.01.
#include "ProgressDialog.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMItem.h"
#include "AIUser.h"
#include "DialogLayout.h"
#include "Globals.h"
#include "HostSuites.h"
#include "MacOSStandIns.h"
#include "SPBasic.h"
#include "TextConversion.h"

namespace {

constexpr const char* kProgressDialogName = "Tolvar Velosta Progress";
constexpr ADMInt32 kCancelItem = 1;
constexpr ADMInt32 kTextItem = 2;
constexpr ADMInt32 kBarItem = 3;
constexpr ADMRGBColor kBarBackground = {32000, 56320, 65280};  // light blue, 16-bit components

// The 32-bit host's rectangle: 16-bit top, left, bottom, right.
struct ShortRect {
    int16_t top, left, bottom, right;
};

ADMDialogRef sDialog = nullptr;
char sText[kProgressTextSize] = "";
float sRate = -1.0f;
bool sCanceled = false;
ShortRect sButtonBounds = {0, 0, 0, 0};

ADMItemRef Item(ADMInt32 id) { return sDialog != nullptr ? sADMDialog->GetItem(sDialog, id) : nullptr; }

// One call of the host's event queue: clicks reach the dialog's items, and the first mouse-down taken
// from the queue comes back in *event.
bool WaitNextMouseDown(MacEventRecord* event) {
    *event = {};
    const SPBasicSuite* basic = g != nullptr ? g->basicSuite : nullptr;
    if (basic == nullptr) return false;
    const MacEventSuite* events = nullptr;
    if (basic->AcquireSuite(kMacEventSuite, kMacEventSuiteVersion, reinterpret_cast<const void**>(&events)) != 0 ||
        events == nullptr) {
        return false;
    }
    const bool got = events->WaitNextEvent(kMacMouseDownMask, event, 0, nullptr) != 0;
    basic->ReleaseSuite(kMacEventSuite, kMacEventSuiteVersion);
    return got;
}

}  // namespace

const ProgressProcs kProgressDialogProcs = {
    .open = ProgressDialogOpen,
    .setText = ProgressDialogSetText,
    .update = ProgressDialogUpdate,
    .cancel = ProgressDialogCancel,
    .close = ProgressDialogClose,
};

void ProgressDialogOpen() {
    if (sADMDialog == nullptr || g == nullptr) return;
    // One progress dialog at a time: an open one is not left behind.
    if (sDialog != nullptr) {
        sADMDialog->Destroy(sDialog);
        sDialog = nullptr;
    }
    // Create, not Modal: the call returns once the dialog exists and shows, and the caller goes on.
    sDialog = sADMDialog->Create(g->pluginRef, kProgressDialogName, kProgressDialogID, kADMModalDialogStyle,
                                 ProgressDlgInitProc, nullptr);
    sButtonBounds = {0, 0, 0, 0};
    if (sDialog != nullptr) {
        ADMItemRef cancel = Item(kCancelItem);
        sADMItem->Update(cancel);
        ADMRect bounds = {0, 0, 0, 0};
        sADMItem->GetLocalRect(cancel, &bounds);
        sADMItem->LocalToScreenRect(cancel, &bounds);
        sButtonBounds = {(int16_t)bounds.top, (int16_t)bounds.left, (int16_t)bounds.bottom, (int16_t)bounds.right};
    }
    sText[0] = '\0';
    sRate = -1.0f;
    sCanceled = false;
}

ASErr ProgressDlgInitProc(ADMDialogRef dialog) {
    MakeDialog(dialog, kProgressDlgID);
    sADMDialog->SetDefaultItemID(dialog, 0);  // no default button
    sADMItem->SetDrawProc(sADMDialog->GetItem(dialog, kBarItem), ProgressBarDrawProc);
    sADMItem->SetNotifyProc(sADMDialog->GetItem(dialog, kCancelItem), CancelProgressNotifyProc);
    return 0;
}

void ProgressDialogSetText(const char* text) {
    // At most 127 bytes, never ending inside a double-byte character.
    const std::string whole = text != nullptr ? text : "";
    const std::string shown = whole.substr(0, EightBitPrefixLength(whole, kProgressTextSize - 1));
    if (shown == sText) return;
    if (sDialog != nullptr) {
        ADMItemRef item = Item(kTextItem);
        sADMItem->SetText(item, shown.c_str());
        sADMItem->Update(item);
    }
    std::memcpy(sText, shown.c_str(), shown.size() + 1);
}

void ProgressDialogUpdate(int32_t current, int32_t maximum) {
    float rate = (float)current / (float)maximum;
    // 0 of 0 shows nothing new; any other fraction is held to the bar (a maximum of 0 fills it).
    if (std::isnan(rate)) return;
    rate = rate < 0.0f ? 0.0f : rate > 1.0f ? 1.0f : rate;
    if ((double)rate - (double)sRate <= 0.01) return;
    sRate = rate;
    if (sDialog == nullptr) return;
    ADMItemRef bar = Item(kBarItem);
    ADMRect bounds = {0, 0, 0, 0};
    sADMItem->GetBoundsRect(bar, &bounds);
    sADMItem->SetBoundsRect(bar, &bounds);
    sADMDialog->Update(sDialog);
}

void ProgressBarDrawProc(ADMItemRef /*item*/, ADMDrawerRef drawer) {
    ADMRect r = {0, 0, 0, 0};
    sADMDrawer->GetBoundsRect(drawer, &r);
    sADMDrawer->SetRGBColor(drawer, &kBarBackground);
    sADMDrawer->FillRect(drawer, &r);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    sADMDrawer->DrawRect(drawer, &r);
    // Before the first fraction (-1) the bar is empty.
    const float rate = sRate > 0.0f ? sRate : 0.0f;
    r.right = (int16_t)((float)r.right * rate);
    sADMDrawer->SetADMColor(drawer, kADMBackgroundColor);
    sADMDrawer->FillRect(drawer, &r);
}

void CancelProgressNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    sCanceled = true;
}

bool ProgressDialogCancel() {
    MacEventRecord event;
    const bool currentSystem = g != nullptr && g->osEnvironment == 2;
    const float version = g != nullptr ? g->aiVersion : 0.0f;
    if (currentSystem && (version >= 11.0f || version < 10.0f)) {
        // The dialog manager delivers a pending click on Cancel to its notify procedure.
        WaitNextMouseDown(&event);
        return sCanceled;
    }
    // The older system class (and host 10): the click is looked for in the queue itself.
    if (!WaitNextMouseDown(&event) || event.what != kMacMouseDownEvent) return false;
    return event.v >= sButtonBounds.top && event.v <= sButtonBounds.bottom && event.h >= sButtonBounds.left &&
           event.h <= sButtonBounds.right;
}

void ProgressDialogClose() {
    if (sAIUser != nullptr && sAIUser->CloseProgress != nullptr) sAIUser->CloseProgress();
    if (sDialog != nullptr && sADMDialog != nullptr) {
        sADMDialog->Destroy(sDialog);
        sDialog = nullptr;
    }
}

ADMDialogRef ProgressDialogRef() { return sDialog; }
const char* ProgressDialogText() { return sText; }
float ProgressDialogRate() { return sRate; }
bool ProgressDialogCanceled() { return sCanceled; }
