// The plot order: work copies and the sort list from the plot lists, block numbers, start segments, and
// the order of the sort compared with a plain transcription of its scans on random jobs.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AIArt.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIRealMath.h"
#include "ArtworkFixture.h"
#include "ErrorCodes.h"
#include "Globals.h"
#include "HostSuites.h"
#include "PlotLists.h"
#include "PlotSort.h"
#include "PlotterQueries.h"
#include "Segments.h"
#include "SortOrder.h"
#include "StableRadixSort.h"
#include "TestSettings.h"
#include "core/HostServices.h"

namespace {

constexpr AIRealMatrix kIdentity{1, 0, 0, 1, 0, 0};

class PlotSort : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        UsePlotter("<kRZSeries>");
        g->sheetWidth = 1000;
        g->sheetHeight = 1000;
        const AIRealPoint origin{0, 0};
        SetPlotterOrigin(&origin);
    }
    void TearDown() override {
        DisposeSortMemory();
        SetWorkLayer(nullptr);
        const AIRealPoint origin{0, 0};
        SetPlotterOrigin(&origin);
        ArtworkTest::TearDown();
    }
    void MakeWorkLayer() {
        AILayerHandle layer = nullptr;
        ASSERT_EQ(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &layer), kNoErr);
        SetWorkLayer(layer);
    }
    AIArtHandle NewPath(const std::vector<AIPathSegment>& segments, bool closed) {
        AIArtHandle art = nullptr;
        EXPECT_EQ(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &art), kNoErr);
        EXPECT_EQ(sAIPath->SetPathSegmentCount(art, (int16_t)segments.size()), kNoErr);
        EXPECT_EQ(sAIPath->SetPathSegments(art, 0, (int16_t)segments.size(), segments.data()), kNoErr);
        EXPECT_EQ(sAIPath->SetPathClosed(art, closed), kNoErr);
        return art;
    }
    std::vector<SortData> List() const {
        return std::vector<SortData>(GetSortData(), GetSortData() + GetNumberOfPath());
    }
};

// The scans of the sort written out as they are described: a bubble sort by block, then at each
// position one scan exchanging the entry there with every later one inside it or starting nearer.
void ReferenceSort(const AIRealMatrix* matrix, std::vector<SortData>& list, AIRealPoint from, bool innerFirst,
                   bool keepLists) {
    const size_t n = list.size();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t j = n; j-- > 1;) {
            if (keepLists && list[j - 1].listIndex != list[j].listIndex) continue;
            if (list[j - 1].blockNumber > list[j].blockNumber) {
                std::swap(list[j - 1], list[j]);
                swapped = true;
            }
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        if (innerFirst) {
            for (size_t j = i + 1; j < n; ++j) {
                if (keepLists && list[j].listIndex != list[i].listIndex) break;
                AIRealRect outer, inner;
                EXPECT_EQ(sAIArt->GetArtBounds(list[i].art, &outer), kNoErr);
                EXPECT_EQ(sAIArt->GetArtBounds(list[j].art, &inner), kNoErr);
                if (sAIRealMath->RealRectInRect(&inner, &outer)) std::swap(list[i], list[j]);
            }
        } else {
            for (size_t j = i + 1; j < n; ++j) {
                if ((keepLists && list[j].listIndex != list[i].listIndex) || list[j].blockNumber != list[i].blockNumber)
                    break;
                if (Distance(matrix, &list[i], from) > Distance(matrix, &list[j], from)) std::swap(list[i], list[j]);
            }
            from = GetEndPoint(matrix, &list[i]);
        }
    }
}

std::vector<AIPathSegment> Rect(double l, double b, double r, double t) {
    return Corners({{(AIReal)l, (AIReal)b}, {(AIReal)r, (AIReal)b}, {(AIReal)r, (AIReal)t}, {(AIReal)l, (AIReal)t}});
}

}  // namespace

// Random jobs with many ties (a coarse grid, nested and repeated rectangles, shared starts) on cutting
// tables (inner before outer) and roll cutters (nearest start), with and without keeping list entries
// apart, turned and mirrored sheets: the sort gives exactly the order of the plain scans.
TEST_F(PlotSort, OrderEqualsThePlainScansOnRandomJobs) {
    const AIRealMatrix matrices[] = {
        {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, -37, 12}, {0, 1, -1, 0, 900, 0}, {-1, 0, 0, 1, 700, 5}};
    int64_t exchanged = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        SCOPED_TRACE("job " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        hostdoc::CloseAllDocuments();
        NewDocument();
        MakeWorkLayer();
        DisposeSortMemory();
        const bool table = seed % 2 == 0;
        UsePlotter(table ? "<kBWSeries>" : "<kRZSeries>");
        g->sortType = pick(0, 1);
        g->optimizeStart = pick(0, 1) == 1;
        *reinterpret_cast<uint8_t*>(&g->leftBottomOrigin) = (uint8_t)pick(0, 1);
        const AIRealPoint origin{(AIReal)(pick(0, 4) * 10), (AIReal)(pick(0, 4) * 10)};
        SetPlotterOrigin(&origin);
        const AIRealMatrix matrix = matrices[pick(0, 3)];
        const double grid = table ? 5 : 20;
        const int groups = pick(1, 3);
        const int paths = pick(1, 40);
        for (int gi = 0; gi < groups; ++gi) {
            AIArtHandle group = nullptr;
            ASSERT_EQ(CreateWorkGroupOnWorkLayer(&group), kNoErr);
            std::vector<std::vector<AIPathSegment>> shapes;
            for (int k = 0; k < paths / groups + 1; ++k) {
                const int kind = pick(0, 9);
                if (kind <= 1 && !shapes.empty()) {
                    shapes.push_back(shapes[(size_t)pick(0, (int)shapes.size() - 1)]);  // the same again
                } else if (kind <= 4 && !shapes.empty()) {
                    // One inside an earlier rectangle (or touching its border).
                    const std::vector<AIPathSegment>& o = shapes[(size_t)pick(0, (int)shapes.size() - 1)];
                    AIRealRect b{o[0].p.h, o[0].p.v, o[0].p.h, o[0].p.v};
                    for (const AIPathSegment& s : o) {
                        b.left = std::min(b.left, s.p.h), b.right = std::max(b.right, s.p.h);
                        b.bottom = std::min(b.bottom, s.p.v), b.top = std::max(b.top, s.p.v);
                    }
                    const double inset = grid * pick(0, 2) / 2;
                    if (b.right - b.left > 2 * inset && b.top - b.bottom > 2 * inset)
                        shapes.push_back(Rect(b.left + inset, b.bottom + inset, b.right - inset, b.top - inset));
                } else if (kind == 5) {
                    const double x = grid * pick(0, 30), y = grid * pick(0, 30);
                    shapes.push_back(Corners({{(AIReal)x, (AIReal)y}, {(AIReal)(x + grid * pick(1, 3)), (AIReal)y}}));
                } else {
                    const double x = grid * pick(0, 30), y = grid * pick(-2, 30);
                    shapes.push_back(Rect(x, y, x + grid * pick(1, 8), y + grid * pick(1, 8)));
                }
            }
            for (const auto& shape : shapes) {
                AIArtHandle source = NewPath(shape, shape.size() > 2);
                ASSERT_EQ(CopyPathIntoWorkGroup(group, source), kNoErr);
            }
            ASSERT_EQ(StoreSortList(group, nullptr, &matrix, gi), kNoErr);
        }
        std::vector<SortData> expected = List();
        const std::vector<SortData> before = expected;
        ReferenceSort(&matrix, expected, AIRealPoint{0, 0}, table, g->sortType == 1);
        bool cancel = true;
        ASSERT_EQ(OrderSortList(&matrix, AIRealPoint{0, 0}, &cancel), kNoErr);
        EXPECT_FALSE(cancel);
        const std::vector<SortData> actual = List();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t k = 0; k < actual.size(); ++k) {
            ASSERT_EQ(actual[k].art, expected[k].art) << "position " << k << " of " << actual.size();
            EXPECT_EQ(actual[k].blockNumber, expected[k].blockNumber);
            EXPECT_EQ(actual[k].startSegment, expected[k].startSegment);
            if (actual[k].art != before[k].art) ++exchanged;
        }
    }
    EXPECT_GT(exchanged, 1000) << "the random jobs must make the sort move entries";
}

// The nearest-start scans on the entries alone, written out as they are described, over a list already
// in block order.
static std::vector<int64_t> ReferenceNearest(const std::vector<SortKey>& keys, std::vector<int64_t> order,
                                             AIRealPoint from, bool keepLists) {
    const size_t n = order.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const SortKey& a = keys[(size_t)order[i]];
            const SortKey& b = keys[(size_t)order[j]];
            if ((keepLists && a.listIndex != b.listIndex) || a.blockNumber != b.blockNumber) break;
            if (StartDistance(from, a.start) > StartDistance(from, b.start)) std::swap(order[i], order[j]);
        }
        from = keys[(size_t)order[i]].end;
    }
    return order;
}

// Larger random jobs on a roll cutter, starts anywhere (no two alike), with a few starts repeated or
// lying on a coarse grid so that ties appear at some point of a run, or never: the order equals the
// plain scans, and every position is shown in the progress once, in order.
TEST(NearestStart, OrderEqualsThePlainScansWithTiesLateEarlyOrNever) {
    int64_t tiedJobs = 0, untiedJobs = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("job " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        std::uniform_real_distribution<double> anywhere(0, 141.7);
        const int n = pick(2, 700);
        const int blocks = pick(1, 3);
        const bool keepLists = pick(0, 1) == 1;
        // Share of starts that repeat an earlier one or sit on a 10 pt grid: none, rare, many or nearly all
        // (long stretches of paths that start and end at one point).
        const int sharedPercent = std::array<int, 4>{0, 1, 30, 95}[(size_t)pick(0, 3)];
        std::vector<SortKey> keys((size_t)n);
        for (int k = 0; k < n; ++k) {
            SortKey& key = keys[(size_t)k];
            key.blockNumber = pick(0, blocks - 1);
            key.listIndex = pick(0, 1);
            if (k > 0 && pick(1, 100) <= sharedPercent) {
                key.start = pick(0, 1) ? keys[(size_t)pick(0, k - 1)].start
                                       : AIRealPoint{(AIReal)(10 * pick(0, 14)), (AIReal)(10 * pick(0, 14))};
            } else {
                key.start = AIRealPoint{(AIReal)anywhere(random), (AIReal)anywhere(random)};
            }
            // Closed paths end where they start; open ones somewhere else.
            key.end = pick(0, 3) == 0 ? AIRealPoint{(AIReal)anywhere(random), (AIReal)anywhere(random)} : key.start;
        }
        std::vector<int64_t> order((size_t)n);
        for (int k = 0; k < n; ++k) order[(size_t)k] = k;
        OrderByBlock(keys, order, keepLists);
        const AIRealPoint from{(AIReal)anywhere(random), 0};
        const std::vector<int64_t> expected = ReferenceNearest(keys, order, from, keepLists);
        std::vector<int64_t> shown;
        ASSERT_TRUE(OrderBySteps(keys, order, false, keepLists, from, [&](int64_t i, int64_t steps) {
            EXPECT_EQ(steps, n - 2);
            shown.push_back(i);
            return true;
        }));
        ASSERT_EQ(order, expected);
        std::vector<int64_t> positions((size_t)n - 1);
        for (int k = 0; k < n - 1; ++k) positions[(size_t)k] = k;
        EXPECT_EQ(shown, positions);
        (sharedPercent > 0 ? tiedJobs : untiedJobs)++;
    }
    EXPECT_GT(tiedJobs, 50);
    EXPECT_GT(untiedJobs, 50);
}

// Closed paths on regular grids (each start ties with its neighbours wherever the current point stands),
// listed row by row, shuffled or with some places taken twice, and clusters of many paths at a few
// points: long chains of exchanges, and the order equals the plain scans. Also grids with a few starts
// far off (they are exchanged across the whole run and come last), grids moved by a few units in the
// seventh place, where distances that differ in double precision tie in single precision, and rows of
// places that hold several paths each (the current point stays at each place for a few positions).
TEST(NearestStart, OrderEqualsThePlainScansOnGridsAndClusters) {
    for (uint32_t seed = 0; seed < 90; ++seed) {
        SCOPED_TRACE("job " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        const int n = pick(100, 2500);
        const int across = pick(1, 60);
        const double pitch = std::array<double, 3>{22.677, 10, 0.5}[(size_t)pick(0, 2)];
        // Rows, shuffled, some taken twice, clusters, some far off, near ties, places taken several times.
        const int layout = pick(0, 6);
        const int copies = layout == 6 ? pick(2, 8) : 1;
        std::vector<SortKey> keys((size_t)n);
        for (int k = 0; k < n; ++k) {
            int place = layout == 3 ? pick(0, 8) : k / copies;
            if (layout == 2 && pick(0, 4) == 0) place = pick(0, n - 1);
            if (layout == 6 && pick(0, 9) == 0) place = pick(0, n / copies);
            double x = 8.5 + pitch * (place % across), y = 8.5 + pitch * (place / across);
            if (layout == 4 && pick(0, 29) == 0) x = 1e5 * pick(-3, 3), y = 1e5 * pick(-3, 3);
            if (layout == 5) x += pitch * 1e-7 * pick(-4, 4), y += pitch * 1e-7 * pick(-4, 4);
            keys[(size_t)k].start = AIRealPoint{(AIReal)x, (AIReal)y};
            keys[(size_t)k].end = keys[(size_t)k].start;
            keys[(size_t)k].blockNumber = pick(0, 9) == 0 ? 1 : 0;
        }
        if (layout == 1) std::shuffle(keys.begin(), keys.end(), random);
        std::vector<int64_t> order((size_t)n);
        for (int k = 0; k < n; ++k) order[(size_t)k] = k;
        OrderByBlock(keys, order, false);
        const AIRealPoint from{(AIReal)(pitch * pick(0, 3)), 0};
        const std::vector<int64_t> expected = ReferenceNearest(keys, order, from, false);
        ASSERT_TRUE(OrderBySteps(keys, order, false, false, from, [](int64_t, int64_t) { return true; }));
        ASSERT_EQ(order, expected);
    }
}

// The block order is a stable sort by block number, negative numbers first, each list index's run alone
// when lists are kept: compared with the library's stable sort on keys that share bytes, differ in the
// sign, hold a few values or many, and on runs of one entry.
TEST(BlockOrder, IsTheStableOrderOfTheBlockNumbers) {
    for (uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("job " + std::to_string(seed));
        std::mt19937_64 random(seed);
        auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
        const int64_t n = pick(1, seed < 4 ? 300000 : 3000);  // past 65,536: several polls a pass
        const int spread = (int)pick(0, 3);
        const bool keepLists = pick(0, 1) == 1;
        std::vector<SortKey> keys((size_t)n);
        for (SortKey& key : keys) {
            key.blockNumber = spread == 0   ? pick(0, 3)
                              : spread == 1 ? pick(-2, 2)
                              : spread == 2 ? pick(0, 70000) * 65536
                                            : pick(INT64_MIN, INT64_MAX);
            key.listIndex = pick(0, 2);
        }
        std::vector<int64_t> order((size_t)n), expected;
        for (int64_t k = 0; k < n; ++k) order[(size_t)k] = k;
        std::shuffle(order.begin(), order.end(), random);
        expected = order;
        auto byBlock = [&](int64_t a, int64_t b) { return keys[(size_t)a].blockNumber < keys[(size_t)b].blockNumber; };
        for (size_t begin = 0; begin < expected.size();) {
            size_t end = keepLists ? begin + 1 : expected.size();
            while (end < expected.size() &&
                   keys[(size_t)expected[end]].listIndex == keys[(size_t)expected[begin]].listIndex)
                ++end;
            std::stable_sort(expected.begin() + (std::ptrdiff_t)begin, expected.begin() + (std::ptrdiff_t)end, byBlock);
            begin = end;
        }
        OrderByBlock(keys, order, keepLists);
        ASSERT_EQ(order, expected);
    }
}

// The radix sort looks at Cancel every 65,536 items it reads, in the count and in each pass it makes.
TEST(BlockOrder, TheRadixSortPollsAsItGoes) {
    std::vector<uint64_t> items(200000), scratch;
    std::mt19937_64 random(3);
    for (uint64_t& item : items) item = random() & 0xFFFF00;  // two bytes differ: two passes
    std::vector<uint64_t> expected = items;
    std::stable_sort(expected.begin(), expected.end());
    int polls = 0;
    StableRadixSort(
        items.data(), items.data() + items.size(), scratch, [](uint64_t k) { return k; }, [&] { ++polls; });
    EXPECT_EQ(items, expected);
    EXPECT_EQ(polls, 3 * (200000 / 65536));
}

// While the current point stays at P, a chain of exchanges carries E from the front of a long run into
// its back half, whose other starts lie at P, 60 above it and far off the other way. Once the point has
// moved on to the end of the path that starts 60 above P, 40 from E, E is the nearest start and is found
// there, though an entry at the front, 64 away, is nearer than any start the back half held before.
TEST(NearestStart, FindsAnEntryCarriedFarWhileThePointStayed) {
    const AIRealPoint p{0, 0}, e{100, 0};
    std::vector<SortKey> keys(1024);
    for (size_t k = 0; k < keys.size(); ++k) {
        // Closed paths far off at the front, and far off the other way at the back.
        keys[k].start = k < 512 ? AIRealPoint{(AIReal)(1000 + k), 1000} : AIRealPoint{(AIReal)(-1000.0 - k), -1000};
        keys[k].end = keys[k].start;
    }
    keys[0].start = keys[1].start = keys[512].start = p;  // three paths at P, two at the front
    keys[2].start = e;
    keys[3].start = AIRealPoint{100, 110};  // 149 from P: moves E on while the point stays
    keys[4].start = AIRealPoint{150, 80};   // 170 from P, 64 from where the point goes
    keys[513].start = AIRealPoint{0, 60};   // 60 from P, the nearest after P; it ends 40 from E
    for (size_t k : {0, 1, 2, 3, 4, 512}) keys[k].end = keys[k].start;
    keys[513].end = AIRealPoint{100, 40};
    std::vector<int64_t> order(keys.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = (int64_t)k;
    const std::vector<int64_t> expected = ReferenceNearest(keys, order, p, false);
    ASSERT_TRUE(OrderBySteps(keys, order, false, false, p, [](int64_t, int64_t) { return true; }));
    EXPECT_EQ(std::vector<int64_t>(order.begin(), order.begin() + 5), (std::vector<int64_t>{0, 1, 512, 513, 2}));
    EXPECT_EQ(order, expected);
}

// A cancel at a position keeps the positions settled before it and every entry once, with starts that
// are all apart and with starts that tie.
TEST(NearestStart, CancelKeepsTheSettledPositions) {
    for (const bool tied : {false, true}) {
        SCOPED_TRACE(tied ? "tied starts" : "starts apart");
        std::mt19937 random(3);
        std::uniform_real_distribution<double> anywhere(0, 141.7);
        std::vector<SortKey> keys(200);
        for (SortKey& key : keys) {
            key.start = AIRealPoint{(AIReal)anywhere(random), (AIReal)anywhere(random)};
            if (tied)
                key.start = AIRealPoint{(AIReal)(20 * (int)(key.start.h / 20)), (AIReal)(20 * (int)(key.start.v / 20))};
            key.end = key.start;
        }
        std::vector<int64_t> order(keys.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = (int64_t)k;
        const std::vector<int64_t> expected = ReferenceNearest(keys, order, AIRealPoint{0, 0}, false);
        EXPECT_FALSE(
            OrderBySteps(keys, order, false, false, AIRealPoint{0, 0}, [](int64_t i, int64_t) { return i < 120; }));
        EXPECT_TRUE(std::equal(order.begin(), order.begin() + 120, expected.begin()));
        std::vector<int64_t> all = order;
        std::sort(all.begin(), all.end());
        for (size_t k = 0; k < all.size(); ++k) ASSERT_EQ(all[k], (int64_t)k);
    }
}

// Blocks of 50 mm on roll cutters, numbered column by column, downwards in odd columns; a first anchor
// below the origin counts in row 0, one beyond the sheet in the last row.
TEST_F(PlotSort, BlockNumbersRunInASerpentine) {
    NewDocument();
    struct Case {
        const char* name;
        bool table;
        bool rightBottom;
        AIRealPoint anchor;
        int64_t block;
    };
    // 1000 pt sheet: 8 blocks of 141.73 pt a column on roll cutters, 36 blocks of 28.35 pt on tables
    // (the table case: column 1 runs down, so row 1 is block 36 + 35).
    const Case cases[] = {
        {"first block", false, false, {10, 10}, 0},
        {"second row", false, false, {10, 150}, 1},
        {"second column runs down", false, false, {170, 10}, 16},
        {"second column, second row", false, false, {170, 150}, 15},
        {"60 mm apart in x", false, false, {10 + 170.08, 10}, 16},
        {"below the origin", false, false, {10, -40}, 0},
        {"beyond the sheet", false, false, {10, 5000}, 7},
        {"third column", false, false, {300, 150}, 17},
        {"table block", true, false, {30, 30}, 71},
        {"right-bottom origin swaps the axes", false, true, {150, 10}, 16},
    };
    for (const Case& c : cases) {
        UsePlotter(c.table ? "<kBWSeries>" : "<kRZSeries>");
        *reinterpret_cast<uint8_t*>(&g->leftBottomOrigin) = c.rightBottom ? 0 : 1;
        AIArtHandle art = NewPath(Corners({c.anchor, {c.anchor.h + 5, c.anchor.v}}), false);
        EXPECT_EQ(GetSortBlockNumber(&kIdentity, art), c.block) << c.name;
    }
}

// A closed path starts at the corner that begins its longest straight side; without corners at 0; on
// the milling model at the segment after the chosen corner.
TEST_F(PlotSort, StartSegmentIsTheCornerOfTheLongestStraightSide) {
    NewDocument();
    const double k = 0.5522847498 * 50;  // handle length of a circle of radius 50 made of four beziers
    const std::vector<AIPathSegment> circle = {
        {{100, 50}, {100 - k, 50}, {100 + k, 50}, 0},
        {{150, 100}, {150, 100 - k}, {150, 100 + k}, 0},
        {{100, 150}, {100 + k, 150}, {100 - k, 150}, 0},
        {{50, 100}, {50, 100 + k}, {50, 100 - k}, 0},
    };
    // A curved side longer than every straight one still loses to the straight sides.
    const std::vector<AIPathSegment> arch = {
        {{0, 0}, {0, 0}, {0, 0}, 1},
        {{40, 0}, {40, 0}, {40, 0}, 1},
        {{40, 20}, {40, 20}, {60, 100}, 1},
        {{0, 20}, {0, 120}, {0, 20}, 1},
    };
    struct Case {
        const char* name;
        std::vector<AIPathSegment> path;
        bool closed;
        const char* plotter;
        int16_t start;
    };
    const Case cases[] = {
        {"longest side third", Corners({{0, 0}, {20, 0}, {20, 20}, {-60, 20}}), true, "<kBWSeries>", 2},
        {"longest side first", Corners({{0, 0}, {80, 0}, {80, 20}, {0, 20}}), true, "<kBWSeries>", 0},
        {"milling takes the next segment", Corners({{0, 0}, {20, 0}, {20, 20}, {-60, 20}}), true, "<kBW3Milling>", 3},
        {"circle of smooth beziers", circle, true, "<kBWSeries>", 0},
        {"straight beats curved", arch, true, "<kBWSeries>", 0},
        {"open path", Corners({{0, 0}, {10, 0}, {100, 0}}), false, "<kBWSeries>", 0},
    };
    for (const Case& c : cases) {
        UsePlotter(c.plotter);
        AIArtHandle art = NewPath(c.path, c.closed);
        int16_t start = -1;
        ASSERT_EQ(OptimizeStartSegment(art, &kIdentity, &start), kNoErr) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
    }
}

// Without sorting the list runs from the last layer entry to the first and, within an entry, from its
// last path to its first; the copies sit on the work layer, cutting tables cut them counter-clockwise.
TEST_F(PlotSort, UnsortedListRunsFromTheLastEntryAndPathBackwards) {
    Open("nested-rings.svg");
    g->openPath = g->lineWidth = g->otherCheck = false;
    ASSERT_EQ(MakePathSet(), 0);
    g->separation = 1;  // the layer list
    ASSERT_EQ(g->layerCount, 2);
    for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = true;
    std::vector<std::string> expected;
    for (int16_t e = (int16_t)(g->layerCount - 1); e >= 0; --e)
        for (int32_t r = g->layerList[e].pathCount - 1; r >= 0; --r)
            expected.push_back(NameOf(g->layerList[e].pathInfo[r].art));
    MakeWorkLayer();
    g->sortFlg = false;
    UsePlotter("<kBWSeries>");
    bool cancel = true;
    ASSERT_EQ(ArtSort(&kIdentity, &cancel), kNoErr);
    EXPECT_FALSE(cancel);
    std::vector<std::string> names;
    for (const SortData& entry : List()) {
        names.push_back(NameOf(entry.art));
        AILayerHandle layer = nullptr;
        ASSERT_EQ(sAIArt->GetLayerOfArt(entry.art, &layer), kNoErr);
        EXPECT_EQ(layer, GetWorkLayer()) << NameOf(entry.art);
        EXPECT_FALSE(IsClockwisePathMirrorCare(entry.art)) << NameOf(entry.art);
        EXPECT_GT(entry.length, 0);
        EXPECT_EQ(entry.cutConditionName, nullptr);
    }
    EXPECT_EQ(names, expected);

    // Sorted on the table, the rings come inner first: inner, middle, outer.
    DisposeSortMemory();
    g->sortFlg = true;
    ASSERT_EQ(ArtSort(&kIdentity, &cancel), kNoErr);
    names.clear();
    for (const SortData& entry : List()) names.push_back(NameOf(entry.art));
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("inner"), at("middle"));
    EXPECT_LT(at("middle"), at("outer"));
    DisposePathHandle();
}

// Nothing to cut is kNoDataErr; a name that no condition has is refused; a cancel in the progress, while
// the paths are copied or while they are sorted, stops the sort with the flag set and no error.
TEST_F(PlotSort, EmptyListsNamesAndCancel) {
    Open("nested-rings.svg");
    g->openPath = g->lineWidth = g->otherCheck = false;
    ASSERT_EQ(MakePathSet(), 0);
    g->separation = 1;
    MakeWorkLayer();
    bool cancel = false;
    for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = false;
    EXPECT_EQ(ArtSort(&kIdentity, &cancel), kNoDataErr);
    DisposeSortMemory();

    for (int16_t i = 0; i < g->layerCount; ++i) g->layerList[i].output = true;
    g->cutConditionType = 1;
    std::snprintf(g->cutConditionName, sizeof g->cutConditionName, "%s", "No Such Media");
    EXPECT_EQ(ArtSort(&kIdentity, &cancel), kCutConditionNameNotFoundErr);
    DisposeSortMemory();

    g->cutConditionType = 0;
    g->sortFlg = true;
    // A cancel at the first look at the progress lands while the paths are copied: no error, the flag set,
    // the list as far as it was built.
    HostSetProgressCancelAfter(0);
    EXPECT_EQ(ArtSort(&kIdentity, &cancel), kNoErr);
    EXPECT_TRUE(cancel);
    EXPECT_LT(GetNumberOfPath(), 7);
    DisposeSortMemory();
    // One look later it lands in the sort: the whole list is built.
    cancel = false;
    HostSetProgressCancelAfter(1);
    EXPECT_EQ(ArtSort(&kIdentity, &cancel), kNoErr);
    HostSetProgressCancelAfter(-1);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(GetNumberOfPath(), 7);
    DisposePathHandle();
}
