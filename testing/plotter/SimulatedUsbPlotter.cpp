// The simulated USB bus and its plotters: vendor requests, bulk pipes, records and misbehaviour.
#include "SimulatedUsbPlotter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Ticks.h"

constexpr uint8_t kSimReadPipe = 0x81;
constexpr uint8_t kSimWritePipe = 0x02;

// Per-device state, read and changed only while the bus lock is held.
struct SimulatedUsbPlotter::Device {
    uint16_t vendor = 0;
    uint16_t product = 0;
    std::string name;
    uint8_t protocol = 1;
    // One answer of 1u << 20 = 1048576 bytes, so the free-space request keeps reporting that until
    // SetFreeSpace replaces the list.
    std::vector<uint32_t> freeSpace{1u << 20};
    // Index of the next free-space answer. It stops at freeSpace.size(), one past the last answer,
    // so the last answer repeats.
    size_t freeSpaceNext = 0;
    std::string replies;  // held ready for bulk-in
    std::string token;    // bulk-out bytes of the query being received
    uint32_t busyTicks = 0;
    // busyFrom is the tick of the first refused open, and the busy window is measured from it.
    bool busyStarted = false;
    uint32_t busyFrom = 0;
    int busyAfterOpens = 0;  // opens served before the device is busy
    bool unplugArmed = false;
    // An absolute total of bulk-out bytes, not a count from when it was armed, so the device drops
    // exactly when bulk reaches it.
    size_t unplugAfter = 0;
    bool unplugged = false;
    bool unplugAtClaim = false;
    bool neverFrees = false;
    // SIZE_MAX means no hold, since bulk.size() never reaches it.
    size_t holdAt = SIZE_MAX;
    bool silent = false;
    bool open = false;
    bool claimed = false;
    // The records that ClearRecords wipes. bulk holds every accepted bulk-out byte and is also
    // what the unplug and hold limits are compared with.
    std::vector<SimUsbRequest> requests;
    std::string bulk;
};

// The installed bus. Each back-end function tests it first and answers no-device (or a general
// error when listing) while nothing is installed.
static SimulatedUsbPlotter* sBus = nullptr;

// The back end's calls reach the installed bus through this friend.
struct SimUsbAccess {
    // This dereferences sBus without a check, so every caller tests sBus before taking the lock.
    static std::mutex& Lock() { return sBus->fLock; }
    static SimulatedUsbPlotter::Device* Find(uintptr_t ref) { return sBus ? sBus->Find(ref) : nullptr; }
    static std::vector<SimulatedUsbPlotter::Device*>& Devices() { return sBus->fDevices; }
    static const SimPlotterReplies& Replies() { return sBus->fReplies; }
    static const std::string& RecordFolder() { return sBus->fRecordFolder; }
};

SimulatedUsbPlotter::SimulatedUsbPlotter() {}

// Uninstall runs first so the static back end stops reaching this bus before its devices are
// deleted. It does nothing if another bus is installed.
SimulatedUsbPlotter::~SimulatedUsbPlotter() {
    Uninstall();
    for (Device* d : fDevices) delete d;
}

// Refs and handles are the device index plus one, so 0 never matches. For example, device number 0
// has ref 1. The caller holds fLock.
SimulatedUsbPlotter::Device* SimulatedUsbPlotter::Find(uintptr_t ref) {
    if (ref < 1 || ref > fDevices.size()) return nullptr;
    return fDevices[ref - 1];
}

int SimulatedUsbPlotter::AddDevice(uint16_t vendor, uint16_t product, const std::string& name, uint8_t protocol) {
    std::lock_guard<std::mutex> lock(fLock);
    auto* d = new Device;
    d->vendor = vendor;
    d->product = product;
    d->name = name;
    d->protocol = protocol;
    fDevices.push_back(d);
    // The zero-based number the setters take. The back end sees this number plus one.
    return (int)fDevices.size() - 1;
}

void SimulatedUsbPlotter::SetFreeSpace(int device, const std::vector<uint32_t>& answers) {
    std::lock_guard<std::mutex> lock(fLock);
    // An empty list becomes {0}, so the request then always answers 0 and always has a last
    // element to repeat.
    fDevices.at((size_t)device)->freeSpace = answers.empty() ? std::vector<uint32_t>{0} : answers;
    fDevices.at((size_t)device)->freeSpaceNext = 0;
}

void SimulatedUsbPlotter::QueueReply(int device, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    // Appended after any bytes already waiting, so bulk-in reads them in queue order.
    fDevices.at((size_t)device)->replies += bytes;
}

void SimulatedUsbPlotter::SetReplies(const SimPlotterReplies& replies) {
    std::lock_guard<std::mutex> lock(fLock);
    fReplies = replies;
}

void SimulatedUsbPlotter::SetBusyTicks(int device, uint32_t ticks, int afterOpens) {
    std::lock_guard<std::mutex> lock(fLock);
    Device* d = fDevices.at((size_t)device);
    d->busyTicks = ticks;
    // Clearing this makes the busy window start at the next refused open, not at an earlier one.
    d->busyStarted = false;
    d->busyAfterOpens = afterOpens;
}

void SimulatedUsbPlotter::UnplugAtClaim(int device) {
    std::lock_guard<std::mutex> lock(fLock);
    fDevices.at((size_t)device)->unplugAtClaim = true;
}

void SimulatedUsbPlotter::UnplugAfter(int device, size_t bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    Device* d = fDevices.at((size_t)device);
    // With 0 the device is gone at once, so listing and open stop finding it. Otherwise
    // SimBulkTransfer sets this when the total is reached.
    if (bytes == 0) d->unplugged = true;
    d->unplugArmed = true;
    // The limit is counted from what has already arrived. With 100 bytes received and bytes = 50,
    // the device drops once the total reaches 150.
    d->unplugAfter = d->bulk.size() + bytes;
}

void SimulatedUsbPlotter::HoldAfter(int device, size_t bytes) {
    std::lock_guard<std::mutex> lock(fLock);
    // Unlike UnplugAfter, this is a total over all bulk bytes received. If it has already been
    // reached, the plotter holds at once.
    fDevices.at((size_t)device)->holdAt = bytes;
}

void SimulatedUsbPlotter::Resume(int device) {
    std::lock_guard<std::mutex> lock(fLock);
    // Free-space answers resume from wherever freeSpaceNext stands, since holding does not stop it
    // advancing.
    fDevices.at((size_t)device)->holdAt = SIZE_MAX;
}

bool SimulatedUsbPlotter::Holding(int device) const {
    std::lock_guard<std::mutex> lock(fLock);
    const Device* d = fDevices.at((size_t)device);
    // The same test that makes SimControlTransfer answer 0 to the free-space request.
    return d->bulk.size() >= d->holdAt;
}

void SimulatedUsbPlotter::SetBufferNeverFrees(int device, bool never) {
    std::lock_guard<std::mutex> lock(fLock);
    fDevices.at((size_t)device)->neverFrees = never;
}

void SimulatedUsbPlotter::SetSilent(int device, bool silent) {
    std::lock_guard<std::mutex> lock(fLock);
    fDevices.at((size_t)device)->silent = silent;
}

std::vector<SimUsbRequest> SimulatedUsbPlotter::Requests(int device) const {
    std::lock_guard<std::mutex> lock(fLock);
    // Returned by value under the lock, so callers can inspect it while back-end calls keep
    // recording.
    return fDevices.at((size_t)device)->requests;
}

std::string SimulatedUsbPlotter::BulkReceived(int device) const {
    std::lock_guard<std::mutex> lock(fLock);
    return fDevices.at((size_t)device)->bulk;
}

bool SimulatedUsbPlotter::IsOpen(int device) const {
    std::lock_guard<std::mutex> lock(fLock);
    return fDevices.at((size_t)device)->open;
}

bool SimulatedUsbPlotter::IsClaimed(int device) const {
    std::lock_guard<std::mutex> lock(fLock);
    return fDevices.at((size_t)device)->claimed;
}

// Only the records are cleared. Configured answers, queued replies, and the busy, hold and unplug
// limits stay and are compared with the new, shorter bulk record.
void SimulatedUsbPlotter::ClearRecords() {
    std::lock_guard<std::mutex> lock(fLock);
    for (Device* d : fDevices) {
        d->requests.clear();
        d->bulk.clear();
    }
}

void SimulatedUsbPlotter::SetRecordFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(fLock);
    // An empty folder turns recording off.
    fRecordFolder = folder;
}

// ---- the back end ----

using Guard = std::lock_guard<std::mutex>;

// Appends the refs (index plus one) of still-plugged devices with a matching vendor and product.
// It does not clear `out` first.
static int32_t SimListDevices(uint16_t vendor, uint16_t product, std::vector<UsbDeviceRef>& out) {
    if (!sBus) return kUsbErrGeneral;
    Guard lock(SimUsbAccess::Lock());
    auto& devices = SimUsbAccess::Devices();
    for (size_t i = 0; i < devices.size(); i++)
        if (devices[i]->vendor == vendor && devices[i]->product == product && !devices[i]->unplugged)
            out.push_back(i + 1);
    return 0;
}

// Refs are plain numbers, so there is nothing to release.
static void SimUnrefDevice(UsbDeviceRef) {}

static int32_t SimOpen(UsbDeviceRef device, UsbDeviceHandle* handle) {
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    auto* d = SimUsbAccess::Find(device);
    if (!d || d->unplugged) return kUsbErrNoDevice;
    // While afterOpens remains and the device is not already open, the open is served and counted
    // down. With SetBusyTicks(d, 100, 1), the first open succeeds and later ones are refused for
    // 100 ticks from the first refusal.
    if (d->busyTicks && d->busyAfterOpens > 0 && !d->open) {
        d->busyAfterOpens--;
    } else if (d->busyTicks) {
        // Unsigned subtraction keeps the elapsed time correct across a tick wrap.
        uint32_t now = TickCount();
        if (!d->busyStarted) {
            d->busyStarted = true;
            d->busyFrom = now;
        }
        // Once the window has passed, now - busyFrom stays at or above busyTicks, so later opens
        // get past this check.
        if (now - d->busyFrom < d->busyTicks) return kUsbErrExclusiveAccess;
    }
    // Only one open at a time: a second open before SimClose is refused with the exclusive-access
    // code.
    if (d->open) return kUsbErrExclusiveAccess;
    d->open = true;
    *handle = device;
    return 0;
}

// The device of an open handle, or null when it is gone (the caller answers kUsbErrNoDevice).
static SimulatedUsbPlotter::Device* Opened(UsbDeviceHandle handle) {
    auto* d = SimUsbAccess::Find(handle);
    return d && d->open && !d->unplugged ? d : nullptr;
}

static int32_t SimConfigurationValue(UsbDeviceHandle handle, uint8_t* value) {
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    if (!Opened(handle)) return kUsbErrNoDevice;
    *value = 1;
    return 0;
}

static int32_t SimSetConfiguration(UsbDeviceHandle handle, uint8_t value) {
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    if (!Opened(handle)) return kUsbErrNoDevice;
    // Only configuration 1 exists.
    return value == 1 ? 0 : kUsbErrNotFound;
}

static int32_t SimFirstInterface(UsbDeviceHandle handle, UsbInterface* out) {
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    auto* d = Opened(handle);
    if (!d) return kUsbErrNoDevice;
    out->number = 0;
    out->protocol = d->protocol;
    // Interface 0 has the two bulk pipes (USB type 2) and an interrupt pipe 0x83 (type 3).
    // SimBulkTransfer rejects the interrupt pipe with a general error.
    out->endpoints = {{kSimReadPipe, 2}, {kSimWritePipe, 2}, {0x83, 3}};
    return 0;
}

static int32_t SimClaimInterface(UsbDeviceHandle handle, uint8_t number) {
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    auto* d = Opened(handle);
    if (!d) return kUsbErrNoDevice;
    // This happens after the open succeeded, so the port sees its open work and then loses the
    // device partway through setup. Listing stops showing it too.
    if (d->unplugAtClaim) {
        d->unplugged = true;
        return kUsbErrNoDevice;
    }
    // Only interface 0 can be claimed.
    if (number != 0) return kUsbErrNotFound;
    d->claimed = true;
    return 0;
}

// Lowest byte first: 0x00100000 is written as 00 00 10 00.
static void PutLittleEndian32(uint8_t* data, uint32_t v) {
    for (int i = 0; i < 4; i++) data[i] = (uint8_t)(v >> (8 * i));
}

static int32_t SimControlTransfer(UsbDeviceHandle handle, uint8_t requestType, uint8_t request, uint16_t value,
                                  uint16_t index, uint8_t* data, uint16_t length, int* transferred, unsigned) {
    *transferred = 0;
    if (!sBus) return kUsbErrNoDevice;
    Guard lock(SimUsbAccess::Lock());
    auto* d = Opened(handle);
    if (!d) return kUsbErrNoDevice;
    // Recorded before it is matched, so even a request that then stalls appears in Requests.
    d->requests.push_back({requestType, request, value, index});
    const bool in = requestType & 0x80;
    // 0xC0 is a vendor device-to-host request to the device. A 7-character name with length 64
    // gives 7 name bytes, 57 zeros, and 64 transferred.
    if (in && request == 1 && requestType == 0xC0) {
        // The name fills the 64 bytes; a 64-character name has no zero.
        size_t n = std::min<size_t>(length, 64);
        std::memset(data, 0, n);
        std::memcpy(data, d->name.data(), std::min(n, d->name.size()));
        *transferred = (int)n;
        return 0;
    }
    // Request 9 is free space and 13 is the reply count, both vendor requests to the interface. A
    // buffer under 4 bytes falls through to the stall.
    if (in && (request == 9 || request == 13) && requestType == 0xC1 && length >= 4) {
        uint32_t answer = 0;
        if (request == 9) {
            // The index advances even when holding or never-frees forces 0. With answers {100, 0,
            // 500}, successive requests get 100, 0, 500, 500, because the index stops at 3 and min
            // picks 2.
            answer = d->neverFrees || d->bulk.size() >= d->holdAt
                         ? 0
                         : d->freeSpace[std::min(d->freeSpaceNext, d->freeSpace.size() - 1)];
            if (d->freeSpaceNext < d->freeSpace.size()) d->freeSpaceNext++;
        } else {
            // The reply count is the number of bytes held for bulk-in. A silent device reports 0
            // even with bytes queued.
            answer = d->silent ? 0 : (uint32_t)d->replies.size();
        }
        PutLittleEndian32(data, answer);
        *transferred = 4;
        return 0;
    }
    // Vendor host-to-device requests 10 and 11 are accepted and have no effect beyond the record.
    if (!in && (request == 10 || request == 11) && requestType == 0x41) return 0;
    return kUsbErrGeneral;  // a request the plotter does not know stalls
}

// Splits the bulk-out stream into queries at ';' and answers the ones the plotter knows.
static void AnswerQueries(SimulatedUsbPlotter::Device* d, const uint8_t* data, int length) {
    const SimPlotterReplies& r = SimUsbAccess::Replies();
    for (int i = 0; i < length; i++) {
        char c = (char)data[i];
        if (c != ';' && c != 0x03) {
            d->token.push_back(c);
            // A token grown past 64 characters is cut to its last 8. Long runs of data stay
            // bounded, while the letters just before a ';' survive.
            if (d->token.size() > 64) d->token.erase(0, d->token.size() - 8);
            continue;
        }
        // Only leading CR, LF, space and tab are stripped, so "OI " with a trailing space matches
        // nothing.
        size_t start = d->token.find_first_not_of("\r\n \t");
        std::string command = start == std::string::npos ? std::string() : d->token.substr(start);
        d->token.clear();
        // 0x03 ends a token without an answer, and a silent device answers nothing.
        if (c != ';' || d->silent) continue;
        // Replies are appended in the order the queries arrive, for bulk-in to read.
        if (command == "OI")
            d->replies += r.identity;
        else if (command == "ZI")
            d->replies += r.secondIdentity;
        else if (command == "OH")
            d->replies += r.sheet;
        else if (command == "JO")
            d->replies += r.registerMarks;
    }
}

static int32_t SimBulkTransfer(UsbDeviceHandle handle, uint8_t endpoint, uint8_t* data, int length, int* transferred,
                               unsigned timeoutMs) {
    *transferred = 0;
    if (!sBus) return kUsbErrNoDevice;
    if (timeoutMs == 0) return kUsbErrGeneral;  // the port must give every transfer an end
    Guard lock(SimUsbAccess::Lock());
    auto* d = Opened(handle);
    if (!d || !d->claimed) return kUsbErrNoDevice;
    if (endpoint == kSimReadPipe) {
        // Up to `length` held reply bytes are handed over. With none held, the call times out as a
        // plotter with nothing to say would.
        int n = std::min<int>(length, (int)d->replies.size());
        if (n == 0) return kUsbErrTimeout;
        std::memcpy(data, d->replies.data(), (size_t)n);
        d->replies.erase(0, (size_t)n);
        *transferred = n;
        return 0;
    }
    if (endpoint != kSimWritePipe) return kUsbErrGeneral;
    int n = length;
    // With unplugAfter 150, 120 bytes received and a 64-byte write, only 30 bytes are taken and
    // reported, and the call answers no-device.
    if (d->unplugArmed && d->bulk.size() + (size_t)n >= d->unplugAfter) {
        n = (int)(d->unplugAfter - d->bulk.size());
        d->unplugged = true;
    }
    d->bulk.append((const char*)data, (size_t)n);
    const std::string& folder = SimUsbAccess::RecordFolder();
    if (!folder.empty()) {
        auto& devices = SimUsbAccess::Devices();
        // The file number is the device index plus one, the same as its ref.
        size_t number = (size_t)(std::find(devices.begin(), devices.end(), d) - devices.begin()) + 1;
        std::string path = folder + "/usb-" + std::to_string(number) + ".bin";
        // The file is opened in append mode and closed on every transfer. If it cannot be opened,
        // the bytes are not recorded and the transfer still succeeds.
        if (FILE* f = std::fopen(path.c_str(), "ab")) {
            std::fwrite(data, 1, (size_t)n, f);
            std::fclose(f);
        }
    }
    // Queries are answered only from the accepted part of the write.
    AnswerQueries(d, data, n);
    *transferred = n;
    // When the device drops, the accepted bytes are still reported in transferred alongside the
    // no-device code.
    return d->unplugged ? kUsbErrNoDevice : 0;
}

static void SimReleaseInterface(UsbDeviceHandle handle, uint8_t) {
    if (!sBus) return;
    Guard lock(SimUsbAccess::Lock());
    // Find, not Opened, so release and close still reset the flags of an unplugged device.
    if (auto* d = SimUsbAccess::Find(handle)) d->claimed = false;
}

static void SimClose(UsbDeviceHandle handle) {
    if (!sBus) return;
    Guard lock(SimUsbAccess::Lock());
    if (auto* d = SimUsbAccess::Find(handle)) {
        d->open = false;
        d->claimed = false;
    }
}

static const UsbBackend kSimUsbBackend = {
    .name = "simulated",
    .listDevices = SimListDevices,
    .unrefDevice = SimUnrefDevice,
    .open = SimOpen,
    .configurationValue = SimConfigurationValue,
    .setConfiguration = SimSetConfiguration,
    .firstInterface = SimFirstInterface,
    .claimInterface = SimClaimInterface,
    .controlTransfer = SimControlTransfer,
    .bulkTransfer = SimBulkTransfer,
    .releaseInterface = SimReleaseInterface,
    .close = SimClose,
};

const UsbBackend& SimulatedUsbPlotter::Backend() const { return kSimUsbBackend; }

void SimulatedUsbPlotter::Install() {
    // Replaces any earlier bus; that bus's Uninstall then does nothing.
    sBus = this;
    PlatformSetUsbBackend(&kSimUsbBackend);
}

void SimulatedUsbPlotter::Uninstall() {
    // Only the installed bus removes the back end.
    if (sBus != this) return;
    sBus = nullptr;
    PlatformSetUsbBackend(nullptr);
}
