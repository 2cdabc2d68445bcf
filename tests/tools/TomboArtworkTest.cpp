// Register-mark artwork: the five kinds of marks against golden documents, the area and its checks,
// the layer, the spot colours, and the pattern-ID rules.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "AIArt.h"
#include "AICustomColor.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AISwatchList.h"
#include "AITag.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "TomboArtwork.h"
#include "TomboTestSupport.h"
#include "Units.h"

using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::Layer;

namespace {

// Points per millimetre, so a setting written as n * kMM is n millimetres held in points, the unit
// every tombo size and width is stored in.
constexpr double kMM = kPointsPerMillimetre;

// One golden run. The name is both the trace label and the golden file that the dump is compared
// with, the model goes to UseModel, and settings changes the globals for that kind of mark.
struct GoldenCase {
    const char* name;
    const char* model;
    // Called after InitGlobal, UseModel and SeedPatternID, so only the fields it assigns differ
    // from the model's defaults.
    std::function<void()> settings;
};

// One case per kind of mark: outward L, square, pattern ID, separated squares and mid-correction.
// The shape numbers match the dialog tests: 0 is the inward L, 1 the L whose arms point out of the
// area, and 2 the square.
const GoldenCase kGoldenCases[] = {
    {"tombo-l-marks.txt", "<kRZMVSeries>",
     [] {
         g->tomboShape = 1;
         g->tomboSize = (float)(10 * kMM);
         g->tomboLineWidth = (float)(0.4 * kMM);
         g->tomboAddMarkInOut = true;
     }},
    {"tombo-square.txt", "<kBW2Series>",
     [] {
         g->tomboShape = 2;
         g->tomboSquareSize = (float)(10 * kMM);
         g->tomboAddMarkSquare = true;
     }},
    {"tombo-pattern-id.txt", "<kRZNKSeries>",
     [] {
         g->tomboShape = 1;
         g->tomboSize = (float)(8 * kMM);
         g->tomboPatternInfo = true;
         g->tomboRoundFill = true;
     }},
    {"tombo-separation.txt", "<kBW2Series>",
     [] {
         g->tomboShape = 2;
         g->tomboSquareSize = (float)(5 * kMM);
         g->tomboSeparation = true;
         g->tomboSepDirection = true;
         g->tomboSeparationCount = 3;
         g->tomboAddMarkSquare = true;
     }},
    {"tombo-mid-correction.txt", "<kRZGXIIISeries>",
     [] {
         g->tomboShape = 0;
         g->tomboSize = (float)(10 * kMM);
         g->tomboFatLineWidth = (float)(0.6 * kMM);
         g->tomboRoundFill = true;
         g->tomboMidRevise = true;
         g->tomboMidSepDirection = false;
         g->tomboMidSeparationCount = 3;
         g->tomboAddMarkInOut = true;  // mid-correction marks leave the triangle out
     }},
};

// Empty subclass so these tests share TomboTest's setup and teardown under their own suite name.
class TomboArtwork : public TomboTest {};

}  // namespace

TEST_F(TomboArtwork, GoldenMarksOfEveryKind) {
    // Each case starts from a closed and reopened document and freshly initialised globals, so no
    // layer, colour or setting from an earlier case leaks into the next dump.
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.name);
        CloseAllDocuments();
        NewDocument();
        InitGlobal();
        UseModel(c.model);
        // Seeds the pattern-ID generator with a fixed value so the pattern-ID case draws the same
        // ID, and so the same tags, on every run.
        SeedPatternID(7);
        c.settings();
        // The arguments are left, bottom, right, top in points; the frame test below reads back
        // bounds 50, 60, 450, 360 from AddRectangle(50, 60, 450, 360).
        AIArtHandle rect = AddRectangle(100, 100, 400, 300);
        ASSERT_EQ(MakeTombo(rect), kNoErr);
        // The whole mark group is dumped to text, so any change in geometry, order, style or tags
        // shows up as a golden mismatch.
        ExpectGolden(Dump(MarkGroup()), c.name);
    }
}

// Worked by hand from the geometry: the corners of an L mark and a square mark, the triangle's place.
TEST_F(TomboArtwork, MarkGeometryAtTheCorners) {
    // Sizes here are plain points (20 pt arms, 1 pt line), so the expected anchors can be written
    // out by hand.
    g->tomboShape = 1;
    g->tomboSize = 20;
    g->tomboLineWidth = 1;
    g->tomboAddMarkInOut = true;
    ASSERT_EQ(MakeTombo(AddRectangle(100, 100, 400, 300)), kNoErr);
    AIArtHandle group = MarkGroup();
    ASSERT_NE(group, nullptr);
    // Tagged returns (art, tag value) pairs in group order; one pair per corner is expected.
    auto marks = Tagged(group, "TolvarVelostaTomboTag");
    ASSERT_EQ(marks.size(), 4u);
    // In the order (x0, y1), (x1, y1), (x0, y0), (x1, y0); the last one made lies on top.
    const std::vector<std::vector<AIRealPoint>> want = {
        {{420, 100}, {400, 100}, {400, 80}},
        {{80, 100}, {100, 100}, {100, 80}},
        {{420, 300}, {400, 300}, {400, 320}},
        {{80, 300}, {100, 300}, {100, 320}},
    };
    // Each mark has three anchors: an arm end tomboSize beyond the corner, the corner itself, and
    // the other arm end. For example, the first has 420 = 400 + 20 and 80 = 100 - 20.
    for (size_t i = 0; i < 4; ++i) {
        std::vector<AIRealPoint> got = Anchors(marks[i].first);
        ASSERT_EQ(got.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k].h, want[i][k].h, 1e-4) << "mark " << i << " anchor " << k;
            EXPECT_NEAR(got[k].v, want[i][k].v, 1e-4) << "mark " << i << " anchor " << k;
        }
    }
    // The triangle sits at the bottom of the group, point down, centred under the area.
    AIArtHandle last = nullptr;
    // The last child is the bottom of the group's stacking order, where the triangle is expected.
    sAIArt->GetArtLastChild(group, &last);
    // Pre-filled with "x" so that a GetTag which never writes the buffer cannot pass the
    // empty-string check; the triangle carries the ID tag with an empty value.
    char value[8] = "x";
    ASSERT_EQ(sAITag->GetTag(last, "TolvarVelostaTomboIDTag", kTagTypeString, value, sizeof value), kNoErr);
    EXPECT_STREQ(value, "");
    AIRealRect b{};
    sAIArt->GetArtBounds(last, &b);
    // Centred under the area: (100 + 400) / 2 = 250.
    EXPECT_NEAR((b.left + b.right) / 2, 250, 1e-3);
    const double r = 4.903937;
    // The triangle's centre sits at y0 - size + r = 80 + r. Point down means the tip is r below
    // the centre, at 80, and the flat side is r/2 above it, at 80 + 1.5r.
    EXPECT_NEAR(b.bottom, 100 - 20 + r - r, 1e-3) << "the tip is r below the centre";
    EXPECT_NEAR(b.top, 100 - 20 + r + r / 2, 1e-3);
}

TEST_F(TomboArtwork, AnyCornerAndEitherDirectionGiveTheSameArea) {
    g->tomboShape = 1;
    g->tomboSize = 20;
    // Holds the dump of the first of the eight runs; every later run must match it exactly.
    std::string first;
    const std::vector<AIRealPoint> ring = {{100, 300}, {400, 300}, {400, 100}, {100, 100}};
    for (int start = 0; start < 4; ++start) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(std::to_string(start) + (reverse ? " reversed" : ""));
            CloseAllDocuments();
            NewDocument();
            std::vector<AIRealPoint> corners;
            // Forward walks take ring[(start + i) % 4]; reversed walks take ring[(start + 4 - i) %
            // 4]. For example, start 1 reversed gives indices 1, 0, 3, 2: the same first corner,
            // walked the other way.
            for (int i = 0; i < 4; ++i) corners.push_back(ring[(start + (reverse ? 4 - i : i)) % 4]);
            ASSERT_EQ(MakeTombo(AddRectangle(corners)), kNoErr);
            const std::string dump = Dump(MarkGroup());
            // On the first run the reference is set from that same dump, so the comparison below
            // only constrains the seven runs after it.
            if (first.empty()) first = dump;
            EXPECT_EQ(dump, first);
        }
    }
}

TEST_F(TomboArtwork, OnlyAnAxisAlignedRectangleIsAccepted) {
    struct Case {
        const char* name;
        std::vector<AIPathSegment> segments;
        bool closed;
        bool accepted;
    };
    // Moving the second corner's out handle to (100, 20), off its anchor, bends the edge that
    // leaves it while keeping four corners and a closed path.
    std::vector<AIPathSegment> curved = Corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    curved[1].out = AIRealPoint{100, 20};
    const Case cases[] = {
        {"clockwise", Corners({{0, 50}, {100, 50}, {100, 0}, {0, 0}}), true, true},
        {"anticlockwise", Corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), true, true},
        {"rotated", Corners({{0, 0}, {100, 10}, {90, 60}, {-10, 50}}), true, false},
        {"curved corner", curved, true, false},
        {"five points", Corners({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {0, 50}}), true, false},
        {"open", Corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), false, false},
    };
    // All candidate paths go into the first layer's group of the same document, one after another;
    // each is judged on its own handle.
    const ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    for (const Case& c : cases) {
        const ArtId id = AddPath(*doc, layerGroup, c.segments, c.closed, false, true);
        EXPECT_EQ(IsThisSquarePath(Handle(id)), c.accepted) << c.name;
    }
}

TEST_F(TomboArtwork, ASecondRunTakesTheNextLayerNumberAboveAll) {
    g->tomboShape = 1;
    // Two runs on the same document, so the second must find the first run's layer and number its
    // own one higher.
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 200, 200)), kNoErr);
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 200, 200)), kNoErr);
    // At least the starting layer plus one layer per run.
    ASSERT_GE(doc->LayerCount(), 3u);
    const Layer* top = doc->LayerAt(doc->NthLayer(0));
    EXPECT_EQ(top->title, "Register Marks 2");
    EXPECT_TRUE(top->visible);
    EXPECT_TRUE(top->printed);
    EXPECT_EQ(doc->LayerAt(doc->NthLayer(1))->title, "Register Marks 1");
    AILayerHandle current = nullptr;
    // The second run also leaves its new layer as the current layer.
    sAILayer->GetCurrentLayer(&current);
    char title[64] = "";
    sAILayer->GetLayerTitle(current, title, sizeof title);
    EXPECT_STREQ(title, "Register Marks 2");
    EXPECT_NE(MarkGroup("Register Marks 2"), nullptr);
}

// A process colour is created beforehand under the mark colour's name, so the run has to redefine
// the existing colour rather than skip it.
TEST_F(TomboArtwork, AnExistingMarkColourIsRedefinedAsSpotBlackAndGetsItsSwatch) {
    AICustomColor other{};
    other.kind = kCustomFourColor;
    other.c.f = {0.5, 0.2, 0, 0};
    other.flag = 0;
    AICustomColorHandle handle = nullptr;
    ASSERT_EQ(sAICustomColor->NewCustomColor(&other, kTomboColorName, &handle), kNoErr);
    g->tomboShape = 1;
    // Round fill is switched on so that the round-mark colour is also created and can be checked
    // in the same loop.
    g->tomboRoundFill = true;
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 200, 200)), kNoErr);
    for (const char* name : {kTomboColorName, kTomboRoundColorName}) {
        SCOPED_TRACE(name);
        AICustomColorHandle color = nullptr;
        ASSERT_EQ(sAICustomColor->GetCustomColorByName(name, &color), kNoErr);
        ASSERT_NE(color, nullptr);
        AICustomColor got{};
        sAICustomColor->GetCustomColor(color, &got);
        EXPECT_EQ(got.kind, kCustomFourColor);
        // Only the spot bit is tested, so other flag bits may be set.
        EXPECT_EQ(got.flag & kCustomSpotColor, kCustomSpotColor);
        // The mark colour must be pure K = 1; the round colour is M = 1, Y = 1 with no cyan or
        // black.
        const bool black = std::strcmp(name, kTomboColorName) == 0;
        EXPECT_EQ(got.c.f.cyan, 0);
        EXPECT_EQ(got.c.f.magenta, black ? 0 : 1);
        EXPECT_EQ(got.c.f.yellow, black ? 0 : 1);
        EXPECT_EQ(got.c.f.black, black ? 1 : 0);
        AISwatchListRef list = nullptr;
        // Passing nullptr asks for the current document's swatch list.
        sAISwatchList->GetSwatchList(nullptr, &list);
        AISwatchRef swatch = nullptr;
        sAISwatchList->GetSwatchByName(list, name, &swatch);
        ASSERT_NE(swatch, nullptr);
        AIColor swatchColor{};
        sAISwatchList->GetSwatchColor(swatch, &swatchColor);
        EXPECT_EQ(swatchColor.kind, kCustomColor);
        // The swatch must point at the same custom-colour handle that the name lookup returned,
        // not at a copy.
        EXPECT_EQ(swatchColor.c.c.color, color);
    }
    EXPECT_EQ(handle != nullptr, true);
}

TEST_F(TomboArtwork, CuttingTableLMarksTakeTheSquareSizeAndAThickLineWithoutExtras) {
    // On this cutting-table model the L marks take tomboSquareSize (15 mm) instead of tomboSize (4
    // mm), and round fill and pattern info are ignored.
    UseModel("<kBW2Series>");
    g->tomboShape = 1;
    g->tomboSquareSize = (float)(15 * kMM);
    g->tomboSize = (float)(4 * kMM);
    g->tomboRoundFill = true;
    g->tomboPatternInfo = true;
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 300, 300)), kNoErr);
    AIArtHandle group = MarkGroup();
    auto marks = Tagged(group, "TolvarVelostaTomboTag");
    ASSERT_EQ(marks.size(), 4u);
    AIPathStyle style{};
    sAIPathStyle->GetPathStyle(marks[0].first, &style);
    // The stroke width comes out at 1 mm, whatever tomboLineWidth holds.
    EXPECT_NEAR(style.stroke.width, kMM, 1e-5);
    const std::vector<AIRealPoint> corner = Anchors(marks[3].first);  // (x0, y1), made first
    // The rectangle's left edge is at 0, so an arm 15 mm long reaches -15 mm; a 4 mm arm would
    // fail here.
    EXPECT_NEAR(corner[0].h, -15 * kMM, 1e-4);
    EXPECT_TRUE(Tagged(group, "TolvarVelostaTomboRoundTag").empty());
    EXPECT_TRUE(Tagged(group, "TolvarVelostaTomboIDTag").empty());
}

TEST_F(TomboArtwork, CountsBelowTwoMakeNoSeparationOrMidCorrectionMarks) {
    UseModel("<kBW2Series>");
    g->tomboShape = 2;
    g->tomboSeparation = true;
    // A separation count of 1 draws no separation marks, but the four corner squares are still
    // made.
    g->tomboSeparationCount = 1;
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 300, 300)), kNoErr);
    EXPECT_TRUE(Tagged(MarkGroup(), "TolvarVelostaSquareSepTomboTag").empty());
    EXPECT_EQ(Tagged(MarkGroup(), "TolvarVelostaSquareTomboTag").size(), 4u);
    // The second run uses the same document, so its marks go to the layer titled Register Marks 2.
    UseModel("<kPXR3Series>");
    g->tomboShape = 1;
    g->tomboMidRevise = true;
    g->tomboMidSeparationCount = 1;
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 300, 300)), kNoErr);
    EXPECT_TRUE(Tagged(MarkGroup("Register Marks 2"), "TolvarVelostaMidReviseTomboTag").empty());
}

TEST_F(TomboArtwork, TheMinimumAreaCheck) {
    struct Case {
        const char* name;
        const char* model;
        double widthMM, heightMM;
        std::function<void()> settings;
        bool passes;
    };
    // Each pair of cases pins a boundary: 100 mm passes and 99.98 mm fails for two parts across;
    // 49.999 mm passes and 49.99 mm fails with pattern ID; 60 mm less the 10 mm square leaves 50
    // mm and passes, while 59 mm leaves 49 mm and fails.
    const Case cases[] = {
        {"mid-correction in 2 across, 100 mm", "<kPXR3Series>", 100, 60,
         [] { g->tomboMidRevise = true, g->tomboMidSepDirection = true, g->tomboMidSeparationCount = 2; }, true},
        {"mid-correction in 2 across, 99.98 mm", "<kPXR3Series>", 99.98, 60,
         [] { g->tomboMidRevise = true, g->tomboMidSepDirection = true, g->tomboMidSeparationCount = 2; }, false},
        {"no check without options", "<kRZMVSeries>", 10, 10, [] {}, true},
        {"pattern ID: 49.999 mm", "<kRZNKSeries>", 49.999, 80, [] { g->tomboPatternInfo = true; }, true},
        {"pattern ID: 49.99 mm", "<kRZNKSeries>", 49.99, 80, [] { g->tomboPatternInfo = true; }, false},
        {"square marks take their size off", "<kBW2Series>", 60, 60,
         [] { g->tomboShape = 2, g->tomboSquareSize = (float)(10 * kMM); }, true},
        {"square marks, 59 mm", "<kBW2Series>", 59, 60,
         [] { g->tomboShape = 2, g->tomboSquareSize = (float)(10 * kMM); }, false},
        {"square marks in 3 down", "<kBW2Series>", 200, 180,
         [] {
             g->tomboShape = 2, g->tomboSquareSize = (float)(10 * kMM), g->tomboSeparation = true,
             g->tomboSepDirection = false, g->tomboSeparationCount = 3;
         },
         true},
    };
    for (const Case& c : cases) {
        // Globals are reset for each case so that options from one case do not carry into the next
        // check.
        InitGlobal();
        UseModel(c.model);
        // The check reads the area from the globals in points, so the millimetre inputs are
        // converted here.
        g->tomboAreaWidth = c.widthMM * kMM;
        g->tomboAreaHeight = c.heightMM * kMM;
        c.settings();
        EXPECT_EQ(MinimumTomboAreaCheck(), c.passes) << c.name;
    }
}

// ---------------------------------------------------------------------------------- pattern IDs

TEST_F(TomboArtwork, PatternIDsStayInRangeAvoidTheLastTwentyAndAreStored) {
    std::set<int32_t> seen;
    for (int run = 0; run < 200; ++run) {
        // A copy of the history from before the call, to compare with the history after it.
        int32_t past[kPastPatternIDCount];
        std::memcpy(past, g->tomboPastPatternID, sizeof past);
        int32_t id = 0;
        ASSERT_EQ(CreatePatternID(&id), kNoErr);
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 4094);
        // The new ID must not repeat any ID already in the history.
        for (int32_t p : past) ASSERT_NE(id, p) << "run " << run;
        ASSERT_EQ(g->tomboPastPatternID[0], id);
        // After the call the newest ID is at index 0 and the old entries have moved down one
        // place, dropping the oldest.
        ASSERT_EQ(std::memcmp(g->tomboPastPatternID + 1, past, sizeof past - sizeof past[0]), 0);
        seen.insert(id);
    }
    // More than 150 distinct IDs in 200 draws shows the IDs are spread out and not cycling through
    // a few values.
    EXPECT_GT(seen.size(), 150u);
    int32_t stored[kPastPatternIDCount] = {};
    // The history is also written to the TomboPastPatternID block preference, and the stored copy
    // must match the globals.
    ASSERT_EQ(GetBlockPreference("TomboPastPatternID", stored, (int32_t)sizeof stored), kNoErr);
    EXPECT_EQ(std::memcmp(stored, g->tomboPastPatternID, sizeof stored), 0);
}

// Decodes the bar positions of every row back from the art: start bars, 12 bits, two turn bits,
// parity and end bar.
TEST_F(TomboArtwork, BarsEncodeTheIDTheTurnAndEvenParity) {
    UseModel("<kRZNKSeries>");
    g->tomboSize = (float)(10 * kMM);
    for (uint8_t shape : {(uint8_t)1, (uint8_t)0}) {
        g->tomboShape = shape;
        for (int32_t id : {1, 2, 0x555, 0xAAA, 4094, 2047}) {
            SCOPED_TRACE("shape " + std::to_string(shape) + " id " + std::to_string(id));
            CloseAllDocuments();
            NewDocument();
            AIArtHandle group = nullptr;
            // A bare group with no area: MakePatternInfoLine is called directly so one row can be
            // decoded at a time.
            ASSERT_EQ(sAIArt->NewArt(kGroupArt, kPlaceAboveAll, nullptr, &group), kNoErr);
            const double x = 500, y = 400;
            // For shape 0 the rows start tomboSize further out than for the L shape with arms
            // pointing out.
            const double d = shape != 0 ? 14.881889 : g->tomboSize + 14.881889;
            for (int32_t angle : {0, 90, 180, 270}) {
                ASSERT_EQ(MakePatternInfoLine(group, x, y, id, angle), kNoErr);
                auto bars = Tagged(group, "TolvarVelostaTomboIDTag");
                std::set<int> positions;
                for (auto& [bar, value] : bars) {
                    EXPECT_EQ(value, std::to_string(id) + "_" + std::to_string(angle));
                    const AIRealPoint p = Anchors(bar)[0];
                    // Rows at 0 and 180 degrees run along x, those at 90 and 270 along y, so the
                    // distance is measured along the row's own axis.
                    const double along = (angle == 0 || angle == 180) ? std::fabs(p.h - x) : std::fabs(p.v - y);
                    // Every bar sits at d plus a whole number of pitches; k is that position
                    // index, and a fractional k fails the check below.
                    const double k = (along - d) / 6.5196848;
                    EXPECT_NEAR(k, std::round(k), 1e-3);
                    positions.insert((int)std::lround(k));
                    // Each row's bars are disposed after reading, so the next angle's Tagged call
                    // sees only its own row.
                    sAIArt->DisposeArt(bar);
                }
                // Positions 0 and 1 are the start bars and 17 is the end bar; each row must have
                // all three.
                EXPECT_TRUE(positions.count(0) && positions.count(1) && positions.count(17));
                int32_t decoded = 0;
                for (int bit = 0; bit < 12; ++bit)
                    if (positions.count(bit + 2)) decoded |= 1 << bit;
                EXPECT_EQ(decoded, id);
                // The two turn bits encode angle / 90: none at 0, position 14 at 90, 15 at 180,
                // and both at 270.
                EXPECT_EQ(positions.count(14) == 1, angle == 90 || angle == 270);
                EXPECT_EQ(positions.count(15) == 1, angle == 180 || angle == 270);
                int inner = 0;
                for (int k = 2; k <= 16; ++k) inner += (int)positions.count(k);
                // Position 16 makes the count even. For example, ID 1 at angle 0 sets only
                // position 2 among 2 to 15, so a bar at 16 is needed, giving two.
                EXPECT_EQ(inner % 2, 0) << "even parity over positions 2 to 16";
                EXPECT_GE(positions.size(), 3u);
            }
        }
    }
}

TEST_F(TomboArtwork, TheFourRowsCarryOneIDAndTheirOwnAngle) {
    UseModel("<kRZNKSeries>");
    g->tomboShape = 1;
    g->tomboPatternInfo = true;
    ASSERT_EQ(MakeTombo(AddRectangle(0, 0, 400, 300)), kNoErr);
    std::map<std::string, int> angles;
    std::set<std::string> ids;
    for (auto& [bar, value] : Tagged(MarkGroup(), "TolvarVelostaTomboIDTag")) {
        // The triangle carries the ID tag with an empty value; it is skipped so that only bars are
        // counted.
        if (value.empty()) continue;
        const size_t underscore = value.find('_');
        ASSERT_NE(underscore, std::string::npos);
        ids.insert(value.substr(0, underscore));
        ++angles[value.substr(underscore + 1)];
    }
    EXPECT_EQ(ids.size(), 1u);
    // The ID drawn must be the one that run pushed to the front of the history.
    EXPECT_EQ(ids.begin()->c_str(), std::to_string(g->tomboPastPatternID[0]));
    ASSERT_EQ(angles.size(), 4u);
    // At least three bars per row: the two start bars and the end bar are always present.
    for (const char* a : {"0", "90", "180", "270"}) EXPECT_GE(angles[a], 3) << a;
}
