// Small sets: the walks' steps, the first and all best divisions against the literal walks,
// and the first division at the lower bound.

#include "tests/support/search_cases.h"

namespace {

using namespace search_cases;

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

}  // namespace
