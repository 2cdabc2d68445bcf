// The order of the sort list: a stable block order, then the step scans. Inner before outer is answered
// by k-d trees over the entries of each scanned run; the nearest start by a k-d tree of the starts for
// as long as no two entries tie, and from the first tie on by the scans themselves, which pass over the
// buckets of positions whose box of starts lies too far, or, while the current point stays, find each
// link of a chain of exchanges in a tree of distances by position.
#include "SortOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "StableRadixSort.h"

namespace {

constexpr int32_t kLeafSize = 8;

// The squared distance in double precision; its root, rounded to single precision, is the distance the
// plot order compares.
inline double SquaredDistance(double fromX, double fromY, double startX, double startY) {
    const double dx = startX - fromX;
    const double dy = startY - fromY;
    return dx * dx + dy * dy;
}
inline double SquaredDistance(const AIRealPoint& from, const AIRealPoint& start) {
    return SquaredDistance((double)from.h, (double)from.v, (double)start.h, (double)start.v);
}
constexpr int64_t kNoPosition = std::numeric_limits<int64_t>::max();

// A static k-d tree over the entries of one run. Entries keep a position in the list that changes as the
// scans exchange them, and leave the tree once settled; every node knows the lowest and highest position
// of the entries still in it, so that a query can keep to a range of positions and prefer the earliest.
template <int D>
class RunIndex {
public:
    using Coords = std::array<double, D>;

    RunIndex(std::vector<Coords> coords, const std::vector<int64_t>& positions)
        : fCoords(std::move(coords)),
          fPosition(positions),
          fAlive(fCoords.size(), 1),
          fLeaf(fCoords.size(), 0),
          fItems(fCoords.size()) {
        for (size_t k = 0; k < fItems.size(); ++k) fItems[k] = (int32_t)k;
        fNodes.reserve(2 * fItems.size() / kLeafSize + 2);
        if (!fItems.empty()) Build(0, (int32_t)fItems.size(), -1);
    }

    int64_t Position(int32_t e) const { return fPosition[(size_t)e]; }
    const Coords& At(int32_t e) const { return fCoords[(size_t)e]; }

    void SetPosition(int32_t e, int64_t position) {
        fPosition[(size_t)e] = position;
        Refresh(fLeaf[(size_t)e]);
    }

    void Remove(int32_t e) {
        fAlive[(size_t)e] = 0;
        Refresh(fLeaf[(size_t)e]);
    }

    // The entry of lowest position in (after, below) that accepts: may(lo, hi) says whether a node's box
    // may hold an accepted entry, all(lo, hi) whether every entry in it is accepted.
    template <class Accept, class BoxMay, class BoxAll>
    int32_t First(int64_t after, int64_t below, Accept accept, BoxMay may, BoxAll all) const {
        int64_t bestPosition = below;
        int32_t bestEntry = -1;
        if (!fNodes.empty()) FirstIn(0, after, accept, may, all, bestPosition, bestEntry);
        return bestEntry;
    }

private:
    struct Node {
        Coords lo, hi;
        int64_t minPosition = kNoPosition;
        int64_t maxPosition = -1;
        int32_t minEntry = -1;  // the entry at minPosition
        int32_t begin = 0, end = 0;
        int32_t left = -1, right = -1, parent = -1;
    };
    int32_t Build(int32_t begin, int32_t end, int32_t parent) {
        const int32_t index = (int32_t)fNodes.size();
        fNodes.push_back(Node{});
        Node node;
        node.begin = begin;
        node.end = end;
        node.parent = parent;
        for (int d = 0; d < D; ++d) {
            node.lo[d] = std::numeric_limits<double>::infinity();
            node.hi[d] = -std::numeric_limits<double>::infinity();
        }
        for (int32_t k = begin; k < end; ++k) {
            const Coords& c = fCoords[(size_t)fItems[(size_t)k]];
            for (int d = 0; d < D; ++d) {
                node.lo[d] = std::min(node.lo[d], c[d]);
                node.hi[d] = std::max(node.hi[d], c[d]);
            }
        }
        if (end - begin <= kLeafSize) {
            for (int32_t k = begin; k < end; ++k) fLeaf[(size_t)fItems[(size_t)k]] = index;
            fNodes[(size_t)index] = node;
            RefreshLeaf(index);
            return index;
        }
        int split = 0;
        for (int d = 1; d < D; ++d)
            if (node.hi[d] - node.lo[d] > node.hi[split] - node.lo[split]) split = d;
        const int32_t middle = begin + (end - begin) / 2;
        std::nth_element(fItems.begin() + begin, fItems.begin() + middle, fItems.begin() + end,
                         [&](int32_t a, int32_t b) { return fCoords[(size_t)a][split] < fCoords[(size_t)b][split]; });
        fNodes[(size_t)index] = node;
        const int32_t left = Build(begin, middle, index);
        const int32_t right = Build(middle, end, index);
        fNodes[(size_t)index].left = left;
        fNodes[(size_t)index].right = right;
        Combine(index);
        return index;
    }

    void RefreshLeaf(int32_t index) {
        Node& node = fNodes[(size_t)index];
        node.minPosition = kNoPosition;
        node.maxPosition = -1;
        node.minEntry = -1;
        for (int32_t k = node.begin; k < node.end; ++k) {
            const int32_t e = fItems[(size_t)k];
            if (!fAlive[(size_t)e]) continue;
            if (fPosition[(size_t)e] < node.minPosition) {
                node.minPosition = fPosition[(size_t)e];
                node.minEntry = e;
            }
            node.maxPosition = std::max(node.maxPosition, fPosition[(size_t)e]);
        }
    }

    void Combine(int32_t index) {
        Node& node = fNodes[(size_t)index];
        const Node& a = fNodes[(size_t)node.left];
        const Node& b = fNodes[(size_t)node.right];
        const Node& low = a.minPosition <= b.minPosition ? a : b;
        node.minPosition = low.minPosition;
        node.minEntry = low.minEntry;
        node.maxPosition = std::max(a.maxPosition, b.maxPosition);
    }

    void Refresh(int32_t leaf) {
        RefreshLeaf(leaf);
        for (int32_t p = fNodes[(size_t)leaf].parent; p >= 0; p = fNodes[(size_t)p].parent) Combine(p);
    }

    template <class Accept, class BoxMay, class BoxAll>
    void FirstIn(int32_t index, int64_t after, Accept& accept, BoxMay& may, BoxAll& all, int64_t& bestPosition,
                 int32_t& bestEntry) const {
        const Node& node = fNodes[(size_t)index];
        if (node.maxPosition <= after || node.minPosition >= bestPosition) return;
        if (!may(node.lo, node.hi)) return;
        if (node.minPosition > after && all(node.lo, node.hi)) {
            bestPosition = node.minPosition;
            bestEntry = node.minEntry;
            return;
        }
        if (node.left < 0) {
            for (int32_t k = node.begin; k < node.end; ++k) {
                const int32_t e = fItems[(size_t)k];
                const int64_t position = fPosition[(size_t)e];
                if (!fAlive[(size_t)e] || position <= after || position >= bestPosition) continue;
                if (accept(fCoords[(size_t)e])) {
                    bestPosition = position;
                    bestEntry = e;
                }
            }
            return;
        }
        const bool leftFirst = fNodes[(size_t)node.left].minPosition <= fNodes[(size_t)node.right].minPosition;
        FirstIn(leftFirst ? node.left : node.right, after, accept, may, all, bestPosition, bestEntry);
        FirstIn(leftFirst ? node.right : node.left, after, accept, may, all, bestPosition, bestEntry);
    }

    std::vector<Coords> fCoords;
    std::vector<int64_t> fPosition;
    std::vector<uint8_t> fAlive;
    std::vector<int32_t> fLeaf;
    std::vector<int32_t> fItems;
    std::vector<Node> fNodes;
};

// Moves the chain of exchanged entries: the entry at chain[m] goes to chain[m + 1], the last one to the
// front. chain holds local entries in position order, positions[m] their positions before the move.
template <int D>
void Rotate(RunIndex<D>& index, const std::vector<int32_t>& chain, std::vector<int64_t>& order,
            const std::vector<int64_t>& ids) {
    if (chain.size() < 2) return;
    std::vector<int64_t> positions(chain.size());
    for (size_t m = 0; m < chain.size(); ++m) positions[m] = index.Position(chain[m]);
    for (size_t m = 0; m + 1 < chain.size(); ++m) {
        index.SetPosition(chain[m], positions[m + 1]);
        order[(size_t)positions[m + 1]] = ids[(size_t)chain[m]];
    }
    index.SetPosition(chain.back(), positions[0]);
    order[(size_t)positions[0]] = ids[(size_t)chain.back()];
}

// One run [begin, end) of the inner-before-outer scans.
bool InnerFirstRun(const std::vector<SortKey>& keys, std::vector<int64_t>& order, int64_t begin, int64_t end,
                   int64_t steps, const std::function<bool(int64_t, int64_t)>& step) {
    using Coords = std::array<double, 4>;  // left, bottom, right, top
    std::vector<Coords> coords;
    std::vector<int64_t> positions, ids;
    std::vector<int32_t> local((size_t)(end - begin));
    for (int64_t p = begin; p < end; ++p) {
        const AIRealRect& b = keys[(size_t)order[(size_t)p]].bounds;
        local[(size_t)(p - begin)] = (int32_t)coords.size();
        coords.push_back(Coords{b.left, b.bottom, b.right, b.top});
        positions.push_back(p);
        ids.push_back(order[(size_t)p]);
    }
    RunIndex<4> index(std::move(coords), positions);
    // Which entry stands at each position of the run (kept in step with the exchanges).
    std::vector<int32_t> at = local;
    std::vector<int32_t> chain;
    for (int64_t i = begin; i < end; ++i) {
        if (i < (int64_t)order.size() - 1 && !step(i, steps)) return false;
        chain.assign(1, at[(size_t)(i - begin)]);
        for (;;) {
            const Coords& r = index.At(chain.back());
            const AIRealRect outer{(AIReal)r[0], (AIReal)r[3], (AIReal)r[2], (AIReal)r[1]};
            auto accept = [&](const Coords& c) {
                return BoundsInside(AIRealRect{(AIReal)c[0], (AIReal)c[3], (AIReal)c[2], (AIReal)c[1]}, outer);
            };
            // A node may hold an inner rectangle only when some left and bottom reach the outer ones and
            // some right and top stay within them.
            auto may = [&](const Coords& lo, const Coords& hi) {
                return hi[0] >= outer.left && hi[1] >= outer.bottom && lo[2] <= outer.right && lo[3] <= outer.top;
            };
            auto all = [&](const Coords& lo, const Coords& hi) {
                return lo[0] >= outer.left && lo[1] >= outer.bottom && hi[2] <= outer.right && hi[3] <= outer.top;
            };
            const int32_t next = index.First(index.Position(chain.back()), end, accept, may, all);
            if (next < 0) break;
            chain.push_back(next);
        }
        Rotate(index, chain, order, ids);
        for (int32_t e : chain) at[(size_t)(index.Position(e) - begin)] = e;
        index.Remove(at[(size_t)(i - begin)]);
    }
    return true;
}

float BoxDistance(const AIRealPoint& from, const std::array<double, 2>& lo, const std::array<double, 2>& hi) {
    // The nearest point of the box, so that the distance is computed as for a real start and never
    // exceeds it.
    AIRealPoint nearest{from.h, from.v};
    if (from.h < lo[0])
        nearest.h = lo[0];
    else if (from.h > hi[0])
        nearest.h = hi[0];
    if (from.v < lo[1])
        nearest.v = lo[1];
    else if (from.v > hi[1])
        nearest.v = hi[1];
    return StartDistance(from, nearest);
}

// The starts of one run in a k-d tree that answers "which remaining entries lie nearest": the least
// single-precision distance and whether more than one entry has it.
class StartIndex {
public:
    explicit StartIndex(const std::vector<AIRealPoint>& starts)
        : fStarts(starts), fAlive(starts.size(), 1), fLeaf(starts.size(), 0), fItems(starts.size()) {
        for (size_t k = 0; k < fItems.size(); ++k) fItems[k] = (int32_t)k;
        fNodes.reserve(2 * fItems.size() / kLeafSize + 2);
        if (!fItems.empty()) Build(0, (int32_t)fItems.size(), -1);
    }

    // The nearest remaining entry to from, and in *tied whether another one lies exactly as near.
    int32_t Nearest(const AIRealPoint& from, bool* tied) const {
        float best = std::numeric_limits<float>::infinity();
        int32_t entry = -1;
        int32_t count = 0;
        if (!fNodes.empty()) NearestIn(0, from, best, entry, count);
        *tied = count > 1;
        return entry;
    }

    void Remove(int32_t e) {
        fAlive[(size_t)e] = 0;
        for (int32_t n = fLeaf[(size_t)e]; n >= 0; n = fNodes[(size_t)n].parent) --fNodes[(size_t)n].alive;
    }

private:
    struct Node {
        std::array<double, 2> lo, hi;
        int32_t begin = 0, end = 0;
        int32_t left = -1, right = -1, parent = -1;
        int32_t alive = 0;
    };

    int32_t Build(int32_t begin, int32_t end, int32_t parent) {
        const int32_t index = (int32_t)fNodes.size();
        fNodes.push_back(Node{});
        Node node;
        node.begin = begin;
        node.end = end;
        node.parent = parent;
        node.alive = end - begin;
        node.lo = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        node.hi = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
        for (int32_t k = begin; k < end; ++k) {
            const AIRealPoint& p = fStarts[(size_t)fItems[(size_t)k]];
            node.lo = {std::min(node.lo[0], (double)p.h), std::min(node.lo[1], (double)p.v)};
            node.hi = {std::max(node.hi[0], (double)p.h), std::max(node.hi[1], (double)p.v)};
        }
        if (end - begin <= kLeafSize) {
            for (int32_t k = begin; k < end; ++k) fLeaf[(size_t)fItems[(size_t)k]] = index;
            fNodes[(size_t)index] = node;
            return index;
        }
        const int split = node.hi[1] - node.lo[1] > node.hi[0] - node.lo[0] ? 1 : 0;
        const int32_t middle = begin + (end - begin) / 2;
        std::nth_element(fItems.begin() + begin, fItems.begin() + middle, fItems.begin() + end,
                         [&](int32_t a, int32_t b) {
                             const AIRealPoint& pa = fStarts[(size_t)a];
                             const AIRealPoint& pb = fStarts[(size_t)b];
                             return split == 0 ? pa.h < pb.h : pa.v < pb.v;
                         });
        fNodes[(size_t)index] = node;
        const int32_t left = Build(begin, middle, index);
        const int32_t right = Build(middle, end, index);
        fNodes[(size_t)index].left = left;
        fNodes[(size_t)index].right = right;
        return index;
    }

    void NearestIn(int32_t index, const AIRealPoint& from, float& best, int32_t& entry, int32_t& count) const {
        const Node& node = fNodes[(size_t)index];
        // A box nearer than the best, or exactly as near, may hold a nearer start or a tie.
        if (node.alive == 0 || BoxDistance(from, node.lo, node.hi) > best) return;
        if (node.left < 0) {
            for (int32_t k = node.begin; k < node.end; ++k) {
                const int32_t e = fItems[(size_t)k];
                if (!fAlive[(size_t)e]) continue;
                const float d = StartDistance(from, fStarts[(size_t)e]);
                if (d < best) {
                    best = d;
                    entry = e;
                    count = 1;
                } else if (d == best) {
                    ++count;
                }
            }
            return;
        }
        const Node& l = fNodes[(size_t)node.left];
        const Node& r = fNodes[(size_t)node.right];
        const bool leftFirst = BoxDistance(from, l.lo, l.hi) <= BoxDistance(from, r.lo, r.hi);
        NearestIn(leftFirst ? node.left : node.right, from, best, entry, count);
        NearestIn(leftFirst ? node.right : node.left, from, best, entry, count);
    }

    const std::vector<AIRealPoint>& fStarts;
    std::vector<uint8_t> fAlive;
    std::vector<int32_t> fLeaf;
    std::vector<int32_t> fItems;
    std::vector<Node> fNodes;
};

// The nearest-start scans of one run while no two remaining entries lie equally near the current
// point. Then the scans settle, at each position, the one nearest entry whatever the order of the
// others: the exchanges in between reorder only the entries that are not settled yet, and that order
// decides nothing until two of them tie. So each position takes the nearest start, and the scans
// need no order of the rest. Returns the position at which the first tie appears (end when none
// did), the positions before it settled in order and from moved on; -1 when the user cancelled at
// a position, order then holding the settled positions before it.
int64_t NearestRunUntilTie(const std::vector<SortKey>& keys, std::vector<int64_t>& order, int64_t begin, int64_t end,
                           int64_t steps, AIRealPoint& from, const std::function<bool(int64_t, int64_t)>& step) {
    const std::vector<int64_t> ids(order.begin() + begin, order.begin() + end);
    std::vector<AIRealPoint> starts;
    starts.reserve(ids.size());
    for (int64_t id : ids) starts.push_back(keys[(size_t)id].start);
    StartIndex index(starts);
    std::vector<uint8_t> settled(ids.size(), 0);
    for (int64_t i = begin; i < end; ++i) {
        bool tied = false;
        int32_t e = -1;
        if (i < (int64_t)order.size() - 1 && !step(i, steps)) {
            e = -1;
        } else {
            e = index.Nearest(from, &tied);
            if (!tied) {
                order[(size_t)i] = ids[(size_t)e];
                settled[(size_t)e] = 1;
                index.Remove(e);
                from = keys[(size_t)ids[(size_t)e]].end;
                continue;
            }
        }
        // Stopped or tied at i: the positions from i on hold the entries not settled, in the order
        // of the run as it began.
        int64_t p = i;
        for (size_t k = 0; k < ids.size(); ++k)
            if (!settled[k]) order[(size_t)p++] = ids[k];
        return e < 0 ? -1 : i;
    }
    return end;
}

// The distances of a run's entries from the current point, by position, in a tree of minimums: it
// answers "the first position after p whose distance is below t" in a few steps, which is one link of
// the chain of exchanges that a scan makes. Only the subtrees after p are searched, so positions
// settled before are never looked at.
class DistanceTree {
public:
    explicit DistanceTree(size_t count) : fCount(count) {
        while (fSize < count) fSize <<= 1;
        fTree.assign(2 * fSize, std::numeric_limits<float>::infinity());
    }

    float At(size_t k) const { return fTree[fSize + k]; }

    void Set(size_t k, float distance) {
        size_t x = fSize + k;
        fTree[x] = distance;
        for (x >>= 1; x >= 1; x >>= 1) fTree[x] = std::min(fTree[2 * x], fTree[2 * x + 1]);
    }

    // Sets the distances of positions first to the end at once (distance(k) gives each).
    template <class Distance>
    void Fill(size_t first, Distance distance) {
        if (first >= fCount) return;
        for (size_t k = first; k < fCount; ++k) fTree[fSize + k] = distance(k);
        size_t lo = (fSize + first) >> 1, hi = (fSize + fCount - 1) >> 1;
        while (lo >= 1) {
            for (size_t x = lo; x <= hi; ++x) fTree[x] = std::min(fTree[2 * x], fTree[2 * x + 1]);
            lo >>= 1;
            hi >>= 1;
        }
    }

    // The first position after p whose distance is below t, or kNone.
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    size_t FirstBelow(size_t p, float t) const {
        if (p + 1 >= fCount) return kNone;
        size_t x = fSize + p + 1;
        for (;;) {
            if (fTree[x] < t) {
                while (x < fSize) x = fTree[2 * x] < t ? 2 * x : 2 * x + 1;
                return x - fSize;
            }
            // On to the subtree that follows x: up while x is a right child, then to its right sibling.
            while (x & 1) {
                x >>= 1;
                if (x == 0) return kNone;
            }
            ++x;
        }
    }

private:
    size_t fCount;
    size_t fSize = 1;
    std::vector<float> fTree;  // fTree[1] the root; the leaves from fSize, by position
};

// Whether a start at the squared distance s, below `below`, lies nearer in single precision (the roots
// rounded to floats differ): plainly so when s lies more than a millionth below, as the roots then lie
// more than two of a float's steps apart (for squares between 2^-200 and 2^200, whose roots floats hold
// with all their digits); else the rounded roots decide. Most links of a chain thus take no root.
inline bool NearerInSingle(double s, double below) {
    constexpr double kPlainly = 1 - 0x1p-20, kLeast = 0x1p-200, kMost = 0x1p200;
    if (below > kLeast && below < kMost && s < below * kPlainly) return true;
    return (float)std::sqrt(s) < (float)std::sqrt(below);
}

// A box around starts, so that a scan can pass over all of them at once when the box cannot hold a start
// nearer than the entry it has at hand. It may be larger than the starts in it (one that leaves through an
// exchange stays in) but never smaller.
struct StartBox {
    double loX = std::numeric_limits<double>::infinity(), loY = loX, hiX = -loX, hiY = -loX;

    void Add(double x, double y) {
        loX = std::min(loX, x);
        loY = std::min(loY, y);
        hiX = std::max(hiX, x);
        hiY = std::max(hiY, y);
    }

    // The squared distance from (x, y) to the nearest point of the box, worked out as for a start there:
    // the differences are no larger than those of any start in the box, so neither is the result.
    double LeastSquared(double x, double y) const {
        const double dx = std::max(std::max(loX - x, x - hiX), 0.0);
        const double dy = std::max(std::max(loY - y, y - hiY), 0.0);
        return dx * dx + dy * dy;
    }
};

// The run's positions in buckets of consecutive ones, and the buckets in groups, each with a box around
// its starts: a scan checks a group's box, then its buckets' boxes, and reads the starts of a bucket only
// when its box comes nearer than the entry at hand.
constexpr size_t kBucket = 32;
constexpr size_t kGroupBuckets = 16;
constexpr size_t kGroup = kGroupBuckets * kBucket;

// One run [begin, end) of the nearest-start scans, exchanges and all; from is the current point, moved on
// by the run. At position i the scan exchanges the entry there with the first later one that starts
// strictly nearer, then with the first after that one that starts nearer still, and so on: a chain of
// ever nearer entries, each of which moves on to the place of the next while the last one settles at i.
// After the current point moves, the scan runs as described, group by group and bucket by bucket of
// positions, passing over those whose box lies no nearer than the entry at hand; on drawings that list
// their paths row by row from the current point on, that leaves a few buckets around it. While it stays
// where it is (paths that start and end at one point, the case that makes ties), the distances stay too:
// from the third position on such a stretch they go into a tree of minimums by position, which finds each
// link of the chain in a few steps instead of a pass over the rest of the run. Every entry lies in the box
// of its bucket and of its group, whatever exchanges have moved it. Positions before `reported` have been
// shown in the progress already and are not stepped again.
bool NearestChainRun(const std::vector<SortKey>& keys, std::vector<int64_t>& order, int64_t begin, int64_t end,
                     int64_t steps, AIRealPoint& from, const std::function<bool(int64_t, int64_t)>& step,
                     int64_t reported) {
    const size_t n = (size_t)(end - begin);
    std::vector<int64_t> ids(order.begin() + begin, order.begin() + end);
    // The starts by position, in double as the distances take them; the last bucket is filled up with
    // starts whose distances no scan looks at, so that every bucket's are worked out in one fixed loop.
    std::vector<double> xs(n + kBucket), ys(n + kBucket);
    std::vector<StartBox> buckets((n + kBucket - 1) / kBucket), groups((n + kGroup - 1) / kGroup);
    for (size_t k = 0; k < n; ++k) {
        xs[k] = (double)keys[(size_t)ids[k]].start.h;
        ys[k] = (double)keys[(size_t)ids[k]].start.v;
        buckets[k / kBucket].Add(xs[k], ys[k]);
        groups[k / kGroup].Add(xs[k], ys[k]);
    }
    DistanceTree distances(n);
    bool treeHolds = false;  // the tree holds the distances of the positions not settled
    bool moved = true;       // the current point moved at the last position
    int64_t stayed = 0;      // positions since it last moved
    std::vector<size_t> chain;
    for (size_t i = 0; i < n; ++i) {
        const int64_t position = begin + (int64_t)i;
        if (position >= reported && position < (int64_t)order.size() - 1 && !step(position, steps)) {
            std::copy(ids.begin() + (std::ptrdiff_t)i, ids.end(), order.begin() + position);
            return false;
        }
        const double fromX = (double)from.h, fromY = (double)from.v;
        auto squared = [&](size_t k) { return SquaredDistance(fromX, fromY, xs[k], ys[k]); };
        if (moved) {
            treeHolds = false;
            stayed = 0;
        } else if (++stayed >= 2 && !treeHolds) {
            distances.Fill(i, [&](size_t k) { return (float)std::sqrt(squared(k)); });
            treeHolds = true;
        }
        if (treeHolds) {
            chain.assign(1, i);
            for (;;) {
                const size_t next = distances.FirstBelow(chain.back(), distances.At(chain.back()));
                if (next == DistanceTree::kNone) break;
                chain.push_back(next);
            }
            // Each entry of the chain moves to the place of the next one; the last one comes to i. One that
            // comes into another bucket or group widens its box.
            const size_t last = chain.back();
            const int64_t lastId = ids[last];
            const double lastX = xs[last], lastY = ys[last];
            for (size_t m = chain.size() - 1; m >= 1; --m) {
                const size_t to = chain[m], slot = chain[m - 1];
                ids[to] = ids[slot];
                xs[to] = xs[slot];
                ys[to] = ys[slot];
                if (to / kBucket != slot / kBucket) buckets[to / kBucket].Add(xs[to], ys[to]);
                if (to / kGroup != slot / kGroup) groups[to / kGroup].Add(xs[to], ys[to]);
                distances.Set(to, distances.At(slot));
            }
            ids[i] = lastId;
            xs[i] = lastX;
            ys[i] = lastY;
            distances.Set(i, std::numeric_limits<float>::infinity());  // settled
        } else {
            // The distances compare in single precision; a start whose squared distance is not below that
            // of the entry at hand cannot be nearer there either, and a box not below holds none of them.
            double below = squared(i);
            double bucketSquared[kBucket];
            for (size_t g = (i + 1) / kGroup; g < groups.size(); ++g) {
                if (groups[g].LeastSquared(fromX, fromY) >= below) continue;
                const size_t bucketEnd = std::min(buckets.size(), (g + 1) * kGroupBuckets);
                for (size_t b = std::max(g * kGroupBuckets, (i + 1) / kBucket); b < bucketEnd; ++b) {
                    if (buckets[b].LeastSquared(fromX, fromY) >= below) continue;
                    // The bucket's distances first, in a fixed loop that compiles to vector instructions.
                    const size_t base = b * kBucket, last = std::min(n, base + kBucket);
                    for (size_t k = 0; k < kBucket; ++k) bucketSquared[k] = squared(base + k);
                    for (size_t j = std::max(base, i + 1); j < last; ++j) {
                        const double s = bucketSquared[j - base];
                        if (s < below && NearerInSingle(s, below)) {
                            std::swap(ids[i], ids[j]);
                            std::swap(xs[i], xs[j]);
                            std::swap(ys[i], ys[j]);
                            below = s;
                            // The entry that was at i comes into the bucket.
                            buckets[b].Add(xs[j], ys[j]);
                            groups[g].Add(xs[j], ys[j]);
                        }
                    }
                }
            }
        }
        order[(size_t)position] = ids[i];
        const AIRealPoint endPoint = keys[(size_t)ids[i]].end;
        moved = endPoint.h != from.h || endPoint.v != from.v;
        from = endPoint;
    }
    return true;
}

}  // namespace

float StartDistance(const AIRealPoint& from, const AIRealPoint& start) {
    return (float)std::sqrt(SquaredDistance(from, start));
}

bool BoundsInside(const AIRealRect& inner, const AIRealRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
}

void OrderByBlock(const std::vector<SortKey>& keys, std::vector<int64_t>& order, bool keepLists) {
    std::vector<int64_t> scratch;
    auto sort = [&](size_t begin, size_t end) {
        StableRadixSort(
            order.data() + begin, order.data() + end, scratch,
            [&](int64_t k) { return SignedKey(keys[(size_t)k].blockNumber); }, [] {});
    };
    if (!keepLists) {
        sort(0, order.size());
        return;
    }
    // Entries of different list indexes never pass each other: each run of one list index is sorted alone.
    size_t begin = 0;
    while (begin < order.size()) {
        size_t end = begin + 1;
        while (end < order.size() && keys[(size_t)order[end]].listIndex == keys[(size_t)order[begin]].listIndex) ++end;
        sort(begin, end);
        begin = end;
    }
}

bool OrderBySteps(const std::vector<SortKey>& keys, std::vector<int64_t>& order, bool innerFirst, bool keepLists,
                  AIRealPoint from, const std::function<bool(int64_t step, int64_t steps)>& step) {
    const int64_t n = (int64_t)order.size();
    const int64_t steps = n - 2;
    int64_t begin = 0;
    while (begin < n) {
        // The run the scans of its positions reach: to the next list index (with keepLists), and for the
        // nearest start also to the next block.
        const SortKey& first = keys[(size_t)order[(size_t)begin]];
        int64_t end = begin + 1;
        while (end < n) {
            const SortKey& k = keys[(size_t)order[(size_t)end]];
            if (keepLists && k.listIndex != first.listIndex) break;
            if (!innerFirst && k.blockNumber != first.blockNumber) break;
            ++end;
        }
        bool whole = true;
        if (innerFirst) {
            whole = InnerFirstRun(keys, order, begin, end, steps, step);
        } else {
            // Nearest start by the nearest entry alone until two entries tie; from there on the order
            // of the remaining entries decides, and the run is scanned again with its exchanges
            // followed one by one (the positions before the tie come out the same).
            const std::vector<int64_t> initial(order.begin() + begin, order.begin() + end);
            const AIRealPoint runFrom = from;
            const int64_t tie = NearestRunUntilTie(keys, order, begin, end, steps, from, step);
            if (tie < 0) {
                whole = false;
            } else if (tie < end) {
                std::copy(initial.begin(), initial.end(), order.begin() + begin);
                from = runFrom;
                whole = NearestChainRun(keys, order, begin, end, steps, from, step, tie + 1);
            }
        }
        if (!whole) return false;
        begin = end;
    }
    return true;
}
