#pragma once

// The parts of the K-pile engine behind piles.h: the filler (the decision routine every method
// asks) and its search, and the best balance. Not for the engine's callers: only the K-pile
// files and their white-box tests include it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "search/piles/piles.h"
#include "search/shared/near_steps.h"
#include "search/shared/window_subset.h"

/// How bounds belong to piles: to the pile of the same number, or to the piles ordered by their
/// final masses, heaviest first (any pile may end in any place; the bounds must then not rise
/// from one place to the next).
enum class PileBinding { Numbered, Sorted };

/// The masses piles 0 .. K-1 may end with, inclusive.
struct PileBounds {
    std::vector<int64_t> lower;
    std::vector<int64_t> upper;
};

enum class FillAnswer { Yes, No, Stopped };

/// The decision routine: can the given items be added to piles that already hold `sums` so that
/// every pile ends within its bounds? Answers are exact. Failed questions are remembered (keyed
/// by the items left and the piles' state), so one filler serves many questions about the same
/// weights; the memory stays within kFillerMemory, and as much again for the questions first
/// asked of the heaviest items alone.
class PileFiller {
  public:
    PileFiller(const int32_t* weights, int n, const PilesOptions& options = {});
    ~PileFiller();
    PileFiller(const PileFiller&) = delete;
    PileFiller& operator=(const PileFiller&) = delete;

    /// items: numbers out of 1..n, each once; sums and bounds: one entry per pile (the same
    /// count). On Yes, when given, (*pileOf)[item] receives the pile (0 .. K-1) of each of the
    /// items in one completion; the vector must hold n + 1 entries.
    FillAnswer CanFill(const std::vector<int>& items, const std::vector<int64_t>& sums,
                       const PileBounds& bounds, PileBinding binding,
                       std::vector<int>* pileOf = nullptr);

    class Search;
    Search& Inner() { return *m_search; }

  private:
    std::unique_ptr<Search> m_search;
};

/// The memory a filler's record of failed questions may take.
constexpr uint64_t kFillerMemory = uint64_t{64} << 20;

/// Thrown where a K-pile search sees the stop flag raised; the entry points turn it into
/// PilesStatus::Stopped.
struct PilesStopped {};

/// A loop looks at the stop flag once per this many steps; no step takes more than a
/// microsecond or so (the largest is a memo key of a few dozen words).
constexpr uint64_t kPilesStopStride = uint64_t{1} << 12;

class PileFiller::Search {
  public:
    Search(const int32_t* weights, int n, const PilesOptions& options);

    /// PileFiller::CanFill, throwing PilesStopped.
    bool Fill(const std::vector<int>& items, const std::vector<int64_t>& sums,
              const PileBounds& bounds, PileBinding binding, std::vector<int>* pileOf);

    /// Hands `each` every division of the items into empty piles whose masses, heaviest first,
    /// are exactly `exact` (lower = upper), each grouping once, as piles 0 .. K-1 by item
    /// ([0] unused). False, having handed over up to `cap`, when there are more than `cap` or
    /// the search would take more than about `steps` steps.
    bool Collect(const std::vector<int>& items, const PileBounds& exact, uint64_t cap,
                 uint64_t steps, const std::function<void(const std::vector<int>&)>& each);

    /// The phase the stop flag's watch is told; its share is unknown until SetShare.
    void SetPhase(PilesPhase phase) {
        m_phase = phase;
        m_shareDone = 0;
        m_shareTotal = 0;
    }
    /// How far the phase has come, for the progress callback.
    void SetShare(uint64_t done, uint64_t total) {
        m_shareDone = done;
        m_shareTotal = total;
    }
    /// Counts `steps` of work and looks at the stop flag once per kPilesStopStride of them
    /// (and at the first).
    void Tick(uint64_t steps = 1) {
        m_steps += steps;
        if (m_steps >= m_nextLook) {
            m_nextLook = m_steps + kPilesStopStride;
            CheckStop();
        }
    }
    void CheckStop() const;
    /// The steps counted so far.
    uint64_t Steps() const { return m_steps; }
    int64_t Weight(int item) const { return m_weights[static_cast<size_t>(item)]; }
    /// The masses' greatest common factor: every pile's sum is a multiple of it (0: all zero).
    int64_t Factor() const { return m_factor; }
    int Items() const { return m_n; }
    /// The lines the masses' sums lie on (regular steps from the least mass) or near (near
    /// regular steps); nothing where they lie on none beyond their common factor, or are alike.
    std::optional<NearSteps> StepsModel() const;
    PilesMethod Method() const { return m_method; }
    /// Lists a count of subsets sorts its totals into, kept across the counts of one search:
    /// they hold millions of entries, whose memory would otherwise be taken and zeroed afresh
    /// for each of its thousands of counts.
    std::vector<int64_t>& CountList(size_t which) { return m_countLists[which]; }

  private:
    /// One pile still open at some depth: what it holds, where it must end, its caller's number.
    struct Pile {
        int64_t sum;
        int64_t lower;
        int64_t upper;
        int label;
    };
    /// The state at one depth: items left (heaviest first) and the piles not yet completed. With
    /// Sorted bounds a pile's own lower/upper are unused and `slots` holds the bounds of the
    /// places left, heaviest place first.
    /// A subset of one half of a level's items: its total and its positions, bit j for the
    /// half's j-th item.
    struct Subset {
        int64_t sum;
        uint64_t mask;
    };
    struct Level {
        std::vector<int> items;
        int64_t rest = 0;  // the items' total
        std::vector<Pile> piles;
        std::vector<Pile> slots;
        std::vector<char> taken;      // the subset being chosen for a pile, by position in items
        std::vector<int64_t> suffix;  // suffix[i]: total of items[i..]
        // Where the walk over a content's items hands the rest to the halves, and the pile
        // they are made for (Meet's `only`).
        size_t tail = 0;
        size_t only = 0;
        // The content takes between boundLeast and boundMost of items[0, bound) (0: no bound).
        size_t bound = 0;
        size_t boundLeast = 0;
        size_t boundMost = 0;
        // The halves' subset totals for the meet in the middle, ascending, made once a level for
        // each start and cap: items[halvesStart, split) and items[split, count).
        bool halvesMade = false;
        size_t halvesStart = 1;  // the halves are of items[halvesStart..)
        int64_t halvesCap = 0;   // holding the subsets up to this total
        size_t split = 0;
        std::vector<Subset> heavier;
        std::vector<Subset> lighter;
    };
    struct KeyHash {
        size_t operator()(const std::vector<int64_t>& key) const;
    };

    /// Whether a pile's content is chosen with the heaviest item left in it, or freely.
    enum class Anchor { Heaviest, Free };

    /// Whether the heaviest items that outweigh all the rest can be divided so that each pile
    /// ends within its bounds once the rest is poured in as a fluid: false only where no
    /// division of all the items fits.
    bool ContainersCanFit(const std::vector<int>& items, const std::vector<int64_t>& sums,
                          const PileBounds& bounds, PileBinding binding);
    /// Whether the items can be counted out to the piles: the piles that take the most items
    /// take at least the lightest ones, and must have room for them; those that take the
    /// fewest at most the heaviest ones, which must meet their needs.
    bool CountsFit(const Level& level);
    /// Where the masses lie on a lattice (each the first plus a multiple of m_step), or near one
    /// (m_near): whether each pile can be given a number of the items whose total, on its line,
    /// lands within its bounds, the numbers adding up to the items and the totals' least and
    /// greatest sums bracketing their mass.
    bool StepsFit(const Level& level);
    /// The content of one pile: for each number c of items, the least and greatest totals that c
    /// of them could make and its place allows, on c's lattice line (lower > upper: none).
    void PileLines(const Level& level, int64_t sum, const Pile* places, size_t count);
    bool Solve(size_t depth);
    /// Whether a walk's steps are spent: a two piles' walk then hands over to its bits, and a
    /// gathering ends as if it had found too many; each walk returns true so that every level
    /// unwinds at once.
    bool GivesUp();
    bool Plausible(Level& level);
    bool Alike(const Pile& a, const Pile& b) const;
    /// The pile to fill first when the piles differ (the least room), or the pile count when
    /// they are all alike and the heaviest item's pile is chosen instead.
    size_t Tightest(const Level& level) const;
    bool Choose(size_t depth, size_t pile, size_t slot, Anchor anchor);
    bool Enumerate(size_t depth, size_t pos, int64_t sum, int64_t low, int64_t high, size_t took);
    /// How many of the heaviest items the chosen pile's content, of a total in [low, high], can
    /// take: at most those whose lightest fit its top, at least those whose heaviest with every
    /// lighter item reach its bottom, and at least enough that the rest, shared by the other
    /// piles, fit the largest room among them (`mostRoom`) and leave the others what they need
    /// (`leastNeedOfTheRest`: all the others but the neediest). False where no count fits;
    /// otherwise the narrowest such range goes to the level's bound.
    bool BoundCounts(Level& level, int64_t low, int64_t high, int64_t mostRoom,
                     int64_t leastNeedOfTheRest);
    bool Descend(size_t depth);
    /// Two piles left: whether some of items[first..) with the `anchored` make the content a
    /// total in [low, high], the rest going to the other. Walked first for as many steps as one
    /// bit per total would take, then looked up in those bits, where they can be afforded.
    bool TwoPiles(size_t depth, size_t first, int64_t anchored, size_t only, int64_t low,
                  int64_t high);
    /// The content of the chosen pile from items[start..), `anchored` already in it.
    bool Content(size_t depth, size_t start, int64_t anchored, size_t only, int64_t low,
                 int64_t high);
    /// Meets the halves of items[start..) for one pile (`only`) or for any (the pile count), with
    /// `anchored` already in the content.
    bool Meet(size_t depth, size_t start, size_t only, int64_t anchored, int64_t low, int64_t high);
    void MakeHalf(const Level& level, size_t from, size_t to, int64_t cap,
                  std::vector<Subset>* out);
    bool Matches(const Level& level);
    void MakeKey(const Level& level);
    void Remember();

    std::vector<int64_t> m_weights;  // [0..n], [0] unused
    int64_t m_factor = 0;
    /// The masses' greatest common distance from the first, 0 where all are alike; -1 where it
    /// is the common factor (no lattice beyond it).
    int64_t m_step = -1;
    /// Where there is no lattice: masses near regular steps, whose sums lie near lines.
    std::optional<NearSteps> m_near;
    int m_n = 0;
    const StopFlag* m_stop = nullptr;
    std::function<void(PilesPhase)> m_watch;
    std::function<void(PilesPhase, uint64_t, uint64_t)> m_progress;
    PilesPhase m_phase = PilesPhase::Balance;
    uint64_t m_shareDone = 0;
    uint64_t m_shareTotal = 0;
    PilesMethod m_method = PilesMethod::Automatic;
    uint64_t m_steps = 0;
    uint64_t m_nextLook = 0;
    PileBinding m_binding = PileBinding::Numbered;
    std::vector<Level> m_levels;
    // the current pairing of a pile and a place at each depth
    std::vector<size_t> m_pileAt;
    std::vector<size_t> m_slotAt;
    std::vector<int>* m_witness = nullptr;
    // While collecting: where to, how many at most and so far, the division being built.
    const std::function<void(const std::vector<int>&)>* m_collect = nullptr;
    uint64_t m_collectCap = 0;
    uint64_t m_collected = 0;
    uint64_t m_collectUntil = 0;  // the step past which the gathering gives up
    std::vector<int> m_current;
    std::vector<int64_t> m_key;
    std::array<std::vector<int64_t>, 3> m_countLists;
    std::vector<int64_t> m_scratch;
    std::vector<int64_t> m_rooms;
    std::vector<int64_t> m_countRooms;  // CountsFit's own, as Choose's are kept across it
    std::vector<int64_t> m_countNeeds;
    // StepsFit's: the totals of the c lightest and heaviest items, a pile's lines, and the
    // least and greatest sums over the piles so far by the number of items they take
    std::vector<int64_t> m_lightest;
    std::vector<int64_t> m_heaviest;
    std::vector<int64_t> m_lineLow;
    std::vector<int64_t> m_lineHigh;
    std::vector<int64_t> m_reachLow;
    std::vector<int64_t> m_reachHigh;
    std::vector<int64_t> m_nextLow;
    std::vector<int64_t> m_nextHigh;
    std::vector<std::pair<int64_t, int64_t>> m_pairs;
    std::vector<Subset> m_merged;
    WindowSubset m_window;
    uint64_t m_walkUntil = 0;  // the step past which a two piles' walk gives up (0: none)
    bool m_walkGaveUp = false;
    std::vector<int64_t> m_windowMasses;
    std::vector<size_t> m_windowChosen;
    std::vector<int64_t> m_prefix;  // BoundCounts': the items' totals from the heaviest
    std::unordered_set<std::vector<int64_t>, KeyHash> m_failed;
    // the search over the heaviest items alone, and whether this search is one
    std::unique_ptr<Search> m_relaxed;
    bool m_relaxation = false;
    uint64_t m_failedBytes = 0;
};

/// The best balance of the items over `piles` piles (none negative), learned key by key; also
/// one division at it, (*pileOf)[1..n] in 0 .. piles-1. Throws PilesStopped.
PileBalance LearnBestBalance(PileFiller::Search& filler, int piles, std::vector<int>* pileOf);

/// The heaviest-first masses of the division pileOf[1..n] (piles numbered 0 .. piles-1).
PileBalance BalanceOf(const PileFiller::Search& filler, int piles, const std::vector<int>& pileOf);
