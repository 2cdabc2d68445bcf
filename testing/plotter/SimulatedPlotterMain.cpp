// simplotter: the simulated plotter as a program, for trying the plug-in without a plotter.
#include "JobDrawing.h"
#include "SimulatedLanPlotter.h"
#include "SimulatedPlotter.h"
#include "SimulatedUsbPlotter.h"
#include "UsbPlotterIds.h"
#include "UsbSocketServer.h"

#include <dirent.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Written only by the signal handler and polled by the wait loop in main; volatile sig_atomic_t is
// the type a handler may set.
static volatile sig_atomic_t sStop = 0;

static void OnSignal(int) { sStop = 1; }

// Prints to stderr only; each caller picks the exit status.
static void Usage() {
    std::fprintf(stderr,
                 "usage: simplotter [--pty] [--tcp ADDRESS:PORT] [--usb SOCKET] [--usb-name NAME]\n"
                 "                  [--lan N] [--lan-name NAME] [--lan-answer available|off|silent|\n"
                 "                   no-availability|twice|garbage|garbage-stream]\n"
                 "                   [--discovery-port P] [--command-port P]\n"
                 "                  [--record FOLDER]\n"
                 "                  [--misbehave silence|wrong-identity|garbage|split|slow|drop]\n"
                 "                  [--delay MS] [--sheet REPLY] [--render-jobs] [--read-steps BYTES,MS]\n"
                 "                  [--lan-rcvbuf BYTES]\n"
                 "       simplotter --render FILE [--out PREFIX] [--language auto|tpl2c|tpl1c|hpgl]\n"
                 "                  [--step MM] [--sheet-size WIDTH,HEIGHT] [--pixels-per-mm N] [--turn 0-3]\n"
                 "Serves a pseudo-terminal (its path is printed) and/or a TCP listener on a loopback\n"
                 "address, answers the identity, sheet and register-mark queries and records every byte.\n"
                 "Point the plug-in at the pseudo-terminal with VELOSTA_SERIAL_DEVICES=sim=PATH.\n"
                 "--usb serves a simulated USB plotter (named RZ-MV-00 unless --usb-name says otherwise)\n"
                 "on a local socket; point the plug-in at it with VELOSTA_USB_SOCKET=SOCKET.\n"
                 "--lan N is network plotter N on 127.0.0.N: it answers discovery sent to 127.255.255.255\n"
                 "(UDP port 8002 unless --discovery-port) and takes commands on TCP port 11110 (or\n"
                 "--command-port) of 127.0.0.N.\n"
                 "--read-steps BYTES,MS reads in steps, as a plotter under flow control takes a block at a\n"
                 "time: at most BYTES, then nothing for MS milliseconds.\n"
                 "--lan-rcvbuf BYTES gives the network and --tcp connections a receive buffer of BYTES (the\n"
                 "system doubles it), so that the sender's unacknowledged bytes fall as the plotter reads:\n"
                 "in steps with --read-steps.\n"
                 "--render FILE draws each job of a recorded stream as PREFIX-N.svg and PREFIX-N.png (the\n"
                 "knife's path in millimetres on the sheet, moves with the tool up dashed); PREFIX is FILE\n"
                 "without its extension unless --out says otherwise. --step is millimetres a plotter unit\n"
                 "(0.025 for TPL-IIc and HP-GL, 0.05 for TPL-Ic). A stream it cannot read is refused with\n"
                 "the byte offset of the command. --render-jobs with --record draws every recording of the\n"
                 "folder the same way when the simulated plotter stops. --sheet-size outlines the sheet in the\n"
                 "plotter's frame (WIDTH along its first coordinate); --turn N turns the drawing N quarter\n"
                 "turns counter-clockwise (1 shows it as the plot dialog's preview does when the plotter's\n"
                 "origin is at the sheet's lower right). Every drawing has a legend.\n");
}

// Draws every job of one recording; returns the exit status.
static int RenderFile(const std::string& file, const std::string& prefix, const simplot::InterpretOptions& reading,
                      const simplot::DrawingOptions& drawing) {
    // The whole recording is read into memory. Without --out, the extension is stripped only when
    // the last dot comes after the last slash: "rec/tcp-1.bin" gives "rec/tcp-1", while
    // "rec.d/pty" stays as it is.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "simplotter: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
        return 1;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string out = prefix;
    if (out.empty()) {
        out = file;
        size_t slash = out.rfind('/'), dot = out.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.erase(dot);
    }
    std::vector<std::string> written;
    std::string summary, error;
    if (!simplot::RenderRecording(bytes.str(), out, reading, drawing, &written, &summary, &error)) {
        std::fprintf(stderr, "simplotter: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::fputs(summary.c_str(), stdout);
    // A recording that draws nothing still returns 0.
    if (written.empty()) std::printf("%s: no job draws anything\n", file.c_str());
    return 0;
}

// The whole text must be a number greater than 0 and at most 1e6; !(v > 0) also refuses NaN.
// "0.025" passes, while "0", "2mm" and "" are refused.
static bool ParsePositive(const char* text, double* value) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != 0 || !(v > 0) || v > 1e6) return false;
    *value = v;
    return true;
}

// With --render, main draws one recording and returns. Otherwise it serves the chosen plotters
// until SIGINT or SIGTERM, prints the byte counts, and may draw every recording.
int main(int argc, char** argv) {
    SimulatedPlotter plotter;
    SimPlotterReplies replies;
    bool pty = false;
    std::string tcp;
    std::string usb;
    std::string usbName = "RZ-MV-00";
    std::string record;
    int lan = 0;
    std::string lanName;
    SimLanAnswer lanAnswer = SimLanAnswer::kAvailable;
    int discoveryPort = 8002, commandPort = 11110;
    SimMisbehaviour misbehaviour = SimMisbehaviour::kNone;
    int delay = 200;
    long stepBytes = 0;
    long receiveBuffer = 0;
    int stepPauseMs = 0;
    std::string renderFile, renderPrefix;
    bool renderJobs = false;
    simplot::InterpretOptions reading;
    simplot::DrawingOptions drawing;
    drawing.legend = true;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option given as the last argument, with no value after it, prints the usage and exits
        // with status 2.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // Options are read left to right, so a repeated option keeps its last value.
        if (a == "--pty")
            pty = true;
        else if (a == "--tcp")
            tcp = next();
        else if (a == "--usb")
            usb = next();
        else if (a == "--usb-name")
            usbName = next();
        else if (a == "--record")
            record = next();
        else if (a == "--lan")
            lan = std::atoi(next());
        else if (a == "--lan-name")
            lanName = next();
        else if (a == "--discovery-port")
            discoveryPort = std::atoi(next());
        else if (a == "--command-port")
            commandPort = std::atoi(next());
        else if (a == "--lan-answer") {
            std::string m = next();
            if (m == "available")
                lanAnswer = SimLanAnswer::kAvailable;
            else if (m == "off")
                lanAnswer = SimLanAnswer::kOff;
            else if (m == "silent")
                lanAnswer = SimLanAnswer::kSilent;
            else if (m == "no-availability")
                lanAnswer = SimLanAnswer::kNoAvailability;
            else if (m == "twice")
                lanAnswer = SimLanAnswer::kTwice;
            else if (m == "garbage")
                lanAnswer = SimLanAnswer::kGarbage;
            else if (m == "garbage-stream")
                lanAnswer = SimLanAnswer::kGarbageStream;
            else {
                Usage();
                return 2;
            }
        } else if (a == "--read-steps") {
            const std::string steps = next();
            const size_t comma = steps.find(',');
            stepBytes = std::atol(steps.c_str());
            // "512,20" gives 512 bytes and a 20 ms pause. "512" with no comma sets the pause to -1
            // and is refused, and so is "0,20".
            stepPauseMs = comma == std::string::npos ? -1 : std::atoi(steps.c_str() + comma + 1);
            if (stepBytes <= 0 || stepPauseMs < 0) {
                Usage();
                return 2;
            }
        } else if (a == "--lan-rcvbuf") {
            receiveBuffer = std::atol(next());
            // The buffer size is capped at 64 MiB.
            if (receiveBuffer <= 0 || receiveBuffer > 64L * 1024 * 1024) {
                Usage();
                return 2;
            }
        } else if (a == "--delay")
            delay = std::atoi(next());
        else if (a == "--render")
            renderFile = next();
        else if (a == "--out")
            renderPrefix = next();
        else if (a == "--render-jobs")
            renderJobs = true;
        else if (a == "--language") {
            if (!simplot::ParseLanguage(next(), &reading.language)) {
                Usage();
                return 2;
            }
        } else if (a == "--step") {
            if (!ParsePositive(next(), &reading.stepMm)) {
                Usage();
                return 2;
            }
        } else if (a == "--pixels-per-mm") {
            if (!ParsePositive(next(), &drawing.pixelsPerMm)) {
                Usage();
                return 2;
            }
        } else if (a == "--turn") {
            const std::string turns = next();
            if (turns.size() != 1 || turns[0] < '0' || turns[0] > '3') {
                Usage();
                return 2;
            }
            drawing.quarterTurns = turns[0] - '0';
        } else if (a == "--sheet-size") {
            std::string size = next();
            size_t comma = size.find(',');
            if (comma == std::string::npos || !ParsePositive(size.substr(0, comma).c_str(), &drawing.sheetWidthMm) ||
                !ParsePositive(size.substr(comma + 1).c_str(), &drawing.sheetHeightMm)) {
                Usage();
                return 2;
            }
        } else if (a == "--sheet")
            replies.sheet = std::string(next()) + "\r";
        else if (a == "--misbehave") {
            std::string m = next();
            if (m == "silence")
                misbehaviour = SimMisbehaviour::kSilence;
            else if (m == "wrong-identity")
                misbehaviour = SimMisbehaviour::kWrongIdentity;
            else if (m == "garbage")
                misbehaviour = SimMisbehaviour::kGarbage;
            else if (m == "split")
                misbehaviour = SimMisbehaviour::kSplitReply;
            else if (m == "slow")
                misbehaviour = SimMisbehaviour::kSlowReply;
            else if (m == "drop")
                misbehaviour = SimMisbehaviour::kDropConnection;
            else {
                Usage();
                return 2;
            }
        } else {
            Usage();
            // --help prints the usage and exits with status 0; any other unknown option exits with
            // 2.
            return a == "--help" ? 0 : 2;
        }
    }
    // Render mode ignores every serving option.
    if (!renderFile.empty()) return RenderFile(renderFile, renderPrefix, reading, drawing);
    if (renderJobs && record.empty()) {
        std::fprintf(stderr, "simplotter: --render-jobs draws the recordings of --record FOLDER\n");
        return 2;
    }
    // With no serving option given, the pseudo-terminal is served.
    if (!pty && tcp.empty() && usb.empty() && lan == 0) pty = true;
    // A lan of 0 means no network plotter; 1 to 254 place plotter N on 127.0.0.N.
    if (lan < 0 || lan > 254 || discoveryPort < 1 || discoveryPort > 65535 || commandPort < 1 || commandPort > 65535) {
        Usage();
        return 2;
    }
    if (!record.empty()) {
        // The folder is made when it is missing; one that cannot be written to is said at once, not
        // found empty after the run.
        std::error_code made;
        std::filesystem::create_directories(record, made);
        // The folder must be writable and enterable. A creation error is reported first, otherwise
        // the errno left by access.
        if (made || access(record.c_str(), W_OK | X_OK) != 0) {
            std::fprintf(stderr, "simplotter: cannot record into %s: %s\n", record.c_str(),
                         std::strerror(made ? made.value() : errno));
            return 2;
        }
        plotter.SetRecordFolder(record);
    }
    plotter.SetReplies(replies);
    plotter.SetMisbehaviour(misbehaviour, delay);
    // The step setting is applied before the thread starts, so reading is stepped from the first
    // byte.
    if (stepBytes > 0) plotter.ReadInSteps((size_t)stepBytes, stepPauseMs);
    if (pty) {
        if (!plotter.StartPty()) {
            std::perror("simplotter: pseudo-terminal");
            return 1;
        }
        std::printf("pty %s\n", plotter.PtyPath().c_str());
    }
    if (!tcp.empty()) {
        size_t colon = tcp.rfind(':');
        std::string address = colon == std::string::npos ? tcp : tcp.substr(0, colon);
        int port = colon == std::string::npos ? 0 : std::atoi(tcp.c_str() + colon + 1);
        if (!plotter.StartTcp(address.c_str(), (uint16_t)port)) {
            std::fprintf(stderr, "simplotter: cannot listen on %s (loopback addresses only)\n", tcp.c_str());
            return 1;
        }
        // The buffer is set only after StartTcp, since it goes on the listener that StartTcp
        // creates.
        if (receiveBuffer > 0) plotter.SetTcpReceiveBuffer((int)receiveBuffer);
        std::printf("tcp %s:%u\n", address.c_str(), plotter.TcpPort());
    }
    // These are declared outside the if so they live until the end of main, where server.Stop is
    // called in every case.
    SimulatedUsbPlotter bus;
    UsbSocketServer server;
    if (!usb.empty()) {
        // The device is given the first id pair of kUsbPlotterIds and the chosen name.
        bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, usbName);
        bus.SetReplies(replies);
        if (!record.empty()) bus.SetRecordFolder(record);
        bus.Install();
        if (!server.Start(usb, bus.Backend())) {
            std::perror("simplotter: USB socket");
            return 1;
        }
        std::printf("usb %s (%s)\n", usb.c_str(), usbName.c_str());
    }
    // The default name is built from the plotter number.
    if (lanName.empty()) lanName = "RZ-GX3-" + std::to_string(lan);
    // The object exists even when lan is 0, but it is started only for lan > 0; Stop is still
    // called on it at the end.
    SimulatedLanPlotter network(lan, lanName);
    if (lan > 0) {
        network.Plotter().SetReplies(replies);
        network.Plotter().SetMisbehaviour(misbehaviour, delay);
        if (stepBytes > 0) network.Plotter().ReadInSteps((size_t)stepBytes, stepPauseMs);
        if (!record.empty()) network.Plotter().SetRecordFolder(record);
        network.SetAnswer(lanAnswer);
        if (!network.Start((uint16_t)discoveryPort, (uint16_t)commandPort)) {
            std::fprintf(stderr, "simplotter: cannot bind 127.255.255.255:%d and 127.0.0.%d (ports in use?)\n",
                         discoveryPort, lan);
            return 1;
        }
        // Before any connection is accepted: each takes the listener's buffer.
        if (receiveBuffer > 0) network.Plotter().SetTcpReceiveBuffer((int)receiveBuffer);
        std::printf("lan %s \"%s\": discovery on 127.255.255.255:%d, commands on TCP port %d\n",
                    network.Address().c_str(), lanName.c_str(), discoveryPort, commandPort);
    }
    // The lines printed so far name the paths and ports; flushing lets a parent reading stdout
    // through a pipe see them before the long wait.
    std::fflush(stdout);
    // Before these handlers are installed, a signal ends the program in the default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The thread is started even when neither the pseudo-terminal nor TCP was set up; it then
    // waits only on its wake pipe.
    plotter.Run();
    while (!sStop) pause();
    // Stop closes the descriptors but leaves the received bytes in place, so the counts printed
    // below are still whole.
    plotter.Stop();
    server.Stop();
    network.Stop();
    std::printf("received %zu bytes\n", plotter.Received().size());
    if (!usb.empty()) std::printf("received %zu bytes over USB\n", bus.BulkReceived(0).size());
    if (lan > 0) std::printf("received %zu bytes over the network\n", network.Plotter().Received().size());
    int status = 0;
    // Any failure leaves status at 1, through the bitwise or. readdir's order decides the order in
    // which files are drawn.
    if (renderJobs) {
        // Every connection's recording in the folder, drawn beside it.
        if (DIR* dir = opendir(record.c_str())) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                // The length test also skips a file named just ".bin".
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
                    status |= RenderFile(record + "/" + name, std::string(), reading, drawing);
            }
            closedir(dir);
        }
    }
    return status;
}
