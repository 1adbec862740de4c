#include "find/find_routines.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "base/failure.h"
#include "base/opened_file.h"
#include "base/text_forms.h"
#include "data/saved_file.h"
#include "data/weights_file.h"
#include "find/clock.h"
#include "find/messages.h"
#include "find/result_policy.h"
#include "report/loading_sheet.h"
#include "report/pile_reports.h"
#include "report/reports.h"

// The reader refuses what the engine cannot take, and nothing it can.
static_assert(MAX_ITEMS == kEngineMaxItems, "the reader's limit is the engine's");
namespace {

/// Hands every solution to the file and counts it for the window.
class CountedSink : public SolutionSink {
  public:
    CountedSink(SolutionFile& file, WorkControl* control) : m_file(file), m_control(control) {}
    void Solution(const int* items, int count, int32_t firstPileSum) override {
        m_file.Solution(items, count, firstPileSum);
        if (m_control != nullptr)
            m_control->done.fetch_add(1, std::memory_order_relaxed);
    }

  private:
    SolutionFile& m_file;
    WorkControl* m_control;
};

/// The engine's options for a search under the control, which learns that the search begins.
EngineOptions SearchOptions(WorkControl* control) {
    EngineOptions options;
    if (control != nullptr) {
        options.stop = &control->stop;
        control->Begin(WorkControl::Phase::Searching);
        if (control->onLook)
            options.watch = [control](EnginePhase) { control->Look(); };
    }
    return options;
}

/// Whether the other order's tables for the same work fit within the memory limit, so that
/// a refusal can send the user there.
bool OtherOrderFits(WalkOrder order, TablesFor what, const CargoSet& cargo) {
    const WalkOrder other = order == WalkOrder::Binary ? WalkOrder::Combination : WalkOrder::Binary;
    return TablesMemory(other, what, cargo.weights.data(), cargo.n, cargo.half) <=
           kEngineMemoryLimit;
}

/// A named list's divisions go into the piles' file (every pile listed, by number and name):
/// the first pile is the division's, the second the rest.
class NamedSink : public SolutionSink {
  public:
    NamedSink(const CargoSet& cargo, PilesSolutionFile& file, WorkControl* control)
        : m_cargo(cargo),
          m_file(file),
          m_control(control),
          m_pileOf(static_cast<size_t>(std::max(0, cargo.n)) + 1, 2) {}
    void Solution(const int* items, int count, int32_t firstPileSum) override {
        std::fill(m_pileOf.begin(), m_pileOf.end(), 2);
        for (int i = 0; i < count; ++i)
            m_pileOf[static_cast<size_t>(items[i])] = 1;
        if (m_balance.empty()) {
            const int64_t other = int64_t{m_cargo.total} - firstPileSum;
            m_balance = {std::max<int64_t>(firstPileSum, other),
                         std::min<int64_t>(firstPileSum, other)};
        }
        m_file.Division(m_pileOf.data(), m_cargo.n);
        if (m_control != nullptr)
            m_control->done.fetch_add(1, std::memory_order_relaxed);
    }
    const PileBalance& Balance() const { return m_balance; }

  private:
    const CargoSet& m_cargo;
    PilesSolutionFile& m_file;
    WorkControl* m_control;
    std::vector<int> m_pileOf;
    PileBalance m_balance;
};

/// The pile (1 or 2) of every item, the first pile being the selection.
std::vector<int> PilesOfSelection(const CargoSet& cargo, const std::vector<int>& selection) {
    // A count of 0 or below is searched as it stands: no item, no pile to fill.
    std::vector<int> pileOf(static_cast<size_t>(std::max(0, cargo.n)) + 1, 2);
    for (const int item : selection)
        pileOf[static_cast<size_t>(item)] = 1;
    return pileOf;
}

FindOutcome ListNamedDivisions(Panes& panes, WalkOrder order, const CargoSet& cargo,
                               BestDivisions& divisions, const std::string& resultName,
                               double start, WorkControl* control);

/// Hands every division to the sink, and ends a stopped file with its stop line (*stopLine).
/// A failed write says in Memo2 that the file is not this one, and is raised again.
template <class File>
SearchStatus EmitInto(Panes& panes, BestDivisions& divisions, File& file, SolutionSink& sink,
                      std::string* stopLine) {
    try {
        const SearchStatus emitted = divisions.Emit(sink);
        if (emitted == SearchStatus::Stopped) {
            *stopLine = StoppedWritingLine(static_cast<uint64_t>(file.SolutionCount()),
                                           divisions.Count(), divisions.CountOverflows());
            file.WriteStopLine(*stopLine);
        }
        return emitted;
    } catch (const CargoError& failure) {
        // The file under its final name is still the earlier one: say that this one is not.
        panes.AddLine(Panes::Pane::Memo2, NotSavedLine(failure.what()));
        throw;
    }
}

/// The outcome of a listing that did not end (the system had not the memory it may take, or it
/// was stopped), said in the panes; empty when it ended.
std::optional<FindOutcome> Unfinished(Panes& panes, WalkOrder order, BestDivisions& divisions,
                                      SearchStatus emitted, const std::string& stopLine,
                                      int64_t written) {
    if (emitted == SearchStatus::TooLarge) {
        panes.SetStatus(TooLargeStatus(order, divisions.ListingMemoryNeeded(), false));
        return FindOutcome::TooLarge;
    }
    if (emitted == SearchStatus::Stopped) {
        panes.AddLine(Panes::Pane::Memo3, stopLine);
        panes.ShowAllSolutions(StoppedSolutionsCaption(written));
        return FindOutcome::Stopped;
    }
    return std::nullopt;
}

void BeginLoading(WorkControl* control) {
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Loading);
}

}  // namespace

FindOutcome FindOne(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control) {
    BeginLoading(control);
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    const EngineOptions options = SearchOptions(control);
    const double start = ClockReading();
    OneSolution found = FindFirstBest(order, cargo.weights.data(), cargo.n, cargo.half, options);
    const double elapsed = ClockReading() - start;
    if (found.status == SearchStatus::TooLarge) {
        panes.SetStatus(TooLargeStatus(order, found.memoryNeeded,
                                       OtherOrderFits(order, TablesFor::FirstSolution, cargo)));
        return FindOutcome::TooLarge;
    }
    // A stop that comes after the answer but before the write leaves the file alone too.
    if (found.status == SearchStatus::Stopped || StopRequested(control)) {
        panes.AddLine(Panes::Pane::Memo3, kStoppedSearchLine);
        return FindOutcome::Stopped;
    }
    const std::vector<int> pileOf = PilesOfSelection(cargo, found.result.selection);
    if (cargo.Named()) {
        ReportOnePilesSolution(panes, cargo, 2, pileOf, elapsed, resultName, SavedLine(resultName));
    } else {
        SearchOutcome outcome{found.result.bestDeviation, std::move(found.result.selection),
                              elapsed};
        ReportOneSolution(panes, cargo, outcome, resultName, SavedLine(resultName));
    }
    if (cargo.n > 0)  // nothing to load from an empty file
        panes.ShowSheet(MakeLoadingSheet(cargo, 2, pileOf, inputName));
    return FindOutcome::Written;
}

FindOutcome FindAll(Panes& panes, WalkOrder order, const std::string& inputName,
                    const std::string& resultName, WorkControl* control) {
    BeginLoading(control);
    const CargoSet cargo = LoadCargoSet(panes, inputName);
    SolutionFile file(cargo, resultName);
    std::optional<PilesSolutionFile> namedFile;  // a named list's file, for its size alone
    if (cargo.Named())
        namedFile.emplace(cargo, 2, resultName);
    const auto bytesOf = [&](uint64_t count) {
        return namedFile ? namedFile->EstimatedBytes(count) : file.EstimatedBytes(count);
    };
    EngineOptions options = SearchOptions(control);
    // A count no disk of this room holds is declined whatever it is: the search may stop there.
    options.declinedFrom = DeclinedFrom(bytesOf, RoomForFile(resultName));
    double start = ClockReading();
    BestDivisions divisions(order, cargo.weights.data(), cargo.n, cargo.half, options);
    if (divisions.Status() == SearchStatus::TooLarge) {
        // The deviation and the count take the same memory in either order.
        panes.SetStatus(TooLargeStatus(order, divisions.MemoryNeeded(), false));
        return FindOutcome::TooLarge;
    }
    // A stop that came after the count asks nothing more.
    if (divisions.Status() == SearchStatus::Stopped || StopRequested(control)) {
        panes.AddLine(Panes::Pane::Memo3, kStoppedSearchLine);
        return FindOutcome::Stopped;
    }
    if (cargo.Named() && divisions.CanList())
        return ListNamedDivisions(panes, order, cargo, divisions, resultName, start, control);
    const uint64_t bytes = bytesOf(divisions.Count());
    // The count is the same in both orders; listing them in order may need more memory. A
    // listing the disk cannot hold is declined for its size in either order, whatever memory
    // listing it would take.
    if (!divisions.CanList()) {
        const ResultSizeVerdict verdict = JudgeResultSize(
            divisions.Count(), divisions.CountOverflows(), bytes, RoomForFile(resultName),
            divisions.CountIsLowerBound() ? CountIs::AtLeast : CountIs::Exact);
        if (verdict.kind == ResultSizeVerdict::Kind::Refuse) {
            panes.AddLine(Panes::Pane::Memo3, verdict.text);
            return FindOutcome::NotWritten;
        }
        panes.SetStatus(TooLargeStatus(order, divisions.ListingMemoryNeeded(),
                                       OtherOrderFits(order, TablesFor::Listing, cargo)));
        return FindOutcome::TooLarge;
    }
    double questionSpan = 0;  // the time a question stood open is not the search's
    if (!ConfirmResultSize(panes, divisions.Count(), divisions.CountOverflows(), bytes, resultName,
                           &questionSpan))
        return FindOutcome::NotWritten;
    start += questionSpan;
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Writing, divisions.Count(), divisions.CountOverflows());
    CountedSink sink(file, control);
    std::string stopLine;
    const SearchStatus emitted = EmitInto(panes, divisions, file, sink, &stopLine);
    if (const std::optional<FindOutcome> unfinished =
            Unfinished(panes, order, divisions, emitted, stopLine, file.SolutionCount()))
        return *unfinished;
    const double elapsed = ClockReading() - start;
    ReportAllSolutions(panes, cargo, divisions.BestDeviation(), file.SolutionCount(), elapsed, file,
                       SavedLine(resultName));
    return FindOutcome::Written;
}

namespace {

FindOutcome ListNamedDivisions(Panes& panes, WalkOrder order, const CargoSet& cargo,
                               BestDivisions& divisions, const std::string& resultName,
                               double start, WorkControl* control) {
    PilesSolutionFile file(cargo, 2, resultName);
    double questionSpan = 0;  // the time a question stood open is not the search's
    if (!ConfirmResultSize(panes, divisions.Count(), divisions.CountOverflows(),
                           file.EstimatedBytes(divisions.Count()), resultName, &questionSpan))
        return FindOutcome::NotWritten;
    start += questionSpan;
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Writing, divisions.Count(), divisions.CountOverflows());
    NamedSink sink(cargo, file, control);
    try {
        file.Begin(SolutionCountText(divisions.Count(), divisions.CountOverflows()));
    } catch (const CargoError& failure) {
        panes.AddLine(Panes::Pane::Memo2, NotSavedLine(failure.what()));
        throw;
    }
    std::string stopLine;
    const SearchStatus emitted = EmitInto(panes, divisions, file, sink, &stopLine);
    if (const std::optional<FindOutcome> unfinished =
            Unfinished(panes, order, divisions, emitted, stopLine, file.SolutionCount()))
        return *unfinished;
    ReportAllPilesSolutions(panes, sink.Balance(), ClockReading() - start, file,
                            SavedLine(resultName));
    return FindOutcome::Written;
}

}  // namespace

bool EndsWithStopLine(const std::string& resultName) {
    const FileHandle file(OpenForReading(resultName));
    if (!file)
        RaiseIoError();
    // The stop line is far shorter than this, whatever the counts.
    constexpr long kTail = 256;
    if (std::fseek(file.get(), -kTail, SEEK_END) != 0)
        std::rewind(file.get());
    char buffer[kTail + 1] = {};
    const size_t got = std::fread(buffer, 1, kTail, file.get());
    if (std::ferror(file.get()) != 0)
        RaiseIoError();
    std::string tail(buffer, got);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    const size_t lineStart = tail.rfind('\n');
    return IsStoppedWritingLine(tail.substr(lineStart == std::string::npos ? 0 : lineStart + 1));
}
