// Timing of the plot options dialog on a roll-cutter library of 50,000 named conditions: from the call to
// its first paint, with the named-condition popup filled with every condition.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConditionLists.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "PlotParamDialog.h"
#include "ScreenGrab.h"

#include <wx/combo.h>
#include <wx/utils.h>

namespace {

std::filesystem::path sFolder;

int ConditionCount() {
    const char* n = std::getenv("VELOSTA_BENCH_CONDITIONS");
    return n ? std::atoi(n) : 50000;
}

bool MakeLibrary(int count) {
    char pattern[] = "/tmp/velosta-optionsbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    sFolder = pattern;
    if (!UseOwnPluginsFolder(sFolder.string())) return false;
    std::snprintf(g->plotter, sizeof g->plotter, "<kRZSeries>");
    std::snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    std::snprintf(g->language, sizeof g->language, "ENGLISH");
    std::snprintf(g->plotTool, sizeof g->plotTool, "CT1");
    std::snprintf(g->unit, sizeof g->unit, "<kUnitMm>");
    SetCutConditionType(0);
    if (DOMTreeInitialize(0) != 0) return false;
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Media %06d", i);
        if (AddConditionItemValue(0, i, 0, name) != 0) return false;
    }
    // The last one is the chosen condition: the popup is searched to its end.
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", name);
    g->cutConditionType = 1;
    g->plotSpeed = 30;
    g->plotPress = 100;
    g->plotOffset = 0.3f;
    return GetCutConditionCount(0) == count;
}

// With VELOSTA_BENCH_SCREENSHOT set: the dialog as it first shows, and with its named-condition popup open
// (PATH.png and PATH-open.png), to look at the popup of a large library.
void SaveScreenshot(ADMDialogRef dialog) {
    const char* path = std::getenv("VELOSTA_BENCH_SCREENSHOT");
    if (path == nullptr || *path == '\0') return;
    auto* window = dialogrunner::ControlOf(sADMDialog->GetItem(dialog, kPPPlot))->GetParent();
    wxImage pixels;
    if (GrabScreenPixels(window, &pixels)) pixels.SaveFile(std::string(path) + ".png", wxBITMAP_TYPE_PNG);
    auto* popup = dynamic_cast<wxComboCtrl*>(dialogrunner::ControlOf(sADMDialog->GetItem(dialog, kPPNamePopup)));
    if (popup == nullptr) return;
    popup->Popup();
    HarnessProcessEvents();
    wxMilliSleep(300);
    HarnessProcessEvents();
    wxImage open;
    if (GrabScreenPixels(wxGetTopLevelParent(window), &open)) {
        // The popup list is a window of its own below the field: the screen around the dialog holds it.
        open.SaveFile(std::string(path) + "-open.png", wxBITMAP_TYPE_PNG);
    }
    popup->Dismiss();
    HarnessProcessEvents();
}

void OpenPlotOptionsToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        std::chrono::steady_clock::time_point painted;
        dialogrunner::Script script;
        script.Do([&](ADMDialogRef d) {
            painted = std::chrono::steady_clock::now();
            SaveScreenshot(d);
            sADMDialog->EndModal(d, kPPCancel, true);
        });
        const auto start = std::chrono::steady_clock::now();
        const dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [&] {
                return sADMDialog->Modal(g->pluginRef, kPlotParamDialogName, kPlotParamDialogHostID,
                                         kADMModalDialogStyle, PlotParamDlgInitProc, nullptr);
            },
            script, 120000);
        if (!result.ok() || result.stepsRun != 1) {
            state.SkipWithError("the dialog did not reach its first paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    state.counters["conditions"] = GetCutConditionCount(0);
}
BENCHMARK(OpenPlotOptionsToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "the toolkit cannot start: run under Xvfb\n");
        return 2;
    }
    if (!MakeLibrary(ConditionCount())) {
        std::fprintf(stderr, "the library could not be made\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteDOMTree(0);
    std::error_code ignored;
    std::filesystem::remove_all(sFolder, ignored);
    return 0;
}
