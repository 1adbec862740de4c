#pragma once

#include <cstdint>
#include <vector>

// The K-pile walk as a plain count over every division, 1 .. K^n - 1, one at a time: the tests'
// oracle for the K-pile engine. It shares no code with the engine.

struct LiteralPilesResult {
    std::vector<int64_t> balance;  // the best pile masses, heaviest first
    std::vector<int> first;        // [1..n]: the piles (1..K) of the first best division
    /// Each best grouping once, as its first division in the walk, in walk order.
    std::vector<std::vector<int>> groupings;
};

/// weights[1..n], K^n at most a few tens of millions.
LiteralPilesResult LiteralPilesWalk(const int32_t* weights, int n, int piles);

/// The order of the aim, written out: the keys (m1, -mK, m2, -m(K-1), ...) of masses sorted
/// heaviest first.
std::vector<int64_t> BalanceKeys(std::vector<int64_t> masses);
