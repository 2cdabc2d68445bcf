// Reading the settings file of the online-information program.
#include "OnlineSettings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace onlineinfo {

namespace {

std::string Trim(const std::string& s) {
    // CR is trimmed as well, so a file with CR LF line ends reads the same as one with LF.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseNumber(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // errno catches values beyond long's range and *end rejects trailing text: "5000ms" stops at
    // "m" and is refused, as is any value outside low to high.
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool ParseOnlineSettings(const std::string& text, OnlineSettings& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the file's
        // own line.
        ++number;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        // The split is at the first "=", so a value may itself contain "=".
        size_t eq = t.find('=');
        if (eq == std::string::npos) {
            error = "settings line " + std::to_string(number) + ": no \"=\"";
            return false;
        }
        std::string name = Trim(t.substr(0, eq));
        std::string value = Trim(t.substr(eq + 1));
        long n = 0;
        if (name == "key") {
            // A repeated name overwrites the earlier value; an empty value is accepted here and
            // caught later by LoadOnlineSettings for the four required names.
            out.keyText = value;
        } else if (name == "iv") {
            out.ivText = value;
        } else if (name == "endpoint") {
            out.endpoint = value;
        } else if (name == "namespace") {
            out.methodNamespace = value;
        } else if (name == "cafile") {
            out.caFile = value;
        } else if (name == "opener") {
            out.opener = value;
        } else if (name == "connect_timeout_ms" || name == "total_timeout_ms") {
            if (!ParseNumber(value, 1, 600000, n)) {
                error = "settings line " + std::to_string(number) + ": " + name + " must be 1 to 600000";
                return false;
            }
            (name == "connect_timeout_ms" ? out.connectTimeoutMs : out.totalTimeoutMs) = n;
        } else if (name == "max_reply_bytes") {
            // 64L << 20 is 67108864, the upper bound named in the message.
            if (!ParseNumber(value, 1024, 64L << 20, n)) {
                error = "settings line " + std::to_string(number) + ": max_reply_bytes must be 1024 to 67108864";
                return false;
            }
            out.maxReplyBytes = static_cast<size_t>(n);
        } else {
            // The message names the setting, never its value, so a misspelt secret line cannot
            // leak into the error.
            error = "settings line " + std::to_string(number) + ": unknown setting \"" + name + "\"";
            return false;
        }
    }
    return true;
}

bool LoadOnlineSettings(const std::string& path, OnlineSettings& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "its settings file " + path + " cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream text;
    text << f.rdbuf();
    // The parser's message gets the file path in front of it; out may already hold values read
    // before the failing line.
    if (!ParseOnlineSettings(text.str(), out, error)) {
        error = "its settings file " + path + " has an error: " + error;
        return false;
    }
    // Without these the service cannot be asked at all.
    const std::pair<const char*, const std::string*> needed[] = {
        {"key", &out.keyText}, {"iv", &out.ivText}, {"endpoint", &out.endpoint}, {"namespace", &out.methodNamespace}};
    for (const auto& [name, value] : needed) {
        // Only these four are required; the other fields keep their defaults when not set.
        if (value->empty()) {
            error = "its settings file " + path + " does not set \"" + name + "\"";
            return false;
        }
    }
    return true;
}

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable counts as unset.
    if (config && *config) return config;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

std::string FindSettingsFile(const std::string& programDir) {
    const char* env = std::getenv("VLONLINEINFO_SETTINGS");
    // The path from the environment is returned without checking that a file exists;
    // LoadOnlineSettings then reports it.
    if (env && *env) return env;
    std::string user = UserConfigFolder() + "/Velosta/OnlineInfo.conf";
    if (FileExists(user)) return user;
    // This last choice is not checked either, for the same reason.
    return programDir + "/Resources/OnlineInfo.conf";
}

}  // namespace onlineinfo
