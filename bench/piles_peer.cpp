/*
 * Divides items among piles by depth-first search and returns the most even pile masses it
 * reached. CompleteGreedyPiles fills a Search with the sorted items, empty piles and ideal masses;
 * Visit then places one item per level, and Leaf scores each full placement through Keys. All
 * levels share the running sums, so each undoes its placement before trying the next pile.
 */
#include "bench/piles_peer.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

/// The keys of the aim, outside in: (m1, -mK, m2, -m(K-1), ...) of masses heaviest first.
std::vector<int64_t> Keys(const std::vector<int64_t>& heaviestFirst) {
    // Compared lexicographically, smaller keys mean a lighter heaviest pile, then a heavier
    // lightest pile, hence the minus signs. Masses 9, 7, 4 give 9, -4, 7; the inner test keeps the
    // middle pile of an odd number from entering twice.
    std::vector<int64_t> keys;
    size_t top = 0;
    size_t bottom = heaviestFirst.size();
    while (top < bottom) {
        keys.push_back(heaviestFirst[top++]);
        if (top < bottom)
            keys.push_back(-heaviestFirst[--bottom]);
    }
    return keys;
}

struct Search {
    std::vector<int64_t> items;  // heaviest first
    std::vector<int64_t> sums;
    std::vector<int64_t> bestKeys;
    std::vector<int64_t> best;
    std::vector<int64_t> perfect;  // the most even masses: no division does better
    uint64_t limit = 0;
    uint64_t nodes = 0;
    bool stopped = false;
    bool done = false;

    void Leaf() {
        std::vector<int64_t> masses = sums;
        std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
        std::vector<int64_t> keys = Keys(masses);
        if (best.empty() || keys < bestKeys) {
            bestKeys = std::move(keys);
            best = masses;
            done = best == perfect;
        }
    }

    void Visit(size_t pos) {
        if (++nodes > limit) {
            stopped = true;
            return;
        }
        if (pos == items.size()) {
            Leaf();
            return;
        }
        const int64_t w = items[pos];
        std::vector<size_t> order(sums.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return sums[a] < sums[b]; });
        for (size_t k = 0; k < order.size() && !stopped && !done; ++k) {
            const size_t p = order[k];
            if (k > 0 && sums[order[k - 1]] == sums[p])
                continue;
            // An equal mass passes, since a division with the same heaviest pile can still win on
            // its later keys.
            if (!best.empty() && sums[p] + w > best.front())
                break;  // the piles after it are heavier still
            sums[p] += w;
            Visit(pos + 1);
            sums[p] -= w;
        }
    }
};

}  // namespace

GreedyPilesResult CompleteGreedyPiles(const int32_t* weights, int n, int piles,
                                      uint64_t nodeLimit) {
    Search search;
    int64_t total = 0;
    int64_t factor = 0;
    for (int i = 1; i <= n; ++i) {
        search.items.push_back(weights[i]);
        total += weights[i];
        factor = std::gcd(factor, int64_t{weights[i]});
    }
    std::sort(search.items.begin(), search.items.end(), std::greater<int64_t>());
    const size_t k = static_cast<size_t>(piles);
    search.sums.assign(k, 0);
    // r piles one unit (the common factor) above the rest
    const int64_t units = factor == 0 ? 0 : total / factor;
    // Total 20 with factor 2 is 10 units, so three piles take 4, 3 and 3, or masses 8, 6, 6. The
    // larger shares come first to match the sorted masses Leaf compares.
    for (size_t j = 0; j < k; ++j) {
        const int64_t share = units / piles + (static_cast<int64_t>(j) < units % piles ? 1 : 0);
        search.perfect.push_back(share * factor);
    }
    search.limit = nodeLimit;
    search.Visit(0);
    GreedyPilesResult result;
    result.balance = search.best;
    result.nodes = search.nodes;
    result.finished = !search.stopped;
    return result;
}
