// Timing of the tool and media dialog on a library of 100 media of 100 conditions each: opening it to its
// first paint, and switching the shown media (write-back and refill of the grid); and opening it on a
// roll-cutter library of 10,000 and 50,000 media of one condition each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/dialog.h>

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "ToolDialog.h"
#include "WxADMList.h"

namespace {

constexpr int kMedia = 100;
constexpr int kConditions = 100;

std::filesystem::path sFolder;

// The cutting-table library (the widest grid) in memory, in a plug-ins folder of this run.
bool MakeLibrary() {
    char pattern[] = "/tmp/velosta-toolbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    sFolder = pattern;
    if (!UseOwnPluginsFolder(sFolder.string())) return false;
    snprintf(g->plotter, sizeof g->plotter, "<kBWSeries>");
    snprintf(g->command, sizeof g->command, "<TPL-IIc>");
    SetCutConditionType(1);
    SetDefaultToolName(1, "1");
    if (DOMTreeInitialize(1) != 0) return false;
    for (int m = 0; m < kMedia; ++m) {
        const std::string name = "Media " + std::to_string(m);
        if (AddConditionItemValue(1, m, 0, name.c_str()) != 0) return false;
        for (int c = 1; c < kConditions; ++c)
            if (CopyNodeInfo(1, m, 0, 2) != 0) return false;
    }
    return GetCutConditionCount(1) == kMedia;
}

// Opens the dialog with the entry of that index selected, once per iteration, and takes the time until its first
// paint, when the runner's first step runs; that step ends the dialog without touching the library.
void TimeOpeningToFirstPaint(benchmark::State& state, int16_t selected, int watchdogMs) {
    for (auto _ : state) {
        int16_t index = selected;
        std::chrono::steady_clock::time_point painted;
        dialogrunner::Script script;
        script.Do([&](ADMDialogRef d) {
            painted = std::chrono::steady_clock::now();
            sADMDialog->EndModal(d, kToolCancel, true);
        });
        const auto start = std::chrono::steady_clock::now();
        const dialogrunner::RunResult result = dialogrunner::RunWithScript(
            [&] {
                return sADMDialog->Modal(g->pluginRef, kToolDialogName, kToolDialogHostID, kADMModalDialogStyle,
                                         ToolDlgInitProc, &index);
            },
            script, watchdogMs);
        if (!result.ok() || result.stepsRun != 1) {
            state.SkipWithError("the dialog did not reach its first paint");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
}

// Opens the dialog with media 0 selected and measures the time until its first paint.
void OpenToolDialogToFirstPaint(benchmark::State& state) { TimeOpeningToFirstPaint(state, 0, 20000); }
BENCHMARK(OpenToolDialogToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A click on another entry of the list, as the mouse gives it: the shown media is written back and the grid
// is filled with the other one's first three conditions.
void SwitchMedia(benchmark::State& state) {
    int16_t index = 0;
    ADMDialogRef dialog = sADMDialog->Create(g->pluginRef, kToolDialogName, kToolDialogHostID, kADMModalDialogStyle,
                                             ToolDlgInitProc, &index);
    sADMDialog->Show(dialog, true);
    HarnessProcessEvents();
    ADMItemRef listItem = sADMDialog->GetItem(dialog, kToolMediaList);
    MyListCtrl* list = dynamic_cast<MyListCtrl*>(dialogrunner::ControlOf(listItem));
    if (list == nullptr) {
        state.SkipWithError("no media list");
        return;
    }
    wxWindow* inner = list->InnerWindow();
    int next = 1;
    for (auto _ : state) {
        wxRect row;
        list->GetItemRect(next, row);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent mouse(type);
            mouse.SetEventObject(inner);
            mouse.SetPosition(wxPoint(row.x + 10, row.y + row.height / 2));
            mouse.m_leftDown = type == wxEVT_LEFT_DOWN;
            inner->GetEventHandler()->ProcessEvent(mouse);
        }
        HarnessFlushEvents();
        if (SelectedMediaIndex(dialog) != next) {
            state.SkipWithError("the click did not select the entry");
            break;
        }
        next = next == 1 ? 2 : 1;
    }
    sADMDialog->Destroy(dialog);
    HarnessProcessEvents();
}
BENCHMARK(SwitchMedia)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A roll-cutter library of that many media, written as a file and read as start-up reads it.
bool MakeLargeLibrary(int media) {
    std::string bytes =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<RZCutConditionList version=\"1.00\">\r";
    for (int m = 0; m < media; ++m)
        bytes += "\t<CutCondition>\r\t\t<Name>Media " + std::to_string(m) +
                 "</Name>\r\t\t<Condition>\r\t\t\t<Tool>CT1</Tool>\r\t\t\t<Speed>30</Speed>\r"
                 "\t\t\t<Press>100</Press>\r\t\t\t<Offset>0.3</Offset>\r\t\t</Condition>\r\t</CutCondition>\r";
    bytes += "</RZCutConditionList>\r";
    const std::filesystem::path file = sFolder / "large.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return ReadDOMTreeFromXMLFile(0, file.string().c_str()) == 0 && GetCutConditionCount(0) == media;
}

// Opens the dialog on a library of state.range(0) media, the last one selected, to its first paint.
void OpenLargeLibraryToFirstPaint(benchmark::State& state) {
    snprintf(g->plotter, sizeof g->plotter, "<kRZSeries>");
    SetCutConditionType(0);
    SetDefaultToolName(0, "CT1");
    if (!MakeLargeLibrary((int)state.range(0))) {
        state.SkipWithError("the library could not be made");
        return;
    }
    TimeOpeningToFirstPaint(state, (int16_t)std::min<int64_t>(state.range(0) - 1, 32767), 600000);
    DeleteDOMTree(0);
    snprintf(g->plotter, sizeof g->plotter, "<kBWSeries>");
    SetCutConditionType(1);
}
BENCHMARK(OpenLargeLibraryToFirstPaint)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!StartLayoutHarness()) {
        std::fprintf(stderr, "the toolkit cannot start: run under Xvfb\n");
        return 2;
    }
    if (!MakeLibrary()) {
        std::fprintf(stderr, "the library could not be made\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DeleteDOMTree(1);
    std::error_code ignored;
    std::filesystem::remove_all(sFolder, ignored);
    return 0;
}
