// The first division in the binary counter's order at a deviation, item by item from the top.
//
// Binary counter order (item n the most significant digit): the smallest counter value leaves
// out each item, from n down, whenever the items below it can still make the rest:
//   for i = n .. 1: leave i out if Reach(i - 1, rest), else take it (rest -= u(i)).
// Invariant: Reach(i, rest) holds before item i is decided, so taking i when leaving it out
// fails always succeeds. Reach(k, x), can some of items 1..k sum to x units:
//   - no when x < 0 or x > P(k), the sum of items 1..k (masses are not negative);
//   - with v = min(x, P(k) - x) (a subset, or the items it leaves out) at most S, 7/4 of the
//     largest mass (larger ones make long lists; a few masses far above the rest, containers
//     among parcels, do not count), or where each half of items 1..k makes at most 2^12
//     distinct sums (k at most 24, or more where many masses are equal): exact, by Split;
//   - otherwise Reach(k - 1, x) or Reach(k - 1, x - u(k)), leaving item k out first, which
//     soon brings v under S;
//   - masses on a lattice (regular steps, near-equal crates; see lattice_sums.cpp): exact, from
//     bits per number of masses and offset sum.
// A negative mass is asked about as its magnitude, x moved up by the negative magnitudes of
// items 1..k: a subset holds it exactly when the subset of magnitudes leaves it out. The
// negative-mass search needs the least deviation learned first (the bound below needs none).
// Split(k, v) meets in the middle: the masses of items 1..k that can take part (at most v),
// grouped by value and dealt to two halves (grouped_halves.h: the copies of a mass together,
// distinct masses in turn); each half's distinct sums up to v, ascending, built by one merge
// per mass (distinct_sums.h); then two ends closing in on a pair that makes v.
// A small v keeps both lists short (sums of a few masses), so do a small k (at most 2^12 sums a
// half) and many equal masses (up to 2^18 sums a half where most masses repeat others; the
// descent would try one copy after another to the same sums). A list that passes its cap (2^16
// sums, where many parcels lie under containers' scale) sends the question to fewer items, and
// Split is tried again only once its half could have lost the masses it had left to merge.
// Answers are remembered: the n decisions ask again much of what the first descent asked. The
// decisions ask Split about k, k - 1, ... items in turn, each list merged again from every mass:
// where a Split over k items listed few sums for a v of at least half of S, of every mass up to
// S, Split's lists are kept instead, up to S: the sums of items 1..k/2 once, and those of items
// k/2+1..j for each j up to k, so that each question below is two ends closing in, with no
// merge (for wide masses near the largest total, 70 million instructions where merging again
// takes 164). With
// two targets (the half exactly between two multiples of g) both are built and the smaller
// counter value wins.

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "search/deviation/bound_search.h"
#include "search/shared/distinct_sums.h"
#include "search/shared/fitting_masses.h"
#include "search/shared/grouped_halves.h"
#include "search/shared/lattice_sums.h"

namespace bound_search {
namespace {

/// Split answers any question whose halves list at most this many sums (24 distinct masses, or
/// more where many are equal).
constexpr uint64_t kSplitSums = uint64_t{1} << 12;
/// Or this many where most masses repeat others, whose descent would try the same sums again and
/// again, taking one copy or another (2^16 or 2^20 make some loads capped at their largest crate
/// five times slower).
constexpr uint64_t kSplitSumsRepeating = uint64_t{1} << 18;

/// Reach's answers remembered at most (some 100 MB): a search of tens of seconds on wide masses
/// near the largest totals would otherwise remember gigabytes of them.
constexpr size_t kMostAnswers = size_t{1} << 21;
/// A list of Split's would pass kMostSplitSums: the question is asked of fewer items instead.
struct TooManySums {
    size_t unmerged = 0;  // the half's masses not yet merged when the list passed the cap
};

/// Sums a list of Split's may hold where v is small but the masses many (parcels among
/// containers, which count for the scale, would list hundreds of millions): longer lists cost
/// more than asking about fewer items. Where the masses make few distinct sums their bound
/// holds instead.
constexpr size_t kMostSplitSums = size_t{1} << 16;
/// The sums the kept lists hold at most, all together (16 MB).
constexpr size_t kMostKeptSums = size_t{1} << 21;
/// And each list at most this many.
constexpr size_t kMostKeptListSums = size_t{1} << 16;

class CounterOrderSearch : public BoundSearch {
  public:
    using BoundSearch::BoundSearch;

  private:
    std::optional<FirstFound> Search() override { return BinaryFirst(); }

    void PrepareReach() {
        // A negative mass is tested as its magnitude: some of items 1..k make x exactly when some
        // of their magnitudes make x plus the magnitudes of the negative ones (those a subset
        // leaves out are the ones the subset of magnitudes takes).
        m_signed = m_units;
        m_negative.assign(Index(m_n) + 1, 0);
        for (int i = 1; i <= m_n; ++i) {
            const int64_t u = m_units[Index(i)];
            m_negative[Index(i)] = m_negative[Index(i - 1)] + (u < 0 ? -u : 0);
            m_units[Index(i)] = u < 0 ? -u : u;
            m_prefix[Index(i)] = m_prefix[Index(i - 1)] + m_units[Index(i)];
        }
        m_fitting.emplace(m_units);
        // Masses in regular steps or nearly equal: their sums fall on a lattice, where lists of
        // sums run long and bits per number of masses and offset sum are few.
        if (std::optional<lattice_sums::Lattice> lattice =
                lattice_sums::LatticeOf(m_units, m_n, lattice_sums::kMostReachCells)) {
            m_lattice.emplace(m_p, std::move(*lattice), EnginePhase::FirstSolution);
            return;
        }
        // The scale is the largest mass, but for a few far heavier than the rest (containers
        // among parcels), which would make every sum small: a mass counts when it is at most
        // twice the heaviest tenth's lightest.
        std::vector<int64_t> masses(m_units.begin() + 1, m_units.end());
        const auto tenth = masses.begin() + static_cast<ptrdiff_t>(masses.size() / 10);
        std::nth_element(masses.begin(), tenth, masses.end(), std::greater<int64_t>());
        int64_t largest = 0;
        for (const int64_t mass : masses)
            if (mass <= 2 * *tenth)
                largest = std::max(largest, mass);
        m_small = std::min(7 * largest / 4, m_prefix.back());
        // Equal masses make few distinct sums (42 crates of the largest mass: 43 sums), so a
        // Split over many items is cheap where most of them repeat.
        m_fewSums.assign(Index(m_n) + 1, false);
        std::vector<int64_t> sorted;
        int distinct = 0;
        for (int k = 1; k <= m_n; ++k) {
            const auto at = std::upper_bound(sorted.begin(), sorted.end(), m_units[Index(k)]);
            if (at == sorted.begin() || *(at - 1) != m_units[Index(k)])
                ++distinct;
            sorted.insert(at, m_units[Index(k)]);
            m_fewSums[Index(k)] =
                HalfSumsAtMost(sorted, 2 * distinct <= k ? kSplitSumsRepeating : kSplitSums);
        }
    }

    /// Whether each half makes at most `most` sums where these masses (ascending) are dealt in
    /// turn: cheap enough to ask for every prefix, and an estimate of what Split's halves make
    /// (they keep a mass's copies together, whose product over both halves is no larger; its
    /// lists are capped all the same).
    bool HalfSumsAtMost(const std::vector<int64_t>& sorted, uint64_t most) {
        std::vector<uint64_t>& copies = m_copies;
        for (size_t first = 0; first < 2; ++first) {
            copies.clear();
            for (size_t j = first; j < sorted.size(); j += 2) {
                if (j == first || sorted[j] != sorted[j - 2])
                    copies.push_back(0);
                ++copies.back();
            }
            if (DistinctSumsBound(copies, most) > most)
                return false;
        }
        return true;
    }

    /// Can some of items 1..k (none too) sum to x?
    bool Reach(int k, int64_t x) {
        if (x < 0 || x > m_prefix[Index(k)])
            return false;
        if (x == 0 || x == m_prefix[Index(k)])
            return true;
        if (m_lattice) {
            Step();
            return m_lattice->Reach(k, x);
        }
        const int64_t smaller = std::min(x, m_prefix[Index(k)] - x);
        // The decisions ask again what an earlier descent already answered.
        const uint64_t key = static_cast<uint64_t>(smaller) << 7 | static_cast<uint64_t>(k);
        const auto known = m_answers.find(key);
        if (known != m_answers.end())
            return known->second;
        bool reached = false;
        if (const Plainly plainly = m_fitting->Ask(k, x); plainly != Plainly::Open) {
            reached = plainly == Plainly::Yes;
        } else if (smaller <= m_small && !m_fewSums[Index(k)] && KeptListsServe(k)) {
            reached = FromKeptLists(k, smaller);
        } else if ((smaller <= m_small || m_fewSums[Index(k)]) &&
                   (k >= m_splitOverflowed || k < m_splitBelow)) {
            try {
                m_splitCap = m_fewSums[Index(k)] ? kSplitSumsRepeating : kMostSplitSums;
                reached = Split(k, smaller);
            } catch (const TooManySums& many) {
                // A list passed the cap with masses of its half still to merge, each of which
                // would have made it longer: with one item fewer, that half loses one mass at most,
                // so a try for fewer items is due only once they could have left it (containers
                // among parcels: the parcels pass the cap at 17 masses of 34). Each try costs as
                // much as the cap.
                m_splitOverflowed = k;
                m_splitBelow = k - static_cast<int>(many.unmerged) + 1;
                Step();
                reached = Reach(k - 1, x) || Reach(k - 1, x - m_units[Index(k)]);
            }
        } else {
            Step();
            reached = Reach(k - 1, x) || Reach(k - 1, x - m_units[Index(k)]);
        }
        if (m_answers.size() >= kMostAnswers)
            m_answers.clear();  // the earliest answers matter least to the decisions still due
        m_answers.emplace(key, reached);
        return reached;
    }

    /// Can some of items 1..k (none too) sum to x, masses of either sign?
    bool ReachSigned(int k, int64_t x) { return Reach(k, x + m_negative[Index(k)]); }

    /// Is v the sum of some of items 1..k? The masses that can take part (at most v), sorted
    /// and dealt in turn to two halves; each half's distinct sums up to v in ascending order;
    /// then two ends closing in on a pair that makes v.
    bool Split(int k, int64_t v) {
        if (v == 0)
            return true;
        m_splitMasses.clear();
        int64_t total = 0;
        for (int i = 1; i <= k; ++i)
            if (m_units[Index(i)] <= v) {
                m_splitMasses.push_back(m_units[Index(i)]);
                total += m_units[Index(i)];
            }
        if (total <= v)
            return total == v;
        // Copies of a mass all in one half: 42 crates make 43 sums there, where dealt in turn
        // they would make 22 in each half, and multiply both lists.
        const grouped_halves::Halves halves =
            *grouped_halves::Deal(m_splitMasses, std::numeric_limits<uint64_t>::max() - 1);
        SumsUpTo(halves.masses[0], v, &m_lowSums);
        SumsUpTo(halves.masses[1], v, &m_highSums);
        // Lists this short for sums up to half of m_small or more, of every mass the kept lists
        // would merge (none between v and m_small: pallets would join parcels' sums there),
        // promise kept lists that fit.
        if (v >= m_small / 2 &&
            std::max(m_lowSums.size(), m_highSums.size()) <= kMostKeptListSums / 4 &&
            std::none_of(m_units.begin() + 1, m_units.begin() + 1 + k,
                         [&](int64_t u) { return u > v && u <= m_small; }))
            m_keptFrom = std::max(m_keptFrom, k);
        return PairMakes(m_lowSums, m_highSums.size(), m_highSums, v);
    }

    /// Whether a sum of `lows` and one of the first `highs` of `highs` (both ascending) make v:
    /// two ends closing in.
    static bool PairMakes(const std::vector<int64_t>& lows, size_t highCount,
                          const std::vector<int64_t>& highs, int64_t v) {
        auto low = lows.begin();
        auto high = highs.begin() + static_cast<ptrdiff_t>(highCount);
        while (low != lows.end() && *low <= v && high != highs.begin()) {
            const int64_t pair = *low + *(high - 1);
            if (pair == v)
                return true;
            if (pair < v)
                ++low;
            else
                --high;
        }
        return false;
    }

    /// Whether the kept lists answer a question over items 1..k, building them anew where they
    /// do not (the low half items 1..k/2): the binary decisions ask about k, k - 1, ... in turn,
    /// where Split would merge every mass again for each. Not where the lists would run long
    /// (they are built up to m_small for every question below it).
    bool KeptListsServe(int k) {
        SplitLists& kept = m_kept;
        if (kept.low < k && k <= kept.top)
            return true;
        if (k > m_keptFrom || k > m_keptBelow || k < 4)
            return false;
        kept.low = k / 2;
        kept.top = 0;
        size_t held = 0;
        const auto merge = [&](int64_t mass, std::vector<int64_t>* sums) {
            if (mass > m_small)
                return true;
            MergeMassUpTo(*sums, mass, m_small, &m_merged, [] {});
            sums->swap(m_merged);
            Steps(sums->size() / 8 + 1);
            held += sums->size();
            return sums->size() <= kMostKeptListSums && held <= kMostKeptSums;
        };
        kept.lowSums.assign(1, 0);
        bool fits = true;
        for (int i = 1; i <= kept.low && fits; ++i)
            fits = merge(m_units[Index(i)], &kept.lowSums);
        kept.highSums.resize(Index(k - kept.low));
        for (int i = kept.low + 1; i <= k && fits; ++i) {
            std::vector<int64_t>& sums = kept.highSums[Index(i - kept.low - 1)];
            if (i == kept.low + 1)
                sums.assign(1, 0);
            else
                sums = kept.highSums[Index(i - kept.low - 2)];
            fits = merge(m_units[Index(i)], &sums);
        }
        if (!fits) {
            m_keptBelow = k / 2;  // fewer items make shorter lists
            return false;
        }
        kept.top = k;
        return true;
    }

    /// Is v the sum of some of items 1..k, from the kept lists: two ends closing in over the
    /// sums up to v.
    bool FromKeptLists(int k, int64_t v) {
        const std::vector<int64_t>& lows = m_kept.lowSums;
        const std::vector<int64_t>& highs = m_kept.highSums[Index(k - m_kept.low - 1)];
        const auto upTo =
            static_cast<size_t>(std::upper_bound(highs.begin(), highs.end(), v) - highs.begin());
        Steps(upTo / 8 + 1);
        return PairMakes(lows, upTo, highs, v);
    }

    /// The distinct sums up to v of a half's masses, ascending.
    void SumsUpTo(const std::vector<int64_t>& masses, int64_t v, std::vector<int64_t>* sums) {
        // A sum moves in nanoseconds, a descent step in tens.
        size_t merged = 0;
        DistinctSumsUpTo(masses, 0, 1, v, sums, &m_merged, [&](size_t length) {
            Steps(length / 8 + 1);
            ++merged;
            if (length > m_splitCap)
                throw TooManySums{masses.size() - merged};
        });
    }

    /// The first subset in counter order that sums to target, or nothing.
    std::optional<std::vector<int>> BinaryAt(int64_t target) {
        if (!ReachSigned(m_n, target))
            return std::nullopt;
        std::vector<int> chosen;  // descending
        int64_t rest = target;
        for (int i = m_n; i >= 1 && rest != 0; --i)
            if (!ReachSigned(i - 1, rest)) {
                chosen.push_back(i);
                rest -= m_signed[Index(i)];
            }
        std::reverse(chosen.begin(), chosen.end());
        return chosen;
    }

    /// Whether a comes before b in counter order: the first difference from the top item down
    /// leaves the item out. Both ascending.
    static bool CounterBefore(const std::vector<int>& a, const std::vector<int>& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    }

    std::optional<FirstFound> BinaryFirst() {
        PrepareReach();
        std::optional<std::vector<int>> first;
        for (int64_t target : m_targets) {
            std::optional<std::vector<int>> at = BinaryAt(target);
            if (at && (!first || CounterBefore(*at, *first)))
                first = std::move(at);
        }
        return Found(first);
    }

    std::vector<int64_t> m_signed;    // the binary order's units[1..n], signs kept (its units are
                                      // their magnitudes)
    std::vector<int64_t> m_negative;  // negative[k]: the magnitudes of items 1..k below zero
    int64_t m_small = 0;              // Reach asks Split for sums up to this
    std::optional<lattice_sums::ReachOnLattice> m_lattice;  // Reach's answers, where they fit
    std::unordered_map<uint64_t, bool> m_answers;           // Reach's answers, by (smaller, k)
    std::optional<FittingMasses> m_fitting;
    std::vector<bool> m_fewSums;           // [k]: Split lists few sums for items 1..k
    std::vector<uint64_t> m_copies;        // HalfSumsAtMost's room
    uint64_t m_splitCap = kMostSplitSums;  // the sums a list of this Split's may hold
    // After Split's lists ran long for m_splitOverflowed items, it is tried again for fewer only
    // below m_splitBelow.
    int m_splitOverflowed = 0;
    int m_splitBelow = 0;
    std::vector<int64_t> m_splitMasses, m_lowSums, m_highSums, m_merged;  // Split's
    // Split's lists kept for the questions that follow one another over fewer and fewer items,
    // up to m_small: the sums of items 1..low, and for each k above low up to top those of items
    // low+1..k. Built again only below m_keptBelow once they ran long.
    struct SplitLists {
        int low = 0, top = 0;
        std::vector<int64_t> lowSums;
        std::vector<std::vector<int64_t>> highSums;  // [k - low - 1]
    } m_kept;
    int m_keptBelow = std::numeric_limits<int>::max();
    int m_keptFrom = 0;  // built only for questions over at most this many items
};

}  // namespace

std::optional<FirstFound> FirstInCounterOrder(const EngineProblem& p,
                                              std::optional<int64_t> deviation, uint64_t steps) {
    return CounterOrderSearch(p, deviation, steps).Run();
}

}  // namespace bound_search
