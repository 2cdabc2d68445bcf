// vhost's window: the main frame with the host's menus, the document view painted by the host's
// rasterizer, selection by click and rectangle, the plug-ins' tools, and the host's real dialogs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "AIGeometry.h"
#include "Host.h"

struct _cairo_surface;
struct _cairo;

namespace vhostwin {

// Starts the toolkit in the host program when no plug-in has started it yet; false without a display.
bool StartToolkit();

// The document view: the current document's first view, sized to the window.
class DocumentView : public wxWindow {
public:
    explicit DocumentView(wxWindow* parent);
    ~DocumentView() override;

    // Zoom so that the artboard and all art fit, centred; zoom by a factor keeping the point under
    // the given pixel in place.
    void ZoomToFit();
    void ZoomBy(double factor, const wxPoint& around);
    void ScrollByPixels(int dx, int dy);

    // Renders the view's pixels (art, selection, rubber band, annotations) into the back buffer, as a
    // paint does; returns the milliseconds the art took.
    double Render();
    // The back buffer's pixel (red, green, blue) after the last render.
    bool PixelAt(int x, int y, unsigned char rgb[3]) const;
    int BufferWidth() const { return fWidth; }
    int BufferHeight() const { return fHeight; }

    // The view point of an artwork point, and back (through the host's document-view suite).
    wxPoint ViewPointOf(const AIRealPoint& art) const;
    AIRealPoint ArtPointOf(const wxPoint& view) const;

    // Whether a plug-in tool receives the mouse (otherwise the selection tool does).
    std::string ActiveTool() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void SyncViewSize();
    void ClickSelect(const wxPoint& at, bool extend);
    void RectangleSelect(const wxRect& rect, bool extend);
    void SendTool(const char* selector, const wxPoint& at, const wxMouseEvent& event);
    void UpdateCursor();
    void DrawOverlay(::_cairo* cr);

    int fWidth = 0;
    int fHeight = 0;
    ::_cairo_surface* fCanvas = nullptr;
    bool fDragging = false;
    bool fToolDown = false;
    wxPoint fDown;
    wxPoint fCurrent;
    std::string fCursorTool = "-";
    // After a drawing that a press stopped: the whole view is drawn again a moment later, once the press has
    // been answered (a paint then may cover only part of the view).
    wxTimer fDrawAgain;
};

class MainWindow : public wxFrame {
public:
    explicit MainWindow(Host& host);
    ~MainWindow() override;

    DocumentView* View() { return fView; }
    // Rebuilds the menu bar from the host's menus and tools (after start-up or a registration).
    void BuildMenuBar();
    // Brings the plug-in items' enabled and checked states up to date (the host's update messages).
    void UpdateMenuStates();
    // The wx id of a menu entry by its item name (plug-in items) or its label (the host's own), or -1.
    int MenuIdOf(const std::string& name) const;
    // Runs a menu entry as a click would.
    void RunMenuId(int id);
    // Opens an SVG file as the current document and fits it into the view.
    bool OpenFile(const std::string& path);
    void ShowDocumentTitle();
    // Selects a tool by name ("" for the selection tool).
    void SelectTool(const std::string& name);

private:
    void OnMenu(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnClose(wxCloseEvent& event);
    // Asks whether to save a modified document before it goes ("before quitting?"); false when the person
    // cancels (or the save fails).
    bool OfferToSave(const std::string& before);
    void AddHostEntries(wxMenu* menu, const std::vector<struct HostMenuEntry>& entries);
    bool SaveAs(bool ask);

    Host& fHost;
    DocumentView* fView = nullptr;
    std::map<int, std::string> fItemOfId;  // plug-in and host command items by wx id
    std::map<int, std::string> fToolOfId;  // tools by wx id ("" the selection tool)
    std::map<std::string, int> fIdOfName;
};

// A plug-in's 8-bit text (a menu item, a tool's title, an alert, the progress text, a dialog's title) for the
// toolkit: plug-ins give them in the 8-bit encoding of the language the host runs in, as the dialog layer does.
wxString PluginText(const std::string& text);

// The window that is open (null when none).
MainWindow* TheMainWindow();

// Real dialogs of the host: file and folder dialogs, alerts, the progress window and the browser.
void InstallUserInterfaceHooks();
void RemoveUserInterfaceHooks();

// Runs the toolkit's loop until the main window closes.
void RunMainLoop();

}  // namespace vhostwin
