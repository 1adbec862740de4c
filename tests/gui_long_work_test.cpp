// Long work: the progress window, a stop from it, from a signal or from closing the window at
// every moment, and input while work runs.

#include "tests/support/window_test.h"

class LongWorkTest : public WindowTest {
    Q_OBJECT

  private slots:
    // «Прервать» while the groupings of 14 masses of 0 kg into three piles are written (797 162
    // of them): the file ends with its stop line.
    void pileListingStopsOnCancel() {
        WriteZeros(14);
        SetName(QStringLiteral("data"));
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        LongWork::SetProgressShownHook([&](ProgressWindow* window) {
            auto* timer = new QTimer(window);
            connect(timer, &QTimer::timeout, window, [window, timer] {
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
        const qsizetype blocks = file.count("Решение  ");
        QVERIFY(blocks > 0 && blocks < 797162);
        const QString closing = QString::fromUtf8(file.trimmed().split('\n').last());
        QCOMPARE(closing, QStringLiteral("Поиск прерван: записано %1 %2 из 797\u00A0162")
                              .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                                   QString::fromStdString(SolutionsWord(uint64_t(blocks)))));
        QVERIFY(!file.contains("Итог всех решений:"));
        QCOMPARE(Memo("Memo3")->document()->toRawText(), closing);
    }

    // 21 masses of 0 kg: two million blocks, seconds of writing.
    void longSearchShowsProgressAndStopsOnCancel() {
        WriteZeros(21);
        SetName(QStringLiteral("data"));
        QString shownText, textAtStop;
        bool listingVisible = false, waitCursor = false;
        LongWork::SetProgressShownHook([&](ProgressWindow* window) {
            listingVisible = Memo("Memo1")->toPlainText().startsWith(QStringLiteral("n = 21"));
            waitCursor = form->cursor().shape() == Qt::WaitCursor;
            // Cancel once the writing is under way.
            auto* timer = new QTimer(window);
            connect(timer, &QTimer::timeout, window, [&, window, timer] {
                window->Refresh();
                shownText = window->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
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
        QVERIFY2(shownText.endsWith(QStringLiteral(" из 2\u00A0097\u00A0151")),
                 qPrintable(shownText));
        QCOMPARE(textAtStop, QStringLiteral("Остановка…"));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);

        const QByteArray file = ReadText(QStringLiteral("outbinpalldata.txt"));
        const QList<QByteArray> lines = file.trimmed().split('\n');
        const qsizetype blocks = file.count("Решение  ");
        QVERIFY(blocks > 0 && blocks < 2097151);
        const QString closing = QString::fromUtf8(lines.last());
        QCOMPARE(closing, QStringLiteral("Поиск прерван: записано %1 %2 из 2\u00A0097\u00A0151")
                              .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                                   QString::fromStdString(SolutionsWord(uint64_t(blocks)))));
        QVERIFY(!file.contains("Все решения задачи:"));
        QVERIFY(!file.contains("время выполнения"));
        // The raw text keeps the no-break spaces that toPlainText() would turn into spaces.
        QCOMPARE(Memo("Memo3")->document()->toRawText(), closing);
        QVERIFY(Button("Button4")->isVisible());
        QCOMPARE(Button("Button4")->text(),
                 QStringLiteral("Записано  %1  %2")
                     .arg(QString::fromStdString(GroupedCount(uint64_t(blocks))),
                          QString::fromStdString(SolutionsWord(uint64_t(blocks)))));

        // The window takes the next command at once.
        LongWork::SetProgressShownHook(nullptr);
        WriteText(QStringLiteral("data.txt"), "2\n1\n1\n");
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpdata.txt")));
    }

    void quickCommandsShowNoProgressAndKeepTheirFiles() {
        bool shown = false;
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
        QWidget window;
        CloseOnTerminationSignals(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(::raise(SIGTERM) == 0);
        QTRY_VERIFY(!window.isVisible());
#else
        QSKIP("no such signals on Windows");
#endif
    }

    void closingDuringWorkStopsItThenCloses_data() {
        QTest::addColumn<QString>("moment");
        QTest::newRow("before the progress window") << "at once";
        QTest::newRow("with the progress window up") << "progress";
        QTest::newRow("while the work's question is open") << "question";
    }

    void closingDuringWorkStopsItThenCloses() {
        QFETCH(QString, moment);
        StoppableWork work;
        bool endedTheProgram = false;
        LongWork::SetTerminator([&] { endedTheProgram = true; });
        QString shownAtClose;
        bool visibleAtClose = false;
        const auto close = [&] {
            form->close();
            visibleAtClose = form->isVisible();
            if (auto* progress = Shown<ProgressWindow>())
                shownAtClose = progress->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
        };
        if (moment == QStringLiteral("at once"))
            QTimer::singleShot(0, this, close);
        else if (moment == QStringLiteral("progress"))
            LongWork::SetProgressShownHook([&](ProgressWindow*) { close(); });
        else {
            work.question = QStringLiteral("Записать?");
            WhenShown<QMessageBox>([&](QMessageBox*) { close(); });
        }
        const LongWork::Outcome outcome =
            LongWork::Run(form.get(), *form, QString(), std::ref(work));
        QCOMPARE(outcome, LongWork::Outcome::Stopped);
        QVERIFY(work.sawStop);
        QVERIFY(visibleAtClose);  // not hidden while the work went on
        QCOMPARE(shownAtClose, QStringLiteral("Остановка…"));
        if (!work.question.isEmpty()) {
            QVERIFY(work.asked);
            QVERIFY(!work.answer);  // the close answered no and closed the box
            QVERIFY(Shown<QMessageBox>() == nullptr);
        }
        QVERIFY(Shown<ProgressWindow>() == nullptr);
        QTRY_VERIFY(!form->isVisible());  // the window goes after the command has returned
        QVERIFY(!endedTheProgram);
    }

    // A stopped run asks nothing more: a question the work still puts gets no box and a no.
    void aStoppedRunAsksNoQuestion() {
        std::atomic<bool> answer{true};
        BoxWatcher boxes;
        LongWork::SetProgressShownHook([](ProgressWindow* window) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("ProgressCancel")),
                              Qt::LeftButton);
        });
        const LongWork::Outcome outcome =
            LongWork::Run(form.get(), *form, QString(), [&](Panes& panes, WorkControl& control) {
                while (!control.Stopped())
                    QThread::msleep(1);
                answer = panes.Ask("Записать все решения?");
            });
        QCOMPARE(outcome, LongWork::Outcome::Stopped);
        QVERIFY(!answer);
        QCOMPARE(boxes.shown, 0);
    }

    // Work that has not ended half a second after the close ends with the program.
    void workThatOutlastsTheCloseEndsWithTheProgram() {
        std::atomic<bool> ended{false};
        LongWork::SetTerminator([&] { ended = true; });
        QTimer::singleShot(0, this, [&] { form->close(); });
        LongWork::Run(form.get(), *form, QString(), [&](Panes&, WorkControl&) {
            while (!ended)  // deaf to the stop
                QThread::msleep(1);
        });
        QVERIFY(ended);
    }

    // The same close through the commands: what is on disk afterwards.
    void closingDuringACommandKeepsTheFilesTrue_data() {
        QTest::addColumn<int>("zeros");
        QTest::addColumn<QByteArray>("fileAfter");
        // 21 masses: closed while the blocks are written; 22: closed at the huge-file question.
        QTest::newRow("while writing") << 21 << QByteArray("stop line");
        QTest::newRow("at the question") << 22 << QByteArray("an earlier result\n");
    }

    void closingDuringACommandKeepsTheFilesTrue() {
        QFETCH(int, zeros);
        QFETCH(QByteArray, fileAfter);
        SetDiskSpaceSource([](const std::string&) { return uint64_t{1} << 40; });
        WriteZeros(zeros);
        WriteText(QStringLiteral("outbinpalldata.txt"), "an earlier result\n");
        SetName(QStringLiteral("data"));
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
        QTRY_VERIFY(!form->isVisible());
        const QByteArray file = ReadText(QStringLiteral("outbinpalldata.txt"));
        if (fileAfter == "stop line")
            QVERIFY(file.trimmed().split('\n').last().startsWith("Поиск прерван: записано "));
        else
            QCOMPARE(file, fileAfter);
        SetDiskSpaceSource(nullptr);
    }

    // Nothing the user does to the main window reaches it while work runs: keys, clicks, an
    // input method's commit, a drop.
    void inputDuringWorkChangesNothing() {
        SetName(QStringLiteral("data"));
        Edit1()->setFocus();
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
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(window, key);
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
};

const QMetaObject& LongWorkTestMeta() {
    return LongWorkTest::staticMetaObject;
}

int RunLongWorkTests(int argc, char** argv) {
    LongWorkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_long_work_test.moc"
