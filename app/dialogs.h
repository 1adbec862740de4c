#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "base/panes.h"

class QMessageBox;
class QWidget;

/// The application's error box for a failure that escapes a command: the message with a full
/// stop, OK returns to the window, Cancel (or Escape, or closing the box) ends the program.
namespace ErrorBox {
enum class Answer { Ok, Cancel };
/// The text the box shows for a failure's message.
QString Text(const QString& message);
/// Shows the box; on Cancel the program ends at once.
void Show(QWidget* parent, const QString& message);
/// Test hook: the next box is answered without showing anything.
void SetNextAnswer(std::optional<Answer> answer);
/// Test hook: what ends the program on Cancel (a test records it instead of dying).
void SetTerminator(std::function<void()> terminator);
/// The message of the last box shown or answered, for tests.
QString LastMessage();
}  // namespace ErrorBox

/// The box for a weights file the program refuses for a reason the user can mend: information
/// icon, the message, and OK, which returns to the window.
namespace InfoBox {
void Show(QWidget* parent, const QString& message);
/// Test hook: boxes are answered without showing anything while this is true.
void SetAnswered(bool answered);
/// The message of the last box shown or answered, for tests.
QString LastMessage();
}  // namespace InfoBox

/// The Enter command's question box: warning icon, title "Warning", Yes (default) and No.
namespace QuestionBox {
/// True for Yes; No, Escape and closing the box answer false.
bool Ask(QWidget* parent, const QString& question);
/// The same box without waiting for it and without modality (the caller keeps the user's input
/// from its window itself): `answered` gets the answer later, from the event loop, and the box
/// deletes itself. Answered by the test hook, it is called at once and no box is returned.
QMessageBox* Open(QWidget* parent, const QString& question,
                  const std::function<void(bool yes)>& answered);
/// The same box with No as the default, for a question whose Yes loses what the user typed.
bool AskKeeping(QWidget* parent, const QString& question);
/// Test hook: the next question is answered without showing anything.
void SetNextAnswer(std::optional<bool> yes);
}  // namespace QuestionBox

/// The same box for a question that starts work: Yes, No, or no answer at all (Escape, closing
/// the box), which must start nothing. QuestionBox's test hook answers it too.
namespace ChoiceBox {
std::optional<bool> Choose(QWidget* parent, const QString& question);
/// Test hook: the next question is closed without an answer.
void SetNextDismissed();
}  // namespace ChoiceBox

/// Ctrl+O's file dialog: weights files and lists first, any file on request.
namespace FileChooser {
/// The path chosen, empty when the dialog was closed.
QString Choose(QWidget* parent, const QString& folder);
/// Test hook: the next dialog is answered with this path without showing anything.
void SetNextChoice(std::optional<QString> path);
}  // namespace FileChooser

/// The desktop's program for a document (the README the window's links open).
namespace UrlOpener {
/// False when no program could be started for it.
bool Open(const QUrl& url);
/// Test hook: the next opening answers this without starting anything, and records the URL.
void SetNextAnswer(std::optional<bool> opened);
/// The URL of the last opening, for tests.
QUrl LastUrl();
}  // namespace UrlOpener

/// Runs a command; a refusal it raises is shown in the information box, any other failure in the
/// error box, and neither goes further, so no exception ever crosses the event loop.
/// With panes, the status line says which file (and line) a failure concerns.
void RunGuarded(QWidget* parent, const std::function<void()>& command, Panes* panes = nullptr);
