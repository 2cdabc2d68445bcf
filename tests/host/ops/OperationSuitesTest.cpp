// The operation suites and host commands on real documents of the stand-in host: placement, paint,
// selection and tags of the results, geometry within tolerances, the EPS file rendered by Ghostscript.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "AIArt.h"
#include "AIDocument.h"
#include "AILegacyTextConversion.h"
#include "AIMessages.h"
#include "AISymbol.h"
#include "AITextFrame.h"
#include "GhostscriptSupport.h"
#include "core/Host.h"
#include "core/HostSuiteRegistry.h"
#include "document/DocumentModel.h"
#include "document/Geometry.h"
#include "document/SvgFiles.h"
#include "ops/ArtConversion.h"
#include "ops/OperationSuites.h"

using hostdoc::Art;
using hostdoc::ArtHandle;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::DefaultPathStyle;
using hostdoc::Document;
using hostdoc::GrayColor;
using hostdoc::LayerId;
using hostdoc::NewDocument;
using hostdoc::OpenSvgDocument;
using hostdoc::PackHandle;
using hostdoc::ResolveArt;

namespace {

// mkdtemp fills in a unique name; the directory serves as the host's plug-ins and preferences
// folder and is removed in TearDown.
std::string TempFolder() {
    char tmpl[] = "/tmp/velosta-ops-XXXXXX";
    return mkdtemp(tmpl);
}

// The value-initialised AIColor zeroes every other field and union member before the RGB
// components are set.
AIColor Rgb(double r, double g, double b) {
    AIColor c{};
    c.kind = kThreeColor;
    c.c.rgb = AIThreeColorStyle{(AIReal)r, (AIReal)g, (AIReal)b};
    return c;
}

// Same as Rgb but for the four-colour (CMYK) kind.
AIColor Cmyk(double c, double m, double y, double k) {
    AIColor col{};
    col.kind = kFourColor;
    col.c.f = AIFourColorStyle{(AIReal)c, (AIReal)m, (AIReal)y, (AIReal)k};
    return col;
}

// Starts from the document's default style and turns the stroke off, so only the fill paints.
AIPathStyle Filled(const AIColor& color) {
    AIPathStyle s = DefaultPathStyle();
    s.fillPaint = true;
    s.fill.color = color;
    s.strokePaint = false;
    return s;
}

// Turns the fill off and paints only the stroke, with its colour, width and a miter limit of 4.
AIPathStyle Stroked(const AIColor& color, double width) {
    AIPathStyle s = DefaultPathStyle();
    s.fillPaint = false;
    s.strokePaint = true;
    s.stroke.color = color;
    s.stroke.width = (AIReal)width;
    s.stroke.miterLimit = 4;
    return s;
}

// Each segment's in and out points equal its anchor, so every edge between anchors is straight.
std::vector<AIPathSegment> Corners(std::initializer_list<AIRealPoint> points) {
    std::vector<AIPathSegment> out;
    for (AIRealPoint p : points) out.push_back(AIPathSegment{p, p, p, 1});
    return out;
}

// A rectangle drawn clockwise (y up) unless ccw.
std::vector<AIPathSegment> Rect(double l, double b, double r, double t, bool ccw = false) {
    // With y up, left-bottom, right-bottom, right-top, left-top is counter-clockwise; the default
    // order goes up the left side first and is clockwise.
    if (ccw)
        return Corners(
            {{(AIReal)l, (AIReal)b}, {(AIReal)r, (AIReal)b}, {(AIReal)r, (AIReal)t}, {(AIReal)l, (AIReal)t}});
    return Corners({{(AIReal)l, (AIReal)b}, {(AIReal)l, (AIReal)t}, {(AIReal)r, (AIReal)t}, {(AIReal)r, (AIReal)b}});
}

// The art is flattened to polygons at a tolerance of 0.01 pt and the absolute total area is taken,
// so path direction does not change the result.
double Area(const Document& doc, ArtId id) { return std::fabs(ops::TotalArea(ops::ArtPolygons(doc, id, 0.01))); }

// Tests a point against the same flattened polygons under the nonzero fill rule.
bool Inside(const Document& doc, ArtId id, double x, double y) {
    return ops::PointInside(ops::ArtPolygons(doc, id, 0.01), ops::Point{x, y}, ops::FillRule::NonZero);
}

// Each test gets a new host and a new document; layerGroup is the group of the document's first
// layer, where Path puts new art unless told otherwise.
class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TempFolder();
        HostOptions options;
        options.pluginsFolder = folder;
        options.preferencesFolder = folder;
        host = std::make_unique<Host>(options);
        doc = NewDocument();
        layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    }
    // Documents are closed first, then the host is destroyed, then its temporary folder is
    // removed.
    void TearDown() override {
        CloseAllDocuments();
        host.reset();
        std::system(("rm -rf " + testsupport::ShellQuoted(folder)).c_str());
    }

    // Creates path art on top inside the given group or, when inside is 0, the first layer's
    // group, and selects it by default so operations that work on the selection pick it up.
    ArtId Path(const std::vector<AIPathSegment>& segments, bool closed, const AIPathStyle& style, bool selected = true,
               ArtId inside = 0) {
        ArtId id = 0;
        EXPECT_EQ(doc->NewArt(kPathArt, kPlaceInsideOnTop, inside ? inside : layerGroup, &id), kNoErr);
        doc->SetSegments(id, segments);
        doc->SetClosed(id, closed);
        doc->SetStyle(id, style);
        if (selected) doc->SetSelectedDeep(id, true);
        return id;
    }

    // Living paths and compound paths of the document, in pre-order (topmost first).
    std::vector<ArtId> Shapes() {
        std::vector<ArtId> out;
        doc->WalkPreOrder([&](ArtId id, int32_t) {
            const Art* a = doc->ArtAt(id);
            const Art* parent = doc->ArtAt(a->parent);
            // A path inside a compound path is counted through its compound path, so each compound
            // path appears once and its member paths never appear.
            if (a->type == kCompoundPathArt || (a->type == kPathArt && !(parent && parent->type == kCompoundPathArt)))
                out.push_back(id);
        });
        return out;
    }

    // Acquires a suite from the host registry by name and version; a failure is recorded with the
    // suite's name, but the pointer is still returned. Each test releases what it acquired at its
    // end.
    template <typename Suite>
    const Suite* Acquire(const char* name, int32_t version) {
        const void* suite = nullptr;
        EXPECT_EQ(HostSuites().Acquire(name, version, &suite), kNoErr) << name;
        return static_cast<const Suite*>(suite);
    }

    std::string folder;
    std::unique_ptr<Host> host;
    Document* doc = nullptr;
    ArtId layerGroup = 0;
};

// The option values are the same for every operation; only the trap distance changes between
// tests.
AIPathfinderData PartsRecord(double trap) {
    // the values the plug-in passes for every operation
    AIPathfinderData d{};
    d.options = AIPathfinderOptions{10.0, 1, 1, 0.5, 1, trap, 1.0, 0.4, 1.0, 0.05, 0, 0};
    return d;
}

}  // namespace

TEST_F(Operations, UniteTakesTheTopmostPaintTagAndPlace) {
    // This square is left unselected, so it is no operand and marks the place below which the
    // result must lie.
    ArtId below = Path(Rect(100, 100, 200, 200), true, Filled(Rgb(1, 0, 0)), false);
    ArtId red = Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)));
    ArtId blue = Path(Rect(5, 5, 15, 15), true, Filled(Rgb(0, 0, 1)));
    // Only the topmost operand carries the tag, so the result's tag shows it follows the topmost
    // operand.
    doc->SetTag(blue, "TolvarVelostaTrapTag", "string", "3");
    auto* pf = Acquire<AIPathfinderSuite>(kAIPathfinderSuite, kAIPathfinderSuiteVersion);
    AIPathfinderData data = PartsRecord(0);
    AIPathfinderMessage message{};
    // The suite's operation table is indexed by the pathfinder operation.
    ASSERT_EQ(pf->operation[kPathfinderUnite](&data, &message), kNoErr);
    EXPECT_EQ(doc->ArtAt(red), nullptr);
    EXPECT_EQ(doc->ArtAt(blue), nullptr);
    std::vector<ArtId> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u);
    ArtId result = shapes[0];
    EXPECT_EQ(shapes[1], below) << "the result lies where the topmost operand was";
    // Two 10 by 10 squares overlapping in a 5 by 5 corner unite to 100 + 100 - 25 = 175.
    EXPECT_NEAR(Area(*doc, result), 175, 0.01);
    // The result takes blue, the fill of the topmost operand.
    EXPECT_NEAR(doc->GetStyle(result).fill.color.c.rgb.blue, 1, 1e-9);
    EXPECT_TRUE(doc->IsSelected(result));
    EXPECT_FALSE(doc->IsSelected(below));
    ASSERT_NE(doc->FindTag(result, "TolvarVelostaTrapTag"), nullptr);
    EXPECT_EQ(doc->FindTag(result, "TolvarVelostaTrapTag")->value, "3");
    HostSuites().Release(kAIPathfinderSuite, kAIPathfinderSuiteVersion);
}

// Neither square is selected, so the first call has no operands; a null message is accepted.
TEST_F(Operations, PathfinderOnEmptySelectionOrArtListAndUnknownOperation) {
    ArtId a = Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)), false);
    ArtId b = Path(Rect(20, 0, 30, 10), true, Filled(Rgb(1, 0, 0)), false);
    auto* pf = ops::PathfinderSuite();
    AIPathfinderData data = PartsRecord(0);
    EXPECT_EQ(pf->operation[kPathfinderUnite](&data, nullptr), kNoErr);
    EXPECT_NE(doc->ArtAt(a), nullptr) << "an empty selection changes nothing";
    // an explicit art list works without a selection; two apart squares unite into one compound path
    AIArtHandle list[2] = {ArtHandle(*doc, a), ArtHandle(*doc, b)};
    data.artList = list;
    data.artCount = 2;
    ASSERT_EQ(pf->operation[kPathfinderUnite](&data, nullptr), kNoErr);
    std::vector<ArtId> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(doc->ArtAt(shapes[0])->type, kCompoundPathArt);
    EXPECT_NEAR(Area(*doc, shapes[0]), 200, 0.01);
    // Divide is not carried out and reports unimplemented rather than success.
    EXPECT_EQ(pf->operation[kPathfinderDivide](&data, nullptr), kSPUnimplementedError);
}

TEST_F(Operations, TrimAndMerge) {
    // The line is made first, so it lies below both squares; it runs along y = 5 from x -10 to 20.
    ArtId line = Path(Corners({{-10, 5}, {20, 5}}), false, Stroked(Rgb(0, 0, 0), 1));
    Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)));
    Path(Rect(5, 5, 15, 15), true, Filled(Rgb(0, 0, 1)));
    // With null data and message the operation works on the selection.
    ASSERT_EQ(ops::PathfinderSuite()->operation[kPathfinderTrim](nullptr, nullptr), kNoErr);
    EXPECT_EQ(doc->ArtAt(line), nullptr);
    double red = 0, blue = 0;
    int lines = 0;
    // Red loses the 25 pt² blue covers, and the line loses 0..15 where the squares hide it,
    // leaving pieces -10..0 and 15..20: two squares and two lines.
    ASSERT_EQ(Shapes().size(), 4u);
    for (ArtId id : Shapes()) {
        const Art* a = doc->ArtAt(id);
        EXPECT_TRUE(doc->IsSelected(id));
        if (!a->closed) {
            ++lines;
            continue;
        }
        // Each closed shape is counted as red or blue by its fill's red component.
        AIPathStyle s = doc->GetStyle(id);
        (s.fill.color.c.rgb.red > 0.5 ? red : blue) += Area(*doc, id);
    }
    EXPECT_EQ(lines, 2) << "the line is cut where the squares above it hide it";
    // a filled open line (as the weeding lines are while they are trimmed) is cut the same way
    AIPathStyle lineStyle = Filled(Cmyk(0, 0, 0, 0));
    lineStyle.strokePaint = true;
    lineStyle.stroke.color = GrayColor(1);
    lineStyle.stroke.width = (AIReal)0.00001;
    doc->DeselectAll();
    // Deselecting first means only the art made next is selected and operated on.
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    // The line x = 5 crosses the square 0..10, so the pieces left are y -10..0 and 10..20.
    Path(Corners({{5, -10}, {5, 20}}), false, lineStyle);
    Path(Rect(0, 0, 10, 10), true, Filled(Cmyk(1, 0, 0, 0)));
    ASSERT_EQ(ops::PathfinderSuite()->operation[kPathfinderTrim](nullptr, nullptr), kNoErr);
    int linePieces = 0;
    for (ArtId id : Shapes()) linePieces += !doc->ArtAt(id)->closed;
    EXPECT_EQ(linePieces, 2);
    // The areas summed in the first pass are checked here: red 100 - 25 = 75, blue whole at 100.
    EXPECT_NEAR(red, 75, 0.01);
    EXPECT_NEAR(blue, 100, 0.01);

    doc->DeselectAll();
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)));
    // Same-coloured squares overlapping in x 8..10 merge into one shape of 100 + 100 - 20 = 180.
    Path(Rect(8, 0, 18, 10), true, Filled(Rgb(1, 0, 0)));
    ASSERT_EQ(ops::PathfinderSuite()->operation[kPathfinderMerge](nullptr, nullptr), kNoErr);
    std::vector<ArtId> merged = Shapes();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(Area(*doc, merged[0]), 180, 0.01);
}

TEST_F(Operations, TrapAddsBandsOfTheLighterColourAndKeepsTheOperands) {
    // The squares share the edge x = 10; yellow is the lighter colour.
    ArtId yellow = Path(Rect(0, 0, 10, 10), true, Filled(Cmyk(0, 0, 1, 0)));
    ArtId black = Path(Rect(10, 0, 20, 10), true, Filled(Cmyk(0, 0, 0, 1)));
    doc->SetTag(black, "TolvarVelostaTrapTag", "string", "1");
    // A trap distance of 1 makes a band 1 pt wide along the shared 10 pt edge, so 10 pt².
    AIPathfinderData data = PartsRecord(1.0);
    ASSERT_EQ(ops::PathfinderSuite()->operation[kPathfinderTrap](&data, nullptr), kNoErr);
    // Trapping keeps both operands and the tag on the black one.
    EXPECT_NE(doc->ArtAt(yellow), nullptr);
    ASSERT_NE(doc->ArtAt(black), nullptr);
    EXPECT_NE(doc->FindTag(black, "TolvarVelostaTrapTag"), nullptr);
    std::vector<ArtId> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    ArtId band = shapes[0];
    EXPECT_TRUE(doc->IsSelected(band));
    EXPECT_NEAR(Area(*doc, band), 10, 0.05);
    // The band lies at x 10..11, inside the black square, so (10.5, 5) is within it.
    EXPECT_TRUE(Inside(*doc, band, 10.5, 5));
    EXPECT_NEAR(doc->GetStyle(band).fill.color.c.f.yellow, 1, 1e-9);
    EXPECT_EQ(doc->FindTag(band, "TolvarVelostaTrapTag"), nullptr) << "a band is a new shape, untagged";
}

TEST_F(Operations, OffsetActionGrowsClockwiseAndShrinksCounterClockwise) {
    auto* am = Acquire<AIActionManagerSuite>(kAIActionManagerSuite, kAIActionManagerSuiteVersion);
    // Plays the offset action with distance, miter limit 4 and join kind; the parameter value is
    // deleted after each play.
    auto play = [&](double distance, int join) {
        AIActionParamValueRef params = nullptr;
        EXPECT_EQ(am->NewParamValue(&params), kNoErr);
        am->SetReal(params, kAIOffsetPathDistanceKey, (AIReal)distance);
        am->SetReal(params, kAIOffsetPathMiterLimitKey, 4);
        am->SetEnumerated(params, kAIOffsetPathJoinKey, "", join);
        ASErr err = am->PlayActionEvent(kAIOffsetPathAction, kActionDialogOff, params);
        am->DeleteParamValue(params);
        return err;
    };
    struct Case {
        const char* name;
        bool ccw;
        double distance;
        int join;
        double area;
    };
    // From a 10 by 10 square offset by 2: a miter join gives 14 × 14 = 196; a round join gives 100
    // + 4 × 20 + a full circle of radius 2, 180 + 4π; a bevel gives 180 + four 2 pt² corner
    // triangles, 188; a shrink gives 6 × 6 = 36; -6 would need a 10 - 12 wide square, so it
    // vanishes.
    const Case cases[] = {
        {"clockwise grows", false, 2, kOffsetJoinMiter, 196},
        {"round joins", false, 2, kOffsetJoinRound, 180 + M_PI * 4},
        {"bevel joins", false, 2, kOffsetJoinBevel, 188},
        {"counter-clockwise shrinks", true, 2, kOffsetJoinMiter, 36},
        {"negative on clockwise shrinks", false, -2, kOffsetJoinMiter, 36},
        {"vanishes", false, -6, kOffsetJoinMiter, 0},
        {"zero keeps the shape", false, 0, kOffsetJoinMiter, 100},
    };
    // Each case starts from an empty, deselected document with one selected source square.
    for (const Case& c : cases) {
        doc->DeselectAll();
        for (ArtId id : Shapes()) doc->DisposeArt(id);
        ArtId source = Path(Rect(0, 0, 10, 10, c.ccw), true, Filled(Rgb(0, 1, 0)));
        ASSERT_EQ(play(c.distance, c.join), kNoErr) << c.name;
        std::vector<ArtId> shapes = Shapes();
        // A vanished result leaves the source alone in the document.
        ASSERT_EQ(shapes.size(), c.area > 0 ? 2u : 1u) << c.name;
        EXPECT_FALSE(doc->IsSelected(source)) << c.name;
        if (c.area == 0) continue;
        // The result is placed below the source, so in pre-order the source comes first.
        EXPECT_EQ(shapes[0], source) << c.name << ": the result lies below its source";
        ArtId result = shapes[1];
        EXPECT_TRUE(doc->IsSelected(result));
        // The tolerance is 0.5 % of the expected area, for example 0.98 for 196.
        EXPECT_NEAR(Area(*doc, result), c.area, c.area * 0.005) << c.name;
        AIReal area = 0;
        area = hostgeo::PathArea(doc->ArtAt(result)->segments);
        // As checked here, PathArea is negative for clockwise paths, so the result's sign matches
        // the source's direction.
        EXPECT_EQ(area < 0, !c.ccw) << c.name << ": the result keeps its source's direction";
    }
    // a degenerate path (all anchors on a line) has no inside: no result, no error
    doc->DeselectAll();
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    // Three collinear anchors enclose no area, so offsetting yields nothing and only the source
    // stays.
    Path(Corners({{0, 0}, {5, 5}, {10, 10}}), true, Filled(Rgb(0, 1, 0)));
    ASSERT_EQ(play(2, kOffsetJoinMiter), kNoErr);
    EXPECT_EQ(Shapes().size(), 1u);
    // bad requests
    AIActionParamValueRef empty = nullptr;
    // An empty parameter value lacks the distance, so playing reports the missing parameter; an
    // unknown action name is reported as not found.
    am->NewParamValue(&empty);
    EXPECT_EQ(am->PlayActionEvent(kAIOffsetPathAction, kActionDialogOff, empty), kAIActionParamMissingError);
    EXPECT_EQ(am->PlayActionEvent("no_such_action", kActionDialogOff, empty), kAIActionNotFoundError);
    am->DeleteParamValue(empty);
    HostSuites().Release(kAIActionManagerSuite, kAIActionManagerSuiteVersion);
}

TEST_F(Operations, StrokeOutlineCommandByMenuName) {
    // The line is 10 long and 2 wide with round caps.
    AIPathStyle round = Stroked(Rgb(1, 0, 0), 2);
    round.stroke.cap = kRoundCap;
    ArtId line = Path(Corners({{0, 0}, {10, 0}}), false, round);
    AIPathStyle both = Stroked(Rgb(0, 0, 1), 2);
    both.fillPaint = true;
    both.fill.color = Rgb(0, 1, 0);
    // The square 100..110 has both a green fill and a blue 2 pt stroke.
    ArtId square = Path(Rect(100, 0, 110, 10), true, both);
    ArtId unstroked = Path(Rect(200, 0, 210, 10), true, Filled(Rgb(0, 0, 0)));
    // The menu item name reaches the stroke-outline command; every selected path loses its stroke.
    ASSERT_EQ(host->RunMenuItem("OffsetPath v22"), kNoErr);
    EXPECT_EQ(doc->ArtAt(line), nullptr) << "a stroke-only path becomes its outline";
    ASSERT_NE(doc->ArtAt(square), nullptr);
    EXPECT_FALSE(doc->GetStyle(square).strokePaint);
    EXPECT_TRUE(doc->GetStyle(square).fillPaint);
    EXPECT_FALSE(doc->GetStyle(unstroked).strokePaint);
    EXPECT_TRUE(doc->GetStyle(unstroked).fillPaint);
    std::vector<ArtId> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 4u);
    // pre-order: the line's outline, unstroked, the frame above its square, the square
    ArtId lineOutline = 0, frame = 0;
    for (ArtId id : shapes) {
        AIPathStyle s = doc->GetStyle(id);
        // The outline takes its source's stroke colour as fill: red marks the line's outline and
        // blue the square's frame.
        if (s.fillPaint && s.fill.color.c.rgb.red > 0.5) lineOutline = id;
        if (s.fillPaint && s.fill.color.c.rgb.blue > 0.5) frame = id;
    }
    ASSERT_NE(lineOutline, 0u);
    ASSERT_NE(frame, 0u);
    // round caps are flattened to the host's flatness (0.05 pt): up to that much of their rim is lost
    EXPECT_NEAR(Area(*doc, lineOutline), 20 + M_PI, 2 * M_PI * 0.05);
    // The 2 pt stroke on 100..110 makes a frame from 99..111 to 101..109: 144 - 64 = 80.
    EXPECT_NEAR(Area(*doc, frame), 12 * 12 - 8 * 8, 0.05);
    EXPECT_FALSE(doc->GetStyle(frame).strokePaint);
    EXPECT_TRUE(doc->IsSelected(frame));
}

TEST_F(Operations, KnifeDividesTheArtBelowTheSelectedPath) {
    AIPathStyle none = DefaultPathStyle();
    none.fillPaint = none.strokePaint = false;
    // The target is unselected art; only the knife is selected.
    ArtId target = Path(Rect(0, 0, 20, 20), true, Filled(Rgb(1, 0, 0)), false);
    doc->SetTag(target, "TolvarVelostaTileTag", "string", "");
    ArtId apart = Path(Rect(100, 100, 110, 110), true, Filled(Rgb(1, 0, 0)), false);
    // The knife has no paint and covers 10..30, so it overlaps the target's upper-right quarter.
    ArtId knife = Path(Rect(10, 10, 30, 30), true, none);
    ASSERT_EQ(host->RunMenuItem("Knife Tool2"), kNoErr);
    EXPECT_EQ(doc->ArtAt(knife), nullptr);
    EXPECT_EQ(doc->ArtAt(target), nullptr);
    ASSERT_NE(doc->ArtAt(apart), nullptr);
    EXPECT_FALSE(doc->IsSelected(apart));
    std::vector<ArtId> pieces;
    for (ArtId id : Shapes())
        if (id != apart) pieces.push_back(id);
    // The target splits into the overlap 10..20 by 10..20 of 100 and the L-shaped rest of 300; the
    // square at 100..110 is untouched and stays unselected.
    ASSERT_EQ(pieces.size(), 2u);
    double areas[2] = {Area(*doc, pieces[0]), Area(*doc, pieces[1])};
    std::sort(areas, areas + 2);
    EXPECT_NEAR(areas[0], 100, 0.01);
    EXPECT_NEAR(areas[1], 300, 0.01);
    for (ArtId p : pieces) {
        EXPECT_TRUE(doc->IsSelected(p));
        // Each piece keeps the tile tag of the art it was cut from.
        EXPECT_NE(doc->FindTag(p, "TolvarVelostaTileTag"), nullptr);
    }

    // an open knife path cuts along its line
    doc->DeselectAll();
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    Path(Rect(0, 0, 20, 20), true, Filled(Rgb(1, 0, 0)), false);
    // The line from (-5, 5) to (25, 15) passes through (10, 10), the square's centre, so it cuts
    // two halves of 200 each.
    ArtId line = Path(Corners({{-5, 5}, {25, 15}}), false, Stroked(Rgb(0, 0, 0), 1));
    ASSERT_EQ(host->RunMenuItem("Knife Tool2"), kNoErr);
    EXPECT_EQ(doc->ArtAt(line), nullptr);
    std::vector<ArtId> halves = Shapes();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_NEAR(Area(*doc, halves[0]) + Area(*doc, halves[1]), 400, 0.1);
    EXPECT_NEAR(Area(*doc, halves[0]), 200, 0.1) << "the line runs through the centre";

    // art of a locked layer is not cut; with nothing to cut the knife stays selected
    doc->DeselectAll();
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    Path(Rect(0, 0, 20, 20), true, Filled(Rgb(1, 0, 0)), false);
    doc->TouchLayer(doc->NthLayer(0));
    LayerId locked = doc->NthLayer(0);
    LayerId top = 0;
    ASSERT_EQ(doc->InsertLayer(locked, kPlaceAbove, "knife", &top), kNoErr);
    // The square is on the bottom layer, made not editable; the knife sits on the new layer above
    // it.
    doc->TouchLayer(locked).editable = false;
    ArtId knife2 = Path(Rect(10, 10, 30, 30), true, none, true, doc->LayerAt(top)->group);
    ASSERT_EQ(host->RunMenuItem("Knife Tool2"), kNoErr);
    ASSERT_NE(doc->ArtAt(knife2), nullptr);
    EXPECT_TRUE(doc->IsSelected(knife2));
    // The square and the knife are both still there.
    EXPECT_EQ(Shapes().size(), 2u);
}

TEST_F(Operations, KnifeLeavesArtWhollyUnderItSelectedAndWhole) {
    // A closed knife over a small square and across a large one: the small one is neither cut nor lost,
    // it joins the pieces of the large one in the selection.
    AIPathStyle none = DefaultPathStyle();
    none.fillPaint = none.strokePaint = false;
    // The small square 12..18 lies wholly inside the knife's 10..30; the large one crosses its
    // edge.
    ArtId small = Path(Rect(12, 12, 18, 18), true, Filled(Rgb(1, 0, 0)), false);
    ArtId large = Path(Rect(0, 0, 20, 20), true, Filled(Rgb(0, 1, 0)), false);
    ArtId knife = Path(Rect(10, 10, 30, 30), true, none);
    ASSERT_EQ(host->RunMenuItem("Knife Tool2"), kNoErr);
    EXPECT_EQ(doc->ArtAt(knife), nullptr);
    EXPECT_EQ(doc->ArtAt(large), nullptr);
    ASSERT_NE(doc->ArtAt(small), nullptr);
    EXPECT_TRUE(doc->IsSelected(small));
    EXPECT_NEAR(Area(*doc, small), 36, 1e-6);
    // Three shapes remain: the small square and the two pieces of the large one.
    EXPECT_EQ(Shapes().size(), 3u);

    // Only art wholly under it: the knife goes, the art stays selected.
    doc->DeselectAll();
    for (ArtId id : Shapes()) doc->DisposeArt(id);
    // The knife covers nothing partially, so nothing is cut.
    ArtId inside = Path(Rect(12, 12, 18, 18), true, Filled(Rgb(1, 0, 0)), false);
    ArtId knife2 = Path(Rect(10, 10, 30, 30), true, none);
    ASSERT_EQ(host->RunMenuItem("Knife Tool2"), kNoErr);
    EXPECT_EQ(doc->ArtAt(knife2), nullptr);
    EXPECT_TRUE(doc->IsSelected(inside));
}

TEST_F(Operations, ExpandPluginArtSymbolsAndText) {
    // plug-in art: its result group takes its place
    ArtId plugin = 0;
    ASSERT_EQ(doc->NewArt(kPluginArt, kPlaceInsideOnTop, layerGroup, &plugin), kNoErr);
    // The result group of plug-in art holds its drawn content; the square placed there is what
    // expansion brings out.
    ArtId result = doc->ArtAt(plugin)->ExtraOrNull()->resultGroup;
    Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)), false, result);
    doc->SetSelectedDeep(plugin, true);
    auto* ex = Acquire<AIExpandSuite>(kAIExpandSuite, kAIExpandSuiteVersion);
    // The flags ask for plug-in art and symbol instances to be expanded.
    ASSERT_EQ(ex->Expand(ArtHandle(*doc, plugin), kExpandPluginArt | kExpandSymbolInstances | kExpandShowProgress, 255),
              kNoErr);
    EXPECT_EQ(doc->ArtAt(plugin), nullptr);
    std::vector<ArtId> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(Area(*doc, shapes[0]), 100, 1e-6);
    EXPECT_TRUE(doc->IsSelected(shapes[0]));

    // a symbol instance becomes a moved copy of its definition
    ArtId def = 0;
    ASSERT_EQ(doc->NewArt(kGroupArt, kPlaceInsideOnTop, layerGroup, &def), kNoErr);
    Path(Rect(0, 0, 4, 4), true, Filled(Rgb(0, 0, 1)), false, def);
    uint32_t symbol = 0;
    ASSERT_EQ(doc->NewSymbol("dot", def, &symbol), kNoErr);
    ArtId instance = 0;
    ASSERT_EQ(doc->NewArt(kSymbolArt, kPlaceInsideOnTop, layerGroup, &instance), kNoErr);
    doc->TouchArt(instance).Extra().symbol = symbol;
    // The instance moves the 0..4 definition by (50, 60), so the copy's left is 50 and its top 60
    // + 4 = 64.
    doc->TouchArt(instance).Extra().matrix = AIRealMatrix{1, 0, 0, 1, 50, 60};
    ASSERT_EQ(ex->Expand(ArtHandle(*doc, instance), kExpandSymbolInstances, 255), kNoErr);
    EXPECT_EQ(doc->ArtAt(instance), nullptr);
    ArtId copy = Shapes()[0];
    AIRealRect b;
    ASSERT_TRUE(doc->Bounds(copy, nullptr, 0, &b));
    EXPECT_NEAR(b.left, 50, 1e-6);
    EXPECT_NEAR(b.top, 64, 1e-6);

    // a symbol whose definition holds plug-in art expands all the way with one call
    ArtId def2 = 0, inner = 0;
    ASSERT_EQ(doc->NewArt(kGroupArt, kPlaceInsideOnTop, layerGroup, &def2), kNoErr);
    // The symbol definition itself holds plug-in art, so expanding an instance copies plug-in art
    // that must be expanded too.
    ASSERT_EQ(doc->NewArt(kPluginArt, kPlaceInsideOnTop, def2, &inner), kNoErr);
    Path(Rect(0, 0, 2, 2), true, Filled(Rgb(0, 0, 1)), false, doc->ArtAt(inner)->ExtraOrNull()->resultGroup);
    uint32_t symbol2 = 0;
    ASSERT_EQ(doc->NewSymbol("nested", def2, &symbol2), kNoErr);
    ArtId instance2 = 0;
    ASSERT_EQ(doc->NewArt(kSymbolArt, kPlaceInsideOnTop, layerGroup, &instance2), kNoErr);
    doc->TouchArt(instance2).Extra().symbol = symbol2;
    ASSERT_EQ(
        ex->Expand(ArtHandle(*doc, instance2), kExpandPluginArt | kExpandSymbolInstances | kExpandShowProgress, 255),
        kNoErr);
    int pluginArt = 0;
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        // Plug-in art still inside the definition is not counted; only what the instance's
        // expansion left behind must be gone.
        pluginArt += doc->ArtAt(id)->type == kPluginArt && !doc->IsInside(id, def2);  // the definition keeps its own
    });
    EXPECT_EQ(pluginArt, 0);

    // text: one compound path per glyph, in the text's colour, the text gone
    ArtId text = 0;
    ASSERT_EQ(doc->NewArt(kTextFrameArt, kPlaceInsideOnTop, layerGroup, &text), kNoErr);
    Art& t = doc->TouchArt(text);
    t.Extra().text = "Hello";
    t.Extra().fontSize = 20;
    t.Extra().anchor = AIRealPoint{100, 200};
    t.style = Filled(Rgb(0, 0.5, 0));
    // Five glyphs of "Hello" must each become a compound path.
    ASSERT_EQ(ex->Expand(ArtHandle(*doc, text), kExpandText, 1), kNoErr);
    EXPECT_EQ(doc->ArtAt(text), nullptr);
    int glyphs = 0;
    AIRealRect all{0, 0, 0, 0};
    bool first = true;
    for (ArtId id : Shapes()) {
        if (doc->ArtAt(id)->type != kCompoundPathArt) continue;
        ++glyphs;
        EXPECT_NEAR(doc->GetStyle(id).fill.color.c.rgb.green, 0.5, 1e-6);
        AIRealRect gb;
        doc->Bounds(id, nullptr, 0, &gb);
        // The first glyph's bounds seed the union, so the zero rectangle does not pull it toward
        // the origin.
        all = first ? gb : hostgeo::RectUnion(all, gb);
        first = false;
    }
    EXPECT_EQ(glyphs, 5);
    // With font size 20 at anchor (100, 200), the expected left is 100 + 0.098 × 20 ≈ 101.96 and
    // top 200 + 0.76 × 20 = 215.2.
    EXPECT_NEAR(all.left, 100 + 0.098 * 20, 0.2);
    EXPECT_NEAR(all.top, 200 + 0.76 * 20, 0.3);
    // A null art handle is rejected as invalid art.
    EXPECT_EQ(ex->Expand(nullptr, kExpandText, 1), kInvalidArtErr);
    HostSuites().Release(kAIExpandSuite, kAIExpandSuiteVersion);
}

// Every operation that puts new art in the place of art leaves the new art selected exactly where the art it
// replaces was: a selected symbol instance broken into a group was once left out of everything that works on
// the selection.
TEST_F(Operations, ArtThatTakesThePlaceOfArtKeepsItsSelection) {
    auto* ex = Acquire<AIExpandSuite>(kAIExpandSuite, kAIExpandSuiteVersion);
    auto* symbols = Acquire<AISymbolSuite>(kAISymbolSuite, kAISymbolSuiteVersion);
    auto* texts = Acquire<AITextFrameSuite>(kAITextFrameSuite, kAITextFrameSuiteVersion);
    auto* legacy =
        Acquire<AILegacyTextConversionSuite>(kAILegacyTextConversionSuite, kAILegacyTextConversionSuiteVersion);
    auto* arts = Acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    ArtId def = 0;
    ASSERT_EQ(doc->NewArt(kGroupArt, kPlaceInsideOnTop, layerGroup, &def), kNoErr);
    Path(Rect(0, 0, 4, 4), true, Filled(Rgb(0, 0, 1)), false, def);
    uint32_t symbol = 0;
    ASSERT_EQ(doc->NewSymbol("square", def, &symbol), kNoErr);
    // Each call makes a fresh instance of the square symbol moved by (20, 30).
    auto instance = [&] {
        ArtId id = 0;
        EXPECT_EQ(doc->NewArt(kSymbolArt, kPlaceInsideOnTop, layerGroup, &id), kNoErr);
        doc->TouchArt(id).Extra().symbol = symbol;
        doc->TouchArt(id).Extra().matrix = AIRealMatrix{1, 0, 0, 1, 20, 30};
        return id;
    };
    // Each call makes text art of the given type with the text "Ab" at size 20, filled black.
    auto text = [&](int16_t type) {
        ArtId id = 0;
        EXPECT_EQ(doc->NewArt(type, kPlaceInsideOnTop, layerGroup, &id), kNoErr);
        doc->TouchArt(id).Extra().text = "Ab";
        doc->TouchArt(id).Extra().fontSize = 20;
        doc->TouchArt(id).style = Filled(Rgb(0, 0, 0));
        return id;
    };
    auto plugin = [&] {
        ArtId id = 0;
        EXPECT_EQ(doc->NewArt(kPluginArt, kPlaceInsideOnTop, layerGroup, &id), kNoErr);
        Path(Rect(0, 0, 10, 10), true, Filled(Rgb(1, 0, 0)), false, doc->ArtAt(id)->ExtraOrNull()->resultGroup);
        return id;
    };
    // The art the operation made from the art given (0: none).
    auto expand = [&](int32_t flags) {
        // The art's previous sibling is taken before expanding; the result is that sibling's next,
        // or the layer group's first child when the art had no previous sibling.
        return [this, ex, flags](ArtId id) {
            ArtId above = doc->ArtAt(id)->prev;  // the result lies where the art lay
            EXPECT_EQ(ex->Expand(ArtHandle(*doc, id), flags, 255), kNoErr);
            return above ? doc->ArtAt(above)->next : doc->ArtAt(layerGroup)->firstChild;
        };
    };
    // A handle that does not resolve yields 0, which the loop then fails.
    auto handleOf = [&](AIArtHandle h) {
        Document* d = nullptr;
        ArtId id = 0;
        return ResolveArt(h, &d, &id) ? id : 0;
    };
    const struct {
        const char* operation;
        std::function<ArtId()> make;
        std::function<ArtId(ArtId)> run;
    } cases[] = {
        {"expand a symbol instance", instance, expand(kExpandSymbolInstances)},
        {"expand plug-in art", plugin, expand(kExpandPluginArt)},
        {"expand text", [&] { return text(kTextFrameArt); }, expand(kExpandText)},
        {"expand a stroke", [&] { return Path(Rect(0, 0, 10, 10), true, Stroked(Rgb(0, 0, 0), 2), false); },
         expand(kExpandStroke)},
        {"break the link to a symbol", instance,
         [&](ArtId id) {
             AIArtHandle broken = nullptr;
             EXPECT_EQ(symbols->BreakLinkToSymbol(ArtHandle(*doc, id), kPlaceBelow, ArtHandle(*doc, id), &broken),
                       kNoErr);
             return handleOf(broken);
         }},
        {"outline text", [&] { return text(kTextFrameArt); },
         [&](ArtId id) {
             AIArtHandle outlines = nullptr;
             EXPECT_EQ(texts->CreateOutline(ArtHandle(*doc, id), &outlines), kNoErr);
             return handleOf(outlines);
         }},
        {"convert legacy text", [&] { return text(kLegacyTextArt); },
         [&](ArtId id) {
             AIArtHandle group = nullptr;
             EXPECT_EQ(legacy->ConvertToNativeText(ArtHandle(*doc, id), kPlaceAbove, ArtHandle(*doc, id), &group),
                       kNoErr);
             return handleOf(group);
         }},
        {"duplicate", [&] { return Path(Rect(0, 0, 10, 10), true, Filled(Rgb(0, 0, 0)), false); },
         [&](ArtId id) {
             AIArtHandle copy = nullptr;
             EXPECT_EQ(arts->DuplicateArt(ArtHandle(*doc, id), kPlaceAbove, ArtHandle(*doc, id), &copy), kNoErr);
             return handleOf(copy);
         }},
    };
    // Every case runs once with the art selected and once unselected.
    for (const auto& c : cases) {
        for (bool selected : {true, false}) {
            SCOPED_TRACE(std::string(c.operation) + (selected ? ", selected" : ", not selected"));
            doc->DeselectAll();
            // The other square is selected exactly when the art is not, so a result that took the
            // selection state of other art is caught.
            ArtId other = Path(Rect(50, 50, 60, 60), true, Filled(Rgb(0, 0, 0)), !selected);  // the opposite
            ArtId art = c.make();
            doc->SetSelectedDeep(art, selected);
            ArtId result = c.run(art);
            ASSERT_NE(result, 0u);
            ASSERT_NE(doc->ArtAt(result), nullptr);
            // The result must be new art, not the art given.
            EXPECT_NE(result, art);
            EXPECT_EQ(doc->IsSelected(result), selected);
            // Full selection is checked as well, so a group result must have all its contents
            // selected, not only itself.
            EXPECT_EQ(doc->IsFullySelected(result), selected);
            EXPECT_EQ(doc->IsSelected(other), !selected);
        }
    }
    HostSuites().Release(kAIExpandSuite, kAIExpandSuiteVersion);
    HostSuites().Release(kAISymbolSuite, kAISymbolSuiteVersion);
    HostSuites().Release(kAITextFrameSuite, kAITextFrameSuiteVersion);
    HostSuites().Release(kAILegacyTextConversionSuite, kAILegacyTextConversionSuiteVersion);
    HostSuites().Release(kAIArtSuite, kAIArtSuiteVersion);
}

TEST_F(Operations, TextWithAMissingFontFallsBackAndSaysSo) {
    ArtId text = 0;
    ASSERT_EQ(doc->NewArt(kTextFrameArt, kPlaceInsideOnTop, layerGroup, &text), kNoErr);
    doc->TouchArt(text).Extra().text = "Ab";
    doc->TouchArt(text).Extra().fontFamily = "Velosta Missing Sans";
    ArtId group = 0;
    // The family does not exist, so outlining must fall back to another font and still succeed.
    ASSERT_EQ(HostOutlineTextArt(*doc, text, &group), kNoErr);
    ASSERT_NE(group, 0u);
    EXPECT_NE(doc->ArtAt(text), nullptr) << "the caller disposes of the text";
    int children = 0;
    for (ArtId c = doc->ArtAt(group)->firstChild; c; c = doc->ArtAt(c)->next) ++children;
    // "Ab" gives two glyphs, hence two children in the outline group.
    EXPECT_EQ(children, 2);
    bool noted = false;
    // The missing family's name must appear in the host's records.
    for (const std::string& line : HostRecords())
        noted = noted || line.find("Velosta Missing Sans") != std::string::npos;
    EXPECT_TRUE(noted);
    ArtId path = Path(Rect(0, 0, 1, 1), true, Filled(Rgb(0, 0, 0)), false);
    // Art other than text is refused with a wrong-type error.
    EXPECT_EQ(HostOutlineTextArt(*doc, path, &group), kWrongArtTypeErr);
    // the text-frame suite reaches the same outlines
    auto* tf = Acquire<AITextFrameSuite>(kAITextFrameSuite, kAITextFrameSuiteVersion);
    AIArtHandle outlines = nullptr;
    ASSERT_EQ(tf->CreateOutline(ArtHandle(*doc, text), &outlines), kNoErr);
    Document* owner = nullptr;
    ArtId outlineGroup = 0;
    ASSERT_TRUE(ResolveArt(outlines, &owner, &outlineGroup));
    EXPECT_EQ(doc->ArtAt(outlineGroup)->type, kGroupArt);
    HostSuites().Release(kAITextFrameSuite, kAITextFrameSuiteVersion);
}

TEST_F(Operations, DrawArtIntoAnImagePort) {
    auto* da = Acquire<AIDrawArtSuite>(kAIDrawArtSuite, kAIDrawArtSuiteVersion);
    // Red covers 0..40 and blue 20..60 on top of it; the green square at 60..100 by 0..20 is
    // hidden.
    Path(Rect(0, 0, 40, 40), true, Filled(Rgb(1, 0, 0)), false);
    ArtId top = Path(Rect(20, 20, 60, 60), true, Filled(Rgb(0, 0, 1)), false);
    ArtId hidden = Path(Rect(60, 0, 100, 20), true, Filled(Rgb(0, 1, 0)), false);
    doc->SetUserAttrs(hidden, kArtHidden, kArtHidden);
    AIDrawArtAGMPort port{};
    // A zero width is a bad parameter; 2^20 by 2^20 pixels of 4 bytes each would need 4 TiB, so it
    // fails as out of memory.
    EXPECT_EQ(da->CreateImagePort(0, 10, &port), kSPBadParameterError);
    EXPECT_EQ(da->CreateImagePort(1 << 20, 1 << 20, &port), kSPOutOfMemoryError);
    ASSERT_EQ(da->CreateImagePort(100, 100, &port), kNoErr);
    AIDrawArtData data{};
    data.version = kAIDrawArtVersion;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    // Artwork (x, y) lands at pixel (x, 100 - y), so artwork (10, 10) is pixel (10, 90).
    data.matrix = AIRealMatrix{1, 0, 0, -1, 0, 100};  // artwork y up, pixels y down
    data.art = ArtHandle(*doc, layerGroup);
    data.eraseDestClipRect = 1;
    data.greekThreshold = 10;
    data.selectionColor = AIDrawColorRGB{0x4F00, 0x8000, 0xFF00};
    data.output = port;
    ASSERT_EQ(da->BeginDrawArt(&data), kNoErr);
    ASSERT_EQ(da->DrawArt(&data), kNoErr);
    ASSERT_EQ(da->EndDrawArt(&data), kNoErr);
    uint8_t* px = nullptr;
    ASSERT_EQ(da->GetImagePortPixels(&port, &px, nullptr, nullptr), kNoErr);
    // The checks read byte 0 of each 4-byte pixel as coverage and bytes 1 to 3 as red, green and
    // blue.
    auto at = [&](int x, int y) { return px + ((size_t)y * 100 + x) * 4; };
    EXPECT_EQ(at(10, 90)[0], 255);
    EXPECT_EQ(at(10, 90)[1], 255) << "red at artwork (10, 10)";
    // Pixel (30, 70) is artwork (30, 30), inside both red and blue.
    EXPECT_EQ(at(30, 70)[3], 255) << "blue paints above red where they overlap";
    EXPECT_EQ(at(30, 70)[1], 0);
    // Pixel (80, 90) is artwork (80, 10), inside the hidden green square, and stays empty.
    EXPECT_EQ(at(80, 90)[0], 0) << "hidden art is not drawn";
    // Pixel (90, 10) is artwork (90, 90), outside all art.
    EXPECT_EQ(at(90, 10)[0], 0);

    // the stop code: the drawing ends early and names the art it stopped at
    HostDrawArtStopAfter(1);
    // Stopping after one path ends the draw early with the stop error and records where it stopped
    // in interruptedArt.
    ASSERT_EQ(da->DrawArt(&data), kAIDrawArtStopError);
    Document* owner = nullptr;
    ArtId stoppedAt = 0;
    ASSERT_TRUE(ResolveArt(data.interruptedArt, &owner, &stoppedAt));
    EXPECT_EQ(stoppedAt, top) << "the second path drawn, bottom up";
    EXPECT_EQ(da->DrawArt(&data), kNoErr) << "the stop applies once";
    // Drawing without art is refused as invalid art.
    data.art = nullptr;
    EXPECT_EQ(da->DrawArt(&data), kInvalidArtErr);
    // text below the greeking threshold shows as a grey bar, above it as black glyphs
    for (double size : {6.0, 40.0}) {
        ArtId text = 0;
        ASSERT_EQ(doc->NewArt(kTextFrameArt, kPlaceInsideOnTop, layerGroup, &text), kNoErr);
        Art& t = doc->TouchArt(text);
        t.Extra().text = "IIII";
        t.Extra().fontSize = (AIReal)size;
        t.Extra().anchor = AIRealPoint{2, 50};
        t.style = Filled(GrayColor(1));
        data.art = ArtHandle(*doc, text);
        data.eraseDestClipRect = 1;
        data.destClipRect = AIRealRect{0, 0, 100, 100};
        ASSERT_EQ(da->DrawArt(&data), kNoErr);
        ASSERT_EQ(da->GetImagePortPixels(&port, &px, nullptr, nullptr), kNoErr);
        int grey = 0, black = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint8_t* p = at(x, y);
                if (p[0] != 255) continue;
                // Grey means full coverage with equal colour bytes between 101 and 199; black
                // means all three colour bytes zero.
                grey += p[1] > 100 && p[1] < 200 && p[1] == p[2] && p[2] == p[3];
                black += p[1] == 0 && p[2] == 0 && p[3] == 0;
            }
        if (size < 10) {
            EXPECT_GT(grey, 20) << "greeked";
            EXPECT_EQ(black, 0);
        } else {
            EXPECT_EQ(grey, 0);
            EXPECT_GT(black, 100) << "glyphs";
        }
        doc->DisposeArt(text);
    }
    data.destClipRect = AIRealRect{0, 0, 0, 0};
    EXPECT_EQ(da->DestroyImagePort(&port), kNoErr);
    data.art = ArtHandle(*doc, layerGroup);
    // Drawing into a destroyed port is refused as a bad parameter.
    EXPECT_EQ(da->DrawArt(&data), kSPBadParameterError) << "a destroyed port";
    HostSuites().Release(kAIDrawArtSuite, kAIDrawArtSuiteVersion);
}

TEST_F(Operations, EpsOfTheDocumentLeavesOutHiddenAndNonPrintingLayers) {
    // The spot is defined with a CMYK process equivalent of pure magenta.
    AICustomColor def{};
    def.kind = kCustomFourColor;
    def.c.f = AIFourColorStyle{0, 1, 0, 0};
    def.flag = kCustomSpotColor;
    uint32_t spot = 0;
    ASSERT_EQ(doc->NewCustomColor("CutContour", def, &spot), kNoErr);
    AIColor cut{};
    cut.kind = kCustomColor;
    // The custom colour is referred to by a handle packed from the document and the colour's id.
    cut.c.c.color = (AICustomColorHandle)(uintptr_t)PackHandle(*doc, spot);
    cut.c.c.tint = 0;
    Path(Rect(100, 100, 200, 200), true, Filled(Rgb(1, 0, 0)), false);
    // The stroked square 90..210 with a 2 pt stroke reaches out to 89..211.
    Path(Rect(90, 90, 210, 210), true, Stroked(cut, 2), false);
    LayerId hiddenLayer = 0, noPrint = 0;
    ASSERT_EQ(doc->InsertLayer(doc->NthLayer(0), kPlaceAbove, "hidden", &hiddenLayer), kNoErr);
    ASSERT_EQ(doc->InsertLayer(doc->NthLayer(0), kPlaceAbove, "no print", &noPrint), kNoErr);
    // Each of the two new layers holds one blue square; one layer is then hidden and the other set
    // not to print.
    Path(Rect(500, 500, 600, 600), true, Filled(Rgb(0, 0, 1)), false, doc->LayerAt(hiddenLayer)->group);
    Path(Rect(0, 500, 50, 600), true, Filled(Rgb(0, 0, 1)), false, doc->LayerAt(noPrint)->group);
    doc->TouchLayer(hiddenLayer).visible = false;
    doc->TouchLayer(noPrint).printed = false;
    // Ending the command first means the undo depth and modified flag are read after setup, so
    // writing the file must leave all three unchanged.
    doc->EndCommand();
    size_t undoDepth = doc->UndoDepth();
    bool modified = doc->modified;

    auto* ff = Acquire<AIFileFormatSuite>(kAIFileFormatSuite, kAIFileFormatSuiteVersion);
    AIFileFormatHandle format = nullptr;
    std::vector<std::string> names;
    // Walks the registered formats until the EPS one; the break leaves format pointing at it.
    for (ff->GetFirstFileFormat(&format); format; ff->GetNextFileFormat(format, &format)) {
        const char* name = nullptr;
        ff->GetFileFormatName(format, &name);
        names.push_back(name);
        if (names.back() == kAIEPSFileFormatName) break;
    }
    ASSERT_EQ(names.back(), kAIEPSFileFormatName);
    std::string file = folder + "/job.eps";
    // Writing the file must leave no pending changes, undo steps or change to the modified flag.
    ASSERT_EQ(ff->PutFile(format, file.c_str()), kNoErr);
    EXPECT_EQ(doc->PendingChanges(), 0u);
    EXPECT_EQ(doc->UndoDepth(), undoDepth);
    EXPECT_EQ(doc->modified, modified);

    const std::string eps = ReadFile(file);
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    // The hidden layer's square is left out, the non-printing one is kept: x from its 0 to the
    // stroke's 211, y from the stroke's 89 to its 600.
    EXPECT_NE(eps.find("%%BoundingBox: 0 89 211 600"), std::string::npos) << eps.substr(0, 400);
    EXPECT_NE(eps.find("%%DocumentCustomColors: (CutContour)"), std::string::npos);
    EXPECT_EQ(eps.find("500 500 moveto"), std::string::npos) << "no art of the hidden layer";
    EXPECT_NE(eps.find("0 500 moveto"), std::string::npos) << "a visible layer is written though it does not print";
    double box[4] = {0, 0, 0, 0};
    ASSERT_TRUE(GsBounds(file, box));
    EXPECT_NEAR(box[0], 0, 0.6);
    EXPECT_NEAR(box[3], 600, 0.6);

    // the binary form with a preview, CRLF line ends
    HostSetEpsWriterOptions(HostEpsLineEnd::CrLf, HostEpsHeader::BinaryWithPreview);
    ASSERT_EQ(HostWriteDocumentFormat(file.c_str(), kAIEPSFileFormatName), kNoErr);
    HostSetEpsWriterOptions(HostEpsLineEnd::Lf, HostEpsHeader::None);
    const std::string binary = ReadFile(file);
    ASSERT_GT(binary.size(), 32u);
    // These are the first four bytes of the binary header, the same value the EPS writer test
    // reads little-endian at offset 0.
    EXPECT_EQ(binary.substr(0, 4), "\xC5\xD0\xD3\xC6");
    EXPECT_NE(binary.find("%%EndComments\r\n"), std::string::npos);
    // An unknown format name is reported as unimplemented.
    EXPECT_EQ(HostWriteDocumentFormat(file.c_str(), "No Such Format"), kSPUnimplementedError);
    // the document suite's writer reaches the EPS writer by its name
    auto* ds = Acquire<AIDocumentSuite>(kAIDocumentSuite, kAIDocumentSuiteVersion);
    std::string viaDocument = folder + "/via-document.eps";
    ASSERT_EQ(ds->WriteDocument(viaDocument.c_str(), kAIEPSFileFormatName, false), kNoErr);
    EXPECT_EQ(access(viaDocument.c_str(), R_OK), 0);
    HostSuites().Release(kAIDocumentSuite, kAIDocumentSuiteVersion);
    // A path in a directory that does not exist fails with the file-format write error.
    EXPECT_EQ(HostWriteDocumentFormat((folder + "/missing/dir/x.eps").c_str(), kAIEPSFileFormatName),
              kAIFileFormatWriteError);
    HostSuites().Release(kAIFileFormatSuite, kAIFileFormatSuiteVersion);
}

namespace {

// The RGB of artwork point (x, y) on a 72-dpi Ghostscript render of the page (origin bottom left).
bool PagePixel(const std::string& eps, int x, int y, int rgb[3]) {
    std::string ppm = eps + ".ppm";
    RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -r72 -g612x792 -sDEVICE=ppmraw -sOutputFile=" +
               testsupport::ShellQuoted(ppm) + " " + testsupport::ShellQuoted(eps) + " 2>&1");
    std::ifstream in(ppm, std::ios::binary);
    std::string token;
    std::vector<std::string> fields;
    while (fields.size() < 4 && in >> token) {
        if (token[0] == '#') {
            std::getline(in, token);
            continue;
        }
        fields.push_back(token);
    }
    // Reads the single whitespace byte after the maximum value, where the binary pixel data
    // starts.
    in.get();
    if (fields.size() < 4 || fields[0] != "P6") return false;
    int w = std::atoi(fields[1].c_str()), h = std::atoi(fields[2].c_str());
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rows count from the top, so artwork y maps to row h - 1 - y; for y = 260 on 792 rows that is
    // row 531.
    size_t at = ((size_t)(h - 1 - y) * w + x) * 3;
    if (x < 0 || y < 0 || x >= w || y >= h || at + 2 >= data.size()) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = (unsigned char)data[at + i];
    return true;
}

}  // namespace

// A clipping group prints as it is drawn: the ring's compound clip path clips by its even-odd rule (the hole shows
// nothing), every other group of the drawing by the nonzero rule, one clip each.
TEST_F(Operations, ClippingGroupsPrintByTheirClipsRule) {
    Document* clipped = nullptr;
    std::string error;
    ASSERT_EQ(
        OpenSvgDocument(std::string(VELOSTA_OPS_SOURCE_DIR) + "/testing/documents/clipped-art.svg", &clipped, &error),
        kNoErr)
        << error;
    const std::string file = folder + "/clipped-art.eps";
    ASSERT_EQ(HostWriteDocumentFormat(file.c_str(), kAIEPSFileFormatName), kNoErr);
    const std::string eps = ReadFile(file);
    // Counts the operator only as a whole line between newlines, so eoclip lines do not count as
    // clip and clip lines do not count as eoclip.
    auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = eps.find("\n" + line + "\n"); at != std::string::npos;
             at = eps.find("\n" + line + "\n", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("eoclip"), 1u) << "the ring";
    // half-disc, bar-disc, nested (two), hidden, painted
    EXPECT_EQ(count("clip"), 6u);
}

TEST_F(Operations, EveryKindFixtureAsEpsAndInAPort) {
    // The environment variable, when set, overrides the compiled-in source directory.
    const char* source = std::getenv("VELOSTA_SOURCE_DIR");
    if (!source) source = VELOSTA_OPS_SOURCE_DIR;
    Document* fixture = nullptr;
    std::string error;
    ASSERT_EQ(OpenSvgDocument(std::string(source) + "/testing/documents/every-kind.svg", &fixture, &error), kNoErr)
        << error;
    // a visible layer is written even when it does not print; hide the grey background sheet so that
    // the pixel checks below see the page
    for (size_t i = 0; i < fixture->LayerCount(); ++i)
        if (fixture->LayerAt(fixture->NthLayer(i))->title == "Background")
            fixture->TouchLayer(fixture->NthLayer(i)).visible = false;
    fixture->EndCommand();
    size_t pending = fixture->PendingChanges();
    std::string file = folder + "/every-kind.eps";
    ASSERT_EQ(HostWriteDocumentFormat(file.c_str(), kAIEPSFileFormatName), kNoErr);
    // Writing the file leaves the count of pending changes as it was.
    EXPECT_EQ(fixture->PendingChanges(), pending);

    const std::string eps = ReadFile(file);
    double own[4] = {0, 0, 0, 0}, rendered[4] = {0, 0, 0, 0};
    size_t at = eps.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos);
    sscanf(eps.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &own[0], &own[1], &own[2], &own[3]);
    ASSERT_TRUE(GsBounds(file, rendered));
    // The file's own high-resolution box must agree with what Ghostscript marks to within 0.75 pt
    // on each side.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rendered[i], own[i], 0.75) << "side " << i;
    EXPECT_GT(own[0], 6) << "neither the hidden cut layer (x 5) nor the hidden background (x 0) is printed";
    EXPECT_NE(eps.find("(CutContour)"), std::string::npos) << "the box's stroke is a CutContour separation";

    int rgb[3];
    ASSERT_TRUE(PagePixel(file, 180, 260, rgb));  // the red box
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[1], 60);
    ASSERT_TRUE(PagePixel(file, 50, 80, rgb));  // the orange circle inside its clip window
    EXPECT_GT(rgb[0], 200);
    EXPECT_GT(rgb[1], 100);
    EXPECT_LT(rgb[2], 60);
    ASSERT_TRUE(PagePixel(file, 50, 105, rgb));  // the circle outside the window is clipped away
    // A white pixel sums to 3 × 255, meaning nothing printed there.
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
    ASSERT_TRUE(PagePixel(file, 120, 165, rgb));  // the hidden triangle is not printed
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
    // the embedded picture (one half-transparent red pixel) prints over white; the linked one is missing
    EXPECT_NE(eps.find("/ImageType 1"), std::string::npos);
    ASSERT_TRUE(PagePixel(file, 334, 46, rgb));
    EXPECT_GT(rgb[0], 240);
    // Half-transparent red over white leaves green at about half of 255.
    EXPECT_NEAR(rgb[1], 128, 12);
    bool noted = false;
    // The linked picture's missing file must be named in the host's records.
    for (const std::string& line : HostRecords()) noted = noted || line.find("photo.png") != std::string::npos;
    EXPECT_TRUE(noted);

    // the same art drawn into a port in the file's own coordinates (y down)
    const AIDrawArtSuite* da = ops::DrawArtSuite();
    AIDrawArtAGMPort port{};
    ASSERT_EQ(da->CreateImagePort(400, 300, &port), kNoErr);
    AIDrawArtData data{};
    data.version = kAIDrawArtVersion;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    // Artwork (x, y) lands at pixel (x, 300 - y), so the page points checked above reappear here:
    // (180, 260) at (180, 40), (50, 80) at (50, 220), (50, 105) at (50, 195), (120, 165) at (120,
    // 135), (334, 46) at (334, 254).
    data.matrix = AIRealMatrix{1, 0, 0, -1, 0, 300};
    data.greekThreshold = 10;
    data.output = port;
    LayerId artLayer = fixture->FindLayerByTitle("Artwork");
    ASSERT_NE(artLayer, 0u);
    data.art = ArtHandle(*fixture, fixture->LayerAt(artLayer)->group);
    ASSERT_EQ(da->DrawArt(&data), kNoErr);
    uint8_t* px = nullptr;
    ASSERT_EQ(da->GetImagePortPixels(&port, &px, nullptr, nullptr), kNoErr);
    auto pixel = [&](int x, int y) { return px + ((size_t)y * 400 + x) * 4; };
    EXPECT_EQ(pixel(180, 40)[0], 255);
    EXPECT_EQ(pixel(180, 40)[1], 255);  // red box
    EXPECT_EQ(pixel(50, 220)[0], 255);  // orange inside the window
    EXPECT_EQ(pixel(50, 195)[0], 0) << "clipped away";
    EXPECT_EQ(pixel(120, 135)[0], 0) << "hidden triangle";
    EXPECT_EQ(pixel(334, 254)[0], 255) << "the embedded picture";
    // The picture's middle value shows in green here as on the printed page.
    EXPECT_NEAR(pixel(334, 254)[2], 128, 12);
    da->DestroyImagePort(&port);
}

// Path operations on clipping groups read from SVG clip-path: each content counts only as far as the clips
// around it show it (nested clips, a compound clip path under the even-odd rule, a clip path of its own
// paint, a clip that hides everything), whichever operation runs.
TEST_F(Operations, ClippingGroupsCombineOnlyWhatTheirClipsShow) {
    const double pi = std::acos(-1.0);
    // Expected areas: a half disc of radius 50; a disc of radius 30 inside a bar 20 above and
    // below its centre, 2 × (20 √(900 - 400) + 900 asin(20 / 30)); a ring between radii 40 and 15;
    // 50 by 50 squares for nested and painted; nothing for hidden.
    struct Case {
        const char* group;
        double visibleArea;  // square points
    } cases[] = {
        {"half-disc", pi * 50 * 50 / 2},
        {"bar-disc", 2 * (20 * std::sqrt(500.0) + 900 * std::asin(2.0 / 3))},
        {"nested", 50 * 50},
        {"ring-group", pi * (40 * 40 - 15 * 15)},
        {"hidden", 0},
        {"painted", 50 * 50},
    };
    const std::string path = std::string(VELOSTA_OPS_SOURCE_DIR) + "/testing/documents/clipped-art.svg";
    // Each operation runs on each group in a freshly opened copy of the document, closed again at
    // the end of the case.
    for (AIPathfinderOperation op : {kPathfinderMerge, kPathfinderTrim, kPathfinderUnite}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.group) + " op " + std::to_string((int)op));
            Document* clipped = nullptr;
            std::string error;
            ASSERT_EQ(OpenSvgDocument(path, &clipped, &error), kNoErr) << error;
            ArtId group = 0;
            // Takes the first art in pre-order whose name equals the case's group name.
            clipped->WalkPreOrder([&](ArtId id, int32_t) {
                const Art* a = clipped->ArtAt(id);
                if (!group && a->ExtraOrNull() && a->ExtraOrNull()->name == c.group) group = id;
            });
            ASSERT_NE(group, 0u);
            clipped->DeselectAll();
            clipped->SetSelectedDeep(group, true);
            AIPathfinderData data = PartsRecord(0);
            ASSERT_EQ(ops::PathfinderSuite()->operation[op](&data, nullptr), kNoErr);
            double area = 0;
            int pieces = 0;
            clipped->WalkPreOrder([&](ArtId id, int32_t) {
                const Art* a = clipped->ArtAt(id);
                const Art* parent = clipped->ArtAt(a->parent);
                bool shape = a->type == kCompoundPathArt ||
                             (a->type == kPathArt && !(parent && parent->type == kCompoundPathArt));
                // Only selected shapes count, which are the operation's results.
                if (!shape || !clipped->IsSelected(id)) return;
                ++pieces;
                area += Area(*clipped, id);
            });
            // The 0.01 added to 0.5 % of the area keeps a tolerance for the hidden group's zero
            // area.
            EXPECT_NEAR(area, c.visibleArea, c.visibleArea * 0.005 + 0.01);
            if (c.visibleArea == 0) {
                EXPECT_EQ(pieces, 0);
            }
            CloseAllDocuments();
        }
    }
}
