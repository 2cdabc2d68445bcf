// Dialogs: the modal loop and its result, default and cancel items, the locale, bounds and destruction.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/dialog.h>

#include "ChildProcesses.h"
#include "DialogManagerFixture.h"
#include "WxADMControls.h"

namespace dmtest {
namespace {

using dialogrunner::RunModal;
using dialogrunner::Script;

// Builds items 1 and 2 (buttons), 5 (button) and 6 (a text edit), then lets the test adjust.
struct ButtonSetup {
    int32_t defaultID = -1;  // -1: leave as it is
    int32_t cancelID = -1;
    bool hideDefault = false;
};

ASErr BuildButtons(ADMDialogRef dialog)
{
    const ButtonSetup* setup = static_cast<const ButtonSetup*>(S().dialog->GetUserData(dialog));
    S().dialog->Size(dialog, 300, 120);
    const ADMRect one = {10, 80, 90, 100}, two = {100, 80, 180, 100}, five = {190, 80, 270, 100},
                  six = {10, 10, 200, 30};
    S().dialog->CreateItem(dialog, 1, kADMTextPushButtonType, &one, nullptr, nullptr);
    S().dialog->CreateItem(dialog, 2, kADMTextPushButtonType, &two, nullptr, nullptr);
    S().dialog->CreateItem(dialog, 5, kADMTextPushButtonType, &five, nullptr, nullptr);
    S().dialog->CreateItem(dialog, 6, kADMTextEditType, &six, nullptr, nullptr);
    if (setup != nullptr && setup->defaultID != -1)
        S().dialog->SetDefaultItemID(dialog, setup->defaultID);
    if (setup != nullptr && setup->cancelID != -1)
        S().dialog->SetCancelItemID(dialog, setup->cancelID);
    if (setup != nullptr && setup->hideDefault)
        S().item->Show(S().dialog->GetItem(dialog, 1), false);
    return kNoErr;
}

TEST_F(DialogManagerTest, ModalReturnsTheItemThatEndedIt)
{
    struct Case {
        const char* what;
        ButtonSetup setup;
        Script script;
        int32_t expected;
    };
    Case cases[] = {
        {"item 1 is the default", {}, Script().Click(1), 1},
        {"item 2 is the cancel item", {}, Script().Click(2), 2},
        {"Escape cancels", {}, Script().PressEscape(), 2},
        {"Return presses the default", {}, Script().Activate(6).PressReturn(), 1},
        {"an ordinary button does nothing", {}, Script().Click(5).EndModal(7), 7},
        {"default 5 replaces item 1", {5, -1, false}, Script().Click(1).Click(5), 5},
        {"a default no item carries leaves item 1", {42, -1, false}, Script().Click(1), 1},
        {"cancel 5", {-1, 5, false}, Script().Click(2).PressEscape(), 5},
        {"default 0 means none: Return presses nothing", {0, -1, false}, Script().PressReturn().EndModal(9), 9},
        {"cancel 0 means none: Escape does nothing", {-1, 0, false}, Script().PressEscape().EndModal(4), 4},
        {"a hidden default is never pressed by Return", {-1, -1, true}, Script().PressReturn().EndModal(8), 8},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = RunModal(BuildButtons, &c.setup, c.script, 1000, 3000);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        EXPECT_EQ(result.modalResult, c.expected);
    }
}

TEST_F(DialogManagerTest, DefaultAndCancelIdsAsTheInitProcLeavesThem)
{
    static int32_t defaults[3];
    auto probe = [](ADMDialogRef dialog) -> ASErr {
        BuildButtons(dialog);
        defaults[0] = S().dialog->GetDefaultItemID(dialog);
        S().dialog->SetDefaultItemID(dialog, 77);
        defaults[1] = S().dialog->GetDefaultItemID(dialog);
        defaults[2] = S().dialog->GetCancelItemID(dialog);
        return kNoErr;
    };
    static int32_t afterInit[2];
    const auto result = RunModal(probe, nullptr,
                                 Script()
                                     .Do([](ADMDialogRef d) {
                                         afterInit[0] = S().dialog->GetDefaultItemID(d);
                                         afterInit[1] = S().dialog->GetCancelItemID(d);
                                     })
                                     .Click(2));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(defaults[0], -1);
    EXPECT_EQ(defaults[1], -1) << "no item 77";
    EXPECT_EQ(defaults[2], -1);
    EXPECT_EQ(afterInit[0], 1);
    EXPECT_EQ(afterInit[1], 2);
}

TEST_F(DialogManagerTest, NotifyProcEndsTheLoopWithItsOwnResult)
{
    auto init = [](ADMDialogRef dialog) -> ASErr {
        BuildButtons(dialog);
        S().item->SetNotifyProc(S().dialog->GetItem(dialog, 5), [](ADMItemRef item, ADMNotifierRef) {
            S().dialog->EndModal(S().item->GetDialog(item), 7, false);
        });
        // The default button ends the loop itself as well: the loop ends once, with its id.
        S().item->SetNotifyProc(S().dialog->GetItem(dialog, 1), [](ADMItemRef item, ADMNotifierRef) {
            S().dialog->EndModal(S().item->GetDialog(item), 1, false);
        });
        return kNoErr;
    };
    EXPECT_EQ(RunModal(init, nullptr, Script().Click(5)).modalResult, 7);
    const auto twice = RunModal(init, nullptr, Script().Click(1));
    EXPECT_TRUE(twice.ok()) << (twice.failures.empty() ? "" : twice.failures.front());
    EXPECT_EQ(twice.modalResult, 1);
}

// As in the dialog manager the dialogs are written for: a default or cancel button whose notify proc does not
// run the default notification (a name refused, say) keeps the dialog open.
TEST_F(DialogManagerTest, DefaultAndCancelButtonsEndTheLoopOnlyThroughTheDefaultNotification)
{
    static bool accept;
    accept = false;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        BuildButtons(dialog);
        for (int32_t id : {1, 2})
            S().item->SetNotifyProc(S().dialog->GetItem(dialog, id), [](ADMItemRef item, ADMNotifierRef notifier) {
                if (accept)
                    S().item->DefaultNotify(item, notifier);
            });
        return kNoErr;
    };
    static int stillOpen;
    stillOpen = 0;
    Script script;
    script.Click(1).PressReturn().Click(2).PressEscape().Do([](ADMDialogRef) { ++stillOpen; });
    script.Do([](ADMDialogRef) { accept = true; }).Click(2);
    const auto result = RunModal(init, nullptr, script);
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(stillOpen, 1);
    EXPECT_EQ(result.modalResult, 2);
    accept = true;
    EXPECT_EQ(RunModal(init, nullptr, Script().Click(1)).modalResult, 1);
}

// A de_DE locale, so that numbers show with a decimal comma: the system's (scripts/install-deps makes it),
// else one made for this process in a folder of its own (tests run in parallel).
bool MakeGermanLocale()
{
    static int made = -1;
    if (made < 0) {
        const std::string previous = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
            std::setlocale(LC_ALL, previous.c_str());
            return (made = 1) == 1;
        }
        char folder[] = "/tmp/velosta-dm-locales-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return (made = 0) == 1;
        const std::string command = "localedef -i de_DE -f UTF-8 " +
                                    testsupport::ShellQuoted(std::string(folder) + "/de_DE.UTF-8") + " >/dev/null 2>&1";
        made = std::system(command.c_str()) == 0 ? 1 : 0;
        setenv("LOCPATH", folder, 1);
    }
    return made == 1;
}

TEST_F(DialogManagerTest, ModalRunsInTheUsersLocaleAndRestoresThePreviousOne)
{
    std::setlocale(LC_ALL, "C");
    std::strcpy(globals.savedLocale, "C.UTF-8");
    static std::string seen[3];
    auto outer = [](ADMDialogRef dialog) -> ASErr {
        seen[0] = std::setlocale(LC_ALL, nullptr);
        BuildButtons(dialog);
        S().item->SetNotifyProc(S().dialog->GetItem(dialog, 5), [](ADMItemRef, ADMNotifierRef) {
            seen[1] = std::to_string(S().dialog->Modal(
                          nullptr, "inner", 1001, 0,
                          +[](ADMDialogRef d) -> ASErr {
                              seen[1] = std::setlocale(LC_ALL, nullptr);
                              return BuildButtons(d);
                          },
                          nullptr)) +
                      " " + seen[1];
            seen[2] = std::setlocale(LC_ALL, nullptr);
        });
        return kNoErr;
    };
    const auto result = RunModal(outer, nullptr, Script().Click(5).Click(2).Click(1));
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(result.modalResult, 1);
    EXPECT_EQ(seen[0], "C.UTF-8");
    EXPECT_EQ(seen[1], "2 C.UTF-8") << "the nested dialog ran in the user's locale and was cancelled";
    EXPECT_EQ(seen[2], "C.UTF-8") << "the outer dialog keeps the user's locale";
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

// The dialog runs in the user's locale, but its number texts are written and read with a decimal point, as
// every number text of the plug-in is: a text written one way and read the other would lose its fraction.
TEST_F(DialogManagerTest, NumbersUseADecimalPointWhateverTheUsersLocale)
{
    if (!MakeGermanLocale() || std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale can be made here";
    std::setlocale(LC_ALL, "C");
    std::strcpy(globals.savedLocale, "de_DE.UTF-8");
    static std::string shown;
    static float readBack;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        BuildButtons(dialog);
        ADMItemRef edit = S().dialog->GetItem(dialog, 6);
        S().item->SetFloatValue(edit, 12.5f);
        char text[64];
        S().item->GetText(edit, text, sizeof text);
        shown = text;
        S().item->SetText(edit, "3.25 mm");
        readBack = S().item->GetFloatValue(edit);
        return kNoErr;
    };
    const auto result = RunModal(init, nullptr, Script().Click(1));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(shown, "12.5 pt");
    EXPECT_NEAR(readBack, 3.25f * 72.0f / 25.4f, 1e-4);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

// A spin edit's arrows and arrow keys step from the number its field shows, read with a decimal point as it is
// written: under a decimal-comma locale the fraction stays (12.5 mm steps to 13.5 mm, not 13 mm; a blade offset
// of 0.25 to 0.3, not 0.05).
TEST_F(DialogManagerTest, SpinEditStepsKeepTheFractionInTheUsersLocale)
{
    if (!MakeGermanLocale() || std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE locale can be made here";
    std::setlocale(LC_ALL, "C");
    std::strcpy(globals.savedLocale, "de_DE.UTF-8");
    enum class Press { UpArrow, DownArrow, UpKey, DownKey };
    struct Case {
        const char* what;
        ADMUnits units;
        int32_t precision;
        float value, step;  // in the item's unit
        Press press;
        float expected;
        const char* shown;
    };
    static const Case* current;
    const Case cases[] = {
        {"12.5 mm, the upper arrow", kADMMillimeterUnits, 2, 12.5f, 1, Press::UpArrow, 13.5f, "13.5 mm"},
        {"12.5 mm, the Down key", kADMMillimeterUnits, 2, 12.5f, 1, Press::DownKey, 11.5f, "11.5 mm"},
        {"an offset of 0.25, the upper arrow", kADMNoUnits, 2, 0.25f, 0.05f, Press::UpArrow, 0.3f, "0.3"},
        {"an offset of 0.25, the lower arrow", kADMNoUnits, 2, 0.25f, 0.05f, Press::DownArrow, 0.2f, "0.2"},
        {"an offset of 0.25, the Up key", kADMNoUnits, 2, 0.25f, 0.05f, Press::UpKey, 0.3f, "0.3"},
    };
    const float perUnit[] = {1, 72.0f / 25.4f};  // points per unit: none, millimetres
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        static float toPoints;
        toPoints = perUnit[c.units == kADMMillimeterUnits ? 1 : 0];
        auto init = [](ADMDialogRef dialog) -> ASErr {
            BuildButtons(dialog);
            const ADMRect bounds = {10, 40, 100, 60};
            ADMItemRef spin = S().dialog->CreateItem(dialog, 7, kADMSpinEditType, &bounds, nullptr, nullptr);
            S().item->SetUnits(spin, current->units);
            S().item->SetPrecision(spin, current->precision);
            S().item->SetMinFloatValue(spin, 0);
            S().item->SetMaxFloatValue(spin, 100 * toPoints);
            S().item->SetSmallIncrement(spin, current->step * toPoints);
            S().item->SetFloatValue(spin, current->value * toPoints);
            return kNoErr;
        };
        Script script;
        script.Do([press = c.press](ADMDialogRef d) {
            WxSpinEdit* spin = static_cast<WxSpinEdit*>(dialogrunner::ControlOf(S().dialog->GetItem(d, 7)));
            if (press == Press::UpKey || press == Press::DownKey) {
                wxKeyEvent key(wxEVT_KEY_DOWN);
                key.SetEventObject(spin->GetText());
                key.m_keyCode = press == Press::UpKey ? WXK_UP : WXK_DOWN;
                spin->GetText()->GetEventHandler()->ProcessEvent(key);
                return;
            }
            WxSpinArrows* arrows = spin->GetArrows();
            wxMouseEvent event(wxEVT_LEFT_DOWN);
            event.SetEventObject(arrows);
            event.SetPosition(wxPoint(4, press == Press::UpArrow ? 1 : arrows->GetClientSize().y - 2));
            event.m_leftDown = true;
            arrows->GetEventHandler()->ProcessEvent(event);
        });
        std::string shown;
        float value = 0;
        script.ReadText(7, &shown).ReadFloat(7, &value).Click(1);
        const auto result = RunModal(init, nullptr, script);
        EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();  // a number without unit ends in a space
        EXPECT_EQ(shown, c.shown);
        EXPECT_NEAR(value, c.expected * toPoints, 1e-4);
    }
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(DialogManagerTest, BoundsRoundTripAndLocalRectStartsAtZero)
{
    ADMDialogRef d = Dialog();
    const ADMRect wanted = {100, 120, 500, 420};
    S().dialog->SetBoundsRect(d, &wanted);
    ADMRect bounds;
    S().dialog->GetBoundsRect(d, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 400);
    EXPECT_EQ(bounds.bottom - bounds.top, 300);
    S().dialog->SetBoundsRect(d, &bounds);
    ADMRect again;
    S().dialog->GetBoundsRect(d, &again);
    EXPECT_EQ(std::memcmp(&bounds, &again, sizeof bounds), 0);
    ADMRect local;
    S().dialog->GetLocalRect(d, &local);
    EXPECT_EQ(local.left, 0);
    EXPECT_EQ(local.top, 0);
    EXPECT_EQ(local.right, 400);
    EXPECT_EQ(local.bottom, 300);
    S().dialog->SetText(d, "Velosta \xD0 Plot");  // the en dash of Mac Roman
    EXPECT_EQ(std::string(reinterpret_cast<wxDialog*>(d)->GetTitle().utf8_str()), "Velosta \xE2\x80\x93 Plot");
    EXPECT_EQ(S().dialog->CreateTimer(d, 100, 0, nullptr, nullptr), nullptr);
}

TEST_F(DialogManagerTest, DestroyingADialogDeletesAllItemsAfterItsDestroyProc)
{
    static int destroyed;
    static int itemsAtDestroyProc;
    destroyed = 0;
    itemsAtDestroyProc = -1;
    ADMDialogRef d = dialogrunner::OpenModeless();
    for (int i = 1; i <= 10; ++i) {
        const ADMRect bounds = {0, i * 20, 100, i * 20 + 18};
        S().dialog->CreateItem(d, i, kADMTextEditType, &bounds, nullptr, nullptr);
    }
    S().dialog->SetDestroyProc(d, [](ADMDialogRef dialog) {
        ++destroyed;
        itemsAtDestroyProc = 0;
        for (int i = 1; i <= 10; ++i)
            itemsAtDestroyProc += S().dialog->GetItem(dialog, i) != nullptr;
    });
    EXPECT_NE(S().dialog->GetDestroyProc(d), nullptr);
    dialogrunner::CloseModeless(d);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(itemsAtDestroyProc, 10);
}

TEST_F(DialogManagerTest, DrawProcOfTheDialogAndOfFramesIsReached)
{
    static int dialogDrawn, frameDrawn, datum;
    dialogDrawn = frameDrawn = 0;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        BuildButtons(dialog);
        EXPECT_EQ(S().dialog->GetDrawProc(dialog), nullptr) << "a new dialog draws only its items";
        const ADMDialogDrawProc draw = [](ADMDialogRef d, ADMDrawerRef drawer) {
            dialogDrawn += S().dialog->GetUserData(d) == &datum;
            S().drawer->SetADMColor(drawer, kADMWhiteColor);
        };
        S().dialog->SetDrawProc(dialog, draw);
        EXPECT_EQ(S().dialog->GetDrawProc(dialog), draw);
        // The user data given at creation can be replaced: the draw proc finds the new one.
        S().dialog->SetUserData(dialog, &datum);
        const ADMRect box = {5, 40, 290, 75};
        ADMItemRef frame = S().dialog->CreateItem(dialog, 9, kADMFrameType, &box, nullptr, nullptr);
        S().item->SetDrawProc(frame, [](ADMItemRef, ADMDrawerRef drawer) {
            ADMRect bounds;
            S().drawer->GetBoundsRect(drawer, &bounds);
            ++frameDrawn;
        });
        return kNoErr;
    };
    const auto result = RunModal(init, nullptr,
                                 Script()
                                     .Do([](ADMDialogRef d) {
                                         S().dialog->Invalidate(d);
                                         S().dialog->Update(d);
                                     })
                                     .Click(1));
    EXPECT_TRUE(result.ok());
    EXPECT_GT(dialogDrawn, 0);
    EXPECT_GT(frameDrawn, 0);
}

}  // namespace
}  // namespace dmtest
