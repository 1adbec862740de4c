#pragma once

#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/find_routines.h"

/// One of the four two-pile searches, as a value a table of cases can hold: the walk order and
/// one or all solutions, into a result file the case names.
struct TwoPileRoutine {
    WalkOrder order;
    Solutions solutions;

    FindOutcome operator()(Panes& panes, const std::string& inputName,
                           const std::string& resultName, WorkControl* control = nullptr) const {
        return solutions == Solutions::One ? FindOne(panes, order, inputName, resultName, control)
                                           : FindAll(panes, order, inputName, resultName, control);
    }
    bool operator==(const TwoPileRoutine& other) const {
        return order == other.order && solutions == other.solutions;
    }
};

constexpr TwoPileRoutine kOneBinary{WalkOrder::Binary, Solutions::One};
constexpr TwoPileRoutine kAllBinary{WalkOrder::Binary, Solutions::All};
constexpr TwoPileRoutine kOneCombination{WalkOrder::Combination, Solutions::One};
constexpr TwoPileRoutine kAllCombination{WalkOrder::Combination, Solutions::All};
