// Typing on the display's keyboard: into a text item, whose notify proc runs before each character lands, and
// in a list box, whose keys move the selection and notify the entry now selected.
#include <wx/uiaction.h>

#include "DialogManagerFixture.h"
#include "WxADMList.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;
using dialogrunner::RunModal;
using dialogrunner::Script;

std::vector<std::string> sSeen;

TEST_F(DialogManagerTest, TypingTwoDigitsNotifiesTwiceEachBeforeItsCharacter)
{
    sSeen.clear();
    auto init = [](ADMDialogRef dialog) -> ASErr {
        const ADMRect bounds = {10, 10, 200, 30};
        ADMItemRef edit = S().dialog->CreateItem(dialog, 3, kADMTextEditType, &bounds, nullptr, nullptr);
        S().item->SetNotifyProc(edit, [](ADMItemRef item, ADMNotifierRef notifier) {
            EXPECT_TRUE(S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier));
            char text[64];
            S().item->GetText(item, text, sizeof text);
            sSeen.push_back(text);
        });
        return kNoErr;
    };
    static std::string final;
    const auto result =
        RunModal(init, nullptr, Script().Activate(3).TypeOnKeyboard("42").ReadText(3, &final).EndModal(1));
    EXPECT_TRUE(result.ok()) << (result.failures.empty() ? "" : result.failures.front());
    EXPECT_EQ(sSeen, (std::vector<std::string>{"", "4"}));
    EXPECT_EQ(final, "42");
}

// What the list's procs saw: the entries notified, and the key events tracked with the entry under the mouse.
struct ListKeyLog {
    std::vector<int> notified;
    struct Key {
        int entry;
        ADMPoint point;
        ADMModifiers modifiers;
        ADMMouseState mouseState;
    };
    std::vector<Key> keys;
};
ListKeyLog sKeys;

constexpr int32_t kList = 3, kEntries = 40;
constexpr const char* kFruit[] = {"apple", "banana", "cherry", "damson"};

// The entry names: four fruits, then "row 4" to "row 39".
std::string EntryName(int index)
{
    return index < 4 ? kFruit[index] : "row " + std::to_string(index);
}

ASErr ListDialogInit(ADMDialogRef dialog)
{
    const ADMRect bounds = {10, 10, 210, 150};
    ADMItemRef box = S().dialog->CreateItem(dialog, kList, kADMListBoxType, &bounds, nullptr, nullptr);
    ADMListRef list = S().item->GetList(box);
    for (int i = 0; i < kEntries; ++i) {
        ADMEntryRef entry = S().entry->Create(list);
        S().entry->SetText(entry, EntryName(i).c_str());
        S().entry->SetID(entry, i + 1);
    }
    S().list->SetNotifyProc(list, [](ADMEntryRef entry, ADMNotifierRef notifier) {
        EXPECT_TRUE(S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier));
        sKeys.notified.push_back(S().entry->GetIndex(entry));
    });
    S().list->SetTrackProc(list, [](ADMEntryRef entry, ADMTrackerRef tracker) -> ASBoolean {
        // A key tracker gives the action of no mouse event (a mouse tracker's press, drag or release).
        if (S().tracker->GetAction(tracker) == kADMDummyAction) {
            ADMPoint point{};
            S().tracker->GetPoint(tracker, &point);
            sKeys.keys.push_back({S().entry->GetIndex(entry), point, S().tracker->GetModifiers(tracker),
                                  S().tracker->GetMouseState(tracker)});
        }
        return true;
    });
    return kNoErr;
}

ADMListRef ListOf(ADMDialogRef dialog)
{
    return S().item->GetList(S().dialog->GetItem(dialog, kList));
}

int ActiveIndex(ADMDialogRef dialog)
{
    return S().entry->GetIndex(S().list->GetActiveEntry(ListOf(dialog)));
}

MyListCtrl* ListControl(ADMDialogRef dialog)
{
    return static_cast<MyListCtrl*>(ControlOf(S().dialog->GetItem(dialog, kList)));
}

// The real pointer over the middle of a row of the list, as the user's hand leaves it while typing.
void PointerOnRow(ADMDialogRef dialog, int index)
{
    MyListCtrl* control = ListControl(dialog);
    wxRect row;
    ASSERT_TRUE(control->GetItemRect(index, row));
    wxUIActionSimulator().MouseMove(
        control->InnerWindow()->ClientToScreen(row.GetLeftTop() + wxPoint(20, row.height / 2)));
    dialogrunner::Flush();
}

// Where the pointer is in the list's rows, and the row the toolkit finds there.
struct UnderPointer {
    wxPoint point;
    int row;
};
UnderPointer PointerInList(ADMDialogRef dialog)
{
    MyListCtrl* control = ListControl(dialog);
    const wxPoint point = control->InnerWindow()->ScreenToClient(wxGetMousePosition());
    int flags = 0;
    return {point, (int)control->HitTest(point, flags)};
}

// The keys a user moves through a list with: each move selects one entry and notifies it once; typing an entry's
// first letter selects it; every released key reaches the track proc with the entry under the pointer, as a key
// event (at the pointer, without modifiers or button), while the list's mask lets keys through.
TEST_F(DialogManagerTest, ListKeysMoveTheSelectionAndNotifyTheEntryNowSelected)
{
    sKeys = ListKeyLog{};
    struct Move {
        const char* name;
        int key;   // a key code, or a character typed
        int want;  // the entry then selected; -1 further down than one row, -2 back where PageDown started
    };
    static const Move moves[] = {
        {"down", WXK_DOWN, 1},          {"down again", WXK_DOWN, 2}, {"up", WXK_UP, 1},
        {"end", WXK_END, kEntries - 1}, {"home", WXK_HOME, 0},       {"page down", WXK_PAGEDOWN, -1},
        {"page up", WXK_PAGEUP, -2},    {"typing c", 'c', 2},
    };
    static std::vector<int> selected;
    static std::vector<UnderPointer> pointer;
    static int pageDownAt = -1;
    selected.clear();
    pointer.clear();
    Script script;
    script.Activate(kList).ClickEntry(kList, 0).Do([](ADMDialogRef dialog) {
        PointerOnRow(dialog, 2);
        sKeys = ListKeyLog{};
    });
    for (const Move& m : moves) {
        script.Do([m](ADMDialogRef dialog) {
            if (m.key == WXK_PAGEDOWN)
                pageDownAt = ActiveIndex(dialog);
            wxUIActionSimulator().Char(m.key);
        });
        script.WaitUntil([](ADMDialogRef) { return sKeys.keys.size() > selected.size(); });
        script.Do([](ADMDialogRef dialog) {
            selected.push_back(ActiveIndex(dialog));
            pointer.push_back(PointerInList(dialog));
        });
    }
    // Without the key bit in the mask a key still moves the selection but reaches no track proc: the next key,
    // with the bit back, is the only one tracked.
    static size_t tracked = 0;
    static int afterMask = -1;
    script
        .Do([](ADMDialogRef dialog) {
            S().list->SetMask(ListOf(dialog), 0x7FFDFFFF);
            tracked = sKeys.keys.size();
            wxUIActionSimulator().Char(WXK_DOWN);
        })
        .WaitUntil([](ADMDialogRef dialog) { return ActiveIndex(dialog) == 3; })
        .Do([](ADMDialogRef dialog) {
            afterMask = ActiveIndex(dialog);
            S().list->SetMask(ListOf(dialog), 0xFFFDFFFF);
            wxUIActionSimulator().Char(WXK_UP);
        })
        .WaitUntil([](ADMDialogRef) { return sKeys.keys.size() > tracked; })
        .EndModal(1);
    const auto result = RunModal(ListDialogInit, nullptr, script, 1000, 20000);
    ASSERT_TRUE(result.ok()) << dialogrunner::Failures(result);
    ASSERT_EQ(selected.size(), std::size(moves));
    for (size_t i = 0; i < std::size(moves); ++i) {
        const Move& m = moves[i];
        SCOPED_TRACE(m.name);
        if (m.want >= 0)
            EXPECT_EQ(selected[i], m.want);
        else if (m.want == -1)
            EXPECT_GT(selected[i], pageDownAt + 1);
        else
            EXPECT_EQ(selected[i], pageDownAt);
        // The key reached the track proc with the entry under the pointer, at the pointer.
        const ListKeyLog::Key& key = sKeys.keys[i];
        EXPECT_GE(pointer[i].row, 0);
        EXPECT_EQ(key.entry, pointer[i].row);
        EXPECT_EQ(key.point.x, pointer[i].point.x);
        EXPECT_EQ(key.point.y, pointer[i].point.y);
        EXPECT_EQ(key.modifiers, 0);
        EXPECT_EQ(key.mouseState, 0);
    }
    EXPECT_EQ(afterMask, 3);
    EXPECT_EQ(sKeys.keys.size(), tracked + 1) << "the key pressed without the mask's key bit was not tracked";
    // One notification for each move, of the entry then selected, the last two for the keys around the mask.
    EXPECT_EQ(sKeys.notified, (std::vector<int>{1, 2, 1, kEntries - 1, 0, selected[5], selected[6], 2, 3, 2}));
}

}  // namespace
}  // namespace dmtest
