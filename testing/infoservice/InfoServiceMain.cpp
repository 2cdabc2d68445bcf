// infoservice: runs the test information service on 127.0.0.1 until interrupted, and prints a settings
// file that points VLOnlineInfo at it.
// Usage: infoservice [--https] [--entries N] [--behaviour NAME] [--settings FILE]
#include "InfoService.h"

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace {
volatile std::sig_atomic_t sStop = 0;
void OnSignal(int) { sStop = 1; }
}  // namespace

int main(int argc, char** argv) {
    using infoservice::Behaviour;
    const std::map<std::string, Behaviour> behaviours = {{"entries", Behaviour::Entries},
                                                         {"fault", Behaviour::Fault},
                                                         {"error-message", Behaviour::ErrorMessage},
                                                         {"nil-titles", Behaviour::NilTitles},
                                                         {"short-lists", Behaviour::ShortLists},
                                                         {"undecipherable", Behaviour::Undecipherable},
                                                         {"silence", Behaviour::Silence},
                                                         {"drop", Behaviour::Drop},
                                                         {"oversized", Behaviour::Oversized},
                                                         {"oversized-stream", Behaviour::OversizedStream},
                                                         {"redirect", Behaviour::Redirect},
                                                         {"not-found", Behaviour::NotFound},
                                                         {"empty", Behaviour::EmptyReply}};
    bool https = false;
    int count = 3;
    Behaviour behaviour = Behaviour::Entries;
    std::string settingsPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--https") {
            https = true;
        } else if (a == "--entries" && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else if (a == "--behaviour" && i + 1 < argc && behaviours.count(argv[i + 1])) {
            behaviour = behaviours.at(argv[++i]);
        } else if (a == "--settings" && i + 1 < argc) {
            settingsPath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: infoservice [--https] [--entries N] [--behaviour NAME] [--settings FILE]\n"
                         "behaviours: entries fault error-message nil-titles short-lists undecipherable\n"
                         "            silence drop oversized oversized-stream redirect not-found empty\n");
            return 2;
        }
    }
    onlineinfo::CipherKey key;
    onlineinfo::MakeCipherKey(infoservice::kTestKeyText, infoservice::kTestIVText, key);
    infoservice::InfoService service(key, https);
    std::vector<infoservice::ServedEntry> entries;
    for (int i = 0; i < count; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "2026%02d%02d", 1 + i % 12, 1 + i % 28);
        entries.push_back({date, "News " + std::to_string(i + 1), "Text of news " + std::to_string(i + 1),
                           "https://127.0.0.1/news/" + std::to_string(i + 1)});
    }
    service.SetEntries(entries);
    service.SetBehaviour(behaviour);
    service.SetErrorMessage("The service is closed for maintenance (100% of it).");
    std::string error;
    if (!service.Start(error)) {
        std::fprintf(stderr, "infoservice: %s\n", error.c_str());
        return 1;
    }
    std::string settings =
        infoservice::SettingsFor(service, infoservice::kTestKeyText, infoservice::kTestIVText, 10000);
    if (!settingsPath.empty()) {
        std::ofstream(settingsPath) << settings;
        std::printf("infoservice: %s (settings in %s)\n", service.Endpoint().c_str(), settingsPath.c_str());
    } else {
        std::printf("infoservice: %s\n", service.Endpoint().c_str());
    }
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!sStop) pause();
    service.Stop();
    return 0;
}
