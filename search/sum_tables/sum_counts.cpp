// The number of best divisions from counts per sum, where they are too many to count one by one.
//
// The least deviation is the ladder's where it learned it; otherwise it comes from the deviation
// at the lower bound (where the ladder found a division there) or from one set of reachable sums,
// and with it the one or two target sums. The count per target is then the window's
// (window_counts.cpp), over the lighter masses alone where the heaviest are split off
// (heavy_split.cpp), ended where the bound proves 2^63 and more (count_bound.cpp); masses on a
// lattice are counted by number of masses and offset sum instead. Both walks count every best
// subset but the empty one; the combination walk not the full set.
//
// Example: masses 3, 2, 1 (half 3): the least deviation 0 and its target 3; the window counts
// two subsets making 3, {3} and {2, 1}: two best divisions.

#include <algorithm>
#include <optional>

#include "search/shared/lattice_sums.h"
#include "search/sum_tables/count_bound.h"
#include "search/sum_tables/split_off_listing.h"
#include "search/sum_tables/sum_sets.h"
#include "search/sum_tables/window_counts.h"

namespace sum_sets {

namespace {

/// Counts by number of masses and offset sum take at most this many (32 MB).
constexpr uint64_t kMostLatticeCounts = uint64_t{1} << 22;

/// The lattice the masses lie on, where counting by number of masses and offset sum takes far
/// less than the window over every sum (which their sums, all on a lattice, would also keep the
/// overflow bound from proving anything in).
std::optional<lattice_sums::Lattice> CountingLattice(const EngineProblem& p, const Scale& s) {
    return lattice_sums::LatticeOf(s.units, p.n, std::min(kMostLatticeCounts, s.bits / 8));
}

/// The number of subsets (the empty one included) whose sum is each target, saturating at
/// kCountLimit; false when the counts would pass the memory limit.
bool CountToTargets(const EngineProblem& p, const Scale& s, const std::vector<int64_t>& targets,
                    uint64_t otherBytes, std::vector<uint64_t>* countsOfTargets, uint64_t* needed) {
    countsOfTargets->assign(targets.size(), 0);
    if (targets.empty())
        return true;
    // Masses in regular steps or nearly equal: counted by number of masses and offset sum.
    if (const std::optional<lattice_sums::Lattice> lattice = CountingLattice(p, s)) {
        std::vector<int64_t> sums;
        sums.reserve(targets.size());
        for (int64_t target : targets)
            sums.push_back(target % s.unit == 0 ? target / s.unit : INT64_MIN / 2);
        *countsOfTargets = lattice_sums::CountOnLattice(p, *lattice, sums);
        return true;
    }
    const WindowPlan whole = PlanWindow(p, s, targets);
    const SplitOff split = NarrowestSplit(whole);
    const WindowPlan& plan = split.plan;
    const std::vector<int64_t>& masses = plan.masses;
    const std::vector<int64_t>& indices = plan.indices;
    const int64_t least = plan.least, greatest = plan.greatest, total = plan.total;
    const int64_t widest = plan.widest;
    if (ProvenAtLeast(p, whole, split, otherBytes)) {
        countsOfTargets->assign(targets.size(), kCountLimit);
        return true;
    }
    WindowCounts counts(p, otherBytes);
    if (!counts.Reserve(static_cast<uint64_t>(widest) * 8, needed))
        return false;
    const std::vector<int64_t> boundTargets = BoundTargets(plan);
    int64_t reached = 0;
    for (size_t k = 0; k < masses.size(); ++k) {
        const int64_t u = masses[k];
        // Before the counts widen: where the masses to come are sure to make more than 2^63
        // divisions, the rest of the programme is not needed.
        if (counts.WidenDue() &&
            counts.ProvesOverflow(
                std::vector<int64_t>(masses.begin() + static_cast<ptrdiff_t>(k), masses.end()),
                boundTargets)) {
            countsOfTargets->assign(targets.size(), kCountLimit);
            return true;
        }
        reached += u;
        if (!counts.Add(u, std::max<int64_t>(0, least - (total - reached)),
                        std::min(greatest, reached), needed))
            return false;
    }
    for (size_t k = 0; k < targets.size(); ++k) {
        uint64_t count = 0;
        for (const int light : split.branchTarget[k])
            if (light >= 0)
                count = AddCounts(count, counts.At(indices[static_cast<size_t>(light)]));
        for (int z = 0; z < plan.zeros && count < kCountLimit; ++z)
            count = AddCounts(count, count);
        (*countsOfTargets)[k] = count;
    }
    return true;
}

/// The sums at this deviation from the half that some subset can have.
std::vector<int64_t> TargetsAt(const EngineProblem& p, const Scale& s, int64_t deviation) {
    std::vector<int64_t> targets = TargetsInUnits(p.half, deviation, s.unit, s.low, s.high);
    for (int64_t& target : targets)
        target *= s.unit;
    return targets;
}

}  // namespace

bool BestAndCount(const EngineProblem& p, const Scale& s, FullSet fullSet, AllFound* found,
                  std::vector<int64_t>* targets) {
    int64_t total = 0;
    for (int i = 1; i <= p.n; ++i)
        total += p.weights[i];
    Words reachable;  // the sums of the non-empty subsets, when needed
    // The least deviation, when the engine learned it already or some subset the walk visits
    // reaches the least deviation any sum could have.
    bool known = p.learned.leastDeviation.has_value();
    int64_t least = p.learned.leastDeviation.value_or(0);
    if (!known && p.learned.atBound) {
        // unless the walk does not visit the one subset found
        known = !(fullSet == FullSet::Skipped && p.learned.atBoundIsFullSet);
        least = known ? *p.learned.atBound : 0;
    }
    for (;;) {
        int64_t candidates[2];
        targets->clear();
        if (known) {
            found->deviation = least;
            *targets = TargetsAt(p, s, least);
        } else {
            if (reachable.size() == 0) {
                if (!Allocate(&reachable, s.words, 0, p, &found->memoryNeeded))
                    return false;
                for (int i = 1; i <= p.n; ++i)
                    AddItemToReachable(p, reachable.data(), s, i);
            }
            found->deviation = Nearest(p, reachable.data(), s, p.half);
            const int candidateCount = Targets(p.half, found->deviation, candidates);
            for (int k = 0; k < candidateCount; ++k)
                if (Test(reachable.data(), s.IndexOf(candidates[k])))
                    targets->push_back(candidates[k]);
        }
        if (known && p.learned.countBeyondLimit) {  // proven before the count was asked for
            found->count = kCountLimit;
            found->countOverflows = true;
            return true;
        }
        std::vector<uint64_t> counts;
        if (!CountToTargets(p, s, *targets, reachable.size() * sizeof(Word), &counts,
                            &found->memoryNeeded))
            return false;
        found->count = 0;
        for (size_t k = 0; k < targets->size(); ++k) {
            uint64_t count = counts[k];
            if ((*targets)[k] == 0 && count < kCountLimit)
                --count;  // the empty subset is never visited
            if (fullSet == FullSet::Skipped && (*targets)[k] == total && count < kCountLimit)
                --count;  // nor is the full set by the combination walk
            found->count = AddCounts(found->count, count);
        }
        found->countOverflows = found->count >= kCountLimit;
        if (found->count > 0 || fullSet == FullSet::Visited)
            return true;
        if (known) {  // only the full set has it: the sums tell the walk's least deviation
            known = false;
            continue;
        }
        // Only the full set meets the targets: the walk's least deviation is the next one.
        for (int64_t target : *targets) {
            const int64_t index = s.IndexOf(target);
            reachable[static_cast<uint64_t>(index) >> 6] &= ~(Word{1} << (index & 63));
        }
    }
}
}  // namespace sum_sets

bool CountedOnALattice(const EngineProblem& p) {
    return sum_sets::CountingLattice(p, sum_sets::Scale(p)).has_value();
}

bool CountSurelyAtLeast(const EngineProblem& p, uint64_t divisions) {
    using namespace sum_sets;
    if (!p.learned.leastDeviation)
        return false;
    const Scale s(p);
    if (CountingLattice(p, s))
        return false;  // counted at once, exactly
    std::vector<int64_t> targets = TargetsAt(p, s, *p.learned.leastDeviation);
    if (targets.empty())
        return false;
    const WindowPlan whole = PlanWindow(p, s, targets);
    // The bound counts subsets: the empty one and the full set, which no walk lists, among them.
    const uint64_t subsets = divisions > kCountLimit ? kCountLimit + 2 : divisions + 2;
    return ProvenAtLeast(p, whole, NarrowestSplit(whole), 0, subsets);
}

bool CountSurelyBeyondLimit(const EngineProblem& p) {
    return CountSurelyAtLeast(p, kCountLimit);
}

std::optional<AllFound> CountBySums(const EngineProblem& p, uint64_t mostBytes) {
    using namespace sum_sets;
    if (!p.learned.leastDeviation)
        return std::nullopt;
    const Scale s(p);
    std::vector<int64_t> targets = TargetsAt(p, s, *p.learned.leastDeviation);
    EngineProblem within = p;
    within.memoryLimit = std::min(p.memoryLimit, mostBytes);
    if (!targets.empty() && !CountingLattice(p, s) &&
        static_cast<uint64_t>(NarrowestSplit(PlanWindow(p, s, targets)).plan.widest) * 8 >
            within.memoryLimit)
        return std::nullopt;
    AllFound found;
    const FullSet fullSet =
        p.order == WalkOrder::Binary || p.n == 1 ? FullSet::Visited : FullSet::Skipped;
    if (!BestAndCount(within, s, fullSet, &found, &targets))
        return std::nullopt;
    if (!found.countOverflows)
        found.method = split_off::Listing(p, targets, found.count, &found.listingMemory);
    return found;
}
