#pragma once

// What the fuzz targets share: panes that keep nothing, a check that aborts (a finding), and a
// temporary file of this process for the bytes to be read as a file.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/panes.h"

class NullPanes : public Panes {
  public:
    void ClearResults() override {}
    void AddLine(Pane, const std::string& line) override { lines += line.size(); }
    void SetStatus(const std::string&) override {}
    void ShowOffer(const std::string&) override {}
    void ShowAllSolutions(const std::string&) override {}
    bool Ask(const std::string&) override { return false; }
    size_t lines = 0;
};

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

/// The file the target writes its input to: one per process, with the given ending.
inline std::string FuzzFileName(const std::string& ending) {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = getpid();
#endif
    return (std::filesystem::temp_directory_path() /
            ("cargosplit-fuzz-" + std::to_string(process) + ending))
        .string();
}

/// Writes the input to the file; false where the file cannot be written (the input is skipped).
inline bool WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return true;
}
