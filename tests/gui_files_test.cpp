// The commands and their files: each command's result file, files opened by path or with Ctrl+O,
// the loading sheet, the sample offer and its question, result files loaded into a pane,
// statuses that say where, and writes that fail.

#include "tests/support/window_test.h"

// Drives the real window by clicks and keys against files in the current folder, then compares the
// panes, the labels and the folder's contents with what a user should find. Qt Test runs the
// private slots, and a slot ending in _data supplies the rows for its namesake. A usual test
// writes a weights file, types its name without the ending, starts a search and reads the result
// back. Answers to modal boxes and choosers are queued before the action that opens them, because
// that action does not return until the box closes. Several tests count the files in the folder,
// so a row must start in an empty one.
class FilesTest : public WindowTest {
    Q_OBJECT

  private slots:
    // CheckBox1 picks the fast or the slow routine and the button picks one solution or all, which
    // gives four result names. Where only one solution is asked for, its lines go straight into
    // Memo2; for all solutions the pane only names the file.
    void findCommandsUseTheirFilesAndRoutines_data() {
        QTest::addColumn<bool>("fast");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("resultFile");
        QTest::addColumn<QString>("memo2First");
        // The masses 1, 2, 3, 4 total 10, so a pile of 5 is either 2 + 3 or 1 + 4. The fast
        // routine lists the first, beginning with p[2], and the slow one the second, beginning
        // with p[1]. The first line therefore tells which routine ran, not just which file name
        // was used.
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
        // The first line of a weights file is the number of items, followed by one mass per line:
        // four items here.
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(fast);
        QTest::mouseClick(Button(all ? "Button2" : "Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(resultFile));
        QCOMPARE(Memo("Memo2")->toPlainText().split(QLatin1Char('\n')).first(), memo2First);
        QCOMPARE(Memo("Memo1")->toPlainText().split(QLatin1Char('\n')).first(),
                 QStringLiteral("n = 4"));
        // Button4 is the offer to load a result file into the pane, so it must stay hidden when a
        // single solution is already shown there. Its caption counts the solutions: 1 + 4 and 2 +
        // 3 make two, since swapping the two piles is not a new division.
        QCOMPARE(Button("Button4")->isVisible(), all);
        if (all)
            QCOMPARE(Button("Button4")->text(), QStringLiteral("Все  2  решения"));
        QCOMPARE(QDir().entryList(QDir::Files).size(), 2);  // the weights file and one result
    }

    // With three piles the same two commands are also reached through the question that Enter
    // asks: yes stands for one solution and no for all. The Enter rows expect the same files and
    // first lines as the matching button rows.
    void pileCommandsWriteTheirFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("resultFile");
        QTest::addColumn<QString>("memo2First");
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
        // The masses 1 to 6 total 21, so three piles of 7 are possible in one way only: 1 + 6, 2 +
        // 5 and 3 + 4. Hence the heaviest pile of 7,000 and the count of one solution checked
        // below.
        WriteText(QStringLiteral("data.txt"), "6\n1\n2\n3\n4\n5\n6\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(false);  // not read for three piles
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        if (command.startsWith(QStringLiteral("Button"))) {
            QTest::mouseClick(Button(command.toLatin1().constData()), Qt::LeftButton);
        } else {
            // The answer has to be queued before the key press, which opens the question and waits
            // for it to be answered.
            QuestionBox::SetNextAnswer(command == QStringLiteral("yes"));
            QTest::keyClick(Edit1(), Qt::Key_Return);
        }
        // The expected file name decides which checks apply: outk3alldata.txt contains "all",
        // outk3onedata.txt does not.
        const bool all = resultFile.contains(QStringLiteral("all"));
        // entryList sorts by name, so the weights file comes first. Comparing the whole list also
        // shows that no second result file or leftover was written.
        QCOMPARE(QDir().entryList(QDir::Files),
                 (QStringList{QStringLiteral("data.txt"), resultFile}));
        QCOMPARE(Memo("Memo2")->toPlainText().split(QLatin1Char('\n')).first(), memo2First);
        QVERIFY(Memo("Memo3")->toPlainText().startsWith(
            QStringLiteral("самая тяжёлая куча =              7,000\n")));
        QCOMPARE(Button("Button4")->isVisible(), all);
        if (!all)
            return;
        QCOMPARE(Button("Button4")->text(), QStringLiteral("Все  1  решение"));
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        // The file ends with a newline that the pane does not show, so one is added before the
        // comparison. Both sides are compared as UTF-8 bytes, which covers the Russian lines too.
        QCOMPARE(Memo("Memo2")->toPlainText().toUtf8() + "\n", ReadText(resultFile));
    }

    // The refusal has to name the item, its mass and the fact that nothing was written. Item 2 is
    // -1.5 in the file, with a point, and -1,500 in the message, with a comma and three decimals.
    // Only the beginning of the label is compared, so text after it is left free.
    void negativeMassesIntoThreePilesAreRefusedInTheStatusLine() {
        WriteText(QStringLiteral("data.txt"), "3\n2\n-1.5\n1\n");
        SetName(QStringLiteral("data"));
        Find<QSpinBox>("SpinEdit1")->setValue(3);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Label("Label2")->text().startsWith(
            QStringLiteral("Масса груза 2 отрицательна (-1,500 кг)")));
        QVERIFY(Memo("Memo3")->toPlainText().contains(QStringLiteral("Ничего не записано")));
        QCOMPARE(QDir().entryList(QDir::Files), QStringList{QStringLiteral("data.txt")});
    }

    // Covers what a click on Button4 does: it loads the file of the last search and withdraws the
    // offer, or, if the file has gone, reports that and leaves the offer standing.
    void button4LoadsTheResultAndHidesItself() {
        WriteText(QStringLiteral("data.txt"), "4\n1\n2\n3\n4\n");
        SetName(QStringLiteral("data"));
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(Button("Button4")->isVisible());
        Find<QCheckBox>("CheckBox1")->setChecked(true);  // the name belongs to the search that ran
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        QVERIFY(!Button("Button4")->isVisible());
        // CheckBox1 now says fast, yet the slow search's file must be the one loaded. A name
        // worked out again from the check box at this moment would point to outbinpalldata.txt,
        // which has not been written yet.
        QCOMPARE(Memo("Memo2")->toPlainText().toUtf8() + "\n",
                 ReadText(QStringLiteral("outoldpalldata.txt")));
        QCOMPARE(Memo("Memo2")->document()->blockCount(), 16);

        // The file removed before the click: the error box, Button4 stays.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);  // the fast search this time
        // CheckBox1 has been on since the first half of the test, so the second search wrote the
        // fast routine's file, and that is the one to remove.
        QVERIFY(QFile::remove(QStringLiteral("outbinpalldata.txt")));
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("File not found"));
        QVERIFY(Button("Button4")->isVisible());
    }

    // The program started with a weights file or a list (the file manager's "Open with"), or
    // one chosen with Ctrl+O: a name the box could not take as typed opens as it stands.
    void aFileArgumentOpensTheWindowInItsFolder_data() {
        // The edit box takes the name without its ending, and Label3 shows the ending exactly as
        // the file has it, capitals included. A list keeps its ending inside the result name:
        // data.csv gives outbinpdata.csv.txt, while a data.txt would give outbinpdata.txt, so the
        // two do not overwrite each other's results.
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
        // Taken before the file is opened, because opening moves the current folder; afterwards
        // the relative name "loads" would point to a folder inside loads.
        const QString loads = QDir(QStringLiteral("loads")).absolutePath();
        const bool list = ending != QStringLiteral(".txt");
        // Semicolons separate the columns here, which leaves the comma free to be the decimal
        // sign: 2,5 is two and a half. The masses 2,5, 1 and 1,5 total 5, so the crate alone
        // balances the other two, and the pile listed below includes the third item.
        QByteArray rows("Груз;Масса\nЯщик;2,5\nМешок;1\nБочка;1,5\n");
        if (file.endsWith(QStringLiteral(".TSV")))
            rows.replace(';', '\t');
        WriteText(file, list ? rows : Sample().toLatin1());
        form->OpenWeightsFile(file);
        // Opening a file makes its folder the current one. The result name checked after the
        // search is relative, so it is found only if the search wrote beside the weights file.
        QCOMPARE(QDir::currentPath(), loads);
        QCOMPARE(Edit1()->text(), edit);
        QCOMPARE(Label("Label3")->text(), ending);
        QCOMPARE(Label("Label2")->text(), QString());
        // The search runs on that file, there.
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(QFile::exists(result));
        if (list)
            QVERIFY(Memo("Memo2")->toPlainText().contains(QStringLiteral("3. Бочка — 1,500 кг")));
        // Editing starts a name of the box's own, a weights file again.
        Edit1()->setFocus();
        // Moves the cursor to the end without selecting, so Backspace removes exactly one
        // character: data7 becomes data. A selection left over from focusing would be deleted
        // whole.
        Edit1()->end(false);
        QTest::keyClick(Edit1(), Qt::Key_Backspace);
        // After the edit the name no longer stands for the opened file. For data.csv the box then
        // holds "dat" and the search looks for dat.txt, not dat.csv, so the ending has to fall
        // back together with the name.
        QCOMPARE(Label("Label3")->text(), QStringLiteral(".txt"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Label("Label2")->text(),
                 QStringLiteral("Нет файла с именем ") + edit.chopped(1) + QStringLiteral(".txt"));
    }

    // After one best division the window offers its loading sheet: the picture of the piles,
    // and the sheet to print or to save as PDF.
    void theLoadingSheetOpensAfterAResultAndSavesAPdf() {
        // The masses 5, 3 and 2 split evenly into 5 and 3 + 2. Button5 is the offer of the sheet;
        // it is checked to be hidden after opening and to appear only once the search has given a
        // result.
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
        // An absolute path, because the sheet's label repeats the chosen path in full and is
        // compared with it below.
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("sheet.pdf"));
        // The chooser's answer is queued before the click, so no file dialog waits for a user.
        PdfChooser::SetNextChoice(pdf);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("savePdf")),
                          Qt::LeftButton);
        // A PDF file begins with the signature %PDF, so this tells a real document from an empty
        // or failed write.
        QVERIFY(ReadText(pdf).startsWith("%PDF"));
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("saved"))->text(),
                 QStringLiteral("Лист погрузки сохранён в файле ") + pdf);
        sheet->close();
        // Ctrl+P opens it too; a search that writes nothing takes the offer away.
        form->activateWindow();
        // The sheet was a window of its own, so the main window has to be active again before the
        // key is sent: Qt matches a window's shortcuts only while that window is active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(Edit1(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(form->findChild<SheetWindow*>(QStringLiteral("SheetWindow")) != nullptr);
        // There is no absent.txt, so this search has no result, and a sheet still on offer would
        // describe the previous load.
        SetName(QStringLiteral("absent"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(!Button("Button5")->isVisible());
        // Closing the question of Enter leaves the offer as it was.
        SetName(QStringLiteral("kept"));
        WriteText(QStringLiteral("kept.txt"), "2\n1\n1\n");
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Button("Button5")->isVisible());
        // Dismissing is a third outcome beside the two answers: no search starts, so the result of
        // the previous one, and its sheet, still hold.
        ChoiceBox::SetNextDismissed();
        QTest::keyClick(Edit1(), Qt::Key_Return);
        QVERIFY(Button("Button5")->isVisible());
    }

    // With masses below zero (tare) a pile's items outweigh its mass; no bar may leave the
    // picture for that.
    void thePictureOfThePilesStaysInsideItsArea() {
        // The integers are ten-thousandths of a kilogram: 9,500 кг is 95000. In pile 1 the first
        // item is 125000 and the tare -30000, which add up to 95000, so the item is larger than
        // the pile it belongs to.
        LoadingSheet sheet;
        sheet.piles = {{1,
                        "9,500 кг",
                        95000,
                        {{1, "Ящик", "12,500 кг", 125000}, {2, "Тара", "-3,000 кг", -30000}}},
                       {2,
                        "9,500 кг",
                        95000,
                        {{3, "Бочка", "7,500 кг", 75000}, {4, "Мешок", "2,000 кг", 20000}}}};
        // The image is 100 pixels wider than the area handed to DrawPiles, and that strip catches
        // any overrun. If a pile of 95000 filled the 400 pixels, an item of 125000 on the same
        // scale would reach about 526.
        QImage image(500, 80, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it must be filled before the strip can be
        // compared with white.
        image.fill(Qt::white);
        {
            // The inner scope destroys the painter, which ends the painting before the pixels are
            // read.
            QPainter painter(&image);
            DrawPiles(painter, sheet, QRectF(0, 0, 400, 80));
        }
        for (int x = 400; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgb());
    }

    // No load.xlsx is created here, so the refusal has to come from the name alone. A refused file
    // must also leave the name in the box untouched.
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
        // A list with commas between columns and a heading line, unlike the semicolon lists above.
        // The two masses of 4 balance each other.
        WriteText(QStringLiteral("sheets/list.csv"), "Name,Weight\nCrate,4\nDrum,4\n");
        FileChooser::SetNextChoice(
            QDir(QStringLiteral("sheets")).absoluteFilePath(QStringLiteral("list.csv")));
        form->activateWindow();
        // Ctrl+O, like Ctrl+P, needs the window to be active before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        Edit1()->setFocus();
        QTest::keyClick(Edit1(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Edit1()->text(), QStringLiteral("list"));
        QCOMPARE(Label("Label3")->text(), QStringLiteral(".csv"));
        FileChooser::SetNextChoice(QString());  // the dialog closed: nothing changes
        QTest::keyClick(Edit1(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Edit1()->text(), QStringLiteral("list"));
        // Searching after the cancelled dialog shows that the list chosen first is still the open
        // one, not only that its name is still in the box. The result name is outbinpall, then
        // list.csv, then .txt.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(QFile::exists(QStringLiteral("outbinpalllist.csv.txt")));
    }

    // A result file too long for the pane: the line after its beginning says whether it holds
    // every solution or was cut short by a stop.
    void loadingALongFileSaysWhetherItIsComplete_data() {
        // The two rows differ only in the last line of the file. A closing line with the running
        // time marks a complete result, while one saying that the search was stopped must change
        // the note, although neither line is among those shown.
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
        // A real search comes first because it is what brings up Button4. Its small result is then
        // overwritten with the long one, which works because the file is read at the click on
        // Button4, not at the search.
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        QVERIFY(Button("Button4")->isVisible());
        QByteArray file;
        // 200010 equal lines and the closing line make the 200011 named in the note, of which the
        // pane shows the first 200000.
        for (int i = 0; i < 200010; ++i)
            file += "p[1] = 1,000\n";
        WriteText(QStringLiteral("outbinpalldata.txt"), file + lastLine + "\n");
        QTest::mouseClick(Button("Button4"), Qt::LeftButton);
        // toPlainText would turn the no-break spaces inside 200 000 into ordinary ones, and the
        // comparison with the note would fail. toRawText keeps them, but separates lines with the
        // paragraph separator instead of a newline, hence the search for that character.
        const QString shown = Memo("Memo2")->document()->toRawText();
        QCOMPARE(shown.mid(shown.lastIndexOf(QChar(QChar::ParagraphSeparator)) + 1), note);
    }

    // A missing name leads to an offer in two steps: the search reports it and shows Button3, and
    // the click on Button3 writes a sample under that name. The caption says "Создать" here, while
    // a file that already has contents gets "Изменить".
    void missingFileGetsTheOfferAndTheOfferWritesASample() {
        SetName(QStringLiteral("abc"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Label("Label2")->text(), QStringLiteral("Нет файла с именем abc.txt"));
        QVERIFY(Button("Button3")->isVisible());
        QCOMPARE(Button("Button3")->text(), QStringLiteral("Создать файл с именем abc.txt"));
        QCOMPARE(ReadText(QStringLiteral("abc.txt")), QByteArray());
        QVERIFY(Label("Label2")->width() > 100);

        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        QVERIFY(!Button("Button3")->isVisible());
        QVERIFY(Label("Label2")->text().isEmpty());
        // One line "n = 30" and 30 masses make 31. The file likewise begins with its count, 30.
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
        // 100 is the most items the program accepts, so this is the longest listing it can show.
        // The masses run from 1.5 to 100.5.
        QByteArray masses = "100\n";
        for (int i = 1; i <= 100; ++i)
            masses += QByteArray::number(i) + ".5\n";
        WriteText(QStringLiteral("data.txt"), masses);
        SetName(QStringLiteral("data"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QPlainTextEdit* listing = Memo("Memo1");
        QCOMPARE(listing->document()->blockCount(), 101);
        QVERIFY(listing->verticalScrollBar()->maximum() > 0);  // more lines than room
        QCOMPARE(listing->verticalScrollBar()->value(), listing->verticalScrollBar()->minimum());
        // Asks which line is really drawn at the top left corner of the pane, so the check does
        // not rest on the scroll bar's value alone.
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
        // The count says 13 but only 12 masses follow. That shortfall is what makes the search
        // offer to change the file instead of giving a result.
        const QByteArray typed = "13\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n";
        WriteText(QStringLiteral("eshort.txt"), typed);
        SetName(QStringLiteral("eshort"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(Button("Button3")->text(), QStringLiteral("Изменить файл с именем eshort.txt"));
        QString asked;
        if (key == 0) {
            QuestionBox::SetNextAnswer(yes);
        } else {
            // The click below does not return while the question is open, so the key has to come
            // from a timer. It is set before the click and fires inside the box's own event loop.
            // The lambda may use the locals by reference because this function is still waiting in
            // the click at that time.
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
            // Compared byte for byte with what was typed: refusing must not rewrite the file, not
            // even with the same masses.
            QCOMPARE(ReadText(QStringLiteral("eshort.txt")), typed);
            QVERIFY(Button("Button3")->isVisible());  // the offer stands
        }
        // The wording is captured only in the rows that answer a real box; with the hook there is
        // no text to compare.
        if (key != 0)
            QCOMPARE(asked, QStringLiteral("В файле eshort.txt уже есть данные. Заменить их 30 "
                                           "случайными массами? Прежнее содержимое файла будет "
                                           "потеряно."));
    }

    // The boxes keep their own words; the status line says which file and which line.
    void theStatusLineSaysWhere_data() {
        // An empty box column means that no message is compared, and written says whether a result
        // file should exist after the search.
        QTest::addColumn<QByteArray>("weights");  // data.txt; empty: a folder of that name
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("written");
        QTest::newRow("a malformed mass") << QByteArray("3\n1\n\n2,5\n3\n") << "Invalid input"
                                          << "data.txt, строка 4: Invalid input — дробная "
                                             "часть отделяется точкой: 12.5, а не 12,5; "
                                             "таблицу с запятыми сохраните как CSV и откройте "
                                             "файл .csv"
                                          << false;
        QTest::newRow("a folder") << QByteArray() << "data.txt — не обычный файл"
                                  << "" << false;
        // A blank line in the place of a mass does not stop the search: the third item counts as 0
        // kg and the result is written, but the status has to mention it.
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
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        if (!box.isEmpty())
            QCOMPARE(ErrorBox::LastMessage(), box);
        // A status wider than the window is shown in full in Memo3 and begins in the label.
        const QString label = Label("Label2")->text();
        // A shortened label ends in an ellipsis. Without that character it must be a true
        // beginning of the status, and Memo3 must then hold the whole text.
        if (label != status) {
            QVERIFY(label.endsWith(QChar(0x2026)));
            QVERIFY(status.startsWith(label.chopped(1)));
            QVERIFY(Memo("Memo3")->toPlainText().contains(status));
        }
        QCOMPARE(QFile::exists(QStringLiteral("outbinpdata.txt")), written);
    }

    void failingResultFileKeepsThePaneLines() {
        WriteText(QStringLiteral("data.txt"), "3\n1\n2\n3\n");
        // A folder with the result's name cannot be opened for writing, which makes the save fail
        // after the search itself has succeeded.
        QVERIFY(QDir().mkdir(QStringLiteral("outbinpdata.txt")));  // a folder in the way
        SetName(QStringLiteral("data"));
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Access denied"));
        // The solution, 1 + 2 against 3, is still shown although it could not be saved. The
        // failure is told in the last line of Memo3, so it does not displace the result.
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("p[1] = 1,000\np[2] = 2,000"));
        QCOMPARE(Memo("Memo3")->document()->blockCount(), 6);
        QCOMPARE(Memo("Memo3")->toPlainText().split(QLatin1Char('\n')).last(),
                 QStringLiteral("результат не сохранён: Access denied"));
        QCOMPARE(ReadText(QStringLiteral("data.txt")), QByteArray("3\n1\n2\n3\n"));
        // Only data.txt and the folder may remain; a partly written file left behind would make
        // this three.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    }

    // A disk that fills up while all solutions are written, then while the sample offer writes
    // its file: each earlier file stays, nothing is left beside it, and the panes say so after
    // the error box.
    void failedWritesKeepTheEarlierFilesAndSaySo() {
        WriteZeros(10);
        WriteText(QStringLiteral("outbinpalldata.txt"), "an earlier result\n");
        SetName(QStringLiteral("data"));
        QuestionBox::SetNextAnswer(false);  // all solutions
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        // The failure is set just before the click and cleared right after it, so only this save
        // meets a full disk and the later steps write normally. It strikes partway through the
        // output, which is when an earlier file could be damaged.
        FailResultWritesAfter(20000, ENOSPC);
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        FailResultWritesAfter(0, 0);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Disk Full"));
        QCOMPARE(Memo("Memo2")->toPlainText(), QStringLiteral("результат не сохранён: Disk Full"));
        QVERIFY(!Button("Button4")->isVisible());
        QCOMPARE(ReadText(QStringLiteral("outbinpalldata.txt")), QByteArray("an earlier result\n"));
        // Folders are listed as well as files, so no partial or temporary entry of either kind
        // goes unnoticed beside the two expected names.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("data.txt"), QStringLiteral("outbinpalldata.txt")}));

        SetName(QStringLiteral("abc"));
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QVERIFY(Button("Button3")->isVisible());
        ErrorBox::SetNextAnswer(ErrorBox::Answer::Ok);
        // A much smaller limit, because a sample of 30 masses is a short file and has to be cut
        // off before its end.
        FailResultWritesAfter(40, ENOSPC);
        QTest::mouseClick(Button("Button3"), Qt::LeftButton);
        FailResultWritesAfter(0, 0);
        QCOMPARE(ErrorBox::LastMessage(), QStringLiteral("Disk Full"));
        QCOMPARE(Memo("Memo1")->toPlainText(),
                 QStringLiteral("n = 30\nрезультат не сохранён: Disk Full"));
        QVERIFY(QFile::exists(QStringLiteral("abc.txt")));  // empty, as the check made it
        QCOMPARE(ReadText(QStringLiteral("abc.txt")), QByteArray());
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    }

    // 22 masses of 0 kg: four million blocks, more than a gigabyte.
    void hugeResultFileIsAnnouncedAndNoWritesNothing() {
        // Whatever this machine's disk holds, the question comes before any refusal.
        SetDiskSpaceSource([](const std::string&) { return uint64_t{1} << 40; });
        // With masses of 0 kg any choice of items balances, so the count is 2^22 - 1 = 4 194 303,
        // the number the question must give.
        WriteZeros(22);
        SetName(QStringLiteral("data"));
        QString question;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QTest::keyClick(box, Qt::Key_Escape);  // No
        });
        QTest::mouseClick(Button("Button2"), Qt::LeftButton);
        // The size itself is left open and only the words around it are compared. The digits are
        // grouped with no-break spaces, which a message box's text keeps.
        QVERIFY2(question.startsWith(
                     QStringLiteral("Решений: 4\u00A0194\u00A0303, файл займёт около ")) &&
                     question.endsWith(QStringLiteral("\u00A0ГБ. Записать все решения?")),
                 qPrintable(question));
        QVERIFY(!QFile::exists(QStringLiteral("outbinpalldata.txt")));
        QCOMPARE(Memo("Memo3")->toPlainText(),
                 QStringLiteral("Решения не записаны: запись отменена"));
        QVERIFY(!Button("Button4")->isVisible());
        // The replacement would otherwise outlive this test and give later ones its made-up
        // figure.
        SetDiskSpaceSource(nullptr);
    }

    // What the user can mend in the weights file is told in a box with OK alone: no choice
    // there ends the program.
    void refusalsGetAnInformationBox_data() {
        // Each row breaks a different limit: one item above 100, a mass of 1e400 where a double
        // ends near 1.8e308, and a sum of 400000 kg from two masses that are each below the limit.
        // The limit on the sum, 214748,3648 kg, is 2^31 ten-thousandths of a kilogram.
        QTest::addColumn<QByteArray>("weights");
        QTest::addColumn<QString>("message");
        QByteArray tooMany = "101\n";
        for (int i = 0; i < 101; ++i)
            tooMany += "1\n";
        QTest::newRow("101 items") << tooMany
                                   << "В файле data.txt слишком много грузов: 101, программа "
                                      "принимает не больше 100";
        QTest::newRow("a mass beyond any number")
            << QByteArray("2\n1e400\n1\n")
            << "Масса груза 1 в файле data.txt больше любого числа, которое программа может "
               "хранить";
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
        // Text, icon and buttons are copied out while the box is open and compared after the click
        // returns, when the box has closed. A failed check inside the lambda would leave only the
        // lambda, not the test.
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            icon = box->icon();
            // Button captions may carry an & that marks the access key, depending on the platform,
            // so it is removed before comparing with OK.
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            // A message box with a single button treats Escape as that button, so this closes it
            // in the same way as OK.
            QTest::keyClick(box, Qt::Key_Escape);  // the one answer there is
        });
        QTest::mouseClick(Button("Button1"), Qt::LeftButton);
        QCOMPARE(text, message);
        QCOMPARE(icon, QMessageBox::Information);
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(terminations, 0);
        QVERIFY(!QFile::exists(QStringLiteral("outbinpdata.txt")));
    }
};

// Gives access to the names of the test slots without creating a FilesTest. The class is declared
// in a .cpp file, which is also why its moc file is included at the very end, after the class is
// complete.
const QMetaObject& FilesTestMeta() {
    return FilesTest::staticMetaObject;
}

// Runs the slots, or those named in the arguments, on an object that lives only for this call. The
// result is the number of failed tests, so 0 means that none failed.
int RunFilesTests(int argc, char** argv) {
    FilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_files_test.moc"
