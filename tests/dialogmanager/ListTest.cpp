// Lists and entries: list boxes, popup lists and popup menus; entry notify, track and draw procs.
#include <wx/combobox.h>
#include <wx/menu.h>

#include "DialogManagerFixture.h"
#include "WxADMList.h"

namespace dmtest {
namespace {

using dialogrunner::ControlOf;
using dialogrunner::RunModal;
using dialogrunner::Script;

// Reads an entry's text through a buffer of the given size. The first byte is zeroed so that a
// call which writes nothing reads back as empty, and the rest holds a non-text byte. With size 9,
// "A rather long entry text" comes back as its first 8 characters, "A rather", plus the
// terminator.
std::string EntryText(ADMEntryRef entry, int32_t size = 128)
{
    std::vector<char> buffer(size, '\x7f');
    buffer[0] = '\0';
    S().entry->GetText(entry, buffer.data(), size);
    return buffer.data();
}

// Appends one entry per text, with ids 1, 2, 3 and so on in order, so an entry's id is its index
// plus one. Returns the list so that calls can be chained.
ADMListRef Fill(ADMListRef list, std::initializer_list<const char*> texts)
{
    int id = 1;
    for (const char* text : texts) {
        ADMEntryRef entry = S().entry->Create(list);
        S().entry->SetText(entry, text);
        S().entry->SetID(entry, id++);
    }
    return list;
}

TEST_F(DialogManagerTest, ListBoxEntriesInsertRemoveAndFindById)
{
    ADMItemRef box = Make(3, kADMListBoxType, {10, 10, 210, 110});
    ADMListRef list = S().item->GetList(box);
    EXPECT_EQ(S().list->GetItem(list), box);
    ADMEntryRef first = S().entry->Create(list);
    // A created entry starts with the text "dummy", while an entry from InsertEntry starts empty,
    // as the next lines show.
    EXPECT_EQ(EntryText(first), "dummy");
    S().entry->SetText(first, "First");
    ADMEntryRef second = S().entry->Create(list);
    S().entry->SetText(second, "Second");
    // Inserting at 0 moves each earlier entry down one index.
    ADMEntryRef top = S().list->InsertEntry(list, 0);
    EXPECT_EQ(EntryText(top), "");
    EXPECT_EQ(S().entry->GetIndex(top), 0);
    EXPECT_EQ(S().entry->GetIndex(first), 1);
    EXPECT_EQ(S().entry->GetIndex(second), 2);
    EXPECT_EQ(S().list->NumberOfEntries(list), 3);
    EXPECT_EQ(S().list->IndexEntry(list, 2), second);
    EXPECT_EQ(S().list->IndexEntry(list, 3), nullptr);
    EXPECT_EQ(S().list->IndexEntry(list, -1), nullptr);
    EXPECT_EQ(S().entry->GetList(first), list);

    // Ids need not be unique. Both entries get 5, and lookup by id settles on one of them.
    S().entry->SetID(first, 5);
    S().entry->SetID(second, 5);
    EXPECT_EQ(S().list->GetEntry(list, 5), second) << "the later of two entries with one id";
    EXPECT_EQ(S().list->GetEntry(list, 6), nullptr);

    EXPECT_EQ(S().list->GetActiveEntry(list), nullptr);
    S().entry->Select(first, true);
    EXPECT_EQ(S().list->GetActiveEntry(list), first);
    EXPECT_TRUE(S().entry->IsSelected(first));
    EXPECT_TRUE(S().entry->IsActive(first));
    EXPECT_EQ(S().list->NumberOfSelectedEntries(list), 1);
    S().entry->Select(first, false);
    EXPECT_EQ(S().list->GetActiveEntry(list), nullptr);

    // Removing index 0 drops the inserted entry. Index 9 is past the end and leaves the count at
    // 2.
    S().list->RemoveEntry(list, 0);
    S().list->RemoveEntry(list, 9);
    EXPECT_EQ(S().list->NumberOfEntries(list), 2);
    EXPECT_EQ(S().entry->GetIndex(first), 0);
    S().entry->Destroy(first);
    EXPECT_EQ(S().list->NumberOfEntries(list), 1);
    EXPECT_EQ(EntryText(S().list->IndexEntry(list, 0)), "Second");

    // The fixture's globals serve only as a distinct address to store and read back.
    S().entry->SetUserData(second, &globals);
    EXPECT_EQ(S().entry->GetUserData(second), &globals);
    S().entry->SetPictureID(second, 42);
    EXPECT_EQ(S().entry->GetPictureID(second), 42);
}

// Every query on a null entry gets a fixed answer: -1 for index, id and picture id, null for list
// and user data, and false for selection. GetText leaves the caller's buffer as it was. Destroy
// and Select are only called, and the test passes as long as they return.
TEST_F(DialogManagerTest, NullEntriesAreAnswered)
{
    EXPECT_EQ(S().entry->GetIndex(nullptr), -1);
    EXPECT_EQ(S().entry->GetID(nullptr), -1);
    EXPECT_EQ(S().entry->GetPictureID(nullptr), -1);
    EXPECT_EQ(S().entry->GetList(nullptr), nullptr);
    EXPECT_EQ(S().entry->GetUserData(nullptr), nullptr);
    EXPECT_FALSE(S().entry->IsSelected(nullptr));
    EXPECT_FALSE(S().entry->IsActive(nullptr));
    char untouched[8] = "keep";
    S().entry->GetText(nullptr, untouched, sizeof untouched);
    EXPECT_STREQ(untouched, "keep");
    S().entry->Destroy(nullptr);
    S().entry->Select(nullptr, true);
}

TEST_F(DialogManagerTest, EntryTextIsBoundedAndRectanglesAreRows)
{
    ADMItemRef box = Make(3, kADMListBoxType, {10, 10, 210, 110});
    ADMListRef list = Fill(S().item->GetList(box), {"A rather long entry text", "Two"});
    EXPECT_EQ(EntryText(S().list->IndexEntry(list, 0), 9), "A rather");
    // The dialog is shown and its events flushed so the rows have their laid-out places before
    // their rectangles are read.
    S().dialog->Show(Dialog(), true);
    dialogrunner::Flush();
    ADMRect bounds, local;
    // Entry 1, the second row, is measured both ways. If rows were 17 pixels high, local would run
    // from 0 to 17 and bounds from 17 to 33, and 33 - 17 + 1 = 17.
    S().entry->GetBoundsRect(S().list->IndexEntry(list, 1), &bounds);
    S().entry->GetLocalRect(S().list->IndexEntry(list, 1), &local);
    EXPECT_EQ(local.left, 0);
    EXPECT_EQ(local.top, 0);
    EXPECT_GT(local.bottom, 0);
    EXPECT_EQ(bounds.bottom - bounds.top + 1, local.bottom) << "bounds are inclusive, local is not";
    EXPECT_EQ(bounds.top, local.bottom) << "the second row starts below the first";

    // The text rectangle is stored on the list and read back; only left, right and bottom are
    // compared.
    const ADMRect textRect = {4, 2, 100, 18};
    S().list->SetEntryTextRect(list, &textRect);
    ADMRect back;
    S().list->GetEntryTextRect(list, &back);
    EXPECT_EQ(back.left, 4);
    EXPECT_EQ(back.right, 100);
    EXPECT_EQ(back.bottom, 18);

    // Rectangles of entries in other kinds of list leave the caller's rectangle alone.
    ADMItemRef popup = Make(4, kADMPopupListType);
    ADMListRef popupList = Fill(S().item->GetList(popup), {"x"});
    ADMRect untouched = {1, 2, 3, 4};
    S().entry->GetBoundsRect(S().list->IndexEntry(popupList, 0), &untouched);
    EXPECT_EQ(untouched.right, 3);
}

TEST_F(DialogManagerTest, PopupListSelectionAndSmallerFontForLongEntries)
{
    ADMItemRef popup = Make(3, kADMPopupListType, {10, 10, 60, 30});
    wxWindow* combo = ControlOf(popup);
    const int before = combo->GetFont().GetPointSize();
    ADMListRef list = Fill(S().item->GetList(popup),
                           {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A much longer entry than the popup is wide"});
    // Ten entries, one far wider than the 50-pixel popup, make the control take a smaller font.
    // Comparing against the larger of its starting size and the normal font size keeps the check
    // valid whichever of the two the control began with.
    EXPECT_LT(combo->GetFont().GetPointSize(), std::max(before, wxNORMAL_FONT->GetPointSize()));
    EXPECT_EQ(S().list->NumberOfSelectedEntries(list), 0);
    // Selecting index 3 makes it the active entry and puts its text "4" into the popup item's
    // text.
    S().entry->Select(S().list->IndexEntry(list, 3), true);
    EXPECT_EQ(S().list->NumberOfSelectedEntries(list), 1);
    EXPECT_EQ(S().list->GetActiveEntry(list), S().list->IndexEntry(list, 3));
    char text[16];
    S().item->GetText(popup, text, sizeof text);
    EXPECT_STREQ(text, "4");
}

TEST_F(DialogManagerTest, PopupMenuChoiceIsReadBackAfterDisplay)
{
    // CreateMenu makes a free-standing popup menu list. It is filled like any list: Cut, Copy,
    // Paste, Delete with ids 1 to 4.
    ADMListRef menu = nullptr;
    ASSERT_EQ(S().basic->CreateMenu(&menu), kNoErr);
    ASSERT_NE(menu, nullptr);
    Fill(menu, {"Cut", "Copy", "Paste", "Delete"});
    // Index 2, "Paste", becomes a separator, and index 1 is checked, which the toolkit menu
    // mirrors.
    S().entry->MakeSeparator(S().list->IndexEntry(menu, 2), false);
    S().entry->Check(S().list->IndexEntry(menu, 1), true);
    EXPECT_TRUE(WxADMList::FromHandle(menu)->ADM_GetMenuRef()->IsChecked(1));
    EXPECT_EQ(S().list->GetActiveEntry(menu), nullptr) << "nothing chosen before the first display";
    static ADMListRef sMenu;
    sMenu = menu;
    static int32_t chosenID, afterDismiss;
    // Each AnswerMenu sets the answer the next DisplayMenu gets. Answering index 1 chooses "Copy",
    // whose id from Fill is 2.
    const auto result = RunModal(nullptr, nullptr,
                                 Script()
                                     .AnswerMenu(1)
                                     .Do([](ADMDialogRef d) {
                                         const ADMPoint where = {10, 10};
                                         S().basic->DisplayMenu(sMenu, d, &where);
                                         chosenID = S().entry->GetID(S().list->GetActiveEntry(sMenu));
                                     })
                                     .AnswerMenu(-1)
                                     .Do([](ADMDialogRef d) {
                                         const ADMPoint where = {10, 10};
                                         S().basic->DisplayMenu(sMenu, d, &where);
                                         // afterDismiss gains 1 if a dismissed menu left an entry
                                         // active and 10 if choosing the separator did, so 0 means
                                         // neither did.
                                         afterDismiss = S().list->GetActiveEntry(sMenu) == nullptr ? 0 : 1;
                                     })
                                     .AnswerMenu(2)  // the separator cannot be chosen
                                     .Do([](ADMDialogRef d) {
                                         const ADMPoint where = {10, 10};
                                         S().basic->DisplayMenu(sMenu, d, &where);
                                         afterDismiss += S().list->GetActiveEntry(sMenu) == nullptr ? 0 : 10;
                                     })
                                     .EndModal(1));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(chosenID, 2);
    EXPECT_EQ(afterDismiss, 0);
    EXPECT_EQ(S().list->NumberOfEntries(menu), 4) << "the separator keeps its place and entry";

    // On a list that is not a popup menu, the menu procedures do nothing.
    ADMItemRef popup = Make(3, kADMPopupListType);
    // DestroyMenu on a popup list's list returns kNoErr, yet the item keeps its list.
    EXPECT_EQ(S().basic->DestroyMenu(S().item->GetList(popup)), kNoErr);
    EXPECT_NE(S().item->GetList(popup), nullptr);
    EXPECT_EQ(S().basic->DestroyMenu(menu), kNoErr);
}

// What the list procs saw during one test: each tracked action with the point's y, the entries
// tracked, the notify count and last notified entry, the answer the track proc gives, and the draw
// count.
struct ListLog {
    std::vector<std::pair<ADMAction, int32_t>> tracks;  // action and point y
    std::vector<ADMEntryRef> trackedEntries;
    int notified = 0;
    ADMEntryRef notifiedEntry = nullptr;
    bool answer = true;
    int drawn = 0;
};
// Points at the running fixture's log so the procs, plain functions and captureless lambdas, can
// reach it.
ListLog* sList = nullptr;

// The track proc logs the action, the point's y and the entry, then returns the log's answer. A
// false answer refuses a press.
ASBoolean TrackEntry(ADMEntryRef entry, ADMTrackerRef tracker)
{
    ADMPoint point;
    S().tracker->GetPoint(tracker, &point);
    sList->tracks.push_back({S().tracker->GetAction(tracker), point.y});
    sList->trackedEntries.push_back(entry);
    return sList->answer;
}

// Sends a synthetic mouse event straight to the control's inner window, at x 10 and the given y.
// The left-button state is set from leftDown, and no real pointer moves.
void MouseOn(MyListCtrl* listCtrl, wxEventType type, int y, bool leftDown)
{
    wxWindow* inner = listCtrl->InnerWindow();
    wxMouseEvent event(type);
    event.SetEventObject(inner);
    event.SetPosition(wxPoint(10, y));
    event.m_leftDown = leftDown;
    inner->GetEventHandler()->ProcessEvent(event);
}

class ListTrackTest : public DialogManagerTest {
protected:
    // Six rows, r0 to r5, in a box 240 pixels high. The dialog is shown and flushed so GetItemRect
    // gives row 3's real top and height, which the mouse tests aim at.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        sList = &log;
        box = Make(3, kADMListBoxType, {10, 10, 210, 250});
        list = Fill(S().item->GetList(box), {"r0", "r1", "r2", "r3", "r4", "r5"});
        listCtrl = static_cast<MyListCtrl*>(ControlOf(box));
        S().dialog->Show(Dialog(), true);
        dialogrunner::Flush();
        wxRect row;
        listCtrl->GetItemRect(3, row);
        rowTop = row.y;
        rowHeight = row.height;
    }
    ListLog log;
    ADMItemRef box = nullptr;
    ADMListRef list = nullptr;
    MyListCtrl* listCtrl = nullptr;
    int rowTop = 0, rowHeight = 0;
};

// With the default mask, a plain move with no button reaches no track proc. With every bit set it
// arrives, reported as action -1.
TEST_F(ListTrackTest, DefaultMaskKeepsPlainMovesAwayFromTheTrackProc)
{
    S().list->SetTrackProc(list, TrackEntry);
    MouseOn(listCtrl, wxEVT_MOTION, rowTop + 2, false);
    EXPECT_TRUE(log.tracks.empty());
    S().list->SetMask(list, 0xFFFFFFFF);
    MouseOn(listCtrl, wxEVT_MOTION, rowTop + 2, false);
    ASSERT_EQ(log.tracks.size(), 1u);
    EXPECT_EQ(log.tracks[0].first, -1);
}

// Press, drag and release all report row 3, the pressed row, even after the drag enters row 4. The
// press y is in list coordinates; later points are relative to the pressed row's top. If row 3
// starts at 60 and rows are 20 high, the drag to 85 reports 85 - 60 = 25, that is rowHeight + 5.
TEST_F(ListTrackTest, DragPointsAreRelativeToThePressedRow)
{
    S().list->SetTrackProc(list, TrackEntry);
    MouseOn(listCtrl, wxEVT_LEFT_DOWN, rowTop + 2, true);
    MouseOn(listCtrl, wxEVT_MOTION, rowTop + rowHeight + 5, true);  // dragged into the next row
    MouseOn(listCtrl, wxEVT_LEFT_UP, rowTop + rowHeight + 5, false);
    ASSERT_EQ(log.tracks.size(), 3u);
    EXPECT_EQ(log.tracks[0], std::make_pair(2, rowTop + 2)) << "a press is relative to the list";
    EXPECT_EQ(log.tracks[1], std::make_pair(1, rowHeight + 5));
    EXPECT_EQ(log.tracks[2], std::make_pair(-2, rowHeight + 5));
    for (ADMEntryRef entry : log.trackedEntries)
        EXPECT_EQ(entry, S().list->IndexEntry(list, 3));
}

TEST_F(ListTrackTest, TrackProcRefusingAPressKeepsTheRowUnselectedAndSilent)
{
    S().list->SetTrackProc(list, TrackEntry);
    S().list->SetNotifyProc(list, [](ADMEntryRef entry, ADMNotifierRef notifier) {
        ++sList->notified;
        sList->notifiedEntry = entry;
        EXPECT_TRUE(S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier));
    });
    // With the press refused, the row stays unselected and unnotified. The flush lets any queued
    // selection event run before the checks.
    log.answer = false;
    MouseOn(listCtrl, wxEVT_LEFT_DOWN, rowTop + 2, true);
    MouseOn(listCtrl, wxEVT_LEFT_UP, rowTop + 2, false);
    dialogrunner::Flush();
    EXPECT_EQ(S().list->GetActiveEntry(list), nullptr);
    EXPECT_EQ(log.notified, 0);

    // Accepting the same press selects row 3 and notifies it exactly once.
    log.answer = true;
    MouseOn(listCtrl, wxEVT_LEFT_DOWN, rowTop + 2, true);
    MouseOn(listCtrl, wxEVT_LEFT_UP, rowTop + 2, false);
    dialogrunner::Flush();
    EXPECT_EQ(S().list->GetActiveEntry(list), S().list->IndexEntry(list, 3));
    EXPECT_EQ(log.notified, 1);
    EXPECT_EQ(log.notifiedEntry, S().list->IndexEntry(list, 3));
}

TEST_F(ListTrackTest, SelectionNotifiesTheEntryThenTheListBoxItem)
{
    static std::vector<std::string> order;
    order.clear();
    S().list->SetNotifyProc(list, [](ADMEntryRef entry, ADMNotifierRef) {
        order.push_back("entry " + std::to_string(S().entry->GetIndex(entry)));
    });
    S().item->SetNotifyProc(box, [](ADMItemRef, ADMNotifierRef notifier) {
        order.push_back(S().notifier->IsNotifierType(notifier, kADMUserChangedNotifier) ? "item" : "?");
    });
    // Selecting through the entry suite and then notifying the box runs the entry's notify proc
    // first and the item's after.
    S().entry->Select(S().list->IndexEntry(list, 4), true);
    S().item->SendNotify(box, kADMUserChangedNotifier);
    EXPECT_EQ(order, (std::vector<std::string>{"entry 4", "item"}));
}

TEST_F(ListTrackTest, DrawProcPaintsEveryRowIntoItsPicture)
{
    // Each row's draw fills its bounds red and then draws the default content on top.
    S().list->SetDrawProc(list, [](ADMEntryRef entry, ADMDrawerRef drawer) {
        ++sList->drawn;
        ADMRect r;
        S().drawer->GetBoundsRect(drawer, &r);
        const ADMRGBColor red = {0xFFFF, 0, 0};
        S().drawer->SetRGBColor(drawer, &red);
        S().drawer->FillRect(drawer, &r);
        S().entry->DefaultDraw(entry, drawer);
    });
    // Refresh and Update force a full paint, so each of the six rows is drawn at least once.
    listCtrl->Refresh();
    listCtrl->Update();
    dialogrunner::Flush();
    ASSERT_GE(log.drawn, 6);
    // Invalidating one entry reaches the window in which the control paints its rows.
    const int before = log.drawn;
    S().entry->Invalidate(S().list->IndexEntry(list, 2));
    listCtrl->InnerWindow()->Update();  // paints only what was invalidated there
    EXPECT_GT(log.drawn, before);
    EXPECT_GE(log.drawn, 6);
    // Rows are drawn into the control's small image list, one picture per row. Pixel (1, 1) of row
    // 4's picture keeps the red fill.
    wxImageList* pictures = listCtrl->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(pictures, nullptr);
    ASSERT_EQ(pictures->GetImageCount(), 6);
    EXPECT_EQ(PixelOf(pictures->GetBitmap(4), 1, 1), wxColour(255, 0, 0));
}

// A list of thousands of entries draws the rows in view at a paint, not every entry: the pictures (one per
// drawn row) stay as few as the rows that fit, and the rows scrolled into view get theirs.
TEST_F(ListTrackTest, OnlyTheRowsInViewAreDrawn)
{
    // Adds 2994 blank entries to the six, making 3000.
    constexpr int kEntries = 3000;
    for (int i = 6; i < kEntries; ++i)
        S().entry->Create(list);
    S().list->SetDrawProc(list, [](ADMEntryRef entry, ADMDrawerRef drawer) {
        ++sList->drawn;
        S().entry->DefaultDraw(entry, drawer);
    });
    const int inView = listCtrl->GetCountPerPage();
    ASSERT_GT(inView, 2);
    listCtrl->Refresh();
    listCtrl->Update();
    dialogrunner::Flush();
    EXPECT_GE(log.drawn, inView);
    // One paint draws at most inView + 2 partly visible rows; four times that allows for repeated
    // paints.
    EXPECT_LE(log.drawn, 4 * (inView + 2)) << "a paint or two of the rows in view";
    wxImageList* pictures = listCtrl->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(pictures, nullptr);
    EXPECT_LE(pictures->GetImageCount(), inView + 2);

    // Reads the picture index shown in column 1 of a row; -1 means the row holds no picture.
    auto picture = [&](int row) {
        wxListItem cell;
        cell.SetId(row);
        cell.SetColumn(1);
        cell.SetMask(wxLIST_MASK_IMAGE);
        listCtrl->GetItem(cell);
        return cell.GetImage();
    };
    EXPECT_GE(picture(0), 0);
    EXPECT_EQ(picture(kEntries - 1), -1);
    // Scrolling to the end changes the rows in view: the last row gets a picture and the first
    // row's picture is dropped.
    listCtrl->EnsureVisible(kEntries - 1);
    listCtrl->Refresh();
    listCtrl->Update();
    dialogrunner::Flush();
    EXPECT_GE(picture(kEntries - 1), 0) << "the last row, scrolled into view, is drawn";
    EXPECT_EQ(picture(0), -1) << "the first row, out of view, keeps no picture";
    EXPECT_LE(listCtrl->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), inView + 2);
    // How often the toolkit paints while it scrolls depends on the machine's pace; each paint draws the rows in
    // view, so all of them together stay far below one draw an entry.
    EXPECT_LT(log.drawn, kEntries / 4);
}

}  // namespace
}  // namespace dmtest
