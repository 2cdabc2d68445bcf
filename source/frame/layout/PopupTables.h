// Popup tag tables chosen by popup kind, and PopupInit, which fills a popup list from one of them.
#pragma once

#include <cstdint>

#include "ADMTypes.h"

// Kinds of popup tables (the kind argument of PopupInit).
enum : short {
    kMachinePopup = 128,
    kCommandPopup = 129,
    kStepSizePopup = 130,
    kPortPopup = 131,
    kBaudratePopup = 132,
    kDataLengthPopup = 133,
    kParityPopup = 134,
    kHandShakePopup = 135,
    kApproximationPopup = 136,
    kStepSizeTPL1cPopup = 140,
    kStepSizeTPL2cPopup = 141,
    kApproximationTPL1cPopup = 142,
    kApproximationBW3MPopup = 143,
    kApproximationLinePopup = 144,
    kCommandTPL12Popup = 145,
    kCommandHPGLPopup = 146,
    kCommandTPL2cPopup = 147,
    kUnitPopup = 162,
    kRZToolPopup = 164,
    kBWToolPopup = 165,
    kZoomPopup = 166,
    kHeadMoveWidthTypePopup = 170,
    kHeadMoveHeightTypePopup = 171,
    kJoinTypePopup = 172,
    kBW3ToolPopup = 173,
    kPXRToolPopup = 175,
    kClampPressHMLPopup = 176,
    kClampPressHMLOffPopup = 177,
    kRZGXIIIToolPopup = 178,
    kBaudrate2Popup = 179,
};

// The table of a popup kind (tags or literal texts, "-" a separator position, ended by ""), or nullptr
// for a kind that has none. The machine and command tables depend on the interface language.
const char* const* PopupTable(short kind);

// Fills (when refill is non-zero) the list of popup item itemID from the table of kind, with entry ids
// counted from 1 and separators taking an id of their own, then selects the entry that shows current
// (a tag or a shown text). An unknown kind raises kUnknownErr. Returns 0.
int32_t PopupInit(ADMDialogRef dialog, short itemID, const char* current, short kind, unsigned char refill);

// The kind of the step sizes that a command language offers (its tag): 140 for TPL-Ic, 141 for TPL-IIc, every
// step size (130) for the others.
short StepSizePopupOf(const char* commandTag);
