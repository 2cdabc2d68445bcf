// vhost's window on a desktop with a window manager (openbox, on a display of the test's own): an alert, a file
// dialog and the progress window opened from inside the plot dialog stand on top of it and belong to it, and
// once they close the plot dialog is on top again and answers a real click. Screenshots of each case go to
// <build>/screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "AIUser.h"
#include "DesktopScenario.h"
#include "Host.h"
#include "HostServices.h"
#include "ScreenGrab.h"
#include "ToolkitCalls.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "WxUnattended.h"
#include "document/DocumentModel.h"

namespace {

using desktoptest::kTurnsHeld;
using desktoptest::OnTop;
using desktoptest::RealClick;
using desktoptest::Shot;
using windowtest::SourceDir;

// The plot dialog's Plot and Close buttons, its option tab and the tiling tab's Make Tiles button; the plot
// options' Save Plot File... button.
constexpr int kPlotButton = 9, kCloseButton = 11, kOptionTab = 154, kMakeTilesButton = 84, kSavePlotFileButton = 4;
// Where the option tab strip shows "Tiling" (after "Layout"), from its left edge.
constexpr int kTilingTabX = 78;
// How long one step may wait for what it needs before the test gives up (a busy machine is slow, not stuck).
constexpr int kStepWatchdogMs = 90000;

const AIUserSuite* User() {
    const void* suite = nullptr;
    if (HostBasicSuite()->AcquireSuite(kAIUserSuite, kAIUserSuiteVersion, &suite) != kNoErr) return nullptr;
    return static_cast<const AIUserSuite*>(suite);
}

// Notes every modal dialog that opens, for the steps to find it.
class Scenario : public desktoptest::StepRunner, public wxModalDialogHook {
public:
    Scenario() : StepRunner(kStepWatchdogMs) { Register(); }
    ~Scenario() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        for (wxDialog* open : fOpen)
            if (open == dialog) return wxID_NONE;  // the toolkit's file dialog passes here twice
        fOpen.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        for (auto it = fOpen.begin(); it != fOpen.end(); ++it)
            if (*it == dialog) {
                fOpen.erase(it);
                break;
            }
    }

    // The open dialog whose title starts with the text, or of the kind.
    wxDialog* Titled(const std::string& start) const {
        for (wxDialog* dialog : fOpen)
            if (std::string(dialog->GetTitle().utf8_str()).rfind(start, 0) == 0 && dialog->IsShownOnScreen())
                return dialog;
        return nullptr;
    }
    template <class Kind>
    Kind* OpenOf() const {
        for (wxDialog* dialog : fOpen)
            if (auto* kind = dynamic_cast<Kind*>(dialog)) return kind;
        return nullptr;
    }

protected:
    // The toolkit's own message and file dialogs end through their response, the others as a cancel.
    void GiveUp() override {
        for (auto it = fOpen.rbegin(); it != fOpen.rend(); ++it) {
            if (dynamic_cast<wxMessageDialogBase*>(*it) || dynamic_cast<wxFileDialogBase*>(*it))
                gtk_dialog_response(reinterpret_cast<GtkWidget*>((*it)->GetHandle()), kGtkResponseCancel);
            else if ((*it)->IsModal())
                (*it)->EndModal(wxID_CANCEL);
        }
    }

private:
    std::vector<wxDialog*> fOpen;
};

class Desktop : public desktoptest::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        sReady = vhostwin::StartToolkit();
        if (!sReady) return;
        LogToStandardError();
        sReady = ShowWindow("velosta-desktop");
        wxGUIEventLoop loop;
        Scenario shown;
        shown.Then(
            "the main window on the screen", [] { return OnTop(sWindow); }, [&] { loop.Exit(); });
        loop.Run();
        sReady = sReady && shown.Done();
    }

    // Opens the plot dialog from the window's menu; the scenario's steps run while it is open.
    void PlotDialog(Scenario& scenario) {
        const int plot = sWindow->MenuIdOf("Velosta Select Plot");
        ASSERT_GE(plot, 0);
        sWindow->RunMenuId(plot);
        EXPECT_TRUE(scenario.Done());
        EXPECT_EQ(scenario.Titled("Velosta Plot"), nullptr) << "the plot dialog closed";
    }

    // The plot dialog on top of the screen, drawn.
    static std::function<bool()> PlotDialogOnTop(Scenario& scenario) {
        return [&scenario] {
            wxDialog* plot = scenario.Titled("Velosta Plot");
            return plot != nullptr && OnTop(plot) && scenario.OpenOf<wxMessageDialogBase>() == nullptr &&
                   scenario.OpenOf<wxFileDialogBase>() == nullptr && Progress() == nullptr;
        };
    }
    static wxProgressDialog* Progress() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* progress = dynamic_cast<wxProgressDialog*>(window); progress && progress->IsShownOnScreen())
                return progress;
        return nullptr;
    }
};

// The ends of each case: the window opened from the plot dialog belongs to it and stands on top; once it is
// gone the plot dialog is on top again and a real click on its Close button closes it.
void CloseByRealClick(Scenario& s, std::function<bool()> plotOnTop, const std::string& shot) {
    s.Then("the plot dialog on top again", plotOnTop, [&s, shot] {
        Shot(shot);
        RealClick(s.Titled("Velosta Plot")->FindWindow(kCloseButton));
    });
}

TEST_F(Desktop, AnAlertFromThePlotDialogStandsOnItAndTheDialogAnswersAfterIt) {
    Scenario s;
    std::string said;
    unsigned long owner = 0, plotWindow = 0;
    s.Then("the plot dialog", PlotDialogOnTop(s),
           [&] { RealClick(s.Titled("Velosta Plot")->FindWindow(kOptionTab), wxPoint(kTilingTabX, 7)); });
    s.Then(
        "the tiling tab", [&] { return s.Titled("Velosta Plot")->FindWindow(kMakeTilesButton)->IsShownOnScreen(); },
        [&] { RealClick(s.Titled("Velosta Plot")->FindWindow(kMakeTilesButton)); });
    s.Then(
        "the alert on top", [&] { return s.OpenOf<wxMessageDialogBase>() && OnTop(s.OpenOf<wxMessageDialogBase>()); },
        [&] {
            Shot("desktop-alert");
            said = std::string(s.OpenOf<wxMessageDialogBase>()->GetMessage().utf8_str());
            owner = TransientFor(XWindowOf(s.OpenOf<wxMessageDialogBase>()));
            plotWindow = XWindowOf(s.Titled("Velosta Plot"));
            wxUIActionSimulator().Char(WXK_RETURN);
        });
    CloseByRealClick(s, PlotDialogOnTop(s), "desktop-alert-closed");
    PlotDialog(s);
    EXPECT_NE(said.find("open path"), std::string::npos) << said;
    EXPECT_EQ(owner, plotWindow) << "the alert belongs to the plot dialog";
}

TEST_F(Desktop, TheSavePlotFileDialogStandsOnThePlotDialogAndTheDialogAnswersAfterIt) {
    Scenario s;
    unsigned long owner = 0, plotWindow = 0;
    s.Then("the plot dialog", PlotDialogOnTop(s),
           [&] { RealClick(s.Titled("Velosta Plot")->FindWindow(kPlotButton)); });
    s.Then(
        "the plot options on top", [&] { return s.Titled("Plot Options") && OnTop(s.Titled("Plot Options")); },
        [&] { RealClick(s.Titled("Plot Options")->FindWindow(kSavePlotFileButton)); });
    s.Then(
        "the file dialog on top", [&] { return s.OpenOf<wxFileDialogBase>() && OnTop(s.OpenOf<wxFileDialogBase>()); },
        [&] {
            Shot("desktop-file-dialog");
            owner = TransientFor(XWindowOf(s.OpenOf<wxFileDialogBase>()));
            plotWindow = XWindowOf(s.Titled("Velosta Plot"));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    CloseByRealClick(s, PlotDialogOnTop(s), "desktop-file-dialog-closed");
    PlotDialog(s);
    EXPECT_EQ(owner, plotWindow) << "the file dialog belongs to the plot dialog";
}

// Make Tiles as a person presses it, on closed squares: the tiles are made inside the button's event (the
// tile pass moves no progress bar of its own), and once the event has returned no progress window is left,
// the plot dialog is enabled again and a real click on its Close button closes it.
TEST_F(Desktop, AfterMakeTilesNoProgressWindowIsLeftAndCloseClosesThePlotDialog) {
    while (hostdoc::Document* d = hostdoc::CurrentDocument()) hostdoc::CloseDocument(d);
    ASSERT_TRUE(sWindow->OpenFile(SourceDir() + "/testing/documents/tiles-3.svg"));
    hostdoc::Document* d = hostdoc::CurrentDocument();
    d->SelectAll();
    d->EndCommand();
    size_t layers = 0;
    Scenario s;
    s.Then("the plot dialog", PlotDialogOnTop(s), [&] {
        layers = hostdoc::CurrentDocument()->LayerCount();
        RealClick(s.Titled("Velosta Plot")->FindWindow(kOptionTab), wxPoint(kTilingTabX, 7));
    });
    s.Then(
        "the tiling tab", [&] { return s.Titled("Velosta Plot")->FindWindow(kMakeTilesButton)->IsShownOnScreen(); },
        [&] { RealClick(s.Titled("Velosta Plot")->FindWindow(kMakeTilesButton)); });
    // The tiles stand on a layer of their own; until the progress window goes, every window but it is disabled.
    s.Then(
        "the tiles made, no progress window left and the plot dialog enabled",
        [&] {
            wxDialog* plot = s.Titled("Velosta Plot");
            return hostdoc::CurrentDocument()->LayerCount() > layers && plot != nullptr && plot->IsEnabled() &&
                   PlotDialogOnTop(s)();
        },
        [&] {
            Shot("desktop-tiles-made");
            RealClick(s.Titled("Velosta Plot")->FindWindow(kCloseButton));
        });
    PlotDialog(s);
    EXPECT_EQ(Progress(), nullptr) << "a progress window outlived the plug-in's call";
}

// A job's progress from inside the plot dialog, as the plug-in shows it: the job runs inside one event of the
// dialog (the host closes a bar left open once the event returns), and the window's Cancel takes a real click.
TEST_F(Desktop, TheProgressWindowStandsOnThePlotDialogAndTheDialogAnswersAfterIt) {
    const AIUserSuite* user = User();
    ASSERT_NE(user, nullptr);
    Scenario s;
    unsigned long owner = 0, plotWindow = 0;
    bool onTop = false, cancelled = false;
    s.Then("the plot dialog", PlotDialogOnTop(s), [&] {
        // The job: the bar moves (each move lets the window answer the person) until its Cancel is seen.
        wxStopWatch waited;
        int32_t step = 0;
        int held = 0;
        user->SetProgressText("Making the plot data...");
        while (!cancelled && waited.Time() < kStepWatchdogMs) {
            user->UpdateProgress(++step % 1000, 1000);
            if (!onTop) {
                held = Progress() != nullptr && OnTop(Progress()) ? held + 1 : 0;
                if (held >= kTurnsHeld) {
                    onTop = true;
                    Shot("desktop-progress");
                    owner = TransientFor(XWindowOf(Progress()));
                    plotWindow = XWindowOf(s.Titled("Velosta Plot"));
                    RealClick(Progress()->FindWindow(wxID_CANCEL));
                }
            } else {
                cancelled = user->Cancel();
            }
            wxMilliSleep(10);
        }
        user->CloseProgress();
    });
    CloseByRealClick(s, PlotDialogOnTop(s), "desktop-progress-closed");
    PlotDialog(s);
    EXPECT_TRUE(onTop) << "the progress window never stood on top";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(owner, plotWindow) << "the progress window belongs to the plot dialog";
}

}  // namespace
