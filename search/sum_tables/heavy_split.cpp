// The heaviest masses split off.
//
// Heavy masses split off. A target far from the middle of the masses' sums keeps the window
// narrow; one near it (always so for the half) does not, unless a few of the heaviest masses are
// taken apart: each subset of them (a branch) leaves the lighter masses a target of their own,
// and the lighter masses make a sum exactly as often as they make their total less it, so each
// branch's target is counted at whichever of the two is nearer 0. Where that narrows the window
// to half or less (a container among parcels: to a quarter), the count goes over the lighter
// masses alone, for the targets of every branch together (at most 2^12 branches).
//
// Example: masses 5, 2, 2, 1 (target 5), 5 apart. Without it the lighter masses (total 5) must
//   make 5, counted as making 0; with it they must make 0. A window of one sum, {0:1}: two
//   subsets make 5, {2, 2, 1} and {5}, where the plain window kept the sums 0 to 5.

#include "search/sum_tables/heavy_split.h"

#include <algorithm>
#include <numeric>

namespace sum_sets {

std::vector<HeavyChoice> ChoicesLeaving(const std::vector<int64_t>& heavy, int64_t lighter,
                                        int64_t target) {
    std::vector<HeavyChoice> choices;
    const auto h = static_cast<uint32_t>(heavy.size());
    for (uint32_t mask = 0; mask < (uint32_t{1} << h); ++mask) {
        int64_t sum = 0;
        for (uint32_t r = 0; r < h; ++r)
            if ((mask >> r & 1u) != 0)
                sum += heavy[r];
        if (sum <= target && sum >= target - lighter)
            choices.push_back(HeavyChoice{sum, mask});
    }
    return choices;
}

SplitOff SplitOffFor(const WindowPlan& whole, size_t heavy) {
    SplitOff split;
    split.heavy = heavy;
    const std::vector<int64_t>& masses = whole.masses;
    const int64_t light =
        std::accumulate(masses.begin() + static_cast<ptrdiff_t>(heavy), masses.end(), int64_t{0});
    const size_t branches = size_t{1} << heavy;
    const std::vector<int64_t> heaviest(masses.begin(),
                                        masses.begin() + static_cast<ptrdiff_t>(heavy));
    // [target][branch]: the lighter masses' part, folded to whichever of it and their total
    // less it is nearer 0; -1 where they cannot make it.
    std::vector<std::vector<int64_t>> folded(whole.indices.size(),
                                             std::vector<int64_t>(branches, -1));
    for (size_t t = 0; t < whole.indices.size(); ++t)
        for (const HeavyChoice& choice : ChoicesLeaving(heaviest, light, whole.indices[t])) {
            const int64_t rest = whole.indices[t] - choice.sum;
            folded[t][choice.mask] = std::min(rest, light - rest);
            split.lightTargets.push_back(folded[t][choice.mask]);
        }
    std::sort(split.lightTargets.begin(), split.lightTargets.end());
    split.lightTargets.erase(std::unique(split.lightTargets.begin(), split.lightTargets.end()),
                             split.lightTargets.end());
    split.branchTarget.assign(whole.indices.size(), std::vector<int>(branches, -1));
    for (size_t t = 0; t < folded.size(); ++t)
        for (size_t b = 0; b < branches; ++b)
            if (folded[t][b] >= 0)
                split.branchTarget[t][b] =
                    static_cast<int>(std::lower_bound(split.lightTargets.begin(),
                                                      split.lightTargets.end(), folded[t][b]) -
                                     split.lightTargets.begin());
    WindowPlan& plan = split.plan;
    plan.masses.assign(masses.begin() + static_cast<ptrdiff_t>(heavy), masses.end());
    plan.zeros = whole.zeros;
    plan.indices = split.lightTargets;
    plan.total = light;
    if (!plan.indices.empty()) {
        plan.least = plan.indices.front();
        plan.greatest = plan.indices.back();
    }
    MeasureWidest(&plan);
    return split;
}

SplitOff NarrowestSplit(const WindowPlan& whole) {
    SplitOff best;
    best.plan = whole;
    best.branchTarget.assign(whole.indices.size(), std::vector<int>(1, -1));
    for (size_t t = 0; t < whole.indices.size(); ++t)
        best.branchTarget[t][0] = static_cast<int>(t);
    best.lightTargets = whole.indices;
    // The fewest heavy masses that give the narrowest window: one more container split off may
    // narrow it by less than half and still by much (nine containers among 61 parcels).
    int64_t widest = whole.widest / 2 + 1;
    for (size_t heavy = 1;
         heavy <= static_cast<size_t>(kMostSplitOff) && heavy < whole.masses.size(); ++heavy) {
        SplitOff split = SplitOffFor(whole, heavy);
        if (split.lightTargets.empty())
            continue;
        if (split.plan.widest < widest) {
            widest = split.plan.widest;
            best = std::move(split);
        }
    }
    return best;
}

}  // namespace sum_sets
