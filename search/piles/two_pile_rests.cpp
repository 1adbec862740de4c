// Aids for counting the rests of two piles (two_pile_rests.h).

#include "search/piles/two_pile_rests.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "search/shared/saturating_count.h"

namespace {

/// The most totals the table holds (16 MB of counts), and the most work its building takes
/// (masses x totals, a tenth of a second or so).
constexpr int64_t kLightTotals = int64_t{1} << 22;
constexpr int64_t kLightWork = int64_t{1} << 27;
/// Counts of subsets of up to 31 masses fit the table's 32 bits.
constexpr size_t kLightMasses = 31;

class SizedWalk {
  public:
    SizedWalk(const std::vector<int64_t>& masses, PileFiller::Search& filler, uint64_t until,
              const std::function<bool(const std::vector<char>&)>& each)
        : m_masses(masses), m_filler(filler), m_until(until), m_each(each) {
        m_prefix.assign(masses.size() + 1, 0);
        for (size_t i = 0; i < masses.size(); ++i)
            m_prefix[i + 1] = m_prefix[i] + masses[i];
        m_chosen.assign(masses.size(), 0);
    }

    /// Positions from i on, `size` of them to take, making `target`.
    bool Walk(size_t i, size_t size, int64_t target) {
        m_filler.Tick();
        if (m_filler.Steps() > m_until)
            return false;
        if (size == 0)
            return target != 0 || m_each(m_chosen);
        const size_t m = m_masses.size();
        if (m - i < size)
            return true;
        if (size == 1) {  // the masses equal to the target, found at once
            auto at = std::lower_bound(m_masses.begin() + static_cast<std::ptrdiff_t>(i),
                                       m_masses.end(), target, std::greater<int64_t>());
            for (; at != m_masses.end() && *at == target; ++at) {
                const size_t j = static_cast<size_t>(at - m_masses.begin());
                m_chosen[j] = 1;
                const bool on = m_each(m_chosen);
                m_chosen[j] = 0;
                if (!on)
                    return false;
            }
            return true;
        }
        // the `size` lightest make the least, the next `size` the most (heaviest first)
        if (target < m_prefix[m] - m_prefix[m - size] || target > m_prefix[i + size] - m_prefix[i])
            return true;
        m_chosen[i] = 1;
        const bool on = Walk(i + 1, size - 1, target - m_masses[i]);
        m_chosen[i] = 0;
        return on && Walk(i + 1, size, target);
    }

  private:
    const std::vector<int64_t>& m_masses;
    PileFiller::Search& m_filler;
    uint64_t m_until;
    const std::function<bool(const std::vector<char>&)>& m_each;
    std::vector<int64_t> m_prefix;
    std::vector<char> m_chosen;
};

}  // namespace

bool LightTable::Build(const std::vector<int64_t>& masses, PileFiller::Search& filler) {
    m_ways.Allocate(0);
    int64_t factor = 0;
    for (const int64_t w : masses)
        factor = std::gcd(factor, w);
    if (factor == 0)
        return false;
    size_t from = masses.size();
    int64_t total = 0;
    while (from > 0 && masses.size() - from < kLightMasses) {
        const int64_t next = total + masses[from - 1] / factor;
        const int64_t kept = static_cast<int64_t>(masses.size() - from) + 1;
        if (next >= kLightTotals || kept * (next + 1) > kLightWork)
            break;
        total = next;
        --from;
    }
    if (masses.size() - from < 2 || !m_ways.Allocate(static_cast<size_t>(total) + 1))
        return false;
    m_ways[0] = 1;
    int64_t reach = 0;
    m_factor = factor;
    for (size_t i = masses.size(); i-- > from;) {
        reach += masses[i] / factor;
        Put(masses[i], reach, filler);
    }
    m_from = from;
    m_total = total;
    return true;
}

void LightTable::Put(int64_t mass, int64_t upTo, PileFiller::Search& filler) {
    // the counts multiplied by (1 + x^w): every total gains those it makes with the mass
    const int64_t w = mass / m_factor;
    if (w == 0) {
        for (int64_t s = 0; s <= upTo; ++s)
            m_ways[static_cast<size_t>(s)] *= 2;
    } else {
        for (int64_t s = upTo; s >= w; --s)
            m_ways[static_cast<size_t>(s)] += m_ways[static_cast<size_t>(s - w)];
    }
    filler.Tick(static_cast<uint64_t>(upTo) / 64 + 1);
}

uint64_t LightTable::Count(const std::vector<int64_t>& heavier, int64_t target,
                           PileFiller::Search& filler) const {
    filler.Tick(heavier.size() / 64 + 1);
    if (target < 0 || target % m_factor != 0)
        return 0;
    uint64_t count = 0;
    // every total is a multiple of the factor: what the table completes is one
    for (auto it = std::lower_bound(heavier.begin(), heavier.end(), target - m_total * m_factor);
         it != heavier.end() && *it <= target; ++it)
        count = AddCounts(count, m_ways[static_cast<size_t>((target - *it) / m_factor)]);
    return count;
}

void LightTable::Remove(int64_t mass, PileFiller::Search& filler) {
    // the counts with the mass, divided by (1 + x^w): without it, every total less those with
    // it (whose rest is a subset without it); exact in the counts' own wrapping arithmetic
    const int64_t w = mass / m_factor;
    if (w == 0) {
        for (int64_t s = 0; s <= m_total; ++s)
            m_ways[static_cast<size_t>(s)] /= 2;
    } else {
        for (int64_t s = w; s <= m_total; ++s)
            m_ways[static_cast<size_t>(s)] -= m_ways[static_cast<size_t>(s - w)];
    }
    filler.Tick(static_cast<uint64_t>(m_total) / 64 + 1);
}

void LightTable::Restore(int64_t mass, PileFiller::Search& filler) {
    Put(mass, m_total, filler);
}

bool SubsetsOfSize(const std::vector<int64_t>& masses, size_t size, int64_t target,
                   PileFiller::Search& filler, uint64_t until,
                   const std::function<bool(const std::vector<char>&)>& each) {
    if (size > masses.size())
        return true;
    SizedWalk walk(masses, filler, until, each);
    return walk.Walk(0, size, target);
}
