// Timing of the settings dialog: opened as the Settings menu command opens it, to its first paint with the
// serial, USB and LAN lists filled from simulated plotters; and the communication test against the simulated
// plotter on a pseudo-terminal, from the user's go-ahead to the success message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "ADMEntry.h"
#include "ADMList.h"
#include "DialogRunner.h"
#include "FrameHooks.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "SerialDevices.h"
#include "SettingDialog.h"
#include "SimulatedLanPlotter.h"
#include "SimulatedPlotter.h"
#include "SimulatedUsbPlotter.h"
#include "UsbPlotterIds.h"

namespace {

using Clock = std::chrono::steady_clock;

int EntryCount(ADMDialogRef dialog, int32_t id) {
    return sADMList->NumberOfEntries(sADMItem->GetList(sADMDialog->GetItem(dialog, id)));
}

dialogrunner::RunResult RunSettings(const dialogrunner::Script& script) {
    g->setupTab = 0;
    return dialogrunner::RunWithScript(
        [&] {
            return sADMDialog->Modal(g->pluginRef, kSettingDialogName, kSettingDialogHostID, kADMModalDialogStyle,
                                     SettingDlgInitProc, reinterpret_cast<ADMUserData>(kSettingTabAll));
        },
        script, 20000);
}

// The time of the first paint of the next dialog that opens, taken in the paint itself.
class FirstPaintClock : public wxModalDialogHook {
public:
    FirstPaintClock() { Register(); }
    ~FirstPaintClock() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (!seen) dialog->Bind(wxEVT_PAINT, &FirstPaintClock::OnPaint, this);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { dialog->Unbind(wxEVT_PAINT, &FirstPaintClock::OnPaint, this); }
    void OnPaint(wxPaintEvent& event) {
        event.Skip();
        if (seen) return;
        seen = true;
        at = Clock::now();
    }
    bool seen = false;
    Clock::time_point at;
};

// From the menu command to the dialog's first paint, the serial and USB lists filled; the LAN list is filled
// after that paint (its search waits on the network), and the time until then is the counter lan_filled_ms.
void OpenSettingsToFirstPaint(benchmark::State& state) {
    double lanFilled = 0;
    for (auto _ : state) {
        Clock::time_point filled;
        int serial = 0, usb = 0, lan = 0;
        FirstPaintClock paint;
        dialogrunner::Script script;
        script.WaitUntil([](ADMDialogRef d) { return !IsLANPortSearchPending(d); });
        script.Do([&](ADMDialogRef d) {
            filled = Clock::now();
            serial = EntryCount(d, kSetSerialPort);
            usb = EntryCount(d, kSetUSBPort);
            lan = EntryCount(d, kSetLANPort);
            sADMDialog->EndModal(d, kSetCancel, true);
        });
        const auto start = Clock::now();
        const dialogrunner::RunResult result = RunSettings(script);
        if (!result.ok() || result.stepsRun != 2 || !paint.seen) {
            state.SkipWithError("the dialog did not reach its first paint");
            break;
        }
        if (serial != 1 || usb != 2 || lan != 2) {
            state.SkipWithError("the port lists are not filled");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(paint.at - start).count());
        lanFilled += std::chrono::duration<double, std::milli>(filled - start).count();
    }
    state.counters["lan_filled_ms"] = lanFilled / (double)std::max<int64_t>(1, state.iterations());
}
BENCHMARK(OpenSettingsToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void CommunicationTestOnPty(benchmark::State& state) {
    for (auto _ : state) {
        Clock::time_point asked, answered;
        bool shown = false;
        ADMDialogRef settings = nullptr;
        dialogrunner::Script script;
        script.Do([&](ADMDialogRef d) { settings = d; })
            .Do([&](ADMDialogRef d) {
                // Serial, on the simulated plotter.
                ADMItemRef radio = sADMDialog->GetItem(d, kSetSerialRadio);
                sADMItem->SetBooleanValue(radio, true);
                sADMItem->SendNotify(radio, kADMUserChangedNotifier);
            })
            .Click(kSetCommTest)
            .Do([&](ADMDialogRef d) {
                asked = Clock::now();
                sADMDialog->EndModal(d, 1, false);  // the start caution: go on
            })
            .Do([&](ADMDialogRef d) {
                answered = Clock::now();
                shown = d != settings;
                if (shown) sADMDialog->EndModal(d, 1, false);
            })
            .Click(kSetCancel);
        HostClearRecords();
        RunSettings(script);
        if (!shown) {
            std::string why = "no success message";
            for (const std::string& record : HostRecords()) why += "; " + record;
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(answered - asked).count());
    }
}
BENCHMARK(CommunicationTestOnPty)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    setenv("VELOSTA_LOOPBACK_ONLY", "1", 1);
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "the toolkit cannot start: run under Xvfb\n");
        return 2;
    }
    char pattern[] = "/tmp/velosta-settingsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 2;
    const std::filesystem::path folder = pattern;
    if (!UseOwnPluginsFolder(folder.string())) return 2;

    // One plotter of each kind: serial on a pseudo-terminal, two on the simulated USB bus, two on loopback.
    SimulatedPlotter serial;
    if (!serial.StartPty() || !serial.Run()) return 2;
    PlatformSetSerialDevices({{"sim", serial.PtyPath()}});
    SimulatedUsbPlotter bus;
    bus.Install();
    bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-00");
    bus.AddDevice(kUsbPlotterIds[0].vendor, kUsbPlotterIds[0].product, "RZ-MV-01");
    std::snprintf(g->lanBroadcastAddress, sizeof g->lanBroadcastAddress, "127.255.255.255");
    g->lanDiscoveryPort = SimFreeLoopbackPort(true);
    g->lanCommandPort = SimFreeLoopbackPort(false);
    std::vector<std::unique_ptr<SimulatedLanPlotter>> lan;
    for (int n : {2, 3}) {
        lan.push_back(std::make_unique<SimulatedLanPlotter>(n, "RZ-GX3-" + std::to_string(n)));
        if (!lan.back()->Start((uint16_t)g->lanDiscoveryPort, (uint16_t)g->lanCommandPort)) return 2;
    }
    std::snprintf(g->plotter, sizeof g->plotter, "<kRZGXIIISeries>");
    std::snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    std::snprintf(g->port, sizeof g->port, "sim");
    g->portType = 0;
    // The serial line as the settings' defaults give it: without it the test has no line to open.
    std::snprintf(g->baudrate, sizeof g->baudrate, "9600bps");
    std::snprintf(g->baudrate384, sizeof g->baudrate384, "38400bps");
    std::snprintf(g->datalength, sizeof g->datalength, "<k8bitsData>");
    std::snprintf(g->parity, sizeof g->parity, "<kNonParity>");
    std::snprintf(g->handshake, sizeof g->handshake, "<kHardHandshake>");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    lan.clear();
    bus.Uninstall();
    PlatformClearSerialDevices();
    serial.Stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
