#pragma once

#include <string>

#include "base/panes.h"

// The four commands' routines: load the weights file, search, report. Each takes the input
// file name (the edit box's text with ".txt") and the result file name.

void FindOneBinary(Panes& panes, const std::string& inputName, const std::string& resultName);
void FindAllBinary(Panes& panes, const std::string& inputName, const std::string& resultName);
void FindOneCombination(Panes& panes, const std::string& inputName, const std::string& resultName);
void FindAllCombination(Panes& panes, const std::string& inputName, const std::string& resultName);
