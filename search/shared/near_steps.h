#pragma once

// Masses near regular steps: each within a small error of base + step * position, for a whole
// position (the step need not be whole: masses of 133.132031 + 13.159834 i kg rounded to grams).
//
// Idea. k such masses whose positions add up to P sum to within k times the error of
// k * base + step * P. Where the error is small beside the step, most sums x are far from every
// such line, and no k of the masses make them: one division tells, before any subset is walked.
// Exact regular steps are the case of no error, where the common step of the masses' distances
// already says as much; the near ones have a common step of one unit.
//
// Invariant. CanMake(k, x) is false only where no k of the masses sum to x: the model's error
// bounds every mass's distance from its line, in whole units of 2^-kScaleBits.
//
// Cost. The model: O(n log n) once. A question: O(1).
//
// Example: 1000, 1333, 1667, 2000 (steps of 333.33 from 1000, errors within 0.34). Two of them
// make 2000 + 333.33 P within 0.67: 2999 (P = 3 gives 3000, off by 1) is made by none, and 3000
// (1000 + 2000, or 1333 + 1667) passes.

#include <cstdint>
#include <optional>
#include <vector>

class NearSteps {
  public:
    /// The model of these masses (any order), or nothing where they do not lie
    /// near regular steps closely enough that any number of them could be told apart from
    /// their neighbours' lines.
    static std::optional<NearSteps> Of(std::vector<int64_t> masses);

    /// Masses exactly in steps of `step` from `base` (no error): the lines of a lattice.
    static NearSteps Exact(int64_t base, int64_t step);

    /// Whether k of the masses could sum to x, as far as their lines tell.
    bool CanMake(int64_t k, int64_t x) const;

    /// The lines of k masses, k * base + p steps, whose reach (k errors) meets [low, high]: p
    /// from *first to *last; false where there is none.
    bool Lines(int64_t k, int64_t low, int64_t high, int64_t* first, int64_t* last) const;
    /// Whether the line k * base + p steps lies within [low, high] with all its reach.
    bool LineWithin(int64_t k, int64_t p, int64_t low, int64_t high) const;

    /// Narrows [*low, *high] to the least and greatest sums in it that k of the masses could
    /// make, as far as their lines tell; false where there is none.
    bool Within(int64_t k, int64_t* low, int64_t* high) const;

    /// Fractional bits of the step and the error.
    static constexpr int kScaleBits = 16;

    /// The model itself: the least mass; the step and the greatest error, scaled by 2^kScaleBits.
    int64_t Base() const { return m_base; }
    int64_t Step() const { return m_step; }
    int64_t Error() const { return m_error; }
    /// The whole number of steps of the line nearest to a mass.
    int64_t Position(int64_t mass) const;

  private:
    int64_t m_base = 0;   // the least mass
    int64_t m_step = 0;   // the step, scaled by 2^kScaleBits
    int64_t m_error = 0;  // the greatest distance of a mass from its line, scaled likewise
};
