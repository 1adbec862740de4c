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
    /// Which file a failure concerns (a result or sample file being written, or read back),
    /// for the exit status of a run without a window.
    enum class Source { Unknown, WeightsFile, WrittenFile };

    explicit CargoError(const std::string& message, int systemCode = 0)
        : std::runtime_error(message), m_systemCode(systemCode) {}

    /// Notes the file (and, from 1, the line) the failure concerns. The first note stands: the
    /// routine nearest the failure knows best.
    void Locate(Source source, const std::string& file, long line = 0);
    Source From() const { return m_source; }
    /// The message with the place in front: "data.txt, строка 31: Invalid input",
    /// "outbinpdata.txt: Disk Full"; a message that names its file and no line stays as it is.
    /// A name the system refuses says why ("Invalid filename — имя длиннее, чем позволяет
    /// система").
    std::string Located() const;
    /// What the user can do about it, said after the place and the message ("… — дробная
    /// часть отделяется точкой"); the error box keeps the message alone.
    void SetHint(const std::string& hint) { m_hint = hint; }

  private:
    Source m_source = Source::Unknown;
    std::string m_file;
    long m_line = 0;
    int m_systemCode = 0;  // errno of a system failure, 0 for others
    std::string m_hint;
};

/// Runs `body`; a CargoError it raises leaves noted as concerning `file`.
template <class Body>
auto LocatingFailures(CargoError::Source source, const std::string& file, Body body)
    -> decltype(body()) {
    try {
        return body();
    } catch (CargoError& failure) {
        failure.Locate(source, file);
        throw;
    }
}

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
/// The same, with a hint for the user.
[[noreturn]] void RaiseInvalidInput(const std::string& hint);
