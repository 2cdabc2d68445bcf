// The OS stand-ins: tick clock, iconv encodings, serial device list and line speeds, processors.
#include <gtest/gtest.h>
#include <sched.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "OSVersion.h"
#include "Processors.h"
#include "SerialDevices.h"
#include "SerialSpeed.h"
#include "TextEncoding.h"
#include "Ticks.h"

static uint32_t sFakeTicks = 0;
static uint32_t FakeTicks() { return sFakeTicks; }

TEST(Ticks, MonotonicClockAdvancesInSixtiethsAndTestsCanReplaceIt) {
    uint32_t a = TickCount();
    struct timespec pause = {0, 120 * 1000 * 1000};  // 120 ms: at least 6 ticks
    nanosleep(&pause, nullptr);
    uint32_t b = TickCount();
    EXPECT_GE(b - a, 6u);
    EXPECT_LE(b - a, 60u);
    PlatformSetTickSource(FakeTicks);
    sFakeTicks = 12345;
    EXPECT_EQ(TickCount(), 12345u);
    PlatformSetTickSource(nullptr);
    EXPECT_GE(TickCount(), b);
}

struct EncodingCase {
    const char* language;
    std::string utf8;
    std::string eightBit;
};

TEST(TextEncoding, ConvertsEachLanguageBothWays) {
    const EncodingCase cases[] = {
        {"ENGLISH", "caf\xC3\xA9", "caf\x8E"},     // é in Mac Roman
        {"FRENCH", "\xC2\xB0", "\xA1"},            // degree sign
        {"RUSSIAN", "\xD0\x96", "\x86"},           // Ж in Mac Cyrillic
        {"JAPANESE", "\xE3\x81\x82", "\x82\xA0"},  // あ in Shift JIS
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.language);
        const char* enc = PlatformEncodingForLanguage(c.language);
        char out[64];
        size_t n = 0;
        ASSERT_EQ(
            PlatformConvertEncoding(kPlatformEncodingUTF8, enc, c.utf8.data(), c.utf8.size(), out, sizeof out, &n), 0);
        EXPECT_EQ(std::string(out, n), c.eightBit);
        ASSERT_EQ(PlatformConvertEncoding(enc, kPlatformEncodingUTF8, c.eightBit.data(), c.eightBit.size(), out,
                                          sizeof out, &n),
                  0);
        EXPECT_EQ(std::string(out, n), c.utf8);
    }
}

TEST(TextEncoding, ReportsFullBufferAndUnshowableCharacters) {
    char out[4];
    size_t n = 99;
    EXPECT_EQ(PlatformConvertEncoding("UTF-8", "MACINTOSH", "abcdef", 6, out, sizeof out, &n), E2BIG);
    EXPECT_EQ(n, 0u);
    // A Cyrillic letter has no place in Mac Roman.
    EXPECT_EQ(PlatformConvertEncoding("UTF-8", "MACINTOSH", "\xD0\x96", 2, out, sizeof out, &n), EILSEQ);
    EXPECT_NE(PlatformConvertEncoding("UTF-8", "NO-SUCH-ENCODING", "a", 1, out, sizeof out, &n), 0);
}

// A text converted for showing keeps every character it can: one that the target cannot show, a byte that is
// no UTF-8 and a sequence cut short each become one '?', and the characters after them stay.
TEST(TextEncoding, ShowingATextMarksEachUnshowableCharacterAndKeepsTheRest) {
    const struct {
        const char* what;
        std::string utf8, shown;
    } cases[] = {
        {"a letter Mac Roman has", "caf\xC3\xA9!", "caf\x8E!"},
        {"a letter it lacks",
         "1\xD0\x96"
         "2",
         "1?2"},
        {"a byte that is no UTF-8",
         "12\xFF"
         "0",
         "12?0"},
        {"a lead byte without its sequence",
         "a\xF0"
         "bc",
         "a?bc"},
        {"a sequence cut short",
         "a\xE3\x82"
         "b",
         "a?b"},
        {"a continuation byte alone",
         "a\x82"
         "b",
         "a?b"},
        {"a sequence cut short at the end", "ab\xE3\x82", "ab?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformConvertLossy(kPlatformEncodingUTF8, "MACINTOSH", c.utf8), c.shown) << c.what;
}

TEST(SerialDevices, ReplacementListAndEnvironmentTakeThePlaceOfTheSystemList) {
    std::vector<PlatformSerialDevice> list;
    PlatformSetSerialDevices({{"sim", "/dev/pts/77"}, {"other", "/dev/pts/78"}});
    ASSERT_TRUE(PlatformListSerialDevices(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "sim");
    EXPECT_EQ(list[1].callout, "/dev/pts/78");
    PlatformClearSerialDevices();

    setenv("VELOSTA_SERIAL_DEVICES", "a=/dev/x;broken;=nothing;b=/dev/y", 1);
    ASSERT_TRUE(PlatformListSerialDevices(list));
    unsetenv("VELOSTA_SERIAL_DEVICES");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].callout, "/dev/y");

    // The system's own list: every entry names a device under /dev.
    ASSERT_TRUE(PlatformListSerialDevices(list));
    for (const auto& d : list) EXPECT_EQ(d.callout, "/dev/" + d.name);
}

TEST(SerialSpeed, OffersTheUsualSpeedsOnly) {
    speed_t s;
    ASSERT_TRUE(PlatformSpeedFromBps(9600, &s));
    EXPECT_EQ(s, (speed_t)B9600);
    ASSERT_TRUE(PlatformSpeedFromBps(38400, &s));
    EXPECT_EQ(s, (speed_t)B38400);
    EXPECT_FALSE(PlatformSpeedFromBps(9601, &s));
    EXPECT_EQ(CCTS_OFLOW | CRTS_IFLOW, (tcflag_t)CRTSCTS);
}

TEST(OSVersion, ReadsTheKernelRelease) {
    int major = -1, minor = -1, patch = -1;
    ASSERT_TRUE(PlatformOSVersion(&major, &minor, &patch));
    EXPECT_GE(major, 2);
    EXPECT_GE(minor, 0);
}

// Threads sized for the whole machine outnumber the cores of a job started under taskset or in a container
// of two cores: the count follows the processors the process may run on.
TEST(Processors, CountsThoseTheProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    EXPECT_EQ(CPU_COUNT(&all), UsableProcessors());
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    for (size_t n = 1; n <= allowed.size(); ++n) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(0, sched_setaffinity(0, sizeof some, &some));
        EXPECT_EQ((int)n, UsableProcessors());
    }
    ASSERT_EQ(0, sched_setaffinity(0, sizeof all, &all));
}
