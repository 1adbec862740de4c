// Counting the best groupings pile by pile (grouping_count.h).
//
// G(R, T), the groupings of the items R into piles of the masses T (a multiset): the heaviest
// item h of R lies in exactly one pile, of some mass v of T; its other items are a subset S of
// R - h of total v - h; the rest is a grouping of R - h - S into T - v. So
//     G(R, T) = sum over distinct v in T, subsets S of R - h with total v - h: G(R - h - S, T - v),
// each grouping once, since the pile of h, and with it the rest, is named by the grouping
// itself. Piles of equal mass, empty ones too, are not told apart, as in the walk's groupings.
// With two masses left, G is the number of subsets S alone (the rest makes the other mass, the
// totals agreeing), counted by a table of sums or by halves met in the middle. With three or
// more, each rest is first asked of the filler, which rules out most of them at once.
//
// Cost. Two masses left: the smaller of items x total (a table, after the common factor) and
// 2^(items/2) (halves). Three or more: the subsets S times a question and a count each. The
// count stops once it reaches what the caller needs.

#include "search/piles/grouping_count.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "search/piles/two_pile_rests.h"
#include "search/shared/saturating_count.h"

namespace {

/// The most items met in the middle as two halves at once; beyond, the heaviest are walked and
/// the lightest kMeetItems met below each choice.
constexpr size_t kMeetItems = 40;

/// Counting the subsets of this many items or more, which keep no members, meets 44 of them in
/// the middle (two halves of 32 MB) below the walk: four times the work a choice of the walk, and
/// 2^4 times the subsets met, where a count that may stop wants them soon.
constexpr size_t kWideCountFrom = 50;
constexpr size_t kWideMeetItems = 44;

/// The most items whose pile contents are counted first for the count's share: a walk of at most
/// 2^4 choices above the middle, some tens of milliseconds.
constexpr size_t kSharedItems = kMeetItems + 4;

/// The largest table of sums a count of subsets takes (items x entries), some tenths of a second.
constexpr uint64_t kTableWork = uint64_t{1} << 27;
/// The most entries such a table holds (32 MB).
constexpr int64_t kTableEntries = int64_t{1} << 22;

/// A count by blocks of piles gives up, and the count goes pile by pile instead, once it has
/// taken these steps (a tenth of a second or so) and its pace would not bring it to its end within
/// kHalvesSteps (some seconds); or once it has taken those.
constexpr uint64_t kHalvesWarmUp = uint64_t{1} << 19;
constexpr uint64_t kHalvesSteps = uint64_t{1} << 24;
/// Four piles into two blocks of two, walked from about half the items: the blocks' contents
/// then leave many divisions each, but cost as many, and the pace may take some seconds.
constexpr uint64_t kEvenHalvesSteps = uint64_t{1} << 26;

/// A three-pile count that may stop first takes the contents of the fewest items for up to these
/// steps (some tenths of a second).
constexpr uint64_t kFewestSteps = uint64_t{1} << 24;
/// A three-pile count that may stop keeps the lightest masses' table from this many others on:
/// below, the walk alone takes less than the table's building.
constexpr size_t kLightRests = 44;
/// The most heavier masses a rest counted through the lightest's table walks (32 MB of totals).
constexpr size_t kLightHeavier = 22;

/// A subset of a half: its total and its members, bit j for the half's j-th item.
struct Subset {
    int64_t sum;
    uint64_t mask;
};

/// The most totals whose reach is kept as bits for the walk above the middle (32 MB).
constexpr int64_t kReachBits = int64_t{1} << 28;

/// Which totals up to cap the subsets of masses[from, to) make, as bits; empty where cap passes
/// kReachBits. Below a walk over the heaviest masses, a total the lightest cannot make needs no
/// meeting in the middle: masses in regular steps make only totals on their lines.
std::vector<uint64_t> ReachableTotals(const std::vector<int64_t>& masses, size_t from, size_t to,
                                      int64_t cap, PileFiller::Search& filler) {
    std::vector<uint64_t> bits;
    if (cap < 0 || cap >= kReachBits)
        return bits;
    const size_t words = static_cast<size_t>(cap / 64) + 1;
    bits.assign(words, 0);
    bits[0] = 1;
    for (size_t i = from; i < to; ++i) {
        const int64_t w = masses[i];
        if (w == 0 || w > cap)
            continue;
        const size_t shift = static_cast<size_t>(w / 64);
        const unsigned part = static_cast<unsigned>(w % 64);
        for (size_t word = words; word-- > shift;) {
            uint64_t moved = bits[word - shift] << part;
            if (part != 0 && word > shift)
                moved |= bits[word - shift - 1] >> (64 - part);
            bits[word] |= moved;
        }
        filler.Tick(words / 64 + 1);
    }
    return bits;
}

/// Whether the bits say `total` is made; true where no bits are kept.
bool Reaches(const std::vector<uint64_t>& bits, int64_t total) {
    if (bits.empty())
        return true;
    if (total < 0 || static_cast<size_t>(total / 64) >= bits.size())
        return false;
    return ((bits[static_cast<size_t>(total / 64)] >> (total % 64)) & 1) != 0;
}

/// A subset's total, kept with its members.
int64_t TotalOf(const Subset& subset) {
    return subset.sum;
}

/// The subsets of masses[from, to) up to cap, ascending by total (with repeats), each made by
/// `with(subset, i)` from one without mass i: each mass merges the list with itself shifted.
template <typename Entry, typename With>
std::vector<Entry> SortedHalf(const std::vector<int64_t>& masses, size_t from, size_t to,
                              int64_t cap, Entry empty, With with, PileFiller::Search& filler) {
    std::vector<Entry> entries{empty}, merged;
    for (size_t i = from; i < to; ++i) {
        const int64_t w = masses[i];
        merged.clear();
        merged.reserve(entries.size() * 2);
        size_t a = 0, b = 0;
        while (a < entries.size() || b < entries.size()) {
            const bool takeA =
                b >= entries.size() ||
                (a < entries.size() && TotalOf(entries[a]) <= TotalOf(entries[b]) + w);
            const Entry value = takeA ? entries[a++] : with(entries[b++], i);
            if (TotalOf(value) > cap) {
                if (takeA)
                    a = entries.size();
                else
                    b = entries.size();
                continue;
            }
            merged.push_back(value);
        }
        entries.swap(merged);
        filler.Tick(entries.size() / 64 + 1);
    }
    return entries;
}

/// Every subset total of masses[from, to) up to cap, ascending (with repeats), into `out`, merged
/// through `scratch`. Totals alone need no member to follow them: each mass merges the list with
/// the part of itself that stays within cap once shifted, both lengths known before, and the
/// loop takes the lesser head without a branch.
void SortedSums(const std::vector<int64_t>& masses, size_t from, size_t to, int64_t cap,
                PileFiller::Search& filler, std::vector<int64_t>& out,
                std::vector<int64_t>& scratch) {
    if (cap < 0) {
        out.clear();
        return;
    }
    std::vector<int64_t>* entries = &out;
    std::vector<int64_t>* merged = &scratch;
    if (entries->empty())
        entries->resize(1);
    (*entries)[0] = 0;
    size_t count = 1;
    for (size_t i = from; i < to; ++i) {
        const int64_t w = masses[i];
        const int64_t* const list = entries->data();
        const size_t kept = count;
        const size_t shifted =
            static_cast<size_t>(std::upper_bound(list, list + kept, cap - w) - list);
        if (merged->size() < kept + shifted)
            merged->resize(kept + shifted);
        int64_t* const into = merged->data();
        size_t a = 0, b = 0, k = 0;
        while (a < kept && b < shifted) {
            // by arithmetic: a compiler's branch here is mispredicted half the time
            const int64_t x = list[a], y = list[b] + w;
            const uint64_t takeA = 1 - (static_cast<uint64_t>(y - x) >> 63);  // x <= y
            const int64_t mask = -static_cast<int64_t>(takeA);
            into[k++] = (x & mask) | (y & ~mask);
            a += takeA;
            b += 1 - takeA;
        }
        for (; a < kept; ++a)
            into[k++] = list[a];
        for (; b < shifted; ++b)
            into[k++] = list[b] + w;
        count = k;
        std::swap(entries, merged);
        filler.Tick(count / 64 + 1);
    }
    entries->resize(count);
    if (entries != &out)
        out.swap(*entries);
}

/// Subsets of masses[from, to) with their members, up to cap, ascending by total.
std::vector<Subset> SortedSubsets(const std::vector<int64_t>& masses, size_t from, size_t to,
                                  int64_t cap, PileFiller::Search& filler) {
    return SortedHalf<Subset>(
        masses, from, to, cap, Subset{0, 0},
        [&](const Subset& subset, size_t i) {
            return Subset{subset.sum + masses[i], subset.mask | uint64_t{1} << (i - from)};
        },
        filler);
}

/// The pairs of a from `low` and b from `high` (both ascending) with a + b = target.
uint64_t CountPairs(const std::vector<int64_t>& low, const std::vector<int64_t>& high,
                    int64_t target, PileFiller::Search& filler) {
    uint64_t pairs = 0;
    size_t a = 0, b = high.size();
    while (a < low.size() && b > 0) {
        const int64_t sum = low[a] + high[b - 1];
        if (sum < target) {
            ++a;
        } else if (sum > target) {
            --b;
        } else {
            size_t runA = 1, runB = 1;
            while (a + runA < low.size() && low[a + runA] == low[a])
                ++runA;
            while (b - runB > 0 && high[b - 1 - runB] == high[b - 1])
                ++runB;
            pairs = AddCounts(pairs, MultiplyCount(runA, runB));
            a += runA;
            b -= runB;
        }
    }
    filler.Tick((low.size() + high.size()) / 64 + 1);
    return pairs;
}

/// Counts subsets by a table of the totals up to target (masses already divided by their common
/// factor).
uint64_t CountByTable(const std::vector<int64_t>& masses, int64_t target,
                      PileFiller::Search& filler) {
    std::vector<uint64_t> ways(static_cast<size_t>(target) + 1, 0);
    ways[0] = 1;
    int64_t reach = 0;
    for (const int64_t w : masses) {
        reach = std::min(target, reach + w);
        if (w == 0) {
            for (int64_t s = 0; s <= reach; ++s)
                ways[static_cast<size_t>(s)] = MultiplyCount(ways[static_cast<size_t>(s)], 2);
        } else {
            for (int64_t s = reach; s >= w; --s)
                ways[static_cast<size_t>(s)] =
                    AddCounts(ways[static_cast<size_t>(s)], ways[static_cast<size_t>(s - w)]);
        }
        filler.Tick(static_cast<uint64_t>(reach) / 64 + 1);
    }
    return ways[static_cast<size_t>(target)];
}

/// Walks the heaviest masses[0, split) in or out, and counts the ways of the lightest (their
/// halves' totals in `low` and `high`) below each choice, until `need`.
uint64_t CountBySplit(const std::vector<int64_t>& masses, size_t split,
                      const std::vector<int64_t>& suffix, const std::vector<int64_t>& low,
                      const std::vector<int64_t>& high, const std::vector<uint64_t>& reach,
                      size_t pos, int64_t target, uint64_t need, PileFiller::Search& filler) {
    filler.Tick();  // the reach bits may rule out every total for a long while
    if (target < 0 || target > suffix[pos])
        return 0;
    if (pos == split)
        return Reaches(reach, target) ? CountPairs(low, high, target, filler) : 0;
    // The way that leaves the lightest nearer half their total first: most of their subsets
    // lie there, so a count that may stop at `need` gets there soonest.
    const int64_t in = target - masses[pos];
    const int64_t half = suffix[split] / 2 + (suffix[pos + 1] - suffix[split]) / 2;
    const bool inFirst = std::abs(in - half) <= std::abs(target - half);
    uint64_t count = CountBySplit(masses, split, suffix, low, high, reach, pos + 1,
                                  inFirst ? in : target, need, filler);
    if (count < need)
        count = AddCounts(count, CountBySplit(masses, split, suffix, low, high, reach, pos + 1,
                                              inFirst ? target : in, need - count, filler));
    return count;
}

/// Hands `each` every subset of masses[0..m) with the given total, as flags by position, until
/// `each` returns false; false then.
class SubsetWalk {
  public:
    SubsetWalk(const std::vector<int64_t>& masses, int64_t target, PileFiller::Search& filler)
        : m_masses(masses), m_filler(filler), m_target(target) {
        const size_t m = masses.size();
        m_split = m > kMeetItems ? m - kMeetItems : 0;
        m_suffix.assign(m + 1, 0);
        for (size_t i = m; i-- > 0;)
            m_suffix[i] = m_suffix[i + 1] + masses[i];
        m_middle = m_split + (m - m_split) / 2;
        m_chosen.assign(m, 0);
    }

    template <typename Each>
    bool Run(Each&& each) {
        if (m_target < 0 || m_target > m_suffix[0])
            return true;
        int64_t cap = m_target;
        m_low = SortedSubsets(m_masses, m_split, m_middle, cap, m_filler);
        m_high = SortedSubsets(m_masses, m_middle, m_masses.size(), cap, m_filler);
        if (m_split > 0)
            m_reach = ReachableTotals(m_masses, m_split, m_masses.size(), cap, m_filler);
        return Walk(0, m_target, each);
    }

    /// Walks the heaviest masses taking about every other one first, not every one: the subsets
    /// met first then hold about half the masses, not the fewest.
    void Evenly() { m_evenly = true; }

  private:
    template <typename Each>
    bool Walk(size_t pos, int64_t target, Each& each) {
        m_filler.Tick();  // the reach bits may rule out every total for a long while
        if (target < 0 || target > m_suffix[pos])
            return true;
        if (pos == m_split)
            return Reaches(m_reach, target) ? Meet(target, each) : true;
        const bool inFirst = !m_evenly || 2 * m_taken <= pos;
        for (int way = 0; way < 2; ++way) {
            const bool in = (way == 0) == inFirst;
            m_chosen[pos] = in ? 1 : 0;
            m_taken += in ? 1 : 0;
            const bool on = Walk(pos + 1, in ? target - m_masses[pos] : target, each);
            m_taken -= in ? 1 : 0;
            if (!on) {
                m_chosen[pos] = 0;
                return false;
            }
        }
        m_chosen[pos] = 0;
        return true;
    }

    template <typename Each>
    bool Meet(int64_t target, Each& each) {
        size_t a = 0, b = m_high.size();
        m_filler.Tick((m_low.size() + m_high.size()) / 64 + 1);
        while (a < m_low.size() && b > 0) {
            const int64_t sum = m_low[a].sum + m_high[b - 1].sum;
            if (sum < target) {
                ++a;
            } else if (sum > target) {
                --b;
            } else {
                size_t endB = b - 1;
                while (endB > 0 && m_high[endB - 1].sum == m_high[b - 1].sum)
                    --endB;
                const int64_t lowSum = m_low[a].sum;
                for (; a < m_low.size() && m_low[a].sum == lowSum; ++a)
                    for (size_t j = endB; j < b; ++j)
                        if (!Emit(m_low[a].mask, m_high[j].mask, each))
                            return false;
                b = endB;
            }
        }
        return true;
    }

    template <typename Each>
    bool Emit(uint64_t lowMask, uint64_t highMask, Each& each) {
        m_filler.Tick();
        const size_t m = m_masses.size();
        for (size_t i = m_split; i < m_middle; ++i)
            m_chosen[i] = static_cast<char>((lowMask >> (i - m_split)) & 1);
        for (size_t i = m_middle; i < m; ++i)
            m_chosen[i] = static_cast<char>((highMask >> (i - m_middle)) & 1);
        return each(m_chosen);
    }

    const std::vector<int64_t>& m_masses;
    PileFiller::Search& m_filler;
    int64_t m_target;
    size_t m_split = 0;
    size_t m_middle = 0;
    std::vector<int64_t> m_suffix;
    std::vector<char> m_chosen;
    std::vector<Subset> m_low;
    std::vector<Subset> m_high;
    std::vector<uint64_t> m_reach;  // the totals the lightest make, below the walk
    bool m_evenly = false;
    size_t m_taken = 0;  // of the heaviest masses, in the walk
};

/// A count of up to 128 bits, for sums of products of counts: without a compiler's extension.
struct Wide {
    uint64_t high = 0;
    uint64_t low = 0;

    static Wide Product(uint64_t a, uint64_t b) {
        const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        Wide w;
        w.low = (middle << 32) | (p00 & 0xFFFFFFFFu);
        w.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
        return w;
    }
    void Add(const Wide& other) {
        const uint64_t sum = low + other.low;
        high += other.high + (sum < low ? 1 : 0);
        low = sum;
    }
    bool Below(const Wide& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
    Wide Minus(const Wide& other) const {
        Wide w;
        w.low = low - other.low;
        w.high = high - other.high - (low < other.low ? 1 : 0);
        return w;
    }
    /// This divided by a divisor below 2^32.
    Wide DividedBy(uint64_t divisor) const {
        Wide w;
        uint64_t remainder = 0;
        const uint64_t parts[4] = {high >> 32, high & 0xFFFFFFFFu, low >> 32, low & 0xFFFFFFFFu};
        uint64_t quotient[4];
        for (int i = 0; i < 4; ++i) {
            const uint64_t value = (remainder << 32) | parts[i];
            quotient[i] = value / divisor;
            remainder = value % divisor;
        }
        w.high = (quotient[0] << 32) | quotient[1];
        w.low = (quotient[2] << 32) | quotient[3];
        return w;
    }
    /// As a saturating count.
    uint64_t Narrow() const { return high != 0 || low >= kCountLimit ? kCountLimit : low; }
};

/// One pile of a count: its need, its digit (below zero: not yet opened), its place in the
/// caller's list.
struct Slot {
    int64_t need;
    int digit;
    size_t index;
};

class Counter {
  public:
    Counter(PileFiller::Search& filler, std::vector<int>* assigned,
            const std::function<void(const std::vector<int>&)>* each)
        : m_filler(filler), m_assigned(assigned), m_each(each) {}

    /// Counts four or more piles as pairs of blocks, until its pace falls behind (Behind); the
    /// count then gives up (GaveUp) and what it returns is no count. `evenly`: the subsets for
    /// the heaviest item's block are walked from about half the items, not the fewest, and the
    /// pace may take up to kEvenHalvesSteps.
    void ByHalves(bool evenly) {
        m_halvesFrom = m_filler.Steps();
        m_halvesSteps = evenly ? kEvenHalvesSteps : kHalvesSteps;
        m_halvesUntil = m_halvesFrom + m_halvesSteps;
        m_halvesEvenly = evenly;
    }
    bool GaveUp() const { return m_halvesGaveUp; }

    /// The completions of items (heaviest first) into the slots, the totals agreeing; stops once
    /// it reaches need (>= 1). Listing (m_each), hands each one over instead. `top` tells the
    /// share counted.
    uint64_t Count(const std::vector<int>& items, const std::vector<Slot>& slots, uint64_t need,
                   bool top) {
        if (slots.empty())
            return items.empty() ? Emit() : 0;
        if (slots.size() == 1 || items.empty()) {
            if (slots.size() == 1)
                Assign(items, slots.front());
            return Emit();
        }
        if (m_each == nullptr && slots.size() == 2 && TellApart(slots[0], slots[1])) {
            // each subset that makes the first's need is one completion: one count of them all,
            // not one for each pile the heaviest item may open
            std::vector<int64_t> masses;
            masses.reserve(items.size());
            for (const int item : items)
                masses.push_back(m_filler.Weight(item));
            return CountSubsetsWithSum(masses, slots[0].need, need, m_filler).count;
        }
        if (m_halvesUntil != 0 && m_each == nullptr && slots.size() >= 4 &&
            std::all_of(slots.begin(), slots.end(),
                        [](const Slot& slot) { return slot.digit < 0; }))
            return CountByHalves(items, slots, need, top);
        const int64_t heaviest = m_filler.Weight(items.front());
        const std::vector<int> rest(items.begin() + 1, items.end());
        std::vector<int64_t> masses;
        masses.reserve(rest.size());
        for (const int item : rest)
            masses.push_back(m_filler.Weight(item));
        uint64_t total = 0;
        uint64_t share = 0, shares = 0;  // the pile contents counted, of all
        // the share is known where the contents are counted at once
        if (top && slots.size() >= 3 && rest.size() <= kSharedItems)
            for (size_t c = 0; c < slots.size(); ++c)
                if (Candidate(slots, c, heaviest))
                    shares = AddCounts(
                        shares,
                        CountSubsetsWithSum(masses, slots[c].need - heaviest, 0, m_filler).count);
        if (slots.size() == 3 && m_each == nullptr)
            return CountThreeByContents(rest, masses, heaviest, slots, need, top, shares);
        for (size_t c = 0; c < slots.size() && total < need; ++c) {
            if (!Candidate(slots, c, heaviest))
                continue;
            const int64_t with = slots[c].need - heaviest;
            std::vector<Slot> left = slots;
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(c));
            if (left.size() == 1 && m_each == nullptr) {
                total = AddCounts(total,
                                  CountSubsetsWithSum(masses, with, need - total, m_filler).count);
                continue;
            }
            std::vector<int64_t> exact;
            for (const Slot& slot : left)
                exact.push_back(slot.need);
            std::sort(exact.begin(), exact.end(), std::greater<int64_t>());
            const std::vector<int64_t> zeros(left.size(), 0);
            const PileBounds bounds{exact, exact};
            std::vector<int> others;
            SubsetWalk walk(masses, with, m_filler);
            walk.Run([&](const std::vector<char>& chosen) {
                others.clear();
                for (size_t i = 0; i < rest.size(); ++i)
                    if (chosen[i] == 0)
                        others.push_back(rest[i]);
                // two piles left are counted at once, no cheaper to ask about first
                if (left.size() <= 2 ||
                    m_filler.Fill(others, zeros, bounds, PileBinding::Sorted, nullptr)) {
                    if (m_assigned != nullptr) {
                        (*m_assigned)[static_cast<size_t>(items.front())] =
                            static_cast<int>(slots[c].index);
                        for (size_t i = 0; i < rest.size(); ++i)
                            if (chosen[i] != 0)
                                (*m_assigned)[static_cast<size_t>(rest[i])] =
                                    static_cast<int>(slots[c].index);
                    }
                    total = AddCounts(total, Count(others, left, need - total, false));
                }
                if (top && shares > 0)
                    m_filler.SetShare(++share, shares);
                return total < need && !m_halvesGaveUp;
            });
        }
        return total;
    }

  private:
    /// Three piles, counted by the contents of the heaviest item's pile (a subset of `masses`,
    /// the others' and heaviest first, with `heaviest`): each content's rest, two piles, is
    /// counted as its subsets that make one of them. At the top (a count of blocks stops often),
    /// a count that may stop at `need` first takes, for a while, the contents of fewest items
    /// among those that leave all of the lightest masses, or all but one, whose rests are looked
    /// up in their table; the walk then skips what was taken.
    uint64_t CountThreeByContents(const std::vector<int>& rest, const std::vector<int64_t>& masses,
                                  int64_t heaviest, const std::vector<Slot>& slots, uint64_t need,
                                  bool top, uint64_t shares) {
        struct Content {
            int64_t with;            // what the heaviest item's pile takes besides it
            std::vector<Slot> left;  // the two piles then left
            // by the lightest mass taken (0: none, else its place less From() plus one), the
            // contents of fewer items counted first
            std::vector<size_t> taken;
        };
        LightTable light;
        const bool lit = top && need < kCountLimit && masses.size() >= kLightRests &&
                         light.Build(masses, m_filler);
        const size_t from = lit ? light.From() : masses.size();
        std::vector<Content> contents;
        for (size_t c = 0; c < slots.size(); ++c) {
            if (!Candidate(slots, c, heaviest))
                continue;
            std::vector<Slot> left = slots;
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(c));
            contents.push_back(
                {slots[c].need - heaviest, left, std::vector<size_t>(masses.size() - from + 1, 0)});
        }
        std::vector<int64_t> heavier;
        std::vector<int> others;
        uint64_t total = 0;
        // the rest through the table, which holds the lightest masses the content leaves
        const auto looked = [&](const Content& content, const std::vector<char>& chosen) {
            heavier.clear();
            for (size_t i = 0; i < from; ++i)
                if (chosen[i] == 0)
                    heavier.push_back(masses[i]);
            const Slot& first = content.left[0];
            std::vector<int64_t>& sums = m_filler.CountList(0);
            SortedSums(heavier, 0, heavier.size(), first.need, m_filler, sums,
                       m_filler.CountList(2));
            const uint64_t ways = light.Count(sums, first.need, m_filler);
            // alike piles: a subset and the rest of it are one grouping
            return TellApart(first, content.left[1]) || ways >= kCountLimit ? ways : ways / 2;
        };
        const auto restOf = [&](const Content& content, const std::vector<char>& chosen) {
            others.clear();
            for (size_t i = 0; i < rest.size(); ++i)
                if (chosen[i] == 0)
                    others.push_back(rest[i]);
            return Count(others, content.left, need - total, false);
        };
        // the table's look-ups cost 2^(heavier masses left), the meeting 2^(masses left / 2)
        const auto cheaper = [&](size_t takenHeavy, size_t takenLight) {
            const size_t free = from - takenHeavy;
            return free <= kLightHeavier && 2 * free <= masses.size() - takenHeavy - takenLight + 2;
        };
        if (lit) {
            const uint64_t until = m_filler.Steps() + kFewestSteps;
            const std::vector<int64_t> heavy(masses.begin(),
                                             masses.begin() + static_cast<std::ptrdiff_t>(from));
            std::vector<char> full(masses.size(), 0);
            bool spent = false;
            for (Content& content : contents)
                for (size_t group = 0; group < content.taken.size() && !spent && total < need;
                     ++group) {
                    // group g > 0: the content takes the light mass from + g - 1
                    const size_t lightOne = from + group - 1;
                    std::fill(full.begin(), full.end(), 0);
                    if (group > 0) {
                        full[lightOne] = 1;
                        light.Remove(masses[lightOne], m_filler);
                    }
                    const int64_t with = content.with - (group > 0 ? masses[lightOne] : 0);
                    for (size_t size = 0; size <= heavy.size() && total < need; ++size) {
                        // a size left midway is the walk's again, unless the count got to need
                        uint64_t ofSize = 0;
                        const bool whole = SubsetsOfSize(
                            heavy, size, with, m_filler, until,
                            [&](const std::vector<char>& chosen) {
                                std::copy(chosen.begin(), chosen.end(), full.begin());
                                ofSize = AddCounts(ofSize, cheaper(size, group > 0 ? 1 : 0)
                                                               ? looked(content, full)
                                                               : restOf(content, full));
                                return AddCounts(total, ofSize) < need;
                            });
                        if (whole || AddCounts(total, ofSize) >= need)
                            total = AddCounts(total, ofSize);
                        if (!whole) {
                            spent = total < need;
                            break;
                        }
                        content.taken[group] = size + 1;
                    }
                    if (group > 0)
                        light.Restore(masses[lightOne], m_filler);
                }
        }
        uint64_t share = 0;
        for (const Content& content : contents) {
            if (total >= need)
                break;
            SubsetWalk walk(masses, content.with, m_filler);
            walk.Run([&](const std::vector<char>& chosen) {
                size_t takenHeavy = 0, takenLight = 0, group = 0;
                for (size_t i = 0; i < chosen.size(); ++i) {
                    if (chosen[i] == 0)
                        continue;
                    if (i < from) {
                        ++takenHeavy;
                    } else {
                        ++takenLight;
                        group = i - from + 1;
                    }
                }
                const bool first = takenLight <= 1 && takenHeavy < content.taken[group];
                if (!first)
                    total = AddCounts(total, lit && takenLight == 0 && cheaper(takenHeavy, 0)
                                                 ? looked(content, chosen)
                                                 : restOf(content, chosen));
                if (shares > 0)
                    m_filler.SetShare(++share, shares);
                return total < need && !m_halvesGaveUp;
            });
        }
        return total;
    }

    /// Whether the count by blocks should give up, having come to `sum` of `target`.
    bool Behind(const Wide& sum, const Wide& target) const {
        const uint64_t now = m_filler.Steps();
        if (now > m_halvesUntil)
            return true;
        const uint64_t spent = now - m_halvesFrom;
        if (spent < kHalvesWarmUp)
            return false;
        const auto real = [](const Wide& w) { return w.high * 18446744073709551616.0 + w.low; };
        // at this pace the whole would take spent * target / sum steps
        return real(sum) * static_cast<double>(m_halvesSteps) <
               real(target) * static_cast<double>(spent);
    }

    /// Four or more piles, none opened: the groupings are counted as pairs of blocks. The block
    /// of the heaviest item holds its pile, of mass v, and the k - 1 heaviest of the others
    /// (k = half the piles); the other block the rest. For each subset that makes the first
    /// block's total with the heaviest item, the groupings of each block multiply. A grouping
    /// whose heaviest item's pile weighs v is met once for each choice, among its other piles,
    /// of piles of the first block's masses: the product of the binomials of their numbers,
    /// by which the sum is divided.
    uint64_t CountByHalves(const std::vector<int>& items, const std::vector<Slot>& slots,
                           uint64_t need, bool top) {
        const int64_t heaviest = m_filler.Weight(items.front());
        const std::vector<int> rest(items.begin() + 1, items.end());
        std::vector<int64_t> masses;
        for (const int item : rest)
            masses.push_back(m_filler.Weight(item));
        std::vector<int64_t> needs;
        for (const Slot& slot : slots)
            needs.push_back(slot.need);
        std::sort(needs.begin(), needs.end(), std::greater<int64_t>());
        const size_t k = slots.size() / 2;
        uint64_t total = 0;
        uint64_t share = 0, shares = 0;
        struct Block {
            int64_t with;  // what the heaviest item's block takes besides it
            std::vector<Slot> first, second;
            uint64_t times;  // how often each grouping is met
        };
        std::vector<Block> blocks;
        for (size_t t = 0; t < needs.size(); ++t) {
            if ((t > 0 && needs[t] == needs[t - 1]) || needs[t] < heaviest)
                continue;
            std::vector<int64_t> others = needs;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(t));
            Block block;
            block.first.push_back({needs[t] - heaviest, 0, 0});  // the heaviest item's own
            int64_t blockTotal = needs[t];
            for (size_t j = 0; j < others.size(); ++j) {
                if (j < k - 1) {
                    block.first.push_back({others[j], -1, 0});
                    blockTotal += others[j];
                } else {
                    block.second.push_back({others[j], -1, 0});
                }
            }
            block.with = blockTotal - heaviest;
            block.times = 1;
            for (size_t j = 0; j < others.size();) {
                size_t same = j, taken = 0;
                while (same < others.size() && others[same] == others[j]) {
                    taken += same < k - 1 ? 1 : 0;
                    ++same;
                }
                block.times *= Binomial(same - j, taken);
                j = same;
            }
            if (top && rest.size() <= kSharedItems)
                shares =
                    AddCounts(shares, CountSubsetsWithSum(masses, block.with, 0, m_filler).count);
            blocks.push_back(std::move(block));
        }
        for (const Block& block : blocks) {
            if (total >= need)
                break;
            // the sum of products that, divided, reaches what is still needed
            const Wide target = Wide::Product(need - total, block.times);
            Wide sum;
            std::vector<int> inFirst, inSecond;
            SubsetWalk walk(masses, block.with, m_filler);
            if (m_halvesEvenly)
                walk.Evenly();
            walk.Run([&](const std::vector<char>& chosen) {
                if (!m_halvesPaced) {  // the pace is the blocks', not the halves' sorting before
                    m_halvesPaced = true;
                    m_halvesFrom = m_filler.Steps();
                    m_halvesUntil = m_halvesFrom + m_halvesSteps;
                }
                inFirst.clear();
                inSecond.clear();
                for (size_t i = 0; i < rest.size(); ++i)
                    (chosen[i] != 0 ? inFirst : inSecond).push_back(rest[i]);
                const uint64_t still = target.Minus(sum).Narrow();
                const uint64_t first = Count(inFirst, block.first, still, false);
                if (first > 0) {
                    const uint64_t second =
                        Count(inSecond, block.second, (still - 1) / first + 1, false);
                    sum.Add(Wide::Product(first, second));
                }
                if (top && shares > 0)
                    m_filler.SetShare(++share, shares);
                m_halvesGaveUp = m_halvesGaveUp || Behind(sum, target);
                return sum.Below(target) && !m_halvesGaveUp;
            });
            total = AddCounts(total, sum.DividedBy(block.times).Narrow());
        }
        return total;
    }

    static uint64_t Binomial(size_t n, size_t k) {
        uint64_t value = 1;
        for (size_t i = 1; i <= k; ++i)
            value = value * (n - k + i) / i;
        return value;
    }

    /// Whether completions that swap the contents of two slots are two: their needs differ, or
    /// either is an opened pile.
    static bool TellApart(const Slot& a, const Slot& b) {
        return a.need != b.need || a.digit >= 0 || b.digit >= 0;
    }

    /// Whether the heaviest item may open slot c: it fits, and no slot before it is an unopened
    /// one of the same need (unopened piles are not told apart).
    static bool Candidate(const std::vector<Slot>& slots, size_t c, int64_t heaviest) {
        if (slots[c].need < heaviest)
            return false;
        if (slots[c].digit >= 0)
            return true;
        for (size_t d = 0; d < c; ++d)
            if (slots[d].digit < 0 && slots[d].need == slots[c].need)
                return false;
        return true;
    }

    void Assign(const std::vector<int>& items, const Slot& slot) {
        if (m_assigned != nullptr)
            for (const int item : items)
                (*m_assigned)[static_cast<size_t>(item)] = static_cast<int>(slot.index);
    }

    /// One completion found.
    uint64_t Emit() {
        if (m_each != nullptr)
            (*m_each)(*m_assigned);
        return 1;
    }

    PileFiller::Search& m_filler;
    std::vector<int>* m_assigned;
    const std::function<void(const std::vector<int>&)>* m_each;
    uint64_t m_halvesFrom = 0;
    bool m_halvesPaced = false;  // the pace is taken from the first block on
    uint64_t m_halvesSteps = 0;
    bool m_halvesEvenly = false;
    uint64_t m_halvesUntil = 0;  // 0: piles are counted one by one
    bool m_halvesGaveUp = false;
};

std::vector<int> HeaviestFirst(PileFiller::Search& filler, std::vector<int> items) {
    std::stable_sort(items.begin(), items.end(),
                     [&](int a, int b) { return filler.Weight(a) > filler.Weight(b); });
    return items;
}

std::vector<Slot> SlotsOf(const std::vector<PileNeed>& piles) {
    std::vector<Slot> slots;
    for (size_t i = 0; i < piles.size(); ++i)
        slots.push_back({piles[i].need, piles[i].digit, i});
    return slots;
}

/// Whether the needs, none below zero, add up to the items' total.
bool Agree(PileFiller::Search& filler, const std::vector<int>& items,
           const std::vector<PileNeed>& piles) {
    int64_t total = 0;
    for (const int item : items)
        total += filler.Weight(item);
    for (const PileNeed& pile : piles) {
        if (pile.need < 0)
            return false;
        total -= pile.need;
    }
    return total == 0;
}

}  // namespace

GroupingTally CountSubsetsWithSum(const std::vector<int64_t>& masses, int64_t target,
                                  uint64_t enough, PileFiller::Search& filler) {
    GroupingTally tally;
    const uint64_t need = enough == 0 ? kCountLimit : enough;
    int64_t total = 0;
    int64_t factor = 0;
    for (const int64_t w : masses) {
        total += w;
        factor = std::gcd(factor, w);
    }
    if (target < 0 || target > total)
        return tally;
    if (factor == 0) {  // every mass is zero: every subset makes 0
        tally.count = masses.size() >= 63 ? kCountLimit : uint64_t{1} << masses.size();
    } else if (target % factor != 0) {
        return tally;
    } else {
        const int64_t x = std::min(target, total - target) / factor;
        std::vector<int64_t> scaled(masses.size());
        for (size_t i = 0; i < masses.size(); ++i)
            scaled[i] = masses[i] / factor;
        std::sort(scaled.begin(), scaled.end(), std::greater<int64_t>());
        const size_t m = scaled.size();
        const uint64_t tableWork = static_cast<uint64_t>(m) * static_cast<uint64_t>(x + 1);
        const uint64_t meetWork = m >= 2 * 30 ? UINT64_MAX : uint64_t{4} << ((m + 1) / 2);
        if (x < kTableEntries && tableWork <= kTableWork && tableWork <= meetWork) {
            tally.count = CountByTable(scaled, x, filler);
        } else {
            const size_t met = m >= kWideCountFrom ? kWideMeetItems : kMeetItems;
            const size_t split = m > met ? m - met : 0;
            const size_t middle = split + (m - split) / 2;
            std::vector<int64_t> suffix(m + 1, 0);
            for (size_t i = m; i-- > 0;)
                suffix[i] = suffix[i + 1] + scaled[i];
            std::vector<int64_t>& low = filler.CountList(0);
            std::vector<int64_t>& high = filler.CountList(1);
            SortedSums(scaled, split, middle, x, filler, low, filler.CountList(2));
            SortedSums(scaled, middle, m, x, filler, high, filler.CountList(2));
            const std::vector<uint64_t> reach =
                split > 0 ? ReachableTotals(scaled, split, m, x, filler) : std::vector<uint64_t>();
            tally.count = CountBySplit(scaled, split, suffix, low, high, reach, 0, x, need, filler);
        }
    }
    if (enough != 0 && tally.count >= enough) {
        tally.count = enough;
        tally.atLeast = true;
    }
    return tally;
}

GroupingTally CountCompletions(PileFiller::Search& filler, const std::vector<int>& items,
                               const std::vector<PileNeed>& piles, uint64_t enough, bool share) {
    GroupingTally tally;
    if (!Agree(filler, items, piles))
        return tally;
    Counter counter(filler, nullptr, nullptr);
    tally.count = counter.Count(HeaviestFirst(filler, items), SlotsOf(piles),
                                enough == 0 ? kCountLimit : enough, share);
    if (enough != 0 && tally.count >= enough) {
        tally.count = enough;
        tally.atLeast = true;
    }
    return tally;
}

void ListCompletions(PileFiller::Search& filler, const std::vector<int>& items,
                     const std::vector<PileNeed>& piles,
                     const std::function<void(const std::vector<int>&)>& each) {
    if (!Agree(filler, items, piles))
        return;
    std::vector<int> assigned(static_cast<size_t>(filler.Items()) + 1, -1);
    Counter counter(filler, &assigned, &each);
    counter.Count(HeaviestFirst(filler, items), SlotsOf(piles), kCountLimit, false);
}

GroupingTally CountGroupings(PileFiller::Search& filler, const PileBalance& balance,
                             uint64_t enough) {
    std::vector<int> items;
    for (int i = 1; i <= filler.Items(); ++i)
        items.push_back(i);
    std::vector<PileNeed> piles;
    for (const int64_t mass : balance)
        piles.push_back({mass, -1});
    // Blocks of piles multiply their groupings, so a count that may stop gets there soonest by
    // them; but they walk through every block's contents, which the filler does not rule out,
    // and a count that must finish goes faster pile by pile.
    // The heaviest item's block walked from its fewest items is cheapest, but where those make
    // almost no divisions of two piles, four piles try again from about half the items.
    for (const bool evenly : {false, true}) {
        if (enough == 0 || piles.size() < 4 || (evenly && piles.size() != 4))
            break;
        Counter counter(filler, nullptr, nullptr);
        counter.ByHalves(evenly);
        const uint64_t count =
            counter.Count(HeaviestFirst(filler, items), SlotsOf(piles), enough, true);
        if (!counter.GaveUp())
            return {std::min(count, enough), count >= enough};
    }
    return CountCompletions(filler, items, piles, enough, true);
}
