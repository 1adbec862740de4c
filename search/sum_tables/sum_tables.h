#pragma once

// The sum tables: sets of reachable sums as bits, checkpointed for a first division; counts per
// sum for the number of divisions; tables per item (and size) for the listing. They answer any
// number of items within the memory limit, and say so where they would pass it (TooLarge with
// the memory needed).

#include <cstdint>
#include <memory>
#include <optional>

#include "search/problem.h"

/// The bytes the sum tables of a first solution or of a listing take for this problem.
uint64_t SumTablesMemory(const EngineProblem& problem, TablesFor what);
FirstFound SumTablesFirst(const EngineProblem& problem);
/// The least deviation, the count and the listing. Where the ladder learned no least deviation,
/// a deviation at the bound (learned.atBound) spares the reachable sums.
AllFound SumTablesAll(const EngineProblem& problem);
/// A listing of the sum tables that builds them only when the listing begins.
std::unique_ptr<BestDivisions::Method> DeferredTablesListing(const EngineProblem& problem);
/// Whether the divisions at the known least deviation are proven at once to be 2^63 and more,
/// by the bound on the lightest masses; false where that is not tried or proves nothing.
bool CountSurelyBeyondLimit(const EngineProblem& problem);
/// The same for any number of divisions (at most 2^63): whether the bound proves at least that
/// many at once.
bool CountSurelyAtLeast(const EngineProblem& problem, uint64_t divisions);
/// The divisions at the known least deviation counted over sums, listed (where the count is
/// below 2^63) with the heaviest masses split off (listingMemory says what that takes); nothing
/// where the count would take more than mostBytes (or the deviation is not known).
std::optional<AllFound> CountBySums(const EngineProblem& problem, uint64_t mostBytes);
/// Whether the masses lie on a lattice that counts the divisions at once, whatever their sums'
/// span (regular steps, nearly equal crates).
bool CountedOnALattice(const EngineProblem& problem);
