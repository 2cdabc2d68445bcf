// Handles, records, codes and procedure types shared by the twelve dialog-manager suites.
#pragma once

#include <cstdint>

#include "SPTypes.h"

// Opaque handles: each is the address of one of the dialog layer's own objects.
typedef struct _Opaque_ADMDialog* ADMDialogRef;
typedef struct _Opaque_ADMItem* ADMItemRef;
typedef struct _Opaque_ADMList* ADMListRef;
typedef struct _Opaque_ADMEntry* ADMEntryRef;
typedef struct _Opaque_ADMDrawer* ADMDrawerRef;
typedef struct _Opaque_ADMNotifier* ADMNotifierRef;
typedef struct _Opaque_ADMTracker* ADMTrackerRef;
typedef struct _Opaque_ADMImage* ADMImageRef;
typedef struct _Opaque_ADMIcon* ADMIconRef;
typedef struct _Opaque_ADMTimerRef* ADMTimerRef;

typedef void* ADMUserData;
typedef void* ADMWindowRef;   // the host application's platform window
typedef uint8_t* ADMBytePtr;  // pixel memory of an image
typedef float ADMFloat;       // item values cross the interface as 32-bit floats, in points
typedef int32_t ADMInt32;

// Rectangles and points in pixels. Exclusive right/bottom at creation and in the dialog and
// drawer procedures, inclusive in item bounds, local rectangles and list-entry bounds.
typedef struct _t_ADMRect {
    int32_t left, top, right, bottom;
} ADMRect;
typedef struct _t_ADMPoint {
    int32_t x, y;
} ADMPoint;
// 16-bit components; the dialog layer uses the high byte of each.
typedef struct _t_ADMRGBColor {
    uint16_t red, green, blue;
} ADMRGBColor;

// Units of numeric items. Values always travel in points.
typedef int32_t ADMUnits;
constexpr ADMUnits kADMNoUnits = 0;
constexpr ADMUnits kADMPointUnits = 1;
constexpr ADMUnits kADMInchUnits = 2;
constexpr ADMUnits kADMMillimeterUnits = 3;
constexpr ADMUnits kADMCentimeterUnits = 4;
constexpr ADMUnits kADMPicaUnits = 5;
constexpr ADMUnits kADMPercentUnits = 6;
constexpr ADMUnits kADMQUnits = 8;
constexpr ADMUnits kADMPixelUnits = 10;

// Tracker actions: a press is n, its release -n.
typedef int32_t ADMAction;
constexpr ADMAction kADMMouseMovedDownAction = 1;  // drag
constexpr ADMAction kADMMouseMovedUpAction = -1;   // plain motion
constexpr ADMAction kADMButtonDownAction = 2;
constexpr ADMAction kADMButtonUpAction = -2;
constexpr ADMAction kADMRightButtonDownAction = 4;
constexpr ADMAction kADMRightButtonUpAction = -4;
constexpr ADMAction kADMDummyAction = 0x7FFFFFFF;  // any other mouse event, and every key

// Action masks: bit n enables action n, bit 16 + n enables action -n, bit 31 keys.
typedef uint64_t ADMActionMask;
constexpr ADMActionMask kADMMouseMovedDownMask = 0x00000002;
constexpr ADMActionMask kADMButtonDownMask = 0x00000004;
constexpr ADMActionMask kADMRightButtonDownMask = 0x00000010;
constexpr ADMActionMask kADMMouseMovedUpMask = 0x00020000;
constexpr ADMActionMask kADMButtonUpMask = 0x00040000;
constexpr ADMActionMask kADMRightButtonUpMask = 0x00100000;
constexpr ADMActionMask kADMKeyUpMask = 0x80000000;
constexpr ADMActionMask kADMAllActionsMask = 0xFFFFFFFF;
constexpr ADMActionMask kADMListDefaultMask = 0xFFFDFFFF;  // all but the plain motion

// Modifier bits of a mouse tracker.
typedef int32_t ADMModifiers;
constexpr ADMModifiers kADMLeftButtonModifier = 0x4;
constexpr ADMModifiers kADMMiddleButtonModifier = 0x8;
constexpr ADMModifiers kADMRightButtonModifier = 0x10;
constexpr ADMModifiers kADMShiftKeyModifier = 0x20;
constexpr ADMModifiers kADMCommandKeyModifier = 0x40;
constexpr ADMModifiers kADMOptionKeyModifier = 0x80;
constexpr ADMModifiers kADMControlKeyModifier = 0x100;
constexpr ADMModifiers kADMDoubleClickModifier = 0x800;

typedef int32_t ADMMouseState;  // 1 while a button is held during a motion

// The key of a key tracker (GetVirtualKey): these character codes, a printable key its character; 0 for a
// mouse tracker or a key with no code here.
typedef int32_t ADMVirtualKey;
constexpr ADMVirtualKey kADMHomeKey = 0x01;
constexpr ADMVirtualKey kADMEndKey = 0x04;
constexpr ADMVirtualKey kADMTabKey = 0x09;
constexpr ADMVirtualKey kADMPageUpKey = 0x0B;
constexpr ADMVirtualKey kADMPageDownKey = 0x0C;
constexpr ADMVirtualKey kADMReturnKey = 0x0D;
constexpr ADMVirtualKey kADMEscapeKey = 0x1B;
constexpr ADMVirtualKey kADMLeftKey = 0x1C;
constexpr ADMVirtualKey kADMRightKey = 0x1D;
constexpr ADMVirtualKey kADMUpKey = 0x1E;
constexpr ADMVirtualKey kADMDownKey = 0x1F;
constexpr ADMVirtualKey kADMSpaceKey = 0x20;

// Fonts: 2 is the small dialog font, every other code the standard item font.
typedef int32_t ADMFont;
constexpr ADMFont kADMDefaultFont = 0;
constexpr ADMFont kADMDialogFont = 1;
constexpr ADMFont kADMSmallFont = 2;

// Colours of SetADMColor.
typedef int32_t ADMColor;
constexpr ADMColor kADMBlackColor = 0;
constexpr ADMColor kADMWhiteColor = 1;
constexpr ADMColor kADMHiliteColor = 2;        // light blue (0, 192, 255)
constexpr ADMColor kADMHiliteTextColor = 3;    // text on the highlight: black, readable on the light blue
constexpr ADMColor kADMButtonFaceColor = 5;    // the context's background
constexpr ADMColor kADMShadowColor = 6;        // grey (128, 128, 128)
constexpr ADMColor kADMDisabledTextColor = 7;  // grey as well
constexpr ADMColor kADMBackgroundColor = 10;   // the context's background
constexpr ADMColor kADMRedColor = 16;
constexpr ADMColor kADMBlueColor = 254;  // (0, 0, 254)
constexpr ADMColor kADMDummyColor = -1;  // white

typedef int32_t ADMDrawMode;
constexpr ADMDrawMode kADMNormalMode = 0;
constexpr ADMDrawMode kADMXORMode = 1;

typedef int32_t ADMJustify;
constexpr ADMJustify kADMLeftJustify = 0;
constexpr ADMJustify kADMCenterJustify = 1;
constexpr ADMJustify kADMRightJustify = 2;

typedef int32_t ADMDialogStyle;  // recorded only; every dialog has a caption and a system menu
constexpr ADMDialogStyle kADMModalDialogStyle = 0;
constexpr ADMDialogStyle kADMTabbedFloatingDialogStyle = 3;  // a floating palette
typedef int64_t ADMItemStyle;                                // recorded only
typedef int32_t ADMUnitKind;                                 // kind argument of the units procedures; not examined

// Item type names: the item factory keys on these exact texts.
constexpr const char* kADMTextStaticType = "ADM Text Static Type";
constexpr const char* kADMTextEditType = "ADM Text Edit Type";
constexpr const char* kADMTextPushButtonType = "ADM Text Push Button Type";
constexpr const char* kADMPicturePushButtonType = "ADM Picture Push Button Type";
constexpr const char* kADMSpinEditType = "ADM Spin Edit Type";
constexpr const char* kADMPopupListType = "ADM Popup List Type";
constexpr const char* kADMTextEditPopupType = "ADM Text Edit Popup Type";
constexpr const char* kADMListBoxType = "ADM List Box Type";
constexpr const char* kADMTextCheckBoxType = "ADM Text Check Box Type";
constexpr const char* kADMTextRadioButtonType = "ADM Text Radio Button Type";
constexpr const char* kADMPictureRadioButtonType = "ADM Picture Radio Button Type";
constexpr const char* kADMPictureStaticType = "ADM Picture Static Type";
constexpr const char* kADMFrameType = "ADM Frame Type";
constexpr const char* kADMUserType = "ADM User Type";
constexpr const char* kADMScrollbarType = "ADM Scrollbar Type";
constexpr const char* kADMSliderType = "ADM Slider Type";
constexpr const char* kADMPictureCheckBoxButtonType = "ADM Picture Check Box Button Type";

// Notifier types. The dialog layer produces only the user-changed notification.
constexpr const char* kADMUserChangedNotifier = "ADM User Changed Notifier";

// Item ids with a meaning of their own.
constexpr int32_t kADMUniqueItemID = 0x7FFFFFFF;  // the toolkit assigns an id
constexpr int32_t kADMNoItemID = -1;              // no default or cancel item
constexpr int32_t kADMSpinTextChildID = 3;        // child items that callers ask for
constexpr int32_t kADMListScrollBarChildID = 1;

// Size of the buffer that GetADMLanguageCode fills, terminating zero included.
constexpr int32_t kADMLanguageCodeSize = 34;

// Procedures that dialog code installs.
typedef ASErr (*ADMDialogInitProc)(ADMDialogRef dialog);
typedef void (*ADMDialogDrawProc)(ADMDialogRef dialog, ADMDrawerRef drawer);
typedef void (*ADMDialogDestroyProc)(ADMDialogRef dialog);
typedef ASBoolean (*ADMDialogTimerProc)(ADMDialogRef dialog, ADMTimerRef timer);
typedef void (*ADMDialogTimerAbortProc)(ADMDialogRef dialog, ADMTimerRef timer, ADMAction action);

typedef ASErr (*ADMItemInitProc)(ADMItemRef item);
typedef void (*ADMItemDrawProc)(ADMItemRef item, ADMDrawerRef drawer);
typedef ASBoolean (*ADMItemTrackProc)(ADMItemRef item, ADMTrackerRef tracker);
typedef void (*ADMItemNotifyProc)(ADMItemRef item, ADMNotifierRef notifier);
typedef ASBoolean (*ADMItemTimerProc)(ADMItemRef item, ADMTimerRef timer);
typedef void (*ADMItemTimerAbortProc)(ADMItemRef item, ADMTimerRef timer, ADMAction action);

typedef void (*ADMEntryDrawProc)(ADMEntryRef entry, ADMDrawerRef drawer);
typedef ASBoolean (*ADMEntryTrackProc)(ADMEntryRef entry, ADMTrackerRef tracker);
typedef void (*ADMEntryNotifyProc)(ADMEntryRef entry, ADMNotifierRef notifier);

// A slot of a suite that the dialog layer leaves empty (always null).
typedef void (*ADMReservedProc)(void);
