#include "base/checked_file.h"

#include <cerrno>

#include "base/failure.h"

std::FILE* OpenNamed(const std::string& name, const char* mode) {
    if (name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(name.c_str(), mode);
}

ResultFile::~ResultFile() {
    if (m_file != nullptr)
        std::fclose(m_file);
}

void ResultFile::OpenFresh() {
    Close();
    m_file = OpenNamed(m_name, "wb");
    if (m_file == nullptr)
        RaiseIoError();
}

void ResultFile::OpenAppend() {
    Close();
    // "r+" rather than "a": appending must not create a missing file.
    m_file = OpenNamed(m_name, "r+b");
    if (m_file == nullptr)
        RaiseIoError();
    if (std::fseek(m_file, 0, SEEK_END) != 0)
        RaiseIoError();
}

void ResultFile::Write(const std::string& text) {
    if (m_file == nullptr) {
        errno = EBADF;
        RaiseIoError();
    }
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        RaiseIoError();
    if (std::fflush(m_file) != 0)
        RaiseIoError();
}

void ResultFile::Close() {
    if (m_file == nullptr)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0)
        RaiseIoError();
}

std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines) {
    std::FILE* file = OpenNamed(name, "rb");
    if (file == nullptr)
        RaiseIoError();
    std::string head;
    int64_t lines = 0;
    char last = '\n';
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        size_t keep = 0;
        for (size_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n')
                continue;
            ++lines;
            if (lines <= maxLines)
                keep = i + 1;
        }
        if (lines < maxLines)
            keep = got;  // the current line is still wanted
        head.append(buffer, keep);
        last = buffer[got - 1];
    }
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed) {
        errno = code;
        RaiseIoError();
    }
    if (last != '\n')
        ++lines;  // a last line without its break
    *totalLines = lines;
    return head;
}
