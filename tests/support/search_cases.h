#pragma once

// What the two-pile engine's tests share: problems made from masses, the engine run in each
// method and order, the literal walks' answers and plain programmes to compare with.

#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <vector>
#include "search/engine.h"
#include "search/shared/steps.h"
#include "tests/support/literal_walks.h"
#include "tests/support/load_shapes.h"

namespace search_cases {

/// Keeps what an all-solutions file would hold: the solutions since the last improvement.
struct RecordingSink : SolutionSink {
    struct Solution {
        std::vector<int> items;
        int32_t sum;
        bool operator==(const Solution& o) const { return items == o.items && sum == o.sum; }
    };
    void Better(int32_t) override { solutions.clear(); }
    void Solution(const int* items, int count, int32_t sum) override {
        solutions.push_back({std::vector<int>(items, items + count), sum});
    }
    std::vector<struct Solution> solutions;
};

struct Problem {
    std::array<int32_t, 101> weights{};  // 1-based
    int n = 0;
    int32_t half = 0;
    int32_t total = 0;
};

inline Problem MakeProblem(std::vector<int32_t> w) {
    Problem p;
    p.n = static_cast<int>(w.size());
    int32_t total = 0;
    for (int i = 0; i < p.n; ++i)
        total += p.weights[static_cast<size_t>(i + 1)] = w[static_cast<size_t>(i)];
    p.total = total;
    // ties to even, as the loading computes it
    const int32_t down = total / 2;
    p.half = total % 2 == 0 ? down : (down % 2 == 0 ? down : down + (total > 0 ? 1 : -1));
    return p;
}

inline std::vector<int32_t> Scaled(std::initializer_list<int> kilograms) {
    std::vector<int32_t> w;
    for (int kg : kilograms)
        w.push_back(kg * 10000);
    return w;
}

inline int64_t Magnitude(int64_t v) {
    return v < 0 ? -v : v;
}

inline constexpr EngineMethod kMethods[] = {EngineMethod::Bound, EngineMethod::HalfTables,
                                            EngineMethod::SumTables};

inline const char* MethodName(EngineMethod method) {
    switch (method) {
        case EngineMethod::Bound:
            return "lower bound";
        case EngineMethod::HalfTables:
            return "half tables";
        case EngineMethod::SumTables:
            return "sum tables";
        default:
            return "automatic";
    }
}

inline OneSolution EngineOne(WalkOrder order, const Problem& p, EngineMethod method,
                             const StopFlag* stop = nullptr) {
    EngineOptions options;
    options.method = method;
    options.stop = stop;
    return FindFirstBest(order, p.weights.data(), p.n, p.half, options);
}

struct AllRun {
    SearchStatus status;
    int32_t best;
    uint64_t count;
    decltype(RecordingSink::solutions) solutions;
    uint64_t memoryNeeded;
};

inline AllRun EngineAll(WalkOrder order, const Problem& p, EngineMethod method) {
    EngineOptions options;
    options.method = method;
    BestDivisions divisions(order, p.weights.data(), p.n, p.half, options);
    RecordingSink sink;
    const SearchStatus status = divisions.Emit(sink);
    return {status, divisions.BestDeviation(), divisions.Count(), sink.solutions,
            divisions.MemoryNeeded()};
}

struct Example {
    const char* name;
    std::vector<int32_t> weights;
    std::vector<int> oneBinary;
    std::vector<int> oneCombination;
    int32_t binaryDeviation;
    int32_t combinationDeviation;
};

inline std::vector<int32_t> RandomWeights(std::mt19937& random, int n, int kind) {
    std::vector<int32_t> w;
    for (int i = 0; i < n; ++i) {
        switch (kind) {
            case 0:  // task scale: 0.001 to 900 kg with three decimals
                w.push_back(static_cast<int32_t>(10 * (1 + random() % 900000)));
                break;
            case 1:  // four decimals, odd totals likely
                w.push_back(static_cast<int32_t>(1 + random() % 40));
                break;
            case 2:  // zeros and duplicates
                w.push_back(static_cast<int32_t>(10 * (random() % 4)));
                break;
            case 3:  // negative and positive
                w.push_back(static_cast<int32_t>(random() % 200) - 100);
                break;
            case 4:  // all equal
                w.push_back(70000);
                break;
            default:  // small whole kilograms: exact halvings early and many ties
                w.push_back(static_cast<int32_t>(10000 * (1 + random() % 9)));
                break;
        }
    }
    return w;
}

/// Sum tables are for many items with few distinct sums: on small sets with large masses they
/// may need more than the memory limit, and then must say so.
inline bool Answered(SearchStatus status, uint64_t memoryNeeded) {
    if (status == SearchStatus::TooLarge) {
        EXPECT_GT(memoryNeeded, kEngineMemoryLimit);
    }
    return status != SearchStatus::TooLarge;
}

inline void ExpectSameAsLiteralWalks(const Problem& p, bool sumTablesToo = true) {
    const int32_t* w = p.weights.data();
    const WalkResult literalBinary = LiteralOneBinary(w, p.n, p.half);
    const WalkResult literalCombination = LiteralOneCombination(w, p.n, p.half);
    RecordingSink literalAllBinary, literalAllCombination;
    const int32_t bestBinary = LiteralAllBinary(w, p.n, p.half, literalAllBinary);
    const int32_t bestCombination = LiteralAllCombination(w, p.n, p.half, literalAllCombination);
    for (EngineMethod method : kMethods) {
        if (method == EngineMethod::SumTables && !sumTablesToo)
            continue;
        SCOPED_TRACE(MethodName(method));
        const OneSolution binary = EngineOne(WalkOrder::Binary, p, method);
        ASSERT_EQ(binary.result.selection, literalBinary.selection);
        ASSERT_EQ(binary.result.bestDeviation, literalBinary.bestDeviation);
        const OneSolution combination = EngineOne(WalkOrder::Combination, p, method);
        ASSERT_EQ(combination.result.selection, literalCombination.selection);
        ASSERT_EQ(combination.result.bestDeviation, literalCombination.bestDeviation);
        const AllRun allBinary = EngineAll(WalkOrder::Binary, p, method);
        if (!Answered(allBinary.status, allBinary.memoryNeeded))
            continue;
        ASSERT_EQ(allBinary.best, bestBinary);
        ASSERT_EQ(allBinary.solutions, literalAllBinary.solutions);
        ASSERT_EQ(allBinary.count, literalAllBinary.solutions.size());
        const AllRun allCombination = EngineAll(WalkOrder::Combination, p, method);
        if (!Answered(allCombination.status, allCombination.memoryNeeded))
            continue;
        ASSERT_EQ(allCombination.best, bestCombination);
        ASSERT_EQ(allCombination.solutions, literalAllCombination.solutions);
        ASSERT_EQ(allCombination.count, literalAllCombination.solutions.size());
    }
}

/// Runs a one-solution search with the lower-bound method; *settled says whether it answered
/// itself: the table methods it falls back on build tables (the search looks at the stop flag
/// once in that phase before it starts, whatever the method).
inline OneSolution BoundOne(WalkOrder order, const Problem& p, bool* settled) {
    int tablePhases = 0;
    EngineOptions options;
    options.method = EngineMethod::Bound;
    options.watch = [&](EnginePhase phase) { tablePhases += phase == EnginePhase::Tables; };
    OneSolution found = FindFirstBest(order, p.weights.data(), p.n, p.half, options);
    *settled = tablePhases <= 1;
    return found;
}

// ---- beyond the literal walks' reach -------------------------------------------------------
// A plain reference of the rules, written with sets: the least deviation, the first subset by
// the smallest counter value and by (size, lexicographic order), and the number of solutions.

struct Reference {
    int64_t binaryDeviation = 0;
    std::vector<int> binaryFirst;
    uint64_t binaryCount = 0;
    int64_t combinationDeviation = 0;
    std::vector<int> combinationFirst;
};

/// The counter value's order: compare from the highest item down.
inline bool CounterBefore(std::vector<int> a, std::vector<int> b) {
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    return a < b;
}

/// For non-negative masses; sums are counted in units of the masses' common factor.
inline Reference ReferenceOf(const Problem& p) {
    const int n = p.n;
    int64_t unit = 0, total = 0;
    for (int i = 1; i <= n; ++i)
        unit = std::gcd(unit, int64_t{p.weights[static_cast<size_t>(i)]});
    std::vector<int64_t> w(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
        total += w[size_t(i)] = p.weights[static_cast<size_t>(i)] / unit;
    const size_t sums = static_cast<size_t>(total) + 1;
    const auto has = [&](const std::vector<uint8_t>& set, int64_t s) {
        return s >= 0 && s < int64_t(sums) && set[size_t(s)] != 0;
    };
    const auto deviation = [&](int64_t s) { return Magnitude(p.half - s * unit); };
    Reference r;

    // prefix[i][s]: a non-empty subset of items 1..i sums to s; ways[s]: how many subsets do
    std::vector<std::vector<uint8_t>> prefix(size_t(n) + 1, std::vector<uint8_t>(sums));
    std::vector<uint64_t> ways(sums);
    ways[0] = 1;
    for (int i = 1; i <= n; ++i) {
        const int64_t wi = w[size_t(i)];
        prefix[size_t(i)] = prefix[size_t(i - 1)];
        prefix[size_t(i)][size_t(wi)] = 1;
        for (int64_t s = total; s >= wi; --s) {
            if (prefix[size_t(i - 1)][size_t(s - wi)])
                prefix[size_t(i)][size_t(s)] = 1;
            ways[size_t(s)] += ways[size_t(s - wi)];
        }
    }
    r.binaryDeviation = INT64_MAX;
    for (int64_t s = 0; s <= total; ++s)
        if (prefix[size_t(n)][size_t(s)])
            r.binaryDeviation = std::min(r.binaryDeviation, deviation(s));
    std::vector<std::vector<int>> candidates;
    for (int64_t s = 0; s <= total; ++s) {
        if (!prefix[size_t(n)][size_t(s)] || deviation(s) != r.binaryDeviation)
            continue;
        r.binaryCount += ways[size_t(s)] - (s == 0 ? 1 : 0);
        std::vector<int> chosen;  // leave each item out, from n down, while the rest can do
        int64_t rest = s;
        for (int i = n; i >= 1 && !(rest == 0 && !chosen.empty()); --i)
            if (!has(prefix[size_t(i - 1)], rest)) {
                chosen.insert(chosen.begin(), i);
                rest -= w[size_t(i)];
            }
        candidates.push_back(chosen);
    }
    // the smaller counter value: compare the item lists from the top
    r.binaryFirst = *std::min_element(candidates.begin(), candidates.end(), CounterBefore);

    // suffix[i][k][s]: k items of i..n sum to s
    const int sizes = n / 2;
    std::vector<std::vector<std::vector<uint8_t>>> suffix(
        size_t(n) + 2,
        std::vector<std::vector<uint8_t>>(size_t(sizes) + 1, std::vector<uint8_t>(sums)));
    suffix[size_t(n + 1)][0][0] = 1;
    for (int i = n; i >= 1; --i)
        for (int k = 0; k <= sizes; ++k)
            for (int64_t s = 0; s <= total; ++s)
                suffix[size_t(i)][size_t(k)][size_t(s)] =
                    suffix[size_t(i + 1)][size_t(k)][size_t(s)] ||
                    (k > 0 && has(suffix[size_t(i + 1)][size_t(k - 1)], s - w[size_t(i)]));
    r.combinationDeviation = INT64_MAX;
    int size = 0;
    for (int k = 1; k <= sizes; ++k)
        for (int64_t s = 0; s <= total; ++s)
            if (suffix[1][size_t(k)][size_t(s)] && deviation(s) < r.combinationDeviation) {
                r.combinationDeviation = deviation(s);
                size = k;
            }
    candidates.clear();
    for (int64_t s = 0; s <= total; ++s) {
        if (!suffix[1][size_t(size)][size_t(s)] || deviation(s) != r.combinationDeviation)
            continue;
        std::vector<int> chosen;  // take each item, from 1 up, while the rest can do
        int64_t rest = s;
        for (int i = 1, left = size; i <= n; ++i)
            if (left > 0 && has(suffix[size_t(i + 1)][size_t(left - 1)], rest - w[size_t(i)])) {
                chosen.push_back(i);
                rest -= w[size_t(i)];
                --left;
            }
        candidates.push_back(chosen);
    }
    r.combinationFirst = *std::min_element(candidates.begin(), candidates.end());
    return r;
}

/// Takes the first `wanted` solutions, then raises the stop flag.
struct FirstSolutions : SolutionSink {
    FirstSolutions(size_t wanted, StopFlag* stop) : wanted(wanted), stop(stop) {}
    void Solution(const int* items, int count, int32_t) override {
        if (solutions.size() < wanted)
            solutions.emplace_back(items, items + count);
        else
            stop->store(true);
    }
    size_t wanted;
    StopFlag* stop;
    std::vector<std::vector<int>> solutions;
};

inline void ExpectValidFirst(const Problem& p, const OneSolution& found, int64_t leastDeviation) {
    ASSERT_EQ(found.status, SearchStatus::Done);
    EXPECT_EQ(found.result.bestDeviation, leastDeviation);
    int64_t sum = 0;
    for (size_t k = 0; k < found.result.selection.size(); ++k) {
        const int item = found.result.selection[k];
        ASSERT_TRUE(item >= 1 && item <= p.n);
        if (k > 0) {
            ASSERT_LT(found.result.selection[k - 1], item);
        }
        sum += p.weights[static_cast<size_t>(item)];
    }
    EXPECT_EQ(Magnitude(p.half - sum), leastDeviation);
}

/// The least deviation of any non-empty subset, by a dynamic programme over sums.
inline int64_t LeastDeviation(const Problem& p, int unit) {
    std::vector<uint8_t> reachable(static_cast<size_t>(p.total / unit) + 1);
    for (int i = 1; i <= p.n; ++i) {
        const size_t w = static_cast<size_t>(p.weights[static_cast<size_t>(i)] / unit);
        for (size_t s = reachable.size(); s-- > w + 1;)
            reachable[s] |= reachable[s - w];
        reachable[w] = 1;
    }
    int64_t best = INT64_MAX;
    for (size_t s = 0; s < reachable.size(); ++s)
        if (reachable[s])
            best = std::min(best, Magnitude(p.half - static_cast<int64_t>(s) * unit));
    return best;
}

// ---- load shapes ----------------------------------------------------------------------------
// Loads that are not uniform (one item outweighing the rest, containers among parcels, pallets
// and parcels, near-equal crates, regular steps, tare corrections) are where a search that
// does not know the least difference first stalls.

inline Problem ProblemOf(const ShapedLoad& load) {
    return MakeProblem(
        std::vector<int32_t>(load.weights.begin() + 1, load.weights.begin() + 1 + load.n));
}

/// The least deviation of any non-empty subset, by one bit per sum (literal_walks.h).
inline int64_t PlainLeastDeviation(const Problem& p) {
    return ::PlainLeastDeviation(p.weights.data(), p.n, p.half);
}

// One test per shape, so that each runs on its own (and within its own time under the sanitizers).
inline std::string ShapeTestName(const testing::TestParamInfo<LoadShape>& info) {
    std::string name = LoadShapeName(info.param);
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
}

/// The number of non-empty subsets at the least deviation, by a plain programme over every sum
/// in the items' order, its counts saturating at 2^63 (exact below it), whether it got there,
/// and whether the full set is among them.
struct Counted {
    uint64_t count;
    bool overflows;
    bool fullSetBest;
};
inline Counted PlainCount(const Problem& p) {
    static constexpr uint64_t kLimit = uint64_t{1} << 63;
    const auto add = [](uint64_t a, uint64_t b) {
        return a >= kLimit - std::min(b, kLimit) ? kLimit : a + b;
    };
    int64_t lowest = 0, highest = 0;  // ways[s] counts the subsets of sum lowest + s
    for (int i = 1; i <= p.n; ++i)
        (p.weights[static_cast<size_t>(i)] < 0 ? lowest : highest) +=
            p.weights[static_cast<size_t>(i)];
    std::vector<uint64_t> ways(static_cast<size_t>(highest - lowest) + 1, 0);
    ways[static_cast<size_t>(-lowest)] = 1;
    for (int i = 1; i <= p.n; ++i) {
        const int32_t w = p.weights[static_cast<size_t>(i)];
        const size_t d = static_cast<size_t>(std::abs(w));
        if (w >= 0)
            for (size_t s = ways.size(); s-- > d;)
                ways[s] = add(ways[s], ways[s - d]);
        else
            for (size_t s = 0; s + d < ways.size(); ++s)
                ways[s] = add(ways[s], ways[s + d]);
    }
    if (ways[static_cast<size_t>(-lowest)] < kLimit)
        ways[static_cast<size_t>(-lowest)] -= 1;  // the empty subset is never listed
    int64_t best = INT64_MAX;
    for (size_t s = 0; s < ways.size(); ++s)
        if (ways[s] != 0)
            best = std::min(best, Magnitude(p.half - (lowest + static_cast<int64_t>(s))));
    uint64_t count = 0;
    for (size_t s = 0; s < ways.size(); ++s)
        if (ways[s] != 0 && Magnitude(p.half - (lowest + static_cast<int64_t>(s))) == best)
            count = add(count, ways[s]);
    return {count, count >= kLimit, Magnitude(p.half - p.total) == best};
}

}  // namespace search_cases
