// The web-service call against the test service on loopback: the request golden, the reply and failure
// tables with and without "-N", merging with the stored ticks, and HTTPS.
#include "InfoController.h"
#include "InfoService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using infoservice::Behaviour;
using infoservice::InfoService;
using infoservice::ServedEntry;
using onlineinfo::CipherKey;
using onlineinfo::FetchResult;
using onlineinfo::FetchStatus;
using onlineinfo::GetInformation;
using onlineinfo::InfoController;
using onlineinfo::InfoEntry;
using onlineinfo::kExitIllegalParameters;
using onlineinfo::kExitNothingToShow;
using onlineinfo::kExitServiceFailure;
using onlineinfo::kGetInfoErrorText;
using onlineinfo::kIllegalParameterText;
using onlineinfo::kNoInfoMessageText;
using onlineinfo::LoadInfo;
using onlineinfo::MakeCipherKey;
using onlineinfo::OnlineSettings;
using onlineinfo::ParseOnlineSettings;
using onlineinfo::StartOutcome;
using onlineinfo::StartResult;
namespace fs = std::filesystem;

namespace {

// The MakeCipherKey result is not checked here; the key texts come from the test service, so both
// ends share one key.
CipherKey TestKey() {
    CipherKey key;
    MakeCipherKey(infoservice::kTestKeyText, infoservice::kTestIVText, key);
    return key;
}

// The first byte holds the text length plus one: 43 for the 42-character text without "-N", and 45
// with it.
std::string Descriptor(bool newOnly) {
    std::string text = std::string(newOnly ? "-N\t" : "") + "-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0";
    return std::string(1, static_cast<char>(text.size() + 1)) + text;
}

// Entry i gets digits ending in i, a numbered title and contents, and a URL ending in "/i".
// Keeping n below 10 gives every date eight digits.
std::vector<ServedEntry> Entries(int n) {
    std::vector<ServedEntry> v;
    for (int i = 0; i < n; ++i)
        v.push_back({"2026031" + std::to_string(i), "Title " + std::to_string(i), "Contents " + std::to_string(i),
                     "https://127.0.0.1/info/" + std::to_string(i)});
    return v;
}

class ServiceTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, so ticks saved by one test never reach another.
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char t[] = "/tmp/vlservice-XXXXXX";
        dir_ = mkdtemp(t);
        store_ = (dir_ / "VLOnlineInfo.xml").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The settings text is generated for the service's port and key texts, then parsed the same
    // way a settings file is. The total time-out defaults to 3000 ms.
    OnlineSettings SettingsOf(const InfoService& service, long totalTimeoutMs = 3000) {
        OnlineSettings s;
        std::string error;
        EXPECT_TRUE(ParseOnlineSettings(
            infoservice::SettingsFor(service, infoservice::kTestKeyText, infoservice::kTestIVText, totalTimeoutMs), s,
            error))
            << error;
        return s;
    }

    StartResult Start(const OnlineSettings& settings, bool newOnly, InfoController& c) {
        std::string d = Descriptor(newOnly);
        // The third argument is passed empty; store_ is where ticks are loaded and saved.
        return c.CreateTable(d.c_str(), settings, "", store_);
    }

    fs::path dir_;
    std::string store_;
};

}  // namespace

TEST_F(ServiceTest, RequestGolden) {
    InfoService service(TestKey());
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    // Only one entry is served, and exactly one request must be recorded.
    service.SetEntries(Entries(1));
    std::vector<InfoEntry> entries;
    // The arguments are product number, version, locale and new-only false; entries receives the
    // parsed reply.
    FetchResult r = GetInformation(SettingsOf(service), "0003", "8.4.1.0", "en", false, entries);
    ASSERT_EQ(r.status, FetchStatus::Ok) << r.detail;
    std::vector<infoservice::RecordedRequest> requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& q = requests[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.path, "/tvws/tvws.asmx");
    // The SOAP action is the quoted namespace followed by the method name, matching the namespace
    // setting.
    EXPECT_EQ(q.Header("soapaction"), "\"http://127.0.0.1/tvws/getSoftware\"");
    EXPECT_EQ(q.Header("content-type"), "text/xml; charset=utf-8");
    // No Expect header may accompany the POST body.
    EXPECT_EQ(q.Header("expect"), "");
    EXPECT_EQ(q.methodName, "getSoftware");
    EXPECT_EQ(q.methodNamespace, "http://127.0.0.1/tvws/");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"productNo", "0003"}, {"productVer", "8.4.1.0"}, {"localeID", "en"}};
    EXPECT_EQ(q.parameters, expected);
    // The parameters travel as the known ciphertexts of the test key.
    EXPECT_NE(q.body.find(">wf869+qsQysb1T/Ma6IXZA==<"), std::string::npos) << q.body;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Title 0");
    EXPECT_EQ(entries[0].contents, "Contents 0");
    // The served digits come back with hyphens after the fourth and sixth digits.
    EXPECT_EQ(entries[0].date, "2026-03-10");
    EXPECT_EQ(entries[0].url, "https://127.0.0.1/info/0");
}

TEST_F(ServiceTest, RepliesAndFailuresWithAndWithoutNewOnly) {
    const char* message = "Service closed: 100%s done %n";
    const struct {
        const char* name;
        Behaviour behaviour;
        int entries;
        StartOutcome outcome;
        const char* alert;  // without "-N"; with "-N" every alert is silent
        size_t rows;
    } cases[] = {
        {"one entry", Behaviour::Entries, 1, StartOutcome::Show, "", 1},
        {"three entries", Behaviour::Entries, 3, StartOutcome::Show, "", 3},
        {"no entries", Behaviour::Entries, 0, StartOutcome::NothingToShow, kNoInfoMessageText, 0},
        {"nil titles", Behaviour::NilTitles, 3, StartOutcome::NothingToShow, kNoInfoMessageText, 0},
        {"fault", Behaviour::Fault, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"error message", Behaviour::ErrorMessage, 3, StartOutcome::ServiceFailure, message, 0},
        {"404 page", Behaviour::NotFound, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"oversized", Behaviour::Oversized, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"oversized without a length", Behaviour::OversizedStream, 3, StartOutcome::ServiceFailure, kGetInfoErrorText,
         0},
        {"redirect", Behaviour::Redirect, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"dropped", Behaviour::Drop, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"empty reply", Behaviour::EmptyReply, 3, StartOutcome::ServiceFailure, kGetInfoErrorText, 0},
        {"short lists", Behaviour::ShortLists, 3, StartOutcome::Show, "", 3},
        {"undecipherable", Behaviour::Undecipherable, 3, StartOutcome::Show, "", 3},
    };
    InfoService service(TestKey());
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    // The message contains printf sequences, and the alert must equal it exactly, so it is shown
    // as text and never used as a format.
    service.SetErrorMessage(message);
    OnlineSettings settings = SettingsOf(service);
    // Every case runs twice; with "-N" the same outcomes must arrive without any alert.
    for (bool newOnly : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (newOnly ? " with -N" : ""));
            service.SetBehaviour(c.behaviour);
            service.SetEntries(Entries(c.entries));
            // A fresh controller per case keeps rows from the previous case out of the count.
            InfoController controller;
            StartResult r = Start(settings, newOnly, controller);
            // With "-N" the service's own message does not stop the reading: its nil list shows nothing.
            StartOutcome expected =
                newOnly && c.behaviour == Behaviour::ErrorMessage ? StartOutcome::NothingToShow : c.outcome;
            EXPECT_EQ(r.outcome, expected) << r.detail;
            EXPECT_EQ(r.alert, newOnly ? "" : c.alert);
            // Failures and empty replies leave no rows, while short lists and undecipherable
            // fields still give one row per served entry.
            EXPECT_EQ(static_cast<size_t>(controller.GetDisplayedInfoCount()), c.rows);
        }
    }
    // A redirect is not followed: one request per start.
    service.SetBehaviour(Behaviour::Redirect);
    // A redirect reply is not followed, so each start adds exactly one recorded request.
    size_t before = service.Requests().size();
    InfoController controller;
    Start(settings, false, controller);
    EXPECT_EQ(service.Requests().size(), before + 1);
}

TEST_F(ServiceTest, DamagedRepliesKeepTheirEntries) {
    InfoService service(TestKey());
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    std::vector<ServedEntry> served = Entries(3);
    // Six digits instead of eight.
    served[2].date = "202603";  // short date
    service.SetEntries(served);
    OnlineSettings settings = SettingsOf(service);

    // With short lists the missing fields come back empty, but every entry is kept.
    service.SetBehaviour(Behaviour::ShortLists);
    std::vector<InfoEntry> entries;
    ASSERT_EQ(GetInformation(settings, "0003", "8.4.1.0", "en", false, entries).status, FetchStatus::Ok);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].url, "https://127.0.0.1/info/0");
    EXPECT_EQ(entries[1].title, "Title 1");
    EXPECT_EQ(entries[1].url, "");
    EXPECT_EQ(entries[2].date, "");

    // An undecipherable field comes back empty without dropping the entry or its other fields, and
    // the six-digit date gets one hyphen.
    service.SetBehaviour(Behaviour::Undecipherable);
    entries.clear();
    ASSERT_EQ(GetInformation(settings, "0003", "8.4.1.0", "en", false, entries).status, FetchStatus::Ok);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].title, "");
    EXPECT_EQ(entries[1].url, "https://127.0.0.1/info/1");
    EXPECT_EQ(entries[2].date, "2026-03");
}

TEST_F(ServiceTest, SilentServiceEndsWithinTheTimeOut) {
    InfoService service(TestKey());
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    service.SetBehaviour(Behaviour::Silence);
    // A 700 ms total time-out against a service that never answers.
    OnlineSettings settings = SettingsOf(service, 700);
    for (bool newOnly : {false, true}) {
        InfoController controller;
        auto begin = std::chrono::steady_clock::now();
        StartResult r = Start(settings, newOnly, controller);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_EQ(r.outcome, StartOutcome::ServiceFailure);
        EXPECT_EQ(r.alert, newOnly ? "" : kGetInfoErrorText);
        // The lower bound shows the time-out was waited out rather than cut short by an early
        // error; the upper bound shows the call does not wait far past it.
        EXPECT_GE(seconds, 0.6);
        EXPECT_LT(seconds, 2.5);
    }
}

TEST_F(ServiceTest, RefusedConnectionAndBadEndpoints) {
    // A bound socket that does not listen refuses the connection.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    socklen_t len = sizeof addr;
    // The port is 0, so the system picks a free one, and getsockname reads it back. Without
    // listen, connections to it are refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    InfoService service(TestKey());
    OnlineSettings settings = SettingsOf(service);
    // A refused port, non-HTTP schemes, a file URL, a URL without a host and an empty endpoint
    // must all end as service failures.
    const std::string endpoints[] = {
        "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/tvws/tvws.asmx",
        "ftp://127.0.0.1/tvws/tvws.asmx",
        "file:///etc/passwd",
        "http://",
        "",
    };
    for (const std::string& endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        settings.endpoint = endpoint;
        for (bool newOnly : {false, true}) {
            InfoController controller;
            StartResult r = Start(settings, newOnly, controller);
            EXPECT_EQ(r.outcome, StartOutcome::ServiceFailure);
            EXPECT_EQ(r.ExitCode(), kExitServiceFailure);
            EXPECT_EQ(r.alert, newOnly ? "" : kGetInfoErrorText);
        }
    }
    // The socket stays bound through the loop, so no other listener can take the port meanwhile.
    close(fd);
    // Missing key settings fail the same way, before anything is sent.
    settings.keyText.clear();
    InfoController controller;
    EXPECT_EQ(Start(settings, false, controller).outcome, StartOutcome::ServiceFailure);
}

TEST_F(ServiceTest, MergeCarriesTicksOverAndNewOnlyHidesThem) {
    InfoService service(TestKey());
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    service.SetEntries(Entries(3));
    OnlineSettings settings = SettingsOf(service);
    {
        InfoController c;
        ASSERT_EQ(Start(settings, false, c).outcome, StartOutcome::Show);
        // Ticks the second entry and saves it to store_ for the next start.
        c.infoArray[1].checked = true;
        ASSERT_TRUE(c.SaveInfo(error)) << error;
    }
    {
        InfoController c;
        ASSERT_EQ(Start(settings, false, c).outcome, StartOutcome::Show);
        EXPECT_EQ(c.GetDisplayedInfoCount(), 3);
        // The stored tick is matched to the refetched entry and carried over.
        EXPECT_TRUE(c.infoArray[1].checked);
    }
    {
        InfoController c;
        ASSERT_EQ(Start(settings, true, c).outcome, StartOutcome::Show);
        // With "-N" ticked entries are hidden. Of three entries two remain, so displayed index 1
        // is the third entry and index 2 lies past the end.
        ASSERT_EQ(c.GetDisplayedInfoCount(), 2);
        EXPECT_EQ(c.GetDisplayedInfoAtIndex(1)->title, "Title 2");
        EXPECT_EQ(c.GetDisplayedInfoAtIndex(2), nullptr);
        // Saving keeps the hidden entry with its tick.
        ASSERT_TRUE(c.SaveInfo(error)) << error;
        // Loading by the descriptor's save key still finds all three entries.
        EXPECT_EQ(LoadInfo(store_, "Velosta:AI17:ENGLISH").size(), 3u);
    }
    // A changed title is a new, unticked entry.
    std::vector<ServedEntry> changed = Entries(3);
    changed[1].title = "Title 1 (revised)";
    service.SetEntries(changed);
    {
        InfoController c;
        ASSERT_EQ(Start(settings, true, c).outcome, StartOutcome::Show);
        // The revised entry is new and unticked, so "-N" shows all three.
        EXPECT_EQ(c.GetDisplayedInfoCount(), 3);
        EXPECT_FALSE(c.infoArray[1].checked);
    }
    // Everything ticked with "-N": nothing to show, silently.
    {
        InfoController c;
        ASSERT_EQ(Start(settings, false, c).outcome, StartOutcome::Show);
        // Ticks every entry and saves, so the next "-N" start finds nothing new.
        for (InfoEntry& e : c.infoArray) e.checked = true;
        ASSERT_TRUE(c.SaveInfo(error)) << error;
    }
    InfoController c;
    StartResult r = Start(settings, true, c);
    EXPECT_EQ(r.outcome, StartOutcome::NothingToShow);
    EXPECT_EQ(r.ExitCode(), kExitNothingToShow);
    EXPECT_EQ(r.alert, "");
}

TEST_F(ServiceTest, HttpsNeedsTheCertificateSetting) {
    // The second argument makes the test service answer over TLS.
    InfoService service(TestKey(), true);
    std::string error;
    ASSERT_TRUE(service.Start(error)) << error;
    service.SetEntries(Entries(3));
    // A 20-second total time-out leaves room for the TLS handshakes.
    OnlineSettings settings = SettingsOf(service, 20000);
    // The generated settings must name a CA file for the TLS service.
    ASSERT_FALSE(settings.caFile.empty());
    InfoController withCa;
    StartResult ok = Start(settings, false, withCa);
    EXPECT_EQ(ok.outcome, StartOutcome::Show) << ok.detail;
    EXPECT_EQ(withCa.GetDisplayedInfoCount(), 3);

    // Host names are checked too: the certificate names 127.0.0.1 only.
    OnlineSettings byName = settings;
    // Same port, but reached by a host name the certificate does not name.
    byName.endpoint = "https://localhost:" + std::to_string(service.Port()) + "/tvws/tvws.asmx";
    InfoController wrongName;
    StartResult mismatch = Start(byName, false, wrongName);
    EXPECT_EQ(mismatch.outcome, StartOutcome::ServiceFailure) << mismatch.detail;

    // Without a CA file the service's certificate is not accepted, and the detail must mention the
    // certificate.
    settings.caFile.clear();
    InfoController withoutCa;
    StartResult refused = Start(settings, false, withoutCa);
    EXPECT_EQ(refused.outcome, StartOutcome::ServiceFailure) << refused.detail;
    EXPECT_NE(refused.detail.find("certificate"), std::string::npos) << refused.detail;
}

TEST_F(ServiceTest, IllegalParameters) {
    InfoService service(TestKey());
    OnlineSettings settings = SettingsOf(service);
    // An empty descriptor and one without "-S" are refused as illegal parameters before any
    // request.
    for (const char* d : {"", "\x05-P:1\t-V:2"}) {
        InfoController c;
        StartResult r = c.CreateTable(d, settings, "", store_);
        EXPECT_EQ(r.outcome, StartOutcome::IllegalParameters);
        EXPECT_EQ(r.alert, kIllegalParameterText);
        EXPECT_EQ(r.ExitCode(), kExitIllegalParameters);
    }
    InfoController c;
    EXPECT_EQ(c.CreateTable(nullptr, settings, "", store_).ExitCode(), kExitIllegalParameters);
    // The service was never started, and no request reached it.
    EXPECT_TRUE(service.Requests().empty());
}
