#pragma once

// The count per sum behind the number of best divisions: counts of the subsets of the items so
// far, kept only for the sums from which a target can still be reached (a window), each count
// in the fewest bytes its largest value needs. The plan of a count (its masses, targets and
// widest window) tells its memory before it starts.

#include <cstdint>
#include <cstring>
#include <vector>

#include "search/sum_tables/sum_sets.h"

namespace sum_sets {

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
    bool Reserve(uint64_t bytes, uint64_t* needed);

    /// Adds an item of u > 0 units; the window becomes [low, high]. False when the counts would
    /// pass the memory limit (*needed: at least what they would take).
    bool Add(int64_t u, int64_t low, int64_t high, uint64_t* needed);

    /// Whether the counts must widen before the next item: one of 2^(8 width - 1) or more may
    /// double past the width.
    bool WidenDue() const { return m_width < 8 && (m_bits >> (8 * m_width - 1)) != 0; }

    /// Whether the subsets of the masses still to come (`rest`) are sure to bring the counts
    /// of the targets (sums, as the window's) to `atLeast` or more together (by default more
    /// than 2^63 + 1). A lower bound: the
    /// masses to come are cut to multiples of q units (q about the window's width over 2^12),
    /// the subsets counted by their cut sum y in a small programme of their own; the true sum of
    /// a subset of cut sum y lies in [q y, q y + m (q - 1)], so it meets each target with at
    /// least the least count over the window's sums from t - q y - m (q - 1) to t - q y, which
    /// the least counts over runs of q sums bound from below.
    bool ProvesOverflow(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets,
                        uint64_t atLeast = kCountLimit + 2);

    /// The count of a sum in the window.
    uint64_t At(int64_t sum) const;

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
    bool Proves(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets,
                uint64_t atLeast);

    /// Each count to twice its bytes, from the last down (each lands where no unread count is).
    void Widen();

    /// Looks at the stop flag once per kChunk counts done.
    void Tick(int64_t counts);

    /// to[j] += from[j] for j < count, where the two do not overlap; `bits` OR all results
    /// (below 2^63 for 64-bit counts, which do not widen).
    template <typename C>
    static C AddBlock(C* __restrict to, const C* __restrict from, int64_t count, C bits);

    /// c(s) += c(s - u) over the new window, which starts `shift` counts into the old one, and
    /// the bits of its counts. Blocks of at most u counts never read what they write.
    template <typename C>
    void Step(int64_t u, int64_t shift, int64_t width);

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
void MeasureWidest(WindowPlan* plan);
/// The plan of a count of the subsets that make each target.
WindowPlan PlanWindow(const EngineProblem& p, const Scale& s, const std::vector<int64_t>& targets);

}  // namespace sum_sets
