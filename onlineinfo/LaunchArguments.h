// The launch text handed over by the plug-in: a length byte, then TAB-separated "-N", "-P:", "-V:", "-S:".
#pragma once

#include <string>
#include <string_view>

namespace onlineinfo {

struct LaunchArguments {
    bool showNewInfoOnly = false;  // "-N"
    std::string product;           // "-P:"
    std::string version;           // "-V:"
    std::string saveKey;           // "-S:" (a key in the store, never a path)
    bool hasProduct = false, hasVersion = false, hasSaveKey = false;
};

inline constexpr size_t kMaxLaunchText = 1023;

// Converts Mac OS Roman bytes to UTF-8; false when a byte cannot be converted.
bool MacRomanToUtf8(std::string_view in, std::string& out);

// Parses the descriptor's bytes (the length byte is skipped; at most 1023 characters follow). True when
// product, version and save key were all given. A null descriptor (no argument) is false.
bool AnalyzeArguments(const char* descriptor, LaunchArguments& out);

}  // namespace onlineinfo
