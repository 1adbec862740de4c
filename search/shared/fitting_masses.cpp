// Which masses can take part in making a sum: the quick answers both the bound search and the
// sparse count ask before any search (see FittingMasses in engine_methods.h).
//
// Idea. A subset of items 1..k making x holds only masses up to x, and leaves out only masses
// up to P(k) - x. If the masses up to x sum to less than x, or those up to P(k) - x to less than
// P(k) - x, no subset makes x; if either sums to exactly that, taking (or leaving out) all of
// them does. One heavy item among light ones is settled so: the light ones alone never make what
// needs the heavy one.
//
// Masses that, in ascending order, each come at most their common factor d past the sum of those
// before (powers of two, tiny masses of a few grams) make every multiple of d up to their sum:
// then that is the whole answer.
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
#include <numeric>

#include "search/problem.h"
#include "search/shared/fitting_masses.h"

namespace {

size_t RowStart(size_t k) {
    return k * (k + 1) / 2;
}

}  // namespace

FittingMasses::FittingMasses(const std::vector<int64_t>& units)
    : m_sorted(RowStart(units.size()), 0),
      m_sums(RowStart(units.size()), 0),
      m_everyMultiple(units.size(), 0) {
    int64_t d = 0;  // the common factor of the masses so far
    for (size_t k = 1; k < units.size(); ++k) {
        // Row k - 1 with units[k] inserted in order (each row starts with a 0 below every mass).
        const int64_t* previous = &m_sorted[RowStart(k - 1)];
        int64_t* row = &m_sorted[RowStart(k)];
        const size_t at =
            static_cast<size_t>(std::upper_bound(previous + 1, previous + k, units[k]) - previous);
        std::copy(previous, previous + at, row);
        row[at] = units[k];
        std::copy(previous + at, previous + k, row + at + 1);
        int64_t* sums = &m_sums[RowStart(k)];
        for (size_t j = 1; j <= k; ++j)
            sums[j] = sums[j - 1] + row[j];
        // Masses in ascending order, each at most the common factor d past the sum of those
        // before it, starting at d, make every multiple of d up to their sum: the sums before a
        // mass cover 0..S in steps of d, and with it they cover m..m + S, which joins on.
        d = std::gcd(d, units[k]);
        bool every = d > 0;
        for (size_t j = 1; j <= k && every; ++j)
            every = row[j] == 0 || row[j] <= d + sums[j - 1];
        m_everyMultiple[k] = every ? d : 0;
    }
}

int64_t FittingMasses::UpTo(int k, int64_t limit) const {
    const size_t start = RowStart(static_cast<size_t>(k));
    const int64_t* row = &m_sorted[start];
    const auto fit = std::upper_bound(row + 1, row + k + 1, limit) - row;
    return m_sums[start + static_cast<size_t>(fit) - 1];
}

Plainly FittingMasses::Ask(int k, int64_t x) const {
    const int64_t total = m_sums[RowStart(static_cast<size_t>(k)) + static_cast<size_t>(k)];
    if (x < 0 || x > total)
        return Plainly::No;
    if (const int64_t d = m_everyMultiple[static_cast<size_t>(k)]; d > 0)
        return x % d == 0 ? Plainly::Yes : Plainly::No;
    const int64_t out = total - x;
    const int64_t in = UpTo(k, x), left = UpTo(k, out);
    if (in < x || left < out)
        return Plainly::No;
    if (in == x || left == out)
        return Plainly::Yes;
    return Plainly::Open;
}
