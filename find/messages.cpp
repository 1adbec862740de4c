/*
 * Words the state, counts and sizes of a search as Russian UTF-8 sentences for panes, progress
 * displays and result files. WorkText is the way in for progress: it reads the atomics of a
 * WorkControl and passes the searching phase to SearchText, which words the stage with the help of
 * PercentOf and OfItems. StoppedWritingLine and IsStoppedWritingLine share one prefix, so the line
 * that closes a stopped file can be recognised when read back. The functions keep no state between
 * calls.
 */
#include "find/messages.h"

#include <algorithm>

#include "base/text_forms.h"
#include "search/piles/piles.h"

// A const pointer at namespace scope is private to its source file unless an extern declaration
// comes first. The ones in messages.h give these three external linkage, so that header has to
// stay included above.
const char* const kStoppingText = "Остановка…";
const char* const kStoppedSearchLine = "Поиск прерван: результат не записан";
const char* const kDeclinedWriteLine = "Решения не записаны: запись отменена";

namespace {

const char* const kTaskLines[] = {
    "Имеется набор грузов в количестве от 25 до 30 штук ",
    "включительно, при этом каждый груз имеет свой ",
    "порядковый номер и массу от 1 до 900 кг, заданную с ",
    "точностью три знака после запятой. Необходимо ",
    "разделить этот набор грузов на две равные по массе ",
    "части, а если это невозможно, то на две части с ",
    "минимальной разницей в массе. Исходные данные ",
    "содержатся в обыкновенном текстовом файле, где ",
    "первая строка - число, содержащее количество грузов, ",
    "а последующие строки - массы грузов по возрастанию ",
    "порядковых номеров. ",
    "",
};

// Both the writer and the recogniser of the stop line use this prefix. A change to it would leave
// stopped result files already on disk unrecognised.
const char* const kStoppedWritingStart = "Поиск прерван: записано ";
}  // namespace

std::string SearchingText(Solutions solutions) {
    return solutions == Solutions::One ? "Поиск одного решения…" : "Поиск всех решений…";
}

namespace {

/// "из N грузов", the noun agreeing with N as after «из»: 21 груза, 22 грузов.
std::string OfItems(uint64_t n) {
    // The last digit decides, except for numbers ending in 11: 21 and 101 take "груза", while 11
    // and 111 take "грузов".
    const bool one = n % 10 == 1 && n % 100 != 11;
    return "из " + GroupedCount(n) + (one ? " груза" : " грузов");
}

/// The whole percent `done` is of `total` (above 0), at most 100.
std::string PercentOf(uint64_t done, uint64_t total) {
    // The two counters are separate atomics, so a reader may meet a new `done` beside an old
    // `total`; the clamp keeps that at 100. Dividing as doubles avoids the 64-bit overflow that
    // multiplying by 100 first could cause. The result is cut, not rounded: 199 of 200 gives 99. A
    // zero `total` has to be ruled out by the caller.
    const uint64_t part = std::min(done, total);
    return std::to_string(
        static_cast<uint64_t>(static_cast<double>(part) / static_cast<double>(total) * 100.0));
}

/// The search's own text with what a search that says so is doing: its stage, how many items of
/// the first division are fixed, and how far the count has come.
std::string SearchText(const WorkControl& control, const std::string& searching) {
    // The ellipsis is one character but several bytes in UTF-8, so its size in bytes is what gets
    // cut. "Поиск одного решения…" becomes "Поиск одного решения", ready for ": " and the stage; a
    // text without the ellipsis is kept whole.
    const std::string ellipsis = "…";
    std::string base = searching;
    if (base.size() >= ellipsis.size() &&
        base.compare(base.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        base.resize(base.size() - ellipsis.size());
    // An unknown stage leaves the switch and returns the caller's text untouched, ellipsis
    // included.
    switch (control.stage.load()) {
        case WorkControl::Stage::Unknown:
            break;
        case WorkControl::Stage::Balance:
            return base + ": лучшая балансировка куч…";
        case WorkControl::Stage::Division: {
            const uint64_t total = control.total.load();
            if (total == 0)
                return base + ": первое деление…";
            // Clamped here as well as in PercentOf, so that the printed count and its percentage
            // come from the same figure and the count never exceeds the total beside it.
            const uint64_t done = std::min(control.done.load(), total);
            return base + ": первое деление, " + GroupedCount(done) + " " + OfItems(total) + " (" +
                   PercentOf(done, total) + " %)";
        }
        case WorkControl::Stage::Counting: {
            // the share of the heaviest item's pile contents counted, where it is known
            const uint64_t total = control.total.load();
            // A zero total means the share is not known; the early return also keeps PercentOf
            // from dividing by zero.
            if (total == 0)
                return base + ": подсчёт лучших группировок…";
            return base + ": подсчёт лучших группировок, " + PercentOf(control.done.load(), total) +
                   " %";
        }
    }
    return searching;
}

}  // namespace

std::string WorkText(const WorkControl& control, const std::string& searching) {
    // Tested before the phase, so a raised stop hides whatever stage the work is still finishing.
    if (control.Stopped())
        return kStoppingText;
    switch (control.phase.load()) {
        case WorkControl::Phase::Checking: {
            const uint64_t total = control.total.load();
            if (total == 0)
                return "Проверка файла грузов…";
            return "Проверка файла грузов: " + PercentOf(control.done.load(), total) + " %";
        }
        case WorkControl::Phase::Loading:
            return "Чтение файла грузов…";
        case WorkControl::Phase::Searching:
            return SearchText(control, searching);
        case WorkControl::Phase::Writing:
            // No test for a zero total is needed here, since both figures are printed as counts
            // and nothing is divided.
            return "Запись решений: " + GroupedCount(control.done.load()) + " из " +
                   SolutionCountText(control.total.load(), control.totalOverflows.load());
        case WorkControl::Phase::Reading:
            break;
    }
    return "Загрузка файла решений…";
}

// Hours are neither padded nor wrapped at a day; minutes and seconds take two digits. 3725 seconds
// give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05". Expects zero or more seconds.
std::string ElapsedText(int64_t seconds) {
    const auto twoDigits = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return "Прошло: " + std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
           twoDigits(seconds % 60);
}

std::string PilesAimText() {
    return "Цель деления на кучи: самая тяжёлая куча как можно легче, затем самая лёгкая как "
           "можно тяжелее, затем следующая по тяжести как можно легче, и так далее. Из равных "
           "делений берётся первое в порядке счётчика: груз 1 — младшая цифра, цифра d — куча d, "
           "цифра 0 — последняя куча. Перебор сочетаний делит только на две кучи.";
}

std::string SolutionCountText(uint64_t count, bool overflows) {
    // Once the count has overflowed its value is ignored and only the bound is printed.
    return overflows ? std::string("более чем 2^63") : GroupedCount(count);
}

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = kKilo * 1024;
    constexpr uint64_t kGiga = kMega * 1024;
    // Kilobytes are the smallest unit, so 512 bytes read as 0,5 КБ.
    const uint64_t unit = bytes >= kGiga ? kGiga : bytes >= kMega ? kMega : kKilo;
    // A no-break space keeps the unit on the figure's line when a pane wraps.
    const char* const name = bytes >= kGiga ? "\u00A0ГБ" : bytes >= kMega ? "\u00A0МБ" : "\u00A0КБ";
    // Tenths rounded half up, in integers: a size near 2^64 bytes has no exact double.
    uint64_t whole = bytes / unit;
    // The remainder is below 2^30, so ten times it fits easily in 64 bits. Rounding can reach ten
    // tenths, which must carry: 2047 bytes are 1 whole and (10230 + 512) / 1024 = 10 tenths, shown
    // as 2,0 and not 1,10.
    uint64_t tenths = (bytes % unit * 10 + unit / 2) / unit;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return GroupedCount(whole) + DecimalSeparator() + std::to_string(tenths) + name;
}

std::string SavedLine(const std::string& resultName) {
    return "результат сохранён в файле " + resultName;
}

std::string SolutionsWord(uint64_t count) {
    return CountWord(count, "решение", "решения", "решений");
}

std::string StoppedWritingLine(uint64_t written, uint64_t total, bool totalOverflows) {
    return kStoppedWritingStart + GroupedCount(written) + " " + SolutionsWord(written) + " из " +
           SolutionCountText(total, totalOverflows);
}

bool IsStoppedWritingLine(const std::string& line) {
    // A line shorter than the prefix compares as different, and position 0 is valid even in an
    // empty string, so no length check is needed.
    return line.compare(0, std::char_traits<char>::length(kStoppedWritingStart),
                        kStoppedWritingStart) == 0;
}

std::string LargeResultQuestion(const std::string& count, uint64_t bytes) {
    // The count comes in as text, which lets the wording for an overflowed count stand here as
    // well as a figure.
    return "Решений: " + count + ", файл займёт около " + SizeText(bytes) +
           ". Записать все решения?";
}

std::string NoRoomLine(const std::string& count, bool beyondBillion, uint64_t bytes,
                       uint64_t freeBytes, const std::string& earlierName, uint64_t earlierBytes) {
    // With `beyondBillion` set, `bytes` is not printed at all. The clause about the earlier file,
    // with its size, appears only when a name is given.
    return "Решений: " + count + ", файл занял бы " +
           (beyondBillion ? std::string("больше миллиарда ГБ") : "около " + SizeText(bytes)) +
           ", а на диске свободно " + SizeText(freeBytes) +
           (earlierName.empty() ? std::string()
                                : "; прежний файл " + earlierName + " (" + SizeText(earlierBytes) +
                                      ") уступит место, только когда новый будет записан "
                                      "целиком") +
           ". Решения не записаны";
}

std::string NoRoomAtLeastLine(const std::string& count, uint64_t freeBytes) {
    return "Решений: не меньше " + count + ", файл занял бы больше, чем свободно на диске (" +
           SizeText(freeBytes) + "). Решения не записаны";
}

std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded, bool otherOrderFits) {
    const bool combination = order == WalkOrder::Combination;
    std::string text = (combination ? "Перебор сочетаний" : "Быстрый поиск") +
                       std::string(" для этого файла требует около ") + SizeText(bytesNeeded) +
                       " памяти, больше предела в " + SizeText(kEngineMemoryLimit) +
                       ". Ничего не записано";
    if (!otherOrderFits)
        return text;
    // The advice points to the opposite order: a combination search is told to switch the fast
    // algorithm on, the fast one to switch it off.
    return text + (combination ? ": включите быстрый алгоритм поиска"
                               : ": выключите быстрый алгоритм поиска");
}

std::string NegativeMassStatus(int item, double mass) {
    return "Масса груза " + IntText(item) + " отрицательна (" + FixedText(mass, 3) +
           " кг): на три кучи и больше делятся только массы от 0 кг. Ничего не записано";
}

std::string PilesOutOfRangeStatus(int piles) {
    // The limits are taken from the engine's constants, so the sentence follows them when they
    // change.
    return "Этот файл не делится на " + IntText(piles) + ": куч от " + IntText(kDefaultPiles) +
           " до " + IntText(kMostPiles) + ", грузов до " + IntText(kEngineMaxItems);
}

std::string EmptyWeightsStatus(const std::string& inputName, int32_t count) {
    return "В файле " + inputName + " нет грузов: число грузов " + std::to_string(count);
}

std::string ViewStoppedLine(const std::string& resultName) {
    return "... загрузка прервана: показано начало файла " + resultName;
}

std::string ViewCutLine(int64_t shownLines, int64_t totalLines, bool searchWasStopped,
                        const std::string& resultName) {
    // GroupedCount is given unsigned values, so both line counts must be zero or more; a negative
    // one would turn into a huge figure.
    const std::string counts = "... показаны первые " +
                               GroupedCount(static_cast<uint64_t>(shownLines)) + " строк из " +
                               GroupedCount(static_cast<uint64_t>(totalLines));
    return counts + (searchWasStopped
                         ? "; поиск был прерван, в файле " + resultName + " записаны не все решения"
                         : ", все решения записаны в файле " + resultName);
}

std::string TaskText() {
    std::string text;
    for (const char* line : kTaskLines) {
        // The break goes in front of a line once there is text before it, so the result does not
        // start with one.
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}
