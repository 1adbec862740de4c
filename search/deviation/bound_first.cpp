// The first division at the lower bound, found without tables over every sum.
//
// Idea. Every subset sum is a multiple of the masses' greatest common factor g, so no
// deviation can be smaller than the distance L from the half to the nearest multiple of g: the
// lower bound. A subset that reaches L is optimal. On a dense file (many items, masses in
// grams) such subsets abound, and the first one in walk order can be built decision by
// decision, each settled by an exact test of whether the undecided items can still make the
// rest. The tests are searches that stop at the first witness; on a dense file witnesses come
// at once, and what has none is cut off by bounds. A search that has not settled after a
// budget of steps gives up, and the engine's table methods answer instead.
//
// The binary counter's order is fixed item by item from the top (binary_first.cpp), the
// combination order size by size, then item by item (combination_first.cpp); both stop at their
// first witness and share the targets and the budget (bound_search.h).
//
// Cost. The binary order: n decisions, each a descent of a few steps to Split when a witness
// comes at once, and a Split test per new question: O(k) per sum listed, some thousands of sums
// for four-decimal or gram masses, a few kilobytes. The combination order: n tests per size
// tried. At most the steps the ladder allows (some 10 ms up to 44 items, where the half tables are
// cheap, some 100 ms above); a step is a descent or eight sums listed. The kept lists take at
// most 16 MB; no other memory.
//
// Example: masses 3, 5, 4, 6, 2 (g = 1, total 20, half 10, L = 0), S = 10.
//   P = 3, 8, 12, 18, 20.
//   Reach(5, 10): v = 10; Split: 2, 4, 6 make 0 2 4 6 8 10, and 3, 5 make 0 3 5 8;
//     10 + 0 = 10: a division at L exists.
//   i = 5: Reach(4, 10): v = min(10, 8) = 8; Split: 3, 5 make 8: leave 5 out.
//   i = 4: Reach(3, 10): v = min(10, 2) = 2; no mass of items 1..3 is at most 2: take 4, rest 4.
//   i = 3: Reach(2, 4): v = min(4, 4) = 4; of 3 and 5 only 3 is at most 4, and 3 < 4: take
//     3, rest 0: done.
//   First division: items 3 and 4 (counter 01100, value 12), the literal walk's first hit.
//   Combination order: no single mass is 10; two masses: item 1 with one of items 2..5
//   making 7? no; item 2 with one making 5? no; item 3 with one making 6: item 4. Items 3, 4.

#include <limits>

#include "search/deviation/bound_search.h"
#include "search/deviation/deviation.h"
#include "search/shared/common_units.h"

namespace bound_search {

bool BoundSearch::Prepare() {
    // The sized questions of the combination order hold for masses of either sign; the
    // binary order's bounds and the lower bound's targets need them not negative.
    CommonUnits common = InCommonUnits(m_p.weights, m_n);
    const bool negative = common.negative;
    if (negative && !m_known)
        return false;
    const int64_t g = common.factor;
    if (g == 0)
        return false;
    m_units = std::move(common.units);
    m_prefix.assign(Index(m_n) + 1, 0);
    for (int i = 1; i <= m_n; ++i)
        m_prefix[Index(i)] = m_prefix[Index(i - 1)] + m_units[Index(i)];
    if (m_known) {
        // The sums at the known deviation that some subset can have: multiples of g.
        m_deviation = *m_known;
        m_targets =
            TargetsInUnits(m_p.half, m_deviation, g, std::numeric_limits<int64_t>::min(),
                           negative ? std::numeric_limits<int64_t>::max() : m_prefix[Index(m_n)]);
        if (m_targets.empty())
            return false;
        if (m_p.order == WalkOrder::Combination)
            return true;  // a sized target may be 0 or below: k items still make it
    } else {
        // The multiples of g nearest the half: one target, or two at the same distance.
        const int64_t below = m_p.half >= 0 ? m_p.half / g : -((-m_p.half + g - 1) / g);
        const int64_t under = m_p.half - below * g, over = g - under;
        m_deviation = std::min(under, over);
        if (under <= over)
            m_targets.push_back(below);
        if (over <= under && over != 0)
            m_targets.push_back(below + 1);
    }
    for (int64_t target : m_targets)
        if (target == 0 || (target < 0 && !negative))
            return false;  // perhaps only the empty subset, or none: the tables answer
    return true;
}

}  // namespace bound_search

std::optional<FirstFound> BoundFirst(const EngineProblem& problem, uint64_t steps) {
    return problem.order == WalkOrder::Binary
               ? bound_search::FirstInCounterOrder(problem, std::nullopt, steps)
               : bound_search::FirstInCombinationOrder(problem, std::nullopt, steps);
}

std::optional<FirstFound> FirstAtDeviation(const EngineProblem& problem, int64_t deviation,
                                           uint64_t steps) {
    return problem.order == WalkOrder::Binary
               ? bound_search::FirstInCounterOrder(problem, deviation, steps)
               : bound_search::FirstInCombinationOrder(problem, deviation, steps);
}
