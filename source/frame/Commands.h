// The commands and dialogs the dispatcher and start-up reach, whoever builds them.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIMessages.h"

// Host dialog ids and the settings dialog's tab set (user data).
constexpr ADMInt32 kSettingDialogHostID = 16003;
constexpr ADMInt32 kIntroDialogHostID = 16076;
constexpr intptr_t kSettingTabAll = 31;            // plotter, communication, plot dialog, cautions, others
constexpr intptr_t kSettingTabCommunication = 2;

// Plotting dialogs
void PlotDlg(bool selectedOnly);
ASErr IntroDlgInitProc(ADMDialogRef dialog);
ASErr SettingDlgInitProc(ADMDialogRef dialog);

// Register marks and design tools
void WriteTombo(AIMenuMessage* message);
void Shadow();
void ShadowRemove();
void Trapping();
void WeedTool();
void WeedRemove();
void ExtractFrameMain();
void JoinPath();

// Print-and-cut output
void ChromadeckOutput();

// Frame commands of later work: about box, online information, overlap filter, move to cut layer
void goAbout(SPInterfaceMessage* message);
int32_t CallOnlineInfo(int32_t mode);
void PileRecognite();
void MoveToCutLayer();

// Plot engine: file plot and the start-point tool
void FilePlot();
ASErr toolTrackCursor(AIToolMessage* message);
ASErr toolMouseDown(AIToolMessage* message);
ASErr toolMouseUp(AIToolMessage* message);
ASErr toolSelect(AIToolMessage* message);
ASErr toolDeselect(AIToolMessage* message);
ASErr DispStartSelectMark(AIAnnotatorMessage* message);

// Services of the design tools and the plotting dialogs that the artwork model calls (filled in at start-up)
void InstallToolServices();
void InstallDialogServices();

// Cut-condition store
int32_t ReadMediaFile(int16_t type);
int32_t WriteMediaFile(int16_t type);

// The launcher's view, put into the host panel's window by the dialog layer.
int32_t LoadLauncherView(void* panelWindow);
