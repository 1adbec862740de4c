// The window's questions and boxes: Enter's question and what its answers start, the real
// question and error boxes answered by key, and the error box's buttons.

#include "tests/support/window_test.h"

// Qt Test runs each private slot as a test; a slot ending in _data builds the table for the slot
// of the same name, which then runs once per row. QFETCH finds a column by its name and type, so
// the two must agree exactly in both slots.
class QuestionsTest : public WindowTest {
    Q_OBJECT

  private slots:
    void enterAsksAndTheAnswerChoosesTheCommand_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("resultFile");
        QTest::newRow("yes: one solution") << true << "outbinpdata.txt";
        QTest::newRow("no: all solutions") << false << "outbinpalldata.txt";
    }

    void enterAsksAndTheAnswerChoosesTheCommand() {
        QFETCH(bool, yes);
        QFETCH(QString, resultFile);
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        // Prepared before the key, because the key click does not return until the command is
        // over; without an answer in place a real modal box would open and hold the test there.
        QuestionBox::SetNextAnswer(yes);
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QVERIFY(QFile::exists(resultFile));
        // Button4 belongs to a listing of all solutions, so it must show after a no and stay
        // hidden after a yes.
        QCOMPARE(Button("Button4")->isVisible(), !yes);
        QCOMPARE(Edit1()->text(), QStringLiteral("data"));
    }

    void enterOnAnUnusableFileAsksNothing() {
        SetName(QStringLiteral("nofile"));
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
        // With the first search's file gone, a file found after the question could come only from
        // a new search.
        QVERIFY(QFile::remove(QStringLiteral("outbinpalldata.txt")));
        const QString memo2 = Memo("Memo2")->toPlainText();
        const QString memo3 = Memo("Memo3")->toPlainText();
        QVERIFY(Button("Button4")->isVisible());
        bool asked = false;
        // Armed before the key, since the box blocks the key click. The lambda may refer to the
        // locals here because it runs while this slot is still waiting inside that click.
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
        QVERIFY(Button("Button4")->isVisible());
    }

    // The real question box, answered from the keyboard as a user would.
    void realQuestionBoxAnswersByKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Enter takes the default, Yes") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape answers No") << int(Qt::Key_Escape) << false;
    }

    void realQuestionBoxAnswersByKey() {
        QFETCH(int, key);
        QFETCH(bool, yes);
        QString title, text, icon;
        // The zero timer fires inside the box's own event loop, once Ask has opened it. QVERIFY in
        // the lambda leaves only the lambda, so the values read from the box are compared after
        // Ask returns.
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
        // The mass on the second line has a decimal comma, which the weights file does not accept,
        // so the search ends in the error box.
        WriteText(QStringLiteral("data.txt"), "2\n12,5\n3\n");
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(text,
                 QStringLiteral("Invalid input.\n\nPress Ok to ignore and risk data corruption.\n"
                                "Press Cancel to kill the program."));
        QCOMPARE(terminations, 0);
        // The window still works: a good file now gives a result.
        WriteText(QStringLiteral("data.txt"), "2\n1\n1\n");
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpdata.txt")));
    }

    // The error box's text names its buttons in English; a translated Qt must not rename them.
    void errorBoxButtonsReadAsItsTextNamesThem() {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QStringList buttons;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            // Qt marks a button's shortcut letter with an ampersand inside the text; it is removed
            // so that the visible words alone are compared.
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_Return);  // OK
        });
        WriteText(QStringLiteral("data.txt"), "x\n");
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        // English returns before the checks: a failing check leaves the slot at once, and later
        // tests would then meet Russian buttons.
        InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        // The order of a box's buttons depends on the platform's style, so the captions are sorted
        // before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
        QCOMPARE(terminations, 0);
    }

    void errorBoxCancelEndsTheProgram() {
        WriteText(QStringLiteral("data.txt"), "x\n");
        SetName(QStringLiteral("data"));
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Cancel);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // Cancel reaches the terminator, which counts here instead of ending the test process.
        QCOMPARE(terminations, 1);
        QCOMPARE(ErrorBox::Text(QStringLiteral("Disk Full")),
                 QStringLiteral("Disk Full.\n\nPress Ok to ignore and risk data corruption.\nPress "
                                "Cancel to kill the program."));
        // A message that already ends in a full stop gets no second one: the first six characters
        // are the five of the message and then the line break.
        QCOMPARE(ErrorBox::Text(QStringLiteral("Ends.")).left(6), QStringLiteral("Ends.\n"));
    }
};

// The class is defined in this source file alone, so other code gets at its list of test slots
// through this function.
const QMetaObject& QuestionsTestMeta() {
    return QuestionsTest::staticMetaObject;
}

// The result is that of qExec, zero when no test failed, so a caller can add up the results of
// several test classes.
int RunQuestionsTests(int argc, char** argv) {
    QuestionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_questions_test.moc"
