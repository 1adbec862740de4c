/*
 * Reads a file in 64 KiB blocks, counting line breaks to the end while copying out just the bytes
 * up to the wanted one, so memory grows with the head and not with the file.
 */
#include "base/text_head.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/failure.h"
#include "base/opened_file.h"

std::string ReadTextFileHead(const std::string& name, int64_t maxLines, int64_t* totalLines,
                             WorkControl* control) {
    FileHandle file(OpenForReading(name));
    if (!file)
        RaiseIoError();
    if (control != nullptr) {
        uint64_t size = 0;
        if (std::fseek(file.get(), 0, SEEK_END) == 0) {
            const long end = std::ftell(file.get());
            size = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
        // Without this the reading would start at the end; it also clears any error left by the
        // seek.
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
        // Stays 0 once an earlier block has completed the head. For "a\nb\nc" and maxLines 2 it
        // ends at 4.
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
        head.append(buffer.get(), keep);
        last = buffer[got - 1];
        if (control != nullptr) {
            control->done.fetch_add(got);
            if (control->Stopped())
                break;
        }
    }
    if (std::ferror(file.get()) != 0)
        RaiseIoError();
    if (last != '\n')
        ++lines;  // a last line without its break
    *totalLines = lines;
    return head;
}
