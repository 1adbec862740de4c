#pragma once

#include <string>
#include <vector>

class CargoError;

/// How a run without a window ended, as far as its exit status tells.
enum class RunEnd {
    Done,           // the result (or the sample) is written; --help, --version
    Unforeseen,     // anything unforeseen
    Usage,          // the options make no command
    WeightsFile,    // the weights file is missing, empty, short, malformed or not a file, or has
                    // a negative mass for three piles or more
    SearchRefused,  // the search would need more memory than it may take
    NotStarted,     // the file was not started: the disk cannot hold it, it is above 1 GB
                    // without --yes, or --sample would replace a file without --yes
    WriteFailed,    // the result or sample file could not be written
    Stopped,        // stopped by a signal
};

/// One row of the exit statuses: an ending, its status, and what --help says of it. A stop's
/// status is 128 and the signal's number.
struct ExitStatusRow {
    RunEnd end;
    std::vector<int> statuses;
    const char* words;
};

/// Every ending with its statuses and words, in the order --help lists them. --help, the
/// README and the manual page list the same statuses (a test compares them).
const std::vector<ExitStatusRow>& ExitStatusTable();

/// The exit status of an ending; a stop's comes from the signal that caused it (SIGINT when
/// none was caught: the stop came from elsewhere).
int ExitStatusOf(RunEnd end, int signal = 0);

/// The ending a failure raised by the work means: a weights-file problem, a failed write, or
/// something unforeseen.
RunEnd EndOfFailure(const CargoError& failure);

/// --help's lines on the exit statuses, made from the table.
std::string ExitStatusHelp();
