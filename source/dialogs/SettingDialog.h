// The settings dialog (plotter, communication, plot dialog, cautions, others) with its communication test,
// and the intro dialog of the first run.
//
// The settings dialog fills its LAN popup after its first paint (the search waits on the network): the tab strip's
// drawing starts a one-shot item timer on the popup, and OK and the communication test finish a search that has not
// run (FinishLANPortSearch, IsLANPortSearchPending in source/dialogs/SettingDialog.h).
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Dialog names and host ids for sADMDialog->Modal.
constexpr const char* kSettingDialogName = "Velosta Setting Dialog";
constexpr ADMInt32 kSettingDialogHostID = 16003;
constexpr const char* kIntroDialogName = "Velosta Intro Dialog";
constexpr ADMInt32 kIntroDialogHostID = 16076;

// Items of the settings dialog.
enum : int32_t {
    kSetOK = 1,
    kSetCancel = 2,
    kSetModel = 8,
    kSetCommand = 10,
    kSetStepSize = 12,
    kSetApproximation = 14,
    kSetToolButton = 15,
    kSetSerialRadio = 17,
    kSetUSBRadio = 18,
    kSetLANRadio = 19,
    kSetSerialPort = 20,
    kSetUSBPort = 21,
    kSetLANPort = 22,
    kSetBaudrate = 24,
    kSetDataLength = 26,
    kSetParity = 28,
    kSetHandshake = 30,
    kSetCommTest = 32,
    kSetSheetWidth = 35,
    kSetSheetHeight = 38,
    kSetSheetRead = 40,
    kSetDispSheetSize = 41,
    kSetDispSheetWidth = 42,
    kSetDispObjectSize = 43,
    kSetIPAddress = 45,
    kSetIPAddressCheck = 46,
    kSetLayerOnly = 47,
    kSetOpenPath = 48,
    kSetLineWidth = 49,
    kSetOtherCheck = 50,
    kSetTomboRecog = 51,
    kSetCutConditionCheck = 52,
    kSetOnlineInfo = 53,
    kSetMoveToCutLayer = 54,
    kSetTabStrip = 55,
};

// The longest IP address the edit item takes (the field holds one byte more).
constexpr int32_t kIPAddressMaxLength = 63;

// Init procs. The settings dialog's user datum is its tab mask (bit n shows tab n); g->setupTab is the tab
// shown first. The intro dialog's result (1 for its OK button) is what the opener tests.
ASErr SettingDlgInitProc(ADMDialogRef dialog);
ASErr IntroDlgInitProc(ADMDialogRef dialog);

// Handlers of the settings dialog.
void SettingDlgOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SettingDlgToolNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CommandPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MachinePopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PortTypeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void LANPortEditNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void DispTypeRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CommTestNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SetupTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
ASBoolean SetupTabTrackProc(ADMItemRef item, ADMTrackerRef tracker);
void SetupTabDrawProc(ADMItemRef item, ADMDrawerRef drawer);

// Behaviours behind the popups and radios, also run by the init proc.
void MachinePopupBehavior(ADMItemRef machineItem);
void CommandPopupBehavior(ADMItemRef commandItem, bool caution);
void SelectPortControl(ADMDialogRef dialog, const char* modelTag);
void PortTypeRadioBehavior(ADMItemRef item);
void LANPortEditBehavior(ADMItemRef item);
void MakePortPopup(ADMItemRef portPopup);
// The LAN popup is filled after the dialog's first paint, as the search waits on the network. Finishing runs
// a search that has not run yet at once (OK and the communication test read the popup).
void FinishLANPortSearch(ADMDialogRef dialog);
bool IsLANPortSearchPending(ADMDialogRef dialog);
void AddPortNotFoundEntry(ADMItemRef portPopup);

// The cut-condition type the tool button sets for a model tag (0 for a tag of no listed family).
int16_t CutConditionTypeOfModelTag(const char* modelTag);
// The cut-condition type of the plotter family in g->plotter, as OK derives it.
int16_t CutConditionTypeOfSettings();
// True when text is an IPv4 address in dotted form.
bool IsIPAddressText(const char* text);
