#pragma once

// Counting groupings by the pile of the heaviest item where what it leaves is two piles: each of
// its contents leaves a rest, counted as the subsets of the rest that make one of the two. Two
// aids for that count.
// - The lightest masses of the rest kept as a table of how many of their subsets make each total:
//   a content that takes none of them leaves a rest counted by one look-up for each subset of
//   the rest's heavier masses, where the halves of the whole rest met in the middle cost twice
//   as many entries for each mass.
// - The contents walked by their number of items, fewest first: each item a content does not
//   take doubles the divisions of its rest, so a count that stops once it passes what the disk
//   can hold gets there soonest by the contents of the fewest items.

#include <cstdint>
#include <functional>
#include <vector>

#include "search/piles/pile_filler.h"
#include "search/shared/zeroed_memory.h"

class LightTable {
  public:
    /// Keeps the lightest of `masses` (heaviest first, none negative) while their totals over
    /// the masses' common factor stay within kLightTotals. False (and nothing kept) where fewer
    /// than two fit or there is no room.
    bool Build(const std::vector<int64_t>& masses, PileFiller::Search& filler);
    /// masses[From()..] are the table's.
    size_t From() const { return m_from; }
    /// The subsets of the table's masses with some of the heavier ones whose total is `target`;
    /// `heavier` holds the totals of the heavier masses' subsets, ascending (with repeats).
    uint64_t Count(const std::vector<int64_t>& heavier, int64_t target,
                   PileFiller::Search& filler) const;
    /// Takes the mass masses[i] (i >= From()) out of the table, or puts it back: the table then
    /// counts the subsets of the others.
    void Remove(int64_t mass, PileFiller::Search& filler);
    void Restore(int64_t mass, PileFiller::Search& filler);

  private:
    /// Takes `mass` into the counts of totals up to `upTo`.
    void Put(int64_t mass, int64_t upTo, PileFiller::Search& filler);

    size_t m_from = 0;
    int64_t m_factor = 1;  // the masses' common factor
    int64_t m_total = 0;   // the table's masses' total over it
    ZeroedArray<uint32_t> m_ways;
};

/// Hands `each` every subset of exactly `size` of `masses` (heaviest first, none negative) whose
/// total is `target`, as flags by position, until `each` returns false or the filler's steps
/// pass `until`; false then.
bool SubsetsOfSize(const std::vector<int64_t>& masses, size_t size, int64_t target,
                   PileFiller::Search& filler, uint64_t until,
                   const std::function<bool(const std::vector<char>&)>& each);
