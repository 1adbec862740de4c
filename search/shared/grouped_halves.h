#pragma once

// Masses grouped by value and dealt to two halves that each make few distinct sums: the least
// deviation and the number of divisions at it, met in the middle, where many masses are equal
// (a load capped at its largest crate) or the items are few.
//
// Idea. Every subset is one subset of each half, so its sum is a sum of one half plus one of the
// other. Each half's distinct sums, ascending (distinct_sums.h), with two ends closing in, give
// the greatest sum up to a limit, or every pair that makes a target and how many subsets make
// it (the product of both halves' counts). Equal masses make few distinct sums, so the masses
// are grouped by value and the groups dealt, the most copies first, each to the half that makes
// fewer sums so far.
//
// Invariant. A half's list holds every sum some of its masses make, each once, with the number
// of its subsets (copies of a mass are different items) that make it.
//
// Cost. O(n) merges of at most `most` sums a half; three lists of that length (16 bytes a sum
// where counted). 42 crates of 4100 kg among 23 other masses: 88 000 and 4 096 sums, a
// millisecond.
//
// Example: masses 5, 5, 5, 3, 2 (three crates of 5). Groups 5 x 3, 3, 2: the crates to the
// first half (4 sums), 3 to the second (2 sums), 2 to the second (4 sums).
//   First half {0:1 5:3 10:3 15:1}, second {0:1 2:1 3:1 5:1}. Total 20, limit 10: the greatest
//   pair 10 + 0 = 10. Subsets making 10: 10 + 0 (3) and 5 + 5 (3 * 1): 6.

#include <cstdint>
#include <optional>
#include <vector>

#include "search/problem.h"

namespace grouped_halves {

struct Halves {
    std::vector<int64_t> masses[2];
    uint64_t sums = 1;  // the larger half's distinct sums at most
};

/// The masses (not negative) dealt to two halves, or nothing where one would make more than
/// `most` distinct sums.
std::optional<Halves> Deal(std::vector<int64_t> masses, uint64_t most);

/// The greatest subset sum up to `limit`.
int64_t GreatestUpTo(const EngineProblem& p, const Halves& halves, int64_t limit);

/// How many subsets make each target (the empty one too), saturating at kCountLimit.
std::vector<uint64_t> CountAt(const EngineProblem& p, const Halves& halves,
                              const std::vector<int64_t>& targets);

}  // namespace grouped_halves
