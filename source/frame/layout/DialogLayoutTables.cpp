// The dialog layout tables: one table of item rows per dialog, with its caption and size.
// One item row a line, however long, so that rows compare at a glance:
// clang-format off
#include "DialogLayout.h"

#include <cstddef>

namespace {

// Dialog-manager item type names, shortened for the tables.
constexpr const char* kST = "ADM Text Static Type";
// Each name is compared with the dialog manager's type constants by strcmp (SameType in the
// builder), so the exact spelling decides how MakeDialog and AdjustBounds treat a row. Push
// buttons get caption and justification. AdjustButtonText measures the caption in the default font
// plus 28 pixels and counts 12-pixel lines. It never moves or resizes a button; it only switches
// the button to the small font when the caption does not fit. A 100-wide, 21-high button (one
// line) whose caption measures 80 goes small, since 108 > 100.
constexpr const char* kPB = "ADM Text Push Button Type";
// Check boxes get caption and justification. When caption plus 28 fits, AdjustButtonText cuts the
// row's right edge to that width unless adjustFlags bit 0 is set: a 152-wide box whose caption
// measures 100 ends 128 wide. A 16- or 22-high box counts one 12-pixel line and goes to the small
// font once caption plus 28 exceeds its width. A 28-high box counts two lines, so it takes twice
// that width.
constexpr const char* kCB = "ADM Text Check Box Type";
// Radio buttons are trimmed exactly as check boxes are. They are cut to caption plus 28 pixels
// when that is narrower, keep the row's width when adjustFlags bit 0 is set (as on the
// plot-parameter layout's row 24), and switch to the small font when the caption does not fit the
// counted lines.
constexpr const char* kRB = "ADM Text Radio Button Type";
// Edit fields get their text and justification at build, but AdjustBounds has no branch for them.
// An edit row therefore keeps its table bounds after MakeDialog and, with its anchor applied,
// after ResizeDialog.
constexpr const char* kED = "ADM Text Edit Type";
// Not a text type for MakeDialog, so the row gets no text or justification, and AdjustBounds
// leaves it alone. ResizeDialog lays its two children from the moved bounds: the plot layout's row
// 178 (108..188 × 493..515) gets child 3 at 108..175 × 493..516 and child 4 at 173..188 ×
// 494..515, both then shifted by dy through anchor 3.
constexpr const char* kEP = "ADM Text Edit Popup Type";
// Frames take their style from option and a caption from the tag. AdjustButtonText measures a
// frame's caption against a height of 16, one 12-pixel line, whatever the row's height, and never
// resizes a frame. It only switches to the small font when caption plus 28 is wider than the
// frame, e.g. a 194-wide frame whose caption measures 170. Every frame one pixel wide or high in
// these tables has an empty tag.
constexpr const char* kFR = "ADM Frame Type";
// Scroll bars get bounds only: no text and no trimming. On the resizable layouts the vertical ones
// use anchor 8 (move right, grow down) and the horizontal ones anchor 6 (grow right, move down),
// so they follow the view's right and bottom edges as the dialog grows.
constexpr const char* kSC = "ADM Scrollbar Type";
// For static pictures, option is set as the picture id for the normal, selected and disabled
// states alike, and the tag, through Tag2Msg, becomes the tool tip. AdjustBounds has no branch for
// picture items, so they keep their table bounds at build and, anchors aside, at resize.
constexpr const char* kPI = "ADM Picture Static Type";
// Picture push buttons are built as static pictures are. Rows whose option is 0 get picture id 0
// in all three states from MakeDialog.
constexpr const char* kPP = "ADM Picture Push Button Type";
// Picture radio buttons are built as static pictures are: picture id from option in all three
// states, tool tip from the tag, and table bounds kept.
constexpr const char* kPR = "ADM Picture Radio Button Type";
// Popup lists get bounds only; MakeDialog sets neither text nor picture, and AdjustBounds leaves
// them untouched.
constexpr const char* kPO = "ADM Popup List Type";
// Spin edits get bounds only at build. ResizeDialog lays their three children from the moved
// bounds. For the plot layout's row 15 (571..655 × 77..95, height 18), child 3 covers 585..655 ×
// 77..95, child 1 covers 572..587 × 78..87 and child 2 covers 572..587 × 86..94, each then shifted
// by dx through anchor 2.
constexpr const char* kSE = "ADM Spin Edit Type";
// List boxes get 19-pixel entries. AdjustListBox cuts (height − 6) mod 19 + 2 from the bottom of
// any row at least 6 high, leaving 19k + 4 pixels for k = (height − 6) / 19. A 74-high row ends 61
// high (k = 3), a 112-high row ends 99 high (k = 5) and a 175-high row ends 156 high (k = 8).
constexpr const char* kLB = "ADM List Box Type";
// User items get bounds only; MakeDialog sets no text and AdjustBounds has no branch for them, so
// only anchors change them on resize.
constexpr const char* kUS = "ADM User Type";
// Sliders get bounds only, like user items; the cut-preview layout's row 29 notes the height they
// need.
constexpr const char* kSL = "ADM Slider Type";

// Number of rows before the end row (item id -1).
template <size_t N>
constexpr int32_t CountRows(const DialogLayoutItem (&rows)[N])
{
    // The first row with id -1 gives the count, so the count excludes END_ROW and stops there even
    // if rows followed it.
    for (size_t i = 0; i < N; ++i)
        if (rows[i].itemID == -1)
            return static_cast<int32_t>(i);
    // Reached only for a table without an end row; -1 then fails the static_assert after that
    // table at compile time.
    return -1;
}

// Item id -1 stops the row loops of MakeDialog and ResizeDialog before CreateItem or GetItem is
// called for it, so the end row's other fields are never read.
#define END_ROW {.itemID = -1, .left = 0, .top = 0, .width = 0, .height = 0, .itemType = "", .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0}

// 0 kPlotDlgLeftID: <kPlotDlgCaption>, 794 x 534
constexpr DialogLayoutItem sPlotDlg_Left[] = {
    {.itemID = 1, .left = 0, .top = 0, .width = 0, .height = 0, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 172, .left = 75, .top = 79, .width = 284, .height = 400, .itemType = kUS, .resizeAnchor = 4, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 171, .left = 61, .top = 79, .width = 14, .height = 400, .itemType = kUS, .resizeAnchor = 7, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 170, .left = 76, .top = 479, .width = 284, .height = 14, .itemType = kUS, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// ResizeDialog accepts id 0. Row 171 sits flush left of row 172 (61..75, then 75..359) and only
// grows down (anchor 7). Row 172 grows right and down (anchor 4), and row 170 grows right and
// moves down (anchor 6). For a delta of 100 × 60, row 172 becomes 75..459 × 79..539, row 171
// becomes 61..75 × 79..539 and row 170 becomes 76..460 × 539..553. Row 1 is a push button of zero
// size at the origin.
static_assert(CountRows(sPlotDlg_Left) == 4);

// 1 kPlotDlgRightID: <kPlotDlgCaption>, 794 x 534
constexpr DialogLayoutItem sPlotDlg_Right[] = {
    {.itemID = 1, .left = 0, .top = 0, .width = 0, .height = 0, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 172, .left = 61, .top = 79, .width = 284, .height = 400, .itemType = kUS, .resizeAnchor = 4, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 171, .left = 345, .top = 79, .width = 14, .height = 400, .itemType = kUS, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 170, .left = 61, .top = 479, .width = 284, .height = 14, .itemType = kUS, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
static_assert(CountRows(sPlotDlg_Right) == 4);

// 2 kPlotDlgID: <kPlotDlgCaption>, 794 x 534
constexpr DialogLayoutItem sPlotDlg[] = {
    {.itemID = 2, .left = 182, .top = 21, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 183, .left = 180, .top = 38, .width = 108, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 1, .adjustFlags = 0},
    {.itemID = 184, .left = 290, .top = 3, .width = 50, .height = 50, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 166, .left = 10, .top = 80, .width = 32, .height = 32, .itemType = kPR, .resizeAnchor = 0, .textTag = "<kPlotArrowToolTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 167, .left = 10, .top = 120, .width = 32, .height = 32, .itemType = kPR, .resizeAnchor = 0, .textTag = "<kPlotDirectArrowToolTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 168, .left = 10, .top = 160, .width = 32, .height = 32, .itemType = kPR, .resizeAnchor = 0, .textTag = "<kPlotHandToolTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 169, .left = 10, .top = 200, .width = 32, .height = 32, .itemType = kPR, .resizeAnchor = 0, .textTag = "<kPlotZoomToolTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 185, .left = 10, .top = 485, .width = 32, .height = 32, .itemType = kPP, .resizeAnchor = 3, .textTag = "<kSettingMenuText>", .option = 0, .adjustFlags = 0},
    {.itemID = 174, .left = 359, .top = 79, .width = 16, .height = 415, .itemType = kSC, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 173, .left = 221, .top = 493, .width = 139, .height = 16, .itemType = kSC, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 175, .left = 60, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomSheetSizeTip>", .option = 321, .adjustFlags = 0},
    {.itemID = 176, .left = 76, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomSheetWidthTip>", .option = 322, .adjustFlags = 0},
    {.itemID = 177, .left = 92, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomObjectSizeTip>", .option = 323, .adjustFlags = 0},
    {.itemID = 187, .left = 191, .top = 497, .width = 10, .height = 7, .itemType = kPI, .resizeAnchor = 3, .textTag = "", .option = 462, .adjustFlags = 0},
    {.itemID = 186, .left = 204, .top = 496, .width = 16, .height = 9, .itemType = kPI, .resizeAnchor = 3, .textTag = "", .option = 461, .adjustFlags = 0},
    {.itemID = 178, .left = 108, .top = 493, .width = 80, .height = 22, .itemType = kEP, .resizeAnchor = 3, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 179, .left = 52, .top = 56, .width = 333, .height = 15, .itemType = kUS, .resizeAnchor = 5, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 180, .left = 52, .top = 71, .width = 1, .height = 448, .itemType = kFR, .resizeAnchor = 7, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 181, .left = 385, .top = 71, .width = 1, .height = 448, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 182, .left = 52, .top = 519, .width = 333, .height = 1, .itemType = kFR, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 450, .top = 12, .width = 40, .height = 40, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 425, .top = 52, .width = 95, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kInitialText>", .option = 1, .adjustFlags = 0},
    {.itemID = 7, .left = 545, .top = 12, .width = 40, .height = 40, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 516, .top = 52, .width = 102, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kSheetSizeText>", .option = 1, .adjustFlags = 0},
    {.itemID = 9, .left = 635, .top = 2, .width = 50, .height = 50, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 617, .top = 52, .width = 95, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kPlotText>", .option = 1, .adjustFlags = 0},
    {.itemID = 11, .left = 735, .top = 12, .width = 40, .height = 40, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 716, .top = 52, .width = 78, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kEndText>", .option = 1, .adjustFlags = 0},
    {.itemID = 3, .left = 619, .top = 36, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 4, .left = 529, .top = 36, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 58, .left = 391, .top = 64, .width = 397, .height = 183, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 18, .left = 399, .top = 96, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 36, .left = 399, .top = 156, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 47, .left = 399, .top = 197, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 53, .left = 399, .top = 219, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 13, .left = 419, .top = 78, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kSheetText>", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 419, .top = 99, .width = 136, .height = 17, .itemType = kST, .resizeAnchor = 2, .textTag = "<kOriginText>", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 419, .top = 119, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kObjectSizeText>", .option = 0, .adjustFlags = 0},
    {.itemID = 29, .left = 419, .top = 138, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kScaleText>", .option = 0, .adjustFlags = 0},
    {.itemID = 37, .left = 419, .top = 160, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kCountText>", .option = 0, .adjustFlags = 0},
    {.itemID = 42, .left = 419, .top = 179, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kMarginText>", .option = 0, .adjustFlags = 0},
    {.itemID = 48, .left = 419, .top = 200, .width = 136, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kFrameCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 571, .top = 77, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 682, .top = 77, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 571, .top = 99, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 682, .top = 99, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 571, .top = 118, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 682, .top = 118, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 31, .left = 571, .top = 137, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 33, .left = 682, .top = 137, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 39, .left = 571, .top = 159, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 41, .left = 682, .top = 159, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 44, .left = 571, .top = 178, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 46, .left = 682, .top = 178, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 50, .left = 571, .top = 200, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 52, .left = 682, .top = 200, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 55, .left = 571, .top = 222, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 57, .left = 682, .top = 222, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 558, .top = 82, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 20, .left = 558, .top = 104, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 25, .left = 558, .top = 123, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 30, .left = 558, .top = 142, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 38, .left = 558, .top = 166, .width = 9, .height = 5, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 43, .left = 558, .top = 186, .width = 9, .height = 5, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 49, .left = 558, .top = 207, .width = 9, .height = 5, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 54, .left = 558, .top = 225, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 16, .left = 670, .top = 82, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 22, .left = 670, .top = 104, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 27, .left = 670, .top = 123, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 32, .left = 670, .top = 142, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 40, .left = 670, .top = 165, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 45, .left = 670, .top = 184, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 51, .left = 670, .top = 205, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 56, .left = 670, .top = 225, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 34, .left = 659, .top = 127, .width = 10, .height = 2, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 133, .adjustFlags = 0},
    {.itemID = 35, .left = 659, .top = 146, .width = 10, .height = 2, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 133, .adjustFlags = 0},
    {.itemID = 59, .left = 429, .top = 267, .width = 50, .height = 50, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 60, .left = 410, .top = 317, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTurnText>", .option = 1, .adjustFlags = 0},
    {.itemID = 61, .left = 528, .top = 277, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 62, .left = 539, .top = 277, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 63, .left = 550, .top = 277, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 64, .left = 528, .top = 288, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 65, .left = 539, .top = 288, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 66, .left = 550, .top = 288, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 67, .left = 528, .top = 299, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 68, .left = 539, .top = 299, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 69, .left = 550, .top = 299, .width = 11, .height = 11, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 70, .left = 500, .top = 317, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kMoveText>", .option = 1, .adjustFlags = 0},
    {.itemID = 71, .left = 612, .top = 271, .width = 45, .height = 45, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 72, .left = 590, .top = 317, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kFitText>", .option = 1, .adjustFlags = 0},
    {.itemID = 73, .left = 702, .top = 271, .width = 45, .height = 45, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 74, .left = 680, .top = 317, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kOriginalLayoutText>", .option = 1, .adjustFlags = 0},
    {.itemID = 75, .left = 412, .top = 337, .width = 152, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kMirrorCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 76, .left = 412, .top = 353, .width = 152, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kChainCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 77, .left = 412, .top = 369, .width = 152, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kOriginLockCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 79, .left = 564, .top = 338, .width = 141, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kCenterMarkCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 80, .left = 564, .top = 354, .width = 141, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kCornerMarkCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 78, .left = 729, .top = 360, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 81, .left = 705, .top = 338, .width = 65, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 82, .left = 564, .top = 380, .width = 59, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kUnitText>", .option = 2, .adjustFlags = 0},
    {.itemID = 83, .left = 624, .top = 377, .width = 85, .height = 24, .itemType = kPO, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 84, .left = 420, .top = 270, .width = 120, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kTileMakeButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 85, .left = 420, .top = 301, .width = 166, .height = 16, .itemType = kRB, .resizeAnchor = 2, .textTag = "<kTileAllRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 86, .left = 420, .top = 322, .width = 166, .height = 16, .itemType = kRB, .resizeAnchor = 2, .textTag = "<kTileSelectRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 87, .left = 587, .top = 303, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 88, .left = 600, .top = 298, .width = 74, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 89, .left = 679, .top = 303, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 90, .left = 691, .top = 298, .width = 74, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 91, .left = 600, .top = 322, .width = 160, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kTileShowSizeCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 92, .left = 400, .top = 347, .width = 105, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTileOverlapText>", .option = 2, .adjustFlags = 0},
    {.itemID = 93, .left = 516, .top = 345, .width = 64, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 94, .left = 580, .top = 347, .width = 121, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTileBuildOrderText>", .option = 2, .adjustFlags = 0},
    {.itemID = 95, .left = 704, .top = 345, .width = 32, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 96, .left = 738, .top = 344, .width = 19, .height = 19, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 210, .adjustFlags = 0},
    {.itemID = 97, .left = 399, .top = 370, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 98, .left = 404, .top = 382, .width = 111, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kTileMarkCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 99, .left = 516, .top = 379, .width = 64, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 100, .left = 580, .top = 382, .width = 121, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTileCutMarginText>", .option = 2, .adjustFlags = 0},
    {.itemID = 101, .left = 711, .top = 379, .width = 64, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 102, .left = 417, .top = 274, .width = 158, .height = 22, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kTomboOnButtonName>", .option = 0, .adjustFlags = 0},
    {.itemID = 103, .left = 590, .top = 268, .width = 190, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTomboSizeText>", .option = 0, .adjustFlags = 1},
    {.itemID = 104, .left = 538, .top = 302, .width = 208, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTomboInfoTitleText>", .option = 1, .adjustFlags = 0},
    {.itemID = 105, .left = 410, .top = 324, .width = 120, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTomboPlotterText>", .option = 1, .adjustFlags = 0},
    {.itemID = 110, .left = 410, .top = 348, .width = 120, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTomboDataText>", .option = 1, .adjustFlags = 0},
    {.itemID = 115, .left = 410, .top = 370, .width = 120, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTomboReviseText>", .option = 1, .adjustFlags = 0},
    {.itemID = 106, .left = 538, .top = 327, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 111, .left = 538, .top = 351, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 116, .left = 538, .top = 373, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 107, .left = 551, .top = 324, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***mm", .option = 0, .adjustFlags = 1},
    {.itemID = 112, .left = 551, .top = 348, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***mm", .option = 0, .adjustFlags = 1},
    {.itemID = 117, .left = 551, .top = 370, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***%", .option = 0, .adjustFlags = 1},
    {.itemID = 108, .left = 650, .top = 327, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 113, .left = 650, .top = 351, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 118, .left = 650, .top = 373, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 109, .left = 662, .top = 324, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***mm", .option = 0, .adjustFlags = 1},
    {.itemID = 114, .left = 662, .top = 348, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***mm", .option = 0, .adjustFlags = 1},
    {.itemID = 119, .left = 662, .top = 370, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "***%", .option = 0, .adjustFlags = 1},
    {.itemID = 120, .left = 590, .top = 286, .width = 190, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kTombo2IDModeCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 121, .left = 399, .top = 304, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 122, .left = 417, .top = 318, .width = 200, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2PatternIDText>", .option = 0, .adjustFlags = 1},
    {.itemID = 123, .left = 417, .top = 314, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "<kTombo2RollRadioTip>", .option = 305, .adjustFlags = 0},
    {.itemID = 124, .left = 451, .top = 314, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "<kTombo2HazaiRadioTip>", .option = 306, .adjustFlags = 0},
    {.itemID = 125, .left = 480, .top = 318, .width = 80, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2RepeatText>", .option = 2, .adjustFlags = 0},
    {.itemID = 126, .left = 598, .top = 324, .width = 9, .height = 5, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 127, .left = 611, .top = 316, .width = 59, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 128, .left = 685, .top = 321, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 129, .left = 697, .top = 316, .width = 59, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 130, .left = 611, .top = 316, .width = 59, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 131, .left = 410, .top = 348, .width = 115, .height = 32, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2SearchText>", .option = 1, .adjustFlags = 0},
    {.itemID = 132, .left = 526, .top = 348, .width = 94, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2FirstSearchText>", .option = 0, .adjustFlags = 0},
    {.itemID = 133, .left = 631, .top = 345, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 300, .adjustFlags = 0},
    {.itemID = 134, .left = 656, .top = 345, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 301, .adjustFlags = 0},
    {.itemID = 135, .left = 681, .top = 345, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 302, .adjustFlags = 0},
    {.itemID = 136, .left = 706, .top = 345, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 303, .adjustFlags = 0},
    {.itemID = 137, .left = 731, .top = 345, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 304, .adjustFlags = 0},
    {.itemID = 138, .left = 526, .top = 372, .width = 94, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2SecondSearchText>", .option = 0, .adjustFlags = 0},
    {.itemID = 139, .left = 631, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 300, .adjustFlags = 0},
    {.itemID = 140, .left = 656, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 301, .adjustFlags = 0},
    {.itemID = 141, .left = 681, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 302, .adjustFlags = 0},
    {.itemID = 142, .left = 706, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 303, .adjustFlags = 0},
    {.itemID = 143, .left = 731, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 304, .adjustFlags = 0},
    {.itemID = 144, .left = 590, .top = 286, .width = 190, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kTombo2SizeAdjustCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 145, .left = 417, .top = 318, .width = 154, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2CutAreaNumborText>", .option = 0, .adjustFlags = 0},
    {.itemID = 146, .left = 571, .top = 316, .width = 59, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 147, .left = 417, .top = 343, .width = 170, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kTombo2ReverseModeCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 148, .left = 432, .top = 365, .width = 235, .height = 16, .itemType = kRB, .resizeAnchor = 2, .textTag = "<kTombo2TomboCutRadioButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 149, .left = 432, .top = 383, .width = 235, .height = 16, .itemType = kRB, .resizeAnchor = 2, .textTag = "<kTombo2ReverseCutRadioButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 150, .left = 625, .top = 348, .width = 155, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTombo2SearchText>", .option = 1, .adjustFlags = 0},
    {.itemID = 151, .left = 668, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 414, .adjustFlags = 0},
    {.itemID = 152, .left = 693, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 410, .adjustFlags = 0},
    {.itemID = 153, .left = 718, .top = 370, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 2, .textTag = "", .option = 411, .adjustFlags = 0},
    {.itemID = 154, .left = 397, .top = 245, .width = 384, .height = 15, .itemType = kUS, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 155, .left = 397, .top = 260, .width = 1, .height = 145, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 156, .left = 781, .top = 260, .width = 1, .height = 145, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 157, .left = 397, .top = 405, .width = 384, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 163, .left = 404, .top = 440, .width = 370, .height = 74, .itemType = kLB, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 164, .left = 404, .top = 440, .width = 0, .height = 0, .itemType = kUS, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 158, .left = 397, .top = 411, .width = 384, .height = 15, .itemType = kUS, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 159, .left = 397, .top = 426, .width = 1, .height = 93, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 160, .left = 781, .top = 426, .width = 1, .height = 93, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 161, .left = 397, .top = 519, .width = 384, .height = 1, .itemType = kFR, .resizeAnchor = 1, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 162, .left = 765, .top = 409, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 165, .left = 781, .top = 521, .width = 13, .height = 13, .itemType = kPI, .resizeAnchor = 1, .textTag = "", .option = 180, .adjustFlags = 0},
    END_ROW,
};
// Id 2 is followed by TilingLayout in ResizeDialog, which shifts by 30 the items kept in
// g->plotItemRef for ids 59 to 70 after the loop has put every row back at its table bounds. Rows
// 179 to 182 enclose 52..386 × 56..520; for a delta of 100 × 60, row 181 moves to x 485..486, row
// 182 drops to y 579 spanning 52..485, and row 180 grows to 579. Every anchor-2 row moves right by
// dx. List row 163 moves right and grows, and at dy 60 its 134 pixels trim to 118. Rows 103, 107,
// 109, 112, 114, 117, 119 and 122 keep their width.
static_assert(CountRows(sPlotDlg) == 183);

// 3 kHeadMoveDlgID: <kHeadMoveDlgCaption>, 348 x 177
constexpr DialogLayoutItem sHeadMoveDlg[] = {
    {.itemID = 1, .left = 229, .top = 141, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 119, .top = 141, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 34, .top = 16, .width = 202, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 34, .top = 46, .width = 202, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 257, .top = 16, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 257, .top = 46, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 18, .top = 81, .width = 322, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kHeadMoveRenewalCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 14, .top = 22, .width = 13, .height = 7, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 130, .adjustFlags = 0},
    {.itemID = 9, .left = 16, .top = 49, .width = 7, .height = 13, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 131, .adjustFlags = 0},
    {.itemID = 10, .left = 241, .top = 18, .width = 12, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "+", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 241, .top = 47, .width = 12, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "+", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 32, .top = 98, .width = 285, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kHeadMoveRenewalText>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Like every layout but the launcher's, this one is centred. MakeDialog sets the local rect to 348
// × 177, then shifts the bounds by the difference of the centres, using integer halves. If the
// bounds read back as 100..448 × 100..277 on a 0..1920 × 0..1080 workspace, dx = 960 − 274 = 686
// and dy = 540 − 188 = 352, placing the dialog at 786..1134 × 452..629. ResizeDialog rejects id 3
// with kUnknownErr. Check box 7 (322 wide) is cut to its caption plus 28 when that is narrower.
static_assert(CountRows(sHeadMoveDlg) == 12);

// 4 kProgressDlgID: <kProgressDlgCaption>, 398 x 94
constexpr DialogLayoutItem sProgressDlg[] = {
    {.itemID = 1, .left = 282, .top = 61, .width = 97, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 12, .top = 13, .width = 278, .height = 30, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 10, .top = 64, .width = 261, .height = 15, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Static row 2 is 30 high, so AdjustStaticText counts 31 divided by the measured line height. With
// 14-pixel lines that is 2 lines, letting an unwrapped text up to 556 pixels keep its font. A
// wider text switches to the small font and moves down 2 pixels, and a text under 278 pixels,
// left-justified, has its right edge cut to the text's width. Row 3 is a user item and gets bounds
// only.
static_assert(CountRows(sProgressDlg) == 3);

// 5 kSetupDlgID: <kSettingDlgCaption>, 594 x 414
constexpr DialogLayoutItem sSetupDlg[] = {
    {.itemID = 6, .left = 20, .top = 14, .width = 109, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 147, .adjustFlags = 0},
    {.itemID = 5, .left = 140, .top = 11, .width = 128, .height = 25, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 367, .adjustFlags = 0},
    {.itemID = 1, .left = 484, .top = 378, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 380, .top = 378, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 280, .top = 18, .width = 220, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 514, .top = 18, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "8.4.1", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 220, .top = 80, .width = 260, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 220, .top = 114, .width = 260, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 220, .top = 148, .width = 160, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 220, .top = 182, .width = 260, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 220, .top = 226, .width = 160, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kToolButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 30, .top = 84, .width = 180, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPlotterKindText>", .option = 2, .adjustFlags = 0},
    {.itemID = 9, .left = 30, .top = 118, .width = 180, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPlotterCommandText>", .option = 2, .adjustFlags = 0},
    {.itemID = 11, .left = 30, .top = 152, .width = 180, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kStepSizeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 13, .left = 30, .top = 186, .width = 180, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kApproximationText>", .option = 2, .adjustFlags = 0},
    {.itemID = 16, .left = 30, .top = 78, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPortText>", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 40, .top = 102, .width = 90, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kSerialTypeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 40, .top = 128, .width = 90, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kUSBTypeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 40, .top = 154, .width = 90, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kLANTypeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 46, .left = 140, .top = 180, .width = 150, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kIPAddressCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 140, .top = 98, .width = 300, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 140, .top = 124, .width = 300, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 140, .top = 150, .width = 300, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 45, .left = 300, .top = 178, .width = 140, .height = 20, .itemType = kED, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 31, .left = 30, .top = 208, .width = 380, .height = 126, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 24, .left = 210, .top = 218, .width = 150, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 210, .top = 244, .width = 150, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 210, .top = 270, .width = 150, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 30, .left = 210, .top = 296, .width = 150, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 40, .top = 222, .width = 160, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kBaudrateText>", .option = 2, .adjustFlags = 0},
    {.itemID = 25, .left = 40, .top = 248, .width = 160, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kDataLengthText>", .option = 2, .adjustFlags = 0},
    {.itemID = 27, .left = 40, .top = 274, .width = 160, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kParityText>", .option = 2, .adjustFlags = 0},
    {.itemID = 29, .left = 40, .top = 300, .width = 160, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kHandShakeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 32, .left = 424, .top = 312, .width = 150, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCommTestButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 33, .left = 30, .top = 84, .width = 170, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kInitSheetSizeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 34, .left = 208, .top = 88, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 35, .left = 220, .top = 82, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 36, .left = 294, .top = 84, .width = 16, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "m", .option = 0, .adjustFlags = 0},
    {.itemID = 37, .left = 320, .top = 88, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 38, .left = 334, .top = 82, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 39, .left = 408, .top = 84, .width = 16, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "m", .option = 0, .adjustFlags = 0},
    {.itemID = 41, .left = 50, .top = 162, .width = 400, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kInitDispSheetSizeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 42, .left = 50, .top = 186, .width = 400, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kInitDispSheetWidthRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 43, .left = 50, .top = 210, .width = 400, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kInitDispObjectSizeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 44, .left = 30, .top = 140, .width = 440, .height = 96, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kInitDispTypeText>", .option = 4, .adjustFlags = 0},
    {.itemID = 40, .left = 40, .top = 112, .width = 480, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kInitSheetReadCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 47, .left = 40, .top = 250, .width = 480, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kLayerCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 48, .left = 40, .top = 80, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kOpenPathCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 49, .left = 40, .top = 104, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kLineWidthCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 50, .left = 40, .top = 128, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kOtherCheckCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 51, .left = 40, .top = 152, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboRecogCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 52, .left = 40, .top = 176, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCutConditionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 54, .left = 40, .top = 200, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kMoveToCutLayerCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 53, .left = 40, .top = 80, .width = 520, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kOnlineInfoCheckCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 55, .left = 10, .top = 46, .width = 574, .height = 15, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 56, .left = 10, .top = 61, .width = 1, .height = 303, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 57, .left = 583, .top = 61, .width = 1, .height = 303, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 58, .left = 10, .top = 364, .width = 574, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Rows 7, 8, 16, 33, 48 and 53 all start near top 80, and MakeDialog creates every row, overlaps
// included. Labels 7, 9, 11, 13, 23, 25, 27, 29 and 33 use option 2, right justification, so
// AdjustStaticText keeps their right edge: row 7 (30..210) with a caption measuring 120 ends at
// 90..210. Rows 55 to 58 are a 15-high user strip and three 1-pixel frames closing 10..584 ×
// 46..365. Radio rows 17 to 19 are 90 wide, so captions over 62 pixels go small.
static_assert(CountRows(sSetupDlg) == 58);

// 6 kBWToolSetupDlgID: <kToolSetupDlgCaption>, 785 x 557
constexpr DialogLayoutItem sBWToolSetupDlg[] = {
    {.itemID = 1, .left = 0, .top = 0, .width = 0, .height = 0, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 0, .top = 0, .width = 0, .height = 0, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 28, .width = 220, .height = 112, .itemType = kLB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 20, .top = 10, .width = 220, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kMediaMakeNameText>", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 484, .top = 32, .width = 68, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kToolText>", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 556, .top = 28, .width = 104, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 484, .top = 58, .width = 68, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kSpeedText>", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 556, .top = 56, .width = 60, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 620, .top = 58, .width = 40, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "cm/s", .option = 0, .adjustFlags = 0},
    {.itemID = 16, .left = 484, .top = 82, .width = 68, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPressText>", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 556, .top = 80, .width = 60, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 620, .top = 82, .width = 40, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "g", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 484, .top = 106, .width = 68, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kOffsetText>", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 556, .top = 104, .width = 60, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 620, .top = 106, .width = 40, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "mm", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 474, .top = 10, .width = 194, .height = 124, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kMediaDefaultText>", .option = 4, .adjustFlags = 0},
    {.itemID = 27, .left = 362, .top = 104, .width = 100, .height = 22, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 2, .adjustFlags = 0},
    {.itemID = 54, .left = 366, .top = 107, .width = 92, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kMediaHeaderRepeatText>", .option = 2, .adjustFlags = 1},
    {.itemID = 76, .left = 263, .top = 157, .width = 119, .height = 22, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 2, .adjustFlags = 0},
    {.itemID = 75, .left = 267, .top = 160, .width = 70, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 1, .adjustFlags = 0},
    {.itemID = 77, .left = 343, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 415, .adjustFlags = 0},
    {.itemID = 78, .left = 361, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 416, .adjustFlags = 0},
    {.itemID = 104, .left = 391, .top = 157, .width = 119, .height = 22, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 2, .adjustFlags = 0},
    {.itemID = 103, .left = 395, .top = 160, .width = 70, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 1, .adjustFlags = 0},
    {.itemID = 105, .left = 471, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 415, .adjustFlags = 0},
    {.itemID = 106, .left = 489, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 416, .adjustFlags = 0},
    {.itemID = 132, .left = 520, .top = 157, .width = 119, .height = 22, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 2, .adjustFlags = 0},
    {.itemID = 131, .left = 524, .top = 160, .width = 70, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 1, .adjustFlags = 0},
    {.itemID = 133, .left = 600, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 415, .adjustFlags = 0},
    {.itemID = 134, .left = 618, .top = 160, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 416, .adjustFlags = 0},
    {.itemID = 159, .left = 646, .top = 180, .width = 16, .height = 346, .itemType = kSC, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 161, .left = 676, .top = 180, .width = 96, .height = 96, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 429, .adjustFlags = 0},
    {.itemID = 162, .left = 676, .top = 180, .width = 96, .height = 72, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 463, .adjustFlags = 0},
    {.itemID = 163, .left = 676, .top = 258, .width = 96, .height = 72, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 464, .adjustFlags = 0},
    {.itemID = 164, .left = 676, .top = 336, .width = 96, .height = 72, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 465, .adjustFlags = 0},
    {.itemID = 165, .left = 676, .top = 414, .width = 96, .height = 72, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 466, .adjustFlags = 0},
    {.itemID = 2, .left = 675, .top = 527, .width = 100, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 136, .adjustFlags = 0},
    END_ROW,
};
// List row 3 (112 high) is cut to 99: five 19-pixel entries and 4 pixels. Frame 22 is 194 wide, so
// its caption goes small once it measures over 166. The 119 × 22 frames 76, 104 and 132 start at x
// 263, 391 and 520, the left edges of three of the column boxes in id 7's table, and scroll bar
// 159 spans the same 180..526 as those boxes. Row 54 keeps its width, so AdjustStaticText can only
// change its font.
static_assert(CountRows(sBWToolSetupDlg) == 37);

// 7 kToolSetupListDlgID: <kToolSetupDlgCaption>, 785 x 557
constexpr DialogLayoutItem sToolSetupListDlg[] = {
    {.itemID = 175, .left = 230, .top = 445, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 176, .left = 230, .top = 465, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 160, .left = 12, .top = 140, .width = 658, .height = 400, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kCutConditionTitleText>", .option = 4, .adjustFlags = 0},
    {.itemID = 23, .left = 23, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 250, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 25, .left = 23, .top = 180, .width = 228, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 23, .top = 525, .width = 228, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 99, .left = 263, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 100, .left = 381, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 101, .left = 263, .top = 180, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 102, .left = 263, .top = 525, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 127, .left = 391, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 128, .left = 509, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 129, .left = 391, .top = 180, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 130, .left = 391, .top = 525, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 155, .left = 520, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 156, .left = 638, .top = 180, .width = 1, .height = 346, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 157, .left = 520, .top = 180, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 158, .left = 520, .top = 525, .width = 119, .height = 1, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
static_assert(CountRows(sToolSetupListDlg) == 19);

// 8 kToolSetupButtomDlgID: <kToolSetupDlgCaption>, 785 x 557
constexpr DialogLayoutItem sToolSetupButtomDlg[] = {
    {.itemID = 166, .left = 675, .top = 10, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 167, .left = 675, .top = 37, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 169, .left = 252, .top = 28, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kMediaAddButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 168, .left = 252, .top = 53, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kEditButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 170, .left = 252, .top = 103, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kMediaDeleteButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 171, .left = 252, .top = 78, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kMediaCopyButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 172, .left = 362, .top = 28, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kPPSortCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 173, .left = 362, .top = 53, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kMediaImportButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 174, .left = 362, .top = 78, .width = 100, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kMediaExportButton>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Nine 100 × 21 push buttons stand on a 25-pixel pitch in two columns, at x 252 and 362.
// AdjustButtonText never widens them; with one 12-pixel line (21 / 12), a caption over 72 pixels
// switches a button to the small font.
static_assert(CountRows(sToolSetupButtomDlg) == 9);

// 9 kBWMediaMakeDlgID: <kMediaMakeDlgCaption>, 450 x 120
constexpr DialogLayoutItem sBWMediaMakeDlg[] = {
    {.itemID = 1, .left = 340, .top = 82, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 236, .top = 82, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 130, .top = 28, .width = 300, .height = 20, .itemType = kED, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 20, .top = 30, .width = 104, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kMediaMakeNameText>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Label 8 (104 wide, justification 0) keeps its left edge and has its right edge cut to its
// caption's width, e.g. 20..94 for a caption measuring 74. Edit row 3 keeps 130..430 × 28..48, as
// edits are never trimmed.
static_assert(CountRows(sBWMediaMakeDlg) == 4);

// 10 kLauncherDlgID: <kLauncherDlgCaption>, 206 x 84
constexpr DialogLayoutItem sLauncherDlg[] = {
    {.itemID = 1, .left = 0, .top = 0, .width = 206, .height = 26, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 181, .adjustFlags = 0},
    {.itemID = 3, .left = 3, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherPlotTip>", .option = 183, .adjustFlags = 0},
    {.itemID = 4, .left = 28, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherSelectPlotTip>", .option = 184, .adjustFlags = 0},
    {.itemID = 6, .left = 53, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherRecogniteTip>", .option = 186, .adjustFlags = 0},
    {.itemID = 7, .left = 78, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherTrappingTip>", .option = 187, .adjustFlags = 0},
    {.itemID = 8, .left = 103, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherFrameTip>", .option = 188, .adjustFlags = 0},
    {.itemID = 9, .left = 128, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherJoinPathTip>", .option = 447, .adjustFlags = 0},
    {.itemID = 10, .left = 153, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherTomboTip>", .option = 189, .adjustFlags = 0},
    {.itemID = 2, .left = 178, .top = 29, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherAboutTip>", .option = 474, .adjustFlags = 0},
    {.itemID = 11, .left = 3, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherMakeWeedTip>", .option = 363, .adjustFlags = 0},
    {.itemID = 12, .left = 28, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherMakeShadowTip>", .option = 365, .adjustFlags = 0},
    {.itemID = 13, .left = 53, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherImportPlotFileTip>", .option = 417, .adjustFlags = 0},
    {.itemID = 14, .left = 78, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherOutputPlotFileTip>", .option = 418, .adjustFlags = 0},
    {.itemID = 15, .left = 103, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherAutoTraceTip>", .option = 387, .adjustFlags = 0},
    {.itemID = 16, .left = 128, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherCQOutputTip>", .option = 432, .adjustFlags = 0},
    {.itemID = 17, .left = 153, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherMoveToCutLayerTip>", .option = 478, .adjustFlags = 0},
    {.itemID = 5, .left = 178, .top = 54, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kLauncherSetupTip>", .option = 185, .adjustFlags = 0},
    END_ROW,
};
// This is the one layout MakeDialog neither sizes nor centres: for id 10 it sets only the caption,
// so the 206 × 84 in sLayouts is not applied there. Its picture push buttons are 24 pixels square
// on a 25-pixel pitch, at x 3, 28 … 178, in rows at y 29 and 54, under a 206 × 26 picture at the
// origin. Each button's tag becomes its tool tip.
static_assert(CountRows(sLauncherDlg) == 17);

// 11 kTrappingDlgID: <kTrappingDlgCaption>, 240 x 270
constexpr DialogLayoutItem sTrappingDlg[] = {
    {.itemID = 1, .left = 134, .top = 236, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 30, .top = 236, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 10, .top = 18, .width = 120, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTrappingSizeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 4, .left = 136, .top = 16, .width = 88, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 16, .top = 48, .width = 208, .height = 175, .itemType = kLB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 16, .top = 48, .width = 208, .height = 1, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// List row 5 (175 high) trims to 156, eight entries. User row 6 shares its top-left corner, 16,48,
// and is 1 pixel high. Label 3 spans 10..130 with option 2, so a caption measuring 90 leaves it at
// 40..130.
static_assert(CountRows(sTrappingDlg) == 6);

// 12 kPlotParamDlgID: <kPlotParamsDlgCaption>, 650 x 408
constexpr DialogLayoutItem sPlotParamDlg[] = {
    {.itemID = 1, .left = 495, .top = 26, .width = 140, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kPPPlotButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 495, .top = 66, .width = 140, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 495, .top = 106, .width = 140, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kPPPreviewButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 495, .top = 146, .width = 140, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kPPFileButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 40, .top = 40, .width = 200, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kPPPlotterCutConditionRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 40, .top = 65, .width = 150, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kPPNameSelectRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 40, .top = 90, .width = 150, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kPPCustomRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 190, .top = 65, .width = 150, .height = 20, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    // Opens the whole Tools and Media editor, as the settings' button of the same name does; Rename... stays the
    // editor's own button.
    {.itemID = 9, .left = 350, .top = 65, .width = 130, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kToolButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 190, .top = 95, .width = 105, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kToolText>", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 310, .top = 93, .width = 90, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 190, .top = 118, .width = 120, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kSpeedText>", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 310, .top = 117, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 385, .top = 119, .width = 45, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "cm/s", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 190, .top = 138, .width = 120, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPressText>", .option = 0, .adjustFlags = 0},
    {.itemID = 16, .left = 310, .top = 137, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 385, .top = 139, .width = 45, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "g", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 190, .top = 158, .width = 120, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kOffsetText>", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 310, .top = 157, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 385, .top = 159, .width = 45, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "mm", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 20, .top = 18, .width = 465, .height = 172, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kPPCutConditionText>", .option = 4, .adjustFlags = 0},
    {.itemID = 22, .left = 40, .top = 225, .width = 210, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPSortCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 60, .top = 250, .width = 190, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kPPAllSortRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 60, .top = 275, .width = 190, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kPPEachTileSortRadio>", .option = 0, .adjustFlags = 1},
    {.itemID = 25, .left = 40, .top = 300, .width = 210, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPHeadMoveCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 60, .top = 325, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSetButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 27, .left = 253, .top = 225, .width = 210, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPSheetFeedCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 253, .top = 250, .width = 210, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPAutoCutCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 29, .left = 273, .top = 275, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSetButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 30, .left = 40, .top = 350, .width = 210, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPOptimizeStartCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 31, .left = 53, .top = 372, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 32, .left = 253, .top = 225, .width = 210, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPReverseOffsetCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 44, .left = 253, .top = 225, .width = 210, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPReverseOffsetCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 45, .left = 253, .top = 250, .width = 210, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPStartEndRevisionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 33, .left = 253, .top = 275, .width = 210, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPMicroJointCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 34, .left = 273, .top = 300, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPPMicroJointNumberText>", .option = 0, .adjustFlags = 0},
    {.itemID = 35, .left = 363, .top = 298, .width = 55, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 36, .left = 423, .top = 300, .width = 55, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPPMicroJointNumberUnitText>", .option = 0, .adjustFlags = 0},
    {.itemID = 37, .left = 273, .top = 323, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPPMicroJointLengthText>", .option = 0, .adjustFlags = 0},
    {.itemID = 38, .left = 363, .top = 321, .width = 55, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 39, .left = 423, .top = 323, .width = 30, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "mm", .option = 0, .adjustFlags = 0},
    {.itemID = 40, .left = 273, .top = 346, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kPPMicroJointHeightText>", .option = 0, .adjustFlags = 0},
    {.itemID = 41, .left = 363, .top = 344, .width = 55, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 42, .left = 423, .top = 346, .width = 30, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "mm", .option = 0, .adjustFlags = 0},
    {.itemID = 43, .left = 273, .top = 369, .width = 190, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kPPMicroJointSuspendCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 46, .left = 20, .top = 203, .width = 465, .height = 190, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kPPOptionText>", .option = 4, .adjustFlags = 0},
    END_ROW,
};
// Both frames (21 and 46, 465 wide) have their captions measured against one line, which goes
// small past 437 pixels. Rows 27, 32 and 44 start at 253,225 and rows 28 and 45 at 253,250;
// MakeDialog builds all of them. Rows 26 and 29 share a tag, so once one size is measured in the
// default font, MeasureText returns the cached size for the other. Check box 30 is 22 high, still
// one 12-pixel line, so its caption plus 28 must stay within 210 to keep its font.
static_assert(CountRows(sPlotParamDlg) == 46);

// 13 kCutPreviewDlgID: <kCutPreviewDlgCaption>, 794 x 534
constexpr DialogLayoutItem sCutPreviewDlg[] = {
    {.itemID = 1, .left = 604, .top = 10, .width = 180, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 604, .top = 10, .width = 180, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 604, .top = 10, .width = 180, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCPCloseButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 684, .top = 504, .width = 100, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 136, .adjustFlags = 0},
    {.itemID = 5, .left = 10, .top = 10, .width = 584, .height = 514, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 25, .left = 604, .top = 40, .width = 180, .height = 275, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kCPSetupFrameText>", .option = 4, .adjustFlags = 0},
    {.itemID = 6, .left = 609, .top = 60, .width = 165, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPCutDirectionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 629, .top = 88, .width = 110, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kCPCounterClockWiseText>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 745, .top = 85, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 629, .top = 113, .width = 110, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kCPClockWiseText>", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 745, .top = 110, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 629, .top = 135, .width = 100, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPArrowCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 745, .top = 135, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 609, .top = 160, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPStartPositionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 745, .top = 160, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 609, .top = 185, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPEndPositionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 16, .left = 745, .top = 185, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 609, .top = 210, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPToolUpCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 745, .top = 210, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 609, .top = 235, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPCutOrderCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 745, .top = 235, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 609, .top = 260, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPToolPositionCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 745, .top = 260, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 609, .top = 285, .width = 120, .height = 22, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCPOriginalCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 745, .top = 285, .width = 30, .height = 16, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 32, .left = 604, .top = 325, .width = 180, .height = 119, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kCPSimulationFrameText>", .option = 4, .adjustFlags = 0},
    {.itemID = 26, .left = 614, .top = 345, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kCPRewindButtonTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 27, .left = 682, .top = 345, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kCPStartButtonTip>", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 751, .top = 345, .width = 24, .height = 24, .itemType = kPP, .resizeAnchor = 0, .textTag = "<kCPTerminateButtonTip>", .option = 0, .adjustFlags = 0},
    // The toolkit draws a slider only in a row of 34 pixels or more (its trough, knob and margins); the
    // rows under it and their frame move down by the 14 pixels it gains.
    {.itemID = 29, .left = 614, .top = 373, .width = 160, .height = 34, .itemType = kSL, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 30, .left = 614, .top = 411, .width = 105, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kCPSimulationRateText>", .option = 1, .adjustFlags = 0},
    {.itemID = 31, .left = 719, .top = 409, .width = 55, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Push buttons 1, 2 and 3 share 604..784 × 10..30. The 165-wide, 22-high check box 6 keeps its
// font for captions up to 137 pixels and, when narrower, is cut to caption plus 28. User rows 8 to
// 24 (even ids) sit at x 745 beside their check boxes. Rows 30 and 31 sit below the 34-high slider
// (373..407), at 411 and 409, inside frame 32 (325..444).
static_assert(CountRows(sCutPreviewDlg) == 32);

// 14 kInOutTomboDlgID: <kTomboDlgCaption>, 360 x 368
constexpr DialogLayoutItem sInOutTomboDlg[] = {
    {.itemID = 1, .left = 250, .top = 338, .width = 85, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 140, .top = 338, .width = 85, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 10, .top = 22, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboShapeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 4, .left = 150, .top = 15, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 204, .adjustFlags = 0},
    {.itemID = 6, .left = 190, .top = 15, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 205, .adjustFlags = 0},
    {.itemID = 5, .left = 260, .top = 60, .width = 60, .height = 60, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 206, .adjustFlags = 0},
    {.itemID = 9, .left = 10, .top = 57, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSizeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 10, .left = 10, .top = 73, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "(4-40mm)", .option = 2, .adjustFlags = 0},
    {.itemID = 11, .left = 150, .top = 60, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 222, .top = 62, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 14, .left = 10, .top = 97, .width = 210, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboRecommendSizeText>", .option = 2, .adjustFlags = 1},
    {.itemID = 15, .left = 10, .top = 127, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboLineWidthText>", .option = 2, .adjustFlags = 0},
    {.itemID = 16, .left = 10, .top = 143, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "(0.3-1.0mm)", .option = 2, .adjustFlags = 0},
    {.itemID = 17, .left = 150, .top = 130, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 20, .top = 170, .width = 340, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboMakeFrameCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 20, .top = 190, .width = 340, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboAddMarkCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 20, .top = 210, .width = 340, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboRoundFillCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 20, .top = 230, .width = 340, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboPatternInfoCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 20, .top = 250, .width = 340, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboMidReviseCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 29, .left = 10, .top = 273, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSepDirectionText>", .option = 2, .adjustFlags = 0},
    {.itemID = 30, .left = 120, .top = 269, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 130, .adjustFlags = 0},
    {.itemID = 31, .left = 160, .top = 269, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 131, .adjustFlags = 0},
    {.itemID = 32, .left = 10, .top = 301, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSepCountText>", .option = 2, .adjustFlags = 0},
    {.itemID = 33, .left = 120, .top = 299, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// The range texts in rows 10 and 16 are literal texts with option 2, right-justified under their
// labels in 10..140. Row 14 keeps its 210 width. Check boxes 18 to 21 and 28 run 20..360, reaching
// the layout's right edge. Each is cut to caption plus 28 unless that exceeds 340, in which case,
// being one line high, it goes small.
static_assert(CountRows(sInOutTomboDlg) == 24);

// 15 kSquareTomboDlgID: <kTomboDlgCaption>, 360 x 286
constexpr DialogLayoutItem sSquareTomboDlg[] = {
    {.itemID = 1, .left = 250, .top = 256, .width = 85, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 140, .top = 256, .width = 85, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 260, .top = 40, .width = 60, .height = 60, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 389, .adjustFlags = 0},
    {.itemID = 3, .left = 10, .top = 22, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboShapeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 7, .left = 150, .top = 18, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 388, .adjustFlags = 0},
    {.itemID = 8, .left = 190, .top = 18, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 204, .adjustFlags = 0},
    {.itemID = 9, .left = 10, .top = 57, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSizeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 10, .left = 10, .top = 73, .width = 130, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "(5-30mm)", .option = 2, .adjustFlags = 0},
    {.itemID = 12, .left = 150, .top = 60, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 222, .top = 62, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 14, .left = 10, .top = 97, .width = 210, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboRecommendSizeText>", .option = 2, .adjustFlags = 1},
    {.itemID = 19, .left = 20, .top = 128, .width = 340, .height = 28, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboAddMarkCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 20, .top = 156, .width = 340, .height = 28, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kTomboSeparationCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 10, .top = 191, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSepDirectionText>", .option = 2, .adjustFlags = 0},
    {.itemID = 24, .left = 120, .top = 187, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 130, .adjustFlags = 0},
    {.itemID = 25, .left = 160, .top = 187, .width = 24, .height = 24, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 131, .adjustFlags = 0},
    {.itemID = 26, .left = 10, .top = 219, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kTomboSepCountText>", .option = 2, .adjustFlags = 0},
    {.itemID = 27, .left = 120, .top = 217, .width = 70, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Check boxes 19 and 22 are 28 high, which AdjustButtonText counts as two 12-pixel lines (28 /
// 12). They go small only past 680 pixels of caption plus 28, twice the one-line limit of the
// 16-high boxes of the same width in id 14.
static_assert(CountRows(sSquareTomboDlg) == 18);

// 16 kAboutDlgID: <kAboutDlgCaption>, 520 x 250
constexpr DialogLayoutItem sAboutDlg[] = {
    {.itemID = 1, .left = 414, .top = 218, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 248, .top = 26, .width = 128, .height = 25, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 367, .adjustFlags = 0},
    {.itemID = 10, .left = 129, .top = 30, .width = 109, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 147, .adjustFlags = 0},
    {.itemID = 11, .left = 20, .top = 226, .width = 318, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kAboutTolvarURL>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 386, .top = 38, .width = 124, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "Version", .option = 0, .adjustFlags = 1},
    {.itemID = 5, .left = 20, .top = 109, .width = 433, .height = 35, .itemType = kST, .resizeAnchor = 0, .textTag = "Copyright (C) Velosta. All rights reserved.", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 20, .top = 145, .width = 230, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kAboutManualButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 270, .top = 145, .width = 230, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kAboutOnlineInfoButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 20, .top = 180, .width = 230, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kAboutFAQButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 270, .top = 180, .width = 230, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kAboutFWUpdateButton>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
static_assert(CountRows(sAboutDlg) == 10);

// 17 kAutoCutDlgID: <kAutoCutDlgCaption>, 308 x 167
constexpr DialogLayoutItem sAutoCutDlg[] = {
    {.itemID = 1, .left = 189, .top = 131, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 79, .top = 131, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 24, .width = 180, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kAutoCutPositionText>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 200, .top = 22, .width = 80, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 18, .top = 61, .width = 282, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kAutoCutLineCutCheckBox>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Label 3 (20..200, justification 0) is cut to its caption's width. Spin edit 4 starts right at
// 200. Check box 5 is 282 wide, so captions over 254 pixels go small.
static_assert(CountRows(sAutoCutDlg) == 5);

// 18 kFWUpdateDlgID: <kFWUpdateDlgCaption>, 450 x 250
constexpr DialogLayoutItem sFWUpdateDlg[] = {
    {.itemID = 1, .left = 240, .top = 220, .width = 80, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kFWUpdateOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 240, .top = 220, .width = 80, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kFWUpdateNextButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 340, .top = 220, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 150, .top = 220, .width = 80, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kFWUpdateBackButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 0, .top = 0, .width = 450, .height = 50, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 324, .adjustFlags = 0},
    {.itemID = 6, .left = 20, .top = 60, .width = 410, .height = 100, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 20, .top = 170, .width = 410, .height = 35, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 1, .adjustFlags = 0},
    {.itemID = 8, .left = 20, .top = 160, .width = 410, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kFWUpdateURLText>", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 20, .top = 160, .width = 80, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSetButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 20, .top = 190, .width = 410, .height = 20, .itemType = kED, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 125, .top = 160, .width = 200, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingMenuText>", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 165, .top = 160, .width = 120, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kFWUpdateExecuteButton>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Push buttons 1 and 4 share 240..320 × 220..240, and rows 8, 9, 11 and 12 all start at top 160;
// MakeDialog creates every one. Static 6 is 410 × 100, so AdjustStaticText counts 101 divided by
// the line height: 7 lines at 14 pixels, or 2870 pixels of unwrapped text before it goes small.
// Row 7 is centred (option 1), so a narrower text is cut equally from both sides: a 210-pixel text
// leaves 120..330.
static_assert(CountRows(sFWUpdateDlg) == 12);

// 19 kWeedToolDlgID: <kWeedDlgCaption>, 804 x 534
constexpr DialogLayoutItem sWeedToolDlg[] = {
    {.itemID = 1, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 684, .top = 10, .width = 110, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 684, .top = 45, .width = 110, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 694, .top = 504, .width = 100, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 136, .adjustFlags = 0},
    {.itemID = 6, .left = 684, .top = 90, .width = 110, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kWeedClearButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 694, .top = 138, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kWeedDirectionText>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 694, .top = 160, .width = 100, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kWeedHorizontalDirectionRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 694, .top = 180, .width = 109, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kWeedVerticalDirectionRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 10, .top = 10, .width = 664, .height = 404, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 68, .top = 468, .width = 9, .height = 10, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 12, .left = 80, .top = 462, .width = 100, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 67, .top = 493, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 14, .left = 80, .top = 486, .width = 100, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 10, .top = 428, .width = 234, .height = 96, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kWeedFrameSizeText>", .option = 4, .adjustFlags = 0},
    {.itemID = 16, .left = 294, .top = 448, .width = 98, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kWeedFreeRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 294, .top = 472, .width = 98, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kWeedDivideRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 294, .top = 496, .width = 98, .height = 16, .itemType = kRB, .resizeAnchor = 0, .textTag = "<kWeedDistanceRadio>", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 392, .top = 477, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 20, .left = 404, .top = 470, .width = 80, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 489, .top = 477, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 22, .left = 501, .top = 470, .width = 80, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 392, .top = 501, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 24, .left = 404, .top = 494, .width = 80, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 25, .left = 489, .top = 501, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 26, .left = 501, .top = 494, .width = 80, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 27, .left = 254, .top = 428, .width = 420, .height = 96, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kWeedIntervalText>", .option = 4, .adjustFlags = 0},
    END_ROW,
};
// This is the only 804-wide layout. Frame 15 is 234 wide, so its caption goes small past 206
// pixels; frame 27 (420 wide) goes small past 392. Radios 8 and 9 are 100 and 109 wide, and each
// is cut to caption plus 28 when narrower. Spin edits 20, 22, 24 and 26 and their pictures sit
// inside frame 27 (254..674 × 428..524).
static_assert(CountRows(sWeedToolDlg) == 27);

// 20 kShadowDlgID: <kShadowDlgCaption>, 794 x 534
constexpr DialogLayoutItem sShadowDlg[] = {
    {.itemID = 1, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 684, .top = 45, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 684, .top = 502, .width = 100, .height = 20, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 136, .adjustFlags = 0},
    {.itemID = 6, .left = 694, .top = 160, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kShadowColorText>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 694, .top = 180, .width = 60, .height = 20, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 10, .top = 10, .width = 100, .height = 512, .itemType = kFR, .resizeAnchor = 0, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 8, .left = 11, .top = 11, .width = 97, .height = 102, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 11, .top = 113, .width = 97, .height = 102, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 11, .top = 215, .width = 97, .height = 102, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 11, .top = 317, .width = 97, .height = 102, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 11, .top = 419, .width = 97, .height = 102, .itemType = kPR, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 120, .top = 10, .width = 554, .height = 434, .itemType = kUS, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 134, .top = 474, .width = 103, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kShadowOffsetText>", .option = 2, .adjustFlags = 0},
    {.itemID = 16, .left = 242, .top = 479, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 17, .left = 254, .top = 472, .width = 95, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 354, .top = 479, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 19, .left = 366, .top = 472, .width = 95, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 134, .top = 496, .width = 103, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kShadowScaleText>", .option = 2, .adjustFlags = 0},
    {.itemID = 21, .left = 254, .top = 494, .width = 95, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 351, .top = 496, .width = 20, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "%", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 244, .top = 470, .width = 95, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 384, .top = 472, .width = 88, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kShadowEdgeJoinText>", .option = 2, .adjustFlags = 0},
    {.itemID = 25, .left = 484, .top = 470, .width = 170, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 344, .top = 496, .width = 128, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kShadowEdgeMiterLimitText>", .option = 2, .adjustFlags = 0},
    {.itemID = 27, .left = 484, .top = 494, .width = 100, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 28, .left = 120, .top = 451, .width = 554, .height = 71, .itemType = kFR, .resizeAnchor = 0, .textTag = "<kShadowOptionText>", .option = 4, .adjustFlags = 0},
    END_ROW,
};
// Picture radios 8 to 12 are 97 × 102, stacked on a 102-pixel pitch from y 11 to 521 inside frame
// 13 (10..110 × 10..522). Spin edits 17 and 23 overlap, at 254,472 and 244,470. Frame 28 (554
// wide) takes a caption that goes small past 526 pixels. Static 22 holds a literal one-character
// text.
static_assert(CountRows(sShadowDlg) == 28);

// 21 kCaution2DlgID: <kCaution2DlgCaption>, 380 x 188
constexpr DialogLayoutItem sCaution2Dlg[] = {
    {.itemID = 1, .left = 272, .top = 140, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 148, .top = 140, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 68, .top = 12, .width = 304, .height = 116, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 8, .top = 168, .width = 364, .height = 16, .itemType = kCB, .resizeAnchor = 0, .textTag = "<kCaution2CheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 8, .top = 8, .width = 32, .height = 32, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 132, .adjustFlags = 0},
    END_ROW,
};
// Caution2InitProc builds this table, and its ids are the constants there: OK 1 (kConfirmItem),
// Cancel 2 (hidden unless showCancel), message 3 (limited to 512), show-again check box 4, and
// picture 5. AdjustBounds runs inside MakeDialog, before the init proc sets the message, so any
// trim of the 304 × 116 area follows the row's own tag text, not the message.
static_assert(CountRows(sCaution2Dlg) == 5);

// 22 kCautionDlgID: <kCautionDlgCaption>, 348 x 164
constexpr DialogLayoutItem sCautionDlg[] = {
    {.itemID = 1, .left = 240, .top = 128, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 124, .top = 128, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 68, .top = 12, .width = 264, .height = 100, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 8, .top = 8, .width = 32, .height = 32, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 132, .adjustFlags = 0},
    END_ROW,
};
// CautionInitProc (for Caution and CautionTag) and Caution3InitProc build this table;
// Caution3InitProc hides Cancel row 2 after the build. Message row 3 is 264 × 100, beside the
// 32-pixel picture 4. As with id 21, the message is set after MakeDialog, so AdjustBounds trims
// only by the row's own tag text.
static_assert(CountRows(sCautionDlg) == 4);

// 23 kNoIconMsgDlgID: <kCautionDlgCaption>, 300 x 120
constexpr DialogLayoutItem sNoIconMsgDlg[] = {
    {.itemID = 1, .left = 190, .top = 84, .width = 90, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 68, .top = 12, .width = 214, .height = 56, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// The message sits at item 2 here (kNoIconMessageItem), the id the caution tables give Cancel.
// There is no picture row, yet the message still starts at x 68, as in those tables.
static_assert(CountRows(sNoIconMsgDlg) == 2);

// 27 kUpdateDlgID: Velosta Update, 510 x 262
constexpr DialogLayoutItem sUpdateDlg[] = {
    {.itemID = 1, .left = 411, .top = 230, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 315, .top = 230, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 24, .top = 44, .width = 463, .height = 40, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 24, .top = 138, .width = 463, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// This is the only entry in sLayouts whose caption is literal text rather than a tag, and
// MakeDialog passes it through Tag2Msg all the same. Static rows 3 and 4 have empty tags and span
// 24..487, at heights 40 and 16.
static_assert(CountRows(sUpdateDlg) == 4);

// 28 kCQOutputDlgID: <kCQOutputDlgCaption>, 794 x 534
constexpr DialogLayoutItem sChromadeckOutputDlg[] = {
    {.itemID = 1, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 684, .top = 10, .width = 100, .height = 20, .itemType = kPB, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 71, .left = 345, .top = 58, .width = 14, .height = 421, .itemType = kUS, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 70, .left = 16, .top = 479, .width = 329, .height = 14, .itemType = kUS, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 72, .left = 16, .top = 58, .width = 329, .height = 421, .itemType = kUS, .resizeAnchor = 4, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 285, .top = 16, .width = 100, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "8.4.1", .option = 2, .adjustFlags = 0},
    {.itemID = 74, .left = 359, .top = 58, .width = 16, .height = 436, .itemType = kSC, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 73, .left = 63, .top = 493, .width = 296, .height = 16, .itemType = kSC, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 75, .left = 15, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomSheetSizeTip>", .option = 321, .adjustFlags = 0},
    {.itemID = 76, .left = 31, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomSheetWidthTip>", .option = 322, .adjustFlags = 0},
    {.itemID = 77, .left = 47, .top = 493, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 3, .textTag = "<kZoomObjectSizeTip>", .option = 323, .adjustFlags = 0},
    {.itemID = 78, .left = 7, .top = 35, .width = 378, .height = 15, .itemType = kUS, .resizeAnchor = 5, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 79, .left = 7, .top = 50, .width = 1, .height = 469, .itemType = kFR, .resizeAnchor = 7, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 80, .left = 385, .top = 50, .width = 1, .height = 469, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 81, .left = 7, .top = 519, .width = 378, .height = 1, .itemType = kFR, .resizeAnchor = 6, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 680, .top = 15, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kCQOutputOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 570, .top = 15, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 770, .top = 17, .width = 16, .height = 16, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 129, .adjustFlags = 0},
    {.itemID = 9, .left = 390, .top = 43, .width = 396, .height = 69, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 7, .left = 412, .top = 55, .width = 150, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kCQOutputSelectFolderButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 412, .top = 82, .width = 354, .height = 24, .itemType = kEP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 42, .left = 390, .top = 105, .width = 396, .height = 140, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 39, .left = 399, .top = 138, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 40, .left = 399, .top = 178, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 41, .left = 399, .top = 219, .width = 380, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 10, .left = 419, .top = 120, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kSheetText>", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 419, .top = 141, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kOriginText>", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 419, .top = 161, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kObjectSizeText>", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 419, .top = 182, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kCountText>", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 419, .top = 201, .width = 136, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kMarginText>", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 571, .top = 119, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 16, .left = 682, .top = 119, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 17, .left = 571, .top = 141, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 18, .left = 682, .top = 141, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 19, .left = 571, .top = 161, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 20, .left = 682, .top = 161, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 21, .left = 571, .top = 181, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 22, .left = 682, .top = 181, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 23, .left = 571, .top = 200, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 24, .left = 682, .top = 200, .width = 84, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 25, .left = 571, .top = 222, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 26, .left = 682, .top = 222, .width = 84, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 27, .left = 558, .top = 124, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 28, .left = 558, .top = 145, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 29, .left = 558, .top = 165, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 30, .left = 558, .top = 186, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 31, .left = 558, .top = 205, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 32, .left = 558, .top = 226, .width = 9, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 145, .adjustFlags = 0},
    {.itemID = 33, .left = 670, .top = 124, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 34, .left = 670, .top = 145, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 35, .left = 670, .top = 165, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 36, .left = 670, .top = 186, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 37, .left = 670, .top = 205, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 38, .left = 670, .top = 226, .width = 11, .height = 9, .itemType = kPI, .resizeAnchor = 2, .textTag = "", .option = 146, .adjustFlags = 0},
    {.itemID = 48, .left = 390, .top = 238, .width = 201, .height = 88, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 43, .left = 412, .top = 250, .width = 50, .height = 50, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 44, .left = 407, .top = 300, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kTurnText>", .option = 1, .adjustFlags = 0},
    {.itemID = 45, .left = 512, .top = 253, .width = 70, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kMirrorCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 46, .left = 456, .top = 280, .width = 54, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kUnitText>", .option = 2, .adjustFlags = 0},
    {.itemID = 47, .left = 511, .top = 278, .width = 65, .height = 24, .itemType = kPO, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 49, .left = 400, .top = 340, .width = 116, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kCQOutputWaitTimeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 50, .left = 521, .top = 339, .width = 59, .height = 18, .itemType = kSE, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 51, .left = 584, .top = 340, .width = 39, .height = 16, .itemType = kST, .resizeAnchor = 2, .textTag = "<kCQOutputWaitTimeUnit>", .option = 0, .adjustFlags = 0},
    {.itemID = 52, .left = 606, .top = 253, .width = 176, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kPPSheetFeedCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 53, .left = 606, .top = 272, .width = 176, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kPPAutoCutCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 54, .left = 626, .top = 292, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kSetButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 55, .left = 606, .top = 318, .width = 176, .height = 16, .itemType = kCB, .resizeAnchor = 2, .textTag = "<kCQOutputClampPressCheckBox>", .option = 0, .adjustFlags = 0},
    {.itemID = 56, .left = 626, .top = 338, .width = 86, .height = 20, .itemType = kPB, .resizeAnchor = 2, .textTag = "<kSetButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 57, .left = 591, .top = 238, .width = 195, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 58, .left = 591, .top = 238, .width = 1, .height = 92, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 59, .left = 785, .top = 238, .width = 1, .height = 128, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 60, .left = 390, .top = 365, .width = 396, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 61, .left = 390, .top = 330, .width = 1, .height = 36, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 62, .left = 390, .top = 330, .width = 202, .height = 1, .itemType = kFR, .resizeAnchor = 2, .textTag = "", .option = 4, .adjustFlags = 0},
    {.itemID = 63, .left = 404, .top = 402, .width = 370, .height = 112, .itemType = kLB, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 65, .left = 397, .top = 373, .width = 384, .height = 15, .itemType = kUS, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 66, .left = 397, .top = 388, .width = 1, .height = 131, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 67, .left = 781, .top = 388, .width = 1, .height = 131, .itemType = kFR, .resizeAnchor = 8, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 68, .left = 397, .top = 519, .width = 384, .height = 1, .itemType = kFR, .resizeAnchor = 1, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 64, .left = 765, .top = 371, .width = 16, .height = 16, .itemType = kPP, .resizeAnchor = 2, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 69, .left = 781, .top = 521, .width = 13, .height = 13, .itemType = kPI, .resizeAnchor = 1, .textTag = "", .option = 180, .adjustFlags = 0},
    END_ROW,
};
// Id 28 is the fourth layout ResizeDialog accepts, but TilingLayout follows only id 2. View rows
// 72 (anchor 4), 71 (8) and 70 (6) follow the right-hand plot pattern, with 71 flush right of 72
// at 345. Frames 79 to 81 and strip 78 enclose 7..386 × 35..520. Text edit popup 8 gets children
// at 412..753 × 82..107 and 751..766 × 83..106, plus dx. List 63 (112 high) trims to 99, and at dy
// 60 to 156.
static_assert(CountRows(sChromadeckOutputDlg) == 81);

// 29 kClampPressDlgID: <kClampPressDlgCaption>, 308 x 167
constexpr DialogLayoutItem sClampPressDlg[] = {
    {.itemID = 1, .left = 189, .top = 131, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kSettingButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 79, .top = 131, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 24, .width = 70, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kClampPressPrintText>", .option = 2, .adjustFlags = 0},
    {.itemID = 4, .left = 100, .top = 24, .width = 80, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kClampPressAllText>", .option = 2, .adjustFlags = 0},
    {.itemID = 5, .left = 185, .top = 22, .width = 80, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 185, .top = 58, .width = 80, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 185, .top = 83, .width = 80, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 20, .top = 60, .width = 70, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kClampPressCutText>", .option = 2, .adjustFlags = 0},
    {.itemID = 7, .left = 100, .top = 60, .width = 80, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kClampPressEndsText>", .option = 2, .adjustFlags = 0},
    {.itemID = 9, .left = 100, .top = 85, .width = 80, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kClampPressInnerText>", .option = 2, .adjustFlags = 0},
    END_ROW,
};
// Labels 3, 4, 6, 7 and 9 use option 2, so each keeps its right edge when cut: label 4 (100..180)
// with a caption measuring 50 becomes 130..180, beside popup 5 at 185.
static_assert(CountRows(sClampPressDlg) == 10);

// 30 kJoinPathDlgID: <kJoinPathDlgCaption>, 280 x 117
constexpr DialogLayoutItem sJoinPathDlg[] = {
    {.itemID = 1, .left = 172, .top = 80, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 68, .top = 80, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 10, .top = 26, .width = 150, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kJoinPathErrRangeText>", .option = 2, .adjustFlags = 0},
    {.itemID = 4, .left = 170, .top = 24, .width = 92, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Label 3 spans 10..160 with option 2, before spin edit 4 at 170. At one counted line, a caption
// wider than 150 switches it to the small font and moves it down 2 pixels.
static_assert(CountRows(sJoinPathDlg) == 4);

// 31 kIntroDlgID: <kIntroDlgCaption>, 320 x 180
constexpr DialogLayoutItem sIntroDlg[] = {
    {.itemID = 1, .left = 140, .top = 140, .width = 160, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kIntroOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 30, .top = 140, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 20, .width = 280, .height = 110, .itemType = kST, .resizeAnchor = 0, .textTag = "<kIntroText>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Static 3 spreads its text over 280 × 110. With 13-pixel lines, AdjustStaticText counts 111 / 13
// = 8 lines, so up to 2240 pixels of unwrapped text keep the item's font, and a text under 280
// pixels has its right edge cut. Push button 1 is 160 wide, so its caption goes small past 132.
static_assert(CountRows(sIntroDlg) == 3);

// 32 kExtractFrameDlgID: <kExtractFrameDlgCaption>, 287 x 112
constexpr DialogLayoutItem sExtractFrameDlg[] = {
    {.itemID = 1, .left = 185, .top = 86, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kOKButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 2, .left = 85, .top = 86, .width = 90, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCancelButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 150, .top = 8, .width = 110, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 150, .top = 32, .width = 110, .height = 24, .itemType = kPO, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 150, .top = 60, .width = 110, .height = 20, .itemType = kSE, .resizeAnchor = 0, .textTag = "", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 10, .top = 10, .width = 134, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kExtractFrameOffsetText>", .option = 2, .adjustFlags = 0},
    {.itemID = 7, .left = 10, .top = 36, .width = 134, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kExtractFrameJoinsText>", .option = 2, .adjustFlags = 0},
    {.itemID = 8, .left = 10, .top = 62, .width = 134, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kExtractFrameMiterLimitText>", .option = 2, .adjustFlags = 0},
    END_ROW,
};
// Labels 6 to 8 (10..144, option 2) keep their right edge when cut, facing spin edits 3 and 5 and
// popup 4, which all start at x 150.
static_assert(CountRows(sExtractFrameDlg) == 8);

// 33 kLimitLengthHelpDlgID: <kLLHelpDlgCaption>, 470 x 267
constexpr DialogLayoutItem sLimitLengthHelpDlg[] = {
    {.itemID = 1, .left = 375, .top = 230, .width = 80, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCPCloseButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 90, .width = 173, .height = 128, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 475, .adjustFlags = 0},
    {.itemID = 2, .left = 20, .top = 20, .width = 400, .height = 32, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLLHelpMainText>", .option = 0, .adjustFlags = 0},
    {.itemID = 4, .left = 20, .top = 60, .width = 400, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLLHelpExpTitleText>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 225, .top = 98, .width = 220, .height = 96, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLLHelpExpMainText>", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 35, .top = 195, .width = 85, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kProductText>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 55, .top = 145, .width = 50, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLLHelpExp20mmText>", .option = 2, .adjustFlags = 0},
    END_ROW,
};
// HelpDlgInitProc builds this table from the id HelpDialog passes; item 1 is the close button.
// Statics 6 (35..120 × 195..211) and 7 (55..105 × 145..161, option 2) lie within picture 3
// (20..193 × 90..218). Rows are created in table order, picture 3 before them.
static_assert(CountRows(sLimitLengthHelpDlg) == 7);

// 34 kLimitAngleHelpDlgID: <kLAHelpDlgCaption>, 470 x 437
constexpr DialogLayoutItem sLimitAngleHelpDlg[] = {
    {.itemID = 1, .left = 375, .top = 400, .width = 80, .height = 21, .itemType = kPB, .resizeAnchor = 0, .textTag = "<kCPCloseButton>", .option = 0, .adjustFlags = 0},
    {.itemID = 3, .left = 20, .top = 115, .width = 173, .height = 96, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 476, .adjustFlags = 0},
    {.itemID = 4, .left = 20, .top = 270, .width = 173, .height = 91, .itemType = kPI, .resizeAnchor = 0, .textTag = "", .option = 477, .adjustFlags = 0},
    {.itemID = 2, .left = 20, .top = 20, .width = 400, .height = 64, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpMainText>", .option = 0, .adjustFlags = 0},
    {.itemID = 5, .left = 20, .top = 85, .width = 400, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp1TitleText>", .option = 0, .adjustFlags = 0},
    {.itemID = 6, .left = 20, .top = 240, .width = 400, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp2TitleText>", .option = 0, .adjustFlags = 0},
    {.itemID = 7, .left = 225, .top = 115, .width = 220, .height = 96, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp1MainText>", .option = 0, .adjustFlags = 0},
    {.itemID = 8, .left = 225, .top = 265, .width = 220, .height = 112, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp2MainText>", .option = 0, .adjustFlags = 0},
    {.itemID = 9, .left = 90, .top = 120, .width = 115, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpCutDirectionText>", .option = 0, .adjustFlags = 0},
    {.itemID = 10, .left = 30, .top = 365, .width = 115, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpCutDirectionText>", .option = 0, .adjustFlags = 0},
    {.itemID = 11, .left = 30, .top = 185, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kProductText>", .option = 0, .adjustFlags = 0},
    {.itemID = 12, .left = 30, .top = 330, .width = 90, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kProductText>", .option = 0, .adjustFlags = 0},
    {.itemID = 13, .left = 120, .top = 185, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExpDeg30Text>", .option = 0, .adjustFlags = 0},
    {.itemID = 14, .left = 160, .top = 335, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExpDeg30Text>", .option = 0, .adjustFlags = 0},
    {.itemID = 15, .left = 125, .top = 162, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp1Deg60Text>", .option = 0, .adjustFlags = 0},
    {.itemID = 16, .left = 125, .top = 315, .width = 60, .height = 16, .itemType = kST, .resizeAnchor = 0, .textTag = "<kLAHelpExp2Deg120Text>", .option = 0, .adjustFlags = 0},
    END_ROW,
};
// Two pictures, 3 (20..193 × 115..211) and 4 (20..193 × 270..361), have short labels around them.
// Rows 9 and 10 share a tag, as do rows 13 and 14, so after the first of each pair the trim reads
// the size from MeasureText's cache (same text, same font). The explanation texts 7 and 8 are 220
// wide at x 225.
static_assert(CountRows(sLimitAngleHelpDlg) == 16);

#undef END_ROW

// Indexed by DialogID; ids without a dialog have no table.
constexpr DialogLayout sLayouts[kDialogIDCount] = {
    {.rows = sPlotDlg_Left, .rowCount = CountRows(sPlotDlg_Left), .caption = "<kPlotDlgCaption>", .width = 794, .height = 534},
    {.rows = sPlotDlg_Right, .rowCount = CountRows(sPlotDlg_Right), .caption = "<kPlotDlgCaption>", .width = 794, .height = 534},
    {.rows = sPlotDlg, .rowCount = CountRows(sPlotDlg), .caption = "<kPlotDlgCaption>", .width = 794, .height = 534},
    {.rows = sHeadMoveDlg, .rowCount = CountRows(sHeadMoveDlg), .caption = "<kHeadMoveDlgCaption>", .width = 348, .height = 177},
    {.rows = sProgressDlg, .rowCount = CountRows(sProgressDlg), .caption = "<kProgressDlgCaption>", .width = 398, .height = 94},
    {.rows = sSetupDlg, .rowCount = CountRows(sSetupDlg), .caption = "<kSettingDlgCaption>", .width = 594, .height = 414},
    {.rows = sBWToolSetupDlg, .rowCount = CountRows(sBWToolSetupDlg), .caption = "<kToolSetupDlgCaption>", .width = 785, .height = 557},
    {.rows = sToolSetupListDlg, .rowCount = CountRows(sToolSetupListDlg), .caption = "<kToolSetupDlgCaption>", .width = 785, .height = 557},
    {.rows = sToolSetupButtomDlg, .rowCount = CountRows(sToolSetupButtomDlg), .caption = "<kToolSetupDlgCaption>", .width = 785, .height = 557},
    {.rows = sBWMediaMakeDlg, .rowCount = CountRows(sBWMediaMakeDlg), .caption = "<kMediaMakeDlgCaption>", .width = 450, .height = 120},
    {.rows = sLauncherDlg, .rowCount = CountRows(sLauncherDlg), .caption = "<kLauncherDlgCaption>", .width = 206, .height = 84},
    {.rows = sTrappingDlg, .rowCount = CountRows(sTrappingDlg), .caption = "<kTrappingDlgCaption>", .width = 240, .height = 270},
    {.rows = sPlotParamDlg, .rowCount = CountRows(sPlotParamDlg), .caption = "<kPlotParamsDlgCaption>", .width = 650, .height = 408},
    {.rows = sCutPreviewDlg, .rowCount = CountRows(sCutPreviewDlg), .caption = "<kCutPreviewDlgCaption>", .width = 794, .height = 534},
    {.rows = sInOutTomboDlg, .rowCount = CountRows(sInOutTomboDlg), .caption = "<kTomboDlgCaption>", .width = 360, .height = 368},
    {.rows = sSquareTomboDlg, .rowCount = CountRows(sSquareTomboDlg), .caption = "<kTomboDlgCaption>", .width = 360, .height = 286},
    {.rows = sAboutDlg, .rowCount = CountRows(sAboutDlg), .caption = "<kAboutDlgCaption>", .width = 520, .height = 250},
    {.rows = sAutoCutDlg, .rowCount = CountRows(sAutoCutDlg), .caption = "<kAutoCutDlgCaption>", .width = 308, .height = 167},
    {.rows = sFWUpdateDlg, .rowCount = CountRows(sFWUpdateDlg), .caption = "<kFWUpdateDlgCaption>", .width = 450, .height = 250},
    {.rows = sWeedToolDlg, .rowCount = CountRows(sWeedToolDlg), .caption = "<kWeedDlgCaption>", .width = 804, .height = 534},
    {.rows = sShadowDlg, .rowCount = CountRows(sShadowDlg), .caption = "<kShadowDlgCaption>", .width = 794, .height = 534},
    {.rows = sCaution2Dlg, .rowCount = CountRows(sCaution2Dlg), .caption = "<kCaution2DlgCaption>", .width = 380, .height = 188},
    {.rows = sCautionDlg, .rowCount = CountRows(sCautionDlg), .caption = "<kCautionDlgCaption>", .width = 348, .height = 164},
    {.rows = sNoIconMsgDlg, .rowCount = CountRows(sNoIconMsgDlg), .caption = "<kCautionDlgCaption>", .width = 300, .height = 120},
    {.rows = nullptr, .rowCount = 0, .caption = "", .width = 0, .height = 0},
    {.rows = nullptr, .rowCount = 0, .caption = "", .width = 0, .height = 0},
    {.rows = nullptr, .rowCount = 0, .caption = "", .width = 0, .height = 0},
    {.rows = sUpdateDlg, .rowCount = CountRows(sUpdateDlg), .caption = "Velosta Update", .width = 510, .height = 262},
    {.rows = sChromadeckOutputDlg, .rowCount = CountRows(sChromadeckOutputDlg), .caption = "<kCQOutputDlgCaption>", .width = 794, .height = 534},
    {.rows = sClampPressDlg, .rowCount = CountRows(sClampPressDlg), .caption = "<kClampPressDlgCaption>", .width = 308, .height = 167},
    {.rows = sJoinPathDlg, .rowCount = CountRows(sJoinPathDlg), .caption = "<kJoinPathDlgCaption>", .width = 280, .height = 117},
    {.rows = sIntroDlg, .rowCount = CountRows(sIntroDlg), .caption = "<kIntroDlgCaption>", .width = 320, .height = 180},
    {.rows = sExtractFrameDlg, .rowCount = CountRows(sExtractFrameDlg), .caption = "<kExtractFrameDlgCaption>", .width = 287, .height = 112},
    {.rows = sLimitLengthHelpDlg, .rowCount = CountRows(sLimitLengthHelpDlg), .caption = "<kLLHelpDlgCaption>", .width = 470, .height = 267},
    {.rows = sLimitAngleHelpDlg, .rowCount = CountRows(sLimitAngleHelpDlg), .caption = "<kLAHelpDlgCaption>", .width = 470, .height = 437},
};

} // namespace

// Ids index sLayouts directly; ids 24 to 26 hold entries with null rows, so they fail like ids out
// of range.
const DialogLayout* FindDialogLayout(int32_t id)
{
    // Checked before indexing, so a negative id or one of 35 or more never reads outside sLayouts.
    if (id < 0 || id >= kDialogIDCount || sLayouts[id].rows == nullptr)
        return nullptr;
    // The pointer is into static storage and stays valid for the program's life; its rowCount was
    // computed by CountRows at compile time.
    return &sLayouts[id];
}
