// The launcher palette's view: picture buttons at the launcher layout's places, with tool tips.
#include "WxLauncherView.h"

#include <functional>

#include <wx/frame.h>
#include <wx/generic/statbmpg.h>
#include <wx/toplevel.h>

#include "FrameHooks.h"
#include "Globals.h"
#include "Language.h"
#include "WxADMControls.h"
#include "WxADMEdge.h"
#include "WxADMItem.h"

namespace {

// Set once by LoadLauncherView and never deleted here. While it is non-null, further loads do
// nothing.
LauncherController* sController = nullptr;
// A test's replacement for the frame's dispatch. While it is set, the frame hook is never called.
void (*sAction)(int32_t) = nullptr;

// The test action wins over the frame hook. If neither is set, the code is dropped silently.
void Dispatch(int32_t code)
{
    if (sAction != nullptr)
        sAction(code);
    else if (gFrameHooks.runLauncherCommand != nullptr)
        gFrameHooks.runLauncherCommand(code);
}

// Looks up the tag's language text each time and converts it from the 8-bit encoding. A null or
// empty text gives an empty tip.
wxString TipOf(const char* tag)
{
    return WxTextFromC(Tag2Msg(tag));
}

// Drawn as the 206 x 26 strip across the top of the view, above both rows of buttons.
constexpr int kHeaderPictureID = 181;

// One button: its command code (also its window id), place, picture and action.
struct LauncherButton {
    int32_t code;
    int left;
    int top;
    int32_t pictureID;
    // Called on the controller when the button is clicked.
    void (LauncherController::*action)();
    // Called once, when the button is made, so the tip does not follow a later change of language.
    wxString (LauncherController::*toolTip)() const;
};

// Two rows of eight. Lefts step by 25 from 3 (3, 28, ... 178), so 24-pixel buttons keep a 1-pixel
// gap and the last ends at 202, inside the 206-pixel width. Tops 29 and 54 sit below the 26-pixel
// header, and the second row ends at 78, inside 84. The code column only sets the window id; the
// dispatched code is the literal in each action method.
const LauncherButton sButtons[] = {
    {3, 3, 29, 183, &LauncherController::plot, &LauncherController::setPlptToolTip},
    {4, 28, 29, 184, &LauncherController::selectPlot, &LauncherController::setSelectPlotToolTip},
    {6, 53, 29, 186, &LauncherController::pileRecognite, &LauncherController::setPileRecogniteToolTip},
    {7, 78, 29, 187, &LauncherController::trapping, &LauncherController::setTrappingToolTip},
    {8, 103, 29, 188, &LauncherController::extractFrame, &LauncherController::setExtractFrameToolTip},
    {9, 128, 29, 447, &LauncherController::joinPath, &LauncherController::setJoinPathToolTip},
    {10, 153, 29, 189, &LauncherController::createTombo, &LauncherController::setCreateTomboToolTip},
    {2, 178, 29, 474, &LauncherController::about, &LauncherController::setAboutToolTip},
    {11, 3, 54, 363, &LauncherController::makeWeed, &LauncherController::setMakeWeedToolTip},
    {12, 28, 54, 365, &LauncherController::makeShadow, &LauncherController::setMakeShadowToolTip},
    {13, 53, 54, 417, &LauncherController::importPlotFile, &LauncherController::setImportPlotFileToolTip},
    {14, 78, 54, 418, &LauncherController::outputPlotFile, &LauncherController::setOutputPlotFileToolTip},
    {15, 103, 54, 387, &LauncherController::autoTrace, &LauncherController::setAutoTraceToolTip},
    {16, 128, 54, 432, &LauncherController::chromadeckOutput, &LauncherController::setChromadeckOutputToolTip},
    {17, 153, 54, 478, &LauncherController::moveToCutLayer, &LauncherController::setMoveToCutLayerToolTip},
    {5, 178, 54, 185, &LauncherController::setup, &LauncherController::setSetupToolTip},
};
// Keeps the table in step with the sixteen action and tip methods.
static_assert(sizeof sButtons / sizeof sButtons[0] == 16, "sixteen launcher buttons");

constexpr int kButtonSize = 24;

// The toolkit window behind the host panel's platform window, when it is one.
wxWindow* FindToolkitWindow(void* platformWindow, wxWindow* within)
{
    // A depth-first search that compares each window's address with the platform pointer. The
    // first match in child order wins, and null means no window in the tree matched.
    if (within == platformWindow)
        return within;
    for (wxWindow* child : within->GetChildren()) {
        if (wxWindow* found = FindToolkitWindow(platformWindow, child))
            return found;
    }
    return nullptr;
}

}  // namespace

LauncherController::LauncherController(wxWindow* panelWindow)
{
    // Fixed at the view's 206 x 84 size, at the panel window's origin.
    view = new wxPanel(panelWindow, wxID_ANY, wxPoint(0, 0), wxSize(206, 84));
    // With no globals the plugin is null. Then pictures are found only when tests have set a
    // bundle folder, and the buttons stay blank.
    SPPluginRef plugin = g != nullptr ? g->pluginRef : nullptr;
    wxBitmap picture;
    // The header is made only if its picture loads. Otherwise the top strip stays empty.
    if (WxLoadPicture(plugin, kHeaderPictureID, &picture))
        new wxGenericStaticBitmap(view, wxID_ANY, picture, wxPoint(0, 0), wxSize(206, 26));
    for (const LauncherButton& row : sButtons) {
        wxBitmap face;
        // A failed load leaves face invalid, so the button is still made but shows no picture.
        WxLoadPicture(plugin, row.pictureID, &face);
        // Our own picture button: the toolkit's padding would crop a picture as large as the button.
        WxPictureButton* button =
            new WxPictureButton(view, row.code, wxPoint(row.left, row.top), wxSize(kButtonSize, kButtonSize));
        if (face.IsOk())
            button->SetBitmapLabel(face);
        button->SetToolTip((this->*row.toolTip)());
        // The member pointer is copied out of the row for the lambda. The lambda also holds this,
        // which stays valid because the controller is never deleted.
        const auto action = row.action;
        button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) {
            CallAtEdge("launcher button's command", [&] { (this->*action)(); });
        });
    }
}

// Each literal must match the code column of its row in sButtons. Changing one without the other
// gives a button whose window id differs from the command it sends.
void LauncherController::about()
{
    Dispatch(2);
}
void LauncherController::plot()
{
    Dispatch(3);
}
void LauncherController::selectPlot()
{
    Dispatch(4);
}
void LauncherController::setup()
{
    Dispatch(5);
}
void LauncherController::pileRecognite()
{
    Dispatch(6);
}
void LauncherController::trapping()
{
    Dispatch(7);
}
void LauncherController::extractFrame()
{
    Dispatch(8);
}
void LauncherController::joinPath()
{
    Dispatch(9);
}
void LauncherController::createTombo()
{
    Dispatch(10);
}
void LauncherController::makeWeed()
{
    Dispatch(11);
}
void LauncherController::makeShadow()
{
    Dispatch(12);
}
void LauncherController::importPlotFile()
{
    Dispatch(13);
}
void LauncherController::outputPlotFile()
{
    Dispatch(14);
}
void LauncherController::autoTrace()
{
    Dispatch(15);
}
void LauncherController::chromadeckOutput()
{
    Dispatch(16);
}
void LauncherController::moveToCutLayer()
{
    Dispatch(17);
}

// Each getter looks up its tag at call time through TipOf.
wxString LauncherController::setAboutToolTip() const
{
    return TipOf("<kLauncherAboutTip>");
}
wxString LauncherController::setPlptToolTip() const
{
    return TipOf("<kLauncherPlotTip>");
}
wxString LauncherController::setSelectPlotToolTip() const
{
    return TipOf("<kLauncherSelectPlotTip>");
}
wxString LauncherController::setSetupToolTip() const
{
    return TipOf("<kLauncherSetupTip>");
}
wxString LauncherController::setPileRecogniteToolTip() const
{
    return TipOf("<kLauncherRecogniteTip>");
}
wxString LauncherController::setTrappingToolTip() const
{
    return TipOf("<kLauncherTrappingTip>");
}
wxString LauncherController::setExtractFrameToolTip() const
{
    return TipOf("<kLauncherFrameTip>");
}
wxString LauncherController::setJoinPathToolTip() const
{
    return TipOf("<kLauncherJoinPathTip>");
}
wxString LauncherController::setCreateTomboToolTip() const
{
    return TipOf("<kLauncherTomboTip>");
}
wxString LauncherController::setMakeWeedToolTip() const
{
    return TipOf("<kLauncherMakeWeedTip>");
}
wxString LauncherController::setMakeShadowToolTip() const
{
    return TipOf("<kLauncherMakeShadowTip>");
}
wxString LauncherController::setImportPlotFileToolTip() const
{
    return TipOf("<kLauncherImportPlotFileTip>");
}
wxString LauncherController::setOutputPlotFileToolTip() const
{
    return TipOf("<kLauncherOutputPlotFileTip>");
}
wxString LauncherController::setAutoTraceToolTip() const
{
    return TipOf("<kLauncherAutoTraceTip>");
}
wxString LauncherController::setChromadeckOutputToolTip() const
{
    return TipOf("<kLauncherCQOutputTip>");
}
wxString LauncherController::setMoveToCutLayerToolTip() const
{
    return TipOf("<kLauncherMoveToCutLayerTip>");
}

int32_t LoadLauncherView(void* panelWindow)
{
    // A second call returns 0 without building again, even for a different panel window.
    if (sController != nullptr)
        return 0;
    wxWindow* parent = nullptr;
    // Searches every top-level window's tree until one holds the panel's platform window.
    for (wxWindow* top : wxTopLevelWindows) {
        if ((parent = FindToolkitWindow(panelWindow, top)) != nullptr)
            break;
    }
    // The fallback frame is never shown here.
    if (parent == nullptr) {
        // A host whose panel has no toolkit window: the view lives in a window of its own, which
        // stays hidden until the host shows a real panel.
        parent = new wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    }
    sController = new LauncherController(parent);
    // Resizes the parent, whether the host's window or the fallback frame, so its client area is
    // exactly the view's 206 x 84.
    parent->SetClientSize(sController->View()->GetSize());
    return 0;
}

// Null until LoadLauncherView has run.
LauncherController* WxLauncherController()
{
    return sController;
}

// Passing null makes Dispatch fall back to the frame hook again.
void WxSetLauncherAction(void (*action)(int32_t code))
{
    sAction = action;
}
