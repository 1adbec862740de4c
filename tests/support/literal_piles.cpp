/*
 * Brute-force search over the ways to put n items into K piles, keeping the most even divisions.
 * LiteralPilesWalk counts through the divisions as base-K numbers, and BalanceKeys turns each
 * one's pile masses into a list whose lexicographic order ranks them. A better list discards what
 * was gathered so far, and an equal one adds its grouping unless only the pile numbers differ from
 * one already held.
 */
#include "tests/support/literal_piles.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

std::vector<int64_t> BalanceKeys(std::vector<int64_t> masses) {
    std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
    std::vector<int64_t> keys;
    size_t top = 0;
    size_t bottom = masses.size();
    while (top < bottom) {
        keys.push_back(masses[top++]);
        // With an odd number of piles the middle mass is taken once, from the top: 7, 5, 4 gives
        // 7, -4, 5.
        if (top < bottom)
            keys.push_back(-masses[--bottom]);
    }
    return keys;
}

LiteralPilesResult LiteralPilesWalk(const int32_t* weights, int n, int piles) {
    const size_t k = static_cast<size_t>(piles);
    LiteralPilesResult result;
    result.balance.assign(k, 0);
    result.first.assign(static_cast<size_t>(n) + 1, 0);
    uint64_t divisions = 1;
    for (int i = 0; i < n; ++i)
        divisions *= k;
    std::vector<int> digits(static_cast<size_t>(n) + 1, 0);
    std::vector<int> label(k);
    std::vector<int64_t> bestKeys;
    std::unordered_set<uint64_t> seen;  // groupings met at the best balance so far
    // Counter 0, with every item in pile K, is not visited, so one pile or no items leaves balance
    // and first all zero.
    for (uint64_t counter = 1; counter < divisions; ++counter) {
        for (int i = 1; i <= n; ++i) {  // add one, item 1 the lowest digit
            int& d = digits[static_cast<size_t>(i)];
            d = (d + 1) % piles;
            if (d != 0)
                break;
        }
        std::vector<int64_t> masses(k, 0);
        for (int i = 1; i <= n; ++i) {
            const int d = digits[static_cast<size_t>(i)];
            masses[static_cast<size_t>(d == 0 ? piles - 1 : d - 1)] += weights[i];
        }
        const std::vector<int64_t> keys = BalanceKeys(masses);
        // The smaller list wins: first the lighter heaviest pile, then the heavier lightest one,
        // whose mass is negated for that reason.
        if (!bestKeys.empty() && keys > bestKeys)
            continue;
        if (bestKeys.empty() || keys < bestKeys) {
            bestKeys = keys;
            std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
            result.balance = masses;
            result.groupings.clear();
            seen.clear();
        }
        // the grouping: piles renamed in the order they are met from item n down
        std::fill(label.begin(), label.end(), -1);
        int named = 0;
        uint64_t grouping = 0;
        for (int i = n; i >= 1; --i) {
            int& l = label[static_cast<size_t>(digits[static_cast<size_t>(i)])];
            if (l < 0)
                l = named++;
            // For items 1..3 with digits 1, 2, 1 the labels from item 3 down are 0, 1, 0, giving
            // 16; digits 2, 1, 2 give 16 too, so swapped piles count once.
            grouping = grouping * 16 + static_cast<uint64_t>(l);
        }
        if (!seen.insert(grouping).second)
            continue;
        std::vector<int> pileOf(static_cast<size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            const int d = digits[static_cast<size_t>(i)];
            pileOf[static_cast<size_t>(i)] = d == 0 ? piles : d;
        }
        if (result.groupings.empty())
            result.first = pileOf;
        result.groupings.push_back(pileOf);
    }
    return result;
}
