#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/failure.h"
#include "base/text_forms.h"
#include "data/sample_file.h"
#include "data/weights_file.h"
#include "find/result_policy.h"

namespace {

constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kProgressRefresh = std::chrono::milliseconds(100);

/// The panes of a run without a window: every call is kept, in order, and printed once the run
/// has ended and its outcome says where the lines belong. Only the work's thread calls it while
/// the work runs.
class KeptPanes : public Panes {
  public:
    explicit KeptPanes(bool yes) : m_yes(yes) {}

    void ClearResults() override {
        memo1.clear();
        results.clear();
        statuses.clear();
    }
    void AddLine(Pane pane, const std::string& line) override {
        if (pane == Pane::Memo1)
            memo1.push_back(line);
        else
            results.push_back({pane, line});
    }
    void SetStatus(const std::string& text) override {
        if (!text.empty())
            statuses.push_back(text);
    }
    void ShowOffer(const std::string&) override {}  // the offer's command is --sample
    void ShowAllSolutions(const std::string&) override {}
    bool Ask(const std::string& question) override {
        statuses.push_back(question + (m_yes ? " Да: задан --yes" : " Нет: не задан --yes"));
        return m_yes;
    }

    struct Line {
        Pane pane;
        std::string text;
    };
    std::vector<std::string> memo1;
    std::vector<Line> results;  // Memo2 and Memo3
    std::vector<std::string> statuses;

  private:
    bool m_yes;
};

void Print(std::FILE* stream, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

/// Memo2's lines, then Memo3's: the first pile (or the saved-file line), then the summary.
void PrintResults(std::FILE* stream, const KeptPanes& panes) {
    for (Panes::Pane pane : {Panes::Pane::Memo2, Panes::Pane::Memo3})
        for (const KeptPanes::Line& line : panes.results)
            if (line.pane == pane)
                Print(stream, line.text);
}

void PrintStatuses(const KeptPanes& panes) {
    for (const std::string& status : panes.statuses)
        Print(stderr, status);
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(fileno(stream)) != 0;
#endif
}

// A stop signal raises the work's stop flag, as «Прервать» does in the window.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores into it");
std::atomic<bool>* g_stopFlag = nullptr;
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
    if (g_stopFlag != nullptr)
        g_stopFlag->store(true);
}

/// Catches SIGINT and SIGTERM (and SIGHUP, a closed terminal) while it lives. A second signal only
/// raises the flag again, as a second click on «Прервать» would: killing the program halfway
/// through its stop would leave the half-written file beside the result that the stop is about to
/// close properly.
class StopSignals {
  public:
    explicit StopSignals(std::atomic<bool>& stop) {
        g_stopSignal = 0;
        g_stopFlag = &stop;
#ifdef _WIN32
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
#else
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
        sigaction(SIGHUP, &action, &m_previousHup);
#endif
    }
    ~StopSignals() {
#ifdef _WIN32
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
#else
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
        sigaction(SIGHUP, &m_previousHup, nullptr);
#endif
        g_stopFlag = nullptr;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static int ExitStatus() {
        return kExitStopBase + (g_stopSignal != 0 ? static_cast<int>(g_stopSignal) : SIGINT);
    }

  private:
#ifndef _WIN32
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHup {};
#endif
};

/// The weights file named as in the window (NAME, without ".txt") or by its path: the folder
/// becomes the working folder, as the window works in its own, and the file's own name is
/// what the routines get, so the result file and its saved-file line are the window's.
bool EnterWeightsFolder(const QString& argument, std::string* fileName) {
    const QString path =
        argument.endsWith(QStringLiteral(".txt")) ? argument : argument + QStringLiteral(".txt");
    const QFileInfo info(path);
    if (!QDir::setCurrent(info.path())) {
        Print(stderr, "Нет папки " + QFile::encodeName(info.path()).toStdString());
        return false;
    }
    *fileName = QFile::encodeName(info.fileName()).toStdString();
    return true;
}

int FindWithoutWindow(const std::string& input, WalkOrder order, Solutions solutions, bool yes) {
    KeptPanes panes(yes);
    WorkControl control;
    StopSignals stopSignals(control.stop);
    std::atomic<bool> finished{false};
    bool usable = false;
    FindOutcome outcome = FindOutcome::Written;
    std::exception_ptr failure;
    WorkControl::Phase failedIn = WorkControl::Phase::Checking;
    // The worker says when it has finished, so a short search returns at once.
    std::mutex finishedMutex;
    std::condition_variable finishedSignal;

    std::thread worker([&] {
        try {
            int32_t items = 0;
            usable = CheckInputFile(panes, input, &control, MissingFile::Leave, &items);
            // The window lists an empty file's n = 0; a script is told that nothing was there.
            if (usable && items <= 0) {
                panes.SetStatus("В файле " + input + " нет грузов: число грузов " +
                                std::to_string(items));
                usable = false;
            }
            if (usable)
                outcome = FindSolutions(panes, order, solutions, input, &control);
        } catch (...) {
            failedIn = control.phase.load();
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(finishedMutex);
            finished.store(true);
        }
        finishedSignal.notify_all();
    });
    const bool showProgress = IsTerminal(stderr);
    const std::string searching = SearchingText(solutions);
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(finishedMutex);
            if (finishedSignal.wait_for(lock, kProgressRefresh, [&] { return finished.load(); }))
                break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!showProgress || elapsed < kProgressDelay || finished.load())
            continue;
        const std::string line =
            "\r\033[K" + WorkText(control, searching) + "  " +
            ElapsedText(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        progressShown = true;
    }
    worker.join();
    if (progressShown)
        std::fputs("\r\033[K", stderr);

    if (failure) {
        PrintResults(stderr, panes);
        PrintStatuses(panes);
        try {
            std::rethrow_exception(failure);
        } catch (const CargoError& error) {
            Print(stderr, error.Located());
            const bool reading =
                failedIn == WorkControl::Phase::Checking || failedIn == WorkControl::Phase::Loading;
            return reading ? kExitWeightsFile : kExitWriteFailed;
        } catch (const std::exception& error) {
            Print(stderr, error.what());
            return kExitFailure;
        }
    }
    if (!usable) {
        PrintStatuses(panes);
        return control.Stopped() ? StopSignals::ExitStatus() : kExitWeightsFile;
    }
    switch (outcome) {
        case FindOutcome::Written:
            PrintStatuses(panes);
            PrintResults(stdout, panes);
            return kExitDone;
        case FindOutcome::TooLarge:
            PrintStatuses(panes);
            return kExitSearchRefused;
        case FindOutcome::Stopped:
            PrintResults(stderr, panes);
            return StopSignals::ExitStatus();
        case FindOutcome::NotWritten:
            PrintStatuses(panes);
            PrintResults(stderr, panes);
            return kExitNotWritten;
    }
    return kExitFailure;
}

int WriteSample(const std::string& input, bool yes) {
    if (!yes && QFileInfo::exists(QFile::decodeName(input.c_str()))) {
        Print(stderr, "Файл " + input + " уже есть; чтобы заменить его образцом, добавьте --yes");
        return kExitNotWritten;
    }
    KeptPanes panes(yes);
    try {
        MakeSampleFile(panes, input);
    } catch (const CargoError& error) {
        Print(stderr, error.what());
        return kExitWriteFailed;
    }
    for (const std::string& line : panes.memo1)
        Print(stdout, line);
    return kExitDone;
}

int UsageError(const QString& message) {
    const std::string text = message.toStdString() + "\n" +
                             QCoreApplication::applicationName().toStdString() +
                             " --help: параметры и коды завершения";
    Print(stderr, text);
    return kExitUsage;
}

}  // namespace

bool WantsCommandLine(const QStringList& arguments) {
    // Qt's own window options (-platform xcb, -style fusion, …) stay the window's; every option
    // of ours, any long option and more than one name mean the command line.
    static const QStringList ours = {
        QStringLiteral("-h"), QStringLiteral("-?"), QStringLiteral("-v"), QStringLiteral("-f"),
        QStringLiteral("-c"), QStringLiteral("-y"), QStringLiteral("-s")};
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
        if (qtWithValue.contains(argument))
            ++i;  // its value is no name
        else if (!argument.startsWith(QLatin1Char('-')))
            ++names;
    }
    return names > 1;
}

int RunCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Деление набора грузов на две кучи равной или ближайшей массы.\n"
        "Без параметров открывает окно в текущей папке; с файлом NAME.txt — окно в его папке\n"
        "с именем NAME в поле ввода. С --find ищет без окна и без дисплея: файл результата тот "
        "же,\n"
        "что пишет окно, строки окна идут в стандартный вывод, сообщения — в поток ошибок.\n"
        "Коды завершения: 0 — результат записан; 1 — непредвиденная ошибка; 2 — неверные\n"
        "параметры; 3 — файл грузов отсутствует, неполон, с ошибкой или не обычный файл;\n"
        "4 — поиску нужно больше памяти, чем разрешено; 5 — файл не начат (диск его не\n"
        "вместит, больше 1 ГБ без --yes, или --sample заменил бы файл без --yes); 6 — файл\n"
        "результата не записан; 130, 143 и 129 — поиск прерван сигналом SIGINT (Ctrl+C),\n"
        "SIGTERM или SIGHUP (закрытый терминал)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption find(
        QStringList{QStringLiteral("f"), QStringLiteral("find")},
        QStringLiteral("Найти без окна одно (one) или все (all) решения для файла NAME."),
        QStringLiteral("one|all"));
    const QCommandLineOption combination(
        QStringList{QStringLiteral("c"), QStringLiteral("combination")},
        QStringLiteral("Перебор сочетаний вместо быстрого алгоритма (двоичного счётчика)."));
    const QCommandLineOption yes(
        QStringList{QStringLiteral("y"), QStringLiteral("yes")},
        QStringLiteral("Записать файл всех решений больше 1 ГБ без вопроса; с --sample "
                       "заменить существующий файл."));
    const QCommandLineOption sample(
        QStringList{QStringLiteral("s"), QStringLiteral("sample")},
        QStringLiteral("Записать новый файл NAME.txt из 30 случайных грузов, как кнопка окна."));
    parser.addOptions({find, combination, yes, sample});
    parser.addPositionalArgument(
        QStringLiteral("NAME"),
        QStringLiteral("Файл грузов: имя без .txt, как в поле окна, или путь к файлу .txt."),
        QStringLiteral("[NAME]"));

    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // Qt offers --help-all beside --help; this program has no options of Qt's to add.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        Print(stdout, parser.helpText().toStdString());
        return kExitDone;
    }
    if (parser.isSet(version)) {
        Print(stdout, (QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion())
                          .toStdString());
        return kExitDone;
    }
    if (parser.isSet(find) == parser.isSet(sample))
        return UsageError(QStringLiteral("Задайте одну команду: --find one|all или --sample."));
    const QStringList names = parser.positionalArguments();
    if (names.size() != 1)
        return UsageError(QStringLiteral("Задайте один файл грузов NAME."));
    if (parser.isSet(sample) && parser.isSet(combination))
        return UsageError(QStringLiteral("--combination относится только к --find."));
    Solutions solutions = Solutions::One;
    if (parser.isSet(find)) {
        const QString which = parser.value(find);
        if (which == QStringLiteral("all"))
            solutions = Solutions::All;
        else if (which != QStringLiteral("one"))
            return UsageError(QStringLiteral("--find ждёт one или all, а не ") + which + u'.');
    }

    std::string input;
    if (!EnterWeightsFolder(names[0], &input))
        return kExitWeightsFile;
    const int status =
        parser.isSet(sample)
            ? WriteSample(input, parser.isSet(yes))
            : FindWithoutWindow(
                  input, parser.isSet(combination) ? WalkOrder::Combination : WalkOrder::Binary,
                  solutions, parser.isSet(yes));
    if (std::fflush(stdout) != 0) {
        Print(stderr, IoMessage(errno));
        return kExitFailure;
    }
    return status;
}
