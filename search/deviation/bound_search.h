#pragma once

// What the two searches for a first division at a deviation share (binary_first.cpp,
// combination_first.cpp): the masses in units of their common factor, the target sums, and the
// budget of steps after which a search gives up and answers nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/problem.h"

namespace bound_search {

/// Thrown where a search passes its budget of steps.
struct GiveUp {};

class BoundSearch {
  public:
    BoundSearch(const EngineProblem& p, std::optional<int64_t> deviation, uint64_t steps)
        : m_p(p), m_n(p.n), m_budget(steps), m_known(deviation) {}
    virtual ~BoundSearch() = default;

    /// The first division at the deviation, or nothing where it is not reached or the search
    /// gives up.
    std::optional<FirstFound> Run() {
        if (!Prepare())
            return std::nullopt;
        try {
            return Search();
        } catch (const GiveUp&) {
            return std::nullopt;
        }
    }

  protected:
    virtual std::optional<FirstFound> Search() = 0;

    static size_t Index(int i) { return static_cast<size_t>(i); }

    void Step() { Steps(1); }

    /// Counts work done in steps: a test of a witness, or eight sums listed.
    void Steps(uint64_t count) {
        m_steps += count;
        if (m_steps > m_budget)
            throw GiveUp{};
        const uint64_t before = m_ticks;
        m_ticks += count;
        if (before == 0 || before / kStopStride != m_ticks / kStopStride)
            m_p.CheckStop(EnginePhase::FirstSolution);
    }

    std::optional<FirstFound> Found(const std::optional<std::vector<int>>& selection) const {
        if (!selection)
            return std::nullopt;  // the bound is not reached: the tables find the least deviation
        FirstFound found;
        found.deviation = m_deviation;
        found.selection = *selection;
        return found;
    }

    /// Units, prefix sums and targets; false when the method does not apply.
    bool Prepare();

    const EngineProblem& m_p;
    const int m_n;
    const uint64_t m_budget;
    std::vector<int64_t> m_units;   // units[1..n]: the masses in units of their common factor
    std::vector<int64_t> m_prefix;  // prefix[k]: the sum of items 1..k
    const std::optional<int64_t> m_known;  // the least deviation, when already proven
    std::vector<int64_t> m_targets;
    int64_t m_deviation = 0;
    uint64_t m_steps = 0;
    uint64_t m_ticks = 0;
};

/// The first division in the binary counter's order, or in the combination order, at the
/// deviation (or at the lower bound where none is given).
std::optional<FirstFound> FirstInCounterOrder(const EngineProblem& p,
                                              std::optional<int64_t> deviation, uint64_t steps);
std::optional<FirstFound> FirstInCombinationOrder(const EngineProblem& p,
                                                  std::optional<int64_t> deviation, uint64_t steps);

}  // namespace bound_search
