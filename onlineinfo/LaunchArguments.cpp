// Parsing the launch text of the online-information program.
#include "LaunchArguments.h"

#include <iconv.h>

#include <cstring>

namespace onlineinfo {

// Any failure leaves out empty: it is cleared first and filled only after the whole input
// converted.
bool MacRomanToUtf8(std::string_view in, std::string& out) {
    out.clear();
    // iconv_open signals failure with the all-ones handle rather than a null pointer.
    iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Four output bytes per input byte is the most one UTF-8 character takes, so a single iconv
    // call has room for the whole text.
    std::string buffer(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // An unconvertible byte makes iconv return -1; input left over also counts as failure.
    if (rc == static_cast<size_t>(-1) || srcLeft != 0) return false;
    buffer.resize(buffer.size() - dstLeft);
    out = std::move(buffer);
    return true;
}

bool AnalyzeArguments(const char* descriptor, LaunchArguments& out) {
    out = LaunchArguments{};
    if (!descriptor || descriptor[0] == '\0') return false;
    // The leading length byte is skipped, not used: the text runs to the terminating zero and is
    // then cut to kMaxLaunchText bytes.
    std::string_view raw(descriptor + 1);
    if (raw.size() > kMaxLaunchText) raw = raw.substr(0, kMaxLaunchText);
    std::string text;
    if (!MacRomanToUtf8(raw, text)) return false;
    size_t start = 0;
    for (;;) {
        size_t tab = text.find('\t', start);
        std::string_view token =
            std::string_view(text).substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        // Options match by prefix, so "-Nx" also sets the flag; empty or unknown tokens are
        // ignored and a repeated option keeps its last value. Example: "-N\t-P:App\t-V:2\t-S:k"
        // sets all four fields and returns true.
        if (token.substr(0, 2) == "-N") {
            out.showNewInfoOnly = true;
        } else if (token.substr(0, 3) == "-P:") {
            out.product = token.substr(3);
            out.hasProduct = true;
        } else if (token.substr(0, 3) == "-V:") {
            out.version = token.substr(3);
            out.hasVersion = true;
        } else if (token.substr(0, 3) == "-S:") {
            out.saveKey = token.substr(3);
            out.hasSaveKey = true;
        }
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out.hasProduct && out.hasVersion && out.hasSaveKey;
}

}  // namespace onlineinfo
