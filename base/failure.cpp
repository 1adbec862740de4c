#include "base/failure.h"

#include <cerrno>
#include <cstdio>

std::string IoMessage(int errorCode) {
    switch (errorCode) {
        case ENOENT:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:  // a folder where a file was expected: the system refuses access to it
            return "Access denied";
        case ENOSPC:
#ifdef EDQUOT  // no disk quotas on Windows
        case EDQUOT:
#endif
            return "Disk Full";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EBADF:
            return "File not open";
        case ENAMETOOLONG:
        case EINVAL:
            return "Invalid filename";
        default: {
            char text[48];
            std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", errorCode);
            return text;
        }
    }
}

void RaiseIoError() {
    const int code = errno;
    throw CargoError(IoMessage(code));
}

void RaiseInvalidInput() {
    throw CargoError("Invalid input");
}
