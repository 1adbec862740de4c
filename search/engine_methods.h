#pragma once

// The engine's two methods, behind the dispatch in engine.cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include "search/engine.h"

struct EngineProblem {
    const int32_t* weights = nullptr;  // weights[1..n]
    int n = 0;
    int64_t half = 0;
    WalkOrder order = WalkOrder::Binary;
    const StopFlag* stop = nullptr;
    uint64_t memoryLimit = kEngineMemoryLimit;

    /// The largest subset size the walk visits (combination order).
    int LargestSize(bool all) const { return n == 1 ? 1 : (all ? n - 1 : n / 2); }
    bool Stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

/// The least deviation over the subsets the walk visits and the first subset in walk order
/// that has it.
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
    std::unique_ptr<BestDivisions::Method> method;
};

class BestDivisions::Method {
  public:
    virtual ~Method() = default;
    virtual SearchStatus Emit(SolutionSink& sink) = 0;
};

/// |v| for the deviations, which never come near the 64-bit limit.
inline int64_t Magnitude(int64_t v) {
    return v < 0 ? -v : v;
}

/// Counts at or above 2^63 are not told apart.
constexpr uint64_t kCountLimit = uint64_t{1} << 63;
inline uint64_t AddCounts(uint64_t a, uint64_t b) {
    return a >= kCountLimit - (b < kCountLimit ? b : kCountLimit) ? kCountLimit : a + b;
}

FirstFound HalfTablesFirst(const EngineProblem& problem);
AllFound HalfTablesAll(const EngineProblem& problem);
FirstFound SumTablesFirst(const EngineProblem& problem);
AllFound SumTablesAll(const EngineProblem& problem);
