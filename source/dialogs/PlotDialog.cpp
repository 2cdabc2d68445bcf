// The plot command and the set-up of its dialog: items, fonts, bounds, title, procedures, input limits,
// popups, the snapshot that the Initial button goes back to, and the first zoom.
#include "PlotDialog.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "AIArtSet.h"
#include "AIDocument.h"
#include "AIUndo.h"
#include "ConditionLists.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "Memory.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "PopupTables.h"
#include "Predicates.h"
#include "Selection.h"
#include "SharedItemProcs.h"
#include "TabStripKeys.h"
#include "Tiling.h"
#include "TomboMode.h"

// Optional callbacks for the set-up. SetCallBackProc calls bindTomboItems with the dialog only
// when it is set, so leaving it null just skips binding those items.
PlotDialogHooks gPlotDialogHooks;

namespace {

// Text that PlotDlgInitProc puts into the kPlotVersionText item when the dialog opens.
constexpr const char* kVersionText = "8.4.1";

// What the Initial button goes back to: the values the dialog opened with.
struct Snapshot {
    // TakeSnapshot fills this once when the dialog opens. The origin and spacing fields are
    // written back by InitialItem itself; all other fields are written back by
    // RestoreSnapshotRest.
    bool originLock, frame, cornerMark, centerMark;
    float frameMarginWidth, frameMarginHeight;
    bool tomboIDAuthenticateMode, tomboRepeatType;
    int32_t tomboWidthRepeat, tomboHeightRepeat, tomboHazaiRepeat, tomboFirstSearchType, tomboSecondSearchType;
    bool tomboSizeAdjust;
    int32_t tomboBWSearchType;
    bool tomboReverseMode, tomboReverseType;
    // A copy of g->separation, the separation mode selected on the separation tab.
    uint8_t separationType;
    bool tileShowSize, tilMark;
    // horizontalOrigin and verticalOrigin hold g->layoutOriginX and g->layoutOriginY.
    float horizontalOrigin, verticalOrigin, horizontalSpace, verticalSpace, markSize;
    float tilOverlap, tilMarkSize, tilCutMargin;
    int32_t tilBuildOrder;
    // Copied as a whole 64-byte block with memcpy, not as a string, both when taken and when
    // restored.
    char unit[64];
};
// The single snapshot of the file. Only InitialItem(true) overwrites it, so every press of the
// Initial button goes back to the same values.
Snapshot sSnapshot;

// May return null for an id the dialog lacks, so every caller here checks before using the result.
ADMItemRef Item(int32_t id) { return PlotItemRef(id); }

// Does nothing when the item is missing.
void SetInt(int32_t id, int32_t value) {
    if (ADMItemRef item = Item(id)) sADMItem->SetIntValue(item, value);
}

// Caches the dialog's items so that id n sits in slot n - 1 (id 1 in slot 0). Item() reads this
// cache, so this must run before any other set-up step that looks up items.
void SetPlotItemRef(ADMDialogRef dialog) {
    for (int32_t id = 1; id <= kPlotItemCount; ++id) g->plotItemRef[id - 1] = sADMDialog->GetItem(dialog, id);
}

// Puts the small font on child 3 of the item. A missing item or missing child is skipped silently.
void SmallText(int32_t id) {
    ADMItemRef item = Item(id);
    if (item == nullptr) return;
    if (ADMItemRef text = sADMItem->GetChildItem(item, 3)) sADMItem->SetFont(text, kADMSmallFont);
}

// Applies the small font to every row flagged smallText, and also to the zoom text, which is not
// one of those rows.
void ChangeFontSize() {
    size_t count = 0;
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i)
        if (rows[i].smallText) SmallText(rows[i].item);
    SmallText(kPlotZoomText);
}

// Starts from the bounds stored in g->dialogBounds. All four edges at zero means nothing is
// stored. Falls back to the workspace bounds when nothing is stored or when either stored corner
// is on no screen. Then grows the rectangle to at least the base size. Because b is a reference,
// the result is also written back into g.
void AdjustDialogBounds(ADMDialogRef dialog) {
    ADMRect& b = g->dialogBounds;
    const bool absent = b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0;
    ADMRect screen{};
    // Both corners are taken from the stored bounds before any fallback, so a window half
    // off-screen is also replaced.
    const ADMPoint topLeft{b.left, b.top}, bottomRight{b.right, b.bottom};
    if (absent || !sADMBasic->GetScreenDimensions(&topLeft, &screen) ||
        !sADMBasic->GetScreenDimensions(&bottomRight, &screen)) {
        sADMBasic->GetWorkspaceBounds(&b);
    }
    // Only the size is enforced, by extending right and bottom from the top-left corner. For
    // example, a stored width 50 points short of kPlotDialogBaseWidth gets right = left +
    // kPlotDialogBaseWidth.
    if (b.right - b.left < kPlotDialogBaseWidth || b.bottom - b.top < kPlotDialogBaseHeight) {
        b.right = b.left + kPlotDialogBaseWidth;
        b.bottom = b.top + kPlotDialogBaseHeight;
    }
    sADMDialog->SetBoundsRect(dialog, &b);
}

// Both MakeDialog and ResizeDialog take this id, so the layout that is built and the one that is
// resized always match.
int32_t OriginLayoutID() { return IsLeftBottomOrigin() ? kPlotDlgLeftID : kPlotDlgRightID; }

// The preview grows by however much the dialog is larger than its base size. For example, a local
// rect 120 wider than kPlotDialogBaseWidth gives a preview of kPreviewBaseWidth + 120. A dialog
// smaller than the base counts as zero growth. The preview size is stored even when nothing grows,
// because InputLimitSet reads it for the scroll bars.
void ResizePlotDlgItems(ADMDialogRef dialog) {
    ADMRect local{};
    sADMDialog->GetLocalRect(dialog, &local);
    ADMPoint delta{local.right - kPlotDialogBaseWidth, local.bottom - kPlotDialogBaseHeight};
    if (delta.x < 0) delta.x = 0;
    if (delta.y < 0) delta.y = 0;
    g->artViewWidth = kPreviewBaseWidth + delta.x;
    g->artViewHeight = kPreviewBaseHeight + delta.y;
    if (delta.x == 0 && delta.y == 0) return;
    // The origin-side layout and the common layout are each moved by the same delta.
    ResizeDialog(dialog, OriginLayoutID(), &delta);
    ResizeDialog(dialog, kPlotDlgID, &delta);
}

// Linear lookup of the plotter tag; the first exact match wins. A tag that is not in the table
// gets the same picture as the first group.
int32_t ModelPicture(const char* tag) {
    struct Row {
        const char* tag;
        int32_t picture;
    };
    static const Row rows[] = {
        {"<kRZSeries>", 454},          {"<kRZLQSeries>", 454}, {"<kRZMVSeries>", 454}, {"<kRZNKSeries>", 454},
        {"<kPXR1Series>", 454},        {"<kNWV>", 454},        {"<kPXR3Series>", 454}, {"<kPXR2Series>", 454},
        {"<kOtherPlotterRight>", 454}, {"<kRZW6R>", 455},      {"<kRZGXII>", 456},     {"<kBWSeries>", 457},
        {"<kBW2Series>", 458},         {"<kHQSeries>", 458},   {"<kBW3Cut>", 459},     {"<kBW3Milling>", 459},
        {"<kOtherPlotterLeft>", 460},
    };
    for (const Row& row : rows)
        if (std::strcmp(row.tag, tag) == 0) return row.picture;
    return 454;
}

// The name shown is the message text for the plotter tag, and the picture comes from ModelPicture.
void ShowPlotterNameAndIcon() {
    if (ADMItemRef name = Item(kPlotModelName)) sADMItem->SetText(name, Tag2Msg(g->plotter));
    if (ADMItemRef picture = Item(kPlotModelPicture)) sADMItem->SetPictureID(picture, ModelPicture(g->plotter));
}

// Drops everything up to the last '/' and the extension from the last '.'. For example,
// "/jobs/poster.v2.ai" shows as caption + "[poster.v2]". If the file name cannot be read, the
// title ends in "[]".
void SetDialogTitle(ADMDialogRef dialog) {
    char path[1024] = "";
    if (sAIDocument->GetDocumentFileName(path, (int32_t)sizeof path) != kNoErr) path[0] = '\0';
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    // dot > 0 keeps a name that only starts with a dot, such as ".plot", whole instead of leaving
    // it empty.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    const std::string title = std::string(Tag2Msg("<kPlotDlgCaption>")) + "[" + name + "]";
    sADMDialog->SetText(dialog, title.c_str());
}

// A null proc or zero mask leaves that part of the item as it was, so one call can set only a
// track proc, only a draw proc, and so on. A missing item is skipped.
void Bind(int32_t id, ADMItemNotifyProc notify, ADMItemDrawProc draw = nullptr, ADMItemTrackProc track = nullptr,
          ADMActionMask mask = 0) {
    ADMItemRef item = Item(id);
    if (item == nullptr) return;
    if (notify != nullptr) sADMItem->SetNotifyProc(item, notify);
    if (mask != 0) sADMItem->SetMask(item, mask);
    if (track != nullptr) sADMItem->SetTrackProc(item, track);
    if (draw != nullptr) sADMItem->SetDrawProc(item, draw);
}

// The tab strips take a click on a tab, and the keys that turn their tabs.
constexpr ADMActionMask kTabStripMask = kADMButtonDownMask | kADMKeyUpMask;

// Needs the item cache from SetPlotItemRef. The two counted loops assume the tool ids and the
// align ids are each contiguous.
void SetCallBackProc(ADMDialogRef dialog) {
    sADMDialog->SetDrawProc(dialog, DialogDrawProc);
    for (int32_t id = kPlotArrowTool; id <= kPlotZoomTool; ++id) Bind(id, ToolRadioNotifyProc, IconDrawProc);
    Bind(kPlotSetupButton, CommunicationSetupNotifyProc, IconDrawProc);
    // The zoom text only gets a notifier. The picture items among these also get click tracking in
    // the next loop.
    for (int32_t id : {kPlotZoomSheet, kPlotZoomSheetWidth, kPlotZoomLayout, kPlotZoomText, kPlotZoomIn, kPlotZoomOut})
        Bind(id, ZoomSizeNotifyProc);
    // The zoom's pictures answer a click, and Space from the keyboard.
    for (int32_t id : {kPlotZoomSheet, kPlotZoomSheetWidth, kPlotZoomLayout, kPlotZoomIn, kPlotZoomOut})
        Bind(id, nullptr, nullptr, ClickableTrackProc, kClickableMask);
    Bind(kPlotPreview, ArtNotifyProc, ArtDrawProc, ArtViewTrackProc, 0x00A600A6);
    Bind(kPlotHorizontalRuler, RulerNotifyProc, RulerDrawProc);
    Bind(kPlotVerticalRuler, RulerNotifyProc, RulerDrawProc);
    Bind(kPlotHorizontalScroll, ScrollbarNotifyProc);
    Bind(kPlotVerticalScroll, ScrollbarNotifyProc);
    Bind(kPlotDisplayTab, DispTabNotifyProc, ArtViewFrameDrawProc, DispTabTrackProc, kTabStripMask);
    Bind(kPlotEndButton, PlotDlgOKNotifyProc, IconDrawProc);
    Bind(kPlotPlotButton, PlotButtonNotifyProc, IconDrawProc);
    Bind(kPlotSheetButton, ReadSheetSizeNotifyProc, IconDrawProc);
    Bind(kPlotInitialButton, InitialButtonNotifyProc, IconDrawProc);
    // Each caution icon answers a click and shows a cursor taken from the plug-in's own resources.
    for (int32_t id : {kPlotOffscaleIcon, kPlotSheetCautionIcon, kPlotMarkCaution}) {
        Bind(id, CautionNotifyProc, nullptr, ClickableTrackProc, kClickableMask);
        if (ADMItemRef item = Item(id)) sADMItem->SetCursorID(item, g->pluginRef, 130);
    }
    // The number items that the size notifier answers, and the little pictures in front of number items.
    size_t count = 0;
    // The same row table drives input limits (RowLimits) and item values (FillItems), so a field
    // added to the table is covered by all three steps.
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i)
        if (rows[i].sizeNotifier) Bind(rows[i].item, SizeInputNotifyProc);
    Bind(kPlotFrameCheck, FrameCheckBoxNotifyProc);
    // The little pictures in front of number items are drawn only, with no notifier.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].icon != 0) Bind(rows[i].icon, nullptr, IconDrawProc);
    Bind(kPlotOptionTab, OptionTabNotifyProc, OptionTabDrawProc, OptionTabTrackProc, kTabStripMask);
    Bind(kPlotCenterMarkCheck, MarkCheckBoxNotifyProc);
    Bind(kPlotCornerMarkCheck, MarkCheckBoxNotifyProc);
    Bind(kPlotMirrorCheck, MirrorNotifyProc);
    Bind(kPlotOriginLockCheck, OriginLockNotifyProc);
    Bind(kPlotChainCheck, ChainNotifyProc);
    Bind(kPlotUnitPopup, UnitPopupNotifyProc);
    Bind(kPlotTurnButton, TurnButtonNotifyProc, IconDrawProc);
    for (int32_t id = kPlotAlignFirst; id <= kPlotAlignLast; ++id) Bind(id, MoveButtonNotifyProc, IconDrawProc);
    Bind(kPlotFitButton, FitButtonNotifyProc, IconDrawProc);
    Bind(kPlotOriginalButton, OriginalButtonNotifyProc, IconDrawProc);
    Bind(kPlotBuildOrder, TilBuildOrderNotifyProc);
    Bind(kPlotTileMakeButton, TilMakeButtonNotifyProc);
    Bind(kPlotTileMarkCheck, TilMarkCheckBoxNotifyProc);
    BindTilingItems();
    if (gPlotDialogHooks.bindTomboItems != nullptr) gPlotDialogHooks.bindTomboItems(dialog);
    Bind(kPlotSeparationTab, SeparationTabNotifyProc, SeparationTabDrawProc, SeparationTabTrackProc, kTabStripMask);
    Bind(kPlotSeparationOption, SeparationOptionNotifyProc, IconDrawProc);
    // The separation list gets its mask, track proc and notify proc on its list object, not on the
    // item, so Bind cannot be used here.
    if (ADMItemRef listItem = Item(kPlotSeparationList)) {
        if (ADMListRef list = sADMItem->GetList(listItem)) {
            sADMList->SetMask(list, 0xFFFFFFFF);
            sADMList->SetTrackProc(list, SeparationListTrackProc);
            sADMList->SetNotifyProc(list, SeparationListNotifyProc);
        }
    }
    Bind(kPlotDragFrame, nullptr, SeparationDragFrameDrawProc);
    // The resize box only tracks; it has no notifier and no draw proc.
    Bind(kPlotResizeBox, nullptr, nullptr, ResizeBoxTrackProc, 0x00060006);
}

// The input limits and the units that do not follow the unit popup: a count has none and no decimals, a scale is
// in percent.
void RowLimits(const PlotItemRow& row) {
    ADMItemRef item = Item(row.item);
    if (item == nullptr) return;
    // For float fields, a NaN limit means there is no bound on that side. Count fields take both
    // limits as integers.
    const PlotItemLimits limits = PlotItemRowLimits(row);
    // Count fields return early, so they never receive percent units.
    if (row.kind == PlotFieldKind::kCount) {
        sADMItem->SetUnits(item, kADMNoUnits);
        sADMItem->SetPrecision(item, 0);
        sADMItem->SetMinIntValue(item, (ADMInt32)limits.minimum);
        sADMItem->SetMaxIntValue(item, (ADMInt32)limits.maximum);
        return;
    }
    if (!std::isnan(limits.minimum)) sADMItem->SetMinFloatValue(item, limits.minimum);
    if (!std::isnan(limits.maximum)) sADMItem->SetMaxFloatValue(item, limits.maximum);
    // Every other field keeps the units set by the unit popup.
    if (row.unit == PlotUnitClass::kPercent) sADMItem->SetUnits(item, kADMPercentUnits);
}

// The range 0 to kPlotAreaLimit - viewSize stops the view short of the end of the area. For
// example, a 600-point view steps by 20 per arrow click and by 300 per page click.
void ScrollLimits(int32_t id, int32_t viewSize) {
    ADMItemRef item = Item(id);
    if (item == nullptr) return;
    sADMItem->SetMinFloatValue(item, 0);
    sADMItem->SetMaxFloatValue(item, kPlotAreaLimit - (float)viewSize);
    sADMItem->SetSmallIncrement(item, (float)viewSize / 30);
    sADMItem->SetLargeIncrement(item, (float)viewSize * 0.5f);
}

// Scroll limits depend on g->artViewWidth and g->artViewHeight, so this must run after
// ResizePlotDlgItems has set them.
void InputLimitSet() {
    size_t count = 0;
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i) RowLimits(rows[i]);
    // The build order is a plain integer from 0 to 7, with no units.
    if (ADMItemRef item = Item(kPlotBuildOrder)) {
        sADMItem->SetUnits(item, kADMNoUnits);
        sADMItem->SetMinIntValue(item, 0);
        sADMItem->SetMaxIntValue(item, 7);
    }
    ScrollLimits(kPlotHorizontalScroll, g->artViewWidth);
    ScrollLimits(kPlotVerticalScroll, g->artViewHeight);
}

// Starts the unit popup at g->unit and the zoom popup at "100%". FillItems later writes the real
// zoom text.
void InitializePopup(ADMDialogRef dialog) {
    Exception(PopupInit(dialog, kPlotUnitPopup, g->unit, kUnitPopup, 1));
    Exception(PopupInit(dialog, kPlotZoomText, "100%", kZoomPopup, 1));
}

// The pictures of the dialog's picture buttons: normal, pressed (selected for the tool radios) and disabled; a
// zero keeps the item's own. The turn button starts at the unturned sheet.
struct IconRow {
    // One row per picture button: item id, then the picture ids for the normal, pressed and
    // disabled states.
    int32_t id, normal, pressed, disabled;
};
// Rows are keyed by raw item ids. SetIcon skips a row whose item the dialog lacks.
constexpr IconRow kIcons[] = {
    {5, 342, 343, 344}, {7, 339, 340, 341}, {9, 336, 337, 338},   {11, 345, 346, 347},  {59, 328, 332, 0},
    {61, 368, 377, 0},  {62, 369, 378, 0},  {63, 370, 379, 0},    {64, 371, 380, 0},    {65, 372, 381, 0},
    {66, 373, 382, 0},  {67, 374, 383, 0},  {68, 375, 384, 0},    {69, 376, 385, 0},    {71, 314, 315, 0},
    {73, 316, 317, 0},  {162, 152, 153, 0}, {166, 161, 160, 226}, {167, 209, 208, 225}, {168, 163, 162, 0},
    {169, 165, 164, 0}, {185, 453, 452, 0},
};

// Every listed button gets its normal and pressed pictures; only rows with a disabled id also get
// a disabled picture.
void SetIcon() {
    for (const IconRow& row : kIcons) {
        ADMItemRef item = Item(row.id);
        if (item == nullptr) continue;
        sADMItem->SetPictureID(item, row.normal);
        sADMItem->SetSelectedPictureID(item, row.pressed);
        if (row.disabled != 0) sADMItem->SetDisabledPictureID(item, row.disabled);
    }
    // BW3 models then get one picture for every state of two more items, so those items look the
    // same whether pressed or disabled.
    if (!IsBW3Model()) return;
    const int32_t pictures[][2] = {{151, 430}, {152, 431}};
    for (const auto& row : pictures) {
        ADMItemRef item = Item(row[0]);
        if (item == nullptr) continue;
        sADMItem->SetPictureID(item, row[1]);
        sADMItem->SetSelectedPictureID(item, row[1]);
        sADMItem->SetDisabledPictureID(item, row[1]);
    }
}

// The four tool radios sit at consecutive ids from kPlotArrowTool. Only the one matching
// g->previewTool is turned on; for example, a tool value of 2 turns on the third radio.
void SetToolValue() {
    for (int16_t tool = 0; tool < 4; ++tool) SetPlotItemOn(kPlotArrowTool + tool, g->previewTool == tool);
}

// Makes a heap copy of count records, or returns nullptr without allocating when records is null
// or count is not positive. An allocation failure is raised as kHostOutOfMemoryErr. The caller
// owns the copy and frees it with MyDisposePtr. It is a byte copy, so it suits only plain records.
template <class T>
T* CopyRecords(const T* records, int16_t count) {
    if (records == nullptr || count <= 0) return nullptr;
    T* copy = static_cast<T*>(MyNewPtr(sizeof(T) * (size_t)count));
    if (copy == nullptr) Exception(kHostOutOfMemoryErr);
    std::memcpy(copy, records, sizeof(T) * (size_t)count);
    return copy;
}

// The old backups are freed and nulled first. If a copy then throws, the globals hold null rather
// than freed memory.
void BackUpLists() {
    MyDisposePtr(g->layerListBackup);
    MyDisposePtr(g->colorListBackup);
    g->layerListBackup = nullptr;
    g->colorListBackup = nullptr;
    g->layerListBackup = CopyRecords(g->layerList, g->layerCount);
    g->colorListBackup = CopyRecords(g->colorList, g->colorCount);
}

// Copies the backups back over the live lists using the current counts, so it relies on layerCount
// and colorCount being what they were at backup time. A missing backup or missing list is skipped.
void RestoreLists() {
    if (g->layerListBackup != nullptr && g->layerList != nullptr)
        std::memcpy(g->layerList, g->layerListBackup, sizeof(LayerTableFormat) * (size_t)g->layerCount);
    if (g->colorListBackup != nullptr && g->colorList != nullptr)
        std::memcpy(g->colorList, g->colorListBackup, sizeof(ColorTableFormat) * (size_t)g->colorCount);
}

// The frame is stored as off for milling models, just as FillItems shows it off for them. The
// Initial button therefore never turns the frame on for those models.
void TakeSnapshot() {
    Snapshot& s = sSnapshot;
    s.originLock = g->originLock;
    s.frame = IsMilingModel() ? false : g->frame;
    s.cornerMark = g->cornerMark;
    s.centerMark = g->centerMark;
    s.frameMarginWidth = g->frameMarginWidth;
    s.frameMarginHeight = g->frameMarginHeight;
    s.tomboIDAuthenticateMode = g->tomboIDAuthenticateMode;
    s.tomboRepeatType = g->tomboRepeatType;
    s.tomboWidthRepeat = g->tomboWidthRepeat;
    s.tomboHeightRepeat = g->tomboHeightRepeat;
    s.tomboHazaiRepeat = g->tomboHazaiRepeat;
    s.tomboFirstSearchType = g->tomboFirstSearchType;
    s.tomboSecondSearchType = g->tomboSecondSearchType;
    s.tomboSizeAdjust = g->tomboSizeAdjust;
    s.tomboBWSearchType = g->tomboBWSearchType;
    s.tomboReverseMode = g->tomboReverseMode;
    s.tomboReverseType = g->tomboReverseType;
    s.separationType = g->separation;
    s.tileShowSize = g->tilShowSize;
    s.tilMark = g->tilMark;
    s.horizontalOrigin = g->layoutOriginX;
    s.verticalOrigin = g->layoutOriginY;
    s.horizontalSpace = g->horizontalSpace;
    s.verticalSpace = g->verticalSpace;
    s.markSize = g->markSize;
    s.tilOverlap = g->tilOverlap;
    s.tilMarkSize = g->tilMarkSize;
    s.tilCutMargin = g->tilCutMargin;
    s.tilBuildOrder = g->tilBuildOrder;
    std::memcpy(s.unit, g->unit, sizeof s.unit);
}

// Writes back every snapshot field except the origin and spacing, which InitialItem handles
// itself. It also resets view state that is not in the snapshot: the tombo cut area to 1, and the
// display tab, tool and list columns to 0.
void RestoreSnapshotRest() {
    const Snapshot& s = sSnapshot;
    g->originLock = s.originLock;
    g->frame = s.frame;
    g->cornerMark = s.cornerMark;
    g->centerMark = s.centerMark;
    g->frameMarginWidth = s.frameMarginWidth;
    g->frameMarginHeight = s.frameMarginHeight;
    g->tomboIDAuthenticateMode = s.tomboIDAuthenticateMode;
    g->tomboRepeatType = s.tomboRepeatType;
    g->tomboWidthRepeat = s.tomboWidthRepeat;
    g->tomboHeightRepeat = s.tomboHeightRepeat;
    g->tomboHazaiRepeat = s.tomboHazaiRepeat;
    g->tomboFirstSearchType = s.tomboFirstSearchType;
    g->tomboSecondSearchType = s.tomboSecondSearchType;
    g->tomboSizeAdjust = s.tomboSizeAdjust;
    g->tomboBWSearchType = s.tomboBWSearchType;
    g->tomboReverseMode = s.tomboReverseMode;
    g->tomboReverseType = s.tomboReverseType;
    g->separation = s.separationType;
    g->tilShowSize = s.tileShowSize;
    g->tilMark = s.tilMark;
    g->markSize = s.markSize;
    g->tilOverlap = s.tilOverlap;
    g->tilMarkSize = s.tilMarkSize;
    g->tilCutMargin = s.tilCutMargin;
    g->tilBuildOrder = s.tilBuildOrder;
    g->tomboCutArea = 1;
    g->dispTab = 0;
    g->previewTool = 0;
    g->colorListColumn = g->layerListColumn = 0;
    std::memcpy(g->unit, s.unit, sizeof g->unit);
}

// The order of the tests decides the kind. Milling is tested first, the exact BW3 cutter tag
// before the general BW test, and print-and-cut together with Cut6/Cut7 before either alone. For
// example, a print-and-cut model that is also Cut6/Cut7 gives 6, not 4 or 5. A model matching none
// gives 0.
int16_t CutConditionKind() {
    if (IsMilingModel()) return 2;
    if (std::strcmp(g->plotter, "<kBW3Cut>") == 0) return 3;
    if (IsBWModel()) return 1;
    if (IsPrintCutModel() && IsCut6Cut7Model()) return 6;
    if (IsPrintCutModel()) return 4;
    if (IsCut6Cut7Model()) return 5;
    return 0;
}

// Writes the values held in g into the items. The vertical scroll starts at its maximum. The
// horizontal scroll starts at 0 for a left-bottom origin and at its maximum otherwise.
void FillItems() {
    char text[32];
    FormatZoomText(g->zoom, text, sizeof text);
    if (ADMItemRef zoom = Item(kPlotZoomText)) sADMItem->SetText(zoom, text);
    if (ADMItemRef v = Item(kPlotVerticalScroll)) sADMItem->SetFloatValue(v, sADMItem->GetMaxFloatValue(v));
    if (ADMItemRef h = Item(kPlotHorizontalScroll))
        sADMItem->SetFloatValue(h, IsLeftBottomOrigin() ? 0 : sADMItem->GetMaxFloatValue(h));
    SetToolValue();
    // The offscale icon shows only when the job is offscale and tombo mode is off.
    ShowPlotItem(kPlotOffscaleIcon, IsOffscale() && !IsTomboMode());

    size_t count = 0;
    const PlotItemRow* rows = PlotItemRows(&count);
    for (size_t i = 0; i < count; ++i) {
        const PlotItemRow& row = rows[i];
        // A stored value beyond its item's limits (a repeat count of a roll cutter on a cutting table, say) is
        // the item's nearest limit in g too: the job gets what the item shows.
        KeepPlotItemRowInLimits(row);
        // Count rows read an integer member of g through the row's member pointer. Rows flagged
        // showsWhenEmpty get a raw float value; all other rows go through SetValue.
        if (row.kind == PlotFieldKind::kCount)
            SetInt(row.item, g->*(row.count));
        else if (!row.showsWhenEmpty)
            SetValue(Item(row.item), PlotItemRowValue(row));
        else if (ADMItemRef item = Item(row.item))
            sADMItem->SetFloatValue(item, PlotItemRowValue(row));
    }
    SetInt(kPlotBuildOrder, g->tilBuildOrder);

    SetPlotItemOn(kPlotFrameCheck, IsMilingModel() ? false : g->frame);
    SetPlotItemOn(kPlotCenterMarkCheck, g->centerMark);
    SetPlotItemOn(kPlotCornerMarkCheck, g->cornerMark);
    SetPlotItemOn(kPlotMirrorCheck, g->mirror);
    SetPlotItemOn(kPlotOriginLockCheck, g->originLock);
    SetPlotItemOn(kPlotChainCheck, g->chainLock == 0);  // ticked: proportions kept (the stored 0 means linked)
    SetPlotItemOn(kPlotTileShowSizeCheck, g->tilShowSize);
    SetPlotItemOn(kPlotTileMarkCheck, g->tilMark);
    if (ADMItemRef item = Item(kPlotTileMarkCheck)) sADMItem->Enable(item, !IsMilingModel());
    SetPlotItemOn(kTomboIDModeCheck, g->tomboIDAuthenticateMode);
    SetPlotItemOn(kTomboRollRadio, !g->tomboRepeatType);
    SetPlotItemOn(kTomboHazaiRadio, g->tomboRepeatType);
    // The search radios sit at 133 to 137 and 139 to 143. For example, a first search type of 3
    // turns on item 135 and turns off the other four.
    for (int32_t n = 1; n <= 5; ++n) {
        SetPlotItemOn(132 + n, g->tomboFirstSearchType == n);
        SetPlotItemOn(138 + n, g->tomboSecondSearchType == n);
    }
    SetPlotItemOn(kTomboSizeAdjustCheck, g->tomboSizeAdjust);
    // Only types 1, 2 and 5 have radios; any other value leaves all three off.
    SetPlotItemOn(kTomboBWSearchOne, g->tomboBWSearchType == 1);
    SetPlotItemOn(kTomboBWSearchTwo, g->tomboBWSearchType == 2);
    SetPlotItemOn(kTomboBWSearchFive, g->tomboBWSearchType == 5);
    SetPlotItemOn(kTomboReverseModeCheck, g->tomboReverseMode);
    SetPlotItemOn(kTomboMarkCutRadio, !g->tomboReverseType);
    SetPlotItemOn(kTomboReverseCutRadio, g->tomboReverseType);

    ShowPlotItem(kPlotChainPicture1, IsChainLock());
    ShowPlotItem(kPlotChainPicture2, IsChainLock());
    if (ADMItemRef item = Item(kPlotTileMarkSize)) sADMItem->Enable(item, g->tilMark);
    if (ADMItemRef item = Item(kPlotDragFrame)) sADMItem->Enable(item, false);
    // Running the notifiers of these items updates the items that depend on them, as if the person
    // had changed them, now that every value has been written.
    Exception(PopupInit(g->plotDialog, kPlotUnitPopup, g->unit, kUnitPopup, 0));
    for (int32_t id :
         {kPlotSeparationTab, kPlotUnitPopup, kPlotFrameCheck, kPlotBuildOrder, kPlotOptionTab, kPlotDisplayTab})
        NotifyPlotItem(id);
}

}  // namespace

// Depends only on g->plotter. DeriveJobFields calls it before anything reads the origin side.
void DerivePlotterOrigin() {
    // Roll cutters, the milling table, the BW3 cutter and the other right-origin plotter put their
    // origin at the right bottom of the sheet; cutting tables, print-and-cut models and the other
    // left-origin plotter at the left bottom.
    g->leftBottomOrigin = !(IsRZModel() || IsMilingModel() || std::strcmp(g->plotter, "<kOtherPlotterRight>") == 0 ||
                            std::strcmp(g->plotter, "<kBW3Cut>") == 0);
}

// For milling models, tombo reverse and tile marks are cleared before TakeSnapshot runs, so the
// Initial button also restores them as off.
void DeriveJobFields() {
    DerivePlotterOrigin();
    if (IsMilingModel()) {
        g->tomboReverseMode = false;
        g->tilMark = false;
    }
    SetCutConditionType(CutConditionKind());
}

// With true, it derives the job fields, takes the snapshot and backs up the lists when the dialog
// opens. With false, it returns the dialog to that snapshot. Both paths end in FillItems, so the
// items always show the resulting g.
void InitialItem(bool takeSnapshot) {
    if (takeSnapshot) {
        DeriveJobFields();
        TakeSnapshot();
        BackUpLists();
    } else {
        RestoreLists();
        // Scale, chain, mirror, repeat, zoom, scroll, turn and option tab go to fixed starting
        // values, not to snapshot values.
        g->scaleX = g->scaleY = 100;
        g->chainLock = 0;
        g->chainRatio = 1;
        g->mirror = false;
        g->repeatCountH = g->repeatCountV = 1;
        g->layoutOriginX = sSnapshot.horizontalOrigin;
        g->layoutOriginY = sSnapshot.verticalOrigin;
        g->horizontalSpace = sSnapshot.horizontalSpace;
        g->verticalSpace = sSnapshot.verticalSpace;
        // g->initialZoom is recorded after the first zoom in PlotDlgInitProc, so this returns to
        // the zoom the dialog first showed.
        g->zoom = g->initialZoom;
        g->scrollX = g->scrollY = 0;
        g->turnAngle = 0;
        g->optionTab = 0;
        // The object size is recalculated with turnAngle already 0, before RestoreSnapshotRest and
        // FillItems use it.
        CalcObjectSize(0);
        RestoreSnapshotRest();
        // turnAngle is 0 again, so the turn button gets back its unturned pictures.
        if (ADMItemRef turn = Item(kPlotTurnButton)) {
            sADMItem->SetPictureID(turn, 328);
            sADMItem->SetSelectedPictureID(turn, 332);
        }
    }
    FillItems();
}

// If the sheet was already read, the read behaviour runs again on the sheet button; otherwise the
// caution icon marks the size as unread.
void InitializeSheetSize() {
    if (g->sheetRead) {
        ReadSheetSizeBehavior(Item(kPlotSheetButton));
    } else {
        ShowPlotItem(kPlotSheetCautionIcon, true);
    }
}

// The order of steps matters. g->plotDialog and the item cache come before anything looks up
// items. The bounds come before the resize, and the resize before the limits, which read the
// preview size. Limits and popups come before InitialItem fills in the values. The first zoom
// comes last, and it is recorded as initialZoom.
ASErr PlotDlgInitProc(ADMDialogRef dialog) {
    g->plotDialog = dialog;
    MakeDialog(dialog, OriginLayoutID());
    MakeDialog(dialog, kPlotDlgID);
    SetPlotItemRef(dialog);
    ChangeFontSize();
    AdjustDialogBounds(dialog);
    ResizePlotDlgItems(dialog);
    if (ADMItemRef version = Item(kPlotVersionText)) sADMItem->SetText(version, kVersionText);
    ShowPlotterNameAndIcon();
    // Id 0 leaves the dialog with no cancel item and no default item.
    sADMDialog->SetCancelItemID(dialog, 0);
    sADMDialog->SetDefaultItemID(dialog, 0);
    ShowPlotItem(kPlotDefaultOK, false);  // the dialog closes through Plot and Close only
    SetDialogTitle(dialog);
    ObjectEmptyCheck();
    SetCallBackProc(dialog);
    InitializeSheetSize();
    CalcObjectSize(0);
    InputLimitSet();
    InitializePopup(dialog);
    SetIcon();
    SetToolValue();
    InitialItem(true);
    // The stored first-view choice picks which zoom item to trigger. Any other value keeps g->zoom
    // as it is.
    if (std::strcmp(g->initDispType, "<kInitDispSheetSizeRadio>") == 0) {
        NotifyPlotItem(kPlotZoomSheet);
    } else if (std::strcmp(g->initDispType, "<kInitDispSheetWidthRadio>") == 0) {
        NotifyPlotItem(kPlotZoomSheetWidth);
    } else if (std::strcmp(g->initDispType, "<kInitDispObjectSizeRadio>") == 0) {
        NotifyPlotItem(kPlotZoomLayout);
    }
    g->initialZoom = g->zoom;
    if (ADMItemRef version = Item(kPlotVersionText)) sADMItem->Activate(version, true);
    return kNoErr;
}

// Records the current selection, builds the path set and runs the modal dialog. Afterwards it
// undoes the document changes and restores the selection, unless the tile image was separated.
// Errors raised inside the frame come back as a code and take the cleanup path below.
void PlotDlg(bool selectedOnly) {
    AIArtSet saved = nullptr;
    const int32_t error = WithExceptionFrame([&] {
        g->selectPlot = selectedOnly;
        InitializeGlobalForPlotDlg();
        uint64_t count = 0;
        Exception(GetSelectedArt(&saved, &count));
        Exception(MakePathSet());
        if (g->layerCount == 0) {
            // Plot Selected Paths... with nothing of the selection to cut: the person is told what to select, or
            // that Plot... takes every path.
            if (selectedOnly) NoteErrorCause(kNoDataErr, "<kNoSelectedDataErrMsg>");
            // Raised for both commands; only Plot Selected Paths adds the note telling the person
            // what to select.
            Exception(kNoDataErr);
        }
        sADMDialog->Modal(g->pluginRef, kPlotDialogName, kPlotDialogHostID, kADMModalDialogStyle, PlotDlgInitProc,
                          nullptr);
        EndTomboModeAtClose();
        g->plotDialog = nullptr;
        std::memset(g->plotItemRef, 0, sizeof g->plotItemRef);
        // When the tile image was separated, the document changes are kept and nothing is undone.
        if (!g->tileImageSeparated) {
            Exception(DisposePathHandle());
            sAIUndo->UndoChanges();
            Exception(RenewalSelectState());
            Exception(DeselectAll());
            Exception(ReselectArt(saved));
        }
    });
    // Cleared again outside the frame, because an error inside it may have skipped the same
    // clearing after Modal.
    g->plotDialog = nullptr;
    std::memset(g->plotItemRef, 0, sizeof g->plotItemRef);
    ForgetPreviewPicture();
    // On error, the same cleanup runs with its results left unchecked, so one failing step does
    // not stop the ones after it.
    if (error != 0) {
        DisposePathHandle();
        // A user cancel ends quietly; any other error is shown to the person.
        if (error != kUserCanceledErr) ErrorAlert(error);
        sAIUndo->UndoChanges();
        // The selection is restored only if GetSelectedArt produced a set before the error.
        if (saved != nullptr) {
            RenewalSelectState();
            DeselectAll();
            ReselectArt(saved);
        }
    }
    // The saved selection is the command's own: it goes on every path.
    if (saved != nullptr) DisposeArtSet(&saved);
}
