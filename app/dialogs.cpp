/*
 * Puts the program's boxes, file dialog and link opening behind plain functions that look for a
 * prepared answer in file-level variables before they build a Qt dialog. Most prepared answers are
 * used once and cleared as they are taken, while the information box's flag and the error box's
 * terminator stay until they are set again. The blocking and the non-blocking question and the
 * three-way choice share one box builder and one prepared answer. RunGuarded sits on top: it runs
 * a command and turns a failure into a status text and the fitting box. The shared variables have
 * no lock, so calls must come from the window's thread.
 */
#include "app/dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "base/failure.h"

namespace {
std::optional<ErrorBox::Answer> g_nextErrorAnswer;
std::function<void()> g_terminator;
QString g_lastMessage;
std::optional<bool> g_nextQuestionAnswer;
bool g_infoAnswered = false;
std::optional<QString> g_nextChoice;
std::optional<bool> g_nextOpened;
QUrl g_lastUrl;
QString g_lastInfo;

// The executable's file name without its last suffix: "cargosplit.exe" gives "cargosplit". It
// needs the application object to exist already.
QString ApplicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}
}  // namespace

QString ErrorBox::Text(const QString& message) {
    QString text = message;
    // A message that already ends in a full stop does not get a second one: "Disk full" and "Disk
    // full." both give "Disk full.".
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral(
                      "\n\nPress Ok to ignore and risk data corruption.\n"
                      "Press Cancel to kill the program.");
}

void ErrorBox::Show(QWidget* parent, const QString& message) {
    // Recorded before the answer is known and without the text that Text adds, so LastMessage
    // returns exactly what the caller passed, even when the answer ends the program.
    g_lastMessage = message;
    Answer answer = Answer::Cancel;
    if (g_nextErrorAnswer) {
        answer = *g_nextErrorAnswer;
        g_nextErrorAnswer.reset();
    } else {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), Text(message),
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        // The text names the buttons in English; translated captions would not match it.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
        answer = box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
    }
    if (answer == Answer::Cancel) {
        // With a terminator set, Show comes back to its caller as it does after Ok, so code after
        // the call still runs.
        if (g_terminator) {
            g_terminator();
            return;
        }
        // Ends the process without running destructors or exit handlers, so no clean-up code works
        // on data the failure may have damaged.
        std::_Exit(EXIT_FAILURE);
    }
}

void ErrorBox::SetNextAnswer(std::optional<Answer> answer) {
    g_nextErrorAnswer = answer;
}
void ErrorBox::SetTerminator(std::function<void()> terminator) {
    g_terminator = std::move(terminator);
}
QString ErrorBox::LastMessage() {
    return g_lastMessage;
}

void InfoBox::Show(QWidget* parent, const QString& message) {
    g_lastInfo = message;
    // Unlike the one-shot answers, this flag is not cleared here: it silences each later box until
    // SetAnswered(false).
    if (g_infoAnswered)
        return;
    QMessageBox box(QMessageBox::Information, ApplicationTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}

void InfoBox::SetAnswered(bool answered) {
    g_infoAnswered = answered;
}
QString InfoBox::LastMessage() {
    return g_lastInfo;
}

namespace {
/// The question box: warning icon, title "Warning", Yes (default) and No (Escape, closing).
QMessageBox* NewQuestionBox(QWidget* parent, const QString& question) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Warning"), question,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

/// The test hook's box closed without an answer.
bool g_nextDismissed = false;

// Clears the answer before handing it over, so a second question asked while the first is being
// handled does not get it too.
std::optional<bool> TakeNextQuestionAnswer() {
    const std::optional<bool> yes = g_nextQuestionAnswer;
    g_nextQuestionAnswer.reset();
    return yes;
}
}  // namespace

bool QuestionBox::Ask(QWidget* parent, const QString& question) {
    // The condition tests whether an answer is present, not what it is: a prepared false also
    // enters the branch and returns false.
    if (const std::optional<bool> yes = TakeNextQuestionAnswer())
        return *yes;
    // The box has a parent, but the parent may live long; the unique_ptr deletes it on return, and
    // Qt then takes it off the parent's list of children.
    const std::unique_ptr<QMessageBox> box(NewQuestionBox(parent, question));
    return box->exec() == QMessageBox::Yes;
}

bool QuestionBox::AskKeeping(QWidget* parent, const QString& question) {
    if (const std::optional<bool> yes = TakeNextQuestionAnswer())
        return *yes;
    const std::unique_ptr<QMessageBox> box(NewQuestionBox(parent, question));
    // Replaces the Yes default set by NewQuestionBox, so pressing Enter by habit keeps what the
    // user has.
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

QMessageBox* QuestionBox::Open(QWidget* parent, const QString& question,
                               const std::function<void(bool yes)>& answered) {
    if (const std::optional<bool> yes = TakeNextQuestionAnswer()) {
        // The callback has finished before Open returns here, so a caller that stores the returned
        // pointer must expect null after the answer has arrived.
        answered(*yes);
        return nullptr;
    }
    QMessageBox* box = NewQuestionBox(parent, question);
    // The box is on the heap and frees itself, so a caller that keeps the pointer needs one that
    // notices deletion, such as QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);  // a message box is modal unless told otherwise
    // The lambda holds its own copy of the callback, because the reference parameter may be gone
    // by the time the user answers. Any result but Yes is reported as false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [answered](int result) { answered(result == QMessageBox::Yes); });
    box->show();
    box->activateWindow();
    return box;
}

void QuestionBox::SetNextAnswer(std::optional<bool> yes) {
    g_nextQuestionAnswer = yes;
}

std::optional<bool> ChoiceBox::Choose(QWidget* parent, const QString& question) {
    if (const std::optional<bool> yes = TakeNextQuestionAnswer())
        return *yes;
    // Reads and clears the flag in one step. A prepared yes or no is taken first; if both are set,
    // the dismissal waits for the next call of Choose.
    if (std::exchange(g_nextDismissed, false))
        return std::nullopt;
    const std::unique_ptr<QMessageBox> box(NewQuestionBox(parent, question));
    // Escape and the title bar's close button press this button, which the user never sees:
    // the box then closes without an answer.
    QPushButton* dismissed = box->addButton(QMessageBox::Cancel);
    dismissed->hide();
    // Takes over from No, which NewQuestionBox made the escape button; otherwise Escape would
    // count as a refusal and return false instead of no answer.
    box->setEscapeButton(dismissed);
    box->exec();
    // Goes by the button clicked: Yes gives true, No gives false, and whatever is left, the hidden
    // button included, falls through to nullopt.
    if (box->clickedButton() == box->button(QMessageBox::Yes))
        return true;
    if (box->clickedButton() == box->button(QMessageBox::No))
        return false;
    return std::nullopt;
}

void ChoiceBox::SetNextDismissed() {
    g_nextDismissed = true;
}

QString FileChooser::Choose(QWidget* parent, const QString& folder) {
    // A prepared empty path is still an answer: it plays a dialog the user closed.
    if (g_nextChoice) {
        QString path = *g_nextChoice;
        g_nextChoice.reset();
        return path;
    }
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Открыть файл грузов или список"), folder,
        QStringLiteral("Файлы грузов и списки (*.txt *.csv *.tsv *.CSV *.TSV);;Все файлы (*)"));
}

void FileChooser::SetNextChoice(std::optional<QString> path) {
    g_nextChoice = std::move(path);
}

bool UrlOpener::Open(const QUrl& url) {
    // Stored first, so LastUrl is right for prepared answers and real openings alike.
    g_lastUrl = url;
    if (g_nextOpened) {
        const bool opened = *g_nextOpened;
        g_nextOpened.reset();
        return opened;
    }
    return QDesktopServices::openUrl(url);
}

void UrlOpener::SetNextAnswer(std::optional<bool> opened) {
    g_nextOpened = opened;
}

QUrl UrlOpener::LastUrl() {
    return g_lastUrl;
}

// On Ok, or after the information box, this returns normally, so the caller is not told that the
// command failed. The status text is set before the box opens, because the box blocks until it is
// answered.
void RunGuarded(QWidget* parent, const std::function<void()>& command, Panes* panes) {
    try {
        command();
    } catch (const CargoError& failure) {
        // The box keeps its own words; the status line says which file, and which line.
        if (panes != nullptr && failure.Located() != failure.what())
            panes->SetStatus(failure.Located());
        // The failure's dynamic type picks the box: a refusal gets the one with only OK, so a file
        // the user can mend never offers to kill the program.
        if (dynamic_cast<const InputRefusal*>(&failure) != nullptr)
            InfoBox::Show(parent, QString::fromStdString(failure.what()));
        else
            ErrorBox::Show(parent, QString::fromStdString(failure.what()));
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and show
        // the library's own wording.
        ErrorBox::Show(parent, QStringLiteral("Out of memory"));
    } catch (const std::exception& failure) {
        ErrorBox::Show(parent, QString::fromLocal8Bit(failure.what()));
    }
}
