#pragma once

#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "data/cargo_set.h"

/// What the check does with a name where no file stands: the window creates it empty, for the
/// user to fill; a caller without a window leaves the folder as it was.
enum class MissingFile { Create, Leave };

/// True when the weights file opens and holds at least as many masses as its count says.
/// Otherwise puts the status into Label2 and the offer onto Button3 and answers false; a name
/// that does not open is then created as an empty file (unless told to leave it). A malformed
/// number raises "Invalid input" instead of answering. A raised stop in the control ends the
/// check with a status and false. Anything that is not a regular file is refused with a message.
/// *itemCount, when given, receives the file's count of items.
bool CheckInputFile(Panes& panes, const std::string& fileName, WorkControl* control = nullptr,
                    MissingFile missing = MissingFile::Create, int32_t* itemCount = nullptr);

/// Reads the weights file, lists it in Memo1 and computes the scaled weights, the total and the
/// target half. File failures and malformed numbers raise CargoError; more items or values than
/// the searches can hold raise InputRefusal.
CargoSet LoadCargoSet(Panes& panes, const std::string& fileName);
