// The ports against the simulated plotters: one megabyte of commands through the send buffer over USB
// (in process and through the simulated plotter program's socket) and over the network, and the
// discovery of three network plotters.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "Globals.h"
#include "Ports.h"
#include "SimulatedLanPlotter.h"
#include "SimulatedUsbPlotter.h"
#include "UsbSocketServer.h"

constexpr long kMegabyte = 1 << 20;
constexpr long kCommand = 20;  // a typical line command's length

static void SetUpRecord(PluginGlobals& record, int32_t portType) {
    g = &record;
    std::snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    std::snprintf(g->plotter, sizeof g->plotter, "<kRZSeries>");
    std::snprintf(g->usbPort, sizeof g->usbPort, "RZ-MV-00");
    g->portType = portType;
    g->usbTimeout = 30;
}

// Sends the megabyte as commands of kCommand bytes, as a plot job does; returns false on an error.
static bool SendMegabyte(const std::string& command) {
    if (PortOpen() != 0) return false;
    WriteBufferClear();
    for (long sent = 0; sent < kMegabyte; sent += kCommand)
        if (PlotDataOut(kCommand, command.data(), 1) != 0) return false;
    if (PlotDataOut(0, nullptr, 0) != 0) {
        PortClose(PortEnd::kDrop);
        return false;
    }
    return PortClose(PortEnd::kDrain) == 0;
}

static void RunUsb(benchmark::State& state, bool throughSocket) {
    auto* record = new PluginGlobals();
    SetUpRecord(*record, 1);
    SimulatedUsbPlotter bus;
    int device = bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00");
    bus.Install();
    UsbSocketServer server;
    std::string path = "/tmp/velosta-bench-usb-" + std::to_string(getpid()) + ".sock";
    if (throughSocket) {
        if (!server.Start(path, bus.Backend())) {
            state.SkipWithError("cannot serve the socket");
            return;
        }
        setenv("VELOSTA_USB_SOCKET", path.c_str(), 1);
        PlatformSetUsbBackend(&kUsbSocketBackend);
    }
    const std::string command = "D12345,67890;      \n";
    for (auto _ : state) {
        bus.ClearRecords();
        if (!SendMegabyte(command)) {
            state.SkipWithError("the send failed");
            break;
        }
    }
    state.counters["bytes_at_plotter"] = (double)bus.BulkReceived(device).size();
    server.Stop();
    unsetenv("VELOSTA_USB_SOCKET");
    bus.Uninstall();
    g = nullptr;
    delete record;
}

static void BM_MegabyteToSimulatedUsbPlotter(benchmark::State& state) { RunUsb(state, false); }
static void BM_MegabyteToUsbPlotterProgramSocket(benchmark::State& state) { RunUsb(state, true); }

// Network settings for plotters on loopback: free ports, the broadcast address of 127.0.0.0/8.
static void UseLoopbackNetwork() {
    setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
    std::snprintf(g->lanBroadcastAddress, sizeof g->lanBroadcastAddress, "127.255.255.255");
    g->lanDiscoveryPort = SimFreeLoopbackPort(true);
    g->lanCommandPort = SimFreeLoopbackPort(false);
    g->lanConnectTimeout = 5000;
    g->lanReplyTimeout = 5000;
    g->lanDiscoveryWait = 100;
}

// Three plotters answer "who?": one is free, one says OFF, and the third is silent (state.range(0)
// 0: silent to every question; 1: answers "who?" but never whether it is free).
static void BM_DiscoveryOfThreePlotters(benchmark::State& state) {
    auto* record = new PluginGlobals();
    SetUpRecord(*record, 2);
    UseLoopbackNetwork();
    std::vector<std::unique_ptr<SimulatedLanPlotter>> plotters;
    const SimLanAnswer answers[] = {SimLanAnswer::kAvailable, SimLanAnswer::kOff,
                                    state.range(0) ? SimLanAnswer::kNoAvailability : SimLanAnswer::kSilent};
    for (int i = 0; i < 3; i++) {
        plotters.push_back(std::make_unique<SimulatedLanPlotter>(2 + i, "RZ-GX3-" + std::to_string(i)));
        if (!plotters.back()->Start((uint16_t)g->lanDiscoveryPort, (uint16_t)g->lanCommandPort)) {
            state.SkipWithError("cannot start the plotters");
            return;
        }
        plotters.back()->SetAnswer(answers[i]);
    }
    size_t found = 0;
    for (auto _ : state) {
        std::vector<ConnectedInfo> list;
        if (GetConnectedInfoList(list) != 0) state.SkipWithError("the discovery failed");
        found = list.size();
    }
    state.counters["plotters_listed"] = (double)found;
    plotters.clear();
    g = nullptr;
    delete record;
}

// A megabyte over the network in blocks of the send buffer. Each write waits 0.2 s before it goes and
// the close waits 0.6 s (the port's own pauses); "beyond_mandated_s" is what the run takes beyond them.
static void BM_MegabyteOverLan(benchmark::State& state) {
    auto* record = new PluginGlobals();
    SetUpRecord(*record, 2);
    UseLoopbackNetwork();
    SimulatedLanPlotter plotter(2, "RZ-GX3");
    if (!plotter.Start((uint16_t)g->lanDiscoveryPort, (uint16_t)g->lanCommandPort)) {
        state.SkipWithError("cannot start the plotter");
        return;
    }
    std::snprintf(g->lanPort, sizeof g->lanPort, "127.0.0.2");
    const std::string command = "D12345,67890;      \n";
    double seconds = 0;
    for (auto _ : state) {
        plotter.Plotter().ClearReceived();
        auto start = std::chrono::steady_clock::now();
        if (!SendMegabyte(command)) state.SkipWithError("the send failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    plotter.Plotter().WaitForBytes((size_t)kMegabyte, 5000);
    const double writes = (double)((kMegabyte + kWriteBufferSize - 1) / kWriteBufferSize);
    state.counters["writes"] = writes;
    state.counters["mandated_s"] = writes * 0.2 + 0.6;
    state.counters["beyond_mandated_s"] = seconds - (writes * 0.2 + 0.6);
    state.counters["bytes_at_plotter"] = (double)plotter.Plotter().Received().size();
    plotter.Stop();
    g = nullptr;
    delete record;
}

BENCHMARK(BM_DiscoveryOfThreePlotters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MegabyteOverLan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MegabyteToSimulatedUsbPlotter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MegabyteToUsbPlotterProgramSocket)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
