// What the tests of vhost's window on a desktop with a window manager share: the window on top, the item with the
// keyboard focus, a real click, a screenshot, steps run from a timer while the plug-in's modal dialogs run their loops, and a suite's host with the
// main window on the screen and the print-and-cut job's cut layer selected before each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "Host.h"
#include "HostServices.h"
#include "ScreenGrab.h"
#include "ToolkitCalls.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "document/DocumentModel.h"

namespace desktoptest {

// How many turns of the loop a step's condition must hold before the step acts.
constexpr int kTurnsHeld = 3;

// Whether the window stands at the top of the screen's stack.
inline bool OnTop(wxWindow* window) {
    const unsigned long id = XWindowOf(window);
    const std::vector<unsigned long> stack = StackedWindows();
    return id != 0 && !stack.empty() && stack.back() == id;
}

// The toolkit's widget that holds the keyboard focus of the dialog, or null.
inline GtkWidget* FocusedWidget(wxDialog* dialog) {
    return gtk_window_get_focus(static_cast<GtkWidget*>(dialog->GetHandle()));
}

// The item of the dialog (a direct child) that holds the widget, or null.
inline wxWindow* ItemHolding(wxDialog* dialog, GtkWidget* widget) {
    if (widget == nullptr) return nullptr;
    for (wxWindow* item : dialog->GetChildren()) {
        GtkWidget* own = static_cast<GtkWidget*>(item->GetHandle());
        if (own == widget || gtk_widget_is_ancestor(widget, own)) return item;
    }
    return nullptr;
}

// The item of the dialog that holds the keyboard focus, or null.
inline wxWindow* FocusedItem(wxDialog* dialog) { return ItemHolding(dialog, FocusedWidget(dialog)); }

// A real click of the mouse in a window (in its middle unless a point is given), through the X server: it reaches
// the window only when nothing covers it and it takes input.
inline void RealClick(wxWindow* window, wxPoint at = wxDefaultPosition) {
    const wxRect r = window->GetScreenRect();
    if (at == wxDefaultPosition) at = wxPoint(r.GetWidth() / 2, r.GetHeight() / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(r.GetLeft() + at.x, r.GetTop() + at.y);
    mouse.MouseClick();
}

// What the screen shows, saved under the name in <build>/screens.
inline void Shot(const std::string& name) {
    const std::string folder = windowtest::BuildDir() + "/screens";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(SaveScreenshot(folder + "/" + name + ".png")) << name;
}

// Runs steps from a timer while the toolkit's loops run (each dialog runs a modal loop of its own): each step
// waits for its condition, then acts. A step whose condition does not come within watchdogMs fails the test, and
// the steps after it are dropped.
class StepRunner {
public:
    explicit StepRunner(int watchdogMs) : fWatchdogMs(watchdogMs) {
        fLook.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        fLook.Start(50);
    }
    virtual ~StepRunner() { fLook.Stop(); }
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    void Then(const std::string& what, std::function<bool()> until, std::function<void()> act) {
        fSteps.push_back({what, std::move(until), std::move(act)});
    }
    bool Done() const { return fSteps.empty() && !fGaveUp; }
    std::string Pending() const { return fSteps.empty() ? std::string() : fSteps.front().what; }

protected:
    // Ends what is left open once a step never came, so that the command returns: every modal dialog, as a cancel.
    virtual void GiveUp() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
    }

private:
    struct Step {
        std::string what;
        std::function<bool()> until;
        std::function<void()> act;
    };
    void Look() {
        if (fSteps.empty() || fBusy) return;
        fBusy = true;
        // A condition counts once it has held over a few turns of the loop: what it waited for (a window that has
        // just come up) has then been drawn for a screenshot.
        fHeld = fSteps.front().until() ? fHeld + 1 : 0;
        if (fHeld >= kTurnsHeld) {
            fHeld = 0;
            Step step = fSteps.front();
            fSteps.erase(fSteps.begin());
            step.act();
            // The next step's wait starts once this one has acted: an act that walks a whole dialog takes a while.
            fWaited.Start();
        } else if (fWaited.Time() > fWatchdogMs) {
            ADD_FAILURE() << "never came: " << fSteps.front().what;
            fGaveUp = true;
            fSteps.clear();
            GiveUp();
        }
        fBusy = false;
    }
    const int fWatchdogMs;
    std::vector<Step> fSteps;
    wxTimer fLook;
    wxStopWatch fWaited;
    int fHeld = 0;
    bool fBusy = false;
    bool fGaveUp = false;
};

// A suite's host with the built plug-in (no first-run dialogs, no online information, no cautions before the plot
// dialog) and vhost's main window; before each test the print-and-cut job is the one document, its layer "Cut"
// selected.
class DesktopSuite : public ::testing::Test {
protected:
    // Starts the host on a new preferences folder /tmp/<prefix>-XXXXXX and shows the main window (the toolkit has
    // started); whether the plug-in started. The window may not be on the screen yet.
    // Preferences given as (key, text) pairs ("i:0", "s:name") are set under "Velosta51" before the start.
    static bool ShowWindow(const char* prefix,
                           const std::vector<std::pair<std::string, std::string>>& preferences = {}) {
        sHost = windowtest::NewHost(prefix, &sPreferences, true);
        for (const auto& [key, text] : preferences) HostSetPreferenceText("Velosta51", key, text);
        sHost->LoadPlugins();
        sHost->Startup();
        const bool started = sHost->StartupResult("Velosta") == kNoErr;
        sHost->ApplicationStarted();
        vhostwin::InstallUserInterfaceHooks();
        sWindow = new vhostwin::MainWindow(*sHost);
        sWindow->SetClientSize(900, 700);
        sWindow->Show();
        return started;
    }
    static void TearDownTestSuite() {
        if (sWindow) sWindow->Destroy();
        sWindow = nullptr;
        vhostwin::RemoveUserInterfaceHooks();
        delete sHost;
        sHost = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sReady) << "the toolkit or the plug-in did not start (tests run under Xvfb)";
        ASSERT_TRUE(WindowManagerRuns()) << "the test runs under a window manager (openbox, scripts/install-deps)";
        while (hostdoc::Document* d = hostdoc::CurrentDocument()) hostdoc::CloseDocument(d);
        // The print-and-cut job's cut layer: its slit is an open path, which tiles cannot be made of.
        ASSERT_TRUE(sWindow->OpenFile(windowtest::SourceDir() + "/testing/documents/cut-job.svg"));
        hostdoc::Document* d = hostdoc::CurrentDocument();
        d->SetSelectedDeep(d->LayerAt(d->FindLayerByTitle("Cut"))->group, true);
        d->EndCommand();
    }

    static inline bool sReady = false;
    static inline Host* sHost = nullptr;
    static inline vhostwin::MainWindow* sWindow = nullptr;
    static inline std::string sPreferences;
};

}  // namespace desktoptest
