#include "search/engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "search/common_units.h"
#include "search/engine_methods.h"
#include "search/grouped_halves.h"

// The engine learns the least deviation first, then seeks the divisions at exactly that
// deviation; tables over sums are the fallback. One idea per file:
// - least_deviation.cpp: the least difference of any division, proven by dominance, a
//   differencing search or reachable sums as bits (masses of either sign; asked first from 26
//   items on for a first division, from 32 for all of them).
// - bound_first.cpp: the first division in walk order at a given deviation (that least one, or
//   the lower bound from the masses' common factor), built item by item with exact tests pruned
//   by the masses that fit and stopped at their first witness; gives up after a budget of steps.
// - fitting_masses.cpp: the plain answers both searches ask first (too few masses fit, or
//   just enough).
// - sparse_divisions.cpp: all divisions at the least deviation, counted by a remembered
//   recursion over (item, sum) and listed in walk order, where they are few enough.
// - half_tables.cpp (up to kHalfTableItems items, kWideHalfTableItems where the sums are too
//   wide for tables per sum): each half's subset sums sorted; the least deviation by two
//   pointers, the first and every division by walking one half in walk order and looking the
//   other up. 31 items take milliseconds instead of 2^31 passes.
// - lattice_sums.cpp: masses in regular steps or nearly equal, whose sums all fall on a
//   lattice, counted and tested by number of masses and offset sum instead of by sum.
// - grouped_halves.cpp: masses grouped by value and dealt to two halves of few distinct sums
//   each (many equal masses, or up to 44 items): the least deviation, and the count where no
//   listing would fit, met in the middle. distinct_sums.h: the merge that lists a few masses'
//   distinct sums (bound_first.cpp's tests use it too).
// - combination_gathering.h: divisions met in another order handed over in combination order,
//   in turns where they do not all fit at once.
// - split_off_listing.cpp: every division listed in walk order from the lighter masses' sums
//   alone, the heaviest branched on (containers among parcels), where the tables over every
//   sum would not fit.
// - sum_sets.h, sum_tables_first.cpp, sum_counts.cpp, sum_tables_listing.cpp (beyond): sets of
//   reachable sums as bits, checkpointed for a first division, counts per sum for the number of
//   divisions, and tables per item (and size) for the listing. Where they would pass the memory
//   limit the search says so instead.
// Up to 31 items the half tables answer whatever the masses; from 32 the least deviation comes
// first and the tables only where the searches at it do not settle.

namespace {

EngineProblem MakeProblem(WalkOrder order, const int32_t* weights, int n, int32_t half,
                          const EngineOptions& options) {
    if (n > kEngineMaxItems)
        throw std::invalid_argument("the engine takes at most 100 items");
    EngineProblem problem;
    problem.weights = weights;
    problem.n = n;
    problem.half = half;
    problem.order = order;
    problem.stop = options.stop;
    problem.memoryLimit = options.memoryLimit;
    problem.watch = options.watch;
    return problem;
}

/// Up to 31 items the half tables answer in a few milliseconds whatever the masses.
constexpr int kBoundFromItems = 32;
/// From this many items a first division tries the least deviation before the tables, with
/// small budgets below kBoundFromItems: most files are settled in a fraction of the tables'
/// time, the others lose little before the tables answer.
constexpr int kBoundFirstFromItems = 26;

bool UseBound(const EngineProblem& problem, EngineMethod method, int fromItems) {
    if (method == EngineMethod::Automatic)
        return problem.n >= fromItems;
    return method == EngineMethod::Bound;
}

/// Half the sums' span, in units of the masses' common factor, from which tables over every
/// sum pass over hundreds of megabytes per item (four decimals near the largest totals), and
/// half tables of 45 to 48 items answer in a fraction of their time.
constexpr int64_t kWideSums = int64_t{1} << 28;

bool WideSums(const EngineProblem& problem) {
    const CommonUnits common = InCommonUnits(problem.weights, problem.n);
    int64_t span = 0;
    for (int i = 1; i <= problem.n; ++i)
        span += std::abs(common.units[static_cast<size_t>(i)]);
    return span / 2 > kWideSums;
}

bool UseHalfTables(const EngineProblem& problem, EngineMethod method) {
    if (method == EngineMethod::Automatic || method == EngineMethod::Bound)
        return problem.n <= kHalfTableItems ||
               (problem.n <= kWideHalfTableItems && WideSums(problem));
    return method == EngineMethod::HalfTables;
}

bool AnyNegative(const EngineProblem& problem) {
    for (int i = 1; i <= problem.n; ++i)
        if (problem.weights[i] < 0)
            return true;
    return false;
}

/// The first division at the least deviation, learned first (into learned->leastDeviation);
/// nothing where it is not learned cheaply or the division is not found quickly (the table
/// methods answer then).
std::optional<FirstFound> FirstAtLeast(EngineProblem* learned) {
    const EngineProblem& problem = *learned;
    const bool negative = AnyNegative(problem);
    uint64_t bytes = 0;
    const std::optional<int64_t> least = LeastDeviation(problem, &bytes);
    if (!least)
        return problem.tablesAreCheap ? std::nullopt : BoundFirst(problem);
    if (!negative)
        learned->leastDeviation = least;  // the tables need no sums beyond it
    std::optional<FirstFound> found = FirstAtDeviation(problem, *least);
    if (found || problem.order == WalkOrder::Binary)
        return found;
    // With an odd total the two sides of a best division lie 1 apart from the half; when the
    // nearer one is never small enough for the combination walk, the farther one is (not so
    // with negative masses, whose best division may be the full set against none).
    int64_t total = 0;
    for (int i = 1; i <= problem.n; ++i)
        total += problem.weights[i];
    if (total % 2 != 0 && !negative)
        found = FirstAtDeviation(problem, *least + 1);
    return found;
}

/// The most a count over sums may take where no listing could fit: the count then only tells
/// whether any disk could hold the divisions.
constexpr uint64_t kQuickCountBytes = uint64_t{1} << 30;

/// Distinct sums a half may make for a count by halves: three lists of 64 MB at most.
constexpr uint64_t kCountingHalfSums = uint64_t{1} << 22;

/// Where no listing of the divisions could fit within the memory limit, the bytes the least of
/// them would take; 0 where one could. The binary counter's sets of sums serve both orders (the
/// combination order gathers from their walk).
uint64_t ListingBeyondLimit(const EngineProblem& problem) {
    EngineProblem binary = problem;
    binary.order = WalkOrder::Binary;
    uint64_t least = SumTablesMemory(binary, TablesFor::Listing);
    if (problem.order == WalkOrder::Combination)
        least = std::min(least, SumTablesMemory(problem, TablesFor::Listing));
    return least > problem.memoryLimit ? least : 0;
}

/// Every division at the least deviation, learned first (into problem->leastDeviation): counted
/// one by one where a few states settle it; otherwise by the tables, and one by one again with
/// many states where the tables would not fit.
AllFound AllAtLeast(EngineProblem* problem, EngineMethod method) {
    if (!AnyNegative(*problem)) {
        uint64_t bytes = 0;
        problem->leastDeviation = LeastDeviation(*problem, &bytes);
    }
    const std::optional<int64_t> least = problem->leastDeviation;
    if (least)
        if (std::optional<AllFound> sparse = SparseAll(*problem, *least, kQuickSparseStates))
            return std::move(*sparse);
    // Where no listing could fit (wide sums of 49 items and more), the refusal comes at once, not
    // after a count of seconds that would change nothing; unless the count is proven at once to
    // pass 2^63, which no disk holds, and which the count then says, or the count comes at once
    // (masses on a lattice, or many equal masses), and says whether any disk could hold it.
    if (least && !UseHalfTables(*problem, method) && !CountedOnALattice(*problem)) {
        const uint64_t listing = ListingBeyondLimit(*problem);
        if (listing > 0) {
            problem->countBeyondLimit = CountSurelyBeyondLimit(*problem);
            if (!problem->countBeyondLimit) {
                if (std::optional<AllFound> counted = grouped_halves::CountOnly(
                        *problem, *least, std::min(kCountingHalfSums, problem->memoryLimit / 48))) {
                    counted->listingMemory = listing;
                    return std::move(*counted);
                }
                // Or over sums, where their window is narrow (a container among parcels: the
                // parcels' share of a pile).
                if (std::optional<AllFound> counted = CountBySums(*problem, kQuickCountBytes)) {
                    if (!counted->method || counted->listingMemory >= listing) {
                        counted->method.reset();
                        counted->listingMemory = listing;
                    }
                    return std::move(*counted);
                }
                AllFound refused;
                refused.status = SearchStatus::TooLarge;
                refused.memoryNeeded = listing;
                return refused;
            }
        }
    }
    AllFound found =
        UseHalfTables(*problem, method) ? HalfTablesAll(*problem) : SumTablesAll(*problem);
    if (found.status == SearchStatus::TooLarge && least)
        if (std::optional<AllFound> sparse = SparseAll(*problem, *least, kSparseStates))
            return std::move(*sparse);
    return found;
}

}  // namespace

int64_t StartingDeviation(const int32_t* weights, int n, int32_t half) {
    if (n <= 0)
        return 2 * int64_t{half};
    // The subset sums lie between the sum of the negative weights (or the least weight) and
    // the sum of the positive ones (or the greatest weight).
    int64_t negative = 0, positive = 0;
    int32_t least = weights[1], greatest = weights[1];
    for (int i = 1; i <= n; ++i) {
        (weights[i] < 0 ? negative : positive) += weights[i];
        least = std::min(least, weights[i]);
        greatest = std::max(greatest, weights[i]);
    }
    const int64_t lowest = least < 0 ? negative : least;
    const int64_t highest = greatest > 0 ? positive : greatest;
    const int64_t farthest = std::max(half - lowest, highest - half);
    const int64_t twiceHalf = 2 * int64_t{half};
    if (twiceHalf > farthest || farthest == 0)
        return twiceHalf;
    return farthest + 1;
}

uint64_t TablesMemory(WalkOrder order, TablesFor what, const int32_t* weights, int n,
                      int32_t half) {
    const EngineProblem problem = MakeProblem(order, weights, n, half, EngineOptions{});
    if (UseHalfTables(problem, EngineMethod::Automatic))
        return 0;
    return SumTablesMemory(problem, what);
}

OneSolution FindFirstBest(WalkOrder order, const int32_t* weights, int n, int32_t half,
                          const EngineOptions& options) {
    EngineProblem problem = MakeProblem(order, weights, n, half, options);
    const int64_t start = StartingDeviation(weights, n, half);
    OneSolution answer;
    answer.result.bestDeviation = static_cast<int32_t>(start);
    if (n <= 0)
        return answer;
    FirstFound found;
    try {
        problem.CheckStop(EnginePhase::Tables);
        std::optional<FirstFound> atBound;
        problem.tablesAreCheap = n < kBoundFromItems;
        if (UseBound(problem, options.method, kBoundFirstFromItems))
            atBound = FirstAtLeast(&problem);
        if (atBound)
            found = std::move(*atBound);
        else
            found = UseHalfTables(problem, options.method) ? HalfTablesFirst(problem)
                                                           : SumTablesFirst(problem);
    } catch (const SearchStopped&) {
        answer.status = SearchStatus::Stopped;
        return answer;
    }
    answer.status = found.status;
    answer.memoryNeeded = found.memoryNeeded;
    // Only a strictly smaller deviation replaces the start (masses all zero never do).
    if (found.status == SearchStatus::Done && found.deviation < start) {
        answer.result.bestDeviation = static_cast<int32_t>(found.deviation);
        answer.result.selection = std::move(found.selection);
    }
    return answer;
}

BestDivisions::BestDivisions(WalkOrder order, const int32_t* weights, int n, int32_t half,
                             const EngineOptions& options) {
    EngineProblem problem = MakeProblem(order, weights, n, half, options);
    m_best = static_cast<int32_t>(StartingDeviation(weights, n, half));
    if (n <= 0)
        return;
    AllFound found;
    try {
        problem.CheckStop(EnginePhase::Tables);
        if (UseBound(problem, options.method, kBoundFromItems))
            found = AllAtLeast(&problem, options.method);
        else
            found = UseHalfTables(problem, options.method) ? HalfTablesAll(problem)
                                                           : SumTablesAll(problem);
    } catch (const SearchStopped&) {
        m_status = SearchStatus::Stopped;
        return;
    }
    m_status = found.status;
    m_memoryNeeded = found.memoryNeeded;
    if (found.status != SearchStatus::Done)
        return;
    m_best = static_cast<int32_t>(found.deviation);
    m_count = found.count;
    m_countOverflows = found.countOverflows;
    m_listingMemory = found.listingMemory;
    m_memoryLimit = options.memoryLimit;
    m_method = std::move(found.method);
}

BestDivisions::~BestDivisions() = default;

SearchStatus BestDivisions::Emit(SolutionSink& sink) {
    if (m_status != SearchStatus::Done)
        return m_status;
    if (!m_method)  // nothing to list, or counted with no listing
        return CanList() ? m_status : SearchStatus::TooLarge;
    try {
        return m_method->Emit(sink);
    } catch (const SearchStopped&) {
        return SearchStatus::Stopped;
    }
}
