#pragma once

#include <QString>
#include <functional>

#include "base/panes.h"
#include "base/work_control.h"

class ProgressWindow;
class QWidget;

namespace LongWork {
enum class Outcome { Finished, Stopped };

/// Runs work(panes, control) on another thread and returns when it has ended. Meanwhile the
/// window repaints and shows every pane line the work adds, in order, shows a wait cursor and
/// takes no input at all; after 0.3 s the progress window appears. A question the work asks
/// opens the question box without holding the window's thread. A failure the work raises is
/// raised again here, on the window's thread. `searching` names a search's phase.
///
/// Closing the window meanwhile, at any moment, stops the work as «Прервать» does, waits for it
/// under «Остановка…» and then closes the window; work that has not ended half a second after
/// the close ends with the program. Stopped when the work was asked to stop: the command then
/// goes no further.
Outcome Run(QWidget* window, Panes& panes, const QString& searching,
            const std::function<void(Panes&, WorkControl&)>& work);

/// Test hook: called with the progress window when it appears.
void SetProgressShownHook(std::function<void(ProgressWindow*)> hook);
/// Test hook: what ends the program when work outlasts the half second after a close (a test
/// records it instead of ending).
void SetTerminator(std::function<void()> terminator);
}  // namespace LongWork
