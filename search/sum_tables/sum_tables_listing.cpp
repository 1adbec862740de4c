// Every best division in walk order from tables of reachable sums, where they are too many to
// list one by one from counts.
//
// Idea. The count comes first (sum_counts.cpp); the tables are built only when the file is to
// be written. Binary order: N_0..N_n all kept; a depth-first walk from item n down leaves each
// item out before it takes it (ascending counter values) and enters a branch only where the rest
// is in N_(i-1). Combination order: S_i[k] for every item and size; for each size from 1 up a
// walk from item 1 up takes each item before it leaves it out (lexicographic order), entering a
// branch only where k - 1 items of i+1..n can make the rest.
//
// Invariant. The walk stands only where its rest can still be made, so every branch it enters
// ends in a solution: after the tables, its cost follows the solutions.
//
// Cost. Binary: n + 1 sets of total/64 words. Combination: (n + 1) * n sets, tens of gigabytes
// for more than 44 task-scale items (the listing is then refused for its memory). n steps per
// solution after the sets are built.
//
// Example: masses 1, 2, 3 (half 3, target 3): N_1 = {1}, N_2 = {1, 2, 3}. Leave 3 out (3 is in
//   N_2): 3 is not in N_1, so 2 is taken, rest 1 in N_1: take 1: {1, 2}. Then take 3, rest 0:
//   {3}. Listed {1, 2} (counter 011), then {3} (100).

#include <memory>

#include "search/shared/combination_gathering.h"
#include "search/sum_tables/split_off_listing.h"
#include "search/sum_tables/sum_sets.h"

using namespace sum_sets;

namespace sum_tables {
namespace {

/// N_0 .. N_n, the sums of the non-empty subsets of items 1..i, and a walk over them from item
/// n down that leaves each item out before it takes it: the subsets making the targets in
/// ascending counter values.
class BinaryLayers {
  public:
    BinaryLayers(const EngineProblem& p, const Scale& s) : m_problem(p), m_scale(s) {}

    uint64_t Bytes() const {
        return (static_cast<uint64_t>(m_problem.n) + 1) * m_scale.LayerBytes();
    }

    /// Builds the sets (the first time only) and walks them.
    SearchStatus Emit(const std::vector<int64_t>& targets, SolutionSink& sink) {
        const Scale& s = m_scale;
        if (m_layers.size() == 0) {
            uint64_t needed = 0;
            if (!Allocate(&m_layers, (static_cast<uint64_t>(m_problem.n) + 1) * s.words, 0,
                          m_problem, &needed))
                return SearchStatus::TooLarge;
            for (int i = 1; i <= m_problem.n; ++i) {
                CopyLayer(m_problem, Layer(i), Layer(i - 1), s.words);
                AddItemToReachable(m_problem, Layer(i), s, i);
            }
        }
        m_targets = targets;
        int64_t rest[2] = {0, 0};
        bool alive[2] = {false, false};
        for (size_t k = 0; k < m_targets.size(); ++k) {
            rest[k] = m_targets[k] / m_scale.unit;
            alive[k] = true;
        }
        m_chosen.clear();
        Walk(m_problem.n, rest, alive, Chosen::Nothing, sink);
        return SearchStatus::Done;
    }

  private:
    Word* Layer(int i) { return m_layers.data() + static_cast<uint64_t>(i) * m_scale.words; }

    /// Whether the walk has chosen an item yet: the empty choice of the items still to come
    /// then completes a subset, where before it would leave the empty one, which is not visited.
    enum class Chosen { Nothing, Some };

    /// Can items 1..i make `rest` (the empty choice too when something is chosen already)?
    bool Feasible(int i, int64_t rest, Chosen chosen) {
        return (chosen == Chosen::Some && rest == 0) || Test(Layer(i), m_scale.UnitIndex(rest));
    }

    /// Items i, i-1, .., 1, each left out before it is taken: ascending counter values.
    void Walk(int i, const int64_t* rest, const bool* alive, Chosen chosen, SolutionSink& sink) {
        m_problem.Tick(&m_steps, EnginePhase::Listing);
        if (i == 0) {
            m_items.assign(m_chosen.rbegin(), m_chosen.rend());
            const int k = alive[0] ? 0 : 1;
            sink.Solution(m_items.data(), static_cast<int>(m_items.size()),
                          static_cast<int32_t>(m_targets[static_cast<size_t>(k)]));
            return;
        }
        bool without[2], with[2];
        int64_t restWith[2];
        bool anyWithout = false, anyWith = false;
        for (int k = 0; k < 2; ++k) {
            without[k] = alive[k] && Feasible(i - 1, rest[k], chosen);
            restWith[k] = rest[k] - m_scale.units[static_cast<size_t>(i)];
            with[k] = alive[k] && Feasible(i - 1, restWith[k], Chosen::Some);
            anyWithout = anyWithout || without[k];
            anyWith = anyWith || with[k];
        }
        if (anyWithout)
            Walk(i - 1, rest, without, chosen, sink);
        if (anyWith) {
            m_chosen.push_back(i);
            Walk(i - 1, restWith, with, Chosen::Some, sink);
            m_chosen.pop_back();
        }
    }

    const EngineProblem& m_problem;
    const Scale& m_scale;
    Words m_layers;
    std::vector<int64_t> m_targets;
    std::vector<int> m_chosen, m_items;
    uint64_t m_steps = 0;
};

class BinaryAll : public BestDivisions::Method {
  public:
    BinaryAll(const EngineProblem& p, AllFound* found)
        : m_problem(p), m_scale(p), m_layers(m_problem, m_scale) {
        if (!BestAndCount(p, m_scale, FullSet::Visited, found, &m_targets)) {
            found->status = SearchStatus::TooLarge;
            return;
        }
        found->listingMemory = m_layers.Bytes();
        // A few containers among parcels make every set as wide as the half: the sets over the
        // parcels' sums alone may fit where those do not.
        if (found->listingMemory > p.memoryLimit && !found->countOverflows) {
            uint64_t bytes = 0;
            m_splitOff = split_off::Listing(p, m_targets, found->count, &bytes);
            if (m_splitOff && bytes < found->listingMemory)
                found->listingMemory = bytes;
            else
                m_splitOff.reset();
        }
    }

    SearchStatus Emit(SolutionSink& sink) override {
        return m_splitOff ? m_splitOff->Emit(sink) : m_layers.Emit(m_targets, sink);
    }

  private:
    EngineProblem m_problem;
    Scale m_scale;
    BinaryLayers m_layers;
    std::vector<int64_t> m_targets;
    std::unique_ptr<BestDivisions::Method> m_splitOff;  // where it takes less than m_layers
};

class SuffixLayers {
  public:
    SuffixLayers(const Scale& s, int sizes) : m_s(s), m_sizes(sizes) {}
    uint64_t Bytes(const EngineProblem& p) const {
        return TableLayers(p, TablesFor::Listing) * m_s.LayerBytes();
    }
    bool Allocate(const EngineProblem& p, uint64_t* needed) {
        return ::Allocate(&m_store, TableLayers(p, TablesFor::Listing) * m_s.words, 0, p, needed);
    }
    bool Filled() const { return m_filled; }
    /// Fills the layers from item n down.
    void Fill(const EngineProblem& p) {
        m_filled = true;
        SetBit(At(p.n + 1, 0), -m_s.low);
        for (int i = p.n; i >= 1; --i) {
            const int64_t u = m_s.units[static_cast<size_t>(i)];
            SetBit(At(i, 0), -m_s.low);
            for (int k = 1; k <= m_sizes; ++k) {
                CopyLayer(p, At(i, k), At(i + 1, k), m_s.words);
                OrShifted(p, At(i, k), At(i + 1, k - 1), m_s.words, u);
            }
        }
    }
    const Word* At(int i, int k) const {
        return m_store.data() +
               ((static_cast<uint64_t>(i) - 1) * (static_cast<uint64_t>(m_sizes) + 1) +
                static_cast<uint64_t>(k)) *
                   m_s.words;
    }
    Word* At(int i, int k) {
        return const_cast<Word*>(static_cast<const SuffixLayers*>(this)->At(i, k));
    }

  private:
    const Scale& m_s;
    int m_sizes;
    Words m_store;
    bool m_filled = false;
};

class CombinationAll : public BestDivisions::Method {
  public:
    CombinationAll(const EngineProblem& p, AllFound* found)
        : m_problem(p),
          m_scale(p),
          m_largest(p.LargestSize(Wanted::All)),
          m_layers(m_scale, m_largest) {
        if (!BestAndCount(p, m_scale, p.n == 1 ? FullSet::Visited : FullSet::Skipped, found,
                          &m_targets)) {
            found->status = SearchStatus::TooLarge;
            return;
        }
        found->listingMemory = m_layers.Bytes(p);
        // Tables per size pass the memory long before the binary order's do (n + 1 sets
        // against n + 1 per size): where they would not fit, the binary order's walk finds the
        // divisions and they are handed over sorted, if they take less memory so.
        m_count = found->count;
        const uint64_t gathered =  // below 2^64: the bytes of the divisions saturate at 2^63
            CombinationGathering::BytesBeside(BinaryLayers(m_problem, m_scale).Bytes(),
                                              found->count, p.memoryLimit);
        if (found->listingMemory > p.memoryLimit) {
            // Or from the sets over the lighter masses' sums, the heaviest split off.
            uint64_t splitBytes = 0;
            if (!found->countOverflows)
                m_splitOff = split_off::Listing(p, m_targets, found->count, &splitBytes);
            if (m_splitOff && splitBytes < std::min(gathered, found->listingMemory)) {
                found->listingMemory = splitBytes;
            } else if (gathered < found->listingMemory) {
                m_splitOff.reset();
                m_gather = true;
                m_gatherFits = gathered <= p.memoryLimit;
                found->listingMemory = gathered;
            } else {
                m_splitOff.reset();
            }
        }
    }

    SearchStatus Emit(SolutionSink& sink) override {
        if (m_splitOff)
            return m_splitOff->Emit(sink);
        if (m_gather) {
            if (!m_gatherFits)
                return SearchStatus::TooLarge;
            BinaryLayers layers(m_problem, m_scale);
            return GatherInCombinationOrder(
                m_problem, m_count, m_problem.memoryLimit - layers.Bytes(),
                [&](SolutionSink& gathering) { return layers.Emit(m_targets, gathering); }, sink);
        }
        if (!m_layers.Filled()) {
            uint64_t needed = 0;
            if (!m_layers.Allocate(m_problem, &needed))
                return SearchStatus::TooLarge;
            m_layers.Fill(m_problem);
        }
        for (int size = 1; size <= m_largest; ++size) {
            int64_t rest[2] = {0, 0};
            bool alive[2] = {false, false};
            for (size_t k = 0; k < m_targets.size(); ++k) {
                rest[k] = m_targets[k] / m_scale.unit;
                alive[k] = Test(m_layers.At(1, size), m_scale.UnitIndex(rest[k]));
            }
            m_chosen.clear();
            if (alive[0] || alive[1])
                Walk(1, size, rest, alive, sink);
        }
        return SearchStatus::Done;
    }

  private:
    /// Items i, i+1, .., n, each taken before it is left out: lexicographic order.
    void Walk(int i, int left, const int64_t* rest, const bool* alive, SolutionSink& sink) {
        m_problem.Tick(&m_steps, EnginePhase::Listing);
        if (i > m_problem.n) {
            const int k = alive[0] ? 0 : 1;
            sink.Solution(m_chosen.data(), static_cast<int>(m_chosen.size()),
                          static_cast<int32_t>(m_targets[static_cast<size_t>(k)]));
            return;
        }
        bool with[2] = {false, false}, without[2];
        int64_t restWith[2];
        bool anyWith = false, anyWithout = false;
        for (int k = 0; k < 2; ++k) {
            restWith[k] = rest[k] - m_scale.units[static_cast<size_t>(i)];
            if (left > 0)
                with[k] =
                    alive[k] && Test(m_layers.At(i + 1, left - 1), m_scale.UnitIndex(restWith[k]));
            without[k] = alive[k] && Test(m_layers.At(i + 1, left), m_scale.UnitIndex(rest[k]));
            anyWith = anyWith || with[k];
            anyWithout = anyWithout || without[k];
        }
        if (anyWith) {
            m_chosen.push_back(i);
            Walk(i + 1, left - 1, restWith, with, sink);
            m_chosen.pop_back();
        }
        if (anyWithout)
            Walk(i + 1, left, rest, without, sink);
    }

    EngineProblem m_problem;
    Scale m_scale;
    int m_largest;
    SuffixLayers m_layers;
    std::unique_ptr<BestDivisions::Method> m_splitOff;  // where it takes the least
    bool m_gather = false;                              // list by the binary order's walk, sorted
    bool m_gatherFits = false;                          // within the memory limit
    uint64_t m_count = 0;
    std::vector<int64_t> m_targets;
    std::vector<int> m_chosen;
    uint64_t m_steps = 0;
};

}  // namespace
}  // namespace sum_tables

AllFound SumTablesAll(const EngineProblem& p) {
    AllFound found;
    if (p.order == WalkOrder::Binary)
        found.method = std::make_unique<sum_tables::BinaryAll>(p, &found);
    else
        found.method = std::make_unique<sum_tables::CombinationAll>(p, &found);
    return found;
}

namespace {

/// The sum tables' listing, built only when the listing begins.
class DeferredListing : public BestDivisions::Method {
  public:
    explicit DeferredListing(const EngineProblem& p) : m_p(p) {}
    SearchStatus Emit(SolutionSink& sink) override {
        AllFound tables = SumTablesAll(m_p);
        if (tables.status != SearchStatus::Done)
            return tables.status;
        return tables.method->Emit(sink);
    }

  private:
    const EngineProblem m_p;
};

}  // namespace

std::unique_ptr<BestDivisions::Method> DeferredTablesListing(const EngineProblem& problem) {
    return std::make_unique<DeferredListing>(problem);
}
