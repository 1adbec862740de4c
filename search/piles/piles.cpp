// The first best division of K piles in walk order, and every best grouping in walk order.
//
// First division. Once the best balance B is known (piles_balance.cpp), the division is fixed
// digit by digit from the highest, item n, down to item 1: each item takes the least digit d
// (pile K for 0, pile d otherwise) after which the items below it can still complete B, which the
// filler answers with Sorted bounds lower = upper = B. Read from the highest digit, that is the
// least counter at B. A yes comes with a completion; the next item's digit in it needs no
// question, and neither does any digit whose pile holds what the completion's pile holds (the
// two piles' futures can be swapped). A pile that holds what a refused pile holds is refused too.
//
// Few groupings. Where the best groupings are few (high-precision masses, the hard sets), one
// search at the balance gathers them all (the filler with exact bounds, each grouping once) and
// they are ordered by their first divisions; the first of them is the first division. Beyond
// kFewGroupings the gathering stops and the walks below answer.
//
// Groupings. A grouping's first division in the walk names its piles by the highest item in each:
// the pile of item n is digit 0, the next pile met going down is digit 1, and so on; so its digits
// read downwards never exceed one more than the greatest before them. The walk over such digit
// strings, from item n down, digits ascending, visits the groupings in walk order; a branch is
// followed only when the items below can complete B (the counts, or the filler, say so). The
// count of a state depends only on the item reached and the masses of the piles opened so far,
// so it is remembered under them; opened piles of equal mass lead to the same count. The grouping
// of every item in one pile is all zeros, a counter the walk never visits: it comes last, as
// every item in pile 1 (it can only be best when at most one item weighs more than zero).
//
// Cost. First division: at most n (K - 1) questions, most answered by the last completion.
// Groupings: the count visits each state with a completion once (within kWalkMemory) and asks
// the filler about each state it has not met; the listing follows only branches with a
// completion, so each grouping costs at most n K questions, most answered from the counts.
// Memory: the filler's (kFillerMemory), the counts' (kWalkMemory), O(n K) for the walk.
//
// Example: 1 1 2 into two piles: B = (2, 2). Item 3 (mass 2): digit 0, pile 2. Item 2: digit 0
// would give pile 2 a mass of 3: refused; digit 1, pile 1. Item 1: digit 0 gives (2, 3)...
// refused; digit 1: piles 1 = {1, 2}, 2 = {3}: counter 1 + 1*2 + 0*4 = 3.

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "search/piles/grouping_count.h"
#include "search/piles/pile_filler.h"
#include "search/piles/steps_division.h"
#include "search/shared/saturating_count.h"

namespace {

/// The most best groupings gathered in one search and ordered afterwards (100 KB of digits at
/// 100 items). Beyond, the walk finds them in order instead: gathering many costs more than
/// walking to the first.
constexpr uint64_t kFewGroupings = 256;

/// The steps the gathering may take (some tens of milliseconds): where proving that the
/// groupings are few takes longer, the walk, which needs no such proof, answers instead.
constexpr uint64_t kGatheringSteps = uint64_t{1} << 21;

/// The memory the remembered counts may take.
constexpr uint64_t kWalkMemory = uint64_t{64} << 20;

/// The most groupings below one state of the listing that are gathered at once and put in walk
/// order (6.4 MB of digits at 100 items); above, the listing goes one digit deeper.
constexpr uint64_t kListedAtOnce = uint64_t{1} << 16;

/// The walk item by item counts where more than one item in this many shares its mass.
constexpr int kAlikeShare = 8;

/// The most piles whose states the listing counts: each count goes over the ways the balance's
/// masses can be dealt to the piles opened, up to K! of them.
constexpr int kCountedListingPiles = 8;

PilesStatus CheckInput(const int32_t* weights, int n, int piles) {
    if (n < 0 || n > kEngineMaxItems || piles < 2 || piles > kMostPiles)
        return PilesStatus::TooLarge;
    for (int i = 1; i <= n; ++i)
        if (weights[i] < 0)
            return PilesStatus::NegativeMass;
    return PilesStatus::Done;
}

int NonZero(const int32_t* weights, int n) {
    int count = 0;
    for (int i = 1; i <= n; ++i)
        count += weights[i] != 0 ? 1 : 0;
    return count;
}

/// The pile a digit names: 0 is pile K, d is pile d. As an index 0 .. K-1.
size_t PileIndex(int digit, int piles) {
    return static_cast<size_t>(digit == 0 ? piles - 1 : digit - 1);
}

std::vector<int> ItemsUpTo(int last) {
    std::vector<int> items;
    for (int i = 1; i <= last; ++i)
        items.push_back(i);
    return items;
}

/// Fixes the first division at the balance, item by item. pileOf[1..n] holds a division at
/// the balance on entry, piles 0 .. K-1, and the first one in the walk (piles 1..K) on return.
void FixFirstDivision(PileFiller::Search& filler, int piles, const PileBalance& balance,
                      std::vector<int>* pileOf) {
    filler.SetPhase(PilesPhase::FirstDivision);
    const int n = filler.Items();
    const size_t k = static_cast<size_t>(piles);
    const PileBounds exact{balance, balance};
    std::vector<int>& completion = *pileOf;  // a completion of the digits fixed so far
    std::vector<int> trial(completion.size(), 0);
    std::vector<int64_t> sums(k, 0);
    std::vector<int64_t> refused;
    std::vector<int> below = ItemsUpTo(n);
    // masses on or near regular steps: the items below asked over their numbers and positions
    StepsDivision steps(filler);
    for (int i = n; i >= 1; --i) {
        below.pop_back();
        filler.SetShare(static_cast<uint64_t>(n - i), static_cast<uint64_t>(n));
        const int64_t weight = filler.Weight(i);
        if (weight == 0) {  // changes no sum: digit 0 always completes as before
            completion[static_cast<size_t>(i)] = piles - 1;
            continue;
        }
        refused.clear();
        for (int digit = 0; digit < piles; ++digit) {
            const size_t pile = PileIndex(digit, piles);
            const int64_t sum = sums[pile];
            if (std::find(refused.begin(), refused.end(), sum) != refused.end())
                continue;
            const size_t planned = static_cast<size_t>(completion[static_cast<size_t>(i)]);
            bool fits = false;
            if (sums[planned] == sum) {
                // the completion's pile, or one holding as much: swap their futures
                if (planned != pile)
                    for (int j = 1; j < i; ++j) {
                        int& q = completion[static_cast<size_t>(j)];
                        q = q == static_cast<int>(pile)      ? static_cast<int>(planned)
                            : q == static_cast<int>(planned) ? static_cast<int>(pile)
                                                             : q;
                    }
                fits = true;
            } else {
                sums[pile] += weight;
                const StepsAnswer lines = steps.Complete(below, sums, balance, &trial);
                fits = lines == StepsAnswer::Yes ||
                       (lines == StepsAnswer::Unknown &&
                        filler.Fill(below, sums, exact, PileBinding::Sorted, &trial));
                sums[pile] -= weight;
                if (fits)
                    for (int j = 1; j < i; ++j)
                        completion[static_cast<size_t>(j)] = trial[static_cast<size_t>(j)];
            }
            if (fits) {
                completion[static_cast<size_t>(i)] = static_cast<int>(pile);
                sums[pile] += weight;
                break;
            }
            refused.push_back(sum);
        }
    }
    for (int i = 1; i <= n; ++i)
        completion[static_cast<size_t>(i)] += 1;
}

/// Digits [1..n] of the first division of a grouping in the walk, the grouping given as piles
/// 0 .. K-1 by item: piles are named 0, 1, ... as met from item n down.
std::vector<int> FirstOfGrouping(const std::vector<int>& pileOf, int piles) {
    std::vector<int> digitOf(static_cast<size_t>(piles), -1);
    std::vector<int> digits(pileOf.size(), 0);
    int named = 0;
    for (size_t i = pileOf.size(); i-- > 1;) {
        int& digit = digitOf[static_cast<size_t>(pileOf[i])];
        if (digit < 0)
            digit = named++;
        digits[i] = digit;
    }
    return digits;
}

/// Whether digits a come before digits b in the walk: the highest item decides first.
bool BeforeInWalk(const std::vector<int>& a, const std::vector<int>& b) {
    return std::lexicographical_compare(a.rbegin(), a.rend() - 1, b.rbegin(), b.rend() - 1);
}

/// Piles 1..K of digits [1..n].
std::vector<int> PilesOfDigits(const std::vector<int>& digits, int piles) {
    std::vector<int> pileOf(digits.size(), 0);
    for (size_t i = 1; i < digits.size(); ++i)
        pileOf[i] = static_cast<int>(PileIndex(digits[i], piles)) + 1;
    return pileOf;
}

/// Every best grouping by one search at the balance, as digits in walk order, when there are
/// at most kFewGroupings of them (at least two items weigh more than zero, so the walk's
/// missing all-zero counter is not among them); false otherwise.
bool GatherFewGroupings(PileFiller::Search& filler, int piles, const PileBalance& balance,
                        std::vector<std::vector<int>>* groupings) {
    groupings->clear();
    if (filler.Method() == PilesMethod::Walk)
        return false;
    const bool few = filler.Collect(ItemsUpTo(filler.Items()), {balance, balance}, kFewGroupings,
                                    kGatheringSteps, [&](const std::vector<int>& pileOf) {
                                        groupings->push_back(FirstOfGrouping(pileOf, piles));
                                    });
    if (!few) {
        groupings->clear();
        groupings->shrink_to_fit();
        return false;
    }
    std::sort(groupings->begin(), groupings->end(), BeforeInWalk);
    return true;
}

/// Counter 1: item 1 in pile 1, the others in pile K.
std::vector<int> CounterOne(int n, int piles) {
    std::vector<int> pileOf(static_cast<size_t>(n) + 1, piles);
    pileOf[0] = 0;
    if (n >= 1)
        pileOf[1] = 1;
    return pileOf;
}

struct KeyHash {
    size_t operator()(const std::vector<int64_t>& key) const {
        uint64_t h = 0x84222325CBF29CE4u;
        for (const int64_t word : key) {
            h ^= static_cast<uint64_t>(word);
            h *= 0x100000001B3u;
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }
};

}  // namespace

PilesDivision FindFirstBestPiles(const int32_t* weights, int n, int piles,
                                 const PilesOptions& options) {
    PilesDivision result;
    result.status = CheckInput(weights, n, piles);
    if (result.status != PilesStatus::Done)
        return result;
    try {
        PileFiller::Search filler(weights, n, options);
        std::vector<int> pileOf;
        result.balance = LearnBestBalance(filler, piles, &pileOf);
        if (NonZero(weights, n) <= 1) {
            result.pileOf = CounterOne(n, piles);  // every division is best
            return result;
        }
        filler.SetPhase(PilesPhase::FirstDivision);
        std::vector<std::vector<int>> groupings;
        if (GatherFewGroupings(filler, piles, result.balance, &groupings)) {
            result.pileOf = PilesOfDigits(groupings.front(), piles);
            return result;
        }
        FixFirstDivision(filler, piles, result.balance, &pileOf);
        result.pileOf = std::move(pileOf);
        result.pileOf[0] = 0;
    } catch (const PilesStopped&) {
        result = PilesDivision{};
        result.status = PilesStatus::Stopped;
    }
    return result;
}

/// The walk over the groupings' first divisions: counting, then listing.
class BestGroupings::Walk {
  public:
    Walk(const int32_t* weights, int n, int piles, const PilesOptions& options)
        : m_filler(weights, n, options),
          m_n(n),
          m_piles(piles),
          m_nonZero(NonZero(weights, n)),
          m_declinedFrom(options.declinedFrom) {}

    PileFiller::Search& Filler() { return m_filler; }

    void Begin(const PileBalance& balance) {
        m_balance = balance;
        m_exact = {balance, balance};
        m_digits.assign(static_cast<size_t>(m_n) + 1, 0);
        m_sums.assign(static_cast<size_t>(m_piles), 0);
        m_completions.assign(static_cast<size_t>(m_n) + 1,
                             std::vector<int>(static_cast<size_t>(m_n) + 1, 0));
    }

    /// The best groupings' number; at least m_declinedFrom, and no more known, when
    /// *lowerBound comes back true.
    uint64_t Count(bool* lowerBound) {
        *lowerBound = false;
        m_filler.SetPhase(PilesPhase::Counting);
        if (m_nonZero >= 2 && GatherFewGroupings(m_filler, m_piles, m_balance, &m_few)) {
            m_gathered = true;
            return m_few.size();
        }
        if (!PileByPile()) {
            try {
                m_found = 0;
                m_multiplier = 1;
                return CountFrom(m_n, 0, nullptr);
            } catch (const CountReached&) {
                *lowerBound = true;
                return m_declinedFrom;
            }
        }
        const GroupingTally tally = CountGroupings(m_filler, m_balance, m_declinedFrom);
        *lowerBound = tally.atLeast;
        return tally.count;
    }

    void List(PilesSink& sink) {
        m_filler.SetPhase(PilesPhase::Listing);
        if (m_gathered) {
            for (const std::vector<int>& digits : m_few) {
                m_filler.CheckStop();
                sink.Division(PilesOfDigits(digits, m_piles).data(), m_n);
            }
            return;
        }
        m_sink = &sink;
        if (!PileByPile() || m_piles > kCountedListingPiles)
            ListFrom(m_n, 0, nullptr);
        else
            ListByCounts(m_n, 0);
        if (m_n >= 1 && m_nonZero <= 1) {  // every item in one pile: all ones, last
            std::vector<int> pileOf(static_cast<size_t>(m_n) + 1, 1);
            pileOf[0] = 0;
            sink.Division(pileOf.data(), m_n);
        }
    }

  private:
    /// Whether the groupings are counted pile by pile: where the masses are nearly all unlike.
    /// Alike masses make alike piles, which the walk item by item counts once under one key,
    /// while the piles' contents would be gone through one by one.
    bool PileByPile() const {
        if (m_filler.Method() == PilesMethod::Walk)
            return false;
        std::vector<int64_t> masses;
        for (int i = 1; i <= m_n; ++i)
            masses.push_back(m_filler.Weight(i));
        std::sort(masses.begin(), masses.end());
        const auto distinct = std::unique(masses.begin(), masses.end()) - masses.begin();
        return distinct >= m_n - m_n / kAlikeShare;
    }

    /// The remembered count's key: the items left and the opened piles' masses, sorted.
    void MakeKey(int left, int opened) {
        m_key.assign(m_sums.begin(), m_sums.begin() + opened);
        std::sort(m_key.begin(), m_key.end());
        m_key.push_back(left);
    }

    bool AtBalance() {
        m_sorted = m_sums;
        std::sort(m_sorted.begin(), m_sorted.end(), std::greater<int64_t>());
        return m_sorted == m_balance;
    }

    /// Whether items 1..left can complete the piles; on yes, m_completions[left] holds how.
    bool CanComplete(int left) {
        std::vector<int>& completion = m_completions[static_cast<size_t>(left)];
        return m_filler.Fill(ItemsUpTo(left), m_sums, m_exact, PileBinding::Sorted, &completion);
    }

    /// The groupings below this state: items 1..left to place, `opened` piles opened (digits
    /// 0 .. opened-1, in m_sums by digit), `completion` a completion of it or null.
    uint64_t CountFrom(int left, int opened, const std::vector<int>* completion) {
        m_filler.Tick();
        if (left == 0)
            return Found(AtBalance() ? 1 : 0);
        MakeKey(left, opened);
        if (const auto known = m_counts.find(m_key); known != m_counts.end())
            return Found(known->second);
        if (completion == nullptr) {
            if (!CanComplete(left)) {
                MakeKey(left, opened);
                Remember(0);
                return 0;
            }
            completion = &m_completions[static_cast<size_t>(left)];
        }
        const int64_t weight = m_filler.Weight(left);
        const int last = std::min(opened, m_piles - 1);
        uint64_t total = 0;
        for (int digit = 0; digit <= last; ++digit) {
            const size_t d = static_cast<size_t>(digit);
            // opened piles holding as much as an earlier one give its count again
            int alike = 1;
            bool counted = false;
            for (int other = 0; other < digit && digit < opened; ++other)
                counted = counted || m_sums[static_cast<size_t>(other)] == m_sums[d];
            if (counted)
                continue;
            for (int other = digit + 1; other < opened && digit < opened; ++other)
                alike += m_sums[static_cast<size_t>(other)] == m_sums[d] ? 1 : 0;
            const bool planned = (*completion)[static_cast<size_t>(left)] == digit;
            m_sums[d] += weight;
            const uint64_t multiplier = m_multiplier;
            m_multiplier = MultiplyCount(multiplier, static_cast<uint64_t>(alike));
            const uint64_t below =
                CountFrom(left - 1, std::max(opened, digit + 1), planned ? completion : nullptr);
            m_multiplier = multiplier;
            m_sums[d] -= weight;
            total = AddCounts(total, MultiplyCount(below, static_cast<uint64_t>(alike)));
        }
        MakeKey(left, opened);
        Remember(total);
        return total;
    }

    /// Thrown where the groupings found reach m_declinedFrom.
    struct CountReached {};

    /// A count met whole (a grouping, or a state counted before): the groupings found so far grow
    /// by it as often as the path to it stands for; `count` back.
    uint64_t Found(uint64_t count) {
        m_found = AddCounts(m_found, MultiplyCount(count, m_multiplier));
        if (m_declinedFrom != 0 && m_found >= m_declinedFrom)
            throw CountReached{};
        return count;
    }

    void Remember(uint64_t count) {
        const uint64_t bytes = m_key.size() * sizeof(int64_t) + 80;
        if (m_countBytes + bytes > kWalkMemory)
            return;  // the rest are counted again where met again
        if (m_counts.emplace(m_key, count).second)
            m_countBytes += bytes;
    }

    /// Lists the groupings below this state in walk order.
    void ListFrom(int left, int opened, const std::vector<int>* completion) {
        m_filler.Tick();
        if (left == 0) {
            if (opened == 1)
                return;  // the all-zero counter, not in the walk: listed last as all ones
            if (!AtBalance())
                return;
            m_pileOf.assign(static_cast<size_t>(m_n) + 1, 0);
            for (int i = 1; i <= m_n; ++i)
                m_pileOf[static_cast<size_t>(i)] =
                    static_cast<int>(PileIndex(m_digits[static_cast<size_t>(i)], m_piles)) + 1;
            m_sink->Division(m_pileOf.data(), m_n);
            return;
        }
        MakeKey(left, opened);
        if (const auto known = m_counts.find(m_key); known != m_counts.end()) {
            if (known->second == 0)
                return;
        } else if (completion == nullptr) {
            if (!CanComplete(left))
                return;
            completion = &m_completions[static_cast<size_t>(left)];
        }
        const int64_t weight = m_filler.Weight(left);
        const int last = std::min(opened, m_piles - 1);
        for (int digit = 0; digit <= last; ++digit) {
            const size_t d = static_cast<size_t>(digit);
            const bool planned =
                completion != nullptr && (*completion)[static_cast<size_t>(left)] == digit;
            m_digits[static_cast<size_t>(left)] = digit;
            m_sums[d] += weight;
            ListFrom(left - 1, std::max(opened, digit + 1), planned ? completion : nullptr);
            m_sums[d] -= weight;
        }
    }

    /// The completions of the state (items 1..left to place, piles 0 .. opened-1 opened): over
    /// the ways of dealing the balance's masses to the opened piles, up to `cap`.
    uint64_t StateCount(int left, int opened, uint64_t cap) {
        uint64_t total = 0;
        const std::vector<int> items = ItemsUpTo(left);
        ForEachDeal(opened, [&](const std::vector<PileNeed>& piles) {
            total = AddCounts(total,
                              CountCompletions(m_filler, items, piles, cap - total, false).count);
            return total < cap;
        });
        return total;
    }

    /// Hands `each` the piles' needs for every way of dealing the balance's masses to the opened
    /// piles (each opened pile a mass at least its sum; the rest to the piles not opened), until
    /// `each` returns false.
    template <typename Each>
    void ForEachDeal(int opened, Each&& each) {
        std::vector<int64_t> masses = m_balance;  // heaviest first
        std::vector<char> dealt(masses.size(), 0);
        std::vector<PileNeed> piles(masses.size());
        bool going = true;
        const std::function<void(int)> deal = [&](int pile) {
            if (!going)
                return;
            if (pile == opened) {
                size_t next = static_cast<size_t>(opened);
                for (size_t j = 0; j < masses.size(); ++j)
                    if (dealt[j] == 0)
                        piles[next++] = {masses[j], -1};
                going = each(piles);
                return;
            }
            const int64_t sum = m_sums[static_cast<size_t>(pile)];
            for (size_t j = 0; j < masses.size() && going; ++j) {
                if (dealt[j] != 0 || masses[j] < sum)
                    continue;
                bool repeated = false;  // a mass equal to one tried for this pile
                for (size_t k = 0; k < j && !repeated; ++k)
                    repeated = dealt[k] == 0 && masses[k] == masses[j];
                if (repeated)
                    continue;
                dealt[j] = 1;
                piles[static_cast<size_t>(pile)] = {masses[j] - sum, pile};
                deal(pile + 1);
                dealt[j] = 0;
            }
        };
        deal(0);
    }

    /// Lists the groupings below this state in walk order: where they are few, all at once, put
    /// in order; else digit by digit, as ListFrom, each state's count telling whether to go on.
    void ListByCounts(int left, int opened) {
        m_filler.Tick();
        if (left == 0) {
            if (opened != 1 && AtBalance())
                EmitDigits();
            return;
        }
        const uint64_t count = StateCount(left, opened, kListedAtOnce + 1);
        if (count == 0)
            return;
        if (count <= kListedAtOnce) {
            ListAtOnce(left, opened);
            return;
        }
        const int64_t weight = m_filler.Weight(left);
        const int last = std::min(opened, m_piles - 1);
        for (int digit = 0; digit <= last; ++digit) {
            m_digits[static_cast<size_t>(left)] = digit;
            m_sums[static_cast<size_t>(digit)] += weight;
            ListByCounts(left - 1, std::max(opened, digit + 1));
            m_sums[static_cast<size_t>(digit)] -= weight;
        }
    }

    /// Every grouping below the state, gathered, put in walk order and handed to the sink.
    void ListAtOnce(int left, int opened) {
        const std::vector<int> items = ItemsUpTo(left);
        std::vector<std::vector<char>> below;  // digits of items left .. 1, in that order
        std::vector<int> digitOf(static_cast<size_t>(m_piles));
        ForEachDeal(opened, [&](const std::vector<PileNeed>& piles) {
            ListCompletions(m_filler, items, piles, [&](const std::vector<int>& placeOf) {
                // opened piles keep their digits; the others are named as met going down
                int named = opened;
                for (size_t p = 0; p < piles.size(); ++p)
                    digitOf[p] = piles[p].digit;
                std::vector<char> digits;
                digits.reserve(static_cast<size_t>(left));
                for (int i = left; i >= 1; --i) {
                    int& digit = digitOf[static_cast<size_t>(placeOf[static_cast<size_t>(i)])];
                    if (digit < 0)
                        digit = named++;
                    digits.push_back(static_cast<char>(digit));
                }
                below.push_back(std::move(digits));
            });
            return true;
        });
        std::sort(below.begin(), below.end());
        for (const std::vector<char>& digits : below) {
            if (opened <= 1 &&
                std::all_of(digits.begin(), digits.end(), [](char digit) { return digit == 0; }))
                continue;  // the all-zero counter, not in the walk: listed last as all ones
            for (int i = left; i >= 1; --i)
                m_digits[static_cast<size_t>(i)] = digits[static_cast<size_t>(left - i)];
            EmitDigits();
        }
    }

    void EmitDigits() {
        m_filler.Tick();
        m_pileOf.assign(static_cast<size_t>(m_n) + 1, 0);
        for (int i = 1; i <= m_n; ++i)
            m_pileOf[static_cast<size_t>(i)] =
                static_cast<int>(PileIndex(m_digits[static_cast<size_t>(i)], m_piles)) + 1;
        m_sink->Division(m_pileOf.data(), m_n);
    }

    PileFiller::Search m_filler;
    bool m_gathered = false;              // the groupings are few, gathered in m_few
    std::vector<std::vector<int>> m_few;  // their digits, in walk order
    int m_n;
    int m_piles;
    int m_nonZero;  // the items of a mass above 0
    uint64_t m_declinedFrom;
    // The walk's groupings found so far, each counted once, and how many groupings one found
    // below the current state stands for (piles of equal mass give their count again).
    uint64_t m_found = 0;
    uint64_t m_multiplier = 1;
    PileBalance m_balance;
    PileBounds m_exact;
    std::vector<int> m_digits;    // [1..n]: the digits fixed so far
    std::vector<int64_t> m_sums;  // by digit
    std::vector<int64_t> m_sorted;
    std::vector<std::vector<int>> m_completions;  // [left]: a completion found at that depth
    std::vector<int64_t> m_key;
    std::unordered_map<std::vector<int64_t>, uint64_t, KeyHash> m_counts;
    uint64_t m_countBytes = 0;
    std::vector<int> m_pileOf;
    PilesSink* m_sink = nullptr;
};

BestGroupings::BestGroupings(const int32_t* weights, int n, int piles,
                             const PilesOptions& options) {
    m_status = CheckInput(weights, n, piles);
    if (m_status != PilesStatus::Done)
        return;
    try {
        m_walk = std::make_unique<Walk>(weights, n, piles, options);
        std::vector<int> pileOf;
        m_balance = LearnBestBalance(m_walk->Filler(), piles, &pileOf);
        m_walk->Begin(m_balance);
        if (n == 0)
            return;  // the walk is empty
        m_count = m_walk->Count(&m_countIsLowerBound);
        m_countOverflows = !m_countIsLowerBound && m_count >= kCountLimit;
        if (m_countOverflows)
            m_count = kCountLimit;
    } catch (const PilesStopped&) {
        m_status = PilesStatus::Stopped;
    }
}

BestGroupings::~BestGroupings() = default;

PilesStatus BestGroupings::Emit(PilesSink& sink) {
    if (m_status != PilesStatus::Done || m_count == 0 || m_countIsLowerBound)
        return m_status;
    try {
        m_walk->List(sink);
    } catch (const PilesStopped&) {
        return PilesStatus::Stopped;
    }
    return PilesStatus::Done;
}
