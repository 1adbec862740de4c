#include "find/result_policy.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text_forms.h"
#include "find/clock.h"
#include "find/messages.h"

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

/// Puts the size question; a no is said in Memo3. *questionSpan, when given, receives how long
/// the question stood open.
bool AskToWrite(Panes& panes, const std::string& question, double* questionSpan) {
    const double asked = questionSpan != nullptr ? ClockReading() : 0;
    const bool yes = panes.Ask(question);
    if (questionSpan != nullptr)
        *questionSpan = ClockReading() - asked;
    if (!yes)
        panes.AddLine(Panes::Pane::Memo3, kDeclinedWriteLine);
    return yes;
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

std::string PilesResultPrefix(int piles, Solutions solutions) {
    return "outk" + IntText(piles) + (solutions == Solutions::All ? "all" : "one");
}

ResultSizeVerdict JudgeResultSize(uint64_t solutions, bool overflows, uint64_t bytes,
                                  const FileRoom& room, CountIs countIs) {
    if (countIs == CountIs::AtLeast)  // a bound no room holds: refused, in words that say so
        return {ResultSizeVerdict::Kind::Refuse,
                NoRoomAtLeastLine(GroupedCount(solutions), room.freeBytes)};
    const std::string count = SolutionCountText(solutions, overflows);
    // A billion gigabytes and more (up to a size beyond 64 bits, saturated) is said as such, not
    // as a figure no disk comes near.
    constexpr uint64_t kBillionGigabytes = uint64_t{1000000000} << 30;
    const bool beyondBillion = overflows || bytes >= kBillionGigabytes;
    if (beyondBillion || bytes > room.freeBytes) {
        // Were the earlier file gone the new one would fit: say what holds the room.
        const bool earlierInTheWay =
            !beyondBillion && room.earlierBytes > 0 && bytes - room.freeBytes <= room.earlierBytes;
        return {ResultSizeVerdict::Kind::Refuse,
                NoRoomLine(count, beyondBillion, bytes, room.freeBytes,
                           earlierInTheWay ? room.earlierName : std::string(), room.earlierBytes)};
    }
    if (bytes > kLargeResultBytes)
        return {ResultSizeVerdict::Kind::Ask, LargeResultQuestion(count, bytes)};
    return {ResultSizeVerdict::Kind::Write, std::string()};
}

uint64_t DeclinedFrom(const std::function<uint64_t(uint64_t count)>& bytesOf,
                      const FileRoom& room) {
    if (room.freeBytes == UINT64_MAX)
        return 0;
    const uint64_t most = room.freeBytes > UINT64_MAX - room.earlierBytes
                              ? UINT64_MAX
                              : room.freeBytes + room.earlierBytes;
    // the fewest solutions whose file passes `most`, by halving [1, 2^63]
    uint64_t low = 1, high = uint64_t{1} << 63;  // the engine counts up to 2^63
    if (bytesOf(high) <= most)
        return 0;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (bytesOf(mid) > most)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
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
        case ResultSizeVerdict::Kind::Ask:
            return AskToWrite(panes, verdict.text, questionSpan);
        case ResultSizeVerdict::Kind::Refuse:
            break;
    }
    panes.AddLine(Panes::Pane::Memo3, verdict.text);
    return false;
}
