// The K-pile engine's decision routine: can these items bring these piles within their bounds?
//
// Idea (sequential number partitioning, after Korf and after Schreiber, Korf and Moffitt). One
// pile's whole remaining content is chosen at once: a subset of the items left that brings the
// pile within its bounds, and whose rest the other piles can still take (the rest lies between
// their summed needs, lower bound minus sum, and their summed rooms, upper bound minus sum).
// That pile is then closed and the same question is asked of the rest, with one pile fewer. So
// a question about K piles is a walk over subsets for one pile, each a question about K - 1
// piles; with two piles left the range above is that of one subset sum, and any subset in it
// answers yes: beyond 24 items it is looked up in one bit per total the items make, up to the
// range's top, where those bits cost at most some 2^24 word steps (walking the subsets to prove
// that none lies in the range took seconds). Which pile:
//   - piles all alike (all empty, as the balance asks): the heaviest item must go into one of
//     them, so the content holds it;
//   - piles that differ (the first division, item by item): the pile with the least room, with
//     or without the heaviest item: its exact room is the question most likely to have no
//     answer, and few subsets make a small room.
// The content opens with the items no other pile can take (containers heavier than any room
// elsewhere), and where the heaviest items after those, no two of which share a pile elsewhere,
// cannot each be given one of the other rooms, it holds one of them, each tried in turn with
// those before it left out. A content is drawn by walking the items heaviest first, up to 24
// met in the middle at once (each half's subset sums listed, the other half looked up), beyond
// that the lightest 22 met in the middle below each choice of the heavier ones.
//   Pruned: piles in the same state are tried once (Numbered: the same room and need; Sorted: the
//   same sum), so are places with the same bounds; subsets are drawn by weight, a prefix of each
//   run of equal weights, so each multiset of weights is met once; a subset stops growing past
//   its range or when the items left cannot reach it; a state is dropped at once when some pile
//   is past its upper bound, the needs exceed the items or the rooms fall short of them, the
//   heaviest item fits nowhere, or the items cannot be counted out (the j piles that take the
//   most items take at least ceil(j r / m) of the r items, at least that many lightest, which
//   must fit their rooms; the j that take the fewest at most floor(j r / m), at most that many
//   heaviest, which must meet their needs: near-equal pallets), or the masses lie on a lattice
//   and no numbers of items fit (masses in regular steps, each the first plus a multiple of a
//   step s: c of them make c times the first, modulo s, so a pile whose bounds are narrower than
//   s admits only the numbers c whose line crosses them; the piles' numbers must add up to the
//   items, and the least and greatest totals on their lines bracket the items' mass). Zero masses
//   change no sum: they are set aside and go into pile 0. Where the heaviest items outweigh each
//   all the lighter ones together (pallets among parcels), a question is first asked of them alone,
//   each pile allowed to end below its lower bound by the lighter ones' total: a no there is a no.
//   Before a content is walked, how many of the c heaviest items it takes is bounded, for each c:
//   at most as many as the lightest of them fit its top, at least as many as its bottom needs with
//   every lighter item, and at least enough that the rest, shared by the other piles, leave
//   none of them more than it can hold, nor the others less than they need (a pile of pallets
//   at exactly the mass of the lightest few takes exactly that many); the narrowest such range
//   bounds the walk, which stops where it can no longer be met.
//   Failed states are remembered, keyed by the set of items left and the piles' state, across the
//   questions a filler is asked (the weights are the same), up to kFillerMemory.
//
// Sorted bounds belong to places, heaviest first, not to piles: a division fits when its masses,
// heaviest first, lie within them. Since neither bound rises from one place to the next, that is
// the same as some one-to-one pairing of piles and places with each pile within its place's
// bounds (sorting both orders pairs a fitting division), so the search pairs the pile it fills
// with each distinct place in turn, and checks the piles left by sorting.
//
// Invariant. Solve(depth) is true exactly when the items of that depth can complete its piles:
// every completion gives the pile filled (or, with piles alike, the heaviest item's pile) a
// content that is one of the subsets tried (up to equal weights, which are interchangeable),
// with the rest a completion of the other piles; each prune rules out only states that have no
// completion.
//
// Cost. Exponential in the worst case (the question is NP-complete); in practice the range of
// each pile's subset is narrow near the best balance, and a yes ends at its first completion.
// Memory: K + 1 levels of O(n) each with halves of at most 2^12 subsets (64 KB), and the
// records of failed states within kFillerMemory, one for the questions and one for those asked
// of the heaviest items alone; for two piles' bits, a byte and a bit per total up to 2^25
// totals (36 MiB at most), kept for the filler's next questions.
//
// Example: 8 7 6 5 4 into three piles of at most 10 (Numbered, all empty). 8 goes somewhere:
// with 8 the pile may take nothing else (8 + 4 > 10): {8}, rest 22 for two piles of room 20:
// too much, no. Every pile is alike, so no other pile is tried: the answer is no. At most 11:
// {8}, rest 22 <= 22: two piles from 7 6 5 4 with 7 in one: {7 4} and then {6 5}: yes.
// Piles that differ: two holding 9 and 0, each to end at exactly 10, with 6 4 1 left: the
// first has the least room, 1: {1}, and the other takes 6 4: yes. With 6 3 2 left no subset
// makes 1, and the answer is no without a subset for the other pile walked.
// On a lattice: 10 13 16 19 22 (step 3) into two piles of exactly 40. c masses make c modulo
// 3, and 40 is 1 modulo 3, so each pile takes 1 or 4 of them; one weighs at most 22, four at
// least 58: no, with nothing walked.

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "search/piles/pile_filler.h"
#include "search/shared/common_units.h"
#include "search/shared/window_subset.h"

namespace {

/// A question is first asked of its heaviest items alone, the lighter ones as a fluid, where
/// those heaviest items outweigh each the lighter ones together and both are at least this
/// many...
constexpr size_t kRelaxFrom = 3;
/// ... and the heaviest at most this many.
constexpr size_t kRelaxUpTo = 40;

/// No total of any number of items: beyond every sum the piles can hold.
constexpr int64_t kNoTotal = INT64_MAX / 4;

/// The bytes one remembered state takes beyond its words: the node, the vector, the bucket.
constexpr uint64_t kEntryOverhead = 64;

/// Subsets for a pile are met in the middle when the items besides the heaviest are at least
/// this many (fewer are walked one by one)...
constexpr size_t kMeetFrom = 10;
/// ... and at most this many: halves of 2^12 subsets at most, 64 KB each, made again for each
/// state (2^18, at 36 items, and still 2^15, at 30, spent most of 45 items' time into six piles
/// making halves: 1.2 to 1.7 s, against 0.9 to 1.4 s now).
constexpr size_t kMeetUpTo = 24;
/// Beyond, the lightest this many are met in the middle below each choice of the heavier ones
/// walked one by one: halves of 2^11 subsets, cheap to make for each state, which still find
/// an exact rest among wide four-decimal masses where the walk alone would take seconds.
constexpr size_t kTailMeet = 22;

/// The word steps of one bit per total counted as one step of a walk.
constexpr uint64_t kWordsPerStep = 16;

}  // namespace

PileFiller::PileFiller(const int32_t* weights, int n, const PilesOptions& options)
    : m_search(std::make_unique<Search>(weights, n, options)) {}

PileFiller::~PileFiller() = default;

FillAnswer PileFiller::CanFill(const std::vector<int>& items, const std::vector<int64_t>& sums,
                               const PileBounds& bounds, PileBinding binding,
                               std::vector<int>* pileOf) {
    try {
        return m_search->Fill(items, sums, bounds, binding, pileOf) ? FillAnswer::Yes
                                                                    : FillAnswer::No;
    } catch (const PilesStopped&) {
        return FillAnswer::Stopped;
    }
}

PileFiller::Search::Search(const int32_t* weights, int n, const PilesOptions& options)
    : m_n(n),
      m_stop(options.stop),
      m_watch(options.watch),
      m_progress(options.progress),
      m_method(options.method) {
    m_weights.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i)
        m_weights[static_cast<size_t>(i)] = weights[i];
    m_factor = InCommonUnits(weights, n).factor;
    int64_t step = 0;
    for (int i = 2; i <= n; ++i)
        step = std::gcd(step, std::abs(m_weights[static_cast<size_t>(i)] - m_weights[1]));
    if (n >= 2 && (step == 0 || step > m_factor))
        m_step = step;
    else
        m_near = NearSteps::Of(std::vector<int64_t>(m_weights.begin() + 1, m_weights.end()));
}

std::optional<NearSteps> PileFiller::Search::StepsModel() const {
    if (m_step <= 0)
        return m_near;
    return NearSteps::Exact(*std::min_element(m_weights.begin() + 1, m_weights.end()), m_step);
}

void PileFiller::Search::CheckStop() const {
    if (m_progress)
        m_progress(m_phase, m_shareDone, m_shareTotal);
    if (m_watch)
        m_watch(m_phase);
    if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed))
        throw PilesStopped{};
}

size_t PileFiller::Search::KeyHash::operator()(const std::vector<int64_t>& key) const {
    uint64_t h = 0x9E3779B97F4A7C15u;
    for (const int64_t word : key) {
        h ^= static_cast<uint64_t>(word) + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9u;
    }
    return static_cast<size_t>(h ^ (h >> 31));
}

bool PileFiller::Search::Fill(const std::vector<int>& items, const std::vector<int64_t>& sums,
                              const PileBounds& bounds, PileBinding binding,
                              std::vector<int>* pileOf) {
    const size_t piles = sums.size();
    m_binding = binding;
    m_witness = pileOf;
    m_levels.resize(piles + 1);
    m_pileAt.assign(piles + 1, 0);
    m_slotAt.assign(piles + 1, 0);
    Level& top = m_levels[0];
    top.items.clear();
    top.rest = 0;
    for (const int item : items) {
        if (Weight(item) > 0 || m_collect != nullptr) {
            top.items.push_back(item);
            top.rest += Weight(item);
        } else if (pileOf != nullptr) {
            (*pileOf)[static_cast<size_t>(item)] = 0;
        }
    }
    std::stable_sort(top.items.begin(), top.items.end(),
                     [this](int a, int b) { return Weight(a) > Weight(b); });
    if (!ContainersCanFit(top.items, sums, bounds, binding))
        return false;
    top.halvesMade = false;
    top.piles.clear();
    top.slots.clear();
    for (size_t j = 0; j < piles; ++j) {
        top.piles.push_back({sums[j], bounds.lower[j], bounds.upper[j], static_cast<int>(j)});
        if (binding == PileBinding::Sorted)
            top.slots.push_back({0, bounds.lower[j], bounds.upper[j], static_cast<int>(j)});
    }
    return Solve(0);
}

bool PileFiller::Search::ContainersCanFit(const std::vector<int>& items,
                                          const std::vector<int64_t>& sums,
                                          const PileBounds& bounds, PileBinding binding) {
    if (m_collect != nullptr || m_relaxation)
        return true;
    // the fewest heaviest items that outweigh all the rest together, one by one
    const size_t count = items.size();
    int64_t rest = 0;
    for (const int item : items)
        rest += Weight(item);
    size_t big = 0;
    while (big < count) {
        rest -= Weight(items[big]);
        ++big;
        if (rest < Weight(items[big - 1]))
            break;
    }
    if (big < kRelaxFrom || count - big < kRelaxFrom || big > kRelaxUpTo)
        return true;
    // The rest as a fluid: each pile may end below its lower bound by as much as it weighs.
    PileBounds relaxed = bounds;
    for (int64_t& lower : relaxed.lower)
        lower -= rest;
    if (!m_relaxed) {
        PilesOptions options;
        options.stop = m_stop;
        std::vector<int32_t> weights(m_weights.size(), 0);
        for (size_t i = 1; i < m_weights.size(); ++i)
            weights[i] = static_cast<int32_t>(m_weights[i]);
        m_relaxed = std::make_unique<Search>(weights.data(), m_n, options);
        m_relaxed->m_relaxation = true;
    }
    const std::vector<int> containers(items.begin(),
                                      items.begin() + static_cast<std::ptrdiff_t>(big));
    return m_relaxed->Fill(containers, sums, relaxed, binding, nullptr);
}

bool PileFiller::Search::Collect(const std::vector<int>& items, const PileBounds& exact,
                                 uint64_t cap, uint64_t steps,
                                 const std::function<void(const std::vector<int>&)>& each) {
    m_collect = &each;
    m_collectCap = cap;
    m_collected = 0;
    m_collectUntil = m_steps + steps;
    m_current.assign(m_weights.size(), 0);
    struct Done {
        Search* search;
        ~Done() { search->m_collect = nullptr; }
    } done{this};
    const std::vector<int64_t> empty(exact.lower.size(), 0);
    Fill(items, empty, exact, PileBinding::Sorted, nullptr);
    return m_collected <= cap;
}

bool PileFiller::Search::Matches(const Level& level) {
    if (m_binding == PileBinding::Numbered) {
        for (const Pile& pile : level.piles)
            if (pile.sum < pile.lower || pile.sum > pile.upper)
                return false;
        return true;
    }
    m_scratch.clear();
    for (const Pile& pile : level.piles)
        m_scratch.push_back(pile.sum);
    std::sort(m_scratch.begin(), m_scratch.end(), std::greater<int64_t>());
    for (size_t j = 0; j < m_scratch.size(); ++j)
        if (m_scratch[j] < level.slots[j].lower || m_scratch[j] > level.slots[j].upper)
            return false;
    return true;
}

bool PileFiller::Search::GivesUp() {
    if (m_walkUntil != 0 && m_steps > m_walkUntil) {
        m_walkGaveUp = true;  // the two piles' walk hands over to the bits
        return true;
    }
    if (m_collect == nullptr || m_steps <= m_collectUntil)
        return false;
    m_collected = m_collectCap + 1;  // past its steps: given up as if there were too many
    return true;
}

bool PileFiller::Search::Plausible(Level& level) {
    const int64_t heaviest = Weight(level.items.front());
    int64_t room = 0;
    int64_t need = 0;
    bool fits = false;
    if (m_binding == PileBinding::Numbered) {
        for (const Pile& pile : level.piles) {
            if (pile.sum > pile.upper)
                return false;
            room += pile.upper - pile.sum;
            need += std::max<int64_t>(0, pile.lower - pile.sum);
            fits = fits || pile.sum + heaviest <= pile.upper;
        }
    } else {
        m_scratch.clear();
        for (const Pile& pile : level.piles)
            m_scratch.push_back(pile.sum);
        std::sort(m_scratch.begin(), m_scratch.end(), std::greater<int64_t>());
        for (size_t j = 0; j < m_scratch.size(); ++j) {
            const Pile& slot = level.slots[j];
            if (m_scratch[j] > slot.upper)
                return false;
            room += slot.upper - m_scratch[j];
            need += std::max<int64_t>(0, slot.lower - m_scratch[j]);
        }
        // the lightest pile with the heaviest item under the highest place's bound
        fits = m_scratch.back() + heaviest <= level.slots.front().upper;
    }
    return fits && need <= level.rest && room >= level.rest && CountsFit(level) && StepsFit(level);
}

bool PileFiller::Search::CountsFit(const Level& level) {
    const size_t m = level.piles.size();
    const size_t r = level.items.size();
    if (m < 2 || r < m)
        return true;
    // m_countRooms[j]: no j + 1 piles have more room together; m_countNeeds[j]: no j + 1 piles
    // need less together
    m_countRooms.clear();
    m_countNeeds.clear();
    m_scratch.clear();
    for (const Pile& pile : level.piles)
        m_scratch.push_back(pile.sum);
    std::sort(m_scratch.begin(), m_scratch.end());  // lightest first
    if (m_binding == PileBinding::Numbered) {
        for (const Pile& pile : level.piles) {
            m_countRooms.push_back(pile.upper - pile.sum);
            m_countNeeds.push_back(pile.lower - pile.sum);
        }
        std::sort(m_countRooms.begin(), m_countRooms.end(), std::greater<int64_t>());
        std::sort(m_countNeeds.begin(), m_countNeeds.end());
        for (size_t j = 1; j < m; ++j) {
            m_countRooms[j] += m_countRooms[j - 1];
            m_countNeeds[j] += m_countNeeds[j - 1];
        }
    } else {
        // any pairing of piles and places: the highest places with the lightest piles bound the
        // rooms, the lowest places with the heaviest piles the needs
        int64_t upper = 0;
        int64_t lower = 0;
        int64_t lightest = 0;
        int64_t heaviest = 0;
        for (size_t j = 0; j < m; ++j) {
            upper += level.slots[j].upper;
            lightest += m_scratch[j];
            m_countRooms.push_back(upper - lightest);
            lower += level.slots[m - 1 - j].lower;
            heaviest += m_scratch[m - 1 - j];
            m_countNeeds.push_back(lower - heaviest);
        }
    }
    // The j fullest piles hold at least ceil(j r / m) of the items, at least that many lightest
    // ones; the j emptiest at most floor(j r / m), at most that many heaviest ones.
    int64_t lightSum = 0;  // the `light` lightest items
    size_t light = 0;
    int64_t heavySum = 0;  // the `heavy` heaviest items
    size_t heavy = 0;
    for (size_t j = 1; j < m; ++j) {
        const size_t most = (j * r + m - 1) / m;
        while (light < most)
            lightSum += Weight(level.items[r - 1 - light++]);
        if (lightSum > m_countRooms[j - 1])
            return false;
        const size_t fewest = j * r / m;
        while (heavy < fewest)
            heavySum += Weight(level.items[heavy++]);
        if (heavySum < m_countNeeds[j - 1])
            return false;
    }
    return true;
}

void PileFiller::Search::PileLines(const Level& level, int64_t sum, const Pile* places,
                                   size_t count) {
    const size_t r = level.items.size();
    m_lineLow.assign(r + 1, kNoTotal);
    m_lineHigh.assign(r + 1, -kNoTotal);
    for (size_t c = 0; c <= r; ++c) {
        const int64_t line = static_cast<int64_t>(c) * m_weights[1];  // c masses: line mod step
        for (size_t t = 0; t < count; ++t) {
            int64_t low = std::max(places[t].lower - sum, m_lightest[c]);
            int64_t high = std::min(places[t].upper - sum, m_heaviest[c]);
            if (m_step < 0) {
                if (!m_near->Within(static_cast<int64_t>(c), &low, &high))
                    continue;
            } else if (m_step == 0) {
                low = std::max(low, line);
                high = std::min(high, line);
            } else {
                const int64_t residue = line % m_step;
                low += ((residue - low) % m_step + m_step) % m_step;
                high -= ((high - residue) % m_step + m_step) % m_step;
            }
            if (low > high)
                continue;
            m_lineLow[c] = std::min(m_lineLow[c], low);
            m_lineHigh[c] = std::max(m_lineHigh[c], high);
        }
    }
}

bool PileFiller::Search::StepsFit(const Level& level) {
    if (m_step < 0 && !m_near)
        return true;
    const size_t r = level.items.size();
    m_lightest.assign(r + 1, 0);
    m_heaviest.assign(r + 1, 0);
    for (size_t c = 1; c <= r; ++c) {
        m_heaviest[c] = m_heaviest[c - 1] + Weight(level.items[c - 1]);
        m_lightest[c] = m_lightest[c - 1] + Weight(level.items[r - c]);
    }
    const bool sorted = m_binding == PileBinding::Sorted;
    bool alike = sorted;  // piles of one sum: each place takes one of them
    for (const Pile& pile : level.piles)
        alike = alike && pile.sum == level.piles.front().sum;
    m_reachLow.assign(r + 1, kNoTotal);
    m_reachHigh.assign(r + 1, -kNoTotal);
    m_reachLow[0] = 0;
    m_reachHigh[0] = 0;
    for (size_t p = 0; p < level.piles.size(); ++p) {
        const Pile& pile = level.piles[p];
        if (!sorted)
            PileLines(level, pile.sum, &pile, 1);
        else if (alike)
            PileLines(level, pile.sum, &level.slots[p], 1);
        else
            PileLines(level, pile.sum, level.slots.data(), level.slots.size());
        m_nextLow.assign(r + 1, kNoTotal);
        m_nextHigh.assign(r + 1, -kNoTotal);
        for (size_t c = 0; c <= r; ++c) {
            if (m_lineLow[c] > m_lineHigh[c])
                continue;
            for (size_t d = 0; d + c <= r; ++d) {
                if (m_reachLow[d] > m_reachHigh[d])
                    continue;
                m_nextLow[d + c] = std::min(m_nextLow[d + c], m_reachLow[d] + m_lineLow[c]);
                m_nextHigh[d + c] = std::max(m_nextHigh[d + c], m_reachHigh[d] + m_lineHigh[c]);
            }
        }
        m_reachLow.swap(m_nextLow);
        m_reachHigh.swap(m_nextHigh);
        Tick(r / 16 + 1);
    }
    return m_reachLow[r] <= level.rest && level.rest <= m_reachHigh[r];
}

void PileFiller::Search::MakeKey(const Level& level) {
    m_key.clear();
    m_key.push_back(static_cast<int64_t>(m_binding));
    uint64_t mask[2] = {0, 0};
    for (const int item : level.items)
        mask[(item - 1) / 64] |= uint64_t{1} << ((item - 1) % 64);
    m_key.push_back(static_cast<int64_t>(mask[0]));
    m_key.push_back(static_cast<int64_t>(mask[1]));
    if (m_binding == PileBinding::Numbered) {
        // piles in the same relative state are interchangeable: room and need, in order
        m_pairs.clear();
        for (const Pile& pile : level.piles)
            m_pairs.emplace_back(pile.upper - pile.sum, pile.lower - pile.sum);
        std::sort(m_pairs.begin(), m_pairs.end());
        for (const auto& [room, need] : m_pairs) {
            m_key.push_back(room);
            m_key.push_back(need);
        }
        return;
    }
    const size_t first = m_key.size();
    for (const Pile& pile : level.piles)
        m_key.push_back(pile.sum);
    std::sort(m_key.begin() + static_cast<std::ptrdiff_t>(first), m_key.end());
    for (const Pile& slot : level.slots) {
        m_key.push_back(slot.lower);
        m_key.push_back(slot.upper);
    }
}

void PileFiller::Search::Remember() {
    const uint64_t bytes = m_key.size() * sizeof(int64_t) + kEntryOverhead;
    if (m_failedBytes + bytes > kFillerMemory) {
        // Forgetting is always safe: a state forgotten is only searched again.
        m_failed.clear();
        m_failedBytes = 0;
    }
    if (m_failed.insert(m_key).second)
        m_failedBytes += bytes;
}

bool PileFiller::Search::Alike(const Pile& a, const Pile& b) const {
    return m_binding == PileBinding::Numbered
               ? a.upper - a.sum == b.upper - b.sum && a.lower - a.sum == b.lower - b.sum
               : a.sum == b.sum;
}

size_t PileFiller::Search::Tightest(const Level& level) const {
    const size_t piles = level.piles.size();
    if (m_collect != nullptr || piles < 2)
        return piles;
    bool allAlike = true;
    for (size_t p = 1; p < piles && allAlike; ++p)
        allAlike = Alike(level.piles[0], level.piles[p]);
    if (allAlike)
        return piles;  // every pile alike: the heaviest item's pile is the only choice
    size_t tightest = 0;
    int64_t least = 0;
    for (size_t p = 0; p < piles; ++p) {
        const Pile& pile = level.piles[p];
        const int64_t upper =
            m_binding == PileBinding::Numbered ? pile.upper : level.slots.front().upper;
        if (p == 0 || upper - pile.sum < least) {
            least = upper - pile.sum;
            tightest = p;
        }
    }
    return tightest;
}

bool PileFiller::Search::Solve(size_t depth) {
    Level& level = m_levels[depth];
    Tick();
    if (level.items.empty()) {
        if (!Matches(level))
            return false;
        if (m_collect == nullptr)
            return true;
        // every division is handed over; the search goes on unless there are too many
        if (++m_collected > m_collectCap)
            return true;
        (*m_collect)(m_current);
        return false;
    }
    if (GivesUp())
        return true;
    if (!Plausible(level))
        return false;
    MakeKey(level);
    if (m_failed.count(m_key) != 0)
        return false;
    const int64_t heaviest = Weight(level.items.front());
    const size_t piles = level.piles.size();
    const uint64_t collectedBefore = m_collected;
    if (const size_t tightest = Tightest(level); tightest < piles) {
        // The pile with the least room takes its whole content first, with or without the
        // heaviest item: its exact room is the question most likely to have no answer.
        const Pile& pile = level.piles[tightest];
        if (m_binding == PileBinding::Numbered) {
            if (Choose(depth, tightest, tightest, Anchor::Free))
                return true;
        } else {
            for (size_t s = 0; s < level.slots.size(); ++s) {
                const Pile& slot = level.slots[s];
                if (s > 0 && slot.lower == level.slots[s - 1].lower &&
                    slot.upper == level.slots[s - 1].upper)
                    continue;
                if (pile.sum <= slot.upper && Choose(depth, tightest, s, Anchor::Free))
                    return true;
            }
        }
    } else {
        for (size_t p = 0; p < piles; ++p) {
            const Pile& pile = level.piles[p];
            bool seen = false;
            for (size_t q = 0; q < p && !seen; ++q)
                seen = Alike(level.piles[q], pile);
            if (seen)
                continue;
            if (m_binding == PileBinding::Numbered) {
                if (pile.sum + heaviest <= pile.upper && Choose(depth, p, p, Anchor::Heaviest))
                    return true;
                continue;
            }
            for (size_t s = 0; s < level.slots.size(); ++s) {
                const Pile& slot = level.slots[s];
                if (s > 0 && slot.lower == level.slots[s - 1].lower &&
                    slot.upper == level.slots[s - 1].upper)
                    continue;  // the same place as the one before
                if (pile.sum + heaviest <= slot.upper && Choose(depth, p, s, Anchor::Heaviest))
                    return true;
            }
        }
    }
    if (m_collected == collectedBefore) {
        MakeKey(level);  // the deeper questions used the key's room
        Remember();
    }
    return false;
}

bool PileFiller::Search::Choose(size_t depth, size_t p, size_t s, Anchor anchor) {
    Level& level = m_levels[depth];
    const Pile& pile = level.piles[p];
    const Pile& place = m_binding == PileBinding::Numbered ? pile : level.slots[s];
    int64_t room = 0;
    int64_t need = 0;
    int64_t mostNeed = 0;  // the most one other pile needs
    m_rooms.clear();       // at least what each other pile can still take, most first
    if (m_binding == PileBinding::Numbered) {
        for (size_t q = 0; q < level.piles.size(); ++q)
            if (q != p) {
                room += level.piles[q].upper - level.piles[q].sum;
                need += std::max<int64_t>(0, level.piles[q].lower - level.piles[q].sum);
                mostNeed = std::max(mostNeed, level.piles[q].lower - level.piles[q].sum);
                m_rooms.push_back(level.piles[q].upper - level.piles[q].sum);
            }
        std::sort(m_rooms.begin(), m_rooms.end(), std::greater<int64_t>());
    } else {
        m_scratch.clear();
        for (size_t q = 0; q < level.piles.size(); ++q)
            if (q != p)
                m_scratch.push_back(level.piles[q].sum);
        std::sort(m_scratch.begin(), m_scratch.end(), std::greater<int64_t>());
        size_t j = 0;
        for (size_t t = 0; t < level.slots.size(); ++t) {
            if (t == s)
                continue;
            const Pile& other = level.slots[t];
            if (m_scratch[j] > other.upper)
                return false;
            room += other.upper - m_scratch[j];
            need += std::max<int64_t>(0, other.lower - m_scratch[j]);
            ++j;
        }
        // each place left with the lightest pile left; any pile may end in any place, so the
        // most one needs is the highest lower bound less the lightest
        for (size_t t = 0; t < level.slots.size() && !m_scratch.empty(); ++t)
            if (t != s) {
                m_rooms.push_back(level.slots[t].upper - m_scratch.back());
                mostNeed = std::max(mostNeed, level.slots[t].lower - m_scratch.back());
            }
    }
    const int64_t elsewhere = m_rooms.empty() ? 0 : m_rooms.front();
    // the content's total: within the place, and leaving a rest the others can take
    const int64_t low = std::max(place.lower - pile.sum, level.rest - room);
    const int64_t high = std::min(place.upper - pile.sum, level.rest - need);
    // The content starts with the items no other pile can take (the heaviest first), and with
    // the heaviest item where it is anchored.
    const size_t count = level.items.size();
    size_t first = anchor == Anchor::Heaviest ? 1 : 0;
    while (first < count && Weight(level.items[first]) > elsewhere)
        ++first;
    int64_t anchored = 0;
    for (size_t i = 0; i < first; ++i)
        anchored += Weight(level.items[i]);
    if (high < anchored || low > level.rest || low > high || high < 0)
        return false;
    m_pileAt[depth] = p;
    m_slotAt[depth] = s;
    level.taken.assign(count, 0);
    std::fill(level.taken.begin(), level.taken.begin() + static_cast<std::ptrdiff_t>(first), 1);
    if (level.piles.size() == 1) {  // the last pile takes everything
        if (level.rest < low || level.rest > high)
            return false;
        std::fill(level.taken.begin(), level.taken.end(), 1);
        return Descend(depth);
    }
    if (!BoundCounts(level, low, high, elsewhere, need - mostNeed))
        return false;
    if (level.piles.size() == 2 && m_collect == nullptr && count - first > kMeetUpTo)
        return TwoPiles(depth, first, anchored, anchor == Anchor::Free ? p : level.piles.size(),
                        low, high);
    const size_t only = anchor == Anchor::Free ? p : level.piles.size();
    // The heaviest items after the start, no two of which fit one pile elsewhere, each need a
    // pile of their own there; where the rooms elsewhere cannot hold them so, the content holds
    // one of them: the first it holds is tried in turn, those before it left out.
    size_t apart = 0;
    while (
        first + apart < count && apart <= m_rooms.size() &&
        (apart == 0 ||
         Weight(level.items[first + apart - 1]) + Weight(level.items[first + apart]) > elsewhere))
        ++apart;
    bool placeable = apart <= m_rooms.size();
    for (size_t i = 0; i < apart && placeable; ++i)
        placeable = Weight(level.items[first + i]) <= m_rooms[i];
    if (placeable || m_collect != nullptr)
        return Content(depth, first, anchored, only, low, high);
    for (size_t j = first; j < first + apart; ++j) {
        if (j > first && Weight(level.items[j]) == Weight(level.items[j - 1]))
            continue;  // the same content as with the item before
        const int64_t with = anchored + Weight(level.items[j]);
        if (with > high)
            continue;
        std::fill(level.taken.begin() + static_cast<std::ptrdiff_t>(first), level.taken.end(), 0);
        level.taken[j] = 1;
        if (Content(depth, j + 1, with, only, low, high))
            return true;
    }
    return false;
}

bool PileFiller::Search::BoundCounts(Level& level, int64_t low, int64_t high, int64_t mostRoom,
                                     int64_t leastNeedOfTheRest) {
    level.bound = 0;
    const size_t count = level.items.size();
    const size_t others = level.piles.size() - 1;
    if (others == 0 || count < 2)
        return true;
    m_prefix.assign(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
        m_prefix[i + 1] = m_prefix[i] + Weight(level.items[i]);
    const int64_t rest = m_prefix[count];
    // The k lightest of the c heaviest: their total; and the smallest k whose total passes x.
    const auto lightest = [this](size_t c, size_t k) { return m_prefix[c] - m_prefix[c - k]; };
    const auto fewestPast = [&](size_t c, int64_t x) {  // the least k with lightest(c, k) > x
        size_t lo = 0;
        size_t hi = c + 1;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (mid <= c && lightest(c, mid) <= x)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    size_t narrowest = SIZE_MAX;
    for (size_t c = 1; c <= count; ++c) {
        // At most the k whose lightest fit the content's top, at least those whose heaviest,
        // with every lighter item, reach its bottom.
        const size_t most = fewestPast(c, high) - 1;
        const int64_t lighter = rest - m_prefix[c];
        auto least = static_cast<size_t>(
            std::lower_bound(m_prefix.begin(),
                             m_prefix.begin() + static_cast<std::ptrdiff_t>(c) + 1, low - lighter) -
            m_prefix.begin());
        // The c - k left are shared by the other piles: one takes at least q = ceil((c - k) /
        // others) of them, no lighter than the q lightest. They must fit its room, and leave
        // the piles after it what those need at least.
        const int64_t fits = std::min(mostRoom, rest - low - leastNeedOfTheRest);
        if (fits < 0)
            return false;                          // not even with none of them
        const size_t q = fewestPast(c, fits) - 1;  // the most one other pile can take
        if (c > q * others)
            least = std::max(least, c - q * others);
        if (least > most)
            return false;
        const size_t width = most - least;
        if ((least > 0 || most < c) && width <= narrowest) {
            narrowest = width;
            level.bound = c;
            level.boundLeast = least;
            level.boundMost = most;
        }
    }
    return true;
}

bool PileFiller::Search::TwoPiles(size_t depth, size_t first, int64_t anchored, size_t only,
                                  int64_t low, int64_t high) {
    Level& level = m_levels[depth];
    const size_t count = level.items.size();
    const int64_t g = m_factor;
    const int64_t from = (std::max<int64_t>(0, low - anchored) + g - 1) / g;
    const int64_t to = (high - anchored) / g;
    if (!WindowSubset::Affordable(count - first, to) || !m_window.Reserve(to))
        return Content(depth, first, anchored, only, low, high);
    // The walk first, as long as the bits would take: it most often finds a yes at once.
    const uint64_t bits = (count - first) * (static_cast<uint64_t>(to) / 64 + 1) / kWordsPerStep;
    m_walkUntil = m_steps + bits;
    m_walkGaveUp = false;
    const bool walked = Content(depth, first, anchored, only, low, high);
    m_walkUntil = 0;
    if (!m_walkGaveUp)
        return walked;
    m_walkGaveUp = false;
    m_windowMasses.clear();
    for (size_t i = first; i < count; ++i)
        m_windowMasses.push_back(Weight(level.items[i]) / g);
    if (!m_window.Find(m_windowMasses.data(), m_windowMasses.size(), from, to, &m_windowChosen,
                       [this](uint64_t words) { Tick(words / kWordsPerStep + 1); }))
        return false;
    std::fill(level.taken.begin() + static_cast<std::ptrdiff_t>(first), level.taken.end(), 0);
    for (const size_t j : m_windowChosen)
        level.taken[first + j] = 1;
    return Descend(depth);
}

bool PileFiller::Search::Content(size_t depth, size_t start, int64_t anchored, size_t only,
                                 int64_t low, int64_t high) {
    Level& level = m_levels[depth];
    const size_t count = level.items.size();
    if (count - start >= kMeetFrom && count - start <= kMeetUpTo)
        return Meet(depth, start, only, anchored, low - anchored, high - anchored);
    // Too many to meet in the middle at once: the heavier items are walked one by one, and the
    // lightest kTailMeet are met in the middle below each choice of them.
    level.tail = count > start + kMeetUpTo ? count - kTailMeet : count;
    level.only = only;
    level.suffix.assign(count + 1, 0);
    for (size_t i = count; i-- > 0;)
        level.suffix[i] = level.suffix[i + 1] + Weight(level.items[i]);
    if (level.bound > level.tail)
        level.bound = 0;  // the meeting below the walk does not count its items
    size_t took = 0;
    for (size_t i = 0; i < start; ++i)
        took += level.taken[i] != 0 ? 1 : 0;
    return Enumerate(depth, start, anchored, low, high, took);
}

void PileFiller::Search::MakeHalf(const Level& level, size_t from, size_t to, int64_t cap,
                                  std::vector<Subset>* out) {
    // One item at a time, each merged in: the totals stay ascending. An item of the weight of
    // the one before joins only subsets holding that one (a prefix of each run).
    out->assign(1, {0, 0});
    for (size_t pos = from; pos < to; ++pos) {
        const int64_t weight = Weight(level.items[pos]);
        const uint64_t bit = uint64_t{1} << (pos - from);
        const bool follows =
            m_collect == nullptr && pos > from && Weight(level.items[pos - 1]) == weight;
        const uint64_t before = bit >> 1;
        m_merged.clear();
        size_t kept = 0;
        for (const Subset& grown : *out) {
            if (grown.sum + weight > cap)
                break;
            if (follows && (grown.mask & before) == 0)
                continue;
            const Subset with{grown.sum + weight, grown.mask | bit};
            while (kept < out->size() && (*out)[kept].sum <= with.sum)
                m_merged.push_back((*out)[kept++]);
            m_merged.push_back(with);
        }
        m_merged.insert(m_merged.end(), out->begin() + static_cast<std::ptrdiff_t>(kept),
                        out->end());
        out->swap(m_merged);
        Tick(out->size() / 16 + 1);
    }
}

/// Every subset of items[start..] with a total in [low, high], beside the items already taken
/// before start, handed to Descend: the halves' totals are listed once a level for each start
/// and cap, and for each total of the heavier half the lighter half's totals that complete it
/// are found by bisection.
bool PileFiller::Search::Meet(size_t depth, size_t start, size_t only, int64_t anchored,
                              int64_t low, int64_t high) {
    Level& level = m_levels[depth];
    const size_t count = level.items.size();
    // every pairing this level tries keeps its total below the highest upper bound
    int64_t cap = 0;
    for (size_t q = 0; q < level.piles.size(); ++q) {
        if (only < level.piles.size() && q != only)
            continue;  // the tightest pile alone is filled
        for (const Pile& place : m_binding == PileBinding::Numbered ? level.piles : level.slots)
            cap = std::max(cap, place.upper - level.piles[q].sum);
    }
    cap -= anchored;
    if (!level.halvesMade || level.halvesStart != start || level.halvesCap != cap) {
        level.halvesStart = start;
        level.halvesCap = cap;
        level.split = start + (count - start) / 2;
        MakeHalf(level, start, level.split, cap, &level.heavier);
        MakeHalf(level, level.split, count, cap, &level.lighter);
        level.halvesMade = true;
    }
    // As the heavier half's total rises, the lighter totals that complete it fall: the start of
    // their run, found once by bisection, then only moves down.
    const std::vector<Subset>& lighter = level.lighter;
    // the first lighter total of at least low - a, for the lightest a first
    size_t from =
        level.heavier.empty()
            ? 0
            : static_cast<size_t>(
                  std::lower_bound(lighter.begin(), lighter.end(), low - level.heavier.front().sum,
                                   [](const Subset& s, int64_t v) { return s.sum < v; }) -
                  lighter.begin());
    for (const Subset& a : level.heavier) {
        if (a.sum > high)
            break;
        Tick();
        if (GivesUp())
            return true;
        while (from > 0 && a.sum + lighter[from - 1].sum >= low)
            --from;
        for (auto b = lighter.begin() + static_cast<std::ptrdiff_t>(from);
             b != lighter.end() && a.sum + b->sum <= high; ++b) {
            Tick();
            std::fill(level.taken.begin() + static_cast<std::ptrdiff_t>(start), level.taken.end(),
                      0);
            for (size_t pos = start; pos < level.split; ++pos)
                level.taken[pos] = static_cast<char>((a.mask >> (pos - start)) & 1);
            for (size_t pos = level.split; pos < count; ++pos)
                level.taken[pos] = static_cast<char>((b->mask >> (pos - level.split)) & 1);
            if (Descend(depth))
                return true;
        }
    }
    return false;
}

bool PileFiller::Search::Enumerate(size_t depth, size_t pos, int64_t sum, int64_t low, int64_t high,
                                   size_t took) {
    Level& level = m_levels[depth];
    Tick();
    if (GivesUp())
        return true;
    if (sum + level.suffix[pos] < low)
        return false;
    const size_t count = level.items.size();
    const size_t bound = level.bound;  // 0: none
    const bool counted = pos <= bound && bound > 0;
    if (counted) {
        // the content takes between boundLeast and boundMost of the heaviest `bound` items
        if (took > level.boundMost || took + (bound - pos) < level.boundLeast)
            return false;
        const size_t short_ = level.boundLeast > took ? level.boundLeast - took : 0;
        if (short_ > 0 && sum + (level.suffix[bound - short_] - level.suffix[bound]) > high)
            return false;  // even the lightest of them that it still needs do not fit
    }
    if (pos >= level.tail && pos < count)
        return Meet(depth, pos, level.only, 0, low - sum, high - sum);
    // Heaviest first, so when the lightest item left does not fit, none does.
    if (pos == count || sum + Weight(level.items[count - 1]) > high) {
        if (counted && took < level.boundLeast)
            return false;
        // The content is what the walk took, and not also the lighter items an earlier meeting
        // below it marked; so are the items a run of equal weights skipped, below.
        std::fill(level.taken.begin() + static_cast<std::ptrdiff_t>(pos), level.taken.end(), 0);
        return sum >= low && Descend(depth);
    }
    const int64_t weight = Weight(level.items[pos]);
    if (sum + weight <= high) {
        level.taken[pos] = 1;
        if (Enumerate(depth, pos + 1, sum + weight, low, high, took + 1))
            return true;
        level.taken[pos] = 0;
    }
    // Left out: so are the later items of the same weight (a prefix of each run is taken).
    size_t next = pos + 1;
    while (m_collect == nullptr && next < count && Weight(level.items[next]) == weight)
        ++next;
    if (counted && next > bound && took < level.boundLeast)
        return false;  // the run skipped reaches past the heaviest items with too few of them
    std::fill(level.taken.begin() + static_cast<std::ptrdiff_t>(pos),
              level.taken.begin() + static_cast<std::ptrdiff_t>(next), 0);
    return Enumerate(depth, next, sum, low, high, took);
}

bool PileFiller::Search::Descend(size_t depth) {
    Level& level = m_levels[depth];
    Level& next = m_levels[depth + 1];
    const size_t p = m_pileAt[depth];
    const size_t s = m_slotAt[depth];
    next.items.clear();
    next.rest = 0;
    for (size_t i = 0; i < level.items.size(); ++i)
        if (level.taken[i] == 0) {
            next.items.push_back(level.items[i]);
            next.rest += Weight(level.items[i]);
        }
    next.halvesMade = false;
    if (m_collect != nullptr)
        for (size_t i = 0; i < level.items.size(); ++i)
            if (level.taken[i] != 0)
                m_current[static_cast<size_t>(level.items[i])] = level.piles[p].label;
    next.piles.clear();
    for (size_t q = 0; q < level.piles.size(); ++q)
        if (q != p)
            next.piles.push_back(level.piles[q]);
    next.slots.clear();
    if (m_binding == PileBinding::Sorted)
        for (size_t t = 0; t < level.slots.size(); ++t)
            if (t != s)
                next.slots.push_back(level.slots[t]);
    if (!Solve(depth + 1))
        return false;
    if (m_witness != nullptr) {
        const int label = level.piles[p].label;
        for (size_t i = 0; i < level.items.size(); ++i)
            if (level.taken[i] != 0)
                (*m_witness)[static_cast<size_t>(level.items[i])] = label;
    }
    return true;
}
