#pragma once

#include <QStringList>

// The program without a window: --help, --version, --find and --sample on a machine with no
// display. It runs the same check, load, search and report as the window, through find/, and
// shows what the window's panes would show: results on standard output, statuses and failures on
// standard error. The options are read here; the commands run in run_without_window.h, their
// exit statuses come from exit_status.h, and signals stop them through the handler the window
// shares (base/termination_signals.h).

/// True when the arguments (the program's name first) ask for the command line rather than the
/// window: an option of ours or any long option, or more than one name. No argument or one
/// file opens the window.
bool WantsCommandLine(const QStringList& arguments);
/// Whether the command line asks for a loading sheet, which needs Qt Gui (on the offscreen
/// platform) where the rest needs Qt Core alone.
bool WantsSheet(const QStringList& arguments);

/// Called first thing, before anything opens a file: whether standard output was closed when
/// the program started. The closed standard descriptors are then held by /dev/null, because a
/// file opened later would take a closed one's number and receive the lines meant for the
/// terminal (or the messages meant for standard error).
bool HoldClosedStandardStreams();

/// Runs the command line under an existing QCoreApplication and answers the exit status; with
/// standard output closed at the start, says so on standard error.
int RunCommandLine(const QStringList& arguments, bool outputClosed = false);
