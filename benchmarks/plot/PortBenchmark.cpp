// One megabyte of commands through the send buffer and a port to the simulated plotter: USB in
// process, and USB through the simulated plotter program's socket.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "CommandTable.h"
#include "Globals.h"
#include "Ports.h"
#include "SimulatedUsbPlotter.h"
#include "UsbSocketServer.h"

constexpr long kMegabyte = 1 << 20;
constexpr long kCommand = 20;   // a typical line command's length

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
    bool ok = PlotDataOut(0, nullptr, 0) == 0;
    PortClose();
    return ok;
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

BENCHMARK(BM_MegabyteToSimulatedUsbPlotter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MegabyteToUsbPlotterProgramSocket)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
