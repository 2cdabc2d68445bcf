// Suite acquisition through the basic suite, and the host's memory blocks and handles.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "AIBlock.h"
#include "AIMdMemory.h"
#include "AIMenu.h"
#include "HostTestSupport.h"
#include "SPBlocks.h"

using HostSuiteTest = HostTest;

// Two acquires of one suite give the same pointer and a use count of 2. Each release lowers the
// count by one, so after two releases it is 0.
TEST_F(HostSuiteTest, AcquisitionNestsAndReleasesCountDown) {
    const SPBasicSuite* basic = HostBasicSuite();
    const void* first = nullptr;
    const void* second = nullptr;
    ASSERT_EQ(basic->AcquireSuite(kAIMenuSuite, kAIMenuSuiteVersion, &first), kNoErr);
    ASSERT_EQ(basic->AcquireSuite(kAIMenuSuite, kAIMenuSuiteVersion, &second), kNoErr);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The count is read through HostSuites(), not through the basic suite, to check what the
    // acquire and release calls did.
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 2);
    EXPECT_EQ(basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion), kNoErr);
    EXPECT_EQ(basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion), kNoErr);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
    // One release too many is refused and the count stays at 0.
    EXPECT_EQ(basic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion), kSPCantReleaseError);
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
}

// The cases miss by name, by one version below, by one version above, and by letter case alone.
TEST_F(HostSuiteTest, UnknownNameOrVersionIsNotFoundAndLeavesThePointer) {
    const SPBasicSuite* basic = HostBasicSuite();
    const struct {
        const char* name;
        ASInt32 version;
    } cases[] = {
        {"AI No Such Suite", 1},
        {kAIMenuSuite, kAIMenuSuiteVersion - 1},
        {kAIMenuSuite, kAIMenuSuiteVersion + 1},
        {"ai menu suite", kAIMenuSuiteVersion},  // names are case-sensitive
    };
    for (const auto& c : cases) {
        // The out pointer starts at a non-null marker, the address of the cases array. A failed
        // acquire that wrote null or anything else would then fail the check that follows.
        const void* suite = &cases;
        EXPECT_EQ(basic->AcquireSuite(c.name, c.version, &suite), kSPSuiteNotFoundError) << c.name << " " << c.version;
        EXPECT_EQ(suite, &cases);
        // Nothing is held, so a release walk over an import table goes on past it.
        EXPECT_EQ(basic->ReleaseSuite(c.name, c.version), kNoErr);
    }
    // None of the failed acquires, including the lower-case name, raised the real menu suite's
    // count.
    EXPECT_EQ(HostSuites().UseCount(kAIMenuSuite, kAIMenuSuiteVersion), 0);
}

// Names and versions are literals, so this check does not follow the header constants. A host that
// stops serving one of these exact pairs fails here.
TEST_F(HostSuiteTest, EveryServiceSuiteIsServedAtItsVersion) {
    const struct {
        const char* name;
        ASInt32 version;
    } served[] = {
        {"SP Access Suite", 3},       {"SP Blocks Suite", 2},        {"SP Interface Suite", 2},
        {"SP Plug-ins Suite", 4},     {"AI Menu Suite", 1011},       {"AI Runtime Suite", 1012},
        {"AI Block Suite", 1004},     {"AI Context Suite", 1007},    {"AI User Suite", 1011},
        {"AI Mac User Suite", 1005},  {"AI MdMemory Suite", 1003},   {"AI Notifier Suite", 1004},
        {"AI Plugin Suite", 1005},    {"AI Preference Suite", 1006}, {"AI URL Suite", 1003},
        {"AI Tool Suite", 1013},      {"AI Annotator Suite", 1006},  {"AI Unicode String Suite", 1008},
        {"AI File Path Suite", 1004}, {"AI Panel Suite", 1002},      {"AI Annotator Drawer Suite", 1005},
        {"AI Folders Suite", 1005},
    };
    for (const auto& s : served) {
        const void* suite = nullptr;
        // The suite name is streamed into each failure message, so a failing row names its suite.
        EXPECT_EQ(HostBasicSuite()->AcquireSuite(s.name, s.version, &suite), kNoErr) << s.name;
        EXPECT_NE(suite, nullptr) << s.name;
    }
}

// IsEqual compares exactly: a trailing space or a change of case gives false, and a null second
// name gives false.
TEST_F(HostSuiteTest, IsEqualComparesExactly) {
    const SPBasicSuite* basic = HostBasicSuite();
    EXPECT_TRUE(basic->IsEqual("AI Menu", "AI Menu"));
    EXPECT_FALSE(basic->IsEqual("AI Menu", "AI Menu "));
    EXPECT_FALSE(basic->IsEqual("AI Menu", "ai menu"));
    EXPECT_FALSE(basic->IsEqual("AI Menu", nullptr));
}

// Blocks made by the SP blocks suite are checked with the AI block suite too, so both suites work
// on one set of host blocks.
TEST_F(HostSuiteTest, NamedBlocksAreZeroedGrowAndRefuseForeignPointers) {
    auto blocks = Get<SPBlocksSuite>(kSPBlocksSuite, kSPBlocksSuiteVersion);
    auto aiBlocks = Get<AIBlockSuite>(kAIBlockSuite, kAIBlockSuiteVersion);
    void* block = nullptr;
    // AllocateBlock hands back a zero-filled block; each of the 64 bytes is checked.
    ASSERT_EQ(blocks->AllocateBlock(64, "globals", &block), kNoErr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(static_cast<unsigned char*>(block)[i], 0);
    // Five bytes copy "kept" with its terminator, so the grown block can be checked with a string
    // compare.
    std::memcpy(block, "kept", 5);
    void* grown = nullptr;
    // Growing to 4096 keeps the old bytes and zero-fills the new tail; the last byte, at 4095, is
    // checked to be 0.
    ASSERT_EQ(blocks->ReallocateBlock(block, 4096, "globals", &grown), kNoErr);
    EXPECT_STREQ(static_cast<char*>(grown), "kept");
    EXPECT_EQ(static_cast<unsigned char*>(grown)[4095], 0);
    size_t size = 0;
    // GetBlockSize reports the size asked for, 4096, for a block the other suite grew.
    EXPECT_EQ(aiBlocks->GetBlockSize(grown, &size), kNoErr);
    EXPECT_EQ(size, 4096u);

    int local = 0;
    // A stack address was never handed out by the host, so it is refused with
    // kSPBadParameterError.
    EXPECT_EQ(blocks->FreeBlock(&local), kSPBadParameterError);
    // Freeing null is accepted and does nothing.
    EXPECT_EQ(blocks->FreeBlock(nullptr), kNoErr);
    EXPECT_EQ(blocks->FreeBlock(grown), kNoErr);
    EXPECT_EQ(blocks->FreeBlock(grown), kSPBadParameterError);  // a second free is caught, not done
    // Once the grown block is freed, the host counts no live blocks.
    EXPECT_EQ(HostLiveBlockCount(), 0u);

    // The AI block suite grows a null array into a new block, as record arrays start.
    void* array = nullptr;
    // A null old pointer makes ReallocateBlock allocate: 5 records of 24 bytes give 5 * 24 = 120
    // bytes.
    ASSERT_EQ(aiBlocks->ReallocateBlock(nullptr, 5 * 24, &array), kNoErr);
    EXPECT_EQ(aiBlocks->GetBlockSize(array, &size), kNoErr);
    EXPECT_EQ(size, 120u);
    EXPECT_EQ(aiBlocks->DisposeBlock(array), kNoErr);
}

// Many blocks at once, freed out of order and grown in between: each living block keeps its size, each
// freed one is refused a second time, and nothing is left at the end.
TEST_F(HostSuiteTest, ManyBlocksKeepTheirSizesThroughFreesAndGrowth) {
    auto blocks = Get<SPBlocksSuite>(kSPBlocksSuite, kSPBlocksSuiteVersion);
    auto aiBlocks = Get<AIBlockSuite>(kAIBlockSuite, kAIBlockSuiteVersion);
    // 20000 blocks are made at once, so the host's bookkeeping holds many entries at the same
    // time.
    constexpr size_t kCount = 20000;
    std::vector<void*> live(kCount);
    std::vector<size_t> sizes(kCount);
    for (size_t i = 0; i < kCount; ++i) {
        // Sizes fall from 8 to 207 bytes. 7919 % 200 is 119, so i = 1 gives 8 + 119 = 127, and i =
        // 2 gives 8 + 38 = 46.
        sizes[i] = 8 + (i * 7919) % 200;
        ASSERT_EQ(blocks->AllocateBlock(sizes[i], "many", &live[i]), kNoErr);
    }
    std::vector<void*> freed;
    for (size_t i = 0; i < kCount; ++i) {
        // 20000 is 2^5 * 5^4 and 7331 is odd and does not end in 0 or 5, so k visits each index
        // once. For example, i = 1 gives k = 7331.
        const size_t k = (i * 7331) % kCount;  // a permutation: 7331 and kCount share no factor
        // k % 3 picks a fate: 0 frees the block, 1 grows it by 100 bytes, and 2 leaves it. Since
        // each k comes once, no block is touched twice.
        if (k % 3 == 0) {
            ASSERT_EQ(blocks->FreeBlock(live[k]), kNoErr);
            freed.push_back(live[k]);
            live[k] = nullptr;
        } else if (k % 3 == 1) {
            sizes[k] += 100;
            // The result is written back into live[k] because growth may move the block. sizes[k]
            // is raised first, so the later size check expects the grown size.
            ASSERT_EQ(blocks->ReallocateBlock(live[k], sizes[k], "many", &live[k]), kNoErr);
        }
    }
    size_t count = 0;
    for (size_t k = 0; k < kCount; ++k) {
        if (!live[k]) continue;
        ++count;
        size_t size = 0;
        ASSERT_EQ(aiBlocks->GetBlockSize(live[k], &size), kNoErr) << k;
        EXPECT_EQ(size, sizes[k]) << k;
    }
    // The host's live count must equal the blocks still held here, so no free or growth lost or
    // leaked a block.
    EXPECT_EQ(HostLiveBlockCount(), count);
    // An address given back may have been handed out again by a later growth; every other one is refused.
    const std::unordered_set<void*> living(live.begin(), live.end());
    for (void* f : freed)
        if (!living.count(f)) {
            EXPECT_EQ(blocks->FreeBlock(f), kSPBadParameterError);
        }
    // Each block still held is freed so the host ends with none live.
    for (void* b : live)
        if (b) {
            ASSERT_EQ(blocks->FreeBlock(b), kNoErr);
        }
    EXPECT_EQ(HostLiveBlockCount(), 0u);
}

TEST_F(HostSuiteTest, MemoryHandlesResizeOnlyWhenUnlocked) {
    // A handle's data can be reached only between Lock and UnLock, and Resize is allowed only
    // while the handle is unlocked.
    auto memory = Get<AIMdMemorySuite>(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    AIMdMemoryHandle handle = nullptr;
    ASSERT_EQ(memory->MdMemoryNewHandle(8, &handle), kNoErr);
    void* data = nullptr;
    ASSERT_EQ(memory->MdMemoryLock(handle, &data), kNoErr);
    // Eight bytes copy "abcdefg" with its terminator, so the resized data can be checked with a
    // string compare.
    std::memcpy(data, "abcdefg", 8);
    // Resizing a locked handle is refused, because the pointer from Lock must stay valid.
    EXPECT_EQ(memory->MdMemoryResize(handle, 100), kSPBadParameterError);
    EXPECT_EQ(memory->MdMemoryUnLock(handle), kNoErr);
    // An unlock with no lock outstanding is refused, so locks do not go below zero.
    EXPECT_EQ(memory->MdMemoryUnLock(handle), kSPBadParameterError);
    ASSERT_EQ(memory->MdMemoryResize(handle, 100), kNoErr);
    size_t size = 0;
    // After resizing to 100, GetSize reports 100, and the first 8 bytes are kept.
    EXPECT_EQ(memory->MdMemoryGetSize(handle, &size), kNoErr);
    EXPECT_EQ(size, 100u);
    ASSERT_EQ(memory->MdMemoryLock(handle, &data), kNoErr);
    EXPECT_STREQ(static_cast<char*>(data), "abcdefg");
    memory->MdMemoryUnLock(handle);
    EXPECT_EQ(memory->MdMemoryDisposeHandle(handle), kNoErr);
    // A second dispose of the same handle is refused, while disposing null is accepted.
    EXPECT_EQ(memory->MdMemoryDisposeHandle(handle), kSPBadParameterError);
    EXPECT_EQ(memory->MdMemoryDisposeHandle(nullptr), kNoErr);
}
