// Frame extraction: copies of the selection on a new frame layer are prepared, united and offset by the
// host's offset action, and the outlines become tagged hairline frame paths.
#include "ExtractFrame.h"

#include <cstring>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMNotifier.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "DialogLayout.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Language.h"
#include "Memory.h"
#include "PopupTables.h"
#include "Preferences.h"
#include "Progress.h"
#include "Selection.h"
#include "ToolArt.h"

namespace {

// Item IDs in the dialog resource. kOKItem is 1, and ExtractFrameMain treats a Modal result of 1
// as a confirmed dialog.
enum ExtractFrameItem : ADMInt32 {
    kOKItem = 1,
    kOffsetItem = 3,
    kJoinItem = 4,
    kMiterLimitItem = 5,
    kMiterLimitLabel = 8,
};

// Both the offset field and the miter limit field accept values from -kFieldLimit to kFieldLimit.
constexpr float kFieldLimit = 16000;
// Passed to ProgressCountSet in ExtractFrameMain before the first step.
constexpr int kSteps = 6;
constexpr ADMInt32 kJoinTextSize = 128;
// Section in which Msg2Tag looks up the popup's shown text to get the tag of the join.
constexpr const char* kJoinSection = "[SHADOW_DIALOG]";

// The tag of the join shown in the popup.
const char* ShownJoinTag(ADMDialogRef dialog, char* text, ADMInt32 size) {
    // The buffer is terminated first, so it is a valid string even when GetText writes nothing.
    text[0] = '\0';
    sADMItem->GetText(ItemOf(dialog, kJoinItem), text, size);
    return Msg2Tag(kJoinSection, text);
}

}  // namespace

// Fills the fields from the globals last stored by the OK handler, so the dialog reopens with the
// previous values. Errors are alerted here and also returned.
ASErr ExtractFrameDlgInitProc(ADMDialogRef dialog) {
    int32_t err = WithExceptionFrame([&] {
        MakeDialog(dialog, kExtractFrameDlgID);
        ADMItemRef offset = ItemOf(dialog, kOffsetItem);
        ADMItemRef miter = ItemOf(dialog, kMiterLimitItem);
        sADMItem->SetUnits(offset, sADMBasic->GetAppUnits(0));
        sADMItem->SetUnits(miter, kADMNoUnits);
        for (ADMItemRef item : {offset, miter}) {
            sADMItem->SetMinFloatValue(item, -kFieldLimit);
            sADMItem->SetMaxFloatValue(item, kFieldLimit);
        }
        sADMItem->SetFloatValue(offset, g->extractFrameOffset);
        sADMItem->SetFloatValue(miter, g->extractFrameMiterLimit);
        Exception(PopupInit(dialog, kJoinItem, g->extractFrameJoin, kJoinTypePopup, 1));
        sADMItem->SetNotifyProc(ItemOf(dialog, kOKItem), ExtractFrameOKNotifyProc);
        ADMItemRef join = ItemOf(dialog, kJoinItem);
        sADMItem->SetNotifyProc(join, ExtractFramePopupNotifyProc);
        // Sending a user-changed notification runs ExtractFramePopupNotifyProc at once, so the
        // miter limit controls start enabled only when the stored join is the miter join.
        sADMItem->SendNotify(join, kADMUserChangedNotifier);
    });
    if (err != 0) ErrorAlert(err);
    return err;
}

void ExtractFramePopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    // Only a user change of the popup, or the one sent during init, updates the miter controls.
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) return;
    int32_t err = WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        char text[kJoinTextSize];
        // The join is compared by its tag, not by the displayed text.
        const bool miter = std::strcmp(ShownJoinTag(dialog, text, sizeof text), "<kMiterJoinType>") == 0;
        sADMItem->Enable(ItemOf(dialog, kMiterLimitLabel), miter);
        sADMItem->Enable(ItemOf(dialog, kMiterLimitItem), miter);
    });
    // A cancel stays silent; any other error is alerted.
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
}

void ExtractFrameOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier) {
    sADMItem->DefaultNotify(item, notifier);
    if (!sADMNotifier->IsNotifierType(notifier, kADMUserChangedNotifier)) return;
    int32_t err = WithExceptionFrame([&] {
        ADMDialogRef dialog = sADMItem->GetDialog(item);
        // The values go to the globals while the dialog is still open. ExtractFrameMain reads them
        // once Modal returns 1.
        g->extractFrameOffset = sADMItem->GetFloatValue(ItemOf(dialog, kOffsetItem));
        g->extractFrameMiterLimit = sADMItem->GetFloatValue(ItemOf(dialog, kMiterLimitItem));
        char text[kJoinTextSize];
        // A text that names no join and does not fit the field leaves the stored join as it was.
        CopyWholeText(g->extractFrameJoin, sizeof g->extractFrameJoin, ShownJoinTag(dialog, text, sizeof text));
        // The same values are also written to the preferences under these keys.
        PutFloatPreference("ExtractFrameOffset", g->extractFrameOffset);
        PutStringPreference("ExtractFrameJoin", g->extractFrameJoin);
        PutFloatPreference("ExtractFrameMiterLimit", g->extractFrameMiterLimit);
    });
    if (err != 0 && err != kUserCanceledErr) ErrorAlert(err);
}

void ExtractFrameMain() {
    // Declared outside the frame, so it is disposed on every exit, including an exception.
    AIArtSet united = nullptr;
    int32_t err = WithExceptionFrame([&] {
        ProgressCountSet(kSteps);
        Exception(DeselectNoFillAndStrokePath());
        char name[256];
        CnvStrCpy(name, sizeof name, "<kFrameLayerName>");
        AILayerHandle layer = nullptr;
        // The frame is built from copies on a new layer, so the selected originals are left
        // untouched.
        Exception(MakeCuttingLayer(name, false, &layer));
        Exception(CopySelectedArtToLayer(layer));
        Exception(PileRecogniteProcess(false, true));
        ProgressTextUpdate();
        Exception(PathUnite());
        uint64_t count = 0;
        // united holds the art that is selected after the union. It is deleted after the offset
        // action, leaving only the offset outlines.
        Exception(GetSelectedArt(&united, &count));
        const ADMInt32 result =
            sADMDialog->Modal(g->pluginRef, "Velosta Extract Frame Dialog", kExtractFrameDialogHostID,
                              kADMModalDialogStyle, ExtractFrameDlgInitProc, nullptr);
        // The dialog comes after the layer and the union are built. A cancel raises
        // kUserCanceledErr, which undoes that work below.
        if (result != 1) Exception(kUserCanceledErr);
        ProgressTextUpdate();
        Exception(PathOffsetAction(g->extractFrameOffset, g->extractFrameJoin, g->extractFrameMiterLimit));
        Exception(RemoveArt(united));
        Exception(DisposeArtSet(&united));
        Exception(RenewalSelectState());
        Exception(ReleaseCompound());
        ProgressTextUpdate();
        Exception(PathUnite());
        Exception(ReleaseCompound());
        ProgressTextUpdate();
        Exception(PathUnite());
        Exception(SetExtractFrameStyle());
    });
    // Runs after success and failure alike.
    DisposeArtSet(&united);
    CloseProgress();
    if (err == 0) return;
    if (err != kUserCanceledErr) ErrorAlert(err);
    // Any failure or cancel, whether alerted or not, is undone in full, which also removes the
    // frame layer and its copies.
    if (sAIUndo != nullptr) sAIUndo->UndoChanges();
}
