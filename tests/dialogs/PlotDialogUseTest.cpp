// The plot dialog as a person uses it, through its real set-up under Xvfb: numbers typed and then left with
// Tab or followed by Plot reach the plotter, the "Keep proportions" box says what it does, every picture
// button draws its picture (read back from the screen, in English and in Japanese), and the main buttons
// and fields change the layout they name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMList.h"
#include "ADMItem.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "PlotDialog.h"
#include "PlotDialogFixture.h"
#include "PlotDialogModel.h"
#include "PlotInterpreter.h"
#include "PlotParamDialog.h"
#include "Ports.h"
#include "ScreenGrab.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "Ticks.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

namespace {

uint32_t sTicks = 0;
uint32_t FastTicks() { return sTicks += 7; }

// The text field of a number field (the field and its arrows are one control).
wxTextCtrl* TextOf(ADMItemRef item) {
    wxWindow* control = dialogrunner::ControlOf(item);
    if (control == nullptr) return nullptr;
    if (auto* text = dynamic_cast<wxTextCtrl*>(control)) return text;
    for (wxWindow* child : control->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
}

// Lets the dialog run until the condition holds or a few seconds have gone.
bool WaitFor(const std::function<bool()>& condition, int seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        dialogrunner::Flush();
        wxMilliSleep(5);
    }
    return true;
}

// Pixels of an item's window, as the screen shows them, far (any channel by more than 40) from its background.
int InkPixels(ADMItemRef item) {
    wxWindow* window = dialogrunner::ControlOf(item);
    if (window == nullptr) return -1;
    wxImage shown;
    window->Refresh();
    window->Update();
    dialogrunner::Flush();
    if (!GrabScreenPixels(window, &shown) || !shown.IsOk()) return -1;
    const wxColour bg = window->GetParent()->GetBackgroundColour();
    int ink = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            ink += std::abs(shown.GetRed(x, y) - bg.Red()) > 40 || std::abs(shown.GetGreen(x, y) - bg.Green()) > 40 ||
                   std::abs(shown.GetBlue(x, y) - bg.Blue()) > 40;
    return ink;
}

// The picture buttons of the dialog (the register-mark and tiling panels have their own tests).
constexpr int32_t kPictureButtons[] = {5,  7,  9,  11, 59, 61, 62, 63, 64,  65,  66,  67,  68,
                                       69, 71, 73, 162, 166, 167, 168, 169, 185};

class PlotDialogUse : public PlotDialogFixture {
protected:
    void SetUp() override {
        SetUpSheet(1000, 1500);
        ASSERT_TRUE(fPlotter.StartPty());
        ASSERT_TRUE(fPlotter.Run());
        PlatformSetSerialDevices({{"sim", fPlotter.PtyPath()}});
        g->portType = 0;
        std::strcpy(g->port, "sim");
        std::strcpy(g->command, "<TPL-IIc>");
        std::strcpy(g->stepSize, "0.025mm");
        PlatformSetTickSource(FastTicks);
    }
    void TearDown() override {
        PortClose();
        PlatformSetTickSource(nullptr);
        PlatformClearSerialDevices();
        fPlotter.Stop();
        PlotDialogFixture::TearDown();
    }
    // Runs the plot command on the document with the script; the script ends with End.
    void RunPlotDialog(Script script) {
        script.Click(kPlotEndButton);
        const RunResult run = RunWithScript([&] { PlotDlg(true); return 0; }, script, 60000);
        ASSERT_TRUE(run.ok()) << Failures(run);
    }
    // Plot, then Plot in the plot-parameter dialog.
    static void PlotNow(Script& script) { script.Click(kPlotPlotButton).Click(kPPPlot); }
    // The cuts of the last job the plotter received.
    size_t CutsReceived() {
        EXPECT_TRUE(fPlotter.WaitForBytes(20, 5000));
        const simplot::Interpretation read = simplot::InterpretStream(fPlotter.ReceivedText());
        EXPECT_TRUE(read.ok) << read.error;
        return read.jobs.empty() ? 0 : read.jobs.back().CutCount();
    }
    SimulatedPlotter fPlotter;
};

// Copies across typed as 3 and then left with Tab, or typed and followed straight by Plot: the field, the
// layout and the plotter all have 3 (one circle, cut three times).
TEST_F(PlotDialogUse, TypedCopiesReachThePlotterAfterTabOrPlot) {
    struct Case {
        const char* what;
        bool tab;
    } cases[] = {{"typed, then Tab", true}, {"typed, then Plot", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("cut-job.svg");
        Select("cut-2");
        std::string shown;
        int32_t copiesBeforePlot = 0;
        bool focusLeft = false;
        Script script;
        script.Activate(kPlotCopiesAcross).Do([](ADMDialogRef) {
            wxTextCtrl* text = TextOf(PlotItemRef(kPlotCopiesAcross));
            ASSERT_NE(text, nullptr);
            WaitFor([&] { return text->HasFocus(); });
            text->SelectAll();
        });
        script.TypeOnKeyboard("3").Do([&](ADMDialogRef) {
            wxTextCtrl* text = TextOf(PlotItemRef(kPlotCopiesAcross));
            WaitFor([&] { return text->GetValue() == "3"; });
            shown = text->GetValue().ToStdString();
        });
        if (c.tab) {
            script.TypeOnKeyboard("\t").Do([&](ADMDialogRef) {
                wxTextCtrl* text = TextOf(PlotItemRef(kPlotCopiesAcross));
                focusLeft = WaitFor([&] { return !text->HasFocus(); });
                WaitFor([] { return g->repeatCountH == 3; });
                copiesBeforePlot = g->repeatCountH;
            });
        }
        script.Do([&](ADMDialogRef) { fPlotter.ClearReceived(); });
        PlotNow(script);
        RunPlotDialog(script);
        EXPECT_EQ(shown, "3");
        if (c.tab) {
            EXPECT_TRUE(focusLeft) << "Tab moves on";
            EXPECT_EQ(copiesBeforePlot, 3) << "leaving the field applies it";
        }
        EXPECT_EQ(CutsReceived(), 3u);
    }
}

// A zoom typed into the zoom field and left with Tab is applied.
TEST_F(PlotDialogUse, ZoomTypedIntoItsFieldAppliesOnTab) {
    Open("cut-job.svg");
    Select("cut-2");
    double zoom = 0;
    Script script;
    script.Activate(kPlotZoomText).Do([](ADMDialogRef) {
        wxWindow* control = dialogrunner::ControlOf(PlotItemRef(kPlotZoomText));
        WaitFor([&] { wxWindow* f = wxWindow::FindFocus(); return f == control || control->IsDescendant(f); });
        if (auto* text = dynamic_cast<wxTextEntry*>(control)) text->SelectAll();
    });
    script.TypeOnKeyboard("200\t").Do([&](ADMDialogRef) {
        WaitFor([] { return g->zoom > 1.99 && g->zoom < 2.01; });
        zoom = g->zoom;
    });
    RunPlotDialog(script);
    EXPECT_NEAR(zoom, 2.0, 1e-6);
}

// "Keep proportions" is ticked while width and height are linked (the stored value 0): unticking it frees
// the scales, ticking it links them again at the ratio they then have.
TEST_F(PlotDialogUse, KeepProportionsIsTickedWhileTheScalesAreLinked) {
    Open("cut-job.svg");
    Select("cut-2");
    struct Seen {
        bool ticked = false, chainShown = false;
        int chainLock = -1;
        float scaleY = 0;
    } atStart, freed, linked;
    auto read = [](Seen* seen) {
        return [seen](ADMDialogRef) {
            seen->ticked = sADMItem->GetBooleanValue(PlotItemRef(kPlotChainCheck));
            seen->chainShown = sADMItem->IsVisible(PlotItemRef(kPlotChainPicture1));
            seen->chainLock = g->chainLock;
            seen->scaleY = g->scaleY;
        };
    };
    Script script;
    script.SetFloat(kPlotScaleX, 150).Notify(kPlotScaleX).Do(read(&atStart));
    script.Click(kPlotChainCheck).SetFloat(kPlotScaleX, 200).Notify(kPlotScaleX).Do(read(&freed));
    script.Click(kPlotChainCheck).SetFloat(kPlotScaleX, 400).Notify(kPlotScaleX).Do(read(&linked));
    RunPlotDialog(script);
    EXPECT_TRUE(atStart.ticked);
    EXPECT_TRUE(atStart.chainShown);
    EXPECT_EQ(atStart.chainLock, 0);
    EXPECT_NEAR(atStart.scaleY, 150, 1e-3) << "linked: scale Y follows";
    EXPECT_FALSE(freed.ticked);
    EXPECT_FALSE(freed.chainShown);
    EXPECT_EQ(freed.chainLock, 1);
    EXPECT_NEAR(freed.scaleY, 150, 1e-3) << "free: scale Y stays";
    EXPECT_TRUE(linked.ticked);
    EXPECT_TRUE(linked.chainShown);
    EXPECT_EQ(linked.chainLock, 0);
    EXPECT_NEAR(linked.scaleY, 300, 1e-2) << "linked again at 200 : 150";
}

// Every picture button of the dialog has its picture and the screen shows it, in English and Japanese;
// the dialog is saved as a picture for each (VELOSTA_SHOTS_DIR, else the test's folder).
TEST_F(PlotDialogUse, EveryPictureButtonDrawsItsPictureInEnglishAndJapanese) {
    const char* shots = std::getenv("VELOSTA_SHOTS_DIR");
    const std::string folder = shots != nullptr ? std::string(shots) + "/" : ::testing::TempDir();
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // as start-up does: the host's interface language chooses the file and the texts' encoding
        HostSetLanguageCode(language);
        ASSERT_EQ(LoadLanguage(), 0);
        Open("cut-job.svg");
        Select("cut-2");
        std::vector<int32_t> pictures, ink;
        Script script;
        script.Do([&](ADMDialogRef dialog) {
            for (int32_t id : kPictureButtons) {
                ADMItemRef item = PlotItemRef(id);
                pictures.push_back(item != nullptr ? sADMItem->GetPictureID(item) : 0);
                int found = 0;
                WaitFor([&] { return (found = InkPixels(item)) >= 5; }, 3);
                ink.push_back(found);
            }
            SaveDialogScreenshot(dialog, folder + "plot-dialog-" + language + ".png");
        });
        RunPlotDialog(script);
        ASSERT_EQ(pictures.size(), std::size(kPictureButtons));
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_NE(pictures[i], 0) << "item " << kPictureButtons[i];
            EXPECT_GE(ink[i], 5) << "item " << kPictureButtons[i] << " draws nothing";
        }
    }
    HostSetLanguageCode("en_US");
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
}

// The buttons and fields of the layout, each from the dialog's start: what the item changes in the layout.
TEST_F(PlotDialogUse, LayoutButtonsAndFieldsChangeWhatTheyName) {
    Open("cut-job.svg");
    Select("cut-2");   // one circle of 54 mm
    struct Case {
        const char* what;
        std::function<void(Script&)> act;
        std::function<void()> check;
    };
    float width0 = 0, height0 = 0;
    const std::vector<Case> cases = {
        {"turn",
         [](Script& s) { s.Click(kPlotTurnButton); },
         [] {
             EXPECT_EQ(g->turnAngle, 90);
             EXPECT_EQ(sADMItem->GetPictureID(PlotItemRef(kPlotTurnButton)), 329);
         }},
        {"move to the top right",
         [](Script& s) { s.Click(63); },
         [] {
             EXPECT_NEAR(g->layoutOriginX + g->objectWidth, g->sheetWidth, 30);
             EXPECT_NEAR(g->layoutOriginY + g->objectHeight, g->sheetHeight, 30);
             EXPECT_GT(g->layoutOriginX, 500);
         }},
        {"fit",
         [](Script& s) { s.Click(kPlotFitButton); },
         [] { EXPECT_GT(g->scaleX, 500) << "a 54 mm circle fitted to a 1000 pt sheet grows"; }},
        {"mirror",
         [](Script& s) { s.Click(kPlotMirrorCheck); },
         [] { EXPECT_TRUE(g->mirror); }},
        {"lock position",
         [](Script& s) { s.Click(kPlotOriginLockCheck); },
         [] { EXPECT_EQ(g->originLock, sADMItem->GetBooleanValue(PlotItemRef(kPlotOriginLockCheck))); }},
        {"copies down typed",
         [](Script& s) { s.SetText(kPlotCopiesDown, "4").Notify(kPlotCopiesDown); },
         [&] {
             EXPECT_EQ(g->repeatCountV, 4);
             EXPECT_GT(g->objectHeight, 3.9 * height0);
         }},
        {"width of one copy typed in millimetres",
         [](Script& s) { s.SetText(kPlotCopyWidth, "100").Notify(kPlotCopyWidth); },
         [&] {
             EXPECT_NEAR(g->objectWidth, 100 * 72 / 25.4, 0.1);
             EXPECT_NEAR(g->scaleX, 100 * 72 / 25.4 / width0 * 100, 0.1);
             EXPECT_NEAR(g->scaleY, g->scaleX, 1e-3) << "kept in proportion";
         }},
        {"frame with margins",
         [](Script& s) { s.SetBool(kPlotFrameCheck, true).Notify(kPlotFrameCheck).SetText(kPlotFrameMarginWidth, "5").Notify(kPlotFrameMarginWidth); },
         [&] {
             EXPECT_TRUE(g->frame);
             EXPECT_NEAR(g->objectWidth, width0 + 2 * 5 * 72 / 25.4, 0.1);
             EXPECT_TRUE(sADMItem->IsEnabled(PlotItemRef(kPlotCenterMarkCheck)));
         }},
        {"corner marks closer than the frame margins show their caution",
         [](Script& s) {
             s.SetBool(kPlotFrameCheck, true).Notify(kPlotFrameCheck).SetText(kPlotFrameMarginWidth, "1");
             s.Notify(kPlotFrameMarginWidth).SetText(kPlotFrameMarginHeight, "1").Notify(kPlotFrameMarginHeight);
             s.Click(kPlotCornerMarkCheck);
         },
         [] {
             EXPECT_TRUE(g->cornerMark);
             EXPECT_TRUE(sADMItem->IsEnabled(PlotItemRef(kPlotMarkSize)));
             EXPECT_TRUE(sADMItem->IsVisible(PlotItemRef(kPlotMarkCaution))) << "marks of 10 mm in margins of 1 mm";
         }},
        {"unit popup to inches",
         [](Script& s) {
             s.Do([](ADMDialogRef) {
                 ADMItemRef popup = PlotItemRef(kPlotUnitPopup);
                 ADMListRef list = sADMItem->GetList(popup);
                 const std::string inch = Tag2Msg("<kUnitInch>");
                 for (ADMInt32 i = 0; i < sADMList->NumberOfEntries(list); ++i) {
                     char text[64] = "";
                     sADMEntry->GetText(sADMList->IndexEntry(list, i), text, sizeof text);
                     if (inch == text) sADMEntry->Select(sADMList->IndexEntry(list, i), true);
                 }
                 sADMItem->SendNotify(popup, kADMUserChangedNotifier);
             });
         },
         [] {
             EXPECT_STREQ(g->unit, "<kUnitInch>");
             char text[64] = "";
             sADMItem->GetText(PlotItemRef(kPlotSheetWidth), text, sizeof text);
             EXPECT_EQ(std::string(text).find("mm"), std::string::npos) << "shown in inches: " << text;
             EXPECT_NE(std::string(text).find("13.89"), std::string::npos) << text;
             EXPECT_NEAR(sADMItem->GetFloatValue(PlotItemRef(kPlotSheetWidth)), 1000, 0.5) << "the sheet stays";
         }},
        {"zoom to the layout",
         [](Script& s) { s.Notify(kPlotZoomLayout); },
         [] { EXPECT_GT(g->zoom, 1.0) << "a small layout is shown large"; }},
        {"zoom steps",
         [](Script& s) { s.Notify(kPlotZoomIn); },
         [] {
             char text[32] = "";
             sADMItem->GetText(PlotItemRef(kPlotZoomText), text, sizeof text);
             EXPECT_NE(std::string(text), "26.67%") << "the zoom moved to a preset";
         }},
    };
    Script script;
    std::vector<std::string> failures;
    script.Do([&](ADMDialogRef) {
        width0 = g->objectWidth;
        height0 = g->objectHeight;
    });
    for (const Case& c : cases) {
        c.act(script);
        script.Do([&c](ADMDialogRef) {
            SCOPED_TRACE(c.what);
            c.check();
        });
        // Initial takes the dialog back to its start for the next case.
        script.Click(kPlotInitialButton).Do([&, what = c.what](ADMDialogRef) {
            SCOPED_TRACE(std::string("Initial after ") + what);
            EXPECT_EQ(g->turnAngle, 0);
            EXPECT_NEAR(g->scaleX, 100, 1e-3);
            EXPECT_EQ(g->repeatCountV, 1);
            EXPECT_FALSE(g->mirror);
        });
    }
    RunPlotDialog(script);
}

}  // namespace
