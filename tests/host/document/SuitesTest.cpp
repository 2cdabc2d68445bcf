// The document suites as a plug-in sees them: acquired from the host's registry and used on a document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AIArtSet.h"
#include "AIBlendStyle.h"
#include "AIColorConversion.h"
#include "AICustomColor.h"
#include "AIDocument.h"
#include "AIDocumentView.h"
#include "AIHitTest.h"
#include "AILayer.h"
#include "AIMatchingArt.h"
#include "AIMdMemory.h"
#include "AIPath.h"
#include "AIPathConstruction.h"
#include "AIPathStyle.h"
#include "AIRealMath.h"
#include "AIShapeConstruction.h"
#include "AISwatchList.h"
#include "AITag.h"
#include "AITransformArt.h"
#include "AIUndo.h"
#include "DocumentModel.h"
#include "DocumentSuites.h"
#include "Geometry.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"

using hostdoc::ArtId;
using hostdoc::BeginHostCommand;
using hostdoc::CloseAllDocuments;
using hostdoc::Document;
using hostdoc::EndHostCommand;
using hostdoc::NewDocument;
using hostdoc::ResolveArt;

namespace {

template <class S>
const S* Acquire(const char* name, int32_t version) {
    const void* suite = nullptr;
    EXPECT_EQ(kNoErr, HostSuites().Acquire(name, version, &suite)) << name;
    return static_cast<const S*>(suite);
}

AIPathSegment Corner(AIReal x, AIReal y) { return AIPathSegment{{x, y}, {x, y}, {x, y}, 1}; }

struct SuitesTest : ::testing::Test {
    void SetUp() override {
        HostSuites().Clear();
        HostInstallDocumentSuites(HostSuites());
        art = Acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
        sets = Acquire<AIArtSetSuite>(kAIArtSetSuite, kAIArtSetSuiteVersion);
        path = Acquire<AIPathSuite>(kAIPathSuite, kAIPathSuiteVersion);
        style = Acquire<AIPathStyleSuite>(kAIPathStyleSuite, kAIPathStyleSuiteVersion);
        layers = Acquire<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
        tags = Acquire<AITagSuite>(kAITagSuite, kAITagSuiteVersion);
        undo = Acquire<AIUndoSuite>(kAIUndoSuite, kAIUndoSuiteVersion);
        doc = NewDocument();
    }
    void TearDown() override {
        CloseAllDocuments();
        HostSuites().Clear();
    }

    AIArtHandle Square(AIReal x, AIReal y, AIReal size, int16_t order = kPlaceAboveAll, AIArtHandle prep = nullptr) {
        AIArtHandle a = nullptr;
        EXPECT_EQ(kNoErr, art->NewArt(kPathArt, order, prep, &a));
        AIPathSegment s[4] = {Corner(x, y), Corner(x + size, y), Corner(x + size, y + size), Corner(x, y + size)};
        EXPECT_EQ(kNoErr, path->SetPathSegmentCount(a, 4));
        EXPECT_EQ(kNoErr, path->SetPathSegments(a, 0, 4, s));
        EXPECT_EQ(kNoErr, path->SetPathClosed(a, true));
        return a;
    }

    const AIArtSuite* art;
    const AIArtSetSuite* sets;
    const AIPathSuite* path;
    const AIPathStyleSuite* style;
    const AILayerSuite* layers;
    const AITagSuite* tags;
    const AIUndoSuite* undo;
    Document* doc;
};

TEST_F(SuitesTest, EveryDocumentSuiteIsServedUnderItsNameAndVersion) {
    struct {
        const char* name;
        int32_t version;
    } suites[] = {
        {"AI Art Suite", 1017},
        {"AI Art Set Suite", 1008},
        {"AI Path Suite", 1011},
        {"AI Path Style Suite", 1013},
        {"AI Layer Suite", 1013},
        {"AI Group Suite", 1005},
        {"AI Document Suite", 1014},
        {"AI Document View Suite", 1012},
        {"AI Custom Color Suite", 1008},
        {"AI Swatch List Suite", 1007},
        {"AI Tag Suite", 1004},
        {"AI Matching Art Suite", 1007},
        {"AI Real Math Suite", 1003},
        {"AI Real Bezier Suite", 1004},
        {"AI PathConstruction Suite", 1004},
        {"AI Shape Construction Suite", 1006},
        {"AI Hit Test Suite", 1006},
        {"AI Undo Suite", 1007},
        {"AI Color Conversion Suite", 1010},
        {"AI Transform Art Suite", 1003},
        {"AI Symbol Suite", 1007},
        {"AI Plugin Group Suite", 1006},
        {"AI Text Frame Suite", 1004},
        {"AI Legacy Text Conversion Suite", 1003},
        {"AI Art Style Suite", 1007},
        {"AI Blend Style Suite", 1005},
    };
    for (const auto& s : suites) EXPECT_TRUE(HostSuites().Has(s.name, s.version)) << s.name;
}

TEST_F(SuitesTest, PathSegmentsRoundTripEveryCornerByteAndReverse) {
    AIArtHandle a = Square(0, 0, 10);
    AIPathSegment s[4];
    ASSERT_EQ(kNoErr, path->GetPathSegments(a, 0, 4, s));
    for (int i = 0; i < 4; ++i) s[i].corner = (uint8_t)(0x04 | 0x20 | (i << 6));
    ASSERT_EQ(kNoErr, path->SetPathSegments(a, 0, 4, s));
    AIPathSegment back[4];
    ASSERT_EQ(kNoErr, path->GetPathSegments(a, 0, 4, back));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i].corner, back[i].corner);

    AIReal area = 0;
    ASSERT_EQ(kNoErr, path->GetPathArea(a, &area));
    EXPECT_DOUBLE_EQ(100, area);  // counter-clockwise
    ASSERT_EQ(kNoErr, path->ReversePathSegments(a));
    ASSERT_EQ(kNoErr, path->GetPathArea(a, &area));
    EXPECT_DOUBLE_EQ(-100, area);

    AIPathSegment extra = Corner(5, -5);
    ASSERT_EQ(kNoErr, path->InsertPathSegments(a, 0, 1, &extra));
    int16_t count = 0;
    path->GetPathSegmentCount(a, &count);
    EXPECT_EQ(5, count);
    ASSERT_EQ(kNoErr, path->DeletePathSegments(a, 1, 1));
    EXPECT_EQ(kOutOfRangeErr, path->GetPathSegments(a, 2, 3, back));
    EXPECT_EQ(kOutOfRangeErr, path->DeletePathSegments(a, -1, 1));

    AIArtHandle same = Square(0, 0, 10);
    ASBoolean equal = false;
    ASSERT_EQ(kNoErr, path->PathsAreEqual(same, Square(0, 0, 10), 0, &equal));
    EXPECT_TRUE(equal);
    ASSERT_EQ(kNoErr, path->PathsAreEqual(same, Square(0, 0, 11), (AIReal)0.5, &equal));
    EXPECT_FALSE(equal);
}

// A duplicate shares its source's segments until either is changed: every way of changing a path's
// segments, done to the source or to the copy, leaves the other as it was, and undo gives both back.
TEST_F(SuitesTest, ADuplicateAndItsSourceChangeTheirSegmentsApart) {
    auto* transform = Acquire<AITransformArtSuite>(kAITransformArtSuite, kAITransformArtSuiteVersion);
    auto segmentsOf = [&](AIArtHandle a) {
        int16_t count = 0;
        path->GetPathSegmentCount(a, &count);
        std::vector<AIPathSegment> s(count);
        if (count > 0) path->GetPathSegments(a, 0, count, s.data());
        return s;
    };
    auto same = [](const std::vector<AIPathSegment>& x, const std::vector<AIPathSegment>& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0);
    };
    const AIPathSegment extra = Corner(5, -5);
    const AIRealMatrix twice{2, 0, 0, 2, 1, 1};
    const struct {
        const char* name;
        std::function<void(AIArtHandle)> change;
    } changes[] = {
        {"set", [&](AIArtHandle a) { path->SetPathSegments(a, 1, 1, &extra); }},
        {"insert", [&](AIArtHandle a) { path->InsertPathSegments(a, 0, 1, &extra); }},
        {"delete", [&](AIArtHandle a) { path->DeletePathSegments(a, 1, 2); }},
        {"count", [&](AIArtHandle a) { path->SetPathSegmentCount(a, 2); }},
        {"reverse", [&](AIArtHandle a) { path->ReversePathSegments(a); }},
        {"transform", [&](AIArtHandle a) { transform->TransformArt(a, &twice, 1, kTransformObjects); }},
    };
    for (const auto& c : changes)
        for (bool changeTheCopy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (changeTheCopy ? " on the copy" : " on the source"));
            AIArtHandle source = Square(0, 0, 10);
            doc->EndCommand();
            const std::vector<AIPathSegment> original = segmentsOf(source);
            AIArtHandle copy = nullptr;
            ASSERT_EQ(kNoErr, art->DuplicateArt(source, kPlaceAboveAll, nullptr, &copy));
            Document* d = nullptr;
            ArtId sourceId = 0, copyId = 0;
            ASSERT_TRUE(ResolveArt(source, &d, &sourceId));
            ASSERT_TRUE(ResolveArt(copy, &d, &copyId));
            EXPECT_TRUE(d->ArtAt(copyId)->segments.SharesWith(d->ArtAt(sourceId)->segments));
            AIRealRect before{}, after{}, fresh{};
            ASSERT_EQ(kNoErr, art->GetArtBounds(source, &before));  // kept with the shared segments
            ASSERT_EQ(kNoErr, art->GetArtBounds(copy, &after));
            EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));

            c.change(changeTheCopy ? copy : source);
            const AIArtHandle changed = changeTheCopy ? copy : source, other = changeTheCopy ? source : copy;
            EXPECT_FALSE(same(original, segmentsOf(changed)));
            EXPECT_TRUE(same(original, segmentsOf(other)));
            // Bounds follow the change and stay as they were for the other.
            ASSERT_EQ(kNoErr, art->GetArtBounds(changed, &after));
            ASSERT_TRUE(hostgeo::PathBounds(segmentsOf(changed), true, nullptr, false, &fresh));
            EXPECT_EQ(0, std::memcmp(&after, &fresh, sizeof after));
            ASSERT_EQ(kNoErr, art->GetArtBounds(other, &after));
            EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
            c.change(changed);  // again in the same command, on segments of its own by now
            ASSERT_EQ(kNoErr, art->GetArtBounds(changed, &after));
            ASSERT_TRUE(hostgeo::PathBounds(segmentsOf(changed), true, nullptr, false, &fresh));
            EXPECT_EQ(0, std::memcmp(&after, &fresh, sizeof after));

            ASSERT_EQ(kNoErr, undo->UndoChanges());
            EXPECT_FALSE(art->ValidArt(copy, true));
            EXPECT_TRUE(same(original, segmentsOf(source)));
            ASSERT_EQ(kNoErr, art->DuplicateArt(source, kPlaceAboveAll, nullptr, &copy));
            c.change(copy);
            doc->EndCommand();
            EXPECT_TRUE(same(original, segmentsOf(source)));
            c.change(source);  // and the source changed in a later command is undone alone
            ASSERT_EQ(kNoErr, undo->UndoChanges());
            EXPECT_TRUE(same(original, segmentsOf(source)));
            ASSERT_EQ(kNoErr, art->GetArtBounds(source, &after));
            EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
            EXPECT_FALSE(same(original, segmentsOf(copy)));
        }
}

TEST_F(SuitesTest, UndoKeepsHandlesAndReportsCreatedArtInvalid) {
    AIArtHandle keep = Square(0, 0, 10);
    tags->SetTag(keep, "TolvarVelostaWeedTag", kTagTypeString, "");
    doc->EndCommand();

    doc->BeginCommand("plot");
    AIArtHandle made = Square(20, 0, 5);
    ASSERT_EQ(kNoErr, art->DisposeArt(keep));
    EXPECT_FALSE(art->ValidArt(keep, true));
    int16_t type = 0;
    EXPECT_EQ(kInvalidArtErr, art->GetArtType(keep, &type));  // refused, not a crash
    ASSERT_EQ(kNoErr, undo->UndoChanges());

    EXPECT_TRUE(art->ValidArt(keep, true));
    EXPECT_FALSE(art->ValidArt(made, true));
    char value[8];
    EXPECT_EQ(kNoErr, tags->GetTag(keep, "TolvarVelostaWeedTag", kTagTypeString, value, sizeof value));
    AIPathSegment s[4];
    EXPECT_EQ(kInvalidArtErr, path->GetPathSegments(made, 0, 4, s));
    EXPECT_EQ(kInvalidArtErr, art->DisposeArt(made));
    EXPECT_EQ(kInvalidArtErr, art->DisposeArt(nullptr));
    EXPECT_EQ(kInvalidArtErr, art->DisposeArt((AIArtHandle)(uintptr_t)0xDEADBEEFu));
}

TEST_F(SuitesTest, UndoChangesTakesBackTheCurrentHostCommandOnly) {
    BeginHostCommand("Velosta Move to Cut Layer");
    AIArtHandle first = Square(0, 0, 10);
    EndHostCommand();
    BeginHostCommand("Velosta Plot");
    AIArtHandle second = Square(20, 0, 10);
    int32_t changes = 0;
    undo->CountUndoChanges(&changes);
    EXPECT_GT(changes, 0);
    ASSERT_EQ(kNoErr, undo->UndoChanges());
    EndHostCommand();
    EXPECT_TRUE(art->ValidArt(first, true));
    EXPECT_FALSE(art->ValidArt(second, true));
}

// The ruler units are the document's: set, kept, refused outside the known units, and undone with the command.
TEST_F(SuitesTest, RulerUnitsAreSetAndUndoneWithTheCommand) {
    const auto* document = Acquire<AIDocumentSuite>(kAIDocumentSuite, kAIDocumentSuiteVersion);
    int16_t units = -1;
    ASSERT_EQ(kNoErr, document->GetDocumentRulerUnits(&units));
    EXPECT_EQ(units, kUnitsPoints);
    BeginHostCommand("Velosta Settings");
    ASSERT_EQ(kNoErr, document->SetDocumentRulerUnits(kUnitsMillimeters));
    EXPECT_EQ(kSPBadParameterError, document->SetDocumentRulerUnits(7));
    ASSERT_EQ(kNoErr, document->GetDocumentRulerUnits(&units));
    EXPECT_EQ(units, kUnitsMillimeters);
    ASSERT_EQ(kNoErr, undo->UndoChanges());
    EndHostCommand();
    ASSERT_EQ(kNoErr, document->GetDocumentRulerUnits(&units));
    EXPECT_EQ(units, kUnitsPoints);
}

TEST_F(SuitesTest, SelectedAndMatchingSetsFollowTheHostsRules) {
    AIArtHandle group = nullptr;
    ASSERT_EQ(kNoErr, art->NewArt(kGroupArt, kPlaceAboveAll, nullptr, &group));
    AIArtHandle inside = Square(0, 0, 10, kPlaceInsideOnTop, group);
    AIArtHandle other = Square(20, 0, 10, kPlaceInsideOnBottom, group);
    AIArtHandle locked = Square(40, 0, 10);
    art->SetArtUserAttr(locked, kArtLocked, kArtLocked);
    art->SetArtUserAttr(inside, kArtSelected, kArtSelected);

    int32_t attr = 0;
    art->GetArtUserAttr(group, kArtSelected | kArtFullySelected, &attr);
    EXPECT_EQ(kArtSelected, attr);
    EXPECT_EQ(kSPBadParameterError, art->SetArtUserAttr(group, kArtFullySelected, kArtFullySelected));

    AIArtSet set = nullptr;
    ASSERT_EQ(kNoErr, sets->NewArtSet(&set));
    ASSERT_EQ(kNoErr, sets->SelectedArtSet(set));
    size_t count = 0;
    sets->CountArtSet(set, &count);
    ASSERT_EQ(3u, count);  // layer group, group, path
    AIArtHandle third = nullptr;
    sets->IndexArtSet(set, 2, &third);
    EXPECT_EQ(inside, third);
    EXPECT_EQ(kOutOfRangeErr, sets->IndexArtSet(set, 3, &third));
    EXPECT_EQ(nullptr, third);

    AIArtMatch unlockedPaths{kPathArt, kArtLocked | kArtHidden, 0};
    ASSERT_EQ(kNoErr, sets->MatchingArtSet(&unlockedPaths, 1, set));
    sets->CountArtSet(set, &count);
    EXPECT_EQ(2u, count);
    sets->IndexArtSet(set, 1, &third);
    EXPECT_EQ(other, third);

    ASSERT_EQ(kNoErr, sets->DisposeArtSet(&set));
    EXPECT_EQ(nullptr, set);
    EXPECT_EQ(kNoErr, sets->DisposeArtSet(&set));  // a null handle is ignored
    AIArtSet stale = (AIArtSet)(uintptr_t)1;
    EXPECT_EQ(kSPBadParameterError, sets->CountArtSet(stale, &count));

    auto* matching = Acquire<AIMatchingArtSuite>(kAIMatchingArtSuite, kAIMatchingArtSuiteVersion);
    AIArtHandle** matches = nullptr;
    int32_t n = 0;
    ASSERT_EQ(kNoErr, matching->GetMatchingArt(&unlockedPaths, 1, &matches, &n));
    ASSERT_EQ(2, n);
    EXPECT_EQ(inside, (*matches)[0]);
    matching->DisposeMatchingArt(matches);

    // With the host's memory suite the array is one of its handles, which it frees itself.
    HostInstallBlocks(HostSuites());
    auto* memory = Acquire<AIMdMemorySuite>(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    ASSERT_EQ(kNoErr, matching->GetSelectedArt(&matches, &n));
    ASSERT_EQ(3, n);
    EXPECT_EQ(inside, (*matches)[2]);
    size_t bytes = 0;
    ASSERT_EQ(kNoErr, memory->MdMemoryGetSize(reinterpret_cast<AIMdMemoryHandle>(matches), &bytes));
    EXPECT_EQ(3 * sizeof(AIArtHandle), bytes);
    EXPECT_EQ(kNoErr, memory->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(matches)));
    HostResetBlocks();
}

TEST_F(SuitesTest, LayersKeepTheirFlagsTitlesAndOrder) {
    AILayerHandle first = nullptr, added = nullptr;
    layers->GetFirstLayer(&first);
    ASSERT_EQ(kNoErr, layers->InsertLayer(first, kPlaceBelow, &added));
    ASSERT_EQ(kNoErr, layers->SetLayerTitle(added, "Cut Layer1"));
    layers->SetLayerPrinted(added, false);
    layers->SetLayerEditable(added, false);
    int32_t count = 0;
    layers->CountLayers(&count);
    EXPECT_EQ(2, count);
    AILayerHandle second = nullptr, byTitle = nullptr;
    layers->GetNthLayer(1, &second);
    EXPECT_EQ(added, second);
    layers->GetLayerByTitle(&byTitle, "Cut Layer1");
    EXPECT_EQ(added, byTitle);
    ASBoolean flag = true;
    layers->GetLayerPrinted(added, &flag);
    EXPECT_FALSE(flag);
    layers->GetLayerVisible(added, &flag);
    EXPECT_TRUE(flag);
    char title[6];
    ASSERT_EQ(kNoErr, layers->GetLayerTitle(added, title, sizeof title));
    EXPECT_STREQ("Cut L", title);  // cut to the buffer, terminated
    AIArtHandle group = nullptr;
    art->GetFirstArtOfLayer(added, &group);
    AILayerHandle back = nullptr;
    art->GetLayerOfArt(group, &back);
    EXPECT_EQ(added, back);
    ASSERT_EQ(kNoErr, layers->DeleteLayer(added));
    EXPECT_EQ(kInvalidLayerErr, layers->SetLayerVisible(added, true));
    EXPECT_EQ(kSPBadParameterError, layers->DeleteLayer(first));  // the last layer stays
}

// A layer moves above or below another through its group; the order and the file format come back
// with undo, and a layer group goes nowhere but among the layers.
TEST_F(SuitesTest, LayersMoveThroughTheirGroupsAndFileFormatIsUndone) {
    const auto* document = Acquire<AIDocumentSuite>(kAIDocumentSuite, kAIDocumentSuiteVersion);
    AILayerHandle a = nullptr, b = nullptr, c = nullptr;
    layers->GetFirstLayer(&a);
    ASSERT_EQ(kNoErr, layers->InsertLayer(a, kPlaceBelow, &b));
    ASSERT_EQ(kNoErr, layers->InsertLayer(b, kPlaceBelow, &c));
    AIArtHandle ga = nullptr, gb = nullptr, gc = nullptr;
    art->GetFirstArtOfLayer(a, &ga);
    art->GetFirstArtOfLayer(b, &gb);
    art->GetFirstArtOfLayer(c, &gc);
    AIArtHandle inA = Square(0, 0, 10);
    doc->EndCommand();
    auto order = [&] {
        std::vector<AILayerHandle> out;
        for (int32_t i = 0; i < 3; ++i) {
            AILayerHandle l = nullptr;
            layers->GetNthLayer(i, &l);
            out.push_back(l);
        }
        return out;
    };
    AIFileFormatHandle eps = (AIFileFormatHandle)(uintptr_t)1;
    BeginHostCommand("Velosta Chromadeck Output");
    ASSERT_EQ(kNoErr, art->ReorderArt(gc, kPlaceAbove, ga));
    EXPECT_EQ(order(), (std::vector<AILayerHandle>{c, a, b}));
    ASSERT_EQ(kNoErr, art->ReorderArt(gc, kPlaceBelow, gb));
    EXPECT_EQ(order(), (std::vector<AILayerHandle>{a, b, c}));
    ASSERT_EQ(kNoErr, art->ReorderArt(ga, kPlaceBelow, gb));
    EXPECT_EQ(order(), (std::vector<AILayerHandle>{b, a, c}));
    EXPECT_EQ(kSPBadParameterError, art->ReorderArt(ga, kPlaceInsideOnTop, gb));
    EXPECT_EQ(kSPBadParameterError, art->ReorderArt(ga, kPlaceAbove, inA));
    ASSERT_EQ(kNoErr, document->SetDocumentFileFormat(eps));
    AIFileFormatHandle format = nullptr;
    ASSERT_EQ(kNoErr, document->GetDocumentFileFormat(&format));
    EXPECT_EQ(format, eps);
    ASSERT_EQ(kNoErr, undo->UndoChanges());
    EndHostCommand();
    EXPECT_EQ(order(), (std::vector<AILayerHandle>{a, b, c}));
    ASSERT_EQ(kNoErr, document->GetDocumentFileFormat(&format));
    EXPECT_EQ(format, nullptr);
    AILayerHandle of = nullptr;
    art->GetLayerOfArt(inA, &of);
    EXPECT_EQ(of, a);
}

TEST_F(SuitesTest, StylesCustomColorsSwatchesAndConversion) {
    auto* colors = Acquire<AICustomColorSuite>(kAICustomColorSuite, kAICustomColorSuiteVersion);
    auto* swatches = Acquire<AISwatchListSuite>(kAISwatchListSuite, kAISwatchListSuiteVersion);
    auto* convert = Acquire<AIColorConversionSuite>(kAIColorConversionSuite, kAIColorConversionSuiteVersion);

    AICustomColor def{};
    def.kind = kCustomFourColor;
    def.c.f = AIFourColorStyle{0, 1, 0, 0};
    def.flag = kCustomSpotColor;
    AICustomColorHandle cut = nullptr;
    ASSERT_EQ(kNoErr, colors->NewCustomColor(&def, "CutContour", &cut));
    AICustomColorHandle again = nullptr;
    EXPECT_EQ(kSPBadParameterError, colors->NewCustomColor(&def, "CutContour", &again));
    colors->GetCustomColorByName("CutContour", &again);
    EXPECT_EQ(cut, again);

    AISwatchListRef list = nullptr;
    swatches->GetSwatchList(nullptr, &list);
    AISwatchRef swatch = nullptr;
    ASSERT_EQ(kNoErr, swatches->InsertNthSwatch(list, -1, &swatch));
    swatches->SetSwatchName(swatch, "CutContour");
    AIColor spot{};
    spot.kind = kCustomColor;
    spot.c.c = AICustomColorStyle{cut, (AIReal)0.4};
    swatches->SetSwatchColor(swatch, &spot);
    AISwatchRef found = nullptr;
    swatches->GetSwatchByName(list, "CutContour", &found);
    EXPECT_EQ(swatch, found);

    AIArtHandle a = Square(0, 0, 10);
    AIPathStyle s{};
    style->GetPathStyle(a, &s);
    s.strokePaint = true;
    s.stroke.color = spot;
    s.stroke.width = (AIReal)0.001;
    ASSERT_EQ(kNoErr, style->SetPathStyle(a, &s));
    AIPathStyle back{};
    style->GetPathStyle(a, &back);
    EXPECT_EQ(kCustomColor, back.stroke.color.kind);
    EXPECT_EQ(cut, back.stroke.color.c.c.color);
    EXPECT_EQ((AIReal)0.4, back.stroke.color.c.c.tint);

    AICustomColorHandle reg = nullptr;
    colors->GetCurrentRegistrationColor(&reg);
    AICustomColor regDef{};
    colors->GetCustomColor(reg, &regDef);
    EXPECT_TRUE(regDef.flag & kCustomRegistrationColor);

    struct Case {
        const char* name;
        int32_t src;
        std::vector<float> in;
        int32_t dst;
        std::vector<float> out;
        bool inGamut;
    } cases[] = {
        {"grey to rgb", kAIMonoColorSpace, {0.25f}, kAIRGBColorSpace, {0.25f, 0.25f, 0.25f}, true},
        {"cmyk magenta to rgb", kAICMYKColorSpace, {0, 1, 0, 0}, kAIRGBColorSpace, {1, 0, 1}, true},
        {"cmyk with black", kAICMYKColorSpace, {0.5f, 0, 0, 0.5f}, kAIRGBColorSpace, {0.25f, 0.5f, 0.5f}, true},
        {"rgb red to cmyk", kAIRGBColorSpace, {1, 0, 0}, kAICMYKColorSpace, {0, 1, 1, 0}, true},
        {"rgb to grey", kAIRGBColorSpace, {1, 1, 1}, kAIMonoColorSpace, {1}, true},
        {"outside the gamut", kAIRGBColorSpace, {1.5f, 0, -0.5f}, kAIRGBColorSpace, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        float out[4] = {};
        ASBoolean gamut = !c.inGamut;
        ASSERT_EQ(kNoErr, convert->ConvertSampleColor(c.src, c.in.data(), c.dst, out, &gamut)) << c.name;
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(c.out[i], out[i], 1e-6) << c.name;
        EXPECT_EQ(c.inGamut, gamut != 0) << c.name;
    }
    float dummy[4];
    EXPECT_EQ(kSPBadParameterError, convert->ConvertSampleColor(7, dummy, kAIRGBColorSpace, dummy, nullptr));
}

TEST_F(SuitesTest, TagsAreSetReadTypedAndRemoved) {
    AIArtHandle a = Square(0, 0, 10);
    char type[16], value[16];
    EXPECT_EQ(kNoSuchTagErr, tags->GetTagType(a, "TolvarVelostaTomboTag", type, sizeof type));
    ASSERT_EQ(kNoErr, tags->SetTag(a, "TolvarVelostaTomboTag", kTagTypeString, "3"));
    ASSERT_EQ(kNoErr, tags->GetTagType(a, "TolvarVelostaTomboTag", type, sizeof type));
    EXPECT_STREQ("string", type);
    ASSERT_EQ(kNoErr, tags->SetTag(a, "TolvarVelostaTomboTag", kTagTypeString, "4"));  // replaces
    tags->GetTag(a, "TolvarVelostaTomboTag", kTagTypeString, value, sizeof value);
    EXPECT_STREQ("4", value);
    int32_t count = 0;
    tags->CountTags(a, &count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(kSPBadParameterError, tags->SetTag(a, "bad name", kTagTypeString, "x"));
    ASSERT_EQ(kNoErr, tags->RemoveTag(a, "TolvarVelostaTomboTag"));
    EXPECT_EQ(kNoSuchTagErr, tags->RemoveTag(a, "TolvarVelostaTomboTag"));
}

TEST_F(SuitesTest, BoundsTransformsShapesAndConstruction) {
    auto* transform = Acquire<AITransformArtSuite>(kAITransformArtSuite, kAITransformArtSuiteVersion);
    auto* math = Acquire<AIRealMathSuite>(kAIRealMathSuite, kAIRealMathSuiteVersion);
    auto* shapes = Acquire<AIShapeConstructionSuite>(kAIShapeConstructionSuite, kAIShapeConstructionSuiteVersion);
    auto* construct = Acquire<AIPathConstructionSuite>(kAIPathConstructionSuite, kAIPathConstructionSuiteVersion);

    AIArtHandle a = Square(0, 0, 10);
    AIPathStyle s{};
    style->GetPathStyle(a, &s);
    s.strokePaint = true;
    s.stroke.width = 2;
    style->SetPathStyle(a, &s);
    AIRealMatrix m;
    math->RealMatrixSetTranslate(&m, 5, 0);
    math->RealMatrixConcatScale(&m, 2, 2);  // translate first, then scale
    ASSERT_EQ(kNoErr, transform->TransformArt(a, &m, 2, kTransformObjects | kScaleLines));
    AIRealRect r{};
    art->GetArtBounds(a, &r);
    EXPECT_DOUBLE_EQ(10, r.left);
    EXPECT_DOUBLE_EQ(30, r.right);
    EXPECT_DOUBLE_EQ(20, r.top);
    art->GetArtTransformBounds(a, nullptr, kBoundsWithStroke, &r);
    EXPECT_DOUBLE_EQ(8, r.left);  // stroke 4 after the line scale
    AIRealMatrix singular{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(kMatrixNotInvertibleErr, math->RealMatrixInvert(&singular));

    AIRealPoint c{100, 100};
    AIArtHandle tri = nullptr;
    ASSERT_EQ(kNoErr, shapes->NewRegularPolygon(3, &c, 10, &tri));
    AIPathSegment seg[3];
    path->GetPathSegments(tri, 0, 3, seg);
    EXPECT_NEAR(100, seg[0].p.h, 1e-9);
    EXPECT_NEAR(110, seg[0].p.v, 1e-9);  // first corner straight above
    AIArtHandle square = nullptr;
    ASSERT_EQ(kNoErr, shapes->NewCenteredSquare(&c, 4, &square));
    art->GetArtBounds(square, &r);
    EXPECT_DOUBLE_EQ(98, r.left);
    EXPECT_DOUBLE_EQ(102, r.top);
    EXPECT_EQ(kSPBadParameterError, shapes->NewRegularPolygon(2, &c, 10, &tri));

    // Curves to points with the caller's allocator; anchors carry the corner flag.
    AIPathSegment curve[2] = {{{0, 0}, {0, 0}, {0, 10}, 1}, {{10, 0}, {10, 10}, {10, 0}, 1}};
    AIPathConstructionMemoryObject memory{[](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }};
    int32_t n = 0;
    AIPathConstructionPoint* points = nullptr;
    ASSERT_EQ(kNoErr, construct->CurvesToPoints(2, curve, &n, &points, 10000, (AIReal)0.01, &memory));
    ASSERT_GT(n, 4);
    EXPECT_TRUE(points[0].corner);
    EXPECT_FALSE(points[1].corner);
    EXPECT_TRUE(points[n - 1].corner);
    EXPECT_EQ(10, points[n - 1].point.h);
    std::free(points);
    AIPathConstructionMemoryObject failing{[](size_t) -> void* { return nullptr; }, [](void*) {}};
    EXPECT_EQ(kSPOutOfMemoryError, construct->CurvesToPoints(2, curve, &n, &points, 10000, (AIReal)0.01, &failing));
}

TEST_F(SuitesTest, HitTestFindsAnchorsAndSegmentsAndViewsConvertPoints) {
    auto* hits = Acquire<AIHitTestSuite>(kAIHitTestSuite, kAIHitTestSuiteVersion);
    auto* views = Acquire<AIDocumentViewSuite>(kAIDocumentViewSuite, kAIDocumentViewSuiteVersion);
    AIArtHandle a = Square(0, 0, 10);
    struct Case {
        AIRealPoint at;
        int32_t type;
        int16_t segment;
    } cases[] = {{{0.5, 0.5}, kAnchorHit, 0}, {{10, 10.4}, kAnchorHit, 2}, {{5, 0.3}, kSegmentHit, 0},
                 {{0.2, 5}, kSegmentHit, 3},  {{5, 5}, kNoHit, 0},         {{30, 30}, kNoHit, 0}};
    for (const Case& c : cases) {
        AIHitRef hit = nullptr;
        ASSERT_EQ(kNoErr, hits->HitTest(nullptr, &c.at, kSegmentHitRequest, 1, &hit));
        AIToolHitData data{};
        hits->GetHitData(hit, &data);
        EXPECT_EQ(c.type != kNoHit, hits->IsHit(hit) != 0);
        EXPECT_EQ(c.type, data.type);
        if (c.type != kNoHit) {
            EXPECT_EQ(a, data.object);
            EXPECT_EQ(c.segment, data.segment);
        }
        EXPECT_EQ(kNoErr, hits->ReleaseHitRef(hit));
        EXPECT_EQ(kSPBadParameterError, hits->ReleaseHitRef(hit));
    }

    AIDocumentViewHandle view = nullptr;
    ASSERT_EQ(kNoErr, views->GetNthDocumentView(0, &view));
    AIRealPoint centre{100, 200};
    views->SetDocumentViewCenter(view, &centre);
    views->SetDocumentViewZoom(view, 2);
    AIPoint p{};
    AIRealPoint artPoint{110, 190};
    ASSERT_EQ(kNoErr, views->ArtworkPointToViewPoint(view, &artPoint, &p));
    EXPECT_EQ(400 + 20, p.h);  // 800 x 600 view: centre at (400, 300), y down
    EXPECT_EQ(300 + 20, p.v);
    AIRealPoint back{};
    views->ViewPointToArtworkPoint(view, &p, &back);
    EXPECT_DOUBLE_EQ(110, back.h);
    EXPECT_DOUBLE_EQ(190, back.v);
    EXPECT_EQ(kSPBadParameterError, views->SetDocumentViewZoom(view, 0));
}

}  // namespace
