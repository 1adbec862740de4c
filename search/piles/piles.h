#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "search/engine.h"

// The exact engine for K piles (K = 2 .. kMostPiles).
//
// The aim. A division's pile masses, heaviest first, m1 >= m2 >= ... >= mK, are compared from
// the outside in: the heaviest pile as light as possible, then the lightest as heavy as
// possible, then the next heaviest as light as possible, then the next lightest as heavy as
// possible, and so on; that is, the least of the keys (m1, -mK, m2, -m(K-1), ...). For two
// piles this is the least difference. The best balance is one multiset of pile masses.
//
// The walk. A division is a K-digit counter, item 1 the lowest digit; digit d puts the item into
// pile d for d >= 1 and into pile K for d = 0. The walk counts 1, 2, ..., K^n - 1, as the binary
// walk of two piles starts at 1: the all-zero counter (every item in pile K) is not visited. It
// could only be best when at most one item weighs more than zero, and then every division is
// best, so the first best division is counter 1 (item 1 in pile 1, the rest in pile K) and the
// grouping of every item in one pile is listed last, as every item in pile 1. With no items the
// walk is empty: the balance is K empty piles, the first best division holds no item and the
// listing none.
//
// Groupings. Piles are interchangeable: divisions that differ by the names of the piles are one
// grouping. Each best grouping is listed once, as its first division in the walk, in the walk's
// order of those first divisions.
//
// Masses. weights[1..n], n <= kEngineMaxItems, none negative: a negative mass is refused
// (PilesStatus::NegativeMass) rather than given a meaning. Zero masses are items like any other;
// fewer items than piles leave piles empty, of mass 0.
//
// How, in brief (each file's head tells its part): the differencing heuristic gives a division
// and so a balance to beat; a decision routine (PileFiller, piles_methods.h) answers "can these
// items bring these piles within these bounds?"; the best balance is learned key by key from the
// outside in, each key by questions from its bound towards the known division's; then the first
// division in the walk is fixed item by item, from item n down, each digit in ascending order,
// asking the same routine whether the items below can still complete the best balance. No search
// visits the K^n divisions.

/// The most piles the engine divides into.
constexpr int kMostPiles = 16;

enum class PilesStatus {
    Done,
    Stopped,       // the stop flag was raised first
    TooLarge,      // more items than kEngineMaxItems, or piles outside 1 .. kMostPiles
    NegativeMass,  // some weight is below zero
};

/// What a search is doing when it looks at the stop flag.
enum class PilesPhase {
    Balance,        // learning the best balance
    FirstDivision,  // fixing the first best division, item by item
    Counting,       // counting the best groupings
    Listing,        // handing the best groupings to a sink
};

/// How the first division and the groupings are found once the balance is known. Automatic
/// gathers every best grouping in one search at the balance when they are few, and orders them;
/// with many it walks item by item (Walk), which tests force to compare the two.
enum class PilesMethod { Automatic, Walk };

struct PilesOptions {
    PilesMethod method = PilesMethod::Automatic;
    /// Looked at at least every few thousand steps of every phase, well within 50 ms.
    const StopFlag* stop = nullptr;
    /// Called on the searching thread each time the search looks at the flag, with its phase.
    std::function<void(PilesPhase)> watch;
    /// Called just before `watch`, with the phase and how far it has come: done of total steps
    /// (the items fixed of the first division), 0 of 0 where no share is known.
    std::function<void(PilesPhase, uint64_t done, uint64_t total)> progress;
    /// A count of best groupings that no disk at hand could hold as a file, 0 for none: the count
    /// stops once it reaches it, and says so (BestGroupings::CountIsLowerBound).
    uint64_t declinedFrom = 0;
};

/// Pile masses, heaviest first.
using PileBalance = std::vector<int64_t>;

/// Below zero when a balances better than b, zero when alike, above zero when worse. Both hold
/// the same number of piles, heaviest first.
int CompareBalance(const PileBalance& a, const PileBalance& b);

struct PilesDivision {
    PilesStatus status = PilesStatus::Done;
    PileBalance balance;      // the best balance, heaviest pile first
    std::vector<int> pileOf;  // [1..n]: the pile (1..K) of each item; [0] unused
};

/// The first division in the walk at the best balance.
PilesDivision FindFirstBestPiles(const int32_t* weights, int n, int piles,
                                 const PilesOptions& options = {});

/// Receives the best groupings in walk order.
class PilesSink {
  public:
    virtual ~PilesSink() = default;
    /// One grouping, as its first division in the walk: pileOf[1..n] in 1..K.
    virtual void Division(const int* pileOf, int n) = 0;
};

/// Every best grouping. The constructor learns the best balance and counts the groupings; Emit
/// then hands them to a sink one by one, holding none of them.
class BestGroupings {
  public:
    BestGroupings(const int32_t* weights, int n, int piles, const PilesOptions& options = {});
    ~BestGroupings();
    BestGroupings(const BestGroupings&) = delete;
    BestGroupings& operator=(const BestGroupings&) = delete;

    /// Done once the balance and the count are known.
    PilesStatus Status() const { return m_status; }
    const PileBalance& Balance() const { return m_balance; }
    /// The number of best groupings, exact below 2^63; CountOverflows() when it is 2^63 or more.
    uint64_t Count() const { return m_count; }
    bool CountOverflows() const { return m_countOverflows; }
    /// Count() is PilesOptions::declinedFrom, proven a lower bound: there are at least that many
    /// best groupings, and Emit lists none.
    bool CountIsLowerBound() const { return m_countIsLowerBound; }

    /// Hands every best grouping to the sink in walk order; Stopped when the flag came first.
    PilesStatus Emit(PilesSink& sink);

    class Walk;

  private:
    PilesStatus m_status = PilesStatus::Done;
    PileBalance m_balance;
    uint64_t m_count = 0;
    bool m_countOverflows = false;
    bool m_countIsLowerBound = false;
    std::unique_ptr<Walk> m_walk;
};
