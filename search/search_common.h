#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/cargo_set.h"
#include "report/panes.h"

/// Both searches count subsets in 32 bits: 2^31 - 1 non-empty subsets of 31 items at most.
constexpr int kMaxSearchItems = 31;

/// What a one-solution walk finds: the best deviation and the first pile, ascending.
struct WalkResult {
    int32_t bestDeviation = 0;
    std::vector<int> selection;
};

/// False, with a status text in Label2, when the set has more items than a search can take.
bool SearchableSize(Panes& panes, const CargoSet& cargo);
