// All best divisions at a known least deviation, for what their solutions cost.
//
// Idea. Once the least deviation is known, the best subsets are those whose sum is one of at
// most two targets. C(i, x), the number of subsets of items 1..i (the empty one too) that sum
// to x, follows C(i, x) = C(i-1, x) + C(i-1, x - u(i)), and most of its branches end at once:
// x < 0 or x above the items' sum, or fewer masses than x that fit (only masses up to x can be
// in the subset, only masses up to P(i) - x can be left out). The count is that recursion with
// every (i, x) it meets remembered. The listing walks the same recursion again in walk order,
// entering only branches whose count is not 0, so it never leaves a path that leads nowhere.
//   - binary order: items from n down, each left out before it is taken: ascending counter
//     values; both targets walk together so their solutions interleave as the counter has them;
//   - combination order: the solutions (sizes 1..n-1) are gathered as bit masks, sorted by
//     size and then lexicographically, and handed over.
// When the remembered states pass a cap (the solutions are many, or the sums dense), the
// method gives up and the tables answer: there the count is large, and so is the file.
//
// Invariant. Every remembered C(i, x) is exact (saturating at 2^63); the listing enters (i, x)
// only when C(i, x) > 0, so each leaf it reaches is a solution, and it reaches each once.
//
// Cost. Time and memory grow with the states met, about n per solution plus the branches cut
// at once: a file with two best divisions takes microseconds at 100 items whatever its sums.
// At most a cap of states the engine sets (16 bytes each, twice over); the combination order
// holds 16 bytes per solution.
//
// Example: masses 6, 1, 2, 3 (total 12, half 6, deviation 0, target 6).
//   C(4, 6) = C(3, 6) + C(3, 3).
//   C(3, 6) = C(2, 6) + C(2, 4); C(2, 6) = C(1, 6) + C(1, 5) = 1 + 0 ({1}); C(2, 4): the
//   masses up to 4 among 6, 1 make 1 < 4, so 0.  C(3, 3) = C(2, 3) + C(2, 1); C(2, 3): 1 < 3,
//   0; C(2, 1) = C(1, 1) + C(1, 0) = 0 + 1 ({2}, with 3 and 4).  Count 2: {1} and {2, 3, 4}.
//   Binary order: {1} (counter 0001) before {2, 3, 4} (1110). Combination order: {1} (size 1),
//   then {2, 3, 4}.

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>

#include "search/deviation/deviation.h"
#include "search/problem.h"
#include "search/shared/combination_gathering.h"
#include "search/shared/common_units.h"
#include "search/shared/fitting_masses.h"

namespace {

struct TooManyStates {};

/// C(i, x) by key, in open addressing: 16 bytes a slot, at most half the slots in use.
class StateTable {
  public:
    /// The count stored for key, or nothing.
    const uint64_t* Find(uint64_t key) const {
        if (m_slots.empty())
            return nullptr;
        for (size_t at = Slot(key);; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at].key == 0)
                return nullptr;
            if (m_slots[at].key == key + 1)
                return &m_slots[at].count;
        }
    }
    void Put(uint64_t key, uint64_t count) {
        if (2 * (m_used + 1) > m_slots.size())
            Grow();
        Place(key + 1, count);
        ++m_used;
    }
    size_t Size() const { return m_used; }

  private:
    struct Entry {
        uint64_t key = 0;  // the key plus 1; 0 for an empty slot
        uint64_t count = 0;
    };
    size_t Slot(uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (m_slots.size() - 1);
    }
    void Place(uint64_t stored, uint64_t count) {
        size_t at = Slot(stored - 1);
        while (m_slots[at].key != 0)
            at = (at + 1) & (m_slots.size() - 1);
        m_slots[at] = {stored, count};
    }
    void Grow() {
        std::vector<Entry> old(m_slots.empty() ? 1024 : 2 * m_slots.size());
        old.swap(m_slots);
        for (const Entry& e : old)
            if (e.key != 0)
                Place(e.key, e.count);
    }
    std::vector<Entry> m_slots;
    size_t m_used = 0;
};

using Mask = CombinationGathering::Mask;

class SparseDivisions : public BestDivisions::Method {
  public:
    SparseDivisions(const EngineProblem& p, int64_t g, std::vector<int64_t> targets, size_t cap)
        : m_p(p),
          m_cap(cap),
          m_g(g),
          m_targets(std::move(targets)),
          m_units(size_t(p.n) + 1, 0),
          m_prefix(size_t(p.n) + 1, 0) {
        for (int i = 1; i <= p.n; ++i) {
            m_units[size_t(i)] = p.weights[i] / g;
            m_prefix[size_t(i)] = m_prefix[size_t(i - 1)] + m_units[size_t(i)];
        }
        m_fitting.emplace(m_units);
    }

    /// The number of solutions the walk visits, or nothing when the states pass the cap.
    std::optional<uint64_t> Count() {
        uint64_t count = 0;
        try {
            for (const int64_t t : m_targets) {
                uint64_t ways = Ways(m_p.n, t);
                if (Skipped(t) && ways < kCountLimit)
                    --ways;
                count = AddCounts(count, ways);
            }
        } catch (const TooManyStates&) {
            return std::nullopt;
        }
        return count;
    }

    /// The bytes the listing takes beyond the remembered states.
    uint64_t ListingBytes(uint64_t count) const {
        return m_p.order == WalkOrder::Binary ? 0 : CombinationGathering::Bytes(count);
    }

    SearchStatus Emit(SolutionSink& sink) override {
        m_chosen.clear();
        if (m_p.order == WalkOrder::Binary) {
            std::array<int64_t, 2> rest{};
            std::array<bool, 2> alive{};
            for (size_t k = 0; k < m_targets.size(); ++k) {
                rest[k] = m_targets[k];
                alive[k] = Ways(m_p.n, rest[k]) > 0;
            }
            Walk(m_p.n, rest, alive, &sink);
            return SearchStatus::Done;
        }
        CombinationGathering gathering(m_p);
        for (const int64_t t : m_targets)
            Gather(m_p.n, t, Mask{}, t, &gathering);
        gathering.EmitSorted(sink);
        return SearchStatus::Done;
    }

  private:
    /// The one subset at a target the walk does not visit: the empty one (both walks), the full
    /// set (the combination walk).
    bool Skipped(int64_t t) const {
        return t == 0 || (m_p.order == WalkOrder::Combination && t == m_prefix[size_t(m_p.n)]);
    }

    /// C(i, x), remembered.
    uint64_t Ways(int i, int64_t x) {
        if (x < 0 || x > m_prefix[size_t(i)])
            return 0;
        if (i == 0)
            return 1;  // x == 0
        const uint64_t key = static_cast<uint64_t>(x) << 7 | static_cast<uint64_t>(i);
        if (const uint64_t* known = m_ways.Find(key))
            return *known;
        m_p.Tick(&m_ticks, EnginePhase::Counting);
        if (m_ways.Size() >= m_cap)
            throw TooManyStates{};
        uint64_t ways = 0;
        if (m_fitting->Ask(i, x) != Plainly::No) {
            const int64_t u = m_units[size_t(i)];
            ways = AddCounts(Ways(i - 1, x), Ways(i - 1, x - u));
        }
        m_ways.Put(key, ways);
        return ways;
    }

    /// Items i, i-1, .., 1, each left out before it is taken, for both targets together.
    void Walk(int i, const std::array<int64_t, 2>& rest, const std::array<bool, 2>& alive,
              SolutionSink* sink) {
        m_p.Tick(&m_ticks, EnginePhase::Listing);
        if (i == 0) {
            const size_t k = alive[0] ? 0 : 1;
            if (m_chosen.empty())
                return;  // the empty subset is never visited
            m_items.assign(m_chosen.rbegin(), m_chosen.rend());
            sink->Solution(m_items.data(), static_cast<int>(m_items.size()),
                           static_cast<int32_t>(m_targets[k] * m_g));
            return;
        }
        const int64_t u = m_units[size_t(i)];
        std::array<bool, 2> without{}, with{};
        std::array<int64_t, 2> restWith{};
        for (size_t k = 0; k < m_targets.size(); ++k) {
            restWith[k] = rest[k] - u;
            without[k] = alive[k] && Ways(i - 1, rest[k]) > 0;
            with[k] = alive[k] && Ways(i - 1, restWith[k]) > 0;
        }
        if (without[0] || without[1])
            Walk(i - 1, rest, without, sink);
        if (with[0] || with[1]) {
            m_chosen.push_back(i);
            Walk(i - 1, restWith, with, sink);
            m_chosen.pop_back();
        }
    }

    /// Every subset of items 1..i making x, added to `mask`, gathered with its target's sum.
    void Gather(int i, int64_t x, Mask mask, int64_t target, CombinationGathering* gathering) {
        m_p.Tick(&m_ticks, EnginePhase::Listing);
        if (i == 0) {
            gathering->Add(mask, static_cast<int32_t>(target * m_g));
            return;
        }
        if (Ways(i - 1, x) > 0)
            Gather(i - 1, x, mask, target, gathering);
        const int64_t u = m_units[size_t(i)];
        if (Ways(i - 1, x - u) > 0) {
            CombinationGathering::Put(&mask, i);
            Gather(i - 1, x - u, mask, target, gathering);
        }
    }

    const EngineProblem m_p;
    const size_t m_cap;  // the most states remembered
    const int64_t m_g;
    const std::vector<int64_t> m_targets;  // in units of g
    std::vector<int64_t> m_units, m_prefix;
    std::optional<FittingMasses> m_fitting;
    StateTable m_ways;  // C(i, x) by x << 7 | i
    std::vector<int> m_chosen, m_items;
    uint64_t m_ticks = 0;
};

}  // namespace

std::optional<AllFound> SparseAll(const EngineProblem& problem, int64_t deviation,
                                  size_t stateCap) {
    const CommonUnits common = InCommonUnits(problem.weights, problem.n);
    if (common.negative || common.factor == 0)
        return std::nullopt;
    const int64_t g = common.factor;
    if (problem.half - deviation <= 0)
        return std::nullopt;  // the empty subset's sum, or none: the tables answer
    const std::vector<int64_t> targets =
        TargetsInUnits(problem.half, deviation, g, std::numeric_limits<int64_t>::min(),
                       std::numeric_limits<int64_t>::max());
    if (targets.empty())
        return std::nullopt;
    auto method = std::make_unique<SparseDivisions>(problem, g, targets, stateCap);
    const std::optional<uint64_t> solutions = method->Count();
    if (!solutions || *solutions == 0)
        return std::nullopt;
    AllFound found;
    found.deviation = deviation;
    found.count = *solutions;
    found.countOverflows = *solutions >= kCountLimit;
    if (problem.order == WalkOrder::Combination && !CombinationGathering::Gatherable(*solutions)) {
        // Too many to sort in memory (and a file of gigabytes): the ladder finds another listing.
        found.listingElsewhere = true;
        return found;
    }
    found.listingMemory = method->ListingBytes(*solutions);
    found.method = std::move(method);
    return found;
}
