#pragma once

#include <stdexcept>
#include <string>

/// The one failure type of the core: a file or number failure carrying the message the user sees.
/// Nothing in the core catches it; the window's event guard shows it in the error box.
class CargoError : public std::runtime_error {
  public:
    explicit CargoError(const std::string& message) : std::runtime_error(message) {}
};

/// The message for an operating-system failure code (errno).
std::string IoMessage(int errorCode);

/// Raises the failure of the last C library call, read from errno.
[[noreturn]] void RaiseIoError();

/// Raises the failure for a number that does not follow the weights-file syntax.
[[noreturn]] void RaiseInvalidInput();
