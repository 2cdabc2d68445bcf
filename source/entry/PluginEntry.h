// The entry point's procedures: start-up, shut-down, unload, reload and the dispatch of host messages.
#pragma once

#include <cstdint>

#include "AIMessages.h"

extern "C" ASErr PluginMain(const char* caller, const char* selector, void* message);

int32_t StartupPlugin(SPInterfaceMessage* message);
int32_t ShutdownPlugin(SPInterfaceMessage* message);
int32_t AboutPlugin(SPInterfaceMessage* message);
int32_t UnloadPlugin(SPAccessMessage* message);
int32_t ReloadPlugin(SPAccessMessage* message);
int32_t pluginStartup(SPInterfaceMessage* message);
void pluginShutdown(SPInterfaceMessage* message);
int32_t handlePluginCaller(const char* caller, const char* selector, void* message);
void report_error(void* message, int32_t code);
int16_t GetOSEnvironment();
int32_t reloadPluginSuiteFunctions(SPAccessMessage* message);
void unloadPluginSuiteFunctions(SPAccessMessage* message);

// Fills the hooks through which the lower layers reach the dialogs, the launcher and the dialog layer.
void InstallFrameHooks();
void InstallOutputDialogServices();
// Opens the settings dialog modally on a tab set (kSettingTabAll, kSettingTabCommunication).
void OpenSettingsDialog(intptr_t tabs);
