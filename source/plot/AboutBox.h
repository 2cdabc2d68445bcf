// The about box and the start of the online-information application.
#pragma once

#include <cstdint>
#include <string>

#include "ADMTypes.h"
#include "SPInterface.h"

constexpr ADMInt32 kAboutDialogHostID = 16050;
constexpr const char* kVelostaVersionText = "8.4.1";
constexpr const char* kOnlineInfoApplication = "VLOnlineInfo.app";
// The maker's FAQ page, opened by the about box's FAQ button.
constexpr const char* kVelostaFAQAddress = "http://www.velosta.example/support/faq/";

// The launch text of the online-information application: "-N" first when firstDocument is set, then
// the product number, the save key and the version, separated by TAB.
std::string MakeOnlineInfoText(bool firstDocument);

// The manual's file name for the interface language (UTF-8, as every path here).
const char* ManualFileName();

void goAbout(SPInterfaceMessage* message);
ASErr AboutPluginInitProc(ADMDialogRef dialog);
void ButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
// Starts the online-information application; mode set for the launch at the first opened document.
int32_t CallOnlineInfo(int32_t mode);
