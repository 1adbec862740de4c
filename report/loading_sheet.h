#pragma once

#include <string>
#include <vector>

#include "base/loading_sheet.h"
#include "data/cargo_set.h"

/// The sheet of a division: pileOf[1..n] gives every item's pile (1..piles); `source` is the
/// file the items came from. Masses in kilograms with digit groups, as named lists show them.
LoadingSheet MakeLoadingSheet(const CargoSet& cargo, int piles, const std::vector<int>& pileOf,
                              const std::string& source);
