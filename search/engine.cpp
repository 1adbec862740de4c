#include "search/engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "search/deviation/deviation.h"
#include "search/half_tables/half_tables.h"
#include "search/problem.h"
#include "search/shared/common_units.h"
#include "search/sum_tables/sum_tables.h"

// The ladder: every choice of method and every fallback of the two-pile engine, in one place.
// Each family (a folder) answers one kind of question within its limit and says when it cannot;
// only this file decides what is asked next, and hands each method what the earlier ones
// learned (EngineProblem::learned).
//
// A first division (FindFirstBest):
//   1. From 26 items (kBoundFirstFromItems): the least deviation (deviation/least_deviation.cpp),
//      then the first division at it in walk order (deviation/bound_first.cpp), within a budget
//      of steps sized by what the tables would cost (StepBudget); with an odd total the
//      combination order tries the deviation one further. Where the least deviation is not
//      proven, a division at the lower bound from the masses' common factor, if one is found.
//   2. Otherwise the half tables (half_tables/) up to kHalfTableItems items, or
//      kWideHalfTableItems where the sums are too wide for tables per sum;
//   3. beyond, the sum tables (sum_tables/), which say when they would pass the memory limit.
// Every division (BestDivisions):
//   1. From 32 items (kBoundFromItems), masses not negative: the least deviation, then the
//      divisions at it counted and listed one by one where a few states settle them
//      (deviation/sparse_divisions.cpp).
//   2. Where no listing could fit within the memory limit: a count proven at once to pass 2^63
//      (sum_tables/), or counted by grouped halves (half_tables/grouped_count.cpp), or over sums
//      with the heaviest masses split off (sum_tables/); or proven to reach the count the caller
//      declines (EngineOptions::declinedFrom: a file the disk cannot hold); else refused for the
//      listing's memory.
//   3. The half tables or the sum tables, as for a first division; the sum tables told the
//      deviation at the lower bound where a division reaches it (AllBySumTables).
//   4. Where the tables would not fit: the one-by-one count again, with many states.
//   A count whose family cannot list in combination order (too many to gather) is listed by the
//   sum tables, built when the listing begins (WithListing).
// Up to 31 items the half tables answer whatever the masses in a few milliseconds.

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
    problem.declinedFrom = options.declinedFrom;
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

/// Steps the searches at the least deviation may take before they give up: about as long as the
/// tables that would answer instead take (a step, some 100 ns, against some 3 ns per byte of tables
/// built), at least some 100 ms; some 10 ms where the half tables answer; some tens of seconds
/// where no table fits (the search is then the only answer short of a refusal, and «Прервать» ends
/// it).
uint64_t StepBudget(const EngineProblem& p, TablesCost tables) {
    if (tables == TablesCost::Cheap)
        return uint64_t{1} << 17;
    if (p.n <= kHalfTableItems)
        return uint64_t{1} << 20;
    const uint64_t tableBytes = SumTablesMemory(p, TablesFor::FirstSolution);
    if (tableBytes > p.memoryLimit)
        return uint64_t{1} << 28;
    return std::max(uint64_t{1} << 20, std::min(tableBytes / 32, uint64_t{1} << 28));
}

/// The first division at the least deviation, learned first (into learned->learned);
/// nothing where it is not learned cheaply or the division is not found quickly (the table
/// methods answer then).
std::optional<FirstFound> FirstAtLeast(EngineProblem* learned, TablesCost tables) {
    const EngineProblem& problem = *learned;
    const bool negative = AnyNegative(problem);
    uint64_t bytes = 0;
    const std::optional<int64_t> least = LeastDeviation(problem, tables, &bytes);
    if (!least)
        return tables == TablesCost::Cheap ? std::nullopt
                                           : BoundFirst(problem, StepBudget(problem, tables));
    if (!negative)
        learned->learned.leastDeviation = least;  // the tables need no sums beyond it
    // sized once the deviation is known: the tables it spares are smaller
    const uint64_t steps = StepBudget(problem, tables);
    std::optional<FirstFound> found = FirstAtDeviation(problem, *least, steps);
    if (found || problem.order == WalkOrder::Binary)
        return found;
    // With an odd total the two sides of a best division lie 1 apart from the half; when the
    // nearer one is never small enough for the combination walk, the farther one is (not so
    // with negative masses, whose best division may be the full set against none).
    int64_t total = 0;
    for (int i = 1; i <= problem.n; ++i)
        total += problem.weights[i];
    if (total % 2 != 0 && !negative)
        found = FirstAtDeviation(problem, *least + 1, steps);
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

/// The sum tables' count and listing; where the least deviation is not known, told first the
/// deviation at the lower bound when a division reaches it within the search's budget, so that
/// the tables need no reachable sums.
AllFound AllBySumTables(EngineProblem problem) {
    if (!problem.learned.leastDeviation) {
        EngineProblem binary = problem;
        binary.order = WalkOrder::Binary;
        if (const std::optional<FirstFound> atBound =
                BoundFirst(binary, StepBudget(binary, TablesCost::Costly))) {
            problem.learned.atBound = atBound->deviation;
            problem.learned.atBoundIsFullSet =
                static_cast<int>(atBound->selection.size()) == problem.n;
        }
    }
    return SumTablesAll(problem);
}

/// A count whose own family cannot list its divisions in the walk's order (too many to gather
/// in combination order) is listed by the sum tables, built when the listing begins.
AllFound WithListing(AllFound found, const EngineProblem& problem) {
    if (found.listingElsewhere) {
        found.listingMemory = SumTablesMemory(problem, TablesFor::Listing);
        found.method = DeferredTablesListing(problem);
        found.listingElsewhere = false;
    }
    return found;
}

/// Every division at the least deviation, learned first (into problem->learned): counted
/// one by one where a few states settle it; otherwise by the tables, and one by one again with
/// many states where the tables would not fit.
AllFound AllAtLeast(EngineProblem* problem, EngineMethod method) {
    if (!AnyNegative(*problem)) {
        uint64_t bytes = 0;
        problem->learned.leastDeviation = LeastDeviation(*problem, TablesCost::Costly, &bytes);
    }
    const std::optional<int64_t> least = problem->learned.leastDeviation;
    if (least)
        if (std::optional<AllFound> sparse = SparseAll(*problem, *least, kQuickSparseStates))
            return WithListing(std::move(*sparse), *problem);
    // Where no listing could fit (wide sums of 49 items and more), the refusal comes at once, not
    // after a count of seconds that would change nothing; unless the count is proven at once to
    // pass 2^63, which no disk holds, and which the count then says, or the count comes at once
    // (masses on a lattice, or many equal masses), and says whether any disk could hold it.
    if (least && !UseHalfTables(*problem, method) && !CountedOnALattice(*problem)) {
        const uint64_t listing = ListingBeyondLimit(*problem);
        if (listing > 0) {
            problem->learned.countBeyondLimit = CountSurelyBeyondLimit(*problem);
            if (!problem->learned.countBeyondLimit) {
                if (std::optional<AllFound> counted = GroupedCount(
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
                // Or at least as many as the caller declines, where a bound proves that many.
                if (problem->declinedFrom > 0 &&
                    CountSurelyAtLeast(*problem, problem->declinedFrom)) {
                    AllFound bounded;
                    bounded.deviation = *least;
                    bounded.count = problem->declinedFrom;
                    bounded.countIsLowerBound = true;
                    bounded.listingMemory = listing;
                    return bounded;
                }
                AllFound refused;
                refused.status = SearchStatus::TooLarge;
                refused.memoryNeeded = listing;
                return refused;
            }
        }
    }
    AllFound found =
        UseHalfTables(*problem, method) ? HalfTablesAll(*problem) : AllBySumTables(*problem);
    if (found.status == SearchStatus::TooLarge && least)
        if (std::optional<AllFound> sparse = SparseAll(*problem, *least, kSparseStates))
            return WithListing(std::move(*sparse), *problem);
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
        const TablesCost tables = n < kBoundFromItems ? TablesCost::Cheap : TablesCost::Costly;
        if (UseBound(problem, options.method, kBoundFirstFromItems))
            atBound = FirstAtLeast(&problem, tables);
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
                                                           : AllBySumTables(problem);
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
    m_countIsLowerBound = found.countIsLowerBound;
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
