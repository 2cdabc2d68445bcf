// Shared set-up of the plot dialog's tests: the art checks off, a millimetre sheet of the given size shown
// whole, a left-bottom-origin model, the dialog at the top left of the screen; the plot lists are freed
// after each test.
#pragma once

#include <cstring>

#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "PlotDialog.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "TestSettings.h"
#include "core/HostServices.h"

class PlotDialogFixture : public ArtworkTest {
protected:
    void SetUpSheet(float width, float height) {
        ArtworkTest::SetUp();
        g->openPath = g->lineWidth = g->otherCheck = false;
        g->sheetRead = false;
        g->initSheetWidth = width;
        g->initSheetHeight = height;
        std::strcpy(g->unit, "<kUnitMm>");
        std::strcpy(g->initDispType, "<kInitDispSheetSizeRadio>");
        UsePlotter("<kBW2Series>");  // a left-bottom origin
        g->dialogBounds = ADMRect{40, 40, 40 + kPlotDialogBaseWidth, 40 + kPlotDialogBaseHeight};
        HostClearRecords();
    }
    void TearDown() override {
        DisposePathHandle();
        ArtworkTest::TearDown();
    }
    // The plot dialog as Plot... (or Plot Selected Paths, selectedOnly) opens it, answered by the script.
    static dialogrunner::RunResult RunPlotDialog(const dialogrunner::Script& script, bool selectedOnly = false,
                                                 int timeoutMs = 30000) {
        return dialogrunner::RunWithScript(
            [&] {
                PlotDlg(selectedOnly);
                return 0;
            },
            script, timeoutMs);
    }
};
