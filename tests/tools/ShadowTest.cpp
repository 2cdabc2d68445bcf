// Shadows: the command on a real document answered by dialog scripts (drop, box, cast shadows, cancel, a
// collapsed shadow made again, the colour in the document's colour model), and the removal.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ADMDialog.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "AIArt.h"
#include "AIBlendStyle.h"
#include "AIDocument.h"
#include "AIUndo.h"
#include "ArtworkFixture.h"
#include "DialogRunner.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "Language.h"
#include "LayoutHarness.h"
#include "Preferences.h"
#include "Shadow.h"
#include "core/HostServices.h"
#include "document/DocumentSuites.h"

using dialogrunner::RunResult;
using dialogrunner::RunWithScript;
using dialogrunner::Script;
using hostdoc::ArtId;

namespace {

constexpr int kShadowWatchdogMs = 20000;

class ShadowTest : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        Open("frame-art.svg");
        Select("left");
        doc->BeginCommand("shadow");
        HostClearRecords();
        g->shadowFunction = 0;
        g->shadowWidthOffset = 10;
        g->shadowHeightOffset = -5;
        g->shadowScale = 80;
        g->shadowColor = ADMRGBColor{0x8000, 0x8000, 0x8000};
    }
    static RunResult Run(const Script& script) {
        RunResult run = RunWithScript(
            [] {
                Shadow();
                return 0;
            },
            script, kShadowWatchdogMs);
        for (const std::string& f : run.failures) ADD_FAILURE() << f;
        if (!run.ok())
            for (const std::string& line : HostRecords()) ADD_FAILURE() << line;
        return run;
    }
    AIRealRect Bounds(ArtId id) {
        AIRealRect r{};
        EXPECT_EQ(sAIArt->GetArtBounds(Handle(id), &r), kNoErr);
        return r;
    }
    // Shadow bounds while the dialog is open.
    static dialogrunner::Step ReadShadow(AIRealRect* bounds) {
        return [bounds](ADMDialogRef) { sAIArt->GetArtBounds(CurrentShadowState().shadowGroupArt, bounds); };
    }
};

void ExpectShadowBounds(const AIRealRect& got, double left, double bottom, double right, double top, double slack) {
    EXPECT_NEAR(got.left, left, slack);
    EXPECT_NEAR(got.bottom, bottom, slack);
    EXPECT_NEAR(got.right, right, slack);
    EXPECT_NEAR(got.top, top, slack);
}

}  // namespace

TEST_F(ShadowTest, ADropShadowSitsUnderACopyInATaggedGroup) {
    AIRealRect during{};
    AIRealRect moved{}, back{};
    Script script;
    script.Do(ReadShadow(&during))
        .SetFloat(17, 25)
        .Notify(17)
        .Do(ReadShadow(&moved))
        .SetFloat(17, 10)
        .Notify(17)
        .Do(ReadShadow(&back))
        .Click(3);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    ExpectShadowBounds(during, 30, 135, 90, 175, 1e-3);
    ExpectShadowBounds(moved, 45, 135, 105, 175, 1e-3);
    // Moving and moving back gives the same shadow.
    ExpectShadowBounds(back, 30, 135, 90, 175, 1e-3);
    const std::vector<ArtId> tagged = Tagged(kShadowTag);
    ASSERT_GE(tagged.size(), 2u);
    const hostdoc::Art* group = doc->ArtAt(tagged[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, kGroupArt);
    // Top to bottom: the untagged copy of the object, then the shadow paths.
    AIArtHandle first = nullptr;
    ASSERT_EQ(sAIArt->GetArtFirstChild(Handle(tagged[0]), &first), kNoErr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->FindTag(IdOf(first), kShadowTag), nullptr);
    ExpectShadowBounds(Bounds(IdOf(first)), 20, 140, 80, 180, 1e-3);
    AIRealRect shadow = Bounds(tagged[1]);
    ExpectShadowBounds(shadow, 30, 135, 90, 175, 0.3);
    float stored = 0;
    GetFloatPreference("ShadowWidthOffset", &stored);
    EXPECT_FLOAT_EQ(stored, 10);
}

// A shadow is solid: a half transparent object gives shadows at full opacity, in every function that
// paints the object, side-face and shadow groups.
TEST_F(ShadowTest, ShadowsOfAHalfTransparentObjectAreOpaque) {
    for (int32_t function : {0, 1, 2}) {
        SCOPED_TRACE("function " + std::to_string(function));
        doc->DeselectAll();
        ASSERT_EQ(sAIBlendStyle->SetOpacity(Art("left"), 0.5), kNoErr);
        Select("left");
        doc->BeginCommand("shadow");
        g->shadowFunction = function;
        ASSERT_TRUE(Run(Script().Click(3)).ok());
        EXPECT_TRUE(Alerts().empty());
        const std::vector<ArtId> tagged = Tagged(kShadowTag);
        ASSERT_GE(tagged.size(), 2u);
        int shadows = 0;
        for (size_t i = 1; i < tagged.size(); ++i) {
            const int16_t type = doc->ArtAt(tagged[i])->type;
            if (type != kPathArt && type != kCompoundPathArt) continue;
            ++shadows;
            EXPECT_EQ(sAIBlendStyle->GetOpacity(Handle(tagged[i])), 1.0) << "shadow " << i;
        }
        EXPECT_GE(shadows, 1);
        sAIUndo->UndoChanges();
    }
}

TEST_F(ShadowTest, ABoxShadowJoinsTheObjectToItsShadow) {
    g->shadowFunction = 1;
    ASSERT_TRUE(Run(Script().Click(3)).ok());
    EXPECT_TRUE(Alerts().empty());
    const std::vector<ArtId> tagged = Tagged(kShadowTag);
    ASSERT_GE(tagged.size(), 2u);
    // The object, the faces and the shadow together cover the box from the object to its shadow.
    AIRealRect all = {1e9, -1e9, -1e9, 1e9};
    for (size_t i = 1; i < tagged.size(); ++i) {
        if (doc->ArtAt(tagged[i])->type != kPathArt) continue;
        const AIRealRect r = Bounds(tagged[i]);
        all = AIRealRect{std::fmin(all.left, r.left), std::fmax(all.top, r.top), std::fmax(all.right, r.right),
                         std::fmin(all.bottom, r.bottom)};
    }
    ExpectShadowBounds(all, 20, 135, 90, 180, 0.3);
}

// The stroked ring's outline is curved on both sides: the side faces along its inside overlap one another,
// and their cut points, rounded apart, once left slivers beside the merged shape.
TEST_F(ShadowTest, BoxAndPerspectiveShadowsMergeIntoOneShape) {
    for (const char* name : {"left", "ring"}) {
        for (int32_t function : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " function " + std::to_string(function));
            doc->DeselectAll();
            Select(name);
            doc->BeginCommand("shadow");
            g->shadowFunction = function;
            ASSERT_TRUE(Run(Script().Click(3)).ok());
            EXPECT_TRUE(Alerts().empty());
            const std::vector<ArtId> tagged = Tagged(kShadowTag);
            ASSERT_FALSE(tagged.empty());
            // Below the copy of the object the tagged top group holds one merged shape (a compound path where
            // a hole is left).
            size_t shapes = 0;
            for (size_t i = 1; i < tagged.size(); ++i) {
                const int16_t type = doc->ArtAt(tagged[i])->type;
                AIArtHandle parent = nullptr;
                ASSERT_EQ(sAIArt->GetArtParent(Handle(tagged[i]), &parent), kNoErr);
                const bool member = parent != nullptr && doc->ArtAt(IdOf(parent))->type == kCompoundPathArt;
                if ((type == kPathArt || type == kCompoundPathArt) && !member) ++shapes;
            }
            EXPECT_EQ(shapes, 1u);
            sAIUndo->UndoChanges();
        }
    }
}

// The merge of the object, its side faces and its shadow leaves the groups they were built in: none of them
// stays behind, empty, in the finished shadow, whatever the function.
TEST_F(ShadowTest, TheFinishedShadowHoldsNoEmptyGroup) {
    for (int32_t function = 0; function <= 4; ++function) {
        SCOPED_TRACE("function " + std::to_string(function));
        doc->DeselectAll();
        Select("left");
        doc->BeginCommand("shadow");
        g->shadowFunction = function;
        ASSERT_TRUE(Run(Script().Click(3)).ok());
        const std::vector<ArtId> tagged = Tagged(kShadowTag);
        ASSERT_FALSE(tagged.empty());
        ASSERT_EQ(doc->ArtAt(tagged[0])->type, kGroupArt);
        int groups = 0, empty = 0;
        std::function<void(AIArtHandle)> walk = [&](AIArtHandle art) {
            AIArtHandle child = nullptr;
            ASSERT_EQ(sAIArt->GetArtFirstChild(art, &child), kNoErr);
            if (doc->ArtAt(IdOf(art))->type == kGroupArt) {
                ++groups;
                if (child == nullptr) ++empty;
            }
            for (; child != nullptr; sAIArt->GetArtSibling(child, &child)) walk(child);
        };
        walk(Handle(tagged[0]));
        EXPECT_EQ(empty, 0) << "of " << groups << " groups\n" << SavedSvg();
        // The copy of the object above a solid shadow: its groups hold art, and none is left over.
        EXPECT_LE(groups, 2);
        sAIUndo->UndoChanges();
    }
}

TEST_F(ShadowTest, CancelLeavesTheDocumentAsItWas) {
    const std::string before = SavedSvg();
    ASSERT_TRUE(Run(Script().SetFloat(19, 40).Notify(19).Click(4)).ok());
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(Tagged(kShadowTag).empty());
}

TEST_F(ShadowTest, ACollapsedCastShadowIsMadeAgainFromTheObject) {
    g->shadowFunction = 3;
    g->shadowWidthOffset = 0;
    g->shadowHeightOffset = 0;
    AIRealRect flat{}, again{};
    Script script;
    script.SetFloat(19, -40)
        .Notify(19)
        .Do(ReadShadow(&flat))
        .SetFloat(19, 20)
        .Notify(19)
        .Do(ReadShadow(&again))
        .Click(3);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_NEAR(flat.top, 140, 1e-3);
    EXPECT_NEAR(flat.bottom, 140, 1e-3);
    ExpectShadowBounds(again, 20, 140, 80, 200, 1e-3);
}

TEST_F(ShadowTest, StoredSettingsOutsideTheRangesAreClampedWhenTheDialogStarts) {
    g->shadowFunction = 2;
    g->shadowScale = 0;
    g->shadowEdgeMiterLimit = -3;
    float scale = -1;
    AIRealRect shadow{};
    ASSERT_TRUE(Run(Script().ReadFloat(21, &scale).Do(ReadShadow(&shadow)).Click(4)).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_NEAR(scale, kShadowMinScale, 1e-4);
    EXPECT_GT(shadow.right - shadow.left, 0.5);
    EXPECT_FLOAT_EQ(g->shadowEdgeMiterLimit, kShadowMinMiterLimit);
}

TEST_F(ShadowTest, RemoveLeavesTheCopyOfTheObject) {
    ASSERT_TRUE(Run(Script().Click(3)).ok());
    ASSERT_FALSE(Tagged(kShadowTag).empty());
    doc->BeginCommand("remove");
    ShadowRemove();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(Tagged(kShadowTag).empty());
    int paths = 0;
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = doc->ArtAt(id);
        AIArtHandle parent = nullptr;
        sAIArt->GetArtParent(Handle(id), &parent);
        if (art->type == kGroupArt && parent != nullptr) ADD_FAILURE() << "a group is left";
        if (art->type != kPathArt) return;
        ++paths;
    });
    EXPECT_EQ(paths, 4) << "the copy in place of the object, and the three untouched paths";
    ExpectShadowBounds(Bounds(Id("right")), 60, 120, 120, 160, 1e-3);
}

// A shadow in the document, but only another object selected: the message says that the selection holds no
// shadows (it asks nothing: OK is its one button), and the shadow stays.
TEST_F(ShadowTest, RemoveWithoutAShadowSelectedSaysSoAndChangesNothing) {
    ASSERT_TRUE(Run(Script().Click(3)).ok());
    ASSERT_FALSE(Tagged(kShadowTag).empty());
    doc->EndCommand();
    doc->DeselectAll();
    Select("ring");
    const std::string before = SavedSvg();
    std::string shown;
    doc->BeginCommand("remove");
    RunResult run = RunWithScript(
        [] {
            ShadowRemove();
            return 0;
        },
        Script().ReadText(2, &shown).Click(1), kShadowWatchdogMs);
    ASSERT_TRUE(run.ok());
    EXPECT_NE(shown.find("The selection holds no shadows."), std::string::npos) << shown;
    EXPECT_EQ(shown.find('?'), std::string::npos) << "a statement, not a question: " << shown;
    EXPECT_EQ(SavedSvg(), before);
    EXPECT_FALSE(Tagged(kShadowTag).empty());
}

namespace {

wxPoint ShadowPixel(const AIRealPoint& p) {
    const AIRealMatrix& m = ShadowScreenMatrix();
    return wxPoint((int)(m.a * p.h + m.c * p.v + m.tx), (int)(m.b * p.h + m.d * p.v + m.ty));
}

wxPoint FrameCentre() {
    const AIRealPoint* f = CurrentShadowState().shadowFrame;
    return ShadowPixel(AIRealPoint{(f[0].h + f[2].h) / 2, (f[0].v + f[2].v) / 2});
}

}  // namespace

TEST_F(ShadowTest, DraggingInsideTheShadowMovesItByThePointersMovement) {
    using Mouse = Script::Mouse;
    int32_t over = 0, moving = 0, outside = 0;
    float width = 0, height = 0;
    double pixelSize = 0;
    wxPoint from;
    Script script;
    script.MouseAt(14, Mouse::MoveUp, [&](ADMDialogRef) { return from = FrameCentre(); })
        .ReadCursor(14, &over)
        .MouseAt(14, Mouse::Down, [&](ADMDialogRef) { return from; })
        .ReadCursor(14, &moving)
        .MouseAt(14, Mouse::MoveDown, [&](ADMDialogRef) { return from + wxPoint(10, 5); })
        .MouseAt(14, Mouse::MoveDown, [&](ADMDialogRef) { return from + wxPoint(20, 10); })
        .MouseAt(14, Mouse::Up, [&](ADMDialogRef) { return from + wxPoint(20, 10); })
        .ReadFloat(17, &width)
        .ReadFloat(19, &height)
        .Do([&](ADMDialogRef) { pixelSize = 1 / ShadowScreenMatrix().a; })
        .MouseAt(14, Mouse::MoveUp, [&](ADMDialogRef) { return wxPoint(1, 1); })
        .ReadCursor(14, &outside)
        .Click(4);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(over, 131) << "over the shadow";
    EXPECT_EQ(moving, 132) << "moving the shadow";
    EXPECT_EQ(outside, 128);
    // The offsets shown round to the field's precision.
    EXPECT_NEAR(width, 10 + 20 * pixelSize, 0.006);
    EXPECT_NEAR(height, -5 - 10 * pixelSize, 0.006);
}

TEST_F(ShadowTest, DraggingACornerOfThePerspectiveShadowSetsTheScale) {
    using Mouse = Script::Mouse;
    g->shadowFunction = 2;
    int32_t corner = 0;
    float scale = 0;
    double tolerance = 0;
    wxPoint from, to;
    Script script;
    script
        .Do([&](ADMDialogRef) {
            const ShadowState& s = CurrentShadowState();
            from = ShadowPixel(s.shadowFrame[1]);
            // The object is 60 pt wide: 60 pt right of the frame's centre is twice its half-width.
            to = ShadowPixel(AIRealPoint{(s.shadowFrame[0].h + s.shadowFrame[2].h) / 2 + 60,
                                         (s.shadowFrame[0].v + s.shadowFrame[2].v) / 2});
            // A pixel off either way moves the scale by 2 / 60 x 100 % per point.
            tolerance = 2.0 / 60 * 100 / ShadowScreenMatrix().a + 0.01;
        })
        .MouseAt(14, Mouse::MoveUp, [&](ADMDialogRef) { return from; })
        .ReadCursor(14, &corner)
        .MouseAt(14, Mouse::Down, [&](ADMDialogRef) { return from; })
        .MouseAt(14, Mouse::MoveDown, [&](ADMDialogRef) { return to; })
        .MouseAt(14, Mouse::Up, [&](ADMDialogRef) { return to; })
        .ReadFloat(21, &scale)
        .Click(4);
    ASSERT_TRUE(Run(script).ok());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(corner, 144);
    EXPECT_NEAR(scale, 200, tolerance);
}

TEST_F(ShadowTest, APressOnTheGamutWarningShowsTheCautionOnlyOutOfGamut) {
    // Under this rule a strong red cannot be shown.
    hostdoc::SetGamutRule([](int32_t, const AISampleComponent* c, int32_t) { return !(c[0] > 0.9f && c[1] < 0.1f); });
    auto rightHalf = [](ADMDialogRef d) {
        const wxSize size = dialogrunner::ControlOf(dialogrunner::S().dialog->GetItem(d, 7))->GetClientSize();
        return wxPoint(size.x * 3 / 4, size.y / 2);
    };
    std::string caution;
    g->shadowColor = ADMRGBColor{0xffff, 0, 0};
    // The caution's message is its item 3 (item 2 is its hidden Cancel).
    RunResult out = Run(Script().MouseAt(7, Script::Mouse::Down, rightHalf).ReadText(3, &caution).Click(1).Click(4));
    const bool outOfGamut = !CurrentShadowState().inGamut;
    // In gamut the press does nothing: the next step is the dialog's own Cancel.
    g->shadowColor = ADMRGBColor{0x8000, 0x8000, 0x8000};
    doc->BeginCommand("again");
    RunResult in = Run(Script().MouseAt(7, Script::Mouse::Down, rightHalf).Click(4));
    hostdoc::SetGamutRule(nullptr);
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(outOfGamut);
    // The warning says what it warns of: a colour that cannot be printed as shown.
    EXPECT_NE(caution.find("cannot be printed as it is shown"), std::string::npos) << caution;
    EXPECT_TRUE(CurrentShadowState().inGamut);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ShadowTest, ThePreviewShowsTheShadowUnderTheCopyOfTheObject) {
    ADMImageRef image = nullptr;
    wxImage pixels;
    Script script;
    script
        .Do([&](ADMDialogRef d) {
            ADMItemRef item = dialogrunner::S().dialog->GetItem(d, 14);
            ADMRect r{};
            dialogrunner::S().item->GetLocalRect(item, &r);
            image = dialogrunner::S().image->Create(r.right - r.left, r.bottom - r.top);
            ADMDrawerRef drawer = dialogrunner::S().image->BeginADMDrawer(image);
            dialogrunner::S().item->GetDrawProc(item)(item, drawer);
            dialogrunner::S().image->EndADMDrawer(image);
            pixels = dialogrunner::PixelsOf(image);
        })
        .Click(4);
    ASSERT_TRUE(Run(script).ok());
    ASSERT_TRUE(pixels.IsOk());
    size_t shadow = 0, object = 0;
    for (int y = 0; y < pixels.GetHeight(); ++y) {
        for (int x = 0; x < pixels.GetWidth(); ++x) {
            const int r = pixels.GetRed(x, y), gr = pixels.GetGreen(x, y), b = pixels.GetBlue(x, y);
            shadow += r == 128 && gr == 128 && b == 128;
            object += r == 0x1d && gr == 0x6f && b == 0xb8;
        }
    }
    // The shadow moved by (10, -5) shows beside the copy: both are seen.
    EXPECT_GT(shadow, 100u);
    EXPECT_GT(object, 100u);
    dialogrunner::S().image->Destroy(image);
}

namespace {

// The five function buttons draw their picture over their caption, the chosen one on white, in English and
// in Japanese; the dialog is saved as a picture for each (VELOSTA_SHOTS_DIR, else the test's folder).
TEST_F(ShadowTest, FunctionButtonsShowTheirPictureAndCaptionInEnglishAndJapanese) {
    const char* shots = std::getenv("VELOSTA_SHOTS_DIR");
    const std::string folder = shots != nullptr ? std::string(shots) + "/" : ::testing::TempDir();
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // as start-up does: the host's interface language chooses the file and the texts' encoding
        HostSetLanguageCode(language);
        ASSERT_EQ(LoadLanguage(), 0);
        struct Seen {
            int32_t picture = 0;
            int pictureInk = 0, captionInk = 0, white = 0;
        };
        std::vector<Seen> seen;
        Script script;
        script.Do([&](ADMDialogRef d) {
            for (int32_t id = 8; id <= 12; ++id) {
                ADMItemRef item = dialogrunner::S().dialog->GetItem(d, id);
                ADMRect r{};
                dialogrunner::S().item->GetLocalRect(item, &r);
                const int w = r.right - r.left, h = r.bottom - r.top;
                ADMImageRef image = dialogrunner::S().image->Create(w, h);
                Script().DrawItemInto(id, image).steps[0](d);
                const wxImage p = dialogrunner::PixelsOf(image);
                dialogrunner::S().image->Destroy(image);
                Seen s;
                s.picture = dialogrunner::S().item->GetPictureID(item);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool dark = p.GetRed(x, y) + p.GetGreen(x, y) + p.GetBlue(x, y) < 300;
                        if (y < h - 30)
                            s.pictureInk += dark;
                        else
                            s.captionInk += dark && x > 2 && x < w - 3 && y < h - 2;
                        s.white += p.GetRed(x, y) == 255 && p.GetGreen(x, y) == 255 && p.GetBlue(x, y) == 255;
                    }
                seen.push_back(s);
            }
            SaveDialogScreenshot(d, folder + "shadow-dialog-" + language + ".png");
        });
        script.Click(4);
        ASSERT_TRUE(Run(script).ok());
        ASSERT_EQ(seen.size(), 5u);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(8 + k);
            EXPECT_EQ(seen[k].picture, 358 + k);
            EXPECT_GT(seen[k].pictureInk, 20) << "the picture shows";
            EXPECT_GT(seen[k].captionInk, 10) << "the caption shows";
        }
        // Drop shadow (function 0) is chosen: its button is the white one.
        EXPECT_GT(seen[0].white, 97 * 102 / 3);
        EXPECT_LT(seen[1].white, seen[0].white / 2);
    }
    HostSetLanguageCode("en_US");
    ASSERT_TRUE(LoadLanguageFile("ENGLISH"));
}

}  // namespace

// The shadow is filled in the document's colour model: orange (full red, half green, no blue) is a process
// colour of no cyan, half magenta and full yellow in a CMYK document, and stays the RGB colour it was chosen as
// in an RGB or a greyscale document.
TEST_F(ShadowTest, TheShadowIsFilledInTheDocumentsColourModel) {
    g->shadowColor = ADMRGBColor{0xFFFF, 0x8000, 0};
    const float half = 0x8000 / 65535.0f;
    const struct Case {
        const char* name;
        int16_t model;
        AIColorTag kind;
        std::vector<float> components;
    } cases[] = {
        {"CMYK", kDocCMYKColorModel, kFourColor, {0, 1 - half, 1, 0}},
        {"RGB", kDocRGBColorModel, kThreeColor, {1, half, 0}},
        {"greyscale", kDocGrayColorModel, kThreeColor, {1, half, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sAIDocument->SetDocumentColorModel(c.model), kNoErr);
        doc->DeselectAll();
        Select("left");
        doc->BeginCommand("shadow");
        ASSERT_TRUE(Run(Script().Click(3)).ok());
        EXPECT_TRUE(Alerts().empty());
        const std::vector<ArtId> tagged = Tagged(kShadowTag);
        ASSERT_GE(tagged.size(), 2u);
        int shadows = 0;
        for (size_t i = 1; i < tagged.size(); ++i) {
            const hostdoc::Art* art = doc->ArtAt(tagged[i]);
            if (art->type != kPathArt) continue;
            ++shadows;
            const AIPathStyle& style = *art->style;
            EXPECT_TRUE(style.fillPaint);
            EXPECT_FALSE(style.strokePaint);
            ASSERT_EQ(style.fill.color.kind, c.kind);
            std::vector<float> got;
            if (c.kind == kFourColor)
                got = {(float)style.fill.color.c.f.cyan, (float)style.fill.color.c.f.magenta,
                       (float)style.fill.color.c.f.yellow, (float)style.fill.color.c.f.black};
            else
                got = {(float)style.fill.color.c.rgb.red, (float)style.fill.color.c.rgb.green,
                       (float)style.fill.color.c.rgb.blue};
            ASSERT_EQ(got.size(), c.components.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.components[k], 1e-5) << "component " << k;
        }
        EXPECT_GE(shadows, 1);
        ASSERT_EQ(sAIUndo->UndoChanges(), kNoErr);
    }
}
