// Register-mark recognition: marks made by the register-mark command found again in the collected plot
// lists with their area, size, divisions and turn; tables of tagged marks, separation marks and the
// host's trim marks, with the errors for too many, too few and invalid marks.
#include <cstring>
#include <functional>
#include <string>

#include "AIArt.h"
#include "AICustomColor.h"
#include "AIPathStyle.h"
#include "AIRealMath.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Matrices.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "TomboArtwork.h"
#include "TomboTestSupport.h"
#include "ToolServices.h"
#include "Units.h"

using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;

namespace {

// Tests register-mark recognition on documents built two ways: by running MakeTombo and then the
// real path collection, or by filing hand-made tagged paths straight into a one-entry layer table
// through Record. The fixture points g->layerList at its own entry and records vector, so every
// helper that adds a path re-points that table. TearDown disposes the collected handle only when
// Collect ran. The tests call GetTomboBoundsAndSize, GetSepTomboInfo, GetTurnStateOfPatternTombo
// and GetTomboPatternIDText, then check the rectangle, the size in millimetres, the division
// bounds and the error codes those calls leave.
constexpr double kRecognitionMM = kPointsPerMillimetre;

class TomboRecognition : public TomboTest {
protected:
    void SetUp() override {
        TomboTest::SetUp();
        // Separation 1 selects the layer list, as the first test's "(layers)" trace shows. The
        // identity sheet matrix means marks are judged exactly as drawn.
        g->openPath = g->lineWidth = g->otherCheck = false;
        g->separation = 1;
        sAIRealMath->RealMatrixSetIdentity(&g->sheetMatrix);
        // Every path the helpers add goes into the first layer's group.
        layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    }
    void TearDown() override {
        // Only Collect creates the path handle, so tests that fill the table through Record skip
        // the dispose.
        if (collected) DisposePathHandle();
        TomboTest::TearDown();
    }
    // The real collection of the document's plottable paths into both lists.
    void Collect() {
        ASSERT_EQ(MakePathSet(), kNoErr);
        collected = true;
    }
    // Paths filed as records of one layer entry, as the collection leaves them.
    ArtId Record(ArtId id) {
        // push_back can move the vector's storage, so pathInfo and pathCount are reset after every
        // add. The globals then see a single layer entry that holds every record added so far.
        records.push_back(PathInfo{Handle(id), nullptr, {}, false, 0, 0, 1});
        entry.pathInfo = records.data();
        entry.pathCount = (int32_t)records.size();
        g->layerList = &entry;
        g->layerCount = 1;
        return id;
    }
    ArtId TaggedPath(const std::vector<AIPathSegment>& segments, bool closed, const char* tag, const char* value = "") {
        const ArtId id = AddPath(*doc, layerGroup, segments, closed, closed, !closed);
        // The tag is stored as a string; the L and square marks leave its value empty.
        doc->SetTag(id, tag, "string", value);
        return Record(id);
    }
    // A square separation or corner mark of side 10 centred on (x, y).
    ArtId SquareMark(double x, double y, const char* tag) {
        // Corners run top-left, top-right, bottom-right, bottom-left. SquareMark(300, 0) spans
        // 295..305 across and -5..5 up.
        return TaggedPath(Corners({{(AIReal)(x - 5), (AIReal)(y + 5)},
                                   {(AIReal)(x + 5), (AIReal)(y + 5)},
                                   {(AIReal)(x + 5), (AIReal)(y - 5)},
                                   {(AIReal)(x - 5), (AIReal)(y - 5)}}),
                          true, tag);
    }
    // One of the host's trim marks: a horizontal and a vertical line in the registration colour, apart, that
    // point at the corner (x, y) from outside the area in the directions sx, sy.
    void TrimMark(double x, double y, double sx, double sy) {
        // Both lines take the current registration colour with tint 0 and a stroke width of 0.3.
        AICustomColorHandle registration = nullptr;
        ASSERT_EQ(sAICustomColor->GetCurrentRegistrationColor(&registration), kNoErr);
        auto line = [&](AIRealPoint a, AIRealPoint b) {
            const ArtId id = AddPath(*doc, layerGroup, Corners({a, b}), false, false, true);
            AIPathStyle style = doc->GetStyle(id);
            style.stroke.color.kind = kCustomColor;
            style.stroke.color.c.c = {registration, 0};
            style.stroke.width = 0.3;
            doc->SetStyle(id, style);
            Record(id);
        };
        // For TrimMark(0, 200, -1, +1) the horizontal line runs from (-9, 200) to (-27, 200) and
        // the vertical from (0, 209) to (0, 227). This leaves a 9-point gap at the corner.
        line({(AIReal)(x + sx * 9), (AIReal)y}, {(AIReal)(x + sx * 27), (AIReal)y});
        line({(AIReal)x, (AIReal)(y + sy * 9)}, {(AIReal)x, (AIReal)(y + sy * 27)});
    }
    ArtId layerGroup = 0;
    // This is the single layer entry the globals point at while a test runs; records backs its
    // pathInfo.
    LayerTableFormat entry{};
    std::vector<PathInfo> records;
    bool collected = false;
};

// Checks all four edges within 0.001 points. The arguments run left, bottom, right, top, while an
// AIRealRect initialised in braces takes left, top, right, bottom.
void ExpectRect(const AIRealRect& r, double left, double bottom, double right, double top) {
    EXPECT_NEAR(r.left, left, 1e-3);
    EXPECT_NEAR(r.bottom, bottom, 1e-3);
    EXPECT_NEAR(r.right, right, 1e-3);
    EXPECT_NEAR(r.top, top, 1e-3);
}

}  // namespace

TEST_F(TomboRecognition, MarksMadeByTheCommandAreFoundWithTheirAreaSizeAndDivisions) {
    // Each case gives a model, the settings MakeTombo reads, the expected mark size in
    // millimetres, the division count and the mid-correction tag numbers.
    struct Case {
        const char* name;
        const char* model;
        std::function<void()> settings;
        int32_t size;
        int32_t separations;
        int16_t midDirection, midCount;
    };
    const Case cases[] = {
        {"L marks", "<kRZMVSeries>", [] { g->tomboShape = 1, g->tomboSize = (float)(10 * kRecognitionMM); }, 10, 0, 0,
         0},
        {"inward L marks", "<kRZMVSeries>", [] { g->tomboShape = 0, g->tomboSize = (float)(12 * kRecognitionMM); }, 12,
         0, 0, 0},
        {"square marks", "<kBW2Series>", [] { g->tomboShape = 2, g->tomboSquareSize = (float)(10 * kRecognitionMM); },
         10, 0, 0, 0},
        {"square marks in 3 across", "<kBW2Series>",
         [] {
             // Three divisions across (direction true) split the 400-point width into thirds.
             g->tomboShape = 2, g->tomboSquareSize = (float)(5 * kRecognitionMM), g->tomboSeparation = true,
             g->tomboSepDirection = true, g->tomboSeparationCount = 3;
         },
         5, 3, 0, 0},
        {"square marks in 2 down", "<kHQSeries>",
         [] {
             // Two divisions down (direction false) split the 280-point height into two parts of
             // 140 points, counted from the top.
             g->tomboShape = 2, g->tomboSquareSize = (float)(15 * kRecognitionMM), g->tomboSeparation = true,
             g->tomboSepDirection = false, g->tomboSeparationCount = 2;
         },
         15, 2, 0, 0},
        {"pattern ID", "<kRZNKSeries>",
         [] {
             g->tomboShape = 1, g->tomboSize = (float)(8 * kRecognitionMM), g->tomboPatternInfo = true,
             g->tomboRoundFill = true;
         },
         8, 0, 0, 0},
        {"mid-correction", "<kPXR3Series>",
         [] {
             // Only this case turns mid-correction on. Its direction true and count 3 are expected
             // back as tag numbers 1 and 3.
             g->tomboShape = 1, g->tomboSize = (float)(10 * kRecognitionMM), g->tomboMidRevise = true,
             g->tomboMidSepDirection = true, g->tomboMidSeparationCount = 3, g->tomboRoundFill = true;
         },
         10, 0, 1, 3},
    };
    for (const Case& c : cases) {
        // Each case runs once with separation 1 (layer list) and once with 0 (colour list).
        for (uint8_t list : {(uint8_t)1, (uint8_t)0}) {
            SCOPED_TRACE(std::string(c.name) + (list ? " (layers)" : " (colours)"));
            // Closing every document and reinitialising the globals keeps one run's marks and
            // settings out of the next. The fixture's SetUp values are then reapplied by hand.
            if (collected) DisposePathHandle();
            collected = false;
            CloseAllDocuments();
            NewDocument();
            InitGlobal();
            g->openPath = g->lineWidth = g->otherCheck = false;
            g->separation = list;
            sAIRealMath->RealMatrixSetIdentity(&g->sheetMatrix);
            UseModel(c.model);
            c.settings();
            // MakeTombo places marks around the 400 by 280 rectangle from (100, 120) to (500,
            // 400), and recognition must give back exactly that rectangle.
            ASSERT_EQ(MakeTombo(AddRectangle(100, 120, 500, 400, false)), kNoErr);
            Collect();
            AIRealRect rect{};
            int32_t size = -1;
            ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), kNoErr);
            ExpectRect(rect, 100, 120, 500, 400);
            EXPECT_EQ(size, c.size);
            // tomboFound is expected only for these three models; the <kBW2Series> and <kHQSeries>
            // cases expect false.
            EXPECT_EQ(g->tomboFound, c.model == std::string("<kRZMVSeries>") ||
                                         c.model == std::string("<kRZNKSeries>") ||
                                         c.model == std::string("<kPXR3Series>"));
            if (c.midCount != 0) {
                EXPECT_EQ(g->tomboTagNumber1, c.midDirection);
                EXPECT_EQ(g->tomboTagNumber2, c.midCount);
            }
            // GetSepTomboInfo measures divisions against objectBounds, so it is set to the
            // recognised rectangle first.
            g->objectBounds = rect;
            ASSERT_EQ(GetSepTomboInfo(), kNoErr);
            EXPECT_EQ(g->tomboSepCount, c.separations);
            for (int32_t k = 0; k < c.separations; ++k) {
                SCOPED_TRACE("division " + std::to_string(k));
                // For 3 across, division 1 spans 233.333..366.667 over the full height 120..400.
                // For 2 down, division 0 is 260..400 and division 1 is 120..260.
                if (g->tomboSepDirection)
                    ExpectRect(g->tomboSepBounds[k], 100 + k * 400.0 / 3, 120, 100 + (k + 1) * 400.0 / 3, 400);
                else
                    ExpectRect(g->tomboSepBounds[k], 100, 400 - (k + 1) * 140.0, 500, 400 - k * 140.0);
            }
            for (int32_t turn : {0, 90, 180, 270}) {
                // Every case must report back exactly the turn angle set here.
                g->turnAngle = turn;
                EXPECT_EQ(GetTurnStateOfPatternTombo(), turn) << "the row with angle 0 lies lowest";
            }
            // Only the <kRZNKSeries> case, the one with tomboPatternInfo on, yields ID text. That
            // text must equal the first past pattern ID written in decimal.
            char id[31] = "";
            EXPECT_EQ(GetTomboPatternIDText(id, sizeof id), c.model == std::string("<kRZNKSeries>"));
            if (c.model == std::string("<kRZNKSeries>")) {
                EXPECT_EQ(std::to_string(g->tomboPastPatternID[0]), id);
            }
        }
    }
}

TEST_F(TomboRecognition, TaggedCornerMarksByKind) {
    UseModel("<kBW2Series>");
    // Four squares sit centred on the corners of 0..200 by 0..100, and the measured area runs
    // through their centres.
    for (double x : {0.0, 200.0})
        for (double y : {0.0, 100.0}) SquareMark(x, y, "TolvarVelostaSquareTomboTag");
    // L marks as well: on a square-mark model the square marks measure the sheet.
    for (double x : {-50.0, 250.0})
        for (double y : {-50.0, 150.0})
            TaggedPath(Corners({{(AIReal)x, (AIReal)(y + 10)}, {(AIReal)x, (AIReal)y}, {(AIReal)(x + 10), (AIReal)y}}),
                       false, "TolvarVelostaTomboTag");
    AIRealRect rect{};
    int32_t size = 0;
    ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), kNoErr);
    ExpectRect(rect, 0, 0, 200, 100);
    EXPECT_EQ(size, 4) << "10 pt: 3.53 mm";
    EXPECT_FALSE(g->tomboFound);
    // A fifth square mark makes too many; popping it off below brings the count back to four.
    SquareMark(100, 0, "TolvarVelostaSquareTomboTag");
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTooManyTomboErr);
    // On an L-mark model the same document is measured by its L marks.
    records.pop_back();
    UseModel("<kRZMVSeries>");
    ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), kNoErr);
    // The corner points of the L marks lie at -50/250 across and -50/150 up, and the area runs
    // through those corners.
    ExpectRect(rect, -50, -50, 250, 150);
}

TEST_F(TomboRecognition, AnLMarkOfOtherThanThreeAnchorsIsInvalid) {
    for (double x : {0.0, 100.0})
        TaggedPath(Corners({{(AIReal)x, 10}, {(AIReal)x, 0}, {(AIReal)(x + 10), 0}}), false, "TolvarVelostaTomboTag");
    // Three L marks are valid and the fourth has only two anchors. That one bad mark fails the
    // whole search with kTomboInvalidErr instead of not-found.
    TaggedPath(Corners({{0, 110}, {0, 100}, {10, 100}}), false, "TolvarVelostaTomboTag");
    TaggedPath(Corners({{100, 100}, {110, 100}}), false, "TolvarVelostaTomboTag");
    AIRealRect rect{};
    int32_t size = 0;
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboInvalidErr);
}

TEST_F(TomboRecognition, SeparationMarksPairedOnOppositeEdges) {
    UseModel("<kBW2Series>");
    // In AIRealRect order (left, top, right, bottom) the area is 600 wide and 300 high.
    g->objectBounds = AIRealRect{0, 300, 600, 0};
    struct Case {
        const char* name;
        std::vector<AIRealPoint> marks;
        int32_t result;
        int32_t count;
    };
    // Each pair across opposite edges adds a division, so n pairs give n + 1 divisions. An
    // unpaired mark, or pairs on both edge directions, is invalid. Nine marks report too many
    // rather than invalid.
    const Case cases[] = {
        {"none", {}, kNoErr, 0},
        {"middle of top and bottom", {{300, 0}, {300, 300}}, kNoErr, 2},
        {"down the sides", {{0, 100}, {600, 100}, {0, 200}, {600, 200}}, kNoErr, 3},
        {"three marks", {{300, 0}, {300, 300}, {200, 0}}, kTomboInvalidErr, 0},
        {"on all four edges", {{300, 0}, {300, 300}, {0, 150}, {600, 150}}, kTomboInvalidErr, 0},
        {"eight marks",
         {{100, 0}, {100, 300}, {200, 0}, {200, 300}, {300, 0}, {300, 300}, {400, 0}, {400, 300}},
         kNoErr,
         5},
        {"nine marks",
         {{60, 0}, {60, 300}, {120, 0}, {120, 300}, {180, 0}, {180, 300}, {240, 0}, {240, 300}, {300, 0}},
         kTooManyTomboErr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        // The value -1 shows whether a successful call wrote the count.
        g->tomboSepCount = -1;
        for (const AIRealPoint& p : c.marks) SquareMark(p.h, p.v, "TolvarVelostaSquareSepTomboTag");
        // With no marks Record is never called, so the table is pointed at an empty entry by hand.
        if (c.marks.empty()) {
            entry.pathCount = 0;
            g->layerList = &entry;
            g->layerCount = 1;
        }
        EXPECT_EQ(GetSepTomboInfo(), c.result);
        if (c.result == kNoErr) {
            EXPECT_EQ(g->tomboSepCount, c.count);
        }
    }
    // Divisions come left to right along the edges across, and top to bottom down the sides.
    records.clear();
    // The marks are added out of order, yet the divisions below come out sorted by position.
    SquareMark(400, 0, "TolvarVelostaSquareSepTomboTag");
    SquareMark(200, 300, "TolvarVelostaSquareSepTomboTag");
    SquareMark(200, 0, "TolvarVelostaSquareSepTomboTag");
    SquareMark(400, 300, "TolvarVelostaSquareSepTomboTag");
    ASSERT_EQ(GetSepTomboInfo(), kNoErr);
    ASSERT_EQ(g->tomboSepCount, 3);
    ExpectRect(g->tomboSepBounds[0], 0, 0, 200, 300);
    ExpectRect(g->tomboSepBounds[1], 200, 0, 400, 300);
    ExpectRect(g->tomboSepBounds[2], 400, 0, 600, 300);
    records.clear();
    SquareMark(0, 100, "TolvarVelostaSquareSepTomboTag");
    SquareMark(600, 100, "TolvarVelostaSquareSepTomboTag");
    ASSERT_EQ(GetSepTomboInfo(), kNoErr);
    ASSERT_EQ(g->tomboSepCount, 2);
    // With marks down the sides, division 0 is the upper part 100..300 and division 1 the lower
    // part 0..100.
    ExpectRect(g->tomboSepBounds[0], 0, 100, 600, 300);
    ExpectRect(g->tomboSepBounds[1], 0, 0, 600, 100);
    // Turned on the sheet, the same marks down the sides run across: the pairing is judged on the sheet.
    sAIRealMath->RealMatrixSetRotate(&g->sheetMatrix, kAIRealPi / 2);
    ASSERT_EQ(GetSepTomboInfo(), kNoErr);
    EXPECT_EQ(g->tomboSepCount, 2);
}

TEST_F(TomboRecognition, HostTrimMarksOnModelsThatReadThem) {
    UseModel("<kBW3Cut>");
    // Corners of the area 0..300 x 0..200, each mark outside its corner.
    TrimMark(0, 200, -1, +1);
    TrimMark(300, 200, +1, +1);
    TrimMark(0, 0, -1, -1);
    TrimMark(300, 0, +1, -1);
    AIRealRect rect{};
    int32_t size = -1;
    ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), kNoErr);
    ExpectRect(rect, 0, 0, 300, 200);
    EXPECT_EQ(size, 0) << "trim marks carry no size";
    // The first record is the horizontal line of the first trim mark, and on this model it counts
    // as mark art.
    EXPECT_TRUE(IsTomboArt(records[0].art, false));
    // A fifth corner is too many.
    TrimMark(150, 0, +1, -1);
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTooManyTomboErr);
    // Models that do not read trim marks find nothing.
    records.resize(8);
    entry.pathCount = 8;
    UseModel("<kRZMVSeries>");
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr);
    EXPECT_FALSE(IsTomboArt(records[0].art, false));
}

TEST_F(TomboRecognition, TrimCornersOffTheRectangleAreNotMarks) {
    UseModel("<kBW2Series>");
    // Three marks sit on corners of 0..300 by 0..200, and the fourth at (250, 20) lies on no
    // corner of that rectangle.
    TrimMark(0, 200, -1, +1);
    TrimMark(300, 200, +1, +1);
    TrimMark(0, 0, -1, -1);
    TrimMark(250, 20, +1, -1);
    AIRealRect rect{};
    int32_t size = 0;
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr);
}

TEST_F(TomboRecognition, APatternIDOfThirtyOneCharactersOrMoreIsNotAnID) {
    const std::string thirty(30, '4');
    // The ID text is the part before the underscore: 30 characters, which fit in 31 bytes with the
    // terminator.
    TaggedPath(Corners({{0, 10}, {5, 10}}), false, "TolvarVelostaTomboIDTag", (thirty + "_0").c_str());
    char text[31] = "";
    ASSERT_TRUE(GetTomboPatternIDText(text, sizeof text));
    EXPECT_EQ(std::string(text), thirty);
    records.clear();
    // Now the part before the underscore is 31 characters, which do not fit. The buffer is
    // pre-filled with 'x' to show it stays untouched.
    TaggedPath(Corners({{0, 10}, {5, 10}}), false, "TolvarVelostaTomboIDTag", (thirty + "4_0").c_str());
    std::memset(text, 'x', sizeof text);
    EXPECT_FALSE(GetTomboPatternIDText(text, sizeof text));
    EXPECT_EQ(text[0], 'x') << "nothing is written";
}
