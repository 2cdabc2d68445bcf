// The live previews of the shadow and weeding tools (need a display: run under Xvfb): one drag step of a box
// shadow of an object with 2,000 curved segments (a pointer motion with the button held over the preview,
// which moves the shadow and its side faces twice, once per offset), and one redraw of the weeding preview
// over 1,000 objects and 100 lines. Each runs inside the real dialog, opened by the real command.
#include <benchmark/benchmark.h>

#include <cmath>

#include <wx/event.h>
#include <wx/window.h>

#include "ADMDialog.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "BenchmarkPlugin.h"
#include "DialogRunner.h"
#include "Globals.h"
#include "HarnessStart.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "Shadow.h"
#include "ToolServices.h"
#include "Weed.h"
#include "document/DocumentModel.h"

namespace {

using hostdoc::ArtId;

// A wavy ring of 2,000 curved segments around (300, 300).
void MakeCurvedObject() {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    const int n = 2000;
    const double pi = std::acos(-1.0);
    std::vector<AIPathSegment> segments;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * pi * i / n, r = 200 + 6 * std::sin(40 * a);
        const double x = 300 + r * std::cos(a), y = 300 + r * std::sin(a);
        // Handles along the tangent, a third of the way to the neighbours.
        const double step = 2 * pi / n * r / 3, tx = -std::sin(a) * step, ty = std::cos(a) * step;
        const AIRealPoint p{(AIReal)x, (AIReal)y}, in{(AIReal)(x - tx), (AIReal)(y - ty)},
            out{(AIReal)(x + tx), (AIReal)(y + ty)};
        segments.push_back(AIPathSegment{p, in, out, 0});
    }
    AddPath(doc, group, segments, true, hostdoc::GrayColor(1));
    doc->SelectAll();
    doc->EndCommand();
}

// 1,000 squares of 10 pt in a 40 x 25 grid.
void MakeObjects() {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    for (int i = 0; i < 1000; ++i) {
        const double x = (i % 40) * 20.0, y = (i / 40) * 20.0;
        AddPath(doc, group, {Corner(x, y), Corner(x + 10, y), Corner(x + 10, y + 10), Corner(x, y + 10)}, true,
                hostdoc::GrayColor(1));
    }
    doc->SelectAll();
    doc->EndCommand();
}

void Motion(wxWindow* window, int x, int y) {
    wxMouseEvent mouse(wxEVT_MOTION);
    mouse.SetEventObject(window);
    mouse.SetPosition(wxPoint(x, y));
    mouse.m_leftDown = true;
    window->GetEventHandler()->ProcessEvent(mouse);
}

void Press(wxWindow* window, wxEventType type, int x, int y) {
    wxMouseEvent mouse(type);
    mouse.SetEventObject(window);
    mouse.SetPosition(wxPoint(x, y));
    mouse.m_leftDown = type == wxEVT_LEFT_DOWN;
    window->GetEventHandler()->ProcessEvent(mouse);
}

void BM_ShadowDragStep(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    MakeCurvedObject();
    g->shadowFunction = 1;
    g->shadowWidthOffset = 10;
    g->shadowHeightOffset = -10;
    g->shadowScale = 80;
    float width = 0;
    int moved = 0;  // steps that moved the shadow
    dialogrunner::Script script;
    script.Do([&](ADMDialogRef dialog) {
        wxWindow* preview = dialogrunner::ControlOf(dialogrunner::S().dialog->GetItem(dialog, 14));
        // The preview's middle lies inside the shadow frame: the press there starts moving the shadow.
        const wxSize size = preview->GetClientSize();
        const int x = size.x / 2, y = size.y / 2;
        Press(preview, wxEVT_LEFT_DOWN, x, y);
        ADMItemRef widthItem = dialogrunner::S().dialog->GetItem(dialog, 17);
        int dx = 0;
        for (auto _ : state) {
            dx = dx == 0 ? 1 : 0;
            const float before = dialogrunner::S().item->GetFloatValue(widthItem);
            Motion(preview, x + dx, y + dx);
            moved += dialogrunner::S().item->GetFloatValue(widthItem) != before;
        }
        Press(preview, wxEVT_LEFT_UP, x + dx, y + dx);
        width = dialogrunner::S().item->GetFloatValue(dialogrunner::S().dialog->GetItem(dialog, 17));
    });
    script.Click(4);
    dialogrunner::RunResult run = dialogrunner::RunWithScript(
        [] {
            Shadow();
            return 0;
        },
        script, 600000);
    if (!run.ok()) state.SkipWithError("the dialog did not run");
    state.counters["width"] = width;
    state.counters["moved"] = moved;
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_ShadowDragStep)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WeedPreviewRedraw(benchmark::State& state) {
    if (!StartHarnessWithServices()) {
        state.SkipWithError("no display");
        return;
    }
    MakeObjects();
    g->weedWidthOffset = 10;
    g->weedHeightOffset = 10;
    g->weedType = 1;
    g->weedHorizontalDivide = 51;
    g->weedVerticalDivide = 51;
    size_t lines = 0, objects = 0;
    dialogrunner::Script script;
    script.Do([&](ADMDialogRef dialog) {
        ADMItemRef item = dialogrunner::S().dialog->GetItem(dialog, 10);
        ADMRect r{};
        dialogrunner::S().item->GetLocalRect(item, &r);
        ADMImageRef image = dialogrunner::S().image->Create(r.right - r.left, r.bottom - r.top);
        lines = CurrentWeedState().horizontalLineArts.size() + CurrentWeedState().verticalLineArts.size();
        objects = CurrentWeedState().objectArts.size();
        for (auto _ : state) {
            ADMDrawerRef drawer = dialogrunner::S().image->BeginADMDrawer(image);
            WeedPreviewDrawProc(item, drawer);
            dialogrunner::S().image->EndADMDrawer(image);
        }
        dialogrunner::S().image->Destroy(image);
    });
    script.Click(4);
    dialogrunner::RunResult run = dialogrunner::RunWithScript(
        [] {
            WeedTool();
            return 0;
        },
        script, 600000);
    if (!run.ok()) state.SkipWithError("the dialog did not run");
    state.counters["lines"] = (double)lines;
    state.counters["objects"] = (double)objects;
    hostdoc::CloseAllDocuments();
}
BENCHMARK(BM_WeedPreviewRedraw)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
