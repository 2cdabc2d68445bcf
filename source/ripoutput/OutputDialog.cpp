// The print-and-cut output dialog: its set-up, the settings on its right half, the layer list with the print
// and cut flags and the conditions, the option menu of the list, the dialog's size, and output and cancel.
#include "OutputDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"
#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "DisplayUnits.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FieldLimits.h"
#include "FileIO.h"
#include "Globals.h"
#include "HandlerEdges.h"
#include "HostSuites.h"
#include "JobFiles.h"
#include "Language.h"
#include "Memory.h"
#include "OutputPreview.h"
#include "PopupTables.h"
#include "Predicates.h"
#include "Preferences.h"
#include "RipOutputState.h"
#include "Separation.h"
#include "TabStripKeys.h"
#include "store/ConditionLists.h"

// Optional callbacks for the setup dialogs, the auto cut and clamp press setups and the tab image.
// Each use below tests its callback for null, so an unset one makes its button or menu entry open
// nothing and leaves the header without a tab image.
CQOutputDialogServices gCQOutputDialogServices;
// View state shared by the handlers. Init resets it. The resize code sets the preview size, which
// ScrollLimits reads. CalcSize fills in the object and overall sizes, which UpdateView shows.
CQOutputView gCQOutputView;

namespace {

// Name and host ID pairs passed to Modal when the auto cut setup button, the clamp press setup
// button and the option menu's last entry open their setup dialogs.
constexpr const char* kAutoCutDialogName = "Velosta AutoCut Setup Dialog";
constexpr ADMInt32 kAutoCutDialogHostID = 16067;
constexpr const char* kClampPressDialogName = "Velosta Clamp Press Setup Dialog";
constexpr ADMInt32 kClampPressDialogHostID = 16074;
constexpr const char* kToolSetupDialogName = "Velosta Tool Setup Dialog";
constexpr ADMInt32 kToolSetupDialogHostID = 16056;

// Sheet limits (10 mm to 51 m), positions and spaces up to 1000 mm, in points.
constexpr float kMinSheet = 28.346457f;
// Worked values: 1000 mm × 72 / 25.4 = 2834.65 pt, and the minimum sheet of 10 mm gives 28.35 pt.
constexpr float kMaxOffset = 2834.6458f;
// Fill colour of the raised boxes behind the print and cut toggles and the condition menu button
// in each list row.
constexpr ADMRGBColor kEntryGrey = {61440, 61440, 61440};
// The list's column header is drawn 29 pixels high: its tab row and, under it, the column titles.
constexpr int32_t kLayerHeaderHeight = 29;

// A missing item raises kUnknownErr through Exception instead of returning null, so no caller
// tests the result; inside a handler the failure comes back as that handler's error.
ADMItemRef Item(ADMDialogRef dialog, int32_t id) {
    ADMItemRef item = sADMDialog->GetItem(dialog, id);
    if (item == nullptr) Exception(kUnknownErr);
    return item;
}

// Sends a user-changed notification, so the item's own notify proc runs as if the user had changed
// it; its IsUserChanged test passes.
void NotifyItem(ADMDialogRef dialog, int32_t id) { sADMItem->SendNotify(Item(dialog, id), kADMUserChangedNotifier); }

ADMDialogRef DialogOf(ADMItemRef item) { return sADMItem->GetDialog(item); }

// Bounds-checked lookup of a layer record. A negative index or one at or past the end gives null,
// for example index 3 with three records. The signed cast keeps -1 from wrapping to a huge size_t.
CQOutputLayerParam* RecordAt(int64_t index) {
    if (index < 0 || index >= (int64_t)gCQOutput.layerParams.size()) return nullptr;
    return &gCQOutput.layerParams[(size_t)index];
}

// List entry IDs count from 1, so entry ID 1 is record 0; an entry with ID 0 maps to -1 and gets
// null.
CQOutputLayerParam* RecordOf(ADMEntryRef entry) { return RecordAt((int64_t)sADMEntry->GetID(entry) - 1); }

// All ten length fields take the chosen unit. Only sheet and origin get the unit's layout steps;
// the two spacing fields step a tenth as far, so a small layout step of 10 gives 1.
void ApplyUnits(ADMDialogRef dialog) {
    const DisplayUnit& unit = DisplayUnitOf(g->cqOutputUnit);
    for (int32_t id : {kCQSheetWidth, kCQSheetHeight, kCQHOrigin, kCQVOrigin, kCQObjectWidth, kCQObjectHeight,
                       kCQHSpace, kCQVSpace, kCQAllWidth, kCQAllHeight})
        sADMItem->SetUnits(Item(dialog, id), unit.units);
    for (int32_t id : {kCQSheetWidth, kCQSheetHeight, kCQHOrigin, kCQVOrigin}) {
        sADMItem->SetSmallIncrement(Item(dialog, id), unit.layoutSmallStep);
        sADMItem->SetLargeIncrement(Item(dialog, id), unit.layoutLargeStep);
    }
    for (int32_t id : {kCQHSpace, kCQVSpace}) {
        sADMItem->SetSmallIncrement(Item(dialog, id), unit.layoutSmallStep / 10);
        sADMItem->SetLargeIncrement(Item(dialog, id), unit.layoutLargeStep / 10);
    }
}

// Min and max of a float field; the item keeps its value inside them.
void FloatLimits(ADMDialogRef dialog, int32_t id, float minimum, float maximum) {
    ADMItemRef item = Item(dialog, id);
    sADMItem->SetMinFloatValue(item, minimum);
    sADMItem->SetMaxFloatValue(item, maximum);
}

// Count fields show whole numbers with no unit. The range is enforced by the item itself.
void CountLimits(ADMDialogRef dialog, int32_t id, int32_t minimum, int32_t maximum) {
    ADMItemRef item = Item(dialog, id);
    sADMItem->SetUnits(item, kADMNoUnits);
    sADMItem->SetPrecision(item, 0);
    sADMItem->SetMinIntValue(item, minimum);
    sADMItem->SetMaxIntValue(item, maximum);
}

// The scroll bars' range and steps for the preview's size; a bar starts where it shows the sheet's origin.
void ScrollLimits(ADMDialogRef dialog) {
    // The range runs from 0 to kCQOutputAreaLimit minus the preview's side, so value plus visible
    // size stays within the area. The steps are a thirtieth and a half of that side: a side of 300
    // gives 10 and 150.
    for (int32_t id : {kCQHScroll, kCQVScroll}) {
        ADMItemRef bar = Item(dialog, id);
        const float size = (float)(id == kCQHScroll ? gCQOutputView.previewWidth : gCQOutputView.previewHeight);
        sADMItem->SetMinFloatValue(bar, 0);
        sADMItem->SetMaxFloatValue(bar, kCQOutputAreaLimit - size);
        sADMItem->SetSmallIncrement(bar, size / 30);
        sADMItem->SetLargeIncrement(bar, size / 2);
    }
}

// The wait time field's maximum and the clamp of the stored value share this limit, so the two
// never differ.
int32_t WaitTimeLimit() { return IsCut6Cut7Model() ? 9999 : 32767; }

// Each stored value as its field shows it: the job files and the preview read g, so g takes what the field shows.
void KeepStoredSettingsAsShown() {
    // Without this, a field's limits would show a corrected value while g kept the stored one. For
    // example, a stored width of 10 pt, under the 28.35 pt minimum, becomes 28.35 in both.
    g->cqOutputSheetWidth = ClampToLimits(g->cqOutputSheetWidth, kMinSheet, kCQOutputAreaLimit);
    g->cqOutputSheetHeight = ClampToLimits(g->cqOutputSheetHeight, kMinSheet, kCQOutputAreaLimit);
    g->cqOutputWidthMargin = ClampToLimits(g->cqOutputWidthMargin, 0, kMaxOffset);
    g->cqOutputHeightMargin = ClampToLimits(g->cqOutputHeightMargin, 0, kMaxOffset);
    // std::clamp needs the lower bound not above the upper, which holds since both limits are
    // positive.
    g->cqOutputWaitTime = std::clamp(g->cqOutputWaitTime, 0, WaitTimeLimit());
}

// The column header shows its titles below its tab row.
void GrowLayerHeader(ADMDialogRef dialog) {
    // Only the bottom edge moves, to 29 below the top. It is called after each ResizeDialog, both
    // at set-up and while the resize box is dragged.
    ADMItemRef header = Item(dialog, kCQLayerHeader);
    ADMRect b{};
    sADMItem->GetBoundsRect(header, &b);
    b.bottom = b.top + kLayerHeaderHeight;
    sADMItem->SetBoundsRect(header, &b);
}

// Each part is optional. A null proc or zero mask leaves the item's current one in place, so the
// column header takes only a draw proc and the resize box only a track proc and mask.
void Bind(ADMDialogRef dialog, int32_t id, ADMItemNotifyProc notify, ADMItemDrawProc draw = nullptr,
          ADMItemTrackProc track = nullptr, ADMActionMask mask = 0) {
    ADMItemRef item = Item(dialog, id);
    if (notify != nullptr) sADMItem->SetNotifyProc(item, notify);
    if (mask != 0) sADMItem->SetMask(item, mask);
    if (track != nullptr) sADMItem->SetTrackProc(item, track);
    if (draw != nullptr) sADMItem->SetDrawProc(item, draw);
}

void BindProcs(ADMDialogRef dialog) {
    // The two hidden items get a notify proc that does nothing, so a notification reaching them
    // leaves the dialog as it is.
    Bind(dialog, kCQHiddenDefault, CQOutputDummyNotifyProc);
    Bind(dialog, kCQHiddenCancel, CQOutputDummyNotifyProc);
    Bind(dialog, kCQOutputButton, ChromadeckOutputNotifyProc);
    Bind(dialog, kCQCancelButton, ChromadeckOutputNotifyProc);
    // The warning text is clickable; a click brings up the offscale caution message.
    Bind(dialog, kCQOffscaleWarning, OffscaleNotifyProc, nullptr, ClickableTrackProc, kClickableMask);
    Bind(dialog, kCQSelectFolder, SelectFolderNotifyProc);
    Bind(dialog, kCQFolderPath, FolderPathNotifyProc);
    for (int32_t id :
         {kCQSheetWidth, kCQSheetHeight, kCQHOrigin, kCQVOrigin, kCQHCount, kCQVCount, kCQHSpace, kCQVSpace})
        Bind(dialog, id, SizeChangeNotifyProc);
    Bind(dialog, kCQTurn, CQOutputTurnButtonNotifyProc);
    Bind(dialog, kCQMirror, CQOutputMirrorNotifyProc);
    Bind(dialog, kCQUnit, CQOutputUnitPopupNotifyProc);
    Bind(dialog, kCQAutoCut, CQOutputAutoCutNotifyProc);
    Bind(dialog, kCQAutoCutSet, CQOutputAutoCutNotifyProc);
    Bind(dialog, kCQClampPress, CQOutputClampPressNotifyProc);
    Bind(dialog, kCQClampPressSet, CQOutputClampPressNotifyProc);
    Bind(dialog, kCQLayerOption, LayerOptionNotifyProc);
    Bind(dialog, kCQLayerHeader, nullptr, CQOutputLayerTabDrawProc);
    Bind(dialog, kCQResizeBox, nullptr, nullptr, CQOutputResizeBoxTrackProc, 0x00060006);
    // The list takes every action, so its draw, track and notify procs see all events. Without a
    // list object, none are set.
    if (ADMListRef list = sADMItem->GetList(Item(dialog, kCQLayerList))) {
        sADMList->SetMask(list, (ADMActionMask)-1);
        sADMList->SetDrawProc(list, LayerDrawProc);
        sADMList->SetTrackProc(list, LayerListTrackProc);
        sADMList->SetNotifyProc(list, LayerListNotifyProc);
    }
    Bind(dialog, kCQPreview, CQOutputArtViewNotifyProc, CQOutputArtViewDrawProc);
    Bind(dialog, kCQHRuler, CQOutputRulerNotifyProc, CQOutputRulerDrawProc);
    Bind(dialog, kCQVRuler, CQOutputRulerNotifyProc, CQOutputRulerDrawProc);
    Bind(dialog, kCQHScroll, CQOutputScrollbarNotifyProc);
    Bind(dialog, kCQVScroll, CQOutputScrollbarNotifyProc);
    for (int32_t id : {kCQZoomSheet, kCQZoomSheetWidth, kCQZoomJob})
        Bind(dialog, id, CQOutputZoomSizeNotifyProc, nullptr, ClickableTrackProc, kClickableMask);
    Bind(dialog, kCQDispTabs, CQOutputDispTabNotifyProc, CQOutputArtViewFrameDrawProc, CQOutputDispTabTrackProc,
         kADMButtonDownMask | kADMKeyUpMask);
}

// The header is redrawn with the list because its column title depends on settingType.
void InvalidateList(ADMDialogRef dialog) {
    sADMItem->Invalidate(Item(dialog, kCQLayerList));
    sADMItem->Invalidate(Item(dialog, kCQLayerHeader));
}

// The name of the first cut condition of the current list type, or "".
std::string FirstConditionName() {
    const int16_t type = GetCutConditionType();
    // A count of zero or below gives the empty name, so all records get an empty condition.
    if (GetCutConditionCount(type) <= 0) return "";
    char name[256] = "";
    GetCutConditionName(type, 0, name, sizeof name);
    return name;
}

// Every record gets the same name, cut to the size of its field by CopyTextField.
void SetAllConditionNames(const std::string& name) {
    for (CQOutputLayerParam& p : gCQOutput.layerParams)
        CopyTextField(p.conditionName, sizeof p.conditionName, name.c_str());
}

// Turns cut on for a record, making its cutting-path copy first when it has none.
void TurnCutOn(CQOutputLayerParam& p) {
    // The cutting-path copy is made once per record and reused on later toggles. A failure raises
    // before cut is set, so the record stays off.
    if (p.cutLayer == nullptr) Exception(CreateCuttingPath(p.layer, &p.cutLayer, &p.cutBounds));
    p.cut = true;
}

// Sheet sizes and spaces were already put in g by SizeChangeNotifyProc as they were edited, so
// they are written as they stand. The check boxes and wait time are read from their items only
// here. The first failing Put raises and skips the ones after it. The saved bounds are what
// CQOutputAdjustDialogBounds reads next time.
void StoreSettings(ADMDialogRef dialog) {
    Exception(PutFloatPreference("CQOutputSheetWidth", g->cqOutputSheetWidth));
    Exception(PutFloatPreference("CQOutputSheetHeight", g->cqOutputSheetHeight));
    Exception(PutFloatPreference("CQOutputWidthMargin", g->cqOutputWidthMargin));
    Exception(PutFloatPreference("CQOutputHeightMargin", g->cqOutputHeightMargin));
    g->cqOutputSheetFeed = sADMItem->GetBooleanValue(Item(dialog, kCQSheetFeed));
    g->cqOutputAutoCut = sADMItem->GetBooleanValue(Item(dialog, kCQAutoCut));
    g->cqOutputClampPress = sADMItem->GetBooleanValue(Item(dialog, kCQClampPress));
    g->cqOutputWaitTime = sADMItem->GetIntValue(Item(dialog, kCQWaitTime));
    Exception(PutBooleanPreference("CQOutputSheetFeed", g->cqOutputSheetFeed));
    Exception(PutBooleanPreference("CQOutputAutoCut", g->cqOutputAutoCut));
    Exception(PutBooleanPreference("CQOutputClampPress", g->cqOutputClampPress));
    Exception(PutIntegerPreference("CQOutputWaitTime", g->cqOutputWaitTime));
    Exception(PutStringPreference("CQOutputUnit", g->cqOutputUnit));
    sADMDialog->GetBoundsRect(dialog, &g->cqOutputDialogBounds);
    Exception(PutRectPreference("CQOutputDialogBounds", &g->cqOutputDialogBounds));
}

void Line(ADMDrawerRef drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const ADMPoint a{x1, y1}, b{x2, y2};
    sADMDrawer->DrawLine(drawer, &a, &b);
}

// Leaves the drawer's colour grey, which is why each caller sets a colour again before drawing
// lines or text.
void RaisedBox(ADMDrawerRef drawer, const ADMRect& r) {
    sADMDrawer->SetRGBColor(drawer, &kEntryGrey);
    sADMDrawer->FillRect(drawer, &r);
    sADMDrawer->DrawRaisedRect(drawer, &r);
}

// Screen point and local rect at button-down in the resize box. They are set only there, and every
// later tracker call measures growth from them.
ADMPoint sResizeStart{};
ADMRect sResizeBounds{};

}  // namespace

// ---------------------------------------------------------------------------------------------- set-up

ASErr CQOutputDlgInitProc(ADMDialogRef dialog) {
    // Each opening starts with fresh view state, no turn or mirror, one copy each way and a zero
    // origin. Sizes, spaces, wait time and check boxes come back from g.
    gCQOutputView = CQOutputView{};
    gCQOutputView.dialog = dialog;
    gCQOutput.settingType = kCQSettingDefault;
    gCQOutput.turn = 0;
    gCQOutput.mirror = 0;
    gCQOutput.hCount = gCQOutput.vCount = 1;
    gCQOutput.hOrigin = gCQOutput.vOrigin = 0;
    // Any Exception raised during set-up becomes this proc's result.
    return RunHandler([&] {
        MakeDialog(dialog, kCQOutputDlgID);
        // Bounds come first because CQOutputResizeDlgItems lays the items out from the dialog's
        // resulting local rect.
        CQOutputAdjustDialogBounds(dialog);
        CQOutputResizeDlgItems(dialog);

        sADMItem->Show(Item(dialog, kCQHiddenDefault), false);
        sADMItem->Show(Item(dialog, kCQHiddenCancel), false);
        // The turn button shows picture 435 + turn / 90, with the selected picture 4 higher; these
        // match turn 0.
        sADMItem->SetPictureID(Item(dialog, kCQTurn), 435);
        sADMItem->SetSelectedPictureID(Item(dialog, kCQTurn), 439);
        sADMItem->SetPictureID(Item(dialog, kCQLayerOption), 152);
        sADMItem->SetSelectedPictureID(Item(dialog, kCQLayerOption), 153);
        Exception(PopupInit(dialog, kCQUnit, g->cqOutputUnit, kUnitPopup, 1));

        ADMItemRef path = Item(dialog, kCQFolderPath);
        // Empty history slots are skipped, but each entry keeps its slot number as ID. If only
        // slots 0 and 2 are filled, the IDs are 1 and 3.
        if (ADMListRef history = sADMItem->GetList(path)) {
            for (int i = 0; i < kHotFolderHistoryCount; ++i) {
                if (g->cqOutputPathHistory[i][0] == '\0') continue;
                ADMEntryRef entry = sADMEntry->Create(history);
                if (entry == nullptr) continue;
                sADMEntry->SetID(entry, i + 1);
                sADMEntry->SetText(entry, PathShownText(g->cqOutputPathHistory[i]).c_str());
            }
        }
        // The item shows PathShownText of the path; the path's own bytes stay in g.
        // FolderPathNotifyProc maps shown text back to those bytes.
        sADMItem->SetText(path, PathShownText(g->cqOutputPath).c_str());

        // Bound before the records are built, so that a failure there leaves a dialog that still closes.
        BindProcs(dialog);
        // Builds the layer records and their list entries; a failure here ends set-up with that
        // error.
        Exception(MakeLayerList(sADMItem->GetList(Item(dialog, kCQLayerList))));

        CountLimits(dialog, kCQHCount, 1, 330);
        CountLimits(dialog, kCQVCount, 1, 5100);
        CountLimits(dialog, kCQWaitTime, 0, WaitTimeLimit());
        FloatLimits(dialog, kCQSheetWidth, kMinSheet, kCQOutputAreaLimit);
        FloatLimits(dialog, kCQSheetHeight, kMinSheet, kCQOutputAreaLimit);
        for (int32_t id : {kCQHOrigin, kCQVOrigin, kCQHSpace, kCQVSpace}) FloatLimits(dialog, id, 0, kMaxOffset);
        // This needs the preview size that CQOutputResizeDlgItems set above.
        ScrollLimits(dialog);
        for (int32_t id : {kCQHScroll, kCQVScroll}) {
            ADMItemRef bar = Item(dialog, id);
            sADMItem->SetFloatValue(bar, sADMItem->GetMaxFloatValue(bar));
        }

        // Clamped before the fields take the values, so each field shows exactly what g holds.
        KeepStoredSettingsAsShown();
        sADMItem->SetFloatValue(Item(dialog, kCQSheetWidth), g->cqOutputSheetWidth);
        sADMItem->SetFloatValue(Item(dialog, kCQSheetHeight), g->cqOutputSheetHeight);
        // Origins, counts and mirror are shown as reset at the top of this proc, not restored from
        // g.
        sADMItem->SetFloatValue(Item(dialog, kCQHOrigin), 0);
        sADMItem->SetFloatValue(Item(dialog, kCQVOrigin), 0);
        sADMItem->SetIntValue(Item(dialog, kCQHCount), 1);
        sADMItem->SetIntValue(Item(dialog, kCQVCount), 1);
        sADMItem->SetFloatValue(Item(dialog, kCQHSpace), g->cqOutputWidthMargin);
        sADMItem->SetFloatValue(Item(dialog, kCQVSpace), g->cqOutputHeightMargin);
        sADMItem->SetIntValue(Item(dialog, kCQWaitTime), g->cqOutputWaitTime);
        sADMItem->SetBooleanValue(Item(dialog, kCQMirror), false);
        sADMItem->SetBooleanValue(Item(dialog, kCQSheetFeed), g->cqOutputSheetFeed);
        sADMItem->SetBooleanValue(Item(dialog, kCQAutoCut), g->cqOutputAutoCut);
        sADMItem->SetBooleanValue(Item(dialog, kCQClampPress), g->cqOutputClampPress);
        for (int32_t id : {kCQSheetWidth, kCQSheetHeight, kCQHOrigin, kCQVOrigin, kCQHCount, kCQVCount, kCQHSpace,
                           kCQVSpace, kCQWaitTime})
            if (ADMItemRef text = sADMItem->GetChildItem(Item(dialog, id), 3)) sADMItem->SetFont(text, kADMSmallFont);

        // The condition type must be set before FirstConditionName and AddCutConditionMenu read
        // condition lists of that type.
        SetCutConditionType(IsCut6Cut7Model() ? 6 : 4);

        // Runs each handler once for the start values. The unit handler applies units and redraws
        // the rulers. The auto cut and clamp press handlers enable their setup buttons from the
        // check boxes.
        for (int32_t id : {kCQUnit, kCQAutoCut, kCQClampPress, kCQDispTabs}) NotifyItem(dialog, id);
        // Fills the computed sizes, the offscale warning and the output button's state for the
        // starting values.
        UpdateView(dialog);

        // A stored display tag fires the matching zoom button. A tag that matches none leaves the
        // view as set by the tab notification above.
        if (std::strcmp(g->initDispType, "<kInitDispSheetSizeRadio>") == 0)
            NotifyItem(dialog, kCQZoomSheet);
        else if (std::strcmp(g->initDispType, "<kInitDispSheetWidthRadio>") == 0)
            NotifyItem(dialog, kCQZoomSheetWidth);
        else if (std::strcmp(g->initDispType, "<kInitDispObjectSizeRadio>") == 0)
            NotifyItem(dialog, kCQZoomJob);
    });
}

// ------------------------------------------------------------------------------------- dialog size

void CQOutputAdjustDialogBounds(ADMDialogRef dialog) {
    // b refers to the stored bounds in g, so the corrections here are kept and saved by
    // StoreSettings. An all-zero rect counts as no stored bounds. It and a rect with either corner
    // failing the screen lookup both fall back to the workspace bounds.
    ADMRect& b = g->cqOutputDialogBounds;
    const bool absent = b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0;
    ADMRect screen{};
    const ADMPoint topLeft{b.left, b.top}, bottomRight{b.right, b.bottom};
    if (absent || !sADMBasic->GetScreenDimensions(&topLeft, &screen) ||
        !sADMBasic->GetScreenDimensions(&bottomRight, &screen))
        sADMBasic->GetWorkspaceBounds(&b);
    // A rect smaller than the base size either way keeps its top-left and grows to the base size.
    // For example, a stored rect 200 wide becomes kCQOutputBaseWidth wide.
    if (b.right - b.left < kCQOutputBaseWidth || b.bottom - b.top < kCQOutputBaseHeight) {
        b.right = b.left + kCQOutputBaseWidth;
        b.bottom = b.top + kCQOutputBaseHeight;
    }
    sADMDialog->SetBoundsRect(dialog, &b);
}

void CQOutputResizeDlgItems(ADMDialogRef dialog) {
    ADMRect local{};
    sADMDialog->GetLocalRect(dialog, &local);
    // Growth over the base size, floored at zero. A dialog 100 wider than base gives the preview
    // kCQPreviewBaseWidth + 100, and a smaller dialog keeps the base layout.
    ADMPoint delta{local.right - local.left - kCQOutputBaseWidth, local.bottom - local.top - kCQOutputBaseHeight};
    if (delta.x < 0) delta.x = 0;
    if (delta.y < 0) delta.y = 0;
    gCQOutputView.previewWidth = kCQPreviewBaseWidth + delta.x;
    gCQOutputView.previewHeight = kCQPreviewBaseHeight + delta.y;
    ResizeDialog(dialog, kCQOutputDlgID, &delta);
    GrowLayerHeader(dialog);
}

// At button-down it records the start point and local rect and does nothing else. While the button
// is held, or on button-up, growth is the start size plus the mouse travel minus the base size:
// starting 50 over base and moving 30 right gives growth.x 80. It always returns false.
ASBoolean CQOutputResizeBoxTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    sADMItem->SetCursorID(item, g->pluginRef, 134);
    const ADMAction action = sADMTracker->GetAction(tracker);
    ADMPoint point{};
    sADMTracker->GetPoint(tracker, &point);
    sADMItem->LocalToScreenPoint(item, &point);
    ADMDialogRef dialog = DialogOf(item);
    if (action == kADMButtonDownAction) {
        sResizeStart = point;
        sADMDialog->GetLocalRect(dialog, &sResizeBounds);
        return false;
    }
    // The mouse counts as held when the tracker reports state 1 or the action is a move with the
    // button down.
    const bool held = sADMTracker->GetMouseState(tracker) == 1 || action == kADMMouseMovedDownAction;
    if (action != kADMButtonUpAction && !held) return false;
    ADMPoint growth{sResizeBounds.right - sResizeBounds.left + point.x - sResizeStart.x - kCQOutputBaseWidth,
                    sResizeBounds.bottom - sResizeBounds.top + point.y - sResizeStart.y - kCQOutputBaseHeight};
    if (growth.x < 0) growth.x = 0;
    if (growth.y < 0) growth.y = 0;
    // Skipped when the size would not change, so moves within the same size do not lay the dialog
    // out again.
    if (kCQPreviewBaseWidth + growth.x == gCQOutputView.previewWidth &&
        kCQPreviewBaseHeight + growth.y == gCQOutputView.previewHeight)
        return false;
    RunHandler([&] {
        gCQOutputView.previewWidth = kCQPreviewBaseWidth + growth.x;
        gCQOutputView.previewHeight = kCQPreviewBaseHeight + growth.y;
        // Items are laid out first, then the header and the scroll limits for the new preview
        // size, and only then is the window sized and repainted.
        ResizeDialog(dialog, kCQOutputDlgID, &growth);
        GrowLayerHeader(dialog);
        ScrollLimits(dialog);
        sADMDialog->Size(dialog, kCQOutputBaseWidth + growth.x, kCQOutputBaseHeight + growth.y);
        sADMDialog->Invalidate(dialog);
    });
    return false;
}

// ----------------------------------------------------------------------------------- sizes and view

int32_t CalcSize(ADMDialogRef dialog) {
    // The error of any raised Exception comes back as the result.
    return WithExceptionFrame([&] {
        AIRealRect bounds{};
        Exception(GetMaxBounds(&bounds));
        // Host rects keep top above bottom, so the height is top minus bottom. At 90 or 270
        // degrees width and height swap.
        float w = (float)(bounds.right - bounds.left), h = (float)(bounds.top - bounds.bottom);
        if (gCQOutput.turn == 90 || gCQOutput.turn == 270) std::swap(w, h);
        gCQOutputView.objectWidth = w;
        gCQOutputView.objectHeight = h;
        gCQOutput.hCount = (int16_t)sADMItem->GetIntValue(Item(dialog, kCQHCount));
        gCQOutput.vCount = (int16_t)sADMItem->GetIntValue(Item(dialog, kCQVCount));
        const float spaceH = sADMItem->GetFloatValue(Item(dialog, kCQHSpace));
        const float spaceV = sADMItem->GetFloatValue(Item(dialog, kCQVSpace));
        // Copies with spaces between but none after the last: three copies 100 wide with a space
        // of 10 give 3 × 110 − 10 = 320.
        gCQOutputView.allWidth = gCQOutput.hCount * (w + spaceH) - spaceH;
        gCQOutputView.allHeight = gCQOutput.vCount * (h + spaceV) - spaceV;
    });
}

void UpdateView(ADMDialogRef dialog) {
    Exception(CalcSize(dialog));
    const CQOutputView& v = gCQOutputView;
    sADMItem->SetFloatValue(Item(dialog, kCQObjectWidth), v.objectWidth);
    sADMItem->SetFloatValue(Item(dialog, kCQObjectHeight), v.objectHeight);
    sADMItem->SetFloatValue(Item(dialog, kCQAllWidth), v.allWidth);
    sADMItem->SetFloatValue(Item(dialog, kCQAllHeight), v.allHeight);
    const float sheetW = sADMItem->GetFloatValue(Item(dialog, kCQSheetWidth));
    const float sheetH = sADMItem->GetFloatValue(Item(dialog, kCQSheetHeight));
    const float originH = sADMItem->GetFloatValue(Item(dialog, kCQHOrigin));
    const float originV = sADMItem->GetFloatValue(Item(dialog, kCQVOrigin));
    // The warning shows when the layout runs past the sheet beyond its origin. A 500-wide sheet
    // with origin 200 leaves 300, so a layout 320 wide shows it.
    sADMItem->Show(Item(dialog, kCQOffscaleWarning), v.allWidth > sheetW - originH || v.allHeight > sheetH - originV);
    // Output stays disabled until the art is over 0.1 wide or high.
    sADMItem->Enable(Item(dialog, kCQOutputButton), v.objectWidth > 0.1f || v.objectHeight > 0.1f);
    NotifyItem(dialog, kCQPreview);
}

// ------------------------------------------------------------------------------------- value items

void SizeChangeNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // DefaultNotify first, so the field has taken its new value before it is read. Only user
    // changes go on.
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        // Sheet sizes and spaces go into g, which StoreSettings saves. Origins and counts go into
        // gCQOutput and are reset on the next opening.
        switch (sADMItem->GetID(item)) {
            case kCQSheetWidth: g->cqOutputSheetWidth = sADMItem->GetFloatValue(item); break;
            case kCQSheetHeight: g->cqOutputSheetHeight = sADMItem->GetFloatValue(item); break;
            case kCQHOrigin: gCQOutput.hOrigin = sADMItem->GetFloatValue(item); break;
            case kCQVOrigin: gCQOutput.vOrigin = sADMItem->GetFloatValue(item); break;
            case kCQHCount: gCQOutput.hCount = (int16_t)sADMItem->GetIntValue(item); break;
            case kCQVCount: gCQOutput.vCount = (int16_t)sADMItem->GetIntValue(item); break;
            case kCQHSpace: g->cqOutputWidthMargin = sADMItem->GetFloatValue(item); break;
            case kCQVSpace: g->cqOutputHeightMargin = sADMItem->GetFloatValue(item); break;
            default: break;
        }
        UpdateView(DialogOf(item));
    });
}

void CQOutputTurnButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        // Cycles 0, 90, 180, 270, 0. At 270 the button shows picture 438, and 442 when selected.
        gCQOutput.turn = (int16_t)((gCQOutput.turn + 90) % 360);
        const int32_t picture = 435 + gCQOutput.turn / 90;
        sADMItem->SetPictureID(item, picture);
        sADMItem->SetSelectedPictureID(item, picture + 4);
        UpdateView(DialogOf(item));
    });
}

void CQOutputMirrorNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        gCQOutput.mirror = sADMItem->GetBooleanValue(item) ? 1 : 0;
        UpdateView(DialogOf(item));
    });
}

void CQOutputUnitPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = DialogOf(item);
        ADMListRef list = sADMItem->GetList(item);
        // With no active entry the stored unit is kept, and the units are applied again from it.
        ADMEntryRef entry = list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
        if (entry != nullptr) {
            char text[256] = "";
            sADMEntry->GetText(entry, text, sizeof text);
            // the tag of the chosen text, bounded by the setting's field
            CopyTextField(g->cqOutputUnit, sizeof g->cqOutputUnit, Msg2Tag("[DIALOG_COMMON]", text));
        }
        ApplyUnits(dialog);
        NotifyItem(dialog, kCQHRuler);
        NotifyItem(dialog, kCQVRuler);
    });
}

void OffscaleNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { Message(kOffscaleCaution); });
}

void CQOutputDummyNotifyProc(ADMItemRef, ADMNotifierRef) {}

// --------------------------------------------------------------------------------------- hot folder

void SelectFolderNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // A closed directory dialog returns false and changes nothing. Errors other than a user cancel
    // and the "STOP" code are shown in an alert.
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    const int32_t error = WithExceptionFrame([&] {
        char chosen[1024] = "";
        if (!GetDirectoryDialog(Tag2Msg("<kHotFolderMsg>"), g->cqOutputPath, chosen)) return;
        // The chosen folder is kept as the bytes the dialog gave; the item only shows it.
        std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", chosen);
        sADMItem->SetText(Item(DialogOf(item), kCQFolderPath), PathShownText(chosen).c_str());
        Exception(PutStringPreference("CQOutputPath", g->cqOutputPath));
    });
    if (error != 0 && error != kUserCanceledErr && error != VelostaFourCC("STOP")) ErrorAlert(error);
}

void FolderPathNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    const int32_t error = WithExceptionFrame([&] {
        // The buffer is as large as the stored path, so the typed text fits the field it may go
        // into.
        char typed[sizeof g->cqOutputPath] = "";
        sADMItem->GetText(item, typed, sizeof typed);
        // What the item shows of the folder or of one in the history stands for that path's own bytes; anything
        // else was typed and becomes a path here, once.
        std::string path;
        // Lookup order: the current path's shown text, then the history's, then the text read as a
        // path. When several history slots show the same text, the last one wins. Empty text
        // clears the path. Text that resolves to nothing raises kHotFolderNotFoundErr and leaves
        // the stored path as it was.
        if (PathShownText(g->cqOutputPath) == typed) {
            path = g->cqOutputPath;
        } else {
            for (const auto& earlier : g->cqOutputPathHistory)
                if (earlier[0] != '\0' && PathShownText(earlier) == typed) path = earlier;
            if (path.empty() && typed[0] != '\0') path = PathFromTypedText(typed);
            if (path.empty() && typed[0] != '\0') Exception(kHotFolderNotFoundErr);
        }
        std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", path.c_str());
        Exception(PutStringPreference("CQOutputPath", g->cqOutputPath));
    });
    if (error != 0 && error != kUserCanceledErr && error != VelostaFourCC("STOP")) ErrorAlert(error);
}

// ------------------------------------------------------------------------------ the RIP's options

void CQOutputAutoCutNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = DialogOf(item);
        // One proc serves both items. The check box enables the setup button, and the setup button
        // opens its modal dialog with the unit tag as user data.
        if (sADMItem->GetID(item) == kCQAutoCut) {
            sADMItem->Enable(Item(dialog, kCQAutoCutSet), sADMItem->GetBooleanValue(item));
        } else if (gCQOutputDialogServices.autoCutSetupInit != nullptr) {
            sADMDialog->Modal(g->pluginRef, kAutoCutDialogName, kAutoCutDialogHostID, kADMModalDialogStyle,
                              gCQOutputDialogServices.autoCutSetupInit, (ADMUserData)g->cqOutputUnit);
        }
    });
}

void CQOutputClampPressNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = DialogOf(item);
        // Same split as the auto cut proc; this setup dialog gets no user data.
        if (sADMItem->GetID(item) == kCQClampPress) {
            sADMItem->Enable(Item(dialog, kCQClampPressSet), sADMItem->GetBooleanValue(item));
        } else if (gCQOutputDialogServices.clampPressSetupInit != nullptr) {
            sADMDialog->Modal(g->pluginRef, kClampPressDialogName, kClampPressDialogHostID, kADMModalDialogStyle,
                              gCQOutputDialogServices.clampPressSetupInit, nullptr);
        }
    });
}

// ---------------------------------------------------------------------------------- output, cancel

void ChromadeckOutputNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    // Both buttons save the settings first, so leaving by cancel keeps them too.
    ADMDialogRef dialog = DialogOf(item);
    const int32_t id = sADMItem->GetID(item);
    const int32_t error = WithExceptionFrame([&] {
        StoreSettings(dialog);
        if (id != kCQOutputButton) return;
        // With the offscale warning showing, output goes ahead only after the caution is accepted.
        if (sADMItem->IsVisible(Item(dialog, kCQOffscaleWarning)) && !Caution(kOffscale3Caution))
            Exception(kUserCanceledErr);
        Exception(OutputEPS(dialog));
    });
    // A user cancel is not shown in an alert.
    if (error != 0 && error != kUserCanceledErr) ErrorAlert(error);
    // what the user can correct in the dialog keeps it open
    if (error == kHotFolderNotFoundErr || error == kTomboNotInPrintLayerErr || error == kTooManyTomboErr) return;
    // Any other result closes the dialog. The result is the button's ID, plus a flag set only for
    // the output button.
    sADMDialog->EndModal(dialog, id, id == kCQOutputButton);
}

// -------------------------------------------------------------------------------------- layer list

void LayerDrawProc(ADMEntryRef entry, ADMDrawerRef drawer) {
    // The row is cleared to white first, so an entry with no record is drawn blank.
    const CQOutputLayerParam* p = RecordOf(entry);
    ADMRect b{};
    sADMDrawer->GetBoundsRect(drawer, &b);
    sADMDrawer->SetADMColor(drawer, kADMWhiteColor);
    sADMDrawer->FillRect(drawer, &b);
    if (p == nullptr) return;
    // Columns: print toggle 0–20, cut toggle 20–40, title from 45. In the condition and tool
    // settings the title stops at 185, and cut rows show the name from 190 and a menu button at
    // 329–347.
    RaisedBox(drawer, ADMRect{0, 0, 20, 18});
    RaisedBox(drawer, ADMRect{20, 0, 40, 18});
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    Line(drawer, 40, b.top, 40, b.bottom);
    const ADMRect printBox{4, 3, 16, 15}, cutBox{24, 3, 36, 15};
    if (p->print) sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, 433, &printBox);
    if (p->cut) sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, 434, &cutBox);
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->DrawSunkenRect(drawer, &printBox);
    sADMDrawer->DrawSunkenRect(drawer, &cutBox);
    const bool column = gCQOutput.settingType != kCQSettingDefault;
    if (column) {
        sADMDrawer->SetADMColor(drawer, kADMBlackColor);
        Line(drawer, 185, b.top, 185, b.bottom);
        if (p->cut) {
            Line(drawer, 328, b.top, 328, b.bottom);
            Line(drawer, 347, b.top, 347, b.bottom);
            const ADMRect menu{329, 0, 347, 18};
            RaisedBox(drawer, menu);
            sADMDrawer->DrawResPictureCentered(drawer, g->pluginRef, 348, &menu);
            sADMDrawer->SetADMColor(drawer, kADMBlackColor);
            const ADMRect name{190, 3, 329, 15};
            sADMDrawer->DrawTextLeft(drawer, p->conditionName, &name);
        }
    }
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    const ADMRect title{45, 3, column ? 185 : 347, 15};
    sADMDrawer->DrawTextLeft(drawer, CQTitleText(*p), &title);
}

ASBoolean LayerListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker) {
    ADMPoint point{};
    sADMTracker->GetPoint(tracker, &point);
    CQOutputLayerParam* p = RecordOf(entry);
    ADMListRef list = sADMEntry->GetList(entry);
    ADMItemRef listItem = sADMList->GetItem(list);
    // The menu button only counts on cut rows in the condition or tool setting, at x 329–346, the
    // same box LayerDrawProc draws.
    const bool menuColumn =
        p != nullptr && gCQOutput.settingType != kCQSettingDefault && p->cut && point.x >= 329 && point.x <= 346;
    if (listItem != nullptr)
        sADMItem->SetCursorID(listItem, g->pluginRef, (point.x >= 0 && point.x <= 39) || menuColumn ? 130 : 128);
    if (p != nullptr && sADMTracker->GetAction(tracker) == kADMButtonDownAction) {
        // x up to 19 toggles print; 20–39 toggles cut. Turning cut on may first create the cutting
        // path, and if that fails the flag stays off. DefaultTrack is skipped for these clicks.
        if (point.x <= 19 || (point.x >= 20 && point.x <= 39)) {
            RunHandler([&] {
                if (point.x <= 19)
                    p->print = !p->print;
                else if (p->cut)
                    p->cut = false;
                else
                    TurnCutOn(*p);
            });
            sADMEntry->Invalidate(entry);
            // Sizes, warning and preview are recomputed after a flag change.
            if (listItem != nullptr) RunHandler([&] { UpdateView(sADMItem->GetDialog(listItem)); });
            return false;
        }
        if (menuColumn) {
            // Marks the entry for LayerListNotifyProc, the only place the condition menu opens
            // from the list.
            sADMEntry->SetUserData(entry, reinterpret_cast<ADMUserData>(1));
            return true;
        }
    }
    return sADMEntry->DefaultTrack(entry, tracker);
}

void LayerListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier) {
    sADMEntry->DefaultNotify(entry, notifier);
    // Only entries marked by the track proc go on. The mark is cleared before the menu opens, so a
    // failing menu does not leave it set.
    if (!IsUserChanged(notifier) || sADMEntry->GetUserData(entry) == nullptr) return;
    sADMEntry->SetUserData(entry, nullptr);
    RunHandler([&] {
        ADMItemRef listItem = sADMList->GetItem(sADMEntry->GetList(entry));
        if (listItem == nullptr) return;
        ADMRect list{}, bounds{};
        sADMItem->GetBoundsRect(listItem, &list);
        sADMEntry->GetBoundsRect(entry, &bounds);
        // The menu opens 190 in from the list's left edge, 4 below the row.
        const ADMPoint point{list.left + 190, list.top + bounds.bottom + 4};
        const int32_t error = SelectCutCondition(sADMItem->GetDialog(listItem), sADMEntry->GetID(entry) - 1, &point);
        // The row is redrawn before any error is raised, so it shows the name either way.
        sADMEntry->Invalidate(entry);
        Exception(error);
    });
}

ADMEntryRef SetEntry(ADMListRef menu, int32_t index, const char* text, bool separator, bool checked) {
    ADMEntryRef entry = sADMEntry->Create(menu);
    // An entry that cannot be made raises kHostOutOfMemoryErr. The entry's ID is the value the
    // option menu switches on.
    if (entry == nullptr) Exception(kHostOutOfMemoryErr);
    sADMEntry->SetID(entry, index);
    if (separator)
        sADMEntry->MakeSeparator(entry, true);
    else
        sADMEntry->SetText(entry, text);
    if (checked) sADMEntry->Check(entry, true);
    return entry;
}

void AddCutConditionMenu(ADMListRef menu, int32_t* nextIndex, const char* currentName) {
    // A null current name counts as empty, which checks nothing. The default setting adds no
    // entries.
    const char* current = currentName != nullptr ? currentName : "";
    if (gCQOutput.settingType == kCQSettingCondition) {
        const int16_t type = GetCutConditionType();
        const int64_t count = GetCutConditionCount(type);
        for (int64_t i = 0; i < count; ++i) {
            char name[256] = "";
            GetCutConditionName(type, i, name, sizeof name);
            // Conditions are listed by index and checked by name. Tools are shown through Tag2Msg,
            // but the check compares the tag itself.
            SetEntry(menu, (*nextIndex)++, name, false, std::strcmp(name, current) == 0);
        }
    } else if (gCQOutput.settingType == kCQSettingTool) {
        std::vector<const char*> tools = {"PEN", "CT1", "CT2", "CT3"};
        if (IsCut6Cut7Model())
            tools.insert(tools.end(), {"CT4", "CT5", "CT6", "CT7"});
        else
            tools.push_back("HLF");
        for (const char* tool : tools)
            SetEntry(menu, (*nextIndex)++, Tag2Msg(tool), false, std::strcmp(tool, current) == 0);
    }
}

int32_t SelectCutCondition(ADMDialogRef dialog, int64_t recordIndex, const ADMPoint* point) {
    CQOutputLayerParam* p = RecordAt(recordIndex);
    // A record index out of range does nothing and reports no error.
    if (p == nullptr) return 0;
    ADMListRef menu = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        Exception(sADMBasic->CreateMenu(&menu));
        int32_t next = 1;
        AddCutConditionMenu(menu, &next, p->conditionName);
        Exception(sADMBasic->DisplayMenu(menu, dialog, point));
        if (ADMEntryRef chosen = sADMList->GetActiveEntry(menu)) {
            char text[256] = "";
            sADMEntry->GetText(chosen, text, sizeof text);
            CopyTextField(p->conditionName, sizeof p->conditionName, text);
        }
    });
    // The menu is destroyed whether or not the frame failed. The frame's error wins over the
    // destroy result.
    if (menu != nullptr) {
        const int32_t destroyed = sADMBasic->DestroyMenu(menu);
        if (error == 0) return destroyed;
    }
    return error;
}

void CQOutputLayerTabDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    ADMRect b{};
    sADMDrawer->GetBoundsRect(drawer, &b);
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &b);
    if (gCQOutputDialogServices.drawTabImage != nullptr) {
        const char* captions[] = {Tag2Msg("<kLayerTabText>")};
        // One caption, drawn with the view's tab threshold.
        gCQOutputDialogServices.drawTabImage(drawer, captions, 1, 0, gCQOutputView.layerTabThreshold, 1, 0);
    }
    SPPluginRef plugin = sADMItem->GetPluginRef(item);
    const ADMPoint printAt{14, 17}, cutAt{34, 17};
    sADMDrawer->DrawResPicture(drawer, plugin, 433, &printAt);
    sADMDrawer->DrawResPicture(drawer, plugin, 434, &cutAt);
    // The title area is cleared before drawing, so switching settings leaves no old text. The
    // default setting draws none.
    const ADMRect header{200, 17, 330, 29};
    sADMDrawer->SetADMColor(drawer, kADMButtonFaceColor);
    sADMDrawer->FillRect(drawer, &header);
    sADMDrawer->SetADMColor(drawer, kADMBlackColor);
    if (gCQOutput.settingType == kCQSettingCondition)
        sADMDrawer->DrawTextLeft(drawer, Tag2Msg("<kCQOutputCutConditionText>"), &header);
    else if (gCQOutput.settingType == kCQSettingTool)
        sADMDrawer->DrawTextLeft(drawer, Tag2Msg("<kToolText>"), &header);
}

void LayerOptionNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    ADMListRef menu = nullptr;
    // Entries 5 and 8 are separators. Entries 6 and 7 are checked for the active setting, and
    // choosing the checked one goes back to the default setting.
    RunHandler([&] {
        ADMDialogRef dialog = DialogOf(item);
        Exception(sADMBasic->CreateMenu(&menu));
        const int16_t setting = gCQOutput.settingType;
        SetEntry(menu, 1, Tag2Msg("<kAllSelectPrintText>"), false, false);
        SetEntry(menu, 2, Tag2Msg("<kAllResetPrintText>"), false, false);
        SetEntry(menu, 3, Tag2Msg("<kAllSelectCutText>"), false, false);
        SetEntry(menu, 4, Tag2Msg("<kAllResetCutText>"), false, false);
        SetEntry(menu, 5, nullptr, true, false);
        SetEntry(menu, 6, Tag2Msg("<kCQOutputMediaSelectLayerText>"), false, setting == kCQSettingCondition);
        SetEntry(menu, 7, Tag2Msg("<kToolSelectLayerText>"), false, setting == kCQSettingTool);
        SetEntry(menu, 8, nullptr, true, false);
        SetEntry(menu, 9, Tag2Msg("<kCQOutputMediaEditText>"), false, false);
        ADMRect bounds{};
        sADMItem->GetBoundsRect(item, &bounds);
        const ADMPoint where{bounds.left, bounds.bottom};
        Exception(sADMBasic->DisplayMenu(menu, dialog, &where));
        ADMEntryRef chosen = sADMList->GetActiveEntry(menu);
        if (chosen == nullptr) return;
        auto& records = gCQOutput.layerParams;
        const int32_t choice = sADMEntry->GetID(chosen);
        switch (choice) {
            case 1:
            case 2:
                for (CQOutputLayerParam& p : records) p.print = choice == 1;
                break;
            case 3: {
                // in record order: a cancelled copy leaves that record and the ones after it as they were
                const int32_t error = WithExceptionFrame([&] {
                    for (CQOutputLayerParam& p : records) TurnCutOn(p);
                });
                if (error != 0) {
                    InvalidateList(dialog);
                    UpdateView(dialog);
                    Exception(error);
                }
                break;
            }
            case 4:
                for (CQOutputLayerParam& p : records) p.cut = false;
                break;
            case 6:
                gCQOutput.settingType = setting == kCQSettingCondition ? kCQSettingDefault : kCQSettingCondition;
                // Every record starts on the first condition of the current type.
                SetAllConditionNames(FirstConditionName());
                InvalidateList(dialog);
                return;
            case 7:
                gCQOutput.settingType = setting == kCQSettingTool ? kCQSettingDefault : kCQSettingTool;
                // Every record starts on the tool tag "CT1", one of the tags AddCutConditionMenu
                // lists.
                SetAllConditionNames("CT1");
                InvalidateList(dialog);
                return;
            case 9:
                if (gCQOutputDialogServices.toolSetupInit != nullptr) {
                    // The setup dialog gets the address of this -1 as its user data.
                    int16_t first = -1;
                    sADMDialog->Modal(g->pluginRef, kToolSetupDialogName, kToolSetupDialogHostID, kADMModalDialogStyle,
                                      gCQOutputDialogServices.toolSetupInit, (ADMUserData)&first);
                }
                if (gCQOutput.settingType == kCQSettingCondition) CutConditionExist();
                InvalidateList(dialog);
                return;
            default: return;
        }
        // relays the list out for its new entries
        ADMItemRef listItem = Item(dialog, kCQLayerList);
        ADMRect listBounds{};
        sADMItem->GetBoundsRect(listItem, &listBounds);
        sADMItem->SetBoundsRect(listItem, &listBounds);
        InvalidateList(dialog);
        UpdateView(dialog);
    });
    // The menu is destroyed after the handler whether or not it failed. A destroy failure is
    // reported through a handler of its own.
    if (menu != nullptr) {
        const int32_t destroyed = sADMBasic->DestroyMenu(menu);
        if (destroyed != 0) RunHandler([&] { Exception(destroyed); });
    }
}
