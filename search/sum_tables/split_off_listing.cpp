// Every best division listed with the heaviest masses split off: a few containers among many
// parcels, whose tables over every sum would pass the memory limit.
//
// Idea. The binary walk's listing stands at item i with a rest to make from items 1..i and asks
// whether items 1..i-1 can make it, with item i or without. Tables over every sum answer that
// (N_0..N_n, sum_tables_listing.cpp), but their sums reach the half of the total: a few
// containers among parcels make each set as wide as the half. Here the h heaviest masses (at
// most 12) are split off: a choice C of them (one of 2^h) can be part of a division making the
// target t only when the lighter masses can make t - sum(C), that is when t - W <= sum(C) <= t
// (W the lighter masses' total); the choices that can are listed per target, ascending by sum.
// The lighter masses' sums are kept per prefix (L_j: the sums of the first j of them in item
// order), each up to the largest target at most, so the sets are as wide as the parcels' total,
// not the half's. Items 1..k make x exactly when some choice C whose heavy items agree with the
// walk's decisions so far leaves the lighter ones among items 1..k their part:
//   x = t - taken, and the lighter part is t - sum(C) - (lighter masses taken), in L_j(k),
// where j(k) counts the lighter items among 1..k. The walk leaves each item out before it takes
// it (ascending counter values); at a heavy item it keeps the choices that leave it out, then
// those that take it. The first 16 items are not walked: their subsets, sorted by sum and then
// by counter value, are looked up by the rest (most of the walk's steps would lie among them).
// The combination order gathers the walk's divisions and sorts them.
//
// Invariant. The walk enters a branch only where one of its choices' lighter parts lies in the
// set of the lighter items still undecided, so every branch ends in a division: after the sets
// are built, the cost follows the divisions. Every target is above 0, so the empty subset, which
// the walk never visits, makes none.
//
// Cost. The sets: the sum over the lighter items of their prefix sums (capped at the largest
// target) in bits; even with nothing split off that is some 3/8 of the n + 1 sets over every sum
// up to the whole total. h is the fewest whose sets come within twice the least, with at most 64
// choices a target. Built once, one shift and OR per lighter item. Per step of the walk, a
// binary search over a target's choices and one bit per choice in the window its lighter part can
// take (a few). The combination order: 24 bytes per division gathered, twice that while they
// are sorted.
//
// Example: masses 3, 9, 4, 6, 2 (total 24, target 12), item 2 split off; the lighter items
// 1, 3, 4, 5 make L_0 = {0}, L_1 = {0, 3}, L_2 = {0, 3, 4, 7}, L_3 = {0, 3, 4, 6, 7, 9, 10}
// (capped at 12), W = 15; choices {} (sum 0) and {2} (sum 9), both within [12 - 15, 12].
//   Item 5 left out: {} needs 12 in L_3 (no), {2} needs 3 (yes): enter. Items 4, 3 left out
//   likewise ({2} needs 3 in L_2, L_1). Item 2 left out: only {} remains, 12 not in L_1; taken:
//   {2} needs 3 in L_1: enter; item 1 taken, 0 in L_0: {1, 2} (counter 00011).
//   Back at item 5, taken: {} needs 12 - 2 = 10 in L_3: yes; ... {3, 4, 5} (counter 11100).

#include "search/sum_tables/split_off_listing.h"

#include <algorithm>
#include <numeric>

#include "search/shared/combination_gathering.h"
#include "search/shared/common_units.h"
#include "search/sum_tables/heavy_split.h"
#include "search/sum_tables/sum_sets.h"

namespace split_off {
namespace {

using sum_sets::Word;

/// The first items, whose subsets the walk looks up by sum instead of walking them (2^16 sums
/// and masks, 1 MB, fewer under a small memory limit): most of its steps would lie among them.
constexpr int kBottomItems = 16;
/// The most choices a target may keep: each step of the walk may try those its window holds
/// (masses of one scale would keep most of 4096, and a step would test thousands of bits).
constexpr size_t kMostChoices = 64;

/// A choice of the heavy masses: their sum and which of them (bit r: the heavy item of rank r).
using Choice = sum_sets::HeavyChoice;

/// Which items are split off, and where each set of the lighter masses' sums lies: the plan
/// both the forecast and the allocation read.
struct Plan {
    std::vector<int64_t> units;    // [1..n], in the masses' common factor
    std::vector<int> heavyRank;    // [i]: rank among the heavy items, or -1 for a lighter one
    std::vector<int> layerOf;      // [k]: how many lighter items are among items 1..k
    std::vector<int64_t> cap;      // [j]: the largest sum set L_j keeps
    std::vector<uint64_t> offset;  // [j]: the word where L_j begins; [lighter]: the words in all
    std::vector<int64_t> heavy;    // the heavy masses by rank
    int64_t lighterTotal = 0;

    int bottom = 0;                            // the first items, whose subsets the walk looks up
    std::vector<std::vector<Choice>> choices;  // [target]: ChoicesFor it

    /// The sets, and the first items' subsets.
    uint64_t Bytes() const {
        return offset.back() * sizeof(Word) + (uint64_t{1} << bottom) * sizeof(int64_t) * 2;
    }

    /// The choices of the heavy masses whose sum leaves the lighter ones a part of `target`
    /// they can make, ascending by sum.
    std::vector<Choice> ChoicesFor(int64_t target) const {
        std::vector<Choice> choices = sum_sets::ChoicesLeaving(heavy, lighterTotal, target);
        std::sort(choices.begin(), choices.end(),
                  [](const Choice& a, const Choice& b) { return a.sum < b.sum; });
        return choices;
    }
};

/// The plan with the `heavyCount` heaviest masses split off (ties: the earlier item).
Plan PlanFor(const std::vector<int64_t>& units, int n, int heavyCount, int64_t mostTarget) {
    Plan plan;
    plan.units = units;
    std::vector<int> byMass(static_cast<size_t>(n));
    std::iota(byMass.begin(), byMass.end(), 1);
    std::stable_sort(byMass.begin(), byMass.end(), [&units](int a, int b) {
        return units[static_cast<size_t>(a)] > units[static_cast<size_t>(b)];
    });
    plan.heavyRank.assign(static_cast<size_t>(n) + 1, -1);
    for (int r = 0; r < heavyCount; ++r) {
        plan.heavyRank[static_cast<size_t>(byMass[static_cast<size_t>(r)])] = r;
        plan.heavy.push_back(units[static_cast<size_t>(byMass[static_cast<size_t>(r)])]);
    }
    plan.layerOf.assign(static_cast<size_t>(n) + 1, 0);
    plan.cap.push_back(0);
    plan.offset.push_back(0);
    for (int i = 1; i <= n; ++i) {
        const bool lighter = plan.heavyRank[static_cast<size_t>(i)] < 0;
        plan.layerOf[static_cast<size_t>(i)] =
            plan.layerOf[static_cast<size_t>(i) - 1] + (lighter ? 1 : 0);
        if (!lighter)
            continue;
        plan.lighterTotal += units[static_cast<size_t>(i)];
        plan.offset.push_back(plan.offset.back() + static_cast<uint64_t>(plan.cap.back()) / 64 + 1);
        plan.cap.push_back(std::min(plan.lighterTotal, mostTarget));
    }
    plan.offset.push_back(plan.offset.back() + static_cast<uint64_t>(plan.cap.back()) / 64 + 1);
    return plan;
}

class BinaryWalk {
  public:
    /// targets in units of the common factor, `factor` weight units each.
    BinaryWalk(const EngineProblem& p, Plan plan, std::vector<int64_t> targets, int64_t factor)
        : m_problem(p), m_plan(std::move(plan)), m_targets(std::move(targets)), m_factor(factor) {
        m_levels.resize(m_plan.heavy.size() + 1);
        m_levels[0] = std::move(m_plan.choices);
        for (size_t level = 1; level < m_levels.size(); ++level)
            m_levels[level].resize(m_targets.size());
    }

    uint64_t Bytes() const { return m_plan.Bytes(); }

    /// Builds the sets (the first time only) and walks them.
    SearchStatus Emit(SolutionSink& sink) {
        if (m_sets.size() == 0) {
            uint64_t needed = 0;
            if (!sum_sets::Allocate(&m_sets, m_plan.offset.back(), 0, m_problem, &needed))
                return SearchStatus::TooLarge;
            Build();
            BuildBottom();
        }
        m_chosen.clear();
        m_heavyTaken = 0;
        Walk(m_problem.n, 0, 0, sink);
        return SearchStatus::Done;
    }

  private:
    /// L_0 = {0}; L_j is L_(j-1) and L_(j-1) shifted by the j-th lighter mass, up to its cap.
    void Build() {
        Word* sets = m_sets.data();
        sets[0] = 1;
        int j = 0;
        for (int i = 1; i <= m_problem.n; ++i) {
            if (m_plan.heavyRank[static_cast<size_t>(i)] >= 0)
                continue;
            ++j;
            Word* set = sets + m_plan.offset[static_cast<size_t>(j)];
            const uint64_t words =
                m_plan.offset[static_cast<size_t>(j) + 1] - m_plan.offset[static_cast<size_t>(j)];
            const uint64_t before =
                m_plan.offset[static_cast<size_t>(j)] - m_plan.offset[static_cast<size_t>(j) - 1];
            sum_sets::CopyLayer(m_problem, set, sets + m_plan.offset[static_cast<size_t>(j) - 1],
                                before);
            sum_sets::OrShifted(m_problem, set, set, words, m_plan.units[static_cast<size_t>(i)]);
        }
    }

    /// Whether some choice leaves the lighter items among items 1..k the part they can make,
    /// `lighterTaken` of the lighter masses already taken.
    bool Reaches(int k, int64_t target, const std::vector<Choice>& choices,
                 int64_t lighterTaken) const {
        const int j = m_plan.layerOf[static_cast<size_t>(k)];
        const Word* set = m_sets.data() + m_plan.offset[static_cast<size_t>(j)];
        const int64_t most = target - lighterTaken;  // the part is at least 0
        const int64_t least = most - m_plan.cap[static_cast<size_t>(j)];
        auto it = std::lower_bound(choices.begin(), choices.end(), least,
                                   [](const Choice& c, int64_t sum) { return c.sum < sum; });
        for (; it != choices.end() && it->sum <= most; ++it)
            if (sum_sets::Test(set, most - it->sum))
                return true;
        return false;
    }

    /// Items i, i-1, .., m_bottom + 1, each left out before it is taken, then the first items'
    /// subsets that complete a division: ascending counter values. `level`: how many heavy items
    /// are decided, whose choices m_levels[level] holds.
    void Walk(int i, size_t level, int64_t lighterTaken, SolutionSink& sink) {
        m_problem.Tick(&m_steps, EnginePhase::Listing);
        const size_t targets = m_targets.size();
        if (i == m_bottom) {  // 1 at least, as n is
            EmitBottom(lighterTaken + m_heavyTaken, sink);
            return;
        }
        const int rank = m_plan.heavyRank[static_cast<size_t>(i)];
        if (rank < 0) {
            // The walk stands where its rest can be made: with the item, or else without it.
            const int64_t u = m_plan.units[static_cast<size_t>(i)];
            const bool without = AnyReaches(i - 1, level, lighterTaken);
            if (without)
                Walk(i - 1, level, lighterTaken, sink);
            if (!without || AnyReaches(i - 1, level, lighterTaken + u)) {
                m_chosen.push_back(i);
                Walk(i - 1, level, lighterTaken + u, sink);
                m_chosen.pop_back();
            }
            return;
        }
        bool entered = false;
        for (const bool take : {false, true}) {
            for (size_t t = 0; t < targets; ++t) {
                std::vector<Choice>& kept = m_levels[level + 1][t];
                kept.clear();
                for (const Choice& c : m_levels[level][t])
                    if (((c.mask >> rank & 1u) != 0) == take)
                        kept.push_back(c);
            }
            if ((entered || take == false) && !AnyReaches(i - 1, level + 1, lighterTaken))
                continue;
            entered = true;
            const int64_t u = take ? m_plan.units[static_cast<size_t>(i)] : 0;
            if (take)
                m_chosen.push_back(i);
            m_heavyTaken += u;
            Walk(i - 1, level + 1, lighterTaken, sink);
            m_heavyTaken -= u;
            if (take)
                m_chosen.pop_back();
        }
    }

    /// The first items (at most kBottomItems): every subset's sum and mask (item j as bit
    /// j - 1), by sum and then mask, which is counter order within one sum.
    void BuildBottom() {
        m_bottom = m_plan.bottom;
        m_bottomSubsets.assign(1, Subset{});
        for (int j = 1; j <= m_bottom; ++j) {
            const size_t before = m_bottomSubsets.size();
            for (size_t s = 0; s < before; ++s)
                m_bottomSubsets.push_back(
                    Subset{m_bottomSubsets[s].sum + m_plan.units[static_cast<size_t>(j)],
                           m_bottomSubsets[s].mask | uint32_t{1} << (j - 1)});
        }
        std::sort(m_bottomSubsets.begin(), m_bottomSubsets.end(),
                  [](const Subset& a, const Subset& b) {
                      return a.sum != b.sum ? a.sum < b.sum : a.mask < b.mask;
                  });
    }

    /// Items 1..m_bottom still to decide: the subsets of those items that make each target's
    /// rest, looked up by sum, in counter order (the two targets' runs merged by mask). Any of
    /// them completes a division; the choices of heavy items only pruned the walk above.
    void EmitBottom(int64_t taken, SolutionSink& sink) {
        using Run =
            std::pair<std::vector<Subset>::const_iterator, std::vector<Subset>::const_iterator>;
        Run runs[2];
        for (size_t t = 0; t < m_targets.size(); ++t)
            runs[t] = std::equal_range(
                m_bottomSubsets.begin(), m_bottomSubsets.end(), Subset{m_targets[t] - taken, 0},
                [](const Subset& a, const Subset& b) { return a.sum < b.sum; });
        const size_t chosen = m_chosen.size();
        for (;;) {
            size_t t = 2;
            for (size_t k = 0; k < m_targets.size(); ++k)
                if (runs[k].first != runs[k].second &&
                    (t == 2 || runs[k].first->mask < runs[t].first->mask))
                    t = k;
            if (t == 2)
                return;
            m_problem.Tick(&m_steps, EnginePhase::Listing);
            const uint32_t mask = (runs[t].first++)->mask;
            m_items.clear();
            for (int j = 1; j <= m_bottom; ++j)
                if ((mask >> (j - 1) & 1u) != 0)
                    m_items.push_back(j);
            for (size_t c = chosen; c-- > 0;)
                m_items.push_back(m_chosen[c]);
            sink.Solution(m_items.data(), static_cast<int>(m_items.size()),
                          static_cast<int32_t>(m_targets[t] * m_factor));
        }
    }

    bool AnyReaches(int k, size_t level, int64_t lighterTaken) const {
        for (size_t t = 0; t < m_targets.size(); ++t)
            if (Reaches(k, m_targets[t], m_levels[level][t], lighterTaken))
                return true;
        return false;
    }

    EngineProblem m_problem;
    Plan m_plan;
    std::vector<int64_t> m_targets;
    int64_t m_factor;
    // [level][target]: the choices that agree with the heavy items decided, ascending by sum.
    std::vector<std::vector<std::vector<Choice>>> m_levels;
    sum_sets::Words m_sets;
    std::vector<int> m_chosen, m_items;
    // The first items, none heavy, whose subsets are looked up by sum instead of walked.
    struct Subset {
        int64_t sum = 0;
        uint32_t mask = 0;
    };
    int m_bottom = 0;
    int64_t m_heavyTaken = 0;  // the heavy masses the walk has taken
    std::vector<Subset> m_bottomSubsets;
    uint64_t m_steps = 0;
};

class SplitOffAll : public BestDivisions::Method {
  public:
    SplitOffAll(const EngineProblem& p, std::unique_ptr<BinaryWalk> walk, uint64_t bytes,
                uint64_t count)
        : m_problem(p), m_walk(std::move(walk)), m_bytes(bytes), m_count(count) {}

    SearchStatus Emit(SolutionSink& sink) override {
        if (m_bytes > m_problem.memoryLimit)
            return SearchStatus::TooLarge;
        if (m_problem.order == WalkOrder::Binary)
            return m_walk->Emit(sink);
        return GatherInCombinationOrder(
            m_problem, m_count, m_problem.memoryLimit - m_walk->Bytes(),
            [this](SolutionSink& gathering) { return m_walk->Emit(gathering); }, sink);
    }

  private:
    EngineProblem m_problem;
    std::unique_ptr<BinaryWalk> m_walk;
    uint64_t m_bytes;
    uint64_t m_count;
};

}  // namespace

std::unique_ptr<BestDivisions::Method> Listing(const EngineProblem& p,
                                               const std::vector<int64_t>& targets, uint64_t count,
                                               uint64_t* bytes) {
    *bytes = 0;
    const CommonUnits common = InCommonUnits(p.weights, p.n);
    if (common.negative || common.factor == 0 || targets.empty())
        return nullptr;
    std::vector<int64_t> inUnits;
    for (const int64_t target : targets) {
        if (target <= 0)
            return nullptr;
        if (target % common.factor == 0)
            inUnits.push_back(target / common.factor);
    }
    if (inUnits.empty())
        return nullptr;
    const int64_t mostTarget = *std::max_element(inUnits.begin(), inUnits.end());
    // The fewest of the heaviest masses that make the sets within twice the least they can be,
    // and fit: each one split off doubles the choices a step may try, and past the containers
    // each saves little (six containers among 44 parcels: a ninth of the memory with none
    // split off; the six heaviest parcels besides save a third more, for 16 times the choices).
    // The first items' subsets take a 64th of the memory limit at most.
    int bottom = std::min(kBottomItems, p.n);
    while (bottom > 1 && (uint64_t{1} << bottom) * 16 > p.memoryLimit / 64)
        --bottom;
    std::vector<Plan> plans;
    for (int h = 0; h <= std::min(sum_sets::kMostSplitOff, p.n); ++h) {
        Plan plan = PlanFor(common.units, p.n, h, mostTarget);
        plan.bottom = bottom;
        size_t most = 0;
        for (const int64_t target : inUnits) {
            plan.choices.push_back(plan.ChoicesFor(target));
            most = std::max(most, plan.choices.back().size());
        }
        if (most > kMostChoices)
            break;
        plans.push_back(std::move(plan));
    }
    const auto bytesOf = [&](const Plan& plan) {
        const uint64_t sets = plan.Bytes();
        return p.order == WalkOrder::Combination
                   ? CombinationGathering::BytesBeside(sets, count, p.memoryLimit)
                   : sets;
    };
    size_t chosen = 0;
    for (size_t h = 1; h < plans.size(); ++h)
        if (plans[h].offset.back() < plans[chosen].offset.back())
            chosen = h;
    for (size_t h = 0; h < plans.size(); ++h)
        if (plans[h].offset.back() <= 2 * plans[chosen].offset.back() &&
            bytesOf(plans[h]) <= p.memoryLimit) {
            chosen = h;
            break;
        }
    Plan best = std::move(plans[chosen]);
    *bytes = bytesOf(best);
    auto walk = std::make_unique<BinaryWalk>(p, std::move(best), std::move(inUnits), common.factor);
    return std::make_unique<SplitOffAll>(p, std::move(walk), *bytes, count);
}

}  // namespace split_off
