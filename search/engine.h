#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "search/solution_sink.h"

// The exact engine behind the four searches. Two walk orders define which best division is
// reported first and in which order all best divisions are listed:
// - binary counter: the non-empty subsets as the values 1 .. 2^n - 1 of an n-digit counter,
//   item i being binary digit i - 1;
// - combination: sizes in ascending order, each size's ascending item sequences in
//   lexicographic order; sizes 1 .. n/2 for one solution (size 1 for a single item), 1 .. n - 1
//   for all solutions (size 1 for a single item).
// The engine answers exactly what a walk over those subsets one at a time would answer, with
// strict improvement from the starting deviation, without visiting every subset.

enum class WalkOrder { Binary, Combination };

/// The most items the engine takes, the reader's limit.
constexpr int kEngineMaxItems = 100;

/// How the engine searches. Automatic first looks for the divisions at the lower bound of the
/// deviation (a first division from 26 items on, all of them from 32), then picks the half
/// tables up to kHalfTableItems items and the sum tables beyond; tests force one to compare them
/// (Bound falls back on the half or sum tables when it does not settle).
enum class EngineMethod { Automatic, Bound, HalfTables, SumTables };

/// Up to this many items the engine splits the items into two halves and merges tables of
/// their subset sums (2^22 entries a half at most).
constexpr int kHalfTableItems = 44;
/// Up to this many, where the sums span too many values for tables over every sum (2^24
/// entries a half at most).
constexpr int kWideHalfTableItems = 48;

/// The engine's memory limit; a search that would need more reports TooLarge.
constexpr uint64_t kEngineMemoryLimit = uint64_t{2} << 30;

/// Raised by another thread to stop a search; the engine looks at it at least every 50 ms.
using StopFlag = std::atomic<bool>;

/// What a search is doing when it looks at the stop flag.
enum class EnginePhase {
    Tables,         // building tables of subset sums
    Deviation,      // finding the least deviation
    Counting,       // counting the best divisions
    FirstSolution,  // choosing the first best division
    Listing,        // handing the divisions to a sink
};

struct EngineOptions {
    const StopFlag* stop = nullptr;
    EngineMethod method = EngineMethod::Automatic;
    uint64_t memoryLimit = kEngineMemoryLimit;
    /// Called on the searching thread each time the search looks at the stop flag, with the
    /// phase it is in: tests and benchmarks raise the flag from here at a chosen moment.
    std::function<void(EnginePhase)> watch;
    /// A number of divisions whose listing the caller declines whatever it holds (its file would
    /// not fit the disk), 0 for none. Where no listing could fit within the memory limit and the
    /// count itself would not, a bound that proves at least that many ends the count there
    /// (BestDivisions::CountIsLowerBound) instead of a refusal for memory.
    uint64_t declinedFrom = 0;
};

enum class SearchStatus { Done, Stopped, TooLarge };

/// The deviation a walk starts from: twice the target half, unless some subset the walks can
/// visit is that far from the half or farther (negative masses, or a total below two scaled
/// units); then one above every reachable deviation, so the first subset visited sets it.
/// Masses that are all zero keep the start at 0: no subset improves on it.
int64_t StartingDeviation(const int32_t* weights, int n, int32_t half);

/// The tables a search may need beyond the counts: those of a first solution, or those that
/// list all solutions in order.
enum class TablesFor { FirstSolution, Listing };

/// The most memory the tables of a search of this order would take: 0 up to kHalfTableItems
/// items, whose tables always fit. A search whose figure is within the memory limit is never
/// refused for memory; one above it may still be answered without tables.
uint64_t TablesMemory(WalkOrder order, TablesFor what, const int32_t* weights, int n, int32_t half);

/// What a one-solution search finds: the best deviation and the first pile, ascending.
struct WalkResult {
    int32_t bestDeviation = 0;
    std::vector<int> selection;
};

struct OneSolution {
    SearchStatus status = SearchStatus::Done;
    WalkResult result;
    uint64_t memoryNeeded = 0;  // bytes the search would need, when TooLarge
};

/// The first best division in the given order. weights[1..n], n <= kEngineMaxItems; every
/// subset sum and its deviation from half must fit in 32 bits (the loading ensures it).
OneSolution FindFirstBest(WalkOrder order, const int32_t* weights, int n, int32_t half,
                          const EngineOptions& options = {});

/// Every best division in the given order. The constructor finds the best deviation and counts
/// the solutions; Emit then hands them to a sink one by one, holding none of them.
class BestDivisions {
  public:
    BestDivisions(WalkOrder order, const int32_t* weights, int n, int32_t half,
                  const EngineOptions& options = {});
    ~BestDivisions();
    BestDivisions(const BestDivisions&) = delete;
    BestDivisions& operator=(const BestDivisions&) = delete;

    /// Done once the deviation and the count are known; Stopped or TooLarge otherwise.
    SearchStatus Status() const { return m_status; }
    int32_t BestDeviation() const { return m_best; }
    /// The number of solutions, exact below 2^63; CountOverflows() when it is 2^63 or more.
    uint64_t Count() const { return m_count; }
    bool CountOverflows() const { return m_countOverflows; }
    /// Count() is EngineOptions::declinedFrom, proven a lower bound: there are at least that
    /// many, and no listing.
    bool CountIsLowerBound() const { return m_countIsLowerBound; }
    uint64_t MemoryNeeded() const { return m_memoryNeeded; }
    /// The memory the listing's tables take; the listing is refused beyond the memory limit.
    uint64_t ListingMemoryNeeded() const { return m_listingMemory; }
    bool CanList() const { return m_listingMemory <= m_memoryLimit; }

    /// Hands every solution to the sink in walk order. Stopped when the flag was raised first;
    /// TooLarge, handing over nothing, when the listing cannot be done within the memory limit.
    SearchStatus Emit(SolutionSink& sink);

    class Method;

  private:
    SearchStatus m_status = SearchStatus::Done;
    int32_t m_best = 0;
    uint64_t m_count = 0;
    bool m_countOverflows = false;
    bool m_countIsLowerBound = false;
    uint64_t m_memoryNeeded = 0;
    uint64_t m_listingMemory = 0;
    uint64_t m_memoryLimit = kEngineMemoryLimit;
    std::unique_ptr<Method> m_method;
};
