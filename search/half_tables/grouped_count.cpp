// The divisions at a known deviation counted by grouped halves, with no listing: where no listing
// of wide sums would fit, the count alone tells whether any disk could hold the file.
//
// Idea. The masses, in units of their common factor, are grouped by value and dealt to two halves
// that each make few distinct sums (shared/grouped_halves.h); each target's count is the sum over
// the pairs of a sum of each half that make it of the product of their counts. The empty subset
// is never visited, nor the full set by the combination walk.
//
// Cost. That of the dealing and the meeting: O(n) merges of at most `most` sums a half.
//
// Example: masses 5, 5, 5, 3, 2 at deviation 0 (half 10): the halves {0:1 5:3 10:3 15:1} and
// {0:1 2:1 3:1 5:1} make 10 as 10 + 0 (3) and 5 + 5 (3): 6 divisions.

#include "search/half_tables/half_tables.h"
#include "search/shared/common_units.h"
#include "search/shared/grouped_halves.h"

std::optional<AllFound> GroupedCount(const EngineProblem& p, int64_t deviation, uint64_t most) {
    const CommonUnits common = InCommonUnits(p.weights, p.n);
    if (common.negative || common.factor == 0)
        return std::nullopt;
    const int64_t g = common.factor;
    const std::vector<int64_t> masses(common.units.begin() + 1, common.units.end());
    int64_t total = 0;
    for (const int64_t mass : masses)
        total += mass;
    std::optional<grouped_halves::Halves> halves = grouped_halves::Deal(masses, most);
    if (!halves)
        return std::nullopt;
    const std::vector<int64_t> targets = TargetsInUnits(p.half, deviation, g, 0, total);
    const std::vector<uint64_t> counts = grouped_halves::CountAt(p, *halves, targets);
    AllFound found;
    found.deviation = deviation;
    for (size_t k = 0; k < targets.size(); ++k) {
        uint64_t count = counts[k];
        if (targets[k] == 0 && count < kCountLimit)
            --count;  // the empty subset is never visited
        if (p.order == WalkOrder::Combination && targets[k] == total && count < kCountLimit)
            --count;  // nor is the full set by the combination walk
        found.count = AddCounts(found.count, count);
    }
    if (found.count == 0)
        return std::nullopt;
    found.countOverflows = found.count >= kCountLimit;
    return found;
}
