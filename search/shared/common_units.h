#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The masses in units of their greatest common factor. Every subset sum is a multiple of the
/// factor, so a method that tabulates or compares sums works in units: whole kilograms written
/// with three decimals (a factor of 1000) cost a thousandth of the bits, and a target that is
/// no multiple of the factor is known unreachable without a search.
struct CommonUnits {
    int64_t factor = 0;          // of the masses' magnitudes; 0 when every mass is 0
    bool negative = false;       // some mass is below zero
    std::vector<int64_t> units;  // units[1..n] = weights[i] / factor, signs kept (0 when factor 0)
};

/// The common units of weights[1..n].
CommonUnits InCommonUnits(const int32_t* weights, int n);
