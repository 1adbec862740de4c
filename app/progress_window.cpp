/*
 * Shows the progress of work running on another thread, reading its counts from a WorkControl that
 * the window does not own and that must outlive it. The owner calls Refresh at intervals; a stop
 * by the user goes through reject, which changes the texts and emits stopRequested. The window
 * never closes itself, so its owner destroys it when the work is over.
 */
#include "app/progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "find/messages.h"

ProgressWindow::ProgressWindow(QWidget* parent, const WorkControl& control, QString searching)
    : QDialog(parent), m_control(control), m_searching(std::move(searching)) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Идёт работа"));
    auto* layout = new QVBoxLayout(this);
    m_what = new QLabel(this);
    m_what->setObjectName(QStringLiteral("ProgressText"));
    m_what->setMinimumWidth(420);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("ProgressTime"));
    m_cancel = new QPushButton(QStringLiteral("Прервать"), this);
    m_cancel->setObjectName(QStringLiteral("ProgressCancel"));
    // Not a default button and never focused: a stray Enter or Space stops nothing.
    m_cancel->setAutoDefault(false);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_what);
    layout->addWidget(m_bar);
    layout->addWidget(m_elapsed);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    m_clock.start();
    // Needs the labels, the bar and a started clock, so it comes last; it fills the window before
    // it is first shown.
    Refresh();
}

// QDialog sends Escape and the close button here as well. The base method is not called, because
// it would hide the window while the work still runs.
void ProgressWindow::reject() {
    ShowStopping();
    emit stopRequested();
}

void ProgressWindow::ShowStopping() {
    m_cancel->setEnabled(false);
    m_what->setText(QString::fromUtf8(kStoppingText));
}

void ProgressWindow::Refresh() {
    m_elapsed->setText(QString::fromStdString(ElapsedText(m_clock.elapsed() / 1000)));
    // The time goes on counting after a stop, but returning here keeps Refresh from overwriting
    // the stopping text.
    if (m_control.Stopped())
        return;
    const uint64_t done = m_control.done.load();
    const uint64_t total = m_control.total.load();
    const bool overflows = m_control.totalOverflows.load();
    m_what->setText(QString::fromStdString(WorkText(m_control, m_searching.toStdString())));
    if (total == 0 || overflows) {
        m_bar->setRange(0, 0);  // busy: no known total
    } else {
        // The bar counts in thousandths, since 64-bit counts do not fit its int range: 1 of 3 done
        // gives 333.
        m_bar->setRange(0, 1000);
        m_bar->setValue(
            static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 1000.0));
    }
}
