#include "base/result_file.h"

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
#include "base/opened_file.h"

namespace {

/// The test hook's fault: how many bytes may still be written, and the error after them.
uint64_t g_bytesBeforeFailure = 0;
int g_failureError = 0;

/// Raises the failure whose code was saved before a cleanup that may change errno.
[[noreturn]] void RaiseSaved(int code) {
    errno = code;
    RaiseIoError();
}

/// How the temporary files' names begin: "cargosplit-<process>-<six characters>.tmp".
constexpr const char* kTemporaryStart = "cargosplit-";

long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(::getpid());
#endif
}

/// A name for the file being written, unique enough to be created exclusively.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    uint64_t mix =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (uint64_t{counter.fetch_add(1)} << 40) ^ (uint64_t{attempt} * 0x9E3779B97F4A7C15u);
#ifdef _WIN32
    mix ^= static_cast<uint64_t>(GetCurrentProcessId()) << 20;
#else
    mix ^= static_cast<uint64_t>(::getpid()) << 20;
#endif
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        mix = mix * 6364136223846793005u + 1442695040888963407u;
        suffix += kDigits[(mix >> 33) % 36];
    }
    return folder + kTemporaryStart + std::to_string(ProcessId()) + "-" + suffix + ".tmp";
}

#ifndef _WIN32
/// Removes the temporary files in the folder that a run of this program began and never
/// finished because it was killed: only names of the program's own pattern, regular files of
/// this user, whose writing process (named in the file's name) no longer exists. A process that
/// still runs under that number, ours or not, keeps its file.
void RemoveAbandonedTemporaries(const std::string& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing)
        return;
    const std::string start = kTemporaryStart;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        // cargosplit-<process>-<six characters>.tmp
        if (name.size() < start.size() + 12 || name.compare(0, start.size(), start) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0 || name[name.size() - 11] != '-')
            continue;
        const std::string digits = name.substr(start.size(), name.size() - 11 - start.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto process = static_cast<pid_t>(std::stol(digits));
        if (process <= 0 || ::kill(process, 0) == 0 || errno != ESRCH)
            continue;  // alive, or not ours to ask about: it may still be writing
        struct stat status {};
        const std::string path = folder + name;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
}
#endif

/// The folder part of a name, with its separator ("" for a name in the working folder).
std::string FolderOf(const std::string& name) {
#ifdef _WIN32
    const size_t slash = name.find_last_of("/\\:");
#else
    const size_t slash = name.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

#ifndef _WIN32
/// Whether a link found under a name may be followed: the kernel's rule for protected links.
/// In a folder that is world-writable and sticky (/tmp, a shared drop folder) only a link of
/// one's own, or one of the folder's owner, is followed.
bool MayFollowLink(const struct stat& link, const std::string& folder) {
    struct stat place {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &place) != 0)
        return false;
    const bool shared = (place.st_mode & S_ISVTX) != 0 && (place.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == place.st_uid;
}
#endif

#ifdef _WIN32
/// errno for the last failure of a Windows call.
int LastErrorCode() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:  // the file is open in another program
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return EINVAL;
        default:
            return EIO;
    }
}
#endif

}  // namespace

ResultFile::~ResultFile() {
    Discard();
}

void ResultFile::Discard() noexcept {
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    if (!m_temporary.empty()) {
#ifdef _WIN32
        std::wstring wide;
        if (ToWide(m_temporary, &wide))
            _wremove(wide.c_str());
#else
        ::unlink(m_temporary.c_str());
#endif
    }
    m_temporary.clear();
}

void ResultFile::OpenFresh() {
    LocatingFailures(CargoError::Source::WrittenFile, m_name, [this] { Open(); });
}

void ResultFile::Open() {
    if (m_file != nullptr) {  // empty what was written so far: the same file, from its start
        std::fclose(m_file);
        m_file = OpenNamed(m_temporary.empty() ? m_target : m_temporary, "wb");
        if (m_file == nullptr) {
            const int code = errno;
            Discard();
            RaiseSaved(code);
        }
        return;
    }
    if (m_name.find('\0') != std::string::npos) {
        errno = EINVAL;
        RaiseIoError();
    }
    m_target = m_name;
#ifdef _WIN32
    std::wstring wideTarget;
    if (!ToWide(m_target, &wideTarget)) {
        errno = EINVAL;
        RaiseIoError();
    }
    struct _stat64 status;
    if (_wstat64(wideTarget.c_str(), &status) == 0) {
        if ((status.st_mode & _S_IFDIR) != 0) {
            errno = EISDIR;
            RaiseIoError();
        }
        if (AccessRefused(m_target))
            errno = EACCES;
        if (AccessRefused(m_target) || _waccess(wideTarget.c_str(), 2) != 0)  // read-only
            RaiseIoError();
    }
    for (unsigned attempt = 0;; ++attempt) {
        const std::string candidate = TemporaryName(FolderOf(m_target), attempt);
        std::wstring wide;
        if (!ToWide(candidate, &wide)) {
            errno = EINVAL;
            RaiseIoError();
        }
        const int fd =
            _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            RaiseIoError();
        }
        m_temporary = candidate;
        m_file = _fdopen(fd, "wb");
        if (m_file == nullptr) {
            const int code = errno;
            _close(fd);
            Discard();
            RaiseSaved(code);
        }
        return;
    }
#else
    struct stat status {};
    if (::lstat(m_target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // In a shared folder another user's link could lead the write to any file of ours.
        if (!MayFollowLink(status, FolderOf(m_target)))
            throw CargoError(
                m_name + " — ссылка другого пользователя в общей папке: файл не записан", EACCES);
        // Replace the file the link leads to and keep the link; a dangling link is replaced.
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(m_target.c_str(), nullptr),
                                                             &std::free);
        if (resolved)
            m_target = resolved.get();
    }
    mode_t mode = 0;
    if (::stat(m_target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            RaiseIoError();
        }
        if (!S_ISREG(status.st_mode)) {  // a device or a pipe: there is nothing to replace
            m_file = OpenNamed(m_target, "wb");
            if (m_file == nullptr)
                RaiseIoError();
            return;
        }
        if (AccessRefused(m_target))
            errno = EACCES;
        if (AccessRefused(m_target) || ::access(m_target.c_str(), W_OK) != 0)  // write-protected
            RaiseIoError();
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        RaiseIoError();
    }
    RemoveAbandonedTemporaries(FolderOf(m_target));
    for (unsigned attempt = 0;; ++attempt) {
        const std::string candidate = TemporaryName(FolderOf(m_target), attempt);
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 100)
                continue;
            RaiseIoError();
        }
        m_temporary = candidate;
        // The replacement keeps the permissions of the file it replaces, as far as it may.
        if (mode != 0)
            static_cast<void>(::fchmod(fd, mode));
        m_file = ::fdopen(fd, "wb");
        if (m_file == nullptr) {
            const int code = errno;
            ::close(fd);
            Discard();
            RaiseSaved(code);
        }
        return;
    }
#endif
}

void ResultFile::Write(const std::string& text) {
    LocatingFailures(CargoError::Source::WrittenFile, m_name, [&] { Append(text); });
}

void ResultFile::Append(const std::string& text) {
    if (m_file == nullptr) {
        errno = EBADF;
        RaiseIoError();
    }
    size_t size = text.size();
    if (g_failureError != 0 && size > g_bytesBeforeFailure)
        size = static_cast<size_t>(g_bytesBeforeFailure);
    if (std::fwrite(text.data(), 1, size, m_file) != size || std::fflush(m_file) != 0) {
        const int code = errno;
        Discard();
        RaiseSaved(code);
    }
    if (g_failureError != 0) {
        g_bytesBeforeFailure -= size;
        if (size < text.size()) {
            Discard();
            RaiseSaved(g_failureError);
        }
    }
}

void ResultFile::Commit() {
    LocatingFailures(CargoError::Source::WrittenFile, m_name, [this] { Finish(); });
}

void ResultFile::Finish() {
    if (m_file == nullptr) {
        errno = EBADF;
        RaiseIoError();
    }
    std::FILE* file = m_file;
    m_file = nullptr;
    if (m_temporary.empty()) {  // written in place
        if (std::fclose(file) != 0)
            RaiseIoError();
        return;
    }
    // On the disk before it takes the name, so that the name never shows a file cut short.
#ifdef _WIN32
    bool done = std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
#else
    bool done = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
#endif
    int code = errno;
    if (std::fclose(file) != 0 && done) {
        done = false;
        code = errno;
    }
    if (done) {
#ifdef _WIN32
        std::wstring from, to;
        done = ToWide(m_temporary, &from) && ToWide(m_target, &to) &&
               MoveFileExW(from.c_str(), to.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!done)
            code = LastErrorCode();
#else
        done = std::rename(m_temporary.c_str(), m_target.c_str()) == 0;
        code = errno;
#endif
    }
    if (!done) {
        Discard();
        RaiseSaved(code);
    }
    m_temporary.clear();
}

void FailResultWritesAfter(uint64_t bytes, int error) {
    g_bytesBeforeFailure = bytes;
    g_failureError = error;
}
