#pragma once

#include <cstdint>
#include <vector>

// A compiled peer beside the K-pile engine: the complete greedy search (Korf's complete greedy
// algorithm, carried to the engine's whole aim). Items go heaviest first into each pile in turn,
// the lightest pile first, piles of equal mass once; a branch ends when a pile would pass the
// heaviest pile of the best division so far. It answers the engine's balance (not its first
// division in counter order): a yardstick for how soon the balance can be proved.

struct GreedyPilesResult {
    std::vector<int64_t> balance;  // the best pile masses found, heaviest first
    uint64_t nodes = 0;
    bool finished = false;  // proven: the whole tree searched, or the most even masses reached
};

/// weights[1..n] in scaled units, none negative. Gives up after `nodeLimit` nodes.
GreedyPilesResult CompleteGreedyPiles(const int32_t* weights, int n, int piles, uint64_t nodeLimit);
