// The interface suite: messages between plug-ins, and the "SP Interface" caller (start-up, shut-down).
#pragma once

#include "SPMessageData.h"

constexpr const char* kSPInterfaceSuite = "SP Interface Suite";
constexpr ASInt32 kSPInterfaceSuiteVersion = 2;

constexpr const char* kSPInterfaceCaller = "SP Interface";
constexpr const char* kSPInterfaceStartupSelector = "Startup";
constexpr const char* kSPInterfaceShutdownSelector = "Shutdown";
constexpr const char* kSPInterfaceAboutSelector = "About";

struct SPInterfaceMessage {
    SPMessageData d;
};

struct SPInterfaceSuite {
    // Fills the common head of a message for the plug-in (check word, self, its globals, basic suite).
    ASErr (*SetupMessage)(SPPluginRef plugin, SPMessageData* data);
    // Delivers caller and selector with the message; *result gets what the plug-in returned.
    // The plug-in's globals slot is updated from the message afterwards.
    ASErr (*SendMessage)(SPPluginRef plugin, const char* caller, const char* selector, void* message, ASErr* result);
    // Ends the use of a message set up with SetupMessage.
    ASErr (*EmptyMessage)(SPPluginRef plugin, SPMessageData* data);
};
