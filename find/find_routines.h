#pragma once

#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "search/engine.h"

// The four commands' routines: load the weights file, search, report. Each takes the input
// file name (the edit box's text with ".txt") and the result file name, and optionally the
// control through which a window watches the work from another thread and stops it.

void FindOneBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   WorkControl* control = nullptr);
void FindAllBinary(Panes& panes, const std::string& inputName, const std::string& resultName,
                   WorkControl* control = nullptr);
void FindOneCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        WorkControl* control = nullptr);
void FindAllCombination(Panes& panes, const std::string& inputName, const std::string& resultName,
                        WorkControl* control = nullptr);

/// The line that ends a stopped all-solutions file and goes into Memo3.
std::string StoppedWritingLine(uint64_t written, uint64_t total, bool totalOverflows);
/// Memo3's line when a search is stopped before anything was written.
extern const char* const kStoppedSearchLine;

/// Label2's text when a search would need more memory than the engine may take.
std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded);
