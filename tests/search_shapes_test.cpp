// The load shapes people meet: a few items of every shape, groups far apart, equal crates,
// containers among parcels, and every shape at scale.

#include <cmath>
#include <optional>

#include "search/shared/near_steps.h"
#include "tests/support/search_cases.h"

namespace {

using namespace search_cases;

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

// Masses near regular steps, rounded to whole units: no sum that some k of them make is ruled
// out (every subset of a few, and random subsets of many, with positions left out and a
// negative start among them), sums off every line are, and masses not near any steps get no
// model.
TEST(Search, NearStepsRuleOutOnlySumsOffTheirLines) {
    std::mt19937 random(1316);
    for (int round = 0; round < 24; ++round) {
        const int n = round % 3 == 0 ? 12 : 20 + round * 3;
        // a start of -50 to 1 950 kg and steps of 9 to 18 kg, to a microgram, in grams
        const double start = -50000.0 + static_cast<double>(random() % 2000000000) / 1000.0;
        const double step = 9000.0 + static_cast<double>(random() % 9000000) / 1000.0;
        std::vector<int64_t> masses;
        for (int i = 0; static_cast<int>(masses.size()) < n; ++i)
            if (round % 2 == 0 || random() % 3 != 0)  // every other round with gaps
                masses.push_back(std::llround(start + step * i));
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": " << start << " + " << step << " i");
        const std::optional<NearSteps> model = NearSteps::Of(masses);
        ASSERT_TRUE(model.has_value());
        const uint64_t subsets = n <= 12 ? uint64_t{1} << n : 20000;
        for (uint64_t s = 0; s < subsets; ++s) {
            int64_t k = 0, sum = 0;
            for (int i = 0; i < n; ++i)
                if (n <= 12 ? (s >> i) & 1 : random() % 2 != 0) {
                    ++k;
                    sum += masses[static_cast<size_t>(i)];
                }
            ASSERT_TRUE(model->CanMake(k, sum)) << k << " masses making " << sum;
        }
    }
    const std::optional<NearSteps> four = NearSteps::Of({1000, 1333, 1667, 2000});
    ASSERT_TRUE(four.has_value());
    EXPECT_TRUE(four->CanMake(2, 3000));
    EXPECT_FALSE(four->CanMake(2, 2999));
    EXPECT_FALSE(four->CanMake(2, 3150));
    EXPECT_TRUE(four->CanMake(3, 4000));  // 1000 + 1333 + 1667
    std::vector<int64_t> uneven;
    for (int i = 0; i < 40; ++i)
        uneven.push_back(1000 + static_cast<int64_t>(random() % 900000));
    EXPECT_FALSE(NearSteps::Of(uneven).has_value());
}

// Masses of 133.132031 + 13.159834 i kg rounded to grams (63 of them, and more): the
// combination order's first division is found, as the binary order's is, not refused for the
// tables' memory after seconds of search.
TEST(Search, NearRegularStepsGetACombinationFirstDivision) {
    for (const int n : {63, 90}) {
        std::vector<int32_t> masses;
        for (int i = 0; i < n; ++i)
            masses.push_back(
                static_cast<int32_t>(std::llround((133.132031 + 13.159834 * i) * 1000) * 10));
        SCOPED_TRACE(testing::Message() << n << " items");
        const Problem p = MakeProblem(masses);
        const OneSolution binary = FindFirstBest(WalkOrder::Binary, p.weights.data(), p.n, p.half);
        const OneSolution combination =
            FindFirstBest(WalkOrder::Combination, p.weights.data(), p.n, p.half);
        ASSERT_EQ(combination.status, SearchStatus::Done);
        const int64_t least = binary.result.bestDeviation;
        const int64_t reached = combination.result.bestDeviation;
        EXPECT_TRUE(reached == least || (p.total % 2 != 0 && reached == least + 1)) << reached;
        ExpectValidFirst(p, combination, reached);
    }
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

}  // namespace
