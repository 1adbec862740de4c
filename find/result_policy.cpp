#include "find/result_policy.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text_forms.h"
#include "find/clock.h"
#include "find/find_routines.h"

const char* const kDeclinedWriteLine = "Решения не записаны: запись отменена";
const char* const kStoppingText = "Остановка…";

namespace {

std::function<uint64_t(const std::string&)> g_diskSpaceSource;

uint64_t DiskSpace(const std::string& folder) {
    if (g_diskSpaceSource)
        return g_diskSpaceSource(folder);
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return UINT64_MAX;  // unknown: the write itself will say if the disk is full
    return static_cast<uint64_t>(space.available);
}

}  // namespace

std::string ResultPrefix(WalkOrder order, Solutions solutions) {
    const bool all = solutions == Solutions::All;
    if (order == WalkOrder::Binary)
        return all ? "outbinpall" : "outbinp";
    return all ? "outoldpall" : "outoldp";
}

std::string ResultFileName(WalkOrder order, Solutions solutions, const std::string& inputName) {
    const size_t slash = inputName.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return inputName.substr(0, nameStart) + ResultPrefix(order, solutions) +
           inputName.substr(nameStart);
}

std::string SavedLine(const std::string& resultName) {
    return "результат сохранён в файле " + resultName;
}

FindOutcome FindSolutions(Panes& panes, WalkOrder order, Solutions solutions,
                          const std::string& inputName, WorkControl* control) {
    const std::string resultName = ResultFileName(order, solutions, inputName);
    return solutions == Solutions::One ? FindOne(panes, order, inputName, resultName, control)
                                       : FindAll(panes, order, inputName, resultName, control);
}

std::string SolutionCountText(uint64_t count, bool overflows) {
    return overflows ? std::string("более чем 2^63") : GroupedCount(count);
}

std::string SizeText(uint64_t bytes) {
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = kKilo * 1024;
    constexpr uint64_t kGiga = kMega * 1024;
    const uint64_t unit = bytes >= kGiga ? kGiga : bytes >= kMega ? kMega : kKilo;
    // A no-break space keeps the unit on the figure's line when a pane wraps.
    const char* const name = bytes >= kGiga ? "\u00A0ГБ" : bytes >= kMega ? "\u00A0МБ" : "\u00A0КБ";
    // Tenths rounded half up, in integers: a size near 2^64 bytes has no exact double.
    uint64_t whole = bytes / unit;
    uint64_t tenths = (bytes % unit * 10 + unit / 2) / unit;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return GroupedCount(whole) + DecimalSeparator() + std::to_string(tenths) + name;
}

ResultSizeVerdict JudgeResultSize(uint64_t solutions, bool overflows, uint64_t bytes,
                                  const FileRoom& room) {
    const std::string count = SolutionCountText(solutions, overflows);
    // A billion gigabytes and more (up to a size beyond 64 bits, saturated) is said as such, not
    // as a figure no disk comes near.
    constexpr uint64_t kBillionGigabytes = uint64_t{1000000000} << 30;
    const bool beyondBillion = overflows || bytes >= kBillionGigabytes;
    if (beyondBillion || bytes > room.freeBytes) {
        // Were the earlier file gone the new one would fit: say what holds the room.
        const bool earlierInTheWay =
            !beyondBillion && room.earlierBytes > 0 && bytes - room.freeBytes <= room.earlierBytes;
        return {
            ResultSizeVerdict::Kind::Refuse,
            "Решений: " + count + ", файл занял бы " +
                (beyondBillion ? std::string("больше миллиарда ГБ") : "около " + SizeText(bytes)) +
                ", а на диске свободно " + SizeText(room.freeBytes) +
                (earlierInTheWay
                     ? "; прежний файл " + room.earlierName + " (" + SizeText(room.earlierBytes) +
                           ") уступит место, только когда новый будет записан "
                           "целиком"
                     : std::string()) +
                ". Решения не записаны"};
    }
    if (bytes > kLargeResultBytes)
        return {ResultSizeVerdict::Kind::Ask, "Решений: " + count + ", файл займёт около " +
                                                  SizeText(bytes) + ". Записать все решения?"};
    return {ResultSizeVerdict::Kind::Write, std::string()};
}

FileRoom RoomForFile(const std::string& fileName) {
    const std::filesystem::path path(fileName);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    FileRoom room;
    room.freeBytes = DiskSpace(folder.string());
    // A link to a regular file is replaced at its target; a device is written in place.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error) {
            room.earlierBytes = static_cast<uint64_t>(size);
            room.earlierName = path.filename().string();
        }
    }
    return room;
}

void SetDiskSpaceSource(std::function<uint64_t(const std::string& folder)> source) {
    g_diskSpaceSource = std::move(source);
}

bool ConfirmResultSize(Panes& panes, uint64_t solutions, bool overflows, uint64_t bytes,
                       const std::string& fileName, double* questionSpan) {
    const ResultSizeVerdict verdict =
        JudgeResultSize(solutions, overflows, bytes, RoomForFile(fileName));
    switch (verdict.kind) {
        case ResultSizeVerdict::Kind::Write:
            return true;
        case ResultSizeVerdict::Kind::Ask: {
            const double asked = questionSpan != nullptr ? ClockReading() : 0;
            const bool yes = panes.Ask(verdict.text);
            if (questionSpan != nullptr)
                *questionSpan = ClockReading() - asked;
            if (yes)
                return true;
        }
            panes.AddLine(Panes::Pane::Memo3, kDeclinedWriteLine);
            return false;
        case ResultSizeVerdict::Kind::Refuse:
            break;
    }
    panes.AddLine(Panes::Pane::Memo3, verdict.text);
    return false;
}

std::string ElapsedText(int64_t seconds) {
    const auto twoDigits = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return "Прошло: " + std::to_string(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
           twoDigits(seconds % 60);
}

std::string SearchingText(Solutions solutions) {
    return solutions == Solutions::One ? "Поиск одного решения…" : "Поиск всех решений…";
}

std::string WorkText(const WorkControl& control, const std::string& searching) {
    if (control.Stopped())
        return kStoppingText;
    switch (control.phase.load()) {
        case WorkControl::Phase::Checking: {
            const uint64_t total = control.total.load();
            if (total == 0)
                return "Проверка файла грузов…";
            const uint64_t done = std::min(control.done.load(), total);
            const auto percent = static_cast<uint64_t>(static_cast<double>(done) /
                                                       static_cast<double>(total) * 100.0);
            return "Проверка файла грузов: " + std::to_string(percent) + " %";
        }
        case WorkControl::Phase::Loading:
            return "Чтение файла грузов…";
        case WorkControl::Phase::Searching:
            return searching;
        case WorkControl::Phase::Writing:
            return "Запись решений: " + GroupedCount(control.done.load()) + " из " +
                   SolutionCountText(control.total.load(), control.totalOverflows.load());
        case WorkControl::Phase::Reading:
            break;
    }
    return "Загрузка файла решений…";
}
