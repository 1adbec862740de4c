#pragma once

// Files opened for reading as the user names them, and the folder a front end works in: the
// system's refusals become the program's words, and nothing that might never end (a pipe, a
// device) is read.

#include <cstdio>
#include <memory>
#include <string>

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

/// For tests, a file the system will not let this user touch, whoever runs the test (root
/// included): OpenForReading of that name fails with EACCES, and a ResultFile of that name finds
/// it write-protected. An empty name ends it.
void RefuseAccessTo(const std::string& name);

/// The test hook's answer for a name (RefuseAccessTo), for the writing of result files too.
bool AccessRefused(const std::string& name);

#ifdef _WIN32
/// A UTF-8 text as UTF-16 for the system's wide calls; false when it is not valid UTF-8.
bool ToWide(const std::string& text, std::wstring* out);
#endif
