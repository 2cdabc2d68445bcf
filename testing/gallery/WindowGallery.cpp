// The window gallery: vhost's window with the real plug-in on a small document, saved as screenshots into
// the folder given: the document with a selection, and the start-point tool's marks after a click has
// moved the start of the closed path and reversed the open one.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "AIMessages.h"
#include "Host.h"
#include "HostServices.h"
#include "ScreenGrab.h"
#include "VhostDialogScript.h"
#include "VhostWindow.h"
#include "WxUnattended.h"
#include "document/DocumentModel.h"

namespace {

int sLoggedErrors = 0;

void CountLoggedError(const char*)
{
    ++sLoggedErrors;
}

void RunLoopFor(int milliseconds)
{
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(milliseconds);
    loop.Run();
}

// The frame as the X server shows it (client area: the menu bar is the toolkit's own).
bool Save(wxWindow* window, const std::string& path)
{
    window->Refresh();
    window->Update();
    RunLoopFor(600);
    wxImage image;
    const bool saved =
        GrabScreenPixels(window, &image) && image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    if (saved)
        std::printf("%s\n", path.c_str());
    return saved;
}

void Click(wxWindow* view, const wxPoint& at)
{
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        view->GetEventHandler()->ProcessEvent(event);
    }
}

wxPoint AnchorOf(vhostwin::DocumentView* view, const std::string& name, size_t k)
{
    hostdoc::Document* d = hostdoc::CurrentDocument();
    wxPoint at;
    d->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
        const hostdoc::ArtExtra* x = d->ArtAt(id)->ExtraOrNull();
        if (x && x->name == name)
            at = view->ViewPointOf(d->ArtAt(id)->segments.at(k).p);
    });
    return at;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velosta_window_gallery FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!vhostwin::StartToolkit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    LogToStandardError(CountLoggedError);
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);  // a folder that is there already is fine
    if (failed) {
        std::fprintf(stderr, "window gallery: %s: %s\n", folder.c_str(), failed.message().c_str());
        return 1;
    }
    wxInitAllImageHandlers();
    HostOptions options;
    options.pluginsFolder = std::string(VELOSTA_BUILD_DIR_DEFAULT) + "/plugins";
    char preferences[] = "/tmp/velosta-window-gallery-XXXXXX";
    options.preferencesFolder = mkdtemp(preferences);
    options.unloadAtExit = false;
    int status = 0;
    {
        Host host(options);
        HostSetPreferenceText("Velosta51", "VersionNumber", "s:8.4.1");
        HostSetPreferenceText("Velosta51", "Setup", "b:true");
        HostSetPreferenceText("Velosta51", "OnlineInfoCheck", "b:false");
        host.LoadPlugins();
        host.Startup();
        std::string error;
        VhostLoadDialogScript("", true, &error);
        host.ApplicationStarted();
        if (host.OpenDocument(std::string(VELOSTA_SOURCE_DIR_DEFAULT) + "/testing/documents/start-points.svg") !=
            kNoErr)
            return 1;
        auto* window = new vhostwin::MainWindow(host);
        window->SetClientSize(820, 620);
        window->Show();
        RunLoopFor(300);
        vhostwin::DocumentView* view = window->View();
        view->ZoomToFit();
        Click(view, AnchorOf(view, "zigzag", 1));
        if (!Save(window, folder + "/window-selection.png"))
            status = 1;
        window->SelectTool("Velosta Start Point Tool");
        if (!Save(window, folder + "/window-start-points.png"))
            status = 1;
        Click(view, AnchorOf(view, "pentagon", 2));
        Click(view, AnchorOf(view, "zigzag", 3));
        hostdoc::CurrentDocument()->EndCommand();
        if (!Save(window, folder + "/window-start-points-moved.png"))
            status = 1;
        window->SelectTool("");
        window->Destroy();
        RunLoopFor(100);
        VhostEndDialogScript();
    }
    if (sLoggedErrors > 0) {
        std::fprintf(stderr, "window gallery: the toolkit logged %d errors (above)\n", sLoggedErrors);
        status = 1;
    }
    return status;
}
