// The plug-in's one global state record `g`: settings, host handles, language table and working state.
#pragma once

#include <cstdint>

#include "ADMTypes.h"
#include "AIGeometry.h"
#include "AIPanel.h"
#include "FrameTypes.h"
#include "HostGeneration.h"
#include "SPTypes.h"

struct LanguageEntry;
struct LayerTableFormat;
struct ColorTableFormat;
struct TileTableFormat;
class DOMTree;
class wxWindow;

constexpr int kPlotItemCount = 188;        // plot dialog items, id n in slot n-1
constexpr int kCutConditionKindCount = 7;  // cut-condition kinds 0..6
constexpr int kHotFolderHistoryCount = 10;
constexpr int kPastPatternIDCount = 20;

// The kinds of port, as `g.portType` stores them; a stored value outside them reads as the network.
enum class PortKind : int32_t { Serial = 0, Usb = 1, Lan = 2 };
constexpr int kPortKindCount = 3;
constexpr PortKind PortKindOf(int32_t stored) {
    return stored == 0 ? PortKind::Serial : stored == 1 ? PortKind::Usb : PortKind::Lan;
}

struct PluginGlobals {
    // Menu items
    AIMenuItemHandle aboutMenu;
    AIMenuItemHandle setupMenu;
    AIMenuItemHandle plotMenu;
    AIMenuItemHandle selectPlotMenu;
    AIMenuItemHandle overlapMenu;
    AIMenuItemHandle trappingMenu;
    AIMenuItemHandle tomboMenu;
    AIMenuItemHandle outlineMenu;
    AIMenuItemHandle joinPathMenu;
    AIMenuItemHandle launcherMenu;
    AIMenuItemHandle weedToolMenu;
    AIMenuItemHandle weedRemoveMenu;
    AIMenuItemHandle shadowMenu;
    AIMenuItemHandle shadowRemoveMenu;
    AIMenuItemHandle filePlotMenu;
    AIMenuItemHandle cqOutputMenu;
    AIMenuItemHandle moveToCutLayerMenu;

    // Host handles
    AINotifierHandle appStartedNotifier;
    AINotifierHandle documentOpenedNotifier;
    AIToolHandle setStartPlotTool;
    AIAnnotatorHandle setStartPlotAnnotator;
    // The launcher: a host panel, or in the generations whose host serves the dialog manager a
    // floating palette of that dialog manager.
#if VELOSTA_HOST_DIALOG_MANAGER
    ADMDialogRef launcherPanel;
#else
    AIPanelRef launcherPanel;
#endif
    SPAccessRef pluginAccess;
    const SPBasicSuite* basicSuite;

    // Language
    char language[64];
    LanguageEntry* languageTable;
    int32_t languageCount;

    // Plotter and port settings
    char plotter[64];
    char command[64];
    char stepSize[64];
    char approximation[64];
    char port[64];
    char usbPort[64];
    char lanPort[64];
    char baudrate[64];
    char baudrate384[64];
    char datalength[64];
    char parity[64];
    char handshake[64];
    char ipAddress[64];
    float initSheetWidth;
    float initSheetHeight;
    bool ipAddressCheck;
    bool dispLayerOnly;
    bool openPath;
    bool lineWidth;
    bool otherCheck;
    bool tomboRecog;
    bool cutConditionCheck;
    bool onlineInfoCheck;
    int16_t setupTab;
    bool sheetRead;
    char initDispType[64];
    int32_t portType;  // a PortKind, as stored
    // Waits and addresses of the USB and network ports (defaults: the ports' own waits).
    int32_t usbTimeout;            // seconds a USB write or reply may take (30)
    char lanBroadcastAddress[64];  // where discovery asks "who?" ("255.255.255.255")
    int32_t lanCommandPort;        // TCP port of the command stream (11110)
    int32_t lanDiscoveryPort;      // UDP port of discovery (8002)
    int32_t lanConnectTimeout;     // milliseconds for a connection (5000)
    int32_t lanReplyTimeout;       // milliseconds for the first byte of a reply (5000)
    int32_t lanDiscoveryWait;      // milliseconds of each discovery wait (100)
    int32_t setupTabEdges[10];
    bool setup;
    bool moveToCutLayerCaution;

    // Plot layout
    float sheetWidth;
    float sheetHeight;
    float layoutOriginX;
    float layoutOriginY;
    float objectWidth;
    float objectHeight;
    float scaleX;
    float scaleY;
    float frameMarginWidth;
    float frameMarginHeight;
    int32_t repeatCountH;
    int32_t repeatCountV;
    float horizontalSpace;
    float verticalSpace;
    float originalWidth;
    float originalHeight;
    bool frame;
    bool cornerMark;
    bool centerMark;
    bool mirror;
    bool originLock;
    int32_t turnAngle;
    char unit[64];

    // Plot settings
    bool sortFlg;
    bool sheetFeed;
    bool headMove;
    uint8_t separation;

    // Plot lists
    int16_t layerCount;
    int16_t colorCount;
    int16_t tileCount;
    LayerTableFormat* layerList;
    ColorTableFormat* colorList;
    TileTableFormat* tileList;
    AILayerHandle workLayer;
    AILayerHandle subWorkLayer;
    AILayerHandle tileWorkLayer;
    LayerTableFormat* layerListBackup;
    ColorTableFormat* colorListBackup;

    // Plot dialog view state
    ADMRect artViewRect;
    uint8_t chainLock;
    float chainRatio;
    bool objectEmpty;
    bool selectPlot;
    bool colorSeparationFlag;
    int16_t plotDlgMode;
    AIRealRect objectBounds;
    int16_t previewTool;
    int16_t optionTab;
    uint8_t dispTab;
    AIRealMatrix sheetMatrix;
    AIRealMatrix screenMatrix;
    double zoom;
    double initialZoom;
    double scrollX;
    double scrollY;
    ADMRect dialogBounds;
    int32_t artViewWidth;
    int32_t artViewHeight;
    float markSize;

    // Tiling
    float tileLineX[20];
    float tileLineY[20];
    int32_t selectedTileLineX;
    int32_t selectedTileLineY;
    float tilOverlap;
    float tilMarkSize;
    bool tilMark;
    float tilCutMargin;
    int32_t tilBuildOrder;
    int32_t currentTile;
    float tileWidth;
    float tileHeight;
    uint8_t tileSizeType;
    bool tilShowSize;
    bool dragRectShown;
    ADMRect dragRect;
    ADMItemRef plotItemRef[kPlotItemCount];
    ADMDialogRef plotDialog;
    bool leftBottomOrigin;

    // Register-mark reading
    bool tomboIDAuthenticateMode;
    bool tomboRepeatType;
    int32_t tomboWidthRepeat;
    int32_t tomboHeightRepeat;
    int32_t tomboHazaiRepeat;
    int32_t tomboFirstSearchType;
    int32_t tomboSecondSearchType;
    int32_t tomboSepCount;
    AIRealRect tomboSepBounds[5];
    int32_t tomboCutArea;
    bool tomboSizeAdjust;
    int32_t tomboBWSearchType;
    bool tomboReverseMode;
    bool tomboReverseType;
    int32_t tomboMarkSize;
    bool tomboFound;
    bool autoCut;
    bool outputToFile;
    int32_t dispTabEdges[3];
    int32_t optionTabEdges[4];
    int32_t separationTabEdges[4];
    int16_t colorListColumn;
    int16_t layerListColumn;

    // Cut condition of the job
    int32_t cutConditionType;
    char cutConditionName[65];
    char plotTool[35];
    int32_t plotSpeed;
    int32_t plotPress;
    float plotOffset;
    bool plotSpeedEnable;
    bool plotPressEnable;
    bool plotOffsetEnable;
    int32_t sepDragIndex;
    ADMPoint sepDragStart;
    int32_t sepDragTarget;
    ADMRect sepDragFrame;
    int32_t sortType;

    // Run state of a plot and plot parameters
    bool useOutputFileName;
    bool previewOutput;
    char outputFileName[1024];
    bool optimizeStart;
    bool reverseInOutSide;
    bool reverseOffset;
    bool offsetJointLength;
    bool microJoint;
    int32_t microJointNumber;
    float microJointLength;
    float microJointHeight;
    bool microJointSuspend;
    bool tileImageSeparated;
    int16_t tomboTagNumber1;
    int16_t tomboTagNumber2;
    int16_t cutConditionKind;

    // Default tools per cut-condition kind
    char defaultToolName[kCutConditionKindCount][32];
    int32_t defaultToolSpeed[kCutConditionKindCount];
    int32_t defaultToolPress[kCutConditionKindCount];
    float defaultToolOffset[kCutConditionKindCount];

    // Head move
    bool headMoveOriginRenewal;
    char headMoveWidthType[64];
    char headMoveHeightType[64];
    float headMoveWidthAdder;
    float headMoveHeightAdder;

    // Design tools and register-mark creation
    float trapSize;
    uint8_t tomboShape;  // 0 L marks with inward arms, 1 L marks with outward arms, 2 square marks
    float tomboSize;
    float tomboSquareSize;
    float tomboLineWidth;
    float tomboFatLineWidth;
    bool tomboMakeFrame;
    bool tomboAddMarkInOut;
    bool tomboAddMarkSquare;
    bool tomboRoundFill;
    bool tomboPatternInfo;
    int32_t tomboPastPatternID[kPastPatternIDCount];
    bool tomboSeparation;
    bool tomboSepDirection;
    int32_t tomboSeparationCount;
    double tomboAreaWidth;
    double tomboAreaHeight;
    bool tomboMidRevise;
    bool tomboMidSepDirection;
    int32_t tomboMidSeparationCount;
    bool autoCutLineCut;
    float autoCutPosition;
    float weedWidthOffset;
    float weedHeightOffset;
    int32_t weedType;
    int32_t weedHorizontalDivide;
    int32_t weedVerticalDivide;
    float weedWidthDistance;
    float weedHeightDistance;
    bool weedDirection;
    int32_t shadowFunction;
    ADMRGBColor shadowColor;
    float shadowWidthOffset;
    float shadowHeightOffset;
    float shadowScale;
    float shadowEdgeOffset;
    char shadowEdgeJoin[32];
    float shadowEdgeMiterLimit;

    // Cut preview style
    bool pvCutDirection;
    ADMRGBColor pvCCWColor;
    ADMRGBColor pvCWColor;
    bool pvArrow;
    ADMRGBColor pvArrowColor;
    bool pvStartPosition;
    ADMRGBColor pvStartPositionColor;
    bool pvEndPosition;
    ADMRGBColor pvEndPositionColor;
    bool pvToolUp;
    ADMRGBColor pvToolUpColor;
    bool pvCutOrder;
    ADMRGBColor pvCutOrderColor;
    bool pvToolPosition;
    ADMRGBColor pvToolPositionColor;
    bool pvOriginal;
    ADMRGBColor pvOriginalColor;
    int32_t pvRate;

    // RIP output
    char cqOutputPath[1024];
    char cqOutputPathHistory[kHotFolderHistoryCount][1024];
    char cqOutputUnit[64];
    float cqOutputSheetWidth;
    float cqOutputSheetHeight;
    float cqOutputWidthMargin;
    float cqOutputHeightMargin;
    bool cqOutputSheetFeed;
    bool cqOutputAutoCut;
    bool cqOutputClampPress;
    int32_t cqOutputWaitTime;
    ADMRect cqOutputDialogBounds;
    char clampPressPrint[64];
    char clampPressCutEnds[64];
    char clampPressCutInner[64];
    float joinPathErrRange;
    float extractFrameOffset;
    char extractFrameJoin[32];
    float extractFrameMiterLimit;

    // Host state and cut-condition store
    SPPluginRef pluginRef;
    float aiVersion;
    int16_t osEnvironment;
    bool mediaFileLoaded;
    DOMTree* domTree[kCutConditionKindCount];
    char savedLocale[4096];  // a composite LC_ALL text can far exceed 256 bytes
    wxWindow* wxParentWindow;
};

static_assert(sizeof(bool) == 1, "a bool setting is one byte");
static_assert(sizeof(ADMRGBColor) == 6, "colour settings are stored as 6-byte blocks");
static_assert(sizeof(((PluginGlobals*)nullptr)->tomboPastPatternID) == 80, "pattern-ID history is an 80-byte block");

extern PluginGlobals* g;
