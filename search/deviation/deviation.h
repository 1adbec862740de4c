#pragma once

// The least deviation and the divisions found at it: the family that answers most files without
// tables over every sum. The least difference is proven first (dominance, a differencing search,
// a lattice's bits, grouped halves, or reachable sums as bits); then the first division in walk
// order is built item by item at exactly that deviation (bound_first.cpp), or every division at
// it is counted and listed by a remembered recursion where they are few (sparse_divisions.cpp).
// Each entry point answers nothing where it cannot settle the question within its budget; the
// ladder (engine.cpp) then asks another family.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "search/problem.h"

/// What the ladder knows of the tables that would answer instead, which sizes how long these
/// searches may try before they give up.
enum class TablesCost {
    Cheap,   // the half tables answer in a few milliseconds (up to 31 items)
    Costly,  // any other case
};

/// The least difference between the two piles over every division, with proof (dominance, a
/// differencing search, or reachable sums as bits): nothing for fewer than two items, or where
/// the bits would pass the memory limit (*bytesNeeded says how much), or cost more than cheap
/// tables.
std::optional<int64_t> LeastDifference(const EngineProblem& problem, TablesCost tables,
                                       uint64_t* bytesNeeded);
/// The binary walk's least deviation, from the least difference and the half's rounding. With
/// negative masses a lower bound: the best division's nearer side may be the empty one.
std::optional<int64_t> LeastDeviation(const EngineProblem& problem, TablesCost tables,
                                      uint64_t* bytesNeeded);

/// The first division at the least deviation any subset sum could have, when some subset
/// reaches it and the search settles within `steps` steps; nothing otherwise. Masses must not
/// be negative.
std::optional<FirstFound> BoundFirst(const EngineProblem& problem, uint64_t steps);
/// The first division in walk order at a deviation already proven least for the binary walk;
/// nothing when no subset the walk visits has it, or the search does not settle within `steps`.
std::optional<FirstFound> FirstAtDeviation(const EngineProblem& problem, int64_t deviation,
                                           uint64_t steps);

/// Every division at a deviation already proven least for the binary walk, counted and listed
/// by a search whose cost follows the solutions; nothing when they are too many for it or none
/// is visited. Where they are too many to gather in combination order, the count comes without
/// a listing (`method` empty, `listingElsewhere` set): the ladder then finds one.
std::optional<AllFound> SparseAll(const EngineProblem& problem, int64_t deviation, size_t stateCap);
/// The states SparseAll may remember: a few where tables would count in milliseconds, many
/// where they would not fit (128 MB).
constexpr size_t kQuickSparseStates = size_t{1} << 14;
constexpr size_t kSparseStates = size_t{1} << 22;
