// Serial device list from /sys/class/tty, replaceable by tests and by an environment variable.
#include "SerialDevices.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <optional>

static std::optional<std::vector<PlatformSerialDevice>> sReplacementDevices;

void PlatformSetSerialDevices(const std::vector<PlatformSerialDevice>& devices) { sReplacementDevices = devices; }

void PlatformClearSerialDevices() { sReplacementDevices.reset(); }

// "name=path;name=path": entries without "=" or with an empty part are skipped.
static std::vector<PlatformSerialDevice> ParseDeviceList(const std::string& text) {
    std::vector<PlatformSerialDevice> list;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        size_t eq = item.find('=');
        if (eq != std::string::npos && eq > 0 && eq + 1 < item.size())
            list.push_back({item.substr(0, eq), item.substr(eq + 1)});
        start = end + 1;
    }
    return list;
}

// A tty in /sys/class/tty is a serial line when it has a "device" link (virtual consoles and
// pseudo-terminals have none); the 8250 placeholders without hardware are left in, as the kernel
// lists them, since opening them fails cleanly.
static bool ListSysClassTty(std::vector<PlatformSerialDevice>& out) {
    DIR* dir = opendir("/sys/class/tty");
    if (!dir) return false;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string link = "/sys/class/tty/" + n + "/device";
        struct stat st;
        if (stat(link.c_str(), &st) != 0) continue;
        names.push_back(n);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) out.push_back({n, "/dev/" + n});
    return true;
}

bool PlatformListSerialDevices(std::vector<PlatformSerialDevice>& out) {
    out.clear();
    if (sReplacementDevices) {
        out = *sReplacementDevices;
        return true;
    }
    if (const char* env = std::getenv("VELOSTA_SERIAL_DEVICES")) {
        out = ParseDeviceList(env);
        return true;
    }
    return ListSysClassTty(out);
}
