#pragma once

#include <cstdint>
#include <vector>

#include "bench/gecode_peer.h"

// Gecode's branch and bound on the K-pile engine's aim, as a yardstick: item i goes into pile
// x_i (items heaviest first), the piles' masses come from Gecode's bin-packing propagator, the
// masses are ordered heaviest first (the piles are interchangeable), and the costs are minimised
// lexicographically: the heaviest pile, then the lightest pile's shortfall below the total, then
// the next heaviest, the next lightest's shortfall, and so on. The answer counts once the
// search has proved it optimal, that is when the whole branch-and-bound run has ended.

struct PilesPeerResult {
    PeerStatus status = PeerStatus::Optimal;
    std::vector<int64_t> balance;  // the best pile masses found, heaviest first; empty for none
    uint64_t nodes = 0;
};

/// weights[1..n] in scaled units, none negative; on one thread, within the time limit.
PilesPeerResult GecodePilesBranchAndBound(const int32_t* weights, int n, int piles,
                                          unsigned timeLimitMilliseconds);
