// Trapping: the colour list and its order (spot colours told apart by name, tint and ink), the traps in the
// colour of the level below, the trap group's order, the cases that end as cancelled, undo and the colour
// model, and the two mends: tag values outside the record table and custom colour names cut at a character
// boundary.
#include <algorithm>
#include <cstring>

#include "ADMDialog.h"
#include "ADMEntry.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "AIArt.h"
#include "AICustomColor.h"
#include "AIDocument.h"
#include "AIPathfinder.h"
#include "AITag.h"
#include "AIUndo.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Preferences.h"
#include "TextConversion.h"
#include "Trapping.h"
#include "core/HostServices.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::S;
using dialogrunner::Script;
using hostdoc::ArtId;
using hostdoc::GrayColor;

namespace {

// The commands prepare the art before their dialog shows: under the sanitizers and a loaded machine that
// takes a while.
constexpr int kTrappingWatchdogMs = 20000;

class TrappingTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("trap-colours.svg");
        for (const char* name : {"blue", "red", "blue2", "nothing"}) Select(name);
        doc->BeginCommand("trapping");
        HostClearRecords();
        g->trapSize = 2;
    }
    static RunResult Run(const Script& script) {
        return RunWithScript(
            [] {
                Trapping();
                return 0;
            },
            script, kTrappingWatchdogMs);
    }
    // The children of the trap group, top first, with their fill and bounds.
    struct Shape {
        std::string fill;
        AIRealRect bounds;
        double leftPartRight = 0;  // the right edge of its leftmost part
    };
    std::vector<Shape> TrapGroup() {
        std::vector<Shape> out;
        ArtId group = 0;
        doc->WalkPreOrder([&](ArtId id, int32_t) {
            const hostdoc::Art* a = doc->ArtAt(id);
            if (group == 0 && a->type == kGroupArt && a->parent != 0 && a->firstChild != 0) group = id;
        });
        if (group == 0) return out;
        for (ArtId id = doc->ArtAt(group)->firstChild; id != 0; id = doc->ArtAt(id)->next) {
            const hostdoc::Art* a = doc->ArtAt(id);
            Shape s;
            const AIColor& c =
                a->type == kPathArt ? a->style->fill.color : doc->ArtAt(a->firstChild)->style->fill.color;
            char title[kColorTitleSize];
            MakeColorTitle2(c, title);
            s.fill = title;
            EXPECT_EQ(sAIArt->GetArtBounds(Handle(id), &s.bounds), kNoErr);
            double leftmost = 1e9;
            for (ArtId part = a->type == kPathArt ? id : a->firstChild; part != 0;
                 part = a->type == kPathArt ? 0 : doc->ArtAt(part)->next) {
                AIRealRect r{};
                EXPECT_EQ(sAIArt->GetArtBounds(Handle(part), &r), kNoErr);
                if (r.left < leftmost) {
                    leftmost = r.left;
                    s.leftPartRight = r.right;
                }
            }
            EXPECT_EQ(doc->FindTag(id, "TolvarVelostaTrapTag"), nullptr) << "the tags are gone";
            out.push_back(s);
        }
        return out;
    }
    // Reads the list's entries (their texts) into titles.
    static Script& ReadList(Script& script, std::vector<std::string>* titles) {
        return script.Do([titles](ADMDialogRef d) {
            ADMListRef list = S().item->GetList(S().dialog->GetItem(d, 5));
            titles->clear();
            for (int i = 0; i < S().list->NumberOfEntries(list); ++i) {
                char text[128] = "";
                S().entry->GetText(S().list->IndexEntry(list, i), text, sizeof text);
                titles->push_back(text);
            }
        });
    }
};

constexpr const char* kBlue = "R=0 G=0 B=255";
constexpr const char* kRed = "R=255 G=0 B=0";

}  // namespace

TEST_F(TrappingTest, TheLowerColourGrowsUnderTheUpperOneAndTheListedOrderStacksTheGroup) {
    int16_t model = -1;
    ASSERT_EQ(sAIDocument->SetDocumentColorModel(kDocRGBColorModel), kNoErr);
    doc->BeginCommand("trapping");
    const std::string before = SavedSvg();
    const ArtId unpainted = Id("nothing");
    std::vector<std::string> titles;
    Script script;
    ReadList(script, &titles).SetFloat(4, 3).Click(1);
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok());
    for (auto& a : Alerts()) ADD_FAILURE() << a;
    std::vector<std::string> progress;
    for (const std::string& line : HostRecords())
        if (line.rfind("progress: ", 0) == 0 && line.find("...") != std::string::npos) progress.push_back(line);
    EXPECT_EQ(progress, (std::vector<std::string>{"progress: Merging the colours...", "progress: Making the traps...",
                                                  "progress: Making the traps..."}));
    // Two colours, the top one first; the two blue shapes count as one colour.
    EXPECT_EQ(titles, (std::vector<std::string>{kRed, kBlue}));
    // The blue under the red reached 3 pt into it (svg x 60 -> 63); the red stays; both blue shapes are
    // united into one level shape below the red.
    const std::vector<Shape> group = TrapGroup();
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].fill, kRed);
    EXPECT_NEAR(group[0].bounds.left, 60, 0.01);
    EXPECT_NEAR(group[0].bounds.right, 140, 0.01);
    EXPECT_EQ(group[1].fill, kBlue);
    EXPECT_NEAR(group[1].bounds.left, 20, 0.01);
    EXPECT_NEAR(group[1].bounds.right, 240, 0.01) << "the second blue shape is part of its level";
    EXPECT_NEAR(group[1].bounds.top, 180, 0.01);
    EXPECT_NEAR(group[1].leftPartRight, 63, 0.01) << "the trap of 3 pt";
    // The unpainted path went; the trap size and the colour model are kept.
    EXPECT_EQ(doc->ArtAt(unpainted), nullptr);
    EXPECT_FLOAT_EQ(g->trapSize, 3);
    float stored = 0;
    GetFloatPreference("TrapSize", &stored);
    EXPECT_FLOAT_EQ(stored, 3);
    ASSERT_EQ(sAIDocument->GetDocumentColorModel(&model), kNoErr);
    EXPECT_EQ(model, kDocRGBColorModel);
    ASSERT_EQ(sAIUndo->UndoChanges(), kNoErr);
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(TrappingTest, DraggingTheTopColourDownReversesTheTrap) {
    std::vector<std::string> titles;
    Script script;
    // The first entry dragged below the last: the drop inserts it at the end.
    script.DragEntry(5, 0, 80);
    ReadList(script, &titles).Click(1);
    RunResult run = Run(script);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(titles, (std::vector<std::string>{kBlue, kRed}));
    const std::vector<Shape> group = TrapGroup();
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0].fill, kBlue) << "the colour listed first lies on top";
    EXPECT_EQ(group[1].fill, kRed);
    EXPECT_NEAR(group[1].bounds.left, 58, 0.01) << "the red reaches 2 pt under the blue";
    EXPECT_NEAR(group[0].leftPartRight, 60, 0.01) << "the blue keeps what the red above it left";
    EXPECT_NEAR(group[0].bounds.left, 20, 0.01);
}

TEST_F(TrappingTest, TheDragShowsItsFeedbackAndTheRowsTheirSwatches) {
    ADMImageRef image = S().image->Create(240, 200);
    ASSERT_NE(image, nullptr);
    {
        ADMDrawerRef drawer = S().image->BeginADMDrawer(image);
        const ADMRGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
        S().drawer->SetRGBColor(drawer, &white);
        ADMRect all = {0, 0, 240, 200};
        S().drawer->FillRect(drawer, &all);
        S().image->EndADMDrawer(image);
    }
    wxImage swatch, during, after;
    Script script;
    // The toolkit's own paints of the one-pixel item would draw the same feedback in between: hidden.
    script.Do([](ADMDialogRef d) { S().item->Show(S().dialog->GetItem(d, 6), false); });
    script.ReadEntryPicture(5, 0, &swatch);
    script.PressEntry(5, 0).DragFromEntry(5, 0, 40).DrawItemInto(6, image);
    script.Do([&](ADMDialogRef) { during = dialogrunner::PixelsOf(image); });
    script.ReleaseFromEntry(5, 0, 40).DrawItemInto(6, image);
    script.Do([&](ADMDialogRef) { after = dialogrunner::PixelsOf(image); });
    script.Click(2);
    RunResult run = Run(script);
    S().image->Destroy(image);
    ASSERT_TRUE(run.ok());
    // The red swatch of the first row, outlined in black.
    ASSERT_TRUE(swatch.IsOk());
    EXPECT_EQ(swatch.GetRed(10, 8), 255);
    EXPECT_EQ(swatch.GetGreen(10, 8), 0);
    EXPECT_EQ(swatch.GetRed(5, 8), 0) << "the outline";
    // During the drag: the moving frame and the gap lines in black; after the drop nothing is left.
    auto darkPixels = [](const wxImage& im) {
        int dark = 0;
        for (int y = 0; y < im.GetHeight(); ++y)
            for (int x = 0; x < im.GetWidth(); ++x) dark += im.GetRed(x, y) < 128 ? 1 : 0;
        return dark;
    };
    ASSERT_TRUE(during.IsOk());
    EXPECT_GT(darkPixels(during), 100);
    EXPECT_EQ(darkPixels(after), 0);
    // Cancel: nothing changed.
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(TrappingTest, CancelAndOneColourEndAsCancelledAndLeaveTheDocument) {
    ASSERT_EQ(sAIDocument->SetDocumentColorModel(kDocRGBColorModel), kNoErr);
    doc->BeginCommand("trapping");
    const std::string before = SavedSvg();
    ASSERT_TRUE(Run(Script().SetFloat(4, 9).Click(2)).ok());
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_FLOAT_EQ(g->trapSize, 2);
    int16_t model = -1;
    sAIDocument->GetDocumentColorModel(&model);
    EXPECT_EQ(model, kDocRGBColorModel);
    // One colour only: the message, and nothing changes.
    doc->DeselectAll();
    Select("blue");
    Select("blue2");
    doc->BeginCommand("trapping");
    std::string shown;
    ASSERT_TRUE(Run(Script().ReadText(2, &shown).Click(1)).ok());
    EXPECT_EQ(shown, "There is nothing to trap.");
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(TrappingTest, AStrokeIsAskedAboutOnceAndARefusalChangesNothing) {
    hostdoc::Art& red = doc->TouchArt(Id("red"));
    AIPathStyle& stroked = red.style.Edit();
    stroked.strokePaint = true;
    stroked.stroke.color = GrayColor(1);
    stroked.stroke.width = 1;
    doc->TouchArt(Id("blue")).style = red.style;
    doc->BeginCommand("trapping");
    const std::string before = SavedSvg();
    std::string asked;
    ASSERT_TRUE(Run(Script().ReadText(3, &asked).Click(2)).ok());
    EXPECT_EQ(asked, "Stroked paths cannot be trapped.");  // the weeding tool asks in words of its own
    EXPECT_EQ(SavedSvg(), before);
}

TEST_F(TrappingTest, TheTrapSizeKeepsToItsRange) {
    float low = 0, high = 0;
    ASSERT_TRUE(Run(Script()
                        .SetText(4, "0.01")
                        .Notify(4)
                        .ReadFloat(4, &low)
                        .SetText(4, "5000")
                        .Notify(4)
                        .ReadFloat(4, &high)
                        .Click(2))
                    .ok());
    EXPECT_NEAR(low, 0.28346458f, 5e-3) << "shown with two decimals";
    EXPECT_NEAR(high, 2834.6458f, 5e-3);
}

// The host may hand the traps back as new art carrying the tag of the art they came from. A tag value
// that names no record (stale, negative, too large, not a number) makes its art a new trap shape.
TEST(TrapTags, OnlyWholeIndicesInsideTheTableNameARecord) {
    struct Case {
        const char* value;
        int64_t index;
    } cases[] = {
        {"0", 0},   {"4", 4}, {"5", -1},  {"-1", -1}, {"9999", -1},
        {"2x", -1}, {"", -1}, {" 2", -1}, {"+2", -1}, {"99999999999999999999999", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TrapIndexOfTag(c.value, 5), c.index) << "'" << c.value << "'";
}

namespace {

AIPathfinderProc sRealTrap = nullptr;

// The real trap, after which every new band carries a tag value that names no record.
ASErr TrapWithStaleTags(AIPathfinderData* data, AIPathfinderMessage* message) {
    ASErr err = sRealTrap(data, message);
    if (err != kNoErr) return err;
    AIArtSet set = nullptr;
    sAIArtSet->NewArtSet(&set);
    sAIArtSet->SelectedArtSet(set);
    size_t n = 0;
    sAIArtSet->CountArtSet(set, &n);
    const char* stale[] = {"9999", "-7", "3abc"};
    int next = 0;
    for (size_t i = 0; i < n; ++i) {
        AIArtHandle art = nullptr;
        sAIArtSet->IndexArtSet(set, i, &art);
        char type[32];
        if (sAITag->GetTagType(art, "TolvarVelostaTrapTag", type, sizeof type) == kNoErr) continue;
        sAITag->SetTag(art, "TolvarVelostaTrapTag", kTagTypeString, stale[next++ % 3]);
    }
    sAIArtSet->DisposeArtSet(&set);
    return kNoErr;
}

}  // namespace

TEST_F(TrappingTest, TrapsTaggedWithValuesOutsideTheTableAreUnitedWithTheirLevel) {
    AIPathfinderSuite* saved = sAIPathfinder;
    AIPathfinderSuite wrapped = *saved;
    sRealTrap = saved->operation[kPathfinderTrap];
    wrapped.operation[kPathfinderTrap] = TrapWithStaleTags;
    sAIPathfinder = &wrapped;
    RunResult run = Run(Script().Click(1));
    sAIPathfinder = saved;
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(Alerts().empty());
    const std::vector<Shape> group = TrapGroup();
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[1].fill, kBlue);
    EXPECT_NEAR(group[1].bounds.left, 20, 0.01);
    // The band reached 2 pt into the red: it was taken as a trap shape, not as a record.
    EXPECT_EQ(group[0].fill, kRed);
    EXPECT_NEAR(group[1].leftPartRight, 62, 0.01);
}

TEST_F(TrappingTest, ACustomColourNameIsCutAtACharacterBoundary) {
    struct Case {
        const char* language;
        std::string name;
        size_t bytes;
    } cases[] = {
        {"en_US", std::string(150, 'n'), 100},
        {"en_US", "Spot " + std::string(20, 'x'), 25},
        // Japanese: "a" and 60 two-byte characters; the 50th would end at byte 101.
        {"ja_JP",
         "a" +
             [] {
                 std::string s;
                 for (int i = 0; i < 60; ++i) s += "\xe3\x81\x82";
                 return s;
             }(),
         99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        HostSetLanguageCode(c.language);
        AICustomColor spot{};
        spot.kind = kCustomFourColor;
        spot.c.f = AIFourColorStyle{0, 1, 0, 0};
        spot.flag = kCustomSpotColor;
        AICustomColorHandle handle = nullptr;
        ASSERT_EQ(sAICustomColor->NewCustomColor(&spot, c.name.c_str(), &handle), kNoErr);
        AIColor color{};
        color.kind = kCustomColor;
        color.c.c.color = handle;
        char title[kColorTitleSize];
        std::memset(title, 'z', sizeof title);
        MakeColorTitle2(color, title);
        EXPECT_EQ(std::strlen(title), c.bytes);
        std::string whole;
        ASSERT_EQ(UTF8ToEightBit(c.name, whole), 0);
        EXPECT_EQ(whole.compare(0, c.bytes, title), 0);
        sAICustomColor->DeleteCustomColor(handle);
    }
    HostSetLanguageCode("en_US");
}

namespace {
ASErr TrapRefused(AIPathfinderData*, AIPathfinderMessage*) { return kHostOutOfMemoryErr2; }
}  // namespace

TEST_F(TrappingTest, AFailingTrapIsShownAndEverythingIsUndone) {
    ASSERT_EQ(sAIDocument->SetDocumentColorModel(kDocRGBColorModel), kNoErr);
    doc->BeginCommand("trapping");
    const std::string before = SavedSvg();
    AIPathfinderSuite* saved = sAIPathfinder;
    AIPathfinderSuite failing = *saved;
    failing.operation[kPathfinderTrap] = TrapRefused;
    sAIPathfinder = &failing;
    const RunResult run = Run(Script().Click(1));
    sAIPathfinder = saved;
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"alert (error): There is not enough memory."}));
    EXPECT_EQ(SavedSvg(), before);
    int16_t model = -1;
    sAIDocument->GetDocumentColorModel(&model);
    EXPECT_EQ(model, kDocRGBColorModel);
}

// Spot colours are told apart by name, tint and ink, not by the title that the list shows: two squares in
// Gold are one colour; Gold at half tint, the file's second swatch named Gold (which the document keeps as
// "Gold 2"), and Ink (Gold's very ink under another name) are a colour each; so are two spots whose titles,
// cut at a hundred bytes, read the same, and three spots of one name as far as the host gives it (255 bytes)
// whose inks differ in a component or in kind.
TEST_F(TrappingTest, SpotColoursAreOneColourOnlyWithTheSameNameTintAndInk) {
    Open("trap-spots.svg");
    doc->SelectAll();
    doc->BeginCommand("trapping");
    const std::string before = SavedSvg();
    std::vector<std::string> titles;
    Script script;
    ReadList(script, &titles).Click(2);
    ASSERT_TRUE(Run(script).ok());
    for (auto& a : Alerts()) ADD_FAILURE() << a;
    // The long names' first hundred bytes.
    const std::string cut = "Spot " + std::string(95, 'x'), same = "Spot " + std::string(95, 'y');
    std::vector<std::string> want = {"Gold", "Gold", "Gold 2", "Ink", cut, cut, same, same, same};
    std::sort(titles.begin(), titles.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(titles, want);
    EXPECT_EQ(SavedSvg(), before) << "Cancel leaves the document";
}
