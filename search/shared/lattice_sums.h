#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "search/problem.h"

namespace lattice_sums {

/// Masses that lie on a lattice: each is base + step * offset, the base the least mass and the
/// step the greatest common factor of the masses' distances from it. A subset of j masses
/// whose offsets sum to r makes j * base + step * r.
struct Lattice {
    int64_t base = 0;
    int64_t step = 1;
    std::vector<int64_t> offsets;  // offsets[1..n]
    int64_t offsetSum = 0;         // of them all

    /// The offset sum j masses need to make `sum`, or -1 when no j masses can.
    int64_t OffsetFor(int64_t sum, int j) const {
        const int64_t rest = sum - j * base;
        if (rest < 0 || rest % step != 0 || rest / step > offsetSum)
            return -1;
        return rest / step;
    }
};

/// The lattice of units[1..n], or nothing where a table of one cell per number of masses
/// (0..n) and offset sum (0..the offsets' sum) would pass `mostCells` cells: masses in regular
/// steps or nearly equal have small offsets, random masses large ones.
std::optional<Lattice> LatticeOf(const std::vector<int64_t>& units, int n, uint64_t mostCells);

/// The number of subsets of the masses (the empty one included) that make each of `sums`,
/// saturating at kCountLimit.
std::vector<uint64_t> CountOnLattice(const EngineProblem& p, const Lattice& lattice,
                                     const std::vector<int64_t>& sums);

/// Bits per (number of items, number of masses taken, offset sum) are built where the lattice
/// has at most this many cells per number of items (some 13 MB of bits for 100 items).
constexpr uint64_t kMostReachCells = uint64_t{1} << 20;

/// Whether some of items 1..k can make a sum, from one bit per number of items k, number of
/// masses taken and offset sum.
class ReachOnLattice {
  public:
    /// Built in the search phase `phase`, which a stop names.
    ReachOnLattice(const EngineProblem& p, Lattice lattice, EnginePhase phase);
    bool Reach(int k, int64_t sum) const;
    /// The greatest sum up to `limit` that some of items 1..k make (the empty subset's 0 too),
    /// or -1 when there is none.
    int64_t GreatestUpTo(int k, int64_t limit) const;

    /// Words the bits of a lattice take.
    static uint64_t Words(const Lattice& lattice, int n);

  private:
    /// Rows (k, j), j from 0 to k, one k after another.
    size_t RowStart(int k, int j) const {
        const size_t row = static_cast<size_t>(k) * static_cast<size_t>(k + 1) / 2;
        return (row + static_cast<size_t>(j)) * m_words;
    }
    const uint64_t* Row(int k, int j) const { return m_bits.data() + RowStart(k, j); }
    uint64_t* Row(int k, int j) { return m_bits.data() + RowStart(k, j); }

    Lattice m_lattice;
    int m_n;
    size_t m_words;                 // per row: offset sums 0..the offsets' sum
    std::vector<int64_t> m_prefix;  // m_prefix[k]: the offsets of items 1..k summed
    bool m_equal;                   // every mass the same (not 0): no bits needed
    std::vector<uint64_t> m_bits;   // row (k, j): the offset sums j of items 1..k make
};

}  // namespace lattice_sums
