// The lower bound that proves a count of 2^63 or more at once.
//
// Idea. The count is a sum over the subsets of the masses still to come of the counts so far at
// the sums they leave to each target. Cut those masses to multiples of q units and count their
// subsets by cut sum y in a small programme of their own: a subset of cut sum y has a true sum in
// [q y, q y + m (q - 1)], so it meets each target with at least the least count over the
// window's sums in that run. The least counts over runs of q sums, times the subsets of each cut
// sum, bound the count from below. Tried on the lightest masses alone (a window far narrower
// than the count's), where a rough estimate (2^n subsets over some 2.5 standard deviations of
// their sums) puts the count beyond 2^66, and before each widening of the count itself.
//
// Cost. The cut programme: (cut sum) x (masses to come) additions, a few thousand; the runs'
// least counts one pass over the window per target (at most kMostBoundTargets of them).
//
// Example: a hundred wide four-decimal masses near the largest total: the lightest third,
// counted exactly, proves the count beyond 2^63 before the whole window is ever built.

#include "search/sum_tables/count_bound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace sum_sets {

bool WindowCounts::ProvesOverflow(const std::vector<int64_t>& rest,
                                  const std::vector<int64_t>& targets, uint64_t atLeast) {
    switch (m_width) {
        case 1:
            return Proves<uint8_t>(rest, targets, atLeast);
        case 2:
            return Proves<uint16_t>(rest, targets, atLeast);
        case 4:
            return Proves<uint32_t>(rest, targets, atLeast);
        default:
            return Proves<uint64_t>(rest, targets, atLeast);
    }
}

template <typename C>
bool WindowCounts::Proves(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets,
                          uint64_t atLeast) {
    const C* c = As<C>();
    const int64_t restSum = std::accumulate(rest.begin(), rest.end(), int64_t{0});
    const int64_t q = std::max(m_size, restSum) / (int64_t{1} << 12) + 1;
    const int64_t m = static_cast<int64_t>(rest.size());
    // ways[y]: the subsets of the masses to come whose masses cut to q units sum to y.
    int64_t cutSum = 0;
    std::vector<uint64_t> ways(1, 1);
    for (int64_t u : rest) {
        const int64_t cut = u / q;
        cutSum += cut;
        ways.resize(static_cast<size_t>(cutSum) + 1, 0);
        for (int64_t y = cutSum; y >= cut && cut > 0; --y)
            ways[static_cast<size_t>(y)] =
                SaturatingAdd(ways[static_cast<size_t>(y)], ways[static_cast<size_t>(y - cut)]);
        if (cut == 0)
            for (uint64_t& w : ways)
                w = SaturatingAdd(w, w);
    }
    const int64_t runs = cutSum + m + 1;
    std::vector<uint64_t> least(static_cast<size_t>(runs));
    uint64_t bound = 0;
    for (int64_t target : targets) {
        // least[j]: the least count of the window's indices end - q j - (q - 1) .. end - q j,
        // 0 where the run leaves the window (no subset so far has those sums).
        const int64_t end = target - m_low;
        for (int64_t j = 0; j < runs; ++j) {
            const int64_t high = end - q * j, low = high - (q - 1);
            C smallest = 0;
            if (low >= 0 && high < m_size) {
                Tick(q);
                smallest = c[low];
                for (int64_t i = low + 1; i <= high; ++i)
                    smallest = std::min(smallest, c[i]);
            }
            least[static_cast<size_t>(j)] = smallest;
        }
        for (int64_t y = 0; y <= cutSum; ++y) {
            if (ways[static_cast<size_t>(y)] == 0)
                continue;
            uint64_t atLeast = UINT64_MAX;  // over the runs y .. y + m, which hold the sums
            for (int64_t j = y; j <= y + m; ++j)
                atLeast = std::min(atLeast, least[static_cast<size_t>(j)]);
            bound = SaturatingAdd(bound, SaturatingProduct(ways[static_cast<size_t>(y)], atLeast));
        }
    }
    return bound >= atLeast;
}

namespace {

/// A rough estimate of the count, in bits: 2^n subsets spread over some 2.5 standard deviations
/// of their sums, fewer for targets far from their middle (the parcels' share beside a
/// container, by the normal curve's fall), each of 2^branchedOn branches as many.
double EstimatedCountBits(const WindowPlan& plan, size_t branchedOn) {
    double squares = 0;
    for (const int64_t u : plan.masses)
        squares += static_cast<double>(u) * static_cast<double>(u);
    const double deviation = std::sqrt(squares / 4) + 1;
    const double middle = static_cast<double>(plan.total) / 2;
    double nearest = std::numeric_limits<double>::max();
    for (const int64_t target : plan.indices)
        nearest = std::min(nearest, std::abs(static_cast<double>(target) - middle) / deviation);
    const double fall = nearest * nearest / 2 / std::log(2.0);
    return static_cast<double>(plan.masses.size() + branchedOn) - std::log2(2.5 * deviation) - fall;
}

/// The estimate, in bits above the count to prove, from which the lightest masses' bound is
/// tried (2^66 for 2^63).
constexpr double kBoundFromBitsAbove = 3;

double BitsOf(uint64_t count) {
    return std::log2(static_cast<double>(count));
}

/// Whether the lightest masses, counted exactly over their own sums (a window far narrower than
/// the count's), with the heavier ones cut to coarse units, prove more than 2^63 divisions,
/// given at most half the count's widest window, and ended at a mass more than four times the
/// one before: on a hundred wide four-decimal masses the lightest third settles it.
bool LightestProveOverflow(const EngineProblem& p, const WindowPlan& plan, uint64_t otherBytes,
                           uint64_t atLeast) {
    const std::vector<int64_t>& descending = plan.masses;
    const std::vector<int64_t>& targets = plan.indices;
    const int64_t widest = plan.widest;
    const int64_t most = widest / 2;
    WindowCounts light(p, otherBytes);
    uint64_t needed = 0;
    if (!light.Reserve(static_cast<uint64_t>(most) * 8, &needed))
        return false;
    int64_t reached = 0;
    for (size_t k = descending.size(); k-- > 1;) {  // the lightest first
        const int64_t u = descending[k];
        // Masses far heavier than those counted (pallets after parcels) would set the sums
        // apart in groups, where the bound finds runs with none.
        const bool apart = k + 1 < descending.size() && u > 4 * descending[k + 1];
        if ((apart && descending.size() - k > 16) || reached + u > most ||
            !light.Add(u, 0, reached + u, &needed))
            return false;
        reached += u;
        // Tried once there are some 16 subsets for every sum, then every other mass.
        const size_t taken = descending.size() - k;
        if (taken >= 16 && taken % 2 == 0 && taken < 62 &&
            (uint64_t{1} << taken) >= 16 * static_cast<uint64_t>(reached) &&
            light.ProvesOverflow(
                std::vector<int64_t>(descending.begin(),
                                     descending.begin() + static_cast<ptrdiff_t>(k)),
                targets, atLeast))
            return true;
    }
    return false;
}

/// The lighter masses' targets a bound on their count goes over at most.
constexpr size_t kMostBoundTargets = 4;

}  // namespace

/// The targets a lower bound on the count goes over: a few of them, those nearest the middle of
/// the masses' sums, bound it almost as well as all of them would (hundreds where the heaviest
/// masses are split off), and each bound pass goes over every target it is given.
std::vector<int64_t> BoundTargets(const WindowPlan& plan) {
    std::vector<int64_t> nearest = plan.indices;
    const int64_t middle = plan.total / 2;
    std::sort(nearest.begin(), nearest.end(), [middle](int64_t a, int64_t b) {
        return std::abs(a - middle) < std::abs(b - middle);
    });
    nearest.resize(std::min(nearest.size(), kMostBoundTargets));
    return nearest;
}

/// Whether the lightest masses prove `atLeast` subsets or more (more than 2^63 + 1 by default),
/// tried where the estimate puts the count 2^3 times beyond that: of all the masses, or of the
/// lighter ones beside the heaviest where those are split off (the counts of their targets bound
/// those of the targets from below, each being some branch's).
bool ProvenAtLeast(const EngineProblem& p, const WindowPlan& whole, const SplitOff& split,
                   uint64_t otherBytes, uint64_t atLeast) {
    const double fromBits = BitsOf(atLeast) + kBoundFromBitsAbove;
    if (split.heavy == 0)
        return EstimatedCountBits(whole, 0) >= fromBits &&
               LightestProveOverflow(p, whole, otherBytes, atLeast);
    // The heavy masses would spread the estimate's sums: it is made for the lighter ones. The
    // bound over all the masses, where it holds, comes soonest (their lightest third); the one
    // over the lighter masses may hold where it does not.
    WindowPlan nearest = split.plan;
    nearest.indices = BoundTargets(split.plan);
    return EstimatedCountBits(nearest, split.heavy) >= fromBits &&
           (LightestProveOverflow(p, whole, otherBytes, atLeast) ||
            LightestProveOverflow(p, nearest, otherBytes, atLeast));
}

}  // namespace sum_sets
