#pragma once

#include <QStringList>

// The program without a window: --help, --version, --find and --sample on a machine with no
// display. It runs the same check, load, search and report as the window, through find/, and
// shows what the window's panes would show: results on standard output, statuses and failures on
// standard error.

/// The exit status of a command-line run.
enum ExitStatus : int {
    kExitDone = 0,           // the result (or the sample) is written; --help, --version
    kExitFailure = 1,        // anything unforeseen
    kExitUsage = 2,          // the options make no command
    kExitWeightsFile = 3,    // the weights file is missing, short, malformed or not a file
    kExitSearchRefused = 4,  // the search would need more memory than it may take
    kExitNotWritten = 5,     // the file was not started: the disk cannot hold it, or it is
                             // above 1 GB without --yes, or --sample would replace a file
    kExitWriteFailed = 6,    // the result file could not be written
    kExitStopBase = 128,     // stopped by a signal: 128 + its number (130 Ctrl+C, 143 SIGTERM)
};

/// True when the arguments (the program's name first) ask for the command line rather than the
/// window: an option of ours or any long option, or more than one name. No argument or one
/// file opens the window.
bool WantsCommandLine(const QStringList& arguments);

/// Runs the command line under an existing QCoreApplication and answers the exit status.
int RunCommandLine(const QStringList& arguments);
