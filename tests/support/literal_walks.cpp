#include "tests/support/literal_walks.h"

#include <array>
#include <cstdlib>

#include "data/cargo_set.h"
#include "search/steps.h"

WalkResult LiteralOneBinary(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    result.bestDeviation = 2 * half;
    const int64_t bound = n > 0 ? (int64_t{1} << n) - 1 : 0;
    std::array<bool, MAX_ITEMS + 2> flags{};
    std::array<bool, MAX_ITEMS + 2> best{};
    int32_t sum = 0;
    for (int64_t k = 1; k <= bound; ++k) {
        if (result.bestDeviation <= 0)
            continue;
        CounterStep(flags.data(), weights, &sum);
        const int32_t deviation = std::abs(half - sum);
        if (deviation < result.bestDeviation) {
            result.bestDeviation = deviation;
            best = flags;
        }
    }
    for (int i = 1; i <= n; ++i)
        if (best[static_cast<size_t>(i)])
            result.selection.push_back(i);
    return result;
}

int32_t LiteralAllBinary(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int32_t best = 2 * half;
    const int64_t bound = n > 0 ? (int64_t{1} << n) - 1 : 0;
    std::array<bool, MAX_ITEMS + 2> flags{};
    std::array<int, MAX_ITEMS + 1> items{};
    int32_t sum = 0;
    for (int64_t k = 1; k <= bound; ++k) {
        CounterStep(flags.data(), weights, &sum);
        const int32_t deviation = std::abs(half - sum);
        if (deviation < best) {
            best = deviation;
            sink.Better(best);
        }
        if (deviation == best) {
            int count = 0;
            for (int i = 1; i <= n; ++i)
                if (flags[static_cast<size_t>(i)])
                    items[static_cast<size_t>(count++)] = i;
            sink.Solution(items.data(), count, sum);
        }
    }
    return best;
}

WalkResult LiteralOneCombination(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    result.bestDeviation = 2 * half;
    std::array<int, MAX_ITEMS + 1> combination{};
    std::array<int, MAX_ITEMS + 1> best{};
    const int kmax = n == 1 ? 1 : n / 2;
    for (int k = 1; k <= kmax; ++k) {
        if (result.bestDeviation <= 0)
            continue;
        for (int p = 1; p <= k; ++p)
            combination[static_cast<size_t>(p)] = p;
        do {
            int32_t sum = 0;
            for (int p = 1; p <= k; ++p)
                sum += weights[combination[static_cast<size_t>(p)]];
            const int32_t deviation = std::abs(half - sum);
            if (deviation < result.bestDeviation) {
                result.bestDeviation = deviation;
                best = combination;
            }
        } while (NextCombination(combination.data(), k, n));
    }
    for (int p = 1; p <= n; ++p)
        if (best[static_cast<size_t>(p)] > 0)
            result.selection.push_back(best[static_cast<size_t>(p)]);
    return result;
}

int32_t LiteralAllCombination(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int32_t best = 2 * half;
    std::array<int, MAX_ITEMS + 1> combination{};
    const int largest = n == 1 ? 1 : n - 1;
    for (int k = 1; k <= largest; ++k) {
        for (int p = 1; p <= k; ++p)
            combination[static_cast<size_t>(p)] = p;
        do {
            int32_t sum = 0;
            for (int p = 1; p <= k; ++p)
                sum += weights[combination[static_cast<size_t>(p)]];
            const int32_t deviation = std::abs(half - sum);
            if (deviation < best) {
                best = deviation;
                sink.Better(best);
            }
            if (deviation == best)
                sink.Solution(combination.data() + 1, k, sum);
        } while (NextCombination(combination.data(), k, n));
    }
    return best;
}
