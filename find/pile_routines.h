#pragma once

#include <functional>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/commands.h"
#include "search/piles/piles.h"

// The searches behind FindSolutions from three piles on: the K-pile engine (search/piles/piles.h)
// answers, in its counter order (item 1 the lowest digit, digit d pile d, digit 0 the last
// pile); the combination order is a two-pile walk and does not apply. The aim, for any K: the
// heaviest pile as light as possible, then the lightest as heavy as possible, then the next
// heaviest as light as possible, and so on. Two piles are FindOne and FindAll, untouched.

/// Load, search, report, as FindOne and FindAll do. Negative masses, which the engine does not
/// divide, are refused with a status in Label2 (Refused).
FindOutcome FindOnePiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control = nullptr);
FindOutcome FindAllPiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control = nullptr);

/// Tests see every look of the K-pile engine at the stop flag, on the searching thread; an
/// empty function removes the hook.
void SetPilesWatch(std::function<void(PilesPhase)> watch);
