/*
 * Drives the real main window with simulated keys, clicks, input-method events and timers, then
 * checks the panes, labels, boxes and files that follow. Before each test or table row, init makes
 * a new temporary folder the current one and opens a new form, so a name such as data.txt belongs
 * to that run alone. A command blocks until it has finished, so whatever answers its boxes or its
 * progress window must be armed first: a prepared answer, a hook, a zero timer or WhenShown. The
 * work itself runs on another thread, hence the atomic flags shared with it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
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
#include "tests/support/load_shapes.h"

namespace {

// Replaces a file of that name and writes the bytes as they are, with no line-end conversion. The
// file is closed when the function returns, so the next command reads it whole. A failed open
// marks the test as failed but returns only from this helper.
void WriteText(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An absent file reads as a text of its own, so a test that expects an empty file fails when there
// is no file at all.
QByteArray ReadText(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/// Work for LongWork::Run that runs until it is stopped, after asking `question` when one
/// is given; it records what it saw.
struct StoppableWork {
    // Set before the run starts, because the work reads it on its own thread. Left empty, the work
    // goes straight to waiting for the stop.
    QString question;
    // Raised after the answer has been stored, so whoever sees it true can rely on the answer.
    std::atomic<bool> asked{false};
    // Starts as yes, so a no found afterwards must have come back from the question.
    std::atomic<bool> answer{true};
    std::atomic<bool> sawStop{false};
    // Runs on the work's thread. Its atomic members make the struct impossible to copy, which is
    // why the tests hand it to LongWork::Run through std::ref and read the same object afterwards.
    void operator()(Panes& panes, WorkControl& control) {
        control.Begin(WorkControl::Phase::Searching);
        if (!question.isEmpty()) {
            answer = panes.Ask(question.toStdString());
            asked = true;
        }
        // There is no time limit, so a test using this work has to arrange a stop, or the run
        // never returns.
        while (!control.Stopped())
            QThread::msleep(1);
        sawStop = true;
    }
};

/// Counts the message boxes shown while it lives, as they appear.
class BoxWatcher : public QObject {
  public:
    // A filter on the application object sees the events of the objects in the main thread before
    // they do, so boxes count whoever opens them. Create the watcher before the step that might
    // show one.
    BoxWatcher() { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }
    // The filter is registered for this one object, so a copy would count nothing.
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    int shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box's buttons and labels get show events of their own; the cast keeps them out of the
        // count.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr)
            ++shown;
        // False passes the event on, so the box appears and behaves as usual.
        return false;
    }
};

}  // namespace

// The private slots are the tests, and each one ending in _data supplies the rows for its
// namesake. The helpers above them look the controls up by object name, so renaming a control in
// the form breaks the tests that use it.
class GuiTest : public QObject {
    Q_OBJECT

  private:
    // Made anew by init and destroyed by cleanup, so no text, offer or open result passes from one
    // test to the next.
    std::unique_ptr<TForm1> form;
    // Owns the folder the test works in. QTemporaryDir removes the folder and its files when it is
    // destroyed, so it has to live as long as relative names are in use.
    std::unique_ptr<QTemporaryDir> folder;
    // Counts calls of the error box's terminator. LongWork has a terminator of its own, which the
    // closing tests set and watch separately.
    int terminations = 0;

    // Searches the form's children at any depth for both the name and the type. A miss ends the
    // whole run through qFatal, so callers use the result without testing it for null.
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
    // Setting the text by program sends no key event, so the typing filter has no part in it and a
    // test can start from the text it likes.
    void SetName(const QString& name) { Edit1()->setText(name); }
    // Sends the press and release with the given text, whatever the key code. That allows
    // characters no key code stands for, such as a Cyrillic letter, and combinations in which the
    // text and the modifiers are chosen separately.
    void TypeCharacter(const QString& text, Qt::Key key = Qt::Key_unknown,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Press, Edit1(), key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, Edit1(), key, text, modifiers);
    }
    /// The visible window of type T, if any.
    template <typename T>
    static T* Shown() {
        // Visibility is tested as well as type, because a closed window can stay in the
        // application's list for as long as its object lives.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<T*>(window); shown != nullptr && shown->isVisible())
                return shown;
        return nullptr;
    }
    /// Acts on the first window of type T to appear, looked for every 10 ms: a command's boxes
    /// appear once its work on the other thread has ended, or asks.
    template <typename T>
    void WhenShown(std::function<void(T*)> act) {
        // WhenShown returns at once and the timer does the looking, so the lambda holds copies of
        // the timer pointer and the action. The call must come before the blocking command it is
        // meant to answer.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, act] {
            if (auto* window = Shown<T>()) {
                // Stopped before the action runs: the action may process events itself, and a
                // timer still ticking would find the same window and act on it a second time.
                timer->stop();
                // The timer is in the middle of its own signal here, so its deletion waits for the
                // event loop.
                timer->deleteLater();
                act(window);
            }
        });
        timer->start(10);
    }
    // Four masses with the sum 10, so the best parts weigh 5 each. The two-pile search counts the
    // chosen part, and 2+3 and 1+4 both qualify, which gives the two solutions the tests expect.
    QString Sample() {
        QByteArray text = "4\n1\n2\n3\n4\n";
        return QString::fromLatin1(text);
    }

  private slots:
    void init() {
        TextSettings russian;
        // A fixed decimal comma makes expected texts such as p[2] = 2,000 the same on a machine
        // with any locale.
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
        folder = std::make_unique<QTemporaryDir>();
        // The tests use bare file names, so the folder must be current before a command runs. When
        // this check fails, Qt Test does not run the test slot.
        QVERIFY(QDir::setCurrent(folder->path()));
        form = std::make_unique<TForm1>();
        // Shown for real, because isVisible() on a control is false while its window is hidden.
        form->show();
        // Without this replacement a Cancel in the error box would end the test program instead of
        // being counted.
        ErrorBox::SetTerminator([this] { ++terminations; });
        terminations = 0;
    }
    // Qt Test calls this after a failed slot too, so the answers and hooks named here are cleared
    // even when a check left the slot early.
    void cleanup() {
        form.reset();
        // An answer no box asked for would otherwise wait and be given to the first box of a later
        // test.
        ErrorBox::SetNextAnswer(std::nullopt);
        QuestionBox::SetNextAnswer(std::nullopt);
        // The hooks are often lambdas referring to locals of the slot that has just ended, so they
        // must not survive it.
        LongWork::SetProgressShownHook(nullptr);
        LongWork::SetTerminator(nullptr);
        SetTextSettings(TextSettings());
    }

    /// A weights file of `count` masses of 0 kg: every division is a solution.
    void WriteZeros(int count) {
        QByteArray text = QByteArray::number(count) + "\n";
        for (int i = 0; i < count; ++i)
            text += "0\n";
        WriteText(QStringLiteral("data.txt"), text);
    }

    void windowProperties() {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(
            form->windowTitle(),
            QStringLiteral("Деление массы грузов на две части с минимальной разнице в весе. "));
        QCOMPARE(form->size(), QSize(966, 697));
        // QFont reports the family that was asked for, so this holds on a machine without that
        // font as well.
        QCOMPARE(form->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(form->font().pixelSize(), 16);
        // No layout manages the controls; their places are fixed coordinates, which the next tests
        // compare to the pixel.
        QCOMPARE(form->layout(), nullptr);
        // Each size must be in the icon itself, since an icon would otherwise scale a picture and
        // still look present.
        const QList<QSize> sizes = MainIcon().availableSizes();
        for (int size : {256, 128, 64, 48, 32, 16})
            QVERIFY(sizes.contains(QSize(size, size)));
        QVERIFY(!form->windowIcon().isNull());
    }

    // One row per control, with its state before any input. For a label other than Label2 an empty
    // text column means that some text is required but its wording is not checked here.
    void initialControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("visible");
        // The name goes in twice: as the title of the row in the test report and as the column
        // used to find the control.
        auto row = [](const char* name, const char* kind, QRect geometry, const QString& text,
                      int pixelSize, bool visible) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                                << geometry << text << pixelSize << visible;
        };
        row("Edit1", "QLineEdit", {160, 4, 152, 40}, QString(), 24, true);
        row("Button1", "QPushButton", {40, 336, 176, 48}, QStringLiteral("Найти одно решение "), 16,
            true);
        row("Button2", "QPushButton", {264, 335, 168, 49}, QStringLiteral("Найти все решения"), 16,
            true);
        row("Button3", "QPushButton", {32, 54, 376, 33}, QString(), 16, false);
        row("Memo1", "QPlainTextEdit", {464, 56, 160, 632}, QString(), 16, true);
        row("Memo2", "QPlainTextEdit", {640, 54, 288, 634}, QString(), 16, true);
        row("Memo3", "QPlainTextEdit", {32, 440, 400, 176}, QString(), 16, true);
        row("Button4", "QPushButton", {680, 8, 248, 40}, QString(), 16, false);
        row("CheckBox1", "QCheckBox", {32, 400, 382, 27},
            QStringLiteral("Использовать быстрый алгоритм поиска "), 21, true);
        row("Memo4", "QPlainTextEdit", {32, 96, 400, 232}, QString(), 16, true);
        row("Label1", "QLabel", {8, 12, 142, 20}, QStringLiteral("Введите имя файла:  "), 16, true);
        // An empty status label is one pixel wide and grows to the right with its text, so other
        // tests leave it out when they compare positions.
        row("Label2", "QLabel", {383, 12, 1, 20}, QString(), 16, true);
        row("Label3", "QLabel", {312, 8, 33, 28}, QStringLiteral(".txt"), 24, true);
        row("Label4", "QLabel", {48, 624, 352, 20}, QString(), 16, true);
        row("Label5", "QLabel", {88, 656, 283, 20}, QString(), 16, true);
    }
    void initialControls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, visible);
        // Looked up as a plain widget, so a control of the wrong class is reported by the class
        // comparison below and not as missing.
        QWidget* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->isVisible(), visible);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            QVERIFY(memo->isReadOnly());
            // Memo2, which receives the long results, has a scroll bar at all times; the other
            // panes never show one.
            QCOMPARE(memo->verticalScrollBarPolicy(), name == QStringLiteral("Memo2")
                                                          ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
            // Memo4 starts with the statement of the task, which checkBoxAndTaskStatement examines
            // line by line.
            if (name != QStringLiteral("Memo4"))
                QCOMPARE(memo->toPlainText(), text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->isReadOnly());
            // The mask drops the vertical part of the alignment, which is not under test.
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Label2 must really be empty. Label4 and Label5 also have an empty text column, but
            // for them it asks for any text at all.
            if (!text.isEmpty() || name == QStringLiteral("Label2"))
                QCOMPARE(label->text(), text);
            else
                QVERIFY(!label->text().isEmpty());
        }
    }

    void checkBoxAndTaskStatement() {
        auto* box = Find<QCheckBox>("CheckBox1");
        QVERIFY(box->isChecked());
        QVERIFY(!box->isTristate());
        const QStringList lines = Memo("Memo4")->toPlainText().split(QLatin1Char('\n'));
        // Eleven lines of text and a final line break give twelve parts, the last of them empty.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first(),
                 QStringLiteral("Имеется набор грузов в количестве от 25 до 30 штук "));
        QCOMPARE(lines.at(8),
                 QStringLiteral("первая строка - число, содержащее количество грузов, "));
        QCOMPARE(lines.at(10), QStringLiteral("порядковых номеров. "));
        QCOMPARE(lines.at(11), QString());
        // Each of the eleven lines ends in exactly one space: one must be there, and two are
        // refused.
        for (int i = 0; i < 11; ++i)
            QVERIFY(lines.at(i).endsWith(QLatin1Char(' ')) &&
                    !lines.at(i).endsWith(QStringLiteral("  ")));
    }

    void tabOrder() {
        const char* order[] = {"Edit1", "Button1", "Button2", "Button3",   "Memo1",
                               "Memo2", "Memo3",   "Button4", "CheckBox1", "Memo4"};
        // The walk starts at Edit1 and follows the focus chain; each step must land on the next
        // name in the list. What comes after Memo4 is not compared.
        QWidget* widget = Edit1();
        for (size_t i = 1; i < std::size(order); ++i) {
            widget = widget->nextInFocusChain();
            // The chain also holds labels, which take no focus, and the inner parts of compound
            // controls, whose parent is not the form. Both are stepped over. Hidden buttons remain
            // in the chain and so keep their place in the order.
            while (widget->focusPolicy() == Qt::NoFocus || widget->parentWidget() != form.get())
                widget = widget->nextInFocusChain();
            QCOMPARE(widget->objectName(), QString::fromLatin1(order[i]));
        }
    }

    void controlsStayWhenResizedOrWhenLabel2Grows() {
        QHash<QString, QRect> before;
        // Direct children are enough, since inner parts move with the control that holds them. The
        // object name is the key for the comparison after the resize.
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            before[w->objectName()] = w->geometry();
        form->SetStatus("Нет файла с именем очень-длинное-имя-файла-которое-тянется-вправо.txt");
        // Much smaller than the starting size of 966 by 697, so a control tied to an edge or to a
        // proportion would move.
        form->resize(500, 300);
        QVERIFY(Label("Label2")->width() > 300);
        QCOMPARE(Label("Label2")->pos(), QPoint(383, 12));
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->objectName() != QStringLiteral("Label2"))
                QCOMPARE(w->geometry(), before[w->objectName()]);
    }

    // A status wider than the room to the window's right edge keeps a short label and is read
    // in full in Memo3; the file check's statuses stay exactly where they were.
    void statusesAreReadableInFull() {
        // Wide four-decimal masses: listing their best divisions in combination order would
        // need sets of sums of gigabytes, which is known before any count.
        const QByteArray masses =
            QByteArray::fromStdString(WeightsFileText(MakeLoad(LoadShape::WideAtLimit, 55)));
        WriteText(QStringLiteral("data.txt"), masses);
        SetName(QStringLiteral("data"));
        // With the box cleared the search goes in combination order, the one whose needs this load
        // exceeds.
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The raw text keeps no-break spaces, which toPlainText() would turn into ordinary ones.
        const QString full = Memo("Memo3")->document()->toRawText();
        QVERIFY2(
            full.startsWith(QStringLiteral("Перебор сочетаний для этого файла требует около ")),
            qPrintable(full));
        QVERIFY(full.contains(QStringLiteral("Ничего не записано")));
        QString shown = Label("Label2")->text();
        QVERIFY2(Label("Label2")->geometry().right() < form->width(), qPrintable(shown));
        // A shortened status ends in an ellipsis. Without it, what is left must be the beginning
        // of the full text.
        if (shown.endsWith(QStringLiteral("…")))
            shown.chop(1);
        // An empty text is the beginning of any text, so the next check would prove nothing
        // without this one.
        QVERIFY(!shown.isEmpty());
        QVERIFY2(full.startsWith(shown), qPrintable(shown));
        QVERIFY(Memo("Memo3")->lineWrapMode() == QPlainTextEdit::WidgetWidth);

        SetName(QStringLiteral("abcdefghij"));  // the longest name that can be typed
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Label("Label2")->text(), QStringLiteral("Нет файла с именем abcdefghij.txt"));
        QCOMPARE(Label("Label2")->pos(), QPoint(383, 12));
        // The short status fits beside the name, so Memo3 holds no copy of it, and the long text
        // of the search before is gone.
        QVERIFY(Memo("Memo3")->toPlainText().isEmpty());
    }

    void clearResultsEmptiesExactlyTheResults() {
        form->AddLine(Panes::Pane::Memo1, "a");
        form->AddLine(Panes::Pane::Memo2, "b");
        form->AddLine(Panes::Pane::Memo3, "c");
        form->SetStatus("status");
        // The offer and the call after it bring up Button3 and Button4, so that their absence
        // later is the work of ClearResults.
        form->ShowOffer("offer");
        form->ShowAllSolutions("all");
        // Moved away from its starting state, so that a clearing that also reset the box would be
        // noticed.
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        form->ClearResults();
        QVERIFY(Memo("Memo1")->toPlainText().isEmpty());
        QVERIFY(Memo("Memo2")->toPlainText().isEmpty());
        QVERIFY(Memo("Memo3")->toPlainText().isEmpty());
        QVERIFY(Label("Label2")->text().isEmpty());
        QVERIFY(!Button("Button3")->isVisible());
        QVERIFY(!Button("Button4")->isVisible());
        QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
        // The task statement is no result: its twelve lines stay.
        QCOMPARE(Memo("Memo4")->toPlainText().split(QLatin1Char('\n')).size(), 12);
    }

    // Typing accepts the digits and the unaccented Latin letters, up to ten characters. A refused
    // character leaves the text as it was, which is why the before and after columns are equal in
    // those rows.
    void keyFilter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("digit") << ""
                               << "7"
                               << "7" << 0;
        QTest::newRow("upper") << "ab"
                               << "Z"
                               << "abZ" << 0;
        QTest::newRow("lower") << "AB"
                               << "q"
                               << "ABq" << 0;
        // This row and the next stand on both sides of the limit: nine characters take a tenth,
        // ten take no more.
        QTest::newRow("ninth to tenth") << "123456789"
                                        << "x"
                                        << "123456789x" << 0;
        QTest::newRow("eleventh refused") << "123456789x"
                                          << "y"
                                          << "123456789x" << 0;
        QTest::newRow("space") << "ab"
                               << " "
                               << "ab" << 0;
        QTest::newRow("point") << "ab"
                               << "."
                               << "ab" << 0;
        QTest::newRow("underscore") << "ab"
                                    << "_"
                                    << "ab" << 0;
        QTest::newRow("hyphen") << "ab"
                                << "-"
                                << "ab" << 0;
        QTest::newRow("cyrillic") << "ab"
                                  << "ж"
                                  << "ab" << 0;
        // A letter by Unicode's reckoning, yet refused: the filter goes by the plain Latin
        // alphabet.
        QTest::newRow("latin-1 letter") << "ab"
                                        << "é"
                                        << "ab" << 0;
        QTest::newRow("slash") << "ab"
                               << "/"
                               << "ab" << 0;
        // The character a key would type decides, whatever the modifiers.
        const int alt = Qt::AltModifier, meta = Qt::MetaModifier;
        // Windows reports AltGr as Ctrl and Alt held together, so this pair stands for a character
        // typed with AltGr.
        const int altGr = Qt::ControlModifier | Qt::AltModifier;
        QTest::newRow("Alt+.") << "a"
                               << "."
                               << "a" << alt;
        QTest::newRow("Alt+/") << "a"
                               << "/"
                               << "a" << alt;
        QTest::newRow("Alt+Space") << "a"
                                   << " "
                                   << "a" << alt;
        QTest::newRow("Meta+-") << "a"
                                << "-"
                                << "a" << meta;
        QTest::newRow("Ctrl+Alt+_ (AltGr)") << "a"
                                            << "_"
                                            << "a" << altGr;
        QTest::newRow("Alt+k as the eleventh") << "abcdefghij"
                                               << "k"
                                               << "abcdefghij" << alt;
        // Together with the row above this shows that Alt is not what refuses the letter: nine
        // characters accept it, ten do not.
        QTest::newRow("Alt+k as the tenth") << "abcdefghi"
                                            << "k"
                                            << "abcdefghik" << alt;
    }
    void keyFilter() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, modifiers);
        SetName(before);
        Edit1()->setFocus();
        // Moves the caret to the end without selecting, so an accepted character is added and
        // replaces nothing.
        Edit1()->end(false);
        // The key code says nothing here; the filter has only the text and the modifiers to go by.
        TypeCharacter(typed, Qt::Key_unknown, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Edit1()->text(), after);
    }

    void inputMethodCommitsAreFiltered_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::newRow("cyrillic") << "ab"
                                  << "жук"
                                  << "ab";
        QTest::newRow("CJK") << "ab"
                             << "名前"
                             << "ab";
        QTest::newRow("latin letters") << "ab"
                                       << "cd"
                                       << "abcd";
        // Nine characters and two more would make eleven. The whole commit is refused; it is not
        // cut down to the one letter that would still fit.
        QTest::newRow("beyond ten") << "abcdefghi"
                                    << "jk"
                                    << "abcdefghi";
    }
    void inputMethodCommitsAreFiltered() {
        QFETCH(QString, before);
        QFETCH(QString, commit);
        QFETCH(QString, after);
        SetName(before);
        Edit1()->setFocus();
        Edit1()->end(false);
        // An input method delivers finished text in an event of its own and not as key presses, so
        // the key filter alone would not see it.
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(Edit1(), &event);
        QCOMPARE(Edit1()->text(), after);
    }

    void shortcutsAndPastingStillWork() {
        SetName(QStringLiteral("abc"));
        Edit1()->setFocus();
        // The editing shortcuts must get past the typing filter. The clipboard shows that both the
        // selection and the copy took place.
        QTest::keyClick(Edit1(), Qt::Key_A, Qt::ControlModifier);  // select all
        QTest::keyClick(Edit1(), Qt::Key_C, Qt::ControlModifier);  // copy
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QTest::keyClick(Edit1(), Qt::Key_Z, Qt::ControlModifier);  // undo the setText
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted name with spaces.and.more"));
        // Empties the box whatever the undo left in it, so the text compared below comes from the
        // paste alone.
        Edit1()->clear();
        QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);  // pasting is not filtered
        QCOMPARE(Edit1()->text(), QStringLiteral("pasted name with spaces.and.more"));
        Edit1()->end(false);
        QTest::keyClick(Edit1(), Qt::Key_Backspace, Qt::ControlModifier);  // a word back
        QCOMPARE(Edit1()->text(), QStringLiteral("pasted name with spaces.and."));
    }

    void keyFilterEdgeCases() {
        SetName(QStringLiteral("abcdefghij"));
        // The limit looks at the length before the key: ten characters are there, so the letter is
        // refused although replacing the selection would leave just one.
        Edit1()->selectAll();
        TypeCharacter(QStringLiteral("k"));  // a selection does not make room
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghij"));
        Edit1()->end(false);
        // Erasing works at the limit and makes room: ten characters become nine, and the next
        // letter is taken again.
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghi"));
        TypeCharacter(QStringLiteral("z"));
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghiz"));
        QTest::keyClick(Edit1(), Qt::Key_Home);
        QTest::keyClick(Edit1(), Qt::Key_Delete);  // keys without a character pass
        // Delete at the start removes the a and leaves the other nine characters.
        QCOMPARE(Edit1()->text(), QStringLiteral("bcdefghiz"));
    }

    // Results belong to the name they were found for, so a typed letter and an erased one both
    // clear them, while the check box, which alters no name, leaves the panes alone.
    void anyEditOfTheNameClearsTheResults() {
        form->ShowAllSolutions("Все  2  решения");
        form->AddLine(Panes::Pane::Memo2, "line");
        TypeCharacter(QStringLiteral("a"));
        QVERIFY(!Button("Button4")->isVisible());
        QVERIFY(Memo("Memo2")->toPlainText().isEmpty());
        form->ShowOffer("offer");
        // This erases the letter typed above; an edit that shortens the name counts as much as one
        // that lengthens it.
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        QVERIFY(!Button("Button3")->isVisible());
        form->AddLine(Panes::Pane::Memo1, "x");
        Find<QCheckBox>("CheckBox1")->click();  // the box changes nothing on screen
        QCOMPARE(Memo("Memo1")->toPlainText(), QStringLiteral("x"));
    }

    // The first line of Memo2 also tells the two searches apart. For the masses 1 to 4 both 2+3
    // and 1+4 make 5; the fast search reports the first and the slow one the second.
    void findCommandsUseTheirFilesAndRoutines_data() {
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("resultFile");
        QTest::addColumn<QString>("memo2First");
        QTest::newRow("one, fast") << true << false << "outbinpdata.txt"
                                   << "p[2] = 2,000";
        QTest::newRow("one, slow") << false << false << "outoldpdata.txt"
                                   << "p[1] = 1,000";
        QTest::newRow("all, fast") << true << true << "outbinpalldata.txt"
                                   << "результат сохранён в файле outbinpalldata.txt";
        QTest::newRow("all, slow") << false << true << "outoldpalldata.txt"
                                   << "результат сохранён в файле outoldpalldata.txt";
    }
    void findCommandsUseTheirFilesAndRoutines() {
        QFETCH(bool, fast);
        QFETCH(bool, all);
        QFETCH(QString, resultFile);
        QFETCH(QString, memo2First);
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(fast);
        QTest::mouseClick(Button(all ? "Button2" : "Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(resultFile));
        QCOMPARE(Memo("Memo2")->toPlainText().split(QLatin1Char('\n')).first(), memo2First);
        QCOMPARE(Memo("Memo1")->toPlainText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("n = 4"));
        QCOMPARE(Button("Button4")->isVisible(), all);
        if (all)
            QCOMPARE(Button("Button4")->text(), QStringLiteral("Все  2  решения"));
        // A leftover working file, or a second result written by mistake, would raise this number.
        QCOMPARE(QDir().entryList(QDir::Files).size(), 2);  // the weights file and one result
    }

    // The number of piles stands in room of its own: it overlaps no control, so none had to
    // move; its tooltip states the aim.
    void pilesBoxStandsInFreeRoomAndStatesTheAim() {
        auto* piles = Find<QSpinBox>("SpinEdit1");
        QCOMPARE(piles->value(), 2);
        QCOMPARE(piles->minimum(), 2);
        QCOMPARE(piles->maximum(), 16);
        QCOMPARE(Label("Label6")->text(), QStringLiteral("Куч:"));
        QVERIFY(piles->toolTip().contains(
            QStringLiteral("самая тяжёлая куча как можно легче, затем самая лёгкая как можно "
                           "тяжелее, затем следующая по тяжести как можно легче")));
        const QRect window(QPoint(0, 0), form->size());
        for (QWidget* added :
             {static_cast<QWidget*>(piles), static_cast<QWidget*>(Label("Label6"))}) {
            QVERIFY(window.contains(added->geometry()));
            // Only the control itself and the growing Label2 are passed over, so the number box
            // and its label are also compared with each other.
            for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (w != added && w->objectName() != QStringLiteral("Label2"))
                    QVERIFY2(!w->geometry().intersects(added->geometry()),
                             qPrintable(w->objectName() + u' ' + added->objectName()));
        }
    }

    // From three piles on the counter order decides: the order box is disabled, keeping its
    // state for two piles; like the box, the number changes nothing on screen.
    void threePilesDisableTheOrderBox() {
        auto* box = Find<QCheckBox>("CheckBox1");
        // Cleared first, because a box that merely returned to its starting state would otherwise
        // look as if it had kept its own.
        box->setChecked(false);
        form->AddLine(Panes::Pane::Memo2, "line");
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isChecked());
        // A second value above two shows that the box stays disabled from three piles on, and not
        // for three alone.
        Find<QSpinBox>("SpinEdit1")->setValue(6);
        QVERIFY(!box->isEnabled());
        Find<QSpinBox>("SpinEdit1")->setValue(2);
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("line"));
    }

    void pileCommandsWriteTheirFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("resultFile");
        QTest::addColumn<QString>("memo2First");
        // The number of piles is part of the file name: k3 for three. Enter's yes and Button1 must
        // lead to the same file, and so must its no and Button2.
        QTest::newRow("Button1") << "Button1"
                                 << "outk3onedata.txt"
                                 << "Куча 1:";
        QTest::newRow("Button2") << "Button2"
                                 << "outk3alldata.txt"
                                 << "результат сохранён в файле outk3alldata.txt";
        QTest::newRow("Enter, yes") << "yes"
                                    << "outk3onedata.txt"
                                    << "Куча 1:";
        QTest::newRow("Enter, no") << "no"
                                   << "outk3alldata.txt"
                                   << "результат сохранён в файле outk3alldata.txt";
    }
    void pileCommandsWriteTheirFiles() {
        QFETCH(QString, command);
        QFETCH(QString, resultFile);
        QFETCH(QString, memo2First);
        // The masses 1 to 6 add up to 21, so three piles can weigh 7 each, and only as 6+1, 5+2
        // and 4+3. Hence the 7,000 and the single solution expected below.
        WriteText(QStringLiteral("data.txt"), "6\n1\n2\n3\n4\n5\n6\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(false);  // not read for three piles
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        if (command.startsWith(QStringLiteral("Button"))) {
            QTest::mouseClick(Button(command.toLatin1().constData()), Qt::LeftButton);
        } else {
            QuestionBox::SetNextAnswer(command == QStringLiteral("yes"));
            QTest::keyClick(Edit1(), Qt::Key_Return);
        }
        // The file name alone decides which checks follow: the name for all solutions contains the
        // word all.
        const bool all = resultFile.contains(QStringLiteral("all"));
        // The listing comes sorted by name, so data.txt stands first and the comparison can be
        // exact.
        QCOMPARE(QDir().entryList(QDir::Files),
                 (QStringList{QStringLiteral("data.txt"), resultFile}));
        QCOMPARE(Memo("Memo2")->toPlainText().split(QLatin1Char('\n')).first(), memo2First);
        QVERIFY(Memo("Memo3")->toPlainText().startsWith(
            QStringLiteral("самая тяжёлая куча =              7,000\n")));
        QCOMPARE(Button("Button4")->isVisible(), all);
        // A search for one solution has no listing for Button4 to load, so the rest applies to the
        // other rows.
        if (!all)
            return;
        QCOMPARE(Button("Button4")->text(), QStringLiteral("Все  1  решение"));
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        // The file ends with a line break that the pane's text lacks; it is added before the
        // comparison.
        QCOMPARE(Memo("Memo2")->toPlainText().toUtf8() + "\n", ReadText(resultFile));
    }

    // The second of the three masses is below zero. The message names it by its place in the file
    // and writes it with the decimal comma, although the file itself uses a point.
    void negativeMassesIntoThreePilesAreRefusedInTheStatusLine() {
        WriteText(QStringLiteral("data.txt"), "3\n2\n-1.5\n1\n");
        SetName(QStringLiteral("data"));
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Label("Label2")->text().startsWith(
            QStringLiteral("Масса груза 2 отрицательна (-1,500 кг)")));
        QVERIFY(Memo("Memo3")->toPlainText().contains(QStringLiteral("Ничего не записано")));
        // The refusal comes before any result file is made, so the weights file is still alone in
        // the folder.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList{QStringLiteral("data.txt")});
    }

    // «Прервать» while the groupings of 14 masses of 0 kg into three piles are written (797 162
    // of them): the file ends with its stop line.
    void pileListingStopsOnCancel() {
        // Each mass may go to any of three piles whose order does not matter. With n equal masses
        // that makes (3^(n-1)+1)/2 groupings, counting those with empty piles: for 14 it is
        // (1594323+1)/2 = 797162.
        WriteZeros(14);
        SetName(QStringLiteral("data"));
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        LongWork::SetProgressShownHook([&](ProgressWindow* window) {
            // The window is the timer's parent, so the timer cannot fire after the window is gone.
            auto* timer = new QTimer(window);
            connect(timer, &QTimer::timeout, window, [window, timer] {
                // Brings the window's text up to date before it is read. Until the text speaks of
                // writing, the timer waits for its next turn: a stop during the search would leave
                // no blocks to count.
                window->Refresh();
                if (!window->findChild<QLabel*>(QStringLiteral("ProgressText"))
                         ->text()
                         .startsWith(QStringLiteral("Запись решений: ")))
                    return;
                timer->stop();
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ProgressCancel")),
                                  Qt::LeftButton);
            });
            timer->start(20);
        });
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        const QByteArray file = ReadText(QStringLiteral("outk3alldata.txt"));
        // The heading with its two spaces opens each block, so counting it counts the solutions
        // really written.
        const qsizetype blocks = file.count("Решение  ");
        // Both bounds matter: at least one block before the stop, and fewer than the full number,
        // or the stop came too late to test anything.
        QVERIFY(blocks > 0 && blocks < 797162);
        const QString closing = QString::fromUtf8(file.trimmed().split('\n').last());
        QCOMPARE(closing, QStringLiteral("Поиск прерван: записано %1 %2 из 797\u00A0162")
                              .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                                   QString::fromStdString(SolutionsWord(uint64_t(blocks)))));
        // The summary belongs to a complete listing and must not follow one that was cut short.
        QVERIFY(!file.contains("Итог всех решений:"));
        QCOMPARE(Memo("Memo3")->document()->toRawText(), closing);
    }

    void button4LoadsTheResultAndHidesItself() {
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(Button("Button4")->isVisible());
        Find<QCheckBox>("CheckBox1")->setChecked(true);  // the name belongs to the search that ran
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        QVERIFY(!Button("Button4")->isVisible());
        // Shows that the button loaded the slow search's file, although the box says fast by the
        // time it is clicked.
        QCOMPARE(Memo("Memo2")->toPlainText().toUtf8() + "\n",
                 ReadText(QStringLiteral("outoldpalldata.txt")));
        QCOMPARE(Memo("Memo2")->document()->blockCount(), 16);

        // The file removed before the click: the error box, Button4 stays.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);  // the fast search this time
        // The button is still offered after the file has gone, so the click has to deal with the
        // missing file itself.
        QVERIFY(QFile::remove(QStringLiteral("outbinpalldata.txt")));
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("File not found"));
        QVERIFY(Button("Button4")->isVisible());
    }

    // The program started with a weights file or a list (the file manager's "Open with"), or
    // one chosen with Ctrl+O: a name the box could not take as typed opens as it stands.
    void aFileArgumentOpensTheWindowInItsFolder_data() {
        // The edit column gets the name without its ending, and the ending goes to the label
        // beside it. For a list the result's name keeps the ending as well, so data.txt and
        // data.csv in one folder do not share a result file.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("result");
        QTest::newRow("a usable name") << "loads/data7.txt"
                                       << "data7"
                                       << ".txt"
                                       << "outbinpdata7.txt";
        QTest::newRow("ten characters") << "loads/abcdefghij.txt"
                                        << "abcdefghij"
                                        << ".txt"
                                        << "outbinpabcdefghij.txt";
        QTest::newRow("eleven characters") << "loads/monday_load.txt"
                                           << "monday_load"
                                           << ".txt"
                                           << "outbinpmonday_load.txt";
        QTest::newRow("a Russian name and a space") << "loads/рейс 3.txt"
                                                    << "рейс 3"
                                                    << ".txt"
                                                    << "outbinpрейс 3.txt";
        QTest::newRow("a list") << "loads/data.csv"
                                << "data"
                                << ".csv"
                                << "outbinpdata.csv.txt";
        // The capitals of the ending are kept both on the label and in the result's name, while
        // the file is still read as a tab-separated list.
        QTest::newRow("a tab-separated list") << "loads/Data.TSV"
                                              << "Data"
                                              << ".TSV"
                                              << "outbinpData.TSV.txt";
    }
    void aFileArgumentOpensTheWindowInItsFolder() {
        QFETCH(QString, file);
        QFETCH(QString, edit);
        QFETCH(QString, ending);
        QFETCH(QString, result);
        QVERIFY(QDir().mkpath(QStringLiteral("loads")));
        // Taken before the file is opened: opening makes that folder current, and the relative
        // name loads would then be looked for inside it.
        const QString loads = QDir(QStringLiteral("loads")).absolutePath();
        const bool list = ending != QStringLiteral(".txt");
        // A heading row and three items. Semicolons separate the columns here, which leaves the
        // comma free for decimals; for the tab-separated file they are replaced below.
        QByteArray rows("Груз;Масса\nЯщик;2,5\nМешок;1\nБочка;1,5\n");
        if (file.endsWith(QStringLiteral(".TSV")))
            rows.replace(';', '\t');
        WriteText(file, list ? rows : Sample().toLatin1());
        form->OpenWeightsFile(file);
        QCOMPARE(QDir::currentPath(), loads);
        QCOMPARE(Edit1()->text(), edit);
        QCOMPARE(Label("Label3")->text(), ending);
        QCOMPARE(Label("Label2")->text(), QString());
        // The search runs on that file, there.
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(result));
        // In a list the items have names, and the result gives them with their place: the third
        // row is the barrel of 1,5.
        if (list)
            QVERIFY(Memo("Memo2")->toPlainText().contains(QStringLiteral("3. Бочка — 1,500 кг")));
        // Editing starts a name of the box's own, a weights file again.
        Edit1()->setFocus();
        Edit1()->end(false);
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        QCOMPARE(Label("Label3")->text(), QStringLiteral(".txt"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        // The Backspace took one letter off, so the box asks for a text file of the shorter name,
        // such as data.txt after data7, and there is none.
        QCOMPARE(Label("Label2")->text(),
                 QStringLiteral("Нет файла с именем ") + edit.chopped(1) + QStringLiteral(".txt"));
    }

    // After one best division the window offers its loading sheet: the picture of the piles,
    // and the sheet to print or to save as PDF.
    void theLoadingSheetOpensAfterAResultAndSavesAPdf() {
        // The items of 5, 3 and 2 divide evenly, 5 against 3+2, so the search has a division to
        // put on the sheet.
        WriteText(QStringLiteral("load.csv"), "Груз;Масса\nЯщик;5\nБочка;3\nМешок;2\n");
        form->OpenWeightsFile(QStringLiteral("load.csv"));
        QVERIFY(!Button("Button5")->isVisible());
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Button("Button5")->isVisible());
        QTest::mouseClick(Button("Button5"), Qt::LeftButton);
        auto* sheet = form->findChild<SheetWindow*>(QStringLiteral("SheetWindow"));
        QVERIFY(sheet != nullptr);
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("chart")) != nullptr);
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("sheet.pdf"));
        // Prepared before the click, since the real file dialog would wait for a user.
        PdfChooser::SetNextChoice(pdf);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("savePdf")),
                          Qt::LeftButton);
        // A PDF begins with this mark, so the check shows that a document was written and not just
        // an empty file.
        QVERIFY(ReadText(pdf).startsWith("%PDF"));
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("saved"))->text(),
                 QStringLiteral("Лист погрузки сохранён в файле ") + pdf);
        sheet->close();
        // Ctrl+P opens it too; a search that writes nothing takes the offer away.
        form->activateWindow();
        // The sheet was the active window until now. A shortcut reaches the main window only while
        // that window is active, so the test waits for the activation.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(form->findChild<SheetWindow*>(QStringLiteral("SheetWindow")) != nullptr);
        // There is no weights file of this name, so the command ends at the file check and has no
        // division to offer.
        SetName(QStringLiteral("absent"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(!Button("Button5")->isVisible());
        // Closing the question of Enter leaves the offer as it was.
        SetName(QStringLiteral("kept"));
        WriteText(QStringLiteral("kept.txt"), "2\n1\n1\n");
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Button("Button5")->isVisible());
        // Prepares a question closed without an answer, which is different from a no: a no would
        // start the search for all solutions.
        ChoiceBox::SetNextDismissed();
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QVERIFY(Button("Button5")->isVisible());
    }

    // A refused file leaves the name in the box as it was, so the user's next command still works
    // on the earlier one.
    void aFileOfAnotherKindIsRefusedInWords() {
        SetName(QStringLiteral("kept"));
        form->OpenWeightsFile(QStringLiteral("load.xlsx"));
        QCOMPARE(Label("Label2")->text(),
                 QStringLiteral("Файл load.xlsx не открыть: откройте файл грузов .txt или список "
                                "из таблицы .csv, .tsv"));
        QCOMPARE(Edit1()->text(), QStringLiteral("kept"));
    }

    void ctrlOChoosesAFileToOpen() {
        QVERIFY(QDir().mkpath(QStringLiteral("sheets")));
        WriteText(QStringLiteral("sheets/list.csv"), "Name,Weight\nCrate,4\nDrum,4\n");
        // The choice is an absolute path, as a file dialog gives it. Opening it also makes its
        // folder current, so the result file below is looked for there.
        FileChooser::SetNextChoice(
            QDir(QStringLiteral("sheets")).absoluteFilePath(QStringLiteral("list.csv")));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Edit1()->setFocus();
        QTest::keyClick(Edit1(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Edit1()->text(), QStringLiteral("list"));
        QCOMPARE(Label("Label3")->text(), QStringLiteral(".csv"));
        FileChooser::SetNextChoice(QString());  // the dialog closed: nothing changes
        QTest::keyClick(Edit1(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Edit1()->text(), QStringLiteral("list"));
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The name is put together from outbinpall, the list's own name with its ending, and .txt.
        QVERIFY(QFile::exists(QStringLiteral("outbinpalllist.csv.txt")));
    }

    // A result file too long for the pane: the line after its beginning says whether it holds
    // every solution or was cut short by a stop.
    void loadingALongFileSaysWhetherItIsComplete_data() {
        // The last line of the file decides the note. Both rows have 200010 lines and the closing
        // one, 200011 in all, of which the pane shows the first 200000.
        QTest::addColumn<QByteArray>("lastLine");
        QTest::addColumn<QString>("note");
        QTest::newRow("complete") << QByteArray("время выполнения программы  =  00:00:02")
                                  << "... показаны первые 200\u00A0000 строк из 200\u00A0011, все "
                                     "решения записаны в файле outbinpalldata.txt";
        QTest::newRow("stopped") << QByteArray("Поиск прерван: записано 7 решений из 9")
                                 << "... показаны первые 200\u00A0000 строк из 200\u00A0011; поиск "
                                    "был прерван, в файле outbinpalldata.txt записаны не все "
                                    "решения";
    }
    void loadingALongFileSaysWhetherItIsComplete() {
        QFETCH(QByteArray, lastLine);
        QFETCH(QString, note);
        WriteText(QStringLiteral("data.txt"), "2\n1\n1\n");
        SetName(QStringLiteral("data"));
        // A real search is run just to bring up Button4; its file is then replaced by the long
        // one.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(Button("Button4")->isVisible());
        QByteArray file;
        for (int i = 0; i < 200010; ++i)
            file += "p[1] = 1,000\n";
        WriteText(QStringLiteral("outbinpalldata.txt"), file + lastLine + "\n");
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        const QString shown = Memo("Memo2")->document()->toRawText();
        // Raw text separates lines with the paragraph separator, so what follows the last one is
        // the last line, with its no-break spaces intact.
        QCOMPARE(shown.mid(shown.lastIndexOf(QChar(QChar::ParagraphSeparator)) + 1), note);
    }

    void missingFileGetsTheOfferAndTheOfferWritesASample() {
        SetName(QStringLiteral("abc"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Label("Label2")->text(), QStringLiteral("Нет файла с именем abc.txt"));
        QVERIFY(Button("Button3")->isVisible());
        QCOMPARE(Button("Button3")->text(), QStringLiteral("Создать файл с именем abc.txt"));
        // Checking a missing name creates an empty file. ReadText would return a different text if
        // there were none.
        QCOMPARE(ReadText(QStringLiteral("abc.txt")), QByteArray());
        QVERIFY(Label("Label2")->width() > 100);

        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        QVERIFY(!Button("Button3")->isVisible());
        QVERIFY(Label("Label2")->text().isEmpty());
        // The listing has one line with the count and one for each of the 30 sample masses.
        QCOMPARE(Memo("Memo1")->document()->blockCount(), 31);
        QVERIFY(ReadText(QStringLiteral("abc.txt")).startsWith("30\n"));
        QVERIFY(!QFile::exists(QStringLiteral("outbinpabc.txt")));  // no search until asked

        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpabc.txt")));
        QCOMPARE(Memo("Memo3")->document()->blockCount(), 6);
    }

    // The item listing, which has no scroll bar, and the result show their first lines after a
    // search of more items than they have room for, not their last.
    void theItemListingOpensAtItsFirstLine() {
        // One hundred items is the largest number the program accepts. The listing then has 101
        // lines, the first being n = 100.
        QByteArray masses = "100\n";
        for (int i = 1; i <= 100; ++i)
            masses += QByteArray::number(i) + ".5\n";
        WriteText(QStringLiteral("data.txt"), masses);
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QPlainTextEdit* listing = Memo("Memo1");
        QCOMPARE(listing->document()->blockCount(), 101);
        // Without this the position check below would pass for a text that fits, where the first
        // and last positions are the same. A scroll bar that is not shown still keeps the
        // position.
        QVERIFY(listing->verticalScrollBar()->maximum() > 0);  // more lines than room
        QCOMPARE(listing->verticalScrollBar()->value(), listing->verticalScrollBar()->minimum());
        // Asks the pane which line is drawn near its top left corner, so the check rests on what
        // the user sees and not on the bar's value alone.
        QCOMPARE(listing->cursorForPosition(QPoint(4, 4)).block().text(),
                 QStringLiteral("n = 100"));
        // The result, too, opens at its first pile.
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QPlainTextEdit* result = Memo("Memo2");
        QVERIFY(result->verticalScrollBar()->maximum() > 0);
        QCOMPARE(result->verticalScrollBar()->value(), result->verticalScrollBar()->minimum());
        QCOMPARE(result->cursorForPosition(QPoint(4, 4)).block().text(), QStringLiteral("Куча 1:"));
    }

    // «Изменить файл с именем …» on masses the user typed asks first, No by default: No, Escape
    // and Enter keep the file, Yes replaces it (the empty file the check made for a missing
    // name is filled at once, above).
    void replacingTypedMassesAsksFirst_data() {
        QTest::addColumn<int>("key");  // 0: answered by the test hook with `yes`
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the file") << 0 << false;
        QTest::newRow("Yes replaces it") << 0 << true;
        QTest::newRow("Escape keeps the file") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter takes the default, No") << int(Qt::Key_Return) << false;
    }
    void replacingTypedMassesAsksFirst() {
        QFETCH(int, key);
        QFETCH(bool, yes);
        // The first line promises 13 masses and 12 follow, so the file is refused. Because it is
        // not empty, the offer is to change it and not to create it.
        const QByteArray typed = "13\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n";
        WriteText(QStringLiteral("eshort.txt"), typed);
        SetName(QStringLiteral("eshort"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Button("Button3")->text(), QStringLiteral("Изменить файл с именем eshort.txt"));
        QString asked;
        if (key == 0) {
            QuestionBox::SetNextAnswer(yes);
        } else {
            // The click on Button3 blocks while the box is open, so this timer, fired by the box's
            // own loop, is what presses the key.
            QTimer::singleShot(0, this, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                asked = box->text();
                QTest::keyClick(box, Qt::Key(key));
            });
        }
        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        if (yes) {
            QVERIFY(ReadText(QStringLiteral("eshort.txt")).startsWith("30\n"));
            QCOMPARE(Memo("Memo1")->document()->blockCount(), 31);
        } else {
            QCOMPARE(ReadText(QStringLiteral("eshort.txt")), typed);
            QVERIFY(Button("Button3")->isVisible());  // the offer stands
        }
        // With a prepared answer no real box opens and there is no text to compare.
        if (key != 0)
            QCOMPARE(asked, QStringLiteral("В файле eshort.txt уже есть данные. Заменить их 30 "
                                           "случайными массами? Прежнее содержимое файла будет "
                                           "потеряно."));
    }

    void enterAsksAndTheAnswerChoosesTheCommand_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("resultFile");
        QTest::newRow("yes: one solution") << true << "outbinpdata.txt";
        QTest::newRow("no: all solutions") << false << "outbinpalldata.txt";
    }
    // Return in the name box takes the same paths as the two search buttons: the masses 1 to 4
    // have a solution either way, and the file name tells which path ran.
    void enterAsksAndTheAnswerChoosesTheCommand() {
        QFETCH(bool, yes);
        QFETCH(QString, resultFile);
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        QuestionBox::SetNextAnswer(yes);
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QVERIFY(QFile::exists(resultFile));
        QCOMPARE(Button("Button4")->isVisible(), !yes);
        QCOMPARE(Edit1()->text(), QStringLiteral("data"));
    }

    void enterOnAnUnusableFileAsksNothing() {
        SetName(QStringLiteral("nofile"));
        // The prepared yes serves as a probe. Had the command asked its question, the answer would
        // be used up and the call at the end would open a real box.
        QuestionBox::SetNextAnswer(true);
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QCOMPARE(Label("Label2")->text(), QStringLiteral("Нет файла с именем nofile.txt"));
        QVERIFY(!QFile::exists(QStringLiteral("outbinpnofile.txt")));
        // The prepared answer was not used: the next question still takes it.
        QVERIFY(QuestionBox::Ask(nullptr, QStringLiteral("?")));
    }

    // Enter's question left without an answer, by Escape or by closing the box, starts no
    // search and leaves the window showing what it showed before.
    void enterQuestionWithoutAnAnswerChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("the box closed") << false;
    }
    void enterQuestionWithoutAnAnswerChangesNothing() {
        QFETCH(bool, escape);
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);  // all solutions, shown as before
        // Removing the file of the first search makes any file seen later the mark of a second
        // one.
        QVERIFY(QFile::remove(QStringLiteral("outbinpalldata.txt")));
        const QString memo2 = Memo("Memo2")->toPlainText();
        const QString memo3 = Memo("Memo3")->toPlainText();
        QVERIFY(Button("Button4")->isVisible());
        // Stays false if the box never appears or has another text, so the checks after it cannot
        // pass merely because Enter did nothing.
        bool asked = false;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            asked = box->text() == QStringLiteral("Найти только одно решение?");
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QVERIFY(asked);
        QVERIFY(!QFile::exists(QStringLiteral("outbinpdata.txt")));
        QVERIFY(!QFile::exists(QStringLiteral("outbinpalldata.txt")));
        QCOMPARE(Memo("Memo2")->toPlainText(), memo2);
        QCOMPARE(Memo("Memo3")->toPlainText(), memo3);
        // Button4 was there before the question; had the command cleared the results before
        // asking, it would be gone.
        QVERIFY(Button("Button4")->isVisible());
    }

    // The real question box, answered from the keyboard as a user would.
    void realQuestionBoxAnswersByKey_data() {
        // The key is kept as a plain number, since the table column has the type int, and is
        // turned back into Qt::Key when it is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Enter takes the default, Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape answers No") << int(Qt::Key_Escape) << false;
    }
    void realQuestionBoxAnswersByKey() {
        QFETCH(int, key);
        QFETCH(bool, yes);
        QString title, text, icon;
        // Ask does not return until the box closes. The timer therefore has to be set first; it
        // fires once the box's event loop is running.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon() == QMessageBox::Warning ? QStringLiteral("warning")
                                                       : QStringLiteral("other");
            QTest::keyClick(box, Qt::Key(key));
        });
        QCOMPARE(QuestionBox::Ask(form.get(), QStringLiteral("Найти только одно решение?")), yes);
        QCOMPARE(title, QStringLiteral("Warning"));
        QCOMPARE(text, QStringLiteral("Найти только одно решение?"));
        QCOMPARE(icon, QStringLiteral("warning"));
    }

    void realErrorBoxOkKeepsTheWindow() {
        QString text;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->windowTitle(), QStringLiteral("gui_tests"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Results are shown with a decimal comma, but weights are read with a point, so 12,5 is
        // malformed input even under these settings.
        WriteText(QStringLiteral("data.txt"), "2\n12,5\n3\n");
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(text,
                 QStringLiteral("Invalid input.\n\nPress Ok to ignore and risk data corruption.\n"
                                "Press Cancel to kill the program."));
        QCOMPARE(terminations, 0);
        // The window still works: a good file now gives a result.
        WriteText(QStringLiteral("data.txt"), "2\n1\n1\n");
        // The same window and the same name are used again: pressing OK left the form able to run
        // a command.
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpdata.txt")));
    }

    // The boxes keep their own words; the status line says which file and which line.
    void theStatusLineSaysWhere_data() {
        QTest::addColumn<QByteArray>("weights");  // data.txt; empty: a folder of that name
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("written");
        // The malformed mass is the second value but stands on the fourth line, because the blank
        // line counts. The status must give the line of the file, not the number of the item.
        QTest::newRow("a malformed mass") << QByteArray("3\n1\n\n2,5\n3\n") << "Invalid input"
                                          << "data.txt, строка 4: Invalid input — дробная "
                                             "часть отделяется точкой: 12.5, а не 12,5; "
                                             "таблицу с запятыми сохраните как CSV и откройте "
                                             "файл .csv"
                                          << false;
        // Here the box itself names the file, so the status line stays empty.
        QTest::newRow("a folder") << QByteArray() << "data.txt — не обычный файл"
                                  << "" << false;
        // The blank line takes the place of the third mass. The search goes on with 1, 2 and 0 and
        // writes its file, while the status tells which mass was read as zero.
        QTest::newRow("a blank last line read as 0 kg")
            << QByteArray("3\n1\n2\n\n") << ""
            << "груз 3 прочитан как 0 кг: строка 4 пустая" << true;
    }
    void theStatusLineSaysWhere() {
        QFETCH(QByteArray, weights);
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(bool, written);
        if (weights.isEmpty())
            QVERIFY(QDir().mkdir(QStringLiteral("data.txt")));
        else
            WriteText(QStringLiteral("data.txt"), weights);
        SetName(QStringLiteral("data"));
        // Prepared for all rows. The row without a box leaves it unused, and cleanup takes it
        // back.
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        if (!box.isEmpty())
            QCOMPARE(ErrorBox::LastMessage(), box);
        // A status wider than the window is shown in full in Memo3 and begins in the label.
        const QString label = Label("Label2")->text();
        // A status that fits must match in full. Otherwise the label has to end in an ellipsis,
        // begin as the status does and leave the whole text in Memo3.
        if (label != status) {
            QVERIFY(label.endsWith(QChar(0x2026)));
            QVERIFY(status.startsWith(label.chopped(1)));
            QVERIFY(Memo("Memo3")->toPlainText().contains(status));
        }
        QCOMPARE(QFile::exists(QStringLiteral("outbinpdata.txt")), written);
    }

    void failingResultFileKeepsThePaneLines() {
        WriteText(QStringLiteral("data.txt"), "3\n1\n2\n3\n");
        // A folder that already has the result's name makes writing fail after the search has
        // succeeded.
        QVERIFY(QDir().mkdir(QStringLiteral("outbinpdata.txt")));  // a folder in the way
        SetName(QStringLiteral("data"));
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Access denied"));
        // The masses 1, 2 and 3 divide into 1+2 against 3. The division stays in the panes
        // although it could not be saved.
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("p[1] = 1,000\np[2] = 2,000"));
        QCOMPARE(Memo("Memo3")->document()->blockCount(), 6);
        QCOMPARE(Memo("Memo3")->toPlainText().split(QLatin1Char('\n')).last(),
                 QStringLiteral("результат не сохранён: Access denied"));
        QCOMPARE(ReadText(QStringLiteral("data.txt")), QByteArray("3\n1\n2\n3\n"));
        // The weights file and the folder in the way are the two entries, so the failed attempt
        // left nothing of its own behind.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    }

    // A disk that fills up while all solutions are written, then while the sample offer writes
    // its file: each earlier file stays, nothing is left beside it, and the panes say so after
    // the error box.
    void failedWritesKeepTheEarlierFilesAndSaySo() {
        WriteZeros(10);
        // An earlier result stands under the same name, so the test can see that a failed write
        // does not damage it.
        WriteText(QStringLiteral("outbinpalldata.txt"), "an earlier result\n");
        SetName(QStringLiteral("data"));
        QuestionBox::SetNextAnswer(false);  // all solutions
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        // Makes the writing of the result fail partway with the error for a full disk, without
        // filling a real one.
        FailResultWritesAfter(20000, ENOSPC);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // Switched off before the checks: a failing check leaves the slot at once, and cleanup
        // does not undo this setting.
        FailResultWritesAfter(0, 0);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Disk Full"));
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("результат не сохранён: Disk Full"));
        QVERIFY(!Button("Button4")->isVisible());
        QCOMPARE(ReadText(QStringLiteral("outbinpalldata.txt")), QByteArray("an earlier result\n"));
        // The exact listing shows that no half-written working file remains beside the two.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("data.txt"), QStringLiteral("outbinpalldata.txt")}));

        SetName(QStringLiteral("abc"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Button("Button3")->isVisible());
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        // A much smaller limit than above, because the sample file is short and the failure has to
        // fall within it.
        FailResultWritesAfter(40, ENOSPC);
        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        FailResultWritesAfter(0, 0);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Disk Full"));
        // The line with the count was already in the pane when the write failed; the note about
        // the failure follows it.
        QCOMPARE(Memo("Memo1")->toPlainText(),
                 QStringLiteral("n = 30\nрезультат не сохранён: Disk Full"));
        QVERIFY(QFile::exists(QStringLiteral("abc.txt")));  // empty, as the check made it
        QCOMPARE(ReadText(QStringLiteral("abc.txt")), QByteArray());
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    }

    // 21 masses of 0 kg: two million blocks, seconds of writing.
    void longSearchShowsProgressAndStopsOnCancel() {
        // With masses of 0 kg each choice of a part is as good as another, except the empty one:
        // 2^21 - 1 = 2097151 solutions, the total expected below.
        WriteZeros(21);
        SetName(QStringLiteral("data"));
        QString shownText, textAtStop;
        bool listingVisible = false, waitCursor = false;
        // Called while the click on Button2 is still waiting, so it can see the window as the user
        // does during the work: the listing already filled and the wait cursor on.
        LongWork::SetProgressShownHook([&](ProgressWindow* window) {
            listingVisible = Memo("Memo1")->toPlainText().startsWith(QStringLiteral("n = 21"));
            waitCursor = form->cursor().shape() == Qt::WaitCursor;
            // Cancel once the writing is under way.
            auto* timer = new QTimer(window);
            connect(timer, &QTimer::timeout, window, [&, window, timer] {
                window->Refresh();
                shownText = window->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
                // The stop has to fall in the writing phase; before it there would be no partial
                // file to examine.
                if (!shownText.startsWith(QStringLiteral("Запись решений: ")))
                    return;
                timer->stop();
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ProgressCancel")),
                                  Qt::LeftButton);
                // Seen at once, before the work has had a chance to answer.
                textAtStop = window->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
            });
            timer->start(50);
        });
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(listingVisible);
        QVERIFY(waitCursor);
        // The last text read before the stop, which names the full number of solutions.
        QVERIFY2(shownText.endsWith(QStringLiteral(" из 2\u00A0097\u00A0151")),
                 qPrintable(shownText));
        // The window confirms the stop as soon as the button is clicked; it does not wait for the
        // work to react.
        QCOMPARE(textAtStop, QStringLiteral("Остановка…"));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);

        const QByteArray file = ReadText(QStringLiteral("outbinpalldata.txt"));
        const QList<QByteArray> lines = file.trimmed().split('\n');
        // Counted in the file itself, so the number on the closing line is checked against what
        // was really written.
        const qsizetype blocks = file.count("Решение  ");
        QVERIFY(blocks > 0 && blocks < 2097151);
        const QString closing = QString::fromUtf8(lines.last());
        QCOMPARE(closing, QStringLiteral("Поиск прерван: записано %1 %2 из 2\u00A0097\u00A0151")
                              .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                                   QString::fromStdString(SolutionsWord(uint64_t(blocks)))));
        // The heading and the running time belong to a complete search; a stopped file has
        // neither.
        QVERIFY(!file.contains("Все решения задачи:"));
        QVERIFY(!file.contains("время выполнения"));
        // The raw text keeps the no-break spaces that toPlainText() would turn into spaces.
        QCOMPARE(Memo("Memo3")->document()->toRawText(), closing);
        QVERIFY(Button("Button4")->isVisible());
        // After a stop the button says how many were written, not that these are all the
        // solutions.
        QCOMPARE(Button("Button4")->text(),
                 QStringLiteral("Записано  %1  %2")
                     .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                          QString::fromStdString(SolutionsWord(uint64_t(blocks)))));

        // The window takes the next command at once.
        LongWork::SetProgressShownHook(nullptr);
        // The new file is small, so the next command is over quickly and shows that the stopped
        // one left nothing blocked.
        WriteText(QStringLiteral("data.txt"), "2\n1\n1\n");
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpdata.txt")));
    }

    void quickCommandsShowNoProgressAndKeepTheirFiles() {
        bool shown = false;
        // Records a progress window that should not appear: four masses are done before one is
        // due.
        LongWork::SetProgressShownHook([&](ProgressWindow*) { shown = true; });
        WriteText(QStringLiteral("data.txt"), Sample().toLatin1());
        SetName(QStringLiteral("data"));
        QuestionBox::SetNextAnswer(false);  // an ordinary file is written without asking
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(!shown);
        QVERIFY(ReadText(QStringLiteral("outbinpalldata.txt")).contains("Все решения задачи:"));
    }

    // Closing the main window while work runs stops the work as «Прервать» would, and the
    // window goes once the work has ended: never hidden with work going on, never waiting on it
    // for good.
    // A request from outside to end the program (SIGTERM at logout) closes the window as its
    // close button does, so the closing rule stops any work; the signal itself does nothing more.
    void aTerminationSignalClosesTheWindow() {
#ifndef _WIN32
        // A plain window is enough here, since the rule under test is that the signal closes
        // whatever window was registered.
        QWidget window;
        CloseOnTerminationSignals(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Unhandled, this signal would end the test process, so getting past this line already
        // shows that it was caught.
        QVERIFY(::raise(SIGTERM) == 0);
        // The window closes from the event loop and not inside raise(), so the check is repeated
        // until it holds or the time is up.
        QTRY_VERIFY(!window.isVisible());
#else
        QSKIP("no such signals on Windows");
#endif
    }

    void closingDuringWorkStopsItThenCloses_data() {
        // The three rows place the close at different points: before the progress window has
        // appeared, while it is up, and while a question from the work is waiting.
        QTest::addColumn<QString>("moment");
        QTest::newRow("before the progress window") << "at once";
        QTest::newRow("with the progress window up") << "progress";
        QTest::newRow("while the work's question is open") << "question";
    }
    void closingDuringWorkStopsItThenCloses() {
        QFETCH(QString, moment);
        StoppableWork work;
        bool endedTheProgram = false;
        // The work obeys the stop, so this must not be called. Replacing it also keeps the test
        // process alive if it is.
        LongWork::SetTerminator([&] { endedTheProgram = true; });
        QString shownAtClose;
        bool visibleAtClose = false;
        const auto close = [&] {
            // The form refuses to disappear while work runs, so its visibility is read directly
            // after the call. The progress window must already show the stopping text then, even
            // in the row that closes before it was up.
            form->close();
            visibleAtClose = form->isVisible();
            if (auto* progress = Shown<ProgressWindow>())
                shownAtClose = progress->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
        };
        // The zero timer fires as soon as Run's event loop starts, before the progress window is
        // due.
        if (moment == QStringLiteral("at once"))
            QTimer::singleShot(0, this, close);
        else if (moment == QStringLiteral("progress"))
            LongWork::SetProgressShownHook([&](ProgressWindow*) { close(); });
        else {
            work.question = QStringLiteral("Записать?");
            WhenShown<QMessageBox>([&](QMessageBox*) { close(); });
        }
        // The work is passed by reference, so the flags read below are those the other thread set.
        const LongWork::Outcome outcome =
            LongWork::Run(form.get(), *form, QString(), std::ref(work));
        // Run returns once the work has ended, and reports the stop as its outcome.
        QCOMPARE(outcome, LongWork::Outcome::Stopped);
        QVERIFY(work.sawStop);
        QVERIFY(visibleAtClose);  // not hidden while the work went on
        QCOMPARE(shownAtClose, QStringLiteral("Остановка…"));
        if (!work.question.isEmpty()) {
            QVERIFY(work.asked);
            // The answer began as yes, so this no was given by the close.
            QVERIFY(!work.answer);  // the close answered no and closed the box
            QVERIFY(Shown<QMessageBox>() == nullptr);
        }
        QVERIFY(Shown<ProgressWindow>() == nullptr);
        QTRY_VERIFY(!form->isVisible());  // the window goes after the command has returned
        QVERIFY(!endedTheProgram);
    }

    // A stopped run asks nothing more: a question the work still puts gets no box and a no.
    void aStoppedRunAsksNoQuestion() {
        // Begins as yes and is written on the work's thread; only the refused question can turn it
        // to no.
        std::atomic<bool> answer{true};
        BoxWatcher boxes;
        LongWork::SetProgressShownHook([](ProgressWindow* window) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ProgressCancel")),
                              Qt::LeftButton);
        });
        const LongWork::Outcome outcome =
            LongWork::Run(form.get(), *form, QString(), [&](Panes& panes, WorkControl& control) {
                // The question is put after the stop has arrived, which is the order under test.
                while (!control.Stopped())
                    QThread::msleep(1);
                answer = panes.Ask("Записать все решения?");
            });
        QCOMPARE(outcome, LongWork::Outcome::Stopped);
        QVERIFY(!answer);
        // The answer alone could have come from a box that was closed; the watcher shows that none
        // was opened.
        QCOMPARE(boxes.shown, 0);
    }

    // Work that has not ended half a second after the close ends with the program.
    void workThatOutlastsTheCloseEndsWithTheProgram() {
        // The terminator sets this flag and so lets the work end. In the real program the process
        // would end at that point.
        std::atomic<bool> ended{false};
        LongWork::SetTerminator([&] { ended = true; });
        QTimer::singleShot(0, this, [&] { form->close(); });
        LongWork::Run(form.get(), *form, QString(), [&](Panes&, WorkControl&) {
            // The loop never looks at the stop, so the run can end only through the terminator.
            while (!ended)  // deaf to the stop
                QThread::msleep(1);
        });
        QVERIFY(ended);
    }

    // The same close through the commands: what is on disk afterwards.
    void closingDuringACommandKeepsTheFilesTrue_data() {
        // In the second column the words stop line are a marker for the check below, not the
        // contents of a file.
        QTest::addColumn<int>("zeros");
        QTest::addColumn<QByteArray>("fileAfter");
        // 21 masses: closed while the blocks are written; 22: closed at the huge-file question.
        QTest::newRow("while writing") << 21 << QByteArray("stop line");
        QTest::newRow("at the question") << 22 << QByteArray("an earlier result\n");
    }
    void closingDuringACommandKeepsTheFilesTrue() {
        QFETCH(int, zeros);
        QFETCH(QByteArray, fileAfter);
        // Reports 2^40 as the free space whatever the real disk has, so the path taken does not
        // depend on the machine.
        SetDiskSpaceSource([](const std::string&) { return uint64_t{1} << 40; });
        WriteZeros(zeros);
        WriteText(QStringLiteral("outbinpalldata.txt"), "an earlier result\n");
        SetName(QStringLiteral("data"));
        // The larger load meets the question before anything is written, so the close is timed by
        // the box; the smaller one is timed by the progress text.
        if (zeros == 22) {
            WhenShown<QMessageBox>([&](QMessageBox*) { form->close(); });
        } else {
            LongWork::SetProgressShownHook([&](ProgressWindow* window) {
                auto* timer = new QTimer(window);
                connect(timer, &QTimer::timeout, window, [&, window, timer] {
                    window->Refresh();
                    if (window->findChild<QLabel*>(QStringLiteral("ProgressText"))
                            ->text()
                            .startsWith(QStringLiteral("Запись решений: "))) {
                        timer->stop();
                        form->close();
                    }
                });
                timer->start(20);
            });
        }
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The form goes after the command has returned, so the test lets the event loop run before
        // it reads the file.
        QTRY_VERIFY(!form->isVisible());
        const QByteArray file = ReadText(QStringLiteral("outbinpalldata.txt"));
        // A close during writing leaves a file that ends in the stop line. A close at the question
        // leaves the earlier result untouched.
        if (fileAfter == "stop line")
            QVERIFY(file.trimmed().split('\n').last().startsWith("Поиск прерван: записано "));
        else
            QCOMPARE(file, fileAfter);
        // Restored here because cleanup does not reset this source.
        SetDiskSpaceSource(nullptr);
    }

    // Nothing the user does to the main window reaches it while work runs: keys, clicks, an
    // input method's commit, a drop.
    void inputDuringWorkChangesNothing() {
        SetName(QStringLiteral("data"));
        Edit1()->setFocus();
        // One and the same set of inputs is used twice: during the work, when it must change
        // nothing, and afterwards, when it must.
        const auto type = [this] {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("ab"));
            QApplication::sendEvent(Edit1(), &commit);
            QMimeData dropped;
            dropped.setText(QStringLiteral("cd"));
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(Edit1(), &drop);
            TypeCharacter(QStringLiteral("e"));
            QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        };
        QString during;
        // The work waits for this flag on its own thread, so the run cannot end before the input
        // has been tried.
        std::atomic<bool> typed{false};
        QTimer::singleShot(0, this, [&] {
            type();
            during = Edit1()->text();
            typed = true;
        });
        int commands = 0;
        LongWork::Run(form.get(), *form, QString(), [&](Panes&, WorkControl&) {
            ++commands;
            while (!typed)
                QThread::msleep(1);
        });
        QCOMPARE(during, QStringLiteral("data"));
        QCOMPARE(commands, 1);
        // The file check creates an empty file for a missing name, so the absence of one shows
        // that the click did not get through.
        QVERIFY(!QFile::exists(QStringLiteral("data.txt")));  // Button1 did not run its check
        // The same input without work changes the name: the test can see a change.
        type();
        QVERIFY(Edit1()->text() != QStringLiteral("data"));
    }

    // In the progress window only Escape, «Прервать» and its close stop; Enter and Space do
    // nothing there.
    void progressWindowStopsOnlyOnEscapeOrCancel() {
        StoppableWork work;
        QString afterEnterAndSpace, afterEscape;
        LongWork::SetProgressShownHook([&](ProgressWindow* window) {
            auto* text = window->findChild<QLabel*>(QStringLiteral("ProgressText"));
            // Return and Enter are two different keys in Qt, the main one and the one on the
            // number pad, so both are tried.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(window, key);
            // Refreshed before reading, so that a stop caused by one of these keys would show in
            // the text.
            window->Refresh();
            afterEnterAndSpace = text->text();
            QTest::keyClick(window, Qt::Key_Escape);
            afterEscape = text->text();
        });
        const LongWork::Outcome outcome =
            LongWork::Run(form.get(), *form, QStringLiteral("Поиск всех решений…"), std::ref(work));
        QCOMPARE(afterEnterAndSpace, QStringLiteral("Поиск всех решений…"));
        QCOMPARE(afterEscape, QStringLiteral("Остановка…"));
        QCOMPARE(outcome, LongWork::Outcome::Stopped);
        QVERIFY(form->isVisible());
    }

    // 22 masses of 0 kg: four million blocks, more than a gigabyte.
    void hugeResultFileIsAnnouncedAndNoWritesNothing() {
        // Whatever this machine's disk holds, the question comes before any refusal.
        SetDiskSpaceSource([](const std::string&) { return uint64_t{1} << 40; });
        // One mass more than in the progress test doubles the listing: 2^22 - 1 = 4194303
        // solutions, enough to make the program ask first.
        WriteZeros(22);
        SetName(QStringLiteral("data"));
        QString question;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QTest::keyClick(box, Qt::Key_Escape);  // No
        });
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The size in the middle of the text is not compared, only that it is given in gigabytes.
        // The grouping spaces are no-break ones, as in the box.
        QVERIFY2(question.startsWith(
                     QStringLiteral("Решений: 4\u00A0194\u00A0303, файл займёт около ")) &&
                     question.endsWith(QStringLiteral("\u00A0ГБ. Записать все решения?")),
                 qPrintable(question));
        // The question comes before the file is created, so a no leaves not even an empty one.
        QVERIFY(!QFile::exists(QStringLiteral("outbinpalldata.txt")));
        QCOMPARE(Memo("Memo3")->toPlainText(),
                 QStringLiteral("Решения не записаны: запись отменена"));
        QVERIFY(!Button("Button4")->isVisible());
        SetDiskSpaceSource(nullptr);
    }

    void qtTextsAreRussianUnderARussianLocale() {
        // The translation is installed for the whole application, so it has to be in place before
        // the box makes its buttons.
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QStringList captions;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            for (QAbstractButton* button : box->buttons())
                captions << button->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QuestionBox::Ask(form.get(), QStringLiteral("Найти только одно решение?"));
        // Back to English before the comparison, so that a failure here does not change the words
        // other tests expect.
        InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    }

    void readmeLinksOpenAFileOnAnyMachine() {
        // The second argument chooses the Russian description. The fragment is the section to
        // open, apart from the path of the file.
        const QUrl url = ReadmeUrl(QStringLiteral("weights-file-format"), false);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.fragment(), QStringLiteral("weights-file-format"));
        QVERIFY(ReadText(url.toLocalFile()).startsWith("# cargosplit"));
        // The address must not lead into the source folder, which exists only where the program
        // was built.
        QVERIFY(!url.toLocalFile().startsWith(QStringLiteral(CARGOSPLIT_TEST_SOURCE_DIR)));
        // A Russian reader gets the Russian README, at the section of the same name.
        const QUrl russian = ReadmeUrl(QStringLiteral("weights-file-format"), true);
        // The section name is the heading in small letters with hyphens for spaces; the heading
        // itself is looked for below.
        QCOMPARE(russian.fragment(), QStringLiteral("формат-файла-грузов"));
        const QByteArray text = ReadText(russian.toLocalFile());
        QVERIFY(text.contains("\n## Формат файла грузов\n"));
        QVERIFY(text.contains("Небольшая программа"));
    }

    // With no program to show the README, the window says where it is instead of doing nothing.
    void aLinkWithNoViewerSaysWhereTheDescriptionIs() {
        // Stands in for a system that finds no viewer, so no outside program is started by the
        // test.
        UrlOpener::SetNextAnswer(false);
        auto* label = Label("Label5");
        // The signal is sent directly, so the test does not depend on where the link lies within
        // the label.
        emit label->linkActivated(QStringLiteral("#weights-file-format"));
        QVERIFY(Label("Label2")->text().startsWith(
            QStringLiteral("Описание не открылось: нет программы для просмотра файлов .md")));
        // The status gives the reason, and Memo3 has room for the full path, so the user can find
        // the file by hand.
        QVERIFY(Memo("Memo3")->toPlainText().contains(UrlOpener::LastUrl().toLocalFile()));
        UrlOpener::SetNextAnswer(true);
        emit label->linkActivated(QStringLiteral("#"));
        QVERIFY(UrlOpener::LastUrl().isLocalFile());
    }

    // What the user can mend in the weights file is told in a box with OK alone: no choice
    // there ends the program.
    void refusalsGetAnInformationBox_data() {
        QTest::addColumn<QByteArray>("weights");
        QTest::addColumn<QString>("message");
        // One item more than the limit of 100, with as many lines as the count promises, so that
        // the number of items is the one thing wrong.
        QByteArray tooMany = "101\n";
        for (int i = 0; i < 101; ++i)
            tooMany += "1\n";
        QTest::newRow("101 items") << tooMany
                                   << "В файле data.txt слишком много грузов: 101, программа "
                                      "принимает не больше 100";
        // The largest double is about 1.8e308, so this mass is a well-formed number that cannot be
        // stored as one.
        QTest::newRow("a mass beyond any number")
            << QByteArray("2\n1e400\n1\n")
            << "Масса груза 1 в файле data.txt больше любого числа, которое программа может "
               "хранить";
        // Each mass is within the limit and their sum of 400000 is not. The limit of 214748,3648
        // is 2^31 divided by 10000.
        QTest::newRow("a sum out of range")
            << QByteArray("2\n200000\n200000\n")
            << "Сумма масс грузов вне допустимого диапазона: по модулю она должна быть меньше "
               "214748,3648 кг";
    }
    void refusalsGetAnInformationBox() {
        QFETCH(QByteArray, weights);
        QFETCH(QString, message);
        WriteText(QStringLiteral("data.txt"), weights);
        SetName(QStringLiteral("data"));
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            // With OK as the one button, Escape closes the box as OK would.
            QTest::keyClick(box, Qt::Key_Escape);  // the one answer there is
        });
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(text, message);
        // The icon and the single button set this box apart from the error box, which is critical
        // and also offers Cancel.
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(terminations, 0);
        QVERIFY(!QFile::exists(QStringLiteral("outbinpdata.txt")));
    }

    // The error box's text names its buttons in English; a translated Qt must not rename them.
    void errorBoxButtonsReadAsItsTextNamesThem() {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QStringList buttons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            // Return presses the default button, so this also shows that OK remained the default
            // with the translation installed.
            QTest::keyClick(box, Qt::Key_Return);  // OK
        });
        WriteText(QStringLiteral("data.txt"), "x\n");
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        buttons.sort();
        // Sorted, the captions compare the same on platforms that place Cancel before OK.
        QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
        QCOMPARE(terminations, 0);
    }

    void errorBoxCancelEndsTheProgram() {
        WriteText(QStringLiteral("data.txt"), "x\n");
        SetName(QStringLiteral("data"));
        // The prepared Cancel takes the place of the box, and the terminator set in init turns the
        // end of the program into a count.
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Cancel);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QCOMPARE(terminations, 1);
        QCOMPARE(ErrorBox::Text(QStringLiteral("Disk Full")),
                 QStringLiteral("Disk Full.\n\nPress Ok to ignore and risk data corruption.\nPress "
                                "Cancel to kill the program."));
        QCOMPARE(ErrorBox::Text(QStringLiteral("Ends.")).left(6), QStringLiteral("Ends.\n"));
    }

    void textSettingsComeFromTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("leadingZero");
        // The four locales differ in one respect or another: the decimal sign, the sign between
        // hours and minutes, and whether an hour below ten gets a zero in front.
        QTest::newRow("ru_RU") << "ru_RU"
                               << ","
                               << ":" << true;
        QTest::newRow("en_US") << "en_US"
                               << "."
                               << ":" << false;
        QTest::newRow("de_DE") << "de_DE"
                               << ","
                               << ":" << true;
        // The one row with a point in the time, so a colon fixed in the code would fail here.
        QTest::newRow("fi_FI") << "fi_FI"
                               << ","
                               << "." << false;
    }
    void textSettingsComeFromTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, decimal);
        QFETCH(QString, time);
        QFETCH(bool, leadingZero);
        // The settings are derived from a locale passed in, so the machine's own locale has no
        // influence on the outcome.
        const TextSettings s = TextSettingsOf(QLocale(locale));
        QCOMPARE(QString::fromStdString(s.decimalSeparator), decimal);
        QCOMPARE(QString::fromStdString(s.timeSeparator), time);
        QCOMPARE(s.leadingZeroHours, leadingZero);
    }
};

// Supplies main() with a QApplication, which must exist before any widget is made, and runs the
// class. The moc file is included because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(GuiTest)
#include "gui_test.moc"
