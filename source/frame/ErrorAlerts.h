// The error table and the caution table, and the alerts that show a code or a caution by its tag.
#pragma once

#include <cstdint>

struct ErrTblEntry {
    int32_t code;
    const char* tag;  // message tag, or a fixed text where no language table may be loaded
};

typedef int32_t CautionID;
enum : CautionID {
    kOffscaleCaution = 0,
    kReedSheetCaution = 1,
    kOffscale2Caution = 2,
    kLimitOutCaution = 3,
    kLimitOut2Caution = 4,
    kTextOutlineCaution = 5,
    kOpenPathCaution = 6,
    kLineWidthCaution = 7,
    kOtherCheckCaution = 8,
    kTomboWidthDetectCaution = 9,
    kOffsetCaution = 10,
    kPileChangeArtCaution = 11,
    kBlend8Caution = 12,
    kBlend9Caution = 13,
    kMeshCaution = 14,
    kTextUseCaution = 15,
    kTextPathUseCaution = 16,
    kOtherUseCaution = 17,
    kMarkCaution = 18,
    kTrapStrokeCaution = 19,
    kTrapNoDataCaution = 20,
    kPathNotSelectCaution = 21,
    kCanNotTomboCreateCaution = 22,
    kCutConditionDefaultCaution = 23,
    kCutConditionPlotterCaution = 24,
    kCutToolDefaultCaution = 25,
    kCutToolPlotterCaution = 26,
    kShadowColorCaution = 27,
    kShadowRemoveCaution = 28,
    kWeedRemoveCaution = 29,
    kFWUpdateCaution = 30,
    kTomboAreaCaution = 31,
    kTomboCrossCutCaution = 32,
    kOffscale3Caution = 34,
    kPathNotSelect2Caution = 35,
    kUSBDriverInstallCaution = 36,
    kCommTestSuccessCaution = 37,
    kTPL1cCaution = 38,
    kCommTestStartCaution = 39,
    kChangedTomboScaleCaution = 40,
    kTomboSizeCaution = 41,
    kMoveToCutLayerCaution = 42,
    kOptimizeStartCaution = 43,
    kCautionEnd = 44,
};

struct CautionMsgTblEntry {
    CautionID id;
    const char* tag;
};

extern const ErrTblEntry ErrTbl[];
extern const CautionMsgTblEntry CautionMsgTbl[];

// Table look-ups: the tag of a code (null when the code has no row) and of a caution (null when absent).
const char* ErrTblTag(int32_t code);
const char* CautionMsgTag(CautionID id);

// The text an alert shows for a code: the row's language text, or the generic text with the number.
// The language text of the generic message is never used as a format: only one integer conversion in it
// is filled in, and the result is cut to size.
void ErrorAlertText(int32_t code, char* text, int32_t size);

// The system's reason (an errno) for the error a code stands for, noted where the error happens: the next alert
// of that code shows the system's text of the reason after its own text, and any alert forgets the note.
void NoteSystemReason(int32_t code, int systemError);
// A cause noted where the error happens, for a code whose own text would not say what happened: the next
// alert of that code shows the cause's message tag in its place, then the system's reason when there is one.
// A subject (the path of the file concerned, in the running language's encoding) stands on a line of its own
// between the two.
void NoteErrorCause(int32_t code, const char* tag, int systemError = 0, const char* subject = nullptr);
void ForgetSystemReason();
bool HasSystemReason(int32_t code);

void ErrorAlert(int32_t code);   // shows the code; a missing port then opens the settings on communication
void ErrorAlert2(int32_t code);  // shows the code only
// Shows the language text of a message tag where the code's shared text would not say what to do.
void ErrorAlertTag(const char* tag);
// Shows a text put together from language texts and names (never used as a format).
void ErrorAlertWithText(const char* text);
