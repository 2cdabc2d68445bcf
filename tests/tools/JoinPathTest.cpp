// Join paths: the point test, the four joins with their handles, the order in which the set is gone
// through, the segment limit, and the command with its dialog, cancel and undo.
#include <cmath>
#include <map>

#include "AIArt.h"
#include "AIPath.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "JoinPath.h"
#include "Preferences.h"
#include "Selection.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;

namespace {

// Dialog runs on a loaded machine under the sanitizers: a generous watchdog.
constexpr int kWatchdogMs = 20000;

constexpr float kMillimetre = 2.8346457f;

AIPathSegment Corner(double h, double v) {
    const AIRealPoint p{h, v};
    return AIPathSegment{p, p, p, 1};
}

AIPathSegment Curve(double h, double v, double inH, double inV, double outH, double outV) {
    return AIPathSegment{{h, v}, {inH, inV}, {outH, outV}, 0};
}

bool Same(const AIRealPoint& a, const AIRealPoint& b) {
    return std::fabs(a.h - b.h) < 1e-9 && std::fabs(a.v - b.v) < 1e-9;
}

std::string Describe(const std::vector<AIPathSegment>& s) {
    std::string out;
    for (const AIPathSegment& x : s) out += "(" + std::to_string(x.p.h) + "," + std::to_string(x.p.v) + ") ";
    return out;
}

class JoinPathTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        NewDocument();
        layer = doc->LayerAt(doc->NthLayer(0))->group;
        HostClearRecords();
    }
    void TearDown() override {
        HostSetProgressCancelAfter(-1);
        ArtworkTest::TearDown();
    }
    ArtId Open(const std::vector<AIPathSegment>& segments) {
        return AddPath(*doc, layer, segments, false, false, true);
    }
    const std::vector<AIPathSegment>& SegmentsOf(ArtId id) { return doc->ArtAt(id)->segments; }
    // Selects everything and starts a command of its own, as the host does before a menu command.
    void SelectAllAndBegin() {
        doc->SelectAll();
        doc->BeginCommand("join paths");
    }
    // The selected paths in the order the command goes through them.
    std::vector<ArtId> SetOrder() {
        std::vector<AIArtHandle> paths;
        EXPECT_EQ(GetSelectedPathVector(&paths), 0);
        std::vector<ArtId> ids;
        for (AIArtHandle art : paths) ids.push_back(IdOf(art));
        return ids;
    }
    ArtId layer = 0;
};

}  // namespace

TEST(JoinPathPoints, EndsExactlyTheToleranceApartAreTheSame) {
    struct Case {
        AIRealPoint p, q;
        float tolerance;
        bool same;
    } cases[] = {
        {{0, 0}, {3, 4}, 5.0f, true},
        {{0, 0}, {3, 4}, 4.999f, false},
        {{10, 10}, {10, 10}, 0.0f, true},
        {{0, 0}, {0, -0.1417}, 0.14173229f, true},
    };
    for (const Case& c : cases) {
        AIRealPoint d{99, 99};
        EXPECT_EQ(IsSamePoint(c.p, c.q, c.tolerance, &d), c.same) << c.q.h << "," << c.q.v;
        EXPECT_DOUBLE_EQ(d.h, c.q.h - c.p.h);
        EXPECT_DOUBLE_EQ(d.v, c.q.v - c.p.v);
    }
}

TEST_F(JoinPathTest, EachPairOfEndsJoinsWithTheHandleOfTheDroppedAnchor) {
    // a runs from (0,0) to (10,0); b is a curve whose joint anchor lies 0.5 pt off a's end. The joint
    // keeps a's anchor and takes b's handle there, moved by the offset.
    const std::vector<AIPathSegment> a = {Curve(0, 0, -1, 0, 1, 1), Curve(10, 0, 9, 1, 11, 0)};
    struct Case {
        const char* name;
        std::vector<AIPathSegment> b;
        std::vector<AIRealPoint> anchors;
        size_t joint;
        bool incoming;  // the handle set at the joint
        AIRealPoint handle;
    } cases[] = {
        {"starts",
         {Curve(0.5, 0, 0.5, -2, 0.5, 2), Curve(0, 20, 0, 19, 0, 21)},
         {{0, 20}, {0, 0}, {10, 0}},
         1,
         true,
         {0, 2}},
        {"a's start, b's end",
         {Curve(0, 20, 0, 19, 0, 21), Curve(0.5, 0, 0.5, 3, 0.5, -3)},
         {{0, 20}, {0, 0}, {10, 0}},
         1,
         true,
         {0, 3}},
        {"a's end, b's start",
         {Curve(10.5, 0, 10.5, -4, 10.5, 4), Curve(20, 20, 20, 19, 20, 21)},
         {{0, 0}, {10, 0}, {20, 20}},
         1,
         false,
         {10, 4}},
        {"ends",
         {Curve(20, 20, 20, 19, 20, 21), Curve(10.5, 0, 10.5, 5, 10.5, -5)},
         {{0, 0}, {10, 0}, {20, 20}},
         1,
         false,
         {10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtId ia = Open(a), ib = Open(c.b);
        ASSERT_EQ(JoinSamePointPath(Handle(ia), Handle(ib), 1.0f), 0);
        EXPECT_EQ(doc->ArtAt(ib), nullptr) << "b is deleted";
        const std::vector<AIPathSegment>& joined = SegmentsOf(ia);
        ASSERT_EQ(joined.size(), c.anchors.size()) << Describe(joined);
        for (size_t i = 0; i < joined.size(); ++i)
            EXPECT_TRUE(Same(joined[i].p, c.anchors[i])) << i << Describe(joined);
        const AIPathSegment& joint = joined[c.joint];
        EXPECT_TRUE(Same(c.incoming ? joint.in : joint.out, c.handle))
            << (c.incoming ? joint.in.h : joint.out.h) << "," << (c.incoming ? joint.in.v : joint.out.v);
        // The far side of the joint keeps a's own handle.
        EXPECT_TRUE(Same(c.incoming ? joint.out : joint.in, c.incoming ? a[0].out : a[1].in));
        // b's far anchor keeps its handles, exchanged when b runs backwards.
        const AIPathSegment& far = joined[c.joint == 1 && c.incoming ? 0 : 2];
        EXPECT_FALSE(Same(far.in, far.out));
    }
    // Ends that do not meet change nothing.
    const ArtId ia = Open(a), ib = Open({Corner(50, 50), Corner(60, 60)});
    ASSERT_EQ(JoinSamePointPath(Handle(ia), Handle(ib), 1.0f), 0);
    EXPECT_NE(doc->ArtAt(ib), nullptr);
    EXPECT_EQ(SegmentsOf(ia).size(), 2u);
}

TEST_F(JoinPathTest, StartsThatMeetRunBackAlongBThenAlongA) {
    // The worked case: a from the joint to the right, b from the joint up. New a: b's end, the joint, a's end.
    const ArtId ia = Open({Corner(0, 0), Corner(10, 0), Corner(20, 0)});
    const ArtId ib = Open({Corner(0.1, 0), Corner(0, 10), Corner(0, 20)});
    ASSERT_EQ(JoinSamePointPath(Handle(ia), Handle(ib), 0.2f), 0);
    const std::vector<AIRealPoint> expected = {{0, 20}, {0, 10}, {0, 0}, {10, 0}, {20, 0}};
    ASSERT_EQ(SegmentsOf(ia).size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(Same(SegmentsOf(ia)[i].p, expected[i])) << i;
}

TEST_F(JoinPathTest, ClosingMovesTheLastIncomingHandleToTheStart) {
    const ArtId u = Open({Curve(0, 0, -1, -1, 1, 1), Corner(10, 0), Corner(10, 10), Curve(0.2, 0.1, 3, 3, 0, 0)});
    bool closed = false;
    ASSERT_EQ(CloseSameStartEndPointPath(Handle(u), 0.5f, &closed), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(doc->ArtAt(u)->closed);
    ASSERT_EQ(SegmentsOf(u).size(), 3u);
    EXPECT_TRUE(Same(SegmentsOf(u)[0].in, AIRealPoint{2.8, 2.9}));
    EXPECT_TRUE(Same(SegmentsOf(u)[0].out, AIRealPoint{1, 1}));
    const ArtId apart = Open({Corner(0, 0), Corner(10, 0), Corner(1, 0)});
    ASSERT_EQ(CloseSameStartEndPointPath(Handle(apart), 0.5f, &closed), 0);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(doc->ArtAt(apart)->closed);
    EXPECT_EQ(SegmentsOf(apart).size(), 3u);
}

TEST_F(JoinPathTest, TheSetIsGoneThroughOnceFromTheLastPath) {
    // Four pieces of a chain; P1 and P4 touch too when `closing` is set.
    struct Case {
        const char* name;
        std::vector<int> positions;  // piece number (1..4) at set positions 0..3
        bool closing;
        size_t paths;
        bool closed;
    } cases[] = {
        {"in order", {1, 2, 3, 4}, false, 1, false},
        {"in order, ends touching", {1, 2, 3, 4}, true, 1, true},
        {"P1 last", {2, 3, 4, 1}, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAllDocuments();
        NewDocument();
        layer = doc->LayerAt(doc->NthLayer(0))->group;
        const double end = c.closing ? 0.3 : 40;
        const std::vector<AIPathSegment> pieces[5] = {
            {},
            {Corner(end, 0), Corner(10, 0)},
            {Corner(10.3, 0), Corner(10, 10)},
            {Corner(10, 10.2), Corner(0, 10)},
            {Corner(0.2, 10), Corner(0, 0.1)},
        };
        std::map<int, ArtId> ids;
        // Added ones go to the bottom of the layer: add in the order the set is gone through.
        for (int piece : c.positions) ids[piece] = Open(pieces[piece]);
        doc->SelectAll();
        std::vector<ArtId> expectedOrder;
        for (int piece : c.positions) expectedOrder.push_back(ids[piece]);
        ASSERT_EQ(SetOrder(), expectedOrder);
        g->joinPathErrRange = 0.5f;
        ExecuteJoinPath();
        std::vector<ArtId> left;
        for (const auto& [piece, id] : ids)
            if (doc->ArtAt(id) != nullptr) left.push_back(id);
        EXPECT_EQ(left.size(), c.paths);
        if (c.paths == 1) {
            EXPECT_EQ(doc->ArtAt(left[0])->closed, c.closed);
            EXPECT_EQ(SegmentsOf(left[0]).size(), c.closed ? 4u : 5u) << Describe(SegmentsOf(left[0]));
        } else {
            // P1+P2 and P3+P4: they touch at P2/P3 but stay apart.
            ASSERT_NE(doc->ArtAt(ids[1]), nullptr);
            ASSERT_NE(doc->ArtAt(ids[4]), nullptr);
            EXPECT_EQ(SegmentsOf(ids[1]).size(), 3u);
            EXPECT_EQ(SegmentsOf(ids[4]).size(), 3u);
        }
        EXPECT_TRUE(Alerts().empty());
    }
}

TEST_F(JoinPathTest, PathsClosingOnTheirOwnAreNeverJoinedAndOneSegmentNeverTakesPart) {
    const ArtId ring = Open({Corner(0, 0), Corner(10, 0), Corner(10, 10), Corner(0.1, 0)});
    const ArtId touching = Open({Corner(0, 0.1), Corner(-10, -10)});  // meets the ring's ends
    const ArtId dot = Open({Corner(-10, -10.1)});                     // meets touching's end
    doc->SelectAll();
    g->joinPathErrRange = 0.5f;
    ExecuteJoinPath();
    ASSERT_NE(doc->ArtAt(ring), nullptr);
    EXPECT_TRUE(doc->ArtAt(ring)->closed);
    EXPECT_EQ(SegmentsOf(ring).size(), 3u);
    ASSERT_NE(doc->ArtAt(touching), nullptr);
    EXPECT_EQ(SegmentsOf(touching).size(), 2u);
    EXPECT_FALSE(doc->ArtAt(touching)->closed);
    ASSERT_NE(doc->ArtAt(dot), nullptr);
    EXPECT_EQ(SegmentsOf(dot).size(), 1u);
}

TEST_F(JoinPathTest, AJoinPastTheSegmentLimitIsShownAndUndone) {
    // Two pieces of 20000 anchors each: their join would need 39999, beyond the host's 32000.
    std::vector<AIPathSegment> left, right;
    for (int i = 0; i < 20000; ++i) left.push_back(Corner(-i * 0.01 - 1, std::sin(i * 0.01)));
    for (int i = 0; i < 20000; ++i) right.push_back(Corner(i * 0.01, std::cos(i * 0.01) - 1));
    left.front() = Corner(0, 0);
    right.front() = Corner(0, 0);
    const ArtId a = Open(left), b = Open(right);
    SelectAllAndBegin();
    const std::string before = SavedSvg();
    g->joinPathErrRange = 0.5f;
    ExecuteJoinPath();
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"alert (error): A path has too many anchor points."}));
    EXPECT_EQ(SavedSvg(), before);
    ASSERT_NE(doc->ArtAt(a), nullptr);
    ASSERT_NE(doc->ArtAt(b), nullptr);
    EXPECT_EQ(SegmentsOf(a).size(), 20000u);
    EXPECT_EQ(SegmentsOf(b).size(), 20000u);
}

TEST_F(JoinPathTest, TheCommandAsksForTheToleranceAndKeepsItCancelChangesNothing) {
    const ArtId a = Open({Corner(0, 0), Corner(10, 0)});
    const ArtId b = Open({Corner(10 + 0.5 * kMillimetre, 0), Corner(20, 5)});
    SelectAllAndBegin();
    const std::string before = SavedSvg();
    g->joinPathErrRange = 0.05f * kMillimetre;

    // Cancel: nothing changes, the tolerance stays.
    RunResult run = RunWithScript(
        [] {
            JoinPath();
            return 0;
        },
        Script().Click(2), kWatchdogMs);
    EXPECT_TRUE(run.ok()) << run.failures.size();
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_FLOAT_EQ(g->joinPathErrRange, 0.05f * kMillimetre);

    // The field shows millimetres and keeps to 0.01 mm .. 1 mm.
    std::string shown;
    float clamped = 0;
    run = RunWithScript(
        [] {
            JoinPath();
            return 0;
        },
        Script().ReadText(4, &shown).SetText(4, "5").Notify(4).ReadFloat(4, &clamped).Click(2), kWatchdogMs);
    EXPECT_TRUE(run.ok());
    EXPECT_NE(shown.find("0.05"), std::string::npos) << shown;
    EXPECT_NEAR(clamped, 1.0f * kMillimetre, 1e-3);

    // OK with 0.6 mm: the ends 0.5 mm apart meet, the tolerance is kept as a preference.
    run = RunWithScript(
        [] {
            JoinPath();
            return 0;
        },
        Script().SetFloat(4, 0.6f * kMillimetre).Click(1), kWatchdogMs);
    EXPECT_TRUE(run.ok());
    EXPECT_NEAR(g->joinPathErrRange, 0.6f * kMillimetre, 1e-4);
    float stored = 0;
    GetFloatPreference("JoinPathErrRange", &stored);
    EXPECT_NEAR(stored, 0.6f * kMillimetre, 1e-4);
    // The two pieces are one path of three anchors now.
    ASSERT_NE(doc->ArtAt(a) == nullptr, doc->ArtAt(b) == nullptr);
    const ArtId joined = doc->ArtAt(a) != nullptr ? a : b;
    EXPECT_EQ(SegmentsOf(joined).size(), 3u);
    EXPECT_FALSE(doc->ArtAt(joined)->closed);
    EXPECT_TRUE(Alerts().empty());

    // The host's undo takes the whole command back.
    ASSERT_EQ(sAIUndo->UndoChanges(), kNoErr);
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(JoinPathTest, NothingSelectedSaysSoAndOpensNoDialog) {
    Open({Corner(0, 0), Corner(10, 0)});
    doc->BeginCommand("join paths");
    const std::string before = SavedSvg();
    std::string messageText;
    // The message is a real dialog: the script closes it with its OK.
    RunResult run = RunWithScript(
        [] {
            JoinPath();
            return 0;
        },
        Script().ReadText(2, &messageText).Click(1), kWatchdogMs);
    EXPECT_TRUE(run.ok());
    EXPECT_EQ(messageText, "No paths are selected.");
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(JoinPathTest, ACancelInTheProgressKeepsTheJoinsMadeSoFar) {
    // Two chains of two pieces: the first turn joins one of them, then the progress is cancelled.
    const ArtId pieces[4] = {Open({Corner(100, 0), Corner(110, 0)}), Open({Corner(110.1, 0), Corner(120, 0)}),
                             Open({Corner(0, 0), Corner(10, 0)}), Open({Corner(10.1, 0), Corner(20, 0)})};
    SelectAllAndBegin();
    g->joinPathErrRange = 0.5f;
    HostSetProgressCancelAfter(1);
    ExecuteJoinPath();
    EXPECT_TRUE(Alerts().empty());
    int left = 0;
    for (ArtId id : pieces) left += doc->ArtAt(id) != nullptr ? 1 : 0;
    EXPECT_EQ(left, 3) << "one join before the cancel, and it stays";
    EXPECT_GT(doc->PendingChanges(), 0u);
}
