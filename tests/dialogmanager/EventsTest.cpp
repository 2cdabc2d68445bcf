// Item events: notify procs by real and synthetic events, track procs by mask, draw procs and timers.
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include "DialogManagerFixture.h"
#include "WxADMControls.h"
#include "WxADMItem.h"
#include "WxADMList.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;
using dialogrunner::RunModal;
using dialogrunner::Script;

// The callbacks are captureless, so they record into whichever Log sLog points at.
struct Log {
    int notified = 0;
    ADMItemRef lastItem = nullptr;
    bool typeMatched = false;
    std::string textDuringNotify;
    std::vector<ADMAction> actions;
    // This is the answer RecordTrack gives. False keeps the action from the control.
    bool trackAnswer = true;
    int drawn = 0;
    int ticks = 0;
    int aborts = 0;
    ADMAction abortAction = 0;
};
// SetUp points sLog at the running fixture's log, so callbacks may only run inside a test.
Log* sLog = nullptr;

void CountNotify(ADMItemRef item, ADMNotifierRef notifier)
{
    ++sLog->notified;
    sLog->lastItem = item;
    // The literal string must not match, so IsNotifierType is shown to tell the notifier's type
    // apart from that name. The notifier must also name the item the proc was called for.
    sLog->typeMatched = S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier) &&
                        !S().notifier->IsNotifierType(notifier, "adm user changed notifier") &&
                        S().notifier->GetItem(notifier) == item;
    char text[64];
    // The field's text is read during the notify call, which shows what the item displayed when
    // its proc ran.
    S().item->GetText(item, text, sizeof text);
    sLog->textDuringNotify = text;
}

ASBoolean RecordTrack(ADMItemRef, ADMTrackerRef tracker)
{
    sLog->actions.push_back(S().tracker->GetAction(tracker));
    return sLog->trackAnswer;
}

// The event goes straight to the window's handler at (5, 5), inside the control. m_leftDown tells
// a drag from a plain move.
void Mouse(wxWindow* window, wxEventType type, bool leftDown = false)
{
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetPosition(wxPoint(5, 5));
    event.m_leftDown = leftDown;
    window->GetEventHandler()->ProcessEvent(event);
}

class EventsTest : public DialogManagerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before sLog points at this test's log.
        DialogManagerTest::SetUp();
        sLog = &log;
    }
    Log log;
};

TEST_F(EventsTest, SendNotifyReachesTheNotifyProcOfEveryKindOnce)
{
    const char* kinds[] = {kADMTextStaticType,
                           kADMTextEditType,
                           kADMTextPushButtonType,
                           kADMPicturePushButtonType,
                           kADMSpinEditType,
                           kADMPopupListType,
                           kADMTextEditPopupType,
                           kADMTextCheckBoxType,
                           kADMTextRadioButtonType,
                           kADMPictureRadioButtonType,
                           kADMPictureStaticType,
                           kADMFrameType,
                           kADMUserType,
                           kADMScrollbarType,
                           kADMSliderType,
                           kADMPictureCheckBoxButtonType};
    int32_t id = 10;
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        // Ids start at 10 and count up, so each kind gets an item of its own.
        ADMItemRef item = Make(id++, kind);
        // The notify is sent before any proc is set, to show it calls nothing.
        S().item->SendNotify(item, kADMUserChangedNotifier);
        EXPECT_EQ(log.notified, 0) << "no notify proc, no call";
        S().item->SetNotifyProc(item, CountNotify);
        EXPECT_EQ(S().item->GetNotifyProc(item), CountNotify);
        S().item->SendNotify(item, kADMUserChangedNotifier);
        EXPECT_EQ(log.notified, 1);
        EXPECT_EQ(log.lastItem, item);
        EXPECT_TRUE(log.typeMatched);
        // After the proc is cleared, a further notify must leave the count at one.
        S().item->SetNotifyProc(item, nullptr);
        S().item->SendNotify(item, kADMUserChangedNotifier);
        EXPECT_EQ(log.notified, 1) << "a null proc takes its connection away";
        log.notified = 0;
    }
}

TEST_F(EventsTest, ClickingACheckedRadioKeepsItCheckedAndNotifiesOnce)
{
    for (const char* kind : {kADMTextRadioButtonType, kADMPictureRadioButtonType}) {
        SCOPED_TRACE(kind);
        // The log is reset per kind, so the counts below are for this kind only.
        log = {};
        // The init and Do lambdas cannot capture, so the item and kind pass through statics.
        static ADMItemRef radio;
        static const char* sKind;
        sKind = kind;
        auto init = [](ADMDialogRef dialog) -> ASErr {
            const ADMRect bounds = {10, 10, 40, 40};
            radio = S().dialog->CreateItem(dialog, 3, sKind, &bounds, nullptr, nullptr);
            S().item->SetNotifyProc(radio, [](ADMItemRef item, ADMNotifierRef n) {
                CountNotify(item, n);
                // This replaces CountNotify's type check with the button's state. It is true only
                // if the button was already checked when its proc ran.
                sLog->typeMatched = S().item->GetBooleanValue(item) != 0;  // already checked when told
            });
            return kNoErr;
        };
        static bool afterFirst, afterSecond;
        const auto result = RunModal(init, nullptr,
                                     Script()
                                         .Click(3)
                                         .Do([](ADMDialogRef) { afterFirst = S().item->GetBooleanValue(radio); })
                                         .Click(3)
                                         .Do([](ADMDialogRef) { afterSecond = S().item->GetBooleanValue(radio); })
                                         .EndModal(1));
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(afterFirst);
        EXPECT_TRUE(afterSecond);
        // The second click leaves the button checked, yet it still notifies.
        EXPECT_EQ(log.notified, 2);
        EXPECT_TRUE(log.typeMatched);
    }
}

TEST_F(EventsTest, TrackProcSeesTheActionsItsMaskSelects)
{
    struct Case {
        ADMActionMask mask;
        std::vector<ADMAction> expected;
    };
    // The events sent are down, double click, drag, move and up. The full mask records one entry
    // for each, in that order. The down mask keeps only the first two. The middle mask drops only
    // the plain move.
    const Case cases[] = {
        {kADMButtonDownMask, {2, 0x7FFFFFFF}},
        {kADMButtonDownMask | kADMButtonUpMask | kADMMouseMovedDownMask, {2, 0x7FFFFFFF, 1, -2}},
        {0xFFFFFFFF, {2, 0x7FFFFFFF, 1, -1, -2}},
    };
    int32_t id = 3;
    // A user item, and a popup list, whose own control takes the mouse.
    for (const Case& c : cases)
        for (const char* type : {kADMUserType, kADMPopupListType}) {
            // The mask set before the track proc, or after it (the proc is then bound to the mask it had first).
            for (const bool maskFirst : {true, false}) {
                ADMItemRef item = Make(id++, type);
                if (maskFirst)
                    S().item->SetMask(item, c.mask);
                S().item->SetTrackProc(item, RecordTrack);
                if (!maskFirst)
                    S().item->SetMask(item, c.mask);
                // The mask reads back the same whichever was set first.
                EXPECT_EQ(S().item->GetMask(item), c.mask);
                wxWindow* w = ControlOf(item);
                log.actions.clear();
                Mouse(w, wxEVT_LEFT_DOWN, true);
                Mouse(w, wxEVT_LEFT_DCLICK, true);
                Mouse(w, wxEVT_MOTION, true);   // drag
                Mouse(w, wxEVT_MOTION, false);  // plain move
                Mouse(w, wxEVT_LEFT_UP);
                // The same sequence is expected from the user item and from the popup list, whose
                // own control handles the mouse.
                EXPECT_EQ(log.actions, c.expected)
                    << type << ", mask " << std::hex << c.mask << (maskFirst ? "" : " set last");
            }
        }
}

// A popup list's own list binds its track callbacks on the popup's control: a mask set after the track proc
// replaces the events of the mask before it, so that each event the new mask asks for is bound once and no other.
TEST_F(EventsTest, APopupListsMaskSetAfterItsTrackProcBindsTheEventsOfThatMaskOnce)
{
    ADMItemRef popup = Make(3, kADMPopupListType);
    ADMListRef list = S().item->GetList(popup);
    ASSERT_NE(list, nullptr);
    S().list->SetTrackProc(list, [](ADMEntryRef, ADMTrackerRef) -> ASBoolean { return true; });
    // The list's mask is button-down only, so the events bound below must be exactly down and
    // double click.
    S().list->SetMask(list, kADMButtonDownMask);
    wxWindow* w = ControlOf(popup);
    WxADMList* own = WxADMList::FromHandle(list);
    // How often the event reaches the list's callback: each unbinding takes one binding away.
    const auto bound = [&](auto type, auto callback) {
        int count = 0;
        // Unbind answers true while a binding was removed. The loop counts bindings and stops at
        // ten, and it leaves the control unbound when it is done.
        while (count < 10 && w->Unbind(type, callback, own))
            ++count;
        return count;
    };
    EXPECT_EQ(bound(wxEVT_LEFT_DOWN, &WxADMList::MouseTrackCallBack), 1);
    EXPECT_EQ(bound(wxEVT_LEFT_DCLICK, &WxADMList::MouseTrackCallBack), 1);
    EXPECT_EQ(bound(wxEVT_LEFT_UP, &WxADMList::MouseTrackCallBack), 0);
    EXPECT_EQ(bound(wxEVT_RIGHT_DOWN, &WxADMList::MouseTrackCallBack), 0);
    EXPECT_EQ(bound(wxEVT_MOTION, &WxADMList::MouseTrackCallBack), 0);
    EXPECT_EQ(bound(wxEVT_KEY_UP, &WxADMList::KeyTrackCallBack), 0);
}

TEST_F(EventsTest, TrackProcAnsweringFalseKeepsTheActionFromTheControl)
{
    // A radio button shows whether a click got through, by its checked state.
    ADMItemRef item = Make(3, kADMTextRadioButtonType);
    S().item->SetMask(item, kADMButtonDownMask | kADMButtonUpMask);
    S().item->SetTrackProc(item, RecordTrack);
    log.trackAnswer = false;
    Mouse(ControlOf(item), wxEVT_LEFT_DOWN, true);
    Mouse(ControlOf(item), wxEVT_LEFT_UP);
    EXPECT_FALSE(S().item->GetBooleanValue(item)) << "the click never reached the radio button";
    log.trackAnswer = true;
    Mouse(ControlOf(item), wxEVT_LEFT_DOWN, true);
    Mouse(ControlOf(item), wxEVT_LEFT_UP);
    EXPECT_TRUE(S().item->GetBooleanValue(item));
    // Down and up are recorded on both rounds, so four actions reach the proc even when it refuses
    // them.
    EXPECT_EQ(log.actions.size(), 4u);
    EXPECT_TRUE(S().item->DefaultTrack(item, nullptr));
}

TEST_F(EventsTest, DrawProcPaintsTheUserItem)
{
    static std::vector<ADMRect> boundsSeen;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 60, 40};
        ADMItemRef user = S().dialog->CreateItem(dialog, 3, kADMUserType, &bounds, nullptr, nullptr);
        S().item->SetDrawProc(user, [](ADMItemRef, ADMDrawerRef drawer) {
            ADMRect r;
            S().drawer->GetBoundsRect(drawer, &r);
            boundsSeen.push_back(r);
            ++sLog->drawn;
        });
        return kNoErr;
    };
    const auto result = RunModal(init, nullptr,
                                 Script()
                                     .Do([](ADMDialogRef d) {
                                         // Invalidate followed by Update makes the draw proc run
                                         // during the script step.
                                         S().item->Invalidate(S().dialog->GetItem(d, 3));
                                         S().item->Update(S().dialog->GetItem(d, 3));
                                     })
                                     .EndModal(1));
    EXPECT_TRUE(result.ok());
    ASSERT_GT(log.drawn, 0);
    // The item is 60 - 10 = 50 wide and 40 - 10 = 30 high. The drawer's bounds end at the item's
    // size, not at its place in the dialog.
    EXPECT_EQ(boundsSeen.back().right, 50);
    EXPECT_EQ(boundsSeen.back().bottom, 30);
}

TEST_F(EventsTest, TimerTicksUntilAbortedFromItsOwnProc)
{
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 60, 40};
        ADMItemRef user = S().dialog->CreateItem(dialog, 3, kADMUserType, &bounds, nullptr, nullptr);
        S().item->AbortTimer(user, nullptr);  // nothing to abort
        // The timer first fires after 20 ms. On the fifth tick its own proc aborts it and ends the
        // modal loop.
        ADMTimerRef timer = S().item->CreateTimer(
            user, 20, 0,
            [](ADMItemRef item, ADMTimerRef t) -> ASBoolean {
                if (++sLog->ticks == 5) {
                    S().item->AbortTimer(item, t);
                    S().dialog->EndModal(S().item->GetDialog(item), 1, false);
                }
                return true;
            },
            [](ADMItemRef, ADMTimerRef, ADMAction action) {
                ++sLog->aborts;
                sLog->abortAction = action;
            });
        // Init answers kNoErr only when CreateTimer gave a timer.
        return timer != nullptr ? kNoErr : 1;
    };
    const auto result = RunModal(init, nullptr, Script(), 1000, 3000);
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(log.ticks, 5);
    // The abort proc runs once, for the abort from inside the tick, with kADMDummyAction.
    EXPECT_EQ(log.aborts, 1);
    EXPECT_EQ(log.abortAction, kADMDummyAction);
}

TEST_F(EventsTest, SpinEditAppliesTypedTextInItsUnitAndNotifies)
{
    static float value;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 120, 32};
        ADMItemRef spin = S().dialog->CreateItem(dialog, 3, kADMSpinEditType, &bounds, nullptr, nullptr);
        S().item->SetUnits(spin, kADMMillimeterUnits);
        S().item->SetMinFloatValue(spin, 0);
        S().item->SetMaxFloatValue(spin, 1000);
        // Values are held in points, 72 per inch, so one millimetre is 72 / 25.4, about 2.835
        // points.
        S().item->SetSmallIncrement(spin, 72.0f / 25.4f);
        S().item->SetFloatValue(spin, 72.0f / 25.4f * 5);
        S().item->SetNotifyProc(spin, [](ADMItemRef item, ADMNotifierRef n) {
            CountNotify(item, n);
            value = S().item->GetFloatValue(item);
        });
        return kNoErr;
    };
    const auto result = RunModal(init, nullptr,
                                 Script()
                                     .Do([](ADMDialogRef d) {
                                         WxSpinEdit* spin =
                                             static_cast<WxSpinEdit*>(ControlOf(S().dialog->GetItem(d, 3)));
                                         // ChangeValue sends no text event, so only the Return key
                                         // below makes the spin edit apply the typed text.
                                         spin->GetText()->ChangeValue("7");
                                     })
                                     .Type(3, WXK_RETURN)
                                     .ReadFloat(3, &value)
                                     .EndModal(1));
    EXPECT_TRUE(result.ok());
    // "7" is read in the item's unit: 7 mm is 7 * 72 / 25.4, about 19.84 points.
    EXPECT_NEAR(value, 7 * 72.0f / 25.4f, 1e-3);
    EXPECT_GE(log.notified, 1);
    // Before its proc ran, the field already showed the value again with its unit.
    EXPECT_EQ(log.textDuringNotify, "7 mm");
}

TEST_F(EventsTest, SpinArrowsStepByTheSmallIncrementInTheItemUnit)
{
    ADMItemRef spin = Make(3, kADMSpinEditType, {10, 10, 90, 32});
    S().item->SetUnits(spin, kADMMillimeterUnits);
    S().item->SetMinFloatValue(spin, 0);
    // The range is 0 to 6 mm, the start is 5 mm, and each arrow press moves 1 mm.
    S().item->SetMaxFloatValue(spin, 72.0f / 25.4f * 6);  // 6 mm
    S().item->SetSmallIncrement(spin, 72.0f / 25.4f);     // 1 mm
    S().item->SetFloatValue(spin, 72.0f / 25.4f * 5);
    S().item->SetNotifyProc(spin, CountNotify);
    WxSpinArrows* arrows = static_cast<WxSpinEdit*>(ControlOf(spin))->GetArrows();
    auto press = [&](bool upper) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(arrows);
        // A press at y 1 hits the upper arrow. A press two pixels above the bottom hits the lower
        // one.
        event.SetPosition(wxPoint(4, upper ? 1 : arrows->GetClientSize().y - 2));
        event.m_leftDown = true;
        arrows->GetEventHandler()->ProcessEvent(event);
    };
    press(true);
    EXPECT_EQ(log.textDuringNotify, "6 mm");
    press(true);
    EXPECT_EQ(log.textDuringNotify, "6 mm") << "the maximum holds";
    press(false);
    press(false);
    EXPECT_EQ(log.textDuringNotify, "4 mm");
    // There are four presses and four notifies, so the press held at the maximum still notifies.
    EXPECT_EQ(log.notified, 4);
    S().item->Enable(spin, false);
    press(true);
    // Disabled, the spin edit neither steps nor notifies.
    EXPECT_EQ(log.notified, 4) << "a disabled spin edit does not step";
}

}  // namespace
}  // namespace dmtest

namespace dmtest {
namespace {

// The clipboard's text pasted into an edit field whose text is limited to 8 bytes.
std::string PasteIntoLimitedField(const std::string& before, const wxString& clipboard)
{
    // The result is returned through a static, which the script's step fills before RunModal
    // returns.
    static std::string shown;
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 160, 32};
        ADMItemRef edit = S().dialog->CreateItem(dialog, 3, kADMTextEditType, &bounds, nullptr, nullptr);
        S().item->SetMaxTextLength(edit, 8);
        return kNoErr;
    };
    const auto result = RunModal(init, nullptr,
                                 Script()
                                     .Do([&](ADMDialogRef d) {
                                         wxTextCtrl* text =
                                             dynamic_cast<wxTextCtrl*>(ControlOf(S().dialog->GetItem(d, 3)));
                                         ASSERT_NE(text, nullptr);
                                         // ChangeValue sets the text without a change event, and
                                         // the insertion point at the end makes the paste append.
                                         text->ChangeValue(wxString::FromUTF8(before));
                                         text->SetInsertionPointEnd();
                                         ASSERT_TRUE(wxTheClipboard->Open());
                                         // The clipboard takes ownership of the data object.
                                         wxTheClipboard->SetData(new wxTextDataObject(clipboard));
                                         wxTheClipboard->Close();
                                         text->Paste();
                                         shown = text->GetValue().ToStdString(wxConvUTF8);
                                     })
                                     .EndModal(1));
    EXPECT_TRUE(result.ok());
    return shown;
}

}  // namespace

// Pasting into a field of limited length takes as much of the clipboard as fits after what the field
// holds, whole characters only; a clipboard that fits is pasted whole.
TEST_F(EventsTest, PastingPastTheLengthLimitTakesWhatFits)
{
    // 3 held bytes leave 5, so "01234" fits. An empty field takes all 4 bytes of "0123". A full
    // field takes nothing. With "abcde" held, three of the four é fit in the host encoding, while
    // their UTF-8 form would allow only one.
    EXPECT_EQ(PasteIntoLimitedField("abc", "0123456789"), "abc01234");
    EXPECT_EQ(PasteIntoLimitedField("", "0123"), "0123");
    EXPECT_EQ(PasteIntoLimitedField("abcdefgh", "xyz"), "abcdefgh");
    // The limit counts the bytes of the host's own encoding, where an accented Latin letter takes one.
    EXPECT_EQ(PasteIntoLimitedField("abcde", wxString::FromUTF8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")),
              "abcde\xc3\xa9\xc3\xa9\xc3\xa9");
}

}  // namespace dmtest
