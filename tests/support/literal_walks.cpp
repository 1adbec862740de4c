/*
 * Finds by brute force how near a subset of the masses comes to the half. The four walks begin at
 * StartingDeviation and accept strict improvements only: two step flags through 2^n - 1 passes,
 * two take item combinations by growing size. The One forms keep the first best subset, the All
 * forms pass each tie to the sink. PlainLeastDeviation shares none of this and marks reachable
 * sums in a bitset. Weights are read from index 1.
 */
#include "tests/support/literal_walks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "data/cargo_set.h"
#include "search/shared/steps.h"

WalkResult LiteralOneBinary(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    int64_t best = StartingDeviation(weights, n, half);
    // One pass per non-empty subset: n = 3 gives 7, n = 0 gives none. The shift needs n below 63.
    const int64_t bound = n > 0 ? (int64_t{1} << n) - 1 : 0;
    std::array<bool, MAX_ITEMS + 2> flags{};
    std::array<bool, MAX_ITEMS + 2> bestFlags{};
    int32_t sum = 0;
    for (int64_t k = 1; k <= bound; ++k) {
        // Nothing beats a zero deviation, so the remaining passes only count. If the starting
        // deviation is never beaten, the selection stays empty.
        if (best <= 0)
            continue;
        CounterStep(flags.data(), weights, &sum);
        // Widened before subtracting: a half of -1000000000 and a sum of 2000000000 lie 3000000000
        // apart, too much for 32 bits.
        const int64_t deviation = std::llabs(int64_t{half} - sum);
        if (deviation < best) {
            best = deviation;
            bestFlags = flags;
        }
    }
    result.bestDeviation = static_cast<int32_t>(best);
    for (int i = 1; i <= n; ++i)
        if (bestFlags[static_cast<size_t>(i)])
            result.selection.push_back(i);
    return result;
}

int32_t LiteralAllBinary(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int64_t best = StartingDeviation(weights, n, half);
    const int64_t bound = n > 0 ? (int64_t{1} << n) - 1 : 0;
    std::array<bool, MAX_ITEMS + 2> flags{};
    std::array<int, MAX_ITEMS + 1> items{};
    int32_t sum = 0;
    for (int64_t k = 1; k <= bound; ++k) {
        CounterStep(flags.data(), weights, &sum);
        const int64_t deviation = std::llabs(int64_t{half} - sum);
        if (deviation < best) {
            best = deviation;
            sink.Better(static_cast<int32_t>(best));
        }
        // Tested after the update, so an improving subset is reported too, right after its Better
        // call. From a best of 2, deviations 2, 1, 3, 1 give Solution, Better(1) and Solution,
        // nothing, Solution.
        if (deviation == best) {
            int count = 0;
            for (int i = 1; i <= n; ++i)
                if (flags[static_cast<size_t>(i)])
                    items[static_cast<size_t>(count++)] = i;
            sink.Solution(items.data(), count, sum);
        }
    }
    return static_cast<int32_t>(best);
}

WalkResult LiteralOneCombination(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    int64_t best = StartingDeviation(weights, n, half);
    std::array<int, MAX_ITEMS + 1> combination{};
    std::array<int, MAX_ITEMS + 1> bestCombination{};
    // With half exactly half the total, a subset and its complement deviate equally, so sizes up
    // to n / 2 suffice. A single item needs the exception, since 1 / 2 would leave no size to try.
    const int kmax = n == 1 ? 1 : n / 2;
    for (int k = 1; k <= kmax; ++k) {
        if (best <= 0)
            continue;
        for (int p = 1; p <= k; ++p)
            combination[static_cast<size_t>(p)] = p;
        do {
            int32_t sum = 0;
            for (int p = 1; p <= k; ++p)
                sum += weights[combination[static_cast<size_t>(p)]];
            const int64_t deviation = std::llabs(int64_t{half} - sum);
            if (deviation < best) {
                best = deviation;
                bestCombination = combination;
            }
        } while (NextCombination(combination.data(), k, n));
    }
    result.bestDeviation = static_cast<int32_t>(best);
    // Items count from 1, so a zero marks an unused slot.
    for (int p = 1; p <= n; ++p)
        if (bestCombination[static_cast<size_t>(p)] > 0)
            result.selection.push_back(bestCombination[static_cast<size_t>(p)]);
    return result;
}

int32_t LiteralAllCombination(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int64_t best = StartingDeviation(weights, n, half);
    std::array<int, MAX_ITEMS + 1> combination{};
    // Sizes run past n / 2 because complements are solutions of their own here; the full set is
    // left out unless it is the only item.
    const int largest = n == 1 ? 1 : n - 1;
    for (int k = 1; k <= largest; ++k) {
        for (int p = 1; p <= k; ++p)
            combination[static_cast<size_t>(p)] = p;
        do {
            int32_t sum = 0;
            for (int p = 1; p <= k; ++p)
                sum += weights[combination[static_cast<size_t>(p)]];
            const int64_t deviation = std::llabs(int64_t{half} - sum);
            if (deviation < best) {
                best = deviation;
                sink.Better(static_cast<int32_t>(best));
            }
            if (deviation == best)
                sink.Solution(combination.data() + 1, k, sum);
        } while (NextCombination(combination.data(), k, n));
    }
    return static_cast<int32_t>(best);
}

int64_t PlainLeastDeviation(const int32_t* weights, int n, int32_t half) {
    const auto magnitude = [](int64_t v) { return v < 0 ? -v : v; };
    int64_t unit = 0, low = 0, high = 0;
    for (int i = 1; i <= n; ++i)
        unit = std::gcd(unit, magnitude(weights[i]));
    // Zero means no items or only zero masses; returning here also avoids dividing by zero below.
    if (unit == 0)
        return magnitude(half);
    for (int i = 1; i <= n; ++i)
        (weights[i] < 0 ? low : high) += weights[i] / unit;
    // Masses 4, 6, -2 have unit 2 and become 2, 3, -1, so low = -1, high = 5 and seven bits fit
    // one word. Bit 1 is the sum 0.
    const size_t words = static_cast<size_t>(high - low) / 64 + 1;
    // reached: every subset's sum (the empty one too); sums: the non-empty ones; bit b is b + low
    std::vector<uint64_t> reached(words), sums(words), moved(words);
    const auto set = [](std::vector<uint64_t>& v, int64_t b) {
        v[static_cast<size_t>(b) / 64] |= uint64_t{1} << (static_cast<size_t>(b) % 64);
    };
    set(reached, -low);
    for (int i = 1; i <= n; ++i) {
        const int64_t u = weights[i] / unit;
        const size_t shift = static_cast<size_t>(magnitude(u)), ws = shift / 64, bs = shift % 64;
        std::fill(moved.begin(), moved.end(), 0);
        // Building into moved keeps an item from being added twice. A shift of 70 is one word and
        // 6 bits; the bs test avoids a shift by 64, which is undefined.
        for (size_t w = 0; w < words; ++w) {  // moved = reached shifted by u
            if (u >= 0 && w >= ws)
                moved[w] = reached[w - ws] << bs |
                           (bs != 0 && w > ws ? reached[w - ws - 1] >> (64 - bs) : 0);
            if (u < 0 && w + ws < words)
                moved[w] = reached[w + ws] >> bs |
                           (bs != 0 && w + ws + 1 < words ? reached[w + ws + 1] << (64 - bs) : 0);
        }
        // Only moved goes into sums, so the empty subset's zero counts only if real items also add
        // up to it.
        for (size_t w = 0; w < words; ++w) {
            sums[w] |= moved[w];  // these hold item i
            reached[w] |= moved[w];
        }
    }
    int64_t best = INT64_MAX;
    for (size_t w = 0; w < words; ++w)
        for (uint64_t bitsLeft = sums[w]; bitsLeft != 0; bitsLeft &= bitsLeft - 1) {
            const int64_t b = static_cast<int64_t>(w * 64) + __builtin_ctzll(bitsLeft);
            best = std::min(best, magnitude(half - (b + low) * unit));
        }
    return best;
}
