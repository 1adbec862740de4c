#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/panes.h"
#include "base/result_file.h"
#include "data/cargo_set.h"
#include "search/solution_sink.h"

/// What a one-solution search hands to its report.
struct SearchOutcome {
    int32_t bestDeviation = 0;
    std::vector<int> selection;  // first-pile item numbers, ascending
    double elapsedDays = 0;
};

std::string ItemLine(int item, double mass);
/// "Все  N  решения": the two-pile caption, in its fixed words.
std::string AllSolutionsCaption(int64_t count);
/// The caption of our own lists (K piles, named lists): the noun agrees with the count, digits
/// in groups ("Все  5  решений", "Все  1 024  решения").
std::string CountedSolutionsCaption(int64_t count);
/// The caption after a stop, which does not claim all: "Записано  1 957 888  решений".
std::string StoppedSolutionsCaption(int64_t count);

/// Memo2 and Memo3 lines and the one-solution result file, replaced completely.
void ReportOneSolution(Panes& panes, const CargoSet& cargo, const SearchOutcome& outcome,
                       const std::string& resultName, const std::string& savedLine);

/// The all-solutions result file while a search runs. The first solution of the run and the
/// first one after a strictly better deviation start the file afresh; every block is handed to the
/// system before the next one is handled. Nothing is kept in memory but one block's text.
class SolutionFile : public SolutionSink {
  public:
    SolutionFile(const CargoSet& cargo, std::string name);

    void Better(int32_t deviation) override;
    void Solution(const int* items, int count, int32_t firstPileSum) override {
        WriteSolutionBlock(items, count, firstPileSum);
    }
    void WriteSolutionBlock(const int* items, int count, int32_t firstPileSum);
    /// Ends a file whose writing was stopped with one line saying so, in place of the closing
    /// summary, so that it cannot pass for a complete one.
    void WriteStopLine(const std::string& line);
    /// About how many bytes `blocks` solution blocks take, with half of the items each.
    uint64_t EstimatedBytes(uint64_t blocks) const;

    int64_t SolutionCount() const { return m_count; }
    bool Started() const { return m_started; }
    ResultFile& File() { return m_file; }

  private:
    const CargoSet& m_cargo;
    ResultFile m_file;
    std::vector<std::string> m_itemLines;  // the same for every block: made once
    std::string m_block;
    // Solutions share at most two first-pile sums (half +- best deviation): their figure
    // lines are made once per sum, not once per block.
    int32_t m_linesSum = 0;
    std::string m_sumLines;
    int64_t m_count = 0;
    bool m_started = false;
    bool m_startAfresh = true;
};

/// Memo3 and Memo2 lines, the closing summary appended to the file, Button4 shown.
void ReportAllSolutions(Panes& panes, const CargoSet& cargo, int32_t bestDeviation,
                        int64_t solutionCount, double elapsedDays, SolutionFile& file,
                        const std::string& savedLine);
