#pragma once

class QWidget;

/// A request to end the program from outside (SIGTERM at logout or from `kill`, SIGHUP, SIGINT
/// from a terminal) closes the window as its close button would, so running work stops as
/// closing during work says and no half-written file is left behind. The shared handler only
/// writes to a pipe; the window's thread reads it and closes the window. Nothing on Windows.
void CloseOnTerminationSignals(QWidget* window);
