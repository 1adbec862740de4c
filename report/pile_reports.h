#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/panes.h"
#include "base/result_file.h"
#include "data/cargo_set.h"
#include "search/piles/piles.h"

// The reports of a division into three piles or more: the items and the mass of every pile, the
// heaviest and the lightest pile and their difference, the time. Lines and files in the style of
// the two-pile reports (reports.h): Russian, UTF-8, the platform's line break, figures with the
// locale's decimal separator and their labels 34 characters long, so the numbers line up.
// A named list (a spreadsheet's) is reported in the same form for two piles too, every item by
// number and name, its masses in kilograms with digit groups.

/// The aim, in one line: how one balance of pile masses is better than another.
extern const char* const kPilesAimLine;

/// Memo2's lines, Memo3's summary and the one-solution result file, replaced completely.
/// pileOf[1..n]: the pile (1..piles) of every item.
void ReportOnePilesSolution(Panes& panes, const CargoSet& cargo, int piles,
                            const std::vector<int>& pileOf, double elapsedDays,
                            const std::string& resultName, const std::string& savedLine);

/// The all-solutions result file of piles while the groupings are handed over: a heading with
/// the count, then one numbered block per grouping. Nothing is kept in memory but one block.
class PilesSolutionFile : public PilesSink {
  public:
    PilesSolutionFile(const CargoSet& cargo, int piles, std::string name);

    /// Starts the file with its heading: the title, the aim and the count of groupings.
    void Begin(const std::string& countText);
    void Division(const int* pileOf, int n) override;
    /// Ends a stopped file with one line saying so, in place of the closing summary.
    void WriteStopLine(const std::string& line);
    /// About how many bytes the heading and `blocks` blocks take: exact but for the digits of
    /// the block numbers and of the pile masses.
    uint64_t EstimatedBytes(uint64_t blocks) const;

    int64_t SolutionCount() const { return m_count; }
    ResultFile& File() { return m_file; }
    bool Named() const { return m_cargo.Named(); }

  private:
    const CargoSet& m_cargo;
    int m_piles;
    ResultFile m_file;
    std::vector<std::string> m_itemLines;  // made once, the same in every block
    std::string m_block;
    int64_t m_count = 0;
};

/// Memo3's summary and Memo2's saved-file line, the closing summary appended to the file,
/// Button4 shown. `balance`: the pile masses of every grouping, heaviest first.
void ReportAllPilesSolutions(Panes& panes, const PileBalance& balance, double elapsedDays,
                             PilesSolutionFile& file, const std::string& savedLine);
