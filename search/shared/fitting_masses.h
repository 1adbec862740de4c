#pragma once

#include <cstdint>
#include <vector>

/// What can be told at once of whether some of the masses units[1..k] make x: only masses up
/// to x can be in such a subset, and only masses up to P(k) - x (P(k) their sum) can be left
/// out of it. When either kind is too few the answer is no; when either is just enough, yes.
/// Each prefix's masses are kept sorted with running sums, so a question takes O(log k).
enum class Plainly { No, Yes, Open };
class FittingMasses {
  public:
    /// units[1..n], none negative.
    explicit FittingMasses(const std::vector<int64_t>& units);
    Plainly Ask(int k, int64_t x) const;

  private:
    /// The sum of the masses of items 1..k that are at most `limit`.
    int64_t UpTo(int k, int64_t limit) const;
    // Row k (from k * (k + 1) / 2, k + 1 long) of each: the masses of items 1..k, ascending,
    // after a 0; and the sums of the j least of them. One block each: a hundred small ones cost
    // more to hand out and back than to fill.
    std::vector<int64_t> m_sorted;
    std::vector<int64_t> m_sums;
    // [k]: the common factor of the masses of items 1..k, where they make every multiple of it
    // up to their sum; 0 where they do not (or it is not known so).
    std::vector<int64_t> m_everyMultiple;
};
