// Yes/no questions about the current settings: plotter family, command language, dialog state.
#pragma once

#include <cstdint>

// Plotter family
bool IsRZModel();
bool IsBWModel();
bool IsBW3Model();
bool IsMilingModel();
bool IsBWCutModel();
bool IsPrintCutModel();
bool IsCut6Cut7Model();
bool Baudrate384Model();
bool IsSquareTomboModel();
bool IsIllustratorTomboModel();
bool IsTomboModel();
bool IsRepeatTomboModel();
bool IsAutoCutModel();
bool IsFatLineTomboModel();
bool IsMidReviseTomboModel();
bool IsIDAuthenticateTomboModel();

// Ports of a family tag (the settings dialog asks before the tag is stored)
bool HaveSerialPort(const char* plotter);
bool HaveUSBPort(const char* plotter);
bool HaveLANPort(const char* plotter);

// How a command language writes an arc, and how its plotters answer the sheet query.
enum class ArcForm : int8_t {
    ThroughMiddle,       // through a middle point to the end point, a full circle about the centre
    DirectionAndCentre,  // direction, start, end and centre
};
enum class SheetReply : int8_t {
    OriginAndLimits,  // origin and limits, or ",," and the limits; a print-and-cut plotter answers 0,0,0,0
                      // without media
    LimitsOnly,       // the limits alone
};

// The plotter command languages: what each one is and what its plotters take, in one row. The current
// language is the row whose tag `g->command` holds; a tag that names no language reads as HP-GL, the
// language with the fewest commands.
struct CommandLanguage {
    const char* tag;         // what `g->command` holds: "<TPL-IIc>"; the settings show its text
    const char* storedName;  // the plain name that older settings stored: "TPL-IIc"
    int16_t commandColumn;   // its column of the command table
    bool sheetFeed;          // feeds the sheet and renews the origin on roll plotters
    bool cutConditions;      // sends cut conditions with the job (media and tool columns of the lists)
    bool splines;            // curves as splines when the approximation asks for them
    bool autoCut;            // cuts each tile off on auto-cut models
    ArcForm arcForm;         // how arcs are written
    SheetReply sheetReply;   // what the sheet query's reply holds
    bool arcs;               // curves may go out as arcs
    const char* stepSize;    // the step size the settings take when the shown one is not offered
    bool caution;            // choosing it in the settings warns that some functions are missing
};

const CommandLanguage& CurrentCommandLanguage();
// The row of a tag ("<TPL-Ic>"), or null.
const CommandLanguage* CommandLanguageOfTag(const char* tag);
// The row of a tag as the plot engine reads it: HP-GL's for a tag that names no language.
const CommandLanguage& CommandLanguageAsRead(const char* tag);
// The row of a stored plain name ("TPL-Ic"), or null.
const CommandLanguage* CommandLanguageOfStoredName(const char* storedName);

// Language, approximation and interface
bool IsTPL2c();
bool IsLineApproximation();
bool IsArcApproximation();
bool IsSplineApproximation();
bool IsJapanese();
bool IsRZCutCondition();

// Plot dialog and settings dialog state
bool IsNormalMode();
bool IsTomboMode();
bool IsTileSetupMode();
bool IsTileListMode();
bool IsLayoutTab();
bool IsTilingTab();
bool IsTomboTab();
bool IsPreviewTab();
bool IsColorList();
bool IsLayerList();
bool IsTileList();
bool IsArrowTool();
bool IsDirectArrowTool();
bool IsHandTool();
bool IsZoomTool();
bool IsTurn0();
bool IsTurn90();
bool IsTurn180();
bool IsTurn270();
bool IsMirror();
bool IsLeftBottomOrigin();
bool IsRightBottomOrigin();
bool IsChainLock();
bool IsMediaSelectedList();
bool IsToolSelectedList();
bool IsMediaOrToolSelectedList();
bool IsPlotterTab();
bool IsCommunicationTab();
bool IsPlotDialogTab();
bool IsCautionTab();
bool IsOthersTab();

// Register-mark and plot options
bool IsBWTomboMode();
bool IsSeparationTomboMode();
bool IsBWRepeatTomboMode();
bool IsRZRepeatTomboMode();
bool IsRepeatTomboMode();
bool IsIDAuthenticateTomboMode();
bool IsNkTomboMode();
bool IsMvTomboMode();
bool IsLqTomboMode();
bool IsTomboCrossCut();
bool IsAutoCutMode();
bool IsMicroJoint();
bool IsOffsetJointLength();
bool IsOptimizeStart();
bool IsAvailableBothSideCut();
