#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "base/work_control.h"

class QLabel;
class QProgressBar;
class QPushButton;

/// The window of a command that is still working 0.3 s after it started: what it does, how far
/// it has come, the time so far, and «Прервать». It is not modal, since Qt would then drop a
/// close of the main window; the run keeps the user's input from the main window instead. Only a
/// click on «Прервать», Escape and closing the window stop the work (it has no default button:
/// Enter and Space do nothing); from then on it says «Остановка…» until the work has ended.
class ProgressWindow : public QDialog {
    Q_OBJECT
  public:
    ProgressWindow(QWidget* parent, const WorkControl& control, QString searching);
    /// Reads the control's phase and counts into the texts and the bar.
    void Refresh();
    /// Says «Остановка…» and takes «Прервать» away; the window stays until the work has ended.
    void ShowStopping();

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
