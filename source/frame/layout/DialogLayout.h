// Dialog layout rows and dialog ids: the static data every dialog of the plug-in is built from.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// One row of a layout table. Bounds are pixels in dialog coordinates at the dialog's initial size.
struct DialogLayoutItem {
    int16_t itemID;  // -1 ends the table
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    const char* itemType;  // dialog-manager item type name
    int32_t resizeAnchor;  // 0..9, how ResizeDialog moves or stretches the item
    const char* textTag;   // message tag or literal text; "" for none; tool tip of picture items
    int32_t option;        // justification (text), picture id (pictures), frame style (frames)
    uint16_t adjustFlags;  // bit 0: keep the row's width
};

constexpr uint16_t kKeepWidthFlag = 0x0001;

// Ids 24 to 26 have no dialog.
enum DialogID : int32_t {
    kPlotDlgLeftID = 0,
    kPlotDlgRightID = 1,
    kPlotDlgID = 2,
    kHeadMoveDlgID = 3,
    kProgressDlgID = 4,
    kSetupDlgID = 5,
    kBWToolSetupDlgID = 6,
    kToolSetupListDlgID = 7,
    kToolSetupButtomDlgID = 8,
    kBWMediaMakeDlgID = 9,
    kLauncherDlgID = 10,
    kTrappingDlgID = 11,
    kPlotParamDlgID = 12,
    kCutPreviewDlgID = 13,
    kInOutTomboDlgID = 14,
    kSquareTomboDlgID = 15,
    kAboutDlgID = 16,
    kAutoCutDlgID = 17,
    kFWUpdateDlgID = 18,
    kWeedToolDlgID = 19,
    kShadowDlgID = 20,
    kCaution2DlgID = 21,
    kCautionDlgID = 22,
    kNoIconMsgDlgID = 23,
    kUpdateDlgID = 27,
    kCQOutputDlgID = 28,
    kClampPressDlgID = 29,
    kJoinPathDlgID = 30,
    kIntroDlgID = 31,
    kExtractFrameDlgID = 32,
    kLimitLengthHelpDlgID = 33,
    kLimitAngleHelpDlgID = 34,
};

constexpr int32_t kLastDialogID = kLimitAngleHelpDlgID;
constexpr int32_t kDialogIDCount = kLastDialogID + 1;

// A layout table with its caption tag and initial size.
struct DialogLayout {
    const DialogLayoutItem* rows;  // ends with the row whose itemID is -1
    int32_t rowCount;              // rows before the end row
    const char* caption;           // message tag, or a literal that translates to itself
    int32_t width;
    int32_t height;
};

// The layout of a dialog id, or nullptr when the id has none (24 to 26, negative, above the last).
const DialogLayout* FindDialogLayout(int32_t id);

// Builds layout id into a freshly created dialog: caption, size centred on the workspace (not for the
// launcher), then every item of the table. An id without a layout raises kUnknownErr and builds nothing.
void MakeDialog(ADMDialogRef dialog, int32_t id);

// Lays the items of a resizable layout (0, 1, 2, 28) out again for a dialog delta larger than its
// layout size; any other id raises kUnknownErr and moves nothing.
void ResizeDialog(ADMDialogRef dialog, int32_t id, ADMPoint* delta);

// Moves the plot dialog's turn and move buttons with their captions (items 59 to 70) 30 pixels down in
// tile-list mode and 30 pixels up otherwise.
void TilingLayout();

// Moves or stretches rectangle r by a row's resize anchor for a dialog dx wider and dy taller.
void ApplyResizeAnchor(ADMRect* r, int32_t anchor, int32_t dx, int32_t dy);

// Moves an item vertically by dy pixels.
void MoveItem(ADMItemRef item, short dy, short unused);

// Trims an item to its text after it was created or moved.
void AdjustBounds(ADMItemRef item, const char* itemType, unsigned short adjustFlags);
