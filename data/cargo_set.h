#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Scaled units per kilogram: all search arithmetic counts ten-thousandths of a kilogram.
constexpr int32_t SCALE = 10000;
/// Room of every per-item store; item numbers are 1-based, so position 0 is unused.
constexpr int MAX_ITEMS = 100;

/// The loaded problem.
struct CargoSet {
    int32_t n = 0;
    std::array<double, MAX_ITEMS + 1> masses{};    // kilograms, file order
    std::array<int32_t, MAX_ITEMS + 1> weights{};  // scaled units
    int32_t total = 0;
    int32_t half = 0;  // total / 2, ties to even
    /// The items' names, [1..n], for a list that names them (a spreadsheet list); empty for a
    /// weights file, whose results speak of item numbers alone.
    std::vector<std::string> names;

    bool Named() const { return !names.empty(); }
};
