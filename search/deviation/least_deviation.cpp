// The least deviation, learned before any division is sought.
//
// Idea. A subset and the items it leaves out divide the load; if the division's two masses
// differ by d, its two sides lie (d - |e|)/2 and (d + |e|)/2 from the half, where e = 2*half -
// total is -1, 0 or 1 (the half is rounded). So the binary walk's least deviation is
// (D - |e|)/2 for the least difference D over all divisions, and only D has to be found. Four
// ways, cheapest first, each a proof:
//   1. Dominance: when the heaviest item is at least all the others together, the best
//      division is that item against the rest, D = heaviest - rest.
//   2. A lattice: masses in regular steps or nearly equal (few values apart, see
//      lattice_sums.cpp), which often have no perfect division; the greatest sum up to the half
//      from one bit per number of masses and offset sum, D = total - 2 * that sum.
//   3. Differencing (complete Karmarkar-Karp): the two largest numbers are replaced by their
//      difference (they go to different piles) or by their sum (the same pile), the difference
//      first; a node whose largest number is at least the sum of the others ends with their
//      difference. The first leaf is the differencing heuristic's division, which is perfect
//      (D = the total's parity) on most dense files; a perfect division or a finished search is a
//      proof. The search gives up after a budget of nodes.
//   4. Few distinct sums (many equal masses, as in a load capped at its largest crate, or up
//      to 44 items): after a differencing search about as long as this takes, the masses,
//      grouped by value, dealt to two halves whose distinct sums are each at most 2^22; each
//      half's sums listed ascending (grouped_halves.h), then two ends closing in on the greatest
//      pair up to the half; D = total - 2 * that pair.
//   5. Reachable sums: one bit per sum up to half the total, in units of the masses' common
//      factor, one shift-or per item; D = total - 2 * (the greatest set bit).
// There must be two items at least (the engine's table methods answer one). With negative
// masses the magnitudes are divided instead (the differences are the same); the deviation is
// then a lower bound that some division's side reaches, though perhaps only its empty side.
//
// Invariant. Every D returned is the difference of some division, and no division differs by
// less: dominance and a perfect division by the bound D >= total mod 2 (in units), the
// differencing search by exhausting its tree, the lattice's bits, the halves and the bits by
// listing every sum.
//
// Cost. Dominance O(n). A lattice n * n * R / 64 words for an offsets' sum R (a few hundred
// kilobytes for 100 items in regular steps). The halves O(n) passes over at most 2^22 sums each,
// 32 MB a list (some 0.1 s at most; 42 crates among 23 other masses: 88 000 and 4 096 sums, a
// millisecond). Differencing at most kDifferencingNodes nodes of O(n) each: well under 50 ms. Bits
// total / 16 bytes in units (at most 128 MB at the loader's largest total) and n * total / 128 word
// operations, a fraction of a second at worst.
//
// Example: masses 8, 7, 6, 5, 4 (total 30, half 15, e = 0, the floor 0).
//   Dominance: 8 < 22.  Differencing, differences first:
//   {8 7 6 5 4} -> {6 5 4 1} -> {4 1 1} -> {3 1}: 3 >= 1, a division differing by 2.
//   {4 1 1} -> {5 1}: 4.  {6 5 4 1} -> {11 4 1}: 6.  {8 7 6 5 4} -> {15 6 5 4}: 15 >= 15,
//   differs by 0, perfect: D = 0 and the least deviation is 0 (8 + 7 against 6 + 5 + 4).

#include <algorithm>
#include <numeric>
#include <optional>

#include "search/deviation/deviation.h"
#include "search/problem.h"
#include "search/shared/common_units.h"
#include "search/shared/grouped_halves.h"
#include "search/shared/lattice_sums.h"
#include "search/shared/zeroed_memory.h"

namespace {

/// Nodes the differencing search may visit before the bits answer instead: some tens of ms.
constexpr uint64_t kDifferencingNodes = uint64_t{1} << 16;
/// Nodes it may visit before a lattice's bits are tried: its first leaves, perfect on most
/// dense files whatever their shape.
constexpr uint64_t kFirstLeavesNodes = uint64_t{1} << 8;
/// Distinct sums a half may make for the least deviation to be met in the middle: lists of
/// 32 MB, some 0.1 s to build at most, against the bits' 128 MB and a second at the largest
/// totals.
constexpr uint64_t kMostHalfSums = uint64_t{1} << 22;
/// The most bytes of reachable sums worth a pass where the half tables answer in milliseconds.
constexpr int64_t kCheapTablesBits = int64_t{1} << 20;

struct OutOfNodes {};

class Differencing {
  public:
    Differencing(const EngineProblem& p, int64_t floor, uint64_t nodes)
        : m_p(p), m_floor(floor), m_most(nodes) {}

    /// The least difference, or nothing when the budget ran out first.
    std::optional<int64_t> Run(std::vector<int64_t> numbers) {
        std::sort(numbers.begin(), numbers.end(), std::greater<int64_t>());
        const int64_t sum = std::accumulate(numbers.begin(), numbers.end(), int64_t{0});
        m_levels.assign(numbers.size(), {});  // one list per depth, its room kept between nodes
        try {
            Search(numbers, sum, 0);
        } catch (const OutOfNodes&) {
            if (m_best > m_floor)
                return std::nullopt;
        }
        return m_best;
    }

  private:
    /// numbers: descending; sum: theirs; depth: how many pairs were placed before.
    void Search(const std::vector<int64_t>& numbers, int64_t sum, size_t depth) {
        m_p.Tick(&m_ticks, EnginePhase::Deviation);
        if (++m_nodes > m_most)
            throw OutOfNodes{};
        const int64_t largest = numbers.front();
        const int64_t others = sum - largest;
        if (largest >= others) {  // every other number goes against the largest
            m_best = std::min(m_best, largest - others);
            return;
        }
        const int64_t a = numbers[0], b = numbers[1];
        std::vector<int64_t>& next = m_levels[depth];
        for (int branch = 0; branch < 2 && m_best > m_floor; ++branch) {
            next.assign(numbers.begin() + 2, numbers.end());
            const int64_t merged = branch == 0 ? a - b : a + b;
            next.insert(std::upper_bound(next.begin(), next.end(), merged, std::greater<int64_t>()),
                        merged);
            Search(next, branch == 0 ? sum - 2 * b : sum, depth + 1);
        }
    }

    const EngineProblem& m_p;
    const int64_t m_floor;                       // no division can differ by less: a perfect one
    std::vector<std::vector<int64_t>> m_levels;  // [depth]: the numbers of the node below it
    int64_t m_best = kNone;
    const uint64_t m_most;
    uint64_t m_nodes = 0;
    uint64_t m_ticks = 0;
};

/// The greatest subset sum up to `limit`, from bits over 0..limit.
int64_t GreatestSumUpTo(const EngineProblem& p, const std::vector<int64_t>& units, int64_t limit,
                        uint64_t* bytesNeeded) {
    using Word = uint64_t;
    const uint64_t words = static_cast<uint64_t>(limit) / 64 + 1;
    *bytesNeeded = words * sizeof(Word);
    ZeroedArray<Word> bits;
    if (*bytesNeeded > p.memoryLimit || !bits.Allocate(words))
        return -1;
    Word* set = bits.data();
    set[0] = 1;
    int64_t reached = 0;  // the sums so far are at most this
    for (const int64_t u : units) {
        p.CheckStop(EnginePhase::Deviation);
        if (u == 0 || u > limit)
            continue;
        reached = std::min(limit, reached + u);
        const uint64_t ws = static_cast<uint64_t>(u) / 64, bs = static_cast<uint64_t>(u) % 64;
        const uint64_t top = static_cast<uint64_t>(reached) / 64;
        for (uint64_t i = top + 1; i-- > ws;) {
            if ((i & ((uint64_t{1} << 20) - 1)) == 0)
                p.CheckStop(EnginePhase::Deviation);
            Word v = set[i - ws] << bs;
            if (bs != 0 && i > ws)
                v |= set[i - ws - 1] >> (64 - bs);
            set[i] |= v;
        }
    }
    // Bits above the limit in the last word are not sums up to it.
    const uint64_t lastBit = static_cast<uint64_t>(limit) % 64;
    if (lastBit != 63)
        set[words - 1] &= (Word{1} << (lastBit + 1)) - 1;
    for (uint64_t w = words; w-- > 0;)
        if (set[w] != 0)
            return static_cast<int64_t>(w * 64 + 63 -
                                        static_cast<uint64_t>(__builtin_clzll(set[w])));
    return 0;
}

}  // namespace

std::optional<int64_t> LeastDifference(const EngineProblem& p, TablesCost tables,
                                       uint64_t* bytesNeeded) {
    *bytesNeeded = 0;
    if (p.n < 2)
        return std::nullopt;
    // Moving a negative mass to the other pile changes the difference as a positive mass of its
    // size does: the divisions of the magnitudes differ exactly as those of the masses.
    const CommonUnits common = InCommonUnits(p.weights, p.n);
    const int64_t g = common.factor;
    if (g == 0)
        return 0;
    std::vector<int64_t> units;
    int64_t total = 0, heaviest = 0;
    for (int i = 1; i <= p.n; ++i) {
        units.push_back(Magnitude(common.units[static_cast<size_t>(i)]));
        total += units.back();
        heaviest = std::max(heaviest, units.back());
    }
    if (2 * heaviest >= total)
        return (2 * heaviest - total) * g;
    // The differencing search's first leaves are perfect on most dense files. Masses in regular
    // steps or nearly equal often have no perfect division, which would leave the search to
    // exhaust its budget; their sums fall on a lattice whose bits per number of masses and
    // offset sum give the greatest sum up to the half at once.
    if (std::optional<int64_t> quick = Differencing(p, total % 2, kFirstLeavesNodes).Run(units))
        return *quick * g;
    std::vector<int64_t> oneBased(units.size() + 1, 0);
    std::copy(units.begin(), units.end(), oneBased.begin() + 1);
    if (std::optional<lattice_sums::Lattice> lattice =
            lattice_sums::LatticeOf(oneBased, p.n, lattice_sums::kMostReachCells)) {
        const lattice_sums::ReachOnLattice reach(p, std::move(*lattice), EnginePhase::Deviation);
        return (total - 2 * reach.GreatestUpTo(p.n, total / 2)) * g;
    }
    // Where the masses make few distinct sums, the differencing search gets about as long as
    // the halves would take (a node costs some tens of sums listed), then the halves answer.
    // Three lists of eight bytes a sum: the two halves and the merge's room.
    if (const std::optional<grouped_halves::Halves> halves =
            grouped_halves::Deal(units, std::min(kMostHalfSums, p.memoryLimit / 24))) {
        const uint64_t nodes = std::max(kFirstLeavesNodes, halves->sums / 16);
        if (std::optional<int64_t> least = Differencing(p, total % 2, nodes).Run(units))
            return *least * g;
        return (total - 2 * grouped_halves::GreatestUpTo(p, *halves, total / 2)) * g;
    }
    std::optional<int64_t> least = Differencing(p, total % 2, kDifferencingNodes).Run(units);
    if (least)
        return *least * g;
    // A bit per sum up to half the total: where the tables are cheap, only while the bits are
    // cheaper still (a pass over a megabyte against the tables' milliseconds).
    if (tables == TablesCost::Cheap && total / 16 > kCheapTablesBits)
        return std::nullopt;
    const int64_t below = GreatestSumUpTo(p, units, total / 2, bytesNeeded);
    if (below < 0)
        return std::nullopt;
    return (total - 2 * below) * g;
}

std::optional<int64_t> LeastDeviation(const EngineProblem& p, TablesCost tables,
                                      uint64_t* bytesNeeded) {
    const std::optional<int64_t> difference = LeastDifference(p, tables, bytesNeeded);
    if (!difference)
        return std::nullopt;
    int64_t total = 0;
    for (int i = 1; i <= p.n; ++i)
        total += p.weights[i];
    const int64_t e = Magnitude(2 * p.half - total);
    return (*difference - e) / 2;
}
