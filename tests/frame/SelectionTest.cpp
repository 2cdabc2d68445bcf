// Selection helpers over the every-kind fixture, and the pathfinder and offset wrappers.
#include "AIArt.h"
#include "AIArtSet.h"
#include "ArtworkFixture.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostOperations.h"
#include "HostSuites.h"
#include "Selection.h"
#include "ops/OperationSuites.h"

using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;

TEST_F(ArtworkTest, PreOrderWalkOfAGroupStaysInsideIt) {
    Open("preparation.svg");
    // The walk from the root visits the contents in pre-order and never leaves the root.
    std::vector<std::string> visited;
    AIArtHandle root = Art("outer");
    AIArtHandle current = root;
    while (current != nullptr) {
        visited.push_back(NameOf(current));
        AIArtHandle next = nullptr;
        ASSERT_EQ(NextArtInGroup(root, current, &next), 0);
        current = next;
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"outer", "only", "two", "one"}));  // topmost first
    // A leaf that is the root has nothing after it.
    AIArtHandle next = Art("plain");
    ASSERT_EQ(NextArtInGroup(Art("plain"), Art("plain"), &next), 0);
    EXPECT_EQ(next, nullptr);
    // The whole layer in pre-order, as a deep attribute walk visits it.
    AIArtHandle layerGroup = Handle(doc->LayerAt(doc->NthLayer(0))->group);
    ASSERT_EQ(SetDeepAttr(layerGroup, kArtSelected, kArtSelected), 0);
    std::vector<AIArtHandle> selected;
    ASSERT_EQ(GetSelectedArtVector(&selected), 0);
    std::vector<std::string> names;
    for (AIArtHandle art : selected) names.push_back(NameOf(art));
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "nopaint", "outer", "only", "two", "one", "clipgroup", "inside",
                                               "clip", "half", "photo"}));
    ASSERT_EQ(DeselectAll(), 0);
    EXPECT_EQ(GetSelectedPathCount(), 0);
    // Groups, the clipping group and the layer's own group read as unselected too.
    AIArtSet left = nullptr;
    uint64_t count = 99;
    ASSERT_EQ(GetSelectedArt(&left, &count), 0);
    EXPECT_EQ(count, 0u);
    DisposeArtSet(&left);
}

TEST_F(ArtworkTest, CompoundPathsSetsAndReselection) {
    Open("every-kind.svg");
    ArtId ring = Id("ring");
    ASSERT_EQ(doc->ArtAt(ring)->type, kCompoundPathArt);
    ArtId firstMember = doc->ArtAt(ring)->firstChild;
    ArtId secondMember = doc->ArtAt(firstMember)->next;
    // Only the second member selected: the compound path is not taken.
    doc->SetSelectedDeep(secondMember, true);
    AIArtSet set = nullptr;
    uint64_t count = 99;
    ASSERT_EQ(GetSelectedCompound(&set, &count), 0);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(DisposeArtSet(&set), 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(DisposeArtSet(&set), 0) << "a set that is already gone";
    // A deep attribute on the compound path reaches its members.
    ASSERT_EQ(SetDeepAttr(Handle(ring), kArtSelected, kArtSelected), 0);
    EXPECT_TRUE(doc->IsSelected(firstMember));
    ASSERT_EQ(GetSelectedCompound(&set, &count), 0);
    EXPECT_EQ(count, 1u);
    DisposeArtSet(&set);
    // Art deleted after the set was made is skipped when the set is selected again.
    Select("box");
    ASSERT_EQ(GetSelectedArt(&set, &count), 0);
    ASSERT_EQ(DeselectAll(), 0);
    ASSERT_EQ(doc->DisposeArt(Id("box")), kNoErr);
    ASSERT_EQ(ReselectArt(set), 0);
    EXPECT_TRUE(doc->IsSelected(ring));
    DisposeArtSet(&set);
}

TEST_F(ArtworkTest, PathfinderRefusesUnknownOperationsAndTurnsOutOfMemoryIntoACancel) {
    NewDocument();
    ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    ArtId a = AddPath(*doc, layerGroup, Corners({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), true, true, false);
    ArtId b = AddPath(*doc, layerGroup, Corners({{5, 5}, {5, 15}, {15, 15}, {15, 5}}), true, true, false);
    doc->SelectAll();
    // Below 0 would index before the suite's table: refused like those above 12.
    for (PathfinderType type : {-1, -100, 13, 1000}) {
        EXPECT_EQ(PlayPathfinder(type), 0) << type;
        EXPECT_NE(doc->ArtAt(a), nullptr) << type;
    }
    ops::HostPathfinderOutOfMemory(1);
    EXPECT_EQ(PathUnite(), kUserCanceledErr);
    EXPECT_NE(doc->ArtAt(a), nullptr);
    EXPECT_NE(doc->ArtAt(b), nullptr);
    ASSERT_EQ(PathUnite(), 0);
    EXPECT_EQ(doc->ArtAt(a), nullptr);
    EXPECT_EQ(doc->ArtAt(b), nullptr);
    EXPECT_GE(GetSelectedPathCount(), 1) << "the result is selected";
}

TEST_F(ArtworkTest, UniteOfOneObjectChangesNothing) {
    NewDocument();
    ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
    ArtId a = AddPath(*doc, layerGroup, Corners({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), true, true, false);
    doc->SetSelectedDeep(a, true);
    const size_t before = doc->PendingChanges();
    ASSERT_EQ(PathUnite(), 0);
    EXPECT_NE(doc->ArtAt(a), nullptr);
    EXPECT_EQ(doc->PendingChanges(), before);
}

TEST_F(ArtworkTest, OffsetDeletesPathsTheOffsetWouldMakeVanish) {
    // Every closed path runs clockwise first; then a shrinking offset at least as large as the path
    // removes it, while a growing one keeps it.
    struct Case {
        float offset;
        bool kept;
    } cases[] = {{3, true}, {-3, false}, {-1, true}, {0, true}};
    for (const Case& c : cases) {
        CloseAllDocuments();
        NewDocument();
        ArtId layerGroup = doc->LayerAt(doc->NthLayer(0))->group;
        ArtId square = AddPath(*doc, layerGroup, Corners({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), true, true, false);
        doc->SetSelectedDeep(square, true);
        ASSERT_EQ(PathOffsetAction(c.offset, "<kRoundJoinType>", 4), 0) << c.offset;
        EXPECT_EQ(doc->ArtAt(square) != nullptr || GetSelectedPathCount() > 0, c.kept) << c.offset;
    }
}
