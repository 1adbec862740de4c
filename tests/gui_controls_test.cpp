// The window's controls: their places, texts and tab order, the name box's key filter, the
// piles box, the texts of Qt's own and of the locale, the README's links.

#include "tests/support/window_test.h"

// Drives the main window through Qt Test and compares what it shows with fixed expected values:
// geometry, captions, focus order, filtered typing, statuses and locale-dependent texts. The tests
// reach the window through the inherited form pointer and find controls by object name, so
// renaming a control breaks lookups here. Table-driven tests come in pairs: a slot ending in _data
// fills rows, and the slot of the same name runs once per row. Behaviour is exercised either
// through real key, mouse and input-method events or by calling the form's own methods, and then
// read back from the widgets. Class-private slots are found by name at run time, which is why the
// class needs its meta-object.
class ControlsTest : public WindowTest {
    Q_OBJECT

  private slots:
    void windowProperties() {
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        // The comparison is exact, so the trailing space of the title counts.
        QCOMPARE(
            form->windowTitle(),
            QStringLiteral("Деление массы грузов на две части с минимальной разнице в весе. "));
        // The fixed control rectangles have to fit this size: Memo1 and Memo2 both end at y = 688
        // (56 + 632 and 54 + 634), which leaves 9 pixels below them.
        QCOMPARE(form->size(), QSize(966, 697));
        QCOMPARE(form->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(form->font().pixelSize(), 16);
        // Without a layout manager the controls keep the absolute rectangles listed in
        // initialControls_data. Adding a layout would let Qt move them on every resize.
        QCOMPARE(form->layout(), nullptr);
        const QList<QSize> sizes = MainIcon().availableSizes();
        for (int size : {256, 128, 64, 48, 32, 16})
            QVERIFY(sizes.contains(QSize(size, size)));
        // MainIcon() being complete does not prove that the window uses an icon, so the window's
        // own one is checked separately.
        QVERIFY(!form->windowIcon().isNull());
    }

    // The column names and types must agree with the QFETCH lines of initialControls, and each row
    // must stream its values in the order in which the columns are added.
    void initialControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("visible");
        // The control's name serves twice: as the row's label in the test log and as the object
        // name to look up.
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
        // An empty text on a button is compared literally: Button3 and Button4 start hidden and
        // without a caption.
        row("Button3", "QPushButton", {32, 54, 376, 33}, QString(), 16, false);
        row("Memo1", "QPlainTextEdit", {464, 56, 160, 632}, QString(), 16, true);
        row("Memo2", "QPlainTextEdit", {640, 54, 288, 634}, QString(), 16, true);
        row("Memo3", "QPlainTextEdit", {32, 440, 400, 176}, QString(), 16, true);
        row("Button4", "QPushButton", {680, 8, 248, 40}, QString(), 16, false);
        row("CheckBox1", "QCheckBox", {32, 400, 382, 27},
            QStringLiteral("Использовать быстрый алгоритм поиска "), 21, true);
        row("Memo4", "QPlainTextEdit", {32, 96, 400, 232}, QString(), 16, true);
        row("Label1", "QLabel", {8, 12, 142, 20}, QStringLiteral("Введите имя файла:  "), 16, true);
        // Label2 is the status label. With no text it is 1 pixel wide, and it grows to the right
        // as a status is set.
        row("Label2", "QLabel", {383, 12, 1, 20}, QString(), 16, true);
        row("Label3", "QLabel", {312, 8, 33, 28}, QStringLiteral(".txt"), 24, true);
        // For labels other than Label2 an empty expected text means "some text, not pinned here":
        // Label4 and Label5 only have to be non-empty.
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
        QWidget* widget = form->findChild<QWidget*>(name);
        // A failed QVERIFY returns from the slot, so the pointer is not dereferenced below when
        // the control is missing.
        QVERIFY(widget != nullptr);
        // className() gives the most derived class that declares Q_OBJECT, so replacing a control
        // with such a subclass changes the name and fails the row.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        // isVisible() is true only if the parents are shown as well, so the window must already be
        // on screen when this runs.
        QCOMPARE(widget->isVisible(), visible);
        // The casts pick the checks that fit the kind of control. QPushButton and QCheckBox share
        // the QAbstractButton branch.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->verticalScrollBarPolicy(), name == QStringLiteral("Memo2")
                                                          ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
            // Memo4 holds the task statement, whose row has an empty text;
            // checkBoxAndTaskStatement examines its contents instead.
            if (name != QStringLiteral("Memo4"))
                QCOMPARE(memo->toPlainText(), text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(!edit->isReadOnly());
            // alignment() also carries the vertical flags, so they are masked off before the
            // horizontal part is compared.
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // An empty status is a real expectation for Label2, so its empty text is compared
            // rather than read as "not pinned".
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
        // The text ends with a line break, so splitting gives 11 lines of text and an empty
        // twelfth, checked below as index 11.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.first(),
                 QStringLiteral("Имеется набор грузов в количестве от 25 до 30 штук "));
        QCOMPARE(lines.at(8),
                 QStringLiteral("первая строка - число, содержащее количество грузов, "));
        QCOMPARE(lines.at(10), QStringLiteral("порядковых номеров. "));
        QCOMPARE(lines.at(11), QString());
        // Each of the 11 lines must end with exactly one space: the first condition demands one,
        // the second rules out two.
        for (int i = 0; i < 11; ++i)
            QVERIFY(lines.at(i).endsWith(QLatin1Char(' ')) &&
                    !lines.at(i).endsWith(QStringLiteral("  ")));
    }

    // Starts at Edit1 and follows the focus chain for nine steps. A further focusable direct child
    // between two listed controls fails the test; what comes after Memo4 is not examined.
    void tabOrder() {
        const char* order[] = {"Edit1", "Button1", "Button2", "Button3",   "Memo1",
                               "Memo2", "Memo3",   "Button4", "CheckBox1", "Memo4"};
        QWidget* widget = Edit1();
        for (size_t i = 1; i < std::size(order); ++i) {
            widget = widget->nextInFocusChain();
            // The chain also runs through widgets that take no focus, such as labels, and through
            // inner parts of compound controls, whose parent is not the form. Both are skipped.
            // Hidden buttons stay in the chain, so Button3 and Button4 are still met.
            while (widget->focusPolicy() == Qt::NoFocus || widget->parentWidget() != form.get())
                widget = widget->nextInFocusChain();
            QCOMPARE(widget->objectName(), QString::fromLatin1(order[i]));
        }
    }

    void controlsStayWhenResizedOrWhenLabel2Grows() {
        // Geometries are remembered by object name, so the window's direct children need distinct
        // names for the later comparison to pair them correctly.
        QHash<QString, QRect> before;
        for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            before[w->objectName()] = w->geometry();
        form->SetStatus("Нет файла с именем очень-длинное-имя-файла-которое-тянется-вправо.txt");
        // The new size is smaller than the area the controls cover, so any code that reacted to
        // resizing by fitting them in would show up as a changed rectangle.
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
        // Unchecking the box selects the combination order, the one whose cost makes the program
        // refuse this load.
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // toRawText keeps non-breaking spaces, which toPlainText turns into ordinary ones, so the
        // label's text can be compared with it character for character.
        const QString full = Memo("Memo3")->document()->toRawText();
        QVERIFY2(
            full.startsWith(QStringLiteral("Перебор сочетаний для этого файла требует около ")),
            qPrintable(full));
        QVERIFY(full.contains(QStringLiteral("Ничего не записано")));
        QString shown = Label("Label2")->text();
        // QRect::right() is the last pixel inside the rectangle, x + width - 1. With the label at
        // 383 in a window 966 wide, it may be at most 583 pixels wide.
        QVERIFY2(Label("Label2")->geometry().right() < form->width(), qPrintable(shown));
        // The ellipsis is a single character, so chopping one leaves the part that was taken from
        // the full message.
        if (shown.endsWith(QStringLiteral("…")))
            shown.chop(1);
        // Every string starts with an empty one, so without this check the prefix test below would
        // pass for a blank label.
        QVERIFY(!shown.isEmpty());
        QVERIFY2(full.startsWith(shown), qPrintable(shown));
        QVERIFY(Memo("Memo3")->lineWrapMode() == QPlainTextEdit::WidgetWidth);

        SetName(QStringLiteral("abcdefghij"));  // the longest name that can be typed
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Label("Label2")->text(), QStringLiteral("Нет файла с именем abcdefghij.txt"));
        QCOMPARE(Label("Label2")->pos(), QPoint(383, 12));
        // A status that fits its label is not repeated in Memo3, and the long message from the
        // previous click must be gone.
        QVERIFY(Memo("Memo3")->toPlainText().isEmpty());
    }

    void clearResultsEmptiesExactlyTheResults() {
        form->AddLine(Panes::Pane::Memo1, "a");
        form->AddLine(Panes::Pane::Memo2, "b");
        form->AddLine(Panes::Pane::Memo3, "c");
        form->SetStatus("status");
        form->ShowOffer("offer");
        form->ShowAllSolutions("all");
        // The box starts checked, so it is unchecked here to show that ClearResults does not reset
        // it to its initial state.
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        form->ClearResults();
        QVERIFY(Memo("Memo1")->toPlainText().isEmpty());
        QVERIFY(Memo("Memo2")->toPlainText().isEmpty());
        QVERIFY(Memo("Memo3")->toPlainText().isEmpty());
        QVERIFY(Label("Label2")->text().isEmpty());
        QVERIFY(!Button("Button3")->isVisible());
        QVERIFY(!Button("Button4")->isVisible());
        QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
        // Memo4 is not a result: the task statement keeps its 12 lines.
        QCOMPARE(Memo("Memo4")->toPlainText().split(QLatin1Char('\n')).size(), 12);
    }

    // Each row gives the name before the key, the character typed, the name expected afterwards
    // and the modifiers as an int, which keyFilter turns back into flags. A refused key is a row
    // whose "after" equals "before".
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
        // This row and the next fix the limit on both sides: a nine-character name accepts one
        // more, a ten-character name does not.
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
        // Being a letter is not enough: only unaccented Latin letters pass, so a test such as
        // QChar::isLetter would be too wide.
        QTest::newRow("latin-1 letter") << "ab"
                                        << "é"
                                        << "ab" << 0;
        QTest::newRow("slash") << "ab"
                               << "/"
                               << "ab" << 0;
        // The character a key would type decides, whatever the modifiers.
        const int alt = Qt::AltModifier, meta = Qt::MetaModifier;
        // Windows reports AltGr as Ctrl and Alt together, so a filter that let every Ctrl
        // combination through as a shortcut would also let AltGr characters in.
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
        // The counterpart of the refusals above: with Alt held, an allowed letter is still
        // inserted while there is room.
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
        // Puts the cursor after the last character without selecting anything, so that the typed
        // character is appended and replaces nothing.
        Edit1()->end(false);
        // The key code is Key_unknown, so the filter has nothing but the character and the
        // modifiers to decide by.
        TypeCharacter(typed, Qt::Key_unknown, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Edit1()->text(), after);
    }

    // Text from an input method arrives as one commit and not as key presses, so it needs its own
    // check beside keyFilter.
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
        // A commit is taken or refused as a whole: 9 + 2 characters would make 11, so not even the
        // "j" that would still fit is inserted.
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
        QInputMethodEvent event;
        event.setCommitString(commit);
        // sendEvent delivers the event before it returns, so the text can be compared at once and
        // the event can live on the stack.
        QApplication::sendEvent(Edit1(), &event);
        QCOMPARE(Edit1()->text(), after);
    }

    // Ctrl with a letter is a command and must reach the line edit instead of being judged as a
    // typed character.
    void shortcutsAndPastingStillWork() {
        SetName(QStringLiteral("abc"));
        Edit1()->setFocus();
        QTest::keyClick(Edit1(), Qt::Key_A, Qt::ControlModifier);  // select all
        QTest::keyClick(Edit1(), Qt::Key_C, Qt::ControlModifier);  // copy
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QTest::keyClick(Edit1(), Qt::Key_Z, Qt::ControlModifier);  // undo the setText
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted name with spaces.and.more"));
        Edit1()->clear();
        QTest::keyClick(Edit1(), Qt::Key_V, Qt::ControlModifier);  // pasting is not filtered
        // The pasted name has spaces and points and is 32 characters long, so it breaks both of
        // the rules that typing must obey.
        QCOMPARE(Edit1()->text(), QStringLiteral("pasted name with spaces.and.more"));
        Edit1()->end(false);
        QTest::keyClick(Edit1(), Qt::Key_Backspace, Qt::ControlModifier);  // a word back
        // The word step stops at the point, so only "more" is removed.
        QCOMPARE(Edit1()->text(), QStringLiteral("pasted name with spaces.and."));
    }

    void keyFilterEdgeCases() {
        SetName(QStringLiteral("abcdefghij"));
        // The limit counts the whole text even though typing over a selection would replace it:
        // ten selected characters still refuse the "k".
        Edit1()->selectAll();
        TypeCharacter(QStringLiteral("k"));  // a selection does not make room
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghij"));
        Edit1()->end(false);
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        // Deleting brings the name down to nine characters, which is what lets the "z" below in.
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghi"));
        TypeCharacter(QStringLiteral("z"));
        QCOMPARE(Edit1()->text(), QStringLiteral("abcdefghiz"));
        QTest::keyClick(Edit1(), Qt::Key_Home);
        QTest::keyClick(Edit1(), Qt::Key_Delete);  // keys without a character pass
        QCOMPARE(Edit1()->text(), QStringLiteral("bcdefghiz"));
    }

    void anyEditOfTheNameClearsTheResults() {
        form->ShowAllSolutions("Все  2  решения");
        form->AddLine(Panes::Pane::Memo2, "line");
        TypeCharacter(QStringLiteral("a"));
        QVERIFY(!Button("Button4")->isVisible());
        QVERIFY(Memo("Memo2")->toPlainText().isEmpty());
        form->ShowOffer("offer");
        // Removes the "a" typed above, so the text really changes; in an empty box Backspace would
        // edit nothing.
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        QVERIFY(!Button("Button3")->isVisible());
        form->AddLine(Panes::Pane::Memo1, "x");
        Find<QCheckBox>("CheckBox1")->click();  // the box changes nothing on screen
        QCOMPARE(Memo("Memo1")->toPlainText(), QStringLiteral("x"));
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
        // Child geometry is relative to the form, so the window's rectangle starts at the origin
        // and not at its place on the screen.
        const QRect window(QPoint(0, 0), form->size());
        for (QWidget* added :
             {static_cast<QWidget*>(piles), static_cast<QWidget*>(Label("Label6"))}) {
            QVERIFY(window.contains(added->geometry()));
            // Only the widget itself and Label2, whose width follows its text, are left out. The
            // spin box and its label are therefore also checked against each other.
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
        // Unchecked is not the initial state, so a box that was reset while disabled would be
        // noticed when two piles are chosen again.
        box->setChecked(false);
        form->AddLine(Panes::Pane::Memo2, "line");
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        QVERIFY(!box->isEnabled());
        QVERIFY(!box->isChecked());
        Find<QSpinBox>("SpinEdit1")->setValue(6);
        QVERIFY(!box->isEnabled());
        Find<QSpinBox>("SpinEdit1")->setValue(2);
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("line"));
    }

    void qtTextsAreRussianUnderARussianLocale() {
        QVERIFY(InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
        QStringList captions;
        // Queued before the question is asked because Ask blocks until the box is closed. The
        // lambda runs inside the box's own event loop, reads the captions and closes the box with
        // Escape, so Ask can return.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            // The ampersand marks a button's shortcut letter and is not part of the visible
            // caption.
            for (QAbstractButton* button : box->buttons())
                captions << button->text().remove(QLatin1Char('&'));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QuestionBox::Ask(form.get(), QStringLiteral("Найти только одно решение?"));
        // English is put back before the comparison, because a failed QCOMPARE returns at once and
        // would leave the Russian texts installed for the tests that follow.
        InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        // The order of a message box's buttons depends on the platform, so the captions are sorted
        // before they are compared.
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
    }

    void textSettingsComeFromTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("leadingZero");
        QTest::newRow("ru_RU") << "ru_RU"
                               << ","
                               << ":" << true;
        QTest::newRow("en_US") << "en_US"
                               << "."
                               << ":" << false;
        QTest::newRow("de_DE") << "de_DE"
                               << ","
                               << ":" << true;
        // Finnish shares the decimal comma with German but differs in the time separator and the
        // leading zero, so none of the three settings can be derived from another.
        QTest::newRow("fi_FI") << "fi_FI"
                               << ","
                               << "." << false;
    }

    void textSettingsComeFromTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, decimal);
        QFETCH(QString, time);
        QFETCH(bool, leadingZero);
        const TextSettings s = TextSettingsOf(QLocale(locale));
        QCOMPARE(QString::fromStdString(s.decimalSeparator), decimal);
        QCOMPARE(QString::fromStdString(s.timeSeparator), time);
        QCOMPARE(s.leadingZeroHours, leadingZero);
    }

    void readmeLinksOpenAFileOnAnyMachine() {
        const QUrl url = ReadmeUrl(QStringLiteral("weights-file-format"), false);
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.fragment(), QStringLiteral("weights-file-format"));
        QVERIFY(ReadText(url.toLocalFile()).startsWith("# cargosplit"));
        // A path into the source directory would exist only on the machine that built the program,
        // so the opened file must lie elsewhere.
        QVERIFY(!url.toLocalFile().startsWith(QStringLiteral(CARGOSPLIT_TEST_SOURCE_DIR)));
        // A Russian reader gets the Russian README, at the section of the same name.
        const QUrl russian = ReadmeUrl(QStringLiteral("weights-file-format"), true);
        // The caller passes the English section name in both cases. The Russian fragment is the
        // heading "Формат файла грузов" in lower case with hyphens for spaces, and the check below
        // makes sure that this heading exists.
        QCOMPARE(russian.fragment(), QStringLiteral("формат-файла-грузов"));
        const QByteArray text = ReadText(russian.toLocalFile());
        QVERIFY(text.contains("\n## Формат файла грузов\n"));
        QVERIFY(text.contains("Небольшая программа"));
    }

    // With no program to show the README, the window says where it is instead of doing nothing.
    void aLinkWithNoViewerSaysWhereTheDescriptionIs() {
        UrlOpener::SetNextAnswer(false);
        auto* label = Label("Label5");
        // Emits the label's signal directly, which runs the same handler as a click without having
        // to find the link's position on screen.
        emit label->linkActivated(QStringLiteral("#weights-file-format"));
        QVERIFY(Label("Label2")->text().startsWith(
            QStringLiteral("Описание не открылось: нет программы для просмотра файлов .md")));
        QVERIFY(Memo("Memo3")->toPlainText().contains(UrlOpener::LastUrl().toLocalFile()));
        UrlOpener::SetNextAnswer(true);
        // A link without a section name must still lead to the local file.
        emit label->linkActivated(QStringLiteral("#"));
        QVERIFY(UrlOpener::LastUrl().isLocalFile());
    }
};

// The class is defined in this .cpp, so other code can reach its list of slots only through this
// function.
const QMetaObject& ControlsTestMeta() {
    return ControlsTest::staticMetaObject;
}

// qExec runs the test slots and returns the number of failures, so 0 means success.
int RunControlsTests(int argc, char** argv) {
    ControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_controls_test.moc"
