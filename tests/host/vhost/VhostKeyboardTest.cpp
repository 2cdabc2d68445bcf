// The plug-in's dialogs from the keyboard, on a desktop with a window manager (openbox, on a display of the
// test's own), with real key presses through the X server: Tab and Shift+Tab reach every control in the order a
// reader takes them and what is typed stays, arrow keys move in a radio group, Space presses, Ctrl+Tab turns the
// tab, Escape on an open list closes only the list, and a job goes from the plot dialog's opening to the simulated
// plotter with no mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "AIPreference.h"
#include "ChildProcesses.h"
#include "DesktopScenario.h"
#include "Host.h"
#include "HostServices.h"
#include "KeyboardSteps.h"
#include "PlotInterpreter.h"
#include "ScreenGrab.h"
#include "ToolkitCalls.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "document/DocumentModel.h"

namespace {

using keyboardtest::CheckTabOrder;
using keyboardtest::ExpectRun;
using keyboardtest::FocusedItem;
using keyboardtest::IdsOf;
using keyboardtest::kAlertsTab;
using keyboardtest::kCloseButton;
using keyboardtest::kCommunicationTab;
using keyboardtest::kConditionList;
using keyboardtest::kCustomRadio;
using keyboardtest::kFrameCheck;
using keyboardtest::kInitialButton;
using keyboardtest::kMakeTilesButton;
using keyboardtest::kMirrorCheck;
using keyboardtest::kModelList;
using keyboardtest::kNamedRadio;
using keyboardtest::kOpenPathCheck;
using keyboardtest::kOptionsCancel;
using keyboardtest::kOptionsPlot;
using keyboardtest::kPlotButton;
using keyboardtest::kPlotDialogStrips;
using keyboardtest::kPressure;
using keyboardtest::kPressureCheck;
using keyboardtest::kSettingsCancel;
using keyboardtest::kSettingsOK;
using keyboardtest::kSettingsTabCount;
using keyboardtest::kSettingsTabItem;
using keyboardtest::kSettingsTabs;
using keyboardtest::kSettingsTabStrip;
using keyboardtest::kSheetHeight;
using keyboardtest::kSheetWidth;
using keyboardtest::kStepWatchdogMs;
using keyboardtest::kZoomField;
using keyboardtest::OnTop;
using keyboardtest::OpenSettingsTab;
using keyboardtest::Place;
using keyboardtest::Ready;
using keyboardtest::RealClick;
using keyboardtest::Scenario;
using keyboardtest::Shot;
using keyboardtest::Tab;
using keyboardtest::TabTo;
using keyboardtest::TextIn;
using keyboardtest::TextOf;
using keyboardtest::Titled;
using keyboardtest::WaitFor;

// The suite's simulated plotter on a pseudo-terminal, the serial port "sim" of the plug-in, recording into a folder
// of its own.
struct SuitePlotter {
    std::string folder;
    testsupport::PtyPlotter* plotter = nullptr;
};
SuitePlotter sPlotter;

class Keyboard : public desktoptest::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        std::string folder = "/tmp/velosta-keyboard-plotter-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr) {
            sPlotter.folder = folder;
            sPlotter.plotter =
                new testsupport::PtyPlotter(windowtest::BuildDir() + "/testing/plotter/simplotter", folder);
            if (!sPlotter.plotter->Pty().empty())
                setenv("VELOSTA_SERIAL_DEVICES", ("sim=" + sPlotter.plotter->Pty()).c_str(), 1);
        }
        sReady = vhostwin::StartToolkit();
        if (!sReady) return;
        sReady = ShowWindow("velosta-keyboard", {{"PortType", "i:0"}, {"Port", "s:sim"}});
        sReady = sReady && WaitFor([] { return OnTop(sWindow); }, kStepWatchdogMs);
    }
    static void TearDownTestSuite() {
        DesktopSuite::TearDownTestSuite();
        delete sPlotter.plotter;
        sPlotter.plotter = nullptr;
        if (!sPlotter.folder.empty()) std::filesystem::remove_all(sPlotter.folder);
    }
    // Runs the menu command (its dialog's loop runs the scenario) and checks that the scenario ran to its end.
    void Run(const char* menu, Scenario& s) {
        const int id = sWindow->MenuIdOf(menu);
        ASSERT_GE(id, 0) << menu;
        sWindow->RunMenuId(id);
        EXPECT_TRUE(s.Done()) << "the command ended before: " << s.Pending();
    }
};

TEST_F(Keyboard, TabInThePlotDialogReachesEveryControlAsAReaderGoesAndTypedNumbersStay) {
    Scenario s;
    std::string height, heightBefore;
    wxWindow* landed = nullptr;
    int tilingLanding = -1;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            heightBefore = TextIn(plot, kSheetHeight);
            RealClick(TextOf(plot->FindWindow(kSheetWidth)));
        });
    s.Then(
        "the focus in the sheet width",
        [] { return wxWindow::FindFocus() == TextOf(Titled("Velosta Plot")->FindWindow(kSheetWidth)); },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            landed = Tab(plot);
            if (landed != plot->FindWindow(kSheetHeight)) return;
            wxUIActionSimulator().Text("900");
            WaitFor([&] { return TextIn(plot, kSheetHeight).find("900") != std::string::npos; });
            Tab(plot);
        });
    s.Then(
        // What the field shows once the dialog has taken the value: the number read back, with its unit.
        "the typed height taken",
        [] { return TextIn(Titled("Velosta Plot"), kSheetHeight).find(' ') != std::string::npos; },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            height = TextIn(plot, kSheetHeight);
            Shot("keyboard-plot-dialog-typed-height");
            const std::vector<wxWindow*> stops = CheckTabOrder(plot, "plot dialog, tab Layout", kPlotDialogStrips);
            // A reader's runs: the top row, each caution icon after its button; the layout's fields, row by row;
            // Rotate, the align grid as one stop, Fit and Original, then the boxes column by column and the mark
            // size with its icon; the list, then its menu button; the preview's fit pictures, zoom, page arrows and
            // scroll bar.
            const std::vector<std::vector<int>> runs = {
                {kInitialButton, 7, 4, kPlotButton, 3, kCloseButton},
                {kSheetWidth, kSheetHeight, 21, 23, 26, 28, 31, 33, 39, 41, 44, 46, kFrameCheck, 50, 52},
                {59, 61, 71, 73, kMirrorCheck, 76, 77, 79, 80, 81, 78, 83},
                {163, 162},
                {175, 178, 187, 186, 173}};
            for (const std::vector<int>& run : runs) ExpectRun(stops, plot, "plot dialog, tab Layout", run);
            // Counted from the top row: the frame (at the top right) before the zoom (at the bottom left).
            const int frame = Place(stops, plot->FindWindow(kInitialButton), plot->FindWindow(kFrameCheck));
            const int zoom = Place(stops, plot->FindWindow(kInitialButton), plot->FindWindow(kZoomField));
            EXPECT_TRUE(frame >= 0 && zoom >= 0 && frame < zoom) << "frame " << frame << ", zoom " << zoom;
            // Ctrl+Tab from an item of the Layout page turns that page's strip to Tiling.
            wxWindow* mirror = plot->FindWindow(kMirrorCheck);
            mirror->SetFocus();
            if (WaitFor([&] { return FocusedItem(plot) == mirror; }, 3000))
                wxUIActionSimulator().Char(WXK_TAB, wxMOD_CONTROL);
        });
    s.Then(
        "the tiling tab",
        [] { return Ready("Velosta Plot") && Titled("Velosta Plot")->FindWindow(kMakeTilesButton)->IsShownOnScreen(); },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            // Ctrl+Tab from the Layout page's Mirror left the focus on the Tiling page's first control.
            tilingLanding = FocusedItem(plot) != nullptr ? FocusedItem(plot)->GetId() : -1;
            TextOf(plot->FindWindow(kSheetWidth))->SetFocus();
            if (WaitFor([&] { return FocusedItem(plot) == plot->FindWindow(kSheetWidth); }, 3000))
                CheckTabOrder(plot, "plot dialog, tab Tiling", kPlotDialogStrips);
            else
                ADD_FAILURE() << "the sheet width never took the focus on the Tiling tab";
        });
    s.Then(
        "the plot dialog after the walk", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kCloseButton)); });
    Run("Velosta Select Plot", s);
    EXPECT_NE(landed, nullptr) << "Tab from the sheet width went nowhere";
    EXPECT_EQ(tilingLanding, kMakeTilesButton) << "Ctrl+Tab from Mirror left the focus on item " << tilingLanding;
    EXPECT_EQ(height.rfind("900", 0), 0u) << "the height was " << heightBefore << ", shows " << height;
}

TEST_F(Keyboard, TabInThePlotOptionsReachesEveryControlAndThePressureAndEscapeOnTheOpenListKeepsTheDialog) {
    Scenario s;
    std::string pressure;
    bool listOpened = false, listClosed = false;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kPlotButton)); });
    // The named conditions chosen with Space on their radio button; their list opened and closed with Escape.
    s.Then(
        "the plot options", [] { return Ready("Plot Options"); },
        [] {
            wxDialog* options = Titled("Plot Options");
            wxWindow* named = options->FindWindow(kNamedRadio);
            named->SetFocus();
            if (WaitFor([&] { return FocusedItem(options) == named; }, 3000)) wxUIActionSimulator().Char(WXK_SPACE);
        });
    s.Then(
        "the condition list enabled",
        [] { return Ready("Plot Options") && Titled("Plot Options")->FindWindow(kConditionList)->IsEnabled(); },
        [] { RealClick(Titled("Plot Options")->FindWindow(kConditionList)); });
    s.Then(
        "the condition list open",
        [] {
            wxDialog* options = Titled("Plot Options");
            auto* list = options ? dynamic_cast<wxComboCtrl*>(options->FindWindow(kConditionList)) : nullptr;
            return list != nullptr && list->IsPopupShown();
        },
        [&] {
            listOpened = true;
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    s.Then(
        "the condition list closed, the plot options still open",
        [] {
            wxDialog* options = Titled("Plot Options");
            auto* list = options ? dynamic_cast<wxComboCtrl*>(options->FindWindow(kConditionList)) : nullptr;
            return list != nullptr && !list->IsPopupShown() && Ready("Plot Options");
        },
        [&] {
            listClosed = true;
            RealClick(Titled("Plot Options")->FindWindow(kCustomRadio), wxPoint(6, 6));
        });
    // A custom pressure, typed.
    s.Then(
        "the custom condition",
        [] {
            return Ready("Plot Options") && !Titled("Plot Options")->FindWindow(kConditionList)->IsEnabled() &&
                   Titled("Plot Options")->FindWindow(kPressureCheck)->IsEnabled();
        },
        [&] {
            // The walk goes round the radio group with Down, back to the custom condition.
            wxDialog* options = Titled("Plot Options");
            wxWindow* custom = options->FindWindow(kCustomRadio);
            custom->SetFocus();
            if (WaitFor([&] { return FocusedItem(options) == custom; }, 3000)) {
                Shot("keyboard-plot-options-radio-focused");
                const std::vector<wxWindow*> stops = CheckTabOrder(options, "plot options", {});
                EXPECT_NE(std::find(stops.begin(), stops.end(), options->FindWindow(kOptionsPlot)), stops.end());
            } else {
                ADD_FAILURE() << "the custom condition's radio button never took the focus";
            }
            auto* check = dynamic_cast<wxCheckBox*>(options->FindWindow(kPressureCheck));
            if (check != nullptr && !check->GetValue()) RealClick(check, wxPoint(8, 8));
        });
    s.Then(
        "the pressure field enabled",
        [] { return Ready("Plot Options") && Titled("Plot Options")->FindWindow(kPressure)->IsEnabled(); },
        [&] {
            wxDialog* options = Titled("Plot Options");
            // From the item before the pressure (its tick box): Tab 150 Tab.
            wxWindow* check = options->FindWindow(kPressureCheck);
            check->SetFocus();
            if (WaitFor([&] { return FocusedItem(options) == check; }, 3000) &&
                Tab(options) == options->FindWindow(kPressure)) {
                wxUIActionSimulator().Text("150");
                WaitFor([&] { return TextIn(options, kPressure).find("150") != std::string::npos; });
                Tab(options);
                pressure = TextIn(options, kPressure);
            }
        });
    s.Then(
        "the plot options after the walk", [] { return Ready("Plot Options"); },
        [] { RealClick(Titled("Plot Options")->FindWindow(kOptionsCancel)); });
    s.Then(
        "the plot dialog again", [] { return Ready("Velosta Plot") && !Titled("Plot Options"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kCloseButton)); });
    Run("Velosta Select Plot", s);
    EXPECT_EQ(pressure.rfind("150", 0), 0u) << "the pressure shows " << pressure;
    // The plot options store their values at Cancel too: the typed pressure among them.
    const void* suite = nullptr;
    ASSERT_EQ(HostBasicSuite()->AcquireSuite(kAIPreferenceSuite, kAIPreferenceSuiteVersion, &suite), kNoErr);
    ASInt32 stored = 0;
    EXPECT_EQ(static_cast<const AIPreferenceSuite*>(suite)->GetIntegerPreference("Velosta51", "PlotPress", &stored),
              kNoErr);
    EXPECT_EQ(stored, 150);
    EXPECT_TRUE(listOpened);
    EXPECT_TRUE(listClosed);
}

TEST_F(Keyboard, TabInEachTabOfTheSettingsReachesEveryControlAndEscapeOnTheOpenModelListClosesOnlyTheList) {
    Scenario s;
    bool changed = false, changedTo = false, kept = false, listOpened = false;
    s.Then(
        "the settings", [] { return Ready("Velosta Settings"); },
        [&] {
            wxDialog* settings = Titled("Velosta Settings");
            for (int k = 0; k < kSettingsTabCount; ++k) {
                if (k > 0 && !OpenSettingsTab(settings, k, k - 1)) {
                    ADD_FAILURE() << "the tab " << kSettingsTabs[k] << " did not open";
                    return;
                }
                // The walk starts at the tab's first item that takes the keyboard.
                for (wxWindow* item : settings->GetChildren())
                    if (item->IsShown() && item->IsEnabled() && item->CanAcceptFocusFromKeyboard()) {
                        item->SetFocus();
                        break;
                    }
                WaitFor([&] { return FocusedItem(settings) != nullptr; }, 3000);
                const std::vector<wxWindow*> stops =
                    CheckTabOrder(settings, std::string("settings, tab ") + kSettingsTabs[k], {kSettingsTabStrip});
                // Cancel sits left of OK: it comes first, OK right after it.
                EXPECT_EQ(Place(stops, settings->FindWindow(kSettingsCancel), settings->FindWindow(kSettingsOK)), 1)
                    << kSettingsTabs[k] << ": " << IdsOf(stops);
            }
            // A change on the Alerts tab, then the model list on the Plotter tab.
            if (!OpenSettingsTab(settings, kAlertsTab, kSettingsTabCount - 1)) return;
            auto* check = dynamic_cast<wxCheckBox*>(settings->FindWindow(kOpenPathCheck));
            if (check == nullptr) return;
            changedTo = !check->GetValue();
            RealClick(check, wxPoint(8, 8));
            changed = WaitFor([&] { return check->GetValue() == changedTo; });
            if (!OpenSettingsTab(settings, 0, kAlertsTab)) return;
            RealClick(settings->FindWindow(kModelList));
        });
    s.Then(
        "the model list open",
        [] {
            wxDialog* settings = Titled("Velosta Settings");
            auto* list = settings ? dynamic_cast<wxComboCtrl*>(settings->FindWindow(kModelList)) : nullptr;
            return list != nullptr && list->IsPopupShown();
        },
        [&] {
            listOpened = true;
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    s.Then(
        "the model list closed, the settings still open",
        [] {
            wxDialog* settings = Titled("Velosta Settings");
            auto* list = settings ? dynamic_cast<wxComboCtrl*>(settings->FindWindow(kModelList)) : nullptr;
            return list != nullptr && !list->IsPopupShown() && Ready("Velosta Settings");
        },
        [&] {
            wxDialog* settings = Titled("Velosta Settings");
            auto* check = dynamic_cast<wxCheckBox*>(settings->FindWindow(kOpenPathCheck));
            kept = check != nullptr && check->GetValue() == changedTo;
            Shot("keyboard-settings-list-closed");
            RealClick(settings->FindWindow(kSettingsCancel));
        });
    Run("Velosta Setup", s);
    EXPECT_TRUE(changed) << "the open-path box did not change";
    EXPECT_TRUE(listOpened);
    EXPECT_TRUE(kept) << "the change was lost";
}

// From the plot dialog's opening to the plotter with the keyboard alone: Tab to Plot, Space, Tab to the plot
// options' Plot, Space; the job arrives at the simulated plotter.
TEST_F(Keyboard, WithTheKeyboardAloneAJobGoesFromThePlotDialogsOpeningToThePlotter) {
    ASSERT_NE(sPlotter.plotter, nullptr);
    ASSERT_FALSE(sPlotter.plotter->Pty().empty()) << "the simulated plotter did not start";
    const std::string recording = sPlotter.folder + "/pty.bin";
    const size_t before = testsupport::ReadWholeFile(recording).size();
    Scenario s;
    int firstId = -1, firstTop = -1, focusAfterJob = -1;
    bool plotReached = false, optionsPlotReached = false;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            if (wxWindow* first = Tab(plot)) {
                firstId = first->GetId();
                firstTop = first->GetRect().GetTop();
            }
            plotReached = TabTo(plot, kPlotButton);
            Shot("keyboard-plot-dialog-plot-focused");
            if (plotReached) wxUIActionSimulator().Char(WXK_SPACE);
        });
    s.Then(
        "the plot options", [] { return Ready("Plot Options"); },
        [&] {
            wxDialog* options = Titled("Plot Options");
            optionsPlotReached = TabTo(options, kOptionsPlot);
            Shot("keyboard-plot-options-plot-focused");
            if (optionsPlotReached) wxUIActionSimulator().Char(WXK_SPACE);
        });
    // The dialog is back once the plotter has taken the job's last byte.
    s.Then(
        "the job sent, the plot dialog back",
        [&] {
            return Ready("Velosta Plot") && !Titled("Plot Options") &&
                   testsupport::ReadWholeFile(recording).size() > before;
        },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            // The focus is back on Plot, the button that opened the plot options, once their job is done.
            WaitFor([&] { return FocusedItem(plot) != nullptr; }, 3000);
            focusAfterJob = FocusedItem(plot) != nullptr ? FocusedItem(plot)->GetId() : -1;
            Shot("keyboard-plot-dialog-after-the-job");
            if (TabTo(plot, kCloseButton)) wxUIActionSimulator().Char(WXK_SPACE);
        });
    Run("Velosta Select Plot", s);
    // The first Tab goes to the top row (Initial, Read Sheet, Plot, Close), not to the zoom at the bottom left.
    EXPECT_NE(firstId, kZoomField);
    EXPECT_TRUE(firstTop >= 0 && firstTop < 20) << "the first Tab went to item " << firstId << " at " << firstTop;
    EXPECT_TRUE(plotReached);
    EXPECT_TRUE(optionsPlotReached);
    EXPECT_EQ(focusAfterJob, kPlotButton) << "after the job the focus was on item " << focusAfterJob;
    EXPECT_EQ(Titled("Velosta Plot"), nullptr) << "Space on Close did not close the plot dialog";
    const std::string job = testsupport::ReadWholeFile(recording).substr(before);
    const simplot::Interpretation read = simplot::InterpretStream(job);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.jobs.size(), 1u);
    EXPECT_GT(read.jobs[0].CutCount(), 0u);
}

// The settings' tab strip: Ctrl+Tab and Ctrl+PgDn turn to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp to the one
// before, wherever the focus is; on the strip itself the arrow keys turn it.
TEST_F(Keyboard, CtrlTabTurnsTheSettingsTabsAndTheArrowKeysTurnTheStripWithTheFocus) {
    Scenario s;
    std::vector<int> shown;
    auto openTab = [](wxDialog* settings) {
        for (int k = 0; k < kSettingsTabCount; ++k)
            if (settings->FindWindow(kSettingsTabItem[k])->IsShown()) return k;
        return -1;
    };
    s.Then(
        "the settings", [] { return Ready("Velosta Settings"); },
        [&] {
            wxDialog* settings = Titled("Velosta Settings");
            settings->FindWindow(kSettingsCancel)->SetFocus();
            WaitFor([&] { return FocusedItem(settings) == settings->FindWindow(kSettingsCancel); }, 3000);
            const struct {
                int key, modifiers;
            } presses[] = {{WXK_TAB, wxMOD_CONTROL},
                           {WXK_PAGEDOWN, wxMOD_CONTROL},
                           {WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT},
                           {WXK_PAGEUP, wxMOD_CONTROL},
                           {WXK_PAGEUP, wxMOD_CONTROL}};
            shown.push_back(openTab(settings));
            for (const auto& press : presses) {
                const int was = openTab(settings);
                wxUIActionSimulator().Char(press.key, press.modifiers);
                WaitFor([&] { return openTab(settings) != was; }, 3000);
                shown.push_back(openTab(settings));
            }
            Shot("keyboard-settings-ctrl-tab");
            // The strip with the focus: Right, then Left.
            if (TabTo(settings, kSettingsTabStrip)) {
                Shot("keyboard-settings-strip-focused");
                for (int key : {WXK_RIGHT, WXK_LEFT}) {
                    const int was = openTab(settings);
                    wxUIActionSimulator().Char(key);
                    WaitFor([&] { return openTab(settings) != was; }, 3000);
                    shown.push_back(openTab(settings));
                }
            }
            RealClick(settings->FindWindow(kSettingsCancel));
        });
    Run("Velosta Setup", s);
    // From Plotter: Communication, Plot Dialog, Communication, Plotter, then round to Others; Right to Plotter and
    // Left back to Others.
    EXPECT_EQ(shown, (std::vector<int>{0, kCommunicationTab, 2, kCommunicationTab, 0, 4, 0, 4}));
}

}  // namespace
