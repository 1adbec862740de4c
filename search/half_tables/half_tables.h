#pragma once

// The half tables: each half's subset sums sorted, met in the middle (up to kHalfTableItems
// items, kWideHalfTableItems where the sums are too wide for tables per sum). They answer any
// masses, negative ones too, the first division and every division in both orders; and where
// many masses are equal, grouped halves count the divisions at a known deviation with no listing.

#include <cstdint>
#include <optional>

#include "search/problem.h"

FirstFound HalfTablesFirst(const EngineProblem& problem);
AllFound HalfTablesAll(const EngineProblem& problem);
/// The best divisions at this deviation counted (as the walk of the problem's order counts
/// them), with no listing; nothing where the masses do not fall into halves of at most `most`
/// distinct sums, any is negative, or only the full set meets the deviation.
std::optional<AllFound> GroupedCount(const EngineProblem& problem, int64_t deviation,
                                     uint64_t most);
