// The plot job driver: work layer, plotter queries, the unit or tile loop, and each unit's header, copy
// replay and trailer.
#include "PlotJob.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "ADMItem.h"
#include "BothSidesCut.h"
#include "CautionDialogs.h"
#include "CommandTable.h"
#include "CutConditionCommands.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JobFraming.h"
#include "LayoutHooks.h"
#include "Matrices.h"
#include "NumericLocale.h"
#include "PlotData.h"
#include "PlotLists.h"
#include "PlotSort.h"
#include "PlotterQueries.h"
#include "Ports.h"
#include "Predicates.h"
#include "SavedGlobals.h"
#include "ToolHooks.h"
#include "Units.h"

namespace {

AILayerHandle sWorkLayer = nullptr;
float sTileFeedSize = 0;

constexpr int kOffSheetWarningItem = 3;  // the plot dialog's off-sheet warning

void Send(const char* text, long length) {
    if (length > 0) Exception(PlotDataOut(length, text, 0));
}

void SendText(const char* text) { Send(text, (long)std::strlen(text)); }

template <class... Values>
void SendRow(int16_t row, Values... values) {
    char text[kSpoolCommandMax];
    long n = FormatCommand(text, sizeof text, CommandTbl(row), values...);
    if (n < 0) Exception(kFixedOverflowErr);
    Send(text, n);
}

// The mark area's two sizes in plotter units, first coordinate first.
void MarkAreaSizes(float* first, float* second, int64_t turn) {
    const AIRealRect& area = IsSeparationTomboMode() && g->tomboCutArea >= 1 && g->tomboCutArea <= 5
                                 ? g->tomboSepBounds[g->tomboCutArea - 1]
                                 : g->objectBounds;
    const float width = (float)(area.right - area.left), height = (float)(area.top - area.bottom);
    const bool quarter = turn == 90 || turn == 270;
    float a = ConvPlotUnit(quarter ? height : width);
    float b = ConvPlotUnit(quarter ? width : height);
    if (IsRightBottomOrigin()) std::swap(a, b);
    *first = a;
    *second = b;
}

int32_t PlotArt() {
    int32_t err = WithExceptionFrame([&] {
        if (IsArcApproximation()) Exception(JoinArcCommand());
        Exception(PortOpen());
        WriteBufferClear();
        const bool tileList = IsTileList();
        const bool tombo = IsTomboMode();
        if (IsPrintCutModel() && (!tileList || IsTileFirst()))
            Send(commandTbl[kCmdPrintCutBegin][0], kPrintCutFrameLength);
        SendText(CommandTbl(kCmdInitialize));
        if (IsRZModel() && CurrentCommandLanguage().sheetFeed && !tombo && g->sheetFeed &&
            (!tileList || IsTileFirst())) {
            const double feed = tileList ? (g->layoutOriginY + sTileFeedSize) * kMillimetresPerPoint
                                         : (g->objectHeight + g->layoutOriginY) * kMillimetresPerPoint;
            SendRow(kCmdSheetFeed, (double)(float)feed);
        }
        if (!IsBWModel() && IsRepeatTomboModel() && tombo) SendText(CommandTbl(kCmdRepeatHeader));
        if (IsMvTomboMode()) {
            char condition[kConditionCommandSize] = "";
            Exception(MakeCutConditionCommand(nullptr, 0, condition));
            SendText(condition);
        }
        if (tombo) {
            int64_t turn = 0;
            if (IsIDAuthenticateTomboMode()) {
                char id[256] = "";
                if (!gToolHooks.getTomboPatternIDText(id, sizeof id)) Exception(kUnknownErr);
                int pattern = 0;
                if (std::sscanf(id, "%d", &pattern) != 1) pattern = 0;
                turn = gToolHooks.getTurnStateOfPatternTombo();
                SendRow(kCmdPatternID, pattern, (int)(turn / 90));
            }
            float first = 0, second = 0;
            MarkAreaSizes(&first, &second, turn);
            if (IsBWTomboMode())
                SendRow(kCmdMarkAreaAdjust, (double)first, (double)second, (int)g->tomboSizeAdjust);
            else
                SendRow(kCmdMarkArea, (double)first, (double)second);
            if (IsRepeatTomboModel()) {
                if (IsRZRepeatTomboMode() && IsMidReviseTomboModel() && g->tomboTagNumber2 >= 2) {
                    int m = g->tomboTagNumber1;
                    if (turn == 90 || turn == 270) m = g->tomboTagNumber1 == 1 ? 0 : 1;
                    SendRow(kCmdMarkSearchMiddle, 5, 5, (int)g->tomboMarkSize, 0, 0, (int)g->tomboTagNumber2, m);
                } else if (IsRZRepeatTomboMode()) {
                    SendRow(kCmdMarkSearch, (int)g->tomboFirstSearchType, (int)g->tomboSecondSearchType);
                } else if (IsBWTomboMode()) {
                    SendRow(kCmdMarkSearch, (int)g->tomboBWSearchType, (int)g->tomboBWSearchType);
                } else {
                    SendRow(kCmdMarkSearch, 5, 5);
                }
            }
            if (IsSeparationTomboMode() && !IsTomboCrossCut()) {
                const float x0 = ConvPlotUnit(GetPlotterOriginH()), y0 = ConvPlotUnit(GetPlotterOriginV());
                SendRow(kCmdWindow, (double)x0, (double)y0, (double)(x0 + first), (double)(y0 + second));
            }
        }
        if (IsAutoCutModel() && !tileList)
            SendRow(kCmdAutoCut, (int)g->autoCut, g->cutConditionKind == 6 ? 0 : (int)g->autoCutLineCut);

        PlotPlot();

        if (tombo && IsRepeatTomboModel()) {
            if (IsIDAuthenticateTomboMode())
                SendRow(kCmdMarkRepeat, 0, -1, -1);
            else if (IsSeparationTomboMode())
                SendRow(kCmdMarkRepeat, 1, 1, 0);
            else if (g->tomboRepeatType)
                SendRow(kCmdMarkRepeat, 1, (int)g->tomboHazaiRepeat, 0);
            else if (IsRightBottomOrigin())
                SendRow(kCmdMarkRepeat, 0, (int)g->tomboHeightRepeat, (int)g->tomboWidthRepeat);
            else
                SendRow(kCmdMarkRepeat, 0, (int)g->tomboWidthRepeat, (int)g->tomboHeightRepeat);
        }
        if (IsAutoCutModel() && !tileList) SendText(CommandTbl(kCmdAutoCutEnd));
        if (IsPrintCutModel() && (!tileList || IsTileLast()))
            Send(commandTbl[kCmdPrintCutEnd][0], kPrintCutFrameLength);
        // Flush whatever the send buffer still holds before the port closes.
        Exception(PlotDataOut(0, "", 0));
    });
    // A job that ended ends when the plotter has taken its last byte (or with the held message when Cancel ended
    // that wait, or with the lost line's); a failed one drops what the line still holds.
    return PortCloseAfterJob(err);
}

// The sheet matrix of the unit being output.
void UnitMatrix(AIRealMatrix* matrix, bool separation) {
    AIRealRect rect{};
    Exception(MakeMatrix(matrix, &rect));
    AIRealPoint origin = GetPlotterOrigin();
    MakePlotMatrix(matrix, &rect, &origin);
    if (separation && IsSeparationTomboMode()) Exception(MakeSepTomboMatrix(matrix));
}

// Sorts, prepares and spools one unit and sends it unless the plot data was cancelled. Returns whether the
// sort was cancelled.
bool OutputUnit(AIRealMatrix* matrix, bool* cancel) {
    Exception(ArtSort(matrix, cancel));
    if (*cancel) return true;
    Exception(ChangeBothSidesCutData(matrix, GetSortData(), GetNumberOfPath()));
    Exception(OpenSpoolFile());
    Exception(MakePlotData(matrix, cancel));
    if (!*cancel) Exception(PlotArt());
    return false;
}

}  // namespace

bool IsOffSheetWarningVisible() {
    // Outside the plot dialog the item reference is null: nothing is shown.
    ADMItemRef item = g->plotItemRef[kOffSheetWarningItem - 1];
    return item != nullptr && sADMItem != nullptr && sADMItem->IsVisible(item);
}

// What a tiled job moves while it lays out one tile after another, put back when the tiles are sent.
using SavedTileLayout =
    SavedGlobals<&PluginGlobals::layoutOriginY, &PluginGlobals::objectWidth, &PluginGlobals::objectHeight>;

int32_t PlotProc() {
    NumericLocaleC numeric;
    bool cancel = false;
    if (!g->useOutputFileName && IsOffSheetWarningVisible() && !Caution(kOffscale2Caution)) return 0;

    std::unique_ptr<SavedTileLayout> tileLayout;
    int32_t err = WithExceptionFrame([&] {
        AIRealPoint zero{0, 0};
        SetPlotterOrigin(&zero);
        Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &sWorkLayer));
        SetWorkLayer(sWorkLayer);

        if (g->outputToFile) {
            Exception(OpenFileOutFile());
            Exception(ReadSheetSizeBeforePlot());
        } else {
            if (!IsIDAuthenticateTomboMode() && !IsJapanese()) Exception(CheckTolvarPlotter());
            if (!(!IsBWModel() && IsRepeatTomboModel() && IsTomboMode())) Exception(ReadSheetSizeBeforePlot());
            if (IsTomboCrossCut() && !Caution(kTomboCrossCutCaution)) Exception(kUserCanceledErr);
        }

        AIRealMatrix matrix{};
        if (!IsTileList()) {
            SetTileLast(true);
            SetTileFirst(true);
            UnitMatrix(&matrix, true);
            OutputUnit(&matrix, &cancel);
            CloseSpoolFile();
            DisposeSortMemory();
        } else {
            tileLayout = std::make_unique<SavedTileLayout>();
            sTileFeedSize = g->objectHeight;
            int32_t lowest = -1;
            for (int32_t n = 0; n < g->tileCount; ++n) {
                if (g->tileList[n].output) {
                    lowest = n;
                    break;
                }
            }
            SetTileLast(false);
            SetTileFirst(true);
            for (int32_t n = g->tileCount - 1; n >= 0; --n) {
                if (!g->tileList[n].output) continue;
                if (n == lowest) SetTileLast(true);
                g->currentTile = n;
                gLayoutHooks.calcObjectSize(9);
                UnitMatrix(&matrix, false);
                if (OutputUnit(&matrix, &cancel)) {
                    DisposeSortMemory();
                    break;
                }
                g->layoutOriginY += g->objectHeight + g->tilCutMargin;
                CloseSpoolFile();
                DisposeSortMemory();
                SetTileFirst(false);
            }
            // The cut-off between the tiled sheets is a step of the job like any other: its failure or cancel ends it.
            Exception(TilingAutoCut(g->layoutOriginY - g->tilCutMargin));
            tileLayout->Restore();
            tileLayout.reset();
        }
        // A cancelled job leaves no plot file: the cancel is raised before the file is completed.
        if (cancel) Exception(kUserCanceledErr);
        if (g->outputToFile) Exception(CloseFileOutFile());
        AILayerHandle layer = sWorkLayer;
        sWorkLayer = nullptr;
        SetWorkLayer(nullptr);
        Exception(sAILayer->DeleteLayer(layer));
    });
    if (err) {
        // Nothing of the job stays behind: the spool, a plot file not yet complete, the sort list and the
        // work layer go, and the port is closed.
        CloseSpoolFile();
        DiscardFileOutFile();
        DisposeSortMemory();
        if (sWorkLayer != nullptr) sAILayer->DeleteLayer(sWorkLayer);
        sWorkLayer = nullptr;
        SetWorkLayer(nullptr);
        PortClose(PortEnd::kDrop);
        if (tileLayout) tileLayout->Restore();
    }
    return err;
}
