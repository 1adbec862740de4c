#pragma once

#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "search/engine.h"

// The four commands' routines: load the weights file, search, report. Each takes the input
// file name (the edit box's text with ".txt") and the result file name, and optionally the
// control through which a window watches the work from another thread and stops it.

/// How a search ended when it raised no failure.
enum class FindOutcome {
    Written,     // the result file is complete
    TooLarge,    // the search would need more memory than it may take: Label2 says so
    Stopped,     // stopped: nothing written, or an all-solutions file ending with its stop line
    NotWritten,  // the all-solutions file was refused or declined: Memo3 says so
    Refused,     // masses the search does not divide (below zero, into three piles or more)
};

/// The one-solution and all-solutions routines of either walk order.
FindOutcome FindOne(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control = nullptr);
FindOutcome FindAll(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control = nullptr);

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
/// Whether the file ends with the line of a stopped all-solutions search. Reads only its end.
bool EndsWithStopLine(const std::string& resultName);
/// Memo3's line when a search is stopped before anything was written.
extern const char* const kStoppedSearchLine;

/// Label2's text when a search would need more memory than the engine may take; it names the
/// other search only when that one's tables would fit.
std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded, bool otherOrderFits);
