#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/find_routines.h"
#include "search/engine.h"

// What every front end decides the same way: which result file a search writes, how counts and
// sizes read, and whether an all-solutions file may be written, asked about or refused. A front
// end shows, asks and relays; it decides none of this again.

/// One best division, or all of them in the search's order.
enum class Solutions { One, All };

/// "outbinp", "outbinpall", "outoldp" or "outoldpall".
std::string ResultPrefix(WalkOrder order, Solutions solutions);
/// The result file of a search of the weights file: the prefix before the file's own name, in
/// the same folder ("data.txt" gives "outbinpdata.txt").
std::string ResultFileName(WalkOrder order, Solutions solutions, const std::string& inputName);
/// The saved-file line for the result file written: "результат сохранён в файле " and its name
/// as written, folder included ("../outbinpdata.txt").
std::string SavedLine(const std::string& resultName);

/// Checks nothing: loads the weights file, searches and reports into the result file that the
/// table above names, through the routine of that order and number of solutions.
FindOutcome FindSolutions(Panes& panes, WalkOrder order, Solutions solutions,
                          const std::string& inputName, WorkControl* control = nullptr);

/// A count of solutions for people, "4 194 303" (no-break group spaces), or "более чем 2^63".
std::string SolutionCountText(uint64_t count, bool overflows);
/// A size for people with one decimal: "812,4 КБ", "52,8 МБ", "132 792 136,5 ГБ".
std::string SizeText(uint64_t bytes);

/// An all-solutions file beyond this size is asked about before it is written.
constexpr uint64_t kLargeResultBytes = uint64_t{1} << 30;

/// The room on the disk for a new file of a name, and the earlier file of that name: it stays, and
/// keeps its room, until the new one is complete (so that a failed write loses nothing).
struct FileRoom {
    uint64_t freeBytes = UINT64_MAX;  // the largest value when the disk cannot be asked
    uint64_t earlierBytes = 0;        // 0 when there is no earlier regular file
    std::string earlierName;
};

/// What happens to an all-solutions file of `bytes` bytes (`solutions` blocks, or 2^63 and more
/// when `overflows`) with that room. A refusal that only the earlier file causes says so.
struct ResultSizeVerdict {
    enum class Kind { Write, Ask, Refuse };
    Kind kind = Kind::Write;
    /// The question for Ask; Memo3's line for Refuse; empty for Write.
    std::string text;
};
ResultSizeVerdict JudgeResultSize(uint64_t solutions, bool overflows, uint64_t bytes,
                                  const FileRoom& room);

/// Memo3's line when the user answers no to the question.
extern const char* const kDeclinedWriteLine;

/// The free space of the disk of the file's folder, and the earlier file of that name.
FileRoom RoomForFile(const std::string& fileName);
/// Tests give the free space of a folder's disk with this; an empty function asks the system.
void SetDiskSpaceSource(std::function<uint64_t(const std::string& folder)> source);

/// Judges the file, asks through the panes when it is large, and puts a refusal or a declined
/// answer into Memo3. True when the file is to be written. *questionSpan, when given and a
/// question was asked, receives how long it stood open, in clock readings (days).
bool ConfirmResultSize(Panes& panes, uint64_t solutions, bool overflows, uint64_t bytes,
                       const std::string& fileName, double* questionSpan = nullptr);

/// The time work has taken so far, for a progress display: "Прошло: 0:01:05".
std::string ElapsedText(int64_t seconds);
/// What a search is doing while it searches: "Поиск одного решения…" or "Поиск всех решений…".
std::string SearchingText(Solutions solutions);
/// What work says from the moment it is asked to stop until it has ended.
extern const char* const kStoppingText;
/// What the work is doing, for a progress display: "Проверка файла грузов…", `searching` while
/// it searches, "Запись решений: 1 200 из 4 194 303", …; kStoppingText once a stop is raised.
std::string WorkText(const WorkControl& control, const std::string& searching);
