/*
 * Turns errno codes into messages and assembles the text that describes a failure. RaiseIoError
 * passes errno through IoMessage and keeps the code in the exception; Locate can add the place on
 * the way up, and Located joins message, hint, system reason and place.
 */
#include "base/failure.h"

#include <cerrno>
#include <cstdio>
#include <string>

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
            // At least three digits, padded with zeros: code 5 ends in "005".
            std::snprintf(text, sizeof text, "Unknown Run-Time error : %3.3d", errorCode);
            return text;
        }
    }
}

void CargoError::Locate(Source source, const std::string& file, long line) {
    // An Unknown source with an empty file name does not count as a note, so a later call can
    // still set the place.
    if (m_source != Source::Unknown || !m_file.empty())
        return;
    m_source = source;
    m_file = file;
    m_line = line;
}

std::string CargoError::Located() const {
    std::string message = what();
    if (!m_hint.empty())
        message += " — " + m_hint;
    // IoMessage gives ENAMETOOLONG the same words as EINVAL and has none for ENOTDIR, so the kept
    // code supplies the reason.
    if (m_systemCode == ENAMETOOLONG)
        message += " — имя длиннее, чем позволяет система";
    else if (m_systemCode == ENOTDIR)
        message += " — часть пути не папка";
    if (m_file.empty())
        return message;
    if (m_line > 0)
        return m_file + ", строка " + std::to_string(m_line) + ": " + message;
    return message.find(m_file) != std::string::npos ? message : m_file + ": " + message;
}

void RaiseIoError() {
    // Copied first, since building the message may change errno.
    const int code = errno;
    throw CargoError(IoMessage(code), code);
}

void RaiseInvalidInput() {
    throw CargoError("Invalid input");
}

void RaiseInvalidInput(const std::string& hint) {
    CargoError failure("Invalid input");
    failure.SetHint(hint);
    throw failure;
}
