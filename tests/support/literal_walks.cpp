#include "tests/support/literal_walks.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "data/cargo_set.h"
#include "search/shared/steps.h"

WalkResult LiteralOneBinary(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    int64_t best = StartingDeviation(weights, n, half);
    const int64_t bound = n > 0 ? (int64_t{1} << n) - 1 : 0;
    std::array<bool, MAX_ITEMS + 2> flags{};
    std::array<bool, MAX_ITEMS + 2> bestFlags{};
    int32_t sum = 0;
    for (int64_t k = 1; k <= bound; ++k) {
        if (best <= 0)
            continue;
        CounterStep(flags.data(), weights, &sum);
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
    for (int p = 1; p <= n; ++p)
        if (bestCombination[static_cast<size_t>(p)] > 0)
            result.selection.push_back(bestCombination[static_cast<size_t>(p)]);
    return result;
}

int32_t LiteralAllCombination(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int64_t best = StartingDeviation(weights, n, half);
    std::array<int, MAX_ITEMS + 1> combination{};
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
