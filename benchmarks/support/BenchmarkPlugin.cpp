// The plug-in of the benchmarks in the stand-in host, and their large documents.
#include "BenchmarkPlugin.h"
#include "DialogServices.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Globals.h"
#include "HostServices.h"
#include "HostSuites.h"
#include "LayoutSize.h"
#include "Preferences.h"
#include "ToolServices.h"
#include "core/Host.h"
#include "document/DocumentModel.h"

void InstallBenchmarkServices() {
    InitGlobal();
    InstallToolServices();
    InstallDialogServices();
}

void StartBenchmarkPlugin(const char* name) {
    static bool started = false;
    if (started) return;
    started = true;
    HostOptions options;
    std::string folder = std::string("/tmp/velosta-bench-") + name + "-XXXXXX";
    options.pluginsFolder = mkdtemp(folder.data());
    options.preferencesFolder = folder;
    new Host(options);
    SPPlugin record;
    record.name = "Velosta";
    SPPlugin* plugin = HostAddPlugin(record);
    g = static_cast<PluginGlobals*>(std::calloc(1, sizeof(PluginGlobals)));
    g->pluginRef = plugin;
    acquireSuites(HostBasicSuite());
    InstallBenchmarkServices();
}

void MakeCirclesDocument(int n, int columns, bool stroked) {
    hostdoc::CloseAllDocuments();
    hostdoc::Document* doc = hostdoc::NewDocument();
    std::vector<hostdoc::ArtId> groups;
    for (int l = 0; l < 4; ++l) {
        hostdoc::LayerId layer = doc->NthLayer(0);
        if (l > 0) doc->InsertLayer(0, kPlaceAboveAll, "Layer " + std::to_string(l + 1), &layer);
        groups.push_back(doc->LayerAt(layer)->group);
    }
    const double k = 0.5522847498307936 * 4;
    for (int i = 0; i < n; ++i) {
        const AIReal x = (AIReal)((i % columns) * 10), y = (AIReal)((i / columns) * 9);
        std::vector<AIPathSegment> s = {
            {{x, (AIReal)(y + 4)}, {(AIReal)(x - k), (AIReal)(y + 4)}, {(AIReal)(x + k), (AIReal)(y + 4)}, 0},
            {{(AIReal)(x + 4), y}, {(AIReal)(x + 4), (AIReal)(y + k)}, {(AIReal)(x + 4), (AIReal)(y - k)}, 0},
            {{x, (AIReal)(y - 4)}, {(AIReal)(x + k), (AIReal)(y - 4)}, {(AIReal)(x - k), (AIReal)(y - 4)}, 0},
            {{(AIReal)(x - 4), y}, {(AIReal)(x - 4), (AIReal)(y - k)}, {(AIReal)(x - 4), (AIReal)(y + k)}, 0},
        };
        hostdoc::ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnBottom, groups[(size_t)i % 4], &id);
        doc->SetSegments(id, s);
        doc->SetClosed(id, true);
        AIPathStyle style = hostdoc::DefaultPathStyle();
        style.fillPaint = true;
        style.fill.color = hostdoc::GrayColor((AIReal)((i % 4) / 4.0));
        style.strokePaint = stroked;
        doc->SetStyle(id, style);
    }
    doc->SelectAll();
    doc->EndCommand();
}

AIPathSegment Corner(double h, double v) {
    const AIRealPoint p{(AIReal)h, (AIReal)v};
    return AIPathSegment{p, p, p, 1};
}

hostdoc::ArtId AddPath(hostdoc::Document* doc, hostdoc::ArtId group, const std::vector<AIPathSegment>& segments,
                       bool closed, const AIColor& fill) {
    hostdoc::ArtId id = 0;
    doc->NewArt(kPathArt, kPlaceInsideOnBottom, group, &id);
    doc->SetSegments(id, segments);
    doc->SetClosed(id, closed);
    AIPathStyle style = hostdoc::DefaultPathStyle();
    style.fillPaint = closed;
    style.fill.color = fill;
    style.strokePaint = !closed;
    style.stroke.color = hostdoc::GrayColor(1);
    style.stroke.width = 1;
    doc->SetStyle(id, style);
    return id;
}
