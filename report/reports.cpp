/*
 * Turns the outcome of a two-pile search into text for the panes and the result file. A
 * one-solution run gathers its lines and writes the file in one go at the end. An all-solutions
 * run goes through SolutionFile: Better marks a new start, the blocks that follow are written as
 * they arrive, and then either ReportAllSolutions appends the summary or WriteStopLine ends the
 * file. Both runs share the line builders, so their figures look alike.
 */
#include "report/reports.h"

#include "base/failure.h"
#include "base/text_forms.h"
#include "data/saved_file.h"

namespace {

// Each of the four figure labels is 34 characters long, so the numbers line up.
const std::string kFirstPileLabel = "сумма  грузов в  первой куче m1 = ";
const std::string kSecondPileLabel = "сумма  грузов во второй куче m2 = ";
const std::string kHalfLabel = "половина суммы всех грузов  =     ";
const std::string kDifferenceLabel = "минимум разницы =                 ";
const std::string kTimeShortLabel = "время выполнения программы ";
const std::string kTimePaneLabel = "время выполнения программы  =  ";
const std::string kOneSolutionTitle = "Одно решение задачи:";
const std::string kBlockHeading = "Решение  ";
const std::string kAllSolutionsTitle = "Все решения задачи:";

std::string FirstPileLine(int64_t firstPileSum) {
    return kFirstPileLabel + ScaledText(firstPileSum, SCALE, 3);
}
// m2 is twice the half minus m1, so that m1 + m2 always shows twice the half.
std::string SecondPileLine(const CargoSet& cargo, int64_t firstPileSum) {
    // Widened before doubling, so a large half cannot overflow 32 bits. With half 10 and m1 9
    // units, m2 is 20 - 9 = 11.
    return kSecondPileLabel + ScaledText(2 * int64_t{cargo.half} - firstPileSum, SCALE, 3);
}
std::string HalfLine(const CargoSet& cargo) {
    // Half of a total with three decimals can need a fourth: 0.001 / 2 = 0.0005.
    return kHalfLabel + ScaledText(cargo.half, SCALE, 4);
}
std::string DifferenceLine(int32_t bestDeviation) {
    // Piles of half - d and half + d differ by 2d, so a deviation of 3 units is shown as a
    // difference of 6.
    return kDifferenceLabel + ScaledText(2 * int64_t{bestDeviation}, SCALE, 3);
}

}  // namespace

std::string ItemLine(int item, double mass) {
    return "p[" + IntText(item) + "] = " + FixedText(mass, 3);
}

std::string AllSolutionsCaption(int64_t count) {
    return "Все  " + IntText(count) + "  решения";
}

namespace {
std::string CountedSolutions(int64_t count) {
    // A negative count would become a huge number as unsigned, so it is shown as 0.
    const auto n = static_cast<uint64_t>(count < 0 ? 0 : count);
    return GroupedCount(n) + "  " + CountWord(n, "решение", "решения", "решений");
}
}  // namespace

std::string CountedSolutionsCaption(int64_t count) {
    return "Все  " + CountedSolutions(count);
}

std::string StoppedSolutionsCaption(int64_t count) {
    return "Записано  " + CountedSolutions(count);
}

void ReportOneSolution(Panes& panes, const CargoSet& cargo, const SearchOutcome& outcome,
                       const std::string& resultName, const std::string& savedLine) {
    int64_t firstPileSum = 0;
    std::vector<std::string> itemLines;
    for (int item : outcome.selection) {
        firstPileSum += cargo.weights[static_cast<size_t>(item)];
        itemLines.push_back(ItemLine(item, cargo.masses[static_cast<size_t>(item)]));
        panes.AddLine(Panes::Pane::Memo2, itemLines.back());
    }
    // Built once for both pane and file, so the two show the same figures and time.
    const std::string figures[] = {
        FirstPileLine(firstPileSum),
        SecondPileLine(cargo, firstPileSum),
        HalfLine(cargo),
        DifferenceLine(outcome.bestDeviation),
        kTimeShortLabel + ClockText(outcome.elapsedDays),
    };
    for (const std::string& line : figures)
        panes.AddLine(Panes::Pane::Memo3, line);

    std::string text = kOneSolutionTitle + kLineBreak;
    for (const std::string& line : itemLines)
        text += line + kLineBreak;
    for (const std::string& line : figures)
        text += line + kLineBreak;
    WriteWholeFile(panes, Panes::Pane::Memo3, resultName, text);
    panes.AddLine(Panes::Pane::Memo3, savedLine);
}

SolutionFile::SolutionFile(const CargoSet& cargo, std::string name)
    : m_cargo(cargo), m_file(std::move(name)) {
    // One slot more than the items, because item numbers start at 1 and index the lines directly;
    // slot 0 stays empty.
    m_itemLines.resize(static_cast<size_t>(cargo.n > 0 ? cargo.n : 0) + 1);
    for (int i = 1; i <= cargo.n; ++i)
        m_itemLines[static_cast<size_t>(i)] = ItemLine(i, cargo.masses[static_cast<size_t>(i)]);
}

void SolutionFile::Better(int32_t) {
    // Only a mark: the old file and count stay until the next block is written, and several
    // improvements in a row cost one reopening.
    m_startAfresh = true;
}

void SolutionFile::WriteSolutionBlock(const int* items, int count, int32_t firstPileSum) {
    if (m_startAfresh) {
        m_file.OpenFresh();
        m_count = 0;
        m_started = true;
        m_startAfresh = false;
    }
    ++m_count;
    m_block.clear();
    m_block += kBlockHeading;
    m_block += IntText(m_count);
    m_block += kLineBreak;
    for (int i = 0; i < count; ++i) {
        m_block += m_itemLines[static_cast<size_t>(items[i])];
        m_block += kLineBreak;
    }
    // The empty test matters for the first block: m_linesSum starts at 0, which a real sum of 0
    // would match. Sums 9, 9, 11 build the lines twice.
    if (m_sumLines.empty() || firstPileSum != m_linesSum) {
        m_linesSum = firstPileSum;
        m_sumLines = FirstPileLine(firstPileSum) + kLineBreak +
                     SecondPileLine(m_cargo, firstPileSum) + kLineBreak + kLineBreak;
    }
    m_block += m_sumLines;
    m_file.Write(m_block);
}

void SolutionFile::WriteStopLine(const std::string& line) {
    // Stopped before the first block, nothing has opened the file yet.
    if (!m_started)
        m_file.OpenFresh();
    m_file.Write(line + kLineBreak);
    m_file.Commit();
}

uint64_t SolutionFile::EstimatedBytes(uint64_t blocks) const {
    uint64_t itemBytes = 0;
    for (int i = 1; i <= m_cargo.n; ++i)
        itemBytes += m_itemLines[static_cast<size_t>(i)].size() + 1;
    // size() counts UTF-8 bytes, not characters; 12 is the room for a figure and 3 for the line
    // breaks.
    const uint64_t sumLines = 2 * (kFirstPileLabel.size() + 12) + 3;
    const uint64_t perBlock = kBlockHeading.size() + 8 + itemBytes / 2 + sumLines;
    // Dividing first shows whether the product would overflow; if so, the estimate stays at the
    // largest value.
    const uint64_t limit = UINT64_MAX / perBlock;
    return blocks > limit ? UINT64_MAX : blocks * perBlock;
}

void ReportAllSolutions(Panes& panes, const CargoSet& cargo, int32_t bestDeviation,
                        int64_t solutionCount, double elapsedDays, SolutionFile& file,
                        const std::string& savedLine) {
    panes.AddLine(Panes::Pane::Memo3, HalfLine(cargo));
    panes.AddLine(Panes::Pane::Memo3, DifferenceLine(bestDeviation));
    panes.AddLine(Panes::Pane::Memo3, kTimePaneLabel + ClockText(elapsedDays));

    ResultFile& out = file.File();
    try {
        if (!file.Started())  // no solution: the summary alone
            out.OpenFresh();
        out.Write(kAllSolutionsTitle + kLineBreak + HalfLine(cargo) + kLineBreak +
                  DifferenceLine(bestDeviation) + kLineBreak + kTimeShortLabel +
                  ClockText(elapsedDays) + kLineBreak);
        out.Commit();
    } catch (const CargoError& failure) {
        // The failure is shown and passed on, so neither the saved line nor the solutions caption
        // appears for a file that was not completed.
        panes.AddLine(Panes::Pane::Memo2, NotSavedLine(failure.what()));
        throw;
    }
    panes.AddLine(Panes::Pane::Memo2, savedLine);
    panes.ShowAllSolutions(AllSolutionsCaption(solutionCount));
}
