// The error and caution tables as data, and the alerts that show an error code.
#include <cstdio>
#include <cstring>
#include <string>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "AIPreference.h"
#include "AIUser.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "TextFill.h"

namespace {
// One tag shared by every USB hardware row of the error table, so each of those codes shows the
// same language text.
constexpr const char* kUSBHardwareMsg = "<kUSBHardwareErrMsg>";
// Byte size of the buffer the generic numbered message is built in; a longer result is cut to fit,
// leaving room for the terminator.
constexpr int32_t kErrorTextSize = 128;

// The code, cause and errno of the last noted reason; no code is 0, and no cause is null.
int32_t sReasonCode = 0;
// Only the pointer is kept, so the tag text must stay valid until the alert that reads it; null
// means the code's own table row is used.
const char* sReasonTag = nullptr;
// errno of the noted reason; 0 means no system text is appended and HasSystemReason answers false.
int sReasonError = 0;
// Held as its own string, so the caller's buffer may end right after the note, as the c_str() of
// the temporary that LaunchTheFile passes does.
std::string sReasonSubject;
}  // namespace

// Searched front to back; the first row of a code wins (-6987 stands twice).
const ErrTblEntry ErrTbl[] = {
    {kReadTimeOverErr, "<kReadTimeOverMsg>"},
    {kFixedOverflowErr, "<kFixedOverflowMsg>"},
    {kFixedUnderflowErr, "<kFixedUnderflowMsg>"},
    {kPlotOutErr, "<kPlotOutErrorMsg>"},
    {kUserCanceledErr, "<kUserCanceledMsg>"},
    {kUnknownErr, "<kUnknownErrorMsg>"},
    {kTooManyTomboErr, "<kTooManyTomboMsg>"},
    {kTomboNotFoundErr, "<kTomboNotFoundMsg>"},
    {kTomboInvalidErr, "<kTomboInvalidMsg>"},
    {kTomboNotDetectedErr, "<kTomboNotDetectedMsg>"},
    {kTomboSizeErr, "<kTomboSizeErrorMsg>"},
    {kHostCanceledErr, "<kCanceledErrMsg>"},
    {kHostNoDocumentErr, "<kNoDocumentErrMsg>"},
    {kHostTagNotFoundErr, "<kTagNotFoundErrMsg>"},
    {kHostSegmentOverflowErr, "<kSegmentOverflowMsg>"},
    {kFileNotFoundErr, "<kFileNotFoundMsg>"},
    {kPathFinderErr, "<kPathFinderErrorMsg>"},
    {kModifyPathErr, "<kModifyPathErrorMsg>"},
    {kMediaNameErr, "<kMediaNameErrorMsg>"},
    {kHostOutOfMemoryErr, "<kMemFullErrMsg>"},
    {kHostOutOfMemoryErr2, "<kMemFullErrMsg>"},
    {kNoDataErr, "<kNoDataErrorMsg>"},
    {kPortNotFoundErr, "<kPortNotFoundMsg>"},
    {kTilingErr, "<kTillingErrorMsg>"},
    {kCutConditionSelectErr, "<kCutConditionSelectErrMsg>"},
    {kImpossibleArtErr, "<kImpossibleArtErrMsg>"},
    {kImpossibleArt2Err, "<kImpossibleArt2ErrMsg>"},
    {kInternetConnectErr, "<kInternetConnectErrMsg>"},
    {kFitErr, "<kFitErrMsg>"},
    {kBitmapFontErr, "<kBitmapFontErrMsg>"},
    // Shown when no language table could be loaded: a fixed text, passed through unchanged.
    {kLanguageFileNotFoundErr, "The language file used by Velosta is not found."},
    {kTilingDataNotFoundErr, "<kTilingDataNotFoundMsg>"},
    {kNotTolvarPlotterErr, "<kNotTolvarPlotterMsg>"},
    {kXMLFileReadingErr, "<kXMLFileReadingErrMsg>"},
    {kXMLFileWritingErr, "<kXMLFileWritingErrMsg>"},
    {kCutConditionFileFormatErr, "<kCutConditionFileFormatErrMsg>"},
    // Text or tags after the list's end, or an end tag that closes nothing: only a file's reader meets these.
    {kDOMInvalidNodeErr, "<kCutConditionFileFormatErrMsg>"},
    {kConditionTextLanguageErr, "<kConditionTextLanguageErrMsg>"},
    {kConditionLineTooLongErr, "<kConditionLineTooLongErrMsg>"},
    {kConditionFileTruncatedErr, "<kConditionFileTruncatedErrMsg>"},
    {kConditionFileKeptErr, "<kConditionFileKeptErrMsg>"},
    {kOverlappedMediaNameErr, "<kOverlapedMediaNameErrMsg>"},
    {kCutConditionNameNotFoundErr, "<kCutConditionNameNotFoundMsg>"},
    {kNoData2Err, "<kNoDataError2Msg>"},
    {kFunctionNotSupportErr, "<kFunctionNotSupportMsg>"},
    {kHotFolderNotFoundErr, "<kHotFolderNotFoundtMsg>"},
    {kTomboNotInPrintLayerErr, "<kTomboNotInPrintLayerMsg>"},
    {kMediaUndetectingErr, "<kMediaUndetectingErrMsg>"},
    {kUSBPortNotFoundErr, "<kUSBPortNotFoundErrMsg>"},
    {kLANPortNotFoundErr, "<kLANPortNotFoundErrMsg>"},
    {kSerialPortNotFoundErr, "<kSerialPortNotFoundErrMsg>"},
    {kPortNotSelectedErr, "<kPortNotSelectedErrMsg>"},
    {kUnknownErr2, "<kUnknownErrorMsg>"},
    {kTimeoutErr, "<kTimeoutMsg>"},
    {kIPAddressErr, "<kIPAddressErrMsg>"},
    {kPlotterHeldErr, "<kPlotterHeldMsg>"},
    {kPlotterCutShortErr, "<kPlotterCutShortMsg>"},
    {kPlotterReplyErr, "<kPlotterReplyErrMsg>"},
    {kNoDocumentViewerErr, "<kNoPDFViewerMsg>"},
    {kAIPreferenceWriteErr, "<kPrefWriteErrMsg>"},
    // The toolkit could not start (no display); no dialog can show it, so the host's alert does.
    {kToolkitStartErr, "<kToolkitStartErrMsg>"},
    {kSysPortInUseErr, "<kPortInUseMsg>"},
    {kSysMemFullErr, "<kMemFullErrMsg>"},
    {kSysMemFullErr2, "<kMemFullErrMsg>"},
    {kSysReadErr, "<kReadTimeOverMsg>"},
    {-6901, kUSBHardwareMsg},
    {-6902, kUSBHardwareMsg},
    {-6903, kUSBHardwareMsg},
    {-6904, kUSBHardwareMsg},
    {-6905, kUSBHardwareMsg},
    {-6906, kUSBHardwareMsg},
    {-6907, kUSBHardwareMsg},
    {-6908, kUSBHardwareMsg},
    {-6909, kUSBHardwareMsg},
    {-6910, kUSBHardwareMsg},
    {-6911, kUSBHardwareMsg},
    {-6912, kUSBHardwareMsg},
    {-6913, kUSBHardwareMsg},
    {-6914, kUSBHardwareMsg},
    {-6915, kUSBHardwareMsg},
    {-6916, kUSBHardwareMsg},
    {-6948, kUSBHardwareMsg},
    {-6987, kUSBHardwareMsg},
    {-6949, kUSBHardwareMsg},
    {-6950, kUSBHardwareMsg},
    {-6969, kUSBHardwareMsg},
    {-6970, kUSBHardwareMsg},
    {-6971, kUSBHardwareMsg},
    {-6972, kUSBHardwareMsg},
    {-6973, kUSBHardwareMsg},
    {-6974, kUSBHardwareMsg},
    {-6975, kUSBHardwareMsg},
    {-6976, kUSBHardwareMsg},
    {-6977, kUSBHardwareMsg},
    {-6978, kUSBHardwareMsg},
    {-6979, kUSBHardwareMsg},
    {-6980, kUSBHardwareMsg},
    {-6981, kUSBHardwareMsg},
    {-6982, kUSBHardwareMsg},
    {-6983, kUSBHardwareMsg},
    {-6984, kUSBHardwareMsg},
    {-6985, kUSBHardwareMsg},
    {-6986, kUSBHardwareMsg},
    {-6987, kUSBHardwareMsg},
    {-6988, kUSBHardwareMsg},
    {-6989, kUSBHardwareMsg},
    {-6990, kUSBHardwareMsg},
    {-6991, kUSBHardwareMsg},
    {-6992, kUSBHardwareMsg},
    {-6993, kUSBHardwareMsg},
    {-6994, kUSBHardwareMsg},
    {-6995, kUSBHardwareMsg},
    {-6996, kUSBHardwareMsg},
    {-6997, kUSBHardwareMsg},
    {-6998, kUSBHardwareMsg},
    {-6999, kUSBHardwareMsg},
    {-22, kUSBHardwareMsg},
    {kUSBHardwareErr, kUSBHardwareMsg},
    {0, ""},  // end row, never matched
};

// Searched front to back; there is no id 33.
const CautionMsgTblEntry CautionMsgTbl[] = {
    {kOffscaleCaution, "<kOffscaleMsg>"},
    {kReedSheetCaution, "<kReedSheetMsg>"},
    {kOffscale2Caution, "<kOffscaleMsg2>"},
    {kLimitOutCaution, "<kLimitOutMsg>"},
    {kLimitOut2Caution, "<kLimitOutMsg2>"},
    {kTextOutlineCaution, "<kTextOutlineMsg>"},
    {kOpenPathCaution, "<kOpenPathMsg>"},
    {kLineWidthCaution, "<kLineWidthMsg>"},
    {kOtherCheckCaution, "<kOtherCheckMsg>"},
    {kTomboWidthDetectCaution, "<kTomboWidthDetectMsg>"},
    {kOffsetCaution, "<kOffsetCautionMsg>"},
    {kPileChangeArtCaution, "<kPileChangeArtMsg>"},
    {kBlend8Caution, "<kBlendCaution8Msg>"},
    {kBlend9Caution, "<kBlendCaution9Msg>"},
    {kMeshCaution, "<kMeshCautionMsg>"},
    {kTextUseCaution, "<kTextUseCautionMsg>"},
    {kTextPathUseCaution, "<kTextPathUseCautionMsg>"},
    {kOtherUseCaution, "<kOtherUseCautionMsg>"},
    {kMarkCaution, "<kMarkCautionMsg>"},
    {kTrapStrokeCaution, "<kTrapStrokeCautionMsg>"},
    {kTrapNoDataCaution, "<kTrapNoDataMsg>"},
    {kPathNotSelectCaution, "<kPathNotSelectMsg>"},
    {kCanNotTomboCreateCaution, "<kCanNotTomboCreateMsg>"},
    {kCutConditionDefaultCaution, "<kCutConditionDefaultMsg>"},
    {kCutConditionPlotterCaution, "<kCutConditionPlotterMsg>"},
    {kCutToolDefaultCaution, "<kCutToolDefaultMsg>"},
    {kCutToolPlotterCaution, "<kCutToolPlotterMsg>"},
    {kShadowColorCaution, "<kShadowColorCautionMsg>"},
    {kShadowRemoveCaution, "<kShadowRemoveCautionMsg>"},
    {kWeedRemoveCaution, "<kWeedRemoveCautionMsg>"},
    {kFWUpdateCaution, "<kFWUpdateCautionMsg>"},
    {kTomboAreaCaution, "<kTomboAreaCautionMsg>"},
    {kTomboCrossCutCaution, "<kTomboCrossCutCautionMsg>"},
    {kOffscale3Caution, "<kOffscaleMsg3>"},
    {kPathNotSelect2Caution, "<kPathNotSelectMsg2>"},
    {kUSBDriverInstallCaution, "<kUSBDriverInstallMsg>"},
    {kCommTestSuccessCaution, "<kCommTestSuccessMsg>"},
    {kTPL1cCaution, "<kTPL1cCautionMsg>"},
    {kCommTestStartCaution, "<kCommTestStartMsg>"},
    {kChangedTomboScaleCaution, "<kChangedTomboScaleMsg>"},
    {kTomboSizeCaution, "<kTomboSizeCautionMsg>"},
    {kMoveToCutLayerCaution, "<kMoveToCutLayerCautionMsg>"},
    {kOptimizeStartCaution, "<kOptimizeStartCautionMsg>"},
    {kCautionEnd, ""},  // end row, never matched
};

// Ids run 0 to 32 and 34 to 43, which is 43 cautions; with the end row that makes 44, so a dropped
// or extra row stops the build.
static_assert(sizeof(CautionMsgTbl) / sizeof(CautionMsgTbl[0]) == 44, "43 cautions and the end row");

const char* ErrTblTag(int32_t code) {
    // The scan stops at the code-0 end row, so asking for 0 yields null, and for a code with two
    // rows the first row's tag is returned.
    for (const ErrTblEntry* row = ErrTbl; row->code != 0; ++row) {
        if (row->code == code) {
            return row->tag;
        }
    }
    // Null makes AlertText fall back on the generic message carrying the number.
    return nullptr;
}

const char* CautionMsgTag(CautionID id) {
    // The scan stops at kCautionEnd, so asking for kCautionEnd itself, or for the absent id 33,
    // returns null.
    for (const CautionMsgTblEntry* row = CautionMsgTbl; row->id != kCautionEnd; ++row) {
        if (row->id == id) {
            return row->tag;
        }
    }
    return nullptr;
}

// Fills the generic message's one integer conversion with the number; the text comes from a language
// file, so it is never handed to printf.
static void FillNumber(const char* text, int32_t number, char* out, int32_t size) {
    // A zero or negative size leaves out untouched instead of becoming a huge size_t bound in the
    // cast below.
    if (size <= 0) {
        return;
    }
    // Widened to long and passed as a one-element array, matching the single integer conversion
    // the generic message holds.
    const long value = number;
    FillIntegerPlaceholders(text, &value, 1, out, (size_t)size);
}

// A note with no cause tag: the alert keeps the code's own table text and only appends the
// system's reason.
void NoteSystemReason(int32_t code, int systemError) { NoteErrorCause(code, nullptr, systemError); }

// Each call replaces the whole previous note, so only one note is held at a time, whatever code it
// was made for.
void NoteErrorCause(int32_t code, const char* tag, int systemError, const char* subject) {
    sReasonCode = code;
    sReasonTag = tag;
    sReasonError = systemError;
    // A null subject is stored as empty, which AlertText reads as no subject line.
    sReasonSubject = subject != nullptr ? subject : "";
}

// Code 0 can never match a shown code, because AlertText and HasSystemReason both reject 0, so
// this is the no-note state.
void ForgetSystemReason() {
    sReasonCode = 0;
    sReasonTag = nullptr;
    sReasonError = 0;
    sReasonSubject.clear();
}

// True only for the exact code noted and a nonzero errno; a note made with code 0 is stored but
// never read.
bool HasSystemReason(int32_t code) { return code != 0 && sReasonCode == code && sReasonError != 0; }

// The code's own text, or the noted cause's text in its place, then the system's reason when one was noted.
static std::string AlertText(int32_t code) {
    // A note counts only for its own code: one made for kPortNotFoundErr is ignored while
    // kTimeoutErr is shown.
    const bool noted = code != 0 && sReasonCode == code;
    // A noted cause tag replaces the row's tag; a note without one, as NoteSystemReason makes,
    // keeps the table row.
    const char* tag = noted && sReasonTag != nullptr ? sReasonTag : ErrTblTag(code);
    std::string text;
    if (tag != nullptr) {
        text = Tag2Msg(tag);
    } else {
        char generic[kErrorTextSize];
        // No row and no cause: for example code -6500, which no row holds, shows the generic text
        // with -6500 filled in, cut to 127 bytes plus the terminator.
        FillNumber(Tag2Msg("<kErrorMsg>"), code, generic, (int32_t)sizeof generic);
        text = generic;
    }
    // The subject, such as a file path, gets a line of its own under the main text.
    if (noted && !sReasonSubject.empty()) text += "\n" + sReasonSubject;
    // For example, a note with errno ENOENT appends a space, then the C library's text for ENOENT
    // in parentheses.
    if (HasSystemReason(code)) text += std::string(" (") + strerror(sReasonError) + ")";
    return text;
}

// A non-positive size writes nothing; otherwise snprintf cuts the text to size-1 bytes and
// terminates it, and "%s" keeps the language text out of the format.
void ErrorAlertText(int32_t code, char* text, int32_t size) {
    if (size <= 0) {
        return;
    }
    snprintf(text, (size_t)size, "%s", AlertText(code).c_str());
}

static void ShowErrorText(const char* text) {
    // The dialog manager's alert is used once the toolkit is up, the host's user suite before
    // that; if the chosen suite or its function is absent, nothing is shown and the other route is
    // not tried.
    if (IsToolkitRunning()) {
        if (sADMBasic != nullptr && sADMBasic->ErrorAlert != nullptr) {
            sADMBasic->ErrorAlert(text);
        }
    } else if (sAIUser != nullptr && sAIUser->ErrorAlert != nullptr) {
        sAIUser->ErrorAlert(text);  // no dialog of ours can show before the toolkit is up
    }
}

// The tag goes straight through Tag2Msg; no note is read or forgotten, so a pending note waits for
// a later alert of its code.
void ErrorAlertTag(const char* tag) { ShowErrorText(Tag2Msg(tag)); }

// A null text becomes an empty alert instead of a null pointer handed to the host.
void ErrorAlertWithText(const char* text) { ShowErrorText(text != nullptr ? text : ""); }

void ErrorAlert2(int32_t code) {
    // The text must be built before the note is dropped, since AlertText reads it; the note is
    // dropped even when it was made for another code, so none outlives the next code alert.
    const std::string text = AlertText(code);
    ForgetSystemReason();
    ShowErrorText(text.c_str());
}

// The port check compares the row's tag text, not the code, so any code whose row carries that tag
// also opens the settings; a noted cause tag plays no part here.
void ErrorAlert(int32_t code) {
    ErrorAlert2(code);
    const char* tag = ErrTblTag(code);
    // The dialog opens only when the global record exists, the toolkit runs and the hook is set;
    // otherwise the alert is all that happens.
    if (tag != nullptr && strcmp(tag, "<kPortNotFoundMsg>") == 0 && g != nullptr && IsToolkitRunning() &&
        gFrameHooks.openSettingsDialog != nullptr) {
        g->setupTab = 1;
        gFrameHooks.openSettingsDialog(kSettingTabCommunication);
    }
}
