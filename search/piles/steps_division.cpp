#include "search/piles/steps_division.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "search/shared/near_steps.h"

namespace {

/// A place allowing more pairs than this is left to the filler: its bounds are wide, the
/// question far from the best balance...
constexpr size_t kMostPairs = 4096;
/// ... and so are questions whose bits would take more word operations than this (some 10 ms).
constexpr uint64_t kMostWork = uint64_t{1} << 25;

/// The most matchings of piles to the balance's masses a completion asks about (four piles of
/// unlike masses have 24).
constexpr size_t kMostMatchings = 24;

/// The positions' sum past which no bits are kept (100 items of positions up to 650).
constexpr int64_t kMostPositions = int64_t{1} << 16;

struct Pair {
    int c;
    int64_t p;
};

}  // namespace

StepsDivision::StepsDivision(PileFiller::Search& filler) : m_filler(filler) {
    const int n = filler.Items();
    if (n < 3)
        return;
    for (int i = 1; i <= n; ++i)
        if (filler.Weight(i) <= 0)
            return;  // a mass of nothing lies on no line
    m_lines = filler.StepsModel();
    if (!m_lines)
        return;
    m_position.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        m_position[static_cast<size_t>(i)] = m_lines->Position(filler.Weight(i));
        m_positions += m_position[static_cast<size_t>(i)];
    }
    if (m_positions > kMostPositions)
        return;
    m_byPosition.assign(m_position.begin() + 1, m_position.end());
    std::sort(m_byPosition.begin(), m_byPosition.end());
    m_applies = true;
}

namespace {

/// Orders a place's pairs by how far their mean position lies from the items' mean (`items` of
/// them, positions summing to `positions`), nearest first: the pairs then chosen are those of
/// central means, whose items can be dealt out; pairs of extreme means can each be made while
/// together they need more of the highest positions than there are.
void CentralFirst(std::vector<Pair>* pairs, int64_t items, int64_t positions) {
    const auto away = [&](const Pair& pair) {
        const int64_t d = pair.p * items - positions * pair.c;
        return d < 0 ? -d : d;
    };
    std::stable_sort(pairs->begin(), pairs->end(), [&](const Pair& a, const Pair& b) {
        // away / c compared without dividing
        return away(a) * std::max(b.c, 1) < away(b) * std::max(a.c, 1);
    });
}

/// Bits per (items, position sum), place by place, over the pairs each place allows.
class PairSums {
  public:
    PairSums(const std::vector<std::vector<Pair>>& pairs, size_t rows, size_t width)
        : m_pairs(pairs), m_rows(rows), m_width(width), m_words(width / 64 + 1) {}

    /// Words the bits would take to work out.
    uint64_t Work() const {
        uint64_t work = 0;
        for (const std::vector<Pair>& allowed : m_pairs)
            work += allowed.size() * m_rows * m_words;
        return work;
    }

    /// Whether the places can take all the items, `items` of them with positions summing to
    /// `positions`; if so, one pair for each place.
    bool Reach(size_t items, int64_t positions, PileFiller::Search& ticks,
               std::vector<Pair>* chosen) {
        const size_t k = m_pairs.size();
        m_reach.assign(k + 1, std::vector<uint64_t>(m_rows * m_words, 0));
        m_reach[0][0] = 1;
        for (size_t t = 0; t < k; ++t) {
            ticks.Tick(m_pairs[t].size() * m_rows * m_words / 64 + 1);
            for (const Pair& pair : m_pairs[t]) {
                const size_t ws = static_cast<size_t>(pair.p) / 64;
                const size_t bs = static_cast<size_t>(pair.p) % 64;
                for (size_t c0 = 0; c0 + static_cast<size_t>(pair.c) < m_rows; ++c0) {
                    const uint64_t* in = m_reach[t].data() + c0 * m_words;
                    uint64_t* out =
                        m_reach[t + 1].data() + (c0 + static_cast<size_t>(pair.c)) * m_words;
                    for (size_t w = m_words; w-- > ws;)
                        out[w] |= in[w - ws] << bs |
                                  (bs != 0 && w > ws ? in[w - ws - 1] >> (64 - bs) : 0);
                }
            }
        }
        if (!Has(k, items, positions))
            return false;
        chosen->assign(k, Pair{0, 0});
        for (size_t t = k; t-- > 0;)
            for (const Pair& pair : m_pairs[t])
                if (static_cast<size_t>(pair.c) <= items &&
                    Has(t, items - static_cast<size_t>(pair.c), positions - pair.p)) {
                    (*chosen)[t] = pair;
                    items -= static_cast<size_t>(pair.c);
                    positions -= pair.p;
                    break;
                }
        return true;
    }

  private:
    bool Has(size_t t, size_t c, int64_t p) const {
        if (p < 0 || p >= static_cast<int64_t>(m_width))
            return false;
        const size_t bit = static_cast<size_t>(p);
        return (m_reach[t][c * m_words + bit / 64] >> (bit % 64) & 1) != 0;
    }

    const std::vector<std::vector<Pair>>& m_pairs;
    size_t m_rows;
    size_t m_width;
    size_t m_words;
    std::vector<std::vector<uint64_t>> m_reach;  // [t]: rows of bits, t places done
};

/// Deals items out to the places' pairs: the places in the given order, each scanning the items
/// left in its direction (highest positions first, or lowest) and taking every item after which
/// its pair can still be made of the items after it. False where some place's pair is not made.
bool Deal(const std::vector<Pair>& chosen, const std::vector<size_t>& order,
          const std::vector<bool>& highestFirst, const std::vector<int>& byPosition,
          const std::vector<int64_t>& position, std::vector<int>* placeOf) {
    std::fill(placeOf->begin(), placeOf->end(), -1);
    std::vector<int> left;
    std::vector<int64_t> tail;
    for (const size_t t : order) {
        left.clear();
        for (size_t j = 0; j < byPosition.size(); ++j) {
            const int item = byPosition[highestFirst[t] ? byPosition.size() - 1 - j : j];
            if ((*placeOf)[static_cast<size_t>(item)] < 0)
                left.push_back(item);
        }
        tail.assign(left.size() + 1, 0);  // tail[j]: the positions of left[j..] summed
        for (size_t j = left.size(); j-- > 0;)
            tail[j] = tail[j + 1] + position[static_cast<size_t>(left[j])];
        size_t need = static_cast<size_t>(chosen[t].c);
        int64_t rest = chosen[t].p;
        for (size_t j = 0; j < left.size() && need > 0; ++j) {
            const size_t more = need - 1;
            if (more > left.size() - j - 1)
                break;
            const int64_t without = rest - position[static_cast<size_t>(left[j])];
            // the next `more` items and the last `more` bound what the items after j make
            const int64_t next = tail[j + 1] - tail[j + 1 + more];
            const int64_t last = tail[left.size() - more];
            if (without < std::min(next, last) || without > std::max(next, last))
                continue;
            (*placeOf)[static_cast<size_t>(left[j])] = static_cast<int>(t);
            --need;
            rest = without;
        }
        if (need != 0 || rest != 0)
            return false;
    }
    return true;
}

/// Deals the items out to the places' pairs by their numbers first: runs of the positions, the
/// lowest to the places whose pairs' mean position is lowest, places of one pair sharing theirs
/// in a snake. Then moves the position sums to the pairs': while a place lacks some positions and
/// another has too many, the two exchange an item for one the greatest step above it that neither
/// overshoots. Each exchange brings the places' misses, summed, down by twice that step. False
/// where no exchange is left before every sum is met.
bool DealBySwaps(const std::vector<Pair>& chosen, const std::vector<int>& byPosition,
                 const std::vector<int64_t>& position, std::vector<int>* placeOf) {
    const size_t k = chosen.size();
    std::fill(placeOf->begin(), placeOf->end(), -1);
    std::vector<std::vector<int64_t>> held(k);  // positions, ascending
    std::vector<std::vector<int>> items(k);     // the items at them
    // the places by their pairs' mean positions, lowest first; those of one pair share a run
    // of the positions in a snake, each run the next items
    std::vector<size_t> order(k);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return chosen[a].p * std::max(chosen[b].c, 1) < chosen[b].p * std::max(chosen[a].c, 1);
    });
    size_t next = 0;
    for (size_t r = 0; r < k;) {
        size_t end = r + 1;
        while (end < k && chosen[order[end]].c == chosen[order[r]].c &&
               chosen[order[end]].p == chosen[order[r]].p)
            ++end;
        const size_t run = end - r;
        const size_t each = static_cast<size_t>(chosen[order[r]].c);
        if (next + run * each > byPosition.size())
            return false;  // the numbers do not add up to the items
        for (size_t j = 0; j < run * each; ++j) {
            const size_t lap = j / run, at = j % run;
            const size_t q = order[r + (lap % 2 == 0 ? at : run - 1 - at)];
            const int item = byPosition[next + j];
            held[q].push_back(position[static_cast<size_t>(item)]);
            items[q].push_back(item);
        }
        next += run * each;
        r = end;
    }
    if (next != byPosition.size())
        return false;
    std::vector<int64_t> miss(k);  // the pair's sum less the place's
    for (size_t q = 0; q < k; ++q)
        miss[q] = chosen[q].p - std::accumulate(held[q].begin(), held[q].end(), int64_t{0});
    for (;;) {
        size_t bestA = k, bestB = k, atA = 0, atB = 0;
        int64_t bestStep = 0;
        for (size_t a = 0; a < k; ++a) {
            if (miss[a] <= 0)
                continue;
            for (size_t b = 0; b < k; ++b) {
                if (miss[b] >= 0)
                    continue;
                const int64_t most = std::min(miss[a], -miss[b]);
                // an item x of a and y of b with 0 < y - x <= most, y - x greatest
                for (size_t i = 0; i < held[a].size(); ++i) {
                    const int64_t x = held[a][i];
                    auto it = std::upper_bound(held[b].begin(), held[b].end(), x + most);
                    if (it == held[b].begin() || *(it - 1) <= x)
                        continue;
                    --it;
                    if (*it - x > bestStep) {
                        bestStep = *it - x;
                        bestA = a;
                        bestB = b;
                        atA = i;
                        atB = static_cast<size_t>(it - held[b].begin());
                    }
                }
            }
        }
        if (bestA == k)
            break;
        std::swap(held[bestA][atA], held[bestB][atB]);
        std::swap(items[bestA][atA], items[bestB][atB]);
        miss[bestA] -= bestStep;
        miss[bestB] += bestStep;
        // the one position each place changed moved back into order, its item with it
        for (const auto& [q, at] : {std::pair<size_t, size_t>{bestA, atA}, {bestB, atB}}) {
            for (size_t i = at; i + 1 < held[q].size() && held[q][i] > held[q][i + 1]; ++i) {
                std::swap(held[q][i], held[q][i + 1]);
                std::swap(items[q][i], items[q][i + 1]);
            }
            for (size_t i = at; i > 0 && held[q][i - 1] > held[q][i]; --i) {
                std::swap(held[q][i], held[q][i - 1]);
                std::swap(items[q][i], items[q][i - 1]);
            }
        }
    }
    for (size_t q = 0; q < k; ++q) {
        if (miss[q] != 0)
            return false;
        for (const int item : items[q])
            (*placeOf)[static_cast<size_t>(item)] = static_cast<int>(q);
    }
    return true;
}

/// Deals the items out to the places' pairs in a few orders of the places and ends, until `fits`
/// accepts the division in placeOf. `positions`: the items' positions summed.
bool DealInSomeOrder(const std::vector<Pair>& chosen, const std::vector<int>& byPosition,
                     const std::vector<int64_t>& position, int64_t positions,
                     std::vector<int>* placeOf, const std::function<bool()>& fits) {
    const size_t k = chosen.size();
    const auto n = static_cast<int64_t>(byPosition.size());
    std::vector<size_t> order(k);
    std::vector<bool> highestFirst(k);
    // a place's mean position against the mean of them all: mean(a) - mean, times c(a) * n
    const auto above = [&](size_t t) { return chosen[t].p * n - positions * chosen[t].c; };
    for (int way = 0; way < 5; ++way) {
        std::iota(order.begin(), order.end(), size_t{0});
        if (way == 0) {
            // the places whose mean position lies farthest from the mean first, each from its
            // own end: the few heavy-stepped items that a pile of few needs are not taken by a
            // pile of many
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                const int64_t x = above(a) * std::max(chosen[b].c, 1);
                const int64_t y = above(b) * std::max(chosen[a].c, 1);
                return (x < 0 ? -x : x) > (y < 0 ? -y : y);
            });
            for (size_t t = 0; t < k; ++t)
                highestFirst[t] = above(t) >= 0;
        } else {
            // most items first, or fewest, all from the highest positions, or all from the lowest
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return way <= 2 ? chosen[a].c > chosen[b].c : chosen[a].c < chosen[b].c;
            });
            std::fill(highestFirst.begin(), highestFirst.end(), way % 2 == 1);
        }
        if (Deal(chosen, order, highestFirst, byPosition, position, placeOf) && fits())
            return true;
    }
    return DealBySwaps(chosen, byPosition, position, placeOf) && fits();
}

}  // namespace

StepsAnswer StepsDivision::Ask(const PileBounds& places, std::vector<int>* pileOf) {
    if (!m_applies)
        return StepsAnswer::Unknown;
    const int n = m_filler.Items();
    const size_t k = places.lower.size();
    int64_t total = 0;
    for (int i = 1; i <= n; ++i)
        total += m_filler.Weight(i);
    int64_t lowers = 0;
    int64_t uppers = 0;
    for (size_t t = 0; t < k; ++t) {
        lowers += places.lower[t];
        uppers += places.upper[t];
    }
    // The sums of the c lowest and highest positions.
    std::vector<int64_t> lowest(static_cast<size_t>(n) + 1, 0);
    std::vector<int64_t> highest(static_cast<size_t>(n) + 1, 0);
    for (size_t c = 1; c <= static_cast<size_t>(n); ++c) {
        lowest[c] = lowest[c - 1] + m_byPosition[c - 1];
        highest[c] = highest[c - 1] + m_byPosition[static_cast<size_t>(n) - c];
    }
    // Each place's pairs, its bounds narrowed by what the others can hold: those whose line
    // comes within the bounds (a division's piles have such pairs), and those whose line lies
    // within them with all its reach (a pile of such a pair fits whatever its items).
    std::vector<std::vector<Pair>> near(k);
    std::vector<std::vector<Pair>> inside(k);
    for (size_t t = 0; t < k; ++t) {
        const int64_t low = std::max(places.lower[t], total - (uppers - places.upper[t]));
        const int64_t high = std::min(places.upper[t], total - (lowers - places.lower[t]));
        if (low > high)
            return StepsAnswer::No;
        for (int c = 0; c <= n; ++c) {
            int64_t first = 0;
            int64_t last = 0;
            if (!m_lines->Lines(c, low, high, &first, &last))
                continue;
            first = std::max(first, lowest[static_cast<size_t>(c)]);
            last = std::min(last, highest[static_cast<size_t>(c)]);
            for (int64_t p = first; p <= last; ++p) {
                near[t].push_back({c, p});
                if (m_lines->LineWithin(c, p, low, high))
                    inside[t].push_back({c, p});
                if (near[t].size() > kMostPairs)
                    return StepsAnswer::Unknown;
            }
        }
    }
    for (size_t t = 0; t < k; ++t) {
        CentralFirst(&near[t], n, m_positions);
        CentralFirst(&inside[t], n, m_positions);
    }
    const size_t rows = static_cast<size_t>(n) + 1;
    const size_t width = static_cast<size_t>(m_positions) + 1;
    PairSums loose(near, rows, width);
    PairSums strict(inside, rows, width);
    if (loose.Work() + strict.Work() > kMostWork)
        return StepsAnswer::Unknown;
    // The items by position, and the orders in which the places are dealt to.
    std::vector<int> byPosition(static_cast<size_t>(n));
    std::iota(byPosition.begin(), byPosition.end(), 1);
    std::sort(byPosition.begin(), byPosition.end(), [this](int a, int b) {
        return m_position[static_cast<size_t>(a)] < m_position[static_cast<size_t>(b)];
    });
    std::vector<int> placeOf(static_cast<size_t>(n) + 1, -1);
    const auto divided = [&](const std::vector<Pair>& chosen) {
        return DealInSomeOrder(chosen, byPosition, m_position, m_positions, &placeOf, [&] {
            // the division's masses, heaviest first, against the places' bounds
            std::vector<int64_t> masses(k, 0);
            for (int i = 1; i <= n; ++i)
                masses[static_cast<size_t>(placeOf[static_cast<size_t>(i)])] += m_filler.Weight(i);
            std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
            for (size_t t = 0; t < k; ++t)
                if (masses[t] < places.lower[t] || masses[t] > places.upper[t])
                    return false;
            return true;
        });
    };
    std::vector<Pair> chosen;
    if (m_lines->Error() > 0 &&
        strict.Reach(static_cast<size_t>(n), m_positions, m_filler, &chosen) && divided(chosen)) {
        for (int i = 1; i <= n; ++i)
            (*pileOf)[static_cast<size_t>(i)] = placeOf[static_cast<size_t>(i)];
        return StepsAnswer::Yes;
    }
    if (!loose.Reach(static_cast<size_t>(n), m_positions, m_filler, &chosen))
        return StepsAnswer::No;
    if (!divided(chosen))
        return StepsAnswer::Unknown;
    for (int i = 1; i <= n; ++i)
        (*pileOf)[static_cast<size_t>(i)] = placeOf[static_cast<size_t>(i)];
    return StepsAnswer::Yes;
}

StepsAnswer StepsDivision::Complete(const std::vector<int>& items, const std::vector<int64_t>& sums,
                                    const std::vector<int64_t>& balance, std::vector<int>* pileOf) {
    if (!m_applies || sums.size() != balance.size())
        return StepsAnswer::Unknown;
    const size_t k = sums.size();
    const size_t m = items.size();
    std::vector<int> byPosition(items);
    std::sort(byPosition.begin(), byPosition.end(), [this](int a, int b) {
        return m_position[static_cast<size_t>(a)] < m_position[static_cast<size_t>(b)];
    });
    int64_t positions = 0;
    std::vector<int64_t> lowest(m + 1, 0), highest(m + 1, 0);
    for (size_t c = 1; c <= m; ++c) {
        lowest[c] = lowest[c - 1] + m_position[static_cast<size_t>(byPosition[c - 1])];
        highest[c] = highest[c - 1] + m_position[static_cast<size_t>(byPosition[m - c])];
    }
    positions = highest[m];
    std::vector<int64_t> places(balance);
    std::sort(places.begin(), places.end());
    std::vector<std::vector<Pair>> pairs(k);
    std::vector<Pair> chosen;
    std::vector<int> placeOf(static_cast<size_t>(m_filler.Items()) + 1, -1);
    bool unknown = false;
    size_t matchings = 0;
    do {
        // piles that hold as much are alike: their places in one order only
        bool canonical = true;
        for (size_t j = 0; j < k && canonical; ++j)
            for (size_t q = j + 1; q < k && canonical; ++q)
                canonical = sums[j] != sums[q] || places[j] <= places[q];
        if (!canonical)
            continue;
        if (++matchings > kMostMatchings)
            return StepsAnswer::Unknown;
        bool asked = true;
        for (size_t j = 0; j < k && asked; ++j) {
            pairs[j].clear();
            const int64_t need = places[j] - sums[j];
            if (need < 0) {
                asked = false;
                break;
            }
            for (size_t c = 0; c <= m && asked; ++c) {
                int64_t first = 0, last = 0;
                if (!m_lines->Lines(static_cast<int64_t>(c), need, need, &first, &last))
                    continue;
                first = std::max(first, lowest[c]);
                last = std::min(last, highest[c]);
                for (int64_t p = first; p <= last; ++p) {
                    pairs[j].push_back({static_cast<int>(c), p});
                    if (pairs[j].size() > kMostPairs) {
                        unknown = true;
                        asked = false;
                        break;
                    }
                }
            }
        }
        if (!asked)
            continue;  // no pile can take this place, or it allows too many pairs
        for (std::vector<Pair>& allowed : pairs)
            CentralFirst(&allowed, static_cast<int64_t>(m), positions);
        PairSums bits(pairs, m + 1, static_cast<size_t>(positions) + 1);
        if (bits.Work() > kMostWork) {
            unknown = true;
            continue;
        }
        if (!bits.Reach(m, positions, m_filler, &chosen))
            continue;
        const bool dealt =
            DealInSomeOrder(chosen, byPosition, m_position, positions, &placeOf, [&] {
                std::vector<int64_t> masses(sums);
                for (const int item : items)
                    masses[static_cast<size_t>(placeOf[static_cast<size_t>(item)])] +=
                        m_filler.Weight(item);
                for (size_t j = 0; j < k; ++j)
                    if (masses[j] != places[j])
                        return false;
                return true;
            });
        if (dealt) {
            for (const int item : items)
                (*pileOf)[static_cast<size_t>(item)] = placeOf[static_cast<size_t>(item)];
            return StepsAnswer::Yes;
        }
        unknown = true;
    } while (std::next_permutation(places.begin(), places.end()));
    return unknown ? StepsAnswer::Unknown : StepsAnswer::No;
}
