#pragma once

#include <string>

#include "base/panes.h"
#include "search/engine.h"

// The four commands' routines: load the weights file, search, report. Each takes the input
// file name (the edit box's text with ".txt") and the result file name, and optionally a flag
// another thread raises to stop the search.

void FindOneBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   const StopFlag* stop = nullptr);
void FindAllBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   const StopFlag* stop = nullptr);
void FindOneCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        const StopFlag* stop = nullptr);
void FindAllCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        const StopFlag* stop = nullptr);

/// Label2's text when a search would need more memory than the engine may take.
std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded);
