// The caution, message and help dialogs run modally and answered from inside their modal loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CautionDialogs.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"

namespace {

struct Seen {
    std::string message;
    bool cancelShown = false;
    bool checkShown = false;
};

std::string ItemText(ADMDialogRef dialog, int itemID)
{
    char text[1024] = {};
    if (ADMItemRef item = sADMDialog->GetItem(dialog, itemID))
        sADMItem->GetText(item, text, sizeof text);
    return text;
}

bool ItemShown(ADMDialogRef dialog, int itemID)
{
    ADMItemRef item = sADMDialog->GetItem(dialog, itemID);
    return item != nullptr && sADMItem->IsVisible(item);
}

class CautionDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = StartLayoutHarness(); }
    void SetUp() override { ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)"; }
    void TearDown() override
    {
        EXPECT_FALSE(ModalWatchdogFired()) << "a dialog stayed open";
    }
    static bool sReady;
};
bool CautionDialogs::sReady = false;

TEST_F(CautionDialogs, CautionShowsItsMessageAndAnswersByButton)
{
    for (int button : {1, 2}) {
        Seen seen;
        ScheduleModalScript([&](ADMDialogRef dialog) {
            seen.message = ItemText(dialog, 3);
            seen.cancelShown = ItemShown(dialog, 2);
            PressItem(dialog, button);
        });
        const bool confirmed = Caution(kOffscaleCaution);
        ASSERT_TRUE(ModalScriptRan());
        EXPECT_EQ(confirmed, button == 1);
        EXPECT_EQ(seen.message, Tag2Msg(CautionMsgTag(kOffscaleCaution)));
        EXPECT_NE(seen.message, "");
        EXPECT_TRUE(seen.cancelShown);
    }
}

TEST_F(CautionDialogs, AnIdWithoutACautionShowsNothing)
{
    for (CautionID id : {33, 44, -1, 1000}) {
        ScheduleModalScript([](ADMDialogRef dialog) { PressItem(dialog, 1); });
        EXPECT_FALSE(Caution(id)) << id;
        bool showAgain = true;
        EXPECT_FALSE(Caution2(id, &showAgain, true)) << id;
        EXPECT_TRUE(showAgain) << id;
        Caution3(id);
        NoIconMessage(id);
        HarnessFlushEvents();
        EXPECT_FALSE(ModalScriptRan()) << id;
    }
}

TEST_F(CautionDialogs, Caution2ReportsTheDontShowAgainBox)
{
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
        Seen seen;
        ScheduleModalScript([&](ADMDialogRef dialog) {
            seen.message = ItemText(dialog, 3);
            seen.cancelShown = ItemShown(dialog, 2);
            seen.checkShown = ItemShown(dialog, 4);
            if (c.tick) {
                ADMItemRef check = sADMDialog->GetItem(dialog, 4);
                sADMItem->SetBooleanValue(check, true);
                sADMItem->SendNotify(check, kADMUserChangedNotifier);
            }
            PressItem(dialog, c.button);
        });
        bool showAgain = !c.showAgain;
        const bool confirmed = Caution2(kOpenPathCaution, &showAgain, c.showCancel);
        ASSERT_TRUE(ModalScriptRan());
        EXPECT_EQ(confirmed, c.confirmed) << c.tick << c.button;
        EXPECT_EQ(showAgain, c.showAgain) << c.tick << c.button;
        EXPECT_EQ(seen.cancelShown, c.showCancel);
        EXPECT_TRUE(seen.checkShown);
        EXPECT_EQ(seen.message, Tag2Msg(CautionMsgTag(kOpenPathCaution)));
    }
}

TEST_F(CautionDialogs, Caution3AndMessagesOfferOnlyOK)
{
    Seen seen;
    ScheduleModalScript([&](ADMDialogRef dialog) {
        seen.message = ItemText(dialog, 3);
        seen.cancelShown = ItemShown(dialog, 2);
        PressItem(dialog, 1);
    });
    Caution3(kTrapNoDataCaution);
    ASSERT_TRUE(ModalScriptRan());
    EXPECT_FALSE(seen.cancelShown);
    EXPECT_EQ(seen.message, Tag2Msg(CautionMsgTag(kTrapNoDataCaution)));

    for (bool viaMessage : {false, true}) {
        ScheduleModalScript([&](ADMDialogRef dialog) {
            seen.message = ItemText(dialog, 2);
            seen.checkShown = sADMDialog->GetItem(dialog, 3) != nullptr;
            PressItem(dialog, 1);
        });
        if (viaMessage)
            Message(kCommTestSuccessCaution);
        else
            NoIconMessage(kCommTestSuccessCaution);
        ASSERT_TRUE(ModalScriptRan());
        EXPECT_EQ(seen.message, Tag2Msg(CautionMsgTag(kCommTestSuccessCaution)));
        EXPECT_FALSE(seen.checkShown);   // the layout without an icon has no item 3
    }
}

TEST_F(CautionDialogs, HelpDialogBuildsTheLayoutItIsGiven)
{
    for (auto [id, firstText] : {std::pair{kLimitLengthHelpDlgID, "<kLLHelpMainText>"},
                                 std::pair{kLimitAngleHelpDlgID, "<kLAHelpMainText>"}}) {
        std::string text;
        int picture = 0;
        ScheduleModalScript([&](ADMDialogRef dialog) {
            text = ItemText(dialog, 2);
            picture = sADMItem->GetPictureID(sADMDialog->GetItem(dialog, 3));
            PressItem(dialog, 1);
        });
        HelpDialog(id);
        ASSERT_TRUE(ModalScriptRan());
        EXPECT_EQ(text, Tag2Msg(firstText));
        EXPECT_EQ(picture, id == kLimitLengthHelpDlgID ? 475 : 476);
    }
}

} // namespace
