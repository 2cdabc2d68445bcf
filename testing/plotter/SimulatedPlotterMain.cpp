// simplotter: the simulated plotter as a program, for trying the plug-in without a plotter.
#include "SimulatedPlotter.h"
#include "SimulatedUsbPlotter.h"
#include "UsbPlotterIds.h"
#include "UsbSocketServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static volatile sig_atomic_t sStop = 0;

static void OnSignal(int) { sStop = 1; }

static void Usage() {
    std::fprintf(stderr,
                 "usage: simplotter [--pty] [--tcp ADDRESS:PORT] [--usb SOCKET] [--usb-name NAME]\n"
                 "                  [--record FOLDER]\n"
                 "                  [--misbehave silence|wrong-identity|garbage|split|slow|drop]\n"
                 "                  [--delay MS] [--sheet REPLY]\n"
                 "Serves a pseudo-terminal (its path is printed) and/or a TCP listener on a loopback\n"
                 "address, answers the identity, sheet and register-mark queries and records every byte.\n"
                 "Point the plug-in at the pseudo-terminal with VELOSTA_SERIAL_DEVICES=sim=PATH.\n"
                 "--usb serves a simulated USB plotter (named RZ-MV-00 unless --usb-name says otherwise)\n"
                 "on a local socket; point the plug-in at it with VELOSTA_USB_SOCKET=SOCKET.\n");
}

int main(int argc, char** argv) {
    SimulatedPlotter plotter;
    SimPlotterReplies replies;
    bool pty = false;
    std::string tcp;
    std::string usb;
    std::string usbName = "RZ-MV-00";
    std::string record;
    SimMisbehaviour misbehaviour = SimMisbehaviour::kNone;
    int delay = 200;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--pty") pty = true;
        else if (a == "--tcp") tcp = next();
        else if (a == "--usb") usb = next();
        else if (a == "--usb-name") usbName = next();
        else if (a == "--record") record = next();
        else if (a == "--delay") delay = std::atoi(next());
        else if (a == "--sheet") replies.sheet = std::string(next()) + "\r";
        else if (a == "--misbehave") {
            std::string m = next();
            if (m == "silence") misbehaviour = SimMisbehaviour::kSilence;
            else if (m == "wrong-identity") misbehaviour = SimMisbehaviour::kWrongIdentity;
            else if (m == "garbage") misbehaviour = SimMisbehaviour::kGarbage;
            else if (m == "split") misbehaviour = SimMisbehaviour::kSplitReply;
            else if (m == "slow") misbehaviour = SimMisbehaviour::kSlowReply;
            else if (m == "drop") misbehaviour = SimMisbehaviour::kDropConnection;
            else {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return a == "--help" ? 0 : 2;
        }
    }
    if (!pty && tcp.empty() && usb.empty()) pty = true;
    if (!record.empty()) plotter.SetRecordFolder(record);
    plotter.SetReplies(replies);
    plotter.SetMisbehaviour(misbehaviour, delay);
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
        std::printf("tcp %s:%u\n", address.c_str(), plotter.TcpPort());
    }
    SimulatedUsbPlotter bus;
    UsbSocketServer server;
    if (!usb.empty()) {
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
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    plotter.Run();
    while (!sStop) pause();
    plotter.Stop();
    server.Stop();
    std::printf("received %zu bytes\n", plotter.Received().size());
    if (!usb.empty()) std::printf("received %zu bytes over USB\n", bus.BulkReceived(0).size());
    return 0;
}
