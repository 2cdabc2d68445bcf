// What the dialog layer reads of the program it serves: the plug-in, when it serves the twelve suites
// itself (the default), or the host, when the host serves them to its plug-ins (the 32-bit generations).
#pragma once

#include <cstddef>
#include <cstdint>

#include "SPTypes.h"

class wxWindow;

// Every member may be null: the layer then does what the member's comment says.
struct WxADMEnvironment {
    // The window that dialogs and the colour chooser belong to. Null: top-level windows of their own.
    wxWindow* (*parentWindow)();
    // The locale modal dialogs run in (the user's), restored afterwards. Null or empty: no switch.
    const char* (*dialogLocale)();
    // The host's alerts. Null: nothing shows.
    void (*errorAlert)(const char* text);
    void (*messageAlert)(const char* text);
    // The document's ruler units (the host's unit codes); 0 on success. Null: no units, and none are set.
    ASErr (*getRulerUnits)(int16_t* units);
    ASErr (*setRulerUnits)(int16_t units);
    // The host's interface language code, such as "en_US"; 0 on success. Null: an empty code.
    ASErr (*languageCode)(char* code, size_t size);
    // The host's application window. Null: none.
    void* (*applicationWindow)();
    // The bundle folder of a plug-in (X.plugin: its pictures and cursors lie in Contents/Resources).
    // Null or false: the plug-in has no pictures.
    bool (*pluginBundle)(SPPluginRef plugin, char* path, size_t size);
};

// Filled with the plug-in's environment until the serving program replaces it.
extern WxADMEnvironment gWxADMEnvironment;

// The plug-in's environment: its record g and the host suites it holds.
WxADMEnvironment WxPluginEnvironment();
