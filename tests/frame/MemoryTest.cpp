// Host memory of the record arrays (growth, room made ahead, a host that cannot allocate, no host at all),
// the freeing functions, the length-prefixed strings and the copy of a text into a fixed field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AIBlock.h"
#include "AIMdMemory.h"
#include "ErrorCodes.h"
#include "FrameHooks.h"
#include "HostServices.h"
#include "HostSuiteRegistry.h"
#include "HostSuites.h"
#include "Memory.h"

namespace {

// A fixed-size record, so a block's byte size divides evenly by sizeof(Record) and each slot's
// number and name can be checked against its index.
struct Record {
    int32_t number;
    char name[12];
};

// Builds the record expected at an index, for example Numbered(37) is {37, "r37"}, so
// ExpectNumbered can tell each slot's contents from its position; a slot never written is all zero
// instead.
Record Numbered(int32_t number) {
    Record record{};
    record.number = number;
    snprintf(record.name, sizeof record.name, "r%d", (int)number);
    return record;
}

// The host's block and memory suites as the plug-in acquires them; the plug-in's pointers are put back after.
class HostMemory : public ::testing::Test {
protected:
    // Acquires both host suites and points the plug-in's globals at them, keeping a by-value copy
    // of the block suite in hostBlocks so a test can swap sAIBlock for a failing or null suite and
    // still measure and free blocks through the real host.
    void SetUp() override {
        HostInstallBlocks(HostSuites());
        const void* suite = nullptr;
        ASSERT_EQ(HostSuites().Acquire(kAIBlockSuite, kAIBlockSuiteVersion, &suite), 0);
        sAIBlock = (AIBlockSuite*)suite;
        ASSERT_EQ(HostSuites().Acquire(kAIMdMemorySuite, kAIMdMemorySuiteVersion, &suite), 0);
        sAIMdMemory = hostMemory = (AIMdMemorySuite*)suite;
        hostBlocks = *sAIBlock;
    }
    // The array is freed through hostBlocks first because a test may have left sAIBlock pointing
    // at a failing or null suite; only then are the plug-in's own pointers put back and the suites
    // released.
    void TearDown() override {
        sAIBlock = &hostBlocks;
        MyDisposePtr(array);
        sAIBlock = savedBlocks;
        sAIMdMemory = savedMemory;
        HostSuites().Release(kAIBlockSuite, kAIBlockSuiteVersion);
        HostSuites().Release(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    }
    // Turns the host's byte size of the block into a record count; a size that is not a whole
    // number of records fails the test.
    size_t BlockRecords() const {
        size_t size = 0;
        EXPECT_EQ(hostBlocks.GetBlockSize(array, &size), 0);
        EXPECT_EQ(size % sizeof(Record), 0u) << "a block holds whole records";
        return size / sizeof(Record);
    }
    void ExpectNumbered(const std::vector<int32_t>& indexes) const {
        for (int32_t i : indexes) {
            EXPECT_EQ(array[i].number, i) << "record " << i;
            EXPECT_STREQ(array[i].name, Numbered(i).name) << "record " << i;
        }
    }

    // Read when the fixture is built, before SetUp replaces the globals, so TearDown restores
    // whatever the plug-in held.
    AIBlockSuite* savedBlocks = sAIBlock;
    AIMdMemorySuite* savedMemory = sAIMdMemory;
    AIBlockSuite hostBlocks{};
    AIMdMemorySuite* hostMemory = nullptr;
    // Starts null so the first SetMemory call makes the block.
    Record* array = nullptr;
};

// Allocation hooks of a host with no memory: they clear the out pointer and report
// kSPOutOfMemoryError.
ASErr OutOfMemoryAllocate(size_t, void** block) {
    *block = nullptr;
    return kSPOutOfMemoryError;
}
ASErr OutOfMemoryReallocate(void*, size_t, void** newBlock) {
    *newBlock = nullptr;
    return kSPOutOfMemoryError;
}

// Growth traced: index 0 on no array gives 5 records; index 4 would take the last of 5, so the
// block first grows to 10; index 37 needs 38 records plus five spare, 43.
TEST_F(HostMemory, SetMemoryGrowsFiveRecordsAtATimeAndAnIndexFarAheadStillFits) {
    Record record = Numbered(0);
    ASSERT_EQ(SetMemory(&record, &array, 0), 0);
    EXPECT_EQ(BlockRecords(), 5u) << "index 0 on no array: five records";
    for (int32_t i = 1; i < 4; ++i) {
        record = Numbered(i);
        ASSERT_EQ(SetMemory(&record, &array, i), 0);
    }
    EXPECT_EQ(BlockRecords(), 5u) << "records 0 to 3 leave the fifth free";
    record = Numbered(4);
    ASSERT_EQ(SetMemory(&record, &array, 4), 0);
    EXPECT_EQ(BlockRecords(), 10u) << "the record that would fill the block grows it by five first";
    ExpectNumbered({0, 1, 2, 3, 4});

    // A record far past the end: the block holds it and five more, and the records before stay.
    record = Numbered(37);
    ASSERT_EQ(SetMemory(&record, &array, 37), 0);
    EXPECT_EQ(BlockRecords(), 43u);
    ExpectNumbered({0, 1, 2, 3, 4, 37});
    EXPECT_EQ(array[20].number, 0) << "the records between are zero";

    // A negative index, a record size of zero and a null array pointer are each refused with
    // kUnknownErr.
    EXPECT_EQ(SetMemory(&record, &array, -1), kUnknownErr);
    EXPECT_EQ(SetMemory(&record, (void**)&array, 0, 0), kUnknownErr) << "a record of no size";
    EXPECT_EQ(SetMemory(&record, (void**)nullptr, (int32_t)sizeof record, 0), kUnknownErr);
}

// ReserveRecords(n) gives a block of n + 1 records: 3 gives 4 and 12 gives 13.
TEST_F(HostMemory, RoomMadeAheadIsFilledWithoutGrowingAgain) {
    // Reserved on no array, then on a smaller block (its records kept), then asked for less: unchanged.
    ASSERT_EQ(ReserveRecords(&array, 3), 0);
    EXPECT_EQ(BlockRecords(), 4u);
    for (int32_t i = 0; i < 3; ++i) {
        Record record = Numbered(i);
        ASSERT_EQ(SetMemory(&record, &array, i), 0);
    }
    EXPECT_EQ(BlockRecords(), 4u) << "SetMemory found the room";
    ASSERT_EQ(ReserveRecords(&array, 12), 0);
    EXPECT_EQ(BlockRecords(), 13u);
    ExpectNumbered({0, 1, 2});
    // Kept to show that filling reserved room never moves the block.
    Record* before = array;
    for (int32_t i = 3; i < 12; ++i) {
        Record record = Numbered(i);
        ASSERT_EQ(SetMemory(&record, &array, i), 0);
    }
    EXPECT_EQ(array, before);
    EXPECT_EQ(BlockRecords(), 13u);
    ASSERT_EQ(ReserveRecords(&array, 2), 0);
    EXPECT_EQ(BlockRecords(), 13u) << "a block never shrinks";
    ExpectNumbered({0, 5, 11});
    EXPECT_EQ(ReserveRecords(&array, -1), kUnknownErr);

    // Grown ahead by half the block when the next record would fill it, so that SetMemory finds room.
    EXPECT_EQ(GrowRecordsAhead(&array, 11), 0);
    EXPECT_EQ(BlockRecords(), 13u) << "record 11 leaves room";
    // Index 12 is the last slot of 13, so the block grows ahead by half its size, 13 / 2 = 6 in
    // whole records, to 19; indexes 12 to 17 then fit without another growth.
    ASSERT_EQ(GrowRecordsAhead(&array, 12), 0);
    const size_t grown = BlockRecords();
    EXPECT_EQ(grown, 13u + 6u);
    for (int32_t i = 12; i < 18; ++i) {
        Record record = Numbered(i);
        ASSERT_EQ(SetMemory(&record, &array, i), 0);
    }
    EXPECT_EQ(BlockRecords(), grown) << "SetMemory found the room made ahead";
    ExpectNumbered({0, 11, 12, 17});
    // A small block grows by five records at least.
    Record* small = nullptr;
    Record record = Numbered(0);
    ASSERT_EQ(SetMemory(&record, &small, 0), 0);
    ASSERT_EQ(GrowRecordsAhead(&small, 4), 0);
    size_t size = 0;
    ASSERT_EQ(hostBlocks.GetBlockSize(small, &size), 0);
    EXPECT_EQ(size, 10 * sizeof(Record));
    EXPECT_EQ(small[0].number, 0);
    EXPECT_EQ(MyDisposePtr(small), 0);
    // With no array there is nothing to grow, so the call succeeds and leaves the pointer null.
    Record* none = nullptr;
    EXPECT_EQ(GrowRecordsAhead(&none, 100), 0);
    EXPECT_EQ(none, nullptr) << "SetMemory makes the first block";
}

// Four records sit in a 5-record block, so index 4 needs a reallocation, which the swapped suite
// refuses; each call must report the error and leave the caller's pointer and records as they
// were.
TEST_F(HostMemory, AHostThatCannotAllocateLosesNoRecord) {
    for (int32_t i = 0; i < 4; ++i) {
        Record record = Numbered(i);
        ASSERT_EQ(SetMemory(&record, &array, i), 0);
    }
    Record* before = array;
    AIBlockSuite full = hostBlocks;
    full.AllocateBlock = OutOfMemoryAllocate;
    full.ReallocateBlock = OutOfMemoryReallocate;
    // Only the plug-in's pointer changes; hostBlocks still reaches the real host, so BlockRecords
    // keeps working.
    sAIBlock = &full;
    Record record = Numbered(4);
    EXPECT_EQ(SetMemory(&record, &array, 4), kSPOutOfMemoryError);
    EXPECT_EQ(array, before) << "the array is still the caller's";
    ExpectNumbered({0, 1, 2, 3});
    EXPECT_EQ(ReserveRecords(&array, 20), kSPOutOfMemoryError);
    EXPECT_EQ(GrowRecordsAhead(&array, 4), kSPOutOfMemoryError);
    EXPECT_EQ(array, before);
    ExpectNumbered({0, 1, 2, 3});
    Record* none = nullptr;
    EXPECT_EQ(SetMemory(&record, &none, 0), kSPOutOfMemoryError);
    EXPECT_EQ(ReserveRecords(&none, 3), kSPOutOfMemoryError);
    EXPECT_EQ(none, nullptr);
    // MyNewPtr and AllocateForPathConst also allocate through the failing suite and give null.
    EXPECT_EQ(MyNewPtr(16), nullptr);
    EXPECT_EQ(AllocateForPathConst(16), nullptr);
    sAIBlock = &hostBlocks;
    EXPECT_EQ(BlockRecords(), 5u);
}

// The live block count shows that MyNewPtr and AllocateForPathConst each take one host block and
// their dispose functions give each back, while a null given to either dispose function frees
// nothing.
TEST_F(HostMemory, FreeingTakesNullAndTheBlocksGoBackToTheHost) {
    const size_t live = HostLiveBlockCount();
    void* block = MyNewPtr(24);
    ASSERT_NE(block, nullptr);
    void* points = AllocateForPathConst(48);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(HostLiveBlockCount(), live + 2);
    EXPECT_EQ(MyDisposePtr(block), 0);
    DisposeForPathConst(points);
    DisposeForPathConst(nullptr);
    EXPECT_EQ(HostLiveBlockCount(), live);
    EXPECT_EQ(MyDisposePtr(nullptr), 0);

    // Made directly through the host suite, so only MyDisposeHandle's freeing is under test.
    AIMdMemoryHandle handle = nullptr;
    ASSERT_EQ(sAIMdMemory->MdMemoryNewHandle(32, &handle), 0);
    EXPECT_EQ(MyDisposeHandle(handle), 0);
    EXPECT_EQ(MyDisposeHandle(handle), kSPBadParameterError) << "the host no longer knows the handle";
    EXPECT_EQ(MyDisposeHandle(nullptr), 0);
}

// A block and a handle are made while the suites exist, then both suite pointers are nulled:
// allocation reports kSysMemFullErr or null, freeing a real block or handle reports
// kSPSuiteNotFoundError, a null free still returns 0, and no host block goes away until the suites
// are back.
TEST_F(HostMemory, WithoutTheHostSuitesNothingIsAllocatedOrFreed) {
    void* block = MyNewPtr(8);
    ASSERT_NE(block, nullptr);
    AIMdMemoryHandle handle = nullptr;
    ASSERT_EQ(sAIMdMemory->MdMemoryNewHandle(8, &handle), 0);
    const size_t live = HostLiveBlockCount();
    sAIBlock = nullptr;
    sAIMdMemory = nullptr;
    Record record = Numbered(0);
    EXPECT_EQ(SetMemory(&record, &array, 0), kSysMemFullErr);
    EXPECT_EQ(ReserveRecords(&array, 4), kSysMemFullErr);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(MyNewPtr(8), nullptr);
    EXPECT_EQ(MyDisposePtr(block), kSPSuiteNotFoundError);
    EXPECT_EQ(MyDisposePtr(nullptr), 0);
    EXPECT_EQ(MyDisposeHandle(handle), kSPSuiteNotFoundError);
    EXPECT_EQ(MyDisposeHandle(nullptr), 0);
    EXPECT_EQ(HostLiveBlockCount(), live);
    sAIBlock = &hostBlocks;
    sAIMdMemory = hostMemory;
    EXPECT_EQ(MyDisposePtr(block), 0);
    EXPECT_EQ(MyDisposeHandle(handle), 0);
}

// Length-prefixed strings: one length byte, then the characters.
TEST(LengthPrefixedStrings, ConvertBothWaysUpTo255Characters) {
    char text[300];
    const std::string longest(255, 'a');
    snprintf(text, sizeof text, "%s", longest.c_str());
    // The conversion is in place: the returned pointer is the text buffer itself, with the length
    // in byte 0 and the characters moved up by one.
    unsigned char* prefixed = SUctopstr(text);
    ASSERT_EQ(prefixed, (unsigned char*)text);
    EXPECT_EQ(prefixed[0], 255);
    EXPECT_EQ(std::string((char*)prefixed + 1, 255), longest);

    unsigned char copy[256];
    memset(copy, 'x', sizeof copy);
    // The length byte plus that many characters are copied, 256 bytes for the longest string.
    EXPECT_EQ(SUpstrcpy(copy, prefixed), copy);
    EXPECT_EQ(memcmp(copy, prefixed, 256), 0) << "the length byte and all 255 characters";
    EXPECT_EQ(SUptocstr(copy), (char*)copy);
    EXPECT_EQ(std::string((char*)copy), longest);

    // 256 characters cannot be counted in one length byte, so the conversion returns null.
    const std::string tooLong(256, 'b');
    snprintf(text, sizeof text, "%s", tooLong.c_str());
    EXPECT_EQ(SUctopstr(text), nullptr);
    EXPECT_EQ(std::string(text), tooLong) << "the text is left as it was";

    struct Case {
        const char* text;
    } cases[] = {{""}, {"A"}, {"Knife 45\xb0"}};
    for (const Case& c : cases) {
        snprintf(text, sizeof text, "%s", c.text);
        unsigned char* p = SUctopstr(text);
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(p[0], strlen(c.text)) << c.text;
        unsigned char other[260];
        memset(other, 'z', sizeof other);
        SUpstrcpy(other, p);
        // other[p[0] + 1] is the first byte past the copy; for "A" the copy fills bytes 0 and 1,
        // so byte 2 must still be 'z'.
        EXPECT_EQ(other[p[0] + 1], 'z') << "nothing copied past the characters: " << c.text;
        EXPECT_STREQ(SUptocstr(p), c.text);
        // SUptocstr converted the buffer back in place, so text is an ordinary C string again.
        EXPECT_EQ(SUstrlen(text), strlen(c.text));
    }

    // Four bytes copied one place up onto themselves: "abcd" lands on positions 1 to 4, giving
    // "aabcdf".
    char overlapping[] = "abcdef";
    SUmemmove(overlapping + 1, overlapping, 4);
    EXPECT_STREQ(overlapping, "aabcdf");
}

// Reports JAPANESE as the system language for the cases that cut on a language character.
int32_t JapaneseSystem(char* name, size_t size) {
    snprintf(name, size, "JAPANESE");
    return 0;
}

// A text into a fixed field: cut where each kind of text may be cut, or refused whole.
TEST(FixedFields, ATextThatDoesNotFitIsCutOnACharacterOrRefused) {
    // gFrameHooks is global, so the hook is put back at the end for whatever runs after.
    const auto systemLanguage = gFrameHooks.osLanguage;
    gFrameHooks.osLanguage = JapaneseSystem;
    // "ab" and two Shift-JIS characters (0x93 0xfa, 0x96 0x7b), and the same in UTF-8 (3 bytes each).
    const std::string shiftJis = "ab\x93\xfa\x96\x7b";
    const std::string utf8 = "ab\xe6\x97\xa5\xe6\x9c\xac";
    struct Case {
        const char* what;
        std::string text;
        size_t size;
        FieldFit fit;
        bool whole;
        std::string field;
    } cases[] = {
        {"fits", shiftJis, 7, FieldFit::CutLanguageCharacter, true, shiftJis},
        {"8-bit cut before the split character", shiftJis, 6, FieldFit::CutLanguageCharacter, false, "ab\x93\xfa"},
        {"8-bit cut in the first character", shiftJis, 4, FieldFit::CutLanguageCharacter, false, "ab"},
        {"UTF-8 cut before the split character", utf8, 8, FieldFit::CutUtf8Character, false, "ab\xe6\x97\xa5"},
        {"bytes cut anywhere", utf8, 4, FieldFit::CutBytes, false, "ab\xe6"},
        {"no room at all", "a", 1, FieldFit::CutBytes, false, ""},
    };
    // The size counts the terminator: size 6 leaves 5 bytes, "ab" and one two-byte character, so
    // the second is dropped; size 4 leaves 3, which would split the first, so only "ab" stays; for
    // UTF-8, size 8 leaves 7, room for "ab" and one three-byte character.
    for (const Case& c : cases) {
        char field[16];
        // Filled with '#' so any byte that was not meant to be written shows in the comparison.
        memset(field, '#', sizeof field);
        EXPECT_EQ(CopyIntoField(field, c.size, c.text, c.fit), c.whole) << c.what;
        EXPECT_EQ(std::string(field), c.field) << c.what;
    }
    char tag[8] = "old";
    // All 8 characters and the terminator need 9 bytes and the tag holds 8, so the text is
    // refused.
    EXPECT_FALSE(CopyWholeText(tag, sizeof tag, "12345678"));
    EXPECT_STREQ(tag, "old") << "a tag cut short would name nothing: the field keeps what it held";
    char none[1] = {'#'};
    // With no bytes at all, an empty text counts as fitting when it may be cut but not when it
    // must fit whole.
    EXPECT_TRUE(CopyIntoField(none, 0, "", FieldFit::CutBytes));
    EXPECT_FALSE(CopyIntoField(none, 0, "", FieldFit::WholeOrNothing));
    EXPECT_EQ(none[0], '#') << "a field of no bytes is not written";
    gFrameHooks.osLanguage = systemLanguage;
}

}  // namespace
