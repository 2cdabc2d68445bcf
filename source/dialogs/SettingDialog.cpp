// The settings dialog and its communication test, and the intro dialog of the first run. The dialog works on
// the values its items hold: nothing reaches g or the preferences before OK.
#include "SettingDialog.h"

#include <arpa/inet.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMList.h"
#include "ADMTracker.h"
#include "CautionDialogs.h"
#include "ConditionLists.h"
#include "DialogHandlers.h"
#include "DialogLayout.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "Language.h"
#include "OSVersion.h"
#include "PlotterQueries.h"
#include "PopupTables.h"
#include "Ports.h"
#include "Predicates.h"
#include "Preferences.h"
#include "SavedGlobals.h"
#include "SharedItemProcs.h"
#include "TabStripKeys.h"
#include "ToolDialog.h"

namespace {

constexpr const char* kSection = "[SETUP_DIALOG]";
constexpr int kTabCount = 5;
constexpr const char* kTabCaptions[kTabCount] = {"<kPlotterTabText>", "<kCommunicationTabText>", "<kPlotDialogTabText>",
                                                 "<kAlertTabText>", "<kOthersTabText>"};
// Settings are 64-byte fields; entry texts are read with up to 256 bytes and cut to the field.
constexpr size_t kEntryTextSize = 256;
// Metres to points and back (1 m = 72 / 0.0254 pt).
constexpr double kPointsPerMetre = 2834.645669291339;
constexpr double kMetresPerPoint = 0.00035277777777777776;
// A press at most this far below the strip's top lands on a tab.
constexpr int32_t kTabStripHeight = 15;

// Shown tabs of the strip, rebuilt at every draw: their number and their tab numbers in display order.
int16_t sTabCount = 0;
int16_t sDispTabNum[kTabCount] = {};

// The items of each tab, shown exactly while that tab is current: a range of ids and up to two more.
struct TabItems {
    int32_t first, last;
    int32_t more[2];  // 0: none
};
constexpr TabItems kTabItems[kTabCount] = {
    {7, 15, {0, 0}},
    {16, 32, {kSetIPAddress, kSetIPAddressCheck}},
    {33, 44, {kSetLayerOnly, 0}},
    {48, 52, {kSetMoveToCutLayer, 0}},
    {kSetOnlineInfo, kSetOnlineInfo, {0, 0}},
};

constexpr const char* kDispTypeTags[] = {"<kInitDispSheetSizeRadio>", "<kInitDispSheetWidthRadio>",
                                         "<kInitDispObjectSizeRadio>"};

// What the Communication tab knows of a kind of port: its radio and its popup of the ports found, the field
// of g and the preference that hold the chosen port's name, the communication test's error when the popup
// found none, and which models have that port.
struct PortKindRow {
    PortKind kind;
    int32_t radio;
    int32_t popup;
    char (PluginGlobals::*portName)[64];
    const char* preference;
    int32_t notFoundError;
    bool (*modelHasPort)(const char* modelTag);
};
// In the order of the kinds, as g->portType stores them.
constexpr PortKindRow kPortKindRows[] = {
    {PortKind::Serial, kSetSerialRadio, kSetSerialPort, &PluginGlobals::port, "Port", kSerialPortNotFoundErr,
     HaveSerialPort},
    {PortKind::Usb, kSetUSBRadio, kSetUSBPort, &PluginGlobals::usbPort, "USBPort", kUSBPortNotFoundErr, HaveUSBPort},
    {PortKind::Lan, kSetLANRadio, kSetLANPort, &PluginGlobals::lanPort, "LANPort", kLANPortNotFoundErr, HaveLANPort},
};
constexpr bool RowsInKindOrder() {
    for (int kind = 0; kind < kPortKindCount; ++kind)
        if (kPortKindRows[kind].kind != PortKindOf(kind)) return false;
    return true;
}
static_assert(std::size(kPortKindRows) == kPortKindCount && RowsInKindOrder(), "one row for each port kind");

const PortKindRow& RowOf(PortKind kind) { return kPortKindRows[(int)kind]; }

// The row whose radio or popup (`item`) is the item `id`; nullptr for another item.
const PortKindRow* RowWhere(int32_t PortKindRow::*item, int32_t id) {
    for (const PortKindRow& row : kPortKindRows)
        if (row.*item == id) return &row;
    return nullptr;
}

// SavedGlobals of the listed fields and of every kind's port name.
template <auto... Fields, size_t... Kinds>
SavedGlobals<Fields..., kPortKindRows[Kinds].portName...> SavingPortNames(std::index_sequence<Kinds...>);
template <auto... Fields>
using SavedWithPortNames = decltype(SavingPortNames<Fields...>(std::make_index_sequence<kPortKindCount>()));

bool Is(const char* tag, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        if (std::strcmp(tag, t) == 0) return true;
    return false;
}

bool IsRollCutterTag(const char* tag) {
    return Is(tag, {"<kRZSeries>", "<kRZLQSeries>", "<kRZMVSeries>", "<kRZMVIISeries>", "<kRZNKSeries>", "<kRZW6R>",
                    "<kRZW6L>", "<kRZGXII>", "<kRZGXIIISeries>"});
}

bool IsTableFamilyTag(const char* tag) {
    return Is(tag, {"<kBWSeries>", "<kBW2Series>", "<kBW3Cut>", "<kBW3Milling>", "<kHQSeries>"});
}

ADMListRef ListOf(ADMDialogRef dialog, int32_t id) { return sADMItem->GetList(DialogItem(dialog, id)); }

// The shown text of a popup's active entry ("" without one).
void ActiveText(ADMDialogRef dialog, int32_t id, char* text, size_t size) {
    text[0] = '\0';
    ADMListRef list = ListOf(dialog, id);
    ADMEntryRef entry = list != nullptr ? sADMList->GetActiveEntry(list) : nullptr;
    if (entry != nullptr) sADMEntry->GetText(entry, text, (ADMInt32)size);
}

// A popup's active entry as a settings field: its message tag (tag) or the text itself.
void ReadPopup(ADMDialogRef dialog, int32_t id, bool tag, char* field, size_t size) {
    char text[kEntryTextSize];
    ActiveText(dialog, id, text, sizeof text);
    CopyField(field, size, tag ? Msg2Tag(kSection, text) : text);
}

struct Tag {
    char text[64];
};
Tag PopupTag(ADMDialogRef dialog, int32_t id) {
    Tag tag;
    ReadPopup(dialog, id, true, tag.text, sizeof tag.text);
    return tag;
}

bool IsOn(ADMDialogRef dialog, int32_t id) { return sADMItem->GetBooleanValue(DialogItem(dialog, id)); }
void SetSettingOn(ADMDialogRef dialog, int32_t id, bool on) { sADMItem->SetBooleanValue(DialogItem(dialog, id), on); }
void EnableSetting(ADMDialogRef dialog, int32_t id, bool on) { sADMItem->Enable(DialogItem(dialog, id), on); }

// Turns one radio of a group on and the others off.
void SelectRadio(ADMDialogRef dialog, std::initializer_list<int32_t> group, int32_t on) {
    for (int32_t id : group) SetSettingOn(dialog, id, id == on);
}

// Refills a popup from its table and selects the shown value; when that selects nothing, the fallback.
void RefillSelecting(ADMDialogRef dialog, int32_t id, short kind, const char* shown, const char* fallback) {
    Exception(PopupInit(dialog, (short)id, shown, kind, 1));
    ADMListRef list = ListOf(dialog, id);
    if (list != nullptr && sADMList->GetActiveEntry(list) == nullptr)
        Exception(PopupInit(dialog, (short)id, fallback, kind, 0));
}

// The IP address of item 45 into g, refused unless it is empty or a dotted IPv4 address.
void TakeIPAddress(ADMDialogRef dialog) {
    char text[kEntryTextSize] = "";
    sADMItem->GetText(DialogItem(dialog, kSetIPAddress), text, sizeof text);
    if (text[0] != '\0' && !IsIPAddressText(text)) Exception(kIPAddressErr);
    CopyField(g->ipAddress, sizeof g->ipAddress, text);
}

// With no radio on, the network, as for a stored kind outside the kinds.
PortKind ShownPortKind(ADMDialogRef dialog) {
    for (const PortKindRow& row : kPortKindRows)
        if (IsOn(dialog, row.radio)) return row.kind;
    return PortKind::Lan;
}

// What the communication test and OK take alike: model, command, port kind and names, IP address and option,
// and the serial line.
void TakeConnection(ADMDialogRef dialog) {
    TakeIPAddress(dialog);
    ReadPopup(dialog, kSetModel, true, g->plotter, sizeof g->plotter);
    ReadPopup(dialog, kSetCommand, true, g->command, sizeof g->command);
    g->portType = (int32_t)ShownPortKind(dialog);
    for (const PortKindRow& row : kPortKindRows)
        ReadPopup(dialog, row.popup, false, g->*row.portName, sizeof(g->*row.portName));
    g->ipAddressCheck = IsOn(dialog, kSetIPAddressCheck);
    if (Baudrate384Model()) {
        ReadPopup(dialog, kSetBaudrate, false, g->baudrate384, sizeof g->baudrate384);
    } else {
        ReadPopup(dialog, kSetBaudrate, false, g->baudrate, sizeof g->baudrate);
    }
    ReadPopup(dialog, kSetDataLength, true, g->datalength, sizeof g->datalength);
    ReadPopup(dialog, kSetParity, true, g->parity, sizeof g->parity);
    ReadPopup(dialog, kSetHandshake, true, g->handshake, sizeof g->handshake);
}

// The settings the communication test borrows, put back whatever happens.
class SavedConnection
    : SavedWithPortNames<&PluginGlobals::plotter, &PluginGlobals::command, &PluginGlobals::portType,
                         &PluginGlobals::ipAddress, &PluginGlobals::baudrate, &PluginGlobals::baudrate384,
                         &PluginGlobals::datalength, &PluginGlobals::parity, &PluginGlobals::handshake,
                         &PluginGlobals::ipAddressCheck> {
public:
    SavedConnection() = default;
    ~SavedConnection() { Restore(); }
    SavedConnection(const SavedConnection&) = delete;
    SavedConnection& operator=(const SavedConnection&) = delete;
};

// The port names stored before the dialog's OK. The not-found entry of a popup is a message, not a port: a
// popup that found nothing keeps the name stored before (a plotter switched off stays the chosen one).
class StoredPortNames : SavedWithPortNames<> {
public:
    void KeepWhereNoneWasFound() const {
        const char* notFound = Tag2Msg("<kPortNotFoundMenu>");
        for (const PortKindRow& row : kPortKindRows) Keep(g->*row.portName, Saved(row.portName), notFound);
    }

private:
    template <size_t N>
    static void Keep(char (&taken)[N], const char (&stored)[N], const char* notFound) {
        if (std::strcmp(taken, notFound) != 0) return;
        CopyField(taken, N, std::strcmp(stored, notFound) == 0 ? "" : stored);
    }
};

}  // namespace

bool IsIPAddressText(const char* text) {
    in_addr address;
    return text != nullptr && inet_pton(AF_INET, text, &address) == 1;
}

int16_t CutConditionTypeOfModelTag(const char* modelTag) {
    if (Is(modelTag, {"<kBWSeries>", "<kBW2Series>", "<kHQSeries>"})) return kCutConditionBW;
    if (Is(modelTag, {"<kBW3Milling>"})) return kCutConditionBW3M;
    if (Is(modelTag, {"<kBW3Cut>"})) return kCutConditionBW3;
    if (Is(modelTag, {"<kPXR1Series>", "<kNWV>"})) return kCutConditionPXR;
    if (Is(modelTag, {"<kRZGXIIISeries>"})) return kCutConditionRZ2;
    if (Is(modelTag, {"<kPXR3Series>", "<kPXR2Series>"})) return kCutConditionRZPC;
    return kCutConditionRZ;
}

int16_t CutConditionTypeOfSettings() {
    if (IsMilingModel()) return kCutConditionBW3M;
    if (IsBW3Model()) return kCutConditionBW3;
    if (IsBWModel()) return kCutConditionBW;
    if (IsCut6Cut7Model() && IsPrintCutModel()) return kCutConditionRZPC;
    if (IsCut6Cut7Model()) return kCutConditionRZ2;
    if (IsPrintCutModel()) return kCutConditionPXR;
    return kCutConditionRZ;
}

// ---- The port popups

namespace {

// The names found for the popup's kind, the stored one selected (the first when it is gone), or the single
// not-found entry.
void FillPortPopup(ADMDialogRef dialog, int32_t id, const char* stored) {
    ADMItemRef popup = DialogItem(dialog, id);
    MakePortPopup(popup);
    Exception(PopupInit(dialog, (short)id, stored, kPortPopup, 0));
    AddPortNotFoundEntry(popup);
}

// The LAN search waits for the plotters' answers on the network for a few tenths of a second. The dialog is
// painted first: until the search has run, the LAN popup shows the stored name alone. The popup's user datum
// holds where its search stands.
enum LANSearchState : intptr_t { kLANSearchDone = 0, kLANSearchWaiting = 1, kLANSearchTimed = 2 };

// The search's timer and the popup it belongs to (one settings dialog is open at a time).
ADMTimerRef sLANSearchTimer = nullptr;
ADMItemRef sLANSearchTimerItem = nullptr;

ADMItemRef LANPopup(ADMDialogRef dialog) {
    return dialog != nullptr ? sADMDialog->GetItem(dialog, kSetLANPort) : nullptr;
}

intptr_t LANSearchState(ADMItemRef popup) {
    return popup != nullptr ? reinterpret_cast<intptr_t>(sADMItem->GetUserData(popup)) : kLANSearchDone;
}

void SetLANSearchState(ADMItemRef popup, intptr_t state) {
    sADMItem->SetUserData(popup, reinterpret_cast<ADMUserData>(state));
}

void BeginLANPortSearch(ADMDialogRef dialog) {
    ADMItemRef popup = DialogItem(dialog, kSetLANPort);
    ADMListRef list = sADMItem->GetList(popup);
    if (list != nullptr && g->lanPort[0] != '\0') {
        ADMEntryRef entry = sADMEntry->Create(list);
        if (entry == nullptr) Exception(kSysMemFullErr);
        sADMEntry->SetID(entry, 1);
        sADMEntry->SetText(entry, g->lanPort);
        sADMEntry->Select(entry, true);
    }
    SetLANSearchState(popup, kLANSearchWaiting);
    sLANSearchTimer = nullptr;
    sLANSearchTimerItem = nullptr;
}

// The search itself, once: the names found replace the stored one, which stays selected when it is among them.
void RunLANPortSearch(ADMItemRef popup) {
    if (LANSearchState(popup) == kLANSearchDone) return;
    SetLANSearchState(popup, kLANSearchDone);
    FillPortPopup(sADMItem->GetDialog(popup), kSetLANPort, g->lanPort);
}

void StopLANSearchTimer(ADMItemRef popup) {
    if (sLANSearchTimer == nullptr || sLANSearchTimerItem != popup) return;
    ADMTimerRef timer = sLANSearchTimer;
    sLANSearchTimer = nullptr;
    sLANSearchTimerItem = nullptr;
    sADMItem->AbortTimer(popup, timer);
}

ASBoolean LANSearchTimerProc(ADMItemRef popup, ADMTimerRef) {
    StopLANSearchTimer(popup);
    RunHandler([&] { RunLANPortSearch(popup); });
    return false;
}

// Called from the tab strip's drawing, which comes with the dialog's first paint: the search starts at the
// loop's next turn, once that paint is on the screen.
void StartLANPortSearchAfterPaint(ADMDialogRef dialog) {
    ADMItemRef popup = LANPopup(dialog);
    if (LANSearchState(popup) != kLANSearchWaiting) return;
    sLANSearchTimer = sADMItem->CreateTimer(popup, 1, 0, LANSearchTimerProc, nullptr);
    if (sLANSearchTimer != nullptr) {
        sLANSearchTimerItem = popup;
        SetLANSearchState(popup, kLANSearchTimed);
    } else {
        RunLANPortSearch(popup);
    }
}

}  // namespace

void FinishLANPortSearch(ADMDialogRef dialog) {
    ADMItemRef popup = LANPopup(dialog);
    if (LANSearchState(popup) == kLANSearchDone) return;
    if (LANSearchState(popup) == kLANSearchTimed) StopLANSearchTimer(popup);
    RunLANPortSearch(popup);
}

bool IsLANPortSearchPending(ADMDialogRef dialog) { return LANSearchState(LANPopup(dialog)) != kLANSearchDone; }

// ---- Intro

ASErr IntroDlgInitProc(ADMDialogRef dialog) {
    return RunHandler([&] { MakeDialog(dialog, kIntroDlgID); });
}

// ---- Initialisation

ASErr SettingDlgInitProc(ADMDialogRef dialog) {
    return RunHandler([&] {
        MakeDialog(dialog, kSetupDlgID);

        for (const PortKindRow& row : kPortKindRows) Exception(PopupInit(dialog, (short)row.popup, "", kPortPopup, 1));
        Exception(PopupInit(dialog, kSetModel, g->plotter, kMachinePopup, 1));
        Exception(PopupInit(dialog, kSetCommand, g->command, kCommandPopup, 1));
        Exception(PopupInit(dialog, kSetStepSize, g->stepSize, kStepSizePopup, 1));
        Exception(PopupInit(dialog, kSetApproximation, g->approximation, kApproximationPopup, 1));
        Exception(
            PopupInit(dialog, kSetBaudrate, Baudrate384Model() ? g->baudrate384 : g->baudrate, kBaudratePopup, 1));
        Exception(PopupInit(dialog, kSetDataLength, g->datalength, kDataLengthPopup, 1));
        Exception(PopupInit(dialog, kSetParity, g->parity, kParityPopup, 1));
        Exception(PopupInit(dialog, kSetHandshake, g->handshake, kHandShakePopup, 1));

        SetSettingOn(dialog, kSetIPAddressCheck, g->ipAddressCheck);
        SetSettingOn(dialog, kSetLayerOnly, g->dispLayerOnly);
        SetSettingOn(dialog, kSetOpenPath, g->openPath);
        SetSettingOn(dialog, kSetLineWidth, g->lineWidth);
        SetSettingOn(dialog, kSetOtherCheck, g->otherCheck);
        SetSettingOn(dialog, kSetTomboRecog, g->tomboRecog);
        SetSettingOn(dialog, kSetCutConditionCheck, g->cutConditionCheck);
        SetSettingOn(dialog, kSetSheetRead, g->sheetRead);
        SetSettingOn(dialog, kSetOnlineInfo, g->onlineInfoCheck);
        SetSettingOn(dialog, kSetMoveToCutLayer, g->moveToCutLayerCaution);

        // Systems before 10.4 cannot run the online-information program: the switch shows but cannot change.
        int version = 0;
        if (PlatformOSVersionCode(&version) && version <= 0x103F) EnableSetting(dialog, kSetOnlineInfo, false);

        for (int i = 0; i < 3; ++i)
            if (std::strcmp(kDispTypeTags[i], g->initDispType) == 0) SetSettingOn(dialog, kSetDispSheetSize + i, true);
        for (const PortKindRow& row : kPortKindRows)
            if (g->portType == (int32_t)row.kind) SetSettingOn(dialog, row.radio, true);

        for (const PortKindRow& row : kPortKindRows) {
            if (row.kind == PortKind::Lan)
                BeginLANPortSearch(dialog);
            else
                FillPortPopup(dialog, row.popup, g->*row.portName);
        }

        const float sheet[] = {g->initSheetWidth, g->initSheetHeight};
        for (int i = 0; i < 2; ++i) {
            ADMItemRef item = DialogItem(dialog, i == 0 ? kSetSheetWidth : kSetSheetHeight);
            sADMItem->SetUnits(item, kADMNoUnits);
            sADMItem->SetMinFloatValue(item, 0.5f);
            sADMItem->SetMaxFloatValue(item, 51.0f);
            sADMItem->SetSmallIncrement(item, 0.1f);
            sADMItem->SetFloatValue(item, (float)(sheet[i] * kMetresPerPoint));
        }

        ADMItemRef ip = DialogItem(dialog, kSetIPAddress);
        sADMItem->SetMaxTextLength(ip, kIPAddressMaxLength);
        sADMItem->SetText(ip, g->ipAddress);

        sADMItem->SetNotifyProc(DialogItem(dialog, kSetOK), SettingDlgOKNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kSetToolButton), SettingDlgToolNotifyProc);
        ADMItemRef command = DialogItem(dialog, kSetCommand);
        sADMItem->SetNotifyProc(command, CommandPopupNotifyProc);
        CommandPopupBehavior(command, false);
        ADMItemRef machine = DialogItem(dialog, kSetModel);
        sADMItem->SetNotifyProc(machine, MachinePopupNotifyProc);
        MachinePopupBehavior(machine);
        for (const PortKindRow& row : kPortKindRows)
            sADMItem->SetNotifyProc(DialogItem(dialog, row.radio), PortTypeRadioNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kSetIPAddressCheck), LANPortEditNotifyProc);
        for (int32_t id : {kSetDispSheetSize, kSetDispSheetWidth, kSetDispObjectSize})
            sADMItem->SetNotifyProc(DialogItem(dialog, id), DispTypeRadioNotifyProc);
        sADMItem->SetNotifyProc(DialogItem(dialog, kSetCommTest), CommTestNotifyProc);
        ADMItemRef strip = DialogItem(dialog, kSetTabStrip);
        sADMItem->SetNotifyProc(strip, SetupTabNotifyProc);
        sADMItem->SetMask(strip, kADMButtonDownMask | kADMKeyUpMask);
        sADMItem->SetTrackProc(strip, SetupTabTrackProc);
        sADMItem->SetDrawProc(strip, SetupTabDrawProc);

        sADMItem->SendNotify(strip, kADMUserChangedNotifier);
    });
}

// ---- Tab strip

void SetupTabDrawProc(ADMItemRef item, ADMDrawerRef drawer) {
    RunHandler([&] {
        const intptr_t mask = reinterpret_cast<intptr_t>(sADMDialog->GetUserData(sADMItem->GetDialog(item)));
        const char* captions[kTabCount];
        sTabCount = 0;
        for (int16_t tab = 0; tab < kTabCount; ++tab) {
            if ((mask & (intptr_t(1) << tab)) == 0) continue;
            captions[sTabCount] = Tag2Msg(kTabCaptions[tab]);
            sDispTabNum[sTabCount++] = tab;
        }
        // The strip takes the shown position of the current tab; with all tabs shown that is its number.
        int selected = 0;
        for (int i = 0; i < sTabCount; ++i)
            if (sDispTabNum[i] == g->setupTab) selected = i;
        DrawTabImage(drawer, captions, sTabCount, selected, g->setupTabEdges, 1, 0);
        StartLANPortSearchAfterPaint(sADMItem->GetDialog(item));
    });
}

ASBoolean SetupTabTrackProc(ADMItemRef item, ADMTrackerRef tracker) {
    bool hit = false;
    RunHandler([&] {
        int shown = 0;
        for (int i = 0; i < sTabCount; ++i)
            if (sDispTabNum[i] == g->setupTab) shown = i;
        const int32_t keyed = TabForKey(tracker, sTabCount, shown);
        if (keyed >= 0) {
            g->setupTab = sDispTabNum[keyed];
            hit = true;
            return;
        }
        ADMPoint point;
        sADMTracker->GetPoint(tracker, &point);
        if (sADMTracker->GetAction(tracker) == kADMButtonDownAction && point.y <= kTabStripHeight) {
            for (int i = 0; i < sTabCount && !hit; ++i) {
                if (g->setupTabEdges[i] <= point.x && point.x < g->setupTabEdges[i + 1]) {
                    g->setupTab = sDispTabNum[i];
                    hit = true;
                }
            }
        }
    });
    sADMItem->DefaultTrack(item, tracker);
    return hit;
}

void SetupTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        for (int16_t tab = 0; tab < kTabCount; ++tab) {
            const bool shown = g->setupTab == tab;
            for (int32_t id = kTabItems[tab].first; id <= kTabItems[tab].last; ++id)
                sADMItem->Show(DialogItem(dialog, id), shown);
            for (int32_t id : kTabItems[tab].more)
                if (id != 0) sADMItem->Show(DialogItem(dialog, id), shown);
        }
        if (IsCommunicationTab()) PortTypeRadioBehavior(item);
        sADMItem->Invalidate(item);
    });
}

// ---- Model, command, step size and approximation

void MachinePopupBehavior(ADMItemRef machineItem) {
    ADMDialogRef dialog = sADMItem->GetDialog(machineItem);
    const Tag command = PopupTag(dialog, kSetCommand);
    const Tag model = PopupTag(dialog, kSetModel);
    if (IsRollCutterTag(model.text)) {
        const bool hpgl = std::strcmp(command.text, "<HP-GL>") == 0;
        Exception(PopupInit(dialog, kSetCommand, hpgl ? "<TPL-IIc>" : command.text, kCommandTPL12Popup, 1));
    } else if (Is(model.text, {"<kOtherPlotterLeft>", "<kOtherPlotterRight>"})) {
        Exception(PopupInit(dialog, kSetCommand, "<HP-GL>", kCommandHPGLPopup, 1));
    } else {
        Exception(PopupInit(dialog, kSetCommand, "<TPL-IIc>", kCommandTPL2cPopup, 1));
    }
    CommandPopupBehavior(DialogItem(dialog, kSetCommand), false);
    SelectPortControl(dialog, model.text);
}

void MachinePopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        MachinePopupBehavior(item);
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        const Tag model = PopupTag(dialog, kSetModel);
        if (IsTableFamilyTag(model.text))
            Exception(PopupInit(dialog, kSetApproximation, "<kSplineApproximation>", kApproximationPopup, 0));
        const bool fast = std::strcmp(model.text, "<kRZGXIIISeries>") == 0;
        Exception(PopupInit(dialog, kSetBaudrate, fast ? g->baudrate384 : g->baudrate, kBaudratePopup, 0));
    });
}

void CommandPopupBehavior(ADMItemRef commandItem, bool caution) {
    ADMDialogRef dialog = sADMItem->GetDialog(commandItem);
    char stepSize[kEntryTextSize];
    ActiveText(dialog, kSetStepSize, stepSize, sizeof stepSize);
    const Tag approximation = PopupTag(dialog, kSetApproximation);
    const Tag model = PopupTag(dialog, kSetModel);
    const Tag command = PopupTag(dialog, kSetCommand);
    const CommandLanguage& language = CommandLanguageAsRead(command.text);
    if (language.caution && caution) Caution3(kTPL1cCaution);
    // A stored step size that the language does not offer shows its own.
    RefillSelecting(dialog, kSetStepSize, StepSizePopupOf(language.tag), stepSize, language.stepSize);
    if (!language.arcs) {
        RefillSelecting(dialog, kSetApproximation, kApproximationLinePopup, "<kLineApproximation>",
                        "<kLineApproximation>");
    } else if (language.splines && std::strcmp(model.text, "<kBW3Milling>") == 0) {
        RefillSelecting(dialog, kSetApproximation, kApproximationBW3MPopup, "<kSplineApproximation>",
                        "<kSplineApproximation>");
    } else if (language.splines && Is(model.text, {"<kBWSeries>", "<kBW2Series>", "<kHQSeries>", "<kBW3Cut>"})) {
        RefillSelecting(dialog, kSetApproximation, kApproximationPopup, approximation.text, "<kLineApproximation>");
    } else {
        RefillSelecting(dialog, kSetApproximation, kApproximationTPL1cPopup, approximation.text,
                        "<kLineApproximation>");
    }
    // Tools and media are the cut conditions that the language sends.
    EnableSetting(dialog, kSetToolButton, language.cutConditions);
}

void CommandPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] { CommandPopupBehavior(item, true); });
}

// ---- Ports

namespace {

void SelectPortRadio(ADMDialogRef dialog, const PortKindRow& on) {
    for (const PortKindRow& row : kPortKindRows) SetSettingOn(dialog, row.radio, &row == &on);
}

}  // namespace

// A kind the model lacks gives way to the first other kind it has, in the order of the kinds; with none, to
// the last other kind.
void SelectPortControl(ADMDialogRef dialog, const char* modelTag) {
    for (const PortKindRow& row : kPortKindRows) EnableSetting(dialog, row.radio, row.modelHasPort(modelTag));
    for (const PortKindRow& shown : kPortKindRows) {
        if (!IsOn(dialog, shown.radio) || shown.modelHasPort(modelTag)) continue;
        const PortKindRow* other = nullptr;
        for (const PortKindRow& row : kPortKindRows)
            if (&row != &shown && (other == nullptr || !other->modelHasPort(modelTag))) other = &row;
        SelectPortRadio(dialog, *other);
        return;
    }
}

namespace {

void PortKindBehavior(ADMItemRef item, bool showSerialItems) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    const int32_t id = sADMItem->GetID(item);
    if (const PortKindRow* pressed = RowWhere(&PortKindRow::radio, id)) SelectPortRadio(dialog, *pressed);
    const PortKind kind = ShownPortKind(dialog);
    // The network's plotter is chosen from the popup or by a typed address.
    const bool byAddress = IsOn(dialog, kSetIPAddressCheck);
    for (const PortKindRow& row : kPortKindRows)
        EnableSetting(dialog, row.popup, kind == row.kind && !(row.kind == PortKind::Lan && byAddress));
    EnableSetting(dialog, kSetIPAddressCheck, kind == PortKind::Lan);
    EnableSetting(dialog, kSetIPAddress, kind == PortKind::Lan && byAddress);
    if (showSerialItems)
        for (int32_t serialItem = 23; serialItem <= 31; ++serialItem)  // the serial line and its frame
            sADMItem->Show(DialogItem(dialog, serialItem), kind == PortKind::Serial);
    sADMItem->Invalidate(DialogItem(dialog, kSetTabStrip));
}

}  // namespace

void PortTypeRadioBehavior(ADMItemRef item) { PortKindBehavior(item, true); }
void LANPortEditBehavior(ADMItemRef item) { PortKindBehavior(item, false); }

void PortTypeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] { PortTypeRadioBehavior(item); });
}

void LANPortEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] { LANPortEditBehavior(item); });
}

void MakePortPopup(ADMItemRef portPopup) {
    // Another item reads as the network's popup.
    const PortKindRow* row = RowWhere(&PortKindRow::popup, sADMItem->GetID(portPopup));
    const PortKind kind = row != nullptr ? row->kind : PortKind::Lan;
    ADMListRef list = sADMItem->GetList(portPopup);
    if (list == nullptr) return;
    ADMInt32 count = 0;
    char name[kEntryTextSize];
    while (GetPortName(kind, name)) {
        name[sizeof name - 1] = '\0';
        if (count < sADMList->NumberOfEntries(list)) {
            ADMEntryRef entry = sADMList->IndexEntry(list, count);
            char shown[kEntryTextSize] = "";
            sADMEntry->GetText(entry, shown, sizeof shown);
            if (std::strcmp(shown, name) != 0) sADMEntry->SetText(entry, name);
        } else {
            ADMEntryRef entry = sADMEntry->Create(list);
            if (entry == nullptr) Exception(kSysMemFullErr);
            sADMEntry->SetID(entry, count + 1);
            sADMEntry->SetText(entry, name);
        }
        ++count;
    }
    for (ADMInt32 n = sADMList->NumberOfEntries(list); n > count; --n) sADMList->RemoveEntry(list, n - 1);
}

void AddPortNotFoundEntry(ADMItemRef portPopup) {
    ADMListRef list = sADMItem->GetList(portPopup);
    if (list == nullptr || sADMList->NumberOfEntries(list) != 0) return;
    ADMEntryRef entry = sADMEntry->Create(list);
    if (entry == nullptr) Exception(kSysMemFullErr);
    sADMEntry->SetID(entry, 1);
    sADMEntry->SetText(entry, Tag2Msg("<kPortNotFoundMenu>"));
    sADMEntry->Select(entry, true);
}

// ---- Display type

void DispTypeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    RunHandler([&] {
        SelectRadio(sADMItem->GetDialog(item), {kSetDispSheetSize, kSetDispSheetWidth, kSetDispObjectSize},
                    sADMItem->GetID(item));
    });
}

// ---- Tool button

void SettingDlgToolNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        const Tag model = PopupTag(sADMItem->GetDialog(item), kSetModel);
        SetCutConditionType(CutConditionTypeOfModelTag(model.text));
        int16_t noEntry = -1;
        sADMDialog->Modal(sADMItem->GetPluginRef(item), kToolDialogName, kToolDialogHostID, kADMModalDialogStyle,
                          ToolDlgInitProc, &noEntry);
    });
}

// ---- OK

void SettingDlgOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    // A typed address that is no address keeps the dialog open with the address to correct.
    if (IsUserChanged(notifier)) {
        char typed[kEntryTextSize] = "";
        ADMItemRef ip = sADMDialog->GetItem(dialog, kSetIPAddress);
        if (ip != nullptr) sADMItem->GetText(ip, typed, sizeof typed);
        if (typed[0] != '\0' && !IsIPAddressText(typed)) {
            ErrorAlert(kIPAddressErr);
            if (ip != nullptr) sADMItem->Activate(ip, true);
            return;
        }
    }
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    RunHandler([&] {
        FinishLANPortSearch(dialog);
        const StoredPortNames before;
        TakeConnection(dialog);
        before.KeepWhereNoneWasFound();
        ReadPopup(dialog, kSetStepSize, false, g->stepSize, sizeof g->stepSize);
        ReadPopup(dialog, kSetApproximation, true, g->approximation, sizeof g->approximation);
        const int dispType = IsOn(dialog, kSetDispSheetSize) ? 0 : IsOn(dialog, kSetDispSheetWidth) ? 1 : 2;
        CopyField(g->initDispType, sizeof g->initDispType, kDispTypeTags[dispType]);
        g->initSheetWidth = (float)(sADMItem->GetFloatValue(DialogItem(dialog, kSetSheetWidth)) * kPointsPerMetre);
        g->initSheetHeight = (float)(sADMItem->GetFloatValue(DialogItem(dialog, kSetSheetHeight)) * kPointsPerMetre);
        g->dispLayerOnly = IsOn(dialog, kSetLayerOnly);
        g->openPath = IsOn(dialog, kSetOpenPath);
        g->lineWidth = IsOn(dialog, kSetLineWidth);
        g->otherCheck = IsOn(dialog, kSetOtherCheck);
        g->tomboRecog = IsOn(dialog, kSetTomboRecog);
        g->cutConditionCheck = IsOn(dialog, kSetCutConditionCheck);
        g->sheetRead = IsOn(dialog, kSetSheetRead);
        g->onlineInfoCheck = IsOn(dialog, kSetOnlineInfo);
        g->moveToCutLayerCaution = IsOn(dialog, kSetMoveToCutLayer);

        SetCutConditionType(CutConditionTypeOfSettings());
        g->setup = true;

        Exception(PutStringPreference("Plotter", g->plotter));
        Exception(PutStringPreference("Command", g->command));
        Exception(PutStringPreference("StepSize", g->stepSize));
        Exception(PutStringPreference("Approximation", g->approximation));
        for (const PortKindRow& row : kPortKindRows) Exception(PutStringPreference(row.preference, g->*row.portName));
        Exception(PutStringPreference("IPAddress", g->ipAddress));
        Exception(PutStringPreference("Baudrate", g->baudrate));
        Exception(PutStringPreference("Baudrate384", g->baudrate384));
        Exception(PutStringPreference("Datalength", g->datalength));
        Exception(PutStringPreference("Parity", g->parity));
        Exception(PutStringPreference("Handshake", g->handshake));
        Exception(PutFloatPreference("InitSheetWidth", g->initSheetWidth));
        Exception(PutFloatPreference("InitSheetHeight", g->initSheetHeight));
        Exception(PutBooleanPreference("IPAddressCheck", g->ipAddressCheck));
        Exception(PutBooleanPreference("DispLayerOnly", g->dispLayerOnly));
        Exception(PutBooleanPreference("OpenPath", g->openPath));
        Exception(PutBooleanPreference("LineWidth", g->lineWidth));
        Exception(PutBooleanPreference("OtherCheck", g->otherCheck));
        Exception(PutBooleanPreference("TomboRecog", g->tomboRecog));
        Exception(PutBooleanPreference("CutConditionCheck", g->cutConditionCheck));
        Exception(PutBooleanPreference("OnlineInfoCheck", g->onlineInfoCheck));
        Exception(PutBooleanPreference("SheetRead", g->sheetRead));
        Exception(PutStringPreference("InitDispType", g->initDispType));
        Exception(PutIntegerPreference("PortType", g->portType));
        Exception(PutBooleanPreference("Setup", g->setup));
        Exception(PutBooleanPreference("MoveToCutLayerCaution", g->moveToCutLayerCaution));
    });
}

// ---- Communication test

void CommTestNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!IsUserChanged(notifier)) return;
    if (!Caution(kCommTestStartCaution)) return;
    ADMDialogRef dialog = sADMItem->GetDialog(item);
    SavedConnection saved;
    bool lan = false;
    int32_t error = WithExceptionFrame([&] {
        FinishLANPortSearch(dialog);
        TakeConnection(dialog);
        const PortKind kind = PortKindOf(g->portType);
        lan = kind == PortKind::Lan;
        const PortKindRow& row = RowOf(kind);
        const char* chosen = lan && g->ipAddressCheck ? g->ipAddress : g->*row.portName;
        if (std::strcmp(chosen, Tag2Msg("<kPortNotFoundMenu>")) == 0) Exception(row.notFoundError);
    });
    if (error != 0) {
        ErrorAlert(error);
        return;
    }
    double originH = 0, originV = 0, maxH = 0, maxV = 0;
    error = ReadSheetSizeProc(&originH, &originV, &maxH, &maxV);
    if (error == 0) {
        Message(kCommTestSuccessCaution);
    } else if (lan) {
        ErrorAlert2(error);
    } else if (error == kPortNotFoundErr && HasSystemReason(error)) {
        ErrorAlert2(error);  // the chosen device is gone: said with the system's reason, in this dialog
    } else {
        ErrorAlert(error == kPortNotFoundErr ? kPortNotSelectedErr : error);
    }
}
