#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "search/binary_search.h"
#include "search/combination_search.h"
#include "search/steps.h"
#include "tests/support/literal_walks.h"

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
    std::array<int32_t, 33> weights{};  // 1-based
    int n = 0;
    int32_t half = 0;
};

Problem MakeProblem(std::vector<int32_t> w) {
    Problem p;
    p.n = static_cast<int>(w.size());
    int32_t total = 0;
    for (int i = 0; i < p.n; ++i)
        total += p.weights[static_cast<size_t>(i + 1)] = w[static_cast<size_t>(i)];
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

struct Example {
    const char* name;
    std::vector<int32_t> weights;
    std::vector<int> oneBinary;
    std::vector<int> oneCombination;
    int32_t deviation;
};

TEST(Search, WorkedExamples) {
    const Example examples[] = {
        {"1 2 3", Scaled({1, 2, 3}), {1, 2}, {3}, 0},
        {"1 2 3 4", Scaled({1, 2, 3, 4}), {2, 3}, {1, 4}, 0},  // pass 6 comes before pass 9
        {"ten equal", Scaled({7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 0},
        {"nine equal", Scaled({7, 7, 7, 7, 7, 7, 7, 7, 7}), {1, 2, 3, 4}, {1, 2, 3, 4}, 35000},
        {"two equal", Scaled({5, 5}), {1}, {1}, 0},
        {"one item", Scaled({5}), {1}, {1}, 25000},
        {"no items", {}, {}, {}, 0},
        {"all zero", {0, 0, 0}, {}, {}, 0},
    };
    for (const Example& e : examples) {
        const Problem p = MakeProblem(e.weights);
        const WalkResult binary = BinaryOneWalk(p.weights.data(), p.n, p.half);
        EXPECT_EQ(binary.selection, e.oneBinary) << e.name;
        EXPECT_EQ(binary.bestDeviation, e.deviation) << e.name;
        const WalkResult combination = CombinationOneWalk(p.weights.data(), p.n, p.half);
        EXPECT_EQ(combination.selection, e.oneCombination) << e.name;
        EXPECT_EQ(combination.bestDeviation, e.deviation) << e.name;
    }
}

TEST(Search, AllSolutionsOfTheWorkedExamples) {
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
    };
    for (const auto& e : examples) {
        const Problem p = MakeProblem(e.weights);
        RecordingSink binary;
        BinaryAllWalk(p.weights.data(), p.n, p.half, binary);
        Blocks got;
        for (const auto& s : binary.solutions)
            got.push_back(s.items);
        EXPECT_EQ(got, e.binary);
        RecordingSink combination;
        CombinationAllWalk(p.weights.data(), p.n, p.half, combination);
        got.clear();
        for (const auto& s : combination.solutions)
            got.push_back(s.items);
        EXPECT_EQ(got, e.combination);
    }
}

// Every search against its literal walk on many small random sets: odd and even totals,
// duplicates, zeros and negative masses.
TEST(Search, BlockWalksMatchTheLiteralWalks) {
    std::mt19937 random(2026);
    for (int round = 0; round < 600; ++round) {
        const int n = static_cast<int>(random() % 17);
        const int kind = round % 5;
        std::vector<int32_t> w;
        for (int i = 0; i < n; ++i) {
            switch (kind) {
                case 0:
                    w.push_back(static_cast<int32_t>(10 * (1 + random() % 900000)));
                    break;
                case 1:
                    w.push_back(static_cast<int32_t>(1 + random() % 40));
                    break;  // odd totals
                case 2:
                    w.push_back(static_cast<int32_t>(10 * (random() % 4)));
                    break;  // zeros, duplicates
                case 3:
                    w.push_back(static_cast<int32_t>(random() % 200) - 100);
                    break;  // negatives
                default:
                    w.push_back(70000);
                    break;  // all equal
            }
        }
        const Problem p = MakeProblem(w);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n);

        const WalkResult oneBinary = BinaryOneWalk(p.weights.data(), p.n, p.half);
        const WalkResult literalOneBinary = LiteralOneBinary(p.weights.data(), p.n, p.half);
        ASSERT_EQ(oneBinary.selection, literalOneBinary.selection);
        ASSERT_EQ(oneBinary.bestDeviation, literalOneBinary.bestDeviation);

        const WalkResult oneCombination = CombinationOneWalk(p.weights.data(), p.n, p.half);
        const WalkResult literalOneCombination =
            LiteralOneCombination(p.weights.data(), p.n, p.half);
        ASSERT_EQ(oneCombination.selection, literalOneCombination.selection);
        ASSERT_EQ(oneCombination.bestDeviation, literalOneCombination.bestDeviation);

        RecordingSink fast, literal;
        ASSERT_EQ(BinaryAllWalk(p.weights.data(), p.n, p.half, fast),
                  LiteralAllBinary(p.weights.data(), p.n, p.half, literal));
        ASSERT_EQ(fast.solutions, literal.solutions);

        RecordingSink fastC, literalC;
        ASSERT_EQ(CombinationAllWalk(p.weights.data(), p.n, p.half, fastC),
                  LiteralAllCombination(p.weights.data(), p.n, p.half, literalC));
        ASSERT_EQ(fastC.solutions, literalC.solutions);
    }
}

// Larger sets cross the block boundaries of both walks (12 low items, 6 tail positions).
TEST(Search, BlockWalksMatchTheLiteralWalksOnLargerSets) {
    std::mt19937 random(99);
    for (int n : {13, 18, 20}) {
        std::vector<int32_t> w;
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<int32_t>(10 * (1 + random() % 900000)));
        const Problem p = MakeProblem(w);
        EXPECT_EQ(BinaryOneWalk(p.weights.data(), p.n, p.half).selection,
                  LiteralOneBinary(p.weights.data(), p.n, p.half).selection);
        EXPECT_EQ(CombinationOneWalk(p.weights.data(), p.n, p.half).selection,
                  LiteralOneCombination(p.weights.data(), p.n, p.half).selection);
        RecordingSink fast, literal;
        BinaryAllWalk(p.weights.data(), p.n, p.half, fast);
        LiteralAllBinary(p.weights.data(), p.n, p.half, literal);
        EXPECT_EQ(fast.solutions, literal.solutions);
        RecordingSink fastC, literalC;
        CombinationAllWalk(p.weights.data(), p.n, p.half, fastC);
        LiteralAllCombination(p.weights.data(), p.n, p.half, literalC);
        EXPECT_EQ(fastC.solutions, literalC.solutions);
    }
}

}  // namespace

namespace {

TEST(Search, WalksRefuseSetsBeyondTheirCounters) {
    std::array<int32_t, 40> weights{};
    struct NullSink : SolutionSink {
        void Better(int32_t) override {}
        void Solution(const int*, int, int32_t) override {}
    } sink;
    EXPECT_THROW(BinaryOneWalk(weights.data(), 32, 0), std::invalid_argument);
    EXPECT_THROW(BinaryAllWalk(weights.data(), 32, 0, sink), std::invalid_argument);
    EXPECT_THROW(CombinationOneWalk(weights.data(), 32, 0), std::invalid_argument);
    EXPECT_THROW(CombinationAllWalk(weights.data(), 32, 0, sink), std::invalid_argument);
}

}  // namespace
