// Trackers and notifiers: actions, modifier bits, mouse state, points, keys and notifier types.
#include <cstring>

#include <gtest/gtest.h>
#include <wx/event.h>

#include "WxADMNotifier.h"
#include "WxADMTracker.h"
#include "WxSuiteRegistry.h"

namespace {

const ADMTrackerSuite2& Tracker()
{
    // The suite is acquired once, on first use, by the static's initializer; later calls return
    // the same table.
    static const ADMTrackerSuite2* suite = [] {
        const ADMTrackerSuite2* acquired = nullptr;
        AcquireWxSuite(kADMTrackerSuite, kADMTrackerSuiteVersion2, &acquired);
        return acquired;
    }();
    return *suite;
}

struct MouseCase {
    const char* what;
    wxEventType type;
    bool left, middle, right, shift, control, alt;
    ADMAction action;
    // In the alt-and-control case, a single m_controlDown sets both control bits, which is why its
    // expected mask is wider than the shift case's.
    ADMModifiers modifiers;  // as this platform reports them: Control is both control bits
    ADMMouseState state;
};

TEST(TrackerTest, MouseEventsGiveTheirActionModifiersAndState)
{
    // Each row sets the button and modifier flags of one wx mouse event. Double click, middle
    // press and wheel all expect the same action, 0x7FFFFFFF, while presses and releases expect
    // values of opposite sign.
    const MouseCase cases[] = {
        {"left press", wxEVT_LEFT_DOWN, true, false, false, false, false, false, 2, 0x4, 0},
        {"drag", wxEVT_MOTION, true, false, false, false, false, false, 1, 0, 1},
        {"left release", wxEVT_LEFT_UP, false, false, false, false, false, false, -2, 0, 0},
        {"plain move", wxEVT_MOTION, false, false, false, false, false, false, -1, 0, 0},
        {"right press", wxEVT_RIGHT_DOWN, false, false, true, false, false, false, 4, 0x10, 0},
        {"right release", wxEVT_RIGHT_UP, false, false, false, false, false, false, -4, 0, 0},
        {"double click", wxEVT_LEFT_DCLICK, true, false, false, false, false, false, 0x7FFFFFFF, 0x800, 0},
        {"middle press", wxEVT_MIDDLE_DOWN, false, true, false, false, false, false, 0x7FFFFFFF, 0x8, 0},
        {"shift press", wxEVT_LEFT_DOWN, true, false, false, true, false, false, 2, 0x24, 0},
        {"alt and control press", wxEVT_LEFT_DOWN, true, false, false, false, true, true, 2, 0x1C4, 0},
        {"wheel", wxEVT_MOUSEWHEEL, false, false, false, false, false, false, 0x7FFFFFFF, 0, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        wxMouseEvent event(c.type);
        event.m_leftDown = c.left;
        event.m_middleDown = c.middle;
        event.m_rightDown = c.right;
        event.m_shiftDown = c.shift;
        event.m_controlDown = c.control;
        event.m_altDown = c.alt;
        event.SetPosition(wxPoint(10, 75));
        // A null owner and an offset of 0 leave the event's point unshifted, so only the action,
        // modifiers and mouse state vary between rows.
        WxADMTracker tracker(nullptr, event, 0);
        EXPECT_EQ(Tracker().GetAction(tracker.Handle()), c.action);
        EXPECT_EQ(Tracker().GetModifiers(tracker.Handle()), c.modifiers);
        EXPECT_EQ(Tracker().GetMouseState(tracker.Handle()), c.state);
    }
}

TEST(TrackerTest, TestModifierIsTrueForAnyOfTheBits)
{
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.m_leftDown = true;
    event.m_altDown = true;
    WxADMTracker tracker(nullptr, event, 0);
    // TestModifier passes when the mask shares any bit with the tracker's modifiers. Option
    // combined with shift is therefore true with only alt down, while shift alone or control is
    // false.
    EXPECT_TRUE(Tracker().TestModifier(tracker.Handle(), kADMOptionKeyModifier));
    EXPECT_TRUE(Tracker().TestModifier(tracker.Handle(), kADMOptionKeyModifier | kADMShiftKeyModifier));
    EXPECT_FALSE(Tracker().TestModifier(tracker.Handle(), kADMShiftKeyModifier));
    EXPECT_FALSE(Tracker().TestModifier(tracker.Handle(), kADMControlKeyModifier));
}

TEST(TrackerTest, PointsAreShiftedByTheMakersOffsetAndKeysHaveNoMouseAction)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(wxPoint(10, 75));
    // The offset of 60 is subtracted from y only: the event at (10, 75) reads back as (10, 15).
    WxADMTracker shifted(nullptr, event, 60);
    ADMPoint point;
    Tracker().GetPoint(shifted.Handle(), &point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 15);

    wxKeyEvent key(wxEVT_KEY_UP);
    key.m_shiftDown = true;
    WxADMTracker keyTracker(nullptr, key, 0);
    // A key event gives the dummy action, and no modifiers even with shift held, since modifiers
    // and mouse state are read here only for mouse events.
    EXPECT_EQ(Tracker().GetAction(keyTracker.Handle()), kADMDummyAction);
    EXPECT_EQ(Tracker().GetModifiers(keyTracker.Handle()), 0);
    EXPECT_EQ(Tracker().GetMouseState(keyTracker.Handle()), 0);
}

TEST(TrackerTest, KeyTrackersGiveTheirKeyAndMouseTrackersNone)
{
    // Arrow, page, home, end, tab, return, escape and space map to their ADM keys, and the keypad
    // right arrow maps like the plain one. A letter passes through as its own code; F5, Delete and
    // any mouse event give 0.
    const struct {
        int code;
        ADMVirtualKey key;
    } cases[] = {
        {WXK_LEFT, kADMLeftKey},
        {WXK_NUMPAD_RIGHT, kADMRightKey},
        {WXK_UP, kADMUpKey},
        {WXK_DOWN, kADMDownKey},
        {WXK_PAGEUP, kADMPageUpKey},
        {WXK_PAGEDOWN, kADMPageDownKey},
        {WXK_HOME, kADMHomeKey},
        {WXK_END, kADMEndKey},
        {WXK_TAB, kADMTabKey},
        {WXK_RETURN, kADMReturnKey},
        {WXK_ESCAPE, kADMEscapeKey},
        {WXK_SPACE, kADMSpaceKey},
        {'A', 'A'},
        {WXK_F5, 0},
        {WXK_DELETE, 0},
    };
    for (const auto& c : cases) {
        wxKeyEvent key(wxEVT_KEY_UP);
        key.m_keyCode = c.code;
        WxADMTracker tracker(nullptr, key, 0);
        EXPECT_EQ(Tracker().GetVirtualKey(tracker.Handle()), c.key) << "key " << c.code;
    }
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    WxADMTracker mouse(nullptr, press, 0);
    EXPECT_EQ(Tracker().GetVirtualKey(mouse.Handle()), 0);
}

TEST(NotifierTest, TypeIsExactAndCopiedBounded)
{
    const ADMNotifierSuite1* suite = nullptr;
    AcquireWxSuite(kADMNotifierSuite, kADMNotifierSuiteVersion1, &suite);
    ASSERT_NE(suite, nullptr);
    int object = 0;
    WxADMNotifier notifier(&object, kADMUserChangedNotifier);
    // The type match is exact: a different case or a prefix of the name is false, and a null type
    // is false rather than a crash.
    EXPECT_TRUE(suite->IsNotifierType(notifier.Handle(), "ADM User Changed Notifier"));
    EXPECT_FALSE(suite->IsNotifierType(notifier.Handle(), "ADM USER CHANGED NOTIFIER"));
    EXPECT_FALSE(suite->IsNotifierType(notifier.Handle(), "ADM User Changed"));
    EXPECT_FALSE(suite->IsNotifierType(notifier.Handle(), nullptr));
    // GetItem and GetDialog both return the object pointer the notifier was made with, cast to the
    // asked-for reference type.
    EXPECT_EQ(suite->GetItem(notifier.Handle()), reinterpret_cast<ADMItemRef>(&object));
    EXPECT_EQ(suite->GetDialog(notifier.Handle()), reinterpret_cast<ADMDialogRef>(&object));
    char type[64];
    suite->GetNotifierType(notifier.Handle(), type, sizeof type);
    EXPECT_STREQ(type, "ADM User Changed Notifier");
    char cut[9];
    // The 9-byte buffer is filled with 'x' first. Getting "ADM User" (8 characters plus a
    // terminator) shows the copy stops at the buffer size and still ends the string.
    std::memset(cut, 'x', sizeof cut);
    suite->GetNotifierType(notifier.Handle(), cut, sizeof cut);
    EXPECT_STREQ(cut, "ADM User");
}

}  // namespace
