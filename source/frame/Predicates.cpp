// The capability rules of the plotter families and the tests of the dialogs' state, read from `g`.
#include <cstring>
#include <initializer_list>

#include "Globals.h"
#include "Predicates.h"

namespace {

// Family tags as the settings dialog stores them.
constexpr const char* kRZ = "<kRZSeries>";
constexpr const char* kRZLQ = "<kRZLQSeries>";
constexpr const char* kRZMV = "<kRZMVSeries>";
constexpr const char* kRZMVII = "<kRZMVIISeries>";
constexpr const char* kRZNK = "<kRZNKSeries>";
constexpr const char* kRZW6R = "<kRZW6R>";
constexpr const char* kRZW6L = "<kRZW6L>";
constexpr const char* kRZGXII = "<kRZGXII>";
constexpr const char* kRZGXIII = "<kRZGXIIISeries>";
constexpr const char* kPXR1 = "<kPXR1Series>";
constexpr const char* kNWV = "<kNWV>";
constexpr const char* kPXR2 = "<kPXR2Series>";
constexpr const char* kPXR3 = "<kPXR3Series>";
constexpr const char* kBW = "<kBWSeries>";
constexpr const char* kBW2 = "<kBW2Series>";
constexpr const char* kBW3Cut = "<kBW3Cut>";
constexpr const char* kBW3Milling = "<kBW3Milling>";
constexpr const char* kHQ = "<kHQSeries>";
// In this file only HaveSerialPort lists these two tags; no family predicate answers yes for them.
constexpr const char* kOtherLeft = "<kOtherPlotterLeft>";
constexpr const char* kOtherRight = "<kOtherPlotterRight>";

// Exact, case-sensitive comparison against each listed tag; an empty list answers no. The tag must
// not be null, which the port tests check before calling.
bool IsOneOf(const char* tag, std::initializer_list<const char*> families) {
    for (const char* family : families) {
        if (strcmp(tag, family) == 0) {
            return true;
        }
    }
    return false;
}

// Reads g->plotter on every call, so the answer follows the current setting without any caching.
bool PlotterIs(std::initializer_list<const char*> families) { return IsOneOf(g->plotter, families); }

// A rule with families that always answer yes and families that answer yes only with TPL-IIc.
bool ModelRule(std::initializer_list<const char*> always, std::initializer_list<const char*> withIIc) {
    // An empty first list (the auto-cut and ID rules) makes the answer depend on TPL-IIc alone.
    if (PlotterIs(always)) {
        return true;
    }
    // Example: kRZMV under TPL-Ic is not in the first list of IsAutoCutModel, and IsTPL2c is
    // false, so the answer is no.
    return PlotterIs(withIIc) && IsTPL2c();
}

}  // namespace

bool IsRZModel() {
    // Includes the print-and-cut families (PXR1, PXR2, PXR3, NWV), so IsRZModel and
    // IsPrintCutModel can both answer yes.
    return PlotterIs({kRZ, kRZLQ, kRZMV, kRZMVII, kRZNK, kPXR1, kNWV, kRZGXII, kRZW6L, kRZW6R, kRZGXIII, kPXR3, kPXR2});
}
bool IsBWModel() { return PlotterIs({kBW, kBW2, kBW3Cut, kBW3Milling, kHQ}); }
bool IsBW3Model() { return PlotterIs({kBW3Cut, kBW3Milling}); }
bool IsMilingModel() { return PlotterIs({kBW3Milling}); }
// The BW families other than milling: kBW, kBW2, kBW3Cut and kHQ.
bool IsBWCutModel() { return IsBWModel() && !IsMilingModel(); }
bool IsPrintCutModel() { return PlotterIs({kPXR1, kNWV, kPXR3, kPXR2}); }
bool IsCut6Cut7Model() { return PlotterIs({kRZGXIII, kPXR3, kPXR2}); }
bool Baudrate384Model() { return PlotterIs({kRZGXIII}); }
// Both this rule and the next answer for the same four families: kBW2, kBW3Cut, kBW3Milling and
// kHQ.
bool IsSquareTomboModel() { return PlotterIs({kBW2, kBW3Cut, kBW3Milling, kHQ}); }
bool IsIllustratorTomboModel() { return PlotterIs({kBW2, kBW3Cut, kBW3Milling, kHQ}); }
bool IsTomboModel() {
    // PXR3 and PXR2 answer yes under any language; kRZ and kBW never do; the rest need TPL-IIc.
    return ModelRule({kPXR3, kPXR2}, {kRZLQ, kRZMV, kRZMVII, kRZNK, kPXR1, kNWV, kRZW6R, kRZGXII, kBW2, kBW3Cut,
                                      kBW3Milling, kHQ, kRZGXIII});
}
bool IsRepeatTomboModel() {
    // Same as IsTomboModel except that kRZLQ is left out, so kRZLQ with TPL-IIc has register marks
    // but no repeat.
    return ModelRule({kPXR3, kPXR2},
                     {kRZMV, kRZMVII, kRZNK, kPXR1, kNWV, kRZW6R, kRZGXII, kBW2, kBW3Cut, kBW3Milling, kHQ, kRZGXIII});
}
// No family answers yes without TPL-IIc.
bool IsAutoCutModel() { return ModelRule({}, {kRZMV, kRZMVII, kPXR1, kNWV, kPXR3, kPXR2, kRZNK}); }
bool IsFatLineTomboModel() { return ModelRule({kPXR3, kPXR2}, {kRZGXIII}); }
bool IsMidReviseTomboModel() { return ModelRule({kPXR3, kPXR2}, {kRZGXIII}); }
bool IsIDAuthenticateTomboModel() { return ModelRule({}, {kRZNK}); }

// Takes the tag as an argument instead of reading g->plotter, so a family can be tested before it
// is stored; null answers no.
bool HaveSerialPort(const char* plotter) {
    return plotter != nullptr && IsOneOf(plotter, {kRZ, kBW, kRZLQ, kRZMV, kRZGXII, kBW2, kBW3Cut, kBW3Milling, kHQ,
                                                   kOtherLeft, kOtherRight, kRZMVII, kRZGXIII});
}
bool HaveUSBPort(const char* plotter) {
    return plotter != nullptr && IsOneOf(plotter, {kRZMV, kRZNK, kRZW6R, kRZGXII, kPXR1, kNWV, kBW3Cut, kBW3Milling,
                                                   kRZMVII, kRZW6L, kRZGXIII, kPXR3, kPXR2});
}
// kRZGXIII is the only family with a LAN port, and it is also in the serial and USB lists.
bool HaveLANPort(const char* plotter) { return plotter != nullptr && IsOneOf(plotter, {kRZGXIII}); }

namespace {

// The only row with sheetFeed, cutConditions, splines and autoCut all true; the other two rows
// have all four false.
constexpr CommandLanguage kTPL2c = {.tag = "<TPL-IIc>",
                                    .storedName = "TPL-IIc",
                                    .commandColumn = 0,
                                    .sheetFeed = true,
                                    .cutConditions = true,
                                    .splines = true,
                                    .autoCut = true,
                                    .arcForm = ArcForm::ThroughMiddle,
                                    .sheetReply = SheetReply::OriginAndLimits,
                                    .arcs = true,
                                    .stepSize = "0.025mm",
                                    .caution = false};
// The only row in column 1, the only one that writes arcs by direction and centre, and the only
// one whose choice raises a caution.
constexpr CommandLanguage kTPL1c = {.tag = "<TPL-Ic>",
                                    .storedName = "TPL-Ic",
                                    .commandColumn = 1,
                                    .sheetFeed = false,
                                    .cutConditions = false,
                                    .splines = false,
                                    .autoCut = false,
                                    .arcForm = ArcForm::DirectionAndCentre,
                                    .sheetReply = SheetReply::LimitsOnly,
                                    .arcs = true,
                                    .stepSize = "0.05mm",
                                    .caution = true};
// HP-GL shares TPL-IIc's column.
constexpr CommandLanguage kHPGL = {.tag = "<HP-GL>",
                                   .storedName = "HP-GL",
                                   .commandColumn = 0,
                                   .sheetFeed = false,
                                   .cutConditions = false,
                                   .splines = false,
                                   .autoCut = false,
                                   .arcForm = ArcForm::ThroughMiddle,
                                   .sheetReply = SheetReply::OriginAndLimits,
                                   .arcs = false,
                                   .stepSize = "0.1mm",
                                   .caution = false};
// Lookups scan this table in order; each tag and each stored name appears once, so the first match
// is the only one.
constexpr const CommandLanguage* kCommandLanguages[] = {&kTPL2c, &kTPL1c, &kHPGL};

}  // namespace

// The tag must not be null. Example: "<TPL-IIIc>" matches no row, so it is read as HP-GL, with no
// arcs and a 0.1mm step.
const CommandLanguage& CommandLanguageAsRead(const char* tag) {
    const CommandLanguage* language = CommandLanguageOfTag(tag);
    return language != nullptr ? *language : kHPGL;
}

// Reads g->command on every call.
const CommandLanguage& CurrentCommandLanguage() { return CommandLanguageAsRead(g->command); }

// Matches tags only, brackets included, so "TPL-IIc" returns null here and is found by
// CommandLanguageOfStoredName instead.
const CommandLanguage* CommandLanguageOfTag(const char* tag) {
    for (const CommandLanguage* language : kCommandLanguages)
        if (strcmp(tag, language->tag) == 0) return language;
    return nullptr;
}

const CommandLanguage* CommandLanguageOfStoredName(const char* storedName) {
    for (const CommandLanguage* language : kCommandLanguages)
        if (strcmp(storedName, language->storedName) == 0) return language;
    return nullptr;
}

// Compares with the tag directly, so an unknown tag answers no here even though
// CommandLanguageAsRead reads it as HP-GL.
bool IsTPL2c() { return strcmp(g->command, kTPL2c.tag) == 0; }
// If g->approximation holds none of these three tags, all three tests answer no.
bool IsLineApproximation() { return strcmp(g->approximation, "<kLineApproximation>") == 0; }
bool IsArcApproximation() { return strcmp(g->approximation, "<kArcApproximation>") == 0; }
bool IsSplineApproximation() { return strcmp(g->approximation, "<kSplineApproximation>") == 0; }
bool IsJapanese() { return strcmp(g->language, "JAPANESE") == 0; }
// Cut-condition kind 0 counts as RZ; any other value does not.
bool IsRZCutCondition() { return g->cutConditionKind == 0; }

// g->plotDlgMode is taken as 0 to 3; any other value makes all four mode tests answer no.
bool IsNormalMode() { return g->plotDlgMode == 0; }
bool IsTomboMode() { return g->plotDlgMode == 1; }
bool IsTileSetupMode() { return g->plotDlgMode == 2; }
bool IsTileListMode() { return g->plotDlgMode == 3; }
bool IsLayoutTab() { return g->optionTab == 0; }
bool IsTilingTab() { return g->optionTab == 1; }
bool IsTomboTab() { return g->optionTab == 2; }
bool IsPreviewTab() { return g->dispTab == 0; }
bool IsColorList() { return g->separation == 0; }
bool IsLayerList() { return g->separation == 1; }
bool IsTileList() { return g->separation == 2; }
bool IsArrowTool() { return g->previewTool == 0; }
bool IsDirectArrowTool() { return g->previewTool == 1; }
bool IsHandTool() { return g->previewTool == 2; }
bool IsZoomTool() { return g->previewTool == 3; }
bool IsTurn0() { return g->turnAngle == 0; }
bool IsTurn90() { return g->turnAngle == 90; }
bool IsTurn180() { return g->turnAngle == 180; }
bool IsTurn270() { return g->turnAngle == 270; }
// Only the first byte of g->mirror's storage decides; any nonzero byte means mirrored.
bool IsMirror() { return *reinterpret_cast<const uint8_t*>(&g->mirror) != 0; }
// The first byte of leftBottomOrigin holds 1 for the left-bottom origin and 0 for the right-bottom
// origin; any other byte makes both tests answer no.
bool IsLeftBottomOrigin() { return *reinterpret_cast<const uint8_t*>(&g->leftBottomOrigin) == 1; }
bool IsRightBottomOrigin() { return *reinterpret_cast<const uint8_t*>(&g->leftBottomOrigin) == 0; }
// Yes when chainLock holds 0.
bool IsChainLock() { return g->chainLock == 0; }
// List column 1 picks media and column 2 picks tools; the tile list answers no to both.
bool IsMediaSelectedList() {
    return (IsColorList() && g->colorListColumn == 1) || (IsLayerList() && g->layerListColumn == 1);
}
bool IsToolSelectedList() {
    return (IsColorList() && g->colorListColumn == 2) || (IsLayerList() && g->layerListColumn == 2);
}
bool IsMediaOrToolSelectedList() { return IsMediaSelectedList() || IsToolSelectedList(); }
bool IsPlotterTab() { return g->setupTab == 0; }
bool IsCommunicationTab() { return g->setupTab == 1; }
bool IsPlotDialogTab() { return g->setupTab == 2; }
bool IsCautionTab() { return g->setupTab == 3; }
bool IsOthersTab() { return g->setupTab == 4; }

// Plain kBW is not a square-register-mark model, so it never reaches BW register-mark mode.
bool IsBWTomboMode() { return IsTomboMode() && IsSquareTomboModel(); }
// tomboSepCount splits BW register-mark mode: above 0 is separation, exactly 0 is repeat, and a
// negative count is neither.
bool IsSeparationTomboMode() { return IsBWTomboMode() && g->tomboSepCount > 0; }
bool IsBWRepeatTomboMode() { return IsBWTomboMode() && g->tomboSepCount == 0; }
bool IsRZRepeatTomboMode() {
    // Unlike IsRepeatTomboModel, this test does not consult the command language. kRZLQ is
    // excluded, and kRZNK counts only while ID authentication is off.
    return IsTomboMode() && (PlotterIs({kPXR2, kPXR3, kRZGXIII, kRZGXII, kRZW6R, kNWV, kPXR1, kRZMVII, kRZMV}) ||
                             (PlotterIs({kRZNK}) && !g->tomboIDAuthenticateMode));
}
bool IsRepeatTomboMode() { return IsRZRepeatTomboMode() || IsBWRepeatTomboMode(); }
// Together with IsRZRepeatTomboMode, this splits kRZNK's register-mark mode by
// g->tomboIDAuthenticateMode.
bool IsIDAuthenticateTomboMode() { return IsTomboMode() && PlotterIs({kRZNK}) && g->tomboIDAuthenticateMode; }
bool IsNkTomboMode() { return IsTomboMode() && PlotterIs({kRZNK}); }
bool IsMvTomboMode() { return IsTomboMode() && PlotterIs({kRZMV, kRZMVII}); }
bool IsLqTomboMode() { return IsTomboMode() && PlotterIs({kRZLQ}); }
// Cross cut means reverse mode on with reverse type clear, in BW register-mark mode only.
bool IsTomboCrossCut() { return IsBWTomboMode() && g->tomboReverseMode && !g->tomboReverseType; }
// Outside register-mark mode, only the model and g->autoCut decide; inside it, a set
// tomboRepeatType turns auto cut off.
bool IsAutoCutMode() { return IsAutoCutModel() && g->autoCut && (!IsTomboMode() || !g->tomboRepeatType); }
// Both joint options apply only to the milling family and are ignored while g->previewOutput is
// set.
bool IsMicroJoint() { return IsMilingModel() && g->microJoint && !g->previewOutput; }
bool IsOffsetJointLength() { return IsMilingModel() && g->offsetJointLength && !g->previewOutput; }
bool IsOptimizeStart() { return IsBWModel() && g->optimizeStart; }
// Both-side cut is offered for BW cutting models unless the list shows the tool column.
bool IsAvailableBothSideCut() { return IsBWModel() && !IsMilingModel() && !IsToolSelectedList(); }
