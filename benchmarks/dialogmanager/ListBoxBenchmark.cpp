// Benchmark of list boxes under Xvfb: inserting 1,000 entries, and drawing them once.
#include <string>

#include <benchmark/benchmark.h>

#include "DialogRunner.h"
#include "Globals.h"

namespace {

using dialogrunner::S;

// The plug-in globals that the pointer g is aimed at before the toolkit starts.
PluginGlobals sGlobals{};

bool Ready() {
    // A function-local static runs this lambda once per process: the first call points g at
    // sGlobals and starts the toolkit, and later calls return that first result without retrying.
    static const bool started = [] {
        g = &sGlobals;
        return dialogrunner::StartToolkit();
    }();
    return started;
}

// The dialog is sized to 300 by 400 and the list box is inset 10 pixels on each side, with item id
// 3.
ADMItemRef MakeListBox(ADMDialogRef dialog) {
    S().dialog->Size(dialog, 300, 400);
    const ADMRect bounds = {10, 10, 290, 390};
    return S().dialog->CreateItem(dialog, 3, kADMListBoxType, &bounds, nullptr, nullptr);
}

void Fill(ADMListRef list, int count) {
    char text[32];
    for (int i = 0; i < count; ++i) {
        ADMEntryRef entry = S().entry->Create(list);
        std::snprintf(text, sizeof text, "Media %d", i);
        S().entry->SetText(entry, text);
        // Entry i gets the text "Media i" and the id i + 1, so ids start at 1.
        S().entry->SetID(entry, i + 1);
    }
}

void BM_InsertEntries(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no display");
        return;
    }
    const int count = (int)state.range(0);
    for (auto _ : state) {
        // Opening and closing the dialog are paused, so only Fill and the entry count fall inside
        // the measured time.
        state.PauseTiming();
        ADMDialogRef dialog = dialogrunner::OpenModeless();
        ADMListRef list = S().item->GetList(MakeListBox(dialog));
        state.ResumeTiming();
        Fill(list, count);
        benchmark::DoNotOptimize(S().list->NumberOfEntries(list));
        state.PauseTiming();
        dialogrunner::CloseModeless(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertEntries)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same list shown once with an entry draw proc, as the owner-drawn lists of the plug-in are.
void BM_InsertAndDrawEntries(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no display");
        return;
    }
    const int count = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        ADMDialogRef dialog = dialogrunner::OpenModeless();
        ADMListRef list = S().item->GetList(MakeListBox(dialog));
        // Every entry is owner-drawn: a 12-pixel highlight-colored square at (2,2), then the
        // entry's default drawing over the same drawer.
        S().list->SetDrawProc(list, [](ADMEntryRef entry, ADMDrawerRef drawer) {
            ADMRect row;
            S().drawer->GetBoundsRect(drawer, &row);
            S().drawer->SetADMColor(drawer, kADMHiliteColor);
            const ADMRect swatch = {2, 2, 14, 14};
            S().drawer->FillRect(drawer, &swatch);
            S().entry->DefaultDraw(entry, drawer);
        });
        S().dialog->Show(dialog, true);
        state.ResumeTiming();
        Fill(list, count);
        // Invalidating and then flushing makes the list paint its entries before the timer pauses,
        // so the measured time includes drawing the filled list.
        S().item->Invalidate(S().list->GetItem(list));
        dialogrunner::Flush();
        state.PauseTiming();
        dialogrunner::CloseModeless(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertAndDrawEntries)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
