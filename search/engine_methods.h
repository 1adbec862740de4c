#pragma once

// The engine's methods, each file's head telling its idea, behind the choices in engine.cpp.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "search/engine.h"
#include "search/saturating_count.h"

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

struct EngineProblem {
    const int32_t* weights = nullptr;  // weights[1..n]
    int n = 0;
    int64_t half = 0;
    WalkOrder order = WalkOrder::Binary;
    const StopFlag* stop = nullptr;
    uint64_t memoryLimit = kEngineMemoryLimit;
    std::function<void(EnginePhase)> watch;
    /// The binary walk's least deviation, once the engine has learned it (masses not negative).
    std::optional<int64_t> leastDeviation;
    /// The divisions at that deviation are proven to be 2^63 and more: no count is needed.
    bool countBeyondLimit = false;
    /// The half tables would answer in a few milliseconds (up to 31 items): the searches at
    /// the least deviation then try only what costs less, and leave the rest to the tables.
    bool tablesAreCheap = false;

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

/// What can be told at once of whether some of the masses units[1..k] make x: only masses up
/// to x can be in such a subset, and only masses up to P(k) - x (P(k) their sum) can be left
/// out of it. When either kind is too few the answer is no; when either is just enough, yes.
/// Each prefix's masses are kept sorted with running sums, so a question takes O(log k).
enum class Plainly { No, Yes, Open };
class FittingMasses {
  public:
    /// units[1..n], none negative.
    explicit FittingMasses(const std::vector<int64_t>& units);
    Plainly Ask(int k, int64_t x) const;

  private:
    /// The sum of the masses of items 1..k that are at most `limit`.
    int64_t UpTo(int k, int64_t limit) const;
    // Row k (from k * (k + 1) / 2, k + 1 long) of each: the masses of items 1..k, ascending,
    // after a 0; and the sums of the j least of them. One block each: a hundred small ones cost
    // more to hand out and back than to fill.
    std::vector<int64_t> m_sorted;
    std::vector<int64_t> m_sums;
    // [k]: the common factor of the masses of items 1..k, where they make every multiple of it
    // up to their sum; 0 where they do not (or it is not known so).
    std::vector<int64_t> m_everyMultiple;
};

/// The sums a best subset can have: half - deviation and half + deviation (one when the
/// deviation is 0). Returns how many.
inline int Targets(int64_t half, int64_t deviation, int64_t* targets) {
    targets[0] = half - deviation;
    targets[1] = half + deviation;
    return deviation == 0 ? 1 : 2;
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

/// The least difference between the two piles over every division, with proof (dominance, a
/// differencing search, or reachable sums as bits): nothing for fewer than two items, or where
/// the bits would pass the memory limit (*bytesNeeded says how much).
std::optional<int64_t> LeastDifference(const EngineProblem& problem, uint64_t* bytesNeeded);
/// The binary walk's least deviation, from the least difference and the half's rounding. With
/// negative masses a lower bound: the best division's nearer side may be the empty one.
std::optional<int64_t> LeastDeviation(const EngineProblem& problem, uint64_t* bytesNeeded);

/// The first division at the least deviation any subset sum could have, when some subset
/// reaches it and the search settles quickly; nothing otherwise (the tables then answer).
/// Masses must not be negative.
std::optional<FirstFound> BoundFirst(const EngineProblem& problem);
/// The first division in walk order at a deviation already proven least for the binary walk;
/// nothing when no subset the walk visits has it, or the search does not settle quickly.
std::optional<FirstFound> FirstAtDeviation(const EngineProblem& problem, int64_t deviation);
/// Every division at a deviation already proven least for the binary walk, counted and listed
/// by a search whose cost follows the solutions; nothing when they are too many for it (the
/// tables answer then) or none is visited.
std::optional<AllFound> SparseAll(const EngineProblem& problem, int64_t deviation, size_t stateCap);
/// The states SparseAll may remember: a few where tables would count in milliseconds, many
/// where they would not fit (128 MB).
constexpr size_t kQuickSparseStates = size_t{1} << 14;
constexpr size_t kSparseStates = size_t{1} << 22;
FirstFound HalfTablesFirst(const EngineProblem& problem);
AllFound HalfTablesAll(const EngineProblem& problem);
/// The bytes the sum tables of a first solution or of a listing take for this problem.
uint64_t SumTablesMemory(const EngineProblem& problem, TablesFor what);
FirstFound SumTablesFirst(const EngineProblem& problem);
AllFound SumTablesAll(const EngineProblem& problem);
/// Whether the divisions at the known least deviation are proven at once to be 2^63 and more,
/// by the bound on the lightest masses; false where that is not tried or proves nothing.
bool CountSurelyBeyondLimit(const EngineProblem& problem);
/// The divisions at the known least deviation counted over sums, listed (where the count is
/// below 2^63) with the heaviest masses split off (listingMemory says what that takes); nothing
/// where the count would take more than mostBytes (or the deviation is not known).
std::optional<AllFound> CountBySums(const EngineProblem& problem, uint64_t mostBytes);
/// Whether the masses lie on a lattice that counts the divisions at once, whatever their sums'
/// span (regular steps, nearly equal crates).
bool CountedOnALattice(const EngineProblem& problem);
