// The plug-in's environment of the dialog layer: read from the record g and the host suites it holds.
#include "WxADMEnvironment.h"

#include <cstdio>

#include "Globals.h"
#include "HostSuites.h"

namespace {

wxWindow* PluginParentWindow()
{
    // With no record g there is no parent window, so dialogs become top-level windows.
    return g != nullptr ? g->wxParentWindow : nullptr;
}

const char* PluginDialogLocale()
{
    return g != nullptr ? g->savedLocale : nullptr;
}

void PluginErrorAlert(const char* text)
{
    // Both the suite and its procedure are checked, so a host missing either shows nothing.
    if (sAIUser != nullptr && sAIUser->ErrorAlert != nullptr)
        sAIUser->ErrorAlert(text);
}

void PluginMessageAlert(const char* text)
{
    if (sAIUser != nullptr && sAIUser->MessageAlert != nullptr)
        sAIUser->MessageAlert(text);
}

ASErr PluginGetRulerUnits(int16_t* units)
{
    // A missing suite or procedure is reported as kSPSuiteNotFoundError instead of being called.
    if (sAIDocument == nullptr || sAIDocument->GetDocumentRulerUnits == nullptr)
        return kSPSuiteNotFoundError;
    return sAIDocument->GetDocumentRulerUnits(units);
}

ASErr PluginSetRulerUnits(int16_t units)
{
    if (sAIDocument == nullptr || sAIDocument->SetDocumentRulerUnits == nullptr)
        return kSPSuiteNotFoundError;
    return sAIDocument->SetDocumentRulerUnits(units);
}

ASErr PluginLanguageCode(char* code, size_t size)
{
    if (sAIUser == nullptr || sAIUser->GetInterfaceLanguageCode == nullptr)
        return kSPSuiteNotFoundError;
    return sAIUser->GetInterfaceLanguageCode(code, size);
}

void* PluginApplicationWindow()
{
    // Null is returned when the app context suite or its procedure is missing.
    AIWindowRef window = nullptr;
    if (sAIAppContext != nullptr && sAIAppContext->GetPlatformAppWindow != nullptr)
        sAIAppContext->GetPlatformAppWindow(&window);
    return window;
}

bool PluginBundle(SPPluginRef plugin, char* path, size_t size)
{
    if (sSPPlugins == nullptr || sSPPlugins->GetPluginFileSpecification == nullptr || plugin == nullptr)
        return false;
    SPPlatformFileSpecification bundle{};
    if (sSPPlugins->GetPluginFileSpecification(plugin, &bundle) != kNoErr)
        return false;
    // The path array is forced to end in a zero so that snprintf never reads past it.
    bundle.path[sizeof bundle.path - 1] = '\0';
    const int written = std::snprintf(path, size, "%s", bundle.path);
    // A path that does not fit counts as failure. With size 8 and a 10-character path, snprintf
    // returns 10, which is not below 8, so the result is false.
    return written >= 0 && (size_t)written < size;
}

}  // namespace

WxADMEnvironment WxPluginEnvironment()
{
    return {
        .parentWindow = PluginParentWindow,
        .dialogLocale = PluginDialogLocale,
        .errorAlert = PluginErrorAlert,
        .messageAlert = PluginMessageAlert,
        .getRulerUnits = PluginGetRulerUnits,
        .setRulerUnits = PluginSetRulerUnits,
        .languageCode = PluginLanguageCode,
        .applicationWindow = PluginApplicationWindow,
        .pluginBundle = PluginBundle,
    };
}

// Set at static initialisation to the plug-in's environment.
WxADMEnvironment gWxADMEnvironment = WxPluginEnvironment();
