// The order of the sort list: a stable block order, then the step scans. Inner before outer is answered
// by k-d trees over the entries of each scanned run; the nearest start by a k-d tree of the starts for
// as long as no two entries tie, and from the first tie on by the chains of exchanges of the scans, each
// link found in a k-d tree of the starts that knows the entries' positions.
#include "SortOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int32_t kLeafSize = 8;

// The squared distance in double precision; its root, rounded to single precision, is the distance the
// plot order compares.
inline double SquaredDistance(const AIRealPoint& from, const AIRealPoint& start) {
    const double dx = (double)start.h - (double)from.h;
    const double dy = (double)start.v - (double)from.v;
    return dx * dx + dy * dy;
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
        int32_t middle = begin + (end - begin) / 2;
        auto at = [&](int32_t k) { return fCoords[(size_t)fItems[(size_t)k]][split]; };
        std::nth_element(fItems.begin() + begin, fItems.begin() + middle, fItems.begin() + end,
                         [&](int32_t a, int32_t b) { return fCoords[(size_t)a][split] < fCoords[(size_t)b][split]; });
        if (node.hi[split] > node.lo[split]) {
            // Entries at one place stay on one side, so that a box holding them holds nothing else as
            // soon as it can: many equal entries then take one step of a search instead of many.
            const double v = at(middle);
            const auto first = fItems.begin();
            const int32_t below = (int32_t)(std::partition(first + begin, first + end,
                                                           [&](int32_t e) { return fCoords[(size_t)e][split] < v; }) -
                                            first);
            const int32_t equal = (int32_t)(std::partition(first + below, first + end,
                                                           [&](int32_t e) { return fCoords[(size_t)e][split] == v; }) -
                                            first);
            // The side boundary nearer the middle that leaves neither side empty.
            if (below == begin)
                middle = equal;
            else if (equal == end || middle - below <= equal - middle)
                middle = below;
            else
                middle = equal;
        }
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

// The scans of one run [begin, end) over a k-d tree of its entries. At each position i the scan exchanges
// the entry there with the first later entry that passes it (lies inside it, or starts nearer), then
// with the first after that one that passes the entry it now holds, and so on: a chain of entries, each
// of which moves on to the place of the next while the last one settles at i. next(index, e) gives the
// entry of lowest position that passes e, or -1; settled(id) runs once the entry id has settled.
// Positions before `reported` have been shown in the progress already and are not stepped again.
template <int D, class Next, class Settled>
bool ChainRun(std::vector<int64_t>& order, int64_t begin, int64_t end, std::vector<std::array<double, D>> coords,
              int64_t steps, const std::function<bool(int64_t, int64_t)>& step, int64_t reported, Next next,
              Settled settled) {
    const std::vector<int64_t> ids(order.begin() + begin, order.begin() + end);
    std::vector<int64_t> positions(ids.size());
    // Which entry stands at each position of the run (kept in step with the exchanges).
    std::vector<int32_t> at(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) {
        positions[k] = begin + (int64_t)k;
        at[k] = (int32_t)k;
    }
    RunIndex<D> index(std::move(coords), positions);
    std::vector<int32_t> chain;
    std::vector<int64_t> from;
    for (int64_t i = begin; i < end; ++i) {
        if (i >= reported && i < (int64_t)order.size() - 1 && !step(i, steps)) return false;
        chain.assign(1, at[(size_t)(i - begin)]);
        for (int32_t e = next(index, chain.back()); e >= 0; e = next(index, chain.back())) chain.push_back(e);
        // The entry at chain[m] goes to the position of chain[m + 1], the last one to i.
        from.resize(chain.size());
        for (size_t m = 0; m < chain.size(); ++m) from[m] = index.Position(chain[m]);
        for (size_t m = 0; m < chain.size(); ++m) {
            const int64_t to = m + 1 < chain.size() ? from[m + 1] : from[0];
            const int32_t e = m + 1 < chain.size() ? chain[m] : chain.back();
            index.SetPosition(e, to);
            at[(size_t)(to - begin)] = e;
            order[(size_t)to] = ids[(size_t)e];
        }
        index.Remove(chain.back());
        settled(ids[(size_t)chain.back()]);
    }
    return true;
}

// One run [begin, end) of the inner-before-outer scans: an entry passes another when its bounds lie
// inside the other's.
bool InnerFirstRun(const std::vector<SortKey>& keys, std::vector<int64_t>& order, int64_t begin, int64_t end,
                   int64_t steps, const std::function<bool(int64_t, int64_t)>& step) {
    using Coords = std::array<double, 4>;  // left, bottom, right, top
    std::vector<Coords> coords;
    coords.reserve((size_t)(end - begin));
    for (int64_t p = begin; p < end; ++p) {
        const AIRealRect& b = keys[(size_t)order[(size_t)p]].bounds;
        coords.push_back(Coords{b.left, b.bottom, b.right, b.top});
    }
    auto next = [&](const RunIndex<4>& index, int32_t e) {
        const Coords& r = index.At(e);
        const AIRealRect outer{(AIReal)r[0], (AIReal)r[3], (AIReal)r[2], (AIReal)r[1]};
        auto accept = [&](const Coords& c) {
            return BoundsInside(AIRealRect{(AIReal)c[0], (AIReal)c[3], (AIReal)c[2], (AIReal)c[1]}, outer);
        };
        // A node may hold an inner rectangle only when some left and bottom reach the outer ones and some
        // right and top stay within them.
        auto may = [&](const Coords& lo, const Coords& hi) {
            return hi[0] >= outer.left && hi[1] >= outer.bottom && lo[2] <= outer.right && lo[3] <= outer.top;
        };
        auto all = [&](const Coords& lo, const Coords& hi) {
            return lo[0] >= outer.left && lo[1] >= outer.bottom && hi[2] <= outer.right && hi[3] <= outer.top;
        };
        return index.First(index.Position(e), end, accept, may, all);
    };
    return ChainRun<4>(order, begin, end, std::move(coords), steps, step, begin, next, [](int64_t) {});
}

// The point of the box [lo, hi] nearest to from (near) or farthest from it. Each coordinate lies at
// least as near to (or as far from) from as that of any point of the box, and the distance rounds the
// same way, so no start in the box is nearer than the nearest point or farther than the farthest one.
AIRealPoint BoxPoint(const AIRealPoint& from, const std::array<double, 2>& lo, const std::array<double, 2>& hi,
                     bool near) {
    AIRealPoint p;
    const double f[2] = {from.h, from.v};
    double c[2];
    for (int d = 0; d < 2; ++d) {
        if (near)
            c[d] = std::min(std::max(f[d], lo[d]), hi[d]);
        else
            c[d] = std::abs(lo[d] - f[d]) > std::abs(hi[d] - f[d]) ? lo[d] : hi[d];
    }
    p.h = (AIReal)c[0];
    p.v = (AIReal)c[1];
    return p;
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
        if (node.alive == 0 || StartDistance(from, BoxPoint(from, node.lo, node.hi, true)) > best) return;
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
        const bool leftFirst = StartDistance(from, BoxPoint(from, l.lo, l.hi, true)) <=
                               StartDistance(from, BoxPoint(from, r.lo, r.hi, true));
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

// One run [begin, end) of the nearest-start scans; from is the current point, moved on to the end of
// each settled entry. An entry passes another when it starts strictly nearer the current point. Every
// entry at a position before the last link of a chain starts at least as far as that link does, so the
// next link is simply the remaining entry of lowest position that starts nearer than the last one.
bool NearestRun(const std::vector<SortKey>& keys, std::vector<int64_t>& order, int64_t begin, int64_t end,
                int64_t steps, AIRealPoint& from, const std::function<bool(int64_t, int64_t)>& step, int64_t reported) {
    using Coords = std::array<double, 2>;
    std::vector<Coords> coords;
    coords.reserve((size_t)(end - begin));
    for (int64_t p = begin; p < end; ++p) {
        const AIRealPoint& s = keys[(size_t)order[(size_t)p]].start;
        coords.push_back(Coords{s.h, s.v});
    }
    auto start = [](const Coords& c) { return AIRealPoint{(AIReal)c[0], (AIReal)c[1]}; };
    auto next = [&](const RunIndex<2>& index, int32_t e) {
        const float t = StartDistance(from, start(index.At(e)));
        auto accept = [&](const Coords& c) { return StartDistance(from, start(c)) < t; };
        auto may = [&](const Coords& lo, const Coords& hi) {
            return StartDistance(from, BoxPoint(from, lo, hi, true)) < t;
        };
        auto all = [&](const Coords& lo, const Coords& hi) {
            return StartDistance(from, BoxPoint(from, lo, hi, false)) < t;
        };
        return index.First(index.Position(e), end, accept, may, all);
    };
    return ChainRun<2>(order, begin, end, std::move(coords), steps, step, reported, next,
                       [&](int64_t id) { from = keys[(size_t)id].end; });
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
    auto byBlock = [&](int64_t a, int64_t b) { return keys[(size_t)a].blockNumber < keys[(size_t)b].blockNumber; };
    if (!keepLists) {
        std::stable_sort(order.begin(), order.end(), byBlock);
        return;
    }
    // Entries of different list indexes never pass each other: each run of one list index is sorted alone.
    size_t begin = 0;
    while (begin < order.size()) {
        size_t end = begin + 1;
        while (end < order.size() && keys[(size_t)order[end]].listIndex == keys[(size_t)order[begin]].listIndex) ++end;
        std::stable_sort(order.begin() + (std::ptrdiff_t)begin, order.begin() + (std::ptrdiff_t)end, byBlock);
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
                whole = NearestRun(keys, order, begin, end, steps, from, step, tie + 1);
            }
        }
        if (!whole) return false;
        begin = end;
    }
    return true;
}
