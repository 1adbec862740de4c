#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

/// Reads counts and masses from a weights file byte by byte, by the reading rules: blanks and
/// control characters before a number are skipped, a number is a run of at most 255 visible
/// characters, the rest of its line is skipped after it, and Ctrl-Z ends the file.
/// A read failure raises CargoError with the system's message; a malformed number raises
/// "Invalid input".
class WeightsReader {
  public:
    explicit WeightsReader(std::FILE* file) : m_file(file) {}

    int32_t ReadCount();
    /// The mass in kilograms, formed in extended precision and rounded to double. *blank, when
    /// given, tells whether it was blank lines before the end of the file, read as 0.
    double ReadMass(bool* blank = nullptr);
    /// Skips up to and including the next line end (LF, CR LF or a lone CR). *rest, when given,
    /// receives the start of what was skipped (at most kMostRest bytes), for the warnings.
    void SkipLine(std::string* rest = nullptr);
    /// The next run after blanks, as ReadMass would take it, without judging it; empty at the
    /// end.
    std::string NextRun() {
        size_t skipped = 0;
        return ReadRun(&skipped);
    }
    /// True at the physical end of the file or at a Ctrl-Z; blanks ahead are not the end.
    bool AtEnd() { return Peek() < 0 || Peek() == kCtrlZ; }
    /// How many bytes of the file the reading has passed.
    uint64_t Offset() const { return m_base + m_pos; }
    /// The line the reading stands on, from 1: that of the number just read, or of the failure.
    long Line() const { return m_line; }

    static constexpr int kCtrlZ = 26;
    static constexpr size_t kMaxRun = 255;
    static constexpr size_t kMostRest = 40;

  private:
    int Peek();
    void Advance() { ++m_pos; }
    /// Advances past a blank, counting the line it ends (LF, a CR not followed by LF).
    void AdvanceBlank(int c) {
        Advance();
        if (c == '\n' || (c == '\r' && Peek() != '\n'))
            ++m_line;
    }
    /// Skips blanks, then takes the run; tells how many characters were skipped.
    std::string ReadRun(size_t* skipped);

    std::FILE* m_file;
    unsigned char m_buffer[4096];
    size_t m_pos = 0;
    size_t m_len = 0;
    bool m_eof = false;
    long m_line = 1;
    uint64_t m_base = 0;  // the bytes of the buffers read before the current one
};

/// The number syntaxes on their own, for the reader and the fuzz target.
bool ParseCount(const std::string& run, int32_t* value);
bool ParseMass(const std::string& run, double* value);
