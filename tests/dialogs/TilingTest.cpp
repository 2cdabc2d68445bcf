// The tile separation on documents of the stand-in host: art cut along the tile frames by the host's knife
// into one group per tile, the tile list, its errors, the layers left as they were, and the undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AIArt.h"
#include "AILayer.h"
#include "AITag.h"
#include "AIUndo.h"
#include "ArtworkFixture.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutSize.h"
#include "Matrices.h"
#include "PlotDialogModel.h"
#include "PlotLists.h"
#include "Progress.h"
#include "Tiling.h"
#include "core/HostServices.h"
#include "document/DocumentSuites.h"

namespace {

float Mm(double mm) { return (float)(mm * 72 / 25.4); }

class Tiling : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        InitializeGlobalForPlotDlg();
        g->openPath = g->lineWidth = g->otherCheck = false;
        g->leftBottomOrigin = true;
        g->frame = false;
        g->repeatCountH = g->repeatCountV = 1;
        g->horizontalSpace = g->verticalSpace = 0;
        g->layoutOriginX = g->layoutOriginY = 0;
        g->scaleX = g->scaleY = 100;
        g->tilBuildOrder = 0;  // from the left-bottom origin: tiles grow to the right and upwards
        g->tilOverlap = Mm(5);
        for (int k = 0; k < kTileLineCount; ++k) g->tileLineX[k] = g->tileLineY[k] = 100000.0f + k;
    }
    void TearDown() override {
        DisposePathHandle();
        ArtworkTest::TearDown();
    }
    // The plot dialog's state at the tile make button: paths collected, the layout shown on the layer list.
    void Collect() {
        ASSERT_EQ(MakePathSet(), 0);
        g->separation = 1;
        g->plotDlgMode = 2;
        CalcObjectSize(0);
        ASSERT_EQ(MakeLayoutMatrices(), 0);
    }
    static double Width(AIArtHandle art) {
        AIRealRect b{};
        EXPECT_EQ(sAIArt->GetArtBounds(art, &b), kNoErr);
        return b.right - b.left;
    }
    std::vector<double> TileWidths(int16_t index) const {
        std::vector<double> widths;
        for (int32_t k = 0; k < g->tileList[index].pathCount; ++k)
            widths.push_back(Width(g->tileList[index].pathInfo[k].art));
        std::sort(widths.begin(), widths.end());
        return widths;
    }
    // Whether every layer of the document is editable and none carries the separation's tag.
    static bool LayersAsBefore() {
        int32_t count = 0;
        sAILayer->CountLayers(&count);
        for (int32_t i = 0; i < count; ++i) {
            AILayerHandle layer = nullptr;
            sAILayer->GetNthLayer(i, &layer);
            ASBoolean editable = false;
            sAILayer->GetLayerEditable(layer, &editable);
            AIArtHandle group = nullptr;
            sAIArt->GetFirstArtOfLayer(layer, &group);
            char type[32] = "";
            if (!editable || sAITag->GetTagType(group, kTileTag, type, (int32_t)sizeof type) == kNoErr) return false;
        }
        return true;
    }
    static int32_t LayerCount() {
        int32_t count = 0;
        sAILayer->CountLayers(&count);
        return count;
    }
};

TEST_F(Tiling, ARectangleAcrossALineIsCutIntoBothTiles) {
    Open("tile-cut.svg");
    Collect();
    const int32_t layers = LayerCount();
    g->tileLineX[0] = Mm(20);  // across the rectangle, 10 mm into it
    // A person presses Make Tiles well after the collection: the progress's pace is due again by then.
    std::this_thread::sleep_for(ProgressPace::kInterval);
    ASSERT_EQ(SeparateTileImage(), 0);
    // The collection closed its progress bar; the tile records open none of their own.
    EXPECT_FALSE(HostProgressOpen());

    // Two tiles, largest number first; the left one reaches 5 mm over the line.
    ASSERT_EQ(g->tileCount, 2);
    EXPECT_EQ(g->tileList[0].tileNumber, 2);
    EXPECT_EQ(g->tileList[1].tileNumber, 1);
    EXPECT_STREQ(g->tileList[0].title, "Tile 2");
    EXPECT_STREQ(g->tileList[1].title, "Tile 1");
    for (int16_t i = 0; i < 2; ++i) EXPECT_TRUE(g->tileList[i].output);
    const std::vector<double> left = TileWidths(1), right = TileWidths(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NEAR(left[0], Mm(25), 0.01) << "the rectangle up to the overlap's end";
    ASSERT_EQ(right.size(), 2u);
    EXPECT_NEAR(right[0], Mm(10), 0.01) << "the square, whole";
    EXPECT_NEAR(right[1], Mm(20), 0.01) << "the rectangle from the line on";
    // The tile's rectangle is its frame on the document: the left tile from the art's left edge 25 mm on.
    AIRealRect art{};
    GetPlotArtBounds(&art);
    EXPECT_NEAR(g->tileList[1].tileRect.left, art.left, 0.01);
    EXPECT_NEAR(g->tileList[1].tileRect.right - g->tileList[1].tileRect.left, Mm(25), 0.01);
    EXPECT_NEAR(g->tileList[0].tileRect.right - g->tileList[0].tileRect.left, Mm(40), 0.01);

    // The document's layers are unlocked again; only the tile work layer is new.
    EXPECT_TRUE(LayersAsBefore());
    EXPECT_EQ(LayerCount(), layers + 1);
    EXPECT_NE(g->tileWorkLayer, nullptr);
    EXPECT_FALSE(g->tileImageSeparated);

    // Making them again starts from a fresh list.
    ASSERT_EQ(SeparateTileImage(), 0);
    EXPECT_EQ(g->tileCount, 2);
    EXPECT_EQ(LayerCount(), layers + 1);
}

TEST_F(Tiling, TheTileTitleIsFilledWithinItsFieldAndNeverUsedAsAFormat) {
    LanguageEntry* entry = nullptr;
    for (int32_t i = 0; i < g->languageCount; ++i)
        if (std::strcmp(g->languageTable[i].tag, "<kTileIDText>") == 0) entry = &g->languageTable[i];
    ASSERT_NE(entry, nullptr);
    const std::string saved = entry->text;
    const std::string longText = std::string(150, 'T') + " %d";
    struct Case {
        std::string text, first;  // the language text and the title of tile 1
    } cases[] = {
        {"%s %n Tile %d %x", "%s %n Tile 1 %x"},
        {"100%% tile %d", "100% tile 1"},
        {longText, std::string(100, 'T')},
    };
    Open("tile-cut.svg");
    Collect();
    g->tileLineX[0] = Mm(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::snprintf(entry->text, sizeof entry->text, "%s", c.text.c_str());
        ASSERT_EQ(SeparateTileImage(), 0);
        ASSERT_EQ(g->tileCount, 2);
        EXPECT_EQ(std::string(g->tileList[1].title), c.first);
    }
    std::snprintf(entry->text, sizeof entry->text, "%s", saved.c_str());
}

TEST_F(Tiling, AnOpenPathOrNothingInUseMakesNoTiles) {
    Open("tile-cut.svg");
    AddPath(*doc, doc->LayerAt(doc->NthLayer(0))->group, Corners({{30, 30}, {80, 40}}), false, false, true);
    Collect();
    const int32_t layers = LayerCount();
    g->tileLineX[0] = Mm(20);
    EXPECT_EQ(SeparateTileImage(), kTilingErr);
    EXPECT_EQ(g->tileCount, 0);
    EXPECT_EQ(g->tileList, nullptr);
    EXPECT_EQ(g->tileWorkLayer, nullptr);
    EXPECT_TRUE(LayersAsBefore());
    EXPECT_EQ(LayerCount(), layers);
    DisposePathHandle();

    // No entry in use: no tile is touched.
    Open("tile-cut.svg");
    Collect();
    for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = false;
    EXPECT_EQ(SeparateTileImage(), kTilingDataNotFoundErr);
    EXPECT_EQ(g->tileCount, 0);
    EXPECT_EQ(g->tileWorkLayer, nullptr);
    EXPECT_TRUE(LayersAsBefore());
}

TEST_F(Tiling, ArtInANotchBelongsToNoTileOfThatFrame) {
    // 2 x 2 tiles: the second column's first-row frame leaves out the square where the diagonal tiles
    // overlap; a path lying wholly in it is not inside that frame, one beside it is.
    Open("tile-cut.svg");
    Collect();
    g->tileLineX[0] = Mm(20);
    g->tileLineY[0] = Mm(10);
    TileFrameInfo frame{};
    TileMarkInfo marks{};
    GetTileFrame(0, -1, &frame, &marks);
    ASSERT_EQ(TileFrameCornerCount(), 1);
    auto square = [&](double x, double y) {
        // A 2 mm square at sheet millimetres (x, y), made on the document.
        AIRealPoint a{(AIReal)Mm(x), (AIReal)Mm(y)}, b{(AIReal)Mm(x + 2), (AIReal)Mm(y + 2)};
        Sheet2PathPoint(&a, &a);
        Sheet2PathPoint(&b, &b);
        return Handle(AddPath(*doc, doc->LayerAt(doc->NthLayer(0))->group,
                              Corners({{a.h, a.v}, {b.h, a.v}, {b.h, b.v}, {a.h, b.v}}), true, false, true));
    };
    EXPECT_FALSE(IsInsidePath(square(21, 11), &frame)) << "in the notch";
    EXPECT_TRUE(IsInsidePath(square(30, 11), &frame)) << "in the overlap strip beside it";
    EXPECT_TRUE(IsInsidePath(square(21, 3), &frame)) << "below the notch";
    EXPECT_FALSE(IsInsidePath(square(10, 3), &frame)) << "in the first column";
}

TEST_F(Tiling, UndoTakesTheSeparationBack) {
    Open("tile-cut.svg");
    const std::string before = SavedSvg();
    hostdoc::BeginHostCommand("Velosta Plot");
    Collect();
    g->tileLineX[0] = Mm(20);
    g->tileLineY[0] = Mm(15);
    ASSERT_EQ(SeparateTileImage(), 0);
    EXPECT_EQ(g->tileCount, 3) << "the square's row has no art in the first column";
    EXPECT_NE(SavedSvg(), before);
    DisposePathHandle();
    sAIUndo->UndoChanges();
    hostdoc::EndHostCommand();
    EXPECT_EQ(SavedSvg(), before);
}

}  // namespace
