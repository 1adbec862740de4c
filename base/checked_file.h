#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/work_control.h"

/// The platform's line break, written after every line of a result or weights file.
#ifdef _WIN32
inline constexpr const char* kLineBreak = "\r\n";
#else
inline constexpr const char* kLineBreak = "\n";
#endif

/// std::fopen for a name as the user gave it; a name with a NUL character, which the system
/// would cut short and so open another file, fails with EINVAL ("Invalid filename").
std::FILE* OpenNamed(const std::string& name, const char* mode);

/// Opens an existing file for reading without waiting: nullptr with errno when it does not
/// open; a folder raises "Access denied"; anything else that is not a regular file (a named
/// pipe, a device) raises "<name> — не обычный файл", as it might never end.
std::FILE* OpenForReading(const std::string& name);

/// A text file written through the C library, every operation checked at once: a failure
/// raises CargoError with the system's message. The destructor closes without raising, for
/// the unwinding path only.
class ResultFile {
  public:
    explicit ResultFile(std::string name) : m_name(std::move(name)) {}
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    /// Closes the file if open, then creates it or empties it.
    void OpenFresh();
    /// Closes the file if open, then opens it at its end; fails when the file does not exist.
    void OpenAppend();
    /// Writes the text and flushes it to the system (not to the disk) before the call returns.
    void Write(const std::string& text);
    void Close();

  private:
    std::string m_name;
    std::FILE* m_file = nullptr;
};

/// The first lines of a text file, up to maxLines (each with its line break), streamed so that
/// a file of any size costs only what is kept; *totalLines receives the file's line count.
/// A failure raises CargoError with the system's message. With a control, the bytes read are
/// counted there and a raised stop ends the reading early with what was read.
std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines,
                             WorkControl* control = nullptr);
