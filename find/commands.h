#pragma once

#include <cstdint>
#include <string>

#include "base/panes.h"
#include "base/work_control.h"
#include "data/weights_file.h"  // MissingFile, the check's choice for a name with no file
#include "search/engine.h"
#include "search/piles/piles.h"  // kMostPiles

// The front door of find/: what a front end (the window, the command line) asks of the core,
// one entry per command, each with the type of its outcome beside it. A front end shows, asks
// and relays through Panes and WorkControl; it decides nothing these entries decide. The texts
// a front end shows while work runs are in find/messages.h; nothing else of find/, data/,
// report/ is for a front end.

/// One best division, or all of them in the search's order.
enum class Solutions { One, All };

/// The number of piles of every search that does not say otherwise.
constexpr int kDefaultPiles = 2;

/// Whether a front end may search that many piles: 2 .. kMostPiles, where the engine is exact.
bool PilesAccepted(int piles);
/// Whether the walk order is the user's to choose: only for two piles.
bool WalkOrderApplies(int piles);

/// What a search is asked: the weights file's name (the edit box's text with ".txt"), the walk
/// order, one or all best divisions, and into how many piles.
struct FindRequest {
    std::string inputName;
    WalkOrder order = WalkOrder::Binary;
    Solutions solutions = Solutions::One;
    int piles = kDefaultPiles;
};

/// How a search ended when it raised no failure.
enum class FindOutcome {
    Written,     // the result file is complete
    TooLarge,    // the search would need more memory than it may take: Label2 says so
    Stopped,     // stopped: nothing written, or an all-solutions file ending with its stop line
    NotWritten,  // the all-solutions file was refused or declined: Memo3 says so
    Refused,     // masses the search does not divide (below zero, into three piles or more)
};

/// How the check of a weights file ended.
enum class CheckOutcome {
    Usable,    // the file holds at least one item and as many masses as its count says
    Unusable,  // Label2 says why (and Button3 offers a sample where one would help)
    Empty,     // the count is 0 or below: the window lists it, a script is told
};

/// Check: whether the weights file opens and holds its masses, with the status and the offer
/// in the panes when not. A malformed number raises CargoError ("Invalid input"); a raised stop
/// ends the check as Unusable. Anything that is not a regular file is refused in words.
/// *itemCount, when given, receives the file's count of items.
CheckOutcome CheckWeights(Panes& panes, const std::string& inputName,
                          WorkControl* control = nullptr, MissingFile missing = MissingFile::Create,
                          int32_t* itemCount = nullptr);

/// Search: loads the weights file, searches and reports into the result file that
/// ResultFileName names. Checks nothing: CheckWeights comes first.
FindOutcome FindSolutions(Panes& panes, const FindRequest& request, WorkControl* control = nullptr);

/// The result file a search writes: a prefix before the weights file's own name, in its folder
/// ("data.txt" gives "outbinpdata.txt", or "outk3onedata.txt" for three piles).
std::string ResultFileName(const FindRequest& request);

/// Write: a fresh weights file of 30 random items under the name, listed in Memo1. A file of
/// that name is replaced.
void WriteSampleFile(Panes& panes, const std::string& inputName);

/// The question to ask, No by default, before WriteSampleFile replaces a file that holds
/// anything but blanks (masses the user typed); empty where the file is missing or blank, as
/// the check left it for a missing name, which is filled at once.
std::string ReplaceFileQuestion(const std::string& inputName);

/// The name box's typing rule: Latin letters and digits, at most kMostTypedCharacters of them.
/// It is a rule for typing only; a file opened by path may have any name.
constexpr int kMostTypedCharacters = 10;
bool IsNameCharacter(char32_t code);
/// Whether the name (without ".txt") is one the box could have been typed: 1 to
/// kMostTypedCharacters characters of the rule.
bool IsTypableName(const std::string& name);

/// The file a name given to a front end stands for: itself when it ends in ".txt" or is a list's
/// (".csv", ".tsv", any case), else the weights file of that name with ".txt" added.
std::string InputFileOf(const std::string& name);
/// Whether the file is a spreadsheet list (named items), not a weights file.
bool IsListFile(const std::string& name);

/// The weights file named by a path: its folder becomes the working folder (both front ends
/// work in the weights file's folder, where its result files go) and *fileName receives the
/// file's own name. Empty when done; otherwise what stands in the way, in words.
std::string EnterWeightsFolder(const std::string& path, std::string* fileName);

/// What a pane shows of a result file: its first lines, and a last line saying what is left
/// out when the file is longer than a pane holds or the reading was stopped.
struct ResultView {
    std::string text;      // the lines, without the break that ends the last one
    std::string lastLine;  // empty when the whole file is shown
};
/// An all-solutions file can hold tens of millions of lines; a pane shows this many at most.
constexpr int64_t kMostPaneLines = 200000;
/// Reads the head of a result file for a pane. A failure raises CargoError naming the file.
ResultView ViewResultFile(const std::string& resultName, WorkControl* control = nullptr);
