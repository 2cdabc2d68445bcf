// The serial port: devices found by name, the line set up from the settings, writes and replies.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ErrorAlerts.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "Memory.h"
#include "OutputQueue.h"
#include "PortBackend.h"
#include "Ports.h"
#include "SerialDevices.h"
#include "SerialSpeed.h"
#include "Ticks.h"

constexpr int kSerialNameSize = 128;
constexpr uint32_t kReplyTimeoutTicks = 180;  // 3 seconds
constexpr long kSerialReplyMax = 31;          // a reply ends with CR within its first 31 bytes

// Copies at most size - 1 bytes and a zero.
static void CopyBounded(char* dst, size_t size, const std::string& src) {
    CopyIntoField(dst, size, src, FieldFit::CutBytes);
}

static bool GetSerialPortNameX(int16_t n, char* name, char* path) {
    std::vector<PlatformSerialDevice> devices;
    if (n < 1 || !PlatformListSerialDevices(devices) || (size_t)n > devices.size()) return false;
    const PlatformSerialDevice& d = devices[(size_t)n - 1];
    if (d.name.empty()) return false;
    CopyBounded(name, kSerialNameSize, d.name);
    if (!d.callout.empty()) CopyBounded(path, 1024, d.callout);
    return true;
}

// The terminal setting of a settings text: kind 0 speed in bits per second, 1 character size,
// 2 parity. A text not in the table raises kUnknownErr.
constexpr int16_t kParamSpeed = 0;
constexpr int16_t kParamDataLength = 1;
constexpr int16_t kParamParity = 2;

static long GetParamData(int16_t kind, const char* text) {
    static const struct {
        int16_t kind;
        const char* text;
        long value;
    } kParams[] = {
        {kParamSpeed, "38400bps", 38400},
        {kParamSpeed, "19200bps", 19200},
        {kParamSpeed, "9600bps", 9600},
        {kParamSpeed, "4800bps", 4800},
        {kParamSpeed, "2400bps", 2400},
        {kParamDataLength, "<k8bitsData>", CS8},
        {kParamDataLength, "<k7bitsData>", CS7},
        {kParamParity, "<kEvenParity>", PARENB},
        {kParamParity, "<kOddParity>", PARENB | PARODD},
        {kParamParity, "<kNonParity>", 0},
    };
    for (const auto& p : kParams)
        if (p.kind == kind && text && std::strcmp(p.text, text) == 0) return p.value;
    Exception(kUnknownErr);
    return 0;
}

int32_t MakeSerialSettings(const SerialLineTexts& texts, struct termios* settings) {
    return WithExceptionFrame([&] {
        struct termios t;
        std::memset(&t, 0, sizeof t);
        bool xonXoff = std::strcmp(texts.handshake, "<kXonXoffHandshake>") == 0;
        bool hardware = std::strcmp(texts.handshake, "<kHardHandshake>") == 0;
        if (xonXoff) t.c_iflag = IXON | IXOFF;
        // Raw: no output processing, no echo, no canonical input; one stop bit.
        t.c_cflag =
            (tcflag_t)(GetParamData(kParamDataLength, texts.datalength) | GetParamData(kParamParity, texts.parity)) |
            CREAD | HUPCL;
        if (hardware) t.c_cflag |= CCTS_OFLOW | CRTS_IFLOW;
        // Every control character disabled; a read returns at once with what has arrived.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (xonXoff) {
            t.c_cc[VSTART] = 0x11;
            t.c_cc[VSTOP] = 0x13;
        }
        bool useBaudrate384 = std::strcmp(texts.plotter, "<kRZGXIIISeries>") == 0;
        long bps = GetParamData(kParamSpeed, useBaudrate384 ? texts.baudrate384 : texts.baudrate);
        speed_t speed;
        if (!PlatformSpeedFromBps(bps, &speed)) Exception(kUnknownErr);
        if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) Exception(kUnknownErr);
        *settings = t;
    });
}

// The cause of a failed open of a listed device, for the alert of the port-in-use code that every such failure
// raises (busy, not to be opened by this user, or gone since the list was read): the system's reason, and for a
// device that is gone, words that say so.
static void NoteOpenFailure(int systemError) {
    switch (systemError) {
        // The device is gone: a plotter unplugged, or a USB serial adapter that left with the plotter's power.
        case ENOENT:
        case ENODEV:
        case ENXIO: NoteErrorCause(kSysPortInUseErr, "<kPortNotFoundMsg>", systemError); break;
        default: NoteSystemReason(kSysPortInUseErr, systemError);
    }
}

static int32_t OpenSerialPort(PortSession& session, const char* path) {
    int& fd = session.descriptor;
    int32_t err = WithExceptionFrame([&] {
        fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            const int reason = errno;
            fd = -1;
            NoteOpenFailure(reason);
            Exception(kSysPortInUseErr);
        }
        // One program at a time: two jobs on one line would interleave their commands. The lock is the one
        // serial programs take on the device: another open that asks for it fails while this one holds it, and
        // it goes with its holder however that ends. The line is not made exclusive (TIOCEXCL): that mode stays
        // on the device while anything else keeps it open (the other end of a pseudo-terminal, a relay), so a
        // host killed during a job would leave the line refused to every user but root.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno == EWOULDBLOCK ? EBUSY : errno;
            NoteSystemReason(kSysPortInUseErr, reason);
            Exception(kSysPortInUseErr);
        }
        // The line stays non-blocking: a write waits for the plotter in slices of its own (see below).
        // The line's settings as found are read first: a device that gives none is no line to set up. They are
        // neither kept nor restored: the settings made below take their place whole.
        struct termios settings;
        if (tcgetattr(fd, &settings) == -1) Exception(kUnknownErr);
        const PortSettings& s = session.settings;
        SerialLineTexts texts{s.baudrate.c_str(), s.baudrate384.c_str(), s.datalength.c_str(),
                              s.parity.c_str(),   s.handshake.c_str(),   s.plotter.c_str()};
        Exception(MakeSerialSettings(texts, &settings));
        if (tcsetattr(fd, TCSANOW, &settings) == -1) Exception(kUnknownErr);
        session.lastWasWrite = false;
    });
    if (err && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return err;
}

static int32_t SerialPortOpenX(PortSession& session) {
    ForgetSystemReason();  // a reason noted by an earlier try is not this one's
    return WithExceptionFrame([&] {
        char name[kSerialNameSize];
        char path[1024];
        for (int16_t n = 1;; n++) {
            path[0] = '\0';
            if (!GetSerialPortNameX(n, name, path)) Exception(kPortNotFoundErr);
            if (session.settings.serialPort == name) break;
        }
        Exception(OpenSerialPort(session, path));
    });
}

// A device that went away: an adapter unplugged, the plotter switched off with it, the far end of the line closed.
static bool DeviceGone(int systemError) { return systemError == EIO || systemError == ENXIO || systemError == ENODEV; }

// The plotter may hold the line (its handshake, a full buffer, a pause at its panel) for as long as it likes:
// the write waits in short slices and only the person's Cancel ends the wait (PortHold). A device that is gone
// fails at once.
static int32_t SerialPortWriteX(PortSession& session, long length, const char* data) {
    return WithExceptionFrame([&] {
        const int fd = session.descriptor;
        if (fd < 0) Exception(kPlotOutErr);
        long sent = 0;
        int failures = 0;
        PortHold hold(session);
        while (sent < length) {
            ssize_t n = write(fd, data + sent, (size_t)(length - sent));
            if (n > 0) {
                sent += n;
                failures = 0;
                hold.Took();
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                // It was there when the job began.
                if (DeviceGone(errno)) Exception(SessionGone(session, errno));
                if (++failures >= 4) Exception(kPlotOutErr);
                continue;
            }
            const int wait = hold.Slice();
            if (wait < 0) {
                session.brokenOff = true;
                Exception(kPlotterHeldErr);
            }
            struct pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, wait);
        }
        session.lastWasWrite = true;
    });
}

static int32_t SerialReadBuffX(PortSession& session, char* buffer, long length) {
    return WithExceptionFrame([&] {
        const int fd = session.descriptor;
        if (fd < 0 || length < 2) Exception(kUnknownErr);
        // Room for the terminating zero is kept, whatever the caller's buffer.
        long limit = length - 1 < kSerialReplyMax ? length - 1 : kSerialReplyMax;
        long got = 0;
        uint32_t deadline = TickCount() + kReplyTimeoutTicks;
        bool complete = false;
        while (!complete) {
            if (TickPassed(deadline)) Exception(kReadTimeOverErr);
            ssize_t n = read(fd, buffer + got, (size_t)(limit - got));
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) {
                    n = 0;
                } else if (DeviceGone(errno)) {
                    // The line went away while the plotter was asked.
                    Exception(SessionGone(session, errno));
                } else {
                    Exception(kUnknownErr);
                }
            }
            // A reply is complete at its CR; bytes that came with it in the same read stay behind it.
            if (n > 0 && std::memchr(buffer + got, '\r', (size_t)n)) complete = true;
            got += n;
            buffer[got] = '\0';
            if (complete) break;
            // A reply longer than a reply can be is no answer to use: no CR can still make it one.
            if (got >= limit) Exception(kPlotterReplyErr);
            // Nothing complete yet: wait briefly for more bytes rather than spin. A line that hung up reads as
            // empty at once, for ever: its hang-up ends the read.
            struct pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 2) == 1 && n == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                Exception(SessionGone(session, EIO));
        }
        if (TickPassed(deadline)) Exception(kReadTimeOverErr);
        session.lastWasWrite = false;
    });
}

// What has arrived is read out and counted, and what the system still holds on its way in is flushed.
static long SerialReadBuffClearX(PortSession& session) {
    if (session.descriptor < 0) return 0;
    char scratch[256];
    long dropped = 0;
    for (ssize_t n; (n = read(session.descriptor, scratch, sizeof scratch)) > 0;) dropped += n;
    tcflush(session.descriptor, TCIFLUSH);
    return dropped;
}

static int32_t SerialPortCloseX(PortSession& session, PortEnd end) {
    if (session.descriptor < 0) return 0;
    // A job that ended gave the plotter the end of the job before the line closes; a query or a failed job owes
    // it nothing, and what the line still holds is dropped (a plotter switched off would otherwise hold the close).
    const bool drop = end == PortEnd::kDrop || session.brokenOff;
    // The USB serial adapter drops the last bytes still in its buffer when the line closes too early: wait for
    // them to drain, longer at lower speeds. The adapter and the speed are those the line was opened with.
    const PortSettings& s = session.settings;
    if (session.lastWasWrite && !drop &&
        (s.serialPort.compare(0, 9, "KeyUSA28X") == 0 || s.serialPort.compare(0, 6, "USA28X") == 0)) {
        long speed = 0;
        if (std::sscanf(s.baudrate.c_str(), "%ldbps", &speed) != 1 || speed <= 0) speed = 9600;
        WaitTicks((uint32_t)((38400 / speed) * 70 + 50));
    }
    // Dropped bytes are flushed: closing would otherwise wait for a plotter that takes none.
    if (drop) tcflush(session.descriptor, TCOFLUSH);
    close(session.descriptor);
    session.descriptor = -1;
    session.lastWasWrite = false;
    return 0;
}

// The serial line is tried four times in a row; the last result counts.
static int32_t SerialBackendOpen(PortSession& session) {
    int32_t err = 0;
    for (int attempt = 0; attempt < 4; attempt++) {
        err = SerialPortOpenX(session);
        if (err == 0) break;
    }
    return err;
}

static bool SerialBackendPortName(int16_t n, char* name) {
    char path[1024];  // the device path is not wanted here
    return GetSerialPortNameX(n, name, path);
}

// The line's output queue, as the system counts it; a line that hung up keeps no count.
static long SerialQueued(const PortSession& session) {
    return PlatformOutputQueued(session.descriptor, PlatformQueueKind::kTerminal);
}
static int SerialLost(const PortSession& session) {
    return PlatformOutputLost(session.descriptor, PlatformQueueKind::kTerminal);
}

// A character on the line is a start bit, its data bits, a parity bit where there is parity and a stop bit; the time
// the queued characters take at the line's speed, and a second for the plotter's own pace.
static uint32_t SerialEmptyingTicks(const PortSession& session, long queued) {
    const PortSettings& s = session.settings;
    const std::string& speedText = s.plotter == "<kRZGXIIISeries>" ? s.baudrate384 : s.baudrate;
    long speed = 0;
    if (std::sscanf(speedText.c_str(), "%ldbps", &speed) != 1 || speed <= 0) speed = 2400;  // the slowest there is
    const long bits = 1 + (s.datalength == "<k7bitsData>" ? 7 : 8) + (s.parity == "<kNonParity>" ? 0 : 1) + 1;
    const double seconds = (double)(queued > 0 ? queued : 0) * (double)bits / (double)speed + 1.0;
    return (uint32_t)(seconds * 60.0 + 0.5);
}

// A plotter under flow control takes a block at a time, with pauses of a fraction of a second between blocks (0.4 s
// seen): two seconds of a count that stands still is a plotter that takes nothing.
constexpr uint32_t kSerialStillTicks = 120;

const PortBackend kSerialPortBackend = {
    .name = "serial",
    .sendsInBlocks = false,
    .open = SerialBackendOpen,
    .close = SerialPortCloseX,
    .write = SerialPortWriteX,
    .readReply = SerialReadBuffX,
    .readClear = SerialReadBuffClearX,
    .queued = SerialQueued,
    .lost = SerialLost,
    .goneCode = kPlotOutErr,
    .goneTag = "<kPortGoneMsg>",
    .goneAfterAllTag = nullptr,  // a line that hung up after its count read empty is said as any that went away
    .emptyingTicks = SerialEmptyingTicks,
    .stillTicks = kSerialStillTicks,
    .portName = SerialBackendPortName,
};
