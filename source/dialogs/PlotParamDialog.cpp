// The plot-parameter dialog: cut-condition source, tool, speed, pressure, offset and the options of the job.
#include "PlotParamDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ADMEntry.h"
#include "ADMList.h"
#include "CautionDialogs.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "ConditionValues.h"
#include "CutPreview.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "FieldLimits.h"
#include "Globals.h"
#include "Language.h"
#include "OptionDialogs.h"
#include "PopupTables.h"
#include "Predicates.h"
#include "Preferences.h"
#include "TabStripKeys.h"
#include "ToolDialog.h"

namespace {

// Tool names and condition names as the dialog reads them.
constexpr size_t kToolNameLength = 32;
// Popup texts and store names are read through 128-byte buffers; g->plotTool is always written
// with kToolNameLength + 1 as the size.
constexpr size_t kNameBufferSize = 128;

void Show(ADMDialogRef dialog, int32_t id, bool shown) { sADMItem->Show(DialogItem(dialog, id), shown); }
void Enable(ADMDialogRef dialog, int32_t id, bool enabled) { sADMItem->Enable(DialogItem(dialog, id), enabled); }
void SetOn(ADMDialogRef dialog, int32_t id, bool on) { sADMItem->SetBooleanValue(DialogItem(dialog, id), on); }

// The milling model sorts the whole job unless its list chooses media per entry.
bool SortEachAllowed() { return !(IsMilingModel() && !IsMediaSelectedList()); }

// Exactly one radio is on for a type of 0, 1 or 2; any other type leaves all three off.
void SetConditionRadios(ADMDialogRef dialog) {
    SetOn(dialog, kPPPlotterRadio, g->cutConditionType == 0);
    SetOn(dialog, kPPNamedRadio, g->cutConditionType == 1);
    SetOn(dialog, kPPCustomRadio, g->cutConditionType == 2);
}

// Editing the tool or a value makes the condition a custom one.
void SwitchToCustom(ADMDialogRef dialog) {
    // The radios first show the current type. Then the custom radio is set and sent a user change,
    // which runs CutConditionRadioNotifyProc: that sets the type to 2, clears the other radios and
    // enables the custom fields.
    SetConditionRadios(dialog);
    ADMItemRef custom = DialogItem(dialog, kPPCustomRadio);
    sADMItem->SetBooleanValue(custom, true);
    sADMItem->SendNotify(custom, kADMUserChangedNotifier);
}

// The model checks come before the condition type, and any type other than BW3 or PXR gets the BW
// menu.
short ToolMenuKind() {
    if (IsCut6Cut7Model()) return kRZGXIIIToolPopup;
    if (IsRZCutCondition()) return kRZToolPopup;
    const int16_t kind = GetCutConditionType();
    if (kind == kCutConditionBW3) return kBW3ToolPopup;
    if (kind == kCutConditionPXR) return kPXRToolPopup;
    return kBWToolPopup;
}

// The custom fields take the limits of the current condition type's fields, as the tool dialog does.
struct Limits {
    ConditionFieldRange speed, press, offset;
};
Limits LimitsOfModel() {
    const int16_t type = GetCutConditionType();
    return {ConditionFieldRangeOrCuttingTable(type, kFieldSpeed), ConditionFieldRangeOrCuttingTable(type, kFieldPress),
            ConditionFieldRangeOrCuttingTable(type, kFieldOffset)};
}

// The micro joints' fields: joints a path, and their length and height in millimetres.
constexpr ConditionFieldRange kJointNumberRange{1, 10}, kJointLengthRange{0.5, 500}, kJointHeightRange{0.1, 10};

// A value as a field of those limits shows it: the nearer limit for one beyond them (a value that is no number
// for the lower one).
float Within(float value, const ConditionFieldRange& range) {
    return ClampToLimits(value, (float)range.low, (float)range.high);
}
int32_t WholeWithin(int32_t value, const ConditionFieldRange& range) {
    // The limits are rounded inward, and the upper one never falls below the lower. With {0.5,
    // 10.7}, 12 clamps to 10 and 0 to 1, while {3.2, 3.5} pins every value to 4.
    const int32_t low = (int32_t)std::ceil(range.low);
    return std::clamp(value, low, std::max(low, (int32_t)std::floor(range.high)));
}

// The number fields hold what they show within their limits, and the job sends g: g takes what they will show.
// A custom speed stored on a faster model is the current model's fastest, not a speed it shows one way and
// cuts another.
void KeepPlotParamsInLimits() {
    const Limits limits = LimitsOfModel();
    g->plotSpeed = WholeWithin(g->plotSpeed, limits.speed);
    g->plotPress = WholeWithin(g->plotPress, limits.press);
    g->plotOffset = Within(g->plotOffset, limits.offset);
    g->microJointNumber = WholeWithin(g->microJointNumber, kJointNumberRange);
    g->microJointLength = Within(g->microJointLength, kJointLengthRange);
    g->microJointHeight = Within(g->microJointHeight, kJointHeightRange);
}

void SetPlainNumber(ADMItemRef item, const ConditionFieldRange& range, int32_t precision) {
    sADMItem->SetUnits(item, kADMNoUnits);
    sADMItem->SetPrecision(item, precision);
    sADMItem->SetMinFloatValue(item, (float)range.low);
    sADMItem->SetMaxFloatValue(item, (float)range.high);
}

const char* ActiveEntryText(ADMItemRef popup, char* text, size_t size) {
    // The text is empty when the popup has no list or no active entry.
    text[0] = '\0';
    ADMListRef list = sADMItem->GetList(popup);
    ADMEntryRef entry = list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
    if (entry != nullptr) sADMEntry->GetText(entry, text, (ADMInt32)size);
    return text;
}

int32_t ActiveEntryIndex(ADMItemRef popup) {
    ADMListRef list = sADMItem->GetList(popup);
    ADMEntryRef entry = list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
    // Returns -1 when the popup has no list or no active entry.
    return entry != nullptr ? sADMEntry->GetIndex(entry) : -1;
}

void SetOptionEnables(ADMDialogRef dialog) {
    Enable(dialog, kPPSheetFeed, SheetFeedEnableCondition());
    Enable(dialog, kPPAutoCut, AutoCutEnableCondition());
    Enable(dialog, kPPAutoCutSet, AutoCutSetupButtonEnableCondition());
    Enable(dialog, kPPHeadMove, HeadMoveEnableCondition());
    Enable(dialog, kPPHeadMoveSet, HeadMoveButtonEnableCondition());
    Enable(dialog, kPPSortAll, g->sortFlg);
    Enable(dialog, kPPSortEach, g->sortFlg && SortEachAllowed());
    // The micro joint items 34 to 43 follow the micro joint switch, and sort each also needs
    // SortEachAllowed.
    for (int32_t id = 34; id <= 43; ++id) Enable(dialog, id, g->microJoint);
}

}  // namespace

// ---- Enable conditions

bool SheetFeedEnableCondition() { return IsRZModel() && CurrentCommandLanguage().sheetFeed; }
// In tombo mode, auto cut also needs tomboRepeatType off.
bool AutoCutEnableCondition() { return IsAutoCutModel() && (!IsTomboMode() || !g->tomboRepeatType); }
bool AutoCutSetupButtonEnableCondition() { return AutoCutEnableCondition() && g->autoCut; }
bool HeadMoveEnableCondition() {
    // Tombo mode disables head move outright; where auto cut is offered, head move and auto cut
    // exclude each other.
    if (IsTomboMode()) return false;
    if (AutoCutEnableCondition()) return !g->autoCut;
    return true;
}
bool HeadMoveButtonEnableCondition() { return HeadMoveEnableCondition() && g->headMove; }

// ---- Conditions of the store

void ToolNumber2Name(char* text, size_t size) {
    // ToolTagTable ends at the entry with an empty number. The text is replaced in place by the
    // tag's message, and a number not in the table is left as it is.
    for (const TagPair* pair = ToolTagTable; pair->number[0] != '\0'; ++pair) {
        if (std::strcmp(text, pair->number) == 0) {
            CopyField(text, size, Tag2Msg(pair->tag));
            return;
        }
    }
}

void CutConditionPopupInit(ADMItemRef item, const char* name) {
    ADMListRef list = sADMItem->GetList(item);
    if (list == nullptr) return;
    // Removing from the last entry down keeps each index valid while the list shrinks.
    for (ADMInt32 n = sADMList->NumberOfEntries(list); n > 0; --n) sADMList->RemoveEntry(list, n - 1);
    const int16_t kind = GetCutConditionType();
    // All names in one pass: asking for the nth name walks the library to it each time.
    std::vector<std::string> names;
    GetCutConditionNames(kind, &names);
    const int64_t count = (int64_t)names.size();
    char entryName[kNameBufferSize];
    auto nameAt = [&](int64_t i) {
        std::snprintf(entryName, sizeof entryName, "%s", names[(size_t)i].c_str());
        return entryName;
    };
    for (int64_t i = 0; i < count; ++i) {
        ADMEntryRef entry = sADMEntry->Create(list);
        if (entry == nullptr) Exception(kSysMemFullErr);
        // Entries are created in the store's order, so an entry's index is the condition's index
        // in the store, which CutConditionPopupNotifyProc relies on; their IDs start at 2.
        sADMEntry->SetID(entry, (ADMInt32)(i + 2));
        sADMEntry->SetText(entry, nameAt(i));
    }
    // The wanted name is copied first because name may be g->cutConditionName itself, which this
    // function rewrites; a null name counts as an empty one.
    const std::string wanted = name != nullptr ? name : "";
    for (int64_t i = 0; i < count; ++i) {
        if (wanted == nameAt(i)) {
            sADMEntry->Select(sADMList->IndexEntry(list, (ADMInt32)i), true);
            CopyField(g->cutConditionName, sizeof g->cutConditionName, entryName);
            return;
        }
    }
    // When no name matched, the first entry is selected and g->cutConditionName follows it; an
    // empty store leaves the list empty and the name unchanged.
    if (count > 0) {
        ADMEntryRef first = sADMList->IndexEntry(list, 0);
        sADMEntry->Select(first, true);
        sADMEntry->GetText(first, entryName, sizeof entryName);
        CopyField(g->cutConditionName, sizeof g->cutConditionName, entryName);
    }
}

int32_t SetCutConditionParam(ADMDialogRef dialog) {
    // A milling model keeps its values and reports 0.
    if (IsMilingModel()) return 0;
    return WithExceptionFrame([&] {
        const int16_t kind = GetCutConditionType();
        std::vector<std::string> names;
        GetCutConditionNames(kind, &names);
        const int64_t count = (int64_t)names.size();
        char name[kNameBufferSize];
        for (int64_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s", names[(size_t)i].c_str());
            // The loop does not stop at a match, so every name equal to g->cutConditionName is
            // applied in turn, and a duplicate name leaves the last one's values.
            if (std::strcmp(name, g->cutConditionName) != 0) continue;
            GetToolName(kind, i, 0, g->plotTool, kToolNameLength);
            ToolNumber2Name(g->plotTool, kToolNameLength + 1);
            int16_t speed = -1, press = -1;
            float offset = -1;
            // A store error thrown here ends the frame and becomes this function's return value.
            Exception(GetShortConditionItemValue(kind, i, 0, kFieldSpeed, &speed));
            Exception(GetShortConditionItemValue(kind, i, 0, kFieldPress, &press));
            Exception(GetFloatConditionItemValue(kind, i, 0, kFieldOffset, &offset));
            // A field the condition leaves undefined comes back as -1: its check box goes off, its
            // field is disabled and the stored value stays.
            g->plotSpeedEnable = speed != -1;
            g->plotPressEnable = press != -1;
            g->plotOffsetEnable = offset != -1;
            if (g->plotSpeedEnable) g->plotSpeed = speed;
            if (g->plotPressEnable) g->plotPress = press;
            if (g->plotOffsetEnable) g->plotOffset = offset;

            sADMItem->SetText(DialogItem(dialog, kPPToolPopup), g->plotTool);
            sADMItem->SetIntValue(DialogItem(dialog, kPPSpeed), g->plotSpeed);
            sADMItem->SetIntValue(DialogItem(dialog, kPPPress), g->plotPress);
            sADMItem->SetFloatValue(DialogItem(dialog, kPPOffset), g->plotOffset);
            Enable(dialog, kPPSpeed, g->plotSpeedEnable);
            Enable(dialog, kPPPress, g->plotPressEnable);
            Enable(dialog, kPPOffset, g->plotOffsetEnable);
            SetOn(dialog, kPPSpeedCheck, g->plotSpeedEnable);
            SetOn(dialog, kPPPressCheck, g->plotPressEnable);
            SetOn(dialog, kPPOffsetCheck, g->plotOffsetEnable);
        }
    });
}

// ---- Initialisation

static bool PlotParamConditionBlock() {
    // The condition part of the dialog is live when the list does not choose media or tools per
    // entry and the command language has cut conditions, and always on a tombo cross cut.
    return (!IsMediaOrToolSelectedList() && CurrentCommandLanguage().cutConditions) || IsTomboCrossCut();
}

void DerivePlotParamFields() {
    // A command language without cut conditions plots with the plotter's own; a milling model always
    // mills with a named condition where the dialog offers one.
    if (!CurrentCommandLanguage().cutConditions) g->cutConditionType = 0;
    if (IsMilingModel() && PlotParamConditionBlock()) g->cutConditionType = 1;
    // Clamping happens here, before any field is filled, so each field starts at a value it can
    // show.
    KeepPlotParamsInLimits();
}

ASErr PlotParamDlgInitProc(ADMDialogRef dialog) {
    return RunHandler([&] {
        MakeDialog(dialog, kPlotParamDlgID);
        DerivePlotParamFields();
        const bool milling = IsMilingModel();
        if (milling) {
            // The milling model hides items 5 to 7 and 10 to 20 outright; without the condition
            // block, items 5 to 21 are only disabled.
            for (int32_t id : {5, 6, 7}) Show(dialog, id, false);
            for (int32_t id = 10; id <= 20; ++id) Show(dialog, id, false);
        }

        if (!PlotParamConditionBlock()) {
            for (int32_t id = 5; id <= 21; ++id) Enable(dialog, id, false);
        } else {
            SetConditionRadios(dialog);

            ADMItemRef tool = DialogItem(dialog, kPPToolPopup);
            Exception(PopupInit(dialog, kPPToolPopup, g->plotTool, ToolMenuKind(), 1));
            char shown[kNameBufferSize];
            // The tool is read back from the menu so that g->plotTool holds the menu's own text;
            // an empty read means the stored tool is not in this model's menu.
            ActiveEntryText(tool, shown, sizeof shown);
            CopyField(g->plotTool, kToolNameLength + 1, shown);
            if (g->plotTool[0] == '\0') {
                // A stored tool that the model's menu lacks: the menu's first tool.
                ADMListRef list = sADMItem->GetList(tool);
                if (list != nullptr && sADMList->NumberOfEntries(list) > 0) {
                    ADMEntryRef first = sADMList->IndexEntry(list, 0);
                    sADMEntry->GetText(first, shown, sizeof shown);
                    CopyField(g->plotTool, kToolNameLength + 1, shown);
                    sADMItem->SetText(tool, g->plotTool);
                }
            }

            const Limits limits = LimitsOfModel();
            ADMItemRef speed = DialogItem(dialog, kPPSpeed);
            ADMItemRef press = DialogItem(dialog, kPPPress);
            ADMItemRef offset = DialogItem(dialog, kPPOffset);
            // Speed and press take whole numbers and offset takes two decimals, all within the
            // current condition type's limits.
            SetPlainNumber(speed, limits.speed, 0);
            SetPlainNumber(press, limits.press, 0);
            SetPlainNumber(offset, limits.offset, 2);
            sADMItem->SetSmallIncrement(offset, 0.05f);
            sADMItem->SetLargeIncrement(offset, 0.1f);
            sADMItem->SetIntValue(speed, g->plotSpeed);
            sADMItem->SetIntValue(press, g->plotPress);
            sADMItem->SetFloatValue(offset, g->plotOffset);
            SetOn(dialog, kPPSpeedCheck, g->plotSpeedEnable);
            SetOn(dialog, kPPPressCheck, g->plotPressEnable);
            SetOn(dialog, kPPOffsetCheck, g->plotOffsetEnable);

            CutConditionPopupInit(DialogItem(dialog, kPPNamePopup), g->cutConditionName);

            // All notifiers are set before the radio of the stored type is sent a user change
            // below. That runs CutConditionRadioNotifyProc, which loads a named condition and sets
            // every enable; a type outside 0 to 2 sends nothing.
            for (int32_t id : {kPPPlotterRadio, kPPNamedRadio, kPPCustomRadio})
                sADMItem->SetNotifyProc(DialogItem(dialog, id), CutConditionRadioNotifyProc);
            sADMItem->SetNotifyProc(DialogItem(dialog, kPPNamePopup), CutConditionPopupNotifyProc);
            sADMItem->SetNotifyProc(DialogItem(dialog, kPPEdit), CutConditionSetupButtonNotifyProc);
            sADMItem->SetNotifyProc(tool, ToolPopupNotifyProc);
            for (int32_t id : {kPPSpeedCheck, kPPPressCheck, kPPOffsetCheck})
                sADMItem->SetNotifyProc(DialogItem(dialog, id), CutConditionCheckBoxNotifyProc);
            for (ADMItemRef edit : {speed, press, offset}) sADMItem->SetNotifyProc(edit, CutConditionEditNotifyProc);

            if (g->cutConditionType >= 0 && g->cutConditionType <= 2)
                sADMItem->SendNotify(DialogItem(dialog, kPPPlotterRadio + g->cutConditionType),
                                     kADMUserChangedNotifier);
        }

        // Items are hidden per model: sheet feed and auto cut show only on RZ models; reverse
        // offset, start-end revision and items 33 to 43 only when milling; optimize start only on
        // BW models; reverse in/out side only on BW cut models.
        if (!IsRZModel())
            for (int32_t id : {kPPSheetFeed, kPPAutoCut, kPPAutoCutSet}) Show(dialog, id, false);
        if (!milling) {
            for (int32_t id : {kPPReverseOffset, kPPStartEndRevision}) Show(dialog, id, false);
            for (int32_t id = 33; id <= 43; ++id) Show(dialog, id, false);
        }
        if (IsBWModel()) {
            // On a BW model the caution shows only while optimize start is on, as
            // PlotOptionsNotifyProc also keeps it.
            Show(dialog, kPPOptimizeCaution, g->optimizeStart);
        } else {
            Show(dialog, kPPOptimizeStart, false);
            Show(dialog, kPPOptimizeCaution, false);
        }
        if (!IsBWCutModel()) Show(dialog, kPPReverseInOutSide, false);

        SetOn(dialog, kPPSort, g->sortFlg);
        SetOn(dialog, kPPSheetFeed, g->sheetFeed);
        SetOn(dialog, kPPAutoCut, g->autoCut);
        SetOn(dialog, kPPHeadMove, g->headMove);
        SetOn(dialog, kPPOptimizeStart, g->optimizeStart);
        SetOn(dialog, kPPReverseInOutSide, g->reverseInOutSide);
        SetOn(dialog, kPPReverseOffset, g->reverseOffset);
        SetOn(dialog, kPPStartEndRevision, g->offsetJointLength);
        SetOn(dialog, kPPMicroJoint, g->microJoint);
        SetOn(dialog, kPPJointSuspend, g->microJointSuspend);

        ADMItemRef number = DialogItem(dialog, kPPJointNumber);
        ADMItemRef length = DialogItem(dialog, kPPJointLength);
        ADMItemRef height = DialogItem(dialog, kPPJointHeight);
        SetPlainNumber(number, kJointNumberRange, 1);
        SetPlainNumber(length, kJointLengthRange, 1);
        SetPlainNumber(height, kJointHeightRange, 1);
        sADMItem->SetSmallIncrement(height, 0.1f);
        sADMItem->SetLargeIncrement(height, 1.0f);
        // The joint number is held as an integer but shown in a float field with one decimal;
        // PlotOptionsNotifyProc rounds it back.
        sADMItem->SetFloatValue(number, (float)g->microJointNumber);
        sADMItem->SetFloatValue(length, g->microJointLength);
        sADMItem->SetFloatValue(height, g->microJointHeight);

        // Sort each drops to sort all when SortEachAllowed refuses it, so the stored type never
        // names a disabled radio.
        if (!SortEachAllowed()) g->sortType = 0;
        SetOn(dialog, kPPSortAll, g->sortType == 0);
        SetOn(dialog, kPPSortEach, g->sortType == 1);
        // The each-sort label follows the list kind, with the tile text for any list that is
        // neither a color nor a layer list.
        const char* eachTag = IsColorList()   ? "<kPPEachColorSortRadio>"
                              : IsLayerList() ? "<kPPEachLayerSortRadio>"
                                              : "<kPPEachTileSortRadio>";
        sADMItem->SetText(DialogItem(dialog, kPPSortEach), Tag2Msg(eachTag));

        // The enables run after every value is set, since they read g.
        SetOptionEnables(dialog);

        // One notifier serves all these option items and dispatches on the item ID.
        for (int32_t id : {22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 35, 38, 41, 43, 44, 45})
            sADMItem->SetNotifyProc(DialogItem(dialog, id), PlotOptionsNotifyProc);
        ADMItemRef caution = DialogItem(dialog, kPPOptimizeCaution);
        sADMItem->SetNotifyProc(caution, OptimizeStartCautionCautionNotifyProc);
        sADMItem->SetCursorID(caution, g->pluginRef, 130);
        TakeClicksFromKeys(caution);
        for (int32_t id : {kPPPlot, kPPCancel, kPPFile})
            sADMItem->SetNotifyProc(DialogItem(dialog, id), PlotParamDlgOKCancelNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kPPPreview), PlotParamDlgPreviewNotifyProc);
    });
}

// ---- Cut-condition notifiers

void CutConditionRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        // The type is the radio's offset from kPPPlotterRadio, so the three radio IDs must be
        // consecutive in plotter, named, custom order, as the init's SendNotify also assumes.
        g->cutConditionType = sADMItem->GetID(item) - kPPPlotterRadio;
        // A named condition is loaded before the enables below, since they read the enable flags
        // it sets.
        if (g->cutConditionType == 1) Exception(SetCutConditionParam(dialog));
        SetConditionRadios(dialog);
        const bool named = g->cutConditionType == 1;
        const bool ownTool = g->cutConditionType == 1 || g->cutConditionType == 2;
        Enable(dialog, kPPNamePopup, named);
        Enable(dialog, kPPEdit, named);
        for (int32_t id : {10, 11, 12, 14, 15, 17, 18, 20}) Enable(dialog, id, ownTool);
        // The plotter type disables all tool and value fields; named or custom enables each value
        // field only while its check box is on.
        Enable(dialog, kPPSpeed, ownTool && g->plotSpeedEnable);
        Enable(dialog, kPPPress, ownTool && g->plotPressEnable);
        Enable(dialog, kPPOffset, ownTool && g->plotOffsetEnable);
    });
}

void ToolPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        char shown[kNameBufferSize];
        // Choosing a tool stores it and makes the condition custom.
        ActiveEntryText(item, shown, sizeof shown);
        CopyField(g->plotTool, kToolNameLength + 1, shown);
        SwitchToCustom(sADMItem->GetDialog(item));
    });
}

void CutConditionCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool on = sADMItem->GetBooleanValue(item);
        const int32_t id = sADMItem->GetID(item);
        // Any ID other than the speed and press check boxes is taken as the offset's.
        bool* flag = id == kPPSpeedCheck   ? &g->plotSpeedEnable
                     : id == kPPPressCheck ? &g->plotPressEnable
                                           : &g->plotOffsetEnable;
        *flag = on;
        // The field enabled is the item right after its check box, so each value field's ID must
        // be its check box's plus one.
        Enable(dialog, id + 1, on);
        SwitchToCustom(dialog);
    });
}

void CutConditionEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        // Any edit other than speed and press is read as the offset.
        switch (sADMItem->GetID(item)) {
            case kPPSpeed: g->plotSpeed = sADMItem->GetIntValue(item); break;
            case kPPPress: g->plotPress = sADMItem->GetIntValue(item); break;
            default: g->plotOffset = sADMItem->GetFloatValue(item); break;
        }
        SwitchToCustom(sADMItem->GetDialog(item));
    });
}

void CutConditionPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        // The popup index is the store index because CutConditionPopupInit builds the entries in
        // store order; no active entry, or no name at that index, changes nothing.
        const int32_t index = ActiveEntryIndex(item);
        if (index < 0) return;
        char name[kNameBufferSize];
        if (GetCutConditionName(GetCutConditionType(), index, name, sizeof name) == nullptr) return;
        // The store's names fit 64 bytes; the field takes them cut on a character boundary all the same.
        CopyField(g->cutConditionName, sizeof g->cutConditionName, name);
        Exception(SetCutConditionParam(sADMItem->GetDialog(item)));
    });
}

void CutConditionSetupButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        ADMItemRef popup = DialogItem(dialog, kPPNamePopup);
        // No active entry gives -1, which is passed to the tool dialog as is, the value
        // RunMediaEditorDialog uses for nothing chosen first.
        int16_t index = (int16_t)ActiveEntryIndex(popup);
        sADMDialog->Modal(sADMItem->GetPluginRef(item), kToolDialogName, kToolDialogHostID, kADMModalDialogStyle,
                          ToolDlgInitProc, &index);
        char name[kNameBufferSize] = "";
        // Afterwards the popup is rebuilt from the store and reselected by name. A missing name
        // selects the first entry, and SetCutConditionParam reloads the values.
        if (index < 0 || GetCutConditionName(GetCutConditionType(), index, name, sizeof name) == nullptr)
            name[0] = '\0';
        CutConditionPopupInit(popup, name);
        SetCutConditionParam(dialog);
    });
}

// ---- Options

void PlotOptionsNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const bool on = sADMItem->GetBooleanValue(item);
        switch (sADMItem->GetID(item)) {
            case kPPSort:
                g->sortFlg = on;
                Enable(dialog, kPPSortAll, on);
                Enable(dialog, kPPSortEach, on && SortEachAllowed());
                break;
            // Sort all and sort each clear each other by hand.
            case kPPSortAll:
                g->sortType = 0;
                SetOn(dialog, kPPSortEach, false);
                break;
            case kPPSortEach:
                g->sortType = 1;
                SetOn(dialog, kPPSortAll, false);
                break;
            case kPPHeadMove:
                g->headMove = on;
                Enable(dialog, kPPHeadMoveSet, HeadMoveButtonEnableCondition());
                break;
            case kPPHeadMoveSet:
                sADMDialog->Modal(sADMItem->GetPluginRef(item), kHeadMoveDialogName, kHeadMoveDialogHostID,
                                  kADMModalDialogStyle, HeadMoveDlgInitProc, nullptr);
                break;
            case kPPSheetFeed: g->sheetFeed = on; break;
            // Auto cut also re-enables head move and its button, since both conditions read
            // g->autoCut.
            case kPPAutoCut:
                g->autoCut = on;
                Enable(dialog, kPPAutoCutSet, AutoCutSetupButtonEnableCondition());
                Enable(dialog, kPPHeadMove, HeadMoveEnableCondition());
                Enable(dialog, kPPHeadMoveSet, HeadMoveButtonEnableCondition());
                break;
            case kPPAutoCutSet:
                sADMDialog->Modal(sADMItem->GetPluginRef(item), kAutoCutDialogName, kAutoCutDialogHostID,
                                  kADMModalDialogStyle, AutoCutSetupDlgInitProc, g->unit);
                break;
            case kPPOptimizeStart:
                g->optimizeStart = on;
                Show(dialog, kPPOptimizeCaution, on);
                break;
            case kPPReverseInOutSide: g->reverseInOutSide = on; break;
            case kPPMicroJoint:
                g->microJoint = on;
                for (int32_t id = 34; id <= 43; ++id) Enable(dialog, id, on);
                break;
            // The float field is rounded to the nearest whole joint count.
            case kPPJointNumber: g->microJointNumber = (int32_t)std::lround(sADMItem->GetFloatValue(item)); break;
            case kPPJointLength: g->microJointLength = sADMItem->GetFloatValue(item); break;
            case kPPJointHeight: g->microJointHeight = sADMItem->GetFloatValue(item); break;
            case kPPJointSuspend: g->microJointSuspend = on; break;
            case kPPReverseOffset: g->reverseOffset = on; break;
            case kPPStartEndRevision: g->offsetJointLength = on; break;
            // An item registered for this notifier but without a case here throws kUnknownErr.
            default: Exception(kUnknownErr); break;
        }
    });
}

void OptimizeStartCautionCautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { Caution3(kOptimizeStartCaution); });
}

// ---- Buttons

void SetPlotParamDlgPrefs() {
    PutIntegerPreference("CutConditionType", g->cutConditionType);
    PutStringPreference("CutConditionName", g->cutConditionName);
    PutStringPreference("PlotTool", g->plotTool);
    PutIntegerPreference("PlotSpeed", g->plotSpeed);
    PutIntegerPreference("PlotPress", g->plotPress);
    PutFloatPreference("PlotOffset", g->plotOffset);
    PutBooleanPreference("PlotSpeedEnable", g->plotSpeedEnable);
    PutBooleanPreference("PlotPressEnable", g->plotPressEnable);
    PutBooleanPreference("PlotOffsetEnable", g->plotOffsetEnable);
    PutBooleanPreference("SortFlg", g->sortFlg);
    PutIntegerPreference("SortType", g->sortType);
    PutBooleanPreference("SheetFeed", g->sheetFeed);
    PutBooleanPreference("AutoCut", g->autoCut);
    PutBooleanPreference("HeadMove", g->headMove);
    PutBooleanPreference("OptimizeStart", g->optimizeStart);
    PutBooleanPreference("ReverseInOutSide", g->reverseInOutSide);
    PutBooleanPreference("ReverseOffset", g->reverseOffset);
    PutBooleanPreference("MicroJoint", g->microJoint);
    PutIntegerPreference("MicroJointNumber", g->microJointNumber);
    PutFloatPreference("MicroJointLength", g->microJointLength);
    PutFloatPreference("MicroJointHeight", g->microJointHeight);
    PutBooleanPreference("MicroJointSuspend", g->microJointSuspend);
    PutBooleanPreference("OffsetJointLength", g->offsetJointLength);
}

void PlotParamDlgOKCancelNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        const int32_t id = sADMItem->GetID(item);
        // File sets outputToFile before the preferences are written and ends the dialog with
        // kPPFile; PlotButtonNotifyProc plots for any answer other than Cancel.
        if (id == kPPFile) g->outputToFile = true;
        // Every button of the dialog, Cancel included, stores these values, so a cancelled dialog
        // keeps whatever g was changed to.
        SetPlotParamDlgPrefs();
        // Plot and Cancel end the dialog through their default notification; File ends it here.
        if (id == kPPFile) sADMDialog->EndModal(sADMItem->GetDialog(item), kPPFile, false);
    });
}

// The cut preview of the job with the parameters as they stand; the dialog stays open.
void PlotParamDlgPreviewNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { Exception(CutPreview()); });
}
