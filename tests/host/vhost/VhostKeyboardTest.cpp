// The plug-in's dialogs from the keyboard, on a desktop with a window manager (openbox, on a display of the
// test's own), with real key presses through the X server: Tab and Shift+Tab go from field to field in the
// order of the layout and what is typed stays, and Escape on an open list closes only the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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
#include "DesktopScenario.h"
#include "Host.h"
#include "HostServices.h"
#include "ScreenGrab.h"
#include "VhostWindow.h"
#include "WindowTestHost.h"
#include "document/DocumentModel.h"

// The toolkit's own library (its headers are not installed): the widget with a window's keyboard focus.
extern "C" {
void* gtk_window_get_focus(void* window);
int gtk_widget_is_ancestor(void* widget, void* ancestor);
}

namespace {

using desktoptest::OnTop;
using desktoptest::RealClick;
using desktoptest::Shot;

// Items of the plot dialog: Plot, Close, the sheet's width and height, the option tab strip and the tiling tab's
// Make Tiles button; where the strip shows "Tiling" (after "Layout"), from its left edge.
constexpr int kPlotButton = 9, kCloseButton = 11, kSheetWidth = 15, kSheetHeight = 17, kOptionTab = 154,
              kMakeTilesButton = 84;
constexpr int kTilingTabX = 78;
// Items of the plot options: Cancel, the named and custom condition radios, the named conditions' list, the
// pressure's tick box and field.
constexpr int kOptionsCancel = 2, kNamedRadio = 6, kCustomRadio = 7, kConditionList = 8, kPressureCheck = 15,
              kPressure = 16;
// Items of the settings: Cancel, the plotter model list, the open-path caution's tick box, the tab strip; its tabs
// with an item that each shows.
constexpr int kSettingsCancel = 2, kModelList = 8, kOpenPathCheck = 48, kSettingsTabStrip = 55;
constexpr int kSettingsTabCount = 5, kAlertsTab = 3;
constexpr const char* kSettingsTabs[kSettingsTabCount] = {"Plotter", "Communication", "Plot Dialog", "Alerts",
                                                          "Others"};
constexpr int kSettingsTabItem[kSettingsTabCount] = {kModelList, 17, 35, kOpenPathCheck, 53};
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

// The item of the dialog that holds the keyboard focus (a direct child of the dialog), or null.
wxWindow* FocusedItem(wxDialog* dialog) {
    void* widget = gtk_window_get_focus(dialog->GetHandle());
    if (widget == nullptr) return nullptr;
    for (wxWindow* item : dialog->GetChildren())
        if (item->GetHandle() == widget || gtk_widget_is_ancestor(widget, item->GetHandle())) return item;
    return nullptr;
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

// A field: an item the user types into or chooses from (text, number, list), shown and enabled.
bool IsField(wxWindow* item) {
    return item->IsShown() && item->IsEnabled() &&
           (TextOf(item) != nullptr || dynamic_cast<wxComboCtrl*>(item) || dynamic_cast<wxComboBox*>(item));
}

// Presses Tab (or Shift+Tab) and waits for the keyboard focus to move; the toolkit's widget where it landed (inside
// one of the dialog's items), or null when the focus went nowhere. A list whose text can be typed into takes two stops: its text
// and its button.
void* TabStop(wxDialog* dialog, bool back = false) {
    void* before = gtk_window_get_focus(dialog->GetHandle());
    wxUIActionSimulator().Char(WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
    auto moved = [&] { return gtk_window_get_focus(dialog->GetHandle()) != before && FocusedItem(dialog) != nullptr; };
    return WaitFor(moved, 3000) ? gtk_window_get_focus(dialog->GetHandle()) : nullptr;
}
wxWindow* Tab(wxDialog* dialog, bool back = false) { return TabStop(dialog, back) ? FocusedItem(dialog) : nullptr; }

// Walks the dialog's Tab order once round, forwards then backwards, from the window with the focus; checks that
// every field is reached, that forwards follows the layout (the order the items were made in, the dialog's order
// of children) and that backwards is the same order reversed.
void CheckTabOrder(wxDialog* dialog, const std::string& name) {
    const std::vector<wxWindow*> items(dialog->GetChildren().begin(), dialog->GetChildren().end());
    auto itemOf = [&](void* widget) {
        for (wxWindow* item : items)
            if (item->GetHandle() == widget || gtk_widget_is_ancestor(widget, item->GetHandle())) return item;
        return static_cast<wxWindow*>(nullptr);
    };
    auto layoutIndex = [&](void* w) { return std::find(items.begin(), items.end(), itemOf(w)) - items.begin(); };
    void* start = gtk_window_get_focus(dialog->GetHandle());
    ASSERT_NE(itemOf(start), nullptr) << name << ": no item has the focus";
    std::vector<void*> forward{start};
    for (size_t n = 0; n <= 2 * items.size(); ++n) {
        void* next = TabStop(dialog);
        ASSERT_NE(next, nullptr) << name << ": Tab from item " << itemOf(forward.back())->GetId() << " went nowhere";
        if (next == start) break;
        forward.push_back(next);
    }
    for (wxWindow* item : items) {
        if (!IsField(item)) continue;
        EXPECT_NE(std::find_if(forward.begin(), forward.end(), [&](void* w) { return itemOf(w) == item; }),
                  forward.end())
            << name << ": Tab never reaches field " << item->GetId();
    }
    // Round the cycle once, each step to the same item or one later in the layout, except the one step from the
    // last back to the first.
    std::string order;
    int wraps = 0;
    for (size_t i = 0; i < forward.size(); ++i) {
        order += std::to_string(itemOf(forward[i])->GetId()) + " ";
        if (layoutIndex(forward[(i + 1) % forward.size()]) < layoutIndex(forward[i])) ++wraps;
    }
    EXPECT_EQ(wraps, 1) << name << ": Tab does not follow the layout: " << order;
    std::vector<void*> backward{start};
    for (size_t n = 1; n < forward.size(); ++n) {
        void* previous = TabStop(dialog, true);
        ASSERT_NE(previous, nullptr) << name << ": Shift+Tab from item " << itemOf(backward.back())->GetId()
                                     << " went nowhere";
        backward.push_back(previous);
    }
    std::vector<void*> expected{start};
    for (size_t n = forward.size() - 1; n >= 1; --n) expected.push_back(forward[n]);
    EXPECT_TRUE(backward == expected) << name << ": Shift+Tab is not Tab backwards (forwards: " << order << ")";
}

// A step waits at most kStepWatchdogMs for its condition.
class Scenario : public desktoptest::StepRunner {
public:
    Scenario() : StepRunner(kStepWatchdogMs) {}
};

class Keyboard : public desktoptest::DesktopSuite {
protected:
    static void SetUpTestSuite() {
        sReady = vhostwin::StartToolkit();
        if (!sReady) return;
        sReady = ShowWindow("velosta-keyboard");
        sReady = sReady && WaitFor([] { return OnTop(sWindow); }, kStepWatchdogMs);
    }
    // Runs the menu command (its dialog's loop runs the scenario) and checks that the scenario ran to its end.
    void Run(const char* menu, Scenario& s) {
        const int id = sWindow->MenuIdOf(menu);
        ASSERT_GE(id, 0) << menu;
        sWindow->RunMenuId(id);
        EXPECT_TRUE(s.Done()) << "the command ended before: " << s.Pending();
    }
};

TEST_F(Keyboard, TabInThePlotDialogGoesFromFieldToFieldAndTypedNumbersStay) {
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
            CheckTabOrder(plot, "plot dialog, tab Layout");
            RealClick(plot->FindWindow(kOptionTab), wxPoint(kTilingTabX, 7));
        });
    s.Then(
        "the tiling tab",
        [] { return Ready("Velosta Plot") && Titled("Velosta Plot")->FindWindow(kMakeTilesButton)->IsShownOnScreen(); },
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            TextOf(plot->FindWindow(kSheetWidth))->SetFocus();
            if (WaitFor([&] { return FocusedItem(plot) == plot->FindWindow(kSheetWidth); }, 3000))
                CheckTabOrder(plot, "plot dialog, tab Tiling");
        });
    s.Then(
        "the plot dialog after the walk", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kCloseButton)); });
    Run("Velosta Select Plot", s);
    EXPECT_NE(landed, nullptr) << "Tab from the sheet width went nowhere";
    EXPECT_EQ(height.rfind("900", 0), 0u) << "the height was " << heightBefore << ", shows " << height;
}

TEST_F(Keyboard, TabInThePlotOptionsReachesThePressureAndEscapeOnTheOpenListKeepsTheDialog) {
    Scenario s;
    std::string pressure;
    bool listOpened = false, listClosed = false;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kPlotButton)); });
    // The list of named conditions, opened and closed with Escape.
    s.Then(
        "the plot options", [] { return Ready("Plot Options"); },
        [] { RealClick(Titled("Plot Options")->FindWindow(kNamedRadio), wxPoint(6, 6)); });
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
        [] {
            auto* check = dynamic_cast<wxCheckBox*>(Titled("Plot Options")->FindWindow(kPressureCheck));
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
            CheckTabOrder(options, "plot options");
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

TEST_F(Keyboard, TabInEachTabOfTheSettingsReachesEveryFieldAndEscapeOnTheOpenModelListClosesOnlyTheList) {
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
                CheckTabOrder(settings, std::string("settings, tab ") + kSettingsTabs[k]);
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

}  // namespace
