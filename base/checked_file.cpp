/*
 * Opens files by UTF-8 name, writes result files with each step checked, and reads the start of a
 * text file while counting its lines. The two open functions return nullptr with errno for a name
 * that does not open, and OpenForReading raises for an open file that is not regular. RaiseIoError
 * is called while errno still holds the failure's code, so cleanup in between saves and restores
 * it. A ResultFile holds at most one stream: OpenFresh or OpenAppend must come before Write, and
 * Close reports a failure that the destructor would drop.
 */
#include "base/checked_file.h"

#include <cerrno>
#include <memory>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/failure.h"

namespace {

/// fopen for a UTF-8 name: Windows' fopen would read the name in the ANSI code page, so there
/// the name goes to _wfopen as UTF-16.
std::FILE* OpenUtf8(const std::string& name, const char* mode) {
#ifdef _WIN32
    // Converts in two calls: the first measures, the second fills. "Д.txt" is 6 bytes and becomes
    // 5 UTF-16 units. Malformed UTF-8 gives length 0, which only an empty text may have.
    const auto wide = [](const std::string& text, std::wstring* out) {
        const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0);
        if (length == 0 && !text.empty())
            return false;
        out->assign(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), out->data(), length);
        return true;
    };
    std::wstring wideName, wideMode;
    if (!wide(name, &wideName) || !wide(mode, &wideMode)) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wideName.c_str(), wideMode.c_str());
#else
    return std::fopen(name.c_str(), mode);
#endif
}

}  // namespace

std::FILE* OpenNamed(const std::string& name, const char* mode) {
    if (name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    return OpenUtf8(name, mode);
}

std::FILE* OpenForReading(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
#ifdef _WIN32
    std::FILE* file = OpenUtf8(name, "rb");
    if (file == nullptr)
        return nullptr;
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) == 0 && (status.st_mode & _S_IFREG) == 0) {
        std::fclose(file);
        throw CargoError(name + " — не обычный файл");
    }
    return file;
#else
    // Without O_NONBLOCK a named pipe would wait in open() for a writer that never comes.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    // Asks about the open descriptor, not the name, so the answer holds for the file that will be
    // read even if the name is replaced meanwhile.
    const bool known = ::fstat(fd, &status) == 0;
    const int code = errno;
    if (!known || S_ISDIR(status.st_mode)) {
        ::close(fd);
        // A folder opens without error for reading, so its code is set by hand; a failed fstat
        // gets back its own code, which close may have changed.
        errno = known ? EISDIR : code;
        RaiseIoError();
    }
    if (!S_ISREG(status.st_mode)) {  // a pipe, a device, a socket: it may never end
        ::close(fd);
        throw CargoError(name + " — не обычный файл");
    }
    // Only the open had to be non-blocking; the other flags stay as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
        RaiseIoError();
    }
    // On success the stream owns the descriptor; on failure it is still ours to close.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
    }
    return file;
#endif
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
    // "r+b" starts at the first byte, where a write would overwrite the earlier text.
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
    // A short text may only reach the buffer, so a full disk can first show here.
    if (std::fflush(m_file) != 0)
        RaiseIoError();
}

void ResultFile::Close() {
    if (m_file == nullptr)
        return;
    std::FILE* file = m_file;
    // Cleared first, because the stream is gone even when fclose fails and the destructor must not
    // close it again.
    m_file = nullptr;
    if (std::fclose(file) != 0)
        RaiseIoError();
}

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines,
                             WorkControl* control) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(name));
    if (!file)
        RaiseIoError();
    if (control != nullptr) {
        uint64_t size = 0;
        // The size serves only as the progress total; if it cannot be found, 0 is given.
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long end = std::ftell(file.get());
            size = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
        std::rewind(file.get());
        control->Begin(WorkControl::Phase::Reading, size);
    }
    std::string head;
    int64_t lines = 0;
    // Makes an empty file count 0 lines.
    char last = '\n';
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    size_t got = 0;
    while ((got = std::fread(buffer.get(), 1, 1 << 16, file.get())) > 0) {
        size_t keep = 0;
        for (size_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n')
                continue;
            ++lines;
            if (lines <= maxLines)
                keep = i + 1;
        }
        // With maxLines 2, "a\nb\nc" keeps 4 bytes and counts 3 lines; with maxLines 5 all 5 bytes
        // are kept. Blocks after the limit add nothing but are still counted.
        if (lines < maxLines)
            keep = got;  // the current line is still wanted
        head.append(buffer.get(), keep);
        last = buffer[got - 1];
        if (control != nullptr) {
            control->done.fetch_add(got);
            if (control->Stopped())
                break;
        }
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get()) != 0)
        RaiseIoError();
    if (last != '\n')
        ++lines;  // a last line without its break
    *totalLines = lines;
    return head;
}
