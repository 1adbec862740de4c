// Beyond thirty-one items: the rules as they stand, the least deviation, lattices, negative
// masses, and listings beyond their tables' memory.

#include "tests/support/search_cases.h"

namespace {

using namespace search_cases;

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

}  // namespace
