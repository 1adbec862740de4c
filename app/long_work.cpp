#include "app/long_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/dialogs.h"
#include "app/progress_window.h"

namespace {

constexpr int kProgressDelayMs = 300;
constexpr int kRefreshMs = 100;
constexpr int kCloseWaitMs = 500;

std::function<void(ProgressWindow*)> g_progressShownHook;
std::function<void()> g_terminator;

/// Whatever a user does to a window: keys, mouse, wheel, touch, context menus (every
/// QInputEvent), input-method commits, drags and drops, shortcuts.
bool IsUserInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Shortcut:
            return true;
        default:
            return dynamic_cast<const QInputEvent*>(event) != nullptr;
    }
}

/// One run of work on another thread, and the context object of every call the work makes to
/// the window: the work's pane calls are queued to it, run on the window's thread in order, and
/// any still queued when the run ends are dropped with it. Until the work has ended it keeps
/// the user's input from the window and turns a close of the window into a stop.
class WorkRun : public QObject, public Panes {
  public:
    WorkRun(QWidget* window, Panes& target, QString searching)
        : m_window(window), m_target(target), m_searching(std::move(searching)) {
        qApp->installEventFilter(this);
        m_window->setCursor(Qt::WaitCursor);
    }
    ~WorkRun() override {
        delete m_question;  // never open past the run, so its answer cannot reach a dead run
        m_window->unsetCursor();
    }
    WorkRun(const WorkRun&) = delete;
    WorkRun& operator=(const WorkRun&) = delete;

    LongWork::Outcome Exec(const std::function<void(Panes&, WorkControl&)>& work);

    // The Panes of the work's thread.
    void ClearResults() override {
        Post([this] { m_target.ClearResults(); });
    }
    void AddLine(Pane pane, const std::string& line) override {
        Post([this, pane, line] { m_target.AddLine(pane, line); });
    }
    void SetStatus(const std::string& text) override {
        Post([this, text] { m_target.SetStatus(text); });
    }
    void ShowOffer(const std::string& caption) override {
        Post([this, caption] { m_target.ShowOffer(caption); });
    }
    void ShowAllSolutions(const std::string& caption) override {
        Post([this, caption] { m_target.ShowAllSolutions(caption); });
    }
    void ShowSheet(const LoadingSheet& sheet) override {
        Post([this, sheet] { m_target.ShowSheet(sheet); });
    }
    /// Opens the question box on the window's thread and waits for its answer or for a stop,
    /// which answers no.
    bool Ask(const std::string& question) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_answer.reset();
        Post([this, text = QString::fromStdString(question)] { OpenQuestion(text); });
        m_answered.wait(lock, [this] { return m_answer.has_value() || m_control.Stopped(); });
        return m_answer.value_or(false) && !m_control.Stopped();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            event->ignore();  // the window goes once the work has ended
            if (!m_closing)
                StopForClose();
            return true;
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        return IsUserInput(event) && widget != nullptr && widget->window() == m_window;
    }

  private:
    template <typename F>
    void Post(F f) {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    }
    void ShowProgress() {
        if (m_question != nullptr) {
            m_show.start(kRefreshMs);  // a question the work asks is open: not over it
            return;
        }
        m_progress = std::make_unique<ProgressWindow>(m_window, m_control, m_searching);
        connect(m_progress.get(), &ProgressWindow::stopRequested, this, &WorkRun::Stop);
        m_progress->show();
        m_progress->activateWindow();
        if (g_progressShownHook)
            g_progressShownHook(m_progress.get());
    }
    void OpenQuestion(const QString& question) {
        if (m_control.Stopped())
            return;  // the work has had its answer
        m_question = QuestionBox::Open(m_window, question, [this](bool yes) {
            m_question = nullptr;  // the box goes by itself
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_answer = yes;
            }
            m_answered.notify_all();
        });
    }
    /// «Прервать», Escape, closing the progress window or the main window.
    void Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_control.stop.store(true);
        }
        m_answered.notify_all();
        if (QMessageBox* question = m_question)
            question->done(QMessageBox::No);
        if (m_progress != nullptr)
            m_progress->ShowStopping();
    }
    void StopForClose() {
        m_closing = true;
        Stop();
        if (m_progress == nullptr) {
            m_show.stop();
            ShowProgress();
            m_progress->ShowStopping();
        }
        QTimer::singleShot(kCloseWaitMs, this, [] {
            if (g_terminator)
                g_terminator();
            else
                std::_Exit(EXIT_SUCCESS);  // the work is still running: nothing more is written
        });
    }

    QWidget* m_window;
    Panes& m_target;
    QString m_searching;
    WorkControl m_control;
    QEventLoop m_loop;
    QTimer m_show;
    QTimer m_refresh;
    std::unique_ptr<ProgressWindow> m_progress;
    QPointer<QMessageBox> m_question;
    bool m_closing = false;
    std::mutex m_mutex;  // guards m_answer, and the stop flag against a missed wake-up
    std::condition_variable m_answered;
    std::optional<bool> m_answer;
};

LongWork::Outcome WorkRun::Exec(const std::function<void(Panes&, WorkControl&)>& work) {
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(*this, m_control);
        } catch (...) {
            failure = std::current_exception();  // raised again on the window's thread
        }
    }));
    // Queued after every pane call the work made, so the loop ends once all are shown.
    connect(thread.get(), &QThread::finished, &m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_show.setSingleShot(true);
    m_show.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
    connect(&m_show, &QTimer::timeout, this, &WorkRun::ShowProgress);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_progress != nullptr)
            m_progress->Refresh();
    });
    thread->start();
    m_show.start(kProgressDelayMs);
    m_refresh.start(kRefreshMs);
    m_loop.exec();
    thread->wait();
    m_progress.reset();
    if (m_closing) {
        if (failure)  // told before the window goes
            RunGuarded(m_window, [&] { std::rethrow_exception(failure); });
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
        return LongWork::Outcome::Stopped;
    }
    if (failure)
        std::rethrow_exception(failure);
    return m_control.Stopped() ? LongWork::Outcome::Stopped : LongWork::Outcome::Finished;
}

}  // namespace

void LongWork::SetProgressShownHook(std::function<void(ProgressWindow*)> hook) {
    g_progressShownHook = std::move(hook);
}

void LongWork::SetTerminator(std::function<void()> terminator) {
    g_terminator = std::move(terminator);
}

LongWork::Outcome LongWork::Run(QWidget* window, Panes& panes, const QString& searching,
                                const std::function<void(Panes&, WorkControl&)>& work) {
    WorkRun run(window, panes, searching);
    return run.Exec(work);
}
