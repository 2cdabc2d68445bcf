// Weeding lines on a real document answered by dialog scripts: divided and spaced lines trimmed at the art,
// free lines clicked and dragged in the preview with their cursors, cancel and undo, corrupt settings, and
// the removal.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ADMImage.h"
#include "AIArt.h"
#include "AIPath.h"
#include "AIUndo.h"
#include "ArtPreparation.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "Selection.h"
#include "ToolServices.h"
#include "Units.h"
#include "Weed.h"
#include "core/HostServices.h"
#include "document/SvgFiles.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;
using hostdoc::GrayColor;
using hostdoc::OpenSvgDocument;

namespace {

constexpr int kWeedWatchdogMs = 20000;
constexpr int32_t kOK = 3, kCancel = 4, kClear = 6, kVerticalDirection = 9, kPreview = 10, kWidthOffset = 12,
                  kFree = 16, kDivide = 17, kDistance = 18, kHorizontalDivide = 20, kVerticalDivide = 22;

// The squares of weed-art.svg span x 40..100 and 140..200, y 60..120; with offsets of 10 the frame spans
// x 30..210, y 50..130.
constexpr double kFrameLeft = 30, kFrameRight = 210, kFrameBottom = 50, kFrameTop = 130;

struct Line {
    double a, b;  // start and end along the line
    double at;    // its height (horizontal) or its x (vertical)
};

Line ReadLine(AIArtHandle art, bool vertical) {
    AIPathSegment s[2]{};
    EXPECT_EQ(sAIPath->GetPathSegments(art, 0, 2, s), kNoErr);
    if (vertical) return Line{s[0].p.v, s[1].p.v, s[0].p.h};
    return Line{s[0].p.h, s[1].p.h, s[0].p.v};
}

std::vector<double> Positions(const std::vector<AIArtHandle>& lines, bool vertical) {
    std::vector<double> out;
    for (AIArtHandle art : lines) out.push_back(ReadLine(art, vertical).at);
    return out;
}

// Where a document point shows in the preview, and back: the pixel the user points at.
wxPoint PixelOf(double x, double y) {
    AIRealMatrix m{};
    MakeWeedPath2ScreenMatrix(&m);
    return wxPoint((int)(m.a * x + m.c * y + m.tx), (int)(m.b * x + m.d * y + m.ty));
}
// The document point a pixel stands for: the middle of the pixel mapped back.
AIRealPoint PointOf(const wxPoint& pixel) {
    AIRealMatrix m{};
    MakeWeedPath2ScreenMatrix(&m);
    return AIRealPoint{(AIReal)((pixel.x + 0.5 - m.tx) / m.a), (AIReal)((pixel.y + 0.5 - m.ty) / m.d)};
}

// The weeding command with its dialog answered by the script.
RunResult RunWeedTool(const Script& script) {
    RunResult run = RunWithScript(
        [] {
            WeedTool();
            return 0;
        },
        script, kWeedWatchdogMs);
    for (const std::string& f : run.failures) ADD_FAILURE() << f;
    return run;
}

class WeedTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("weed-art.svg");
        Select("a");
        Select("b");
        doc->BeginCommand("weed");
        HostClearRecords();
        g->weedWidthOffset = 10;
        g->weedHeightOffset = 10;
        g->weedType = 1;
        g->weedHorizontalDivide = 2;
        g->weedVerticalDivide = 2;
        g->weedWidthDistance = 50;
        g->weedHeightDistance = 30;
        g->weedDirection = false;
    }
    static RunResult Run(const Script& script) { return RunWeedTool(script); }
    std::vector<AIArtHandle> Children(AIArtHandle group) {
        std::vector<AIArtHandle> out;
        AIArtHandle child = nullptr;
        EXPECT_EQ(sAIArt->GetArtFirstChild(group, &child), kNoErr);
        while (child != nullptr) {
            out.push_back(child);
            EXPECT_EQ(sAIArt->GetArtSibling(child, &child), kNoErr);
        }
        return out;
    }
    // The lines while the dialog is open.
    static dialogrunner::Step ReadLines(std::vector<double>* horizontal, std::vector<double>* vertical) {
        return [=](ADMDialogRef) {
            *horizontal = Positions(CurrentWeedState().horizontalLineArts, false);
            *vertical = Positions(CurrentWeedState().verticalLineArts, true);
        };
    }
};

void ExpectPositions(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " line " << i;
}

}  // namespace

TEST_F(WeedTest, DividedAndSpacedLinesLieWhereTheSettingsPutThem) {
    struct Case {
        const char* name;
        int32_t type, across, down;
        float width, height;
        std::vector<double> horizontal, vertical;
    };
    const Case cases[] = {
        {"two by two divisions", 1, 2, 2, 50, 30, {90}, {120}},
        {"three across, four down", 1, 3, 4, 50, 30, {110, 90, 70}, {90, 150}},
        {"one division makes no line", 1, 1, 1, 50, 30, {}, {}},
        {"distances from the top and the left", 2, 2, 2, 50, 30, {100, 70}, {80, 130, 180}},
        {"a distance beyond the frame makes no line", 2, 2, 2, 200, 100, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->weedType = c.type;
        g->weedHorizontalDivide = c.across;
        g->weedVerticalDivide = c.down;
        g->weedWidthDistance = c.width;
        g->weedHeightDistance = c.height;
        std::vector<double> horizontal, vertical;
        ASSERT_TRUE(Run(Script().Do(ReadLines(&horizontal, &vertical)).Click(kCancel)).ok());
        ExpectPositions(horizontal, c.horizontal, "horizontal");
        ExpectPositions(vertical, c.vertical, "vertical");
        doc->BeginCommand("again");
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(WeedTest, OKTrimsTheLinesAtTheArtAndGroupsThemWithTheObjects) {
    const AIArtHandle a = Art("a"), b = Art("b");
    ASSERT_TRUE(Run(Script().Click(kOK)).ok());
    EXPECT_TRUE(Alerts().empty());
    const std::vector<ArtId> tagged = Tagged(kWeedTag);
    ASSERT_FALSE(tagged.empty());
    const AIArtHandle group = Handle(tagged[0]);
    ASSERT_EQ(doc->ArtAt(tagged[0])->type, kGroupArt);
    const std::vector<AIArtHandle> children = Children(group);
    // Top to bottom: the user's squares unchanged (b paints above a), the horizontal pieces, the vertical
    // line, the frame.
    ASSERT_EQ(children.size(), 2u + 3u + 1u + 1u);
    EXPECT_EQ(children[0], b);
    EXPECT_EQ(children[1], a);
    EXPECT_EQ(doc->FindTag(IdOf(a), kWeedTag), nullptr);
    AIRealRect r{};
    ASSERT_EQ(sAIArt->GetArtBounds(a, &r), kNoErr);
    EXPECT_NEAR(r.left, 40, 1e-3);
    EXPECT_NEAR(r.top, 120, 1e-3);
    // The horizontal line at 90 is cut at both squares: 30..40, 100..140, 200..210.
    const double pieces[3][2] = {{30, 40}, {100, 140}, {200, 210}};
    std::vector<Line> found;
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_NE(doc->FindTag(IdOf(children[i]), kWeedTag), nullptr);
        Line l = ReadLine(children[i], false);
        if (l.a > l.b) std::swap(l.a, l.b);
        EXPECT_NEAR(l.at, 90, 1e-3);
        found.push_back(l);
    }
    std::sort(found.begin(), found.end(), [](const Line& x, const Line& y) { return x.a < y.a; });
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(found[i].a, pieces[i][0], 0.05) << i;
        EXPECT_NEAR(found[i].b, pieces[i][1], 0.05) << i;
        for (double left : {40.0, 140.0})
            EXPECT_FALSE(found[i].a < left + 60 - 0.05 && found[i].b > left + 0.05) << "piece " << i << " crosses";
    }
    // The vertical line at 120 runs between the squares and stays whole.
    Line v = ReadLine(children[5], true);
    EXPECT_NEAR(v.at, 120, 1e-3);
    EXPECT_NEAR(std::fabs(v.a - v.b), kFrameTop - kFrameBottom, 0.05);
    // The finished frame: a stroked, unfilled closed path.
    ASSERT_EQ(sAIArt->GetArtBounds(children[6], &r), kNoErr);
    EXPECT_NEAR(r.left, kFrameLeft, 1e-3);
    EXPECT_NEAR(r.right, kFrameRight, 1e-3);
    EXPECT_NEAR(r.bottom, kFrameBottom, 1e-3);
    EXPECT_NEAR(r.top, kFrameTop, 1e-3);
    AIPathStyle style{};
    ASSERT_EQ(sAIPathStyle->GetPathStyle(children[6], &style), kNoErr);
    EXPECT_FALSE(style.fillPaint);
    EXPECT_TRUE(style.strokePaint);
    // Nothing else is left of the work: the other square and the group are all the layer holds.
    int paths = 0;
    doc->WalkPreOrder([&](ArtId id, int32_t) { paths += doc->ArtAt(id)->type == kPathArt; });
    EXPECT_EQ(paths, 7 + 1);
    int32_t stored = 0;
    ASSERT_EQ(GetIntegerPreference("WeedHorizontalDivide", &stored), kNoErr);
    EXPECT_EQ(stored, 2);
}

TEST_F(WeedTest, CancelAndUndoLeaveTheDocumentAsItWas) {
    const std::string before = SavedSvg();
    ASSERT_TRUE(Run(Script().Click(kDistance).Click(kCancel)).ok());
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Tagged(kWeedTag).empty());
    doc->BeginCommand("weed again");
    ASSERT_TRUE(Run(Script().Click(kOK)).ok());
    EXPECT_FALSE(Tagged(kWeedTag).empty());
    sAIUndo->UndoChanges();
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(WeedTest, FreeLinesAreAddedMovedAndRemovedInThePreview) {
    g->weedType = 0;
    std::vector<double> added, moved, kept, none, unused;
    double wantAdded = 0, wantMoved = 0;
    int32_t overLine = 0, inside = 0, outside = 0;
    bool loaded = false;
    wxPoint click, drop;
    Script script;
    script
        .Do(ReadLines(&none, &unused))
        // A click on empty space inside the frame adds a horizontal line through it.
        .MouseAt(kPreview, Script::Mouse::MoveUp, [&](ADMDialogRef) { return PixelOf(120, 90); })
        .ReadCursor(kPreview, &inside, &loaded)
        .MouseAt(kPreview, Script::Mouse::Down, [&](ADMDialogRef) { return click = PixelOf(120, 90); })
        .MouseAt(kPreview, Script::Mouse::Up, [&](ADMDialogRef) { return click; })
        .Do(ReadLines(&added, &unused))
        .Do([&](ADMDialogRef) { wantAdded = PointOf(click).v; })
        .MouseAt(kPreview, Script::Mouse::MoveUp, [&](ADMDialogRef) { return click; })
        .ReadCursor(kPreview, &overLine)
        // Dragged to y 110 it stays there.
        .MouseAt(kPreview, Script::Mouse::Down, [&](ADMDialogRef) { return click; })
        .MouseAt(kPreview, Script::Mouse::MoveDown, [&](ADMDialogRef) { return PixelOf(120, 100); })
        .MouseAt(kPreview, Script::Mouse::MoveDown, [&](ADMDialogRef) { return drop = PixelOf(120, 110); })
        .MouseAt(kPreview, Script::Mouse::Up, [&](ADMDialogRef) { return drop; })
        .Do(ReadLines(&moved, &unused))
        .Do([&](ADMDialogRef) { wantMoved = PointOf(drop).v; })
        // Released above the frame's top edge it goes.
        .MouseAt(kPreview, Script::Mouse::Down, [&](ADMDialogRef) { return drop; })
        .MouseAt(kPreview, Script::Mouse::MoveDown, [&](ADMDialogRef) { return PixelOf(120, 140); })
        .MouseAt(kPreview, Script::Mouse::Up, [&](ADMDialogRef) { return PixelOf(120, 140); })
        .Do(ReadLines(&kept, &unused))
        .MouseAt(kPreview, Script::Mouse::MoveUp, [&](ADMDialogRef) { return PixelOf(120, 140); })
        .ReadCursor(kPreview, &outside)
        .Click(kCancel);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NEAR(added[0], wantAdded, 1e-3);
    EXPECT_NEAR(added[0], 90, 1.0);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0], wantMoved, 1e-3);
    EXPECT_NEAR(moved[0], 110, 1.0);
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(inside, 142) << "inside the frame, adding horizontal lines";
    EXPECT_TRUE(loaded);
    EXPECT_EQ(overLine, 141) << "over a horizontal line";
    EXPECT_EQ(outside, 128);
}

TEST_F(WeedTest, FreeLinesFollowTheFrameAndClearRemovesThem) {
    // Divided lines become free lines at the first click, which adds one more (a horizontal one at 110).
    std::vector<double> horizontal, vertical, afterOffset, afterOffsetV, cleared, clearedV;
    bool free = false;
    Script script;
    script.MouseAt(kPreview, Script::Mouse::Down, [&](ADMDialogRef) { return PixelOf(60, 110); })
        .MouseAt(kPreview, Script::Mouse::Up, [&](ADMDialogRef) { return PixelOf(60, 110); })
        .ReadBool(kFree, &free)
        .Do(ReadLines(&horizontal, &vertical))
        // A width offset of 100 grows the frame to x -60..300: the free lines reach across it again.
        .SetFloat(kWidthOffset, 100)
        .Notify(kWidthOffset)
        .Do([&](ADMDialogRef) {
            for (AIArtHandle line : CurrentWeedState().horizontalLineArts) {
                const Line l = ReadLine(line, false);
                afterOffset.push_back(l.a);
                afterOffset.push_back(l.b);
            }
            afterOffsetV = Positions(CurrentWeedState().verticalLineArts, true);
        })
        .Click(kClear)
        .Do(ReadLines(&cleared, &clearedV))
        .Click(kCancel);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(free);
    EXPECT_EQ(g->weedType, 0);
    ASSERT_EQ(horizontal.size(), 2u);
    EXPECT_NEAR(horizontal[0], 90, 1e-3);
    EXPECT_NEAR(horizontal[1], 110, 1.0);
    ExpectPositions(vertical, {120}, "vertical");
    ASSERT_EQ(afterOffset.size(), 4u);
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_NEAR(afterOffset[i], -60, 1e-3);
        EXPECT_NEAR(afterOffset[i + 1], 300, 1e-3);
    }
    ExpectPositions(afterOffsetV, {120}, "vertical after the offset");
    EXPECT_TRUE(cleared.empty());
    EXPECT_TRUE(clearedV.empty());
}

TEST_F(WeedTest, AFreeLineOutsideAShrunkFrameIsDeleted) {
    g->weedWidthOffset = 100;
    std::vector<double> before, beforeH, after, afterH;
    Script script;
    int32_t cursor = 0;
    script.Click(kFree)
        .Click(kVerticalDirection)
        .MouseAt(kPreview, Script::Mouse::MoveUp, [&](ADMDialogRef) { return PixelOf(-20, 110); })
        .ReadCursor(kPreview, &cursor)
        .MouseAt(kPreview, Script::Mouse::Down, [&](ADMDialogRef) { return PixelOf(-20, 110); })
        .MouseAt(kPreview, Script::Mouse::Up, [&](ADMDialogRef) { return PixelOf(-20, 110); })
        .Do(ReadLines(&beforeH, &before))
        .SetFloat(kWidthOffset, 10)
        .Notify(kWidthOffset)
        .Do(ReadLines(&afterH, &after))
        .Click(kCancel);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(g->weedDirection);
    EXPECT_EQ(cursor, 143) << "inside the frame, adding vertical lines";
    // The divided line at x 120 of the wide frame (-60..300) and the clicked one at -20.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NEAR(before[1], -20, 1.5);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0], 120, 1e-3);
}

TEST_F(WeedTest, CorruptStoredSettingsAreBroughtIntoRange) {
    struct Case {
        const char* name;
        int32_t type;
        float distance;
        int32_t divide;
        size_t maxLines;
    };
    const Case cases[] = {
        {"a spacing of 0", 2, 0, 2, 200},
        {"a negative spacing", 2, -5, 2, 200},
        {"a spacing that is not a number", 2, NAN, 2, 200},
        {"no divisions", 1, 50, 0, 1},
        {"a type out of range is the distance type", 7, 50, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->weedType = c.type;
        g->weedWidthDistance = g->weedHeightDistance = c.distance;
        g->weedHorizontalDivide = g->weedVerticalDivide = c.divide;
        std::vector<double> horizontal, vertical;
        float distance = 0;
        ASSERT_TRUE(Run(Script().Do(ReadLines(&horizontal, &vertical)).ReadFloat(24, &distance).Click(kCancel)).ok());
        EXPECT_LE(horizontal.size() + vertical.size(), c.maxLines);
        EXPECT_GE(g->weedWidthDistance, kWeedMinDistance);
        EXPECT_NEAR(distance, g->weedWidthDistance, 0.01) << "the field shows the stored distance";
        EXPECT_GE(g->weedHorizontalDivide, 1);
        EXPECT_TRUE(g->weedType >= 0 && g->weedType <= 2);
        doc->BeginCommand("again");
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(WeedTest, RemoveLeavesTheUsersObjectsInTheirOrder) {
    ASSERT_TRUE(Run(Script().Click(kOK)).ok());
    const std::string layer = "art";
    doc->BeginCommand("remove");
    WeedRemove();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(Tagged(kWeedTag).empty());
    std::vector<std::string> names;
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = doc->ArtAt(id);
        if (art->type == kPathArt) names.push_back(NameOf(Handle(id)));
        AIArtHandle parent = nullptr;
        sAIArt->GetArtParent(Handle(id), &parent);
        if (art->type == kGroupArt && parent != nullptr) ADD_FAILURE() << "a group is left";
    });
    EXPECT_EQ(names, (std::vector<std::string>{"other", "b", "a"}));
    // Undo brings the finished layout back.
    sAIUndo->UndoChanges();
    EXPECT_FALSE(Tagged(kWeedTag).empty());
}

// A weeding layout in the document, but only another object selected: the message says that the selection holds
// no weeding lines (it asks nothing: OK is its one button), and the layout stays.
TEST_F(WeedTest, RemoveWithoutWeedingLinesSelectedSaysSoAndChangesNothing) {
    ASSERT_TRUE(Run(Script().Click(kOK)).ok());
    ASSERT_FALSE(Tagged(kWeedTag).empty());
    doc->EndCommand();
    doc->DeselectAll();
    Select("other");
    const std::string before = SavedSvg();
    std::string shown;
    doc->BeginCommand("remove");
    RunResult run = RunWithScript(
        [] {
            WeedRemove();
            return 0;
        },
        Script().ReadText(2, &shown).Click(1), kWeedWatchdogMs);
    ASSERT_TRUE(run.ok());
    EXPECT_NE(shown.find("The selection holds no weeding lines."), std::string::npos) << shown;
    EXPECT_EQ(shown.find('?'), std::string::npos) << "a statement, not a question: " << shown;
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_FALSE(Tagged(kWeedTag).empty());
}

TEST_F(WeedTest, ThePreviewShowsTheFrameAndTheLines) {
    ADMImageRef image = nullptr;
    wxImage pixels;
    wxPoint onLine, between;
    Script script;
    script
        .Do([&](ADMDialogRef d) {
            ADMRect r{};
            dialogrunner::S().item->GetLocalRect(dialogrunner::S().dialog->GetItem(d, kPreview), &r);
            image = dialogrunner::S().image->Create(r.right - r.left, r.bottom - r.top);
            onLine = PixelOf(120, 55);
            between = PixelOf(110, 55);
        })
        .Do([&](ADMDialogRef d) {
            ADMItemRef item = dialogrunner::S().dialog->GetItem(d, kPreview);
            ADMDrawerRef drawer = dialogrunner::S().image->BeginADMDrawer(image);
            dialogrunner::S().item->GetDrawProc(item)(item, drawer);
            dialogrunner::S().image->EndADMDrawer(image);
            pixels = dialogrunner::PixelsOf(image);
        })
        .Click(kCancel);
    ASSERT_TRUE(Run(script).ok());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(pixels.IsOk());
    EXPECT_TRUE(Alerts().empty());
    auto grey = [&](const wxPoint& p) {
        return (int)pixels.GetRed(p.x, p.y) + pixels.GetGreen(p.x, p.y) + pixels.GetBlue(p.x, p.y);
    };
    // The vertical line shows darker than the empty space beside it, below the squares.
    EXPECT_LT(grey(onLine), grey(between));
    dialogrunner::S().image->Destroy(image);
}

TEST_F(WeedTest, AStrokedObjectIsAskedAboutOnceAndARefusalChangesNothing) {
    for (const char* name : {"a", "b"}) {
        hostdoc::Art& art = doc->TouchArt(Id(name));
        AIPathStyle& stroked = art.style.Edit();
        stroked.strokePaint = true;
        stroked.stroke.color = GrayColor(1);
        stroked.stroke.width = 1;
    }
    doc->BeginCommand("weed");
    const std::string before = SavedSvg();
    std::string refused, accepted;
    ASSERT_TRUE(Run(Script().ReadText(3, &refused).Click(2)).ok());
    EXPECT_FALSE(refused.empty());
    EXPECT_EQ(SavedSvg(), before);
    // Confirmed, the caution does not come again for the second stroked object: the weeding dialog opens.
    doc->BeginCommand("weed again");
    std::vector<double> horizontal, vertical;
    ASSERT_TRUE(
        Run(Script().ReadText(3, &accepted).Click(1).Do(ReadLines(&horizontal, &vertical)).Click(kCancel)).ok());
    EXPECT_EQ(accepted, refused);
    EXPECT_EQ(horizontal.size(), 1u);
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Alerts().empty());
}

// Divided lines at the default margins (5 mm, whose sums do not come out exact) over layouts drawn at
// random from a fixed seed, plus the layout of a user's report: after OK each of the n - 1 lines of n
// divisions is there in pieces that run from the frame's edge to the objects and between them, at its
// place; none lies on the frame's edge, and none is lost in a margin.
class WeedDivideTest : public ArtworkTest {
protected:
    struct Box {
        double x, y, w, h;  // SVG pixels, y down
    };
    struct Layout {
        std::vector<Box> boxes;
        int32_t across, down;
    };
    void SetUp() override {
        ArtworkTest::SetUp();
        char folder[] = "/tmp/velosta-weed-divide-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override {
        ArtworkTest::TearDown();
        unlink((dir + "/layout.svg").c_str());
        rmdir(dir.c_str());
    }
    static std::string SvgOf(const Layout& layout) {
        static const char* const fills[] = {"#1d6fb8", "#e8412c", "#2ca05a", "#000000"};
        std::string svg =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
            "width=\"800\" height=\"600\">\n  <g inkscape:groupmode=\"layer\" id=\"art\" inkscape:label=\"Art\">\n";
        char line[256];
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            const Box& b = layout.boxes[i];
            std::snprintf(line, sizeof line,
                          "    <rect id=\"r%zu\" x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" height=\"%.3f\" fill=\"%s\"/>\n",
                          i, b.x, b.y, b.w, b.h, fills[i % 4]);
            svg += line;
        }
        return svg + "  </g>\n</svg>\n";
    }
    // A piece of a line after the trim: where it lies across and its length.
    struct Piece {
        bool vertical;
        double at, length;
    };
    // Runs the tool on the layout with the division counts typed into the dialog and OK, and checks the
    // lines it leaves in the document.
    void Check(const Layout& layout) {
        const std::string svg = SvgOf(layout);
        SCOPED_TRACE(std::to_string(layout.across) + " across, " + std::to_string(layout.down) + " down:\n" + svg);
        hostdoc::CloseAllDocuments();
        { std::ofstream(dir + "/layout.svg") << svg; }
        std::string error;
        ASSERT_EQ(OpenSvgDocument(dir + "/layout.svg", &doc, &error), kNoErr) << error;
        std::vector<AIRealRect> objects;
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            const std::string name = "r" + std::to_string(i);
            Select(name);
            AIRealRect r{};
            ASSERT_EQ(sAIArt->GetArtBounds(Art(name), &r), kNoErr);
            objects.push_back(r);
        }
        doc->BeginCommand("weed");
        ASSERT_TRUE(RunWeedTool(Script()
                                    .Click(kDivide)
                                    .SetInt(kHorizontalDivide, layout.across)
                                    .Notify(kHorizontalDivide)
                                    .SetInt(kVerticalDivide, layout.down)
                                    .Notify(kVerticalDivide)
                                    .Click(kOK))
                        .ok());
        ASSERT_TRUE(Alerts().empty());
        const std::vector<ArtId> tagged = Tagged(kWeedTag);
        ASSERT_FALSE(tagged.empty());
        ASSERT_EQ(doc->ArtAt(tagged[0])->type, kGroupArt);
        std::vector<AIArtHandle> children;
        AIArtHandle child = nullptr;
        ASSERT_EQ(sAIArt->GetArtFirstChild(Handle(tagged[0]), &child), kNoErr);
        while (child != nullptr) {
            children.push_back(child);
            ASSERT_EQ(sAIArt->GetArtSibling(child, &child), kNoErr);
        }
        // Top to bottom: the user's objects, the line pieces, the frame.
        ASSERT_GE(children.size(), layout.boxes.size() + 1);
        // The frame, at the bottom of the group: the objects' bounds grown by the default margins.
        AIRealRect frame{};
        ASSERT_EQ(sAIArt->GetArtBounds(children.back(), &frame), kNoErr);
        const double margin = MillimetresToPoints(5);
        AIRealRect all = objects[0];
        for (const AIRealRect& r : objects) {
            all.left = std::min(all.left, r.left);
            all.right = std::max(all.right, r.right);
            all.bottom = std::min(all.bottom, r.bottom);
            all.top = std::max(all.top, r.top);
        }
        EXPECT_NEAR(frame.left, all.left - margin, 1e-3);
        EXPECT_NEAR(frame.right, all.right + margin, 1e-3);
        EXPECT_NEAR(frame.bottom, all.bottom - margin, 1e-3);
        EXPECT_NEAR(frame.top, all.top + margin, 1e-3);
        // The line pieces between the user's objects and the frame.
        std::vector<Piece> pieces;
        for (size_t i = layout.boxes.size(); i + 1 < children.size(); ++i) {
            int16_t count = 0;
            ASSERT_EQ(sAIPath->GetPathSegmentCount(children[i], &count), kNoErr);
            ASSERT_GE(count, 2);
            std::vector<AIPathSegment> s((size_t)count);
            ASSERT_EQ(sAIPath->GetPathSegments(children[i], 0, count, s.data()), kNoErr);
            Piece piece{s[0].p.v != s[1].p.v, 0, 0};
            piece.at = piece.vertical ? s[0].p.h : s[0].p.v;
            for (size_t k = 1; k < s.size(); ++k) {
                EXPECT_NEAR(piece.vertical ? s[k].p.h : s[k].p.v, piece.at, 1e-3) << "a straight piece";
                piece.length += std::hypot(s[k].p.h - s[k - 1].p.h, s[k].p.v - s[k - 1].p.v);
            }
            pieces.push_back(piece);
        }
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(vertical ? "vertical lines" : "horizontal lines");
            const int32_t n = vertical ? layout.across : layout.down;
            const double from = vertical ? frame.left : frame.top, to = vertical ? frame.right : frame.bottom;
            const double across = vertical ? frame.top - frame.bottom : frame.right - frame.left;
            // Pieces by the line they belong to.
            std::vector<double> length((size_t)std::max(n - 1, 0), 0.0);
            std::vector<int> found(length.size(), 0);
            for (const Piece& p : pieces) {
                if (p.vertical != vertical) continue;
                EXPECT_FALSE(std::fabs(p.at - from) < 0.01 || std::fabs(p.at - to) < 0.01)
                    << "a line on the frame's edge at " << p.at;
                const double k = (p.at - from) / (to - from) * n;
                const long line = std::lround(k);
                if (line < 1 || line > n - 1 || std::fabs(p.at - (from + (to - from) * line / n)) > 0.02) {
                    ADD_FAILURE() << "a line off the divisions at " << p.at;
                    continue;
                }
                length[(size_t)line - 1] += p.length;
                ++found[(size_t)line - 1];
            }
            for (int32_t line = 1; line < n; ++line) {
                const double at = from + (to - from) * line / n;
                // What the objects hide of the line: the union of their spans across it.
                std::vector<std::pair<double, double>> spans;
                bool alongAnEdge = false;
                for (const AIRealRect& r : objects) {
                    const double low = vertical ? r.left : r.bottom, high = vertical ? r.right : r.top;
                    alongAnEdge = alongAnEdge || std::fabs(at - low) < 0.05 || std::fabs(at - high) < 0.05;
                    if (at > low && at < high)
                        spans.emplace_back(vertical ? r.bottom : r.left, vertical ? r.top : r.right);
                }
                if (alongAnEdge) continue;  // a line along an object's edge may be cut there or not
                std::sort(spans.begin(), spans.end());
                double hidden = 0, reach = -INFINITY;
                for (const auto& [a, b] : spans) {
                    if (b <= reach) continue;
                    hidden += b - std::max(a, reach);
                    reach = b;
                }
                EXPECT_GT(found[(size_t)line - 1], 0) << "line " << line << " at " << at << " is lost";
                EXPECT_NEAR(length[(size_t)line - 1], across - hidden, 0.02 * (1 + spans.size()))
                    << "line " << line << " at " << at;
            }
        }
    }
    std::string dir;
};

TEST_F(WeedDivideTest, EveryDivisionMakesOneLineAtItsPlaceAfterOK) {
    ASSERT_FLOAT_EQ(g->weedWidthOffset, (float)MillimetresToPoints(5)) << "the default margins";
    ASSERT_FLOAT_EQ(g->weedHeightOffset, (float)MillimetresToPoints(5));
    // The report: the lowest horizontal line of 7 and of 8 divisions lies in the bottom margin, under both
    // rectangles.
    const std::vector<Box> reported = {{50, 50, 100, 60}, {200, 80, 50, 50}};
    Check({reported, 1, 7});
    Check({reported, 1, 8});
    // Layouts at random, reproducible from the seed: one to three rectangles anywhere on the page, counts
    // mostly small, some up to the dialog's limit.
    std::mt19937 random(0x5eed66);
    auto uniform = [&](double low, double high) { return low + (high - low) * (random() / 4294967296.0); };
    auto count = [&] { return (int32_t)(random() % 10 < 7 ? 1 + random() % 12 : 13 + random() % 88); };
    for (int trial = 0; trial < 30 && !HasFatalFailure(); ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        Layout layout;
        const int boxes = 1 + (int)(random() % 3);
        for (int i = 0; i < boxes; ++i)
            layout.boxes.push_back({uniform(10, 600), uniform(10, 450), uniform(3, 180), uniform(3, 140)});
        layout.across = count();
        layout.down = count();
        Check(layout);
    }
}

// The preparation that the shadow and weeding tools share: plug-in art that the host leaves as it was when
// asked to expand it ends the expansion instead of asking for ever; the host's own expansion turns the live
// shadow into its result.
class ToolPreparation : public ArtworkTest {};

TEST_F(ToolPreparation, PlugInArtThatDoesNotExpandEndsTheExpansion) {
    Open("every-kind.svg");
    Select("live");
    static AIExpandSuite stuck = {[](AIArtHandle, ASInt32, ASInt32) -> ASErr { return kNoErr; }};
    AIExpandSuite* saved = sAIExpand;
    sAIExpand = &stuck;
    int64_t found = 0;
    const int32_t counted = ExpandPluginArt(true, &found);
    const int32_t stuckResult = ExpandSelectionToPaths();
    const int64_t stuckPaths = GetSelectedPathCount();
    sAIExpand = saved;
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(found, 1) << "the live shadow stays plug-in art at every pass";
    EXPECT_EQ(stuckResult, 0);
    EXPECT_EQ(stuckPaths, 0) << "nothing became a path";
    EXPECT_EQ(ExpandSelectionToPaths(), 0);
    EXPECT_EQ(GetSelectedPathCount(), 1) << "the shadow's result";
    EXPECT_TRUE(Alerts().empty());
}
