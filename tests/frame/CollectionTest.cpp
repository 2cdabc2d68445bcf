// The collection into the layer and colour lists, with the real caution dialogs (under Xvfb), the
// colour helpers, and the move to the cut layer.
#include <cstring>
#include <set>

#include "AIArt.h"
#include "AICustomColor.h"
#include "AILayer.h"
#include "ArtworkFixture.h"
#include "CautionDialogs.h"
#include "CutLayer.h"
#include "DialogRunner.h"
#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "PlotLists.h"
#include "Preferences.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::LayerId;

namespace {

class Collection : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("collection.svg");
        // Every caution starts off, so no dialog can appear unless a test turns one on.
        g->openPath = g->lineWidth = g->otherCheck = false;
    }
    void TearDown() override {
        // Frees the collected path set and resets the progress cancel (to -1) before the base
        // closes the documents.
        DisposePathHandle();
        HostSetProgressCancelAfter(-1);
        ArtworkTest::TearDown();
    }
    // Runs the collection under a script of dialog answers; the collection's own code is returned.
    int32_t Collect(const Script& script, RunResult* run = nullptr, int timeoutMs = 5000) {
        // Stays -1 if MakePathSet never returned within the run. The lambda's 0 only stands in for
        // a modal result.
        int32_t code = -1;
        RunResult result = RunWithScript(
            [&] {
                code = MakePathSet();
                return 0;
            },
            script, timeoutMs);
        if (run != nullptr) *run = result;
        return code;
    }
    std::vector<std::string> LayerTitles() {
        std::vector<std::string> titles;
        for (int16_t i = 0; i < g->layerCount; ++i) titles.push_back(g->layerList[i].title);
        return titles;
    }
    // The source names of an entry's records (the copies keep the source's SVG id).
    std::multiset<std::string> Names(const PathInfo* records, int32_t count) {
        std::multiset<std::string> names;
        // NameOf on the record's art gives the source's SVG id, since the copies keep it.
        for (int32_t i = 0; i < count; ++i) names.insert(NameOf(records[i].art));
        return names;
    }
};

}  // namespace

TEST_F(Collection, HiddenArtIsShownAndCollectedUnlessOnlyVisibleLayersCount) {
    // Layers come from the top: the file lists them bottom first.
    struct Case {
        bool dispLayerOnly;
        std::vector<std::string> layers;
        std::multiset<std::string> top;
    } cases[] = {
        {false, {"Hidden", "Marks", "Top"}, {"red1", "red2", "redStroked", "open", "backToStart", "hiddenPath"}},
        {true, {"Marks", "Top"}, {"red1", "red2", "redStroked", "open", "backToStart"}},
    };
    // Each case disposes of the path set and reopens the file, so nothing from the previous case
    // is carried over. An empty script with a short timeout turns any caution that shows into a
    // timeout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispLayerOnly);
        DisposePathHandle();
        CloseAllDocuments();
        Open("collection.svg");
        g->dispLayerOnly = c.dispLayerOnly;
        RunResult run;
        ASSERT_EQ(Collect(Script(), &run, 1500), 0);
        EXPECT_EQ(run.stepsRun, 0);
        EXPECT_FALSE(run.timedOut) << "no caution is due";
        ASSERT_EQ(LayerTitles(), c.layers);
        // The last entry of the layer list is "Top" in both cases, so its records are the ones
        // compared.
        const LayerTableFormat& top = g->layerList[g->layerCount - 1];
        EXPECT_EQ(Names(top.pathInfo, top.pathCount), c.top) << "unpainted paths are not collected";
        // Records carry the collected style with a hairline stroke, and the work layers lie lowest.
        EXPECT_FLOAT_EQ((float)top.pathInfo[0].style.stroke.width, 0.001f);
        AILayerHandle lowest = nullptr;
        // The lowest document layer must be the sub work layer, below the artwork.
        sAILayer->GetNthLayer((int32_t)doc->LayerCount() - 1, &lowest);
        EXPECT_EQ(lowest, g->subWorkLayer);
    }
}

TEST_F(Collection, PathsOfOnePaintShareAColourEntryAndLinkToTheirLayerTwins) {
    g->dispLayerOnly = false;
    ASSERT_EQ(Collect(Script()), 0);
    struct Entry {
        std::string fill, stroke;
        std::multiset<std::string> names;
        bool operator==(const Entry& o) const { return fill == o.fill && stroke == o.stroke && names == o.names; }
    };
    std::vector<Entry> entries;
    for (int16_t i = 0; i < g->colorCount; ++i) {
        entries.push_back({g->colorList[i].fillTitle, g->colorList[i].strokeTitle,
                           Names(g->colorList[i].pathInfo, g->colorList[i].pathCount)});
    }
    // Red fill alone, red fill with a black stroke, the blue open stroke, green, and the black strokes
    // of the mark and the weeding frame; in the order of the layer list (the hidden layer first).
    const std::vector<Entry> expected = {
        {"R=255 G=0 B=0", "None", {"onHidden", "red1", "red2", "hiddenPath"}},
        {"None", "R=0 G=0 B=0", {"mark", "weed"}},
        {"R=0 G=255 B=0", "None", {"backToStart"}},
        {"None", "R=0 G=0 B=255", {"open"}},
        {"R=255 G=0 B=0", "R=0 G=0 B=0", {"redStroked"}},
    };
    // Matching is by content, not position, so the colour list's order does not matter. Only the
    // first entry's place is checked afterwards, since the hidden layer's red comes first.
    EXPECT_EQ(entries.size(), expected.size());
    for (const Entry& e : expected) {
        bool found = false;
        for (const Entry& got : entries) found = found || got == e;
        EXPECT_TRUE(found) << e.fill << " / " << e.stroke;
    }
    EXPECT_EQ(entries[0].names, expected[0].names);
    // Every layer record is linked to a colour record of the same geometry, and back.
    for (int16_t i = 0; i < g->layerCount; ++i) {
        for (int32_t r = 0; r < g->layerList[i].pathCount; ++r) {
            const PathInfo& record = g->layerList[i].pathInfo[r];
            ASSERT_NE(record.relatePath, nullptr) << NameOf(record.art);
            EXPECT_EQ(NameOf(record.relatePath), NameOf(record.art));
            bool back = false;
            for (int16_t c = 0; c < g->colorCount; ++c)
                for (int32_t k = 0; k < g->colorList[c].pathCount; ++k)
                    back = back || (g->colorList[c].pathInfo[k].art == record.relatePath &&
                                    g->colorList[c].pathInfo[k].relatePath == record.art);
            EXPECT_TRUE(back) << NameOf(record.art);
        }
    }
    // The bounds of the plot art are those of the entries in use.
    g->separation = 1;
    AIRealRect all{}, some{};
    GetPlotArtBounds(&all);
    // With output on only for the last layer entry, the bounds must shrink and be strictly
    // narrower than for all entries.
    for (int16_t i = 0; i + 1 < g->layerCount; ++i) g->layerList[i].output = false;
    GetPlotArtBounds(&some);
    EXPECT_LE(all.left, some.left);
    EXPECT_GE(all.right, some.right);
    EXPECT_GT(all.right - all.left, some.right - some.left);
}

TEST_F(Collection, CautionsShowOnceAndDontShowAgainIsKeptEvenOnCancel) {
    g->openPath = g->lineWidth = true;
    // The stroke-width caution comes first (at the stroked red square), then the open path.
    std::string first, second;
    Script confirm;
    // Each caution takes one read and one click, so both shown once makes four steps.
    confirm.ReadText(3, &first).Click(1).ReadText(3, &second).Click(1);
    RunResult run;
    ASSERT_EQ(Collect(confirm, &run), 0);
    EXPECT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(run.stepsRun, 4) << "two cautions, each shown once";
    EXPECT_EQ(first, Tag2Msg("<kLineWidthMsg>"));
    EXPECT_EQ(second, Tag2Msg("<kOpenPathMsg>"));
    EXPECT_TRUE(g->lineWidth && g->openPath) << "the boxes were not ticked";

    // Tick "don't show again", then Cancel: the collection ends as a cancel, the box is stored.
    DisposePathHandle();
    CloseAllDocuments();
    Open("collection.svg");
    g->lineWidth = true;
    g->openPath = false;
    // Stored as true first, so the false read back can only come from ticking the box before
    // Cancel.
    PutBooleanPreference("LineWidth", true);
    Script cancel;
    // Per the test's own note, item 4 is the "don't show again" box and item 2 cancels.
    cancel.Click(4).Click(2);
    ASSERT_EQ(Collect(cancel, &run), kUserCanceledErr);
    EXPECT_TRUE(run.ok()) << Failures(run);
    EXPECT_FALSE(g->lineWidth);
    bool stored = true;
    ASSERT_EQ(GetBooleanPreference("LineWidth", &stored), 0);
    EXPECT_FALSE(stored);
}

// Art with nothing to cut (an empty path, a lone moveto, a rectangle of no width, a circle of radius 0) is left
// out with the caution of art that cannot be cut, and the rest is collected: once the empty path reached the
// sort and failed the whole job.
TEST_F(Collection, ArtWithNothingToCutIsLeftOutWithTheCautionOfArtThatCannotBeCut) {
    DisposePathHandle();
    CloseAllDocuments();
    Open("clip-rules.svg");
    g->openPath = g->lineWidth = false;
    // Only the caution for art that cannot be cut is on. It must show once for the whole document,
    // not once per empty item.
    g->otherCheck = true;
    std::string text;
    Script confirm;
    confirm.ReadText(3, &text).Click(1);
    RunResult run;
    ASSERT_EQ(Collect(confirm, &run), 0);
    EXPECT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(run.stepsRun, 2) << "the caution, shown once";
    EXPECT_EQ(text, Tag2Msg("<kOtherCheckMsg>"));
    std::multiset<std::string> all;
    for (int16_t i = 0; i < g->layerCount; ++i) {
        auto names = Names(g->layerList[i].pathInfo, g->layerList[i].pathCount);
        all.insert(names.begin(), names.end());
    }
    // The one real square is collected exactly once, and none of the four degenerate items is
    // collected.
    EXPECT_EQ(all.count("cut-square"), 1u);
    for (const char* empty : {"empty-path", "lone-moveto", "no-width", "no-radius"})
        EXPECT_EQ(all.count(empty), 0u) << empty;
}

TEST_F(Collection, MarksAndWeedingLinesNeedNoCautionAndAClosedOpenPathIsClosedSilently) {
    g->openPath = g->lineWidth = true;
    // Only the three selected items are collected. Both cautions are on but must not show for
    // them, and the short timeout turns any caution into a failure.
    g->selectPlot = true;
    for (const char* name : {"mark", "weed", "backToStart"}) Select(name);
    RunResult run;
    ASSERT_EQ(Collect(Script(), &run, 1500), 0);
    EXPECT_FALSE(run.timedOut) << "no caution may show";
    std::multiset<std::string> all;
    for (int16_t i = 0; i < g->layerCount; ++i) {
        auto names = Names(g->layerList[i].pathInfo, g->layerList[i].pathCount);
        all.insert(names.begin(), names.end());
    }
    EXPECT_EQ(all, (std::multiset<std::string>{"mark", "weed", "backToStart"}));
    // A path that returns to its start comes out closed in the document itself.
    EXPECT_TRUE(doc->ArtAt(Id("backToStart"))->closed);
    EXPECT_TRUE(g->openPath && g->lineWidth);
}

TEST_F(Collection, CancelInTheProgressBarEndsTheCollection) {
    HostSetProgressCancelAfter(1);
    EXPECT_EQ(Collect(Script(), nullptr, 1500), kUserCanceledErr);
}

TEST_F(ArtworkTest, ColoursConvertWithClampingAndCompareByValue) {
    NewDocument();
    struct Case {
        const char* name;
        AIColor color;
        ADMRGBColor expected;
        bool ok;
    };
    AIColor rgb{}, wild{}, grey{}, none{};
    rgb.kind = kThreeColor;
    rgb.c.rgb = {1, 0.5, 0};
    wild.kind = kThreeColor;
    // Worked values: 1 maps to 65535 and 0.5 to 32767. Out of range, 1.5 clamps to 65535, -0.2 to
    // 0, and 0.25 gives 16383.
    wild.c.rgb = {1.5, -0.2, 0.25};  // outside 0..1: clamped instead of wrapping in 16 bits
    grey.kind = kGrayColor;
    // Grey is inverted: 0.25 gives (1 - 0.25) × 65535 ≈ 49151 on every channel.
    grey.c.g.gray = 0.25;
    none.kind = kNoneColor;
    AICustomColor def{};
    def.kind = kCustomThreeColor;
    def.c.rgb = {0.5, 0, 1};
    def.flag = kCustomSpotColor;
    AICustomColorHandle spotHandle = nullptr;
    ASSERT_EQ(sAICustomColor->NewCustomColor(&def, "Spot", &spotHandle), kNoErr);
    AIColor spot{};
    spot.kind = kCustomColor;
    // A tint t fades toward white as 1 - (1 - t)(1 - c). For t = 0.4, red 0.5 gives 0.7, green 0
    // gives 0.4 and blue 1 stays 1.
    spot.c.c = {spotHandle, 0.4};
    const Case cases[] = {
        {"rgb", rgb, {65535, 32767, 0}, true},
        {"out of range", wild, {65535, 0, 16383}, true},
        {"grey", grey, {49151, 49151, 49151}, true},
        {"spot at tint 0.4", spot, {(uint16_t)(0.7 * 65535), (uint16_t)(0.4 * 65535), 65535}, true},
        {"none", none, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        ADMRGBColor out{1, 1, 1};
        EXPECT_EQ(AIColorToRGB(c.color, &out), c.ok) << c.name;
        // A tolerance of 2 absorbs rounding in the 16-bit conversion.
        EXPECT_NEAR(out.red, c.expected.red, 2) << c.name;
        EXPECT_NEAR(out.green, c.expected.green, 2) << c.name;
        EXPECT_NEAR(out.blue, c.expected.blue, 2) << c.name;
    }
    // Comparison is by value: the same rgb is equal, a different tint of one spot is not, and two
    // none colours are equal.
    EXPECT_TRUE(IsEqualColor(rgb, rgb));
    EXPECT_FALSE(IsEqualColor(rgb, wild));
    EXPECT_FALSE(IsEqualColor(rgb, grey));
    AIColor otherTint = spot;
    otherTint.c.c.tint = 0.5;
    EXPECT_FALSE(IsEqualColor(spot, otherTint));
    EXPECT_TRUE(IsEqualColor(none, none));
}

TEST_F(ArtworkTest, ColourTitlesAreCutAtACharacterBoundary) {
    Open("collection.svg");
    g->openPath = g->lineWidth = g->otherCheck = false;
    std::string name;
    while (name.size() < 140) name += "\xe6\x97\xa5";  // three bytes a character
    AICustomColor def{};
    def.kind = kCustomFourColor;
    def.c.f = {0, 1, 0, 0};
    AICustomColorHandle handle = nullptr;
    ASSERT_EQ(sAICustomColor->NewCustomColor(&def, name.c_str(), &handle), kNoErr);
    AIPathStyle style = doc->GetStyle(Id("red1"));
    style.fill.color.kind = kCustomColor;
    // Gives red1 a fill of the long-named custom colour, so one colour entry takes that name as
    // its title.
    style.fill.color.c.c = {handle, 0};
    doc->SetStyle(Id("red1"), style);
    ASSERT_EQ(MakePathSet(), 0);
    bool found = false;
    for (int16_t i = 0; i < g->colorCount; ++i) {
        const std::string title = g->colorList[i].fillTitle;
        if (title.rfind("\xe6\x97\xa5", 0) != 0) continue;
        found = true;
        // Cut at 99 bytes so that no multi-byte character is split; 33 whole characters fit.
        EXPECT_EQ(title.size(), 99u) << "33 whole characters fit into 100 bytes";
        EXPECT_EQ(title, name.substr(0, 99));
    }
    EXPECT_TRUE(found);
    DisposePathHandle();
}

namespace {

class CutLayer : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("preparation.svg");
        // The caution of this move is off, so a dialog appears only where a test turns it on.
        g->moveToCutLayerCaution = false;
    }
    std::vector<std::string> LayerTitles() {
        std::vector<std::string> titles;
        // Titles in document layer order, as NthLayer gives them.
        for (size_t i = 0; i < doc->LayerCount(); ++i) titles.push_back(doc->LayerAt(doc->NthLayer(i))->title);
        return titles;
    }
    // Returns 0 when no layer has the title, which the tests check against.
    LayerId CutLayerId(const std::string& title) { return doc->FindLayerByTitle(title); }
};

}  // namespace

TEST_F(CutLayer, NothingSelectedShowsTheCautionAndMakesNoLayer) {
    std::string text;
    Script script;
    // With nothing selected, a caution shows its text at item 2 and is closed with item 1;
    // afterwards no layer may be added.
    script.ReadText(2, &text).Click(1);
    RunResult run = RunWithScript(
        [] {
            MoveToCutLayer();
            return 0;
        },
        script);
    EXPECT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(text, Tag2Msg("<kPathNotSelectMsg>"));
    EXPECT_EQ(LayerTitles(), std::vector<std::string>{"Prep"});
}

TEST_F(CutLayer, FullySelectedGroupsMoveWholePartlySelectedOnesLeaveTheirSelectedPaths) {
    // A group selected whole moves as one piece; from the clipping group only the selected path
    // moves, and the group stays on the first layer.
    Select("outer");  // fully selected
    Select("clip");   // one path of the clipping group
    RunResult run = RunWithScript(
        [] {
            MoveToCutLayer();
            return 0;
        },
        Script(), 1500);
    EXPECT_FALSE(run.timedOut);
    // The new layer's title is the language text followed by a count, starting at 1. The layer
    // lies lowest, does not print and is visible.
    const std::string title = std::string(Tag2Msg("<kCutLayerName>")) + "1";
    LayerId layer = CutLayerId(title);
    ASSERT_NE(layer, 0u) << title;
    EXPECT_EQ(doc->LayerIndex(layer), (int32_t)doc->LayerCount() - 1) << "below all layers";
    EXPECT_FALSE(doc->LayerAt(layer)->printed);
    EXPECT_TRUE(doc->LayerAt(layer)->visible);
    const ArtId top = doc->LayerAt(layer)->group;
    std::vector<std::string> moved;
    // Walks the new layer's top group child by child, giving the moved art topmost first.
    for (ArtId id = doc->ArtAt(top)->firstChild; id != 0; id = doc->ArtAt(id)->next)
        moved.push_back(NameOf(Handle(id)));
    EXPECT_EQ(moved, (std::vector<std::string>{"outer", "clip"}));  // in set order, topmost first
    EXPECT_EQ(doc->LayerOfArt(Id("clipgroup")), doc->NthLayer(0));
    EXPECT_EQ(doc->LayerOfArt(Id("one")), layer);
    // A second run makes the next layer, even though the first exists.
    Select("plain");
    // A second move makes a new layer numbered 2 instead of reusing layer 1.
    RunWithScript(
        [] {
            MoveToCutLayer();
            return 0;
        },
        Script(), 1500);
    EXPECT_NE(CutLayerId(std::string(Tag2Msg("<kCutLayerName>")) + "2"), 0u);
}

TEST_F(CutLayer, SwitchingTheCautionOffIsKeptWhenTheUserCancels) {
    g->moveToCutLayerCaution = true;
    PutBooleanPreference("MoveToCutLayerCaution", true);
    Select("plain");
    Script script;
    // Ticks the box (item 4) and then cancels (item 2). The move must make no layer, but the
    // switched-off caution is still kept, both in the preference and in the global flag.
    script.Click(4).Click(2);
    RunResult run = RunWithScript(
        [] {
            MoveToCutLayer();
            return 0;
        },
        script);
    EXPECT_TRUE(run.ok()) << Failures(run);
    EXPECT_EQ(LayerTitles(), std::vector<std::string>{"Prep"});
    bool stored = true;
    ASSERT_EQ(GetBooleanPreference("MoveToCutLayerCaution", &stored), 0);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(g->moveToCutLayerCaution);
}
