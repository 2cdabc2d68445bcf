// The host's dialog manager: the twelve suites of the dialog-manager library, served to every plug-in, with
// the layer's environment read from the host's own suites.
#include "VhostDialogManager.h"

#include <cstdio>
#include <cstring>

#include "AIContext.h"
#include "AIDocument.h"
#include "AIUser.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "SPPlugins.h"
#include "WxADMEnvironment.h"
#include "WxSuiteRegistry.h"

namespace {

template <class Suite>
const Suite* HostSuite(const char* name, ASInt32 version) {
    const void* suite = nullptr;
    if (HostSuites().Acquire(name, version, &suite) != kNoErr) return nullptr;
    HostSuites().Release(name, version);  // the host's own tables live as long as the host
    return static_cast<const Suite*>(suite);
}

const AIUserSuite* User() { return HostSuite<AIUserSuite>(kAIUserSuite, kAIUserSuiteVersion); }
const AIDocumentSuite* Document() { return HostSuite<AIDocumentSuite>(kAIDocumentSuite, kAIDocumentSuiteVersion); }

void HostErrorAlert(const char* text) {
    if (const AIUserSuite* user = User(); user != nullptr && user->ErrorAlert != nullptr) user->ErrorAlert(text);
}

void HostMessageAlert(const char* text) {
    if (const AIUserSuite* user = User(); user != nullptr && user->MessageAlert != nullptr) user->MessageAlert(text);
}

ASErr HostGetRulerUnits(int16_t* units) {
    const AIDocumentSuite* document = Document();
    return document != nullptr && document->GetDocumentRulerUnits != nullptr ? document->GetDocumentRulerUnits(units)
                                                                             : kSPSuiteNotFoundError;
}

ASErr HostSetRulerUnits(int16_t units) {
    const AIDocumentSuite* document = Document();
    return document != nullptr && document->SetDocumentRulerUnits != nullptr ? document->SetDocumentRulerUnits(units)
                                                                             : kSPSuiteNotFoundError;
}

ASErr HostLanguageCode(char* code, size_t size) {
    const AIUserSuite* user = User();
    return user != nullptr && user->GetInterfaceLanguageCode != nullptr ? user->GetInterfaceLanguageCode(code, size)
                                                                        : kSPSuiteNotFoundError;
}

void* HostApplicationWindow() {
    const AIAppContextSuite* context = HostSuite<AIAppContextSuite>(kAIContextSuite, kAIContextSuiteVersion);
    AIWindowRef window = nullptr;
    if (context != nullptr && context->GetPlatformAppWindow != nullptr) context->GetPlatformAppWindow(&window);
    return window;
}

// Pictures are found in the resources of the plug-in that asks, and only of a plug-in the host loaded.
bool HostPluginBundle(SPPluginRef plugin, char* path, size_t size) {
    if (!HostIsPlugin(plugin)) return false;
    const SPPluginsSuite* plugins = HostSuite<SPPluginsSuite>(kSPPluginsSuite, kSPPluginsSuiteVersion);
    if (plugins == nullptr || plugins->GetPluginFileSpecification == nullptr) return false;
    SPPlatformFileSpecification bundle{};
    if (plugins->GetPluginFileSpecification(plugin, &bundle) != kNoErr) return false;
    bundle.path[sizeof bundle.path - 1] = '\0';
    const int written = std::snprintf(path, size, "%s", bundle.path);
    return written >= 0 && (size_t)written < size;
}

struct ServedSuite {
    const char* name;
    ASInt32 version;
};

// The twelve suites, by the names and versions the plug-ins ask for.
constexpr ServedSuite kServedSuites[] = {
    {kADMBasicSuite, kADMBasicSuiteVersion5},
    {kADMDialogSuite, kADMDialogSuiteVersion3},
    {kADMItemSuite, kADMItemSuiteVersion4},
    {kADMDrawerSuite, kADMDrawerSuiteVersion7},
    {kADMNotifierSuite, kADMNotifierSuiteVersion1},
    {kADMIconSuite, kADMIconSuiteVersion1},
    {kADMListSuite, kADMListSuiteVersion1},
    {kADMEntrySuite, kADMEntrySuiteVersion2},
    {kADMTrackerSuite, kADMTrackerSuiteVersion2},
    {kADMImageSuite, kADMImageSuiteVersion1},
    {kADMDialogGroupSuite, kADMDialogGroupSuiteVersion1},
    {kADMHostSuite, kADMHostSuiteVersion6},
};
static_assert(sizeof kServedSuites / sizeof kServedSuites[0] == 12);

}  // namespace

bool VhostServeDialogManager(HostSuiteRegistry& registry) {
    VhostServeMacOS(registry);
    // The dialog manager is the host's here: its toolkit speaks the host's interface language.
    WxUseToolkitLanguage(HostInterfaceLanguage().c_str());
    if (!WxStartApplication()) return false;
    // The host keeps the process locale as it set it: modal dialogs switch none.
    gWxADMEnvironment = {
        .parentWindow = nullptr,
        .dialogLocale = nullptr,
        .errorAlert = HostErrorAlert,
        .messageAlert = HostMessageAlert,
        .getRulerUnits = HostGetRulerUnits,
        .setRulerUnits = HostSetRulerUnits,
        .languageCode = HostLanguageCode,
        .applicationWindow = HostApplicationWindow,
        .pluginBundle = HostPluginBundle,
    };
    for (const ServedSuite& served : kServedSuites) {
        const void* table = nullptr;
        if (AcquireWxSuite(served.name, served.version, &table) != kNoErr || table == nullptr) return false;
        registry.AddSuite(served.name, served.version, table);
    }
    return true;
}
