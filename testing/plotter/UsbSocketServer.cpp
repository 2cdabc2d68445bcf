// The server side of the USB socket back end: each request becomes one call of the served back end.
#include "UsbSocketServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "UsbSocketProtocol.h"

// Stop joins the worker, so destroying a running server waits for the served client's loop to
// return.
UsbSocketServer::~UsbSocketServer() { Stop(); }

bool UsbSocketServer::Start(const std::string& path, const UsbBackend& backend) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero in sun_path.
    if (path.size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, path.c_str());
    // Removes a leftover socket file, since bind fails on an existing path.
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The wake pipe's read end is polled by both Loop and Serve. Stop writes to it to end
    // whichever is waiting.
    if (bind(fd, (sockaddr*)&address, sizeof address) != 0 || listen(fd, 4) != 0 || pipe(fWake) != 0) {
        close(fd);
        return false;
    }
    // Set before the thread starts, so Loop sees them.
    fBackend = &backend;
    fPath = path;
    fListen = fd;
    fThread = std::thread([this] { Loop(); });
    return true;
}

void UsbSocketServer::Stop() {
    if (fThread.joinable()) {
        // The byte is never read, so the pipe stays readable and both poll loops return at their
        // next poll.
        char b = 1;
        (void)!write(fWake[1], &b, 1);
        fThread.join();
    }
    if (fListen >= 0) {
        // The socket file is removed only when listening had started.
        close(fListen);
        unlink(fPath.c_str());
    }
    fListen = -1;
    for (int& fd : fWake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

// Retries on EINTR. End of stream or an error gives false, so a half-read message counts as the
// client gone.
static bool ReadAll(int fd, void* data, size_t length) {
    char* p = static_cast<char*>(data);
    while (length > 0) {
        ssize_t n = read(fd, p, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= (size_t)n;
    }
    return true;
}

static bool WriteAll(int fd, const void* data, size_t length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a vanished client into a failed send instead of a SIGPIPE.
        ssize_t n = send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        length -= (size_t)n;
    }
    return true;
}

// One client at a time: a connection is served to its end before the next is accepted, and others
// wait in the backlog of 4.
void UsbSocketServer::Loop() {
    for (;;) {
        pollfd fds[2] = {{fWake[0], POLLIN, 0}, {fListen, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        if (!(fds[1].revents & POLLIN)) continue;
        int client = accept4(fListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Serve(client);
        close(client);
    }
}

// Answers the client's requests until it goes away or stop is asked.
void UsbSocketServer::Serve(int fd) {
    // Each request is a fixed header followed by r.length payload bytes. Each reply is a header
    // followed by reply.length bytes.
    const UsbBackend& b = *fBackend;
    for (;;) {
        pollfd fds[2] = {{fWake[0], POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        UsbWireRequest r;
        // A payload over kUsbWireMaxPayload drops the connection before anything is allocated.
        if (!ReadAll(fd, &r, sizeof r) || r.length > kUsbWireMaxPayload) return;
        std::string in(r.length, '\0');
        if (r.length && !ReadAll(fd, in.data(), in.size())) return;
        UsbWireReply reply;
        std::memset(&reply, 0, sizeof reply);
        std::string out;
        switch (r.op) {
            case kUsbWireList: {
                std::vector<UsbDeviceRef> devices;
                reply.result = b.listDevices((uint16_t)r.a, (uint16_t)r.b, devices);
                for (UsbDeviceRef d : devices) {
                    // Each ref is widened to 64 bits on the wire.
                    uint64_t ref = d;
                    out.append((const char*)&ref, sizeof ref);
                }
                break;
            }
            case kUsbWireUnref: b.unrefDevice((UsbDeviceRef)r.ref); break;
            case kUsbWireOpen: {
                UsbDeviceHandle h = 0;
                reply.result = b.open((UsbDeviceRef)r.ref, &h);
                reply.value = (uint32_t)h;
                break;
            }
            case kUsbWireConfiguration: {
                uint8_t v = 0;
                reply.result = b.configurationValue((UsbDeviceHandle)r.ref, &v);
                reply.value = v;
                break;
            }
            case kUsbWireSetConfiguration:
                reply.result = b.setConfiguration((UsbDeviceHandle)r.ref, (uint8_t)r.a);
                break;
            case kUsbWireFirstInterface: {
                UsbInterface intf;
                reply.result = b.firstInterface((UsbDeviceHandle)r.ref, &intf);
                // Encoded as number, protocol, endpoint count, then address and type per endpoint.
                // The simulated device gives 0, 1, 3, 0x81, 2, 0x02, 2, 0x83, 3.
                if (reply.result == 0) {
                    out.push_back((char)intf.number);
                    out.push_back((char)intf.protocol);
                    out.push_back((char)intf.endpoints.size());
                    for (const UsbEndpoint& e : intf.endpoints) {
                        out.push_back((char)e.address);
                        out.push_back((char)e.transferType);
                    }
                }
                break;
            }
            case kUsbWireClaim: reply.result = b.claimInterface((UsbDeviceHandle)r.ref, (uint8_t)r.a); break;
            case kUsbWireControl: {
                const bool toHost = r.a & 0x80;
                // The direction bit selects the buffer. Reads get r.e zero bytes, and writes use
                // the payload padded with zeros up to r.e.
                std::string data = toHost ? std::string((uint16_t)r.e, '\0') : in;
                if (!toHost && data.size() < (uint16_t)r.e) data.resize((uint16_t)r.e);
                int transferred = 0;
                reply.result = b.controlTransfer((UsbDeviceHandle)r.ref, (uint8_t)r.a, (uint8_t)r.b, (uint16_t)r.c,
                                                 (uint16_t)r.d, data.empty() ? nullptr : (uint8_t*)data.data(),
                                                 (uint16_t)r.e, &transferred, r.reserved);
                reply.value = (uint32_t)transferred;
                // Only the transferred bytes go back, and only for reads.
                if (toHost && transferred > 0 && (size_t)transferred <= data.size())
                    out = data.substr(0, (size_t)transferred);
                break;
            }
            case kUsbWireBulk: {
                const bool toHost = r.a & 0x80;
                // Checked before r.b bytes are allocated for a read.
                if (r.b > kUsbWireMaxPayload) return;
                // For writes the payload length is the transfer length; r.e is passed as the
                // timeout.
                std::string data = toHost ? std::string(r.b, '\0') : in;
                int transferred = 0;
                reply.result = b.bulkTransfer((UsbDeviceHandle)r.ref, (uint8_t)r.a, (uint8_t*)data.data(),
                                              (int)data.size(), &transferred, r.e);
                reply.value = (uint32_t)transferred;
                if (toHost && transferred > 0 && (size_t)transferred <= data.size())
                    out = data.substr(0, (size_t)transferred);
                break;
            }
            case kUsbWireRelease: b.releaseInterface((UsbDeviceHandle)r.ref, (uint8_t)r.a); break;
            case kUsbWireClose: b.close((UsbDeviceHandle)r.ref); break;
            // An unknown op gets a general error and the connection stays open.
            default: reply.result = kUsbErrGeneral; break;
        }
        reply.length = (uint32_t)out.size();
        // A failed write drops the client.
        if (!WriteAll(fd, &reply, sizeof reply) || (!out.empty() && !WriteAll(fd, out.data(), out.size()))) return;
    }
}
