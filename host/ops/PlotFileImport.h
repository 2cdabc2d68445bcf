// The stand-in sibling plug-in "Velosta Import Plot File": reads a plotter command stream (TPL-IIc, HP-GL,
// TPL-Ic) and draws every pen-down run as a path in the current layer.
#pragma once

#include <string>
#include <vector>

#include "document/DocumentModel.h"

namespace ops {

// The hand-off that the cut preview and the launcher write before they call the import.
constexpr const char* kImportPlotFilePrefix = "TolvarImportPlotFile";
constexpr const char* kImportStepSizeKey = "DeliveryStepSize";  // real: millimetres per plotter step
constexpr const char* kImportFilePathKey = "DeliveryFilePath";  // string: the file to import
constexpr const char* kImportHideDialogKey = "HideDialog";      // boolean
// The answer for a file that is missing or cannot be read: the code the maker's plug-ins share for it.
constexpr ASErr kImportFileNotFoundErr = 0x7010;

struct PlotStep {
    double x = 0, y = 0;  // plotter steps
};

// One pen-down run: the point where the pen went down and every point it drew to.
struct PlotRun {
    std::vector<PlotStep> points;
    bool closed = false;  // ended where it began; the repeated first point is not kept
};

// Parses the bytes of a plot file. "PU"/"PD" with their ";" (any number of coordinate pairs), TPL-Ic "M"/"D"
// with their ETX; the 4-byte "GT" print-and-cut frames and every other command are skipped. A run of
// fewer than two distinct points draws nothing and is dropped.
std::vector<PlotRun> ParsePlotCommands(const std::string& bytes);

// Draws the runs into the document's current layer, one path each (stroked, unfilled), placed on top so
// that the layer's last art is the first run. stepSizeMm converts steps to millimetres.
ASErr DrawPlotRuns(hostdoc::Document& doc, const std::vector<PlotRun>& runs, double stepSizeMm);

// Reads the file at path and draws it; kFileNotFoundErr for a file that is missing or cannot be read.
ASErr ImportPlotFile(hostdoc::Document& doc, const std::string& path, double stepSizeMm);

// The command itself: the hand-off's file and step size from the host preferences.
ASErr ImportPlotFileFromPreferences(hostdoc::Document& doc);

}  // namespace ops
