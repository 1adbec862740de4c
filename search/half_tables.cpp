// Half tables: the items split into a low and a high half; all subset sums of each half in
// tables sorted so that equal sums keep walk order. Up to kHalfTableItems items (2^22 entries
// a half).

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "search/engine_methods.h"

namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
/// Look at the stop flag once per this many steps of a loop.
constexpr uint32_t kStopStride = 1u << 12;

int Popcount(uint32_t mask) {
#if defined(__GNUC__)
    return __builtin_popcount(mask);
#else
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
#endif
}

struct Entry {
    int32_t sum;
    uint32_t mask;
};

/// The least |half - a - b| over a in as, b in bs, both ascending; kNone when one is empty.
int64_t Closest(const std::vector<int32_t>& as, const std::vector<int32_t>& bs, int64_t half) {
    if (as.empty() || bs.empty())
        return kNone;
    int64_t best = kNone;
    size_t j = bs.size() - 1;
    for (int32_t a : as) {
        const int64_t target = half - a;  // falls as a rises
        while (j > 0 && bs[j] > target)
            --j;
        best = std::min(best, Magnitude(target - bs[j]));
        if (j + 1 < bs.size())
            best = std::min(best, Magnitude(target - bs[j + 1]));
        if (best == 0)
            return 0;
    }
    return best;
}

/// The targets a best subset's sum can have: half - d and half + d (one when d is 0).
int Targets(int64_t half, int64_t deviation, int64_t* targets) {
    targets[0] = half - deviation;
    targets[1] = half + deviation;
    return deviation == 0 ? 1 : 2;
}

/// All 2^count subset sums of weights[0..count), item j being bit bitOf(j), merged so that the
/// table stays sorted by `before`. Each new item is merged in with a shifted copy.
template <typename Less>
std::vector<Entry> SubsetTable(const std::vector<int32_t>& weights,
                               const std::vector<uint32_t>& bits, Less before) {
    std::vector<Entry> table{{0, 0}};
    std::vector<Entry> shifted, merged;
    table.reserve(size_t{1} << weights.size());
    for (size_t j = 0; j < weights.size(); ++j) {
        shifted.resize(table.size());
        for (size_t e = 0; e < table.size(); ++e)
            shifted[e] = {table[e].sum + weights[j], table[e].mask | bits[j]};
        merged.resize(table.size() * 2);
        std::merge(table.begin(), table.end(), shifted.begin(), shifted.end(), merged.begin(),
                   before);
        table.swap(merged);
    }
    return table;
}

// ---- binary counter order -------------------------------------------------------------------
// Low items 1..a are the counter's low digits (item i = bit i - 1), high items a+1..n the high
// digits. A counter value is high << a | low, so walking the high half in ascending order and
// taking the smallest low mask of each high mask's matches gives the counter order.

struct BinaryTables {
    int a = 0, b = 0;
    std::vector<Entry> low;           // by (sum, mask)
    std::vector<int32_t> highSum;     // by high mask
    std::vector<int32_t> highSorted;  // sums of the non-empty high masks, ascending
};

BinaryTables MakeBinaryTables(const EngineProblem& p) {
    BinaryTables t;
    t.a = (p.n + 1) / 2;
    t.b = p.n - t.a;
    const auto bySumThenMask = [](const Entry& x, const Entry& y) {
        return x.sum != y.sum ? x.sum < y.sum : x.mask < y.mask;
    };
    std::vector<int32_t> weights;
    std::vector<uint32_t> bits;
    for (int i = 1; i <= t.a; ++i) {
        weights.push_back(p.weights[i]);
        bits.push_back(1u << (i - 1));
    }
    t.low = SubsetTable(weights, bits, bySumThenMask);
    weights.clear();
    bits.clear();
    for (int j = 1; j <= t.b; ++j) {
        weights.push_back(p.weights[t.a + j]);
        bits.push_back(1u << (j - 1));
    }
    const std::vector<Entry> high = SubsetTable(weights, bits, bySumThenMask);
    for (const Entry& e : high)
        if (e.mask != 0)
            t.highSorted.push_back(e.sum);
    t.highSum.assign(size_t{1} << t.b, 0);
    for (const Entry& e : high)
        t.highSum[e.mask] = e.sum;
    return t;
}

int64_t BinaryLeastDeviation(const BinaryTables& t, int64_t half) {
    int64_t best = kNone;
    std::vector<int32_t> lowSums;
    lowSums.reserve(t.low.size());
    for (const Entry& e : t.low) {
        lowSums.push_back(e.sum);
        if (e.mask != 0)  // the high half empty: the low half must not be
            best = std::min(best, Magnitude(half - e.sum));
    }
    return std::min(best, Closest(t.highSorted, lowSums, half));
}

/// The low entries with the given sum, in ascending mask order; the empty low mask left out
/// when the high mask is empty too.
std::pair<size_t, size_t> LowMatches(const BinaryTables& t, int64_t sum, uint32_t high) {
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return {0, 0};
    const auto below = [](const Entry& e, int64_t s) { return e.sum < s; };
    const auto above = [](int64_t s, const Entry& e) { return s < e.sum; };
    const auto first = std::lower_bound(t.low.begin(), t.low.end(), sum, below);
    const auto last = std::upper_bound(first, t.low.end(), sum, above);
    size_t from = static_cast<size_t>(first - t.low.begin());
    const size_t to = static_cast<size_t>(last - t.low.begin());
    if (high == 0 && from < to && t.low[from].mask == 0)
        ++from;
    return {from, to};
}

int ItemsOfBinary(uint32_t low, uint32_t high, int a, int* items) {
    int count = 0;
    for (int i = 0; low >> i != 0; ++i)
        if (low >> i & 1u)
            items[count++] = i + 1;
    for (int j = 0; high >> j != 0; ++j)
        if (high >> j & 1u)
            items[count++] = a + j + 1;
    return count;
}

FirstFound BinaryFirst(const EngineProblem& p) {
    FirstFound found;
    const BinaryTables t = MakeBinaryTables(p);
    found.deviation = BinaryLeastDeviation(t, p.half);
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    for (uint32_t high = 0; high < t.highSum.size(); ++high) {
        if (high % kStopStride == 0 && p.Stopped()) {
            found.status = SearchStatus::Stopped;
            return found;
        }
        bool matched = false;
        uint32_t lowMask = 0;
        for (int k = 0; k < targetCount; ++k) {
            const auto range = LowMatches(t, targets[k] - t.highSum[high], high);
            if (range.first < range.second && (!matched || t.low[range.first].mask < lowMask)) {
                matched = true;
                lowMask = t.low[range.first].mask;
            }
        }
        if (matched) {
            int items[64];
            found.selection.assign(items, items + ItemsOfBinary(lowMask, high, t.a, items));
            return found;
        }
    }
    return found;
}

class BinaryAll : public BestDivisions::Method {
  public:
    BinaryAll(const EngineProblem& p, AllFound* found) : m_problem(p), m_t(MakeBinaryTables(p)) {
        found->deviation = BinaryLeastDeviation(m_t, p.half);
        int64_t targets[2];
        const int targetCount = Targets(p.half, found->deviation, targets);
        for (uint32_t high = 0; high < m_t.highSum.size(); ++high) {
            if (high % kStopStride == 0 && p.Stopped()) {
                found->status = SearchStatus::Stopped;
                return;
            }
            Hit hit{high, {{0, 0}, {0, 0}}};
            for (int k = 0; k < targetCount; ++k)
                hit.ranges[k] = LowMatches(m_t, targets[k] - m_t.highSum[high], high);
            const uint64_t count = (hit.ranges[0].second - hit.ranges[0].first) +
                                   (hit.ranges[1].second - hit.ranges[1].first);
            if (count > 0) {
                m_hits.push_back(hit);
                found->count += count;
            }
        }
    }

    SearchStatus Emit(SolutionSink& sink) override {
        int items[64];
        uint64_t steps = 0;
        for (const Hit& hit : m_hits) {
            auto [x, xEnd] = hit.ranges[0];
            auto [y, yEnd] = hit.ranges[1];
            const int32_t highSum = m_t.highSum[hit.high];
            while (x < xEnd || y < yEnd) {
                if (++steps % kStopStride == 0 && m_problem.Stopped())
                    return SearchStatus::Stopped;
                size_t e;
                if (y == yEnd || (x < xEnd && m_t.low[x].mask < m_t.low[y].mask))
                    e = x++;
                else
                    e = y++;
                const int count = ItemsOfBinary(m_t.low[e].mask, hit.high, m_t.a, items);
                sink.Solution(items, count, highSum + m_t.low[e].sum);
            }
        }
        return SearchStatus::Done;
    }

  private:
    struct Hit {
        uint32_t high;
        std::pair<size_t, size_t> ranges[2];
    };
    EngineProblem m_problem;
    BinaryTables m_t;
    std::vector<Hit> m_hits;
};

// ---- combination order ----------------------------------------------------------------------
// Within one size, the lexicographic order of ascending item sequences is the descending order
// of the membership vectors read from item 1. The prefix items 1..a are a mask with item 1 as
// its top bit, the suffix items a+1..n one with item a+1 as its top bit: walking the prefix
// masks downwards and taking the largest suffix mask of the right size gives the walk order.

struct SuffixEntry {
    int32_t sum;
    int32_t size;
    uint32_t mask;
};

struct CombinationTables {
    int a = 0, b = 0;
    std::vector<int32_t> prefixSum;                // by prefix mask
    std::vector<SuffixEntry> suffix;               // by (sum, size, mask descending)
    std::vector<std::vector<int32_t>> prefixSums;  // by size, ascending
    std::vector<std::vector<int32_t>> suffixSums;  // by size, ascending
};

bool SuffixBefore(const SuffixEntry& x, const SuffixEntry& y) {
    if (x.sum != y.sum)
        return x.sum < y.sum;
    if (x.size != y.size)
        return x.size < y.size;
    return x.mask > y.mask;
}

CombinationTables MakeCombinationTables(const EngineProblem& p) {
    CombinationTables t;
    t.a = p.n / 2;
    t.b = p.n - t.a;
    const auto bySum = [](const Entry& x, const Entry& y) { return x.sum < y.sum; };
    std::vector<int32_t> weights;
    std::vector<uint32_t> bits;
    for (int i = 1; i <= t.a; ++i) {
        weights.push_back(p.weights[i]);
        bits.push_back(1u << (t.a - i));
    }
    t.prefixSums.resize(static_cast<size_t>(t.a) + 1);
    t.prefixSum.assign(size_t{1} << t.a, 0);
    for (const Entry& e : SubsetTable(weights, bits, bySum)) {
        t.prefixSum[e.mask] = e.sum;
        t.prefixSums[static_cast<size_t>(Popcount(e.mask))].push_back(e.sum);
    }
    weights.clear();
    bits.clear();
    for (int j = t.b; j >= 1; --j) {  // item a+1 last, as the top bit
        weights.push_back(p.weights[t.a + j]);
        bits.push_back(1u << (t.b - j));
    }
    const auto suffixBefore = [](const Entry& x, const Entry& y) {
        return SuffixBefore({x.sum, Popcount(x.mask), x.mask}, {y.sum, Popcount(y.mask), y.mask});
    };
    t.suffixSums.resize(static_cast<size_t>(t.b) + 1);
    for (const Entry& e : SubsetTable(weights, bits, suffixBefore)) {
        const int size = Popcount(e.mask);
        t.suffix.push_back({e.sum, size, e.mask});
        t.suffixSums[static_cast<size_t>(size)].push_back(e.sum);
    }
    return t;
}

/// The least deviation of each size 0..largest.
std::vector<int64_t> SizeDeviations(const CombinationTables& t, int largest, int64_t half) {
    std::vector<int64_t> bySize(static_cast<size_t>(largest) + 1, kNone);
    for (int p = 0; p <= t.a && p <= largest; ++p)
        for (int q = 0; q <= t.b && p + q <= largest; ++q) {
            if (p + q == 0)
                continue;
            int64_t& d = bySize[static_cast<size_t>(p + q)];
            d = std::min(d, Closest(t.prefixSums[static_cast<size_t>(p)],
                                    t.suffixSums[static_cast<size_t>(q)], half));
        }
    return bySize;
}

/// The suffix entries with the given sum (all sizes, by size then lexicographically).
std::pair<size_t, size_t> SuffixMatches(const CombinationTables& t, int64_t sum) {
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        return {0, 0};
    const auto below = [](const SuffixEntry& e, int64_t s) { return e.sum < s; };
    const auto above = [](int64_t s, const SuffixEntry& e) { return s < e.sum; };
    const auto first = std::lower_bound(t.suffix.begin(), t.suffix.end(), sum, below);
    const auto last = std::upper_bound(first, t.suffix.end(), sum, above);
    return {static_cast<size_t>(first - t.suffix.begin()),
            static_cast<size_t>(last - t.suffix.begin())};
}

/// The part of a block of equal sums whose entries have the given size.
std::pair<size_t, size_t> OfSize(const CombinationTables& t, std::pair<size_t, size_t> block,
                                 int size) {
    const auto begin = t.suffix.begin();
    const auto below = [](const SuffixEntry& e, int s) { return e.size < s; };
    const auto above = [](int s, const SuffixEntry& e) { return s < e.size; };
    const auto first = std::lower_bound(begin + static_cast<ptrdiff_t>(block.first),
                                        begin + static_cast<ptrdiff_t>(block.second), size, below);
    const auto last =
        std::upper_bound(first, begin + static_cast<ptrdiff_t>(block.second), size, above);
    return {static_cast<size_t>(first - begin), static_cast<size_t>(last - begin)};
}

int ItemsOfCombination(uint32_t prefix, uint32_t suffix, int a, int b, int* items) {
    int count = 0;
    for (int i = 1; i <= a; ++i)
        if (prefix >> (a - i) & 1u)
            items[count++] = i;
    for (int j = 1; j <= b; ++j)
        if (suffix >> (b - j) & 1u)
            items[count++] = a + j;
    return count;
}

FirstFound CombinationFirst(const EngineProblem& p) {
    FirstFound found;
    const CombinationTables t = MakeCombinationTables(p);
    const std::vector<int64_t> bySize = SizeDeviations(t, p.LargestSize(false), p.half);
    found.deviation = *std::min_element(bySize.begin(), bySize.end());
    const int size =
        static_cast<int>(std::find(bySize.begin(), bySize.end(), found.deviation) - bySize.begin());
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    for (uint32_t prefix = static_cast<uint32_t>(t.prefixSum.size()); prefix-- > 0;) {
        if (prefix % kStopStride == 0 && p.Stopped()) {
            found.status = SearchStatus::Stopped;
            return found;
        }
        const int q = size - Popcount(prefix);
        if (q < 0 || q > t.b)
            continue;
        bool matched = false;
        uint32_t suffixMask = 0;
        for (int k = 0; k < targetCount; ++k) {
            const auto range = OfSize(t, SuffixMatches(t, targets[k] - t.prefixSum[prefix]), q);
            if (range.first < range.second &&
                (!matched || t.suffix[range.first].mask > suffixMask)) {
                matched = true;
                suffixMask = t.suffix[range.first].mask;
            }
        }
        if (matched) {
            int items[64];
            found.selection.assign(items,
                                   items + ItemsOfCombination(prefix, suffixMask, t.a, t.b, items));
            return found;
        }
    }
    return found;
}

class CombinationAll : public BestDivisions::Method {
  public:
    CombinationAll(const EngineProblem& p, AllFound* found)
        : m_problem(p), m_t(MakeCombinationTables(p)), m_largest(p.LargestSize(true)) {
        const std::vector<int64_t> bySize = SizeDeviations(m_t, m_largest, p.half);
        found->deviation = *std::min_element(bySize.begin(), bySize.end());
        int64_t targets[2];
        const int targetCount = Targets(p.half, found->deviation, targets);
        for (uint32_t prefix = static_cast<uint32_t>(m_t.prefixSum.size()); prefix-- > 0;) {
            if (prefix % kStopStride == 0 && p.Stopped()) {
                found->status = SearchStatus::Stopped;
                return;
            }
            Hit hit{prefix, Popcount(prefix), {{0, 0}, {0, 0}}};
            uint64_t count = 0;
            for (int k = 0; k < targetCount; ++k) {
                hit.blocks[k] = SuffixMatches(m_t, targets[k] - m_t.prefixSum[prefix]);
                // sizes 1..largest in all: the suffix part takes 1 - p .. largest - p items
                const int fromSize = std::max(0, 1 - hit.size);
                const int toSize = m_largest - hit.size;
                if (toSize < fromSize)
                    continue;
                const auto from = OfSize(m_t, hit.blocks[k], fromSize).first;
                const auto to = OfSize(m_t, hit.blocks[k], toSize).second;
                if (from < to)
                    count += to - from;
            }
            if (count > 0) {
                m_hits.push_back(hit);
                found->count += count;
            }
        }
    }

    SearchStatus Emit(SolutionSink& sink) override {
        int items[64];
        uint64_t steps = 0;
        for (int size = 1; size <= m_largest; ++size) {
            for (const Hit& hit : m_hits) {
                if (++steps % kStopStride == 0 && m_problem.Stopped())
                    return SearchStatus::Stopped;
                const int q = size - hit.size;
                if (q < 0 || q > m_t.b)
                    continue;
                auto [x, xEnd] = OfSize(m_t, hit.blocks[0], q);
                auto [y, yEnd] = OfSize(m_t, hit.blocks[1], q);
                const int32_t prefixSum = m_t.prefixSum[hit.prefix];
                while (x < xEnd || y < yEnd) {
                    if (++steps % kStopStride == 0 && m_problem.Stopped())
                        return SearchStatus::Stopped;
                    size_t e;
                    if (y == yEnd || (x < xEnd && m_t.suffix[x].mask > m_t.suffix[y].mask))
                        e = x++;
                    else
                        e = y++;
                    const int count =
                        ItemsOfCombination(hit.prefix, m_t.suffix[e].mask, m_t.a, m_t.b, items);
                    sink.Solution(items, count, prefixSum + m_t.suffix[e].sum);
                }
            }
        }
        return SearchStatus::Done;
    }

  private:
    struct Hit {
        uint32_t prefix;
        int size;
        std::pair<size_t, size_t> blocks[2];
    };
    EngineProblem m_problem;
    CombinationTables m_t;
    int m_largest;
    std::vector<Hit> m_hits;
};

void RequireHalfTableSize(const EngineProblem& p) {
    if (p.n > kHalfTableItems)
        throw std::invalid_argument("half tables take at most 44 items");
}

}  // namespace

FirstFound HalfTablesFirst(const EngineProblem& p) {
    RequireHalfTableSize(p);
    return p.order == WalkOrder::Binary ? BinaryFirst(p) : CombinationFirst(p);
}

AllFound HalfTablesAll(const EngineProblem& p) {
    RequireHalfTableSize(p);
    AllFound found;
    if (p.order == WalkOrder::Binary)
        found.method = std::make_unique<BinaryAll>(p, &found);
    else
        found.method = std::make_unique<CombinationAll>(p, &found);
    return found;
}
