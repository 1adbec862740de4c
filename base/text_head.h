#pragma once

#include <cstdint>
#include <string>

#include "base/work_control.h"

/// The first lines of a text file, up to maxLines (each with its line break), streamed so that
/// a file of any size costs only what is kept; *totalLines receives the file's line count.
/// A failure raises CargoError with the system's message. With a control, the bytes read are
/// counted there and a raised stop ends the reading early with what was read.
std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines,
                             WorkControl* control = nullptr);
