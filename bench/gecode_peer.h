#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A constraint solver's answer to the same question the engine answers, as a yardstick: Gecode's
// branch and bound on one thread. The model: x_i in {0, 1}, s = sum of w_i x_i, minimise
// |2s - T| where T is the total; the items are decided heaviest first. The answer counts once
// the search has proved it optimal, that is when the whole branch-and-bound run has ended.

/// Which value each item tries first: in the first pile, or out of it.
enum class FirstValue { InPile, OutOfPile };

enum class PeerStatus {
    Optimal,      // the search ended: the last solution is optimal
    TimedOut,     // the time limit stopped the search before the proof
    OutOfLimits,  // the total exceeds Gecode's integers even in units of the weights' common
                  // factor, or comes so near them that the model fails at its root
};

struct PeerResult {
    PeerStatus status = PeerStatus::Optimal;
    int64_t imbalance = -1;  // |2s - T| of the best solution found, scaled units; -1 for none
    uint64_t nodes = 0;
    uint64_t failures = 0;
};

/// weights[1..n] in scaled units, all positive.
PeerResult GecodeBranchAndBound(const int32_t* weights, int n, FirstValue first,
                                unsigned timeLimitMilliseconds);

/// The masses as Gecode's integers take them (up to 2^31 - 2): in units of their common factor,
/// heaviest first, with their total. Nothing when the total exceeds that range even so.
struct GecodeMasses {
    std::vector<int> heaviestFirst;
    int total = 0;
    int64_t factor = 1;
};
std::optional<GecodeMasses> InGecodeUnits(const int32_t* weights, int n);
