// The plot road for tests: document, selection, working fields, collection, PlotProc and undo.
#include "PlotRoad.h"

#include <dirent.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "AIArt.h"
#include "AILayer.h"
#include "AIUndo.h"
#include "CommandTable.h"
#include "DialogServices.h"
#include "ErrorCodes.h"
#include "ExceptionFrames.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "Memory.h"
#include "PlotDialog.h"
#include "PlotJob.h"
#include "PlotLists.h"
#include "PlotParamDialog.h"
#include "Ports.h"
#include "Preferences.h"
#include "SerialDevices.h"
#include "SimulatedPlotter.h"
#include "Ticks.h"
#include "ToolServices.h"
#include "core/HostServices.h"
#include "document/DocumentSuites.h"
#include "document/SvgFiles.h"

namespace plotroad {

namespace {

uint32_t sTicks = 0;
// The plotter of the road that is open, if it has started one: the clock stands still while it has work in hand
// (SimulatedPlotter::HasWorkInHand).
const SimulatedPlotter* sClockPlotter = nullptr;
uint32_t SteppingTicks() {
    if (sClockPlotter != nullptr && sClockPlotter->HasWorkInHand()) return sTicks;
    return sTicks += 3;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of our own for the plot files, apart from the host's temporary folder that the job's own
// temporary files use.
std::string OutputFolder() {
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velosta-road-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
    }
    return folder;
}

}  // namespace

bool Start() { return StartLayoutHarness(); }

Road::Road() {
    hostdoc::CloseAllDocuments();
    ResetHarnessRecord();
    InstallToolServices();
    InstallDialogServices();
    HostSetProgressCancelAfter(-1);
}

Road::~Road() {
    PortClose(PortEnd::kDrop);
    sClockPlotter = nullptr;
    if (fPlotter) fPlotter->Stop();
    PlatformClearSerialDevices();
    PlatformSetTickSource(nullptr);
    HostSetProgressCancelAfter(-1);
    hostdoc::CloseAllDocuments();
}

int32_t Road::Open(const std::string& name) {
    std::string path = name;
    if (path.empty() || path[0] != '/') path = std::string(VELOSTA_PLOTROAD_SOURCE_DIR) + "/testing/documents/" + name;
    std::string error;
    fDocument = nullptr;
    ASErr err = hostdoc::OpenSvgDocument(path, &fDocument, &error);
    if (err != kNoErr) {
        std::fprintf(stderr, "plotroad: %s: %s\n", path.c_str(), error.c_str());
        return err;
    }
    fOpened = SavedDocument();
    return 0;
}

void Road::Use(hostdoc::Document* document) {
    fDocument = document;
    fOpened = SavedDocument();
}

void Road::SelectAll() {
    if (fDocument) fDocument->SelectAll();
}

void Road::Select(const std::string& svgId) {
    if (!fDocument) return;
    fDocument->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
        const hostdoc::Art* art = fDocument->ArtAt(id);
        if (art->ExtraOrNull() != nullptr && art->ExtraOrNull()->name == svgId) fDocument->SetSelectedDeep(id, true);
    });
}

void Road::Apply(const Job& job) {
    std::snprintf(g->command, sizeof g->command, "%s", job.command.c_str());
    std::snprintf(g->plotter, sizeof g->plotter, "%s", job.plotter.c_str());
    std::snprintf(g->approximation, sizeof g->approximation, "%s", job.approximation.c_str());
    std::snprintf(g->stepSize, sizeof g->stepSize, "%s", job.stepSize.c_str());
    g->separation = job.list;
    g->scaleX = job.scaleX;
    g->scaleY = job.scaleY;
    g->repeatCountH = job.copiesAcross;
    g->repeatCountV = job.copiesDown;
    g->horizontalSpace = job.spaceAcross;
    g->verticalSpace = job.spaceDown;
    g->layoutOriginX = job.originX;
    g->layoutOriginY = job.originY;
    g->sortFlg = job.sort;
    g->frame = job.frame;
    g->frameMarginWidth = job.frameMarginWidth;
    g->frameMarginHeight = job.frameMarginHeight;
    g->cornerMark = job.cornerMark;
    g->centerMark = job.centerMark;
    g->markSize = job.markSize;
    g->headMove = job.headMove;
    g->sheetFeed = job.sheetFeed;
    g->selectPlot = job.selectedOnly;
    g->cutConditionType = job.cutConditionType;
    std::snprintf(g->plotTool, sizeof g->plotTool, "%s", job.tool.c_str());
    g->plotSpeedEnable = job.speed > 0;
    g->plotSpeed = job.speed;
    g->plotPressEnable = job.pressure > 0;
    g->plotPress = job.pressure;
    g->plotOffsetEnable = job.offset >= 0;
    g->plotOffset = job.offset;
    // No caution dialog stands between the tests and their job.
    g->openPath = g->lineWidth = g->otherCheck = false;
    // What the plot dialog derives from these when it opens, through the dialog's own function.
    DeriveJobFields();
}

int32_t Road::Run(const Job& job, const std::string& file) {
    hostdoc::BeginHostCommand("Velosta Plot");
    Apply(job);
    int32_t err = MakePathSet();
    if (err == 0) {
        if (!job.outputs.empty()) {
            const int16_t count = job.list == 1 ? g->layerCount : g->colorCount;
            for (int16_t i = 0; i < count && (size_t)i < job.outputs.size(); ++i) {
                if (job.list == 1)
                    g->layerList[i].output = job.outputs[(size_t)i];
                else
                    g->colorList[i].output = job.outputs[(size_t)i];
            }
        }
        if (job.prepare) err = WithExceptionFrame([&] { job.prepare(); });
        // What the plot-parameter dialog, the last step before the job, derives when it opens.
        if (err == 0) DerivePlotParamFields();
    }
    if (err == 0) {
        CalcObjectSize(0);
        g->outputToFile = !file.empty();
        if (!file.empty()) HostQueueFileAnswer(file);  // the plot file's save dialog
        err = PlotProc();
        g->outputToFile = false;
    }
    DisposePathHandle();
    if (sAIUndo) sAIUndo->UndoChanges();
    hostdoc::EndHostCommand();
    return err;
}

int32_t Road::PlotToFile(const Job& job, std::string* bytes) {
    static int sCount = 0;
    const std::string path = OutputFolder() + "/job-" + std::to_string(++sCount) + ".dat";
    std::remove(path.c_str());
    HostSetProgressCancelAfter(-1);
    int32_t err = Run(job, path);
    bytes->clear();
    if (access(path.c_str(), F_OK) == 0) *bytes = ReadFile(path);
    std::remove(path.c_str());
    return err;
}

SimulatedPlotter& Road::Plotter() {
    if (!fPlotter) {
        fPlotter = std::make_unique<SimulatedPlotter>();
        fPlotter->StartPty();
        fPlotter->Run();
        sClockPlotter = fPlotter.get();
        PlatformSetSerialDevices({{"sim", fPlotter->PtyPath()}});
    }
    return *fPlotter;
}

void Road::UseFastClock() {
    sTicks = 0;
    PlatformSetTickSource(SteppingTicks);
}

int32_t Road::PlotToPlotter(const Job& job, std::string* bytes) {
    SimulatedPlotter& plotter = Plotter();
    plotter.ClearReceived();
    HostSetProgressCancelAfter(-1);
    g->portType = 0;
    std::snprintf(g->port, sizeof g->port, "sim");
    int32_t err = Run(job, std::string());
    // The plotter reads on its own thread: wait until the line has been quiet for a while.
    size_t seen = plotter.Received().size();
    auto quietSince = std::chrono::steady_clock::now();
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        size_t now = plotter.Received().size();
        if (now != seen) {
            seen = now;
            quietSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(300)) {
            break;
        }
    }
    std::vector<uint8_t> received = plotter.Received();
    *bytes = JobBytes(std::string(received.begin(), received.end()));
    return err;
}

bool Road::UndoneExactly() const { return fDocument != nullptr && SavedDocument() == fOpened; }

std::string Road::SavedDocument() const { return fDocument ? hostdoc::WriteSvgText(*fDocument) : std::string(); }

std::vector<std::string> Road::TemporaryFiles() {
    std::vector<std::string> names;
    const std::string& folder = HostTemporaryFolder();
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        }
        closedir(d);
    }
    return names;
}

std::string Road::JobBytes(const std::string& received) {
    // A job opens with the initialisation of its language, framed by the print-and-cut begin on those
    // models (which frame their queries too).
    size_t first = std::min(received.find(commandTbl[kCmdInitialize][0]), received.find(commandTbl[kCmdInitialize][1]));
    if (first == std::string::npos) return std::string();
    const std::string begin(commandTbl[kCmdPrintCutBegin][0], kPrintCutFrameLength);
    if (first >= begin.size() && received.compare(first - begin.size(), begin.size(), begin) == 0)
        first -= begin.size();
    return received.substr(first);
}

std::function<void()> Road::Tiles(const std::vector<std::string>& svgIds, const std::vector<bool>& outputs) {
    return [this, svgIds, outputs] {
        // One tile a path: each tile's group on the tile work layer holds a copy of its path.
        Exception(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &g->tileWorkLayer));
        AIArtHandle top = nullptr;
        Exception(sAIArt->GetFirstArtOfLayer(g->tileWorkLayer, &top));
        const size_t count = svgIds.size();
        g->tileList = static_cast<TileTableFormat*>(MyNewPtr(count * sizeof(TileTableFormat)));
        std::memset(g->tileList, 0, count * sizeof(TileTableFormat));
        for (size_t i = 0; i < count; ++i) {
            TileTableFormat& tile = g->tileList[i];
            std::snprintf(tile.title, sizeof tile.title, "Tile %zu", i + 1);
            tile.tileNumber = (int32_t)i + 1;
            tile.output = i < outputs.size() ? outputs[i] : true;
            Exception(sAIArt->NewArt(kGroupArt, kPlaceInsideOnBottom, top, &tile.group));
            AIArtHandle source = nullptr;
            fDocument->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
                const hostdoc::Art* art = fDocument->ArtAt(id);
                if (source == nullptr && art->ExtraOrNull() != nullptr && art->ExtraOrNull()->name == svgIds[i])
                    source = hostdoc::ArtHandle(*fDocument, id);
            });
            AIArtHandle copy = nullptr;
            Exception(sAIArt->DuplicateArt(source, kPlaceInsideOnBottom, tile.group, &copy));
            Exception(sAIArt->GetArtBounds(tile.group, &tile.tileRect));
        }
        g->tileCount = (int16_t)count;
        Exception(SetPathInfo(2));
    };
}

}  // namespace plotroad
