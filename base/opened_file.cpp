/*
 * Opens files by UTF-8 name and changes the working folder. OpenNamed reports failure as nullptr
 * with errno; OpenForReading does too, but raises CargoError once an opened file proves not to be
 * regular, so its callers must expect both. EnterFolder returns its failure as text. The name set
 * by RefuseAccessTo is shared by the whole process and has no lock.
 */
#include "base/opened_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/failure.h"

#ifdef _WIN32
bool ToWide(const std::string& text, std::wstring* out) {
    // The first call only measures, the second converts. A length of 0 means failure unless the
    // text itself is empty. The size is passed explicitly, so the count includes no terminating
    // NUL: "rb" gives 2.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length == 0 && !text.empty())
        return false;
    out->assign(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        out->data(), length);
    return true;
}
#endif

namespace {

/// fopen for a UTF-8 name: Windows' fopen would read the name in the ANSI code page, so there
/// the name goes to _wfopen as UTF-16.
std::FILE* OpenUtf8(const std::string& name, const char* mode) {
#ifdef _WIN32
    std::wstring wideName, wideMode;
    if (!ToWide(name, &wideName) || !ToWide(mode, &wideMode)) {
        // ToWide reports bad UTF-8 only by its result, while callers of this function look for the
        // reason in errno.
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

namespace {
/// The test hook's file without access.
std::string g_refusedName;
}  // namespace

bool AccessRefused(const std::string& name) {
    // The match is on the exact text: after refusing "a.txt", the name "./a.txt" still opens.
    return !g_refusedName.empty() && name == g_refusedName;
}

void RefuseAccessTo(const std::string& name) {
    g_refusedName = name;
}

std::FILE* OpenForReading(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return nullptr;
    }
    if (AccessRefused(name)) {
        errno = EACCES;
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
    const bool known = ::fstat(fd, &status) == 0;
    // Saved before close(), which may overwrite errno.
    const int code = errno;
    if (!known) {
        ::close(fd);
        errno = code;
        RaiseIoError();
    }
    if (!S_ISREG(status.st_mode)) {  // a folder; a pipe, a device, a socket: it may never end
        ::close(fd);
        throw CargoError(name + " — не обычный файл");
    }
    // O_NONBLOCK was wanted only for the open itself; it is cleared here, with the other flags
    // kept, so that the stream starts in ordinary blocking mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
        RaiseIoError();
    }
    // On success the stream owns the descriptor and fclose() closes both; on failure it still
    // belongs to this function, which must close it.
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
    }
    return file;
#endif
}

std::string EnterFolder(const std::string& folder) {
    // An empty folder means the current one, and messages then show it as ".".
    const std::string path = folder.empty() ? std::string(".") : folder;
    bool entered = false;
    if (path.find('\0') != std::string::npos) {
        errno = EINVAL;
    } else {
#ifdef _WIN32
        std::wstring wide;
        if (ToWide(path, &wide))
            entered = _wchdir(wide.c_str()) == 0;
        else
            errno = EINVAL;
#else
        // The change holds for the whole process: relative names opened afterwards start from this
        // folder.
        entered = ::chdir(path.c_str()) == 0;
#endif
    }
    if (entered)
        return std::string();
    switch (errno) {
        case ENOENT:
            return "Нет папки " + path;
        case ENOTDIR:
            return path + " — не папка";
        case ENAMETOOLONG:
            return "Путь " + path + " длиннее, чем позволяет система";
        case EACCES:
        case EPERM:
            return "Нет доступа к папке " + path;
        // EINVAL from the checks above also lands here and reads "Invalid filename" after the
        // path.
        default:
            return "Папка " + path + " не открылась: " + IoMessage(errno);
    }
}
