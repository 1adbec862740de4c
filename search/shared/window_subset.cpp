/*
 * Answers whether some masses total within a window by shifting a bitset of reachable totals once
 * per mass, then names the masses by walking marks back. Affordable bounds the work, Reserve must
 * have taken memory for at least the window's top, and Find clears and reuses that memory for each
 * question.
 */
#include "search/shared/window_subset.h"

#include <algorithm>

bool WindowSubset::Affordable(size_t count, int64_t cap) {
    // A mark holds position + 1 in one byte, so 255 masses are the most.
    if (cap < 0 || cap >= kMostTotals || count > 255)
        return false;
    const uint64_t words = static_cast<uint64_t>(cap) / 64 + 1;
    return words * count <= kMostSteps;
}

bool WindowSubset::Reserve(int64_t cap) {
    const auto totals = static_cast<size_t>(std::max<int64_t>(cap, 0)) + 1;
    if (m_first.size() >= totals && m_bits.size() > (totals - 1) / 64)
        return true;
    return m_first.Allocate(totals) && m_bits.Allocate((totals - 1) / 64 + 1);
}

bool WindowSubset::Find(const int64_t* masses, size_t count, int64_t low, int64_t high,
                        std::vector<size_t>* chosen, const std::function<void(uint64_t)>& tick) {
    low = std::max<int64_t>(low, 0);
    if (high < low)
        return false;
    if (low == 0) {
        if (chosen != nullptr)
            chosen->clear();
        return true;
    }
    const int64_t cap = high;
    const size_t words = static_cast<size_t>(cap / 64) + 1;
    std::fill(m_bits.data(), m_bits.data() + words, 0);
    m_bits[0] = 1;
    // the bits past cap in the last word stay clear
    const uint64_t lastMask = (cap % 64 == 63) ? ~uint64_t{0} : (uint64_t{1} << (cap % 64 + 1)) - 1;
    int64_t reach = 0;  // the greatest total made so far
    int64_t found = -1;
    for (size_t j = 0; j < count && found < 0; ++j) {
        const int64_t mass = masses[j];
        if (mass <= 0 || mass > cap)
            continue;
        const auto wordShift = static_cast<size_t>(mass / 64);
        const auto bitShift = static_cast<unsigned>(mass % 64);
        reach = std::min(cap, reach + mass);
        const size_t top = static_cast<size_t>(reach / 64);
        // from the top down, so each word reads the totals before this mass
        for (size_t w = top + 1; w-- > wordShift;) {
            const size_t from = w - wordShift;
            uint64_t shifted = m_bits[from] << bitShift;
            // The bits carried over from the word below; with bitShift 0 this would shift by 64,
            // which is undefined.
            if (bitShift != 0 && from > 0)
                shifted |= m_bits[from - 1] >> (64 - bitShift);
            // Without the mask, totals past cap could be marked beyond the end of m_first.
            if (w == words - 1)
                shifted &= lastMask;
            // Only totals no earlier mass made are marked; overwriting a mark could lead the walk
            // back to the same mass twice.
            uint64_t fresh = shifted & ~m_bits[w];
            if (fresh == 0)
                continue;
            m_bits[w] |= fresh;
            while (fresh != 0) {
                const auto bit = static_cast<unsigned>(__builtin_ctzll(fresh));
                fresh &= fresh - 1;
                const int64_t total = static_cast<int64_t>(w) * 64 + bit;
                m_first[static_cast<size_t>(total)] = static_cast<uint8_t>(j + 1);
                if (total >= low && total <= high)
                    found = total;
            }
        }
        tick(top + 1 - std::min(top + 1, wordShift));
    }
    if (found < 0)
        return false;
    if (chosen != nullptr) {
        chosen->clear();
        // Positions strictly fall along the walk, so no mass is named twice: for 5 4 3 and a total
        // of 7, t goes 7, 4, 0 and gives positions 2, 1.
        for (int64_t t = found; t > 0;) {
            const size_t j = m_first[static_cast<size_t>(t)] - 1u;
            chosen->push_back(j);
            t -= masses[j];
        }
        std::reverse(chosen->begin(), chosen->end());
    }
    return true;
}
