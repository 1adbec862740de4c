#pragma once

// Counting the best groupings pile by pile: the pile that holds the heaviest item is one of the
// subsets that make one of the balance's masses with it; the rest is a grouping of the items left
// into the masses left. Two masses left are a count of the subsets that make one of them, by a
// table of sums or by halves met in the middle, not a walk over groupings: a grouping costs
// nothing of its own, and a file of millions of groupings is counted in the time its piles'
// contents take.

#include <cstdint>
#include <functional>
#include <vector>

#include "search/piles/pile_filler.h"

/// A count of groupings, or a lower bound of it.
struct GroupingTally {
    uint64_t count = 0;    // saturating at kCountLimit
    bool atLeast = false;  // the count stopped at `enough`: there are at least that many
};

/// One pile to complete: what it still needs, and its digit, or below zero for a pile not yet
/// opened. Opened piles are told apart by their digits; piles not yet opened are not, so that
/// completions differing only by which of them holds what are one.
struct PileNeed {
    int64_t need;
    int digit;
};

/// The ways of giving the items to the piles so that each gets exactly its need (0 where the
/// totals disagree). Stops once the count reaches `enough` (0: counts to kCountLimit). `share`
/// tells the filler's progress how many of the heaviest item's pile contents are counted.
/// Throws PilesStopped.
GroupingTally CountCompletions(PileFiller::Search& filler, const std::vector<int>& items,
                               const std::vector<PileNeed>& piles, uint64_t enough, bool share);

/// Hands `each` every completion CountCompletions counts, as the pile of each item: (*)[item]
/// is the place of its pile in `piles`, for the given items (the others are not to be read).
void ListCompletions(PileFiller::Search& filler, const std::vector<int>& items,
                     const std::vector<PileNeed>& piles,
                     const std::function<void(const std::vector<int>&)>& each);

/// The groupings of items 1..n into piles whose masses, heaviest first, are `balance`: each
/// grouping once, piles being interchangeable. Stops once the count reaches `enough` (0: counts
/// to kCountLimit). Throws PilesStopped; tells the filler's progress the share of the heaviest
/// item's pile contents counted.
GroupingTally CountGroupings(PileFiller::Search& filler, const PileBalance& balance,
                             uint64_t enough);

/// The subsets of `masses` (none negative) whose total is `target`, exact below `enough` (0:
/// kCountLimit); at least `enough` when the count stopped there. `tick` is told the work done.
GroupingTally CountSubsetsWithSum(const std::vector<int64_t>& masses, int64_t target,
                                  uint64_t enough, PileFiller::Search& filler);
