// The popup tag tables and PopupInit.
#include "PopupTables.h"

#include <cstring>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "HostSuites.h"
#include "Language.h"
#include "Predicates.h"

namespace {

// The buffer in PopupInit is one byte larger than this, so a terminator still fits when an entry's
// text fills all 64 bytes.
constexpr int32_t kEntryTextSize = 64;  // entry texts are compared up to this many bytes

// Each table holds tags and ends with an empty-string sentinel that stops the fill loop in
// PopupInit. A "-" item creates no list entry but still uses up an entry ID. This Japanese machine
// table adds the two other-plotter entries and leaves out "<kRZW6L>", so entry IDs differ between
// languages.
constexpr const char* sMachineJMenu[] = {"<kRZGXIIISeries>",
                                         "<kRZGXII>",
                                         "<kRZMVIISeries>",
                                         "<kRZW6R>",
                                         "<kRZNKSeries>",
                                         "<kRZMVSeries>",
                                         "<kRZLQSeries>",
                                         "<kRZSeries>",
                                         "-",
                                         "<kPXR3Series>",
                                         "<kPXR2Series>",
                                         "<kPXR1Series>",
                                         "<kNWV>",
                                         "-",
                                         "<kBW3Milling>",
                                         "<kBW3Cut>",
                                         "<kBW2Series>",
                                         "<kHQSeries>",
                                         "<kBWSeries>",
                                         "-",
                                         "<kOtherPlotterLeft>",
                                         "<kOtherPlotterRight>",
                                         ""};
// With this table, "<kRZW6L>" at index 4 gets ID 5, while in the Japanese table index 4 is
// "<kRZNKSeries>". The "-" at index 9 takes ID 10, so "<kPXR3Series>" gets ID 11.
constexpr const char* sMachineMenu[] = {"<kRZGXIIISeries>",
                                        "<kRZGXII>",
                                        "<kRZMVIISeries>",
                                        "<kRZW6R>",
                                        "<kRZW6L>",
                                        "<kRZNKSeries>",
                                        "<kRZMVSeries>",
                                        "<kRZLQSeries>",
                                        "<kRZSeries>",
                                        "-",
                                        "<kPXR3Series>",
                                        "<kPXR2Series>",
                                        "<kPXR1Series>",
                                        "<kNWV>",
                                        "-",
                                        "<kBW3Milling>",
                                        "<kBW3Cut>",
                                        "<kBW2Series>",
                                        "<kHQSeries>",
                                        "<kBWSeries>",
                                        ""};
// The Japanese command tables offer up to three commands. Outside Japanese, every command kind
// except kCommandTPL2cPopup falls back to sCommandMenu below.
constexpr const char* sCommandJMenu[] = {"<TPL-Ic>", "<TPL-IIc>", "<HP-GL>", ""};
constexpr const char* sCommandJTPL12Menu[] = {"<TPL-Ic>", "<TPL-IIc>", ""};
constexpr const char* sCommandJHPGLMenu[] = {"<HP-GL>", ""};
// Shared by kCommandPopup, kCommandTPL12Popup, kCommandHPGLPopup and kCommandTPL2cPopup whenever
// IsJapanese is false.
constexpr const char* sCommandMenu[] = {"<TPL-IIc>", ""};
// The full step list. StepSizePopupOf chooses between it and the two per-command subsets that
// follow.
constexpr const char* sStepSizeMenu[] = {"0.1mm", "0.05mm", "0.025mm", "0.01mm", ""};
constexpr const char* sStepSizeTPL1cMenu[] = {"0.1mm", "0.05mm", ""};
constexpr const char* sStepSizeTPL2cMenu[] = {"0.025mm", "0.01mm", ""};
// The approximation tables narrow the same three tags to what a given command or machine offers.
constexpr const char* sApproximationMenu[] = {"<kLineApproximation>", "<kArcApproximation>", "<kSplineApproximation>",
                                              ""};
constexpr const char* sApproximationTPL1cMenu[] = {"<kLineApproximation>", "<kArcApproximation>", ""};
constexpr const char* sApproximationBW3MMenu[] = {"<kSplineApproximation>", ""};
constexpr const char* sApproximationLineMenu[] = {"<kLineApproximation>", ""};
// Only the sentinel is here, so a refill clears the list and adds nothing. PopupInit then uses the
// port fallback to select the first entry if the current text does not match.
constexpr const char* sPortMenu[] = {""};
constexpr const char* sBaudrateMenu[] = {"38400bps", "19200bps", "9600bps", "4800bps", "2400bps", ""};
constexpr const char* sDataLengthMenu[] = {"<k8bitsData>", "<k7bitsData>", ""};
constexpr const char* sParityMenu[] = {"<kEvenParity>", "<kOddParity>", "<kNonParity>", ""};
constexpr const char* sHandShakeMenu[] = {"<kHardHandshake>", "<kXonXoffHandshake>", ""};
constexpr const char* sUnitMenu[] = {"<kUnitCm>", "<kUnitMm>", "<kUnitInch>", "<kUnitPt>", ""};
constexpr const char* sRZToolMenu[] = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "PIN", "HLF", ""};
constexpr const char* sBWToolMenu[] = {"1", "2", "3", "4", "5", "6", ""};
constexpr const char* sBW3ToolMenu[] = {"1",
                                        "2",
                                        "3",
                                        "4",
                                        "5",
                                        "6",
                                        "<kMediaBWToolPenText>",
                                        "<kMediaBWToolSwivelText>",
                                        "<kMediaBWToolThetaCutterText>",
                                        "<kMediaBWToolRCutterText>",
                                        "<kMediaBWToolRecCutterText>",
                                        "<kMediaBWToolRollerText>",
                                        ""};
constexpr const char* sPXRToolMenu[] = {"PEN", "CT1", "CT2", "CT3", "HLF", ""};
constexpr const char* sRZGXIIIToolMenu[] = {"PEN", "CT1", "CT2", "CT3", "CT4", "CT5", "CT6", "CT7", ""};
// Zoom levels run from largest to smallest, and this is also the entry ID order (6400% gets ID 1).
constexpr const char* sZoomMenu[] = {"6400%", "4800%", "3200%", "2400%", "1600%", "1200%", "800%", "400%", "200%",
                                     "100%",  "50%",   "25%",   "10%",   "5%",    "3%",    "2%",   "1%",   ""};
constexpr const char* sHeadMoveWidthTypeMenu[] = {"<kHeadMoveWidthOriginType>", "<kHeadMoveWidthMaxType>", ""};
constexpr const char* sHeadMoveHeightTypeMenu[] = {"<kHeadMoveHeightOriginType>", "<kHeadMoveHeightMaxType>", ""};
constexpr const char* sJoinTypeMenu[] = {"<kMiterJoinType>", "<kRoundJoinType>", "<kBevelJoinType>", ""};
constexpr const char* sClampPressHMLMenu[] = {"<kClampPressHighType>", "<kClampPressMiddleType>",
                                              "<kClampPressLowType>", ""};
constexpr const char* sClampPressHMLOffMenu[] = {"<kClampPressHighType>", "<kClampPressMiddleType>",
                                                 "<kClampPressLowType>", "<kClampPressOffType>", ""};

}  // namespace

// Maps a popup kind to its tag table. IsJapanese is checked on every call, and only the machine
// and command kinds have language variants. kBaudratePopup and kBaudrate2Popup share one table. An
// unknown kind returns nullptr, which PopupInit reports as kUnknownErr.
const char* const* PopupTable(short kind)
{
    const bool japanese = IsJapanese();
    switch (kind) {
    case kMachinePopup: return japanese ? sMachineJMenu : sMachineMenu;
    case kCommandPopup: return japanese ? sCommandJMenu : sCommandMenu;
    case kCommandTPL12Popup: return japanese ? sCommandJTPL12Menu : sCommandMenu;
    case kCommandHPGLPopup: return japanese ? sCommandJHPGLMenu : sCommandMenu;
    case kCommandTPL2cPopup: return sCommandMenu;
    case kStepSizePopup: return sStepSizeMenu;
    case kStepSizeTPL1cPopup: return sStepSizeTPL1cMenu;
    case kStepSizeTPL2cPopup: return sStepSizeTPL2cMenu;
    case kApproximationPopup: return sApproximationMenu;
    case kApproximationTPL1cPopup: return sApproximationTPL1cMenu;
    case kApproximationBW3MPopup: return sApproximationBW3MMenu;
    case kApproximationLinePopup: return sApproximationLineMenu;
    case kPortPopup: return sPortMenu;
    case kBaudratePopup:
    case kBaudrate2Popup: return sBaudrateMenu;
    case kDataLengthPopup: return sDataLengthMenu;
    case kParityPopup: return sParityMenu;
    case kHandShakePopup: return sHandShakeMenu;
    case kUnitPopup: return sUnitMenu;
    case kRZToolPopup: return sRZToolMenu;
    case kBWToolPopup: return sBWToolMenu;
    case kBW3ToolPopup: return sBW3ToolMenu;
    case kPXRToolPopup: return sPXRToolMenu;
    case kRZGXIIIToolPopup: return sRZGXIIIToolMenu;
    case kZoomPopup: return sZoomMenu;
    case kHeadMoveWidthTypePopup: return sHeadMoveWidthTypeMenu;
    case kHeadMoveHeightTypePopup: return sHeadMoveHeightTypeMenu;
    case kJoinTypePopup: return sJoinTypeMenu;
    case kClampPressHMLPopup: return sClampPressHMLMenu;
    case kClampPressHMLOffPopup: return sClampPressHMLOffMenu;
    default: return nullptr;
    }
}

// Optionally rebuilds the dialog item's list from the table for kind, then selects the entry whose
// shown text matches current. It returns 0 on every path, including failures, so callers cannot
// tell from the result whether anything was selected.
int32_t PopupInit(ADMDialogRef dialog, short itemID, const char* current, short kind, unsigned char refill)
{
    const char* const* table = PopupTable(kind);
    if (table == nullptr) {
        // The early return keeps the null table from being read if Exception comes back to this
        // point.
        Exception(kUnknownErr);
        return 0;
    }
    ADMItemRef item = sADMDialog->GetItem(dialog, itemID);
    ADMListRef list = item != nullptr ? sADMItem->GetList(item) : nullptr;
    // A missing item or list leaves the dialog untouched, and refill is ignored.
    if (list == nullptr)
        return 0;

    if (refill != 0) {
        // The count is read once, and index 0 is removed that many times, which empties the list
        // whatever its length.
        for (int32_t n = sADMList->NumberOfEntries(list); n > 0; --n)
            sADMList->RemoveEntry(list, 0);
        // IDs start at 1 and follow table positions. The loop increment still runs after each
        // continue, so skipped separators and failed creations also use up an ID.
        int32_t entryID = 1;
        // The table must end with "", otherwise this loop reads past its end.
        for (const char* const* text = table; **text != '\0'; ++text, ++entryID) {
            if ((*text)[0] == '-' && (*text)[1] == '\0')
                continue;
            ADMEntryRef entry = sADMEntry->Create(list);
            // If creation fails, the tag is skipped and the IDs of later entries are unchanged.
            if (entry == nullptr)
                continue;
            sADMEntry->SetID(entry, entryID);
            // The entry shows the text Tag2Msg returns, not the raw tag, so the match below is
            // against that shown text.
            sADMEntry->SetText(entry, Tag2Msg(*text));
        }
    }

    // A null current is matched as an empty string instead of being dereferenced.
    const char* wanted = current != nullptr ? current : "";
    // The count is taken after any refill, so matching sees the rebuilt list.
    const int32_t count = sADMList->NumberOfEntries(list);
    bool found = false;
    // The loop stops at the first match, so with duplicate texts only the earliest entry is
    // selected.
    for (int32_t i = 0; i < count && !found; ++i) {
        ADMEntryRef entry = sADMList->IndexEntry(list, i);
        if (entry == nullptr)
            continue;
        // The buffer is zero-filled and terminated again after GetText, so the comparison always
        // sees a terminated string.
        char text[kEntryTextSize + 1] = {};
        sADMEntry->GetText(entry, text, kEntryTextSize);
        text[kEntryTextSize] = '\0';
        // A match here needs CnvStrCmp to return 0 for the shown text against current.
        if (CnvStrCmp(text, wanted) == 0) {
            sADMEntry->Select(entry, true);
            found = true;
        }
    }
    // Only the port popup gets this fallback. Other kinds with no match keep whatever selection
    // the list already had.
    if (kind == kPortPopup && count > 0 && !found) {
        if (ADMEntryRef first = sADMList->IndexEntry(list, 0))
            sADMEntry->Select(first, true);
    }
    return 0;
}

short StepSizePopupOf(const char* commandTag)
{
    if (std::strcmp(commandTag, "<TPL-Ic>") == 0)
        return kStepSizeTPL1cPopup;
    if (std::strcmp(commandTag, "<TPL-IIc>") == 0)
        return kStepSizeTPL2cPopup;
    return kStepSizePopup;
}
