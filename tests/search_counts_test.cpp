// Counts of the best divisions against a plain programme, their widths, the refusals before a
// count, and counts beyond 64 bits.

#include "tests/support/search_cases.h"

namespace {

using namespace search_cases;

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

// A count the caller declines whatever it is (its file would not fit the disk) is proven where no
// listing fits and the count itself would pass the memory limit, instead of a refusal for memory:
// a bound on the lightest masses proves that many at once, and never more than there are.
// Sixty masses of up to 100 kg in grams under a limit of a megabyte (scaled down together, as
// seventy four-decimal masses of up to 3 t are under 2 GB).
TEST(Search, ACountTheCallerDeclinesIsProvenInsteadOfRefusedForMemory) {
    std::mt19937 random(4242);
    std::vector<int32_t> w;
    for (int i = 0; i < 60; ++i)
        w.push_back(static_cast<int32_t>(1 + random() % 100000));
    const Problem p = MakeProblem(w);
    const Counted exact = PlainCount(p);
    ASSERT_FALSE(exact.overflows);
    EngineOptions small;
    small.memoryLimit = uint64_t{1} << 20;
    for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        SCOPED_TRACE(order == WalkOrder::Binary ? "binary" : "combination");
        const BestDivisions refused(order, p.weights.data(), p.n, p.half, small);
        EXPECT_EQ(refused.Status(), SearchStatus::TooLarge);
        EngineOptions declining = small;
        declining.declinedFrom = exact.count / 1000;
        const BestDivisions bounded(order, p.weights.data(), p.n, p.half, declining);
        ASSERT_EQ(bounded.Status(), SearchStatus::Done);
        EXPECT_TRUE(bounded.CountIsLowerBound());
        EXPECT_EQ(bounded.Count(), declining.declinedFrom);
        EXPECT_FALSE(bounded.CanList());
        const BestDivisions counted(order, p.weights.data(), p.n, p.half);  // room to count
        ASSERT_EQ(counted.Status(), SearchStatus::Done);
        EXPECT_EQ(counted.Count(), exact.count);
        EXPECT_EQ(bounded.BestDeviation(), counted.BestDeviation());
        declining.declinedFrom = exact.count + 1;  // more than there are: never claimed
        const BestDivisions beyond(order, p.weights.data(), p.n, p.half, declining);
        EXPECT_FALSE(beyond.Status() == SearchStatus::Done && beyond.CountIsLowerBound());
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
