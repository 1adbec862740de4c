#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"

/// The platform's line break, written after every line of a result or weights file.
#ifdef _WIN32
inline constexpr const char* kLineBreak = "\r\n";
#else
inline constexpr const char* kLineBreak = "\n";
#endif

/// Closes a file that is read, on every path out of the routine that opened it. (A file that is
/// written is closed by ResultFile, which checks the close.)
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// std::fopen for a name as the user gave it; a name with a NUL character, which the system
/// would cut short and so open another file, fails with EINVAL ("Invalid filename").
std::FILE* OpenNamed(const std::string& name, const char* mode);

/// Opens an existing file for reading without waiting: nullptr with errno when it does not
/// open; anything that is not a regular file (a folder; a named pipe or a device, which might
/// never end) raises "<name> — не обычный файл".
std::FILE* OpenForReading(const std::string& name);

/// Makes the folder the working folder, as both front ends do before they touch a weights file
/// there. Empty when done; otherwise what stands in the way, in words: «Нет папки …», «… — не
/// папка», a path longer than the system allows, no access.
std::string EnterFolder(const std::string& folder);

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

/// Memo lines say this in place of the saved-file line when a file could not be written.
std::string NotSavedLine(const std::string& failure);

/// Writes a whole file through ResultFile. A failure puts NotSavedLine into the pane, where the
/// saved-file line would have gone, and is raised again (the error box still tells it).
void WriteWholeFile(Panes& panes, Panes::Pane pane, const std::string& name,
                    const std::string& text);

/// For tests, a disk that fills up: once `bytes` more bytes have gone through
/// ResultFile::Write, every write fails with the error code `error` (ENOSPC, EIO, ...), the
/// bytes up to the limit reaching the file. An error of 0 ends it. Not for use while a write
/// runs on another thread.
void FailResultWritesAfter(uint64_t bytes, int error);

/// For tests, a file the system will not let this user touch, whoever runs the test (root
/// included): OpenForReading of that name fails with EACCES, and a ResultFile of that name finds
/// it write-protected. An empty name ends it.
void RefuseAccessTo(const std::string& name);

/// The first lines of a text file, up to maxLines (each with its line break), streamed so that
/// a file of any size costs only what is kept; *totalLines receives the file's line count.
/// A failure raises CargoError with the system's message. With a control, the bytes read are
/// counted there and a raised stop ends the reading early with what was read.
std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines,
                             WorkControl* control = nullptr);
