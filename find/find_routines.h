#pragma once

#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/commands.h"
#include "search/engine.h"

// The two-pile searches behind FindSolutions, in either walk order: load the weights file,
// search, report. Each takes the input file name and the result file name, and optionally the
// control through which a front end watches the work from another thread and stops it.

/// One best division, or all of them, into the result file.
FindOutcome FindOne(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control = nullptr);
FindOutcome FindAll(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control = nullptr);

/// Whether the file ends with the line of a stopped all-solutions search. Reads only its end.
bool EndsWithStopLine(const std::string& resultName);
