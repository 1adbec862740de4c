// Which masses can take part in making a sum: the quick answers both the bound search and the
// sparse count ask before any search (see FittingMasses in engine_methods.h).
//
// Idea. A subset of items 1..k making x holds only masses up to x, and leaves out only masses
// up to P(k) - x. If the masses up to x sum to less than x, or those up to P(k) - x to less than
// P(k) - x, no subset makes x; if either sums to exactly that, taking (or leaving out) all of
// them does. One heavy item among light ones is settled so: the light ones alone never make what
// needs the heavy one.
//
// Invariant. Ask answers No or Yes only when that is the truth; Open otherwise.
//
// Cost. O(n^2) time and memory to build (each prefix's masses sorted, with running sums);
// O(log k) a question.
//
// Example: masses 9, 2, 3 (P(3) = 14). Ask(3, 5): masses up to 5 are 2, 3, making 5: Yes.
//   Ask(3, 9): masses up to 9 make 14 >= 9; masses up to 5 (left out) are 2, 3 = 5: Yes ({9}).
//   Ask(3, 4): masses up to 4 are 2, 3 = 5 >= 4; up to 10 are all, 14 >= 10: Open.
//   Ask(2, 4): masses up to 4 among 9, 2 are 2 < 4: No.

#include <algorithm>

#include "search/engine_methods.h"

FittingMasses::FittingMasses(const std::vector<int64_t>& units)
    : m_sorted(units.size()), m_sums(units.size(), std::vector<int64_t>{0}) {
    for (size_t k = 1; k < units.size(); ++k) {
        m_sorted[k] = m_sorted[k - 1];
        m_sorted[k].insert(std::upper_bound(m_sorted[k].begin(), m_sorted[k].end(), units[k]),
                           units[k]);
        for (const int64_t u : m_sorted[k])
            m_sums[k].push_back(m_sums[k].back() + u);
    }
}

int64_t FittingMasses::UpTo(int k, int64_t limit) const {
    const std::vector<int64_t>& sorted = m_sorted[static_cast<size_t>(k)];
    const auto fit = std::upper_bound(sorted.begin(), sorted.end(), limit) - sorted.begin();
    return m_sums[static_cast<size_t>(k)][static_cast<size_t>(fit)];
}

Plainly FittingMasses::Ask(int k, int64_t x) const {
    const int64_t total = m_sums[static_cast<size_t>(k)].back();
    if (x < 0 || x > total)
        return Plainly::No;
    const int64_t out = total - x;
    const int64_t in = UpTo(k, x), left = UpTo(k, out);
    if (in < x || left < out)
        return Plainly::No;
    if (in == x || left == out)
        return Plainly::Yes;
    return Plainly::Open;
}
