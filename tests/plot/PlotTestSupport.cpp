// Shared set-up of the plot tests.
#include "PlotTestSupport.h"

#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Globals.h"
#include "HostSuites.h"
#include "PlotInterpreter.h"
#include "PlotJob.h"
#include "PlotterQueries.h"
#include "TestSettings.h"

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // The equal case returns at once; otherwise the loop stops at the first differing byte, or at
    // the shorter length when one stream is a prefix of the other. For example, "abc" against
    // "abd" gives offset 2, and "ab" against "abc" also gives 2.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) at++;
    return ::testing::AssertionFailure() << "streams differ at offset " << at << " (lengths " << actual.size()
                                         << " and " << expected.size()
                                         << ")\n  actual:   " << simplot::ReadableBytes(actual)
                                         << "\n  expected: " << simplot::ReadableBytes(expected);
}

std::string ReadWholeFile(const std::string& path) {
    // Binary mode, so line ends and other bytes come back exactly as stored in the file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    // The default open mode truncates an existing file, so the file holds exactly these bytes
    // afterwards.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

static std::string sTemporaryFolder;

static ASErr TestFindFolder(AIFolderType type, ASBoolean, char* path, size_t size) {
    // Only the temporary folder type is served, and the buffer must hold the name plus its
    // terminating zero. A 20-character folder needs a size of at least 21; otherwise the call
    // fails and leaves path untouched.
    if (type != kAITemporaryFolderType || sTemporaryFolder.size() + 1 > size) return kSPBadParameterError;
    std::memcpy(path, sTemporaryFolder.c_str(), sTemporaryFolder.size() + 1);
    return 0;
}

void ServeTemporaryFolder(const std::string& folder) { sTemporaryFolder = folder; }

static ASErr TestGetFileName(AIFolderType, char*, size_t) { return kSPUnimplementedError; }

static AIFoldersSuite sTestFolders = {TestFindFolder, TestGetFileName};

static std::string sLanguageCode;
// snprintf cuts the code to fit kADMLanguageCodeSize and always ends it with a zero.
static void TestLanguageCode(char* code) { std::snprintf(code, kADMLanguageCodeSize, "%s", sLanguageCode.c_str()); }
static ADMHostSuite sTestADMHost;

void SetHostLanguageCode(const char* code) {
    // A null or empty code removes the host suite entirely instead of serving an empty code.
    if (!code || !*code) {
        sADMHost = nullptr;
        return;
    }
    sLanguageCode = code;
    // Zeroing first leaves every other entry of the suite null, so only the language code is
    // served.
    std::memset(&sTestADMHost, 0, sizeof sTestADMHost);
    sTestADMHost.GetADMLanguageCode = TestLanguageCode;
    sADMHost = &sTestADMHost;
}

void SetSerialPlotter() {
    // Writes through g, so g must already point at a settings record.
    UsePlotter("<kRZSeries>");
    UseCommandLanguage("<TPL-IIc>");
    std::snprintf(g->stepSize, sizeof g->stepSize, "0.025mm");
    std::snprintf(g->baudrate, sizeof g->baudrate, "9600bps");
    std::snprintf(g->baudrate384, sizeof g->baudrate384, "38400bps");
    std::snprintf(g->datalength, sizeof g->datalength, "<k8bitsData>");
    std::snprintf(g->parity, sizeof g->parity, "<kNonParity>");
    std::snprintf(g->handshake, sizeof g->handshake, "<kHardHandshake>");
    std::snprintf(g->port, sizeof g->port, "sim");
    g->portType = 0;
}

void PlotTest::SetUp() {
    fRecord = new PluginGlobals();
    // g points at the fresh record until TearDown clears it before deleting the record.
    g = fRecord;
    SetSerialPlotter();
    std::snprintf(g->language, sizeof g->language, "ENGLISH");
    // The ports' waits are the settings' defaults; discovery asks on loopback only.
    g->usbTimeout = 30;
    std::snprintf(g->lanBroadcastAddress, sizeof g->lanBroadcastAddress, "127.255.255.255");
    g->lanCommandPort = 11110;
    g->lanDiscoveryPort = 8002;
    g->lanConnectTimeout = 5000;
    g->lanReplyTimeout = 5000;
    g->lanDiscoveryWait = 100;
    g->leftBottomOrigin = true;
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array. On failure
    // the ASSERT ends SetUp before any folder is served.
    char pattern[] = "/tmp/velosta-plot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fFolder = pattern;
    sTemporaryFolder = fFolder;
    sAIFolders = &sTestFolders;
    SetHostLanguageCode(nullptr);
}

void PlotTest::TearDown() {
    // The suites stop pointing at test state before the folder is removed. The error_code form of
    // remove_all does not throw when removal fails.
    sAIFolders = nullptr;
    sAIUser = nullptr;
    SetHostLanguageCode(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(fFolder, ec);
    g = nullptr;
    delete fRecord;
}

std::vector<std::string> PlotTest::TemporaryFiles() const {
    std::vector<std::string> names;
    // The directory iterator's order is unspecified, so callers should not rely on the order of
    // the names.
    for (const auto& e : std::filesystem::directory_iterator(fFolder)) names.push_back(e.path().filename());
    return names;
}

void PlotTest::OneCopyAtTheOrigin() {
    AIRealPoint origin{0, 0};
    SetPlotterOrigin(&origin);
    SetTileFirst(true);
    SetTileLast(true);
    // Writes through g, like SetSerialPlotter, so it only works between SetUp and TearDown.
    g->repeatCountH = g->repeatCountV = 1;
    g->scaleX = g->scaleY = 100;
}
