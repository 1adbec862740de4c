#pragma once

#include <stdexcept>
#include <string>

/// The core's failure type for what the user can meet: a file or number failure carrying the
/// message the user sees. (A call outside a routine's contract, such as more items than the
/// engine takes, is a programming error and throws std::invalid_argument.)
/// The core catches it only to note the failure in the panes, and raises it again; the
/// window's event guard shows it in the error box.
class CargoError : public std::runtime_error {
  public:
    explicit CargoError(const std::string& message) : std::runtime_error(message) {}
};

/// A weights file the program refuses for a reason the user can mend (too many items, a mass
/// or a sum out of range): told as information, not as a failure of the program.
class InputRefusal : public CargoError {
  public:
    using CargoError::CargoError;
};

/// The message for an operating-system failure code (errno).
std::string IoMessage(int errorCode);

/// Raises the failure of the last C library call, read from errno.
[[noreturn]] void RaiseIoError();

/// Raises the failure for a number that does not follow the weights-file syntax.
[[noreturn]] void RaiseInvalidInput();
