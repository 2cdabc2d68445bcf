// State of the tool and media dialog shared by its list, its condition grid and its media-name dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ADMTypes.h"

// Dialog names and host ids for sADMDialog->Modal.
constexpr const char* kToolDialogName = "Velosta Tool Setup Dialog";
constexpr ADMInt32 kToolDialogHostID = 16056;
constexpr const char* kMediaMakeDialogName = "Velosta Media Make Dialog";
constexpr ADMInt32 kMediaMakeDialogHostID = 16058;

// Items of the tool dialog.
enum : int32_t {
    kToolMediaList = 3,
    kToolDefaultTool = 12,
    kToolDefaultSpeed = 14,
    kToolDefaultPress = 17,
    kToolDefaultOffset = 20,
    kToolRepeatText = 54,
    kToolScrollbar = 159,
    kToolMillingPicture = 161,
    kToolFirstDividePicture = 162,
    kToolLastDividePicture = 165,
    kToolOK = 166,
    kToolCancel = 167,
    kToolEdit = 168,
    kToolAdd = 169,
    kToolDelete = 170,
    kToolCopy = 171,
    kToolSort = 172,
    kToolImport = 173,
    kToolExport = 174,
    kToolLimitHelp = 175,
    kToolAngleHelp = 176,
};

// Items of the condition grid: row k's caption 1000+7k, check box 999+2c+7k and value item 1000+2c+7k of
// column c (1 to 3).
constexpr int32_t kGridFirstItem = 1000;
constexpr int kGridRows = 17;
constexpr int kGridColumns = 3;
inline int32_t GridCaption(int row) { return kGridFirstItem + 7 * row; }
inline int32_t GridCheck(int row, int column) { return kGridFirstItem - 1 + 2 * column + 7 * row; }
inline int32_t GridValue(int row, int column) { return kGridFirstItem + 2 * column + 7 * row; }

// A media holds at most this many conditions.
constexpr int16_t kMaxConditionsPerMedia = 100;

struct ToolDialogState {
    // Repeat count of each media entry, one per media of the library (as many as it holds).
    std::vector<int16_t> repeatNumber;
    int16_t itemClickAction = 0;    // 0 none, 1 a click is being tracked, 2 a double click
    int16_t* indexAddr = nullptr;   // the caller's index (the dialog's user datum)
    int16_t showNextPreBottom = 0;  // condition index shown in the first column
    int64_t shownMedia = -1;        // the media whose conditions the grid shows (-1: none)
    bool enableSpinEdit = true;     // enabled state of shared-check values outside condition 1
};
extern ToolDialogState gToolDialog;

// The name the media-name dialog shows and returns.
constexpr size_t kMediaNameBufferSize = 256;
extern char mediaName[kMediaNameBufferSize];
