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

// Whether the GUI toolkit is up; before it is, alerts go through the host's own alert.
bool IsToolkitRunning();

// Preference migration from the older prefix.
int32_t ConvertPrefs();
void RevisionConvertBug();
void ConvertToolName(char* text);
int32_t ConvertStringPreference(const char* key, const char* section);
int32_t ConvertBooleanPreference(const char* key, bool defaultValue);
int32_t ConvertIntegerPreference(const char* key, int32_t defaultValue);
int32_t ConvertRealPreference(const char* key, float defaultValue);
