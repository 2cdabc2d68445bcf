// The launcher palette's view: sixteen picture buttons that hand their command code to the frame.
#pragma once

#include <cstdint>

#include <wx/panel.h>
#include <wx/string.h>

// The view controller: one instance for the life of the host process. Its view is a panel of
// 206 x 84 pixels inside the host panel's window.
class LauncherController {
public:
    explicit LauncherController(wxWindow* panelWindow);
    wxPanel* View() const { return view; }

    // Button actions: each hands its command code to the frame's launcher dispatch.
    void about();
    void plot();
    void selectPlot();
    void setup();
    void pileRecognite();
    void trapping();
    void extractFrame();
    void joinPath();
    void createTombo();
    void makeWeed();
    void makeShadow();
    void importPlotFile();
    void outputPlotFile();
    void autoTrace();
    void chromadeckOutput();
    void moveToCutLayer();

    // Tool-tip getters: the language texts of the buttons.
    wxString setAboutToolTip() const;
    wxString setPlptToolTip() const;
    wxString setSelectPlotToolTip() const;
    wxString setSetupToolTip() const;
    wxString setPileRecogniteToolTip() const;
    wxString setTrappingToolTip() const;
    wxString setExtractFrameToolTip() const;
    wxString setJoinPathToolTip() const;
    wxString setCreateTomboToolTip() const;
    wxString setMakeWeedToolTip() const;
    wxString setMakeShadowToolTip() const;
    wxString setImportPlotFileToolTip() const;
    wxString setOutputPlotFileToolTip() const;
    wxString setAutoTraceToolTip() const;
    wxString setChromadeckOutputToolTip() const;
    wxString setMoveToCutLayerToolTip() const;

private:
    wxPanel* view;
};

// Puts the launcher's view into the host panel's platform window (a toolkit window). Returns 0.
int32_t LoadLauncherView(void* panelWindow);
// The controller made by LoadLauncherView, or null before.
LauncherController* WxLauncherController();
// Tests replace the frame's dispatch to see the codes; null restores it.
void WxSetLauncherAction(void (*action)(int32_t code));
