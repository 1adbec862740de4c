/*
 * Runs the division into a chosen number of piles from weights file to report, for one best
 * division or for all of them. Both routines load the cargo, build the engine's options, search,
 * and then rule out a refusal and a stop before writing anything. The all-solutions path also
 * weighs the size of the result against the disk and may ask the user, then streams the groupings
 * into the file through a counting sink. An optional WorkControl carries the stop request in and
 * the progress out.
 */
#include "find/pile_routines.h"

#include "base/failure.h"
#include "base/text_forms.h"
#include "data/saved_file.h"
#include "data/weights_file.h"
#include "find/clock.h"
#include "find/messages.h"
#include "find/result_policy.h"
#include "report/loading_sheet.h"
#include "report/pile_reports.h"
#include "report/reports.h"

namespace {

// Shared by all searches and read without a lock when their options are built. Set it before a
// search starts, not while another thread may be starting one.
std::function<void(PilesPhase)> g_watch;

/// Counts every grouping written, for the progress display, and hands it to the file.
class CountedPilesSink : public PilesSink {
  public:
    CountedPilesSink(PilesSolutionFile& file, WorkControl* control)
        : m_file(file), m_control(control) {}
    void Division(const int* pileOf, int n) override {
        // The file comes first, so a grouping whose writing throws is not counted as written.
        // Relaxed order is enough because the counter only feeds the display.
        m_file.Division(pileOf, n);
        if (m_control != nullptr)
            m_control->done.fetch_add(1, std::memory_order_relaxed);
    }

  private:
    PilesSolutionFile& m_file;
    WorkControl* m_control;
};

PilesOptions SearchOptions(WorkControl* control) {
    PilesOptions options;
    options.watch = g_watch;
    // The options keep a pointer to the control's stop flag, and the progress callback captures
    // the control itself, so the control must outlive the search. With no control, both are left
    // as PilesOptions sets them.
    if (control != nullptr) {
        options.stop = &control->stop;
        control->Begin(WorkControl::Phase::Searching);
        options.progress = [control](PilesPhase phase, uint64_t done, uint64_t total) {
            control->Look();
            WorkControl::Stage stage = WorkControl::Stage::Unknown;
            switch (phase) {
                case PilesPhase::Balance:
                    stage = WorkControl::Stage::Balance;
                    break;
                case PilesPhase::FirstDivision:
                    stage = WorkControl::Stage::Division;
                    break;
                case PilesPhase::Counting:
                    stage = WorkControl::Stage::Counting;
                    break;
                case PilesPhase::Listing:
                    // Leaving before the stores matters: they would overwrite the `done` that
                    // CountedPilesSink is raising and the total set when writing began.
                    return;  // the writing counts its groupings itself
            }
            // Three independent relaxed stores: a display may briefly see a mix of old and new
            // values, which WorkText tolerates by clamping.
            control->done.store(done, std::memory_order_relaxed);
            control->total.store(total, std::memory_order_relaxed);
            control->stage.store(stage, std::memory_order_relaxed);
        };
    }
    return options;
}

CargoSet Load(Panes& panes, const std::string& inputName, WorkControl* control) {
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Loading);
    return LoadCargoSet(panes, inputName);
}

/// Says why the engine would not search: an item below zero (the only refusal a loaded file
/// can meet, its count and the piles being in range). False when it searches.
bool Refuse(Panes& panes, const CargoSet& cargo, int piles, PilesStatus status) {
    // Other statuses, Stopped among them, are left to the caller, which checks for a stop right
    // after this.
    if (status != PilesStatus::NegativeMass && status != PilesStatus::TooLarge)
        return false;
    // Items are numbered from 1 in both arrays. The first negative one is named; if there is none,
    // the message about the permitted piles and items is shown instead.
    for (int item = 1; item <= cargo.n; ++item)
        if (cargo.weights[static_cast<size_t>(item)] < 0) {
            panes.SetStatus(NegativeMassStatus(item, cargo.masses[static_cast<size_t>(item)]));
            return true;
        }
    panes.SetStatus(PilesOutOfRangeStatus(piles));
    return true;
}

}  // namespace

FindOutcome FindOnePiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control) {
    const CargoSet cargo = Load(panes, inputName, control);
    const PilesOptions options = SearchOptions(control);
    // The clock spans the search alone, without loading or reporting.
    const double start = ClockReading();
    const PilesDivision found = FindFirstBestPiles(cargo.weights.data(), cargo.n, piles, options);
    const double elapsed = ClockReading() - start;
    if (Refuse(panes, cargo, piles, found.status))
        return FindOutcome::Refused;
    // A stop that comes after the answer but before the write leaves the file alone too.
    if (found.status == PilesStatus::Stopped || StopRequested(control)) {
        panes.AddLine(Panes::Pane::Memo3, kStoppedSearchLine);
        return FindOutcome::Stopped;
    }
    ReportOnePilesSolution(panes, cargo, piles, found.pileOf, elapsed, resultName,
                           SavedLine(resultName));
    panes.ShowSheet(MakeLoadingSheet(cargo, piles, found.pileOf, inputName));
    return FindOutcome::Written;
}

FindOutcome FindAllPiles(Panes& panes, int piles, const std::string& inputName,
                         const std::string& resultName, WorkControl* control) {
    const CargoSet cargo = Load(panes, inputName, control);
    // Created before the search because its size estimate sets the count at which counting may
    // give up. Output starts later, with Begin.
    PilesSolutionFile file(cargo, piles, resultName);
    PilesOptions options = SearchOptions(control);
    // A count no disk of this room holds is declined whatever it is: the count may stop there.
    options.declinedFrom = DeclinedFrom([&](uint64_t count) { return file.EstimatedBytes(count); },
                                        RoomForFile(resultName));
    double start = ClockReading();
    // Construction does the searching and counting, so the status and count can be read straight
    // away; Emit later lists the groupings.
    BestGroupings groupings(cargo.weights.data(), cargo.n, piles, options);
    if (Refuse(panes, cargo, piles, groupings.Status()))
        return FindOutcome::Refused;
    if (groupings.Status() == PilesStatus::Stopped || StopRequested(control)) {
        panes.AddLine(Panes::Pane::Memo3, kStoppedSearchLine);
        return FindOutcome::Stopped;
    }
    // Counting gave up at `declinedFrom`, so the count is a minimum whose file already would not
    // fit. There is nothing to ask the user, only a line to show.
    if (groupings.CountIsLowerBound()) {
        panes.AddLine(Panes::Pane::Memo3, JudgeResultSize(groupings.Count(), false,
                                                          file.EstimatedBytes(groupings.Count()),
                                                          RoomForFile(resultName), CountIs::AtLeast)
                                              .text);
        return FindOutcome::NotWritten;
    }
    double questionSpan = 0;  // the time a question stood open is not the search's
    if (!ConfirmResultSize(panes, groupings.Count(), groupings.CountOverflows(),
                           file.EstimatedBytes(groupings.Count()), resultName, &questionSpan))
        return FindOutcome::NotWritten;
    // Moving the start forward removes the wait from the elapsed time: start 100, question open
    // for 30, end 150 gives 150 - 130 = 20.
    start += questionSpan;
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Writing, groupings.Count(), groupings.CountOverflows());
    CountedPilesSink sink(file, control);
    PilesStatus emitted = PilesStatus::Done;
    std::string stopLine;
    try {
        file.Begin(SolutionCountText(groupings.Count(), groupings.CountOverflows()));
        emitted = groupings.Emit(sink);
        // A stop during the listing keeps the groupings already written. The stop line must be the
        // last thing in the file, because EndsWithStopLine looks only at the end.
        if (emitted == PilesStatus::Stopped) {
            stopLine = StoppedWritingLine(static_cast<uint64_t>(file.SolutionCount()),
                                          groupings.Count(), groupings.CountOverflows());
            file.WriteStopLine(stopLine);
        }
    } catch (const CargoError& failure) {
        // The file under its final name is still the earlier one: say that this one is not.
        panes.AddLine(Panes::Pane::Memo2, NotSavedLine(failure.what()));
        // Rethrown so that the caller still learns of the failure; the pane line is an addition,
        // not the handling of it.
        throw;
    }
    // Unlike the earlier stop, this one leaves a partial result, so the pane repeats the file's
    // closing line and the caption gives the number actually written.
    if (emitted == PilesStatus::Stopped) {
        panes.AddLine(Panes::Pane::Memo3, stopLine);
        panes.ShowAllSolutions(StoppedSolutionsCaption(file.SolutionCount()));
        return FindOutcome::Stopped;
    }
    // Covers searching, counting and writing, less the time the question stood open.
    const double elapsed = ClockReading() - start;
    ReportAllPilesSolutions(panes, groupings.Balance(), elapsed, file, SavedLine(resultName));
    return FindOutcome::Written;
}

// Replaces the earlier watch; an empty function restores the initial state. Searches whose options
// are already built are not given the new one.
void SetPilesWatch(std::function<void(PilesPhase)> watch) {
    g_watch = std::move(watch);
}
