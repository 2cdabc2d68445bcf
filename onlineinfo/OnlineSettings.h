// Settings of the online-information program: cipher texts, service binding, time-outs and limits.
#pragma once

#include <cstddef>
#include <string>

namespace onlineinfo {

// Read from a settings file of "name = value" lines ("#" starts a comment line). The key and IV texts are
// secrets: they are never printed, logged or shown.
struct OnlineSettings {
    std::string keyText;              // "key": up to 32 characters, padded with zero bytes
    std::string ivText;               // "iv": up to 16 characters, padded with zero bytes
    std::string endpoint;             // "endpoint": http: or https: URL of the service
    std::string methodNamespace;      // "namespace": namespace URI of the method, also the SOAPAction's stem
    std::string caFile;               // "cafile": PEM file of trusted certificates for https (optional)
    std::string opener = "xdg-open";  // "opener": program that opens links in the user's browser
    long connectTimeoutMs = 5000;     // "connect_timeout_ms"
    long totalTimeoutMs = 15000;      // "total_timeout_ms"
    size_t maxReplyBytes = 1 << 20;   // "max_reply_bytes"
};

// Reads the file; false with an error that names the file and the line (never a value) when it cannot be
// read, a line is not understood, or the key, IV, endpoint or namespace is not set. The error completes
// "The online information is not set up: ...".
bool LoadOnlineSettings(const std::string& path, OnlineSettings& out, std::string& error);
bool ParseOnlineSettings(const std::string& text, OnlineSettings& out, std::string& error);

// The settings file to use: $VLONLINEINFO_SETTINGS, else "Velosta/OnlineInfo.conf" in the user's
// configuration folder when it exists, else "Resources/OnlineInfo.conf" beside the program.
std::string FindSettingsFile(const std::string& programDir);

// $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();

}  // namespace onlineinfo
