#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "search/piles/grouping_count.h"
#include "search/piles/pile_filler.h"  // the filler, asked directly
#include "search/piles/piles.h"
#include "search/piles/steps_division.h"
#include "search/piles/two_pile_rests.h"
#include "search/shared/window_subset.h"
#include "tests/support/literal_piles.h"
#include "tests/support/load_shapes.h"

namespace {

/// weights[1..n] with [0] unused, as the engine takes them.
std::vector<int32_t> OneBased(const std::vector<int32_t>& masses) {
    std::vector<int32_t> weights{0};
    weights.insert(weights.end(), masses.begin(), masses.end());
    return weights;
}

std::vector<int32_t> Random(std::mt19937& random, int n, int32_t least, int32_t most) {
    std::vector<int32_t> masses(static_cast<size_t>(n));
    for (int32_t& m : masses)
        m = least + static_cast<int32_t>(random() % static_cast<uint32_t>(most - least + 1));
    return masses;
}

/// Task-scale masses: 1 to 900 kg with three decimals, in scaled units.
std::vector<int32_t> TaskScale(std::mt19937& random, int n) {
    std::vector<int32_t> masses = Random(random, n, 1000, 900000);
    for (int32_t& m : masses)
        m *= 10;
    return masses;
}

std::vector<int64_t> MassesOf(const std::vector<int32_t>& weights, const std::vector<int>& pileOf,
                              int piles) {
    std::vector<int64_t> masses(static_cast<size_t>(piles), 0);
    for (size_t i = 1; i < weights.size(); ++i)
        masses[static_cast<size_t>(pileOf[i] - 1)] += weights[i];
    std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
    return masses;
}

/// The bounds as asked with this binding: Sorted ones heaviest place first.
PileBounds BoundsFor(PileBounds bounds, PileBinding binding) {
    if (binding == PileBinding::Sorted) {
        std::sort(bounds.lower.begin(), bounds.lower.end(), std::greater<int64_t>());
        std::sort(bounds.upper.begin(), bounds.upper.end(), std::greater<int64_t>());
    }
    return bounds;
}

/// Items 1..n.
std::vector<int> AllItems(int n) {
    std::vector<int> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(i);
    return items;
}

/// Whether piles ending with these masses lie within the bounds (heaviest first where the
/// bounds are Sorted).
bool EndsWithin(std::vector<int64_t> end, const PileBounds& bounds, PileBinding binding) {
    if (binding == PileBinding::Sorted)
        std::sort(end.begin(), end.end(), std::greater<int64_t>());
    for (size_t j = 0; j < end.size(); ++j)
        if (end[j] < bounds.lower[j] || end[j] > bounds.upper[j])
            return false;
    return true;
}

/// Whether some division of the masses into piles that already hold `sums` ends within the
/// bounds, every division tried one by one.
bool AnyDivisionWithin(const std::vector<int32_t>& masses, const std::vector<int64_t>& sums,
                       const PileBounds& bounds, PileBinding binding) {
    const size_t n = masses.size();
    const int piles = static_cast<int>(sums.size());
    std::vector<int> digits(n, 0);
    for (bool more = true; more;) {
        std::vector<int64_t> end = sums;
        for (size_t i = 0; i < n; ++i)
            end[static_cast<size_t>(digits[i])] += masses[i];
        if (EndsWithin(std::move(end), bounds, binding))
            return true;
        more = false;
        for (size_t i = 0; i < n && !more; ++i) {
            digits[i] = (digits[i] + 1) % piles;
            more = digits[i] != 0;
        }
    }
    return false;
}

/// Asks a filler, with each binding, whether the masses can bring piles holding `sums` within
/// the bounds, against every division; on yes, checks the completion it gives. The number of
/// bindings answered yes.
int FillerMatchesEveryDivision(const std::vector<int32_t>& masses, const std::vector<int64_t>& sums,
                               const PileBounds& bounds) {
    const int n = static_cast<int>(masses.size());
    const int piles = static_cast<int>(sums.size());
    const std::vector<int32_t> weights = OneBased(masses);
    int yes = 0;
    for (const PileBinding binding : {PileBinding::Numbered, PileBinding::Sorted}) {
        SCOPED_TRACE(testing::Message() << "binding " << static_cast<int>(binding));
        const PileBounds asked = BoundsFor(bounds, binding);
        const bool any = AnyDivisionWithin(masses, sums, asked, binding);
        yes += any ? 1 : 0;
        PileFiller filler(weights.data(), n);
        std::vector<int> pileOf(static_cast<size_t>(n) + 1, -1);
        const FillAnswer answer = filler.CanFill(AllItems(n), sums, asked, binding, &pileOf);
        EXPECT_EQ(answer, any ? FillAnswer::Yes : FillAnswer::No);
        if (!any || answer != FillAnswer::Yes)
            continue;
        std::vector<int64_t> end = sums;
        bool inRange = true;
        for (int i = 1; i <= n; ++i) {
            const int pile = pileOf[static_cast<size_t>(i)];
            EXPECT_GE(pile, 0);
            EXPECT_LT(pile, piles);
            inRange = inRange && pile >= 0 && pile < piles;
            if (inRange)
                end[static_cast<size_t>(pile)] += weights[static_cast<size_t>(i)];
        }
        EXPECT_TRUE(inRange && EndsWithin(end, asked, binding));
    }
    return yes;
}

struct Recorder : PilesSink {
    void Division(const int* pileOf, int n) override {
        divisions.emplace_back(pileOf, pileOf + n + 1);
    }
    std::vector<std::vector<int>> divisions;
};

struct Case {
    std::string name;
    std::vector<int32_t> masses;
    int piles;
};

std::vector<Case> OracleCases() {
    std::vector<Case> cases = {
        {"empty", {}, 3},
        {"one item", {5}, 3},
        {"two items, four piles", {3, 4}, 4},
        {"three items, four piles", {5, 5, 2}, 4},
        {"all zero", {0, 0, 0, 0, 0}, 3},
        {"one non-zero among zeros", {0, 7, 0, 0}, 3},
        {"zeros among masses", {0, 4, 0, 3, 3, 2, 0, 1}, 3},
        {"equal", {6, 6, 6, 6, 6, 6, 6}, 3},
        {"equal, four piles", {9, 9, 9, 9, 9, 9}, 4},
        {"dominant", {100, 1, 2, 3, 4, 5}, 3},
        {"dominant, four piles", {3, 50, 4, 4, 2, 1, 6}, 4},
        {"two heavy", {40, 2, 38, 1, 3, 2, 2, 1}, 4},
        {"one to nine", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},
        {"steps of three", {3, 6, 9, 12, 15, 18, 21, 24}, 4},
    };
    std::mt19937 random(4711);
    for (int round = 0; round < 4; ++round) {
        cases.push_back({"small masses " + std::to_string(round), Random(random, 11, 1, 6), 3});
        cases.push_back({"task scale " + std::to_string(round), TaskScale(random, 12), 3});
        cases.push_back(
            {"small masses, four " + std::to_string(round), Random(random, 9, 1, 5), 4});
        cases.push_back({"task scale, four " + std::to_string(round), TaskScale(random, 10), 4});
    }
    cases.push_back({"task scale, twelve into four", TaskScale(random, 12), 4});
    cases.push_back({"wide and narrow", {900, 1, 850, 2, 3, 875, 4, 5, 910, 1, 2}, 3});
    return cases;
}

// Against the walk over every division: the balance, the first division, and every grouping in
// order with their count; the groupings gathered at once and found item by item.
TEST(Piles, AgreeWithTheWalkOverEveryDivision) {
    for (const Case& c : OracleCases()) {
        const std::vector<int32_t> weights = OneBased(c.masses);
        const int n = static_cast<int>(c.masses.size());
        const LiteralPilesResult walk = LiteralPilesWalk(weights.data(), n, c.piles);
        for (const PilesMethod method : {PilesMethod::Automatic, PilesMethod::Walk}) {
            SCOPED_TRACE(c.name + (method == PilesMethod::Walk ? ", item by item" : ""));
            PilesOptions options;
            options.method = method;
            const PilesDivision first = FindFirstBestPiles(weights.data(), n, c.piles, options);
            ASSERT_EQ(first.status, PilesStatus::Done);
            EXPECT_EQ(first.balance, walk.balance);
            if (n > 0) {
                EXPECT_EQ(first.pileOf, walk.first);
            }

            BestGroupings all(weights.data(), n, c.piles, options);
            ASSERT_EQ(all.Status(), PilesStatus::Done);
            EXPECT_EQ(all.Balance(), walk.balance);
            EXPECT_EQ(all.Count(), walk.groupings.size());
            EXPECT_FALSE(all.CountOverflows());
            Recorder sink;
            EXPECT_EQ(all.Emit(sink), PilesStatus::Done);
            EXPECT_EQ(sink.divisions, walk.groupings);
        }
    }
}

/// n unlike masses drawn from least..most.
std::vector<int32_t> Unlike(std::mt19937& random, int n, int32_t least, int32_t most) {
    std::set<int32_t> drawn;
    while (static_cast<int>(drawn.size()) < n)
        drawn.insert(least +
                     static_cast<int32_t>(random() % static_cast<uint32_t>(most - least + 1)));
    std::vector<int32_t> masses(drawn.begin(), drawn.end());
    std::shuffle(masses.begin(), masses.end(), random);
    return masses;
}

// Unlike masses with many best groupings are counted pile by pile (and, where the count may stop,
// by blocks of piles) and listed by the counts of their states: the same count and the same
// groupings in the same order as the walk item by item, perfect balances and uneven ones, a zero
// mass among them.
TEST(Piles, CountedGroupingsMatchTheWalkItemByItem) {
    std::mt19937 random(2027);
    struct Draw {
        int n;
        int piles;
        int32_t most;
        bool zero;
    };
    for (const Draw draw : {Draw{19, 3, 45, false}, Draw{20, 3, 70, true}, Draw{17, 4, 40, false},
                            Draw{18, 4, 60, true}, Draw{17, 5, 40, false}, Draw{16, 6, 32, false},
                            Draw{22, 3, 300, false}}) {
        for (int round = 0; round < 3; ++round) {
            std::vector<int32_t> masses = Unlike(random, draw.n, 1, draw.most);
            if (draw.zero)
                masses[static_cast<size_t>(round)] = 0;
            const std::vector<int32_t> weights = OneBased(masses);
            SCOPED_TRACE(testing::Message()
                         << draw.n << " items into " << draw.piles << ", round " << round);
            BestGroupings counted(weights.data(), draw.n, draw.piles);
            PilesOptions itemByItem;
            itemByItem.method = PilesMethod::Walk;
            BestGroupings walked(weights.data(), draw.n, draw.piles, itemByItem);
            ASSERT_EQ(counted.Status(), PilesStatus::Done);
            ASSERT_EQ(walked.Status(), PilesStatus::Done);
            EXPECT_EQ(counted.Count(), walked.Count());
            Recorder countedList, walkedList;
            EXPECT_EQ(counted.Emit(countedList), PilesStatus::Done);
            EXPECT_EQ(walked.Emit(walkedList), PilesStatus::Done);
            EXPECT_EQ(countedList.divisions, walkedList.divisions);
            EXPECT_EQ(countedList.divisions.size(), counted.Count());
            // a count that may stop goes by blocks of piles first, into four piles and more
            PilesOptions mayStop;
            mayStop.declinedFrom = uint64_t{1} << 62;
            BestGroupings byBlocks(weights.data(), draw.n, draw.piles, mayStop);
            EXPECT_EQ(byBlocks.Count(), walked.Count());
            EXPECT_FALSE(byBlocks.CountIsLowerBound());
        }
    }
}

// Beyond what the listing gathers at once below one state (half a million groupings): each
// listed division is at the balance and comes after the one before in the walk, and there are
// as many as the walk item by item counts, so none is missing or listed twice.
TEST(Piles, ManyCountedGroupingsAreListedOnceInWalkOrder) {
    std::mt19937 random(5);
    struct Draw {
        int n;
        int piles;
        int32_t most;
    };
    for (const Draw draw : {Draw{22, 3, 60}, Draw{21, 4, 44}}) {
        SCOPED_TRACE(testing::Message() << draw.n << " items into " << draw.piles);
        const std::vector<int32_t> weights = OneBased(Unlike(random, draw.n, 1, draw.most));
        BestGroupings counted(weights.data(), draw.n, draw.piles);
        PilesOptions itemByItem;
        itemByItem.method = PilesMethod::Walk;
        BestGroupings walked(weights.data(), draw.n, draw.piles, itemByItem);
        ASSERT_EQ(counted.Status(), PilesStatus::Done);
        ASSERT_GT(counted.Count(), uint64_t{1} << 17);
        EXPECT_EQ(counted.Count(), walked.Count());
        struct InOrder : PilesSink {
            const std::vector<int32_t>* weights;
            int piles;
            PileBalance balance;
            std::vector<int> before;  // digits from item n down
            uint64_t listed = 0, offBalance = 0, outOfOrder = 0;
            void Division(const int* pileOf, int n) override {
                const std::vector<int> division(pileOf, pileOf + n + 1);
                offBalance += MassesOf(*weights, division, piles) == balance ? 0 : 1;
                std::vector<int> digits;
                for (int i = n; i >= 1; --i)
                    digits.push_back(pileOf[i] == piles ? 0 : pileOf[i]);
                outOfOrder += listed > 0 && !(before < digits) ? 1 : 0;
                before = std::move(digits);
                ++listed;
            }
        } sink;
        sink.weights = &weights;
        sink.piles = draw.piles;
        sink.balance = counted.Balance();
        EXPECT_EQ(counted.Emit(sink), PilesStatus::Done);
        EXPECT_EQ(sink.listed, counted.Count());
        EXPECT_EQ(sink.offBalance, 0u);
        EXPECT_EQ(sink.outOfOrder, 0u);
    }
}

/// The subsets of the masses with each total up to `most`, by a plain table of sums.
std::vector<uint64_t> SubsetsByTotal(const std::vector<int64_t>& masses, int64_t most) {
    std::vector<uint64_t> ways(static_cast<size_t>(most) + 1, 0);
    ways[0] = 1;
    for (const int64_t w : masses)
        for (int64_t total = most; total >= w; --total)
            ways[static_cast<size_t>(total)] += ways[static_cast<size_t>(total - w)];
    return ways;
}

// Subsets of 46 masses with a total past what a table of sums holds are counted by a walk over
// the heaviest and halves of the rest met in the middle, skipping totals the rest cannot make:
// the counts agree with a plain table, for unlike masses and for masses in regular steps (whose
// totals lie on few lines), totals on and off the lines.
TEST(Piles, SubsetCountsOfManyItemsMatchATableOfSums) {
    std::mt19937 random(46);
    std::vector<int64_t> unlike, steps;
    for (const int32_t m : Unlike(random, 46, 150000, 250000))
        unlike.push_back(m);
    for (int k = 0; k < 46; ++k)
        steps.push_back(160000 + 1237 * (3 * k + 1));
    // 23 of the steps whose positions add up to 517, 518 and 516 lie on their lines; one more
    // gram does not
    const int64_t onLine = 23 * 160000 + 1237 * (3 * 517 + 23);
    struct Draw {
        std::vector<int64_t> masses;
        std::vector<int64_t> targets;
    };
    for (const Draw& draw : {Draw{unlike, {4500000, 4600001, 4650000}},
                             Draw{steps, {onLine, onLine + 3711, onLine - 3711, onLine + 1}}}) {
        const int64_t most = *std::max_element(draw.targets.begin(), draw.targets.end());
        const std::vector<uint64_t> table = SubsetsByTotal(draw.masses, most);
        PileFiller filler(OneBased({1}).data(), 1);
        for (const int64_t target : draw.targets) {
            SCOPED_TRACE(target);
            EXPECT_EQ(CountSubsetsWithSum(draw.masses, target, 0, filler.Inner()).count,
                      table[static_cast<size_t>(target)]);
        }
    }
}

// The lightest masses' table counts the subsets of them with any heavier ones as the subsets of
// all do, with one light mass taken out and put back again; the contents of a given number of
// items are every such subset, each once.
TEST(Piles, TheLightestMassesTableAndTheContentsBySizeMatchEverySubset) {
    std::mt19937 random(2027);
    PileFiller filler(OneBased({1}).data(), 1);
    int looked = 0;
    for (int round = 0; round < 60; ++round) {
        const size_t n = 2 + random() % 11;
        const int64_t factor = round % 3 == 0 ? 7 : 1;
        std::vector<int64_t> masses(n);
        for (int64_t& m : masses)
            m = factor * (random() % 6 == 0 ? 0 : static_cast<int64_t>(random() % 90));
        std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
        SCOPED_TRACE(testing::Message() << "round " << round);
        const auto subsets = [&](size_t skip, int64_t target, size_t size) {
            uint64_t count = 0;
            for (uint32_t mask = 0; mask < (1u << n); ++mask) {
                if ((mask >> skip & 1) != 0)
                    continue;
                int64_t total = 0;
                for (size_t j = 0; j < n; ++j)
                    total += (mask >> j & 1) != 0 ? masses[j] : 0;
                count += total == target &&
                         (size == n + 1 || static_cast<size_t>(__builtin_popcount(mask)) == size);
            }
            return count;
        };
        const int64_t all = std::accumulate(masses.begin(), masses.end(), int64_t{0});
        const int64_t target = all == 0 ? 0 : static_cast<int64_t>(random() % (all + 1));
        LightTable light;
        if (light.Build(masses, filler.Inner())) {
            ASSERT_LT(light.From(), n - 1);
            std::vector<int64_t> heavier{0};
            for (size_t i = 0; i < light.From(); ++i)
                for (size_t k = heavier.size(); k-- > 0;)
                    heavier.push_back(heavier[k] + masses[i]);
            std::sort(heavier.begin(), heavier.end());
            EXPECT_EQ(light.Count(heavier, target, filler.Inner()), subsets(n, target, n + 1));
            const size_t out = light.From() + random() % (n - light.From());
            light.Remove(masses[out], filler.Inner());
            EXPECT_EQ(light.Count(heavier, target, filler.Inner()), subsets(out, target, n + 1));
            light.Restore(masses[out], filler.Inner());
            EXPECT_EQ(light.Count(heavier, target, filler.Inner()), subsets(n, target, n + 1));
            ++looked;
        }
        for (size_t size = 0; size <= n; ++size) {
            std::set<std::vector<char>> seen;
            ASSERT_TRUE(SubsetsOfSize(masses, size, target, filler.Inner(), UINT64_MAX,
                                      [&](const std::vector<char>& chosen) {
                                          EXPECT_TRUE(seen.insert(chosen).second);
                                          return true;
                                      }));
            EXPECT_EQ(seen.size(), subsets(n, target, size));
        }
    }
    EXPECT_GT(looked, 40);
}

// A count that reaches what no disk could hold stops there, says it is a lower bound and lists
// nothing; one below it is exact: unlike masses counted pile by pile, into four piles by blocks
// too, and alike ones, or unlike ones forced to it, walked item by item.
TEST(Piles, ACountPastWhatTheDiskHoldsStopsThere) {
    std::mt19937 random(77);
    struct Draw {
        std::string name;
        std::vector<int32_t> masses;
        int piles;
        PilesMethod method;
    };
    for (const Draw& draw :
         {Draw{"unlike", Unlike(random, 22, 1, 150), 3, PilesMethod::Automatic},
          Draw{"unlike, four piles", Unlike(random, 19, 1, 60), 4, PilesMethod::Automatic},
          Draw{"unlike, item by item", Unlike(random, 18, 1, 45), 3, PilesMethod::Walk},
          Draw{"alike", Random(random, 15, 1, 9), 3, PilesMethod::Automatic}}) {
        SCOPED_TRACE(draw.name);
        const std::vector<int32_t> weights = OneBased(draw.masses);
        const int n = static_cast<int>(draw.masses.size());
        PilesOptions method;
        method.method = draw.method;
        BestGroupings exact(weights.data(), n, draw.piles, method);
        ASSERT_EQ(exact.Status(), PilesStatus::Done);
        ASSERT_GT(exact.Count(), 1000u);
        EXPECT_FALSE(exact.CountIsLowerBound());
        for (const uint64_t limit : {uint64_t{1000}, exact.Count(), exact.Count() + 1}) {
            SCOPED_TRACE(limit);
            PilesOptions options = method;
            options.declinedFrom = limit;
            BestGroupings bounded(weights.data(), n, draw.piles, options);
            ASSERT_EQ(bounded.Status(), PilesStatus::Done);
            const bool reached = exact.Count() >= limit;
            EXPECT_EQ(bounded.CountIsLowerBound(), reached);
            EXPECT_EQ(bounded.Count(), reached ? limit : exact.Count());
            struct Counted : PilesSink {
                uint64_t listed = 0;
                void Division(const int*, int) override { ++listed; }
            } sink;
            EXPECT_EQ(bounded.Emit(sink), PilesStatus::Done);
            EXPECT_EQ(sink.listed, reached ? 0u : exact.Count());
        }
    }
}

// The order of the aim itself: heaviest lightest first, then lightest heaviest, inward.
TEST(Piles, CompareBalanceGoesFromTheOutsideIn) {
    struct Pair {
        PileBalance better;
        PileBalance worse;
    };
    const Pair pairs[] = {
        {{10, 10, 10}, {11, 10, 9}},
        {{11, 10, 9}, {11, 11, 8}},         // same heaviest: the lightest decides
        {{12, 10, 10, 8}, {12, 11, 9, 8}},  // then the second heaviest
        {{12, 11, 10, 9, 8}, {12, 11, 11, 8, 8}},
        {{12, 12, 9, 9, 8}, {12, 11, 10, 10, 7}},  // the lightest before the second heaviest
    };
    for (const Pair& p : pairs) {
        EXPECT_LT(CompareBalance(p.better, p.worse), 0);
        EXPECT_GT(CompareBalance(p.worse, p.better), 0);
        EXPECT_EQ(CompareBalance(p.better, p.better), 0);
        EXPECT_LT(BalanceKeys(p.better), BalanceKeys(p.worse));
    }
}

/// The best balance of three piles by a plain programme over the reachable pairs of the first
/// two piles' masses: a bit per pair (s1, s2), one pass per item.
PileBalance ThreePilesByPairs(const std::vector<int32_t>& masses) {
    int64_t total = 0;
    for (const int32_t m : masses)
        total += m;
    const size_t side = static_cast<size_t>(total) + 1;
    const size_t words = side / 64 + 1;
    std::vector<uint64_t> reach(side * words, 0);  // row s1, bit s2
    reach[0] = 1;
    for (const int32_t m : masses) {
        const size_t w = static_cast<size_t>(m);
        for (size_t s1 = side; s1-- > 0;) {
            uint64_t* row = &reach[s1 * words];
            // into the second pile: shift the row by w bits (from the row as it was)
            for (size_t word = words; word-- > 0;) {
                const size_t from = word * 64;
                uint64_t moved = 0;
                for (size_t bit = 0; bit < 64; ++bit) {
                    const size_t s2 = from + bit;
                    if (s2 >= w && s2 < side) {
                        const size_t source = s2 - w;
                        moved |= ((row[source / 64] >> (source % 64)) & 1) << bit;
                    }
                }
                row[word] |= moved;
            }
            // into the first pile
            if (s1 >= w)
                for (size_t word = 0; word < words; ++word)
                    row[word] |= reach[(s1 - w) * words + word];
        }
    }
    std::vector<int64_t> bestKeys;
    PileBalance best;
    for (size_t s1 = 0; s1 < side; ++s1)
        for (size_t s2 = 0; s1 + s2 < side; ++s2)
            if ((reach[s1 * words + s2 / 64] >> (s2 % 64)) & 1) {
                PileBalance masses3 = {static_cast<int64_t>(s1), static_cast<int64_t>(s2),
                                       total - static_cast<int64_t>(s1 + s2)};
                const std::vector<int64_t> keys = BalanceKeys(masses3);
                if (bestKeys.empty() || keys < bestKeys) {
                    bestKeys = keys;
                    std::sort(masses3.begin(), masses3.end(), std::greater<int64_t>());
                    best = masses3;
                }
            }
    return best;
}

// Sets too large for the walk: the balance against the reachable pairs, and the first division
// reaching it.
TEST(Piles, ThreePilesMatchTheReachablePairs) {
    std::mt19937 random(2718);
    struct Size {
        int n;
        int32_t most;
    };
    const Size sizes[] = {{20, 60}, {24, 9}, {30, 40}, {34, 25}, {40, 30}, {22, 200}};
    for (const Size& size : sizes)
        for (int round = 0; round < 2; ++round) {
            const std::vector<int32_t> masses = Random(random, size.n, 1, size.most);
            SCOPED_TRACE(testing::Message() << size.n << " items up to " << size.most);
            const std::vector<int32_t> weights = OneBased(masses);
            const PilesDivision found = FindFirstBestPiles(weights.data(), size.n, 3);
            ASSERT_EQ(found.status, PilesStatus::Done);
            EXPECT_EQ(found.balance, ThreePilesByPairs(masses));
            EXPECT_EQ(MassesOf(weights, found.pileOf, 3), found.balance);
        }
}

/// The first division in the walk at the balance, by the pairs of pile sums each prefix of the
/// items can make: from item n down, each item takes the least digit (0: pile 3, d: pile d)
/// after which the items below can still bring the three piles to the balance, in some order.
std::vector<int> FirstThreePilesByPairs(const std::vector<int32_t>& masses,
                                        const PileBalance& balance) {
    const size_t n = masses.size();
    int64_t total = 0;
    for (const int32_t m : masses)
        total += m;
    const size_t side = static_cast<size_t>(total) + 1;
    // reach[i][a * side + b]: items 1..i can give pile 1 a and pile 2 b (pile 3 the rest)
    std::vector<std::vector<uint8_t>> reach(n + 1, std::vector<uint8_t>(side * side, 0));
    reach[0][0] = 1;
    for (size_t i = 1; i <= n; ++i) {
        const size_t w = static_cast<size_t>(masses[i - 1]);
        for (size_t a = 0; a < side; ++a)
            for (size_t b = 0; a + b < side; ++b)
                reach[i][a * side + b] = reach[i - 1][a * side + b] |
                                         (a >= w ? reach[i - 1][(a - w) * side + b] : 0) |
                                         (b >= w ? reach[i - 1][a * side + b - w] : 0);
    }
    std::vector<int64_t> sums(3, 0);  // piles 1, 2, 3
    std::vector<int> pileOf(n + 1, 0);
    for (size_t i = n; i >= 1; --i) {
        bool placed = false;
        for (const int pile : {3, 1, 2}) {
            sums[static_cast<size_t>(pile - 1)] += masses[i - 1];
            std::vector<int64_t> ends = balance;
            std::sort(ends.begin(), ends.end());
            do {
                const int64_t a = ends[0] - sums[0];
                const int64_t b = ends[1] - sums[1];
                placed = a >= 0 && b >= 0 && ends[2] >= sums[2] &&
                         reach[i - 1][static_cast<size_t>(a) * side + static_cast<size_t>(b)] != 0;
            } while (!placed && std::next_permutation(ends.begin(), ends.end()));
            if (placed) {
                pileOf[i] = pile;
                break;
            }
            sums[static_cast<size_t>(pile - 1)] -= masses[i - 1];
        }
        if (!placed)
            return {};  // the balance cannot be reached at all
    }
    return pileOf;
}

// The first division in the walk for sets too large for the walk over every division: 20 to 26
// and 40 to 43 whole-kilogram items into three piles, some with containers among parcels,
// against the pairs of pile sums each prefix can make.
TEST(Piles, ThreePilesFirstDivisionMatchesThePairsOfEachPrefix) {
    std::mt19937 random(5150);
    for (int round = 0; round < 12; ++round) {
        // from round 8 on, more items than one pile's content is met in the middle over
        const int n = round < 8 ? 20 + round % 7 : 40 + round % 4;
        std::vector<int32_t> masses = Random(random, n, 1,
                                             round >= 8       ? 16
                                             : round % 2 == 0 ? 30
                                                              : 9);
        if (round % 2 == 1)  // containers among parcels
            for (int c = 0; c < 1 + round % 3; ++c)
                masses[static_cast<size_t>(random() % static_cast<uint32_t>(n))] =
                    30 + static_cast<int32_t>(random() % 20);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " items");
        const std::vector<int32_t> weights = OneBased(masses);
        const PilesDivision found = FindFirstBestPiles(weights.data(), n, 3);
        ASSERT_EQ(found.status, PilesStatus::Done);
        ASSERT_EQ(found.balance, ThreePilesByPairs(masses));
        EXPECT_EQ(found.pileOf, FirstThreePilesByPairs(masses, found.balance));
    }
}

// Masses in regular steps (each the least plus a multiple of a step), whose piles can only end
// on the lines the numbers of items make: the balance and the first division in the walk
// against the pairs of pile sums each prefix can make, with steps of a few units and of one.
TEST(Piles, MassesInRegularStepsMatchThePairsOfEachPrefix) {
    std::mt19937 random(1301);
    for (int round = 0; round < 8; ++round) {
        const int n = 20 + 2 * round;
        const int32_t least = 7 + static_cast<int32_t>(random() % 9);
        const int32_t step = round == 7 ? 1 : 3 + round % 4;
        std::vector<int32_t> masses;
        for (int i = 0; i < n; ++i)
            masses.push_back(least + step * static_cast<int32_t>(random() % 4));
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " items, " << least
                                        << " plus steps of " << step);
        const std::vector<int32_t> weights = OneBased(masses);
        const PilesDivision found = FindFirstBestPiles(weights.data(), n, 3);
        ASSERT_EQ(found.status, PilesStatus::Done);
        ASSERT_EQ(found.balance, ThreePilesByPairs(masses));
        EXPECT_EQ(found.pileOf, FirstThreePilesByPairs(masses, found.balance));
    }
}

// Dense task-scale sets of 60 to 100 items divide perfectly: the heaviest pile is the total over
// K rounded up and the lightest rounded down (in the masses' common factor), and the first
// division in the walk makes that balance.
TEST(Piles, DenseLargeSetsReachThePerfectBalance) {
    std::mt19937 random(8086);
    const std::pair<int, int> sizes[] = {{60, 3}, {80, 4}, {100, 6}, {100, 3}};
    for (const auto& [n, piles] : sizes) {
        SCOPED_TRACE(testing::Message() << n << " items into " << piles << " piles");
        const std::vector<int32_t> masses = TaskScale(random, n);
        const std::vector<int32_t> weights = OneBased(masses);
        int64_t total = 0;
        for (const int32_t m : masses)
            total += m;
        const int64_t factor = 10;  // TaskScale's masses are whole multiples of ten units
        const int64_t units = total / factor;
        const PilesDivision found = FindFirstBestPiles(weights.data(), n, piles);
        ASSERT_EQ(found.status, PilesStatus::Done);
        EXPECT_EQ(found.balance.front(), (units + piles - 1) / piles * factor);
        EXPECT_EQ(found.balance.back(), units / piles * factor);
        EXPECT_EQ(MassesOf(weights, found.pileOf, piles), found.balance);
    }
}

// The decision routine with bounds of its own per pile, against every division of small sets:
// its answer, and the division it gives on yes.
TEST(Piles, FillerAnswersForNumberedAndSortedBounds) {
    std::mt19937 random(1618);
    for (int round = 0; round < 60; ++round) {
        const int piles = 3 + round % 2;
        const int n = 5 + round % 4;
        const std::vector<int32_t> masses = Random(random, n, round % 3 == 0 ? 0 : 1, 12);
        int64_t total = 0;
        for (const int32_t m : masses)
            total += m;
        std::vector<int64_t> sums(static_cast<size_t>(piles), 0);
        sums[0] = static_cast<int64_t>(random() % 4);  // piles that already hold something
        PileBounds bounds;
        for (int j = 0; j < piles; ++j) {
            const int64_t centre =
                (total + sums[0]) / piles + static_cast<int64_t>(random() % 7) - 3;
            bounds.lower.push_back(centre - static_cast<int64_t>(random() % 4));
            bounds.upper.push_back(centre + static_cast<int64_t>(random() % 4));
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        FillerMatchesEveryDivision(masses, sums, bounds);
    }
}

// Piles that already hold different sums, with a few containers among parcels: the pile with
// the least room is filled first, containers that fit nowhere else open its content,
// containers that cannot all find a pile elsewhere put one of them into it, and containers
// that outweigh the parcels together are divided first with the parcels as a fluid; near-equal
// crates are counted out to the piles. Against every division, with enough items that the
// content's halves are met in the middle.
TEST(Piles, FillerAnswersForUnevenPilesWithContainers) {
    std::mt19937 random(2718);
    int yes = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = 11 + round % 2;
        // every fifth round: light parcels that weigh less together than any of four containers;
        // and near-equal crates, which the piles must share out by count
        const bool light = round % 5 == 4;
        const bool crates = round % 5 == 2;
        std::vector<int32_t> masses =
            crates ? Random(random, n, 10, 11) : Random(random, n, 1, light ? 4 : 9);
        const int containers = crates ? 0 : light ? 4 : 1 + round % 3;
        for (int c = 0; c < containers; ++c)
            masses[static_cast<size_t>(random() % static_cast<uint32_t>(n))] =
                40 + static_cast<int32_t>(random() % 25);
        int64_t total = 0;
        for (const int32_t m : masses)
            total += m;
        std::vector<int64_t> sums{static_cast<int64_t>(random() % 30),
                                  static_cast<int64_t>(random() % 10), 0};
        const int64_t mean = (total + sums[0] + sums[1]) / 3;
        // crates: centred on the ends of some division, so the counts decide
        std::vector<int64_t> ends = sums;
        for (const int32_t m : masses)
            ends[random() % 3] += m;
        PileBounds bounds;
        for (size_t j = 0; j < 3; ++j) {
            const int64_t centre =
                crates ? ends[j] : mean + static_cast<int64_t>(random() % 21) - 10;
            const int64_t width = round % 4 == 0 ? 0 : static_cast<int64_t>(random() % 6);
            bounds.lower.push_back(centre - width);
            bounds.upper.push_back(centre + width);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        yes += FillerMatchesEveryDivision(masses, sums, bounds);
    }
    // both answers are met, so neither side of the routine goes untried
    EXPECT_GT(yes, 10);
    EXPECT_LT(yes, 70);
}

// Two piles of more items than one content is met in the middle over (12 pallets of 10 000 to
// 20 000 units among 26 to 32 parcels of whole hundreds up to 1 000, so that an exact share is
// made by the parcels the pallets leave over), one pile already holding some: the answer
// against the subset sums counted out one by one, and the completion on yes.
TEST(Piles, FillerAnswersForManyItemsAsTheSubsetSumsDo) {
    std::mt19937 random(6502);
    int yes = 0;
    for (int round = 0; round < 40; ++round) {
        const int n = 38 + round % 7;
        std::vector<int32_t> masses = Random(random, 12, 10000, 20000);
        for (int i = 12; i < n; ++i)
            masses.push_back(100 * (1 + static_cast<int32_t>(random() % 10)));
        const std::vector<int32_t> weights = OneBased(masses);
        int64_t total = 0;
        for (const int32_t m : masses)
            total += m;
        std::vector<char> reachable(static_cast<size_t>(total) + 1, 0);
        reachable[0] = 1;
        for (const int32_t m : masses)
            for (size_t v = reachable.size(); v-- > static_cast<size_t>(m);)
                reachable[v] = reachable[v] | reachable[v - static_cast<size_t>(m)];
        const std::vector<int64_t> sums{static_cast<int64_t>(random() % 5000), 0};
        // the first pile's share of the items, most often exact
        const int64_t share = static_cast<int64_t>(random() % 60000);
        const int64_t width = round % 3 == 0 ? static_cast<int64_t>(random() % 60) : 0;
        const PileBounds bounds{{sums[0] + share - width, 0},
                                {sums[0] + share + width, total + sums[0]}};
        bool any = false;
        for (int64_t v = std::max<int64_t>(0, share - width); v <= share + width && v <= total; ++v)
            any = any || reachable[static_cast<size_t>(v)] != 0;
        yes += any ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ", share " << share);
        std::vector<int> items;
        for (int i = 1; i <= n; ++i)
            items.push_back(i);
        PileFiller filler(weights.data(), n);
        std::vector<int> pileOf(static_cast<size_t>(n) + 1, -1);
        ASSERT_EQ(filler.CanFill(items, sums, bounds, PileBinding::Numbered, &pileOf),
                  any ? FillAnswer::Yes : FillAnswer::No);
        if (any) {
            int64_t first = sums[0];
            for (int i = 1; i <= n; ++i)
                first += pileOf[static_cast<size_t>(i)] == 0 ? weights[static_cast<size_t>(i)] : 0;
            EXPECT_GE(first, bounds.lower[0]);
            EXPECT_LE(first, bounds.upper[0]);
        }
    }
    EXPECT_GT(yes, 8);
    EXPECT_LT(yes, 32);
}

/// Small masses on regular steps or near them, and what they were drawn from.
struct StepsLoad {
    std::vector<int32_t> masses;
    double step;
    int32_t least;
};

/// n masses: the least (3 to 42) plus fewer than `positions` steps of `from` to `from` + 19
/// units; every other round near the steps only, a step of a fraction more, each mass rounded.
StepsLoad MassesInSteps(std::mt19937& random, int round, int n, int from, int positions) {
    StepsLoad load;
    load.step = from + static_cast<double>(random() % 20) +
                (round % 2 == 0 ? 0.0 : 0.2 + static_cast<double>(random() % 60) / 100);
    load.least = 3 + static_cast<int32_t>(random() % 40);
    for (int i = 0; i < n; ++i)
        load.masses.push_back(
            load.least +
            static_cast<int32_t>(std::llround(
                load.step * static_cast<double>(random() % static_cast<uint32_t>(positions)))));
    return load;
}

// The decision routine on masses in regular steps, and near them (rounded to whole units),
// against every division of small sets: bounds narrower than the step, which only some numbers
// of items reach, and wider ones.
TEST(Piles, FillerAnswersForMassesInRegularSteps) {
    std::mt19937 random(9091);
    int yes = 0;
    for (int round = 0; round < 48; ++round) {
        const int piles = 3 + round % 2;
        const int n = 5 + round % 4;
        const StepsLoad load = MassesInSteps(random, round, n, 5, 5);
        const std::vector<int32_t>& masses = load.masses;
        const double step = load.step;
        const int32_t least = load.least;
        std::vector<int64_t> sums(static_cast<size_t>(piles), 0);
        if (round % 3 == 1)
            sums[0] = static_cast<int64_t>(random() % 30);  // piles that already hold something
        // centred on the ends of some division, so that a yes is met as well as a no
        std::vector<int64_t> ends = sums;
        for (const int32_t m : masses)
            ends[random() % static_cast<uint32_t>(piles)] += m;
        PileBounds bounds;
        for (size_t j = 0; j < ends.size(); ++j) {
            const int64_t centre = ends[j] + static_cast<int64_t>(random() % 5) - 2;
            const int64_t width = round % 4 == 0 ? step * 2 : static_cast<int64_t>(random() % 3);
            bounds.lower.push_back(centre - width);
            bounds.upper.push_back(centre + width);
        }
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << least << " plus steps of " << step);
        yes += FillerMatchesEveryDivision(masses, sums, bounds);
    }
    EXPECT_GT(yes, 10);
    EXPECT_LT(yes, 80);
}

// The balance's questions answered over the numbers of items and sums of their positions, for
// masses in regular steps and near them, against every division of small sets: a no only where
// no division fits, a yes only with a division that does.
TEST(Piles, StepsDivisionAnswersAsEveryDivisionDoes) {
    std::mt19937 random(7331);
    int yes = 0;
    int no = 0;
    for (int round = 0; round < 80; ++round) {
        const int piles = 3 + round % 2;
        const int n = 5 + round % 4;
        const StepsLoad load = MassesInSteps(random, round, n, 9, 6);
        const std::vector<int32_t>& masses = load.masses;
        const double step = load.step;
        const int32_t least = load.least;
        std::vector<int64_t> ends(static_cast<size_t>(piles), 0);
        for (const int32_t m : masses)
            ends[random() % static_cast<uint32_t>(piles)] += m;
        std::sort(ends.begin(), ends.end(), std::greater<int64_t>());
        PileBounds bounds;
        for (size_t j = 0; j < ends.size(); ++j) {
            // every other round around a division's ends, so that a yes is met as well as a no
            const int64_t centre =
                ends[j] + (round % 4 < 2 ? 0 : static_cast<int64_t>(random() % 7) - 3);
            const int64_t width = static_cast<int64_t>(random() % 3);
            bounds.lower.push_back(centre - width);
            bounds.upper.push_back(centre + width);
        }
        bounds = BoundsFor(bounds, PileBinding::Sorted);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", " << least << " plus steps of " << step);
        const std::vector<int32_t> weights = OneBased(masses);
        PileFiller filler(weights.data(), n);
        StepsDivision steps(filler.Inner());
        std::vector<int> pileOf(static_cast<size_t>(n) + 1, -1);
        const StepsAnswer answer = steps.Ask(bounds, &pileOf);
        const bool any =
            AnyDivisionWithin(masses, std::vector<int64_t>(static_cast<size_t>(piles), 0), bounds,
                              PileBinding::Sorted);
        if (answer == StepsAnswer::No) {
            ++no;
            EXPECT_FALSE(any);
        }
        if (answer == StepsAnswer::Yes) {
            ++yes;
            EXPECT_TRUE(any);
            std::vector<int64_t> end(static_cast<size_t>(piles), 0);
            for (int i = 1; i <= n; ++i) {
                ASSERT_GE(pileOf[static_cast<size_t>(i)], 0);
                ASSERT_LT(pileOf[static_cast<size_t>(i)], piles);
                end[static_cast<size_t>(pileOf[static_cast<size_t>(i)])] +=
                    weights[static_cast<size_t>(i)];
            }
            EXPECT_TRUE(EndsWithin(end, bounds, PileBinding::Sorted));
        }
    }
    // both answers are met
    EXPECT_GT(yes, 10);
    EXPECT_GT(no, 10);
}

// The lightest items completing piles that already hold the heavier ones, to exactly a balance:
// a yes comes with such a completion, a no only where none exists.
TEST(Piles, StepsCompletionAnswersAsEveryCompletionDoes) {
    std::mt19937 random(4242);
    int yes = 0;
    int no = 0;
    for (int round = 0; round < 120; ++round) {
        const int piles = 3 + round % 2;
        const int n = 5 + round % 5;
        const StepsLoad load = MassesInSteps(random, round, n, 9, 6);
        const std::vector<int32_t>& masses = load.masses;
        std::vector<int> pileOfAll(static_cast<size_t>(n) + 1, 0);
        std::vector<int64_t> ends(static_cast<size_t>(piles), 0);
        for (int i = 1; i <= n; ++i) {
            pileOfAll[static_cast<size_t>(i)] = static_cast<int>(random() % piles);
            ends[static_cast<size_t>(pileOfAll[static_cast<size_t>(i)])] +=
                masses[static_cast<size_t>(i - 1)];
        }
        std::sort(ends.begin(), ends.end(), std::greater<int64_t>());
        if (round % 3 == 2 && ends.front() > ends.back() + 1) {  // another balance, same total
            const int64_t shift = 1 + static_cast<int64_t>(random() % 4);
            ends.front() -= shift;
            ends.back() += shift;
            std::sort(ends.begin(), ends.end(), std::greater<int64_t>());
        }
        // the items above `left` stay where the division put them
        const int left = static_cast<int>(random() % static_cast<uint32_t>(n + 1));
        std::vector<int64_t> sums(static_cast<size_t>(piles), 0);
        for (int i = left + 1; i <= n; ++i)
            sums[static_cast<size_t>(pileOfAll[static_cast<size_t>(i)])] +=
                masses[static_cast<size_t>(i - 1)];
        std::vector<int> items;
        std::vector<int32_t> below;
        for (int i = 1; i <= left; ++i) {
            items.push_back(i);
            below.push_back(masses[static_cast<size_t>(i - 1)]);
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", items up to " << left);
        const std::vector<int32_t> weights = OneBased(masses);
        PileFiller filler(weights.data(), n);
        StepsDivision steps(filler.Inner());
        std::vector<int> pileOf(static_cast<size_t>(n) + 1, -1);
        const StepsAnswer answer = steps.Complete(items, sums, ends, &pileOf);
        const bool any = AnyDivisionWithin(below, sums, {ends, ends}, PileBinding::Sorted);
        if (answer == StepsAnswer::No) {
            ++no;
            EXPECT_FALSE(any);
        }
        if (answer == StepsAnswer::Yes) {
            ++yes;
            std::vector<int64_t> end = sums;
            for (const int item : items) {
                ASSERT_GE(pileOf[static_cast<size_t>(item)], 0);
                ASSERT_LT(pileOf[static_cast<size_t>(item)], piles);
                end[static_cast<size_t>(pileOf[static_cast<size_t>(item)])] +=
                    weights[static_cast<size_t>(item)];
            }
            std::sort(end.begin(), end.end(), std::greater<int64_t>());
            EXPECT_EQ(end, ends);
        }
    }
    EXPECT_GT(yes, 20);
    EXPECT_GT(no, 10);
}

// Sixty masses in regular steps asked for piles that no number of them can make, exactly or
// within less than a step: the answer is no, within a few thousand looks at the stop flag
// (where the subsets of one pile alone would take millions).
TEST(Piles, FillerRulesOutPilesOffTheLinesOfRegularSteps) {
    const int n = 60;
    std::vector<int32_t> masses;
    for (int i = 1; i <= n; ++i)
        masses.push_back(1001000 + 130010 * i);
    const std::vector<int32_t> weights = OneBased(masses);
    int64_t total = 0;
    for (const int32_t m : masses)
        total += m;
    // Twenty items make the third of the total; the totals of other numbers of items come no
    // nearer to it than 770 units (ten items more or fewer). Piles 10 units off it, and piles
    // between 20 and 700 units off it, are made by no numbers of items.
    const int64_t even = total / 3;
    struct Case {
        PileBounds bounds;
        PileBinding binding;
    };
    const Case cases[] = {
        {{{even + 10, even, even - 10}, {even + 10, even, even - 10}}, PileBinding::Sorted},
        {{{even - 10, even, even + 10}, {even - 10, even, even + 10}}, PileBinding::Numbered},
        {{{even + 20, even - 700, even - 700}, {even + 700, even + 700, even - 20}},
         PileBinding::Sorted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "heaviest between " << c.bounds.lower[0] << " and " << c.bounds.upper[0]);
        StopFlag stop{false};
        int looks = 0;
        PilesOptions options;
        options.stop = &stop;
        options.watch = [&](PilesPhase) {
            if (++looks > 4000)
                stop.store(true);
        };
        PileFiller filler(weights.data(), n, options);
        EXPECT_EQ(filler.CanFill(AllItems(n), {0, 0, 0}, c.bounds, c.binding), FillAnswer::No);
    }
}

// Sixty masses of 133.132031 + 13.159834 i kg rounded to grams (near regular steps, which have
// no common step beyond a gram) asked for piles 100 g above and 99 g below a third of their
// total: twenty of them come within a few grams of the third, and no other number of them within
// 50 g, so the answer is no, within a few thousand looks at the stop flag.
TEST(Piles, FillerRulesOutPilesOffTheLinesOfNearRegularSteps) {
    const int n = 60;
    std::vector<int32_t> masses;
    for (int i = 0; i < n; ++i)
        masses.push_back(
            static_cast<int32_t>(std::llround((133.132031 + 13.159834 * i) * 1000) * 10));
    const std::vector<int32_t> weights = OneBased(masses);
    int64_t total = 0;
    for (const int32_t m : masses)
        total += m;
    const int64_t third = total / 3 / 10 * 10;
    const int64_t heaviest = third + 1000;
    const int64_t lightest = total - third - heaviest;
    ASSERT_EQ(lightest, third - 990);
    StopFlag stop{false};
    int looks = 0;
    PilesOptions options;
    options.stop = &stop;
    options.watch = [&](PilesPhase) {
        if (++looks > 4000)
            stop.store(true);
    };
    PileFiller filler(weights.data(), n, options);
    const PileBounds bounds{{heaviest, third, lightest}, {heaviest, third, lightest}};
    EXPECT_EQ(filler.CanFill(AllItems(n), {0, 0, 0}, bounds, PileBinding::Sorted), FillAnswer::No);
}

// A content of many items is walked over its heavier items with the lightest met in the middle
// below them; where a walk then stops early (the lightest item left no longer fits) the content is
// what the walk took, not also what an earlier meeting tried. Crates capped at the largest mass
// among lighter masses, 45 of them into four piles, at rising bounds: every yes comes with a
// division within them (bounds above the mean by steps that double, as the balance asks).
TEST(Piles, FillerCompletionsOfLargeContentsKeepWithinTheBounds) {
    const ShapedLoad load = MakeLoad(LoadShape::CappedAtLimit, 45);
    const std::vector<int32_t> weights(load.weights.begin(), load.weights.begin() + 46);
    int64_t total = 0;
    for (int i = 1; i <= 45; ++i)
        total += weights[static_cast<size_t>(i)];
    int yes = 0;
    for (int doubling = 1; doubling <= 26; ++doubling) {
        const int64_t upper = (total + 3) / 4 + (int64_t{1} << doubling) - 2;
        SCOPED_TRACE(testing::Message() << "piles of at most " << upper);
        PileFiller filler(weights.data(), 45);
        std::vector<int> pileOf(46, -1);
        const PileBounds bounds{{0, 0, 0, 0}, {upper, upper, upper, upper}};
        if (filler.CanFill(AllItems(45), {0, 0, 0, 0}, bounds, PileBinding::Sorted, &pileOf) !=
            FillAnswer::Yes)
            continue;
        ++yes;
        std::vector<int64_t> end(4, 0);
        for (int i = 1; i <= 45; ++i) {
            ASSERT_GE(pileOf[static_cast<size_t>(i)], 0);
            ASSERT_LT(pileOf[static_cast<size_t>(i)], 4);
            end[static_cast<size_t>(pileOf[static_cast<size_t>(i)])] +=
                weights[static_cast<size_t>(i)];
        }
        EXPECT_TRUE(EndsWithin(end, bounds, PileBinding::Sorted))
            << end[0] << " " << end[1] << " " << end[2] << " " << end[3];
    }
    EXPECT_GT(yes, 0);
}

// A gathering of every grouping gives up once its steps are spent, even inside one pile's walk
// over a large content: 100 masses in regular steps into four piles have so many groupings that
// the first pile's subsets alone once took fifty times the steps allowed.
TEST(Piles, AGatheringOfGroupingsKeepsWithinItsSteps) {
    const ShapedLoad load = MakeLoad(LoadShape::Steps3, 100);
    const std::vector<int32_t> weights(load.weights.begin(), load.weights.begin() + 101);
    PileFiller filler(weights.data(), 100);
    PileFiller::Search& search = filler.Inner();
    std::vector<int> pileOf;
    const PileBalance balance = LearnBestBalance(search, 4, &pileOf);
    constexpr uint64_t kSteps = uint64_t{1} << 16;
    const uint64_t before = search.Steps();
    uint64_t handed = 0;
    const bool all = search.Collect(AllItems(100), {balance, balance}, 256, kSteps,
                                    [&handed](const std::vector<int>&) { ++handed; });
    EXPECT_FALSE(all);
    EXPECT_LE(handed, 256u);
    EXPECT_LE(search.Steps() - before, 2 * kSteps);
}

// How many pallets a pile can take is bounded before its content is walked: 20 pallets and
// parcels into three piles learn their balance in a twentieth of the steps it took to try every
// content with a number of pallets that leaves another pile too heavy or too light.
TEST(Piles, PilesTakeOnlyTheNumbersOfPalletsTheOthersLeaveRoomFor) {
    const ShapedLoad load = MakeLoad(LoadShape::PalletsParcels, 20);
    const std::vector<int32_t> weights(load.weights.begin(), load.weights.begin() + 21);
    PileFiller filler(weights.data(), 20);
    std::vector<int> pileOf;
    const PileBalance balance = LearnBestBalance(filler.Inner(), 3, &pileOf);
    EXPECT_LE(filler.Inner().Steps(), uint64_t{1} << 20);
    EXPECT_EQ(BalanceOf(filler.Inner(), 3, pileOf), balance);
}

// One bit per total finds a subset within a window exactly when some subset lies there, and
// names distinct masses that make it: against every subset of a dozen masses, zeros, repeats
// and masses past the window among them.
TEST(Piles, OneBitPerTotalFindsAWindowAsTheSubsetsDo) {
    std::mt19937 random(4711);
    WindowSubset window;
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        const size_t n = 1 + random() % 12;
        std::vector<int64_t> masses(n);
        for (int64_t& m : masses)
            m = random() % 5 == 0 ? 0
                                  : static_cast<int64_t>(random() % (round % 2 == 0 ? 40 : 200));
        const int64_t low = static_cast<int64_t>(random() % 150);
        const int64_t high = low + static_cast<int64_t>(random() % (round % 3 == 0 ? 1 : 12));
        bool any = false;
        for (uint32_t mask = 0; mask < (1u << n) && !any; ++mask) {
            int64_t total = 0;
            for (size_t j = 0; j < n; ++j)
                total += (mask >> j & 1) != 0 ? masses[j] : 0;
            any = total >= low && total <= high;
        }
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": [" << low << ", " << high << "]");
        std::vector<size_t> chosen{99};
        ASSERT_TRUE(window.Reserve(high));
        ASSERT_EQ(window.Find(masses.data(), n, low, high, &chosen, [](uint64_t) {}), any);
        if (!any)
            continue;
        ++found;
        int64_t total = 0;
        for (size_t j = 0; j < chosen.size(); ++j) {
            ASSERT_LT(chosen[j], n);
            if (j > 0) {
                ASSERT_LT(chosen[j - 1], chosen[j]);
            }
            total += masses[chosen[j]];
        }
        EXPECT_GE(total, low);
        EXPECT_LE(total, high);
    }
    EXPECT_GT(found, 60);
    EXPECT_LT(found, 270);
}

// Equal crates fill piles only by whole counts: piles at exactly what their crates weigh are
// reached, piles between two counts are not.
TEST(Piles, FillerCountsEqualCratesOut) {
    struct Case {
        int crates;
        std::vector<int64_t> lower;
        std::vector<int64_t> upper;
        PileBinding binding;
        FillAnswer answer;
    };
    const Case cases[] = {
        {9, {30, 30, 30}, {30, 30, 30}, PileBinding::Sorted, FillAnswer::Yes},
        {10, {40, 30, 30}, {40, 30, 30}, PileBinding::Sorted, FillAnswer::Yes},
        {10, {30, 40, 30}, {30, 40, 30}, PileBinding::Numbered, FillAnswer::Yes},
        {10, {0, 0, 0}, {40, 30, 30}, PileBinding::Sorted, FillAnswer::Yes},
        {10, {40, 30, 30}, {100, 100, 100}, PileBinding::Sorted, FillAnswer::Yes},
        {10, {35, 35, 30}, {35, 35, 30}, PileBinding::Sorted, FillAnswer::No},
        {10, {0, 0, 0}, {39, 39, 39}, PileBinding::Sorted, FillAnswer::No},
        {10, {31, 31, 31}, {100, 100, 100}, PileBinding::Numbered, FillAnswer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.crates << " crates, up to " << c.upper[0]);
        const std::vector<int32_t> weights = OneBased(std::vector<int32_t>(c.crates, 10));
        std::vector<int> items;
        for (int i = 1; i <= c.crates; ++i)
            items.push_back(i);
        PileFiller filler(weights.data(), c.crates);
        EXPECT_EQ(filler.CanFill(items, {0, 0, 0}, {c.lower, c.upper}, c.binding), c.answer);
    }
}

TEST(Piles, RefusesWhatItDoesNotTake) {
    const std::vector<int32_t> negative = OneBased({4, -1, 3});
    EXPECT_EQ(FindFirstBestPiles(negative.data(), 3, 3).status, PilesStatus::NegativeMass);
    EXPECT_EQ(BestGroupings(negative.data(), 3, 3).Status(), PilesStatus::NegativeMass);
    const std::vector<int32_t> many(static_cast<size_t>(kEngineMaxItems) + 2, 10);
    EXPECT_EQ(FindFirstBestPiles(many.data(), kEngineMaxItems + 1, 3).status,
              PilesStatus::TooLarge);
    const std::vector<int32_t> few = OneBased({4, 5, 6});
    EXPECT_EQ(FindFirstBestPiles(few.data(), 3, 1).status, PilesStatus::TooLarge);
    EXPECT_EQ(FindFirstBestPiles(few.data(), 3, kMostPiles + 1).status, PilesStatus::TooLarge);
    EXPECT_EQ(FindFirstBestPiles(few.data(), 3, kMostPiles).status, PilesStatus::Done);
}

// Far beyond 2^63 groupings: 90 zero masses into five piles.
TEST(Piles, ACountBeyondTheLimitSaysSo) {
    const std::vector<int32_t> zeros(91, 0);
    BestGroupings all(zeros.data(), 90, 5);
    ASSERT_EQ(all.Status(), PilesStatus::Done);
    EXPECT_TRUE(all.CountOverflows());
    // 20 zeros: the groupings into at most three blocks, S(20,1) + S(20,2) + S(20,3)
    BestGroupings fewer(zeros.data(), 20, 3);
    EXPECT_FALSE(fewer.CountOverflows());
    EXPECT_EQ(fewer.Count(), 1u + 524287u + 580606446u);
}

/// Raises the stop flag halfway through each phase of a search for the first division and of one
/// for every grouping.
void StopInsideAnyPhase(const std::vector<int32_t>& weights, int piles, uint64_t declinedFrom) {
    const int n = static_cast<int>(weights.size()) - 1;
    SCOPED_TRACE(testing::Message() << n << " items into " << piles);
    const auto run = [&](bool listAll, const PilesOptions& options) {
        if (!listAll)
            return FindFirstBestPiles(weights.data(), n, piles, options).status;
        BestGroupings all(weights.data(), n, piles, options);
        if (all.Status() != PilesStatus::Done)
            return all.Status();
        Recorder sink;
        return all.Emit(sink);
    };
    for (const bool listAll : {false, true}) {
        SCOPED_TRACE(listAll ? "all" : "first");
        std::map<PilesPhase, int> looks;
        PilesOptions watched;
        watched.declinedFrom = declinedFrom;
        watched.watch = [&](PilesPhase phase) { ++looks[phase]; };
        ASSERT_EQ(run(listAll, watched), PilesStatus::Done);
        std::set<PilesPhase> seen;
        for (const auto& look : looks)
            seen.insert(look.first);
        const std::set<PilesPhase> expected =
            listAll ? std::set<PilesPhase>{PilesPhase::Balance, PilesPhase::Counting,
                                           PilesPhase::Listing}
                    : std::set<PilesPhase>{PilesPhase::Balance, PilesPhase::FirstDivision};
        EXPECT_EQ(seen, expected);
        for (const auto& [phase, count] : looks) {
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(phase));
            StopFlag stop{false};
            int looked = 0;
            PilesOptions stopping;
            stopping.declinedFrom = declinedFrom;
            stopping.stop = &stop;
            stopping.watch = [&, phase = phase, count = count](PilesPhase now) {
                if (now == phase && ++looked == (count + 1) / 2)
                    stop.store(true);
            };
            EXPECT_EQ(run(listAll, stopping), PilesStatus::Stopped);
        }
    }
}

// Each phase looks at the stop flag, and a stop raised in the middle of any of them ends the
// search as Stopped: alike masses walked item by item, and unlike ones counted pile by pile and
// by blocks of piles.
TEST(Piles, AStopInsideAnyPhaseEndsTheSearch) {
    std::mt19937 random(99);
    struct Draw {
        std::vector<int32_t> masses;
        int piles;
        uint64_t declinedFrom;
    };
    // the last a count that may stop, by blocks of piles
    for (const Draw& draw :
         {Draw{Random(random, 18, 1, 9), 4, 0}, Draw{Unlike(random, 19, 1, 45), 3, 0},
          Draw{Unlike(random, 19, 1, 60), 4, uint64_t{1} << 62}})
        StopInsideAnyPhase(OneBased(draw.masses), draw.piles, draw.declinedFrom);
}

// A stop from another thread while 100 task-scale items are divided into six piles: the search
// waits at its first look until the other thread has raised the flag.
// A count of 80 masses in regular steps into three piles walks the heavier masses above a
// meeting in the middle, whose totals the lighter ones mostly cannot complete: it looked at the
// stop flag only at those it could, and a stop raised after the tables waited for minutes.
// Masses in regular steps, whose every pile is a number of items and a sum of their positions,
// get their first division within a few thousand looks at the stop flag: into three piles the
// balance came at once and the division's questions were walked for minutes; into six the
// balance's own questions were, their pairs dealt out wrongly.
TEST(Piles, MassesInRegularStepsGetTheirFirstDivisionWithinFewSteps) {
    struct Draw {
        LoadShape shape;
        int n;
        int piles;
    };
    for (const Draw& draw : {Draw{LoadShape::Steps3, 80, 3}, Draw{LoadShape::Steps3, 100, 3},
                             Draw{LoadShape::Steps3, 100, 6}, Draw{LoadShape::Steps4, 100, 6}}) {
        SCOPED_TRACE(testing::Message()
                     << LoadShapeName(draw.shape) << " " << draw.n << " into " << draw.piles);
        const ShapedLoad load = MakeLoad(draw.shape, draw.n);
        const std::vector<int32_t> weights(load.weights.begin(), load.weights.begin() + draw.n + 1);
        StopFlag stop{false};
        int looks = 0;
        PilesOptions options;
        options.stop = &stop;
        options.watch = [&](PilesPhase) {
            if (++looks == 3000)
                stop.store(true);
        };
        const PilesDivision division =
            FindFirstBestPiles(weights.data(), draw.n, draw.piles, options);
        ASSERT_EQ(division.status, PilesStatus::Done);
        std::vector<int64_t> masses(static_cast<size_t>(draw.piles), 0);
        for (int i = 1; i <= draw.n; ++i)
            masses[static_cast<size_t>(division.pileOf[static_cast<size_t>(i)] - 1)] +=
                weights[static_cast<size_t>(i)];
        std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
        EXPECT_EQ(masses, division.balance);
    }
}

TEST(Piles, ACountWalkingAboveTheMiddleLooksAtTheStopFlag) {
    const ShapedLoad load = MakeLoad(LoadShape::Steps3, 80);
    const std::vector<int32_t> weights(load.weights.begin(), load.weights.begin() + 81);
    StopFlag stop{false};
    int looks = 0;
    PilesOptions options;
    options.stop = &stop;
    options.declinedFrom = uint64_t{1} << 40;
    // past the looks of the tables, which come first
    options.watch = [&](PilesPhase phase) {
        if (phase == PilesPhase::Counting && ++looks == 5000)
            stop.store(true);
    };
    EXPECT_EQ(BestGroupings(weights.data(), 80, 3, options).Status(), PilesStatus::Stopped);
    EXPECT_GE(looks, 5000);
}

TEST(Piles, AStopFromAnotherThreadEndsALargeSearch) {
    std::mt19937 random(31337);
    const std::vector<int32_t> weights = OneBased(TaskScale(random, 100));
    for (const bool listAll : {false, true}) {
        StopFlag stop{false};
        std::atomic<bool> looking{false};
        PilesOptions options;
        options.stop = &stop;
        options.watch = [&](PilesPhase) {
            if (looking.exchange(true))
                return;
            while (!stop.load())
                std::this_thread::yield();
        };
        std::thread stopper([&] {
            while (!looking.load())
                std::this_thread::yield();
            stop.store(true);
        });
        PilesStatus status;
        if (listAll) {
            status = BestGroupings(weights.data(), 100, 6, options).Status();
        } else {
            status = FindFirstBestPiles(weights.data(), 100, 6, options).status;
        }
        stopper.join();
        EXPECT_EQ(status, PilesStatus::Stopped);
    }
}

}  // namespace
