// The plot command and its dialog "Velosta Plot Dialog": set-up, snapshot, and every procedure the set-up
// binds to the dialog's items (drawing, notifiers, trackers).
//
// The preview keeps its last picture while the plot dialog is open: during an arrow-tool drag of the layout
// (SetPreviewDragFrame, source/dialogs/PlotDialog.h) it shows that picture with the layout's frame drawn in XOR
// where the layout is now, and draws everything again at the release; ForgetPreviewPicture ends it with the dialog.
// The cut preview's animation draws through CutPreviewPicture (CutPreviewData.h), which keeps the background, the
// outlines and the paths cut whole, and per tick adds only the rest.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIDrawArt.h"
#include "AIGeometry.h"

constexpr const char* kPlotDialogName = "Velosta Plot Dialog";
constexpr ADMInt32 kPlotDialogHostID = 16004;

// The plot command: collects the plottable paths, shows the dialog, then takes every change back.
void PlotDlg(bool selectedOnly);
ASErr PlotDlgInitProc(ADMDialogRef dialog);
// 1: takes the snapshot of the dialog's start; 0: goes back to it. Both fill the items.
void InitialItem(bool takeSnapshot);
// The plotter's origin (left or right bottom of the sheet) from its model; the dialog's set-up derives it
// before it lays out its items.
void DerivePlotterOrigin();
// The fields the dialog derives from the plotter settings when it opens (the plotter's origin, the
// cut-condition kind, the options a milling model has not); every job is set up through it.
void DeriveJobFields();
// Asks the plotter for its sheet when the settings say so, else shows the caution beside the sheet button.
void InitializeSheetSize();

// Drawing
void DialogDrawProc(ADMDialogRef dialog, ADMDrawerRef drawer);
void DummyDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void RulerDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void ArtDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void ColorEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
void LayerEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
void TileEntryDrawProc(ADMEntryRef entry, ADMDrawerRef drawer);
void SeparationDragFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer);
// The three tab strips: display (179), option (154) and separation (158).
void ArtViewFrameDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void OptionTabDrawProc(ADMItemRef item, ADMDrawerRef drawer);
void SeparationTabDrawProc(ADMItemRef item, ADMDrawerRef drawer);

// The preview picture
void MakeOffscreen(ADMDrawerRef drawer);
// When the host stopped drawing the art of the last picture before its end (a person pressed a button or a
// key meanwhile), the item is drawn again a moment later, once the press has been answered, unless a whole
// picture is drawn before.
void DrawPreviewAgainIfStopped(ADMItemRef item);
// While on (an arrow-tool drag of the layout), the preview shows the last picture with the layout's frame
// where the layout is now; off, it draws everything again. ForgetPreviewPicture ends it when the dialog ends.
void SetPreviewDragFrame(bool on);
void ForgetPreviewPicture();
void DrawPatternRect(ADMDrawerRef drawer, const ADMRect* rect, int32_t dash);
int32_t DrawArt(const AIRealMatrix* drawMatrix, const AIRealPoint* copyStep, AIDrawArtAGMPort* port);
// Copies what an art port of the preview's size covers into the image (errors are raised).
void CopyArtPort(ADMImageRef image, const AIDrawArtAGMPort* port);

// Layout, view and option items
void SizeInputNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void UnitPopupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FrameCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MarkCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MirrorNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ChainNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void OriginLockNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TurnButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void MoveButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void FitButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void OriginalButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void InitialButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ReadSheetSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CautionNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ArtNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void RulerNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ScrollbarNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ZoomSizeNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void DispTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void ToolRadioNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void OptionTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TilBuildOrderNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TilMarkCheckBoxNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void CommunicationSetupNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TurnButtonBehavior(ADMItemRef button);
int32_t ReadSheetSizeBehavior(ADMItemRef item);
void UnitPopupBehavior(ADMItemRef item);
void FrameCheckBoxBehavior(ADMItemRef item);
void OptionTabBehavior(ADMItemRef item);
void MarkCautionCheck();
void ChangeNormalAndTileSetupMode();

// Separations, Plot and End
void SeparationTabNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SeparationListNotifyProc(ADMEntryRef entry, ADMNotifierRef notifier);
void SeparationOptionNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void TilMakeButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PlotButtonNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void PlotDlgOKNotifyProc(ADMItemRef item, ADMNotifierRef notifier);
void SeparationTabBehavior(ADMItemRef item);
void DisplayTileMode();

// Trackers
ASBoolean ArtViewTrackProc(ADMItemRef item, ADMTrackerRef tracker);
ASBoolean DispTabTrackProc(ADMItemRef item, ADMTrackerRef tracker);
ASBoolean OptionTabTrackProc(ADMItemRef item, ADMTrackerRef tracker);
ASBoolean SeparationTabTrackProc(ADMItemRef item, ADMTrackerRef tracker);
ASBoolean ResizeBoxTrackProc(ADMItemRef item, ADMTrackerRef tracker);
ASBoolean SeparationListTrackProc(ADMEntryRef entry, ADMTrackerRef tracker);

// What the dialogs that the plot dialog opens, and the register-mark mode, fill in. Each may be null.
struct PlotDialogHooks {
    // Binds the register-mark items' procedures at set-up. Null: they keep the dialog manager's own.
    void (*bindTomboItems)(ADMDialogRef dialog) = nullptr;
    // Runs the plot-parameter dialog and answers its modal result (1 Plot, 2 Cancel, 4 File).
    // Null: the stored parameters stand and the job goes to the port.
    int32_t (*openPlotParameters)() = nullptr;
    // Runs the tool and media dialog with no media chosen first; answers the code to raise.
    // Null: editing the media is not supported.
    int32_t (*openMediaEditor)() = nullptr;
};
extern PlotDialogHooks gPlotDialogHooks;
