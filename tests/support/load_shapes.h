#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/cargo_set.h"

// Weights shaped like the loads people actually divide, not uniform draws: what makes an
// exact search stall is structure (one item outweighing the rest, two sizes of item far
// apart, masses that are nearly all alike). Every shape comes from a fixed seed, so tests and
// benchmarks see the same files on every machine, and every total stays within the loader's
// range.

enum class LoadShape {
    Dominant,                // one item heavier than all the others together
    OneHeavy,                // one container of 25-30 t among parcels of 1-900 kg
    TwoHeavy,                // two containers of 25-30 t among parcels of 1-900 kg
    PalletsParcels,          // half pallets of 800-900 kg, half parcels of 1-10 kg
    Equal,                   // every crate 500 kg
    NearEqual,               // crates of 500 kg and one of 499.999 kg
    Steps3,                  // 113.101, 126.102, 139.103 kg, ...: regular steps, three decimals
    Steps4,                  // 113.1001, 126.1002, ... kg: regular steps, four decimals
    Tiny,                    // 0.001-0.010 kg
    PowersOfTwo,             // 0.001 kg times powers of two up to 2^19
    WideAtLimit,             // four decimals up to 4100 kg, the total near the loader's largest
    MixedNegative,           // 1-900 kg, one in five negative (tare corrections)
    CappedAtLimit,           // up to 41 crates of 4100 kg among four-decimal masses up to it
    ContainersAmongParcels,  // one item in eight a container of 10-20 t, parcels of 5-650 kg
    NearSteps,               // 133.132031 + 13.159834 i kg and the like, rounded to grams
};

/// Every shape, in the order of the enumeration.
std::vector<LoadShape> AllLoadShapes();

/// A short name for test traces and benchmark rows: "dominant", "one-heavy", ...
std::string LoadShapeName(LoadShape shape);

struct ShapedLoad {
    int n = 0;
    std::array<int32_t, MAX_ITEMS + 1> weights{};  // scaled units, item numbers from 1
    int32_t total = 0;
    int32_t half = 0;  // total / 2, ties to even, as the loader halves it
};

/// The load of this shape and size (1..MAX_ITEMS items), the same for the same arguments.
ShapedLoad MakeLoad(LoadShape shape, int n, unsigned seed = 1);

/// The load as a weights file's text: the count, then each mass in kg with four decimals.
std::string WeightsFileText(const ShapedLoad& load);
