// The suite registry: suites by exact name and version, tables filled only in their listed slots.
#include <gtest/gtest.h>

#include "WxSuiteRegistry.h"

namespace {

// One suite to acquire: its name and version, its table's slot count, and the slot indices that
// must be non-null. Every other slot must be null.
struct SuiteCase {
    const char* name;
    ASInt32 version;
    size_t slotCount;
    std::vector<int> filled;  // the slots the layer fills
};

std::vector<SuiteCase> Cases()
{
    // An inclusive range: range(41, 45) gives 41, 42, 43, 44 and 45.
    auto range = [](int from, int to) {
        std::vector<int> slots;
        for (int i = from; i <= to; ++i)
            slots.push_back(i);
        return slots;
    };
    // The item suite's filled slots are built from runs and single slots: 14 + 18 + 5 + 6 + 11 + 6
    // + 10 + 4 + 4 + 6 = 84.
    std::vector<int> item = range(0, 13);
    // 38 (whether the item holds the keyboard focus) is the layer's addition, as the tracker's slot 5 is.
    for (int s : {18, 19, 20, 21, 22, 23, 25, 26, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38})
        item.push_back(s);
    for (int s : range(41, 45))
        item.push_back(s);
    for (int s : range(47, 52))
        item.push_back(s);
    for (int s : range(54, 64))
        item.push_back(s);
    for (int s : range(70, 75))
        item.push_back(s);
    for (int s : range(80, 89))
        item.push_back(s);
    for (int s : range(92, 95))
        item.push_back(s);
    for (int s : range(98, 101))
        item.push_back(s);
    for (int s : range(104, 109))
        item.push_back(s);
    return {
        {kADMBasicSuite, 5, kADMBasicSuiteSlotCount, {2, 3, 5, 13, 14, 15, 23, 24, 30, 31, 32}},
        {kADMDialogSuite, 3, kADMDialogSuiteSlotCount, {0,  1,  3,  4,  5,  6,  18, 19, 20, 22, 23, 26, 27, 30, 31, 36,
                                                        37, 38, 39, 40, 41, 46, 48, 53, 68, 69, 73, 74, 75, 76, 77}},
        {kADMItemSuite, 4, kADMItemSuiteSlotCount, item},
        {kADMDrawerSuite, 7, kADMDrawerSuiteSlotCount, {1,  2,  15, 17, 19, 21, 24, 25, 26, 27, 28,
                                                        30, 31, 34, 37, 38, 46, 49, 51, 53, 63}},
        {kADMNotifierSuite, 1, kADMNotifierSuiteSlotCount, {0, 1, 2, 3}},
        {kADMIconSuite, 1, kADMIconSuiteSlotCount, {}},
        {kADMListSuite, 1, kADMListSuiteSlotCount, {2, 7, 9, 11, 17, 19, 20, 21, 22, 23, 24, 27, 29, 30, 31}},
        {kADMEntrySuite, 2, kADMEntrySuiteSlotCount, {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13,
                                                      16, 17, 19, 20, 22, 24, 25, 30, 33, 34, 39, 40}},
        {kADMTrackerSuite, 2, kADMTrackerSuiteSlotCount, {0, 1, 2, 4, 5, 7}},
        {kADMImageSuite, 1, kADMImageSuiteSlotCount, {0, 1, 6, 7, 8, 9}},
        {kADMDialogGroupSuite, 1, kADMDialogGroupSuiteSlotCount, {}},
        {kADMHostSuite, 6, kADMHostSuiteSlotCount, {17}},
    };
}

TEST(SuiteRegistryTest, EachSuiteFillsExactlyItsListedSlots)
{
    size_t total = 0;
    for (const SuiteCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        void* const* table = nullptr;
        ASSERT_EQ(AcquireWxSuite(c.name, c.version, &table), kNoErr);
        ASSERT_NE(table, nullptr);
        // Every slot below slotCount is checked both ways. A filled slot missing from the list
        // fails just as a listed slot left null does.
        for (size_t slot = 0; slot < c.slotCount; ++slot) {
            const bool listed = std::find(c.filled.begin(), c.filled.end(), (int)slot) != c.filled.end();
            EXPECT_EQ(table[slot] != nullptr, listed) << "slot " << slot;
        }
        total += c.filled.size();
    }
    // The sum of all listed slots: 11 + 31 + 84 + 21 + 4 + 0 + 15 + 25 + 6 + 6 + 0 + 1 = 204. A
    // change to any list therefore also shows here.
    EXPECT_EQ(total, 204u);
}

TEST(SuiteRegistryTest, NameAndVersionMustMatchExactlyOrThePointerIsLeftAlone)
{
    const ADMItemSuite4* item = nullptr;
    ASSERT_EQ(AcquireWxSuite("ADM Item Suite", 4, &item), kNoErr);
    EXPECT_EQ(item, &wxADMItemSuite4);
    // A second acquisition must give the same table address.
    const ADMItemSuite4* again = nullptr;
    AcquireWxSuite("ADM Item Suite", 4, &again);
    EXPECT_EQ(again, item) << "the same table every time";
    EXPECT_EQ(again->Create, item->Create);

    // A non-null marker. Each refused request must leave it as it is while still returning kNoErr,
    // so a mismatch shows only in the pointer.
    const void* sentinel = reinterpret_cast<const void*>(0x1234);
    // Versions one above and one below, a differently cased name, a shortened name and an empty
    // name: each is a mismatch.
    for (auto [name, version] : std::vector<std::pair<const char*, ASInt32>>{
             {"ADM Item Suite", 5}, {"ADM Item Suite", 3}, {"adm item suite", 4}, {"ADM Item", 4}, {"", 4}}) {
        const void* pointer = sentinel;
        EXPECT_EQ(AcquireWxSuite(name, version, &pointer), kNoErr) << name;
        EXPECT_EQ(pointer, sentinel) << name << " " << version;
    }
}

}  // namespace
