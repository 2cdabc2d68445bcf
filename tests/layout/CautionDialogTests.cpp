// The caution, message and help dialogs, run modally and answered from inside their modal loop.
#include <gtest/gtest.h>

#include <string>

#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "DialogRunner.h"
#include "ErrorAlerts.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"

namespace {

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;

// Returns true only when the dialog has the item and the item is visible, so an item the layout
// lacks counts as hidden instead of being passed to IsVisible as null.
bool ItemShown(ADMDialogRef dialog, int itemID)
{
    ADMItemRef item = sADMDialog->GetItem(dialog, itemID);
    return item != nullptr && sADMItem->IsVisible(item);
}

class CautionDialogs : public ::testing::Test {
protected:
    // The harness starts once for the whole suite and sReady records the outcome; each test's
    // SetUp then asserts it, so a failed start fails every test cleanly instead of letting them
    // call into a toolkit that is not running.
    static void SetUpTestSuite() { sReady = StartLayoutHarness(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    static bool sReady;
};
bool CautionDialogs::sReady = false;

TEST_F(CautionDialogs, CautionShowsItsMessageAndAnswersByButton)
{
    // Runs once per button. The script reads the text of item 3, records whether item 2 (taken as
    // the cancel button) is visible, and then clicks the button. A click on 1 makes Caution return
    // true, so the lambda returns 1; a click on 2 makes it return 0.
    for (int button : {1, 2}) {
        std::string message;
        bool cancelShown = false;
        Script script;
        script.ReadText(3, &message).Do([&](ADMDialogRef dialog) { cancelShown = ItemShown(dialog, 2); }).Click(button);
        // RunWithScript plays the script inside the modal loop that Caution opens, and the test
        // compares modalResult with the value the lambda returned.
        const RunResult result = RunWithScript([] { return Caution(kOffscaleCaution) ? 1 : 0; }, script);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(result.modalResult, button == 1 ? 1 : 0);
        EXPECT_EQ(message, Tag2Msg(CautionMsgTag(kOffscaleCaution)));
        // This guards against an empty read matching an empty translation, which would pass the
        // check above without any text being shown.
        EXPECT_NE(message, "");
        EXPECT_TRUE(cancelShown);
    }
}

TEST_F(CautionDialogs, AnIdWithoutACautionShowsNothing)
{
    // None of these ids has a caution. Each call must return without opening a dialog, so the
    // scripted click never runs (stepsRun stays 0) and the result stays 0.
    for (CautionID id : {33, 44, -1, 1000}) {
        bool showAgain = true;
        Script script;
        script.Click(1);
        const RunResult result = RunWithScript(
            [&] {
                // Caution2 runs only if Caution returned false; with no dialog shown both return
                // false, so every call in the lambda runs.
                const bool confirmed = Caution(id) || Caution2(id, &showAgain, true);
                Caution3(id);
                NoIconMessage(id);
                Message(id);
                return confirmed ? 1 : 0;
            },
            script, 500);
        EXPECT_EQ(result.stepsRun, 0) << id;
        EXPECT_EQ(result.modalResult, 0) << id;
        // showAgain starts as true and must come back untouched when no dialog was shown.
        EXPECT_TRUE(showAgain) << id;
    }
}

TEST_F(CautionDialogs, Caution2ReportsTheDontShowAgainBox)
{
    // Each case ticks item 4 (the don't-show-again box) or not, presses a button, and states the
    // confirmation and showAgain value expected for it, plus whether Caution2 was asked to show
    // cancel.
    struct Case {
        bool tick;
        int button;
        bool showCancel;
        bool confirmed;
        bool showAgain;
    } cases[] = {
        {true, 1, true, true, false},
        {false, 1, true, true, true},
        {true, 2, true, false, false},
        {false, 1, false, true, true},
    };
    for (const Case& c : cases) {
        std::string message;
        bool cancelShown = false;
        bool checkShown = false;
        Script script;
        script.ReadText(3, &message).Do([&](ADMDialogRef dialog) {
            cancelShown = ItemShown(dialog, 2);
            checkShown = ItemShown(dialog, 4);
        });
        if (c.tick)
            script.Click(4);
        script.Click(c.button);
        // showAgain starts as the opposite of the expected value, so the check below passes only
        // if Caution2 wrote it. In the first case it starts true and must become false after the
        // tick.
        bool showAgain = !c.showAgain;
        const RunResult result =
            RunWithScript([&] { return Caution2(kOpenPathCaution, &showAgain, c.showCancel) ? 1 : 0; }, script);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(result.modalResult == 1, c.confirmed) << c.tick << c.button;
        EXPECT_EQ(showAgain, c.showAgain) << c.tick << c.button;
        EXPECT_EQ(cancelShown, c.showCancel);
        EXPECT_TRUE(checkShown);
        EXPECT_EQ(message, Tag2Msg(CautionMsgTag(kOpenPathCaution)));
    }
}

TEST_F(CautionDialogs, Caution3AndMessagesOfferOnlyOK)
{
    std::string message;
    // cancelShown starts as true, so the test passes only after the script has actually seen that
    // item 2 is hidden.
    bool cancelShown = true;
    Script script;
    script.ReadText(3, &message).Do([&](ADMDialogRef dialog) { cancelShown = ItemShown(dialog, 2); }).Click(1);
    RunResult result = RunWithScript(
        [] {
            Caution3(kTrapNoDataCaution);
            return 0;
        },
        script);
    EXPECT_TRUE(result.ok()) << Failures(result);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(message, Tag2Msg(CautionMsgTag(kTrapNoDataCaution)));

    // Message and NoIconMessage both use the layout without an icon, where the text is in item 2
    // rather than item 3.
    for (bool viaMessage : {false, true}) {
        bool hasIconLayout = true;
        Script answer;
        answer.ReadText(2, &message)
            .Do([&](ADMDialogRef dialog) { hasIconLayout = sADMDialog->GetItem(dialog, 3) != nullptr; })
            .Click(1);
        result = RunWithScript(
            [&] {
                if (viaMessage)
                    Message(kCommTestSuccessCaution);
                else
                    NoIconMessage(kCommTestSuccessCaution);
                return 0;
            },
            answer);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(message, Tag2Msg(CautionMsgTag(kCommTestSuccessCaution)));
        EXPECT_FALSE(hasIconLayout);  // the layout without an icon has no item 3
    }
}

TEST_F(CautionDialogs, HelpDialogBuildsTheLayoutItIsGiven)
{
    // Item 2 of each help layout holds its first text and item 3 holds its illustration.
    for (auto [id, firstText] : {std::pair{kLimitLengthHelpDlgID, "<kLLHelpMainText>"},
                                 std::pair{kLimitAngleHelpDlgID, "<kLAHelpMainText>"}}) {
        std::string text;
        int picture = 0;
        Script script;
        script.ReadText(2, &text)
            .Do([&](ADMDialogRef dialog) { picture = sADMItem->GetPictureID(sADMDialog->GetItem(dialog, 3)); })
            .Click(1);
        const RunResult result = RunWithScript(
            [id = id] {
                HelpDialog(id);
                return 0;
            },
            script);
        EXPECT_TRUE(result.ok()) << Failures(result);
        EXPECT_EQ(text, Tag2Msg(firstText));
        EXPECT_EQ(picture, id == kLimitLengthHelpDlgID ? 475 : 476);
    }
}

}  // namespace
