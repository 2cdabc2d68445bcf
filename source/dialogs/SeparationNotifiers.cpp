// Notify procedures of the plot dialog that separate the job and end it: the separation tab strip and list,
// the option menu, the tile make button and the End button with the settings it stores.
#include <cstring>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "CautionDialogs.h"
#include "CutConditionSelection.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotDialogRoads.h"
#include "PlotLists.h"
#include "Predicates.h"
#include "Preferences.h"
#include "Tiling.h"
#include "TomboMode.h"

namespace {

// The list kind shown before the tile list was made.
uint8_t saveListType = 0;

// Every item lookup in this file goes through PlotItemRef, so a missing item comes back as
// whatever PlotItemRef gives, and callers below test for nullptr before use.
ADMItemRef SeparationItem(int32_t id) { return PlotItemRef(id); }

// The copy fields show the original size scaled by the percentages scaleX and scaleY; callers pass
// false where only the whole size has changed, so the copy fields keep their values.
void ShowSeparationSizes(bool copySize) {
    if (copySize) {
        SetValue(SeparationItem(kPlotCopyWidth), g->scaleX / 100 * g->originalWidth);
        SetValue(SeparationItem(kPlotCopyHeight), g->scaleY / 100 * g->originalHeight);
    }
    SetValue(SeparationItem(kPlotWholeWidth), g->objectWidth);
    SetValue(SeparationItem(kPlotWholeHeight), g->objectHeight);
}

// Yields nullptr when the list item cannot be found, so every caller must check before walking
// entries.
ADMListRef SeparationList() {
    ADMItemRef item = SeparationItem(kPlotSeparationList);
    return item != nullptr ? sADMItem->GetList(item) : nullptr;
}

// Only marks each entry for redraw; with no list, nothing happens.
void InvalidateEntries() {
    ADMListRef list = SeparationList();
    if (list == nullptr) return;
    for (ADMInt32 i = 0, n = sADMList->NumberOfEntries(list); i < n; ++i)
        if (ADMEntryRef entry = sADMList->IndexEntry(list, i)) sADMEntry->Invalidate(entry);
}

// The list kind picks the array; anything that is neither a layer nor a tile list is treated as
// the colour list.
void SetAllInUse(bool inUse) {
    if (IsLayerList()) {
        for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = inUse;
    } else if (IsTileList()) {
        for (int16_t i = 0; i < g->tileCount; ++i) g->tileList[i].output = inUse;
    } else {
        for (int16_t i = 0; i < g->colorCount; ++i) g->colorList[i].output = inUse;
    }
}

// Any list that is not the colour list gets the layer column, tile lists included; the option menu
// only reaches this for colour or layer lists.
int16_t* ShownColumn() { return IsColorList() ? &g->colorListColumn : &g->layerListColumn; }

// Switches the shown list's condition column to `column` (or back to none when it is shown already), gives
// every entry the column's default and, the first times, says what the column means for this plotter.
void ChangeColumn(int16_t column, CautionID plotterCaution, CautionID defaultCaution) {
    int16_t* shown = ShownColumn();
    *shown = *shown == column ? 0 : column;
    // All entries' conditions are reset before the redraw, so the new column starts from its
    // defaults.
    ResetCutConditionAll();
    if (ADMItemRef tab = SeparationItem(kPlotSeparationTab)) sADMItem->Invalidate(tab);
    InvalidateEntries();
    // The explanation is given only when the column has just been turned on, the check preference
    // is still set and the model is not a milling model.
    if (*shown != column || !g->cutConditionCheck || IsMilingModel()) return;
    bool showAgain = true;
    if ((IsBW3Model() && !IsMilingModel()) || IsPrintCutModel())
        Caution2(plotterCaution, &showAgain, false);
    else
        Caution2(defaultCaution, &showAgain, false);
    // The caution's show-again answer becomes the preference, so once it is declined the
    // explanation stops appearing.
    g->cutConditionCheck = showAgain;
    Exception(PutBooleanPreference("CutConditionCheck", g->cutConditionCheck));
}

}  // namespace

// The list kind decides both the entry drawing procedure and how the list is filled. After that,
// emptiness and object size are recomputed before the size fields and the preview are refreshed. A
// null item skips only the final redraw.
void SeparationTabBehavior(ADMItemRef item) {
    ADMListRef list = SeparationList();
    if (list != nullptr) {
        if (IsColorList()) {
            sADMList->SetDrawProc(list, ColorEntryDrawProc);
            ColorSeparation(list, true);
        } else if (IsLayerList()) {
            sADMList->SetDrawProc(list, LayerEntryDrawProc);
            LayerSeparation(list);
        } else {
            sADMList->SetDrawProc(list, TileEntryDrawProc);
            TileSeparation(list);
        }
    }
    ObjectEmptyCheck();
    CalcObjectSize(kPlotSeparationTab);
    ShowSeparationSizes(true);
    NotifyPlotItem(kPlotPreview);
    if (item != nullptr) sADMItem->Invalidate(item);
}

void SeparationTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // The default notify runs first, so the tab's new value is in place before the behaviour reads
    // the list kind.
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        SeparationTabBehavior(item);
    });
}

// The popup of one entry's condition: every procedure runs in a frame of its own, this one too.
void SeparationListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier) {
    RunHandler([&] {
        sADMEntry->DefaultNotify(entry, notifier);
        // Only a user's change on an entry that still carries user data opens the condition popup.
        if (!IsUserChanged(notifier) || sADMEntry->GetUserData(entry) == nullptr) return;
        ADMRect list{}, bounds{};
        sADMItem->GetBoundsRect(SeparationItem(kPlotSeparationList), &list);
        sADMEntry->GetBoundsRect(entry, &bounds);
        // Entry bounds are taken relative to the list, so the entry's bottom is offset by the
        // list's top. The popup opens 194 points right of the list's left edge and 4 points below
        // the entry.
        const ADMPoint point{list.left + 194, list.top + bounds.bottom + 4};
        sADMEntry->SetUserData(entry, nullptr);
        // The error is held until the entry has been redrawn, so a failing selection still leaves
        // the entry repainted before Exception raises it.
        const int32_t error = SelectCutCondition(sADMEntry->GetIndex(entry), &point);
        sADMEntry->Invalidate(entry);
        Exception(error);
    });
}

void SeparationOptionNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // Declared outside the handler so the menu can be destroyed after an early return or a raised
    // error.
    ADMListRef menu = nullptr;
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        if (!IsUserChanged(notifier)) return;
        Exception(sADMBasic->CreateMenu(&menu));
        // Ids count up from 1 for every entry, separators included.
        int32_t nextID = 1;
        auto add = [&](const char* tag) {
            ADMEntryRef entry = sADMEntry->Create(menu);
            sADMEntry->SetID(entry, nextID++);
            if (tag == nullptr)
                sADMEntry->MakeSeparator(entry, true);
            else
                sADMEntry->SetText(entry, Tag2Msg(tag));
            return entry;
        };
        const bool colours = IsColorList(), layers = IsLayerList();
        ADMEntryRef selectAll = add(colours  ? "<kAllColorSelectText>"
                                    : layers ? "<kAllLayerSelectText>"
                                             : "<kAllTileSelectText>");
        ADMEntryRef resetAll = add(colours  ? "<kAllColorResetText>"
                                   : layers ? "<kAllLayerResetText>"
                                            : "<kAllTileResetText>");
        ADMEntryRef media = nullptr, tool = nullptr, edit = nullptr;
        // Condition entries are offered only when the current command language carries cut
        // conditions, and never for the tile list.
        const bool columns = CurrentCommandLanguage().cutConditions && !IsTileList();
        if (columns) {
            add(nullptr);
            media = add(colours ? "<kMediaSelectColorText>" : "<kMediaSelectLayerText>");
            // A check mark shows which column is current; with column 0, neither entry is checked.
            if (*ShownColumn() == 1) sADMEntry->Check(media, true);
            // Milling models get no tool entry, so tool stays nullptr and cannot match a chosen
            // entry.
            if (!IsMilingModel()) {
                tool = add(colours ? "<kToolSelectColorText>" : "<kToolSelectLayerText>");
                if (*ShownColumn() == 2) sADMEntry->Check(tool, true);
            }
            add(nullptr);
            edit = add("<kMediaEditText>");
        }
        // Condition names are appended only while a column is shown; choosing one applies it to
        // every entry.
        if (columns && *ShownColumn() != 0) {
            add(nullptr);
            AddCutConditionMenu(menu, &nextID, false, nullptr);
        }
        ADMRect bounds{};
        sADMItem->GetBoundsRect(item, &bounds);
        const ADMPoint where{bounds.right, bounds.bottom};
        Exception(sADMBasic->DisplayMenu(menu, g->plotDialog, &where));
        ADMEntryRef chosen = sADMList->GetActiveEntry(menu);
        // Dismissing the menu without a choice changes nothing.
        if (chosen == nullptr) return;
        if (chosen == selectAll || chosen == resetAll) {
            SetAllInUse(chosen == selectAll);
            ADMItemRef listItem = SeparationItem(kPlotSeparationList);
            ADMRect listBounds{};
            sADMItem->GetBoundsRect(listItem, &listBounds);
            sADMItem->SetBoundsRect(listItem, &listBounds);
            InvalidateEntries();
            ObjectEmptyCheck();
            CalcObjectSize(kPlotSeparationList);
            // For the tile list, only the whole size is refreshed.
            ShowSeparationSizes(!IsTileList());
            NotifyPlotItem(kPlotPreview);
        } else if (chosen == media) {
            ChangeColumn(1, 24, 23);
        } else if (chosen == tool) {
            ChangeColumn(2, 26, 25);
        } else if (chosen == edit) {
            Exception(OpenMediaEditor());
            if (IsMediaSelectedList()) CheckCutConditionExist();
            InvalidateEntries();
        } else {
            // Any other entry is a condition name: at most 64 characters are read, leaving room
            // for the terminator in the 65-byte buffer.
            char text[65] = "";
            sADMEntry->GetText(chosen, text, 64);
            SetCutConditionAll(text);
            InvalidateEntries();
        }
    });
    // A failure to destroy the menu is reported through a handler frame of its own, after the
    // first frame has finished.
    if (menu != nullptr) {
        const int32_t destroyed = sADMBasic->DestroyMenu(menu);
        if (destroyed != 0) RunHandler([&] { Exception(destroyed); });
    }
}

// The make button reads as make in set-up mode and as cancel otherwise. The item groups are shown
// for set-up mode and for tile list mode, and the layout is redone after they change visibility.
void DisplayTileMode() {
    const bool setup = IsTileSetupMode(), tiles = IsTileListMode();
    if (ADMItemRef make = SeparationItem(kPlotTileMakeButton))
        sADMItem->SetText(make, Tag2Msg(setup ? "<kTileMakeButton>" : "<kCancelButton>"));
    for (int32_t id = 85; id <= 96; ++id) ShowPlotItem(id, setup);
    for (int32_t id = 98; id <= 101; ++id) ShowPlotItem(id, tiles);
    for (int32_t id = 59; id <= 70; ++id) ShowPlotItem(id, tiles);
    TilingLayout();
    for (int32_t id : {26, 28, 31, 33, 167, 5}) EnablePlotItem(id, setup);
    // In tile list mode the direct arrow tool is replaced by the arrow tool, notified as if it had
    // been pressed.
    if (tiles && IsDirectArrowTool()) {
        if (ADMItemRef arrow = SeparationItem(kPlotArrowTool)) sADMItem->SetBooleanValue(arrow, true);
        if (ADMItemRef direct = SeparationItem(kPlotDirectArrowTool)) sADMItem->SetBooleanValue(direct, false);
        NotifyPlotItem(kPlotArrowTool);
    }
    if (ADMItemRef tab = SeparationItem(kPlotOptionTab)) sADMItem->Invalidate(tab);
}

void TilMakeButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    // The mode before the press, put back if anything in the frame fails.
    const int16_t kept = g->plotDlgMode;
    const int32_t error = WithExceptionFrame([&] {
        sADMItem->DefaultNotify(item, notifier);
        if (IsTileSetupMode()) {
            // The list kind in force before the tile list is saved here and restored when the
            // tiles are disposed. The list kind 2 is the tile list.
            saveListType = g->separation;
            Exception(SeparateTileImage());
            g->separation = 2;
            NotifyPlotItem(kPlotSeparationTab);
            // The mode becomes 3 after tiles are made and 2 after they are disposed, and the
            // controls follow through DisplayTileMode.
            g->plotDlgMode = 3;
        } else {
            Exception(DisposeTile());
            g->separation = saveListType;
            NotifyPlotItem(kPlotSeparationTab);
            g->plotDlgMode = 2;
        }
        DisplayTileMode();
    });
    if (error == 0) return;
    g->plotDlgMode = kept;
    // A user cancel only restores the mode; every other error is shown. kUnknownErr2 also ends the
    // dialog through the End button.
    if (error != kUserCanceledErr) ErrorAlert(error);
    if (error == kUnknownErr2) NotifyPlotItem(kPlotEndButton);
}

void PlotDlgOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    RunHandler([&] {
        sADMItem->DefaultNotify(item, notifier);
        // The modal end is requested first; the preferences below are then written, and the first
        // failing one stops the rest.
        sADMDialog->EndModal(g->plotDialog, kPlotEndButton, true);
        EndTomboModeAtClose();
        Exception(PutStringPreference("Unit", g->unit));
        Exception(PutBooleanPreference("Frame", g->frame));
        Exception(PutBooleanPreference("CenterMark", g->centerMark));
        Exception(PutBooleanPreference("CornerMark", g->cornerMark));
        Exception(PutBooleanPreference("Mirror", g->mirror));
        Exception(PutBooleanPreference("OriginLock", g->originLock));
        // The list kind keeps its byte: 2 when the dialog ends on the tile list.
        Exception(PutBytePreference("Separation", g->separation));
        Exception(PutBooleanPreference("TomboIDAuthenticateMode", g->tomboIDAuthenticateMode));
        Exception(PutBooleanPreference("TomboRepeatType", g->tomboRepeatType));
        Exception(PutBooleanPreference("TomboReverseMode", g->tomboReverseMode));
        Exception(PutBooleanPreference("TomboReverseType", g->tomboReverseType));
        Exception(PutBooleanPreference("TomboSizeAdjust", g->tomboSizeAdjust));
        Exception(PutFloatPreference("FrameMarginWidth", g->frameMarginWidth));
        Exception(PutFloatPreference("FrameMarginHeight", g->frameMarginHeight));
        Exception(PutFloatPreference("MarkSize", g->markSize));
        Exception(PutFloatPreference("HorizontalSpace", g->horizontalSpace));
        Exception(PutFloatPreference("VerticalSpace", g->verticalSpace));
        Exception(PutBooleanPreference("TilShowSize", g->tilShowSize));
        Exception(PutFloatPreference("TilOverlap", g->tilOverlap));
        Exception(PutFloatPreference("TilMarkSize", g->tilMarkSize));
        Exception(PutFloatPreference("TilCutMargin", g->tilCutMargin));
        Exception(PutBooleanPreference("TilMark", g->tilMark));
        Exception(PutIntegerPreference("TilBuildOrder", g->tilBuildOrder));
        Exception(PutIntegerPreference("TomboWidthRepeat", g->tomboWidthRepeat));
        Exception(PutIntegerPreference("TomboHeightRepeat", g->tomboHeightRepeat));
        Exception(PutIntegerPreference("TomboHazaiRepeat", g->tomboHazaiRepeat));
        Exception(PutIntegerPreference("TomboFirstSearchType", g->tomboFirstSearchType));
        Exception(PutIntegerPreference("TomboSecondSearchType", g->tomboSecondSearchType));
        Exception(PutIntegerPreference("TomboBWSearchType", g->tomboBWSearchType));
        // The dialog's bounds are read into g before being stored, so the next opening can restore
        // its place.
        sADMDialog->GetBoundsRect(g->plotDialog, &g->dialogBounds);
        Exception(PutRectPreference("DialogBounds", &g->dialogBounds));
    });
}
