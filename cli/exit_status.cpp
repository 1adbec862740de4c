/*
 * Turns the way a run ended into the process's exit status and into the lines --help prints about
 * it. One table pairs endings, numbers and words, and both the lookup and the help text walk it,
 * so an edit to a row shows in both. A CargoError is first sorted into an ending by its source,
 * while a stop's status is computed from the signal.
 */
#include "cli/exit_status.h"

#include <csignal>

#include "base/failure.h"

namespace {

// Shells report a process killed by signal N as 128 + N; a stop here exits with the same number,
// so SIGINT (2) gives 130.
constexpr int kStopBase = 128;

#ifdef _WIN32
constexpr int kHangUp = 1;  // the number POSIX gives SIGHUP, which Windows does not send
#else
constexpr int kHangUp = SIGHUP;
#endif

}  // namespace

const std::vector<ExitStatusRow>& ExitStatusTable() {
    static const std::vector<ExitStatusRow> table = {
        {RunEnd::Done, {0}, "результат записан"},
        {RunEnd::Unforeseen, {1}, "непредвиденная ошибка"},
        {RunEnd::Usage, {2}, "неверные параметры"},
        {RunEnd::WeightsFile,
         {3},
         "файл грузов отсутствует, пуст, неполон, с ошибкой, не обычный файл, или в нём "
         "отрицательная масса при --piles 3 и больше"},
        {RunEnd::SearchRefused, {4}, "поиску нужно больше памяти, чем разрешено"},
        {RunEnd::NotStarted,
         {5},
         "файл не начат: диск его не вместит, больше 1 ГБ без --yes, или --sample заменил "
         "бы файл без --yes"},
        {RunEnd::WriteFailed, {6}, "файл результата, образца или лист погрузки не записан"},
        {RunEnd::Stopped,
         {kStopBase + SIGINT, kStopBase + SIGTERM, kStopBase + kHangUp},
         "поиск прерван сигналом SIGINT (Ctrl+C), SIGTERM или SIGHUP (закрытый терминал)"},
    };
    return table;
}

int ExitStatusOf(RunEnd end, int signal) {
    // The stop's row holds three statuses and front() would give SIGINT's for each signal, so the
    // number is computed: SIGTERM (15) gives 143.
    if (end == RunEnd::Stopped)
        return kStopBase + (signal != 0 ? signal : SIGINT);
    for (const ExitStatusRow& row : ExitStatusTable())
        if (row.end == end)
            return row.statuses.front();
    // An ending without a row counts as unforeseen. The recursion ends only because Unforeseen has
    // a row.
    return ExitStatusOf(RunEnd::Unforeseen);
}

RunEnd EndOfFailure(const CargoError& failure) {
    switch (failure.From()) {
        case CargoError::Source::WeightsFile:
            return RunEnd::WeightsFile;
        case CargoError::Source::WrittenFile:
            return RunEnd::WriteFailed;
        case CargoError::Source::Unknown:
            break;
    }
    return RunEnd::Unforeseen;
}

std::string ExitStatusHelp() {
    std::string text = "Коды завершения:";
    for (const ExitStatusRow& row : ExitStatusTable()) {
        text += "\n  ";
        for (size_t i = 0; i < row.statuses.size(); ++i)
            text += (i > 0 ? ", " : "") + std::to_string(row.statuses[i]);
        text += std::string(" — ") + row.words;
    }
    return text;
}
