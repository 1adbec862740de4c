#pragma once

#include <cstdint>
#include <string>

#include "base/work_control.h"
#include "find/commands.h"

// Every text of find/ that a person reads, in one place: the lines and statuses the routines
// put into the panes, and what a front end shows while work runs.

/// The task the program solves, as the window's task pane shows it: lines parted by '\n'.
std::string TaskText();

// --- while work runs ---

/// What a search is doing while it searches: "Поиск одного решения…" or "Поиск всех решений…".
std::string SearchingText(Solutions solutions);
/// What work says from the moment it is asked to stop until it has ended.
extern const char* const kStoppingText;
/// What the work is doing, for a progress display: "Проверка файла грузов…", `searching` while
/// it searches (with the stage of a search into piles that says it: "Поиск одного решения:
/// первое деление, 12 из 60 грузов (20 %)"), "Запись решений: 1 200 из 4 194 303", …;
/// kStoppingText once a stop is raised.
std::string WorkText(const WorkControl& control, const std::string& searching);
/// The time work has taken so far, for a progress display: "Прошло: 0:01:05".
std::string ElapsedText(int64_t seconds);
/// The aim of a division into piles, for a window's help and the command line's.
std::string PilesAimText();

// --- counts and sizes ---

/// A count of solutions for people, "4 194 303" (no-break group spaces), or "более чем 2^63".
std::string SolutionCountText(uint64_t count, bool overflows);
/// A size for people with one decimal: "812,4 КБ", "52,8 МБ", "132 792 136,5 ГБ".
std::string SizeText(uint64_t bytes);

// --- what the routines say ---

/// The saved-file line for the result file written: "результат сохранён в файле " and its name
/// as written, folder included ("../outbinpdata.txt").
std::string SavedLine(const std::string& resultName);
/// Memo3's line when a search is stopped before anything was written.
extern const char* const kStoppedSearchLine;
/// The line that ends a stopped all-solutions file and goes into Memo3: «Поиск прерван:
/// записано 131 072 решения из 2 097 151».
std::string StoppedWritingLine(uint64_t written, uint64_t total, bool totalOverflows);
/// The noun after a count of solutions: 1 решение, 2 решения, 5 решений, 21 решение.
std::string SolutionsWord(uint64_t count);
/// Whether a line is the one that ends a stopped all-solutions file.
bool IsStoppedWritingLine(const std::string& line);
/// Memo3's line when the user answers no to the size question.
extern const char* const kDeclinedWriteLine;
/// The size question, and Memo3's line when an all-solutions file is refused for the disk's room
/// (`earlierName`, when not empty, is the earlier file whose room the new one needs).
std::string LargeResultQuestion(const std::string& count, uint64_t bytes);
std::string NoRoomLine(const std::string& count, bool beyondBillion, uint64_t bytes,
                       uint64_t freeBytes, const std::string& earlierName, uint64_t earlierBytes);
/// Memo3's line when the solutions are proven at least `count`, whose file the disk cannot hold.
std::string NoRoomAtLeastLine(const std::string& count, uint64_t freeBytes);
/// Label2's text when a search would need more memory than the engine may take; it names the
/// other search only when that one's tables would fit.
std::string TooLargeStatus(WalkOrder order, uint64_t bytesNeeded, bool otherOrderFits);
/// Label2's text when an item's mass is below zero, which piles from three on do not take.
std::string NegativeMassStatus(int item, double mass);
/// Label2's text when the K-pile engine does not take a file of that size.
std::string PilesOutOfRangeStatus(int piles);
/// The status of a weights file whose count is 0 or below, for a caller that refuses it.
std::string EmptyWeightsStatus(const std::string& inputName, int32_t count);

// --- a result file in a pane ---

/// The last line of a pane that shows the head of a result file: the reading was stopped; or
/// the file has more lines than shown, all solutions written, or not all (a stopped search).
std::string ViewStoppedLine(const std::string& resultName);
std::string ViewCutLine(int64_t shownLines, int64_t totalLines, bool searchWasStopped,
                        const std::string& resultName);
