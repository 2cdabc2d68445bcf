// Services of the design tools and the plotting dialogs that the artwork model calls: register-mark
// recognition in the plot lists, the null-path clean-up, the layout sizes and the tile bounds.
#include <algorithm>
#include <cstring>

#include "AIArt.h"
#include "ArtworkFixture.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotLists.h"
#include "Selection.h"
#include "TestSettings.h"
#include "ToolServices.h"

using hostdoc::ArtId;

namespace {

// Paths with tags filed as records of one layer entry, as the collection leaves them.
class Marks : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        NewDocument();
        layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
        UsePlotter("<kRZSeries>");
        UseCommandLanguage("<TPL-IIc>");
        g->separation = 1;
    }
    void TearDown() override {
        g->layerList = nullptr;
        g->layerCount = 0;
        ArtworkTest::TearDown();
    }
    ArtId Tagged(const std::vector<AIPathSegment>& segments, const char* tag, const char* value) {
        ArtId id = AddPath(*doc, layerGroup, segments, false, false, true);
        doc->SetTag(id, tag, "string", value);
        records.push_back(PathInfo{Handle(id), nullptr, {}, false, 0, 0, 1});
        entry.pathInfo = records.data();
        entry.pathCount = (int32_t)records.size();
        g->layerList = &entry;
        g->layerCount = 1;
        return id;
    }
    // An L mark with its corner at (x, y).
    ArtId LMark(double x, double y, const char* value = "") {
        return Tagged(Corners({{(AIReal)x, (AIReal)(y + 10)}, {(AIReal)x, (AIReal)y}, {(AIReal)(x + 10), (AIReal)y}}),
                      "TolvarVelostaTomboTag", value);
    }
    ArtId Bar(double y, const char* value) {
        return Tagged(Corners({{0, (AIReal)y}, {5, (AIReal)y}}), "TolvarVelostaTomboIDTag", value);
    }
    ArtId layerGroup = 0;
    LayerTableFormat entry{};
    std::vector<PathInfo> records;
};

}  // namespace

TEST_F(Marks, FourLMarksGiveTheirRectangleFiveTooManyThreeNone) {
    LMark(0, 0);
    LMark(100, 0);
    LMark(0, 50);
    AIRealRect rect{};
    int32_t size = -1;
    EXPECT_EQ(GetTomboBoundsAndSize(&rect, &size), kTomboNotFoundErr);
    LMark(100, 50);
    ASSERT_EQ(GetTomboBoundsAndSize(&rect, &size), 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 0);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(size, 4) << "10 pt wide: 3.5 mm, rounded";
    EXPECT_TRUE(g->tomboFound) << "no square or circle marks";
    LMark(50, 25);
    EXPECT_EQ(GetTagTomboBoundsAndSize(&rect, &size), kTooManyTomboErr);
    EXPECT_TRUE(IsTomboArt(Handle(records[0].art == nullptr ? 0 : IdOf(records[0].art)), false));
    ArtId plain = AddPath(*doc, layerGroup, Corners({{0, 0}, {1, 1}}), false, false, true);
    EXPECT_FALSE(IsTomboArt(Handle(plain), false));
}

TEST_F(Marks, PatternIDAndOrientationFromTheBars) {
    char text[31] = "";
    EXPECT_FALSE(GetTomboPatternIDText(text, sizeof text));
    EXPECT_EQ(GetTurnStateOfPatternTombo(), 0);
    Bar(40, "");  // the triangle: never an ID or an angle
    Bar(30, "1234_90");
    Bar(10, "1234_180");  // the lowest row
    Bar(10, "1234_270");  // as low: the first found stays
    ASSERT_TRUE(GetTomboPatternIDText(text, sizeof text));
    EXPECT_STREQ(text, "1234");
    g->turnAngle = 270;
    EXPECT_EQ(GetTurnStateOfPatternTombo(), (180 + 270) % 360);
    // An ID longer than the caller's buffer is not taken (it used to run past the buffer).
    records.clear();
    std::string longID(40, '7');
    Bar(5, (longID + "_0").c_str());
    char small[31] = "";
    EXPECT_FALSE(GetTomboPatternIDText(small, sizeof small));
    // A negative angle in a tag still gives a direction in 0..359.
    records.clear();
    Bar(5, "12_-90");
    g->turnAngle = 0;
    EXPECT_EQ(GetTurnStateOfPatternTombo(), 270);
    g->turnAngle = 90;
    EXPECT_EQ(GetTurnStateOfPatternTombo(), 0);
}

TEST_F(ArtworkTest, NullPathsGoOtherUnpaintedArtStays) {
    NewDocument();
    ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    ArtId bare = AddPath(*doc, layerGroup, Corners({{0, 0}, {10, 0}, {10, 10}}), true, false, false);
    ArtId clip = AddPath(*doc, layerGroup, Corners({{0, 0}, {10, 0}, {10, 10}}), true, false, false);
    AIPathStyle clipStyle = doc->GetStyle(clip);
    clipStyle.clip = true;
    doc->SetStyle(clip, clipStyle);
    ArtId painted = AddPath(*doc, layerGroup, Corners({{0, 0}, {10, 0}, {10, 10}}), true, true, false);
    ArtId compound = 0;
    ASSERT_EQ(doc->NewArt(kCompoundPathArt, kPlaceInsideOnTop, layerGroup, &compound), kNoErr);
    AddPath(*doc, compound, Corners({{0, 0}, {5, 0}, {5, 5}}), true, false, false);
    ArtId unselected = AddPath(*doc, layerGroup, Corners({{0, 0}, {1, 0}, {1, 1}}), true, false, false);
    EXPECT_EQ(DeleteNullPath(), 0) << "an empty selection";
    EXPECT_NE(doc->ArtAt(bare), nullptr);
    for (ArtId id : {bare, clip, painted}) doc->SetSelectedDeep(id, true);
    ASSERT_EQ(DeleteNullPath(), 0);
    EXPECT_EQ(doc->ArtAt(bare), nullptr);
    EXPECT_NE(doc->ArtAt(clip), nullptr);
    EXPECT_NE(doc->ArtAt(painted), nullptr);
    EXPECT_NE(doc->ArtAt(compound), nullptr);
    EXPECT_NE(doc->ArtAt(unselected), nullptr);
}

// Art picked inside plug-in art is in the host's selected set; the clean-up takes it out (its parent or its
// grandparent is the plug-in art) and keeps what lies outside plug-in art.
TEST_F(ArtworkTest, ArtPickedInsidePluginArtLeavesTheSelection) {
    NewDocument();
    ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    ArtId plugin = 0;
    ASSERT_EQ(doc->NewArt(kPluginArt, kPlaceInsideOnTop, layerGroup, &plugin), kNoErr);
    const ArtId edit = doc->ArtAt(plugin)->ExtraOrNull()->editGroup;
    ASSERT_NE(edit, 0u);
    ArtId near = AddPath(*doc, edit, Corners({{0, 0}, {10, 0}, {10, 10}}), true, true, false);
    ArtId outside = AddPath(*doc, layerGroup, Corners({{20, 0}, {30, 0}, {30, 10}}), true, true, false);
    ArtId beside = AddPath(*doc, layerGroup, Corners({{40, 0}, {50, 0}, {50, 10}}), true, true, false);
    doc->SetSelectedDeep(near, true);
    doc->SetSelectedDeep(outside, true);
    std::vector<AIArtHandle> selected;
    ASSERT_EQ(GetSelectedArtVector(&selected), 0);
    EXPECT_NE(std::find(selected.begin(), selected.end(), Handle(near)), selected.end())
        << "the host lists art picked inside plug-in art";
    ASSERT_EQ(DeselectPluginArtInside(), 0);
    EXPECT_FALSE(doc->IsSelected(near));
    EXPECT_FALSE(doc->IsSelected(edit));
    EXPECT_TRUE(doc->IsSelected(outside));
    EXPECT_FALSE(doc->IsSelected(beside));
    ASSERT_EQ(GetSelectedArtVector(&selected), 0);
    EXPECT_EQ(selected, std::vector<AIArtHandle>{Handle(outside)});
    // Deselecting the plug-in art deselects what was picked inside it.
    doc->SetSelectedDeep(near, true);
    doc->SetSelectedDeep(plugin, false);
    EXPECT_FALSE(doc->IsSelected(near));
}

TEST_F(ArtworkTest, LayoutSizesOfCopiesGapsAndFrame) {
    g->repeatCountH = 3;
    g->repeatCountV = 2;
    g->horizontalSpace = 10;
    g->verticalSpace = 4;
    g->frame = true;
    g->frameMarginWidth = 5;
    g->frameMarginHeight = 2;
    struct Case {
        int16_t kind;
        float value, expected;
    } cases[] = {
        {2, 100, 3 * 110 - 10 + 2 * 5 * 3},  // one copy's width to the whole width
        {0, 3 * 110 - 10 + 2 * 5 * 3, 100},  // and back
        {3, 50, 2 * 54 - 4 + 2 * 2 * 2},    {1, 2 * 54 - 4 + 2 * 2 * 2, 50}, {7, 42, 42},
    };
    for (const Case& c : cases) EXPECT_NEAR(ConvertSize(c.kind, c.value), c.expected, 1e-3) << c.kind;
    // Typing a width scales by it; a chain keeps the proportions.
    g->originalWidth = 200;
    g->originalHeight = 100;
    g->scaleX = g->scaleY = 100;
    g->chainLock = 0;  // linked
    g->chainRatio = 1;
    g->objectWidth = ConvertSize(2, 100);
    CalcObjectSize(26);
    EXPECT_NEAR(g->scaleX, 50, 1e-3);
    EXPECT_NEAR(g->scaleY, 50, 1e-3);
    EXPECT_NEAR(g->objectHeight, ConvertSize(3, 50), 1e-3);
    EXPECT_EQ(g->currentTile, -1);
}

TEST_F(ArtworkTest, TileMarksAndTileBounds) {
    // An identity preview: sheet and path lengths agree.
    g->screenMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
    g->sheetMatrix = AIRealMatrix{1, 0, 0, 1, 0, 0};
    g->tilMarkSize = 10;
    const AIRealRect none{0, 0, 0, 0};
    EXPECT_FALSE(HaveTileMark(&none));
    struct Case {
        AIRealRect mark, square;
    } cases[] = {
        {{0, 0, 5, 5}, {0, 10, 10, 0}},          // towards right and up
        {{100, 50, 90, 40}, {90, 50, 100, 40}},  // towards left and down
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(HaveTileMark(&c.mark));
        AIRealRect square = c.mark;
        GetTileMarkRect(&square, &square);  // in and out may be the same
        EXPECT_EQ(square.left, c.square.left);
        EXPECT_EQ(square.top, c.square.top);
        EXPECT_EQ(square.right, c.square.right);
        EXPECT_EQ(square.bottom, c.square.bottom);
    }
    TileTableFormat tiles[2]{};
    tiles[0].tileRect = AIRealRect{0, 50, 100, 0};
    tiles[0].tileMarkRect[0] = AIRealRect{100, 50, 90, 40};
    tiles[0].tileMarkRect[1] = AIRealRect{-5, 0, 5, 10};
    tiles[0].output = tiles[1].output = true;
    tiles[1].tileRect = AIRealRect{0, 70, 80, 0};
    g->tileList = tiles;
    g->tileCount = 2;
    g->tilMark = true;
    AIRealRect bounds;
    GetTileBounds(0, &bounds);
    EXPECT_EQ(bounds.left, -5);
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(bounds.bottom, 0);
    // Two tiles stacked in the feed direction: as wide as the wider, as high as both.
    g->separation = 2;
    g->currentTile = -1;
    tiles[0].tileMarkRect[1] = none;
    AIRealRect plot;
    GetPlotArtBounds(&plot);
    EXPECT_EQ(plot.left, 0);
    EXPECT_EQ(plot.bottom, 0);
    EXPECT_EQ(plot.right, 100);
    EXPECT_EQ(plot.top, 120);
    g->tileList = nullptr;
    g->tileCount = 0;
}
