#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "search/problem.h"
#include "search/solution_sink.h"

/// Best divisions met in any order, gathered as bit masks and handed over in the combination
/// walk's order: sizes ascending, then the item sequences lexicographically. The full set,
/// which that walk never visits, is left out. 16 bytes and a sum per division (24 in all),
/// twice over while they are sorted.
class CombinationGathering : public SolutionSink {
  public:
    using Mask = std::array<uint64_t, 2>;  // items 1..100 as bits 0..99

    /// The most divisions the remembered recursion gathers to sort (its states take memory too).
    static constexpr uint64_t kGatherCap = uint64_t{1} << 22;
    static bool Gatherable(uint64_t count) { return count <= kGatherCap; }
    /// The bytes `count` gathered divisions take with the second array their sort merges
    /// through, saturating at kCountLimit.
    static uint64_t Bytes(uint64_t count) {
        constexpr uint64_t kEach = 2 * sizeof(std::pair<Mask, int32_t>);
        return count >= kCountLimit / kEach ? kCountLimit : count * kEach;
    }

    /// The most walks a listing takes turns in to gather its divisions where they do not all
    /// fit at once (one more counts them first).
    static constexpr uint64_t kMostTurns = 16;
    /// The bytes a listing takes that holds `held` bytes of its own and gathers `count`
    /// divisions beside them: all at once where they fit within `limit`, else as many as fit,
    /// in turns (where a sixteenth of them does).
    static uint64_t BytesBeside(uint64_t held, uint64_t count, uint64_t limit) {
        const uint64_t all = Bytes(count);
        const uint64_t room = held < limit ? limit - held : 0;
        return held + (room >= all / kMostTurns ? std::min(all, room) : all);
    }

    /// Divisions are gathered by groups, which follow one another in combination order: those
    /// of one size and first item, group size * (n + 1) + first item.
    static size_t Group(const EngineProblem& p, const int* items, int count) {
        return static_cast<size_t>(count) * (static_cast<size_t>(p.n) + 1) +
               static_cast<size_t>(items[0]);
    }
    static size_t Groups(const EngineProblem& p) {
        return (static_cast<size_t>(p.n) + 1) * (static_cast<size_t>(p.n) + 1);
    }

    /// Gathers every division, or those of groups from..to-1 alone.
    explicit CombinationGathering(const EngineProblem& p, size_t from = 0,
                                  size_t to = std::numeric_limits<size_t>::max())
        : m_p(p), m_from(from), m_to(to) {}

    static bool Has(const Mask& mask, int i) {
        return (mask[static_cast<size_t>(i - 1) / 64] >> (static_cast<size_t>(i - 1) % 64) & 1u) !=
               0;
    }
    static void Put(Mask* mask, int i) {
        (*mask)[static_cast<size_t>(i - 1) / 64] |= uint64_t{1}
                                                    << (static_cast<size_t>(i - 1) % 64);
    }

    /// A division by its mask and its first pile's sum; not the empty subset nor the full set.
    void Add(const Mask& mask, int32_t firstPileSum) {
        if ((mask[0] == 0 && mask[1] == 0) || Full(mask))
            return;
        m_gathered.emplace_back(mask, firstPileSum);
    }

    void Solution(const int* items, int count, int32_t firstPileSum) override {
        if (count == 0 || count == m_p.n)
            return;  // the empty subset and the full set
        const size_t group = Group(m_p, items, count);
        if (group < m_from || group >= m_to)
            return;
        Mask mask{};
        for (int k = 0; k < count; ++k)
            Put(&mask, items[k]);
        Add(mask, firstPileSum);
    }

    /// Hands every division gathered to `sink` in combination order.
    void EmitSorted(SolutionSink& sink) {
        Sort();
        std::vector<int> items;
        for (const auto& [mask, sum] : m_gathered) {
            m_p.Tick(&m_ticks, EnginePhase::Listing);
            items.clear();
            for (int i = 1; i <= m_p.n; ++i)
                if (Has(mask, i))
                    items.push_back(i);
            sink.Solution(items.data(), static_cast<int>(items.size()), sum);
        }
    }

  private:
    using Gathered = std::pair<Mask, int32_t>;

    /// Sorts the divisions in combination order, looking at the stop flag as it goes: blocks
    /// sorted on their own, then merged pairwise through a second array (tens of millions of
    /// divisions take seconds to sort, far longer than a stop may wait).
    void Sort() {
        constexpr size_t kBlock = size_t{1} << 14;
        const size_t count = m_gathered.size();
        for (size_t from = 0; from < count; from += kBlock) {
            m_p.CheckStop(EnginePhase::Listing);
            std::sort(m_gathered.begin() + static_cast<ptrdiff_t>(from),
                      m_gathered.begin() + static_cast<ptrdiff_t>(std::min(count, from + kBlock)),
                      CombinationBefore);
        }
        if (count <= kBlock)
            return;
        std::vector<Gathered> merged(count);
        for (size_t width = kBlock; width < count; width *= 2) {
            for (size_t low = 0; low < count; low += 2 * width) {
                const size_t middle = std::min(count, low + width);
                const size_t high = std::min(count, low + 2 * width);
                size_t a = low, b = middle, to = low;
                while (a < middle || b < high) {
                    m_p.Tick(&m_ticks, EnginePhase::Listing);
                    const bool fromB =
                        a == middle ||
                        (b < high && CombinationBefore(m_gathered[b], m_gathered[a]));
                    merged[to++] = fromB ? m_gathered[b++] : m_gathered[a++];
                }
            }
            m_gathered.swap(merged);
        }
    }

    bool Full(const Mask& mask) const {
        for (int i = 1; i <= m_p.n; ++i)
            if (!Has(mask, i))
                return false;
        return true;
    }

    /// Sizes ascending, then the item sequences in lexicographic order.
    static bool CombinationBefore(const Gathered& a, const Gathered& b) {
        const int sa = __builtin_popcountll(a.first[0]) + __builtin_popcountll(a.first[1]);
        const int sb = __builtin_popcountll(b.first[0]) + __builtin_popcountll(b.first[1]);
        if (sa != sb)
            return sa < sb;
        // The first item where they differ: the one that has it comes first.
        for (size_t w = 0; w < 2; ++w)
            if (a.first[w] != b.first[w]) {
                const uint64_t differ = a.first[w] ^ b.first[w];
                const uint64_t lowest = differ & (~differ + 1);
                return (a.first[w] & lowest) != 0;
            }
        return false;
    }

    const EngineProblem& m_p;
    size_t m_from, m_to;
    std::vector<Gathered> m_gathered;
    uint64_t m_ticks = 0;
};

/// Counts the divisions a walk meets by CombinationGathering's groups.
class GroupCounts : public SolutionSink {
  public:
    explicit GroupCounts(const EngineProblem& p)
        : m_p(p), m_counts(CombinationGathering::Groups(p), 0) {}
    void Solution(const int* items, int count, int32_t) override {
        if (count > 0 && count < m_p.n)
            ++m_counts[CombinationGathering::Group(m_p, items, count)];
    }
    const std::vector<uint64_t>& Counts() const { return m_counts; }

  private:
    const EngineProblem& m_p;
    std::vector<uint64_t> m_counts;
};

/// Hands the divisions `walk` meets (each once, in any order; walk(sink) returns a status) to
/// `sink` in combination order, gathering at most `budget` bytes of them at a time: where they
/// do not all fit, a first walk counts them by group and each further walk gathers the next run
/// of groups that fits. TooLarge, before any division is handed over, where one group alone
/// passes the budget.
template <typename Walk>
SearchStatus GatherInCombinationOrder(const EngineProblem& p, uint64_t count, uint64_t budget,
                                      Walk&& walk, SolutionSink& sink) {
    if (CombinationGathering::Bytes(count) <= budget) {
        CombinationGathering gathering(p);
        const SearchStatus status = walk(gathering);
        if (status == SearchStatus::Done)
            gathering.EmitSorted(sink);
        return status;
    }
    GroupCounts groups(p);
    SearchStatus status = walk(groups);
    if (status != SearchStatus::Done)
        return status;
    const std::vector<uint64_t>& counts = groups.Counts();
    for (const uint64_t inGroup : counts)
        if (CombinationGathering::Bytes(inGroup) > budget)
            return SearchStatus::TooLarge;
    for (size_t from = 0; from < counts.size();) {
        size_t to = from;
        uint64_t taken = 0;
        while (to < counts.size() && CombinationGathering::Bytes(taken + counts[to]) <= budget)
            taken += counts[to++];
        if (taken > 0) {
            CombinationGathering gathering(p, from, to);
            status = walk(gathering);
            if (status != SearchStatus::Done)
                return status;
            gathering.EmitSorted(sink);
        }
        from = to;
    }
    return SearchStatus::Done;
}
