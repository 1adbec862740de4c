// The number of best divisions from counts per sum, where they are too many to count one by one.
//
// Idea. The least deviation comes from one set of reachable sums (or from the lower-bound
// search when it settles), and with it the one or two target sums. C(s), the number of subsets
// making s, grows item by item: C += C shifted by the item's mass. Only the sums from which a
// target can still be reached are kept: a window that opens upward as the items' sum grows and
// closes from below as the mass still to come shrinks. Items in descending order of mass keep
// the window widest while the counts are small, and each count takes the fewest bytes (1, 2, 4,
// 8) its largest value needs, widened in place. Before each widening a lower bound (the masses
// still to come cut to multiples of q) may prove more than 2^63 divisions, which ends the count.
// Both walks count every best subset but the empty one; the combination walk not the full set.
//
// Invariant. After k items, counts[s] is the number of subsets of those k items that sum to s,
// for every s in the window, saturating at 2^63.
//
// Cost. n passes over the window: n * W additions for a window of W sums, W times the count
// width in memory (some 0.5 to 1 GB for 100 four-decimal items near the largest totals). A
// negative mass is counted as its magnitude, every sum moved up by the magnitudes of them all:
// a subset holds it exactly when the subset of magnitudes leaves it out.
//
// Heavy masses split off. A target far from the middle of the masses' sums keeps the window
// narrow; one near it (always so for the half) does not, unless a few of the heaviest masses are
// taken apart: each subset of them (a branch) leaves the lighter masses a target of their own,
// and the lighter masses make a sum exactly as often as they make their total less it, so each
// branch's target is counted at whichever of the two is nearer 0. Where that narrows the window
// to half or less (a container among parcels: to a quarter), the count goes over the lighter
// masses alone, for the targets of every branch together (at most 2^12 branches).
//
// Example: masses 3, 2, 1 (half 3, target 3), taken as 3, 2, 1.
//   {0:1} -> with 3: {0:1, 3:1} -> with 2: {0:1, 2:1, 3:1, 5:1}, and the window closes below
//   3 - 1 = 2 and above 3: {2:1, 3:1} -> with 1: {3: 1 + 1}. Two subsets make 3: {3}, {2, 1}.
// Split off: masses 5, 2, 2, 1 (target 5), 5 apart. Without it the lighter masses (total 5) must
//   make 5, counted as making 0; with it they must make 0. A window of one sum, {0:1}: two
//   subsets make 5, {2, 2, 1} and {5}, where the plain window kept the sums 0 to 5.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "search/shared/lattice_sums.h"
#include "search/sum_tables/split_off_listing.h"
#include "search/sum_tables/sum_sets.h"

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

/// Counts of the subsets of the items so far, by sum, for the sums from which a target can
/// still be reached: a window [low, high] that opens upward as the items' sum grows and closes
/// from below as the mass still to come shrinks. The items come in descending order of mass,
/// so the window is widest early, while the counts are small; every count takes the fewest
/// bytes (1, 2, 4 or 8) the largest of them needs, widened in place as they grow. The memory is
/// the widest window times its count width then: on four-decimal masses near 100 000 kg some
/// 0.9 GB where eight bytes for every sum up to the half take 4 GB.
class WindowCounts {
  public:
    WindowCounts(const EngineProblem& p, uint64_t otherBytes) : m_p(p), m_other(otherBytes) {}

    /// Room for `bytes` at most; false when there is none.
    bool Reserve(uint64_t bytes, uint64_t* needed) {
        m_capacity = std::min(bytes, m_p.memoryLimit > m_other ? m_p.memoryLimit - m_other : 0);
        *needed = m_other + bytes;
        if (m_capacity < 8 || !m_store.Allocate(static_cast<size_t>(m_capacity)))
            return false;
        *needed = m_other;
        m_store[0] = 1;  // the empty subset
        return true;
    }

    /// Adds an item of u > 0 units; the window becomes [low, high]. False when the counts would
    /// pass the memory limit (*needed: at least what they would take).
    bool Add(int64_t u, int64_t low, int64_t high, uint64_t* needed) {
        const int64_t shift = low - m_low;  // 0..u
        const int64_t width = high - low + 1, top = shift + width - 1;
        const bool widen = WidenDue();
        const uint64_t bytes = static_cast<uint64_t>(std::max(top + 1, m_size)) *
                               static_cast<uint64_t>(widen ? 2 * m_width : m_width);
        m_peak = std::max(m_peak, bytes);
        if (bytes > m_capacity) {
            *needed = m_peak + m_other;
            return false;
        }
        if (widen)
            Widen();
        // Sums new to the window: no subset had them.
        for (int64_t from = m_size * m_width, end = (top + 1) * m_width; from < end;) {
            const int64_t to = std::min(end, from + static_cast<int64_t>(kChunk));
            Tick(to - from);
            std::fill(m_store.data() + from, m_store.data() + to, uint8_t{0});
            from = to;
        }
        switch (m_width) {
            case 1:
                Step<uint8_t>(u, shift, width);
                break;
            case 2:
                Step<uint16_t>(u, shift, width);
                break;
            case 4:
                Step<uint32_t>(u, shift, width);
                break;
            default:
                Step<uint64_t>(u, shift, width);
        }
        m_low = low;
        m_size = width;
        *needed = m_peak + m_other;
        return true;
    }

    /// Whether the counts must widen before the next item: one of 2^(8 width - 1) or more may
    /// double past the width.
    bool WidenDue() const { return m_width < 8 && (m_bits >> (8 * m_width - 1)) != 0; }

    /// Whether the subsets of the masses still to come (`rest`) are sure to bring the counts
    /// of the targets (sums, as the window's) to more than 2^63 + 1 together. A lower bound: the
    /// masses to come are cut to multiples of q units (q about the window's width over 2^12),
    /// the subsets counted by their cut sum y in a small programme of their own; the true sum of
    /// a subset of cut sum y lies in [q y, q y + m (q - 1)], so it meets each target with at
    /// least the least count over the window's sums from t - q y - m (q - 1) to t - q y, which
    /// the least counts over runs of q sums bound from below.
    bool ProvesOverflow(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets) {
        switch (m_width) {
            case 1:
                return Proves<uint8_t>(rest, targets);
            case 2:
                return Proves<uint16_t>(rest, targets);
            case 4:
                return Proves<uint32_t>(rest, targets);
            default:
                return Proves<uint64_t>(rest, targets);
        }
    }

    /// The count of a sum in the window.
    uint64_t At(int64_t sum) const {
        const size_t index = static_cast<size_t>(sum - m_low);
        switch (m_width) {
            case 1:
                return Read<uint8_t>(index);
            case 2:
                return Read<uint16_t>(index);
            case 4:
                return Read<uint32_t>(index);
            default:
                return Read<uint64_t>(index);
        }
    }

  private:
    template <typename C>
    C* As() {
        return reinterpret_cast<C*>(m_store.data());
    }
    template <typename C>
    uint64_t Read(size_t index) const {
        C value;
        std::memcpy(&value, m_store.data() + index * sizeof(C), sizeof(C));
        return value;
    }

    static uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    }
    static uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    }

    template <typename C>
    bool Proves(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets) {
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
                bound =
                    SaturatingAdd(bound, SaturatingProduct(ways[static_cast<size_t>(y)], atLeast));
            }
        }
        return bound >= kCountLimit + 2;  // the empty subset and the full set may not count
    }

    /// Each count to twice its bytes, from the last down (each lands where no unread count is).
    void Widen() {
        const size_t from = static_cast<size_t>(m_width), to = 2 * from;
        for (int64_t i = m_size; i-- > 0;) {
            if (i % static_cast<int64_t>(kChunk) == 0)
                m_p.CheckStop(EnginePhase::Counting);
            uint64_t value = 0;  // little- or big-endian alike: through the integer type
            switch (from) {
                case 1:
                    value = Read<uint8_t>(static_cast<size_t>(i));
                    break;
                case 2:
                    value = Read<uint16_t>(static_cast<size_t>(i));
                    break;
                default:
                    value = Read<uint32_t>(static_cast<size_t>(i));
            }
            uint8_t* at = m_store.data() + static_cast<size_t>(i) * to;
            if (to == 2) {
                const auto v = static_cast<uint16_t>(value);
                std::memcpy(at, &v, 2);
            } else if (to == 4) {
                const auto v = static_cast<uint32_t>(value);
                std::memcpy(at, &v, 4);
            } else {
                std::memcpy(at, &value, 8);
            }
        }
        m_width = static_cast<int>(to);
    }

    /// Looks at the stop flag once per kChunk counts done.
    void Tick(int64_t counts) {
        m_sinceLook += static_cast<uint64_t>(counts);
        if (m_sinceLook >= kChunk) {
            m_sinceLook = 0;
            m_p.CheckStop(EnginePhase::Counting);
        }
    }

    /// to[j] += from[j] for j < count, where the two do not overlap; `bits` OR all results
    /// (below 2^63 for 64-bit counts, which do not widen).
    template <typename C>
    static C AddBlock(C* __restrict to, const C* __restrict from, int64_t count, C bits) {
        for (int64_t j = 0; j < count; ++j) {
            C v;
            if constexpr (sizeof(C) == 8) {
                // Saturating at kCountLimit = 2^63 without comparisons: a sum has bit 63 set
                // exactly when it saturates or one of its terms had (two terms of 2^63 wrap to
                // 0, which the terms' bits still show).
                const uint64_t sum = to[j] + from[j];
                const uint64_t saturated = (to[j] | from[j] | sum) >> 63;
                v = (sum & (saturated - 1)) | (saturated << 63);
                to[j] = v;
            } else {
                v = static_cast<C>(to[j] + from[j]);  // Widen keeps the sum within C
                to[j] = v;
                bits |= v;
            }
        }
        return bits;
    }

    /// c(s) += c(s - u) over the new window, which starts `shift` counts into the old one, and
    /// the bits of its counts. Blocks of at most u counts never read what they write.
    template <typename C>
    void Step(int64_t u, int64_t shift, int64_t width) {
        C* c = As<C>();
        const int64_t block = std::min(u, static_cast<int64_t>(kChunk));
        m_p.CheckStop(EnginePhase::Counting);
        C bits = 0;
        if (shift == u) {
            // The window moved up by the item itself: the new count at i is the old ones at
            // i and i + u, the second above every block that reads it.
            for (int64_t start = 0; start < width; start += block) {
                Tick(block);
                const int64_t end = std::min(width, start + block);
                bits = AddBlock(c + start, c + start + u, end - start, bits);
            }
        } else {
            // In the old window's indices, blocks from the top down (each reads below itself),
            // then moved down to the new window. The counts below u keep their values, whose
            // bits the earlier ones hold (those moved out too: a widening may come a step
            // early, never late).
            const int64_t top = shift + width - 1;
            bits = static_cast<C>(m_bits);
            for (int64_t end = top + 1; end > u;) {
                Tick(block);
                const int64_t start = std::max(u, end - block);
                bits = AddBlock(c + start, c + start - u, end - start, bits);
                end = start;
            }
            for (int64_t at = 0; shift > 0 && at < width;) {  // down, so chunk by chunk upward
                const int64_t next = std::min(width, at + static_cast<int64_t>(kChunk));
                Tick(next - at);
                std::memmove(c + at, c + at + shift, static_cast<size_t>(next - at) * sizeof(C));
                at = next;
            }
        }
        m_bits = bits;
    }

    const EngineProblem& m_p;
    const uint64_t m_other;
    uint64_t m_capacity = 0;
    uint64_t m_peak = 1;
    ZeroedArray<uint8_t> m_store;
    int m_width = 1;           // bytes per count
    int64_t m_low = 0;         // the sum of the first count
    int64_t m_size = 1;        // counts in the window
    uint64_t m_bits = 1;       // their bits ORed: the top bit tells when they must widen
    uint64_t m_sinceLook = 0;  // counts done since the stop flag was looked at
};

/// What a count by window adds: the masses by magnitude, descending, none 0 (a negative mass
/// counts as its magnitude: a subset holds it exactly when the subset of magnitudes leaves it
/// out, which adds the magnitude to the sum; every sum moves up by the negative masses'
/// magnitudes together, as the indices do, index 0 being the sum of them), the targets' indices
/// and the widest window the count passes through.
struct WindowPlan {
    std::vector<int64_t> masses;
    int zeros = 0;  // each massless item doubles every count
    std::vector<int64_t> indices;
    int64_t least = INT64_MAX, greatest = 0, total = 0, widest = 1;
};

/// The widest window the count passes through, from the masses, the targets and their total:
/// with the room a move within it takes, it bounds the memory from above.
void MeasureWidest(WindowPlan* plan) {
    int64_t reached = 0, low = 0;
    plan->widest = 1;
    for (int64_t u : plan->masses) {
        reached += u;
        const int64_t next = std::max<int64_t>(0, plan->least - (plan->total - reached));
        plan->widest = std::max(plan->widest, std::min(plan->greatest, reached) - low + 1);
        low = next;
    }
}

WindowPlan PlanWindow(const EngineProblem& p, const Scale& s, const std::vector<int64_t>& targets) {
    WindowPlan plan;
    for (int i = 1; i <= p.n; ++i) {
        if (s.units[static_cast<size_t>(i)] == 0)
            ++plan.zeros;
        else
            plan.masses.push_back(std::abs(s.units[static_cast<size_t>(i)]));
    }
    std::sort(plan.masses.begin(), plan.masses.end(), std::greater<int64_t>());
    for (int64_t target : targets) {
        plan.indices.push_back(s.IndexOf(target));
        plan.least = std::min(plan.least, plan.indices.back());
        plan.greatest = std::max(plan.greatest, plan.indices.back());
    }
    plan.total = std::accumulate(plan.masses.begin(), plan.masses.end(), int64_t{0});
    MeasureWidest(&plan);
    return plan;
}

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

/// The estimate from which the lightest masses' bound is tried.
constexpr double kBoundFromBits = 66;

/// Whether the lightest masses, counted exactly over their own sums (a window far narrower than
/// the count's), with the heavier ones cut to coarse units, prove more than 2^63 divisions, given
/// at most half the count's widest window, and ended at a mass more than four times the one
/// before: on a hundred wide four-decimal masses the lightest third settles it.
bool LightestProveOverflow(const EngineProblem& p, const WindowPlan& plan, uint64_t otherBytes) {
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
                targets))
            return true;
    }
    return false;
}

/// The heaviest masses split off, where that narrows the count's window: each subset of them
/// (a branch) leaves the lighter masses a target of their own, and the lighter masses make a
/// sum exactly as often as they make their total less it, so each such target is counted at
/// whichever of the two is nearer 0. One container of 25 t among a hundred parcels of up to
/// 900 kg: the parcels' targets of some 8.5 t and 9 t (the container in the pile or not) where
/// the count over all the masses keeps every sum up to 36 t.
struct SplitOff {
    size_t heavy = 0;                   // how many of the heaviest masses are branched on
    std::vector<int64_t> lightTargets;  // distinct, ascending: the lighter masses' targets
    // [target][branch]: the index into lightTargets of that branch's target, or -1 where the
    // lighter masses cannot make it.
    std::vector<std::vector<int>> branchTarget;
    WindowPlan plan;  // the count over the lighter masses
};

SplitOff SplitOffFor(const WindowPlan& whole, size_t heavy) {
    SplitOff split;
    split.heavy = heavy;
    const std::vector<int64_t>& masses = whole.masses;
    const int64_t light =
        std::accumulate(masses.begin() + static_cast<ptrdiff_t>(heavy), masses.end(), int64_t{0});
    const size_t branches = size_t{1} << heavy;
    std::vector<std::vector<int64_t>> folded(whole.indices.size());
    for (size_t t = 0; t < whole.indices.size(); ++t)
        for (size_t b = 0; b < branches; ++b) {
            int64_t rest = whole.indices[t];
            for (size_t j = 0; j < heavy; ++j)
                if ((b >> j) & 1)
                    rest -= masses[j];
            folded[t].push_back(rest < 0 || rest > light ? -1 : std::min(rest, light - rest));
            if (folded[t].back() >= 0)
                split.lightTargets.push_back(folded[t].back());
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

/// The split that keeps the count's window narrowest, where that narrows it by at least a half;
/// none (heavy = 0) otherwise.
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

/// The lighter masses' targets a bound on their count goes over at most.
constexpr size_t kMostBoundTargets = 4;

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

/// Whether the lightest masses prove more than 2^63 divisions, tried where the estimate puts the
/// count beyond 2^66: of all the masses, or of the lighter ones beside the heaviest where those
/// are split off (the counts of their targets bound those of the targets from below, each being
/// some branch's).
bool ProvenBeyondLimit(const EngineProblem& p, const WindowPlan& whole, const SplitOff& split,
                       uint64_t otherBytes) {
    if (split.heavy == 0)
        return EstimatedCountBits(whole, 0) >= kBoundFromBits &&
               LightestProveOverflow(p, whole, otherBytes);
    // The heavy masses would spread the estimate's sums: it is made for the lighter ones. The
    // bound over all the masses, where it holds, comes soonest (their lightest third); the one
    // over the lighter masses may hold where it does not.
    WindowPlan nearest = split.plan;
    nearest.indices = BoundTargets(split.plan);
    return EstimatedCountBits(nearest, split.heavy) >= kBoundFromBits &&
           (LightestProveOverflow(p, whole, otherBytes) ||
            LightestProveOverflow(p, nearest, otherBytes));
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
    if (ProvenBeyondLimit(p, whole, split, otherBytes)) {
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
    int64_t candidates[2];
    const int candidateCount = Targets(p.half, deviation, candidates);
    std::vector<int64_t> targets;
    for (int k = 0; k < candidateCount; ++k)
        if (s.IndexOf(candidates[k]) >= 0)
            targets.push_back(candidates[k]);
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

bool CountSurelyBeyondLimit(const EngineProblem& p) {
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
    return ProvenBeyondLimit(p, whole, NarrowestSplit(whole), 0);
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
