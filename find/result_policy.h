#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "find/commands.h"
#include "search/engine.h"

// What every search decides the same way, whichever front end asked: which result file it
// writes, and whether an all-solutions file may be written, asked about or refused.

/// "outbinp", "outbinpall", "outoldp" or "outoldpall".
std::string ResultPrefix(WalkOrder order, Solutions solutions);
/// The result file of a search of the weights file: the prefix before the file's own name, in
/// the same folder ("data.txt" gives "outbinpdata.txt").
std::string ResultFileName(WalkOrder order, Solutions solutions, const std::string& inputName);
/// "outk3one" or "outk3all" for three piles and more. Every two-pile prefix starts "outb" or
/// "outo", so no K-pile name can be a two-pile one whatever the weights file's name; and the
/// digits of K end at the first letter, followed by the fixed "one" or "all", so the prefix is
/// read back unambiguously from the front of any name (K = 1 and "6one…" cannot be K = 16 and
/// "one…"): two searches that differ in K or in one/all never share a file.
std::string PilesResultPrefix(int piles, Solutions solutions);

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
/// Whether a count is the number of solutions or a lower bound on it.
enum class CountIs { Exact, AtLeast };
ResultSizeVerdict JudgeResultSize(uint64_t solutions, bool overflows, uint64_t bytes,
                                  const FileRoom& room, CountIs countIs = CountIs::Exact);
/// The fewest solutions whose file, of `bytesOf(count)` bytes, the room cannot hold even with the
/// earlier file gone: a count the search may stop at, since any more is refused alike. 0 where
/// the room is not known.
uint64_t DeclinedFrom(const std::function<uint64_t(uint64_t count)>& bytesOf, const FileRoom& room);

/// The free space of the disk of the file's folder, and the earlier file of that name.
FileRoom RoomForFile(const std::string& fileName);
/// Tests give the free space of a folder's disk with this; an empty function asks the system.
void SetDiskSpaceSource(std::function<uint64_t(const std::string& folder)> source);

/// Judges the file, asks through the panes when it is large, and puts a refusal or a declined
/// answer into Memo3. True when the file is to be written. *questionSpan, when given and a
/// question was asked, receives how long it stood open, in clock readings (days).
bool ConfirmResultSize(Panes& panes, uint64_t solutions, bool overflows, uint64_t bytes,
                       const std::string& fileName, double* questionSpan = nullptr);
