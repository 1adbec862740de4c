#pragma once

#include <atomic>

// SIGINT (Ctrl+C), SIGTERM (logout, `kill`) and SIGHUP (a closed terminal) ask the program to
// end. Both front ends stop running work as «Прервать» does and end once it has stopped, so
// that no half-written file is left behind. One handler serves both: it notes the signal,
// raises the stop flag of the work that runs, and wakes the window's thread through a pipe.
// A second signal does the same again; it never kills the program halfway through its stop.
namespace TerminationSignals {

/// Installs the handler, keeping the actions it replaces. Later calls do nothing.
void Install();
/// Puts back the actions Install replaced: the signals end the program again.
void Restore();
/// The flag a signal raises while work runs; nullptr when none runs.
void SetStopFlag(std::atomic<bool>* flag);
/// The number of the last signal caught since Install, 0 for none.
int Caught();
/// A descriptor that becomes readable once a signal has come, for an event loop to watch;
/// -1 where there is none (Windows, or no pipe could be made). Drain empties it.
int WakeDescriptor();
void Drain();

}  // namespace TerminationSignals
