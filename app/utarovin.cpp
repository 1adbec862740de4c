#include "app/utarovin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>

#include "app/dialogs.h"
#include "app/help_links.h"
#include "app/icon.h"
#include "app/long_work.h"
#include "app/sheet_window.h"
#include "base/failure.h"
#include "base/text_forms.h"
#include "find/commands.h"
#include "find/messages.h"

namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

QFont WindowFont(int pixelHeight) {
    QFont font(QStringLiteral("Times New Roman"));
    // Sized in pixels, not points, to stay in step with the controls, whose places are fixed in
    // pixels.
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::Serif);
    return font;
}

// The new widget belongs to its parent, which deletes it; the object name lets it be found with
// findChild.
template <typename Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPlainTextEdit* PlaceMemo(QWidget* parent, const char* name, int left, int top, int width,
                          int height, bool verticalScrollBar) {
    auto* memo = Place<QPlainTextEdit>(parent, name, left, top, width, height);
    memo->setReadOnly(true);
    // Read-only text can still be focused by click or Tab, so that it can be selected and copied.
    memo->setFocusPolicy(Qt::StrongFocus);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
    return memo;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        QStringLiteral("Деление массы грузов на две части с минимальной разнице в весе. "));
    setFont(WindowFont(16));
    setWindowIcon(MainIcon());
    move(20, 2);
    resize(966, 697);

    Edit1 = Place<QLineEdit>(this, "Edit1", 160, 4, 152, 40);
    Edit1->setFont(WindowFont(24));
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Button1 = Place<QPushButton>(this, "Button1", 40, 336, 176, 48);
    Button1->setText(QStringLiteral("Найти одно решение "));
    Button2 = Place<QPushButton>(this, "Button2", 264, 335, 168, 49);
    Button2->setText(QStringLiteral("Найти все решения"));
    Button3 = Place<QPushButton>(this, "Button3", 32, 54, 376, 33);
    Button3->hide();

    Memo1 = PlaceMemo(this, "Memo1", 464, 56, 160, 632, false);
    Memo2 = PlaceMemo(this, "Memo2", 640, 54, 288, 634, true);
    Memo3 = PlaceMemo(this, "Memo3", 32, 440, 400, 176, false);

    Button4 = Place<QPushButton>(this, "Button4", 680, 8, 248, 40);
    Button4->hide();
    // The loading sheet, in the free room right of the credit lines, so that no other control
    // moves.
    Button5 = Place<QPushButton>(this, "Button5", 376, 650, 80, 30);
    Button5->setText(QStringLiteral("Лист…"));
    Button5->setToolTip(QStringLiteral("Лист погрузки: картинка куч, печать и PDF (Ctrl+P)"));
    Button5->hide();

    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 32, 400, 382, 27);
    CheckBox1->setText(QStringLiteral("Использовать быстрый алгоритм поиска "));
    CheckBox1->setFont(WindowFont(21));
    CheckBox1->setTristate(false);
    CheckBox1->setChecked(true);

    Memo4 = PlaceMemo(this, "Memo4", 32, 96, 400, 232, false);
    Memo4->setPlainText(Utf8(TaskText()));

    Label1 = Place<QLabel>(this, "Label1", 8, 12, 142, 20);
    Label1->setText(QStringLiteral("Введите имя файла:  "));
    Label2 = Place<QLabel>(this, "Label2", 383, 12, 1, 20);
    Label3 = Place<QLabel>(this, "Label3", 312, 8, 33, 28);
    Label3->setFont(WindowFont(24));
    Label3->setText(QStringLiteral(".txt"));
    Label4 = Place<QLabel>(this, "Label4", 48, 624, 352, 20);
    Label4->setText(QStringLiteral("Программа cargosplit написана авторами проекта"));
    Label5 = Place<QLabel>(this, "Label5", 88, 656, 283, 20);
    Label5->setTextFormat(Qt::RichText);
    Label5->setText(QStringLiteral(
        "<a href=\"#\">Описание</a> &nbsp; <a href=\"#weights-file-format\">Формат файла</a>"));
    connect(Label5, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl url = ReadmeUrl(QUrl(link).fragment(), ReadsRussian());
        if (!UrlOpener::Open(url))
            SetStatus(
                "Описание не открылось: нет программы для просмотра файлов .md. Оно в "
                "файле " +
                url.toLocalFile().toStdString());
    });

    // The number of piles, in the free room right of CheckBox1 and below Button2, so that no
    // other control moves; its tooltip states the aim.
    Label6 = Place<QLabel>(this, "Label6", 418, 384, 44, 18);
    Label6->setText(QStringLiteral("Куч:"));
    SpinEdit1 = Place<QSpinBox>(this, "SpinEdit1", 418, 404, 44, 30);
    SpinEdit1->setRange(kDefaultPiles, kMostPiles);
    SpinEdit1->setValue(kDefaultPiles);
    Label6->setBuddy(SpinEdit1);
    for (QWidget* widget : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(SpinEdit1)})
        widget->setToolTip(QString::fromStdString(PilesAimText()));

    // Tab order: the controls that take focus, in the window's order; the number of piles last.
    QWidget* order[] = {Edit1, Button1, Button2,   Button3, Memo1,     Memo2,
                        Memo3, Button4, CheckBox1, Memo4,   SpinEdit1, Button5};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6})
        label->setFocusPolicy(Qt::NoFocus);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &TForm1::Button5Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    // Ctrl+O opens a weights file or a list from anywhere in the window.
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &TForm1::ChooseFile);
    connect(SpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, &TForm1::SpinEdit1Change);
    Edit1->installEventFilter(this);
}

void TForm1::ClearResults() {
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    Button3->hide();
    SetStatus(std::string());
    Button4->hide();
    Button5->hide();
    m_sheet = LoadingSheet();
}

QPlainTextEdit* TForm1::MemoOf(Pane pane) const {
    switch (pane) {
        case Pane::Memo1:
            return Memo1;
        case Pane::Memo2:
            return Memo2;
        case Pane::Memo3:
            break;
    }
    return Memo3;
}

void TForm1::AddLine(Pane pane, const std::string& line) {
    QPlainTextEdit* memo = MemoOf(pane);
    // The item listing and the result stay at their first line, where the reader starts
    // («Куча 1:», the first items), instead of following the lines to their end; the summary
    // pane follows its last line.
    QScrollBar* bar = memo->verticalScrollBar();
    const bool atTop = bar->value() == bar->minimum();
    memo->appendPlainText(Utf8(line));
    if (pane != Pane::Memo3 && atTop)
        bar->setValue(bar->minimum());
}

void TForm1::SetStatus(const std::string& text) {
    QString status = Utf8(text);
    // A status wider than the room from the label's place to the window's right edge goes into
    // Memo3 in full, where lines wrap; the label keeps its first sentence, cut to the room.
    const QFontMetrics metrics(Label2->font());
    // At the starting size this is 966 - 383 = 583 pixels.
    const int room = width() - Label2->x();
    if (metrics.horizontalAdvance(status) > room) {
        Memo3->appendPlainText(status);
        // A too wide "Cannot read the file. Check its name" leaves "Cannot read the file" for the
        // label, without the stop. With no ". " in it the whole status is kept, and elidedText
        // then cuts either one to the room.
        const qsizetype sentenceEnd = status.indexOf(QStringLiteral(". "));
        status = metrics.elidedText(sentenceEnd > 0 ? status.left(sentenceEnd) : status,
                                    Qt::ElideRight, room);
    }
    Label2->setText(status);
    // The label takes the width of its text and grows to the right; nothing else moves.
    Label2->resize(std::max(1, Label2->sizeHint().width()), Label2->height());
}

void TForm1::ShowOffer(const std::string& caption) {
    Button3->show();
    Button3->setText(Utf8(caption));
}

void TForm1::ShowAllSolutions(const std::string& caption) {
    Button4->show();
    Button4->setText(Utf8(caption));
}

std::string TForm1::InputFileName() const {
    if (!m_openedName.empty())
        return m_openedName;
    return Edit1->text().toStdString() + ".txt";
}

void TForm1::ShowSheet(const LoadingSheet& sheet) {
    m_sheet = sheet;
    Button5->show();
}

void TForm1::Button5Click() {
    if (m_sheet.Empty())
        return;  // no result yet: Ctrl+P has nothing to show
    auto* window = new SheetWindow(m_sheet, this);
    window->show();
}

// Blocks the window's thread in a modal box. Work started through LongWork::Run does not come
// here, since its questions go to the Ask of the run.
bool TForm1::Ask(const std::string& question) {
    return QuestionBox::Ask(this, Utf8(question));
}

// All controls are read here, on the window's thread, before the worker starts; the worker sees
// only the finished request.
void TForm1::RunFind(bool oneSolution) {
    const std::string input = InputFileName();
    const WalkOrder order = CheckBox1->isChecked() ? WalkOrder::Binary : WalkOrder::Combination;
    const FindRequest request{input, order, oneSolution ? Solutions::One : Solutions::All,
                              SpinEdit1->value()};
    // Remembered for Button4Click, so that the button opens this search's file whatever CheckBox1
    // and SpinEdit1 say by then.
    if (!oneSolution)
        m_allResultName = ResultFileName(request);
    // The lambda may capture locals by reference because Run returns only after the worker has
    // ended.
    LongWork::Run(
        this, *this, QString::fromStdString(SearchingText(request.solutions)),
        [&](Panes& panes, WorkControl& control) { FindSolutions(panes, request, &control); });
}

TForm1::Shown TForm1::TakeShown() const {
    return Shown{Memo1->toPlainText(), Memo2->toPlainText(),
                 Memo3->toPlainText(), Label2->text(),
                 Button3->text(),      Button4->text(),
                 !Button3->isHidden(), !Button4->isHidden(),
                 m_allResultName,      m_sheet};
}

void TForm1::Restore(const Shown& shown) {
    Memo1->setPlainText(shown.memo1);
    Memo2->setPlainText(shown.memo2);
    Memo3->setPlainText(shown.memo3);
    Label2->setText(shown.status);
    Label2->resize(std::max(1, Label2->sizeHint().width()), Label2->height());
    Button3->setText(shown.offer);
    Button3->setVisible(shown.offerVisible);
    Button4->setText(shown.allSolutions);
    Button4->setVisible(shown.allSolutionsVisible);
    m_allResultName = shown.allResultName;
    m_sheet = shown.sheet;
    Button5->setVisible(!m_sheet.Empty());
}

// An empty oneSolution means the user has still to choose, as after Enter; Button1 passes true and
// Button2 false.
void TForm1::FindCommand(std::optional<bool> oneSolution) {
    // Enter asks which search to run: closing that question must leave the window as it was.
    std::optional<Shown> before;
    // Must be taken before ClearResults, which wipes what it saves.
    if (!oneSolution)
        before = TakeShown();
    ClearResults();
    const std::string input = InputFileName();
    // Written by the worker and read after Run has returned. It stays false if the check ends
    // without a verdict.
    bool usable = false;
    const LongWork::Outcome check =
        LongWork::Run(this, *this, QString(), [&](Panes& panes, WorkControl& control) {
            // The window lists an empty file's count and searches it as it stands.
            usable = CheckWeights(panes, input, &control) != CheckOutcome::Unusable;
        });
    // No restore here: what the check wrote to the panes stays for the user to read.
    if (!usable || check == LongWork::Outcome::Stopped)
        return;  // a stopped check asks nothing more
    if (!oneSolution) {
        oneSolution = ChoiceBox::Choose(this, QStringLiteral("Найти только одно решение?"));
        if (!oneSolution) {
            // `before` has a value on this path, because oneSolution was empty on entry too.
            Restore(*before);
            return;
        }
    }
    RunFind(*oneSolution);
}

void TForm1::Button1Click() {
    RunGuarded(
        this, [this] { FindCommand(true); }, this);
}

void TForm1::Button2Click() {
    RunGuarded(
        this, [this] { FindCommand(false); }, this);
}

void TForm1::Button3Click() {
    RunGuarded(
        this,
        [this] {
            // masses the user typed are not replaced without a Yes
            const std::string question = ReplaceFileQuestion(InputFileName());
            if (!question.empty() && !QuestionBox::AskKeeping(this, Utf8(question)))
                return;
            WriteSampleFile(*this, InputFileName());
        },
        this);
}

void TForm1::Button4Click() {
    RunGuarded(
        this,
        [this] {
            ResultView view;
            // The worker gets its own copy of the name and does not touch the window's member.
            const std::string name = m_allResultName;
            LongWork::Run(this, *this, QString(), [&](Panes&, WorkControl& control) {
                view = ViewResultFile(name, &control);
            });
            // The length is passed because without it fromUtf8 would stop at the first zero byte.
            // A failure in Run is thrown before this point, which leaves Memo2 and Button4 as they
            // were.
            Memo2->setPlainText(
                QString::fromUtf8(view.text.data(), static_cast<qsizetype>(view.text.size())));
            if (!view.lastLine.empty())
                Memo2->appendPlainText(Utf8(view.lastLine));
            Button4->hide();
        },
        this);
}

void TForm1::OpenWeightsFile(const QString& path) {
    std::string ownName;
    const std::string failure = EnterWeightsFolder(QFile::encodeName(path).toStdString(), &ownName);
    if (!failure.empty()) {
        SetStatus(failure);
        return;
    }
    const QString fileName = QFile::decodeName(ownName.c_str());
    const bool list = IsListFile(ownName);
    if (!list && !fileName.endsWith(QStringLiteral(".txt"))) {
        SetStatus("Файл " + fileName.toStdString() +
                  " не открыть: откройте файл грузов .txt или список из таблицы .csv, .tsv");
        return;
    }
    const QString name = fileName.chopped(4);
    const bool typable = !list && IsTypableName(QFile::encodeName(name).toStdString());
    // A name the box could not take as typed (a list, a Russian name, a space) is opened as it
    // stands: the box shows it, and the next character typed starts a name of the box's own.
    m_openedName = typable ? std::string() : ownName;
    m_openedStem = name;
    Edit1->setText(name);
    SetEnding(fileName.right(4));
}

void TForm1::SetEnding(const QString& ending) {
    // ".csv" is wider than ".txt": the label takes its text's width, up to the status's place.
    Label3->setText(ending);
    Label3->resize(std::clamp(Label3->sizeHint().width(), 33, Label2->x() - Label3->x()),
                   Label3->height());
}

void TForm1::ForgetOpenedName() {
    if (m_openedName.empty())
        return;
    m_openedName.clear();
    SetEnding(QStringLiteral(".txt"));
}

void TForm1::ChooseFile() {
    const QString path = FileChooser::Choose(this, QDir::currentPath());
    if (!path.isEmpty())
        OpenWeightsFile(path);
}

void TForm1::Edit1Change() {
    // Any other name in the box than the opened file's is a name of the box's own.
    if (Edit1->text() != m_openedStem)
        ForgetOpenedName();
    ClearResults();
}

// Only the enabled state changes; the tick is kept and is there again when the box is enabled.
void TForm1::SpinEdit1Change() {
    // Like ticking CheckBox1, it changes nothing else on screen: the next command reads it.
    CheckBox1->setEnabled(WalkOrderApplies(SpinEdit1->value()));
}

bool TForm1::Edit1KeyPress(QChar key) {
    const char16_t code = key.unicode();
    if (code == 8)
        return false;  // Backspace
    if (code == 13) {
        EnterCommand();
        return false;  // the line edit makes nothing of Enter itself
    }
    if (IsNameCharacter(code))
        return Edit1->text().size() >= kMostTypedCharacters;
    return true;
}

void TForm1::EnterCommand() {
    RunGuarded(
        this, [this] { FindCommand(std::nullopt); }, this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit1)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::InputMethod) {
        // An input method's commit goes through the same rule as typed characters.
        const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QChar c : commit)
            if (!IsNameCharacter(c.unicode()) ||
                Edit1->text().size() + commit.size() > kMostTypedCharacters)
                return true;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The edit box's own shortcuts keep working; pasting is not limited.
    for (QKeySequence::StandardKey shortcut :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
          QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord})
        if (key->matches(shortcut))
            return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Edit1KeyPress(QChar(u'\r'));
        case Qt::Key_Backspace:
            return Edit1KeyPress(QChar(u'\b'));
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            break;
    }
    // Whatever the modifiers (Alt, Meta, Ctrl+Alt as AltGr), the character the key would type
    // decides; keys that type nothing (arrows, Home, End) pass.
    const QString text = key->text();
    for (const QChar c : text)
        if (Edit1KeyPress(c))
            return true;
    return false;
}
