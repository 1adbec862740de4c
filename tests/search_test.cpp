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
#include "search/steps.h"
#include "tests/support/literal_walks.h"
#include "tests/support/load_shapes.h"

namespace {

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

Problem MakeProblem(std::vector<int32_t> w) {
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

std::vector<int32_t> Scaled(std::initializer_list<int> kilograms) {
    std::vector<int32_t> w;
    for (int kg : kilograms)
        w.push_back(kg * 10000);
    return w;
}

TEST(Steps, CounterStepCountsInBinaryAndCarriesTheSum) {
    std::array<bool, 8> flags{};
    const int32_t weights[] = {0, 1, 10, 100, 1000};
    int32_t sum = 0;
    for (int k = 1; k <= 15; ++k) {
        CounterStep(flags.data(), weights, &sum);
        int32_t expected = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (k >> bit & 1)
                expected += weights[bit + 1];
        ASSERT_EQ(sum, expected) << k;
    }
}

TEST(Steps, NextCombinationWalksLexicographically) {
    int c[] = {0, 1, 2};
    std::vector<std::pair<int, int>> seen{{1, 2}};
    while (NextCombination(c, 2, 4))
        seen.push_back({c[1], c[2]});
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
    int last[] = {0, 3, 4};
    EXPECT_FALSE(NextCombination(last, 2, 4));
}

int64_t Magnitude(int64_t v) {
    return v < 0 ? -v : v;
}

constexpr EngineMethod kMethods[] = {EngineMethod::Bound, EngineMethod::HalfTables,
                                     EngineMethod::SumTables};

const char* MethodName(EngineMethod method) {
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

OneSolution EngineOne(WalkOrder order, const Problem& p, EngineMethod method,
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

AllRun EngineAll(WalkOrder order, const Problem& p, EngineMethod method) {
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

TEST(Search, FirstBestDivisionOfSmallSets) {
    const Example examples[] = {
        {"1 2 3", Scaled({1, 2, 3}), {1, 2}, {3}, 0, 0},
        {"1 2 3 4", Scaled({1, 2, 3, 4}), {2, 3}, {1, 4}, 0, 0},  // pass 6 comes before pass 9
        {"ten equal",
         Scaled({7, 7, 7, 7, 7, 7, 7, 7, 7, 7}),
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4, 5},
         0,
         0},
        {"nine equal",
         Scaled({7, 7, 7, 7, 7, 7, 7, 7, 7}),
         {1, 2, 3, 4},
         {1, 2, 3, 4},
         35000,
         35000},
        {"two equal", Scaled({5, 5}), {1}, {1}, 0, 0},
        {"one item", Scaled({5}), {1}, {1}, 25000, 25000},
        {"no items", {}, {}, {}, 0, 0},
        {"all zero", {0, 0, 0}, {}, {}, 0, 0},
        // Negative masses: the first subset visited always improves on the start.
        {"minus one, minus two", Scaled({-1, -2}), {1}, {1}, 5000, 5000},
        {"ten, minus nine", Scaled({10, -9}), {1, 2}, {1}, 5000, 95000},
        // A total of one scaled unit: the half is 0, yet no division is exact.
        {"one unit and zero", {1, 0}, {2}, {2}, 0, 0},
    };
    for (const Example& e : examples)
        for (EngineMethod method : kMethods) {
            SCOPED_TRACE(testing::Message() << e.name << ", " << MethodName(method));
            const Problem p = MakeProblem(e.weights);
            const OneSolution binary = EngineOne(WalkOrder::Binary, p, method);
            ASSERT_EQ(binary.status, SearchStatus::Done);
            EXPECT_EQ(binary.result.selection, e.oneBinary);
            EXPECT_EQ(binary.result.bestDeviation, e.binaryDeviation);
            const OneSolution combination = EngineOne(WalkOrder::Combination, p, method);
            ASSERT_EQ(combination.status, SearchStatus::Done);
            EXPECT_EQ(combination.result.selection, e.oneCombination);
            EXPECT_EQ(combination.result.bestDeviation, e.combinationDeviation);
            // The literal walks agree, so the panes and files of these sets are the walks'.
            EXPECT_EQ(LiteralOneBinary(p.weights.data(), p.n, p.half).selection, e.oneBinary);
            EXPECT_EQ(LiteralOneCombination(p.weights.data(), p.n, p.half).selection,
                      e.oneCombination);
        }
}

TEST(Search, AllBestDivisionsOfSmallSetsInWalkOrder) {
    using Blocks = std::vector<std::vector<int>>;
    struct {
        std::vector<int32_t> weights;
        Blocks binary;
        Blocks combination;
    } const examples[] = {
        {Scaled({1, 2, 3}), {{1, 2}, {3}}, {{3}, {1, 2}}},
        {Scaled({1, 2, 3, 4}), {{2, 3}, {1, 4}}, {{1, 4}, {2, 3}}},
        {Scaled({5, 5}), {{1}, {2}}, {{1}, {2}}},
        {Scaled({5}), {{1}}, {{1}}},
        {{}, {}, {}},
        {{0, 0}, {{1}, {2}, {1, 2}}, {{1}, {2}}},
        {Scaled({-1, -2}), {{1}, {2}}, {{1}, {2}}},
    };
    for (const auto& e : examples)
        for (EngineMethod method : kMethods) {
            SCOPED_TRACE(MethodName(method));
            const Problem p = MakeProblem(e.weights);
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                const AllRun run = EngineAll(order, p, method);
                Blocks got;
                for (const auto& s : run.solutions)
                    got.push_back(s.items);
                EXPECT_EQ(got, order == WalkOrder::Binary ? e.binary : e.combination);
                EXPECT_EQ(run.count, got.size());
            }
        }
}

std::vector<int32_t> RandomWeights(std::mt19937& random, int n, int kind) {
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
bool Answered(SearchStatus status, uint64_t memoryNeeded) {
    if (status == SearchStatus::TooLarge) {
        EXPECT_GT(memoryNeeded, kEngineMemoryLimit);
    }
    return status != SearchStatus::TooLarge;
}

void ExpectSameAsLiteralWalks(const Problem& p, bool sumTablesToo = true) {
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

// Both methods against the walks one subset at a time: the outcome and the ordered list of
// the final solutions, on random, tie-heavy, zero, negative, odd-total and exact sets.
TEST(Search, EngineMatchesTheLiteralWalks) {
    std::mt19937 random(2026);
    for (int round = 0; round < 600; ++round) {
        const int n = static_cast<int>(random() % 15);
        const int kind = round % 6;
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " kind " << kind);
        // Sum tables on task-scale masses cost hundreds of megabytes; the larger sets try them.
        ExpectSameAsLiteralWalks(MakeProblem(RandomWeights(random, n, kind)), kind != 0);
        if (HasFatalFailure())
            return;
    }
}

TEST(Search, EngineMatchesTheLiteralWalksOnLargerSets) {
    std::mt19937 random(99);
    // From 26 items a first division tries the least deviation before the half tables.
    const std::pair<int, int> sets[] = {{17, 0}, {19, 1}, {20, 2}, {21, 3},
                                        {18, 5}, {22, 0}, {26, 0}, {27, 3}};
    for (auto [n, kind] : sets) {
        SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
        ExpectSameAsLiteralWalks(MakeProblem(RandomWeights(random, n, kind)), n < 20 || kind != 0);
        if (HasFatalFailure())
            return;
    }
}

/// Runs a one-solution search with the lower-bound method; *settled says whether it answered
/// itself: the table methods it falls back on build tables (the search looks at the stop flag
/// once in that phase before it starts, whatever the method).
OneSolution BoundOne(WalkOrder order, const Problem& p, bool* settled) {
    int tablePhases = 0;
    EngineOptions options;
    options.method = EngineMethod::Bound;
    options.watch = [&](EnginePhase phase) { tablePhases += phase == EnginePhase::Tables; };
    OneSolution found = FindFirstBest(order, p.weights.data(), p.n, p.half, options);
    *settled = tablePhases <= 1;
    return found;
}

// Dense sets, where some division reaches the least deviation any sum could have: the
// lower-bound method answers most of them itself, always as the literal walks do.
TEST(Search, TheFirstDivisionAtTheLowerBoundIsTheWalksFirst) {
    std::mt19937 random(1515);
    int settled = 0, tried = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 1 + static_cast<int>(random() % 20);
        const int kinds[] = {1, 2, 4, 5};
        const int kind = kinds[round % 4];
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " kind " << kind);
        const Problem p = MakeProblem(RandomWeights(random, n, kind));
        const int32_t* w = p.weights.data();
        const WalkResult literalBinary = LiteralOneBinary(w, p.n, p.half);
        const WalkResult literalCombination = LiteralOneCombination(w, p.n, p.half);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const WalkResult& literal =
                order == WalkOrder::Binary ? literalBinary : literalCombination;
            bool answered = false;
            const OneSolution found = BoundOne(order, p, &answered);
            ASSERT_EQ(found.status, SearchStatus::Done);
            ASSERT_EQ(found.result.selection, literal.selection);
            ASSERT_EQ(found.result.bestDeviation, literal.bestDeviation);
            settled += answered;
            ++tried;
        }
    }
    EXPECT_GT(settled, tried / 2);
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
bool CounterBefore(std::vector<int> a, std::vector<int> b) {
    std::reverse(a.begin(), a.end());
    std::reverse(b.begin(), b.end());
    return a < b;
}

/// For non-negative masses; sums are counted in units of the masses' common factor.
Reference ReferenceOf(const Problem& p) {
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

// 32 to 40 items of a few large and many small masses (many ties, many exact divisions): the
// engine's first division, deviation and count agree with the reference, and the solutions it
// lists are valid and strictly in walk order.
TEST(Search, BeyondThirtyOneItemsTheRulesExtendAsTheyStand) {
    std::mt19937 random(4040);
    for (int n : {32, 35, 40}) {
        std::vector<int32_t> w;
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<int32_t>(i % 8 == 0 ? 10 * (50 + random() % 200)
                                                        : 10 * (1 + random() % 9)));
        if (n == 35)
            w[0] += 3;  // an odd total
        const Problem p = MakeProblem(w);
        const Reference r = ReferenceOf(p);
        for (EngineMethod method : kMethods) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", " << MethodName(method));
            const OneSolution binary = EngineOne(WalkOrder::Binary, p, method);
            EXPECT_EQ(binary.result.bestDeviation, r.binaryDeviation);
            EXPECT_EQ(binary.result.selection, r.binaryFirst);
            const OneSolution combination = EngineOne(WalkOrder::Combination, p, method);
            EXPECT_EQ(combination.result.bestDeviation, r.combinationDeviation);
            EXPECT_EQ(combination.result.selection, r.combinationFirst);

            StopFlag stop{false};
            EngineOptions options;
            options.method = method;
            options.stop = &stop;
            BestDivisions all(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
            EXPECT_EQ(all.Count(), r.binaryCount);
            // Sizes 1..n-1: every best division but the full set, which is never one here.
            const BestDivisions allCombinations(WalkOrder::Combination, p.weights.data(), p.n,
                                                p.half, options);
            EXPECT_EQ(allCombinations.BestDeviation(), r.binaryDeviation);
            EXPECT_EQ(allCombinations.Count(), r.binaryCount);
            FirstSolutions sink(2000, &stop);
            EXPECT_EQ(all.Emit(sink), SearchStatus::Stopped);
            ASSERT_EQ(sink.solutions.size(), 2000u);
            EXPECT_EQ(sink.solutions.front(), r.binaryFirst);
            for (size_t s = 0; s < sink.solutions.size(); ++s) {
                int64_t sum = 0;
                for (int item : sink.solutions[s])
                    sum += p.weights[static_cast<size_t>(item)];
                ASSERT_EQ(Magnitude(p.half - sum), r.binaryDeviation);
                if (s > 0) {
                    ASSERT_TRUE(CounterBefore(sink.solutions[s - 1], sink.solutions[s]));
                }
            }
        }
    }
}

void ExpectValidFirst(const Problem& p, const OneSolution& found, int64_t leastDeviation) {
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
int64_t LeastDeviation(const Problem& p, int unit) {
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

TEST(Search, SixtyAndOneHundredItemsGetTheLeastDeviation) {
    std::mt19937 random(6100);
    for (int n : {60, 100}) {
        SCOPED_TRACE(n);
        const Problem task = MakeProblem(RandomWeights(random, n, 0));
        const int64_t least = LeastDeviation(task, 10);
        ExpectValidFirst(task, FindFirstBest(WalkOrder::Binary, task.weights.data(), n, task.half),
                         least);
        // Whole kilograms: the combination order's tables fit, and the plain reference can
        // follow both orders.
        const Problem kilos = MakeProblem(RandomWeights(random, n, 5));
        const Reference r = ReferenceOf(kilos);
        const OneSolution binary =
            FindFirstBest(WalkOrder::Binary, kilos.weights.data(), n, kilos.half);
        ExpectValidFirst(kilos, binary, r.binaryDeviation);
        EXPECT_EQ(binary.result.selection, r.binaryFirst);
        const OneSolution combination =
            FindFirstBest(WalkOrder::Combination, kilos.weights.data(), n, kilos.half);
        ExpectValidFirst(kilos, combination, r.combinationDeviation);
        EXPECT_EQ(combination.result.selection, r.combinationFirst);
    }
}

// Dense files beyond 31 items, where the first division at the lower bound is found without
// tables: the same first division and deviation as the table methods give, in both orders,
// for task-scale masses, odd totals and four-decimal masses of up to 2000 kg.
TEST(Search, BeyondThirtyOneItemsTheLowerBoundAgreesWithTheTables) {
    std::mt19937 random(3232);
    struct Case {
        int n;
        int kind;  // 0 task scale, 1 odd total, 2 four decimals, 3 the same up to 200 kg
        EngineMethod tables;
        bool combinationToo;  // the sum tables of the combination order outgrow memory
    };
    const Case cases[] = {
        {32, 0, EngineMethod::HalfTables, true}, {37, 1, EngineMethod::HalfTables, true},
        {41, 2, EngineMethod::HalfTables, true}, {44, 0, EngineMethod::HalfTables, true},
        {50, 1, EngineMethod::SumTables, false}, {60, 0, EngineMethod::SumTables, false},
        {70, 3, EngineMethod::SumTables, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " kind " << c.kind);
        std::vector<int32_t> w;
        for (int i = 0; i < c.n; ++i) {
            if (c.kind >= 2)
                w.push_back(
                    static_cast<int32_t>(1 + random() % (c.kind == 2 ? 20000000 : 2000000)));
            else
                w.push_back(static_cast<int32_t>(10 * (1 + random() % 900000)));
        }
        if (c.kind == 1 && (std::accumulate(w.begin(), w.end(), int64_t{0}) / 10) % 2 == 0)
            w[0] += 10;  // an odd total in grams: no exact halving
        const Problem p = MakeProblem(w);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            if (order == WalkOrder::Combination && !c.combinationToo)
                continue;
            bool settled = false;
            const OneSolution bound = BoundOne(order, p, &settled);
            const OneSolution tables = EngineOne(order, p, c.tables);
            ASSERT_EQ(tables.status, SearchStatus::Done);
            EXPECT_TRUE(settled || (c.kind == 2 && order == WalkOrder::Combination));
            EXPECT_EQ(bound.result.bestDeviation, tables.result.bestDeviation);
            EXPECT_EQ(bound.result.selection, tables.result.selection);
        }
    }
}

// Masses in arithmetic progression, where few sums occur and the lower bound may not be
// reached: beyond 44 items the tables of the combination order, kept at checkpoints and
// rebuilt a segment at a time, give the reference's first division and deviation.
TEST(Search, RegularMassesGetTheFirstCombinationFromCheckpointedTables) {
    for (int n : {45, 48}) {
        SCOPED_TRACE(n);
        std::vector<int32_t> w;
        for (int i = 1; i <= n; ++i)
            w.push_back(500 + 7 * i + (n == 45 && i == 1 ? 1 : 0));  // 45: an odd total
        const Problem p = MakeProblem(w);
        const Reference r = ReferenceOf(p);
        for (EngineMethod method : {EngineMethod::SumTables, EngineMethod::Automatic}) {
            const OneSolution found = EngineOne(WalkOrder::Combination, p, method);
            ASSERT_EQ(found.status, SearchStatus::Done);
            EXPECT_EQ(found.result.bestDeviation, r.combinationDeviation);
            EXPECT_EQ(found.result.selection, r.combinationFirst);
        }
    }
}

// Masses in regular steps, with one off the step (a lattice of two offsets), nearly equal or
// equal (an odd number of them, which no division halves): the binary order's first division, found
// from bits per number of masses and offset sum, is the reference's, with one target (even total)
// or two (odd).
TEST(Search, MassesOnALatticeGetTheBinaryWalksFirstDivision) {
    std::vector<std::vector<int32_t>> files;
    for (int n : {40, 61}) {
        std::vector<int32_t> steps, offStep, nearEqual, equal;
        for (int i = 1; i <= n; ++i) {
            steps.push_back(2000 + 13 * i);
            offStep.push_back(2000 + 13 * i + (i == n / 3 ? 2 : 0));
            nearEqual.push_back(i % 9 == 0 ? 2999 : 3000);
            equal.push_back(3000);
        }
        files.insert(files.end(), {steps, offStep, nearEqual, equal});
    }
    for (const std::vector<int32_t>& w : files) {
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "n " << p.n << ", total " << p.total);
        const Reference r = ReferenceOf(p);
        const OneSolution found = EngineOne(WalkOrder::Binary, p, EngineMethod::Automatic);
        ASSERT_EQ(found.status, SearchStatus::Done);
        EXPECT_EQ(found.result.bestDeviation, r.binaryDeviation);
        EXPECT_EQ(found.result.selection, r.binaryFirst);
    }
}

// Masses that make every multiple of their common factor up to their sum (powers of two, each
// at most the sum of the lighter ones past that factor), too spread for a lattice, from the
// first item on or only from some item on, with even totals and odd ones: the binary order's
// first division is the sum tables' one.
TEST(Search, MassesThatMakeEveryMultipleGetTheBinaryWalksFirstDivision) {
    std::vector<std::vector<int32_t>> files;
    for (int n : {48, 53}) {
        std::vector<int32_t> powers, lateStart;
        for (int i = 0; i < n; ++i) {
            powers.push_back(10 * (1 << (i % 16)));
            lateStart.push_back(i < 3 ? 70001 + 2 * i : 1 << (i % 15));  // every multiple from 4
        }
        files.insert(files.end(), {powers, lateStart});
    }
    for (const std::vector<int32_t>& w : files) {
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "n " << p.n << ", total " << p.total);
        const OneSolution tables = EngineOne(WalkOrder::Binary, p, EngineMethod::SumTables);
        const OneSolution found = EngineOne(WalkOrder::Binary, p, EngineMethod::Automatic);
        ASSERT_EQ(found.status, SearchStatus::Done);
        EXPECT_EQ(found.result.bestDeviation, tables.result.bestDeviation);
        EXPECT_EQ(found.result.selection, tables.result.selection);
    }
}

// Files with negative masses (tare corrections), a few or most of them negative, so that the
// targets may lie below zero: the binary order's first division, its tests made on the masses'
// magnitudes, is the sum tables' one, with one target (even total) or two (odd).
TEST(Search, FilesWithNegativeMassesGetTheBinaryWalksFirstDivision) {
    std::mt19937 random(7373);
    for (int n : {34, 47, 60})
        for (int negativeEvery : {5, 1})  // every fifth, or four in five
            for (int oddTotal : {0, 1}) {
                std::vector<int32_t> w;
                for (int i = 0; i < n; ++i) {
                    const auto mass = static_cast<int32_t>(1 + random() % 900);
                    const bool negative = negativeEvery == 1 ? i % 5 != 0 : i % 5 == 4;
                    w.push_back(negative ? -mass : mass);
                }
                const Problem plain = MakeProblem(w);
                if ((plain.total % 2 != 0) != (oddTotal != 0))
                    w[0] += 1;
                const Problem p = MakeProblem(w);
                SCOPED_TRACE(testing::Message() << "n " << n << ", total " << p.total);
                const OneSolution tables = EngineOne(WalkOrder::Binary, p, EngineMethod::SumTables);
                const OneSolution found = EngineOne(WalkOrder::Binary, p, EngineMethod::Automatic);
                ASSERT_EQ(found.status, SearchStatus::Done);
                EXPECT_EQ(found.result.bestDeviation, tables.result.bestDeviation);
                EXPECT_EQ(found.result.selection, tables.result.selection);
            }
}

// Where the combination order's tables per size pass the memory limit, its divisions are
// found by the binary order's walk and sorted: the same sequence as the tables per size give,
// for one target or two, and with negative masses.
TEST(Search, TheCombinationListingBeyondItsTablesMemoryIsTheSameSequence) {
    std::mt19937 random(3434);
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<int32_t> w;
        for (int i = 0; i < 34; ++i) {
            w.push_back(static_cast<int32_t>(1 + random() % 100000));
            if (kind == 2 && i % 5 == 4)
                w.back() = -w.back();
        }
        const bool odd = MakeProblem(w).total % 2 != 0;
        if (odd != (kind == 1))
            w[0] += 1;
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "total " << p.total);
        constexpr uint64_t kSmallLimit = uint64_t{64} << 20;
        const auto list = [&p](uint64_t memoryLimit, uint64_t* listingMemory) {
            EngineOptions options;
            options.method = EngineMethod::SumTables;
            options.memoryLimit = memoryLimit;
            BestDivisions all(WalkOrder::Combination, p.weights.data(), p.n, p.half, options);
            RecordingSink sink;
            EXPECT_TRUE(all.CanList());
            EXPECT_EQ(all.Emit(sink), SearchStatus::Done);
            EXPECT_EQ(sink.solutions.size(), all.Count());
            *listingMemory = all.ListingMemoryNeeded();
            return sink.solutions;
        };
        uint64_t tablesMemory = 0, gatheredMemory = 0;
        const auto byTables = list(kEngineMemoryLimit, &tablesMemory);
        ASSERT_FALSE(byTables.empty());
        EXPECT_GT(tablesMemory, kSmallLimit);  // tables per size, which the small limit refuses
        EXPECT_EQ(list(kSmallLimit, &gatheredMemory), byTables);
        EXPECT_LE(gatheredMemory, kSmallLimit);
    }
}

// Where the divisions gathered to be sorted into combination order do not fit at once, they are
// gathered in turns, each walk keeping the next run of sizes and first items: the same sequence
// as the tables per size give, within a third of what gathering them all would take.
TEST(Search, TheCombinationListingGathersInTurnsWhereItsDivisionsDoNotFitAtOnce) {
    std::mt19937 random(6161);
    for (const int most : {300, 2000}) {
        std::vector<int32_t> w;
        for (int i = 0; i < 26; ++i)
            w.push_back(static_cast<int32_t>(1 + random() % static_cast<uint32_t>(most)));
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "masses up to " << most);
        EngineOptions options;
        options.method = EngineMethod::SumTables;
        BestDivisions byTables(WalkOrder::Combination, p.weights.data(), p.n, p.half, options);
        RecordingSink reference;
        ASSERT_EQ(byTables.Emit(reference), SearchStatus::Done);
        ASSERT_GT(reference.solutions.size(), 1000u);
        options.memoryLimit = reference.solutions.size() * 48 / 3;
        BestDivisions inTurns(WalkOrder::Combination, p.weights.data(), p.n, p.half, options);
        ASSERT_EQ(inTurns.Status(), SearchStatus::Done);
        EXPECT_TRUE(inTurns.CanList());
        EXPECT_LE(inTurns.ListingMemoryNeeded(), options.memoryLimit);
        RecordingSink sink;
        EXPECT_EQ(inTurns.Emit(sink), SearchStatus::Done);
        EXPECT_EQ(sink.solutions, reference.solutions);
    }
}

// Where the tables over every sum would pass the memory limit because a few masses far outweigh
// the rest, the divisions are listed from the lighter masses' sums with the heavy ones branched
// on: the same sequence as the walks, in both orders, within the limit.
TEST(Search, AFewHeavyMassesSplitOffListTheWalksOwnDivisions) {
    struct Case {
        const char* name;
        std::vector<int32_t> weights;
    };
    std::mt19937 random(5151);
    const auto parcels = [&random](int count, int most) {
        std::vector<int32_t> w;
        for (int i = 0; i < count; ++i)
            w.push_back(static_cast<int32_t>(1 + random() % static_cast<uint32_t>(most)));
        return w;
    };
    std::vector<Case> cases;
    {
        // The first 16 items' subsets are looked up, not walked: containers above them too.
        std::vector<int32_t> w = parcels(20, 400);
        w.insert(w.begin() + 2, 30011);
        w.insert(w.begin() + 18, 29003);
        w.push_back(31007);
        cases.push_back({"three containers, one last", w});
    }
    {
        std::vector<int32_t> w = parcels(16, 300);
        w.insert(w.begin() + 5, 100000);
        cases.push_back({"one item heavier than the rest", w});
    }
    {
        std::vector<int32_t> w = parcels(18, 250);
        w[3] = w[17] = 0;
        for (int k = 0; k < 4; ++k)
            w.insert(w.begin() + 3 + 5 * k, 20000);  // equal containers
        if (MakeProblem(w).total % 2 == 0)
            w[0] += 1;  // two targets, one on each side of the half
        cases.push_back({"equal containers, zeros, odd total", w});
    }
    {
        std::vector<int32_t> w = parcels(15, 90);
        for (int32_t& m : w)
            m *= 1000;  // whole kilograms
        w.insert(w.begin() + 7, 4000000);
        w.insert(w.begin() + 11, 5000000);
        cases.push_back({"whole kilograms, two containers", w});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem p = MakeProblem(c.weights);
        const auto list = [&p](WalkOrder order, uint64_t memoryLimit, uint64_t* listingMemory) {
            EngineOptions options;
            options.method = EngineMethod::SumTables;
            options.memoryLimit = memoryLimit;
            BestDivisions all(order, p.weights.data(), p.n, p.half, options);
            RecordingSink sink;
            EXPECT_EQ(all.Status(), SearchStatus::Done);
            EXPECT_TRUE(all.CanList());
            EXPECT_EQ(all.Emit(sink), SearchStatus::Done);
            EXPECT_EQ(sink.solutions.size(), all.Count());
            *listingMemory = all.ListingMemoryNeeded();
            return sink.solutions;
        };
        // The limit just below the binary order's tables over every sum.
        uint64_t tables = 0;
        list(WalkOrder::Binary, kEngineMemoryLimit, &tables);
        const uint64_t limit = tables - 1;
        RecordingSink binary, combination;
        LiteralAllBinary(p.weights.data(), p.n, p.half, binary);
        LiteralAllCombination(p.weights.data(), p.n, p.half, combination);
        uint64_t splitOff = 0;
        EXPECT_EQ(list(WalkOrder::Binary, limit, &splitOff), binary.solutions);
        EXPECT_LE(splitOff, limit);
        EXPECT_EQ(list(WalkOrder::Combination, limit, &splitOff), combination.solutions);
        EXPECT_LE(splitOff, limit);
    }
}

// Four-decimal files of 45 and 47 items, whose sums span more than a gigabyte of tables over
// every sum: the half tables count what those tables count and list every division once, at the
// least deviation, in walk order.
TEST(Search, WideFilesOfUpTo48ItemsAreListedFromHalfTables) {
    std::mt19937 random(4848);
    for (int n : {45, 47}) {  // 47: a half of 24 items, each bit of a half's mask
        std::vector<int32_t> w;
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<int32_t>(1 + random() % 25000000));
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "n " << n << ", total " << p.total);
        EngineOptions tablesOptions;
        tablesOptions.method = EngineMethod::SumTables;
        const BestDivisions tables(WalkOrder::Binary, p.weights.data(), p.n, p.half, tablesOptions);
        ASSERT_EQ(tables.Status(), SearchStatus::Done);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            BestDivisions all(order, p.weights.data(), p.n, p.half);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            ASSERT_TRUE(all.CanList());
            EXPECT_EQ(all.BestDeviation(), tables.BestDeviation());
            EXPECT_EQ(all.Count(), tables.Count());  // no full set at these targets
            struct Checking : SolutionSink {
                void Solution(const int* items, int count, int32_t sum) override {
                    std::vector<int> now(items, items + count);
                    int64_t made = 0;
                    for (const int item : now)
                        made += weights[static_cast<size_t>(item)];
                    wrongSums += made != sum || Magnitude(half - sum) != deviation ? 1 : 0;
                    if (!last.empty())
                        outOfOrder += (binary ? CounterBefore(last, now)
                                              : last.size() < now.size() ||
                                                    (last.size() == now.size() && last < now))
                                          ? 0
                                          : 1;
                    last = std::move(now);
                    ++listed;
                }
                const int32_t* weights;
                int64_t half, deviation;
                bool binary;
                std::vector<int> last;
                uint64_t listed = 0, wrongSums = 0, outOfOrder = 0;
            } sink;
            sink.weights = p.weights.data();
            sink.half = p.half;
            sink.deviation = all.BestDeviation();
            sink.binary = order == WalkOrder::Binary;
            ASSERT_EQ(all.Emit(sink), SearchStatus::Done);
            EXPECT_EQ(sink.listed, all.Count());
            EXPECT_EQ(sink.wrongSums, 0u);
            EXPECT_EQ(sink.outOfOrder, 0u);
        }
    }
}

// Random four-decimal files near the largest totals the loader takes, where tables of sums
// would need gigabytes: the lower-bound search answers both orders with a division at the
// least deviation any sum could have.
TEST(Search, RandomFilesNearTheLargestTotalsAreAnsweredInBothOrders) {
    struct Case {
        int n;
        unsigned seed;
    };
    for (const Case c : {Case{100, 3}, Case{60, 4}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", seed " << c.seed);
        std::mt19937 random(c.seed);
        std::vector<int32_t> w;
        int64_t total = 0;
        for (int i = 0; i < c.n; ++i) {
            w.push_back(static_cast<int32_t>(1 + random() % (4200000000u / unsigned(c.n))));
            total += w.back();
        }
        ASSERT_LE(total, INT32_MAX);
        const Problem p = MakeProblem(w);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const OneSolution found = FindFirstBest(order, p.weights.data(), p.n, p.half);
            ASSERT_EQ(found.status, SearchStatus::Done);
            EXPECT_LE(found.result.bestDeviation, 1);  // odd totals leave half a unit or one
            ExpectValidFirst(p, found, found.result.bestDeviation);
        }
    }
}

// ---- load shapes ----------------------------------------------------------------------------
// Loads that are not uniform (one item outweighing the rest, containers among parcels, pallets
// and parcels, near-equal crates, regular steps, tare corrections) are where a search that
// does not know the least difference first stalls.

Problem ProblemOf(const ShapedLoad& load) {
    return MakeProblem(
        std::vector<int32_t>(load.weights.begin() + 1, load.weights.begin() + 1 + load.n));
}

/// The least deviation of any non-empty subset: one bit per sum from the least to the greatest,
/// in units of the masses' common factor, set by one shift-or of whole words per item.
int64_t PlainLeastDeviation(const Problem& p) {
    int64_t unit = 0, low = 0, high = 0;
    for (int i = 1; i <= p.n; ++i)
        unit = std::gcd(unit, Magnitude(p.weights[static_cast<size_t>(i)]));
    for (int i = 1; i <= p.n; ++i)
        (p.weights[static_cast<size_t>(i)] < 0 ? low : high) +=
            p.weights[static_cast<size_t>(i)] / unit;
    const size_t words = static_cast<size_t>(high - low) / 64 + 1;
    // reached: every subset's sum (the empty one too); sums: the non-empty ones; bit b is b + low
    std::vector<uint64_t> reached(words), sums(words), moved(words);
    const auto set = [](std::vector<uint64_t>& v, int64_t b) {
        v[static_cast<size_t>(b) / 64] |= uint64_t{1} << (static_cast<size_t>(b) % 64);
    };
    set(reached, -low);
    for (int i = 1; i <= p.n; ++i) {
        const int64_t u = p.weights[static_cast<size_t>(i)] / unit;
        const size_t shift = static_cast<size_t>(Magnitude(u)), ws = shift / 64, bs = shift % 64;
        std::fill(moved.begin(), moved.end(), 0);
        for (size_t w = 0; w < words; ++w) {  // moved = reached shifted by u
            if (u >= 0 && w >= ws)
                moved[w] = reached[w - ws] << bs |
                           (bs != 0 && w > ws ? reached[w - ws - 1] >> (64 - bs) : 0);
            if (u < 0 && w + ws < words)
                moved[w] = reached[w + ws] >> bs |
                           (bs != 0 && w + ws + 1 < words ? reached[w + ws + 1] << (64 - bs) : 0);
        }
        for (size_t w = 0; w < words; ++w) {
            sums[w] |= moved[w];  // these hold item i
            reached[w] |= moved[w];
        }
    }
    int64_t best = INT64_MAX;
    for (size_t w = 0; w < words; ++w)
        for (uint64_t bitsLeft = sums[w]; bitsLeft != 0; bitsLeft &= bitsLeft - 1) {
            const int64_t b = static_cast<int64_t>(w * 64) + __builtin_ctzll(bitsLeft);
            best = std::min(best, Magnitude(p.half - (b + low) * unit));
        }
    return best;
}

// A few items of every shape: both orders, one solution and all, as the walks one subset at a
// time give them, through the search that learns the least deviation first.
TEST(Search, EveryLoadShapeOfAFewItemsIsAnsweredAsTheWalksAnswer) {
    for (const LoadShape shape : AllLoadShapes())
        for (const int n : {12, 19}) {
            SCOPED_TRACE(testing::Message() << LoadShapeName(shape) << " " << n);
            ExpectSameAsLiteralWalks(ProblemOf(MakeLoad(shape, n)), false);
            if (HasFatalFailure())
                return;
        }
}

// Masses in two groups far apart (pallets and parcels, a few of a third size among them): the
// sized search rules out a choice by how many it could take from each group, and its first
// division in the combination order is still the literal walk's.
TEST(Search, MassesInGroupsFarApartGetTheCombinationWalksFirstDivision) {
    std::mt19937 random(1207);
    for (int round = 0; round < 60; ++round) {
        const int n = 14 + round % 7;
        std::vector<int32_t> masses;
        for (int i = 0; i < n; ++i) {
            const uint32_t group = random() % 9;
            const uint32_t grams = group < 4   ? 800000 + random() % 100001  // a pallet
                                   : group < 8 ? 1000 + random() % 9001      // a parcel
                                               : 90000 + random() % 20001;   // a crate
            masses.push_back(static_cast<int32_t>(10 * grams));
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const Problem p = MakeProblem(masses);
        const WalkResult literal = LiteralOneCombination(p.weights.data(), p.n, p.half);
        const OneSolution found = EngineOne(WalkOrder::Combination, p, EngineMethod::Bound);
        ASSERT_EQ(found.result.selection, literal.selection);
        ASSERT_EQ(found.result.bestDeviation, literal.bestDeviation);
    }
}

// Many crates of one mass among different masses (a load capped at its largest crate): their
// sums are few, so the least deviation is met in the middle over distinct sums and the binary
// order's tests list them whole. The least deviation is the plain programme's, and both orders'
// first divisions are the sum tables' ones, with even totals and odd ones, and where no division
// reaches the lower bound; and they are counted where no listing fits.
TEST(Search, ManyEqualCratesAmongOthersGetTheWalksFirstDivisions) {
    std::mt19937 random(4100);
    for (const int n : {40, 61})
        for (int round = 0; round < 4; ++round) {
            std::vector<int32_t> w;
            const int crates = 2 * n / 3;
            for (int i = 0; i < n; ++i) {
                // Crates at the largest mass, mixed among the others; the last rounds' others
                // are light, so that the crates' half cannot be matched exactly.
                const bool crate = i % 3 != 2 && i / 3 * 2 + i % 3 < crates;
                const int32_t light = round < 2 ? 41000 : 300;
                w.push_back(crate ? 41000 : static_cast<int32_t>(1 + random() % light));
            }
            if (round % 2 == 1)
                w[static_cast<size_t>(n / 2)] += 1;  // the other parity of the total
            const Problem p = MakeProblem(w);
            SCOPED_TRACE(testing::Message()
                         << "n " << n << ", round " << round << ", total " << p.total);
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                const OneSolution tables = EngineOne(order, p, EngineMethod::SumTables);
                const OneSolution found = EngineOne(order, p, EngineMethod::Automatic);
                ASSERT_EQ(found.status, SearchStatus::Done);
                EXPECT_EQ(found.result.bestDeviation, tables.result.bestDeviation);
                EXPECT_EQ(found.result.selection, tables.result.selection);
            }
            const BestDivisions count(WalkOrder::Binary, p.weights.data(), p.n, p.half);
            EXPECT_EQ(count.BestDeviation(), PlainLeastDeviation(p));
            // Under a memory limit no listing fits, the divisions are still counted, in both
            // orders, as the tables count them; the listing is declined for its memory.
            EngineOptions small;
            small.memoryLimit = 2 << 20;
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                const BestDivisions tables(order, p.weights.data(), p.n, p.half);
                BestDivisions counted(order, p.weights.data(), p.n, p.half, small);
                ASSERT_EQ(counted.Status(), SearchStatus::Done);
                EXPECT_EQ(counted.Count(), tables.Count());
                EXPECT_EQ(counted.BestDeviation(), tables.BestDeviation());
                if (counted.CanList())
                    continue;
                RecordingSink sink;
                EXPECT_EQ(counted.Emit(sink), SearchStatus::TooLarge);
                EXPECT_TRUE(sink.solutions.empty());
            }
        }
}

// Containers among parcels, more than a tenth of the items, near the largest total: the
// containers set the scale under which a few masses are listed, where the parcels' sums run to
// hundreds of millions. The binary order's first division is found (a perfect one, both orders),
// not refused after seconds and gigabytes of lists.
TEST(Search, ContainersAmongManyParcelsGetABinaryFirstDivision) {
    for (const int n : {70, 100}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        const Problem p = ProblemOf(MakeLoad(LoadShape::ContainersAmongParcels, n));
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination})
            ExpectValidFirst(p, FindFirstBest(order, p.weights.data(), p.n, p.half), 0);
    }
}

// One test per shape, so that each runs on its own (and within its own time under the sanitizers).
std::string ShapeTestName(const testing::TestParamInfo<LoadShape>& info) {
    std::string name = LoadShapeName(info.param);
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
}

// Every shape from 32 to 100 items: the binary order's first division lies at the least
// deviation a plain programme over the sums finds; the combination order's at the least its
// sizes reach (the same with an even total, at most one unit more with an odd one); at 32 items
// both are the first divisions the half tables find.
class EveryLoadShape : public testing::TestWithParam<LoadShape> {};

TEST_P(EveryLoadShape, GetsTheFirstDivisionAtTheLeastDeviation) {
    const LoadShape shape = GetParam();
    for (const int n : {32, 60, 100}) {
        // The plain programme over two thousand million sums is slow, and so is the sized
        // search of 50 pallets among 50 parcels (seconds; 60 items take milliseconds).
        const bool nearLargestTotal = shape == LoadShape::WideAtLimit ||
                                      shape == LoadShape::CappedAtLimit ||
                                      shape == LoadShape::ContainersAmongParcels;
        if ((nearLargestTotal && n > 32) || (shape == LoadShape::PalletsParcels && n == 100))
            continue;
        SCOPED_TRACE(testing::Message() << LoadShapeName(shape) << " " << n);
        const Problem p = ProblemOf(MakeLoad(shape, n));
        const int64_t least = PlainLeastDeviation(p);
        const OneSolution binary = FindFirstBest(WalkOrder::Binary, p.weights.data(), p.n, p.half);
        ExpectValidFirst(p, binary, least);
        const OneSolution combination =
            FindFirstBest(WalkOrder::Combination, p.weights.data(), p.n, p.half);
        ASSERT_EQ(combination.status, SearchStatus::Done);
        const int64_t reached = combination.result.bestDeviation;
        EXPECT_TRUE(reached == least || (p.total % 2 != 0 && reached == least + 1)) << reached;
        ExpectValidFirst(p, combination, reached);
        EXPECT_LE(static_cast<int>(combination.result.selection.size()), n / 2);
        if (n > 32)
            continue;
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const OneSolution tables = EngineOne(order, p, EngineMethod::HalfTables);
            const OneSolution& found = order == WalkOrder::Binary ? binary : combination;
            EXPECT_EQ(found.result.selection, tables.result.selection);
            EXPECT_EQ(found.result.bestDeviation, tables.result.bestDeviation);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, EveryLoadShape, testing::ValuesIn(AllLoadShapes()), ShapeTestName);

// Shapes with few best divisions, or many that share their sums: both orders count the same
// divisions as the sum tables do, in milliseconds, and list them in walk order.
class FewBestDivisions : public testing::TestWithParam<LoadShape> {};

TEST_P(FewBestDivisions, OfManyItemsAreCountedAndListedInWalkOrder) {
    const LoadShape shape = GetParam();
    for (const int n : {45, 100}) {
        SCOPED_TRACE(testing::Message() << LoadShapeName(shape) << " " << n);
        const Problem p = ProblemOf(MakeLoad(shape, n));
        const BestDivisions binary(WalkOrder::Binary, p.weights.data(), p.n, p.half);
        const BestDivisions combination(WalkOrder::Combination, p.weights.data(), p.n, p.half);
        ASSERT_EQ(binary.Status(), SearchStatus::Done);
        ASSERT_EQ(combination.Status(), SearchStatus::Done);
        EXPECT_EQ(binary.BestDeviation(), PlainLeastDeviation(p));
        EXPECT_EQ(combination.BestDeviation(), binary.BestDeviation());
        EXPECT_EQ(combination.Count(), binary.Count());  // no full set at these targets
        if (n == 45) {
            EngineOptions options;
            options.method = EngineMethod::SumTables;
            const BestDivisions tables(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
            EXPECT_EQ(binary.Count(), tables.Count());
        }
        if (binary.Count() > 5000)
            continue;
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const AllRun all = EngineAll(order, p, EngineMethod::Automatic);
            ASSERT_EQ(all.solutions.size(), binary.Count());
            for (size_t k = 1; k < all.solutions.size(); ++k) {
                const std::vector<int>& a = all.solutions[k - 1].items;
                const std::vector<int>& b = all.solutions[k].items;
                if (order == WalkOrder::Binary)
                    EXPECT_TRUE(CounterBefore(a, b));
                else
                    EXPECT_TRUE(a.size() < b.size() || (a.size() == b.size() && a < b));
            }
            for (const auto& solution : all.solutions) {
                int64_t sum = 0;
                for (const int item : solution.items)
                    sum += p.weights[static_cast<size_t>(item)];
                EXPECT_EQ(sum, solution.sum);
                EXPECT_EQ(Magnitude(p.half - sum), binary.BestDeviation());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, FewBestDivisions,
                         testing::Values(LoadShape::Dominant, LoadShape::OneHeavy,
                                         LoadShape::NearEqual, LoadShape::Steps3),
                         ShapeTestName);

TEST(Search, ASearchBeyondTheMemoryLimitSaysSoAndFindsNothing) {
    std::mt19937 random(7);
    const Problem p = MakeProblem(RandomWeights(random, 60, 0));
    EngineOptions options;
    options.memoryLimit = 1 << 20;
    options.method = EngineMethod::SumTables;
    const OneSolution one =
        FindFirstBest(WalkOrder::Combination, p.weights.data(), p.n, p.half, options);
    EXPECT_EQ(one.status, SearchStatus::TooLarge);
    EXPECT_GT(one.memoryNeeded, options.memoryLimit);
    EXPECT_TRUE(one.result.selection.empty());
    // Left to choose, the engine answers the same file within the limit, without tables.
    options.method = EngineMethod::Automatic;
    for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        const OneSolution answered = FindFirstBest(order, p.weights.data(), p.n, p.half, options);
        EXPECT_EQ(answered.status, SearchStatus::Done);
        EXPECT_FALSE(answered.result.selection.empty());
    }
    BestDivisions all(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
    EXPECT_EQ(all.Status(), SearchStatus::TooLarge);
    RecordingSink sink;
    EXPECT_EQ(all.Emit(sink), SearchStatus::TooLarge);
    EXPECT_TRUE(sink.solutions.empty());
}

// A stop raised by another thread while the search runs (as the window's «Прервать» and the
// command line's signals do) ends it as Stopped: raised at the search's first look at the flag
// for one solution, after ten divisions for the listing, which sees it at its next look.
TEST(Search, AStopFromAnotherThreadDuringTheCallEndsEverySearch) {
    const auto raiseFromAnotherThread = [](StopFlag& stop) {
        std::thread([&stop] { stop.store(true); }).join();
    };
    const Problem zeros = MakeProblem(std::vector<int32_t>(24, 0));  // 2^24 - 1 solutions
    std::mt19937 random(2024);
    std::vector<int32_t> masses;
    for (int i = 0; i < 28; ++i)
        masses.push_back(static_cast<int32_t>(1 + random() % 900000));
    const Problem mixed = MakeProblem(masses);
    for (EngineMethod method : kMethods)
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            SCOPED_TRACE(testing::Message()
                         << MethodName(method) << ", order " << static_cast<int>(order));
            StopFlag stop{false};
            EngineOptions options;
            options.method = method;
            options.stop = &stop;
            BestDivisions all(order, zeros.weights.data(), zeros.n, zeros.half, options);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            struct StopAfterTen : SolutionSink {
                std::function<void()> raise;
                uint64_t count = 0;
                void Solution(const int*, int, int32_t) override {
                    if (++count == 10)
                        raise();
                }
            } sink;
            sink.raise = [&] { raiseFromAnotherThread(stop); };
            EXPECT_EQ(all.Emit(sink), SearchStatus::Stopped);
            // The listing sees the flag at its next look, long before its end.
            EXPECT_GE(sink.count, 10u);
            EXPECT_LT(sink.count, all.Count() / 2);

            StopFlag firstStop{false};
            EngineOptions first;
            first.method = method;
            first.stop = &firstStop;
            bool looked = false;
            first.watch = [&](EnginePhase) {
                if (!looked)
                    raiseFromAnotherThread(firstStop);
                looked = true;
            };
            const OneSolution one =
                FindFirstBest(order, mixed.weights.data(), mixed.n, mixed.half, first);
            EXPECT_TRUE(looked);
            EXPECT_EQ(one.status, SearchStatus::Stopped);
            EXPECT_TRUE(one.result.selection.empty());
        }
}

// Each phase of each method looks at the stop flag, and a stop seen in any of them ends the
// search as Stopped: the phases a search passes through are watched once, then the flag is
// raised in the middle of each phase in turn.
TEST(Search, AStopInsideAnyPhaseEndsTheSearchAsStopped) {
    using Phases = std::set<EnginePhase>;
    const Phases first = {EnginePhase::Tables, EnginePhase::Deviation, EnginePhase::FirstSolution};
    const Phases all = {EnginePhase::Tables, EnginePhase::Deviation, EnginePhase::Counting,
                        EnginePhase::Listing};
    const Phases countedAtBound = {EnginePhase::Tables, EnginePhase::FirstSolution,
                                   EnginePhase::Counting, EnginePhase::Listing};
    struct Case {
        EngineMethod method;
        WalkOrder order;
        bool listAll;
        Phases phases;
    };
    const Case cases[] = {
        {EngineMethod::HalfTables, WalkOrder::Binary, false, first},
        {EngineMethod::HalfTables, WalkOrder::Combination, false, first},
        {EngineMethod::HalfTables, WalkOrder::Binary, true, all},
        {EngineMethod::HalfTables, WalkOrder::Combination, true, all},
        {EngineMethod::SumTables,
         WalkOrder::Binary,
         false,
         {EnginePhase::Tables, EnginePhase::Deviation}},
        {EngineMethod::SumTables,
         WalkOrder::Combination,
         false,
         {EnginePhase::Tables, EnginePhase::Deviation}},
        // the deviation of a dense set comes from the lower-bound search
        {EngineMethod::SumTables, WalkOrder::Binary, true, countedAtBound},
        {EngineMethod::SumTables, WalkOrder::Combination, true, countedAtBound},
    };
    // 26 masses of 1 to 9 kg: tables of 2^13 entries a half and about a million divisions.
    std::mt19937 random(5050);
    std::vector<int32_t> kilograms;
    for (int i = 0; i < 26; ++i)
        kilograms.push_back(static_cast<int32_t>(10000 * (1 + random() % 9)));
    const Problem p = MakeProblem(kilograms);
    struct Counter : SolutionSink {
        void Solution(const int*, int, int32_t) override { ++count; }
        uint64_t count = 0;
    };
    const auto run = [&](const Case& c, EngineOptions options, uint64_t* listed) {
        options.method = c.method;
        if (!c.listAll)
            return FindFirstBest(c.order, p.weights.data(), p.n, p.half, options).status;
        BestDivisions divisions(c.order, p.weights.data(), p.n, p.half, options);
        if (divisions.Status() != SearchStatus::Done)
            return divisions.Status();
        Counter sink;
        const SearchStatus status = divisions.Emit(sink);
        *listed = sink.count;
        EXPECT_LE(sink.count, divisions.Count());
        return status;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << MethodName(c.method) << ", order "
                                        << static_cast<int>(c.order) << ", all " << c.listAll);
        std::map<EnginePhase, int> looks;
        EngineOptions watched;
        watched.watch = [&](EnginePhase phase) { ++looks[phase]; };
        uint64_t listedInFull = 0;
        ASSERT_EQ(run(c, watched, &listedInFull), SearchStatus::Done);
        Phases seen;
        for (const auto& look : looks)
            seen.insert(look.first);
        EXPECT_EQ(seen, c.phases);
        for (const auto& [phase, count] : looks) {
            SCOPED_TRACE(testing::Message()
                         << "phase " << static_cast<int>(phase) << " of " << count << " looks");
            StopFlag stop{false};
            int looked = 0;
            EngineOptions stopping;
            stopping.stop = &stop;
            stopping.watch = [&, phase = phase, count = count](EnginePhase now) {
                if (now == phase && ++looked == (count + 1) / 2)
                    stop.store(true);
            };
            uint64_t listed = 0;
            EXPECT_EQ(run(c, stopping, &listed), SearchStatus::Stopped);
            if (phase == EnginePhase::Listing) {
                EXPECT_LT(listed, listedInFull);
            }
        }
    }
}

// A stop raised by another thread while a search builds its tables: the search waits in the
// table phase until the other thread has raised the flag, so the stop always arrives there.
TEST(Search, AStopFromAnotherThreadEndsASearchInItsTablePhase) {
    std::mt19937 random(6060);
    const Problem p = MakeProblem(RandomWeights(random, 60, 5));
    for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        StopFlag stop{false};
        std::atomic<bool> inTables{false};
        EngineOptions options;
        options.stop = &stop;
        options.watch = [&](EnginePhase phase) {
            if (phase != EnginePhase::Tables || inTables.exchange(true))
                return;
            while (!stop.load())
                std::this_thread::yield();
        };
        std::thread stopper([&] {
            while (!inTables.load())
                std::this_thread::yield();
            stop.store(true);
        });
        BestDivisions divisions(order, p.weights.data(), p.n, p.half, options);
        stopper.join();
        EXPECT_EQ(divisions.Status(), SearchStatus::Stopped);
    }
}

/// The number of non-empty subsets at the least deviation, by a plain programme over every sum
/// in the items' order, its counts saturating at 2^63 (exact below it), whether it got there,
/// and whether the full set is among them.
struct Counted {
    uint64_t count;
    bool overflows;
    bool fullSetBest;
};
Counted PlainCount(const Problem& p) {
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

// Counts kept in the fewest bytes they need, widened as they grow: each case passes a width
// (1, 2, 4, 8 bytes) or saturates (proven early where it can be), with a window that closes
// from below, two targets (odd totals), massless items, negative masses (tare) and equal
// masses, 66 masses of 1 (33 of them in C(66, 33) ways, just under 2^63), a hundred wide
// masses whose lightest prove the overflow on their own, and one or two heavy masses among
// light ones (counted branch by branch, the light masses' share from whichever end is nearer);
// the count is the
// plain programme's in the binary order (the combination walk leaves out the full set, which
// with negative masses can be best).
TEST(Search, CountsAgreeWithAPlainProgrammeAsTheyOutgrowEachWidth) {
    std::mt19937 random(6363);
    struct Case {
        int n;
        int largest;  // masses 1..largest, some of them 0 when `zeros`
        bool zeros;
        bool negative;  // every fifth mass negative
        int heavy = 0;  // masses that together outweigh a third of the others, among them
    };
    const Case cases[] = {
        {45, 9, false, false},      {46, 3, true, false},       {50, 40, false, false},
        {60, 200, false, false},    {100, 9, false, false},     {80, 1000, true, false},
        {66, 1, false, false},      {40, 300, false, true},     {90, 30, true, true},
        {100, 50000, false, false}, {60, 200, false, false, 1}, {70, 900, true, true, 2},
        {100, 50, false, false, 1}, {55, 3000, false, false, 3}};
    for (const Case& c : cases) {
        std::vector<int32_t> w;
        for (int i = 0; i < c.n; ++i) {
            w.push_back(c.zeros && i % 7 == 3 ? 0 : static_cast<int32_t>(1 + random() % c.largest));
            if (c.negative && i % 5 == 4)
                w.back() = -w.back();
        }
        for (int h = 0; h < c.heavy; ++h)  // spread among the others
            w[static_cast<size_t>((2 * h + 1) * c.n / (2 * c.heavy))] = static_cast<int32_t>(
                (c.n * c.largest / 3 + static_cast<int>(random() % 997)) / c.heavy);
        for (int32_t oddTotal : {0, 1}) {
            w[0] += oddTotal;
            const Problem p = MakeProblem(w);
            SCOPED_TRACE(testing::Message()
                         << "n " << c.n << ", largest " << c.largest << ", total " << p.total);
            const Counted plain = PlainCount(p);
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                const BestDivisions all(order, p.weights.data(), p.n, p.half);
                ASSERT_EQ(all.Status(), SearchStatus::Done);
                const bool skipsFullSet =
                    order == WalkOrder::Combination && plain.fullSetBest && !plain.overflows;
                EXPECT_EQ(all.Count(), plain.count - (skipsFullSet ? 1 : 0));
                EXPECT_EQ(all.CountOverflows(), plain.overflows);
            }
        }
    }
}

// Masses in regular steps or nearly equal, whose sums all fall on a lattice, are counted as
// the plain programme counts: one target (even total) or two (odd), counts below 2^63 and
// beyond it.
TEST(Search, MassesOnALatticeAreCountedAsThePlainProgrammeCounts) {
    const auto steps = [](int n, int32_t base, int32_t step) {
        std::vector<int32_t> w;
        for (int i = 1; i <= n; ++i)
            w.push_back(base + step * i);
        return w;
    };
    std::vector<int32_t> nearEqual(50, 30000);
    nearEqual.push_back(29999);
    const std::vector<std::vector<int32_t>> files = {steps(40, 20000, 7), steps(41, 20000, 7),
                                                     steps(100, 20000, 3), nearEqual};
    for (const std::vector<int32_t>& w : files) {
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "n " << p.n << ", total " << p.total);
        const Counted plain = PlainCount(p);
        for (EngineMethod method : {EngineMethod::Automatic, EngineMethod::SumTables})
            for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
                EngineOptions options;
                options.method = method;
                const BestDivisions all(order, p.weights.data(), p.n, p.half, options);
                ASSERT_EQ(all.Status(), SearchStatus::Done);
                EXPECT_EQ(all.Count(), plain.count);
                EXPECT_EQ(all.CountOverflows(), plain.overflows);
            }
    }
}

// Wide four-decimal files of 49 items and more (masses off any lattice), whose listing fits no
// memory within the limit in either order: refused with the least memory a listing would take,
// without a count of sums (seconds that would change nothing); where the divisions are proven at
// once to be more than 2^63 (a hundred such masses, or containers among parcels), that is said
// instead, for the front end to decline the file for its size.
TEST(Search, WhereNoListingFitsTheRefusalComesBeforeTheCount) {
    std::mt19937 random(5555);
    for (int n : {55, 100}) {
        std::vector<int32_t> w;
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<int32_t>(1 + random() % (INT32_MAX / n)));
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "n " << n << ", total " << p.total);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const BestDivisions all(order, p.weights.data(), p.n, p.half);
            if (n == 55) {  // not counted, then found too large to list
                EXPECT_EQ(all.Status(), SearchStatus::TooLarge);
                EXPECT_GT(all.MemoryNeeded(), kEngineMemoryLimit);
            } else {
                ASSERT_EQ(all.Status(), SearchStatus::Done);
                EXPECT_TRUE(all.CountOverflows());
                EXPECT_FALSE(all.CanList());
            }
        }
    }
    // Twelve containers among 88 parcels: all split off, the parcels alone prove too little, so
    // the proof goes over all the masses, as it did before the split.
    {
        const Problem p = ProblemOf(MakeLoad(LoadShape::ContainersAmongParcels, 100));
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            SCOPED_TRACE(order == WalkOrder::Binary ? "containers, binary"
                                                    : "containers, combination");
            const BestDivisions all(order, p.weights.data(), p.n, p.half);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            EXPECT_TRUE(all.CountOverflows());
            EXPECT_FALSE(all.CanList());
        }
    }
    // Masses in regular four-decimal steps just as wide, whose lattice counts them at once, are
    // counted as the sum tables count them (on that lattice), and only their listing declined.
    for (int n : {80, 99}) {
        const Problem p = ProblemOf(MakeLoad(LoadShape::Steps4, n));
        SCOPED_TRACE(testing::Message() << "steps, n " << n);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            EngineOptions tablesOnly;
            tablesOnly.method = EngineMethod::SumTables;
            const BestDivisions tables(order, p.weights.data(), p.n, p.half, tablesOnly);
            const BestDivisions all(order, p.weights.data(), p.n, p.half);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            EXPECT_EQ(all.Count(), tables.Count());
            EXPECT_EQ(all.CountOverflows(), tables.CountOverflows());
            EXPECT_EQ(all.BestDeviation(), tables.BestDeviation());
            EXPECT_FALSE(all.CanList());
        }
    }
}

// Containers among parcels whose listing fits no memory within the limit are counted all the
// same: the parcels' share of a pile lies far from the middle of their sums, so their count
// keeps far fewer sums than one over every sum up to the half. The front end then tells whether
// any disk could hold the divisions, instead of a refusal for memory. Nine containers are all
// split off, though the ninth narrows the count by less than half. (Masses and memory limits
// scaled down together.)
TEST(Search, ContainersAmongParcelsAreCountedWhereNoListingFits) {
    struct Case {
        int parcels;
        int containers;
        uint64_t memoryLimit;
    };
    const Case cases[] = {{49, 1, uint64_t{96} << 10}, {61, 9, uint64_t{300} << 10}};
    std::mt19937 random(7272);
    for (const Case& c : cases) {
        std::vector<int32_t> w;
        for (int i = 0; i < c.parcels; ++i)
            w.push_back(static_cast<int32_t>(1 + random() % 2000));
        for (int k = 0; k < c.containers; ++k)
            w.insert(w.begin() + 20 + 3 * k, static_cast<int32_t>(29000 + random() % 2000));
        const Problem p = MakeProblem(w);
        const Counted plain = PlainCount(p);
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            SCOPED_TRACE(testing::Message()
                         << c.containers << " containers, "
                         << (order == WalkOrder::Binary ? "binary" : "combination"));
            EngineOptions options;
            options.memoryLimit = c.memoryLimit;
            const BestDivisions all(order, p.weights.data(), p.n, p.half, options);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            EXPECT_EQ(all.Count(), plain.count);
            EXPECT_FALSE(all.CountOverflows());
            EXPECT_FALSE(all.CanList());
        }
    }
}

// The count of a file whose counts stay small most of the way takes a byte or two per sum:
// within a memory limit a fifth of eight bytes for every sum up to the half. (Under such a
// limit no listing fits, which the engine's own choice refuses before counting; the count by
// sums is asked for itself.)
TEST(Search, ACountFitsWhereEightBytesPerSumWouldNot) {
    std::mt19937 random(4848);
    std::vector<int32_t> w;
    for (int i = 0; i < 48; ++i)
        w.push_back(static_cast<int32_t>(1 + random() % 200000));  // four decimals, to 20 kg
    const Problem p = MakeProblem(w);
    EngineOptions options;
    options.method = EngineMethod::SumTables;
    options.memoryLimit = static_cast<uint64_t>(p.half) * 8 / 5;
    const BestDivisions all(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
    ASSERT_EQ(all.Status(), SearchStatus::Done);
    EXPECT_EQ(all.Count(), PlainCount(p).count);
}

// Under every memory limit, met at some step or where the counts widen, a count is the plain
// programme's or a refusal that names more memory than the limit.
TEST(Search, ACountUnderAnyMemoryLimitIsRightOrRefused) {
    std::mt19937 random(4040);
    std::vector<int32_t> w;
    for (int i = 0; i < 40; ++i)
        w.push_back(static_cast<int32_t>(1 + random() % 300));
    const Problem p = MakeProblem(w);
    const uint64_t count = PlainCount(p).count;
    int answered = 0, refused = 0;
    for (uint64_t limit = 8 * static_cast<uint64_t>(p.half); limit > 64; limit = limit * 15 / 16) {
        SCOPED_TRACE(limit);
        EngineOptions options;
        options.memoryLimit = limit;
        options.method = EngineMethod::SumTables;
        const BestDivisions all(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
        if (all.Status() == SearchStatus::Done) {
            EXPECT_EQ(all.Count(), count);
            ++answered;
        } else {
            EXPECT_EQ(all.Status(), SearchStatus::TooLarge);
            EXPECT_GT(all.MemoryNeeded(), limit);
            ++refused;
        }
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(refused, 0);
}

TEST(Search, CountsBeyondSixtyFourBitsAreFlagged) {
    const Problem zeros = MakeProblem(std::vector<int32_t>(70, 0));
    BestDivisions all(WalkOrder::Binary, zeros.weights.data(), zeros.n, zeros.half);
    EXPECT_TRUE(all.CountOverflows());
    const Problem fewer = MakeProblem(std::vector<int32_t>(62, 0));
    BestDivisions some(WalkOrder::Binary, fewer.weights.data(), fewer.n, fewer.half);
    EXPECT_FALSE(some.CountOverflows());
    EXPECT_EQ(some.Count(), (uint64_t{1} << 62) - 1);
}

}  // namespace
