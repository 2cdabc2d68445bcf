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
#include "PlotInterpreter.h"
#include "ScreenGrab.h"
#include "ToolkitCalls.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "document/DocumentModel.h"

namespace {

using desktoptest::FocusedItem;
using desktoptest::FocusedWidget;
using desktoptest::ItemHolding;
using desktoptest::OnTop;
using desktoptest::RealClick;
using desktoptest::Shot;

// Items of the plot dialog: Initial, Plot, Close, the sheet's width and height, the frame's tick box,
// the Layout tab's Mirror box, the zoom field, the tab strips (the view's, the options' and the separations') and the
// tiling tab's Make Tiles button.
constexpr int kInitialButton = 5, kPlotButton = 9, kCloseButton = 11, kSheetWidth = 15, kSheetHeight = 17,
              kFrameCheck = 48, kMirrorCheck = 75, kZoomField = 178, kViewTab = 179, kOptionTab = 154,
              kSeparationTab = 158, kMakeTilesButton = 84;
const std::vector<int> kPlotDialogStrips = {kViewTab, kOptionTab, kSeparationTab};
// Items of the plot options: Plot, Cancel, the named and custom condition radios, the named conditions'
// list, the pressure's tick box and field.
constexpr int kOptionsPlot = 1, kOptionsCancel = 2, kNamedRadio = 6, kCustomRadio = 7, kConditionList = 8,
              kPressureCheck = 15, kPressure = 16;
// Items of the settings: OK, Cancel, the plotter model list, the port kinds' radios, the open-path caution's tick
// box, the tab strip; its tabs with an item that each shows.
constexpr int kSettingsOK = 1, kSettingsCancel = 2, kModelList = 8, kSerialRadio = 17, kOpenPathCheck = 48,
              kSettingsTabStrip = 55;
constexpr int kSettingsTabCount = 5, kCommunicationTab = 1, kAlertsTab = 3;
constexpr const char* kSettingsTabs[kSettingsTabCount] = {"Plotter", "Communication", "Plot Dialog", "Alerts",
                                                          "Others"};
constexpr int kSettingsTabItem[kSettingsTabCount] = {kModelList, kSerialRadio, 35, kOpenPathCheck, 53};
// How long one step may wait for what it needs (a busy machine is slow, not stuck).
constexpr int kStepWatchdogMs = 30000;

// The shown dialog whose title starts with the text.
wxDialog* Titled(const std::string& start) {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window))
            if (std::string(dialog->GetTitle().utf8_str()).rfind(start, 0) == 0 && dialog->IsShownOnScreen())
                return dialog;
    return nullptr;
}

// The shown dialog with that title, on top of the screen and holding the keyboard.
bool Ready(const std::string& title) {
    wxDialog* dialog = Titled(title);
    return dialog != nullptr && OnTop(dialog) && dialog->IsActive();
}

// Runs what the X server has delivered until the condition holds, at most ms milliseconds.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    wxStopWatch waited;
    while (!condition()) {
        if (waited.Time() > ms) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// The text field of a number or text item: the item itself, or the text inside a number field.
wxTextCtrl* TextOf(wxWindow* item) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(item)) return text;
    for (wxWindow* child : item->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
}
std::string TextIn(wxDialog* dialog, int id) {
    wxTextCtrl* text = dialog->FindWindow(id) ? TextOf(dialog->FindWindow(id)) : nullptr;
    return text ? std::string(text->GetValue().utf8_str()) : std::string("(no field)");
}

// An item's kind: the dialog manager names each control after its item type.
std::string KindOf(wxWindow* item) { return std::string(item->GetName().utf8_str()); }
bool IsRadio(wxWindow* item) {
    const std::string kind = KindOf(item);
    return kind == "ADM Text Radio Button Type" || kind == "ADM Picture Radio Button Type";
}

// A control the user acts on, shown and enabled: a button, a picture button, a check box, a radio button, a list, a
// field, a slider, or one of the dialog's tab strips (user items, given by id).
bool IsControl(wxWindow* item, const std::vector<int>& strips) {
    static const std::set<std::string> kinds = {"ADM Text Edit Type",
                                                "ADM Text Push Button Type",
                                                "ADM Picture Push Button Type",
                                                "ADM Spin Edit Type",
                                                "ADM Popup List Type",
                                                "ADM Text Edit Popup Type",
                                                "ADM List Box Type",
                                                "ADM Text Check Box Type",
                                                "ADM Text Radio Button Type",
                                                "ADM Picture Radio Button Type",
                                                "ADM Picture Check Box Button Type",
                                                "ADM Slider Type"};
    if (!item->IsShown() || !item->IsEnabled() || item->GetSize().x <= 0 || item->GetSize().y <= 0) return false;
    const std::string kind = KindOf(item);
    if (kind == "ADM User Type") return std::find(strips.begin(), strips.end(), item->GetId()) != strips.end();
    return kinds.count(kind) != 0;
}

// Presses the key and waits for the keyboard focus to move to an item of the dialog; the toolkit's widget where it
// landed, or null when the focus went nowhere within ms.
GtkWidget* KeyStop(wxDialog* dialog, int key, int modifiers, int ms = 3000) {
    GtkWidget* before = FocusedWidget(dialog);
    wxUIActionSimulator().Char(key, modifiers);
    auto moved = [&] { return FocusedWidget(dialog) != before && FocusedItem(dialog) != nullptr; };
    return WaitFor(moved, ms) ? FocusedWidget(dialog) : nullptr;
}
GtkWidget* TabStop(wxDialog* dialog, bool back = false) {
    return KeyStop(dialog, WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
}
wxWindow* Tab(wxDialog* dialog, bool back = false) { return TabStop(dialog, back) ? FocusedItem(dialog) : nullptr; }

// Presses Tab until the item has the focus, at most once round the dialog; whether it came.
bool TabTo(wxDialog* dialog, int id) {
    for (size_t n = 0; n <= dialog->GetChildren().size(); ++n) {
        if (FocusedItem(dialog) == dialog->FindWindow(id)) return true;
        if (Tab(dialog) == nullptr) return false;
    }
    return FocusedItem(dialog) == dialog->FindWindow(id);
}

std::string IdsOf(const std::vector<wxWindow*>& items) {
    std::string ids;
    for (wxWindow* item : items) ids += std::to_string(item->GetId()) + " ";
    return ids;
}

// Walks the dialog's Tab order once round, forwards then backwards, from the window with the focus, and each radio
// group it stops at round with the Down key; checks that every control (the tab strips given by id) is reached, that
// a field Tab leaves shows no selection, that forwards goes as a reader does, top to bottom and each row from the
// left (so only the one step from the last back to the first goes up), and that backwards is the same order
// reversed. The items Tab stopped at, in order, from the one that had the focus.
std::vector<wxWindow*> CheckTabOrder(wxDialog* dialog, const std::string& name, const std::vector<int>& strips) {
    const std::vector<wxWindow*> items(dialog->GetChildren().begin(), dialog->GetChildren().end());
    std::vector<wxWindow*> stops;
    GtkWidget* start = FocusedWidget(dialog);
    if (ItemHolding(dialog, start) == nullptr) {
        ADD_FAILURE() << name << ": no item has the focus";
        return stops;
    }
    std::vector<GtkWidget*> forward{start};
    for (size_t n = 0; n <= 2 * items.size(); ++n) {
        GtkWidget* next = TabStop(dialog);
        if (next == nullptr) {
            ADD_FAILURE() << name << ": Tab from item " << ItemHolding(dialog, forward.back())->GetId()
                          << " went nowhere";
            return stops;
        }
        // Only the field with the focus shows a selection.
        if (wxTextCtrl* left = TextOf(ItemHolding(dialog, forward.back()));
            left != nullptr && left != wxWindow::FindFocus()) {
            long from = 0, to = 0;
            left->GetSelection(&from, &to);
            EXPECT_EQ(from, to) << name << ": item " << ItemHolding(dialog, forward.back())->GetId()
                                << " keeps its selection after Tab left it";
        }
        if (next == start) break;
        forward.push_back(next);
    }
    for (GtkWidget* widget : forward) stops.push_back(ItemHolding(dialog, widget));
    const std::string order = IdsOf(stops);
    int upwards = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const wxRect here = stops[i]->GetRect(), next = stops[(i + 1) % stops.size()]->GetRect();
        if (next.GetBottom() < here.GetTop()) ++upwards;
    }
    EXPECT_EQ(upwards, 1) << name << ": Tab does not go as a reader does: " << order;
    std::vector<GtkWidget*> backward{start};
    for (size_t n = 1; n < forward.size(); ++n) {
        GtkWidget* previous = TabStop(dialog, true);
        if (previous == nullptr) {
            ADD_FAILURE() << name << ": Shift+Tab from item " << ItemHolding(dialog, backward.back())->GetId()
                          << " went nowhere";
            return stops;
        }
        backward.push_back(previous);
    }
    std::vector<GtkWidget*> expected{start};
    for (size_t n = forward.size() - 1; n >= 1; --n) expected.push_back(forward[n]);
    EXPECT_TRUE(backward == expected) << name << ": Shift+Tab is not Tab backwards (forwards: " << order << ")";
    // Each radio group round with Down, which chooses each button in turn, back to the one Tab stopped at.
    std::set<wxWindow*> reached(stops.begin(), stops.end());
    for (wxWindow* stop : stops) {
        if (!IsRadio(stop)) continue;
        stop->SetFocus();
        if (!WaitFor([&] { return FocusedItem(dialog) == stop; }, 3000)) continue;
        for (size_t n = 0; n < items.size(); ++n) {
            if (KeyStop(dialog, WXK_DOWN, wxMOD_NONE, 500) == nullptr) break;  // a group of one usable button
            wxWindow* now = FocusedItem(dialog);
            if (now == stop) break;
            EXPECT_TRUE(IsRadio(now)) << name << ": Down from a radio button went to item " << now->GetId();
            reached.insert(now);
        }
    }
    for (wxWindow* item : items) {
        if (IsControl(item, strips)) {
            EXPECT_TRUE(reached.count(item)) << name << ": Tab never reaches item " << item->GetId() << " ("
                                             << KindOf(item) << "); forwards: " << order;
        }
    }
    return stops;
}

// Where the item comes in the order, counted from the first item; -1 when it does not come.
int Place(const std::vector<wxWindow*>& stops, wxWindow* first, wxWindow* item) {
    const auto from = std::find(stops.begin(), stops.end(), first);
    const auto at = std::find(stops.begin(), stops.end(), item);
    if (from == stops.end() || at == stops.end()) return -1;
    return static_cast<int>(((at - stops.begin()) - (from - stops.begin()) + stops.size()) % stops.size());
}

// A step waits at most kStepWatchdogMs for its condition.
class Scenario : public desktoptest::StepRunner {
public:
    Scenario() : StepRunner(kStepWatchdogMs) {}
};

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
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            TextOf(plot->FindWindow(kSheetWidth))->SetFocus();
            if (WaitFor([&] { return FocusedItem(plot) == plot->FindWindow(kSheetWidth); }, 3000))
                CheckTabOrder(plot, "plot dialog, tab Tiling", kPlotDialogStrips);
        });
    s.Then(
        "the plot dialog after the walk", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kCloseButton)); });
    Run("Velosta Select Plot", s);
    EXPECT_NE(landed, nullptr) << "Tab from the sheet width went nowhere";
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

// The middle of tab k of the settings' strip while tab `open` is open, as the strip lays its tabs out: from x = 5,
// the open tab its caption's width + 20 wide, the others + 15.
wxPoint SettingsTabMiddle(wxWindow* strip, int k, int open) {
    wxClientDC dc(strip);
    dc.SetFont(strip->GetFont());
    int x = 5;
    for (int i = 0;; ++i) {
        const int width = dc.GetTextExtent(kSettingsTabs[i]).x + (i == open ? 20 : 15);
        if (i == k) return wxPoint(x + width / 2, 7);
        x += width;
    }
}

// Opens tab k of the settings with a real click on its strip; whether the tab came up.
bool OpenSettingsTab(wxDialog* settings, int k, int open) {
    RealClick(settings->FindWindow(kSettingsTabStrip),
              SettingsTabMiddle(settings->FindWindow(kSettingsTabStrip), k, open));
    return WaitFor([&] { return settings->FindWindow(kSettingsTabItem[k])->IsShown(); });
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
    int firstId = -1, firstTop = -1;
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
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            if (TabTo(plot, kCloseButton)) wxUIActionSimulator().Char(WXK_SPACE);
        });
    Run("Velosta Select Plot", s);
    // The first Tab goes to the top row (Initial, Read Sheet, Plot, Close), not to the zoom at the bottom left.
    EXPECT_NE(firstId, kZoomField);
    EXPECT_TRUE(firstTop >= 0 && firstTop < 20) << "the first Tab went to item " << firstId << " at " << firstTop;
    EXPECT_TRUE(plotReached);
    EXPECT_TRUE(optionsPlotReached);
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
