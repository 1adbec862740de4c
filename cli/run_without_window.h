#pragma once

#include <QString>
#include <string>

#include "find/commands.h"

// The commands of a run without a window. Each checks, loads, searches and reports through
// find/ as the window does, prints what the window's panes would show (results on standard
// output, statuses and failures on standard error) and answers the exit status.

/// The weights file named as in the window (NAME, without ".txt") or by its path: the folder
/// becomes the working folder, as the window works in its own, and the file's own name is
/// what the routines get, so the result file and its saved-file line are the window's. False,
/// with the reason on standard error, when the folder cannot be entered.
bool EnterArgumentFolder(const QString& argument, std::string* fileName);

/// --find: the check, then the search into `piles` piles, on a worker thread; SIGINT, SIGTERM and
/// SIGHUP stop it as «Прервать» does. Progress shows on standard error when it is a terminal.
/// With a `sheetPath`, a one-solution result also writes its loading sheet there as a PDF.
int FindWithoutWindow(const FindRequest& request, bool yes, const QString& sheetPath = QString());

/// --sample: a fresh weights file of 30 random items; an existing file only with --yes.
int WriteSample(const std::string& input, bool yes);

/// Prints a line and its line break.
void PrintLine(std::FILE* stream, const std::string& line);
