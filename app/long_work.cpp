#include "app/long_work.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "base/text_forms.h"
#include "find/result_policy.h"

namespace {

constexpr int kProgressDelayMs = 300;
constexpr int kRefreshMs = 100;

std::function<void(ProgressWindow*)> g_progressShownHook;

/// The Panes of the work's thread: every call goes to the window's thread in order; the one
/// call that answers waits for the answer.
class PanesRelay : public Panes {
  public:
    PanesRelay(QObject* context, Panes& target) : m_context(context), m_target(target) {}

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
    bool Ask(const std::string& question) override {
        bool answer = false;
        QMetaObject::invokeMethod(
            m_context, [&] { answer = m_target.Ask(question); }, Qt::BlockingQueuedConnection);
        return answer;
    }

  private:
    template <typename F>
    void Post(F f) {
        QMetaObject::invokeMethod(m_context, std::move(f), Qt::QueuedConnection);
    }
    QObject* m_context;
    Panes& m_target;
};

/// Swallows the user's input to the main window while work runs; the progress window and the
/// boxes the work asks through stay usable.
class InputBlocker : public QObject {
  public:
    explicit InputBlocker(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                return InWindow(watched);
            case QEvent::Close:
                return watched == m_window;  // the window stays until the work has ended
            default:
                return false;
        }
    }

  private:
    bool InWindow(QObject* watched) const {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == m_window;
    }
    QWidget* m_window;
};

QString Elapsed(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("Прошло: %1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Grouped(uint64_t n) {
    return QString::fromStdString(GroupedCount(n));
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const WorkControl& control, QString searching)
    : QDialog(parent), m_control(control), m_searching(std::move(searching)) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Идёт работа"));
    setWindowModality(Qt::ApplicationModal);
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
    layout->addWidget(m_what);
    layout->addWidget(m_bar);
    layout->addWidget(m_elapsed);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    m_clock.start();
    Refresh();
}

void ProgressWindow::reject() {
    m_cancel->setEnabled(false);
    m_what->setText(QStringLiteral("Работа прерывается…"));
    emit stopRequested();
}

void ProgressWindow::Refresh() {
    m_elapsed->setText(Elapsed(m_clock.elapsed()));
    if (m_control.Stopped())
        return;
    const uint64_t done = m_control.done.load();
    const uint64_t total = m_control.total.load();
    const bool overflows = m_control.totalOverflows.load();
    QString what;
    switch (m_control.phase.load()) {
        case WorkControl::Phase::Checking:
            what = QStringLiteral("Проверка файла грузов…");
            break;
        case WorkControl::Phase::Loading:
            what = QStringLiteral("Чтение файла грузов…");
            break;
        case WorkControl::Phase::Searching:
            what = m_searching;
            break;
        case WorkControl::Phase::Writing:
            what = QStringLiteral("Запись решений: %1 из %2")
                       .arg(Grouped(done),
                            QString::fromStdString(SolutionCountText(total, overflows)));
            break;
        case WorkControl::Phase::Reading:
            what = QStringLiteral("Загрузка файла решений…");
            break;
    }
    m_what->setText(what);
    if (total == 0 || overflows) {
        m_bar->setRange(0, 0);  // busy: no known total
    } else {
        m_bar->setRange(0, 1000);
        m_bar->setValue(
            static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 1000.0));
    }
}

void LongWork::SetProgressShownHook(std::function<void(ProgressWindow*)> hook) {
    g_progressShownHook = std::move(hook);
}

void LongWork::Run(QWidget* window, Panes& panes, const QString& searching,
                   const std::function<void(Panes&, WorkControl&)>& work) {
    WorkControl control;
    PanesRelay relay(window, panes);
    std::exception_ptr failure;
    QEventLoop loop;
    InputBlocker blocker(window);
    window->setCursor(Qt::WaitCursor);

    QThread* thread = QThread::create([&] {
        try {
            work(relay, control);
        } catch (...) {
            failure = std::current_exception();  // raised again on the window's thread
        }
    });
    // Queued after every pane call the work made, so the loop ends once all are shown.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    ProgressWindow* progress = nullptr;
    QTimer show;
    show.setSingleShot(true);
    show.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
    QObject::connect(&show, &QTimer::timeout, window, [&] {
        if (QApplication::activeModalWidget() != nullptr) {
            show.start(kRefreshMs);  // a question the work asks is open: not over it
            return;
        }
        progress = new ProgressWindow(window, control, searching);
        QObject::connect(progress, &ProgressWindow::stopRequested, window,
                         [&control] { control.stop.store(true); });
        progress->show();
        if (g_progressShownHook)
            g_progressShownHook(progress);
    });
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, window, [&] {
        if (progress != nullptr)
            progress->Refresh();
    });

    thread->start();
    show.start(kProgressDelayMs);
    refresh.start(kRefreshMs);
    loop.exec();
    thread->wait();
    delete thread;
    show.stop();
    refresh.stop();
    delete progress;
    window->unsetCursor();
    if (failure)
        std::rethrow_exception(failure);
}
