#pragma once

// The balance's questions for masses in regular steps, or near them, answered over the numbers
// of items and the sums of their positions.
//
// Idea. Each mass is the least plus a whole number of steps (its position), exactly or within a
// small error; c masses whose positions add up to P weigh c times the least plus P steps, within
// c times the error. So a pile is known, up to that error, by its pair (c, P). A division into
// piles whose masses, heaviest first, lie within the places' bounds gives each place a pair whose
// mass can lie within its bounds, with P between the sums of the c lowest and the c highest
// positions; and the pairs add up to every item and every position. One bit per (items, position
// sum) and place tells whether any such pairs exist: where none do, no division fits (a no). Where
// some do, the items are dealt out to one such set of pairs (one whose every line lies within its
// bounds first, where the masses are only near the steps), each pile in turn taking, from one end
// of the positions, every item after which its pair can still be made (in a few orders of the
// piles and ends); a division whose masses fit the bounds is a yes. Otherwise the answer is left
// to the filler.
//
// Invariant. No is answered only where no pairs exist, and yes only with a division checked
// against the bounds.
//
// Cost. Bits (n + 1) * (the positions' sum + 1) per place; one shift of a row per pair a place
// allows and number of items: some milliseconds where the bounds are narrow (near the best
// balance), and nothing is tried where a place would allow more than kMostPairs pairs.
//
// Example: 10 13 16 19 (positions 0 to 3 of a step of 3 from 10) into two places of exactly 29.
// 29 = 2 * 10 + 3 * 3: the pair (2, 3) for each, adding up to (4, 6), every item and position.
// The first place takes 19 (position 3; one item of position 0 is left to make) and then 10; the
// other 13 and 16: yes. Places of exactly 30 and 28: 30 = 3 * 10 + 0 steps, but three positions
// add up to 3 at least; no other pair makes 30, so no division fits: no.

#include <cstdint>
#include <optional>
#include <vector>

#include "search/piles/pile_filler.h"
#include "search/shared/near_steps.h"

enum class StepsAnswer { Yes, No, Unknown };

class StepsDivision {
  public:
    /// The positions of the filler's masses, where they lie on or near regular steps.
    explicit StepsDivision(PileFiller::Search& filler);

    /// Whether the masses lie on or near regular steps at all (else every answer is Unknown).
    bool Applies() const { return m_applies; }

    /// Can all the items be divided into piles whose masses, heaviest first, lie within the
    /// places' bounds (heaviest place first, neither bound rising)? On Yes, (*pileOf)[1..n]
    /// receives the places (0 .. K-1) of a division that does.
    StepsAnswer Ask(const PileBounds& places, std::vector<int>* pileOf);

    /// Can `items` (some of the filler's) complete piles that hold `sums` (by pile) so that
    /// their masses, heaviest first, are exactly `balance`? Each pile then takes one of the
    /// balance's masses, and for each such matching the items left are asked over their numbers
    /// and position sums as above: No where no matching has pairs. On Yes, (*pileOf)[item]
    /// receives the pile of each of `items`.
    StepsAnswer Complete(const std::vector<int>& items, const std::vector<int64_t>& sums,
                         const std::vector<int64_t>& balance, std::vector<int>* pileOf);

  private:
    PileFiller::Search& m_filler;  // the masses, and the stop flag
    bool m_applies = false;
    std::optional<NearSteps> m_lines;   // the masses' lines, the filler's
    std::vector<int64_t> m_position;    // [1..n]
    std::vector<int64_t> m_byPosition;  // the positions, ascending
    int64_t m_positions = 0;            // their sum
};
