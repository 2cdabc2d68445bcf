// Start-up, merge and storing of the viewer's entries, and the opening of links.
#include "InfoController.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include <vector>

#include "LoopbackGuard.h"

extern char** environ;

namespace onlineinfo {

namespace {
std::vector<pid_t> sOpeners;  // started opener processes not yet collected
}

// NotSetUp and ServiceFailure share one exit code. The return after the switch covers a value
// outside the enumeration.
int StartResult::ExitCode() const {
    switch (outcome) {
        case StartOutcome::Show: return kExitNormal;
        case StartOutcome::IllegalParameters: return kExitIllegalParameters;
        case StartOutcome::NotSetUp:
        case StartOutcome::ServiceFailure: return kExitServiceFailure;
        case StartOutcome::NothingToShow: return kExitNothingToShow;
    }
    return kExitServiceFailure;
}

StartResult InfoController::CreateTable(const char* descriptor, const OnlineSettings& settings,
                                        const std::string& settingsError, const std::string& storePath) {
    StartResult r;
    storePath_ = storePath;
    if (!AnalyzeArguments(descriptor, args_)) {
        r.outcome = StartOutcome::IllegalParameters;
        r.alert = kIllegalParameterText;
        return r;
    }
    // The stored entries are loaded before the settings and the fetch are checked, so oldArray is
    // filled even when the start fails later.
    oldArray = LoadInfo(storePath_, args_.saveKey);
    infoArray.clear();
    // Showing only new entries makes the start silent: every failure still sets an outcome and
    // detail, but no alert.
    bool silent = args_.showNewInfoOnly;
    if (!settingsError.empty()) {
        r.outcome = StartOutcome::NotSetUp;
        r.detail = "the online information is not set up: " + settingsError;
        if (!silent) r.alert = kNotSetUpText + settingsError + ".";
        return r;
    }
    FetchResult fetched = GetInformation(settings, args_.product, args_.version, "en", silent, infoArray);
    if (fetched.status != FetchStatus::Ok) {
        r.outcome = StartOutcome::ServiceFailure;
        // A service error puts the service's own message into the alert, while the detail stays
        // generic. Other failures use the fetch's detail and the fixed error text.
        r.detail = fetched.status == FetchStatus::ServiceError ? "the service reported an error" : fetched.detail;
        if (!silent) r.alert = fetched.status == FetchStatus::ServiceError ? fetched.message : kGetInfoErrorText;
        return r;
    }
    Merge();
    if (GetDisplayedInfoCount() == 0) {
        r.outcome = StartOutcome::NothingToShow;
        if (!silent) r.alert = kNoInfoMessageText;
        return r;
    }
    return r;
}

// A fetched entry matches a stored one by date and title, and the first match wins. Unmatched
// entries keep the state the fetch gave them.
void InfoController::Merge() {
    for (InfoEntry& e : infoArray) {
        for (const InfoEntry& old : oldArray) {
            if (old.date == e.date && old.title == e.title) {
                e.checked = old.checked;
                if (args_.showNewInfoOnly) e.hidden = old.checked;
                break;
            }
        }
    }
}

int InfoController::GetDisplayedInfoCount() const {
    int n = 0;
    for (const InfoEntry& e : infoArray)
        if (!e.hidden) ++n;
    return n;
}

// The index counts only visible entries from 0. With hidden flags [no, yes, no], n = 1 skips the
// hidden second entry and returns the third.
InfoEntry* InfoController::GetDisplayedInfoAtIndex(int n) {
    if (n < 0) return nullptr;
    for (InfoEntry& e : infoArray) {
        if (e.hidden) continue;
        if (n-- == 0) return &e;
    }
    return nullptr;
}

bool InfoController::SaveInfo(std::string& error, std::string* notice) const {
    // Without a save key nothing is stored, and that counts as success.
    if (!args_.hasSaveKey) return true;
    return onlineinfo::SaveInfo(storePath_, args_.saveKey, infoArray, error, notice);
}

bool IsOpenableLink(std::string_view url) {
    auto startsNoCase = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != p[i]) return false;
        }
        return true;
    };
    if (!startsNoCase("http://") && !startsNoCase("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenLink(const std::string& opener, const std::string& url, std::string& error) {
    // Finished openers are collected on every call, so that exited children do not linger
    // unreaped.
    ReapOpeners();
    if (!IsOpenableLink(url)) {
        error = "only http: and https: links are opened";
        return false;
    }
    if (opener.empty()) {
        error = "no opener program is set";
        return false;
    }
    // The browser would fetch the link: the loopback guard holds for it too.
    if (!PlatformAddressHostAllowed(url.c_str(), &error)) return false;
    // The URL is passed as a single argument to the opener found through PATH; no shell reads it.
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        // posix_spawnp returns its error number instead of setting errno, so rc itself goes to
        // strerror.
        error = "cannot start " + opener + ": " + std::strerror(rc);
        return false;
    }
    sOpeners.push_back(pid);
    return true;
}

void ReapOpeners() {
    std::erase_if(sOpeners, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, and that pid is kept. An
        // exited child (its pid) or a failure (-1) removes it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace onlineinfo
