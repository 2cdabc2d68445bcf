// The progress dialog of the 32-bit generations behind the five progress calls: which calls redraw, the
// pixels of the bar, the cancel found on both systems' paths, and the calls that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include "ADMDialog.h"
#include "ADMDrawer.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "Host32Fixture.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "Progress.h"
#include "ProgressDialog.h"
#include "VhostDialogManager.h"
#include "WxSuiteRegistry.h"

namespace {

int TopLevelCount() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) count += window->IsBeingDeleted() ? 0 : 1;
    return count;
}

class ProgressDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.Serving()) << "the toolkit did not start (tests run under Xvfb)";
        ASSERT_EQ(plugin->Startup(), 0);
        acquireSuites(g->basicSuite);  // held as a command holds them
    }
    void TearDown() override {
        CloseProgress();
        if (g != nullptr) {
            releaseSuites(g->basicSuite);
            plugin->Shutdown();
        }
    }
    HostDialogPlugin plugin{HostVersion(kStartingHostVersion)};
};

// The bar as the draw procedure paints it into an image of the bar's size.
wxImage PaintedBar(int width, int height) {
    ADMImageRef image = sADMImage->Create(width, height);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    ProgressBarDrawProc(nullptr, drawer);
    sADMImage->EndADMDrawer(image);
    wxImage pixels = dialogrunner::PixelsOf(image);
    sADMImage->Destroy(image);
    return pixels;
}

// The colour the drawing context's background (dialog-manager colour 10) fills with.
wxColour BackgroundOfContext() {
    ADMImageRef image = sADMImage->Create(1, 1);
    ADMDrawerRef drawer = sADMImage->BeginADMDrawer(image);
    const ADMRect all = {0, 0, 1, 1};
    sADMDrawer->SetADMColor(drawer, kADMBackgroundColor);
    sADMDrawer->FillRect(drawer, &all);
    sADMImage->EndADMDrawer(image);
    wxImage pixels = dialogrunner::PixelsOf(image);
    sADMImage->Destroy(image);
    return wxColour(pixels.GetRed(0, 0), pixels.GetGreen(0, 0), pixels.GetBlue(0, 0));
}

}  // namespace

TEST_F(ProgressDialog, OnlyAGrowthOfMoreThanAHundredthRedraws) {
    OpenProgress();
    ASSERT_NE(ProgressDialogRef(), nullptr);
    EXPECT_TRUE(sADMDialog->IsVisible(ProgressDialogRef()));
    EXPECT_EQ(ProgressDialogRate(), -1.0f);
    struct Step {
        int32_t current, maximum;
        float drawn;  // the fraction drawn after the call
    } steps[] = {
        {0, 100, 0.0f},                                       // the first call after opening always draws
        {1, 100, 0.0f},                                       // 0.01 is not more than 0.01
        {2, 100, 0.02f},  {50, 100, 0.5f},  {10, 100, 0.5f},  // a fraction that falls is never drawn
        {51, 100, 0.5f},  {52, 100, 0.52f}, {0, 0, 0.52f},    // 0 of 0: nothing changes
        {7, 0, 1.0f},                                         // a maximum of 0 fills the bar, never past it
        {200, 100, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.current) + " of " + std::to_string(step.maximum));
        UpdateProgress(step.current, step.maximum);
        EXPECT_FLOAT_EQ(ProgressDialogRate(), step.drawn);
    }
    // The text is set when it changes, and cut at 127 bytes.
    SetProgressText("Making the plot data...");
    EXPECT_STREQ(ProgressDialogText(), "Making the plot data...");
    SetProgressText("Making the plot data...");
    const std::string longText(300, 'x');
    SetProgressText(longText.c_str());
    EXPECT_EQ(std::string(ProgressDialogText()), std::string(127, 'x'));
    CloseProgress();
    EXPECT_EQ(ProgressDialogRef(), nullptr);
}

TEST_F(ProgressDialog, TheBarShowsTheFractionInItsColoursEveryPixel) {
    OpenProgress();
    const wxColour done = BackgroundOfContext();
    const wxColour blue(32000 >> 8, 56320 >> 8, 65280 >> 8);
    const wxColour black(0, 0, 0);
    ASSERT_NE(done, blue);
    struct Case {
        int32_t current, maximum;
        int right;  // 261 x the fraction, cut toward zero
    } cases[] = {{0, 4, 0}, {1, 4, 65}, {2, 4, 130}, {3, 4, 195}, {4, 4, 261}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        UpdateProgress(c.current, c.maximum);
        const wxImage bar = PaintedBar(261, 15);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 261; ++x) {
                const bool edge = x == 0 || y == 0 || x == 260 || y == 14;
                const wxColour expected = x < c.right ? done : edge ? black : blue;
                const wxColour got(bar.GetRed(x, y), bar.GetGreen(x, y), bar.GetBlue(x, y));
                if (got != expected && wrong++ == 0) {
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                            std::string(got.GetAsString(wxC2S_HTML_SYNTAX).utf8_str()) + ", not " +
                            std::string(expected.GetAsString(wxC2S_HTML_SYNTAX).utf8_str());
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first;
    }
}

TEST_F(ProgressDialog, OnTheOlderSystemAClickIsTakenFromTheQueueInsideCancelOnly) {
    g->osEnvironment = 1;
    OpenProgress();
    ASSERT_NE(ProgressDialogRef(), nullptr);
    ADMItemRef cancel = sADMDialog->GetItem(ProgressDialogRef(), 1);
    ADMRect button{};
    sADMItem->GetLocalRect(cancel, &button);
    sADMItem->LocalToScreenRect(cancel, &button);
    struct Case {
        const char* name;
        bool queued;
        int v, h;
        bool canceled;
    } cases[] = {
        {"nothing queued", false, 0, 0, false},
        {"top left corner", true, button.top, button.left, true},
        {"bottom right corner", true, button.bottom, button.right, true},
        {"centre", true, (button.top + button.bottom) / 2, (button.left + button.right) / 2, true},
        {"left of it", true, button.top, button.left - 1, false},
        {"below it", true, button.bottom + 1, button.right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.queued) VhostQueueMouseDown((int16_t)c.v, (int16_t)c.h);
        EXPECT_EQ(ProgressCancel(), c.canceled);
        EXPECT_FALSE(ProgressCancel()) << "the click was taken from the queue";
    }
    EXPECT_FALSE(ProgressDialogCanceled());
}

TEST_F(ProgressDialog, ACancelStaysUntilTheNextOpen) {
    OpenProgress();
    EXPECT_FALSE(ProgressCancel());
    ADMItemRef cancel = sADMDialog->GetItem(ProgressDialogRef(), 1);
    sADMItem->SendNotify(cancel, kADMUserChangedNotifier);
    for (int call = 0; call < 3; ++call) EXPECT_TRUE(ProgressCancel());
    OpenProgress();
    EXPECT_FALSE(ProgressCancel());
}

TEST_F(ProgressDialog, CallsOutOfOrderOrWithoutADialogBreakNothing) {
    const int windows = TopLevelCount();
    // Closing without opening only closes the host's own progress display.
    sAIUser->SetProgressText("the host's own");
    HostClearRecords();
    CloseProgress();
    EXPECT_TRUE(HostRecorded("progress closed"));
    EXPECT_EQ(TopLevelCount(), windows);

    // A second open leaves no first dialog behind.
    OpenProgress();
    ADMDialogRef first = ProgressDialogRef();
    OpenProgress();
    EXPECT_NE(ProgressDialogRef(), nullptr);
    EXPECT_EQ(TopLevelCount(), windows + 1);
    (void)first;
    CloseProgress();
    EXPECT_EQ(TopLevelCount(), windows);
    CloseProgress();

    // A dialog the dialog manager cannot make: every call still answers.
    auto create = wxADMDialogSuite3.Create;
    wxADMDialogSuite3.Create = [](SPPluginRef, const char*, ADMInt32, ADMDialogStyle, ADMDialogInitProc,
                                  ADMUserData) -> ADMDialogRef { return nullptr; };
    OpenProgress();
    wxADMDialogSuite3.Create = create;
    EXPECT_EQ(ProgressDialogRef(), nullptr);
    SetProgressText("Plotting copy 1 of 1...");
    UpdateProgress(1, 2);
    UpdateProgress(1, 0);
    EXPECT_FALSE(ProgressCancel());
    CloseProgress();
    EXPECT_EQ(TopLevelCount(), windows);
}

TEST_F(ProgressDialog, TheTextIsCutOnACharacterBoundaryInJapanese) {
    // On a Japanese system the texts are Mac Japanese: a double-byte character never splits.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    OpenProgress();
    std::string text(126, 'a');
    text += "\x82\xa0\x82\xa0";  // two double-byte characters from byte 126 on
    SetProgressText(text.c_str());
    EXPECT_EQ(std::string(ProgressDialogText()), std::string(126, 'a'));
    unsetenv("LC_ALL");
}
