#pragma once

// The files the program writes (results, samples): whole or not at all, beside their final name.

#include <cstdint>
#include <cstdio>
#include <string>

/// The platform's line break, written after every line of a result or weights file.
#ifdef _WIN32
inline constexpr const char* kLineBreak = "\r\n";
#else
inline constexpr const char* kLineBreak = "\n";
#endif

/// A result or weights file written beside its final name, under a temporary name in the same
/// folder, and given the final name only by Commit(): a write that fails at any point (a full
/// disk, a vanished folder, a device error) leaves an earlier file of that name as it was, and
/// the partial file is removed. Every operation is checked at once: a failure raises CargoError
/// with the system's message, noted as concerning this file. A name that leads through a symbolic
/// link is replaced at the link's target, unless the link is another user's in a world-writable
/// sticky folder (such a name is refused, as the kernel's protected links would); an existing
/// name that is not a regular file (a device such as /dev/null) is written in place, as it
/// cannot be replaced. The temporary file is created exclusively, never through a link.
class ResultFile {
  public:
    explicit ResultFile(std::string name) : m_name(std::move(name)) {}
    /// Removes a file that was not committed; never raises, for the unwinding path.
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    /// Starts the file, or empties the file started so far. Fails at once when the final name
    /// cannot be replaced (a folder, a write-protected file, a missing folder).
    void OpenFresh();
    /// Writes the text and flushes it to the system (not to the disk) before the call returns.
    void Write(const std::string& text);
    /// Hands the complete file to the disk, then gives it the final name, replacing an earlier
    /// file; on a failure the partial file is removed and the earlier one stays.
    void Commit();

  private:
    void Open();
    void Append(const std::string& text);
    void Finish();
    void Discard() noexcept;

    std::string m_name;
    std::string m_target;     // the name that is replaced: m_name, or a link's target
    std::string m_temporary;  // empty when written in place
    std::FILE* m_file = nullptr;
};

/// For tests, a disk that fills up: once `bytes` more bytes have gone through
/// ResultFile::Write, every write fails with the error code `error` (ENOSPC, EIO, ...), the
/// bytes up to the limit reaching the file. An error of 0 ends it. Not for use while a write
/// runs on another thread.
void FailResultWritesAfter(uint64_t bytes, int error);
