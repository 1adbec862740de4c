#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <functional>

#include "base/panes.h"
#include "base/work_control.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

/// The modal window of a command that is still working 0.3 s after it started: what it does,
/// how far it has come, the time so far, and «Прервать». Cancel, Escape and closing the window
/// raise the stop flag.
class ProgressWindow : public QDialog {
    Q_OBJECT
  public:
    ProgressWindow(QWidget* parent, const WorkControl& control, QString searching);
    /// Reads the control's phase and counts into the texts and the bar.
    void Refresh();

  signals:
    void stopRequested();

  protected:
    void reject() override;

  private:
    const WorkControl& m_control;
    QString m_searching;
    QElapsedTimer m_clock;
    QLabel* m_what;
    QProgressBar* m_bar;
    QLabel* m_elapsed;
    QPushButton* m_cancel;
};

namespace LongWork {
/// Runs work(panes, control) on another thread and returns when it has ended. Meanwhile the
/// window repaints and shows every pane line the work adds, in order, shows a wait cursor and
/// takes no other input; after 0.3 s the progress window appears. A failure the work raises
/// is raised again here, on the window's thread. `searching` names a search's phase.
void Run(QWidget* window, Panes& panes, const QString& searching,
         const std::function<void(Panes&, WorkControl&)>& work);

/// Test hook: called with the progress window when it appears.
void SetProgressShownHook(std::function<void(ProgressWindow*)> hook);
}  // namespace LongWork
