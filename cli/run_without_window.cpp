/*
 * Runs a search or writes a sample from the command line, keeping what the panes are sent in
 * memory until the outcome decides which stream it belongs on. The search works on its own thread
 * while the calling thread waits and draws progress; results are read only after the join.
 * Termination signals reach the worker through the stop flag in its WorkControl. The outcome, or
 * the exception carried over from the worker, then selects the exit status.
 */
#include "cli/run_without_window.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/failure.h"
#include "base/termination_signals.h"
#include "cli/exit_status.h"
#include "find/messages.h"
#include "sheet/sheet_drawing.h"

namespace {

// A search that ends sooner than this draws no progress at all.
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
    // Memo2 and Memo3 share one list, each line tagged with its pane, for PrintResults to sort
    // out. Memo1 is kept apart because only WriteSample prints it.
    void AddLine(Pane pane, const std::string& line) override {
        if (pane == Pane::Memo1)
            memo1.push_back(line);
        else
            results.push_back({pane, line});
    }
    // An empty text would print as a blank line, so it is dropped; the others accumulate instead
    // of replacing one another.
    void SetStatus(const std::string& text) override {
        if (!text.empty())
            statuses.push_back(text);
    }
    void ShowOffer(const std::string&) override {}  // the offer's command is --sample
    void ShowAllSolutions(const std::string&) override {}
    // Answers at once from --yes, so a script never waits for input; the question is kept with its
    // answer to show what was decided.
    bool Ask(const std::string& question) override {
        statuses.push_back(question + (m_yes ? " Да: задан --yes" : " Нет: не задан --yes"));
        return m_yes;
    }
    void ShowSheet(const LoadingSheet& shown) override { sheet = shown; }
    LoadingSheet sheet;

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

/// Memo2's lines, then Memo3's: the first pile (or the saved-file line), then the summary.
void PrintResults(std::FILE* stream, const KeptPanes& panes) {
    // One pass over the list for each pane, keeping the order within it: lines added as Memo3 a,
    // Memo2 b, Memo3 c print as b, a, c.
    for (Panes::Pane pane : {Panes::Pane::Memo2, Panes::Pane::Memo3})
        for (const KeptPanes::Line& line : panes.results)
            if (line.pane == pane)
                PrintLine(stream, line.text);
}

void PrintStatuses(const KeptPanes& panes) {
    for (const std::string& status : panes.statuses)
        PrintLine(stderr, status);
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(fileno(stream)) != 0;
#endif
}

}  // namespace

void PrintLine(std::FILE* stream, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

bool EnterArgumentFolder(const QString& argument, std::string* fileName) {
    const std::string path = InputFileOf(QFile::encodeName(argument).toStdString());
    // An empty answer means the folder was entered; otherwise the text is the reason. Relative
    // paths used after this resolve against the new folder.
    const std::string failure = EnterWeightsFolder(path, fileName);
    if (!failure.empty()) {
        PrintLine(stderr, failure);
        return false;
    }
    return true;
}

namespace {

/// What a finished search prints, and its exit status; the sheet is written after a result.
int Reported(FindOutcome outcome, const KeptPanes& panes, const QString& sheetPath,
             int stopStatus) {
    switch (outcome) {
        case FindOutcome::Written: {
            PrintStatuses(panes);
            // Only a written result puts these lines on standard output; the other outcomes use
            // standard error, so a script's pipe does not receive them from an unfinished search.
            PrintResults(stdout, panes);
            if (sheetPath.isEmpty() || panes.sheet.Empty())
                return ExitStatusOf(RunEnd::Done);
            const QString failed =
                WriteSheetPdf(panes.sheet, sheetPath, SheetDate(QDate::currentDate()));
            // The result is already printed by now, so a failed sheet changes only the exit
            // status, to 6.
            if (!failed.isEmpty()) {
                PrintLine(stderr, failed.toStdString());
                return ExitStatusOf(RunEnd::WriteFailed);
            }
            PrintLine(stdout, "лист погрузки сохранён в файле " + sheetPath.toStdString());
            return ExitStatusOf(RunEnd::Done);
        }
        case FindOutcome::TooLarge:
            PrintStatuses(panes);
            return ExitStatusOf(RunEnd::SearchRefused);
        case FindOutcome::Stopped:
            PrintResults(stderr, panes);
            return stopStatus;
        case FindOutcome::NotWritten:
            PrintStatuses(panes);
            PrintResults(stderr, panes);
            return ExitStatusOf(RunEnd::NotStarted);
        case FindOutcome::Refused:  // masses the piles' search does not divide
            PrintStatuses(panes);
            return ExitStatusOf(RunEnd::WeightsFile);
    }
    return ExitStatusOf(RunEnd::Unforeseen);
}

/// A failure the work raised: what the panes held, then the failure's words and status.
int ReportedFailure(const std::exception_ptr& failure, const KeptPanes& panes) {
    PrintResults(stderr, panes);
    PrintStatuses(panes);
    // An exception_ptr cannot be examined directly; throwing it again lets the handlers choose the
    // words and status by type.
    try {
        std::rethrow_exception(failure);
    } catch (const CargoError& error) {
        PrintLine(stderr, error.Located());
        return ExitStatusOf(EndOfFailure(error));
    } catch (const std::exception& error) {
        PrintLine(stderr, error.what());
        return ExitStatusOf(RunEnd::Unforeseen);
    }
}

}  // namespace

int FindWithoutWindow(const FindRequest& request, bool yes, const QString& sheetPath) {
    KeptPanes panes(yes);
    WorkControl control;
    TerminationSignals::Install();
    // The flag lives in this function's frame, so it must be withdrawn before control goes away;
    // that is done after the join.
    TerminationSignals::SetStopFlag(&control.stop);
    // Atomic because the progress loop also reads it without the mutex. The plain variables below
    // need no lock: the worker writes them and this thread reads them only after join().
    std::atomic<bool> finished{false};
    bool usable = false;
    FindOutcome outcome = FindOutcome::Written;
    std::exception_ptr failure;
    // The worker says when it has finished, so a short search returns at once.
    std::mutex finishedMutex;
    std::condition_variable finishedSignal;

    // The lambda captures locals by reference, so the function must not return before joining it.
    // An exception leaving a thread would end the program, hence the catch-all that stores it for
    // ReportedFailure.
    std::thread worker([&] {
        try {
            int32_t items = 0;
            const CheckOutcome check =
                CheckWeights(panes, request.inputName, &control, MissingFile::Leave, &items);
            // The window lists an empty file's n = 0; a script is told that nothing was there.
            if (check == CheckOutcome::Empty)
                panes.SetStatus(EmptyWeightsStatus(request.inputName, items));
            // Without a usable file the search is skipped and outcome keeps its initial Written,
            // which is not reported because the !usable branch returns first.
            usable = check == CheckOutcome::Usable;
            if (usable)
                outcome = FindSolutions(panes, request, &control);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            // Setting the flag under the mutex keeps it from falling between the waiter's test and
            // its sleep, where the notification would be missed and the return delayed by up to a
            // refresh period.
            const std::lock_guard<std::mutex> lock(finishedMutex);
            finished.store(true);
        }
        finishedSignal.notify_all();
    });
    const bool showProgress = IsTerminal(stderr);
    const std::string searching = SearchingText(request.solutions);
    const auto start = std::chrono::steady_clock::now();
    bool progressShown = false;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(finishedMutex);
            // True as soon as the worker has finished, false after 100 ms without that. The block
            // releases the lock before drawing, so a slow terminal does not hold up the worker's
            // finish.
            if (finishedSignal.wait_for(lock, kProgressRefresh, [&] { return finished.load(); }))
                break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The worker may have finished since the wait timed out; then nothing is drawn and the
        // next wait returns at once.
        if (!showProgress || elapsed < kProgressDelay || finished.load())
            continue;
        // Returns to the line's start and erases it, so a shorter text leaves no tail of the
        // longer one. Seconds are cut, not rounded: 2.9 s is passed on as 2.
        const std::string line =
            "\r\033[K" + WorkText(control, searching) + "  " +
            ElapsedText(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        progressShown = true;
    }
    // After this the worker's results, panes and failure can be read without a lock.
    worker.join();
    TerminationSignals::SetStopFlag(nullptr);
    if (progressShown)
        std::fputs("\r\033[K", stderr);
    // Computed for every run but used only for a stopped one; with no signal caught, the 0 becomes
    // SIGINT's 130.
    const int stopStatus = ExitStatusOf(RunEnd::Stopped, TerminationSignals::Caught());

    // Must be tested first: a throw in the check leaves usable false and one in the search leaves
    // outcome at Written, so the later branches would report a bad file or a success.
    if (failure)
        return ReportedFailure(failure, panes);
    if (!usable) {
        PrintStatuses(panes);
        // A stop during the check also leaves the file not usable, and must not be reported as a
        // bad weights file.
        return control.Stopped() ? stopStatus : ExitStatusOf(RunEnd::WeightsFile);
    }
    return Reported(outcome, panes, sheetPath, stopStatus);
}

int WriteSample(const std::string& input, bool yes) {
    // Tested before anything is written, so a refusal leaves the existing file untouched.
    if (!yes && QFileInfo::exists(QFile::decodeName(input.c_str()))) {
        PrintLine(stderr,
                  "Файл " + input + " уже есть; чтобы заменить его образцом, добавьте --yes");
        return ExitStatusOf(RunEnd::NotStarted);
    }
    KeptPanes panes(yes);
    try {
        WriteSampleFile(panes, input);
    } catch (const CargoError& error) {
        PrintLine(stderr, error.Located());
        return ExitStatusOf(EndOfFailure(error));
    }
    // Reached only when the write did not throw, so these lines never announce a sample that
    // failed.
    for (const std::string& line : panes.memo1)
        PrintLine(stdout, line);
    return ExitStatusOf(RunEnd::Done);
}
