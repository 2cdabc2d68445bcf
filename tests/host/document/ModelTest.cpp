// The document model's rules: placement and paint order, selection of containers, duplication, undo.
#include <gtest/gtest.h>

#include <cstring>

#include "AITransformArt.h"
#include "DocumentModel.h"
#include "Geometry.h"

using hostdoc::Art;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::DefaultPathStyle;
using hostdoc::Document;
using hostdoc::GrayColor;
using hostdoc::LayerId;
using hostdoc::NewDocument;

namespace {

// Each test gets a fresh document from NewDocument in SetUp, and TearDown closes every document so
// no art or layer carries into the next test.
struct ModelTest : ::testing::Test {
    void SetUp() override { d = NewDocument(); }
    void TearDown() override { CloseAllDocuments(); }

    // Creates art of the given type, placed by order relative to prep (0 where the placement needs
    // no reference). A failing NewArt is recorded as a non-fatal expectation, and the test goes on
    // with whatever id NewArt left, which starts at 0.
    ArtId Make(int16_t type, int16_t order, ArtId prep) {
        ArtId id = 0;
        EXPECT_EQ(kNoErr, d->NewArt(type, order, prep, &id));
        return id;
    }
    // Art placed with prep 0 lands in this group, as the first test's Children call shows.
    ArtId LayerGroup() const { return d->LayerAt(d->CurrentLayer())->group; }
    // Walks the firstChild and next links until id 0, so the list runs from the topmost child
    // down. A kPlaceAboveAll art comes first, and kPlaceInsideOnBottom art comes last.
    std::vector<ArtId> Children(ArtId parent) const {
        std::vector<ArtId> out;
        for (ArtId c = d->ArtAt(parent)->firstChild; c; c = d->ArtAt(c)->next) out.push_back(c);
        return out;
    }

    Document* d = nullptr;
};

// Trace: a alone; b above all gives {b,a}; c below all gives {b,a,c}; e above c gives {b,a,e,c}; f
// below b gives {b,f,a,e,c}.
TEST_F(ModelTest, PlacementsPutArtWhereTheHostWould) {
    ArtId a = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId b = Make(kPathArt, kPlaceAboveAll, 0);  // above a
    ArtId c = Make(kPathArt, kPlaceBelowAll, 0);  // below everything
    ArtId e = Make(kPathArt, kPlaceAbove, c);     // between a and c
    ArtId f = Make(kPathArt, kPlaceBelow, b);     // between b and a
    EXPECT_EQ((std::vector<ArtId>{b, f, a, e, c}), Children(LayerGroup()));

    // Inside g: inTop alone, then inBottom under it, then inTop2 over both, giving {inTop2, inTop,
    // inBottom}.
    ArtId g = Make(kGroupArt, kPlaceAboveAll, 0);
    ArtId inTop = Make(kPathArt, kPlaceInsideOnTop, g);
    ArtId inBottom = Make(kPathArt, kPlaceInsideOnBottom, g);
    ArtId inTop2 = Make(kPathArt, kPlaceInsideOnTop, g);
    EXPECT_EQ((std::vector<ArtId>{inTop2, inTop, inBottom}), Children(g));

    // Errors: inside a path, above a layer group, into its own contents.
    ArtId none = 0;
    // A path cannot contain art. A layer group has no siblings to be placed beside. A group cannot
    // be moved into itself.
    EXPECT_EQ(kWrongArtTypeErr, d->NewArt(kPathArt, kPlaceInsideOnTop, a, &none));
    EXPECT_EQ(kSPBadParameterError, d->NewArt(kPathArt, kPlaceAbove, LayerGroup(), &none));
    EXPECT_EQ(kSPBadParameterError, d->ReorderArt(g, kPlaceInsideOnTop, g));
    // Moving a to the bottom inside g reparents it and makes it g's last child.
    EXPECT_EQ(kNoErr, d->ReorderArt(a, kPlaceInsideOnBottom, g));
    EXPECT_EQ(g, d->ArtAt(a)->parent);
    EXPECT_EQ(a, d->ArtAt(g)->lastChild);
}

TEST_F(ModelTest, ContainerSelectionFollowsItsContents) {
    ArtId g = Make(kGroupArt, kPlaceAboveAll, 0);
    ArtId p1 = Make(kPathArt, kPlaceInsideOnBottom, g);
    ArtId p2 = Make(kPathArt, kPlaceInsideOnBottom, g);
    ArtId loose = Make(kPathArt, kPlaceAboveAll, 0);

    EXPECT_EQ(0, d->GetUserAttrs(g) & (kArtSelected | kArtFullySelected));
    d->SetUserAttrs(p1, kArtSelected, kArtSelected);
    // One of two children selected marks g as selected but not fully selected.
    EXPECT_EQ(kArtSelected, d->GetUserAttrs(g) & (kArtSelected | kArtFullySelected));  // any: selected
    d->SetUserAttrs(p2, kArtSelected, kArtSelected);
    EXPECT_EQ(kArtSelected | kArtFullySelected, d->GetUserAttrs(g) & (kArtSelected | kArtFullySelected));
    // The selected set is in pre-order and holds the layer group and the group, not the loose path.
    EXPECT_EQ((std::vector<ArtId>{LayerGroup(), g, p1, p2}), d->SelectedArt());

    d->SetUserAttrs(g, kArtSelected, 0);  // deselecting a container deselects its contents
    EXPECT_TRUE(d->SelectedArt().empty());
    d->SetUserAttrs(g, kArtSelected, kArtSelected);
    EXPECT_TRUE(d->IsSelected(p1) && d->IsSelected(p2));
    EXPECT_FALSE(d->IsSelected(loose));

    // Duplicates keep their source's selection.
    ArtId copy = 0;
    // The duplicate copies g's two paths and takes g's full selection along.
    ASSERT_EQ(kNoErr, d->DuplicateArt(g, kPlaceAbove, g, &copy));
    EXPECT_TRUE(d->IsFullySelected(copy));
    EXPECT_EQ(2u, Children(copy).size());
    ArtId loose2 = 0;
    // The loose path was never selected, so its duplicate is not either.
    ASSERT_EQ(kNoErr, d->DuplicateArt(loose, kPlaceAbove, loose, &loose2));
    EXPECT_FALSE(d->IsSelected(loose2));
}

// Locked art, art inside a hidden group, and art on a layer made non-editable through TouchLayer
// are all skipped by SelectAll.
TEST_F(ModelTest, SelectAllLeavesLockedHiddenArtAndLayersAlone) {
    ArtId plain = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId locked = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId hiddenGroup = Make(kGroupArt, kPlaceAboveAll, 0);
    ArtId insideHidden = Make(kPathArt, kPlaceInsideOnTop, hiddenGroup);
    d->SetUserAttrs(locked, kArtLocked, kArtLocked);
    d->SetUserAttrs(hiddenGroup, kArtHidden, kArtHidden);
    LayerId lockedLayer = 0;
    d->InsertLayer(0, kPlaceAboveAll, "Locked", &lockedLayer);
    d->TouchLayer(lockedLayer).editable = false;
    ArtId other = 0;
    d->NewArt(kPathArt, kPlaceInsideOnTop, d->LayerAt(lockedLayer)->group, &other);
    d->SelectAll();
    EXPECT_TRUE(d->IsSelected(plain));
    EXPECT_FALSE(d->IsSelected(locked));
    EXPECT_FALSE(d->IsSelected(insideHidden));
    EXPECT_FALSE(d->IsSelected(other));
}

// Setup art is made in the command the document starts with.
TEST_F(ModelTest, UndoRestoresDisposedArtWithItsIdsAndKillsCreatedArt) {
    ArtId g = Make(kGroupArt, kPlaceAboveAll, 0);
    ArtId p = Make(kPathArt, kPlaceInsideOnTop, g);
    d->SetSegments(p, {AIPathSegment{{1, 2}, {1, 2}, {1, 2}, 1}, AIPathSegment{{3, 4}, {3, 4}, {3, 4}, 0x85}});
    d->SetTag(p, "Kept", "string", "yes");
    // Closing that first command keeps g and p out of the changes that UndoChanges rolls back
    // below.
    d->EndCommand();

    d->BeginCommand("change");
    ASSERT_EQ(kNoErr, d->DisposeArt(g));
    EXPECT_EQ(nullptr, d->ArtAt(g));
    EXPECT_EQ(nullptr, d->ArtAt(p));  // a dead id is refused, not a crash
    ArtId fresh = Make(kPathArt, kPlaceAboveAll, 0);
    LayerId layer = 0;
    ASSERT_EQ(kNoErr, d->InsertLayer(0, kPlaceAboveAll, "Temp", &layer));
    // UndoChanges reverts only the open "change" command. It brings back the disposed group and
    // path under their old ids, with segments, the 0x85 corner and the tag. It also removes the
    // path and the layer made inside the command.
    ASSERT_EQ(kNoErr, d->UndoChanges());

    ASSERT_NE(nullptr, d->ArtAt(g));
    ASSERT_NE(nullptr, d->ArtAt(p));
    EXPECT_EQ(g, d->ArtAt(p)->parent);
    EXPECT_EQ(0x85, d->ArtAt(p)->segments[1].corner);
    ASSERT_NE(nullptr, d->FindTag(p, "Kept"));
    EXPECT_EQ(nullptr, d->ArtAt(fresh));
    EXPECT_EQ(nullptr, d->LayerAt(layer));
    EXPECT_EQ(1u, d->LayerCount());
    EXPECT_EQ((std::vector<ArtId>{g}), Children(LayerGroup()));

    // Undo of the last closed command.
    d->BeginCommand("second");
    ArtId later = Make(kPathArt, kPlaceAboveAll, 0);
    d->EndCommand();
    ASSERT_NE(nullptr, d->ArtAt(later));
    ASSERT_EQ(kNoErr, d->UndoLastCommand());
    EXPECT_EQ(nullptr, d->ArtAt(later));
    EXPECT_NE(nullptr, d->ArtAt(g));
}

// A large job makes tens of thousands of art: every one keeps its place in memory and its contents as
// the table grows, and duplicates and undo work the same far into it.
TEST_F(ModelTest, ManyArtKeepTheirPlaceAndContents) {
    constexpr int kCount = 20000;
    ArtId g = Make(kGroupArt, kPlaceAboveAll, 0);
    std::vector<ArtId> ids;
    std::vector<const Art*> places;
    for (int k = 0; k < kCount; ++k) {
        // Inside-bottom placement keeps child order equal to creation order, and the x coordinate
        // k tags each path.
        ArtId id = Make(kPathArt, kPlaceInsideOnBottom, g);
        const AIReal x = (AIReal)k;
        d->SetSegments(id, {AIPathSegment{{x, 1}, {x, 1}, {x, 1}, 1}, AIPathSegment{{x, 2}, {x, 2}, {x, 2}, 1}});
        ids.push_back(id);
        places.push_back(d->ArtAt(id));
    }
    d->EndCommand();
    d->BeginCommand("copy");
    ArtId copy = 0;
    // Copying g copies its 20000 children in order, so the k-th copy carries x = k in its second
    // segment.
    ASSERT_EQ(kNoErr, d->DuplicateArt(g, kPlaceAboveAll, 0, &copy));
    int k = 0;
    for (ArtId c = d->ArtAt(copy)->firstChild; c; c = d->ArtAt(c)->next, ++k) {
        ASSERT_LT(k, kCount);
        EXPECT_EQ((AIReal)k, d->ArtAt(c)->segments[1].p.h);
        EXPECT_EQ((AIReal)2, d->ArtAt(c)->segments[1].p.v);
    }
    EXPECT_EQ(kCount, k);
    for (int j = 0; j < kCount; ++j) ASSERT_EQ(places[(size_t)j], d->ArtAt(ids[(size_t)j])) << j;
    // Disposed art and the copies undone give their room to the art made next; undo brings the
    // disposed art back whole, under its ids.
    ASSERT_EQ(kNoErr, d->DisposeArt(g));
    ASSERT_EQ(kNoErr, d->UndoChanges());
    EXPECT_EQ(nullptr, d->ArtAt(copy));
    // Inside-top placement stacks each new path above the last. Child k is therefore
    // more[kCount-1-k], with no segments. The original paths follow in creation order with their x
    // values.
    d->BeginCommand("more");
    std::vector<ArtId> more;
    for (int j = 0; j < kCount; ++j) more.push_back(Make(kPathArt, kPlaceInsideOnTop, g));
    k = 0;
    for (ArtId c = d->ArtAt(g)->firstChild; c; c = d->ArtAt(c)->next, ++k) {
        ASSERT_LT(k, 2 * kCount);
        if (k < kCount) {
            EXPECT_EQ(more[(size_t)(kCount - 1 - k)], c);
            EXPECT_TRUE(d->ArtAt(c)->segments.empty());
        } else {
            EXPECT_EQ(ids[(size_t)(k - kCount)], c);
            EXPECT_EQ((AIReal)(k - kCount), d->ArtAt(c)->segments[0].p.h);
        }
    }
    EXPECT_EQ(2 * kCount, k);
}

// Attribute changes and whole-art changes are mixed in both orders within one command; undo must
// bring back the state from before either kind of change.
TEST_F(ModelTest, UndoRestoresSelectionChangedBeforeAndAfterOtherChanges) {
    ArtId a = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId b = Make(kPathArt, kPlaceAboveAll, 0);
    d->SetUserAttrs(b, kArtSelected, kArtSelected);
    d->EndCommand();
    d->BeginCommand("mixed");
    d->SetUserAttrs(a, kArtSelected | kArtLocked, kArtSelected | kArtLocked);  // attributes first
    d->SetSegments(a, {AIPathSegment{{1, 1}, {1, 1}, {1, 1}, 1}});             // then the whole art
    d->SetSegments(b, {AIPathSegment{{2, 2}, {2, 2}, {2, 2}, 1}});             // the whole art first
    d->SetUserAttrs(b, kArtSelected, 0);                                       // then attributes
    d->SetUserAttrs(a, kArtSelected, 0);
    d->SetUserAttrs(a, kArtSelected, kArtSelected);
    ASSERT_EQ(kNoErr, d->UndoChanges());
    // a was unselected and unlocked before "mixed", and had no segments.
    EXPECT_EQ(0, d->GetUserAttrs(a));
    EXPECT_TRUE(d->ArtAt(a)->segments.empty());
    // b is back to its state when the first command ended. A selected leaf reports
    // kArtFullySelected as well.
    EXPECT_EQ(kArtSelected | kArtFullySelected, d->GetUserAttrs(b));
    EXPECT_TRUE(d->ArtAt(b)->segments.empty());
}

TEST_F(ModelTest, LayerArtAndSubtreeWalkAreInPreOrder) {
    ArtId g = Make(kGroupArt, kPlaceAboveAll, 0);
    ArtId c = Make(kCompoundPathArt, kPlaceInsideOnBottom, g);
    ArtId m1 = Make(kPathArt, kPlaceInsideOnBottom, c);
    ArtId m2 = Make(kPathArt, kPlaceInsideOnBottom, c);
    ArtId last = Make(kPathArt, kPlaceInsideOnBottom, g);
    // Pre-order: the group, then the compound path and its two members, then the group's last
    // path.
    EXPECT_EQ((std::vector<ArtId>{g, c, m1, m2, last}), d->LayerArt(d->CurrentLayer()));
    // NextInSubtree(root, current) gives the next art in pre-order within root's subtree, or 0
    // once the walk would leave that subtree.
    EXPECT_EQ(0u, d->NextInSubtree(m1, m1));  // a leaf that is the root ends the walk
    EXPECT_EQ(0u, d->NextInSubtree(c, m2));   // the last art of a subtree does not leave it
    EXPECT_EQ(last, d->NextInSubtree(g, m2));

    // The match asks for path art with the selected attribute set. SetSelectedDeep selects c and
    // its members, but only the members are paths.
    AIArtMatch paths{kPathArt, kArtSelected, kArtSelected};
    d->SetSelectedDeep(c, true);
    EXPECT_EQ((std::vector<ArtId>{m1, m2}), d->MatchingArt(&paths, 1));
}

TEST_F(ModelTest, CompoundPathStyleGoesToItsMembers) {
    ArtId c = Make(kCompoundPathArt, kPlaceAboveAll, 0);
    ArtId m1 = Make(kPathArt, kPlaceInsideOnBottom, c);
    ArtId m2 = Make(kPathArt, kPlaceInsideOnBottom, c);
    AIPathStyle s = DefaultPathStyle();
    s.fillPaint = true;
    s.fill.color = GrayColor((AIReal)0.25);
    s.evenodd = true;
    // A style set on the compound path is applied to each member path, and GetStyle on the
    // compound reads it back.
    ASSERT_EQ(kNoErr, d->SetStyle(c, s));
    EXPECT_TRUE(d->ArtAt(m1)->style->evenodd && d->ArtAt(m2)->style->evenodd);
    EXPECT_EQ((AIReal)0.25, d->GetStyle(c).fill.color.c.g.gray);
}

// Paths of one style share it, yet each keeps its own: changing one path's style (in place, by a
// transform with line scaling, or by undo) leaves the others and the duplicates as they were.
TEST_F(ModelTest, PathsOfOneStyleChangeOneAtATime) {
    // b is made from the current style, and copy is a duplicate of a. The memcmp shows that b's
    // style is byte for byte the style of a.
    ArtId a = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId b = Make(kPathArt, kPlaceAboveAll, 0);
    ArtId copy = 0;
    ASSERT_EQ(kNoErr, d->DuplicateArt(a, kPlaceAboveAll, 0, &copy));
    const AIPathStyle original = d->GetStyle(a);
    EXPECT_EQ(0, std::memcmp(&original, &*d->ArtAt(b)->style, sizeof original));
    d->EndCommand();

    // Edit gives a writable style for a alone. b, the copy and the document's current style keep
    // the old width.
    d->TouchArt(a).style.Edit().stroke.width = 7;
    EXPECT_EQ((AIReal)7, d->ArtAt(a)->style->stroke.width);
    EXPECT_EQ(original.stroke.width, d->ArtAt(b)->style->stroke.width);
    EXPECT_EQ(original.stroke.width, d->ArtAt(copy)->style->stroke.width);
    EXPECT_EQ(original.stroke.width, d->State().currentStyle.stroke.width);  // new paths start from it

    // With kScaleLines the stroke width is scaled by the third argument, 3, not by the matrix's
    // factor of 2. Only b changes.
    ASSERT_EQ(kNoErr, d->Transform(b, hostgeo::Scaling(2, 2), 3, kTransformObjects | kScaleLines));
    EXPECT_EQ(original.stroke.width * 3, d->ArtAt(b)->style->stroke.width);
    EXPECT_EQ(original.stroke.width, d->ArtAt(copy)->style->stroke.width);
    EXPECT_EQ((AIReal)7, d->ArtAt(a)->style->stroke.width);

    // This undoes the style edit and the transform made since the EndCommand above, giving all
    // three paths the original width again.
    ASSERT_EQ(kNoErr, d->UndoChanges());
    for (ArtId id : {a, b, copy}) EXPECT_EQ(original.stroke.width, d->ArtAt(id)->style->stroke.width) << id;
    // A path made after the undo still starts from the unchanged current style.
    ArtId later = Make(kPathArt, kPlaceAboveAll, 0);
    EXPECT_EQ(original.stroke.width, d->ArtAt(later)->style->stroke.width);
}

}  // namespace
