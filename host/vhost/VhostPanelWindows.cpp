// The floating windows of vhost's panels: toolkit frames, made only when a plug-in has started the
// toolkit in this process.
#include <wx/app.h>
#include <wx/frame.h>

#include "VhostCommands.h"

static wxWindow* WindowOf(void* window) { return static_cast<wxWindow*>(window); }

static void* CreatePanelWindow(const std::string& title, ASInt32 width, ASInt32 height) {
    if (!wxTheApp) return nullptr;  // no toolkit running: the panel keeps its stand-in window
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    if (width > 0 && height > 0) frame->SetClientSize(width, height);
    // Closing a panel hides it; the panel, not the user, ends the window.
    frame->Bind(wxEVT_CLOSE_WINDOW, [frame](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        frame->Hide();
        HostPanelWindowClosed(static_cast<wxWindow*>(frame));
    });
    return static_cast<wxWindow*>(frame);
}

static std::string SizeText(const wxSize& size) {
    return std::to_string(size.GetWidth()) + "x" + std::to_string(size.GetHeight());
}

// Shows or hides the frame and prints what is on the screen: its title, client size and views.
static void ShowPanelWindow(void* window, bool show) {
    wxWindow* frame = WindowOf(window);
    frame->Show(show);
    std::string line = "panel window " + std::string(frame->IsShown() ? "on screen" : "hidden") + ": \"" +
                       std::string(frame->GetLabel().utf8_str()) + "\"";
    if (frame->IsShown()) {
        line += " " + SizeText(frame->GetClientSize());
        for (wxWindow* view : frame->GetChildren())
            line += std::string(", view ") + SizeText(view->GetSize()) + (view->IsShown() ? " shown" : " hidden");
    }
    HostRecord(line);
}

static void DestroyPanelWindow(void* window) {
    wxWindow* frame = WindowOf(window);
    frame->Hide();
    frame->Destroy();
}

HostPanelWindowHooks VhostPanelWindowHooks() {
    HostPanelWindowHooks hooks;
    hooks.create = CreatePanelWindow;
    hooks.show = ShowPanelWindow;
    hooks.destroy = DestroyPanelWindow;
    return hooks;
}
