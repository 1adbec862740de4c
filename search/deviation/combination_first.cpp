// The first division in the combination order at a deviation: the smallest size that reaches
// it, then item by item.
//
// Combination order (sizes 1..n/2, the smallest size, then the lexicographically first): sizes
// from 1 up; a size is passed when the search proves that none of its subsets reaches a target,
// and within the first size that does, item i (from 1 up) is taken whenever the rest can still
// be made by the right number of items after it. ReachSized(i, k, x), can k of items i..n sum
// to x, is a question about their masses alone: searched over them sorted descending, pruned
// by the least and greatest sums of the k still to choose and, across the widest gap between
// two masses, by how many of the k can lie on each side of it (pallets among parcels: a choice
// that has taken too many pallets is ruled out at once, not at its last item), pairs settled by
// two ends closing in over the masses that can pair at all. Each yes comes with a completion; while
// the items it holds come up they are taken without a new search (that completion still finishes
// the choice), so only the items it leaves out are asked about.

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "search/deviation/bound_search.h"
#include "search/shared/near_steps.h"

namespace bound_search {
namespace {

/// The most rests remembered as not made (some 40 MB).
constexpr size_t kMostFailedRests = size_t{1} << 20;

/// Masses in descending order, their running sums, the common step of each tail, and where the
/// widest gap between two neighbours lies.
struct SortedMasses {
    std::vector<int64_t> masses;
    std::vector<int64_t> sums{0};  // sums[j]: the j greatest masses
    std::vector<int64_t> steps;    // steps[j]: gcd of masses[j..] - the least mass (0: equal)
    size_t gap = 0;  // masses[gap - 1] - masses[gap] is the widest gap (0: fewer than two)

    SortedMasses() = default;
    /// These masses, in any order.
    explicit SortedMasses(std::vector<int64_t> from) : masses(std::move(from)) {
        std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
        Tally();
    }
    /// These masses and one more.
    SortedMasses(const SortedMasses& these, int64_t mass) : masses(these.masses) {
        masses.insert(std::upper_bound(masses.begin(), masses.end(), mass, std::greater<int64_t>()),
                      mass);
        Tally();
    }

    void Tally() {
        sums.assign(masses.size() + 1, 0);
        for (size_t j = 0; j < masses.size(); ++j)
            sums[j + 1] = sums[j] + masses[j];
        steps.assign(masses.size() + 1, 0);
        for (size_t j = masses.size(); j-- > 0;)
            steps[j] = std::gcd(steps[j + 1], masses[j] - masses.back());
        gap = 0;
        for (size_t j = 1; j < masses.size(); ++j)
            if (gap == 0 || masses[j - 1] - masses[j] > masses[gap - 1] - masses[gap])
                gap = j;
    }
    /// Whether k of masses[j..] can sum to x as far as the widest gap tells: any k of them are
    /// some t before the gap and k - t after it, and their sum lies between the t least before
    /// it with the k - t least after it and the t greatest before it with the k - t greatest
    /// after it. Both ends grow with t, so only the least t whose greatest end reaches x can
    /// hold x. Where the masses fall into two groups (pallets and parcels) this rules out at
    /// once what the plain least and greatest sums of k leave open.
    bool MixCanMake(size_t j, size_t k, int64_t x) const {
        const size_t m = masses.size();
        if (gap <= j || gap >= m || k == 0)
            return true;
        const size_t before = gap - j, after = m - gap;
        size_t low = k > after ? k - after : 0;
        size_t high = std::min(k, before);
        const auto greatest = [&](size_t t) {
            return sums[j + t] - sums[j] + sums[gap + k - t] - sums[gap];
        };
        const auto least = [&](size_t t) {
            return sums[gap] - sums[gap - t] + sums[m] - sums[m - (k - t)];
        };
        if (low > high || greatest(high) < x)
            return false;
        while (low < high) {
            const size_t mid = low + (high - low) / 2;
            if (greatest(mid) >= x)
                high = mid;
            else
                low = mid + 1;
        }
        return least(low) <= x;
    }
    size_t Size() const { return masses.size(); }
    /// The sum of masses[from..].
    int64_t From(size_t from) const { return sums.back() - sums[from]; }
};

class CombinationOrderSearch : public BoundSearch {
  public:
    using BoundSearch::BoundSearch;

  private:
    std::optional<FirstFound> Search() override { return CombinationFirst(); }

    /// Can k of sorted.masses[j..] sum to x?
    bool SizedFrom(const SortedMasses& sorted, size_t j, int k, int64_t x) {
        const auto& masses = sorted.masses;
        const size_t m = masses.size(), left = static_cast<size_t>(k);
        if (left == 0)
            return x == 0;
        if (m - j < left)
            return false;
        const int64_t greatest = sorted.sums[j + left] - sorted.sums[j];
        const int64_t least = sorted.sums[m] - sorted.sums[m - left];
        // Masses that all differ from the least by multiples of a step make sums of k that
        // differ from k times the least by multiples of it too (regular steps: most sizes fail
        // here at once).
        const int64_t step = sorted.steps[j],
                      offset = x - static_cast<int64_t>(left) * masses[m - 1];
        if (x > greatest || x < least || (step == 0 ? offset != 0 : offset % step != 0))
            return false;
        // Masses near regular steps (rounded to whole units) make sums of k near k lines only.
        if (m_near && !m_near->CanMake(static_cast<int64_t>(left), x))
            return false;
        if (left > 2 && !sorted.MixCanMake(j, left, x))
            return false;
        if (x == greatest || x == least) {
            const size_t from = x == greatest ? j : m - left;
            m_picked.insert(m_picked.end(), masses.begin() + static_cast<ptrdiff_t>(from),
                            masses.begin() + static_cast<ptrdiff_t>(from + left));
            return true;
        }
        if (left == 1) {
            if (!std::binary_search(masses.begin() + static_cast<ptrdiff_t>(j), masses.end(), x,
                                    std::greater<int64_t>()))
                return false;
            m_picked.push_back(x);
            return true;
        }
        Step();
        if (left == 2) {  // two ends that close in, from the masses that can pair at all
            const auto begin = masses.begin() + static_cast<ptrdiff_t>(j);
            const auto first =
                std::lower_bound(begin, masses.end(), x - masses[m - 1], std::greater<int64_t>());
            if (first == masses.end())
                return false;
            const auto last =
                std::upper_bound(first, masses.end(), x - *first, std::greater<int64_t>());
            if (last == first)
                return false;
            for (size_t low = static_cast<size_t>(first - masses.begin()),
                        high = static_cast<size_t>(last - masses.begin()) - 1;
                 low < high;) {
                const int64_t pair = masses[low] + masses[high];
                if (pair == x) {
                    m_picked.push_back(masses[low]);
                    m_picked.push_back(masses[high]);
                    return true;
                }
                if (pair > x)
                    ++low;
                else
                    --high;
            }
            return false;
        }
        // Near regular steps many choices of the heavier masses leave the same rest to make:
        // a rest the lighter ones cannot make is remembered (k < 128, j < 128, |x| < 2^49).
        const uint64_t key = static_cast<uint64_t>(x) << 14 | j << 7 | left;
        if (m_near) {
            if (&sorted != m_failedOf) {
                m_failed.clear();
                m_failedOf = &sorted;
            }
            if (m_failed.count(key) != 0)
                return false;
        }
        m_picked.push_back(masses[j]);
        if (SizedFrom(sorted, j + 1, k - 1, x - masses[j]))
            return true;
        m_picked.pop_back();
        size_t next = j + 1;
        while (next < m && masses[next] == masses[j])
            ++next;
        if (SizedFrom(sorted, next, k, x))
            return true;
        if (m_near && m_failed.size() < kMostFailedRests)
            m_failed.insert(key);
        return false;
    }

    /// The masses of items i..n, sorted, made when first asked for: most searches ask about a
    /// few suffixes, and making all of them would cost some n^2 / 2 common factors.
    const SortedMasses& Suffix(int i) {
        std::optional<SortedMasses>& suffix = m_sortedSuffix[Index(i)];
        if (suffix)
            return *suffix;
        // The one after it and this item's mass where that one was made (the items are most
        // often asked about in turn), or else all of them sorted.
        if (const std::optional<SortedMasses>& next = m_sortedSuffix[Index(i + 1)])
            suffix.emplace(*next, m_units[Index(i)]);
        else
            suffix.emplace(std::vector<int64_t>(m_units.begin() + i, m_units.end()));
        return *suffix;
    }

    /// Can k of items i..n sum to x? If so, m_witness marks k such items.
    bool ReachSized(int i, int k, int64_t x) {
        m_picked.clear();
        if (!SizedFrom(Suffix(i), 0, k, x))
            return false;
        // The masses found, each given to the first item after i - 1 that has it.
        std::sort(m_picked.begin(), m_picked.end());
        m_witness.assign(Index(m_n) + 1, false);
        for (int item = i; item <= m_n && !m_picked.empty(); ++item) {
            const auto same =
                std::lower_bound(m_picked.begin(), m_picked.end(), m_units[Index(item)]);
            if (same != m_picked.end() && *same == m_units[Index(item)]) {
                m_witness[Index(item)] = true;
                m_picked.erase(same);
            }
        }
        return true;
    }

    /// The lexicographically first `size` items that sum to target, or nothing.
    std::optional<std::vector<int>> CombinationAt(int size, int64_t target) {
        if (!ReachSized(1, size, target))
            return std::nullopt;
        std::vector<int> chosen;
        int64_t rest = target;
        // Item i is taken when the witness of the last yes has it (that witness completes the
        // choice), or else when a new search finds a completion among the items after it.
        for (int i = 1, left = size; i <= m_n && left > 0; ++i)
            if (m_witness[Index(i)] || ReachSized(i + 1, left - 1, rest - m_units[Index(i)])) {
                chosen.push_back(i);
                rest -= m_units[Index(i)];
                --left;
            }
        return chosen;
    }

    std::optional<FirstFound> CombinationFirst() {
        m_sortedSuffix.assign(Index(m_n) + 2, std::nullopt);
        m_near = NearSteps::Of(std::vector<int64_t>(m_units.begin() + 1, m_units.end()));
        for (int size = 1; size <= m_p.LargestSize(Wanted::First); ++size) {
            std::optional<std::vector<int>> first;
            for (int64_t target : m_targets) {
                std::optional<std::vector<int>> pick = CombinationAt(size, target);
                if (pick && (!first || *pick < *first))
                    first = std::move(pick);
            }
            if (first)
                return Found(first);
        }
        return std::nullopt;
    }

    // Combination order: the masses of each suffix, sorted.
    std::vector<std::optional<SortedMasses>> m_sortedSuffix;
    std::vector<int64_t> m_picked;    // the masses a yes of SizedFrom took
    std::vector<bool> m_witness;      // [item]: in the completion the last yes found
    std::optional<NearSteps> m_near;  // where the masses lie near regular steps
    // there, the rests that masses[j..] of the suffix m_failedOf cannot make with k of them
    std::unordered_set<uint64_t> m_failed;
    const SortedMasses* m_failedOf = nullptr;
};

}  // namespace

std::optional<FirstFound> FirstInCombinationOrder(const EngineProblem& p,
                                                  std::optional<int64_t> deviation,
                                                  uint64_t steps) {
    return CombinationOrderSearch(p, deviation, steps).Run();
}

}  // namespace bound_search
