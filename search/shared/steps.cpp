/*
 * Steps a binary counter and an ascending combination in place, one successor per call.
 */
#include "search/shared/steps.h"

void CounterStep(bool* flags, const int32_t* weights, int32_t* runningSum) {
    int i = 1;
    // Some flag must be clear to end this carry.
    while (flags[i]) {
        flags[i] = false;
        *runningSum -= weights[i];
        ++i;
    }
    flags[i] = true;
    *runningSum += weights[i];
}

bool NextCombination(int* combination, int k, int n, int* changedFrom) {
    int j = 0;
    // The tail already at its greatest: 1 4 5 of 5 gives j = 2 and becomes 2 3 4.
    while (j < k && combination[k - j] == n - j)
        ++j;
    if (j == k)
        return false;
    ++combination[k - j];
    for (int q = k - j + 1; q <= k; ++q)
        combination[q] = combination[q - 1] + 1;
    if (changedFrom != nullptr)
        *changedFrom = k - j;
    return true;
}
