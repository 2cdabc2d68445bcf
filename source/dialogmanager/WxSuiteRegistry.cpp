// The registry of the twelve dialog-manager suites, and the wx application object.
#include "WxSuiteRegistry.h"

#include "HostGeneration.h"

#include "WxADMList.h"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/translation.h>

namespace {

struct WxSuiteRow {
    const char* name;
    ASInt32 version;
    const void* table;
    void (*acquireProc)();
};

// Searched in this order; a name matches byte for byte and a version exactly.
const WxSuiteRow wxWrapper[12] = {
    {kADMBasicSuite, kADMBasicSuiteVersion5, &wxADMBasicSuite5, WxADMBasic5AcquireProc},
    {kADMDialogSuite, kADMDialogSuiteVersion3, &wxADMDialogSuite3, WxADMDialog3AcquireProc},
    {kADMItemSuite, kADMItemSuiteVersion4, &wxADMItemSuite4, WxADMItem4AcquireProc},
    {kADMDrawerSuite, kADMDrawerSuiteVersion7, &wxADMDrawerSuite7, WxADMDrawer7AcquireProc},
    {kADMNotifierSuite, kADMNotifierSuiteVersion1, &wxADMNotifierSuite1, WxADMNotifier1AcquireProc},
    {kADMIconSuite, kADMIconSuiteVersion1, &wxADMIconSuite1, WxADMIcon1AcquireProc},
    {kADMListSuite, kADMListSuiteVersion1, &wxADMListSuite1, WxADMList1AcquireProc},
    {kADMEntrySuite, kADMEntrySuiteVersion2, &wxADMEntrySuite2, WxADMEntry2AcquireProc},
    {kADMTrackerSuite, kADMTrackerSuiteVersion2, &wxADMTrackerSuite2, WxADMTracker2AcquireProc},
    {kADMImageSuite, kADMImageSuiteVersion1, &wxADMImageSuite1, WxADMImage1AcquireProc},
    {kADMDialogGroupSuite, kADMDialogGroupSuiteVersion1, &wxADMDialogGroupSuite1, WxADMDialogGroup1AcquireProc},
    {kADMHostSuite, kADMHostSuiteVersion6, &wxADMHostSuite6, WxADMHost6AcquireProc},
};

}  // namespace

ASErr AcquireWxSuite(const char* name, ASInt32 version, void* suitePointer)
{
    if (name == nullptr || suitePointer == nullptr)
        return kNoErr;
    for (const WxSuiteRow& row : wxWrapper) {
        if (std::strcmp(row.name, name) != 0 || row.version != version)
            continue;
        try {
            row.acquireProc();
        } catch (...) {
            return kSPBadParameterError;
        }
        // The caller's pointer may be of any suite type: copy the address bytes into it.
        const void* table = row.table;
        std::memcpy(suitePointer, &table, sizeof table);
        return kNoErr;
    }
    return kNoErr;
}

bool WxWidgetsApp::OnInit()
{
    wxInitAllImageHandlers();
    return true;
}

namespace {

// The toolkit language set (its locale code), or empty.
std::string sToolkitLanguage;

// wxWidgets' own texts (the colour chooser's title, its stock labels) come from its catalog, not from gettext.
void UseToolkitCatalog()
{
    if (sToolkitLanguage.empty() || wxTheApp == nullptr)
        return;
    wxTranslations* translations = new wxTranslations;
    translations->SetLanguage(wxString::FromUTF8(sToolkitLanguage.c_str()));
    if (sToolkitLanguage.compare(0, 2, "en") != 0)
        translations->AddStdCatalog();
    wxTranslations::Set(translations);  // it owns the object from now on
}

}  // namespace

bool WxStartApplication()
{
    if (wxTheApp == nullptr) {
        wxApp::SetInstance(new WxWidgetsApp());
        int argc = 0;
        char* argv[] = {nullptr};
        if (!wxEntryStart(argc, argv)) {
            // wxEntryStart deletes the instance it was given when it fails.
            return false;
        }
        wxTheApp->CallOnInit();
    }
    WxInstallListRenderer();
    UseToolkitCatalog();
    return true;
}

void WxExitApplication()
{
    // The renderer is the plug-in's code: it goes before the plug-in does.
    WxRemoveListRenderer();
    if (wxTheApp != nullptr)
        wxTheApp->OnExit();
}

void WxUseToolkitLanguage(const char* localeCode)
{
    sToolkitLanguage.clear();
    if (localeCode == nullptr || std::strlen(localeCode) < 2)
        return;
    // The list the process started with, kept once: a second start-up does not stack its code on the first's.
    static const std::string started = [] {
        const char* list = std::getenv("LANGUAGE");
        return std::string(list != nullptr ? list : "");
    }();
    const std::string code = localeCode;
    const std::string language = code.substr(0, 2);
    if (language != "en") {
        const char* folder = bindtextdomain("gtk30", nullptr);
        if (folder == nullptr)
            return;
        struct stat info;
        bool installed = false;
        for (const std::string& name : {code, language})
            installed =
                installed || stat((std::string(folder) + "/" + name + "/LC_MESSAGES/gtk30.mo").c_str(), &info) == 0;
        if (!installed)
            return;
    }
    // English ends the list: a language behind it would translate what English leaves as it is.
    std::string list = code + ":" + language;
    if (language != "en" && !started.empty())
        list += ":" + started;
    setenv("LANGUAGE", list.c_str(), 1);
    sToolkitLanguage = code;
}

WxToolkitMessages::WxToolkitMessages()
{
    // Where the host serves the dialog manager, its dialogs switch no locale of the process.
    if (!kPluginSwitchesLocale || sToolkitLanguage.empty())
        return;
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    if (current == nullptr || (std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0))
        return;
    const std::string was = current;
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr)
        saved = was;
}

WxToolkitMessages::~WxToolkitMessages()
{
    if (!saved.empty())
        std::setlocale(LC_MESSAGES, saved.c_str());
}
