// The best balance of K piles, learned before any division is sought.
//
// Idea. The balance's keys are m1 (least), mK (greatest), m2 (least), m(K-1) (greatest), ...,
// the pile masses heaviest first. They are fixed one at a time from the outside in. Bounds on
// the places of the masses, heaviest first, carry what is known: once m1 = a is fixed, no place
// may exceed a and the first is a; once mK = b, no place may be below b and the last is b; and so
// on inward. To fix the next key, a place p towards the top say, the filler is asked (Sorted
// bounds, all piles empty) whether every place from p inward can stay at or below v, for v
// rising from a bound that holds for every division (the mean of the places still open, rounded
// up to a multiple of the masses' common factor, and for m1 also the heaviest item) by doubling
// steps, then halving between the last no and the best yes; a yes gives a division, which may
// settle this key and later ones at once. Where the masses lie on or near regular steps, each
// question goes first to the numbers of items and sums of positions (steps_division.h), which
// answer it at once where they can. A place towards the bottom is raised the same way.
// The start is the differencing heuristic for K piles (Karmarkar and Karp): every item is a
// partial division (itself and K - 1 empty piles); the two partial divisions whose heaviest and
// lightest piles are farthest apart are merged, heaviest pile of one with lightest of the
// other, until one is left.
//
// Invariant. The bounds never exclude a division at the best balance: each key is fixed at a
// value some division reaches (the filler's yes) under the keys before it, and no division
// under them does better (the filler's no just below, or the bound).
//
// Cost. The heuristic O(n^2 K log K). Each key costs a few questions to the filler, often none
// (the division from an earlier yes already reaches the bound): dense sets have a division at
// the bounds, and the first question settles every key.
//
// Example: 8 7 6 5 4 into three piles (total 30). Differencing: {8}{7} -> (8, 7, 0) ... gives
// (11, 10, 9) say. m1: the bound is max(10, 8) = 10; asked "all at most 10?": {8}, then 7 and
// 6 cannot share a pile of 10 with 5 and 4 left... no. 11 is the heuristic's: m1 = 11. m3: at
// most (30 - 11) / 2 = 9, the heuristic's 9: m3 = 9, and m2 = 30 - 11 - 9 = 10.

#include <algorithm>
#include <numeric>

#include "search/piles/pile_filler.h"
#include "search/piles/steps_division.h"

int CompareBalance(const PileBalance& a, const PileBalance& b) {
    const size_t piles = a.size();
    for (size_t k = 0; k < piles; ++k) {
        // outside in: places 0, K-1, 1, K-2, ...; the upper ones lighter, the lower heavier
        const size_t place = k % 2 == 0 ? k / 2 : piles - 1 - k / 2;
        if (a[place] != b[place])
            return (a[place] < b[place]) == (k % 2 == 0) ? -1 : 1;
    }
    return 0;
}

PileBalance BalanceOf(const PileFiller::Search& filler, int piles, const std::vector<int>& pileOf) {
    PileBalance masses(static_cast<size_t>(piles), 0);
    for (int i = 1; i <= filler.Items(); ++i)
        masses[static_cast<size_t>(pileOf[static_cast<size_t>(i)])] += filler.Weight(i);
    std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
    return masses;
}

namespace {

/// A partial division of the differencing heuristic: its piles, heaviest first, and their items.
struct Partial {
    std::vector<int64_t> sums;
    std::vector<std::vector<int>> items;
    int64_t Spread() const { return sums.front() - sums.back(); }
};

std::vector<int> Differencing(const PileFiller::Search& filler, int piles) {
    const int n = filler.Items();
    const size_t k = static_cast<size_t>(piles);
    std::vector<Partial> partials;
    for (int i = 1; i <= n; ++i) {
        Partial partial{std::vector<int64_t>(k, 0), std::vector<std::vector<int>>(k)};
        partial.sums[0] = filler.Weight(i);
        partial.items[0].push_back(i);
        partials.push_back(std::move(partial));
    }
    while (partials.size() > 1) {
        std::partial_sort(
            partials.begin(), partials.begin() + 2, partials.end(),
            [](const Partial& a, const Partial& b) { return a.Spread() > b.Spread(); });
        Partial& a = partials[0];
        Partial& b = partials[1];
        for (size_t j = 0; j < k; ++j) {
            a.sums[j] += b.sums[k - 1 - j];
            a.items[j].insert(a.items[j].end(), b.items[k - 1 - j].begin(),
                              b.items[k - 1 - j].end());
        }
        std::vector<size_t> order(k);
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(),
                  [&a](size_t x, size_t y) { return a.sums[x] > a.sums[y]; });
        Partial sorted;
        for (const size_t j : order) {
            sorted.sums.push_back(a.sums[j]);
            sorted.items.push_back(std::move(a.items[j]));
        }
        a = std::move(sorted);
        partials[1] = std::move(partials.back());
        partials.pop_back();
    }
    std::vector<int> pileOf(static_cast<size_t>(n) + 1, 0);
    if (!partials.empty())
        for (size_t j = 0; j < k; ++j)
            for (const int item : partials[0].items[j])
                pileOf[static_cast<size_t>(item)] = static_cast<int>(j);
    return pileOf;
}

int64_t RoundUp(int64_t value, int64_t factor) {
    return (value + factor - 1) / factor * factor;  // value >= 0
}

int64_t RoundDown(int64_t value, int64_t factor) {
    return value / factor * factor;
}

/// The learning of the keys: the bounds on the places so far, and the best division known.
class Keys {
  public:
    Keys(PileFiller::Search& filler, int piles, std::vector<int>* pileOf)
        : m_filler(filler),
          m_steps(filler),
          m_piles(static_cast<size_t>(piles)),
          m_pileOf(*pileOf) {
        m_factor = filler.Factor();
        for (int i = 1; i <= filler.Items(); ++i) {
            m_total += filler.Weight(i);
            m_heaviest = std::max(m_heaviest, filler.Weight(i));
            m_items.push_back(i);
        }
        m_lower.assign(m_piles, 0);
        m_upper.assign(m_piles, m_total);
        m_pileOf = Differencing(filler, piles);
        m_known = BalanceOf(filler, piles, m_pileOf);
    }

    PileBalance Learn() {
        if (m_total == 0)
            return m_known;
        size_t top = 0;           // places [0, top) are fixed
        size_t bottom = m_piles;  // places [bottom, K) are fixed
        while (top + 1 < bottom) {
            Lower(top, bottom);
            ++top;
            if (top + 1 >= bottom)
                break;
            Raise(top, bottom);
            --bottom;
        }
        return m_known;
    }

  private:
    /// The mass of the places [top, bottom) together, and their count.
    int64_t OpenTotal(size_t top, size_t bottom) const {
        int64_t fixed = 0;
        for (size_t j = 0; j < m_piles; ++j)
            if (j < top || j >= bottom)
                fixed += m_known[j];
        return m_total - fixed;
    }

    /// Whether some division keeps within the bounds; if so it becomes the one known.
    bool Ask() {
        std::vector<int64_t> empty(m_piles, 0);
        std::vector<int> pileOf(m_pileOf.size(), 0);
        const StepsAnswer steps = m_steps.Ask({m_lower, m_upper}, &pileOf);
        if (steps == StepsAnswer::No)
            return false;
        if (steps == StepsAnswer::Unknown &&
            !m_filler.Fill(m_items, empty, {m_lower, m_upper}, PileBinding::Sorted, &pileOf))
            return false;
        m_pileOf = pileOf;
        m_known = BalanceOf(m_filler, static_cast<int>(m_piles), m_pileOf);
        return true;
    }

    /// Fixes place `top` at its least mass.
    void Lower(size_t top, size_t bottom) {
        const int64_t open = static_cast<int64_t>(bottom - top);
        int64_t low = RoundUp((OpenTotal(top, bottom) + open - 1) / open, m_factor);
        if (top == 0)
            low = std::max(low, m_heaviest);
        low = std::max(low, m_lower[top]);
        int64_t step = m_factor;
        const std::vector<int64_t> upper = m_upper;
        while (low < m_known[top]) {
            const int64_t v = std::min(low + step - m_factor, m_known[top] - m_factor);
            for (size_t j = top; j < bottom; ++j)
                m_upper[j] = std::min(upper[j], v);
            if (Ask()) {
                step = std::max(m_factor, RoundDown((m_known[top] - low) / 2, m_factor));
            } else {
                low = v + m_factor;
                step *= 2;
            }
            m_upper = upper;
        }
        for (size_t j = top; j < bottom; ++j)
            m_upper[j] = std::min(m_upper[j], m_known[top]);
        m_lower[top] = m_known[top];
    }

    /// Fixes place `bottom - 1` at its greatest mass.
    void Raise(size_t top, size_t bottom) {
        const size_t place = bottom - 1;
        const int64_t open = static_cast<int64_t>(bottom - top);
        int64_t high = RoundDown(OpenTotal(top, bottom) / open, m_factor);
        high = std::min(high, m_upper[place]);
        int64_t step = m_factor;
        const std::vector<int64_t> lower = m_lower;
        while (high > m_known[place]) {
            const int64_t v = std::max(high - step + m_factor, m_known[place] + m_factor);
            for (size_t j = top; j < bottom; ++j)
                m_lower[j] = std::max(lower[j], v);
            if (Ask()) {
                step = std::max(m_factor, RoundDown((high - m_known[place]) / 2, m_factor));
            } else {
                high = v - m_factor;
                step *= 2;
            }
            m_lower = lower;
        }
        for (size_t j = top; j < bottom; ++j)
            m_lower[j] = std::max(m_lower[j], m_known[place]);
        m_upper[place] = m_known[place];
    }

    PileFiller::Search& m_filler;
    StepsDivision m_steps;  // the questions of masses on or near regular steps, where it applies
    size_t m_piles;
    std::vector<int>& m_pileOf;
    std::vector<int> m_items;
    int64_t m_total = 0;
    int64_t m_factor = 0;
    int64_t m_heaviest = 0;
    std::vector<int64_t> m_lower;  // by place, heaviest first
    std::vector<int64_t> m_upper;
    PileBalance m_known;  // the balance of m_pileOf
};

}  // namespace

PileBalance LearnBestBalance(PileFiller::Search& filler, int piles, std::vector<int>* pileOf) {
    filler.SetPhase(PilesPhase::Balance);
    filler.CheckStop();
    return Keys(filler, piles, pileOf).Learn();
}
