#pragma once

// What the window's tests share: a fresh window in a fresh working folder for every test, the
// controls found by name, files written and read, and boxes acted on as they appear.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include "app/dialogs.h"
#include "app/help_links.h"
#include "app/icon.h"
#include "app/long_work.h"
#include "app/progress_window.h"
#include "app/sheet_window.h"
#include "app/termination_signals.h"
#include "app/text_settings.h"
#include "app/translations.h"
#include "app/utarovin.h"
#include "base/result_file.h"
#include "base/text_forms.h"
#include "find/messages.h"
#include "find/result_policy.h"
#include "sheet/sheet_drawing.h"
#include "tests/support/load_shapes.h"

namespace window_test {

inline void WriteText(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray ReadText(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Work for LongWork::Run that runs until it is stopped, after asking `question` when one
/// is given; it records what it saw.
struct StoppableWork {
    QString question;
    std::atomic<bool> asked{false};
    std::atomic<bool> answer{true};
    std::atomic<bool> sawStop{false};
    void operator()(Panes& panes, WorkControl& control) {
        control.Begin(WorkControl::Phase::Searching);
        if (!question.isEmpty()) {
            answer = panes.Ask(question.toStdString());
            asked = true;
        }
        while (!control.Stopped())
            QThread::msleep(1);
        sawStop = true;
    }
};

/// Counts the message boxes shown while it lives, as they appear.
class BoxWatcher : public QObject {
  public:
    BoxWatcher() { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    int shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr)
            ++shown;
        return false;
    }
};

}  // namespace window_test

using namespace window_test;

/// The fixture of every window test: a fresh window, shown, in a fresh working folder.
class WindowTest : public QObject {
    Q_OBJECT

  protected:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> folder;
    int terminations = 0;

    template <typename T>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }
    QLineEdit* Edit1() { return Find<QLineEdit>("Edit1"); }
    QPlainTextEdit* Memo(const char* name) { return Find<QPlainTextEdit>(name); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QLabel* Label(const char* name) { return Find<QLabel>(name); }
    void SetName(const QString& name) { Edit1()->setText(name); }
    void TypeCharacter(const QString& text, Qt::Key key = Qt::Key_unknown,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Press, Edit1(), key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, Edit1(), key, text, modifiers);
    }
    /// The visible window of type T, if any.
    template <typename T>
    static T* Shown() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<T*>(window); shown != nullptr && shown->isVisible())
                return shown;
        return nullptr;
    }
    /// Acts on the first window of type T to appear, looked for every 10 ms: a command's boxes
    /// appear once its work on the other thread has ended, or asks.
    template <typename T>
    void WhenShown(std::function<void(T*)> act) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, act] {
            if (auto* window = Shown<T>()) {
                timer->stop();
                timer->deleteLater();
                act(window);
            }
        });
        timer->start(10);
    }
    QString Sample() {
        QByteArray text = "4\n1\n2\n3\n4\n";
        return QString::fromLatin1(text);
    }

    /// A weights file of `count` masses of 0 kg: every division is a solution.

    void WriteZeros(int count) {
        QByteArray text = QByteArray::number(count) + "\n";
        for (int i = 0; i < count; ++i)
            text += "0\n";
        WriteText(QStringLiteral("data.txt"), text);
    }

  private slots:
    void init() {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(folder->path()));
        form = std::make_unique<TForm1>();
        form->show();
        ErrorBox::SetTerminator([this] { ++terminations; });
        terminations = 0;
    }
    void cleanup() {
        form.reset();
        ErrorBox::SetNextAnswer(std::nullopt);
        QuestionBox::SetNextAnswer(std::nullopt);
        LongWork::SetProgressShownHook(nullptr);
        LongWork::SetTerminator(nullptr);
        SetTextSettings(TextSettings());
    }
};
