// Benchmarks of the host's path operations: unite of 10,000 overlapping circles, drawing a document of
// 100,000 paths into an 800 x 600 image port, and drawing random stroked circles as the plot dialog's
// preview draws a large job.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "document/DocumentModel.h"
#include "ops/OperationSuites.h"

using hostdoc::ArtHandle;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::DefaultPathStyle;
using hostdoc::Document;
using hostdoc::GrayColor;
using hostdoc::NewDocument;

// Four beziers with handles 0.5522847498 × r long, starting at (cx + r, cy) and turning
// counterclockwise with y up. In each segment the in handle lies before the point along the way
// and the out handle after it; for r = 10, the first out handle is at (cx + 10, cy + 5.52).
static std::vector<AIPathSegment> Circle(double cx, double cy, double r) {
    const double k = 0.5522847498 * r;
    auto seg = [](double x, double y, double ix, double iy, double ox, double oy) {
        return AIPathSegment{{(AIReal)x, (AIReal)y}, {(AIReal)ix, (AIReal)iy}, {(AIReal)ox, (AIReal)oy}, 0};
    };
    return {seg(cx + r, cy, cx + r, cy - k, cx + r, cy + k), seg(cx, cy + r, cx + k, cy + r, cx - k, cy + r),
            seg(cx - r, cy, cx - r, cy + k, cx - r, cy - k), seg(cx, cy - r, cx - k, cy - r, cx + k, cy - r)};
}

// count circles of radius 10 on a grid 15 points apart: each overlaps its neighbours.
static Document* CircleDocument(int count, bool selected) {
    Document* doc = NewDocument();
    ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    doc->SuspendJournal(true);
    AIPathStyle style = DefaultPathStyle();
    style.fillPaint = true;
    style.fill.color = GrayColor(0.5);
    // ceil(sqrt(count)) columns keep the grid near square. For 10,000 circles that is 100 columns
    // by 100 rows, with centres from 0 to 1,485; for 100,000 it is 317 columns, with centres up to
    // 4,740. At a 15-point pitch and a radius of 10, neighbours overlap by 5 points.
    int columns = (int)std::ceil(std::sqrt((double)count));
    for (int i = 0; i < count; ++i) {
        ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnTop, group, &id);
        doc->SetSegments(id, Circle((i % columns) * 15.0, (i / columns) * 15.0, 10));
        doc->SetClosed(id, true);
        doc->SetStyle(id, style);
        // Only the unite benchmark asks for selected art; the drawing benchmarks pass false.
        if (selected) doc->SetSelectedDeep(id, true);
    }
    doc->SuspendJournal(false);
    return doc;
}

// A fresh document is built on every iteration with timing paused, so no unite ever starts from an
// earlier iteration's result.
static void BM_UniteOf10000Circles(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CloseAllDocuments();
        Document* doc = CircleDocument(10000, true);
        state.ResumeTiming();
        AIPathfinderData data{};
        data.options.precision = 10;
        data.options.removeRedundantPoints = 1;
        // Calls the unite entry of the suite's operation table with nullptr as its second
        // argument; any nonzero ASErr marks the run as failed.
        ASErr err = ops::PathfinderSuite()->operation[kPathfinderUnite](&data, nullptr);
        if (err) state.SkipWithError("unite failed");
        benchmark::DoNotOptimize(doc);
    }
    CloseAllDocuments();
}
// Three iterations only, because each one rebuilds 10,000 circles.
BENCHMARK(BM_UniteOf10000Circles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times drawing the art of data into its port until its pixels are read, as a preview shows them.
static void TimeDrawArt(benchmark::State& state, const AIDrawArtSuite* da, AIDrawArtData* data) {
    // DrawArt runs between BeginDrawArt and EndDrawArt, and the pixels are then fetched, so each
    // timed pass ends at the pixel read; the two out-parameters that are not needed are passed as
    // null.
    for (auto _ : state) {
        da->BeginDrawArt(data);
        if (da->DrawArt(data)) state.SkipWithError("draw failed");
        da->EndDrawArt(data);
        uint8_t* pixels = nullptr;
        da->GetImagePortPixels(&data->output, &pixels, nullptr, nullptr);
        benchmark::DoNotOptimize(pixels);
    }
}

static void BM_DrawArtOf100000Paths(benchmark::State& state) {
    CloseAllDocuments();
    Document* doc = CircleDocument(100000, false);
    const AIDrawArtSuite* da = ops::DrawArtSuite();
    AIDrawArtAGMPort port{};
    if (da->CreateImagePort(800, 600, &port)) state.SkipWithError("no port");
    // the whole layout (about 4,750 points square) fitted into the port
    AIDrawArtData data{};
    data.version = kAIDrawArtVersion;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    // Scale 600 / 4760 ≈ 0.126 fits roughly 4,760 points into 600 pixels. The negative y scale
    // turns y upward, and the offset (20, 590) puts the art's origin at pixel column 20, row 590.
    double scale = 600.0 / 4760.0;
    data.matrix = AIRealMatrix{(AIReal)scale, 0, 0, (AIReal)-scale, 20, 590};
    data.art = ArtHandle(*doc, doc->LayerAt(doc->NthLayer(0))->group);
    data.greekThreshold = 10;
    data.output = port;
    TimeDrawArt(state, da, &data);
    da->DestroyImagePort(&port);
    CloseAllDocuments();
}
BENCHMARK(BM_DrawArtOf100000Paths)->Unit(benchmark::kMillisecond)->Iterations(3);

// A large job's drawing: n random circles (radius 1 to 10 mm) in a 1000 mm square, stroked with a hairline,
// fitted into the plot dialog's 284 x 400 preview as its first picture draws them.
static void BM_PreviewOfRandomCircles(benchmark::State& state) {
    CloseAllDocuments();
    const int count = (int)state.range(0);
    // mm ≈ 2.835 points, so the square's side is about 2,835 points.
    const double mm = 72 / 25.4, side = 1000 * mm;
    Document* doc = NewDocument();
    ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    doc->SuspendJournal(true);
    AIPathStyle style = DefaultPathStyle();
    style.fillPaint = false;
    style.strokePaint = true;
    style.stroke.color = GrayColor(1);
    // scale ≈ 284 / 2835 ≈ 0.1002 pixels per point; a stroke width of 0.4 / scale ≈ 4 points
    // therefore draws 0.4 pixels wide.
    const double scale = 284 / side;
    style.stroke.width = (AIReal)(0.4 / scale);
    // The fixed seed gives the same circles on every run and at both sizes.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const double r = (1 + 9 * unit(random)) * mm;
        // Centres stay r in from each edge, so every circle (2.83 to 28.3 points in radius) lies
        // inside the square.
        const double x = r + (side - 2 * r) * unit(random), y = r + (side - 2 * r) * unit(random);
        ArtId id = 0;
        doc->NewArt(kPathArt, kPlaceInsideOnTop, group, &id);
        doc->SetSegments(id, Circle(x, y, r));
        doc->SetClosed(id, true);
        doc->SetStyle(id, style);
    }
    doc->SuspendJournal(false);
    const AIDrawArtSuite* da = ops::DrawArtSuite();
    AIDrawArtAGMPort port{};
    if (da->CreateImagePort(284, 400, &port)) state.SkipWithError("no port");
    AIDrawArtData data{};
    data.version = kAIDrawArtVersion;
    data.flags = kDrawArtPreview;
    data.type = kDrawArtOutputPort;
    // With y flipped and offset 342, the square's 284 pixels of height fill rows 58 to 342 of the
    // 400-row port.
    data.matrix = AIRealMatrix{(AIReal)scale, 0, 0, (AIReal)-scale, 0, 342};
    data.art = ArtHandle(*doc, group);
    data.greekThreshold = 10;
    data.output = port;
    TimeDrawArt(state, da, &data);
    // kIsRate divides the number of paths drawn (count × iterations) by the elapsed time, and
    // kInvert turns the result into time per path.
    state.counters["ns/path"] = benchmark::Counter((double)count * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    da->DestroyImagePort(&port);
    CloseAllDocuments();
}
// Building the million circles happens before TimeDrawArt and is not timed.
BENCHMARK(BM_PreviewOfRandomCircles)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
