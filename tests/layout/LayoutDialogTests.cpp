// Dialogs built from their layouts under the toolkit: items, overlaps, trimming, resizing and popups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DialogLayout.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "PopupTables.h"

namespace {

typedef std::set<int> IdSet;
// The pair is symmetric: Allowed checks both orders, so a pair never needs to be listed twice.
typedef std::pair<IdSet, IdSet> MayOverlap;  // items of the first set may overlap items of the second

// Adds every id from first to last inclusive to more and returns the set. Range(122, 143, {120})
// gives 120 and 122..143, which is 23 ids. If first > last, more comes back unchanged.
IdSet Range(int first, int last, IdSet more = {})
{
    for (int id = first; id <= last; ++id)
        more.insert(id);
    return more;
}

// Items that share a place because the dialog shows only one of them at a time: option panels, tabs,
// wizard pages, alternatives by model or condition type, and items the init procs hide.
std::vector<MayOverlap> SharedPlaces(int dialogID)
{
    // A dialog with no case gets an empty list, so every overlap between its items is reported.
    switch (dialogID) {
    case kPlotDlgLeftID:
    case kPlotDlgRightID: {
        // The three option panels share one area, and each panel is allowed to overlap the other
        // two.
        const IdSet layoutPanel = Range(59, 83), tilePanel = Range(84, 101), markPanel = Range(102, 153);
        const IdSet lq = Range(104, 119), nk = Range(122, 143, {120}), sep = {145, 146}, bw = Range(147, 153, {144});
        return {{layoutPanel, tilePanel},
                {layoutPanel, markPanel},
                {tilePanel, markPanel},
                {lq, nk},
                {lq, sep},
                {lq, bw},
                {nk, sep},
                {nk, bw},
                {sep, bw},
                {{122}, Range(123, 130)},
                {Range(126, 129), {130}},
                {{121}, lq},
                // the ruler, the scroll bars and the option button meet at their corners
                {{170}, {174}},
                {{173}, {174}},
                {{158}, {162}}};
    }
    case kSetupDlgID: {
        // Five tabs. The nested loop emits each unordered pair once, which makes 5·4/2 = 10 pairs,
        // so any item on one tab may overlap any item on another.
        const IdSet tabs[] = {Range(7, 15), Range(16, 32, {45, 46}), Range(33, 44, {47}), Range(48, 52, {54}), {53}};
        std::vector<MayOverlap> pairs;
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b)
                pairs.push_back({tabs[a], tabs[b]});
        return pairs;
    }
    case kBWToolSetupDlgID: return {{{161}, Range(162, 165)}};
    case kTrappingDlgID: return {{{6}, {5}}};
    case kPlotParamDlgID: return {{{27, 28, 29}, Range(32, 45)}, {{32}, {44}}};
    // Items 1 and 2 may overlap each other and item 3, because 1 and 2 appear in both sets.
    case kCutPreviewDlgID: return {{{1, 2}, {1, 2, 3}}};
    case kFWUpdateDlgID: return {{{1}, {4}}, {{7}, Range(8, 12)}, {{8}, {9, 11, 12}}, {{11}, {12}}};
    case kWeedToolDlgID: return {{{1, 2}, {1, 2, 3}}};
    case kShadowDlgID: return {{{1, 2}, {1, 2, 3}}, {Range(23, 27), Range(16, 22)}};
    case kCQOutputDlgID: return {{{1, 2}, {1, 2, 4, 6}}, {{64}, {65}}};
    // captions drawn on the help illustrations
    case kLimitLengthHelpDlgID: return {{{6, 7}, {3}}};
    case kLimitAngleHelpDlgID: return {{{9, 11, 13, 15}, {3}}, {{10, 12, 14, 16}, {4}}};
    default: return {};
    }
}

// Returns the layouts a dialog is built from, ending with -1 as every list given to Build does.
// The plot dialogs add the shared kPlotDlgID layout to their side layout, and the tool setup
// dialog adds its list and bottom layouts.
std::vector<int> LayoutsOf(int id)
{
    switch (id) {
    case kPlotDlgLeftID: return {kPlotDlgLeftID, kPlotDlgID, -1};
    case kPlotDlgRightID: return {kPlotDlgRightID, kPlotDlgID, -1};
    case kBWToolSetupDlgID: return {kBWToolSetupDlgID, kToolSetupListDlgID, kToolSetupButtomDlgID, -1};
    default: return {id, -1};
    }
}

// Returns true if any pair puts a in one set and b in the other, in either order.
bool Allowed(const std::vector<MayOverlap>& pairs, int a, int b)
{
    for (const MayOverlap& p : pairs)
        if ((p.first.count(a) && p.second.count(b)) || (p.first.count(b) && p.second.count(a)))
            return true;
    return false;
}

struct Placed {
    int id;
    const char* type;
    ADMRect r;  // right and bottom exclusive
};

bool IsType(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

bool IsLine(const Placed& p)
{
    // A frame one pixel wide or high, or less, is drawn as a line. Every other frame is a group
    // box, which encloses items and so always overlaps them.
    return IsType(p.type, kADMFrameType) && (p.r.right - p.r.left <= 1 || p.r.bottom - p.r.top <= 1);
}

bool IsGroupBox(const Placed& p)
{
    return IsType(p.type, kADMFrameType) && !IsLine(p);
}

bool Intersect(const ADMRect& a, const ADMRect& b)
{
    // The test is strict because right and bottom are exclusive. For example, {0,0,10,10} and
    // {10,0,20,10} only touch: b.left 10 < a.right 10 is false, so they do not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The items a dialog built from its layouts shows, with their bounds after trimming.
std::vector<Placed> PlacedItems(ADMDialogRef dialog, const std::vector<int>& layouts)
{
    std::vector<Placed> placed;
    // seen is shared across all the layouts, so an id repeated in a later layout is skipped as
    // well.
    std::set<int> seen;
    for (int layoutID : layouts) {
        const DialogLayout* layout = FindDialogLayout(layoutID);
        if (layout == nullptr)
            continue;
        for (int i = 0; i < layout->rowCount; ++i) {
            const DialogLayoutItem& row = layout->rows[i];
            if (!seen.insert(row.itemID).second)
                continue;  // a second item with the same id cannot be reached by id
            ADMItemRef item = sADMDialog->GetItem(dialog, row.itemID);
            // A row without an item is reported but then skipped, so the overlap checks still run
            // for the rest.
            EXPECT_NE(item, nullptr) << "item " << row.itemID << " of layout " << layoutID;
            if (item == nullptr || !sADMItem->IsVisible(item))
                continue;
            ADMRect b{};
            sADMItem->GetBoundsRect(item, &b);
            // Items with empty bounds take no space and are left out of the overlap and text
            // checks.
            if (b.right <= b.left || b.bottom <= b.top)
                continue;
            placed.push_back({row.itemID, row.itemType, b});
        }
    }
    return placed;
}

// Size a text needs in the item's own font, measured the way the layout builder measures it.
ADMPoint TextSize(ADMDialogRef dialog, ADMItemRef item)
{
    // GetText is given one byte less than the buffer, so the zero-initialised last byte always
    // stays a terminator. Empty text measures as 0 by 0 without creating anything.
    char text[1025] = {};
    sADMItem->GetText(item, text, sizeof text - 1);
    if (text[0] == '\0')
        return ADMPoint{0, 0};
    ADMRect r{0, 0, 1, 1};  // measured unwrapped, as the layout builder measures it
    // A temporary 1×1 static text takes the item's font and text; its best size is the unwrapped
    // size. It is destroyed right away so that it never appears among the dialog's items.
    ADMItemRef measure = sADMDialog->CreateItem(dialog, kADMUniqueItemID, kADMTextStaticType, &r, nullptr, nullptr);
    sADMItem->SetFont(measure, sADMItem->GetFont(item));
    sADMItem->SetText(measure, text);
    ADMPoint s{};
    sADMItem->GetBestSize(measure, &s);
    sADMItem->Destroy(measure);
    return s;
}

int TextWidth(ADMDialogRef dialog, ADMItemRef item)
{
    return TextSize(dialog, item).x;
}

class LayoutDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sReady = StartLayoutHarness(); }
    void SetUp() override
    {
        ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)";
        // The popup test switches the language to JAPANESE, so every test starts again from
        // ENGLISH.
        std::snprintf(g->language, sizeof g->language, "%s", "ENGLISH");
    }
    void TearDown() override
    {
        // Every dialog built through Build is destroyed here, and toolkit assertion failures
        // collected during the test are turned into test failures.
        for (ADMDialogRef d : dialogs)
            DestroyLayoutDialog(d);
        for (const std::string& failure : dialogrunner::TakeAssertFailures())
            ADD_FAILURE() << "wx " << failure;
    }
    ADMDialogRef Build(const std::vector<int>& layouts)
    {
        // keep holds each id list until the fixture ends, so the pointer handed to
        // CreateLayoutDialog stays valid for as long as the dialog exists.
        keep.push_back(layouts);
        ADMDialogRef d = CreateLayoutDialog(keep.back().data(), false);
        dialogs.push_back(d);
        return d;
    }
    // A list holding only the -1 terminator builds a dialog with no layout items, which tests then
    // fill by hand.
    ADMDialogRef EmptyDialog() { return Build({-1}); }
    static bool sReady;
    std::vector<std::vector<int>> keep;
    std::vector<ADMDialogRef> dialogs;
};
bool LayoutDialogs::sReady = false;

TEST_F(LayoutDialogs, EveryDialogBuildsWithoutOverlapsOrClippedTexts)
{
    for (int id = 0; id <= kLastDialogID; ++id) {
        // The sub-layouts of the plot and tool dialogs are skipped here because LayoutsOf already
        // builds them together with the side or first layout.
        if (FindDialogLayout(id) == nullptr || id == kPlotDlgID || id == kToolSetupListDlgID ||
            id == kToolSetupButtomDlgID)
            continue;  // the plot and tool dialogs are checked whole, with their first layout
        const std::vector<int> layouts = LayoutsOf(id);
        ADMDialogRef dialog = Build(layouts);
        ASSERT_NE(dialog, nullptr) << id;
        const std::vector<Placed> items = PlacedItems(dialog, layouts);
        const std::vector<MayOverlap> shared = SharedPlaces(id);
        for (size_t a = 0; a < items.size(); ++a) {
            for (size_t b = a + 1; b < items.size(); ++b) {
                const Placed& p = items[a];
                const Placed& q = items[b];
                // Group boxes, pairs of lines, and pairs listed in SharedPlaces may overlap; every
                // other pair of placed items must not.
                if (IsGroupBox(p) || IsGroupBox(q) || (IsLine(p) && IsLine(q)) || Allowed(shared, p.id, q.id))
                    continue;
                EXPECT_FALSE(Intersect(p.r, q.r)) << "dialog " << id << ": items " << p.id << " and " << q.id;
            }
        }
        for (const Placed& p : items) {
            ADMItemRef item = sADMDialog->GetItem(dialog, p.id);
            const int width = p.r.right - p.r.left;
            const int need = TextWidth(dialog, item);
            if (IsType(p.type, kADMTextStaticType)) {
                const ADMPoint s = TextSize(dialog, item);
                // The number of lines is the number of text lines that fit in the height. A height
                // of 31 with a line height of 16 gives (31+1)/16 = 2, so twice the width must
                // cover the unwrapped text width. Empty text has s.y 0 and counts as one line, and
                // need is then 0.
                const int lines = s.y > 0 ? (p.r.bottom - p.r.top + 1) / s.y : 1;
                EXPECT_GE(std::max(lines, 1) * width, need) << "dialog " << id << ": text of item " << p.id;
            } else if (IsType(p.type, kADMTextCheckBoxType) || IsType(p.type, kADMTextRadioButtonType)) {
                // Check boxes and radio buttons need 26 pixels beside the caption for their mark;
                // push buttons need 8.
                EXPECT_GE(width, need + 26) << "dialog " << id << ": caption of item " << p.id;
            } else if (IsType(p.type, kADMTextPushButtonType)) {
                EXPECT_GE(width, need + 8) << "dialog " << id << ": caption of button " << p.id;
            }
        }
    }
}

TEST_F(LayoutDialogs, DialogsTakeTheirSizeCentredOnTheWorkspaceExceptTheLauncher)
{
    ADMRect workspace{};
    sADMBasic->GetWorkspaceBounds(&workspace);
    for (int id : {kCautionDlgID, kPlotParamDlgID}) {
        ADMDialogRef dialog = Build({id, -1});
        const DialogLayout* layout = FindDialogLayout(id);
        ADMRect local{};
        sADMDialog->GetLocalRect(dialog, &local);
        EXPECT_EQ(local.right - local.left, layout->width) << id;
        EXPECT_EQ(local.bottom - local.top, layout->height) << id;
        ADMRect b{};
        sADMDialog->GetBoundsRect(dialog, &b);
        // Both dialogs must be centred on the workspace to within one pixel on each axis.
        EXPECT_NEAR((b.left + b.right) / 2.0, (workspace.left + workspace.right) / 2.0, 1.0) << id;
        EXPECT_NEAR((b.top + b.bottom) / 2.0, (workspace.top + workspace.bottom) / 2.0, 1.0) << id;
    }
    ADMDialogRef launcher = EmptyDialog();
    ADMRect before{}, after{};
    sADMDialog->GetBoundsRect(launcher, &before);
    // Building the launcher on a dialog that already exists adds its items (item 17 among them)
    // but leaves the dialog's bounds exactly as they were.
    MakeDialog(launcher, kLauncherDlgID);
    sADMDialog->GetBoundsRect(launcher, &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.bottom, after.bottom);
    EXPECT_NE(sADMDialog->GetItem(launcher, 17), nullptr);
}

TEST_F(LayoutDialogs, UnknownIdsRaiseAndBuildNothing)
{
    for (int id : {-1, 24, 25, 26, 35, 1000}) {
        ADMDialogRef dialog = EmptyDialog();
        // WithExceptionFrame returns the code that was raised. An id with no layout must raise
        // kUnknownErr and add no item 1.
        const int32_t code = WithExceptionFrame([&] { MakeDialog(dialog, id); });
        EXPECT_EQ(code, kUnknownErr) << id;
        EXPECT_EQ(sADMDialog->GetItem(dialog, 1), nullptr) << id;
    }
    ADMDialogRef dialog = Build({kCautionDlgID, -1});
    ADMPoint delta{10, 10};
    // ResizeDialog must raise for the caution layout too, and item 1 must stay at the left
    // position it was built with.
    EXPECT_EQ(WithExceptionFrame([&] { ResizeDialog(dialog, kCautionDlgID, &delta); }), kUnknownErr);
    ADMRect b{};
    sADMItem->GetBoundsRect(sADMDialog->GetItem(dialog, 1), &b);
    EXPECT_EQ(b.left, 240);  // nothing moved
}

TEST_F(LayoutDialogs, StaticTextsShrinkAroundTheirJustificationOrTakeTheSmallFont)
{
    ADMDialogRef dialog = EmptyDialog();
    struct Case {
        const char* text;
        ADMJustify justify;
        uint16_t flags;
        int width;
    } cases[] = {
        {"Short", kADMLeftJustify, 0, 200},
        {"Short", kADMRightJustify, 0, 200},
        {"Short", kADMCenterJustify, 0, 200},
        {"Short", kADMLeftJustify, kKeepWidthFlag, 200},
        {"A caption far too long to fit in the width that this row allows", kADMLeftJustify, 0, 60},
    };
    for (const Case& c : cases) {
        // Every case starts at x 20 with its own width, at y 40 to 56.
        const ADMRect bounds{20, 40, 20 + c.width, 56};
        ADMItemRef item =
            sADMDialog->CreateItem(dialog, kADMUniqueItemID, kADMTextStaticType, &bounds, nullptr, nullptr);
        sADMItem->SetBoundsRect(item, &bounds);
        sADMItem->SetText(item, c.text);
        sADMItem->SetJustify(item, c.justify);
        const int need = TextWidth(dialog, item);
        AdjustBounds(item, kADMTextStaticType, c.flags);
        ADMRect b{};
        sADMItem->GetBoundsRect(item, &b);
        // Text wider than the row keeps the row's width, switches to the small font, and moves its
        // top down from 40 to 42.
        if (need > c.width) {
            EXPECT_EQ(sADMItem->GetFont(item), kADMSmallFont) << c.text;
            EXPECT_EQ(b.top, 42) << c.text;
            EXPECT_EQ(b.right - b.left, c.width) << c.text;
        } else if (c.flags & kKeepWidthFlag) {
            EXPECT_EQ(b.left, 20);
            EXPECT_EQ(b.right, 20 + c.width);
        } else {
            EXPECT_NE(sADMItem->GetFont(item), kADMSmallFont);
            EXPECT_NEAR(b.right - b.left, need, 1) << c.justify;
            if (c.justify == kADMLeftJustify) {
                EXPECT_EQ(b.left, 20);
            } else if (c.justify == kADMRightJustify) {
                EXPECT_EQ(b.right, 20 + c.width);
            } else {
                EXPECT_NEAR((b.left + b.right) / 2.0, 20 + c.width / 2.0, 1.0);
            }
        }
    }
}

TEST_F(LayoutDialogs, BoxesNarrowToTheirCaptionButPushButtonsKeepTheirWidth)
{
    ADMDialogRef dialog = EmptyDialog();
    // The row is 300 pixels wide, much wider than the caption "Mirror".
    const ADMRect bounds{10, 10, 310, 26};
    for (const char* type : {kADMTextCheckBoxType, kADMTextRadioButtonType, kADMTextPushButtonType}) {
        ADMItemRef item = sADMDialog->CreateItem(dialog, kADMUniqueItemID, type, &bounds, nullptr, nullptr);
        sADMItem->SetBoundsRect(item, &bounds);
        sADMItem->SetText(item, "Mirror");
        AdjustBounds(item, type, 0);
        ADMRect b{};
        sADMItem->GetBoundsRect(item, &b);
        if (IsType(type, kADMTextPushButtonType)) {
            EXPECT_EQ(b.right, 310);
        } else {
            // Narrowed to its caption, with room for the toolkit's mark (26 pixels and its spacing) beside it.
            EXPECT_LT(b.right, 310) << type;
            EXPECT_GE(b.right - b.left, TextWidth(dialog, item) + 26) << type;
            // The width allows the 26-pixel mark plus up to 6 pixels of spacing.
            EXPECT_LE(b.right - b.left, TextWidth(dialog, item) + 32) << type;
        }
        EXPECT_NE(sADMItem->GetFont(item), kADMSmallFont) << type;
    }
    // A caption wider than its row keeps the row and takes the small font.
    const ADMRect narrow{10, 40, 40, 56};
    ADMItemRef box = sADMDialog->CreateItem(dialog, kADMUniqueItemID, kADMTextCheckBoxType, &narrow, nullptr, nullptr);
    sADMItem->SetBoundsRect(box, &narrow);
    sADMItem->SetText(box, "Read the sheet size from the plotter");
    AdjustBounds(box, kADMTextCheckBoxType, 0);
    EXPECT_EQ(sADMItem->GetFont(box), kADMSmallFont);
    ADMRect b{};
    sADMItem->GetBoundsRect(box, &b);
    EXPECT_EQ(b.right, 40);
}

TEST_F(LayoutDialogs, ListBoxesShowWholeEntries)
{
    ADMDialogRef dialog = EmptyDialog();
    // Each pair gives a requested height and the height AdjustBounds must leave, so that the list
    // shows only whole entries.
    for (auto [height, expected] : {std::pair{74, 61}, std::pair{112, 99}, std::pair{25, 23}, std::pair{175, 156}}) {
        const ADMRect bounds{10, 10, 200, 10 + height};
        ADMItemRef item = sADMDialog->CreateItem(dialog, kADMUniqueItemID, kADMListBoxType, &bounds, nullptr, nullptr);
        sADMItem->SetBoundsRect(item, &bounds);
        AdjustBounds(item, kADMListBoxType, 0);
        ADMRect b{};
        sADMItem->GetBoundsRect(item, &b);
        EXPECT_EQ(b.bottom - b.top, expected) << height;
    }
}

TEST_F(LayoutDialogs, MakeDialogGivesItemsTheirTextsPicturesAndStyles)
{
    ADMDialogRef dialog = Build({kCaution2DlgID, -1});
    char text[256] = {};
    sADMItem->GetText(sADMDialog->GetItem(dialog, 1), text, sizeof text);
    EXPECT_STREQ(text, Tag2Msg("<kOKButton>"));
    // Item 5 uses the same picture for its normal, selected and disabled states.
    EXPECT_EQ(sADMItem->GetPictureID(sADMDialog->GetItem(dialog, 5)), 132);
    EXPECT_EQ(sADMItem->GetSelectedPictureID(sADMDialog->GetItem(dialog, 5)), 132);
    EXPECT_EQ(sADMItem->GetDisabledPictureID(sADMDialog->GetItem(dialog, 5)), 132);

    ADMDialogRef plot = Build({kPlotDlgLeftID, kPlotDlgID, -1});
    ADMItemRef zoom = sADMDialog->GetItem(plot, 175);
    sADMItem->GetTipString(zoom, text, sizeof text);
    EXPECT_STREQ(text, Tag2Msg("<kZoomSheetSizeTip>"));
    EXPECT_EQ(sADMItem->GetJustify(sADMDialog->GetItem(plot, 82)), kADMRightJustify);
    // Item 58 of the plot dialog must carry style 4 from its row.
    EXPECT_EQ(sADMItem->GetItemStyle(sADMDialog->GetItem(plot, 58)), 4);
}

TEST_F(LayoutDialogs, ResizeMovesEveryItemByItsAnchor)
{
    for (int id : {kPlotDlgLeftID, kPlotDlgRightID, kCQOutputDlgID}) {
        const std::vector<int> layouts = id == kCQOutputDlgID ? std::vector<int>{id, -1} : LayoutsOf(id);
        ADMDialogRef dialog = Build(layouts);
        ADMPoint delta{120, 60};
        // Every layout of the dialog is resized with the same delta, and layout ids below zero
        // (the -1 terminator) are skipped.
        for (int layoutID : layouts) {
            if (layoutID >= 0) {
                ASSERT_EQ(WithExceptionFrame([&] { ResizeDialog(dialog, layoutID, &delta); }), 0);
            }
        }
        for (int layoutID : layouts) {
            const DialogLayout* layout = FindDialogLayout(layoutID);
            if (layout == nullptr)
                continue;
            for (int i = 0; i < layout->rowCount; ++i) {
                const DialogLayoutItem& row = layout->rows[i];
                // Texts, lists and zero-width rows are skipped. Texts and lists are trimmed after
                // the move, so their bounds cannot be predicted from the row alone.
                if (row.textTag[0] != '\0' || IsType(row.itemType, kADMListBoxType) || row.width == 0)
                    continue;  // texts and lists are trimmed after the move
                ADMRect expected{row.left, row.top, row.left + row.width, row.top + row.height};
                // The expected bounds are the row's own rectangle moved by ApplyResizeAnchor with
                // the same delta, so the test checks that building and then resizing matches the
                // anchor rules.
                ApplyResizeAnchor(&expected, row.resizeAnchor, delta.x, delta.y);
                ADMRect b{};
                sADMItem->GetBoundsRect(sADMDialog->GetItem(dialog, row.itemID), &b);
                EXPECT_EQ(b.left, expected.left) << layoutID << "/" << row.itemID;
                EXPECT_EQ(b.top, expected.top) << layoutID << "/" << row.itemID;
                EXPECT_EQ(b.right, expected.right) << layoutID << "/" << row.itemID;
                EXPECT_EQ(b.bottom, expected.bottom) << layoutID << "/" << row.itemID;
            }
        }
    }
}

TEST_F(LayoutDialogs, TilingLayoutMovesTheTurnAndMoveButtons)
{
    ADMDialogRef dialog = Build({kPlotDlgLeftID, kPlotDlgID, -1});
    // TilingLayout reaches the items through g->plotItemRef, so the slots for ids
    // 1..kPlotItemCount are filled from the built dialog first.
    for (int id = 1; id <= kPlotItemCount; ++id)
        g->plotItemRef[id - 1] = sADMDialog->GetItem(dialog, id);
    auto top = [&](int id) {
        ADMRect b{};
        sADMItem->GetBoundsRect(g->plotItemRef[id - 1], &b);
        return b.top;
    };
    const int turnTop = top(59), moveCaptionTop = top(70), fitTop = top(71);
    g->plotDlgMode = 3;  // the tile list
    TilingLayout();
    // In mode 3, items 59 and 70 move down by 30 pixels while item 71 stays where it was.
    EXPECT_EQ(top(59), turnTop + 30);
    EXPECT_EQ(top(70), moveCaptionTop + 30);
    EXPECT_EQ(top(71), fitTop);
    ADMPoint none{0, 0};
    // A zero resize rebuilds the positions from the rows, and the mode 3 offset must be applied
    // again afterwards.
    ResizeDialog(dialog, kPlotDlgID, &none);  // re-laid from the rows, then moved for the tile list again
    EXPECT_EQ(top(59), turnTop + 30);
    g->plotDlgMode = 0;
    TilingLayout();
    EXPECT_EQ(top(59), turnTop);
    // The refs are cleared before TearDown destroys the dialog, so g holds no refs to it after the
    // test.
    std::fill(std::begin(g->plotItemRef), std::end(g->plotItemRef), nullptr);
}

// Entry ids and texts of a popup, and the id of its selected entry (0 for none).
struct PopupState {
    std::vector<int> ids;
    std::vector<std::string> texts;
    int selected = 0;
};

// Reads the entries in list order. If several entries are selected, the last one wins; with none
// selected, selected stays 0.
PopupState ReadPopup(ADMItemRef item)
{
    PopupState state;
    ADMListRef list = sADMItem->GetList(item);
    for (int i = 0; i < sADMList->NumberOfEntries(list); ++i) {
        ADMEntryRef entry = sADMList->IndexEntry(list, i);
        char text[128] = {};
        sADMEntry->GetText(entry, text, sizeof text);
        state.ids.push_back(sADMEntry->GetID(entry));
        state.texts.push_back(text);
        if (sADMEntry->IsSelected(entry))
            state.selected = sADMEntry->GetID(entry);
    }
    return state;
}

TEST_F(LayoutDialogs, PopupInitFillsFromTheTablesAndSelectsTheSetting)
{
    ADMDialogRef dialog = EmptyDialog();
    const ADMRect bounds{10, 10, 210, 34};
    ADMItemRef popup = sADMDialog->CreateItem(dialog, 40, kADMPopupListType, &bounds, nullptr, nullptr);

    // Japanese: no W6L, the two other plotters after a third separator; separators keep their ids.
    std::snprintf(g->language, sizeof g->language, "%s", "JAPANESE");
    // With JAPANESE the ids skip 9, 14 and 20. Selecting by the tag "<kBW3Cut>" must pick entry
    // 16, and the call returns 0.
    EXPECT_EQ(PopupInit(dialog, 40, "<kBW3Cut>", kMachinePopup, 1), 0);
    PopupState state = ReadPopup(popup);
    EXPECT_EQ(state.ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19, 21, 22}));
    EXPECT_EQ(state.selected, 16);
    std::snprintf(g->language, sizeof g->language, "%s", "ENGLISH");
    PopupInit(dialog, 40, Tag2Msg("<kRZW6L>"), kMachinePopup, 1);  // a shown text matches as well as its tag
    state = ReadPopup(popup);
    // The English list has 18 entries. The fifth shows the W6L text and is selected by its id 5.
    EXPECT_EQ(state.ids.size(), 18u);
    EXPECT_EQ(state.texts[4], Tag2Msg("<kRZW6L>"));
    EXPECT_EQ(state.selected, 5);

    // Without refill the entries stay and only the selection follows the setting.
    PopupInit(dialog, 40, "<kStepSizeText>", kBaudratePopup, 0);
    EXPECT_EQ(ReadPopup(popup).ids.size(), 18u);

    PopupInit(dialog, 40, "9600bps", kBaudratePopup, 1);
    state = ReadPopup(popup);
    // The baud popup holds five rates; "9600bps" is the third entry and is selected by its id 3.
    EXPECT_EQ(state.texts, (std::vector<std::string>{"38400bps", "19200bps", "9600bps", "4800bps", "2400bps"}));
    EXPECT_EQ(state.selected, 3);

    // A stored port that is no longer there falls back to the first port; other popups select nothing.
    PopupInit(dialog, 40, "", kPortPopup, 1);
    // With refill 1 and no stored port, the test expects the port list to come back empty under
    // the harness.
    EXPECT_TRUE(ReadPopup(popup).ids.empty());
    ADMListRef list = sADMItem->GetList(popup);
    for (const char* name : {"/dev/ttyUSB0", "/dev/ttyUSB1"}) {
        ADMEntryRef entry = sADMEntry->Create(list);
        sADMEntry->SetText(entry, name);
        // Each new entry is counted already when its id is set, giving ids 1 and 2.
        sADMEntry->SetID(entry, sADMList->NumberOfEntries(list));
    }
    // "/dev/ttyS9" is not in the list, so the first port (id 1) is selected.
    PopupInit(dialog, 40, "/dev/ttyS9", kPortPopup, 0);
    EXPECT_EQ(ReadPopup(popup).selected, 1);
    PopupInit(dialog, 40, "/dev/ttyUSB1", kPortPopup, 0);
    EXPECT_EQ(ReadPopup(popup).selected, 2);

    // Unknown kinds raise and leave the list as it is.
    for (short kind : {127, 137, 139, 148, 161, 163, 167, 169, 174, 180}) {
        EXPECT_EQ(WithExceptionFrame([&] { PopupInit(dialog, 40, "", kind, 1); }), kUnknownErr) << kind;
        EXPECT_EQ(ReadPopup(popup).ids.size(), 2u) << kind;
    }
}

}  // namespace
