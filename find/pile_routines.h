#pragma once

#include <functional>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/find_routines.h"
#include "find/result_policy.h"
#include "search/piles.h"

// Divisions into K piles, K = 2 .. kMostPiles, for every front end. Two piles are the four
// searches of find_routines.h, untouched: the same panes, files and bytes in either order. From
// three piles on the K-pile engine (search/piles.h) answers, in its counter order (item 1 the
// lowest digit, digit d pile d, digit 0 the last pile); the combination order is a two-pile walk
// and does not apply. The aim, for any K: the heaviest pile as light as possible, then the
// lightest as heavy as possible, then the next heaviest as light as possible, and so on.

/// The number of piles of every search that does not say otherwise.
constexpr int kDefaultPiles = 2;

/// Whether a front end may search that many piles: 2 .. kMostPiles, where the engine is exact.
bool PilesAccepted(int piles);
/// Whether the walk order is the user's to choose: only for two piles.
bool WalkOrderApplies(int piles);

/// The aim in words, for a window's help and the command line's.
std::string PilesAimText();

/// "outk3one" or "outk3all" for three piles and more. Every two-pile prefix starts "outb" or
/// "outo", so no K-pile name can be a two-pile one whatever the weights file's name; and the
/// digits of K end at the first letter, followed by the fixed "one" or "all", so the prefix is
/// read back unambiguously from the front of any name (K = 1 and "6one…" cannot be K = 16 and
/// "one…"): two searches that differ in K or in one/all never share a file.
std::string PilesResultPrefix(int piles, Solutions solutions);
/// The result file of a search into that many piles: ResultFileName's for two piles, in either
/// order; the K-pile prefix before the weights file's name, in its folder, from three on.
std::string ResultFileName(WalkOrder order, Solutions solutions, int piles,
                           const std::string& inputName);

/// Checks nothing: loads the weights file, searches and reports into the result file named
/// above. Two piles go to the routines of find_routines.h in the given order; more piles to
/// FindOnePiles or FindAllPiles, whatever the order.
FindOutcome FindSolutions(Panes& panes, WalkOrder order, Solutions solutions, int piles,
                          const std::string& inputName, WorkControl* control = nullptr);

/// The K-pile routines, K >= 3: load, search, report, as FindOne and FindAll do. Negative masses,
/// which the engine does not divide, are refused with a status in Label2 (Refused).
FindOutcome FindOnePiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control = nullptr);
FindOutcome FindAllPiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control = nullptr);

/// Label2's text when an item's mass is below zero: it names the item and its mass.
std::string NegativeMassStatus(int item, double mass);

/// Tests see every look of the K-pile engine at the stop flag, on the searching thread; an
/// empty function removes the hook.
void SetPilesWatch(std::function<void(PilesPhase)> watch);
