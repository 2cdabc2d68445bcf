// Both-sides cutting (inside and outside paths, split points, pieces) and the milling preparation (offset,
// lead-in, micro joints and the joint cut at the end) on work copies in the stand-in host.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AITag.h"
#include "ArtworkFixture.h"
#include "BothSidesCut.h"
#include "ConditionFields.h"
#include "ConditionLists.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Milling.h"
#include "PlotSort.h"
#include "Segments.h"
#include "TestSettings.h"

namespace {

constexpr AIRealMatrix kMillingIdentity{1, 0, 0, 1, 0, 0};
constexpr double kMm = 2.834645669291339;
// Anchors placed at a length along a curve land within a point of it (the division's own tolerance).
constexpr double kAlong = 1.0;

class PlotPrep : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        NewDocument();
        AILayerHandle layer = nullptr;
        ASSERT_EQ(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &layer), kNoErr);
        SetWorkLayer(layer);
    }
    void TearDown() override {
        ClearMicroJointData();
        DisposeSortMemory();
        SetWorkLayer(nullptr);
        for (int16_t t = 0; t < kCutConditionTypeCount; t++) DeleteDOMTree(t);
        ArtworkTest::TearDown();
    }
    // One entry of a condition list with items set by id (condition 0 and further repeats).
    void MakeCondition(int16_t type, const char* name, std::initializer_list<std::pair<int16_t, const char*>> items,
                       int64_t condition = 0) {
        SetCutConditionType(type);
        if (!g->domTree[type]) {
            ASSERT_EQ(DOMTreeInitialize(type), 0);
        }
        int64_t entry = GetIndexFromCutConditionName(type, name);
        if (entry >= GetCutConditionCount(type)) {
            entry = GetCutConditionCount(type);
            ASSERT_EQ(AddConditionItemValue(type, entry, 0, name), 0);
        }
        for (const auto& item : items)
            ASSERT_EQ(SetConditionItemValue(type, entry, condition, item.first, item.second), 0);
    }
    AIArtHandle NewPath(const std::vector<AIPathSegment>& segments, bool closed) {
        AIArtHandle art = nullptr;
        EXPECT_EQ(CreateWorkPathOnWorkLayer(&art), kNoErr);
        EXPECT_EQ(sAIPath->SetPathSegmentCount(art, (int16_t)segments.size()), kNoErr);
        EXPECT_EQ(sAIPath->SetPathSegments(art, 0, (int16_t)segments.size(), segments.data()), kNoErr);
        EXPECT_EQ(sAIPath->SetPathClosed(art, closed), kNoErr);
        return art;
    }
    static std::vector<AIPathSegment> Segs(AIArtHandle art) {
        int16_t n = 0;
        EXPECT_EQ(sAIPath->GetPathSegmentCount(art, &n), kNoErr);
        std::vector<AIPathSegment> s((size_t)n);
        if (n > 0) {
            EXPECT_EQ(sAIPath->GetPathSegments(art, 0, n, s.data()), kNoErr);
        }
        return s;
    }
    static bool Tagged(AIArtHandle art, const char* tag) {
        char type[32];
        return sAITag->GetTagType(art, tag, type, (int32_t)sizeof type) == 0;
    }
    static std::string Spool() {
        long size = 0;
        EXPECT_EQ(GetSpoolSize(&size), 0);
        EXPECT_EQ(RewindSpoolFile(), 0);
        std::string bytes((size_t)size, '\0');
        long count = 0;
        if (size > 0) {
            EXPECT_EQ(ReadPlotData(bytes.data(), size, &count), 0);
        }
        return bytes;
    }
};

std::vector<AIPathSegment> MillingRect(double l, double b, double r, double t) {
    return Corners({{(AIReal)l, (AIReal)b}, {(AIReal)r, (AIReal)b}, {(AIReal)r, (AIReal)t}, {(AIReal)l, (AIReal)t}});
}

bool Near(const AIRealPoint& a, double h, double v, double tolerance = kAlong) {
    return std::fabs(a.h - h) <= tolerance && std::fabs(a.v - v) <= tolerance;
}

}  // namespace

// The bend must be strictly beyond the limit, to the side that the inside tag and the orientation pick.
TEST_F(PlotPrep, BothSidesCutLineNeedsABendBeyondTheLimitToTheRightSide) {
    struct Case {
        float bend, limit;
        bool inside, clockwise, split;
    };
    const Case cases[] = {
        {90, 30, true, false, true},  {-90, 30, true, false, false}, {-90, 30, true, true, true},
        {90, 30, true, true, false},  {-90, 30, false, false, true}, {90, 30, false, true, true},
        {30, 30, true, false, false}, {-30, 30, true, true, false},  {30.5f, 30, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBothSidesCutLine(c.bend, c.limit, c.inside, c.clockwise), c.split)
            << c.bend << " " << c.limit << " " << c.inside << " " << c.clockwise;
    }
}

// Nested A ⊃ B ⊃ C and a separate D: B alone is inside; the reversal setting turns every answer.
TEST_F(PlotPrep, NestedPathsAlternateInsideAndOutside) {
    for (bool reversed : {false, true}) {
        g->reverseInOutSide = reversed;
        std::vector<SortData> entries(4);
        entries[0].art = NewPath(MillingRect(20, 20, 80, 80), true);   // C, listed first
        entries[1].art = NewPath(MillingRect(0, 0, 100, 100), true);   // A
        entries[2].art = NewPath(MillingRect(200, 0, 210, 10), true);  // D
        entries[3].art = NewPath(MillingRect(10, 10, 90, 90), true);   // B
        ASSERT_EQ(JudgeInsideOutsidePath(entries.data(), (int64_t)entries.size()), kNoErr);
        const bool expected[] = {false, false, false, true};
        for (size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(Tagged(entries[k].art, "TolvarVeloInsidePathTag"), expected[k] != reversed)
                << "entry " << k << (reversed ? " reversed" : "");
        }
    }
}

// An inside rectangle of 100 × 50 mm with a limit of 30 mm, 30 degrees and a split 10 mm after each
// stretch's start: every side gets its split point, and the path is cut as a short piece up to the split
// point and a long one from the corner back to it, side after side. A condition that is off, and an
// outside path of the same shape, stay as they are.
TEST_F(PlotPrep, BothSidesCutSplitsEverySideOfAnInsideRectangle) {
    UsePlotter("<kBWSeries>");
    MakeCondition(kCutConditionBW, "Split", {{kFieldDivideCut, "Available=1,[0][30.0][30.0][1][10.0]"}});
    MakeCondition(kCutConditionBW, "Whole", {{kFieldDivideCut, "Available=0,[0][30.0][30.0][1][10.0]"}});
    const double w = 100 * kMm, h = 50 * kMm, l = 10 * kMm;
    AIArtHandle outer = NewPath(MillingRect(-10, -10, w + 10, h + 10), true);
    AIArtHandle hole = NewPath(MillingRect(0, 0, w, h), true);
    AIArtHandle other = NewPath(MillingRect(w + 50, 0, 2 * w + 50, h), true);
    std::vector<SortData> entries(3);
    entries[0].art = hole;
    entries[0].cutConditionName = "Split";
    entries[1].art = outer;
    entries[1].cutConditionName = "Split";
    entries[2].art = other;
    entries[2].cutConditionName = "Whole";
    ASSERT_EQ(ChangeBothSidesCutData(&kMillingIdentity, entries.data(), 3), kNoErr);

    EXPECT_TRUE(Tagged(hole, "TolvarVeloInsidePathTag"));
    EXPECT_TRUE(Tagged(hole, "TolvarVelostaBothSidesCutTag"));
    EXPECT_FALSE(Tagged(outer, "TolvarVelostaBothSidesCutTag"));
    EXPECT_EQ(Segs(outer).size(), 4u);
    EXPECT_FALSE(Tagged(other, "TolvarVelostaBothSidesCutTag"));
    EXPECT_EQ(Segs(other).size(), 4u);
    const std::vector<AIPathSegment> s = Segs(hole);
    ASSERT_EQ(s.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ((s[k].corner & kBothSidesPointMark) != 0, k % 2 == 1) << k;
    }

    std::vector<AIArtHandle> pieces;
    ASSERT_EQ(BothSidesCutExecute(hole, pieces), kNoErr);
    struct Stroke {
        double h0, v0, h1, v1;
    };
    const Stroke expected[] = {{0, 0, l, 0},     {w, 0, l, 0},     {w, 0, w, l},     {w, h, w, l},
                               {w, h, w - l, h}, {0, h, w - l, h}, {0, h, 0, h - l}, {0, 0, 0, h - l}};
    ASSERT_EQ(pieces.size(), 8u);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const std::vector<AIPathSegment> p = Segs(pieces[k]);
        ASSERT_EQ(p.size(), 2u) << "piece " << k;
        EXPECT_TRUE(Near(p.front().p, expected[k].h0, expected[k].v0))
            << "piece " << k << " starts at " << p.front().p.h << "," << p.front().p.v;
        EXPECT_TRUE(Near(p.back().p, expected[k].h1, expected[k].v1))
            << "piece " << k << " ends at " << p.back().p.h << "," << p.back().p.v;
    }
}

// Cut from the inside out, the path is prepared reversed and its pieces come last first, each the other
// way round; the path itself keeps its direction.
TEST_F(PlotPrep, InsideOutCuttingReversesThePieces) {
    UsePlotter("<kBWSeries>");
    MakeCondition(kCutConditionBW, "Out", {{kFieldDivideCut, "Available=1,[1][30.0][30.0][0][10.0]"}});
    const double w = 100 * kMm, h = 50 * kMm;
    AIArtHandle hole = NewPath(MillingRect(0, 0, w, h), true);
    SortData entry;
    entry.art = hole;
    entry.cutConditionName = "Out";
    ASSERT_EQ(sAITag->SetTag(hole, "TolvarVeloInsidePathTag", kTagTypeString, ""), kNoErr);
    ASSERT_EQ(EntryBothSidesCutInfo("Out", &kMillingIdentity, &entry), kNoErr);
    EXPECT_TRUE(Tagged(hole, "TolvarVelostaInToOutTag"));
    const std::vector<AIPathSegment> s = Segs(hole);
    EXPECT_TRUE(Near(s[0].p, 0, 0, 0));
    EXPECT_TRUE(Near(s[1].p, w, 0, 0) || (s[1].corner & kBothSidesPointMark)) << "the path runs as before";
    std::vector<AIArtHandle> pieces;
    ASSERT_EQ(BothSidesCutExecute(hole, pieces), kNoErr);
    ASSERT_FALSE(pieces.empty());
    // Every piece is a straight stroke along one side; together they cover the whole outline.
    double total = 0;
    for (AIArtHandle piece : pieces) {
        const std::vector<AIPathSegment> p = Segs(piece);
        ASSERT_GE(p.size(), 2u);
        total += std::hypot(p.back().p.h - p.front().p.h, p.back().p.v - p.front().p.v);
    }
    EXPECT_NEAR(total, 2 * (w + h), 4 * kAlong);
    EXPECT_EQ(Segs(hole).size(), s.size());
    EXPECT_TRUE(Near(Segs(hole)[1].p, s[1].p.h, s[1].p.v, 0)) << "the path is turned back after cutting";
}

// Milling = -1 only orients (the outer path counter-clockwise, holes the other way; mirrored the other
// way round); Milling 3 replaces a square by its offset at 1.5 mm with round joins, starting at the
// anchor nearest to the square's start; an inward offset larger than half the square leaves nothing.
TEST_F(PlotPrep, RouterOffsetOrientsOrOffsetsTheClosedPaths) {
    UsePlotter("<kBW3Milling>");
    const double side = 20 * kMm;
    for (bool mirror : {false, true}) {
        g->mirror = mirror;
        AIArtHandle group = nullptr;
        ASSERT_EQ(CreateWorkGroupOnWorkLayer(&group), kNoErr);
        AIArtHandle outer = NewPath(MillingRect(0, 0, side, side), true);
        AIArtHandle hole = NewPath(Corners({{10, 10}, {10, 40}, {40, 40}, {40, 10}}), true);
        ASSERT_EQ(CopyPathIntoWorkGroup(group, outer), kNoErr);
        ASSERT_EQ(CopyPathIntoWorkGroup(group, hole), kNoErr);
        ASSERT_EQ(RouterOffset(group, &kMillingIdentity, -0.5f, false, true), kNoErr);
        AIArtHandle compound = nullptr, first = nullptr;
        ASSERT_EQ(sAIArt->GetArtFirstChild(group, &compound), kNoErr);
        ASSERT_EQ(sAIArt->GetArtFirstChild(compound, &first), kNoErr);
        AIArtHandle second = nullptr;
        ASSERT_EQ(sAIArt->GetArtSibling(first, &second), kNoErr);
        EXPECT_EQ(IsClockwisePath(first), mirror) << "outer, mirror " << mirror;
        EXPECT_EQ(IsClockwisePath(second), !mirror) << "hole, mirror " << mirror;
    }
    g->mirror = false;

    AIArtHandle group = nullptr;
    ASSERT_EQ(CreateWorkGroupOnWorkLayer(&group), kNoErr);
    AIArtHandle square = NewPath(MillingRect(0, 0, side, side), true);
    ASSERT_EQ(CopyPathIntoWorkGroup(group, square), kNoErr);
    ASSERT_EQ(RouterOffset(group, &kMillingIdentity, 1.5f, false, false), kNoErr);
    AIArtHandle result = nullptr;
    ASSERT_EQ(sAIArt->GetArtFirstChild(group, &result), kNoErr);
    ASSERT_NE(result, nullptr);
    AIArtHandle more = nullptr;
    ASSERT_EQ(sAIArt->GetArtSibling(result, &more), kNoErr);
    EXPECT_EQ(more, nullptr) << "the square is gone, its offset alone is left";
    int16_t type = 0;
    ASSERT_EQ(sAIArt->GetArtType(result, &type), kNoErr);
    ASSERT_EQ(type, kPathArt);
    AIRealRect bounds;
    ASSERT_EQ(sAIArt->GetArtBounds(result, &bounds), kNoErr);
    const double d = 1.5 * kMm;
    EXPECT_NEAR(bounds.left, -d, 0.1);
    EXPECT_NEAR(bounds.bottom, -d, 0.1);
    EXPECT_NEAR(bounds.right, side + d, 0.1);
    EXPECT_NEAR(bounds.top, side + d, 0.1);
    EXPECT_FALSE(Tagged(result, "TolvarVelostaCutOffsetTag"));
    const AIRealPoint start = Segs(result)[0].p;
    EXPECT_LE(std::hypot(start.h, start.v), d + 0.5) << "starts beside the square's start";

    AIArtHandle small = nullptr;
    ASSERT_EQ(CreateWorkGroupOnWorkLayer(&small), kNoErr);
    ASSERT_EQ(CopyPathIntoWorkGroup(small, NewPath(MillingRect(0, 0, 4 * kMm, 4 * kMm), true)), kNoErr);
    ASSERT_EQ(RouterOffset(small, &kMillingIdentity, 6.0f, true, false), kNoErr);
    AIArtHandle left = nullptr;
    ASSERT_EQ(sAIArt->GetArtFirstChild(small, &left), kNoErr);
    EXPECT_EQ(left, nullptr) << "an inward offset wider than the square leaves no path";
}

// The lead-in lies 2 mm from the start on the bisector of the corner, outside a counter-clockwise path;
// a path whose anchors all coincide has no corner to bisect and the tool enters at the start itself.
TEST_F(PlotPrep, LeadInPointOnTheBisectorOrAtTheStart) {
    UsePlotter("<kBW3Milling>");
    AIArtHandle square = NewPath(MillingRect(0, 0, 50, 50), true);
    AIPathSegment lead;
    ASSERT_EQ(CalcMillingStartPosition(square, &kMillingIdentity, &lead), kNoErr);
    const double diagonal = 2 * kMm / std::sqrt(2.0);
    EXPECT_TRUE(Near(lead.p, -diagonal, -diagonal, 0.01)) << lead.p.h << "," << lead.p.v;
    EXPECT_TRUE(Near(lead.in, lead.p.h, lead.p.v, 0));

    AIArtHandle dot = NewPath(Corners({{7, 7}, {7, 7}, {7, 7}}), true);
    ASSERT_EQ(CalcMillingStartPosition(dot, &kMillingIdentity, &lead), kNoErr);
    EXPECT_TRUE(Near(lead.p, 7, 7, 0));

    ASSERT_EQ(InsertMillingStartPosition(square, &kMillingIdentity), kNoErr);
    const std::vector<AIPathSegment> s = Segs(square);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_TRUE(Near(s[0].p, -diagonal, -diagonal, 0.01));
    EXPECT_TRUE(Near(s[1].p, 0, 0, 0));
    EXPECT_TRUE(Near(s[5].p, 0, 0, 0)) << "the contour closes at its start before the tool leaves";
}

// Four joints of 2 mm on a closed path of 100 mm end at 25, 50, 75 and 100 mm; each becomes a joint path
// recorded with its source and number; the Z commands lift the tool to the joint height and back.
TEST_F(PlotPrep, MicroJointsEndAtEqualSpacingAndAreRecorded) {
    UsePlotter("<kBW3Milling>");
    UseCommandLanguage("<TPL-IIc>");
    g->microJoint = true;
    g->microJointNumber = 4;
    g->microJointLength = 2;
    g->microJointHeight = 1;
    g->offsetJointLength = false;
    const double side = 25 * kMm;
    AIArtHandle square = NewPath(MillingRect(0, 0, side, side), true);
    ASSERT_EQ(InsertMicroJointSegment(square, &kMillingIdentity), kNoErr);
    const std::vector<AIPathSegment> s = Segs(square);
    // Walk the outline: where each joint starts and ends, as lengths along it.
    std::vector<double> starts, ends;
    double along = 0;
    for (size_t k = 0; k <= s.size(); ++k) {
        const AIPathSegment& seg = s[k % s.size()];
        if (k > 0) along += std::hypot(seg.p.h - s[k - 1].p.h, seg.p.v - s[k - 1].p.v);
        if (k < s.size() && (seg.corner & kJointStartMark)) starts.push_back(along / kMm);
        if (k > 0 && (seg.corner & kJointEndMark)) ends.push_back(along / kMm);
    }
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_EQ(ends.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(starts[(size_t)k], 25.0 * (k + 1) - 2, 2 * kAlong / kMm) << "joint " << k;
        EXPECT_NEAR(ends[(size_t)k], 25.0 * (k + 1), 2 * kAlong / kMm) << "joint " << k;
    }

    ASSERT_EQ(CreateMicroJointPath(nullptr, 1, square, &kMillingIdentity, false, 7), kNoErr);
    int64_t count = 0;
    const SortData* records = GetMicroJointData(&count);
    ASSERT_EQ(count, 4);
    for (int64_t k = 0; k < count; ++k) {
        EXPECT_EQ(records[k].blockNumber, 7 * 65536 + k);
        EXPECT_EQ(records[k].listIndex, 1);
        const std::vector<AIPathSegment> joint = Segs(records[k].art);
        double length = 0;
        for (size_t j = 1; j < joint.size(); ++j)
            length += std::hypot(joint[j].p.h - joint[j - 1].p.h, joint[j].p.v - joint[j - 1].p.v);
        EXPECT_NEAR(length, 2 * kMm, 2 * kAlong) << "joint " << k;
    }

    ASSERT_EQ(OpenSpoolFile(), 0);
    ASSERT_EQ(MakeMicroJointZCommand(nullptr, 0, true), kNoErr);
    ASSERT_EQ(MakeMicroJointZCommand(nullptr, 0, false), kNoErr);
    EXPECT_EQ(Spool(), "JZ10;JZ0;");
    CloseSpoolFile();
}

// The joints are milled at the end by source path, joint and pass; source indexes beyond 32767 keep
// their place (the pair is compared, not one key that would overflow). With the pause option the head
// first moves 100 mm beyond the artwork and the plotter waits.
TEST_F(PlotPrep, JointCutOrdersBySourceJointAndPass) {
    UsePlotter("<kBW3Milling>");
    UseCommandLanguage("<TPL-IIc>");
    std::snprintf(g->approximation, sizeof g->approximation, "%s", "<kLineApproximation>");
    std::snprintf(g->stepSize, sizeof g->stepSize, "%s", "0.025mm");
    g->microJoint = true;
    g->microJointNumber = 1;
    g->microJointLength = 2;
    g->microJointHeight = 1;
    g->microJointSuspend = true;
    g->originalHeight = 100;
    g->scaleY = 100;
    g->layoutOriginY = 0;
    // Three squares whose one joint each lies at a different place: x = 0, 100 and 200 mm.
    struct Source {
        double x;
        int64_t index, repeat;
    };
    const Source sources[] = {{200, 40000, 0}, {0, 1, 1}, {100, 40000, 1}, {0, 1, 0}};
    for (const Source& src : sources) {
        AIArtHandle square = NewPath(MillingRect(src.x * kMm, 0, src.x * kMm + 25 * kMm, 25 * kMm), true);
        ASSERT_EQ(InsertMicroJointSegment(square, &kMillingIdentity), kNoErr);
        ASSERT_EQ(CreateMicroJointPath(nullptr, src.repeat, square, &kMillingIdentity, false, src.index), kNoErr);
    }
    ASSERT_EQ(OpenSpoolFile(), 0);
    const AIRealPoint origin{0, 0};
    ASSERT_EQ(MicroJointCut(&kMillingIdentity, &origin), kNoErr);
    const std::string spool = Spool();
    CloseSpoolFile();
    // 100 pt of artwork plus 100 mm, in plotter steps of 0.025 mm.
    ASSERT_EQ(spool.rfind("PU5411.11,0.00;NR-1;", 0), 0u) << spool;
    // Each joint: "PU;", then its move and cut; the joints of index 1 (repeat 0, then 1), then index 40000
    // (the one at x = 100 mm in repeat 1 comes after the one at 200 mm in repeat 0: same source index, the
    // joint numbers are equal, the pass decides).
    std::vector<double> xs;
    size_t at = 0;
    while ((at = spool.find("PU;", at)) != std::string::npos) {
        at += 3;
        const size_t move = spool.find("PU", at);
        ASSERT_NE(move, std::string::npos);
        xs.push_back(std::atof(spool.c_str() + move + 2) * 0.025);
    }
    ASSERT_EQ(xs.size(), 4u) << spool;
    EXPECT_LT(xs[0], 25);
    EXPECT_LT(xs[1], 25);
    EXPECT_GE(xs[2], 199);
    EXPECT_GE(xs[3], 99);
    EXPECT_LT(xs[3], 125);
}
