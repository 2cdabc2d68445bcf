// The dialog side of the plug-in, brought up by hand for the gallery, the layout tests and benchmarks.
#include "LayoutHarness.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "DialogLayout.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "Language.h"
#include "WxADMDialog.h"
#include "WxSuiteRegistry.h"

namespace {

bool sStarted = false;
bool sScriptRan = false;
int sScriptGeneration = 0;   // a script scheduled earlier and never run must not run later
bool sWatchdogFired = false;

// The toolkit dialog that runs a modal loop now, or null.
WxADMDialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        WxADMDialog* dialog = dynamic_cast<WxADMDialog*>(window);
        if (dialog != nullptr && dialog->IsModal())
            return dialog;
    }
    return nullptr;
}

class ModalWatchdog : public wxTimer {
public:
    void Notify() override
    {
        if (WxADMDialog* dialog = ModalDialog()) {
            sWatchdogFired = true;
            dialog->EndModal(wxID_CANCEL);
        }
    }
};
ModalWatchdog* sWatchdog = nullptr;
constexpr int kWatchdogMilliseconds = 5000;
bool sStartResult = false;

std::string BuildFolder()
{
    if (const char* dir = std::getenv("VELOSTA_BUILD_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return VELOSTA_DEFAULT_BUILD_DIR;
}

ASErr LayoutListInitProc(ADMDialogRef dialog)
{
    const int* ids = static_cast<const int*>(sADMDialog->GetUserData(dialog));
    return WithExceptionFrame([&] {
        for (; ids != nullptr && *ids != -1; ++ids)
            MakeDialog(dialog, *ids);
    });
}

} // namespace

std::string HarnessPluginsFolder()
{
    return BuildFolder() + "/plugins";
}

std::string HarnessBundleFolder()
{
    return HarnessPluginsFolder() + "/Velosta.plugin";
}

bool StartLayoutHarness()
{
    if (sStarted)
        return sStartResult;
    sStarted = true;

    SPPlugin record;
    record.name = "Velosta";
    record.bundlePath = HarnessBundleFolder();
    SPPlugin* plugin = HostAddPlugin(record);

    void* block = std::calloc(1, sizeof(PluginGlobals));
    if (block == nullptr)
        return false;
    g = static_cast<PluginGlobals*>(block);
    g->pluginRef = plugin;

    if (!WxStartApplication())
        return false;
    wxInitAllImageHandlers();
    acquireSuites(HostBasicSuite());

    std::snprintf(g->language, sizeof g->language, "%s", "ENGLISH");
    WithExceptionFrame([] { LoadLanguageFile("ENGLISH"); });
    sStartResult = sADMDialog != nullptr && sADMItem != nullptr;
    return sStartResult;
}

ADMDialogRef CreateLayoutDialog(const int* layoutIDs, bool show)
{
    ADMDialogRef dialog = sADMDialog->Create(g->pluginRef, "Velosta Layout", 0, kADMModalDialogStyle,
                                             LayoutListInitProc, const_cast<int*>(layoutIDs));
    if (dialog != nullptr && show) {
        sADMDialog->Show(dialog, true);
        HarnessProcessEvents();
    }
    return dialog;
}

void DestroyLayoutDialog(ADMDialogRef dialog)
{
    if (dialog != nullptr)
        sADMDialog->Destroy(dialog);
    HarnessProcessEvents();
}

void HarnessProcessEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxMilliSleep(10);
        HarnessFlushEvents();
    }
}

void HarnessFlushEvents()
{
    if (wxTheApp == nullptr)
        return;
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void ScheduleModalScript(std::function<void(ADMDialogRef)> script)
{
    sScriptRan = false;
    sWatchdogFired = false;
    if (sWatchdog == nullptr)
        sWatchdog = new ModalWatchdog;
    sWatchdog->StartOnce(kWatchdogMilliseconds);
    const int generation = ++sScriptGeneration;
    wxTheApp->CallAfter([script, generation] {
        if (generation != sScriptGeneration)
            return;
        if (WxADMDialog* dialog = ModalDialog()) {
            sScriptRan = true;
            script(dialog->Handle());
        }
    });
}

bool ModalScriptRan()
{
    ++sScriptGeneration;
    if (sWatchdog != nullptr)
        sWatchdog->Stop();
    return sScriptRan;
}

void PressItem(ADMDialogRef dialog, int itemID)
{
    wxWindow* button = WxADMDialog::FromHandle(dialog)->FindWindow(itemID);
    if (button == nullptr)
        return;
    wxCommandEvent click(wxEVT_BUTTON, itemID);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

bool ModalWatchdogFired()
{
    return sWatchdogFired;
}

bool SaveDialogScreenshot(ADMDialogRef dialog, const std::string& path)
{
    wxDialog* window = WxADMDialog::FromHandle(dialog);
    if (window == nullptr)
        return false;
    window->Raise();
    window->Refresh();
    window->Update();
    HarnessProcessEvents();
    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    return shot.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}
