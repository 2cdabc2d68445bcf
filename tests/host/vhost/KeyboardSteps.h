// What the keyboard tests of the plug-in's dialogs share: the dialogs' items they name, finding a dialog, waiting
// for what the X server delivers, pressing keys and seeing where the focus lands, the walk once round a dialog's Tab
// order, the steps that run inside the dialogs' modal loops, and the settings' tab strip opened with a click.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "DesktopScenario.h"
#include "ToolkitCalls.h"

namespace keyboardtest {

using desktoptest::FocusedItem;
using desktoptest::FocusedWidget;
using desktoptest::ItemHolding;
using desktoptest::OnTop;
using desktoptest::RealClick;
using desktoptest::Shot;

// Items of the plot dialog: Initial, Plot, Close, the sheet's width and height, the frame's tick box,
// the Layout tab's Mirror box, the zoom field, the tab strips (the view's, the options' and the separations') and the
// tiling tab's Make Tiles button.
inline constexpr int kInitialButton = 5, kPlotButton = 9, kCloseButton = 11, kSheetWidth = 15, kSheetHeight = 17,
                     kFrameCheck = 48, kMirrorCheck = 75, kZoomField = 178, kViewTab = 179, kOptionTab = 154,
                     kSeparationTab = 158, kMakeTilesButton = 84;
inline const std::vector<int> kPlotDialogStrips = {kViewTab, kOptionTab, kSeparationTab};
// Items of the plot options: Plot, Cancel, the named and custom condition radios, the named conditions'
// list, the pressure's tick box and field.
inline constexpr int kOptionsPlot = 1, kOptionsCancel = 2, kNamedRadio = 6, kCustomRadio = 7, kConditionList = 8,
                     kPressureCheck = 15, kPressure = 16;
// Items of the settings: OK, Cancel, the plotter model list, the port kinds' radios, the open-path caution's tick
// box, the tab strip; its tabs with an item that each shows.
inline constexpr int kSettingsOK = 1, kSettingsCancel = 2, kModelList = 8, kSerialRadio = 17, kOpenPathCheck = 48,
                     kSettingsTabStrip = 55;
inline constexpr int kSettingsTabCount = 5, kCommunicationTab = 1, kAlertsTab = 3;
inline constexpr const char* kSettingsTabs[kSettingsTabCount] = {"Plotter", "Communication", "Plot Dialog", "Alerts",
                                                                 "Others"};
inline constexpr int kSettingsTabItem[kSettingsTabCount] = {kModelList, kSerialRadio, 35, kOpenPathCheck, 53};
// How long one step may wait for what it needs (a busy machine is slow, not stuck).
inline constexpr int kStepWatchdogMs = 30000;

// The shown dialog whose title starts with the text.
inline wxDialog* Titled(const std::string& start) {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window))
            if (std::string(dialog->GetTitle().utf8_str()).rfind(start, 0) == 0 && dialog->IsShownOnScreen())
                return dialog;
    return nullptr;
}

// The shown dialog with that title, on top of the screen and holding the keyboard.
inline bool Ready(const std::string& title) {
    wxDialog* dialog = Titled(title);
    return dialog != nullptr && OnTop(dialog) && dialog->IsActive();
}

// Runs what the X server has delivered until the condition holds, at most ms milliseconds.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    wxStopWatch waited;
    while (!condition()) {
        if (waited.Time() > ms) return false;
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

// The text field of a number or text item: the item itself, or the text inside a number field.
inline wxTextCtrl* TextOf(wxWindow* item) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(item)) return text;
    for (wxWindow* child : item->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
}
// The text entry of a field: a number or text item's text, or a field with a list.
inline wxTextEntry* EntryOf(wxWindow* item) {
    if (wxTextCtrl* text = TextOf(item)) return text;
    return dynamic_cast<wxComboBox*>(item);
}
inline std::string TextIn(wxDialog* dialog, int id) {
    wxTextEntry* text = dialog->FindWindow(id) ? EntryOf(dialog->FindWindow(id)) : nullptr;
    return text ? std::string(text->GetValue().utf8_str()) : std::string("(no field)");
}

// An item's kind: the dialog manager names each control after its item type.
inline std::string KindOf(wxWindow* item) { return std::string(item->GetName().utf8_str()); }
inline bool IsRadio(wxWindow* item) {
    const std::string kind = KindOf(item);
    return kind == "ADM Text Radio Button Type" || kind == "ADM Picture Radio Button Type";
}

// A control the user acts on, shown and enabled: a button, a picture button, a check box, a radio button, a list, a
// field, a slider, a scroll bar, or an item given by id: one of the dialog's tab strips (user items), or a static
// picture or text that answers a click.
inline bool IsControl(wxWindow* item, const std::vector<int>& strips, const std::vector<int>& clickable = {}) {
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
                                                "ADM Slider Type",
                                                "ADM Scrollbar Type"};
    if (!item->IsShown() || !item->IsEnabled() || item->GetSize().x <= 0 || item->GetSize().y <= 0) return false;
    if (std::find(clickable.begin(), clickable.end(), item->GetId()) != clickable.end()) return true;
    const std::string kind = KindOf(item);
    if (kind == "ADM User Type") return std::find(strips.begin(), strips.end(), item->GetId()) != strips.end();
    return kinds.count(kind) != 0;
}

// Presses the key and waits for the keyboard focus to move to an item of the dialog; the toolkit's widget where it
// landed, or null when the focus went nowhere within ms.
inline GtkWidget* KeyStop(wxDialog* dialog, int key, int modifiers, int ms = 3000) {
    GtkWidget* before = FocusedWidget(dialog);
    wxUIActionSimulator().Char(key, modifiers);
    auto moved = [&] { return FocusedWidget(dialog) != before && FocusedItem(dialog) != nullptr; };
    return WaitFor(moved, ms) ? FocusedWidget(dialog) : nullptr;
}
inline GtkWidget* TabStop(wxDialog* dialog, bool back = false) {
    return KeyStop(dialog, WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
}
inline wxWindow* Tab(wxDialog* dialog, bool back = false) {
    return TabStop(dialog, back) ? FocusedItem(dialog) : nullptr;
}

// Presses Tab until the item has the focus, at most once round the dialog; whether it came.
inline bool TabTo(wxDialog* dialog, int id) {
    for (size_t n = 0; n <= dialog->GetChildren().size(); ++n) {
        if (FocusedItem(dialog) == dialog->FindWindow(id)) return true;
        if (Tab(dialog) == nullptr) return false;
    }
    return FocusedItem(dialog) == dialog->FindWindow(id);
}

inline std::string IdsOf(const std::vector<wxWindow*>& items) {
    std::string ids;
    for (wxWindow* item : items) ids += std::to_string(item->GetId()) + " ";
    return ids;
}

// The items Tab stops at once round the dialog, from the one with the focus (which comes first); empty when Tab
// goes nowhere.
inline std::vector<wxWindow*> TabRound(wxDialog* dialog) {
    std::vector<wxWindow*> stops;
    wxWindow* start = FocusedItem(dialog);
    if (start == nullptr) return stops;
    stops.push_back(start);
    for (size_t n = 0; n <= dialog->GetChildren().size(); ++n) {
        wxWindow* next = Tab(dialog);
        if (next == nullptr) return {};
        if (next == start) return stops;
        stops.push_back(next);
    }
    return stops;
}

// Walks the dialog's Tab order once round, forwards then backwards, from the window with the focus, each radio
// group it stops at round with the Down key and each grid of picture buttons round with Right; checks that every control (the tab strips given by id) is reached, that
// a field Tab leaves shows no selection, that forwards goes as a reader does (down the dialog, or up only into a
// column further right, so that one step at most goes back up to the left), and that backwards is the same order
// reversed. The items Tab stopped at, in order, from the one that had the focus.
inline std::vector<wxWindow*> CheckTabOrder(wxDialog* dialog, const std::string& name, const std::vector<int>& strips,
                                            const std::vector<int>& clickable = {}) {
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
        // Only the field with the focus shows a selection (a number field, a text field, a field with a list).
        if (wxTextEntry* left = EntryOf(ItemHolding(dialog, forward.back()));
            left != nullptr && ItemHolding(dialog, next) != ItemHolding(dialog, forward.back())) {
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
    int backUpLeft = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const wxRect here = stops[i]->GetRect(), next = stops[(i + 1) % stops.size()]->GetRect();
        if (next.GetBottom() < here.GetTop() && next.GetLeft() < here.GetLeft()) ++backUpLeft;
    }
    EXPECT_LE(backUpLeft, 1) << name << ": Tab does not go as a reader does: " << order;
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
    // Each grid of picture buttons (one stop) round with Right, which goes along it row by row.
    const auto inGrid = [&](wxWindow* button) {
        if (KindOf(button) != "ADM Picture Push Button Type") return false;
        // Neighbours share their edge pixel, or touch.
        const auto next = [](int apart, int size) { return apart == size || apart == size - 1; };
        for (wxWindow* other : items) {
            const wxRect a = button->GetRect(), b = other->GetRect();
            if (other != button && KindOf(other) == KindOf(button) && other->IsShown() && a.GetSize() == b.GetSize() &&
                ((a.y == b.y && next(std::abs(a.x - b.x), a.width)) ||
                 (a.x == b.x && next(std::abs(a.y - b.y), a.height))))
                return true;
        }
        return false;
    };
    for (wxWindow* stop : stops) {
        if (!inGrid(stop)) continue;
        stop->SetFocus();
        if (!WaitFor([&] { return FocusedItem(dialog) == stop; }, 3000)) continue;
        for (size_t n = 0; n < items.size(); ++n) {
            if (KeyStop(dialog, WXK_RIGHT, wxMOD_NONE) == nullptr) break;
            wxWindow* now = FocusedItem(dialog);
            if (now == stop) break;
            EXPECT_TRUE(inGrid(now)) << name << ": Right from a grid's button went to item " << now->GetId();
            reached.insert(now);
        }
    }
    for (wxWindow* item : items) {
        if (IsControl(item, strips, clickable)) {
            EXPECT_TRUE(reached.count(item)) << name << ": Tab never reaches item " << item->GetId() << " ("
                                             << KindOf(item) << "); forwards: " << order;
        }
    }
    return stops;
}

// Where the item comes in the order, counted from the first item; -1 when it does not come.
inline int Place(const std::vector<wxWindow*>& stops, wxWindow* first, wxWindow* item) {
    const auto from = std::find(stops.begin(), stops.end(), first);
    const auto at = std::find(stops.begin(), stops.end(), item);
    if (from == stops.end() || at == stops.end()) return -1;
    return static_cast<int>(((at - stops.begin()) - (from - stops.begin()) + stops.size()) % stops.size());
}

// Checks that the items of the run that are Tab stops (shown and enabled) come one right after another, in the
// run's order; at least two of them must be stops.
inline void ExpectRun(const std::vector<wxWindow*>& stops, wxDialog* dialog, const std::string& name,
                      const std::vector<int>& run) {
    std::vector<int> places, present;
    for (int id : run) {
        const auto at = std::find(stops.begin(), stops.end(), dialog->FindWindow(id));
        if (at == stops.end()) continue;
        places.push_back(static_cast<int>(at - stops.begin()));
        present.push_back(id);
    }
    std::string wanted;
    for (int id : present) wanted += std::to_string(id) + " ";
    ASSERT_GE(present.size(), 2u) << name << ": too few of the run are stops: " << wanted;
    for (size_t k = 0; k + 1 < places.size(); ++k)
        EXPECT_EQ(places[k + 1], (places[k] + 1) % static_cast<int>(stops.size()))
            << name << ": Tab goes from item " << present[k] << " elsewhere than to " << present[k + 1] << " (wanted "
            << wanted << "); forwards: " << IdsOf(stops);
}

// A step waits at most kStepWatchdogMs for its condition.
class Scenario : public desktoptest::StepRunner {
public:
    Scenario() : StepRunner(kStepWatchdogMs) {}
};

// The middle of tab k of the settings' strip while tab `open` is open, as the strip lays its tabs out: from x = 5,
// the open tab its caption's width + 20 wide, the others + 15.
inline wxPoint SettingsTabMiddle(wxWindow* strip, int k, int open) {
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
inline bool OpenSettingsTab(wxDialog* settings, int k, int open) {
    RealClick(settings->FindWindow(kSettingsTabStrip),
              SettingsTabMiddle(settings->FindWindow(kSettingsTabStrip), k, open));
    return WaitFor([&] { return settings->FindWindow(kSettingsTabItem[k])->IsShown(); });
}

}  // namespace keyboardtest
