#pragma once

#include <cstdint>

/// Advances the binary counter flags[1..] by one and keeps the running sum in step: item 1 is
/// the least significant digit; a set flag puts the item into the first pile.
void CounterStep(bool* flags, const int32_t* weights, int32_t* runningSum);

/// Turns combination[1..k] (ascending item numbers out of 1..n) into its lexicographic
/// successor; false when it already is n-k+1..n. When given, *changedFrom receives the first
/// position the step changed.
bool NextCombination(int* combination, int k, int n, int* changedFrom = nullptr);
