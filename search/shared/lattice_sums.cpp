// Subset sums of masses on a lattice, counted or tested by size and offset.
//
// Idea. Masses in regular steps (113.101, 126.102, 139.103 kg, ...) or nearly equal (crates of
// 500 kg and one of 499.999) are few values apart from one another however large they are:
// each is base + step * offset, the base the least mass, the step the greatest common factor
// of the masses' distances from it, the offsets small. A subset of j masses whose offsets sum
// to r makes exactly j * base + step * r. So a sum is made by j masses only where that has an
// integer solution r, and the question over sums up to hundreds of millions becomes one over
// (j, r): n + 1 sizes times the offsets' sum. Their sums fall on a lattice, which defeats the
// methods that need every run of sums filled; here it is what makes the table small.
//   - Counting: N[j][r], the subsets of j masses with offsets summing to r, one item at a
//     time (N[j + 1][r + offset] += N[j][r], j from the top down). A sum's count is the sum over
//     j of N[j][its r for j].
//   - Reaching: one bit per (k, j, r), whether j of items 1..k have offsets summing to r; row
//     (k, j) is row (k - 1, j) or row (k - 1, j - 1) shifted by item k's offset. A sum is
//     within reach of items 1..k when any j has its bit.
//
// Invariant. After the items so far, N[j][r] is the number of their subsets of j masses whose
// offsets sum to r (saturating at 2^63), and the bits say which of those numbers are not 0.
//
// Cost. Counting (n + 1) * (R + 1) eight-byte counts for an offsets' sum R and about
// n * n * R / 4 additions; reaching n * n * R / 64 words built, each question O(n). Used only
// where the table is far smaller than one over every sum: for 100 items in regular steps R is
// some 5 000, 4 MB and a few milliseconds, where a count over every sum passes 100 times over
// tens of millions of sums.
//
// Example: masses 5, 7, 9, 11 (base 5, step 2, offsets 0, 1, 2, 3, R = 6); which subsets make
// 16? For j masses r = (16 - 5 j) / 2: j = 0 gives 8 > R, j = 1 gives 5.5, j = 2 gives 3 (the
// pairs with offsets summing to 3: {5, 11} and {7, 9}: 2), j = 3 gives 0.5, j = 4 below 0.
// Two subsets make 16.

#include "search/shared/lattice_sums.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace lattice_sums {

std::optional<Lattice> LatticeOf(const std::vector<int64_t>& units, int n, uint64_t mostCells) {
    if (n < 1)
        return std::nullopt;
    Lattice lattice;
    lattice.base = *std::min_element(units.begin() + 1, units.begin() + n + 1);
    int64_t step = 0;
    for (int i = 1; i <= n; ++i)
        step = std::gcd(step, units[static_cast<size_t>(i)] - lattice.base);
    lattice.step = step == 0 ? 1 : step;  // equal masses: every offset 0
    lattice.offsets.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const int64_t offset = (units[static_cast<size_t>(i)] - lattice.base) / lattice.step;
        lattice.offsets[static_cast<size_t>(i)] = offset;
        lattice.offsetSum += offset;
        if (static_cast<uint64_t>(lattice.offsetSum) + 1 > mostCells / static_cast<uint64_t>(n + 1))
            return std::nullopt;
    }
    return lattice;
}

std::vector<uint64_t> CountOnLattice(const EngineProblem& p, const Lattice& lattice,
                                     const std::vector<int64_t>& sums) {
    const int n = static_cast<int>(lattice.offsets.size()) - 1;
    const size_t width = static_cast<size_t>(lattice.offsetSum) + 1;
    std::vector<uint64_t> counts(static_cast<size_t>(n + 1) * width, 0);
    counts[0] = 1;        // the empty subset
    int64_t reached = 0;  // the offsets of the items so far summed
    for (int i = 1; i <= n; ++i) {
        p.CheckStop(EnginePhase::Counting);
        const size_t offset = static_cast<size_t>(lattice.offsets[static_cast<size_t>(i)]);
        for (int j = i - 1; j >= 0; --j) {
            const uint64_t* from = counts.data() + static_cast<size_t>(j) * width;
            uint64_t* to = counts.data() + static_cast<size_t>(j + 1) * width + offset;
            for (size_t r = 0; r <= static_cast<size_t>(reached); ++r)
                to[r] = AddCounts(to[r], from[r]);
        }
        reached += lattice.offsets[static_cast<size_t>(i)];
    }
    std::vector<uint64_t> made;
    made.reserve(sums.size());
    for (const int64_t sum : sums) {
        uint64_t count = 0;
        for (int j = 0; j <= n; ++j) {
            const int64_t r = lattice.OffsetFor(sum, j);
            if (r >= 0)
                count = AddCounts(count,
                                  counts[static_cast<size_t>(j) * width + static_cast<size_t>(r)]);
        }
        made.push_back(count);
    }
    return made;
}

uint64_t ReachOnLattice::Words(const Lattice& lattice, int n) {
    // Rows (k, j) for j up to k only: more masses than items make nothing.
    const uint64_t rows = static_cast<uint64_t>(n + 1) * static_cast<uint64_t>(n + 2) / 2;
    return rows * ((static_cast<uint64_t>(lattice.offsetSum) + 64) / 64);
}

ReachOnLattice::ReachOnLattice(const EngineProblem& p, Lattice lattice, EnginePhase phase)
    : m_lattice(std::move(lattice)),
      m_n(static_cast<int>(m_lattice.offsets.size()) - 1),
      m_words((static_cast<size_t>(m_lattice.offsetSum) + 64) / 64),
      m_prefix(static_cast<size_t>(m_n) + 1, 0),
      m_equal(m_lattice.offsetSum == 0 && m_lattice.base > 0),
      m_bits(m_equal ? 0 : static_cast<size_t>(Words(m_lattice, m_n)), 0) {
    if (m_equal)
        return;     // equal masses: j of them make j times the mass, and nothing else
    m_bits[0] = 1;  // no items: the empty subset, offset sum 0
    for (int k = 1; k <= m_n; ++k) {
        p.CheckStop(phase);
        const int64_t offset = m_lattice.offsets[static_cast<size_t>(k)];
        m_prefix[static_cast<size_t>(k)] = m_prefix[static_cast<size_t>(k - 1)] + offset;
        const size_t wordShift = static_cast<size_t>(offset / 64);
        const unsigned bitShift = static_cast<unsigned>(offset % 64);
        // Words that can hold a bit: offset sums up to this prefix's.
        const size_t used = static_cast<size_t>(m_prefix[static_cast<size_t>(k)] / 64) + 1;
        for (int j = 0; j <= k; ++j) {
            uint64_t* to = Row(k, j);
            if (j < k) {  // k masses of k - 1 items: none
                const uint64_t* without = std::as_const(*this).Row(k - 1, j);
                std::copy(without, without + used, to);
            }
            if (j == 0)
                continue;
            const uint64_t* with = std::as_const(*this).Row(k - 1, j - 1);
            for (size_t w = used; w-- > wordShift;) {
                uint64_t shifted = with[w - wordShift] << bitShift;
                if (bitShift != 0 && w > wordShift)
                    shifted |= with[w - wordShift - 1] >> (64 - bitShift);
                to[w] |= shifted;
            }
        }
    }
}

bool ReachOnLattice::Reach(int k, int64_t sum) const {
    if (m_equal)
        return sum >= 0 && sum % m_lattice.base == 0 && sum / m_lattice.base <= k;
    for (int j = 0; j <= k; ++j) {
        const int64_t r = m_lattice.OffsetFor(sum, j);
        if (r >= 0 && r <= m_prefix[static_cast<size_t>(k)] &&
            (Row(k, j)[static_cast<size_t>(r) / 64] >> (r % 64) & 1) != 0)
            return true;
    }
    return false;
}

int64_t ReachOnLattice::GreatestUpTo(int k, int64_t limit) const {
    if (m_equal)
        return limit < 0 ? -1 : std::min<int64_t>(k, limit / m_lattice.base) * m_lattice.base;
    int64_t greatest = -1;
    for (int j = 0; j <= k; ++j) {
        const int64_t rest = limit - j * m_lattice.base;
        if (rest < 0)
            continue;
        // The highest offset sum j masses of items 1..k make, at most rest / step.
        const int64_t most = std::min(rest / m_lattice.step, m_prefix[static_cast<size_t>(k)]);
        const uint64_t* row = Row(k, j);
        for (int64_t w = most / 64; w >= 0; --w) {
            uint64_t word = row[static_cast<size_t>(w)];
            if (w == most / 64 && most % 64 != 63)
                word &= (uint64_t{1} << (most % 64 + 1)) - 1;
            if (word != 0) {
                const int64_t r = w * 64 + 63 - __builtin_clzll(word);
                greatest = std::max(greatest, j * m_lattice.base + m_lattice.step * r);
                break;
            }
        }
    }
    return greatest;
}

}  // namespace lattice_sums
