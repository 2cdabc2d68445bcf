// The viewer's logic without its window: launch text, stored entries, fetch, merge, displayed rows, save.
#pragma once

#include "InfoStore.h"
#include "InternetAccess.h"
#include "LaunchArguments.h"
#include "OnlineSettings.h"

#include <string>
#include <vector>

namespace onlineinfo {

// Exit codes of the program.
enum ExitCode {
    kExitNormal = 0,             // the window was shown and closed
    kExitStoreFailed = 1,        // the window closed but the entries could not be stored
    kExitIllegalParameters = 2,  // missing or incomplete launch text
    kExitServiceFailure = 3,     // the service could not be asked (no settings) or answered with an error
    kExitNothingToShow = 4,      // no entry to show
};

// The alerts' texts, shown as they stand (never used as formats).
inline constexpr const char* kIllegalParameterText =
    "The online information was started without the product, version and save key it needs.";
inline constexpr const char* kGetInfoErrorText =
    "The online information could not be fetched. Check the network connection and try again later.";
inline constexpr const char* kNoInfoMessageText = "There is no online information to show.";
inline constexpr const char* kLinkErrorText = "The link could not be opened.";
// Followed by the settings' error and a full stop.
inline constexpr const char* kNotSetUpText = "The online information is not set up: ";
// The title of the window and of every alert.
inline constexpr const char* kWindowTitle = "Online Information";

enum class StartOutcome { Show, IllegalParameters, NotSetUp, ServiceFailure, NothingToShow };

struct StartResult {
    StartOutcome outcome = StartOutcome::Show;
    std::string alert;   // text to show before quitting; empty when silent
    std::string detail;  // why the program ends, for the error output; empty when it says nothing there
    int ExitCode() const;
};

class InfoController {
public:
    // The whole start-up: parse, load, fetch with locale "en", merge. settingsError is non-empty when the
    // settings could not be read: the service is not asked. Started from the menu, the person is told why;
    // started at a document's opening ("-N"), the program stays silent as it does when the service fails,
    // and the reason goes to the error output alone.
    StartResult CreateTable(const char* descriptor, const OnlineSettings& settings, const std::string& settingsError,
                            const std::string& storePath);

    // Carries each stored tick over to the first new entry of the same date and title; with "-N" a ticked
    // entry is hidden.
    void Merge();

    int GetDisplayedInfoCount() const;
    InfoEntry* GetDisplayedInfoAtIndex(int n);

    // Stores every entry of infoArray under the save key.
    bool SaveInfo(std::string& error, std::string* notice = nullptr) const;

    const LaunchArguments& Arguments() const { return args_; }

    std::vector<InfoEntry> infoArray;  // current entries, in the service's order
    std::vector<InfoEntry> oldArray;   // entries stored last time

private:
    LaunchArguments args_;
    std::string storePath_;
};

// Only http: and https: links are opened; others are shown as plain text.
bool IsOpenableLink(std::string_view url);

// Starts the opener program with the link as its one argument (posix_spawnp, no shell). Refuses links that
// are not openable.
bool OpenLink(const std::string& opener, const std::string& url, std::string& error);
// Collects finished opener processes without waiting.
void ReapOpeners();

}  // namespace onlineinfo
