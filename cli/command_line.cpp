/*
 * Decides from the raw arguments whether a run belongs to the window or to the command line, and
 * carries out the command-line runs. A run parses the options, answers help and version at once,
 * checks the rest into a Command, enters the file's folder, then writes a sample or searches. Each
 * step that refuses ends the run with its own exit status, and usage errors share one way of being
 * reported. A separate step fills standard streams that were closed at the start; its answer is
 * handed to the run so that lost output can be reported at the end.
 */
#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/failure.h"
#include "cli/exit_status.h"
#include "cli/run_without_window.h"
#include "find/commands.h"
#include "find/messages.h"

namespace {

// Returns the usage status after printing, so a check can refuse in one statement. The second line
// printed points to --help under the application's own name.
int UsageError(const QString& message) {
    const std::string text = message.toStdString() + "\n" +
                             QCoreApplication::applicationName().toStdString() +
                             " --help: параметры и коды завершения";
    PrintLine(stderr, text);
    return ExitStatusOf(RunEnd::Usage);
}

}  // namespace

// Works on the bare text, before any parser exists. Counting starts at 1 to pass over the
// program's name. "-style fusion data" has one name and stays with the window; "a b" has two and
// goes to the command line.
bool WantsCommandLine(const QStringList& arguments) {
    // Qt's own window options (-platform xcb, -style fusion, …) stay the window's; every option
    // of ours, any long option and more than one name mean the command line.
    static const QStringList ours = {
        QStringLiteral("-h"), QStringLiteral("-?"), QStringLiteral("-v"), QStringLiteral("-f"),
        QStringLiteral("-c"), QStringLiteral("-y"), QStringLiteral("-s"), QStringLiteral("-p")};
    // Options whose value is the next argument. Without its entry here, the "fusion" of "-style
    // fusion data" would count as a second name and turn a window run into a command-line one.
    static const QStringList qtWithValue = {
        QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),    QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),      QStringLiteral("-session"),
        QStringLiteral("-display"),         QStringLiteral("-geometry"),
        QStringLiteral("-title"),           QStringLiteral("-name")};
    int names = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QStringLiteral("--")) || ours.contains(argument))
            return true;
        // When such an option comes last, this steps past the end and the loop's condition stops
        // there.
        if (qtWithValue.contains(argument))
            ++i;  // its value is no name
        else if (!argument.startsWith(QLatin1Char('-')))
            ++names;
    }
    return names > 1;
}

// Tells from the text alone, in both spellings, "--sheet FILE" and "--sheet=FILE". It checks
// nothing else, so it is also true for a command that Checked later refuses.
bool WantsSheet(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument == QStringLiteral("--sheet") ||
            argument.startsWith(QStringLiteral("--sheet=")))
            return true;
    return false;
}

namespace {

/// The options of the command line, declared on the parser.
struct Options {
    explicit Options(QCommandLineParser& parser);

    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption find{QStringList{QStringLiteral("f"), QStringLiteral("find")},
                            QStringLiteral("Найти без окна одно (one) или все (all) решения для "
                                           "файла NAME."),
                            QStringLiteral("one|all")};
    QCommandLineOption combination{
        QStringList{QStringLiteral("c"), QStringLiteral("combination")},
        QStringLiteral("Перебор сочетаний вместо быстрого алгоритма (двоичного счётчика).")};
    QCommandLineOption yes{QStringList{QStringLiteral("y"), QStringLiteral("yes")},
                           QStringLiteral("Записать файл всех решений больше 1 ГБ без вопроса; с "
                                          "--sample заменить существующий файл.")};
    QCommandLineOption sample{
        QStringList{QStringLiteral("s"), QStringLiteral("sample")},
        QStringLiteral("Записать новый файл NAME.txt из 30 случайных грузов, как кнопка окна.")};
    // The numbers are filled in before the text of PilesAimText is joined on, so a percent sign in
    // that text is not taken for a placeholder. The first arg replaces both places marked %1.
    QCommandLineOption piles{
        QStringList{QStringLiteral("p"), QStringLiteral("piles")},
        QStringLiteral("Число куч K от %1 до %2, по умолчанию %1; с 3 куч порядок — счётчик, без "
                       "--combination. ")
                .arg(kDefaultPiles)
                .arg(kMostPiles) +
            QString::fromStdString(PilesAimText()),
        QStringLiteral("K")};
    QCommandLineOption sheet{
        QStringList{QStringLiteral("sheet")},
        QStringLiteral("С --find one записать и лист погрузки в PDF: кучи с грузами и массами, "
                       "разница, имя файла и дата."),
        QStringLiteral("FILE.pdf")};
};

// addHelpOption and addVersionOption declare their options and return them; the others are built
// by their member initialisers and still have to be added here, or the parser would reject them as
// unknown.
Options::Options(QCommandLineParser& parser)
    : help(parser.addHelpOption()), version(parser.addVersionOption()) {
    parser.setApplicationDescription(
        QStringLiteral(
            "Деление набора грузов на две кучи равной или ближайшей массы, или на K куч "
            "(--piles).\n"
            "Без параметров открывает окно в текущей папке; с файлом NAME.txt — окно в его папке\n"
            "с именем NAME в поле ввода. С --find ищет без окна и без дисплея: файл результата тот "
            "же,\n"
            "что пишет окно, строки окна идут в стандартный вывод, сообщения — в поток ошибок.\n") +
        QString::fromStdString(ExitStatusHelp()));
    parser.addOptions({find, combination, piles, yes, sample, sheet});
    parser.addPositionalArgument(
        QStringLiteral("NAME"),
        QStringLiteral("Файл грузов: имя без .txt, как в поле окна, или путь к файлу .txt; или "
                       "список из таблицы, файл .csv или .tsv (с названиями грузов)."),
        QStringLiteral("[NAME]"));
}

/// The command the options name, once they are found to make one.
struct Command {
    // When set, only the name and yes are used; order, solutions and piles keep their defaults
    // unread.
    bool sample = false;
    QString name;
    WalkOrder order = WalkOrder::Binary;
    Solutions solutions = Solutions::One;
    int piles = kDefaultPiles;
    bool yes = false;
    QString sheetPath;  // absolute, from the folder the command was started in; empty: none
};

/// The command of parsed options; otherwise the usage error's exit status, said on standard
/// error.
std::optional<int> Checked(const QCommandLineParser& parser, const Options& options,
                           Command* command) {
    // Equal answers mean neither command was given or both were, and either case is refused. After
    // a refusal the command may be partly filled and must not be run.
    if (parser.isSet(options.find) == parser.isSet(options.sample))
        return UsageError(QStringLiteral("Задайте одну команду: --find one|all или --sample."));
    const QStringList names = parser.positionalArguments();
    // An empty name is no file's name: said as a usage error, not sought as ".txt".
    if (names.size() != 1 || names[0].isEmpty())
        return UsageError(QStringLiteral("Задайте один файл грузов NAME."));
    command->sample = parser.isSet(options.sample);
    command->name = names[0];
    if (command->sample && parser.isSet(options.combination))
        return UsageError(QStringLiteral("--combination относится только к --find."));
    if (command->sample && parser.isSet(options.piles))
        return UsageError(QStringLiteral("--piles относится только к --find."));
    if (parser.isSet(options.piles)) {
        // toInt clears this for text such as "abc" or "2.5"; the range is judged separately by
        // PilesAccepted.
        bool number = false;
        command->piles = parser.value(options.piles).toInt(&number);
        if (!number || !PilesAccepted(command->piles))
            return UsageError(QStringLiteral("--piles ждёт число куч от %1 до %2, а не ")
                                  .arg(kDefaultPiles)
                                  .arg(kMostPiles) +
                              parser.value(options.piles) + u'.');
    }
    // Comes after --piles is read, because the number of piles decides and not the mere presence
    // of the option. Without --piles the default number is tested.
    if (parser.isSet(options.combination) && !WalkOrderApplies(command->piles))
        return UsageError(QStringLiteral("--combination делит только на две кучи, а не на %1.")
                              .arg(command->piles));
    command->order = parser.isSet(options.combination) ? WalkOrder::Combination : WalkOrder::Binary;
    if (parser.isSet(options.find)) {
        // The match is exact, case included. "one" needs no assignment, since it is the command's
        // default.
        const QString which = parser.value(options.find);
        if (which == QStringLiteral("all"))
            command->solutions = Solutions::All;
        else if (which != QStringLiteral("one"))
            return UsageError(QStringLiteral("--find ждёт one или all, а не ") + which + u'.');
    }
    if (command->sample && IsListFile(command->name.toStdString()))
        return UsageError(
            QStringLiteral("--sample пишет файл грузов .txt, а не список .csv или .tsv."));
    if (parser.isSet(options.sheet)) {
        // Relies on solutions being set from --find above; placed earlier, it would see the
        // default One and let "--find all" through.
        if (command->sample || command->solutions != Solutions::One)
            return UsageError(QStringLiteral("--sheet относится только к --find one."));
        if (!parser.value(options.sheet).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            return UsageError(QStringLiteral("--sheet ждёт имя файла .pdf, а не «") +
                              parser.value(options.sheet) + QStringLiteral("»."));
        // Resolved here, before RunOptions calls EnterArgumentFolder, so a relative path counts
        // from the starting folder: "plan.pdf" given in /work becomes /work/plan.pdf.
        command->sheetPath = QFileInfo(parser.value(options.sheet)).absoluteFilePath();
    }
    command->yes = parser.isSet(options.yes);
    return std::nullopt;
}

/// Reads the options and runs the command they name.
int RunOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const Options options(parser);
    // parse, unlike process, does not end the program on an error or on --help, so messages and
    // exit statuses stay with this function. The options must already be declared on the parser.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // Qt offers --help-all beside --help; this program has no options of Qt's to add.
    if (parser.isSet(options.help) || parser.isSet(QStringLiteral("help-all"))) {
        PrintLine(stdout, parser.helpText().toStdString());
        return ExitStatusOf(RunEnd::Done);
    }
    if (parser.isSet(options.version)) {
        PrintLine(stdout, (QCoreApplication::applicationName() + QLatin1Char(' ') +
                           QCoreApplication::applicationVersion())
                              .toStdString());
        return ExitStatusOf(RunEnd::Done);
    }
    Command command;
    // What counts is whether a status is present, not its value; an empty optional means the
    // command may run.
    if (const std::optional<int> refused = Checked(parser, options, &command))
        return *refused;
    std::string input;
    if (!EnterArgumentFolder(command.name, &input))
        return ExitStatusOf(RunEnd::WeightsFile);
    const int status =
        command.sample
            ? WriteSample(input, command.yes)
            : FindWithoutWindow(FindRequest{input, command.order, command.solutions, command.piles},
                                command.yes, command.sheetPath);
    // Standard output is buffered, so a failed write, on a full disk for example, may show only at
    // this flush. It then replaces the command's own status.
    if (std::fflush(stdout) != 0) {
        PrintLine(stderr, IoMessage(errno));
        return ExitStatusOf(RunEnd::Unforeseen);
    }
    return status;
}

}  // namespace

#ifndef _WIN32
namespace {
// Only EBADF means that the descriptor is not open; another failure of fcntl does not count as
// closed.
bool Closed(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}
}  // namespace
#endif

// Has to run before other files are opened. A new file takes the lowest free descriptor, so with 1
// closed a result file could become standard output and receive the printed lines. Returns whether
// standard output was closed, for RunCommandLine; on Windows it does nothing and returns false.
bool HoldClosedStandardStreams() {
    bool outputClosed = false;
#ifndef _WIN32
    // Ascending order lets open fill each gap itself: with 1 and 2 closed, the first open gives 1
    // and the next gives 2.
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!Closed(descriptor))
            continue;
        outputClosed = outputClosed || descriptor == STDOUT_FILENO;
        const int null = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // If open already gave the wanted number, closing it would undo the work. If open failed,
        // the stream stays closed.
        if (null >= 0 && null != descriptor) {
            ::dup2(null, descriptor);
            ::close(null);
        }
    }
#endif
    return outputClosed;
}

// Writes to a stream held on /dev/null succeed, so the flush in RunOptions cannot notice the loss;
// outputClosed is what makes it known. The message follows the run and leaves its status as it
// was.
int RunCommandLine(const QStringList& arguments, bool outputClosed) {
    const int status = RunOptions(arguments);
    if (outputClosed)
        PrintLine(stderr, "Стандартный вывод закрыт: строки результата не выведены");
    return status;
}
