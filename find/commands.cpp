/*
 * Carries out the commands of a front end by choosing the routine, the result name or the file
 * that each request calls for, and leaves the work itself to the routines it calls. A search runs
 * in two steps: CheckWeights sorts the file into usable, unusable or empty, then FindSolutions
 * picks one of four routines by pile count and by one or all solutions. No variables are kept
 * between calls, but EnterWeightsFolder changes the working folder, on which later relative names
 * depend.
 */
#include "find/commands.h"

#include <algorithm>
#include <cstdio>

#include "base/failure.h"
#include "base/opened_file.h"
#include "base/text_head.h"
#include "data/item_list.h"
#include "data/sample_file.h"
#include "find/find_routines.h"
#include "find/messages.h"
#include "find/pile_routines.h"
#include "find/result_policy.h"

bool PilesAccepted(int piles) {
    return piles >= kDefaultPiles && piles <= kMostPiles;
}

// For other pile counts FindSolutions calls routines that take no order, so a choice there would
// change nothing.
bool WalkOrderApplies(int piles) {
    return piles == kDefaultPiles;
}

CheckOutcome CheckWeights(Panes& panes, const std::string& inputName, WorkControl* control,
                          MissingFile missing, int32_t* itemCount) {
    int32_t items = 0;
    const bool usable = CheckInputFile(panes, inputName, control, missing, &items);
    // The count is handed out before the verdict, so a caller gets it for an unusable file too; it
    // is 0 if the check never set it.
    if (itemCount != nullptr)
        *itemCount = items;
    if (!usable)
        return CheckOutcome::Unusable;
    // A negative count is Empty as well, not Unusable.
    return items > 0 ? CheckOutcome::Usable : CheckOutcome::Empty;
}

std::string ResultFileName(const FindRequest& request) {
    // A list's results are text files: "load.csv" gives "outbinpload.csv.txt", which no
    // weights file's result ("outbinpload.txt") can be.
    const std::string ending = IsItemListName(request.inputName) ? ".txt" : "";
    if (request.piles == kDefaultPiles)
        return ResultFileName(request.order, request.solutions, request.inputName) + ending;
    const std::string& input = request.inputName;
    const size_t slash = input.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For "cargo/load.csv" nameStart is 6, so the prefix lands between "cargo/" and "load.csv",
    // and the result stays in the same folder.
    return input.substr(0, nameStart) + PilesResultPrefix(request.piles, request.solutions) +
           input.substr(nameStart) + ending;
}

FindOutcome FindSolutions(Panes& panes, const FindRequest& request, WorkControl* control) {
    const std::string resultName = ResultFileName(request);
    const std::string& input = request.inputName;
    const bool one = request.solutions == Solutions::One;
    if (request.piles == kDefaultPiles)
        return one ? FindOne(panes, request.order, input, resultName, control)
                   : FindAll(panes, request.order, input, resultName, control);
    return one ? FindOnePiles(panes, request.piles, input, resultName, control)
               : FindAllPiles(panes, request.piles, input, resultName, control);
}

void WriteSampleFile(Panes& panes, const std::string& inputName) {
    MakeSampleFile(panes, inputName);
}

std::string ReplaceFileQuestion(const std::string& inputName) {
    const FileHandle file(OpenForReading(inputName));
    if (!file)
        return std::string();  // missing: nothing to lose (the write says why if it cannot)
    // The first byte that is not blank settles the answer, so a large file need not be read
    // through. Only these four characters are blank here: a control character such as Ctrl-Z
    // counts as data.
    for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get()))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return "В файле " + inputName +
                   " уже есть данные. Заменить их 30 случайными массами? Прежнее содержимое "
                   "файла будет потеряно.";
    return std::string();
}

bool IsNameCharacter(char32_t code) {
    return (code >= U'0' && code <= U'9') || (code >= U'A' && code <= U'Z') ||
           (code >= U'a' && code <= U'z');
}

bool IsTypableName(const std::string& name) {
    // The size is in bytes, which equals characters for any name that passes, since the bytes of a
    // non-Latin UTF-8 letter fail the rule.
    return !name.empty() && name.size() <= static_cast<size_t>(kMostTypedCharacters) &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return IsNameCharacter(static_cast<unsigned char>(c)); });
}

bool IsListFile(const std::string& name) {
    return IsItemListName(name);
}

std::string InputFileOf(const std::string& name) {
    // The length test comes first because size() - 4 would wrap around for a shorter name.
    const bool text = name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
    return text || IsItemListName(name) ? name : name + ".txt";
}

std::string EnterWeightsFolder(const std::string& path, std::string* fileName) {
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\");
#else
    const size_t slash = path.find_last_of('/');
#endif
    // "cargo/data.txt" enters "cargo" and gives "data.txt"; a path without a slash leaves the
    // folder as it is. On failure the function returns before *fileName is written.
    if (slash != std::string::npos) {
        // "/data.txt" lies in the root folder, not in a folder without a name.
        std::string failure = EnterFolder(path.substr(0, slash == 0 ? 1 : slash));
        if (!failure.empty())
            return failure;
    }
    *fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    return std::string();
}

ResultView ViewResultFile(const std::string& resultName, WorkControl* control) {
    int64_t totalLines = 0;
    ResultView view;
    view.text = LocatingFailures(CargoError::Source::WrittenFile, resultName, [&] {
        return ReadTextFileHead(resultName, kMostPaneLines, &totalLines, control);
    });
    // A pane shows the file's lines: the break that ends the last one adds no line.
    if (!view.text.empty() && view.text.back() == '\n')
        view.text.pop_back();
    // The LF goes first and then the CR before it, so a CR LF is removed whole. Just one break is
    // taken, and blank lines at the end of the text remain.
    if (!view.text.empty() && view.text.back() == '\r')
        view.text.pop_back();
    // A stop is tested first, so a stopped reading is reported as stopped even if it passed the
    // pane's limit. The file's own last line is looked up only for a cut view, where the pane does
    // not show it.
    if (StopRequested(control))
        view.lastLine = ViewStoppedLine(resultName);
    else if (totalLines > kMostPaneLines)
        view.lastLine =
            ViewCutLine(kMostPaneLines, totalLines, EndsWithStopLine(resultName), resultName);
    return view;
}
