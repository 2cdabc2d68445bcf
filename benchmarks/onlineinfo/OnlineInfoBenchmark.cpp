// Cipher and Base64 of 1 MB each way, and a whole fetch of 100 entries from the loopback test service
// (request, reply, deciphering and merging with 100 stored entries).
#include "InfoController.h"
#include "InfoService.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

using onlineinfo::CipherKey;
using onlineinfo::DecryptWithData;
using onlineinfo::EncryptWithData;
using onlineinfo::InfoController;
using onlineinfo::MakeCipherKey;
using onlineinfo::OnlineSettings;
using onlineinfo::ParseOnlineSettings;
using onlineinfo::StartOutcome;
using onlineinfo::StartResult;

namespace {

// The key is built from the same key and IV texts that are passed to SettingsFor below, so the key
// used here matches the one given to the service.
CipherKey TestKey() {
    CipherKey key;
    MakeCipherKey(infoservice::kTestKeyText, infoservice::kTestIVText, key);
    return key;
}

// 1,048,576 bytes (1 << 20) of the letters a to z repeated: byte i holds 'a' + i % 26, so byte 27
// is 'b'.
std::string Megabyte() {
    std::string text(1 << 20, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void BM_EncipherAndEncodeOneMegabyte(benchmark::State& state) {
    CipherKey key = TestKey();
    std::string text = Megabyte();
    // DoNotOptimize keeps each result in use so the call is not dropped as dead code.
    for (auto _ : state) benchmark::DoNotOptimize(EncryptWithData(key, text));
    // Throughput is counted in plaintext bytes in both directions, so the two results compare
    // against the same 1 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EncipherAndEncodeOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_DecodeAndDecipherOneMegabyte(benchmark::State& state) {
    CipherKey key = TestKey();
    std::string text = Megabyte();
    // The Base64 text is made once, outside the loop, by dereferencing EncryptWithData's result;
    // only decoding and deciphering are timed.
    std::string base64 = *EncryptWithData(key, text);
    for (auto _ : state) benchmark::DoNotOptimize(DecryptWithData(key, base64));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeAndDecipherOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_FetchAndMergeHundredEntries(benchmark::State& state) {
    infoservice::InfoService service(TestKey());
    std::string error;
    if (!service.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<infoservice::ServedEntry> entries;
    // The first field ends in 10 + i % 18, so it takes 18 values, 10 to 27, in turn; entry 20, for
    // example, ends in 12.
    for (int i = 0; i < 100; ++i)
        entries.push_back(
            {"202601" + std::to_string(10 + i % 18), "News " + std::to_string(i),
             "The text of news item " + std::to_string(i) + ", a few sentences long. " + std::string(200, 'x'),
             "https://127.0.0.1/news/" + std::to_string(i)});
    service.SetEntries(entries);
    OnlineSettings settings;
    ParseOnlineSettings(infoservice::SettingsFor(service, infoservice::kTestKeyText, infoservice::kTestIVText),
                        settings, error);
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
    // string literal.
    char t[] = "/tmp/vlbench-XXXXXX";
    std::filesystem::path dir = mkdtemp(t);
    std::string store = (dir / "VLOnlineInfo.xml").string();
    std::string text = "-N\t-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0";
    // One leading byte holding the text's length plus one, followed by the text.
    std::string descriptor = std::string(1, static_cast<char>(text.size() + 1)) + text;
    {
        InfoController first;
        first.CreateTable(descriptor.c_str(), settings, "", store);
        // Checks entries 0, 2, 4 and so on, which is half of those fetched, and SaveInfo writes
        // them to the store that every timed controller reads back.
        for (size_t i = 0; i < first.infoArray.size(); i += 2) first.infoArray[i].checked = true;
        first.SaveInfo(error);
    }
    for (auto _ : state) {
        InfoController c;
        StartResult r = c.CreateTable(descriptor.c_str(), settings, "", store);
        // Any outcome other than Show, or a displayed count other than 50, ends the run with an
        // error so that a wrong path is not timed.
        if (r.outcome != StartOutcome::Show || c.GetDisplayedInfoCount() != 50) {
            state.SkipWithError("the fetch did not give the expected entries");
            break;
        }
    }
    // The temporary folder is removed together with the store inside it.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FetchAndMergeHundredEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
