// The plotter-family rules as one table over family and command language, and the state predicates.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "Globals.h"
#include "Predicates.h"

namespace {

// One row of the family matrix: the answer of each capability, "yes", "IIc" (only with TPL-IIc) or "-".
struct FamilyRow {
    // Family tag written into g->plotter; it is also passed directly to the three port predicates.
    const char* tag;
    const char* rz;
    const char* bw;
    const char* bw3;
    const char* milling;
    const char* printCut;
    // Also the expected answer for IsIllustratorTomboModel, which has no column of its own.
    const char* square;
    const char* cut67;
    const char* baud384;
    const char* tombo;
    const char* repeat;
    const char* autoCut;
    // Also the expected answer for IsMidReviseTomboModel.
    const char* fatLine;
    const char* idMarks;
    // The serial, USB and LAN columns check predicates that take the tag as an argument instead of
    // reading g.
    const char* serial;
    const char* usb;
    const char* lan;
};

// A cell of "IIc" is true only when the command is <TPL-IIc>. The last two rows show that an empty
// tag, and a tag that only begins with a family's tag, match no family. Unlike the two
// other-plotter rows, they also have no serial port.
const FamilyRow kMatrix[] = {
    {"<kRZSeries>", "yes", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "yes", "-", "-"},
    {"<kRZLQSeries>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "-", "-", "-", "-", "yes", "-", "-"},
    {"<kRZMVSeries>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "IIc", "IIc", "-", "-", "yes", "yes", "-"},
    {"<kRZMVIISeries>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "IIc", "IIc", "-", "-", "yes", "yes", "-"},
    {"<kRZNKSeries>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "IIc", "IIc", "-", "IIc", "-", "yes", "-"},
    {"<kRZW6R>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "IIc", "-", "-", "-", "-", "yes", "-"},
    {"<kRZW6L>", "yes", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "yes", "-"},
    {"<kRZGXII>", "yes", "-", "-", "-", "-", "-", "-", "-", "IIc", "IIc", "-", "-", "-", "yes", "yes", "-"},
    {"<kRZGXIIISeries>", "yes", "-", "-", "-", "-", "-", "yes", "yes", "IIc", "IIc", "-", "IIc", "-", "yes", "yes",
     "yes"},
    {"<kPXR1Series>", "yes", "-", "-", "-", "yes", "-", "-", "-", "IIc", "IIc", "IIc", "-", "-", "-", "yes", "-"},
    {"<kNWV>", "yes", "-", "-", "-", "yes", "-", "-", "-", "IIc", "IIc", "IIc", "-", "-", "-", "yes", "-"},
    {"<kPXR2Series>", "yes", "-", "-", "-", "yes", "-", "yes", "-", "yes", "yes", "IIc", "yes", "-", "-", "yes", "-"},
    {"<kPXR3Series>", "yes", "-", "-", "-", "yes", "-", "yes", "-", "yes", "yes", "IIc", "yes", "-", "-", "yes", "-"},
    {"<kBWSeries>", "-", "yes", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "yes", "-", "-"},
    {"<kBW2Series>", "-", "yes", "-", "-", "-", "yes", "-", "-", "IIc", "IIc", "-", "-", "-", "yes", "-", "-"},
    {"<kBW3Cut>", "-", "yes", "yes", "-", "-", "yes", "-", "-", "IIc", "IIc", "-", "-", "-", "yes", "yes", "-"},
    {"<kBW3Milling>", "-", "yes", "yes", "yes", "-", "yes", "-", "-", "IIc", "IIc", "-", "-", "-", "yes", "yes", "-"},
    {"<kHQSeries>", "-", "yes", "-", "-", "-", "yes", "-", "-", "IIc", "IIc", "-", "-", "-", "yes", "-", "-"},
    {"<kOtherPlotterLeft>", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "yes", "-", "-"},
    {"<kOtherPlotterRight>", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "yes", "-", "-"},
    // Not a family: every model predicate says no.
    {"", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    {"<kRZSeriesX>", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
};

// Turns a cell into the expected answer. For example, RZMVSeries' tombo cell "IIc" with "<HP-GL>"
// gives false, and with "<TPL-IIc>" gives true.
bool Expected(const char* cell, bool iic) {
    if (strcmp(cell, "yes") == 0) return true;
    if (strcmp(cell, "IIc") == 0) return iic;
    return false;
}

// The record is held by value and reset in SetUp, so no test sees another's fields.
class PredicatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fRecord = PluginGlobals{};
        g = &fRecord;
    }
    void TearDown() override { g = nullptr; }
    // Copies a text into a record field, bounded at 64 bytes and always terminated.
    void Set(char* field, const char* text) { snprintf(field, 64, "%s", text); }
    PluginGlobals fRecord;
};

}  // namespace

TEST_F(PredicatesTest, FamilyMatrixForEveryCommandLanguage) {
    for (const char* command : {"<TPL-IIc>", "<TPL-Ic>", "<HP-GL>"}) {
        // Only the TPL-IIc tag turns "IIc" cells on; "<TPL-Ic>" and "<HP-GL>" both leave them
        // false.
        const bool iic = strcmp(command, "<TPL-IIc>") == 0;
        for (const FamilyRow& row : kMatrix) {
            SCOPED_TRACE(std::string(row.tag) + " with " + command);
            Set(g->plotter, row.tag);
            Set(g->command, command);
            EXPECT_EQ(IsRZModel(), Expected(row.rz, iic));
            EXPECT_EQ(IsBWModel(), Expected(row.bw, iic));
            EXPECT_EQ(IsBW3Model(), Expected(row.bw3, iic));
            EXPECT_EQ(IsMilingModel(), Expected(row.milling, iic));
            // No column: a cut model is a BW model that is not milling, so BW3Cut is true and
            // BW3Milling is false.
            EXPECT_EQ(IsBWCutModel(), Expected(row.bw, iic) && !Expected(row.milling, iic));
            EXPECT_EQ(IsPrintCutModel(), Expected(row.printCut, iic));
            EXPECT_EQ(IsSquareTomboModel(), Expected(row.square, iic));
            EXPECT_EQ(IsIllustratorTomboModel(), Expected(row.square, iic));
            EXPECT_EQ(IsCut6Cut7Model(), Expected(row.cut67, iic));
            EXPECT_EQ(Baudrate384Model(), Expected(row.baud384, iic));
            EXPECT_EQ(IsTomboModel(), Expected(row.tombo, iic));
            EXPECT_EQ(IsRepeatTomboModel(), Expected(row.repeat, iic));
            EXPECT_EQ(IsAutoCutModel(), Expected(row.autoCut, iic));
            EXPECT_EQ(IsFatLineTomboModel(), Expected(row.fatLine, iic));
            EXPECT_EQ(IsMidReviseTomboModel(), Expected(row.fatLine, iic));
            EXPECT_EQ(IsIDAuthenticateTomboModel(), Expected(row.idMarks, iic));
            EXPECT_EQ(HaveSerialPort(row.tag), Expected(row.serial, iic));
            EXPECT_EQ(HaveUSBPort(row.tag), Expected(row.usb, iic));
            EXPECT_EQ(HaveLANPort(row.tag), Expected(row.lan, iic));
            // Depends on the command alone, so it is the same for every row, including the
            // non-families.
            EXPECT_EQ(IsTPL2c(), iic);
        }
    }
}

TEST_F(PredicatesTest, RegisterMarkModesAndTheirExclusions) {
    Set(g->command, "<TPL-IIc>");
    Set(g->plotter, "<kRZNKSeries>");
    g->plotDlgMode = 1;
    // With ID marks on, ID mode holds and RZ repeat mode does not. Turning ID marks off flips
    // both, so the two modes never hold together.
    g->tomboIDAuthenticateMode = true;
    EXPECT_TRUE(IsIDAuthenticateTomboMode());
    EXPECT_FALSE(IsRZRepeatTomboMode());
    g->tomboIDAuthenticateMode = false;
    EXPECT_FALSE(IsIDAuthenticateTomboMode());
    EXPECT_TRUE(IsRZRepeatTomboMode());
    EXPECT_TRUE(IsNkTomboMode());
    // Repeat mode needs plotDlgMode 1 as well.
    g->plotDlgMode = 0;
    EXPECT_FALSE(IsRZRepeatTomboMode());

    Set(g->plotter, "<kBW2Series>");
    g->plotDlgMode = 1;
    // Separation mode holds only for a positive count and BW repeat mode only for 0, so -1 gives
    // neither.
    for (int32_t count : {-1, 0, 3}) {
        g->tomboSepCount = count;
        EXPECT_EQ(IsSeparationTomboMode(), count > 0) << count;
        EXPECT_EQ(IsBWRepeatTomboMode(), count == 0) << count;
        EXPECT_FALSE(IsSeparationTomboMode() && IsBWRepeatTomboMode());
    }
    // Cross cut holds while reverse mode is on and the reverse type is false.
    g->tomboReverseMode = true;
    g->tomboReverseType = false;
    EXPECT_TRUE(IsTomboCrossCut());
    g->tomboReverseType = true;
    EXPECT_FALSE(IsTomboCrossCut());
}

TEST_F(PredicatesTest, AutoCutMicroJointAndBothSides) {
    Set(g->command, "<TPL-IIc>");
    Set(g->plotter, "<kPXR2Series>");
    g->autoCut = true;
    EXPECT_TRUE(IsAutoCutMode());
    g->plotDlgMode = 1;
    // Repeat register marks in plot mode 1 turn auto cut off even though the switch is set.
    g->tomboRepeatType = true;
    EXPECT_FALSE(IsAutoCutMode());
    Set(g->command, "<TPL-Ic>");
    g->plotDlgMode = 0;
    EXPECT_FALSE(IsAutoCutMode());  // PXR2 needs TPL-IIc for auto cut

    Set(g->plotter, "<kBW3Milling>");
    // Micro joint and offset joint length follow their switches only until preview output is set.
    g->microJoint = true;
    g->offsetJointLength = true;
    EXPECT_TRUE(IsMicroJoint());
    EXPECT_TRUE(IsOffsetJointLength());
    g->previewOutput = true;
    EXPECT_FALSE(IsMicroJoint());
    EXPECT_FALSE(IsOffsetJointLength());
    EXPECT_FALSE(IsAvailableBothSideCut());  // milling
    Set(g->plotter, "<kBW3Cut>");
    // With separation 0, column 2 is the tool list and column 1 the media list. Cutting both sides
    // needs the media list on a cut model.
    g->separation = 0;
    g->colorListColumn = 2;
    EXPECT_TRUE(IsToolSelectedList());
    EXPECT_FALSE(IsAvailableBothSideCut());
    g->colorListColumn = 1;
    EXPECT_TRUE(IsMediaSelectedList());
    EXPECT_TRUE(IsAvailableBothSideCut());
    g->separation = 2;  // the tile list has no columns
    EXPECT_FALSE(IsMediaOrToolSelectedList());
}

TEST_F(PredicatesTest, DialogStateValues) {
    struct Case {
        const char* name;
        bool (*predicate)();
        void (*set)(PluginGlobals&);
        bool expected;
    };
    // A stored byte of 2 makes neither origin predicate true, so each one compares against its own
    // value rather than testing truth. Chain value 0 means chained.
    const Case cases[] = {
        {"origin 1 is left bottom", IsLeftBottomOrigin, [](PluginGlobals& r) { r.leftBottomOrigin = true; }, true},
        {"origin 0 is right bottom", IsRightBottomOrigin, [](PluginGlobals& r) { r.leftBottomOrigin = false; }, true},
        {"origin 2 is not left bottom", IsLeftBottomOrigin,
         [](PluginGlobals& r) { *reinterpret_cast<uint8_t*>(&r.leftBottomOrigin) = 2; }, false},
        {"origin 2 is not right bottom", IsRightBottomOrigin,
         [](PluginGlobals& r) { *reinterpret_cast<uint8_t*>(&r.leftBottomOrigin) = 2; }, false},
        {"chain value 0 is chained", IsChainLock, [](PluginGlobals& r) { r.chainLock = 0; }, true},
        {"chain value 1 is free", IsChainLock, [](PluginGlobals& r) { r.chainLock = 1; }, false},
        {"turn 270", IsTurn270, [](PluginGlobals& r) { r.turnAngle = 270; }, true},
        {"turn 90 is not 270", IsTurn270, [](PluginGlobals& r) { r.turnAngle = 90; }, false},
        {"tile list mode", IsTileListMode, [](PluginGlobals& r) { r.plotDlgMode = 3; }, true},
        {"zoom tool", IsZoomTool, [](PluginGlobals& r) { r.previewTool = 3; }, true},
        {"others tab", IsOthersTab, [](PluginGlobals& r) { r.setupTab = 4; }, true},
        {"layer list", IsLayerList, [](PluginGlobals& r) { r.separation = 1; }, true},
        {"mirror", IsMirror, [](PluginGlobals& r) { r.mirror = true; }, true},
        {"Japanese", IsJapanese, [](PluginGlobals& r) { snprintf(r.language, 64, "JAPANESE"); }, true},
        {"arc approximation", IsArcApproximation,
         [](PluginGlobals& r) { snprintf(r.approximation, 64, "<kArcApproximation>"); }, true},
        {"roll-cutter condition kind", IsRZCutCondition, [](PluginGlobals& r) { r.cutConditionKind = 0; }, true},
    };
    for (const Case& c : cases) {
        // g points at fRecord, so resetting it gives each case a record where only the setter's
        // field differs from the defaults of PluginGlobals{}.
        fRecord = PluginGlobals{};
        c.set(fRecord);
        EXPECT_EQ(c.predicate(), c.expected) << c.name;
    }
}
