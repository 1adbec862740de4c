/*
 * Turns a termination signal into an ordinary close of the window, by way of a descriptor that the
 * event loop watches. Install must come before WakeDescriptor is asked for.
 */
#include "app/termination_signals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include "base/termination_signals.h"

#ifndef _WIN32
void CloseOnTerminationSignals(QWidget* window) {
    TerminationSignals::Install();
    const int wake = TerminationSignals::WakeDescriptor();
    if (wake < 0) {  // nothing would close the window: the signals keep ending the program
        TerminationSignals::Restore();
        return;
    }
    auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, window);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
        // Emptied first: the notifier fires again for as long as unread data remains.
        TerminationSignals::Drain();
        if (target)
            target->close();
    });
}
#else
void CloseOnTerminationSignals(QWidget*) {}
#endif
