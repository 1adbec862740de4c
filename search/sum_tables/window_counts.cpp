// Counts per sum in a window, item by item.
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
// Example: masses 3, 2, 1 (half 3, target 3), taken as 3, 2, 1.
//   {0:1} -> with 3: {0:1, 3:1} -> with 2: {0:1, 2:1, 3:1, 5:1}, and the window closes below
//   3 - 1 = 2 and above 3: {2:1, 3:1} -> with 1: {3: 1 + 1}. Two subsets make 3: {3}, {2, 1}.

#include "search/sum_tables/window_counts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>

namespace sum_sets {

/// Room for `bytes` at most; false when there is none.
bool WindowCounts::Reserve(uint64_t bytes, uint64_t* needed) {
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
bool WindowCounts::Add(int64_t u, int64_t low, int64_t high, uint64_t* needed) {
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

/// The count of a sum in the window.
uint64_t WindowCounts::At(int64_t sum) const {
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

/// Each count to twice its bytes, from the last down (each lands where no unread count is).
void WindowCounts::Widen() {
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
void WindowCounts::Tick(int64_t counts) {
    m_sinceLook += static_cast<uint64_t>(counts);
    if (m_sinceLook >= kChunk) {
        m_sinceLook = 0;
        m_p.CheckStop(EnginePhase::Counting);
    }
}

/// to[j] += from[j] for j < count, where the two do not overlap; `bits` OR all results
/// (below 2^63 for 64-bit counts, which do not widen).
template <typename C>
C WindowCounts::AddBlock(C* __restrict to, const C* __restrict from, int64_t count, C bits) {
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
void WindowCounts::Step(int64_t u, int64_t shift, int64_t width) {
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

}  // namespace sum_sets
