// Half tables: every subset sum of each half of the items, sorted, met in the middle.
//
// Idea. The items split into a low half 1..a and a high half a+1..n; each half's 2^(n/2) subset
// sums are listed with their items as a mask, sorted (one merge per mass: the table so far and
// the table shifted by the mass). A division is a pair of a low and a high entry whose sums make
// a target, so two ends closing in on the two sorted tables find the least deviation and every
// pair that meets it. Binary order: a counter value is high mask << a | low mask, so the high
// entries walked by ascending mask, each with the low entries that complete it by ascending
// mask, come in counter order. Combination order: the first items' masks (the prefix) against
// the rest (the suffix) sorted by size and, within one size, by descending membership read
// from item 1, which is the lexicographic order of ascending item sequences.
//
// Invariant. Each table holds every subset of its half exactly once, sorted so that equal sums
// keep walk order; a pair is offered only where its sums make a target, so every pair offered is
// a division (the empty subset, whose masks are both 0, is never offered).
//
// Cost. Up to kHalfTableItems items (2^22 entries a half), or kWideHalfTableItems where the sums
// are too wide for tables over every sum (2^24): 8 bytes an entry, and as many again while a
// table is merged; each table is built in O(2^(n/2)) per mass merged and met in one pass.
// 31 items take milliseconds instead of 2^31 passes; 48 items some 400 MB.
//
// Example: masses 3, 5, 4, 6, 2 (half 10). Low items 1..3 make 0 {}, 3 {1}, 4 {3}, 5 {2}, 7 {1,3},
// 8 {1,2}, 9 {2,3}, 12 {1,2,3}; high items 4, 5 make 0 {}, 2 {5}, 6 {4}, 8 {4,5}. Target 10: low 8
// with high 2 ({1, 2, 5}, counter 10 011 = 19) and low 4 with high 6 ({3, 4}, counter 01 100 =
// 12): the first division in counter order is {3, 4}; in combination order, sizes 2 first:
// {3, 4}, then {1, 2, 5}.

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "search/half_tables/half_tables.h"
#include "search/problem.h"
#include "search/shared/zeroed_memory.h"

namespace half_tables {
namespace {

/// A subset of one half: its sum, its items as a mask, and how many there are.
struct Entry {
    int32_t sum;
    uint32_t mask : 24;  // 2^24 entries a half at most
    uint32_t size : 8;
};

/// Leaves new elements uninitialised: the tables are written in full before they are read,
/// and zeroing them first would cost a pass over memory.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}  // NOLINT
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    // Tables of hundreds of kilobytes and more are written once each, in full: in the engine's
    // large blocks their first touches cost a few page faults instead of thousands (their
    // zeroes are the system's, at the first touch, and cost no pass of their own).
    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargeBlock)
            return std::allocator<T>::allocate(n);
        void* p = AllocateZeroed(bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < kLargeBlock)
            std::allocator<T>::deallocate(p, n);
        else
            FreeZeroed(p, n * sizeof(T));
    }
};

using Table = std::vector<Entry, UninitialisedAllocator<Entry>>;

/// Entries a merge writes between two looks at the stop flag.
constexpr size_t kMergeBlock = size_t{1} << 16;

/// A run of a table.
struct Span {
    const Entry* data = nullptr;
    size_t count = 0;
    Span() = default;
    Span(const Entry* d, size_t c) : data(d), count(c) {}
    Span(const Table& v) : data(v.data()), count(v.size()) {}  // NOLINT
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Entry& operator[](size_t i) const { return data[i]; }
    const Entry* begin() const { return data; }
    const Entry* end() const { return data + count; }
};

/// The least |half - a - b| over the sums a in as (those `keep` accepts) and b in bs, both
/// ascending; kNone when there is no pair.
template <typename Keep>
int64_t Closest(const EngineProblem& p, Span as, Span bs, int64_t half, Keep keep) {
    if (as.empty() || bs.empty())
        return kNone;
    int64_t best = kNone;
    size_t j = bs.size() - 1;
    uint64_t steps = 0;
    for (const Entry& a : as) {
        p.Tick(&steps, EnginePhase::Deviation);
        if (!keep(a))
            continue;
        const int64_t target = half - a.sum;  // falls as a rises
        while (j > 0 && bs[j].sum > target)
            --j;
        best = std::min(best, Magnitude(target - bs[j].sum));
        if (j + 1 < bs.size())
            best = std::min(best, Magnitude(target - bs[j + 1].sum));
        if (best == 0)
            return 0;
    }
    return best;
}

int64_t Closest(const EngineProblem& p, Span as, Span bs, int64_t half) {
    return Closest(p, as, bs, half, [](const Entry&) { return true; });
}

/// Calls found(aFrom, aTo, bFrom, bTo) for every run of equal sums in `as` and run of equal
/// sums in `bs` whose sums add up to `target`; both tables ascending by sum.
template <typename Found>
void ForMatchingRuns(const EngineProblem& p, EnginePhase phase, Span as, Span bs, int64_t target,
                     Found found) {
    size_t i = 0, j = bs.size();
    uint64_t steps = 0;
    while (i < as.size() && j > 0) {
        p.Tick(&steps, phase);
        const int64_t sum = int64_t{as[i].sum} + bs[j - 1].sum;
        if (sum < target) {
            ++i;
        } else if (sum > target) {
            --j;
        } else {
            size_t iEnd = i + 1, jBegin = j - 1;
            while (iEnd < as.size() && as[iEnd].sum == as[i].sum)
                ++iEnd;
            while (jBegin > 0 && bs[jBegin - 1].sum == bs[j - 1].sum)
                --jBegin;
            found(i, iEnd, jBegin, j);
            i = iEnd;
            j = jBegin;
        }
    }
}

/// Sorts the hits by their key and folds the hits of one key (one for each target) into one
/// that holds both targets' ranges. A stop thrown from the comparison leaves the hits
/// permuted, which is all std::sort promises and all a stopped search needs.
template <typename Hit, typename KeyOf, typename Before>
void SortAndFold(const EngineProblem& p, std::vector<Hit>* hits, KeyOf key, Before before) {
    uint64_t steps = 0;
    std::sort(hits->begin(), hits->end(), [&](const Hit& x, const Hit& y) {
        p.Tick(&steps, EnginePhase::Counting);
        return before(key(x), key(y));
    });
    size_t kept = 0;
    for (size_t h = 0; h < hits->size(); ++h) {
        Hit& hit = (*hits)[h];
        if (kept > 0 && key((*hits)[kept - 1]) == key(hit)) {
            for (size_t k = 0; k < hit.ranges.size(); ++k)
                if (hit.ranges[k].first < hit.ranges[k].second)
                    (*hits)[kept - 1].ranges[k] = hit.ranges[k];
        } else {
            (*hits)[kept++] = hit;
        }
    }
    hits->resize(kept);
}

/// All 2^count subset sums of weights[0..count), item j being bit bitOf(j), merged so that the
/// table stays sorted by `before`. Each new item is merged in with a shifted copy.
template <typename Less>
Table SubsetTable(const EngineProblem& p, const std::vector<int32_t>& weights,
                  const std::vector<uint32_t>& bits, Less before, Table* scratch) {
    const size_t size = size_t{1} << weights.size();
    Table table(size);
    Table& merged = *scratch;  // kept by the caller for the next table
    if (merged.size() < size)
        merged.resize(size);
    table[0] = {0, 0, 0};
    size_t length = 1;
    for (size_t j = 0; j < weights.size(); ++j) {
        // Merges the table with itself plus item j, made on the fly: equal keys keep the
        // table's entry first, as std::merge would.
        // A block at a time, looking at the stop flag between blocks: a pass over fresh pages
        // of a large table can take a good part of a second.
        size_t x = 0, y = 0, out = 0;
        while (x < length && y < length) {
            p.CheckStop(EnginePhase::Tables);
            // Each step takes one entry: the block ends before either side can run out.
            const size_t steps = std::min({kMergeBlock, length - x, length - y});
            for (size_t step = 0; step < steps; ++step) {  // branch-free: equal sums are random
                const Entry& from = table[y];
                const Entry with{from.sum + weights[j], from.mask | bits[j], from.size + 1u};
                const bool takeWith = before(with, table[x]);
                merged[out++] = takeWith ? with : table[x];
                y += takeWith;
                x += !takeWith;
            }
        }
        for (; y < length; ++y)
            merged[out++] = {table[y].sum + weights[j], table[y].mask | bits[j],
                             table[y].size + 1u};
        while (x < length)
            merged[out++] = table[x++];
        table.swap(merged);
        length *= 2;
    }
    table.resize(size);  // the buffer may have come from a larger table
    return table;
}

// ---- binary counter order -------------------------------------------------------------------
// Low items 1..a are the counter's low digits (item i = bit i - 1), high items a+1..n the high
// digits. A counter value is high << a | low, so walking the high half in ascending order and
// taking the smallest low mask of each high mask's matches gives the counter order.

struct BinaryTables {
    int lowItems = 0, highItems = 0;  // items 1..lowItems, lowItems+1..n
    Table low;                        // by (sum, mask)
    Table high;                       // by (sum, mask)
};

BinaryTables MakeBinaryTables(const EngineProblem& p) {
    BinaryTables tables;
    tables.lowItems = (p.n + 1) / 2;
    tables.highItems = p.n - tables.lowItems;
    const auto bySumThenMask = [](const Entry& x, const Entry& y) {
        return x.sum != y.sum ? x.sum < y.sum : x.mask < y.mask;
    };
    std::vector<int32_t> weights;
    std::vector<uint32_t> bits;
    for (int i = 1; i <= tables.lowItems; ++i) {
        weights.push_back(p.weights[i]);
        bits.push_back(1u << (i - 1));
    }
    Table scratch;
    tables.low = SubsetTable(p, weights, bits, bySumThenMask, &scratch);
    weights.clear();
    bits.clear();
    for (int j = 1; j <= tables.highItems; ++j) {
        weights.push_back(p.weights[tables.lowItems + j]);
        bits.push_back(1u << (j - 1));
    }
    tables.high = SubsetTable(p, weights, bits, bySumThenMask, &scratch);
    return tables;
}

int64_t BinaryLeastDeviation(const EngineProblem& p, const BinaryTables& tables) {
    int64_t best = kNone;
    for (const Entry& e : tables.low)
        if (e.mask != 0)  // the high half empty: the low half must not be
            best = std::min(best, Magnitude(p.half - e.sum));
    return std::min(best, Closest(p, tables.high, tables.low, p.half,
                                  [](const Entry& e) { return e.mask != 0; }));
}

int ItemsOfBinary(uint32_t low, uint32_t high, int lowItems, int* items) {
    int count = 0;
    for (int i = 0; low >> i != 0; ++i)
        if (low >> i & 1u)
            items[count++] = i + 1;
    for (int j = 0; high >> j != 0; ++j)
        if (high >> j & 1u)
            items[count++] = lowItems + j + 1;
    return count;
}

FirstFound BinaryFirst(const EngineProblem& p) {
    FirstFound found;
    const BinaryTables tables = MakeBinaryTables(p);
    found.deviation = BinaryLeastDeviation(p, tables);
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    // Every pair of a high run and a low run that meets a target offers its smallest masks:
    // the smallest counter value among them is the first solution.
    uint64_t first = UINT64_MAX;
    const auto offer = [&](uint32_t high, uint32_t low) {
        first = std::min(first, uint64_t{high} << tables.lowItems | low);
    };
    for (int k = 0; k < targetCount; ++k)
        ForMatchingRuns(
            p, EnginePhase::FirstSolution, tables.high, tables.low, targets[k],
            [&](size_t h, size_t hEnd, size_t l, size_t lEnd) {
                if (tables.high[h].mask != 0 || tables.low[l].mask != 0)
                    offer(tables.high[h].mask, tables.low[l].mask);
                else if (l + 1 < lEnd)  // not the empty subset: the next low mask, or the next high
                    offer(0, tables.low[l + 1].mask);
                else if (h + 1 < hEnd)
                    offer(tables.high[h + 1].mask, 0);
            });
    if (first != UINT64_MAX) {
        int items[64];
        const uint32_t low = static_cast<uint32_t>(first & ((uint64_t{1} << tables.lowItems) - 1));
        const uint32_t high = static_cast<uint32_t>(first >> tables.lowItems);
        found.selection.assign(items, items + ItemsOfBinary(low, high, tables.lowItems, items));
    }
    return found;
}

class BinaryAll : public BestDivisions::Method {
  public:
    BinaryAll(const EngineProblem& p, AllFound* found)
        : m_problem(p), m_tables(MakeBinaryTables(p)) {
        found->deviation = BinaryLeastDeviation(p, m_tables);
        int64_t targets[2];
        const int targetCount = Targets(p.half, found->deviation, targets);
        // The low runs that meet each high mask, then the hits in ascending high mask order.
        // Room for every hit first (one per high entry and target at most; pages are touched
        // only as hits arrive): a vector that doubles copies and touches hundreds of megabytes
        // in one step, where a stop cannot reach.
        m_hits.reserve(m_tables.high.size() * static_cast<size_t>(targetCount));
        uint64_t steps = 0;
        for (int k = 0; k < targetCount; ++k)
            ForMatchingRuns(p, EnginePhase::Counting, m_tables.high, m_tables.low, targets[k],
                            [&](size_t h, size_t hEnd, size_t l, size_t lEnd) {
                                for (; h < hEnd; ++h) {
                                    p.Tick(&steps, EnginePhase::Counting);
                                    Hit hit{m_tables.high[h].mask, m_tables.high[h].sum, {}};
                                    // the empty subset is never visited
                                    const size_t from =
                                        hit.high == 0 && m_tables.low[l].mask == 0 ? l + 1 : l;
                                    hit.ranges[k] = {from, lEnd};
                                    if (from < lEnd)
                                        m_hits.push_back(hit);
                                }
                            });
        SortAndFold(
            p, &m_hits, [](const Hit& h) { return h.high; }, std::less<uint32_t>());
        for (const Hit& hit : m_hits)
            found->count += (hit.ranges[0].second - hit.ranges[0].first) +
                            (hit.ranges[1].second - hit.ranges[1].first);
    }

    SearchStatus Emit(SolutionSink& sink) override {
        int items[64];
        uint64_t steps = 0;
        for (const Hit& hit : m_hits) {
            size_t x = hit.ranges[0].first, xEnd = hit.ranges[0].second;
            size_t y = hit.ranges[1].first, yEnd = hit.ranges[1].second;
            const int32_t highSum = hit.highSum;
            while (x < xEnd || y < yEnd) {
                m_problem.Tick(&steps, EnginePhase::Listing);
                size_t e;
                if (y == yEnd || (x < xEnd && m_tables.low[x].mask < m_tables.low[y].mask))
                    e = x++;
                else
                    e = y++;
                const int count =
                    ItemsOfBinary(m_tables.low[e].mask, hit.high, m_tables.lowItems, items);
                sink.Solution(items, count, highSum + m_tables.low[e].sum);
            }
        }
        return SearchStatus::Done;
    }

  private:
    struct Hit {
        uint32_t high;
        int32_t highSum;
        std::array<std::pair<size_t, size_t>, 2> ranges;
    };
    EngineProblem m_problem;
    BinaryTables m_tables;
    std::vector<Hit> m_hits;
};

// ---- combination order ----------------------------------------------------------------------
// Within one size, the lexicographic order of ascending item sequences is the descending order
// of the membership vectors read from item 1. The prefix items 1..a are a mask with item 1 as
// its top bit, the suffix items a+1..n one with item a+1 as its top bit: walking the prefix
// masks downwards and taking the largest suffix mask of the right size gives the walk order.

struct CombinationTables {
    int prefixItems = 0, suffixItems = 0;  // items 1..prefixItems, prefixItems+1..n
    Table prefix;
    Table suffix;
    std::vector<Span> prefixBySize;  // size-major tables: the runs of each size
    std::vector<Span> suffixBySize;
};

bool SuffixBefore(const Entry& x, const Entry& y) {
    if (x.sum != y.sum)
        return x.sum < y.sum;
    if (x.size != y.size)
        return x.size < y.size;
    return x.mask > y.mask;
}

bool SizeMajorBefore(const Entry& x, const Entry& y) {
    if (x.size != y.size)
        return x.size < y.size;
    if (x.sum != y.sum)
        return x.sum < y.sum;
    return x.mask > y.mask;
}

std::vector<Span> RunsOfEachSize(const Table& table, int largest) {
    std::vector<Span> runs(static_cast<size_t>(largest) + 1);
    for (size_t e = 0; e < table.size();) {
        size_t end = e;
        while (end < table.size() && table[end].size == table[e].size)
            ++end;
        runs[table[e].size] = Span(table.data() + e, end - e);
        e = end;
    }
    return runs;
}

/// Size-major tables (size, sum, lexicographic) for the first solution; otherwise the prefixes
/// by (sum, lexicographic) and the suffixes by (sum, size, lexicographic) for all solutions.
CombinationTables MakeCombinationTables(const EngineProblem& p, Wanted wanted) {
    const bool sizeMajor = wanted == Wanted::First;
    CombinationTables tables;
    tables.prefixItems = p.n / 2;
    tables.suffixItems = p.n - tables.prefixItems;
    const auto bySumThenLexicographic = [](const Entry& x, const Entry& y) {
        return x.sum != y.sum ? x.sum < y.sum : x.mask > y.mask;
    };
    std::vector<int32_t> weights;
    std::vector<uint32_t> bits;
    for (int i = 1; i <= tables.prefixItems; ++i) {
        weights.push_back(p.weights[i]);
        bits.push_back(1u << (tables.prefixItems - i));
    }
    Table scratch;
    tables.prefix = sizeMajor ? SubsetTable(p, weights, bits, SizeMajorBefore, &scratch)
                              : SubsetTable(p, weights, bits, bySumThenLexicographic, &scratch);
    weights.clear();
    bits.clear();
    for (int j = 1; j <= tables.suffixItems; ++j) {
        weights.push_back(p.weights[tables.prefixItems + j]);
        bits.push_back(1u << (tables.suffixItems - j));
    }
    tables.suffix =
        SubsetTable(p, weights, bits, sizeMajor ? SizeMajorBefore : SuffixBefore, &scratch);
    if (sizeMajor) {
        tables.prefixBySize = RunsOfEachSize(tables.prefix, tables.prefixItems);
        tables.suffixBySize = RunsOfEachSize(tables.suffix, tables.suffixItems);
    }
    return tables;
}

/// The least deviation of each size 0..largest (size-major tables).
std::vector<int64_t> SizeDeviations(const EngineProblem& p, const CombinationTables& tables,
                                    int largest) {
    const int64_t half = p.half;
    std::vector<int64_t> bySize(static_cast<size_t>(largest) + 1, kNone);
    // Pairs of sizes whose sums cannot come within the best deviation so far are skipped: they
    // cannot decide which size reaches the least one. The largest sizes go first, as they
    // usually come nearest to the half.
    int64_t best = kNone;
    for (int prefixSize = std::min(tables.prefixItems, largest); prefixSize >= 0; --prefixSize)
        for (int suffixSize = std::min(tables.suffixItems, largest - prefixSize); suffixSize >= 0;
             --suffixSize) {
            const Span ps = tables.prefixBySize[static_cast<size_t>(prefixSize)];
            const Span ss = tables.suffixBySize[static_cast<size_t>(suffixSize)];
            if (prefixSize + suffixSize == 0 || ps.empty() || ss.empty())
                continue;
            const int64_t lowest = int64_t{ps[0].sum} + ss[0].sum;
            const int64_t highest = int64_t{ps[ps.size() - 1].sum} + ss[ss.size() - 1].sum;
            if (best != kNone && (lowest - half > best || half - highest > best))
                continue;
            const int64_t deviation = Closest(p, ps, ss, half);
            int64_t& ofSize =
                bySize[static_cast<size_t>(prefixSize) + static_cast<size_t>(suffixSize)];
            ofSize = std::min(ofSize, deviation);
            best = std::min(best, deviation);
        }
    return bySize;
}

/// The least deviation over the sizes 1..largest (tables by sum): the prefixes that are
/// neither empty nor full with any suffix, and the empty and the full prefix with suffixes of
/// a size that keeps the whole within 1..largest.
int64_t LeastDeviationOfAllSizes(const EngineProblem& p, const CombinationTables& tables,
                                 int largest) {
    const int64_t half = p.half;
    const uint32_t full = (1u << tables.prefixItems) - 1;
    int64_t best = Closest(p, tables.prefix, tables.suffix, half,
                           [&](const Entry& e) { return e.mask != 0 && e.mask != full; });
    uint64_t steps = 0;
    for (const Entry& pre : tables.prefix) {
        if (pre.mask != 0 && pre.mask != full)
            continue;
        for (const Entry& suf : tables.suffix) {
            p.Tick(&steps, EnginePhase::Deviation);
            const int size = static_cast<int>(pre.size + suf.size);
            if (size >= 1 && size <= largest)
                best = std::min(best, Magnitude(half - pre.sum - suf.sum));
        }
    }
    return best;
}

/// The part of a run of equal sums in the suffix table whose entries have the given size.
std::pair<size_t, size_t> OfSize(const CombinationTables& tables, std::pair<size_t, size_t> block,
                                 int size) {
    const auto begin = tables.suffix.begin();
    const auto below = [](const Entry& e, int s) { return e.size < s; };
    const auto above = [](int s, const Entry& e) { return s < e.size; };
    const auto first = std::lower_bound(begin + static_cast<ptrdiff_t>(block.first),
                                        begin + static_cast<ptrdiff_t>(block.second), size, below);
    const auto last =
        std::upper_bound(first, begin + static_cast<ptrdiff_t>(block.second), size, above);
    return {static_cast<size_t>(first - begin), static_cast<size_t>(last - begin)};
}

int ItemsOfCombination(uint32_t prefix, uint32_t suffix, int prefixItems, int suffixItems,
                       int* items) {
    int count = 0;
    for (int i = 1; i <= prefixItems; ++i)
        if (prefix >> (prefixItems - i) & 1u)
            items[count++] = i;
    for (int j = 1; j <= suffixItems; ++j)
        if (suffix >> (suffixItems - j) & 1u)
            items[count++] = prefixItems + j;
    return count;
}

FirstFound CombinationFirst(const EngineProblem& p) {
    FirstFound found;
    const CombinationTables tables = MakeCombinationTables(p, Wanted::First);
    const std::vector<int64_t> bySize = SizeDeviations(p, tables, p.LargestSize(Wanted::First));
    found.deviation = *std::min_element(bySize.begin(), bySize.end());
    const int size =
        static_cast<int>(std::find(bySize.begin(), bySize.end(), found.deviation) - bySize.begin());
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    // Each pair of matching runs offers its lexicographically first masks (the runs' first
    // entries); the largest prefix mask, then the largest suffix mask, comes first.
    bool any = false;
    uint32_t bestPrefix = 0, bestSuffix = 0;
    for (int q = 0; q <= tables.suffixItems; ++q) {
        const int pSize = size - q;
        if (pSize < 0 || pSize > tables.prefixItems)
            continue;
        const Span prefixes = tables.prefixBySize[static_cast<size_t>(pSize)];
        const Span suffixes = tables.suffixBySize[static_cast<size_t>(q)];
        for (int k = 0; k < targetCount; ++k)
            ForMatchingRuns(
                p, EnginePhase::FirstSolution, prefixes, suffixes, targets[k],
                [&](size_t x, size_t, size_t y, size_t) {
                    const uint32_t pm = prefixes[x].mask, sm = suffixes[y].mask;
                    if (!any || pm > bestPrefix || (pm == bestPrefix && sm > bestSuffix)) {
                        any = true;
                        bestPrefix = pm;
                        bestSuffix = sm;
                    }
                });
    }
    if (any) {
        int items[64];
        found.selection.assign(
            items, items + ItemsOfCombination(bestPrefix, bestSuffix, tables.prefixItems,
                                              tables.suffixItems, items));
    }
    return found;
}

class CombinationAll : public BestDivisions::Method {
  public:
    CombinationAll(const EngineProblem& p, AllFound* found)
        : m_problem(p),
          m_tables(MakeCombinationTables(p, Wanted::All)),
          m_largest(p.LargestSize(Wanted::All)) {
        found->deviation = LeastDeviationOfAllSizes(p, m_tables, m_largest);
        int64_t targets[2];
        const int targetCount = Targets(p.half, found->deviation, targets);
        // The run of suffixes (all sizes) that meets each prefix mask, then the hits in the
        // prefix masks' lexicographic order.
        // Room for every hit first, as in the binary order.
        m_hits.reserve(m_tables.prefix.size() * static_cast<size_t>(targetCount));
        uint64_t steps = 0;
        for (int k = 0; k < targetCount; ++k)
            ForMatchingRuns(p, EnginePhase::Counting, m_tables.prefix, m_tables.suffix, targets[k],
                            [&](size_t x, size_t xEnd, size_t y, size_t yEnd) {
                                for (; x < xEnd; ++x) {
                                    p.Tick(&steps, EnginePhase::Counting);
                                    Hit hit{m_tables.prefix[x].mask,
                                            m_tables.prefix[x].sum,
                                            static_cast<int>(m_tables.prefix[x].size),
                                            {}};
                                    hit.ranges[k] = {y, yEnd};
                                    m_hits.push_back(hit);
                                }
                            });
        SortAndFold(
            p, &m_hits, [](const Hit& h) { return h.prefix; }, std::greater<uint32_t>());
        // Sizes 1..largest in all: the suffix part takes 1 - p .. largest - p items.
        for (const Hit& hit : m_hits)
            for (const auto& block : hit.ranges) {
                p.Tick(&steps, EnginePhase::Counting);
                const int fromSize = std::max(0, 1 - hit.size);
                const int toSize = m_largest - hit.size;
                if (toSize < fromSize || block.first == block.second)
                    continue;
                const size_t from = OfSize(m_tables, block, fromSize).first;
                const size_t to = OfSize(m_tables, block, toSize).second;
                if (from < to)
                    found->count += to - from;
            }
    }

    SearchStatus Emit(SolutionSink& sink) override {
        int items[64];
        uint64_t steps = 0;
        for (int size = 1; size <= m_largest; ++size) {
            for (const Hit& hit : m_hits) {
                m_problem.Tick(&steps, EnginePhase::Listing);
                const int q = size - hit.size;
                if (q < 0 || q > m_tables.suffixItems)
                    continue;
                const auto first = OfSize(m_tables, hit.ranges[0], q);
                const auto second = OfSize(m_tables, hit.ranges[1], q);
                size_t x = first.first, xEnd = first.second;
                size_t y = second.first, yEnd = second.second;
                const int32_t prefixSum = hit.prefixSum;
                while (x < xEnd || y < yEnd) {
                    m_problem.Tick(&steps, EnginePhase::Listing);
                    size_t e;
                    if (y == yEnd ||
                        (x < xEnd && m_tables.suffix[x].mask > m_tables.suffix[y].mask))
                        e = x++;
                    else
                        e = y++;
                    const int count =
                        ItemsOfCombination(hit.prefix, m_tables.suffix[e].mask,
                                           m_tables.prefixItems, m_tables.suffixItems, items);
                    sink.Solution(items, count, prefixSum + m_tables.suffix[e].sum);
                }
            }
        }
        return SearchStatus::Done;
    }

  private:
    struct Hit {
        uint32_t prefix;
        int32_t prefixSum;
        int size;
        std::array<std::pair<size_t, size_t>, 2> ranges;
    };
    EngineProblem m_problem;
    CombinationTables m_tables;
    int m_largest;
    std::vector<Hit> m_hits;
};

void RequireHalfTableSize(const EngineProblem& p) {
    if (p.n > kWideHalfTableItems)
        throw std::invalid_argument("half tables take at most 48 items");
}

}  // namespace
}  // namespace half_tables

FirstFound HalfTablesFirst(const EngineProblem& p) {
    half_tables::RequireHalfTableSize(p);
    return p.order == WalkOrder::Binary ? half_tables::BinaryFirst(p)
                                        : half_tables::CombinationFirst(p);
}

AllFound HalfTablesAll(const EngineProblem& p) {
    half_tables::RequireHalfTableSize(p);
    AllFound found;
    if (p.order == WalkOrder::Binary)
        found.method = std::make_unique<half_tables::BinaryAll>(p, &found);
    else
        found.method = std::make_unique<half_tables::CombinationAll>(p, &found);
    return found;
}
