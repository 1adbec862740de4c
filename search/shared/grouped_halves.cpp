#include "search/shared/grouped_halves.h"

#include <algorithm>

#include "search/shared/distinct_sums.h"

namespace grouped_halves {

namespace {

/// Each half's distinct sums up to `limit`, ascending, looking at the stop flag after each mass.
template <typename Entry>
void ListBoth(const EngineProblem& p, EnginePhase phase, const Halves& halves, int64_t limit,
              std::vector<Entry> (&sums)[2]) {
    // Room for the longest list at once: growing it by copies would hold the stop flag unread
    // for tens of milliseconds at a time.
    std::vector<Entry> scratch;
    scratch.reserve(halves.sums);
    for (int side = 0; side < 2; ++side)
        sums[side].reserve(halves.sums);
    for (int side = 0; side < 2; ++side)
        DistinctSumsUpTo(
            halves.masses[side], 0, 1, limit, &sums[side], &scratch,
            [&p, phase](size_t) { p.CheckStop(phase); }, [&p, phase] { p.CheckStop(phase); });
}

}  // namespace

std::optional<Halves> Deal(std::vector<int64_t> masses, uint64_t most) {
    std::sort(masses.begin(), masses.end());
    struct Group {
        int64_t mass;
        uint64_t copies;
    };
    std::vector<Group> groups;
    for (const int64_t mass : masses)
        if (groups.empty() || groups.back().mass != mass)
            groups.push_back({mass, 1});
        else
            ++groups.back().copies;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.copies > b.copies; });
    Halves halves;
    uint64_t bounds[2] = {1, 1};
    for (const Group& group : groups) {
        const int side = bounds[0] <= bounds[1] ? 0 : 1;
        // Checked before the product is taken, so that it cannot wrap past 2^64 whatever
        // `most` is (Split asks with no limit but that).
        if (bounds[side] > most / (group.copies + 1))
            return std::nullopt;
        bounds[side] *= group.copies + 1;
        halves.masses[side].insert(halves.masses[side].end(), group.copies, group.mass);
    }
    halves.sums = std::max(bounds[0], bounds[1]);
    return halves;
}

int64_t GreatestUpTo(const EngineProblem& p, const Halves& halves, int64_t limit) {
    std::vector<int64_t> sums[2];
    ListBoth(p, EnginePhase::Deviation, halves, limit, sums);
    // For each sum of one half, ascending, the greatest of the other that keeps the pair within
    // the limit, which only falls.
    int64_t best = 0;
    size_t high = sums[1].size();
    for (const int64_t low : sums[0]) {
        while (high > 0 && low + sums[1][high - 1] > limit)
            --high;
        if (high == 0)
            break;
        best = std::max(best, low + sums[1][high - 1]);
    }
    return best;
}

std::vector<uint64_t> CountAt(const EngineProblem& p, const Halves& halves,
                              const std::vector<int64_t>& targets) {
    std::vector<uint64_t> counts(targets.size(), 0);
    if (targets.empty())
        return counts;
    std::vector<CountedSum> sums[2];
    ListBoth(p, EnginePhase::Counting, halves, *std::max_element(targets.begin(), targets.end()),
             sums);
    for (size_t k = 0; k < targets.size(); ++k) {
        // Each sum of one half, ascending, against the other's, descending: both distinct, so
        // a pair that makes the target moves both ends.
        size_t high = sums[1].size();
        for (const CountedSum& low : sums[0]) {
            while (high > 0 && low.sum + sums[1][high - 1].sum > targets[k])
                --high;
            if (high == 0)
                break;
            if (low.sum + sums[1][high - 1].sum == targets[k])
                counts[k] =
                    AddCounts(counts[k], MultiplyCount(low.subsets, sums[1][high - 1].subsets));
        }
    }
    return counts;
}

}  // namespace grouped_halves
