#pragma once

// The vocabulary the two-pile families and the ladder share: the question a method is asked
// (EngineProblem), what a first-division or an all-divisions method answers, and the stop.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "search/engine.h"
#include "search/shared/saturating_count.h"

/// "No deviation yet": above every deviation a subset can have.
constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

/// A loop looks at the stop flag once per this many steps; no step of any loop takes more than
/// a few microseconds, so a stop is seen well within 50 ms.
constexpr uint64_t kStopStride = uint64_t{1} << 12;

/// Thrown where a search sees the stop flag raised; each method's entry point turns it into
/// SearchStatus::Stopped, so no loop needs a way out of its own.
struct SearchStopped {};

/// Whether a search wants the first division only or all of them.
enum class Wanted { First, All };

/// What the ladder has learned on the way and hands to the methods it asks next.
struct Learned {
    /// The binary walk's least deviation (masses not negative).
    std::optional<int64_t> leastDeviation;
    /// The divisions at that deviation are proven to be 2^63 and more: no count is needed.
    bool countBeyondLimit = false;
    /// A deviation some division reaches that no division can beat (the lower bound from the
    /// masses' common factor), where the least deviation is not known; and whether the one
    /// division found there is the full set, which the combination walk never visits.
    std::optional<int64_t> atBound;
    bool atBoundIsFullSet = false;
};

/// The question a method is asked, with what the ladder learned before it.
struct EngineProblem {
    const int32_t* weights = nullptr;  // weights[1..n]
    int n = 0;
    int64_t half = 0;
    WalkOrder order = WalkOrder::Binary;
    const StopFlag* stop = nullptr;
    uint64_t memoryLimit = kEngineMemoryLimit;
    std::function<void(EnginePhase)> watch;
    uint64_t declinedFrom = 0;  // EngineOptions::declinedFrom
    Learned learned;

    /// The largest subset size the walk visits (combination order).
    int LargestSize(Wanted wanted) const {
        return n == 1 ? 1 : (wanted == Wanted::All ? n - 1 : n / 2);
    }
    /// Throws SearchStopped when the flag is raised.
    void CheckStop(EnginePhase phase) const {
        if (watch)
            watch(phase);
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            throw SearchStopped{};
    }
    /// CheckStop on the first of every kStopStride calls, counted in *steps.
    void Tick(uint64_t* steps, EnginePhase phase) const {
        if ((*steps)++ % kStopStride == 0)
            CheckStop(phase);
    }
};

/// The sums a best subset can have: half - deviation and half + deviation (one when the
/// deviation is 0). Returns how many.
inline int Targets(int64_t half, int64_t deviation, int64_t* targets) {
    targets[0] = half - deviation;
    targets[1] = half + deviation;
    return deviation == 0 ? 1 : 2;
}

/// Those of the sums a best subset can have that are multiples of `factor`, in its units, from
/// `lowest` to `highest` units: the targets of a method that works in the masses' common factor.
inline std::vector<int64_t> TargetsInUnits(int64_t half, int64_t deviation, int64_t factor,
                                           int64_t lowest, int64_t highest) {
    int64_t sums[2];
    const int count = Targets(half, deviation, sums);
    std::vector<int64_t> inUnits;
    for (int k = 0; k < count; ++k)
        if (sums[k] % factor == 0 && sums[k] / factor >= lowest && sums[k] / factor <= highest)
            inUnits.push_back(sums[k] / factor);
    return inUnits;
}

/// The least deviation over the subsets the walk visits and the first subset in walk order
/// that has it, as a method finds them: 64 bits, kNone when it finds no subset. The public
/// OneSolution is what the walk reports after its start rule (only a deviation below the
/// starting one replaces it), in 32 bits; FindFirstBest turns one into the other.
struct FirstFound {
    SearchStatus status = SearchStatus::Done;
    int64_t deviation = 0;
    std::vector<int> selection;
    uint64_t memoryNeeded = 0;
};

/// The least deviation, the number of visited subsets that have it, and how to list them.
struct AllFound {
    SearchStatus status = SearchStatus::Done;
    int64_t deviation = 0;
    uint64_t count = 0;
    bool countOverflows = false;
    uint64_t memoryNeeded = 0;
    uint64_t listingMemory = 0;  // bytes the listing's tables take beyond what is held
    std::unique_ptr<BestDivisions::Method> method;
    /// Counted, but listed only by another family's method, which the ladder finds.
    bool listingElsewhere = false;
    /// `count` is the problem's declinedFrom, proven a lower bound, with no listing.
    bool countIsLowerBound = false;
};

class BestDivisions::Method {
  public:
    virtual ~Method() = default;
    /// Hands every solution to the sink in walk order (Done), or nothing when the tables of the
    /// listing would pass the memory limit (TooLarge); throws SearchStopped on a stop.
    virtual SearchStatus Emit(SolutionSink& sink) = 0;
};

/// |v| for the deviations, which never come near the 64-bit limit.
inline int64_t Magnitude(int64_t v) {
    return v < 0 ? -v : v;
}
