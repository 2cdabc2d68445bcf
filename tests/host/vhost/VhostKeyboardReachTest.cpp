// The plug-in's dialogs from the keyboard, on a desktop with a window manager, with real key presses through the X
// server: every control a click reaches is reached from the keyboard too (the caution icons, the fit buttons, the
// About box's link, the shadow colour's swatch, the condition grid's scroll bar), a list selects with its first key,
// a page turn turns one page whichever key goes up first and leaves the focus on the new page, the focus comes back
// to the control that had it when a dialog on top closes, and a list rings its row only while it holds the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "DesktopInput.h"
#include "KeyboardSteps.h"
#include "Launch.h"
#include "ScreenGrab.h"
#include "document/DocumentSuites.h"

namespace {

using keyboardtest::ExpectRun;
using keyboardtest::FocusedItem;
using keyboardtest::kAlertsTab;
using keyboardtest::kCloseButton;
using keyboardtest::KeyStop;
using keyboardtest::kFrameCheck;
using keyboardtest::KindOf;
using keyboardtest::kMakeTilesButton;
using keyboardtest::kOptionsCancel;
using keyboardtest::kOptionTab;
using keyboardtest::kPlotButton;
using keyboardtest::kSettingsCancel;
using keyboardtest::kSettingsTabCount;
using keyboardtest::kSettingsTabItem;
using keyboardtest::kSettingsTabStrip;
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
using keyboardtest::TabRound;
using keyboardtest::TabTo;
using keyboardtest::TextIn;
using keyboardtest::TextOf;
using keyboardtest::Titled;
using keyboardtest::WaitFor;

// Items of the plot dialog: the caution icons beside Plot, Read Sheet and the mark size, the fit pictures beside the
// zoom field, the Layout tab's mark boxes and mark size, the colour list, the top left cell of the align grid.
constexpr int kOffscaleIcon = 3, kSheetCautionIcon = 4, kMarkCautionIcon = 78, kFitSheet = 175, kFitSheetWidth = 176,
              kFitLayout = 177, kCornerMarkCheck = 80, kMarkSize = 81, kColourList = 163, kAlignFirst = 61;
// Items of the settings' Plot Dialog and Alerts tabs: the initial sheet width, the first two boxes; the Tools and
// Media button of the Plotter tab.
constexpr int kInitialSheetWidth = 35, kFirstAlertCheck = 48, kSecondAlertCheck = 49, kToolsButton = 15;
// Items of Tools and Media: the media list, the first column's header and its plus, the conditions' scroll bar, the
// repeat count's text, Cancel, Add, the first column's speed, Delete; the media name dialog's name.
constexpr int kMediaList = 3, kMediaAdd = 169, kFirstSpeed = 1009, kFirstColumnHeader = 75, kFirstColumnPlus = 77,
              kConditionBar = 159, kConditionCount = 54, kMediaCancel = 167, kMediaDelete = 170, kMediaNameField = 3;
// Items of the About box and of the shadow dialog: the web link, OK; the colour swatch.
constexpr int kAboutLink = 11, kAboutOK = 1, kShadowSwatch = 7;

class Reach : public desktoptest::DesktopSuite {
protected:
    static void SetUpTestSuite() { Start({}); }
    static void Start(const std::vector<std::pair<std::string, std::string>>& preferences) {
        sReady = vhostwin::StartToolkit();
        if (!sReady) return;
        sReady = ShowWindow("velosta-keyboard-reach", preferences);
        sReady = sReady && WaitFor([] { return OnTop(sWindow); }, kStepWatchdogMs);
    }
    void Run(const char* menu, Scenario& s) {
        const int id = sWindow->MenuIdOf(menu);
        ASSERT_GE(id, 0) << menu;
        sWindow->RunMenuId(id);
        EXPECT_TRUE(s.Done()) << "the command ended before: " << s.Pending();
    }
};

// Presses and releases Shift and waits until the dialog has its press: every key pressed before has then been
// taken, with all that it did (the X server hands keys over in order).
bool KeysTaken(wxDialog* dialog) {
    bool marked = false;
    auto mark = [&](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SHIFT) marked = true;
        event.Skip();
    };
    dialog->Bind(wxEVT_CHAR_HOOK, mark);
    const bool pressed = desktop::StrokeKeys({{"Shift_L", true}, {"Shift_L", false}});
    const bool taken = pressed && WaitFor([&] { return marked; });
    dialog->Unbind(wxEVT_CHAR_HOOK, mark);
    return taken;
}

// Presses Space without waiting for what it does: the toolkit's input simulator runs the key's handlers before it
// returns, so that a dialog that Space opens would run its loop inside the step that pressed it, and no later step
// could answer it.
bool PressSpace() { return desktop::StrokeKeys({{"space", true}, {"space", false}}); }

// Ctrl with a page key, Ctrl let go after the key as on the keyboard's own order or before it, as fingers often do.
bool CtrlPage(const char* page, bool ctrlUpFirst) {
    if (ctrlUpFirst)
        return desktop::StrokeKeys({{"Control_L", true}, {page, true}, {"Control_L", false}, {page, false}});
    return desktop::StrokeKeys({{"Control_L", true}, {page, true}, {page, false}, {"Control_L", false}});
}

int ShownSettingsTab(wxDialog* settings) {
    for (int k = 0; k < kSettingsTabCount; ++k)
        if (settings->FindWindow(kSettingsTabItem[k])->IsShown()) return k;
    return -1;
}

// The modal dialogs open, in the order they opened: the plug-in's own, the toolkit's colour chooser, the host's
// alerts (the toolkit's message dialogs, which its list of windows does not show).
class ModalDialogs : public wxModalDialogHook {
public:
    ModalDialogs() { Register(); }
    ~ModalDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { open.erase(std::remove(open.begin(), open.end(), dialog), open.end()); }
    // The dialog opened on top of the one given (the last opened after it), or null.
    wxDialog* Above(wxDialog* below) const {
        const auto at = std::find(open.begin(), open.end(), below);
        return at != open.end() && at + 1 != open.end() ? open.back() : nullptr;
    }
    std::vector<wxDialog*> open;
};

// Gives the item (its text, for a number field) the focus and waits until it has it.
bool FocusOn(wxDialog* dialog, int id) {
    wxWindow* item = dialog->FindWindow(id);
    wxWindow* target = TextOf(item) != nullptr ? TextOf(item) : item;
    target->SetFocus();
    return WaitFor([&] { return FocusedItem(dialog) == item; }, 3000);
}

// Replaces the text of a number field with the keyboard and leaves it with Tab, as a person types.
bool TypeInto(wxDialog* dialog, int id, const char* text) {
    if (!FocusOn(dialog, id)) return false;
    wxUIActionSimulator().Char('a', wxMOD_CONTROL);
    wxUIActionSimulator().Text(text);
    return Tab(dialog) != nullptr;
}

// The dashes along a line of pixels: runs of one to three pixels of a colour between others.
int Dashes(const wxImage& pixels, const std::vector<wxPoint>& line) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 1; i <= line.size(); ++i) {
        const bool same = i < line.size() &&
                          pixels.GetRed(line[i].x, line[i].y) == pixels.GetRed(line[start].x, line[start].y) &&
                          pixels.GetGreen(line[i].x, line[i].y) == pixels.GetGreen(line[start].x, line[start].y) &&
                          pixels.GetBlue(line[i].x, line[i].y) == pixels.GetBlue(line[start].x, line[start].y);
        if (same) continue;
        if (start > 0 && i < line.size() && i - start <= 3) ++count;
        start = i;
    }
    return count;
}

// The dashes along the edges of the rectangle (a band three pixels deep) in its right half, where a list's rows hold
// no text: along each line of the band. A focus ring's dashes make many; a plain row, whose edges are long runs of
// its own colours, none.
int DashesAlongEdges(const wxImage& pixels, const wxRect& row) {
    const int right = std::min(row.GetRight(), pixels.GetWidth() - 1);
    const int bottom = std::min(row.GetBottom(), pixels.GetHeight() - 1);
    int count = 0;
    for (int d = 0; d < 3; ++d) {
        std::vector<wxPoint> top, under, side;
        for (int x = row.x + row.width / 2; x <= right; ++x) {
            top.emplace_back(x, row.y + d);
            under.emplace_back(x, bottom - d);
        }
        for (int y = row.y; y <= bottom; ++y) side.emplace_back(right - d, y);
        count += Dashes(pixels, top) + Dashes(pixels, under) + Dashes(pixels, side);
    }
    return count;
}

// The dashes along the list's current row (the one its keys act on) as the screen shows it: along the edges of its
// right half, or (atLeft) along its top edge in its left half, where a ring round the whole row runs and one round
// its right end does not; -1 when it has no current row or the screen cannot be read.
int RowRingDashes(wxListCtrl* list, bool atLeft = false) {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    wxRect rect;
    wxImage pixels;
    if (row < 0 || !list->GetItemRect(row, rect) || !GrabScreenPixels(list->GetChildren().front(), &pixels)) return -1;
    if (!atLeft) return DashesAlongEdges(pixels, rect);
    std::vector<wxPoint> top;
    for (int x = std::max(rect.x, 0); x < rect.x + rect.width / 2 && x < pixels.GetWidth(); ++x)
        top.emplace_back(x, std::max(rect.y, 0));
    return Dashes(pixels, top);
}

// The dashes along the inside edges of a list that holds no rows, as the screen shows it; -1 when it holds rows or the
// screen cannot be read.
int EmptyListRingDashes(wxListCtrl* list) {
    wxImage pixels;
    if (list->GetItemCount() != 0 || !GrabScreenPixels(list->GetChildren().front(), &pixels)) return -1;
    return DashesAlongEdges(pixels, wxRect(pixels.GetSize()));
}

TEST_F(Reach, APageTurnFromTheTabStripTurnsOnePageWhicheverKeyGoesUpFirst) {
    Scenario s;
    std::vector<int> shown;
    s.Then(
        "the settings", [] { return Ready("Velosta Settings"); },
        [&] {
            wxDialog* settings = Titled("Velosta Settings");
            [&] {
                if (!FocusOn(settings, kSettingsTabStrip)) return;
                shown.push_back(ShownSettingsTab(settings));
                const struct {
                    const char* page;
                    bool ctrlUpFirst;
                } turns[] = {{"Next", false}, {"Next", true}, {"Prior", true}, {"Prior", false}};
                for (const auto& turn : turns) {
                    if (!CtrlPage(turn.page, turn.ctrlUpFirst) || !KeysTaken(settings)) return;
                    shown.push_back(ShownSettingsTab(settings));
                }
            }();
            RealClick(settings->FindWindow(kSettingsCancel));
        });
    Run("Velosta Setup", s);
    // Plotter, Communication, Plot Dialog, Communication, Plotter: one page a press.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 1, 0}));
}

TEST_F(Reach, CtrlTabFromAControlOnThePageLandsOnTheNewPagesFirstControlAndTabGoesOnFromThere) {
    Scenario s;
    int landed = -1, next = -1, landedOthers = -1;
    s.Then(
        "the settings", [] { return Ready("Velosta Settings"); },
        [&] {
            wxDialog* settings = Titled("Velosta Settings");
            [&] {
                if (!OpenSettingsTab(settings, 2, 0) || !FocusOn(settings, kInitialSheetWidth)) return;
                wxUIActionSimulator().Char(WXK_TAB, wxMOD_CONTROL);
                if (!WaitFor([&] { return ShownSettingsTab(settings) == kAlertsTab; }) || !KeysTaken(settings)) return;
                if (wxWindow* item = FocusedItem(settings)) landed = item->GetId();
                Shot("keyboard-reach-ctrl-tab-alerts");
                if (wxWindow* item = Tab(settings)) next = item->GetId();
                // Ctrl+PgDn from the second box of the Alerts page: the Others page's box.
                if (!FocusOn(settings, kSecondAlertCheck) || !CtrlPage("Next", false)) return;
                if (!WaitFor([&] { return ShownSettingsTab(settings) == 4; }) || !KeysTaken(settings)) return;
                if (wxWindow* item = FocusedItem(settings)) landedOthers = item->GetId();
            }();
            RealClick(settings->FindWindow(kSettingsCancel));
        });
    Run("Velosta Setup", s);
    EXPECT_EQ(landed, kFirstAlertCheck) << "Ctrl+Tab from the sheet width left the focus on item " << landed;
    EXPECT_EQ(next, kSecondAlertCheck) << "Tab after the turn went to item " << next;
    EXPECT_EQ(landedOthers, kSettingsTabItem[4]);
}

// The caution icons beside Plot, Read Sheet and the mark size, and the fit pictures beside the zoom field, are
// reached by Tab (the three pictures as one stop, the arrow keys going along them) and pressed with Space; the
// focus is back on the icon once its message closes.
TEST_F(Reach, TheCautionIconsAndTheFitPicturesOfThePlotDialogAreReachedAndPressedFromTheKeyboard) {
    ModalDialogs dialogs;
    Scenario s;
    std::vector<int> stopIds;
    std::vector<int> alongFit, alongAlign;
    int colourRing = -1, colourRingFocused = -1, colourSelected = -1;
    std::string zoomBefore, zoomAfter;
    int focusAfterMessage = -1;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            // A sheet narrower than the layout (the offscale icon), a frame with corner marks larger than its
            // margin (the marks' icon); without a plotter, Read Sheet's icon shows from the opening.
            if (!TypeInto(plot, kSheetWidth, "100") || !FocusOn(plot, kFrameCheck)) return;
            wxUIActionSimulator().Char(WXK_SPACE);
            if (!WaitFor([&] { return plot->FindWindow(kCornerMarkCheck)->IsEnabled(); }) ||
                !FocusOn(plot, kCornerMarkCheck))
                return;
            wxUIActionSimulator().Char(WXK_SPACE);
            if (!WaitFor([&] { return plot->FindWindow(kMarkSize)->IsEnabled(); })) return;
            TypeInto(plot, kMarkSize, "30");
        });
    s.Then(
        "the three caution icons",
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            return plot != nullptr && plot->FindWindow(kOffscaleIcon)->IsShown() &&
                   plot->FindWindow(kSheetCautionIcon)->IsShown() && plot->FindWindow(kMarkCautionIcon)->IsShown();
        },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            if (!FocusOn(plot, kSheetWidth)) return;
            const std::vector<wxWindow*> stops = TabRound(plot);
            for (wxWindow* stop : stops) stopIds.push_back(stop->GetId());
            // Each icon right after the control it belongs to: Read Sheet's, Plot's, the mark size's.
            for (const std::vector<int>& run :
                 {std::vector<int>{7, kSheetCautionIcon}, {kPlotButton, kOffscaleIcon}, {kMarkSize, kMarkCautionIcon}})
                ExpectRun(stops, plot, "plot dialog", run);
            // The round went through the colour list: its current row shows no ring now that it has gone on.
            auto* colours = dynamic_cast<wxListCtrl*>(plot->FindWindow(kColourList));
            colourRing = RowRingDashes(colours);
            // The list with nothing selected, focused: the row its keys act on is ringed, and stays unselected.
            if (TabTo(plot, kColourList) && KeysTaken(plot)) {
                colourRingFocused = RowRingDashes(colours);
                colourSelected = colours->GetSelectedItemCount();
                Shot("keyboard-reach-colour-list-focused");
            }
            // The align grid: one stop, the arrow keys along its rows and down and up its columns.
            if (TabTo(plot, kAlignFirst)) {
                for (int key : {WXK_RIGHT, WXK_DOWN, WXK_LEFT, WXK_UP, WXK_UP}) {
                    wxWindow* moved = KeyStop(plot, key, wxMOD_NONE) ? FocusedItem(plot) : nullptr;
                    alongAlign.push_back(moved != nullptr ? moved->GetId() : -1);
                }
            }
            // Along the fit pictures: Right, Right, Right (round to the first), Left; then Space fits the sheet's
            // width.
            if (!TabTo(plot, kFitSheet)) return;
            Shot("keyboard-reach-fit-focused");
            for (int key : {WXK_RIGHT, WXK_RIGHT, WXK_RIGHT, WXK_LEFT}) {
                wxWindow* moved = KeyStop(plot, key, wxMOD_NONE) ? FocusedItem(plot) : nullptr;
                alongFit.push_back(moved != nullptr ? moved->GetId() : -1);
            }
            if (!FocusOn(plot, kFitSheetWidth)) return;
            zoomBefore = TextIn(plot, kZoomField);
            wxUIActionSimulator().Char(WXK_SPACE);
            WaitFor([&] { return TextIn(plot, kZoomField) != zoomBefore; });
            zoomAfter = TextIn(plot, kZoomField);
            // The marks' icon: its message, answered with Return.
            if (TabTo(plot, kMarkCautionIcon)) {
                Shot("keyboard-reach-mark-caution-focused");
                PressSpace();
            }
        });
    s.Then(
        "the marks' message", [&] { return dialogs.Above(Titled("Velosta Plot")) != nullptr; },
        [] { wxUIActionSimulator().Char(WXK_RETURN); });
    s.Then(
        "the plot dialog after the message",
        [&] { return Ready("Velosta Plot") && dialogs.Above(Titled("Velosta Plot")) == nullptr; },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            WaitFor([&] { return FocusedItem(plot) != nullptr; }, 3000);
            if (wxWindow* item = FocusedItem(plot)) focusAfterMessage = item->GetId();
            RealClick(plot->FindWindow(kCloseButton));
        });
    Run("Velosta Select Plot", s);
    // Tab stops at each caution icon, and at the fit pictures once, at the first of them.
    for (int icon : {kOffscaleIcon, kSheetCautionIcon, kMarkCautionIcon, kFitSheet})
        EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), icon), 1) << "Tab stops at item " << icon << " once";
    for (int picture : {kFitSheetWidth, kFitLayout})
        EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), picture), 0) << picture << " is a stop of its own";
    EXPECT_EQ(alongFit, (std::vector<int>{kFitSheetWidth, kFitLayout, kFitSheet, kFitLayout}));
    EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), kAlignFirst), 1) << "Tab stops at the align grid once";
    for (int cell = kAlignFirst + 1; cell < kAlignFirst + 9; ++cell)
        EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), cell), 0) << cell << " is a stop of its own";
    // Top left, right to the top middle, down to the middle, left to the middle left, up to the top left, up round
    // to the bottom left.
    EXPECT_EQ(alongAlign,
              (std::vector<int>{kAlignFirst + 1, kAlignFirst + 4, kAlignFirst + 3, kAlignFirst, kAlignFirst + 6}));
    EXPECT_GT(colourRingFocused, 3) << "the focused list with nothing selected shows no ring";
    EXPECT_EQ(colourSelected, 0) << "the focus selected a row of the list";
    EXPECT_NE(zoomAfter, zoomBefore) << "Space on the sheet width's fit picture left the zoom at " << zoomBefore;
    EXPECT_EQ(focusAfterMessage, kMarkCautionIcon);
    EXPECT_EQ(colourRing, 0) << "the colour list rings its row while another control has the focus";
}

// The About box's web link: Tab reaches it, Space opens it as a click does.
std::vector<std::string> sOpened;
int RecordLaunch(LaunchKind, const char* target, const char*) {
    sOpened.push_back(target != nullptr ? target : "");
    return 0;
}

TEST_F(Reach, TheAboutBoxsLinkIsReachedAndOpenedFromTheKeyboard) {
    sOpened.clear();
    PlatformSetLaunchHook(RecordLaunch);
    Scenario s;
    bool reached = false;
    s.Then(
        "the About box", [] { return Ready("About Velosta"); },
        [&] {
            wxDialog* about = Titled("About Velosta");
            reached = TabTo(about, kAboutLink);
            Shot("keyboard-reach-about-link-focused");
            if (reached) wxUIActionSimulator().Char(WXK_SPACE);
            WaitFor([] { return !sOpened.empty(); });
            RealClick(about->FindWindow(kAboutOK));
        });
    Run("Velosta About", s);
    PlatformSetLaunchHook(nullptr);
    EXPECT_TRUE(reached) << "Tab never reaches the link";
    EXPECT_EQ(sOpened, (std::vector<std::string>{"http://www.velosta.example/"}));
}

// The shadow colour's swatch: Tab reaches it; Space opens the colour chooser (its left half's click); with a colour
// the output cannot show, Right chooses the warning (its right half) and Space shows it; the focus is back on the
// swatch after each.
TEST_F(Reach, TheShadowColoursSwatchOpensTheChooserAndItsWarningFromTheKeyboard) {
    // Every colour is out of gamut: the swatch shows its warning.
    hostdoc::SetGamutRule([](int32_t, const AISampleComponent*, int32_t) { return false; });
    ModalDialogs dialogs;
    Scenario s;
    bool reached = false, chooser = false;
    std::string warning;
    int focusAfterChooser = -1, focusAfterWarning = -1;
    s.Then(
        "the shadow dialog", [] { return Ready("Shadow"); },
        [&] {
            wxDialog* shadow = Titled("Shadow");
            reached = TabTo(shadow, kShadowSwatch);
            if (reached) PressSpace();
        });
    s.Then(
        "the colour chooser", [&] { return dialogs.Above(Titled("Shadow")) != nullptr; },
        [&] {
            chooser = true;
            Shot("keyboard-reach-shadow-chooser");
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    s.Then(
        "the shadow dialog after the chooser",
        [&] { return Ready("Shadow") && dialogs.Above(Titled("Shadow")) == nullptr; },
        [&] {
            wxDialog* shadow = Titled("Shadow");
            WaitFor([&] { return FocusedItem(shadow) != nullptr; }, 3000);
            if (wxWindow* item = FocusedItem(shadow)) focusAfterChooser = item->GetId();
            if (!FocusOn(shadow, kShadowSwatch)) return;
            wxUIActionSimulator().Char(WXK_RIGHT);
            KeysTaken(shadow);
            Shot("keyboard-reach-shadow-warning-chosen");
            PressSpace();
        });
    s.Then(
        "the gamut warning", [&] { return dialogs.Above(Titled("Shadow")) != nullptr; },
        [&] {
            wxDialog* above = dialogs.Above(Titled("Shadow"));
            if (auto* message = dynamic_cast<wxMessageDialogBase*>(above))
                warning = std::string(message->GetMessage().utf8_str());
            for (wxWindow* text : above->GetChildren())
                if (KindOf(text) == "ADM Text Static Type") warning += std::string(text->GetLabel().utf8_str());
            wxUIActionSimulator().Char(WXK_RETURN);
        });
    s.Then(
        "the shadow dialog after the warning",
        [&] { return Ready("Shadow") && dialogs.Above(Titled("Shadow")) == nullptr; },
        [&] {
            wxDialog* shadow = Titled("Shadow");
            WaitFor([&] { return FocusedItem(shadow) != nullptr; }, 3000);
            if (wxWindow* item = FocusedItem(shadow)) focusAfterWarning = item->GetId();
            RealClick(shadow->FindWindow(4));
        });
    Run("Velosta Shadow", s);
    hostdoc::SetGamutRule(nullptr);
    EXPECT_TRUE(reached) << "Tab never reaches the colour swatch";
    EXPECT_TRUE(chooser);
    EXPECT_FALSE(warning.empty()) << "Space on the warning half showed no message";
    EXPECT_EQ(focusAfterChooser, kShadowSwatch);
    EXPECT_EQ(focusAfterWarning, kShadowSwatch);
}

// The weeding dialog reads its lower boxes from the left: the frame margins (across, then down), then the lines'
// kind and their counts or distances.
TEST_F(Reach, TheWeedingDialogsMarginsComeBeforeTheLinesToTheirRight) {
    constexpr int kWeedOK = 3, kWeedCancel = 4, kMarginAcross = 12, kMarginDown = 14;
    Scenario s;
    std::vector<int> stopIds;
    // The job's paths are stroked: the caution about strokes comes first, answered with Return.
    s.Then(
        "the stroke caution or the weeding dialog", [] { return Ready("Weeding Lines") || Ready("Velosta"); },
        [] {
            if (!Ready("Weeding Lines")) wxUIActionSimulator().Char(WXK_RETURN);
        });
    s.Then(
        "the weeding dialog", [] { return Ready("Weeding Lines"); },
        [&] {
            wxDialog* weed = Titled("Weeding Lines");
            if (FocusOn(weed, kWeedOK)) {
                const std::vector<wxWindow*> stops = TabRound(weed);
                for (wxWindow* stop : stops) stopIds.push_back(stop->GetId());
                // The lines' kind is one stop, at its chosen button.
                ExpectRun(stops, weed, "weeding", {kMarginAcross, kMarginDown, 16, 17, 18, 20, 22, 24, 26});
            }
            RealClick(weed->FindWindow(kWeedCancel));
        });
    Run("Velosta Weed Tool", s);
    EXPECT_FALSE(stopIds.empty()) << "Tab went nowhere in the weeding dialog";
}

// The plot options read their two columns of options each whole from the top: the sort box, its radios, the head
// move and its button before the sheet feed of the column to the right.
TEST_F(Reach, ThePlotOptionsReadEachColumnOfOptionsWhole) {
    constexpr int kSort = 22, kSortAll = 23, kSortEach = 24, kHeadMove = 25, kHeadMoveSet = 26, kOptimise = 30,
                  kSheetFeed = 27;
    Scenario s;
    std::vector<int> stopIds;
    int radioPlace = -1, feedPlace = -1;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kPlotButton)); });
    s.Then(
        "the plot options", [] { return Ready("Plot Options"); },
        [&] {
            wxDialog* options = Titled("Plot Options");
            if (FocusOn(options, kSort)) {
                const std::vector<wxWindow*> stops = TabRound(options);
                for (wxWindow* stop : stops) stopIds.push_back(stop->GetId());
                ExpectRun(stops, options, "plot options",
                          {kSort, kSortAll, kSortEach, kHeadMove, kHeadMoveSet, kOptimise});
                for (int radio : {kSortAll, kSortEach})
                    if (Place(stops, options->FindWindow(kSort), options->FindWindow(radio)) > 0)
                        radioPlace = Place(stops, options->FindWindow(kSort), options->FindWindow(radio));
                feedPlace = Place(stops, options->FindWindow(kSort), options->FindWindow(kSheetFeed));
                Shot("keyboard-reach-plot-options");
            }
            RealClick(options->FindWindow(kOptionsCancel));
        });
    s.Then(
        "the plot dialog again", [] { return Ready("Velosta Plot"); },
        [] { RealClick(Titled("Velosta Plot")->FindWindow(kCloseButton)); });
    Run("Velosta Select Plot", s);
    EXPECT_FALSE(stopIds.empty()) << "Tab went nowhere in the plot options";
    EXPECT_TRUE(radioPlace > 0 && (feedPlace < 0 || radioPlace < feedPlace))
        << "sort's radio at " << radioPlace << ", the sheet feed at " << feedPlace;
}

// A print-and-cut model, whose jobs go to the RIP application through the output dialog.
class ReachPrintAndCut : public Reach {
protected:
    static void SetUpTestSuite() { Start({{"Plotter", "s:<kPXR3Series>"}}); }
};

// The output dialog's fit pictures beside its zoom field are one Tab stop, the arrow keys going along them.
TEST_F(ReachPrintAndCut, TheOutputDialogsFitPicturesAreOneStopWithTheArrowKeysWithin) {
    constexpr int kOutputFitSheet = 75, kOutputFitWidth = 76, kOutputFitJob = 77, kCancel = 5, kHotFolder = 7,
                  kFolder = 8, kPreviewBar = 74, kLayerList = 63, kLayerMenu = 64, kRotate = 43, kMirror = 45,
                  kUnits = 47;
    Scenario s;
    std::vector<int> stopIds, along;
    int folderPlace = -1, barPlace = -1;
    s.Then(
        "the output dialog", [] { return Ready("Print and Cut Output"); },
        [&] {
            wxDialog* output = Titled("Print and Cut Output");
            [&] {
                if (!FocusOn(output, kCancel)) return;
                const std::vector<wxWindow*> stops = TabRound(output);
                for (wxWindow* stop : stops) stopIds.push_back(stop->GetId());
                // Hot Folder, then the folder it chose; the list, then its menu button; the preview after them.
                ExpectRun(stops, output, "output", {kHotFolder, kFolder});
                ExpectRun(stops, output, "output", {kLayerList, kLayerMenu});
                // The Rotate button at the left of its box, then Mirror and the units beside it.
                ExpectRun(stops, output, "output", {kRotate, kMirror, kUnits});
                folderPlace = Place(stops, output->FindWindow(kCancel), output->FindWindow(kFolder));
                barPlace = Place(stops, output->FindWindow(kCancel), output->FindWindow(kPreviewBar));
                if (!TabTo(output, kOutputFitSheet)) return;
                for (int key : {WXK_RIGHT, WXK_RIGHT, WXK_LEFT}) {
                    wxWindow* moved = KeyStop(output, key, wxMOD_NONE) ? FocusedItem(output) : nullptr;
                    along.push_back(moved != nullptr ? moved->GetId() : -1);
                }
            }();
            RealClick(output->FindWindow(kCancel));
        });
    Run("Velosta Chromadeck Output", s);
    EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), kOutputFitSheet), 1) << "Tab stops at the fit pictures once";
    for (int picture : {kOutputFitWidth, kOutputFitJob})
        EXPECT_EQ(std::count(stopIds.begin(), stopIds.end(), picture), 0) << picture << " is a stop of its own";
    EXPECT_EQ(along, (std::vector<int>{kOutputFitWidth, kOutputFitJob, kOutputFitWidth}));
    EXPECT_TRUE(folderPlace >= 0 && folderPlace < barPlace) << "folder " << folderPlace << ", bar " << barPlace;
}

// A cutting-table model, whose media hold several cut conditions each.
class ReachCuttingTable : public Reach {
protected:
    static void SetUpTestSuite() { Start({{"Plotter", "s:<kBWSeries>"}}); }
};

// Tools and Media from the settings: in the media list, with nothing selected, Down selects the first medium (and
// Space does in a second opening); with four conditions the grid's scroll bar is reached by Tab and its keys bring the
// fourth into view; the list rings its row only while it holds the focus; a speed typed for one medium stays when
// the arrow keys go to another medium and back; with every medium deleted, Tab still comes to the list, which then
// rings its inside while it holds the focus. Tab in the media name goes round only what the dialog shows.
TEST_F(ReachCuttingTable, ToolsAndMediaSelectsWithTheFirstKeyAndScrollsItsConditionsFromTheKeyboard) {
    Scenario s;
    long selectedByDown = -1, selectedBySpace = -1;
    std::string speedBefore, speedTyped, speedKept;
    bool barReached = false;
    std::vector<std::string> headers;
    int ringWithFocus = -1, ringWithout = -1, ringAtLeft = -1, emptyRingWithFocus = -1, emptyRingWithout = -1;
    std::vector<int> nameStops, stopsOutside;
    std::vector<wxWindow*> stops;
    int toolPlace = -1, cancelPlace = -1, focusAfterLastDelete = -1;
    std::string countAfterLastDelete;
    auto openTools = [](wxDialog* settings) {
        if (FocusOn(settings, kToolsButton)) wxUIActionSimulator().Char(WXK_SPACE);
    };
    s.Then(
        "the settings", [] { return Ready("Velosta Settings"); }, [&] { openTools(Titled("Velosta Settings")); });
    s.Then(
        "Tools and Media", [] { return Ready("Tools and Media"); },
        [&] {
            wxDialog* tools = Titled("Tools and Media");
            auto* list = dynamic_cast<wxListCtrl*>(tools->FindWindow(kMediaList));
            [&] {
                if (list->GetSelectedItemCount() != 0 || !TabTo(tools, kMediaList)) return;
                wxUIActionSimulator().Char(WXK_DOWN);
                KeysTaken(tools);
                selectedByDown = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
                // What follows needs the medium selected: Home always selected the first.
                if (selectedByDown < 0) {
                    wxUIActionSimulator().Char(WXK_HOME);
                    KeysTaken(tools);
                }
                ringWithFocus = RowRingDashes(list);
                ringAtLeft = RowRingDashes(list, true);
                Shot("keyboard-reach-media-row-focused");
                // Once round from the list: its buttons column by column, the tool and its values, then OK and
                // Cancel.
                stops = TabRound(tools);
                ExpectRun(stops, tools, "Tools and Media", {kMediaList, kMediaAdd, 168, 171, 170, 172, 173, 174, 12});
                ExpectRun(stops, tools, "Tools and Media", {12, 14, 17, 20, 166, kMediaCancel});
                toolPlace = Place(stops, list, tools->FindWindow(12));
                cancelPlace = Place(stops, list, tools->FindWindow(kMediaCancel));
                // Four conditions: the plus of the first column, three times.
                for (int n = 0; n < 3 && FocusOn(tools, kFirstColumnPlus); ++n) {
                    const std::string before = std::string(tools->FindWindow(kConditionCount)->GetLabel().utf8_str());
                    wxUIActionSimulator().Char(WXK_SPACE);
                    WaitFor([&] {
                        return std::string(tools->FindWindow(kConditionCount)->GetLabel().utf8_str()) != before;
                    });
                }
                ringWithout = RowRingDashes(list);
                Shot("keyboard-reach-media-row-without-focus");
                if (!WaitFor([&] { return tools->FindWindow(kConditionBar)->IsShown(); })) return;
                barReached = TabTo(tools, kConditionBar);
                Shot("keyboard-reach-condition-bar-focused");
                headers.push_back(std::string(tools->FindWindow(kFirstColumnHeader)->GetLabel().utf8_str()));
                for (int key : {WXK_DOWN, WXK_END, WXK_HOME}) {
                    wxUIActionSimulator().Char(key);
                    KeysTaken(tools);
                    headers.push_back(std::string(tools->FindWindow(kFirstColumnHeader)->GetLabel().utf8_str()));
                }
            }();
            RealClick(tools->FindWindow(kMediaCancel));
        });
    s.Then(
        "the settings again", [] { return Ready("Velosta Settings"); }, [&] { openTools(Titled("Velosta Settings")); });
    s.Then(
        "Tools and Media again", [] { return Ready("Tools and Media"); },
        [&] {
            wxDialog* tools = Titled("Tools and Media");
            auto* list = dynamic_cast<wxListCtrl*>(tools->FindWindow(kMediaList));
            if (list->GetSelectedItemCount() == 0 && TabTo(tools, kMediaList)) {
                wxUIActionSimulator().Char(WXK_SPACE);
                KeysTaken(tools);
                selectedBySpace = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            }
            // A second medium, added and named with the keyboard.
            if (FocusOn(tools, kMediaAdd)) PressSpace();
        });
    s.Then(
        "the media name", [] { return Ready("Media Name"); },
        [&] {
            // Tab goes round the name and the two buttons, and to none of the items that lie outside the dialog.
            wxDialog* naming = Titled("Media Name");
            if (FocusOn(naming, kMediaNameField)) {
                for (wxWindow* stop : TabRound(naming)) {
                    nameStops.push_back(stop->GetId());
                    if (!wxRect(naming->GetClientSize()).Intersects(stop->GetRect()))
                        stopsOutside.push_back(stop->GetId());
                }
            }
            wxUIActionSimulator().Char(WXK_RETURN);
        });
    // A speed typed for the new medium stays when the list goes to the first medium and back with the arrow keys.
    s.Then(
        "Tools and Media with two media",
        [] {
            wxDialog* tools = Ready("Tools and Media") ? Titled("Tools and Media") : nullptr;
            return tools != nullptr && dynamic_cast<wxListCtrl*>(tools->FindWindow(kMediaList))->GetItemCount() == 2;
        },
        [&] {
            wxDialog* tools = Titled("Tools and Media");
            speedBefore = TextIn(tools, kFirstSpeed);
            if (TypeInto(tools, kFirstSpeed, "40") && FocusOn(tools, kMediaList)) {
                speedTyped = TextIn(tools, kFirstSpeed);
                for (int key : {WXK_UP, WXK_DOWN}) {
                    wxUIActionSimulator().Char(key);
                    KeysTaken(tools);
                }
                speedKept = TextIn(tools, kFirstSpeed);
            }
            // Every medium deleted with the keyboard: Tab still comes to the empty list, which rings its inside
            // while it holds the focus.
            auto* list = dynamic_cast<wxListCtrl*>(tools->FindWindow(kMediaList));
            for (int n = 0; n < 3 && list->GetItemCount() > 0 && FocusOn(tools, kMediaList); ++n) {
                if (list->GetSelectedItemCount() == 0) wxUIActionSimulator().Char(WXK_SPACE);
                if (FocusOn(tools, kMediaDelete)) wxUIActionSimulator().Char(WXK_SPACE);
                KeysTaken(tools);
            }
            // With the last medium gone the greyed Delete passes the focus on, and no conditions are counted.
            if (list->GetItemCount() == 0) {
                wxWindow* focused = FocusedItem(tools);
                focusAfterLastDelete = focused != nullptr && focused->IsEnabled() ? focused->GetId() : 0;
                countAfterLastDelete = std::string(tools->FindWindow(kConditionCount)->GetLabel().utf8_str());
                Shot("keyboard-reach-media-all-deleted");
            }
            if (list->GetItemCount() == 0 && TabTo(tools, kMediaList) && KeysTaken(tools)) {
                emptyRingWithFocus = EmptyListRingDashes(list);
                Shot("keyboard-reach-empty-media-list-focused");
                if (Tab(tools) != nullptr && KeysTaken(tools)) emptyRingWithout = EmptyListRingDashes(list);
            }
            RealClick(tools->FindWindow(kMediaCancel));
        });
    s.Then(
        "the settings at the end", [] { return Ready("Velosta Settings"); },
        [] { RealClick(Titled("Velosta Settings")->FindWindow(kSettingsCancel)); });
    Run("Velosta Setup", s);
    EXPECT_EQ(selectedByDown, 0);
    EXPECT_EQ(selectedBySpace, 0);
    // The number, whatever blanks the field shows after it.
    const auto number = [](const std::string& text) { return std::atoi(text.c_str()); };
    EXPECT_NE(number(speedTyped), number(speedBefore)) << "typing left the speed at " << speedBefore;
    EXPECT_EQ(number(speedKept), number(speedTyped)) << "the typed speed was lost: " << speedKept;
    EXPECT_TRUE(barReached) << "Tab never reaches the conditions' scroll bar";
    // Conditions 1-3, 2-4 (Down), 2-4 (End: the last three), 1-3 (Home).
    EXPECT_EQ(headers, (std::vector<std::string>{"1", "2", "2", "1"}));
    EXPECT_GT(ringWithFocus, 3) << "the list shows no ring on its row while it holds the focus";
    EXPECT_GT(ringAtLeft, 3) << "the list's ring does not go round its whole row";
    EXPECT_TRUE(toolPlace >= 0 && toolPlace < cancelPlace) << "tool " << toolPlace << ", Cancel " << cancelPlace;
    EXPECT_EQ(ringWithout, 0) << "the list rings its row while another control has the focus";
    EXPECT_GT(emptyRingWithFocus, 3) << "the focused list with no rows shows no ring";
    EXPECT_EQ(emptyRingWithout, 0) << "the empty list keeps its ring after the focus has gone on";
    EXPECT_GT(focusAfterLastDelete, 0) << "deleting the last medium left the focus on no control that takes keys";
    EXPECT_NE(focusAfterLastDelete, kMediaDelete);
    EXPECT_EQ(countAfterLastDelete, "Conditions : 0");
    EXPECT_EQ(nameStops.size(), 3u) << "Tab in the media name went round " << nameStops.size() << " stops";
    EXPECT_EQ(stopsOutside, std::vector<int>{}) << "Tab in the media name stops at items outside the dialog";
}

// After an alert from the plot dialog (Make Tiles with an open path in the job), the focus is back on the button that
// opened it, not on the first control of the dialog.
TEST_F(Reach, TheFocusComesBackToTheButtonThatOpenedAnAlert) {
    ModalDialogs dialogs;
    Scenario s;
    int focusAfter = -1;
    s.Then(
        "the plot dialog", [] { return Ready("Velosta Plot"); },
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            if (FocusOn(plot, kOptionTab)) wxUIActionSimulator().Char(WXK_RIGHT);
        });
    s.Then(
        "the tiling tab", [] { return Titled("Velosta Plot")->FindWindow(kMakeTilesButton)->IsShownOnScreen(); },
        [] {
            wxDialog* plot = Titled("Velosta Plot");
            if (TabTo(plot, kMakeTilesButton)) wxUIActionSimulator().Char(WXK_SPACE);
        });
    s.Then(
        "the alert", [&] { return dialogs.Above(Titled("Velosta Plot")) != nullptr; },
        [] { wxUIActionSimulator().Char(WXK_RETURN); });
    s.Then(
        "the plot dialog after the alert",
        [&] { return Ready("Velosta Plot") && dialogs.Above(Titled("Velosta Plot")) == nullptr; },
        [&] {
            wxDialog* plot = Titled("Velosta Plot");
            WaitFor([&] { return FocusedItem(plot) != nullptr; }, 3000);
            if (wxWindow* item = FocusedItem(plot)) focusAfter = item->GetId();
            Shot("keyboard-reach-focus-after-alert");
            RealClick(plot->FindWindow(kCloseButton));
        });
    Run("Velosta Select Plot", s);
    EXPECT_EQ(focusAfter, kMakeTilesButton);
}

}  // namespace
