// The USB back end over a local socket: the simulated plotter program serves its device behind it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UsbBackend.h"
#include "UsbSocketProtocol.h"

// Holds the one connection that every call shares, or -1 when there is none. Connect sets it;
// Disconnect closes it and puts -1 back, so the next call connects again.
static int sSocket = -1;

// Calling it while already disconnected does nothing.
static void Disconnect() {
    if (sSocket >= 0) close(sSocket);
    sSocket = -1;
}

// Connects to the socket named by VELOSTA_USB_SOCKET at the first call, and again after a loss.
static bool Connect() {
    // An open connection is reused. Otherwise the variable is read on each attempt, so a socket
    // that was missing at one call can be reached at the next.
    if (sSocket >= 0) return true;
    const char* path = std::getenv("VELOSTA_USB_SOCKET");
    if (!path || !*path) return false;
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, so a path as long as sun_path or
    // longer is refused rather than cut short.
    if (std::strlen(path) >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path);
    // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // After a failed connect the descriptor is closed and sSocket stays -1.
    if (connect(fd, (sockaddr*)&address, sizeof address) != 0) {
        close(fd);
        return false;
    }
    sSocket = fd;
    return true;
}

// Every call has a deadline: a plotter program that stops answering is a transfer that timed out, not a
// host that waits for ever. A call's own time-out goes to the program, which answers within it; the
// socket waits that long and a margin more. Calls without one wait kCallTimeoutMs.
constexpr unsigned kCallTimeoutMs = 5000;
// Example: a bulk transfer with a 200 ms time-out waits up to 1200 ms on the socket, and a call
// with time-out 0 waits 5000 ms.
constexpr unsigned kAnswerMarginMs = 1000;

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events`; false when the deadline passed or the socket failed.
static bool WaitReady(short events, Clock::time_point deadline) {
    for (;;) {
        // The time left is worked out again on each turn, so an EINTR or one more slice never
        // carries a wait past the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        struct pollfd p = {sSocket, events, 0};
        // Each poll waits at most a second, and the clamp also keeps the value within int.
        int n = poll(&p, 1, (int)std::min<long long>(left, 1000));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n > 0) return true;  // ready, or an error that the next send or receive reports
    }
}

// kLost is a peer that closed or failed; kTimedOut is the deadline passing before every byte
// moved.
enum class Moved { kAll, kLost, kTimedOut };

static Moved SendAll(const void* data, size_t length, Clock::time_point deadline) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        if (!WaitReady(POLLOUT, deadline)) return Moved::kTimedOut;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE, and
        // MSG_DONTWAIT keeps a send from blocking past the deadline.
        ssize_t n = send(sSocket, p, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // A result of 0, or any errno other than the retried ones, counts as a lost connection.
        if (n <= 0) return Moved::kLost;
        p += n;
        length -= (size_t)n;
    }
    return Moved::kAll;
}

static Moved ReceiveAll(void* data, size_t length, Clock::time_point deadline) {
    char* p = static_cast<char*>(data);
    while (length > 0) {
        if (!WaitReady(POLLIN, deadline)) return Moved::kTimedOut;
        // A recv of 0 is a peer that closed, which the next line reports as kLost.
        ssize_t n = recv(sSocket, p, length, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) return Moved::kLost;
        p += n;
        length -= (size_t)n;
    }
    return Moved::kAll;
}

// One call: the request and its data out, the reply and up to `capacity` bytes of its data back.
// A lost connection is a device that is gone; a call that gets no answer in time ends with the
// time-out, and the connection is dropped (a late answer would be taken for the next call's).
static int32_t Call(UsbWireRequest request, const void* out, UsbWireReply* reply, std::string* in,
                    unsigned timeoutMs = 0) {
    // Having no socket to reach counts as a device that is gone.
    if (!Connect()) return kUsbErrNoDevice;
    // One deadline covers the whole exchange (request, data, reply and its data), not each step on
    // its own.
    const Clock::time_point deadline =
        Clock::now() +
        std::chrono::milliseconds(timeoutMs ? (unsigned long long)timeoutMs + kAnswerMarginMs : kCallTimeoutMs);
    // Any exchange that does not finish drops the connection, so the byte stream never picks up in
    // the middle of a message.
    auto fail = [](Moved m) {
        Disconnect();
        return m == Moved::kTimedOut ? kUsbErrTimeout : kUsbErrNoDevice;
    };
    Moved m = SendAll(&request, sizeof request, deadline);
    // OUT data goes only when request.length is not 0, so `out` may be null then.
    if (m == Moved::kAll && request.length) m = SendAll(out, request.length, deadline);
    if (m == Moved::kAll) m = ReceiveAll(reply, sizeof *reply, deadline);
    if (m != Moved::kAll) return fail(m);
    // A reply that announces more than kUsbWireMaxPayload is treated as a lost connection, so no
    // buffer of the size the peer claims is allocated.
    if (reply->length > kUsbWireMaxPayload) return fail(Moved::kLost);
    // The reply's data is read in full even when `in` is null, so the stream stays lined up with
    // the next reply.
    std::string data(reply->length, '\0');
    if (reply->length && (m = ReceiveAll(data.data(), data.size(), deadline)) != Moved::kAll) return fail(m);
    if (in) *in = std::move(data);
    // The data is handed over even when the result is an error, which keeps the bytes of a
    // transfer that ended partway through.
    return reply->result;
}

// Zeroing first means unused fields, `length` and `reserved` go out as 0.
static UsbWireRequest Request(uint32_t op, uint64_t ref = 0) {
    UsbWireRequest r;
    std::memset(&r, 0, sizeof r);
    r.op = op;
    r.ref = ref;
    return r;
}

static int32_t SocketListDevices(uint16_t vendor, uint16_t product, std::vector<UsbDeviceRef>& out) {
    UsbWireRequest r = Request(kUsbWireList);
    r.a = vendor;
    r.b = product;
    UsbWireReply reply;
    std::string data;
    int32_t err = Call(r, nullptr, &reply, &data);
    // Being unable to reach the program is returned as kUsbErrGeneral, the listing error, rather
    // than as a device that is gone.
    if (err) return err == kUsbErrNoDevice ? kUsbErrGeneral : err;
    // Each 8 bytes are one device, and a short tail is ignored. Example: 20 bytes give 2 devices.
    for (size_t i = 0; i + sizeof(uint64_t) <= data.size(); i += sizeof(uint64_t)) {
        uint64_t ref;
        std::memcpy(&ref, data.data() + i, sizeof ref);
        out.push_back((UsbDeviceRef)ref);
    }
    return 0;
}

static void SocketUnrefDevice(UsbDeviceRef device) {
    if (!device) return;
    UsbWireReply reply;
    // The result is dropped, since unrefDevice has no result.
    Call(Request(kUsbWireUnref, device), nullptr, &reply, nullptr);
}

static int32_t SocketOpen(UsbDeviceRef device, UsbDeviceHandle* handle) {
    UsbWireReply reply;
    int32_t err = Call(Request(kUsbWireOpen, device), nullptr, &reply, nullptr);
    // The handle comes from the 32-bit reply.value.
    if (err == 0) *handle = reply.value;
    return err;
}

static int32_t SocketConfigurationValue(UsbDeviceHandle handle, uint8_t* value) {
    UsbWireReply reply;
    int32_t err = Call(Request(kUsbWireConfiguration, handle), nullptr, &reply, nullptr);
    if (err == 0) *value = (uint8_t)reply.value;
    return err;
}

static int32_t SocketSetConfiguration(UsbDeviceHandle handle, uint8_t value) {
    UsbWireRequest r = Request(kUsbWireSetConfiguration, handle);
    r.a = value;
    UsbWireReply reply;
    return Call(r, nullptr, &reply, nullptr);
}

static int32_t SocketFirstInterface(UsbDeviceHandle handle, UsbInterface* out) {
    UsbWireReply reply;
    std::string data;
    int32_t err = Call(Request(kUsbWireFirstInterface, handle), nullptr, &reply, &data);
    if (err) return err;
    // The size must be 3 header bytes plus 2 per endpoint, with the count in byte 2. Example: a
    // count of 2 needs exactly 7 bytes, and 8 are refused.
    if (data.size() < 3 || data.size() != 3 + 2 * (size_t)(uint8_t)data[2]) return kUsbErrGeneral;
    out->number = (uint8_t)data[0];
    out->protocol = (uint8_t)data[1];
    out->endpoints.clear();
    // `out` is written only after the size check has passed.
    for (size_t i = 3; i + 1 < data.size(); i += 2) out->endpoints.push_back({(uint8_t)data[i], (uint8_t)data[i + 1]});
    return 0;
}

static int32_t SocketClaimInterface(UsbDeviceHandle handle, uint8_t number) {
    UsbWireRequest r = Request(kUsbWireClaim, handle);
    r.a = number;
    UsbWireReply reply;
    return Call(r, nullptr, &reply, nullptr);
}

static int32_t SocketControlTransfer(UsbDeviceHandle handle, uint8_t requestType, uint8_t request, uint16_t value,
                                     uint16_t index, uint8_t* data, uint16_t length, int* transferred,
                                     unsigned timeoutMs) {
    *transferred = 0;
    const bool in = requestType & 0x80;
    UsbWireRequest r = Request(kUsbWireControl, handle);
    r.a = requestType;
    r.b = request;
    r.c = value;
    r.d = index;
    r.e = length;
    // The time-out travels in `reserved` because `e` carries the length.
    r.reserved = timeoutMs;
    // Only an OUT transfer sends `length` bytes from `data`.
    r.length = in ? 0 : length;
    UsbWireReply reply;
    std::string got;
    int32_t err = Call(r, data, &reply, &got, timeoutMs);
    // IN data is copied only if it fits in `length`; if more arrived, `data` is left alone and
    // `transferred` stays 0, but the call's result is still returned.
    if (in && got.size() <= length) {
        if (!got.empty()) std::memcpy(data, got.data(), got.size());
        *transferred = (int)got.size();
    } else if (!in) {
        *transferred = (int)reply.value;
    }
    return err;
}

static int32_t SocketBulkTransfer(UsbDeviceHandle handle, uint8_t endpoint, uint8_t* data, int length, int* transferred,
                                  unsigned timeoutMs) {
    *transferred = 0;
    // A negative length is refused before it is cast to uint32_t.
    if (length < 0) return kUsbErrGeneral;
    const bool in = endpoint & 0x80;
    UsbWireRequest r = Request(kUsbWireBulk, handle);
    r.a = endpoint;
    r.b = (uint32_t)length;
    // The time-out goes both to the program in `e` and to Call, which waits that long plus the
    // margin.
    r.e = timeoutMs;
    r.length = in ? 0 : (uint32_t)length;
    UsbWireReply reply;
    std::string got;
    int32_t err = Call(r, data, &reply, &got, timeoutMs);
    if (in && got.size() <= (size_t)length) {
        if (!got.empty()) std::memcpy(data, got.data(), got.size());
        *transferred = (int)got.size();
    } else if (!in && reply.value <= (uint32_t)length) {
        *transferred = (int)reply.value;
    }
    return err;
}

static void SocketReleaseInterface(UsbDeviceHandle handle, uint8_t number) {
    UsbWireRequest r = Request(kUsbWireRelease, handle);
    r.a = number;
    UsbWireReply reply;
    // The result is dropped, since releaseInterface has no result.
    Call(r, nullptr, &reply, nullptr);
}

static void SocketClose(UsbDeviceHandle handle) {
    // A 0 handle sends nothing, as the back-end contract asks.
    if (!handle) return;
    UsbWireReply reply;
    Call(Request(kUsbWireClose, handle), nullptr, &reply, nullptr);
}

const UsbBackend kUsbSocketBackend = {
    .name = "socket",
    .listDevices = SocketListDevices,
    .unrefDevice = SocketUnrefDevice,
    .open = SocketOpen,
    .configurationValue = SocketConfigurationValue,
    .setConfiguration = SocketSetConfiguration,
    .firstInterface = SocketFirstInterface,
    .claimInterface = SocketClaimInterface,
    .controlTransfer = SocketControlTransfer,
    .bulkTransfer = SocketBulkTransfer,
    .releaseInterface = SocketReleaseInterface,
    .close = SocketClose,
};
