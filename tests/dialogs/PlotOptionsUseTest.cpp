// The options of the plot-parameter dialog as a person sets them between the plot dialog's Plot and the job,
// each read back from what the simulated plotter received: the sheet feed, the sheet cut-off and the head
// move with their set-up dialogs, the sort box and its radios, start-point optimisation and its caution,
// inside and outside reversed on a cutting table, the milling options (micro joints and their typed fields,
// the reverse offset, the overcut at start and end), micro joints that span corners, the Edit button's
// condition dialog, and stored values beyond the limits of the model's fields, sent as the fields show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "ConditionFields.h"
#include "ConditionLists.h"
#include "DialogTestSupport.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "PlotDialogUseFixture.h"
#include "ToolDialogState.h"

namespace {

using dialogtest::ChoosePopup;
using dialogtest::ItemOf;
using plotuse::CutCentres;
using plotuse::PlotDialogUse;
using plotuse::Script;
using plotuse::TextOf;
using plotuse::WaitFor;
using simplot::MmPoint;

class PlotOptionsUse : public PlotDialogUse {
protected:
    void TearDown() override {
        ClearConditions();
        PlotDialogUse::TearDown();
    }
    // Every condition list emptied, for the next case of a table.
    static void ClearConditions() {
        for (int16_t type = 0; type < kCutConditionTypeCount; ++type) DeleteDOMTree(type);
    }
    // One named condition of the type, chosen for the whole job as the dialog stored it last.
    static void UseCondition(int16_t type, const char* name,
                             std::initializer_list<std::pair<int16_t, const char*>> items) {
        SetCutConditionType(type);
        if (!g->domTree[type]) {
            ASSERT_EQ(DOMTreeInitialize(type), 0);
        }
        const int64_t entry = GetCutConditionCount(type);
        ASSERT_EQ(AddConditionItemValue(type, entry, 0, name), 0);
        for (const auto& [field, value] : items) ASSERT_EQ(SetConditionItemValue(type, entry, 0, field, value), 0);
        g->cutConditionType = 1;
        std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", name);
    }
    // The milling table with one condition "Mill" of that milling mode and cutting depth (mm) on 3 mm of
    // material; two micro joints of 2 mm length and 1 mm height stored, without pause, overcut, reverse offset
    // or head move; the 10 mm square open and selected.
    void MillTheSquare(const char* milling, const char* depthMm) {
        UsePlotter("<kBW3Milling>");
        UseCondition(kCutConditionBW3M, "Mill",
                     {{kFieldMilling, milling}, {kFieldThickness, "3"}, {kFieldCuttingDepth, depthMm}});
        g->microJoint = true;
        g->microJointNumber = 2;
        g->microJointLength = 2;
        g->microJointHeight = 1;
        g->microJointSuspend = g->offsetJointLength = g->reverseOffset = false;
        g->headMove = false;
        Open("square-10mm.svg");
        Select("square");
    }
    // Plots the selection with the steps in the plot-parameter dialog; the job as the plotter read it.
    simplot::PlotJob PlotWith(const std::function<void(Script&)>& inParameters, std::string* bytes = nullptr) {
        std::string received;
        Script script;
        PlotInto(script, &received, inParameters);
        RunPlotDialog(script);
        if (bytes != nullptr) *bytes = received;
        const simplot::Interpretation read = simplot::InterpretStream(received);
        EXPECT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.jobs.size(), 1u) << simplot::ReadableBytes(received);
        return read.jobs.empty() ? simplot::PlotJob{} : read.jobs.back();
    }
    // Plots the selection into a plot file with the plot-parameter dialog's File button, after the steps in that
    // dialog; the file's bytes.
    std::string PlotToFile(const std::function<void(Script&)>& inParameters) {
        char folder[] = "/tmp/velosta-plotfile-XXXXXX";
        if (mkdtemp(folder) == nullptr) return std::string();
        const std::string file = std::string(folder) + "/job.dat";
        HostQueueFileAnswer(file);
        Script script;
        script.Click(kPlotPlotButton);
        inParameters(script);
        script.Click(kPPFile);
        // The job runs once the parameters close; its progress lets the dialog's loop tick until it is over.
        script.WaitUntil([](ADMDialogRef) { return GetWorkLayer() == nullptr; });
        script.Click(kPlotEndButton);
        const dialogrunner::RunResult run = PlotDialogFixture::RunPlotDialog(script, true, 60000);
        EXPECT_TRUE(run.ok()) << Failures(run);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return bytes;
    }
};

// Types the text into a number field of the innermost dialog through the keyboard, then leaves it with Tab,
// as a person does.
Script& TypeInto(Script& script, int32_t itemID, const std::string& text) {
    script.Activate(itemID).Do([itemID](ADMDialogRef d) {
        wxTextCtrl* field = TextOf(ItemOf(d, itemID));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
        field->SelectAll();
    });
    return script.TypeOnKeyboard(text + "\t").Do([itemID, text](ADMDialogRef d) {
        // Weak: a dialog that the keys closed takes its field with it.
        wxWeakRef<wxTextCtrl> field = TextOf(ItemOf(d, itemID));
        EXPECT_TRUE(WaitFor([&] { return !field || !field->HasFocus(); })) << "Tab leaves the field";
        ASSERT_TRUE(field) << "the field is gone";
        EXPECT_EQ(field->GetValue().ToStdString().rfind(text, 0), 0u) << "the field shows what was typed";
    });
}

double Length(const std::vector<MmPoint>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

bool Near(const MmPoint& a, const MmPoint& b, double tolerance = 0.01) {
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// Where the head stops after the last cut of the job; none when it stays at the end of the last cut.
std::optional<MmPoint> HeadAfterJob(const simplot::PlotJob& job) {
    if (job.strokes.empty() || job.strokes.back().down || job.strokes.back().points.empty()) return std::nullopt;
    return job.strokes.back().points.back();
}

std::vector<std::string> EventTexts(const simplot::PlotJob& job, simplot::JobEventKind kind) {
    std::vector<std::string> texts;
    for (const simplot::JobEvent& event : job.events)
        if (event.kind == kind) texts.push_back(event.text);
    return texts;
}

std::optional<double> FeedBeforeCut(const simplot::PlotJob& job) {
    for (const simplot::JobEvent& event : job.events)
        if (event.kind == simplot::JobEventKind::kFeedBeforeCut) return event.value;
    return std::nullopt;
}

// A milling job as the plotter received it: the pass round the path (the tool down from its first cut until
// it is lifted) and the cuts after it (the micro joints milled on their own).
struct Milled {
    std::vector<simplot::KnifeStroke> pass, after;
    bool pausedBetween = false;  // NR-1 after the pass, before the joints
    std::optional<MmPoint> headBeforePause;
};

Milled ReadMilling(const simplot::PlotJob& job, const std::string& bytes) {
    // A pen up ("PU") among the commands between two cuts lifts the tool, even with no move.
    const auto lifted = [&](const simplot::KnifeStroke& a, const simplot::KnifeStroke& b) {
        const size_t from = a.offsets.back() + 1, to = b.offsets.front();
        return to <= from || bytes.substr(from, to - from).find("PU") != std::string::npos;
    };
    Milled milled;
    size_t i = 0;
    while (i < job.strokes.size() && !job.strokes[i].down) ++i;
    for (; i < job.strokes.size() && job.strokes[i].down; ++i) {
        if (!milled.pass.empty() && lifted(milled.pass.back(), job.strokes[i])) break;
        milled.pass.push_back(job.strokes[i]);
    }
    const size_t passEnd = i;
    for (; i < job.strokes.size(); ++i)
        if (job.strokes[i].down) milled.after.push_back(job.strokes[i]);
    if (milled.pass.empty()) return milled;
    const size_t jointsStart = milled.after.empty() ? job.end : milled.after.front().offsets.front();
    for (const simplot::JobEvent& event : job.events) {
        if (event.kind != simplot::JobEventKind::kPause || event.offset < milled.pass.back().offsets.back() ||
            event.offset > jointsStart)
            continue;
        milled.pausedBetween = true;
        // Where the head went before the pause.
        for (size_t k = passEnd;
             k < job.strokes.size() && !job.strokes[k].points.empty() && job.strokes[k].offsets.back() < event.offset;
             ++k)
            milled.headBeforePause = job.strokes[k].points.back();
    }
    return milled;
}

// The stretches of the pass milled at the joint height (their condition the lift "JZ<height x 10>;").
std::vector<std::vector<MmPoint>> Raised(const Milled& milled, const std::string& lift) {
    std::vector<std::vector<MmPoint>> stretches;
    for (const simplot::KnifeStroke& stroke : milled.pass)
        if (stroke.condition == lift) stretches.push_back(stroke.points);
    return stretches;
}

double PassLength(const Milled& milled) {
    double length = 0;
    for (const simplot::KnifeStroke& stroke : milled.pass) length += Length(stroke.points);
    return length;
}

// The roll cutter with a sheet cutter, a 10 mm square: the sheet feed, the sheet cut-off and the head move,
// each set in the dialog (the set-up dialogs answered by typing and choosing), reach the job. The origin is
// at the right bottom: the plotter's first coordinate runs along the sheet, its second across. The head
// move stored goes 10 mm past the job's end along the sheet (20 mm); set up to go 7 mm from the origin
// along and 5 mm beyond the far edge of the job across, it stops at (7, 15). The sheet cut-off takes the
// head move's place: stored 10 mm past the job (which ends at 10.1 mm) it cuts at 20.1 mm, set up 25 mm
// past it at 35.1 mm; its line across (the second number of JA) follows the box of its set-up dialog.
TEST_F(PlotOptionsUse, RollCutterFeedCutOffAndHeadMoveWithTheirSetUps) {
    struct Case {
        const char* what;
        bool storedLineCut;
        std::function<void(Script&)> steps;
        std::optional<double> feed;     // ZX, millimetres
        std::string autoCut;            // the JA setting
        std::vector<double> sheetCuts;  // JP, millimetres along the sheet
        std::optional<MmPoint> head;
    };
    const auto headMoveSetUp = [](Script& s) {
        s.Click(kPPHeadMoveSet);
        ChoosePopup(s, 3, 1);  // across: from the far edge
        TypeInto(s, 4, "5");
        ChoosePopup(s, 5, 0);  // along: from the origin
        TypeInto(s, 6, "7");
        s.Click(1);
    };
    const auto cutOffAt25WithoutLine = [](Script& s) {
        s.Click(kPPAutoCut).Click(kPPAutoCutSet);
        TypeInto(s, 4, "25");
        s.Click(5).Click(1);  // the line unticked, OK
    };
    const auto cutOffWithLine = [](Script& s) { s.Click(kPPAutoCut).Click(kPPAutoCutSet).Click(5).Click(1); };
    const Case cases[] = {
        {"as stored", true, [](Script&) {}, {}, "JA0,1;", {}, MmPoint{20, 0}},
        {"sheet feed ticked", true, [](Script& s) { s.Click(kPPSheetFeed); }, 10.0, "JA0,1;", {}, MmPoint{20, 0}},
        {"head move unticked", true, [](Script& s) { s.Click(kPPHeadMove); }, {}, "JA0,1;", {}, {}},
        {"head move set up", true, headMoveSetUp, {}, "JA0,1;", {}, MmPoint{7, 15}},
        {"sheet cut-off set up without its line", true, cutOffAt25WithoutLine, {}, "JA1,0;", {35.1}, {}},
        {"sheet cut-off with its line ticked", false, cutOffWithLine, {}, "JA1,1;", {20.1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kRZMVSeries>");
        g->sheetFeed = g->autoCut = false;
        g->headMove = true;
        std::snprintf(g->headMoveWidthType, sizeof g->headMoveWidthType, "<kHeadMoveWidthOriginType>");
        std::snprintf(g->headMoveHeightType, sizeof g->headMoveHeightType, "<kHeadMoveHeightMaxType>");
        g->headMoveWidthAdder = 0;
        g->headMoveHeightAdder = 10 * 72 / 25.4f;
        g->autoCutPosition = 10 * 72 / 25.4f;
        g->autoCutLineCut = c.storedLineCut;
        Open("square-10mm.svg");
        Select("square");
        std::string bytes;
        const simplot::PlotJob job = PlotWith(c.steps, &bytes);
        const std::string readable = simplot::ReadableBytes(bytes);
        EXPECT_EQ(job.CutCount(), 1u) << readable;
        EXPECT_NEAR(job.CutLengthMm(), 40, 0.01) << readable;
        const std::optional<double> feed = FeedBeforeCut(job);
        ASSERT_EQ(feed.has_value(), c.feed.has_value()) << readable;
        if (feed) {
            EXPECT_NEAR(*feed, *c.feed, 0.005) << readable;
        }
        const std::vector<std::string> settings = EventTexts(job, simplot::JobEventKind::kSetting);
        EXPECT_EQ(settings, (std::vector<std::string>{"IN;", "IP0,0,1,1;", c.autoCut, "JE;"})) << readable;
        const std::vector<double> sheetCuts = job.SheetCuts();
        ASSERT_EQ(sheetCuts.size(), c.sheetCuts.size()) << readable;
        for (size_t i = 0; i < sheetCuts.size(); ++i) EXPECT_NEAR(sheetCuts[i], c.sheetCuts[i], 0.005) << readable;
        const std::optional<MmPoint> head = HeadAfterJob(job);
        ASSERT_EQ(head.has_value(), c.head.has_value()) << readable;
        if (head) {
            EXPECT_TRUE(Near(*head, *c.head)) << head->x << ", " << head->y << "\n" << readable;
        }
    }
}

// Three squares across the sheet, the near and the far one on the layer "First", the middle one on
// "Second", listed by layer: the sort box and its radios, each clicked from the state the click changes,
// set the order the plotter cuts them in. Sorted as a whole job they are cut across the sheet; sorted by
// layer the layers keep their order (First, then Second) and only the squares of First are ordered; with
// the box unticked each layer's paths come in the reverse of their order.
TEST_F(PlotOptionsUse, SortBoxAndItsRadiosSetTheCuttingOrder) {
    struct Case {
        const char* what;
        bool sortFlg;
        int32_t sortType;
        int32_t click;
        std::vector<double> across;  // the squares' centres across the sheet, in cutting order
    } cases[] = {
        {"whole job", true, 1, kPPSortAll, {5.1, 65.1, 125.1}},
        {"each layer", true, 0, kPPSortEach, {5.1, 125.1, 65.1}},
        {"unticked", true, 0, kPPSort, {125.1, 5.1, 65.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kRZSeries>");
        g->separation = 1;
        g->sheetFeed = g->headMove = false;
        g->sortFlg = c.sortFlg;
        g->sortType = c.sortType;
        Open("sort-order.svg");
        for (const char* square : {"near", "far", "middle"}) Select(square);
        std::string bytes;
        PlotWith([&](Script& s) { s.Click(c.click); }, &bytes);
        std::vector<double> across;
        for (const MmPoint& centre : CutCentres(bytes)) across.push_back(std::round(centre.y * 10) / 10);
        EXPECT_EQ(across, c.across) << simplot::ReadableBytes(bytes);
    }
}

// A 10 mm by 30 mm rectangle on a cutting table, its first anchor beginning a short side: the plotter
// cuts it from that anchor, or, with start points optimised, from the corner that begins the first long
// side (10.1, 0.1 on the sheet). Ticking the box shows its caution icon, whose click shows the caution.
TEST_F(PlotOptionsUse, OptimisedStartPointAndItsCaution) {
    struct Case {
        const char* what;
        bool tick;
        MmPoint start, corner;  // where the cut starts and the corner it reaches first
    } cases[] = {
        {"unticked", false, {0.1, 0.1}, {10.1, 0.1}},
        {"ticked", true, {10.1, 0.1}, {10.1, 30.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kBWSeries>");
        g->optimizeStart = false;
        g->headMove = false;
        Open("long-side.svg");
        Select("rectangle");
        bool iconShown = !c.tick;
        std::string caution = "none shown";
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) {
                if (!c.tick) {
                    s.ReadVisible(kPPOptimizeCaution, &iconShown);
                    return;
                }
                s.Click(kPPOptimizeStart).ReadVisible(kPPOptimizeCaution, &iconShown);
                s.Click(kPPOptimizeCaution).ReadText(3, &caution).Click(1);
            },
            &bytes);
        EXPECT_EQ(iconShown, c.tick);
        EXPECT_EQ(caution, c.tick ? Tag2Msg("<kOptimizeStartCautionMsg>") : "none shown");
        ASSERT_EQ(job.CutCount(), 1u) << simplot::ReadableBytes(bytes);
        const std::vector<MmPoint>& cut =
            job.strokes.back().down ? job.strokes.back().points : job.strokes[job.strokes.size() - 2].points;
        ASSERT_EQ(cut.size(), 5u) << simplot::ReadableBytes(bytes);
        EXPECT_TRUE(Near(cut.front(), c.start)) << simplot::ReadableBytes(bytes);
        EXPECT_TRUE(Near(cut[1], c.corner)) << simplot::ReadableBytes(bytes);
        EXPECT_TRUE(Near(cut.back(), c.start)) << "a closed path ends where it starts";
    }
}

// The window of both-sides.svg on a cutting table with a named condition that cuts sides of 15 mm and more
// from both ends: the hole, an inside path, is cut in two strokes a side and the frame in one; with inside
// and outside reversed the frame is cut side by side and the hole in one stroke.
TEST_F(PlotOptionsUse, InsideAndOutsideReversedOnACuttingTable) {
    struct Case {
        const char* what;
        bool tick;
        size_t holeStrokes, frameStrokes;
    } cases[] = {{"unticked", false, 8, 1}, {"ticked", true, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kBWSeries>");
        g->reverseInOutSide = false;
        g->headMove = false;
        UseCondition(kCutConditionBW, "Split", {{kFieldDivideCut, "Available=1,[0][15.0][30.0][1][5.0]"}});
        Open("both-sides.svg");
        Select("outer");
        Select("hole");
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) {
                if (c.tick) s.Click(kPPReverseInOutSide);
            },
            &bytes);
        // The hole lies 10 mm inside the frame all round.
        size_t hole = 0, frame = 0;
        for (const simplot::KnifeStroke& stroke : job.strokes) {
            if (!stroke.down) continue;
            bool inside = true;
            for (const MmPoint& p : stroke.points) inside = inside && p.x > 10 && p.x < 50.2 && p.y > 10 && p.y < 30.2;
            ++(inside ? hole : frame);
        }
        EXPECT_EQ(hole, c.holeStrokes) << simplot::ReadableBytes(bytes);
        EXPECT_EQ(frame, c.frameStrokes) << simplot::ReadableBytes(bytes);
        EXPECT_NEAR(job.CutLengthMm(), 200 + 120, 0.01) << "every side cut once";
        ClearConditions();
    }
}

// The milling table, a 10 mm square milled with a 3 mm cutter (offset 1.5 mm out) through the whole
// thickness, two micro joints of 2 mm raised to 1 mm as stored: each option ticked in the dialog changes the
// milled path. Unticked micro joints leave the pass whole (40 mm of sides and the round corners of the
// offset, 3 pi mm) with no joints after it; the reverse offset mills 1.5 mm inside (a 7 mm square); the
// overcut enters and leaves at a point 2 mm from the pass's first anchor and lengthens the last joint by
// 2 mm; the pause moves the head 100 mm beyond the art (115.1 mm with the table's 5.1 mm origin) and stops
// before the joints. A condition that mills only 1 mm deep leaves 2 mm, more than the joints' height: the
// joints are left out.
TEST_F(PlotOptionsUse, MillingOptionsChangeTheMilledPath) {
    constexpr double kPi = 3.14159265358979;
    struct Case {
        const char* what;
        int32_t click;  // 0: none
        size_t joints;
        double raisedMm, sizeMm;
        bool leadIn, paused;
        const char* depth = "3";  // of the condition, mm
    } cases[] = {
        {"as stored", 0, 2, 4, 13, false, false},
        {"micro joints unticked", kPPMicroJoint, 0, 0, 13, false, false},
        {"reverse offset ticked", kPPReverseOffset, 2, 4, 7, false, false},
        {"overcut ticked", kPPStartEndRevision, 2, 6, 13, true, false},
        {"pause ticked", kPPJointSuspend, 2, 4, 13, false, true},
        {"milled shallower than the joints' height", 0, 0, 0, 13, false, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MillTheSquare("3", c.depth);
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) {
                if (c.click != 0) s.Click(c.click);
            },
            &bytes);
        const std::string readable = simplot::ReadableBytes(bytes);
        const Milled milled = ReadMilling(job, bytes);
        ASSERT_FALSE(milled.pass.empty()) << readable;
        const std::vector<std::vector<MmPoint>> raised = Raised(milled, "JZ10;");
        EXPECT_EQ(raised.size(), c.joints) << readable;
        EXPECT_EQ(milled.after.size(), c.joints) << readable;
        double raisedMm = 0;
        for (const auto& stretch : raised) raisedMm += Length(stretch);
        EXPECT_NEAR(raisedMm, c.raisedMm, 0.01) << readable;
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const simplot::KnifeStroke& stroke : milled.pass)
            for (const MmPoint& p : stroke.points) {
                if (c.leadIn && Near(p, milled.pass.front().points.front())) continue;
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        EXPECT_NEAR(maxX - minX, c.sizeMm, 0.01) << readable;
        EXPECT_NEAR(maxY - minY, c.sizeMm, 0.01) << readable;
        const std::vector<MmPoint>& first = milled.pass.front().points;
        const std::vector<MmPoint>& last = milled.pass.back().points;
        ASSERT_GE(first.size(), 2u);
        EXPECT_TRUE(Near(first.front(), last.back())) << "the pass ends where it starts";
        const double entry = std::hypot(first[1].x - first[0].x, first[1].y - first[0].y);
        if (c.leadIn) {
            EXPECT_NEAR(entry, 2, 0.01) << "the lead-in is 2 mm long";
            EXPECT_NEAR(PassLength(milled), 40 + 3 * kPi + 4, 0.05) << readable;
        } else if (c.sizeMm == 13) {
            EXPECT_NEAR(PassLength(milled), 40 + 3 * kPi, 0.05) << readable;
        }
        EXPECT_EQ(milled.pausedBetween, c.paused) << readable;
        if (c.paused) {
            ASSERT_TRUE(milled.headBeforePause.has_value()) << readable;
            EXPECT_NEAR(milled.headBeforePause->x, 115.1, 0.01) << readable;
        }
        ClearConditions();
    }
}

// Micro joints typed in the dialog (3 joints raised to 1.5 mm) on a 10 mm square milled without offset: the
// joints end at a third, two thirds and the whole of its 40 mm, its corners lie at 10, 20 and 30 mm. The
// pass must leave exactly each gap, corners included: stretches raised to 1.5 mm (JZ15) of the joints'
// length along the square, the rest milled through, and the joints milled afterwards along exactly those
// stretches. Joints of 11 mm each go round a corner; of 10 mm the last one starts on a corner; of 15 mm,
// longer than their spacing, they overlap and become one gap all round.
TEST_F(PlotOptionsUse, MicroJointsAcrossCornersLeaveExactlyTheirGap) {
    struct Case {
        const char* length;              // typed, mm
        std::vector<double> gaps;        // mm along the square, in cutting order
        std::vector<int> cornersInside;  // of each gap (not at its ends)
    } cases[] = {
        {"11", {11, 11, 11}, {1, 1, 1}},
        {"10", {10, 10, 10}, {1, 1, 0}},
        {"15", {40}, {3}},
    };
    // The square on the table's axes, 5.1 mm off its origin both ways.
    const MmPoint corners[] = {{5.1, 5.1}, {15.1, 5.1}, {15.1, 15.1}, {5.1, 15.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("joints of ") + c.length + " mm");
        MillTheSquare("-1", "3");
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) {
                TypeInto(s, kPPJointNumber, "3");
                TypeInto(s, kPPJointLength, c.length);
                TypeInto(s, kPPJointHeight, "1.5");
            },
            &bytes);
        const std::string readable = simplot::ReadableBytes(bytes);
        const Milled milled = ReadMilling(job, bytes);
        const std::vector<std::vector<MmPoint>> gaps = Raised(milled, "JZ15;");
        ASSERT_EQ(gaps.size(), c.gaps.size()) << readable;
        ASSERT_EQ(milled.after.size(), c.gaps.size()) << readable;
        double gapsMm = 0;
        for (size_t k = 0; k < gaps.size(); ++k) {
            SCOPED_TRACE("gap " + std::to_string(k + 1));
            EXPECT_NEAR(Length(gaps[k]), c.gaps[k], 0.01) << readable;
            gapsMm += c.gaps[k];
            int inside = 0;
            for (size_t i = 1; i + 1 < gaps[k].size(); ++i)
                for (const MmPoint& corner : corners) inside += Near(gaps[k][i], corner);
            EXPECT_EQ(inside, c.cornersInside[k]) << readable;
            const std::vector<MmPoint>& joint = milled.after[k].points;
            ASSERT_EQ(joint.size(), gaps[k].size()) << readable;
            for (size_t i = 0; i < joint.size(); ++i) EXPECT_TRUE(Near(joint[i], gaps[k][i])) << "point " << i;
        }
        EXPECT_NEAR(PassLength(milled), 40, 0.01) << "the pass goes all round";
        double through = 0;
        for (const simplot::KnifeStroke& stroke : milled.pass)
            if (stroke.condition != "JZ15;") through += Length(stroke.points);
        EXPECT_NEAR(through, 40 - gapsMm, 0.01) << readable;
        ClearConditions();
    }
}

// The button beside a named condition, labelled for what it opens, opens the Tools and Media dialog on that
// condition: a speed typed there, or another media chosen in its list, is what the plotter then gets after Plot.
TEST_F(PlotOptionsUse, ConditionSetUpButtonSetsWhatIsPlotted) {
    struct Case {
        const char* what;
        std::function<void(Script&)> inToolDialog;
        std::string shownName;
        int32_t shownSpeed;
        std::string speedCommand;
    } cases[] = {
        {"a speed typed for the condition", [](Script& s) { TypeInto(s, GridValue(1, 1), "17"); }, "Card", 17, "VS17,"},
        {"the other media chosen", [](Script& s) { s.ClickEntry(kToolMediaList, 0); }, "Vinyl", 20, "VS20,"},
    };
    // The plug-ins folder of the harness comes back whatever happens.
    struct Restore {
        SPPluginRef plugin = g->pluginRef;
        ~Restore() { g->pluginRef = plugin; }
    } restore;
    char folder[] = "/tmp/velosta-plotoptions-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog's OK writes the library into a plug-ins folder of this test.
        ASSERT_TRUE(UseOwnPluginsFolder(std::string(folder) + "/" + std::to_string(&c - cases)));
        UsePlotter("<kRZSeries>");
        UseCondition(kCutConditionRZ, "Vinyl", {{kFieldTool, "CT1"}, {kFieldSpeed, "20"}, {kFieldPress, "80"}});
        UseCondition(kCutConditionRZ, "Card", {{kFieldTool, "CT2"}, {kFieldSpeed, "40"}, {kFieldPress, "150"}});
        g->headMove = g->sheetFeed = false;
        Open("square-10mm.svg");
        Select("square");
        std::string name, label, opened;
        int32_t speed = 0;
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) {
                s.ReadText(kPPEdit, &label);
                s.Click(kPPEdit);
                s.Do([&](ADMDialogRef d) {
                    wxWindow* ok = dialogrunner::ControlOf(sADMDialog->GetItem(d, kToolOK));
                    if (ok != nullptr) opened = wxGetTopLevelParent(ok)->GetLabel().utf8_string();
                });
                c.inToolDialog(s);
                s.Click(kToolOK);
                s.Do([&](ADMDialogRef d) { name = dialogtest::ActiveEntryText(d, kPPNamePopup); });
                s.ReadInt(kPPSpeed, &speed);
            },
            &bytes);
        g->pluginRef = restore.plugin;
        EXPECT_EQ(label, "Tools and Media...");
        EXPECT_EQ(opened, "Tools and Media");
        EXPECT_EQ(name, c.shownName);
        EXPECT_EQ(speed, c.shownSpeed);
        EXPECT_STREQ(g->cutConditionName, c.shownName.c_str());
        const std::string readable = simplot::ReadableBytes(bytes);
        EXPECT_NE(bytes.find(c.speedCommand), std::string::npos) << readable;
        EXPECT_EQ(job.CutCount(), 1u) << readable;
        ClearConditions();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Custom values stored on one model and plotted on another: the fields of the plot options hold the new
// model's limits (speed and pressure by model, the offset 0 to 2.5 mm on all), and the plot file holds what
// they show, which is also what the dialog keeps. Stored on a roll cutter (speed up to 120, pressure 1 to 500),
// a speed of 100 and a pressure of 400 are the print-and-cut model's largest, 30 and 350.
TEST_F(PlotOptionsUse, StoredCustomValuesBeyondTheModelsLimitsArePlottedAsShown) {
    struct Case {
        const char* what;
        const char* plotter;
        const char* tool;
        int32_t speed, press;
        float offset;
        int32_t shownSpeed, shownPress;
        float shownOffset;
        std::string commands;  // the condition as the plot file holds it, after the tool
    } cases[] = {
        {"within a roll cutter's", "<kRZSeries>", "CT1", 100, 400, 0.3f, 100, 400, 0.3f, "VS100,1;ZF400,1;ZO0.30;"},
        {"beyond a print-and-cut model's", "<kPXR1Series>", "CT1", 100, 400, 0.3f, 30, 350, 0.3f,
         "VS30,1;ZF350,1;ZO0.30;"},
        {"below a print-and-cut model's pressure", "<kPXR1Series>", "CT1", 20, 5, 0.3f, 20, 10, 0.3f,
         "VS20,1;ZF10,1;ZO0.30;"},
        {"beyond a large print-and-cut model's", "<kPXR3Series>", "CT1", 100, 480, 0.3f, 30, 450, 0.3f,
         "VS30,1;ZF450,1;ZO0.30;"},
        {"beyond a cutting table's speed", "<kBWSeries>", "3", 100, 400, 0.3f, 50, 400, 0.3f, "VS50,3;ZF400,3;ZO0.30;"},
        {"an offset beyond every model's", "<kRZSeries>", "CT1", 30, 100, 3.0f, 30, 100, 2.5f,
         "VS30,1;ZF100,1;ZO2.50;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter(c.plotter);
        g->cutConditionType = 2;
        std::snprintf(g->plotTool, sizeof g->plotTool, "%s", c.tool);
        g->plotSpeed = c.speed;
        g->plotPress = c.press;
        g->plotOffset = c.offset;
        g->plotSpeedEnable = g->plotPressEnable = g->plotOffsetEnable = true;
        g->headMove = g->sheetFeed = g->autoCut = false;
        Open("square-10mm.svg");
        Select("square");
        int32_t speed = 0, press = 0;
        float offset = 0;
        const std::string bytes = PlotToFile(
            [&](Script& s) { s.ReadInt(kPPSpeed, &speed).ReadInt(kPPPress, &press).ReadFloat(kPPOffset, &offset); });
        EXPECT_EQ(speed, c.shownSpeed);
        EXPECT_EQ(press, c.shownPress);
        EXPECT_FLOAT_EQ(offset, c.shownOffset);
        EXPECT_EQ(g->plotSpeed, c.shownSpeed) << "the dialog keeps what it shows";
        EXPECT_EQ(g->plotPress, c.shownPress);
        EXPECT_FLOAT_EQ(g->plotOffset, c.shownOffset);
        const std::string readable = simplot::ReadableBytes(bytes);
        EXPECT_NE(bytes.find(c.commands), std::string::npos) << readable;
        const simplot::Interpretation read = simplot::InterpretStream(bytes);
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.jobs.size(), 1u) << readable;
        EXPECT_EQ(read.jobs.back().CutCount(), 1u) << readable;
    }
}

// A speed typed with a fraction into the field of whole numbers counts as the field rounds it, once: 12,5 is 13 when
// Tab leaves the field, and the arrow keys step from that (14 or 12), what the field shows and what is plotted.
TEST_F(PlotOptionsUse, ASpeedTypedWithAFractionIsRoundedOnceWhetherTabOrAnArrowFollows) {
    struct Case {
        const char* what;
        const char* typed;
        int key;  // pressed after the text
        int32_t shown;
    } cases[] = {
        {"12,5 then Tab", "12,5", WXK_TAB, 13},   {"12,5 then Up", "12,5", WXK_UP, 14},
        {"12,5 then Down", "12,5", WXK_DOWN, 12}, {"11,5 then Up", "11,5", WXK_UP, 13},
        {"13.5 then Down", "13.5", WXK_DOWN, 13}, {"12,4 then Tab", "12,4", WXK_TAB, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlotter("<kRZSeries>");
        g->cutConditionType = 2;
        std::snprintf(g->plotTool, sizeof g->plotTool, "%s", "CT1");
        g->plotSpeed = 30;
        g->plotSpeedEnable = true;
        g->plotPressEnable = g->plotOffsetEnable = false;
        g->headMove = g->sheetFeed = g->autoCut = false;
        Open("square-10mm.svg");
        Select("square");
        std::string shown;
        const std::string bytes = PlotToFile([&](Script& s) {
            s.Activate(kPPSpeed).Do([](ADMDialogRef d) {
                wxTextCtrl* field = TextOf(ItemOf(d, kPPSpeed));
                ASSERT_NE(field, nullptr);
                ASSERT_TRUE(WaitFor([&] { return field->HasFocus(); }));
                field->SelectAll();
            });
            s.TypeOnKeyboard(c.typed).Do([&](ADMDialogRef d) {
                wxTextCtrl* field = TextOf(ItemOf(d, kPPSpeed));
                ASSERT_TRUE(WaitFor([&] { return field->GetValue().ToStdString() == c.typed; }));
                wxUIActionSimulator().Char(c.key);
                // The key has done its work once the field shows the number it made of the text.
                EXPECT_TRUE(WaitFor([&] { return field->GetValue().ToStdString() != c.typed; }));
                shown = field->GetValue().ToStdString();
            });
        });
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(shown, std::to_string(c.shown));
        EXPECT_EQ(g->plotSpeed, c.shown);
        const std::string command = "VS" + std::to_string(c.shown) + ",";
        EXPECT_NE(bytes.find(command), std::string::npos) << simplot::ReadableBytes(bytes);
    }
}

// Micro joints stored beyond their fields' limits (1 to 10 a path, 0.1 to 10 mm high) are milled as the fields
// show them: 20 joints stored are 10, a height of 0.05 mm is 0.1 mm (the lift JZ1).
TEST_F(PlotOptionsUse, StoredMicroJointsBeyondTheirFieldsAreMilledAsShown) {
    struct Case {
        const char* what;
        int32_t number;
        float height;
        float shownNumber, shownHeight;
        size_t joints;
        const char* lift;
    } cases[] = {
        {"twenty joints", 20, 1, 10, 1, 10, "JZ10;"},
        {"joints 0.05 mm high", 2, 0.05f, 2, 0.1f, 2, "JZ1;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MillTheSquare("-1", "3");
        g->microJointNumber = c.number;
        g->microJointHeight = c.height;
        float number = 0, height = 0;
        std::string bytes;
        const simplot::PlotJob job = PlotWith(
            [&](Script& s) { s.ReadFloat(kPPJointNumber, &number).ReadFloat(kPPJointHeight, &height); }, &bytes);
        EXPECT_FLOAT_EQ(number, c.shownNumber);
        EXPECT_FLOAT_EQ(height, c.shownHeight);
        EXPECT_EQ(g->microJointNumber, (int32_t)c.shownNumber) << "the dialog keeps what it shows";
        EXPECT_FLOAT_EQ(g->microJointHeight, c.shownHeight);
        const std::string readable = simplot::ReadableBytes(bytes);
        const Milled milled = ReadMilling(job, bytes);
        EXPECT_EQ(Raised(milled, c.lift).size(), c.joints) << readable;
        EXPECT_EQ(milled.after.size(), c.joints) << readable;
        ClearConditions();
    }
}

}  // namespace
