/*
 * Wraps one stdio stream for writing results and reads whole files back. Both ways of opening
 * close the previous stream first, and each write is flushed at once. Failures go to RaiseIoError,
 * which must not return, since the code after it assumes success.
 */
#include "report/result_file.h"

#include <cerrno>

#include "report/failure.h"

ResultFile::~ResultFile() {
    if (m_file != nullptr) std::fclose(m_file);
}

void ResultFile::OpenFresh() {
    Close();
    m_file = std::fopen(m_name.c_str(), "wb");
    if (m_file == nullptr) RaiseIoError();
}

void ResultFile::OpenAppend() {
    Close();
    // "r+" rather than "a": appending must not create a missing file.
    m_file = std::fopen(m_name.c_str(), "r+b");
    if (m_file == nullptr) RaiseIoError();
    if (std::fseek(m_file, 0, SEEK_END) != 0) RaiseIoError();
}

void ResultFile::Write(const std::string& text) {
    if (m_file == nullptr) {
        errno = EBADF;
        RaiseIoError();
    }
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) RaiseIoError();
    if (std::fflush(m_file) != 0) RaiseIoError();
}

void ResultFile::Close() {
    if (m_file == nullptr) return;
    std::FILE* file = m_file;
    // Cleared before fclose, so that a failed close cannot make the destructor close the same
    // stream again.
    m_file = nullptr;
    if (std::fclose(file) != 0) RaiseIoError();
}

std::string ReadTextFile(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) RaiseIoError();
    std::string text;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    // Saved because fclose may change errno before the read error is raised.
    const int code = errno;
    std::fclose(file);
    if (failed) {
        errno = code;
        RaiseIoError();
    }
    return text;
}
