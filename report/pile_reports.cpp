/*
 * Builds the text of K-pile divisions for the panes and the result file. A single solution is
 * composed whole and written in one call. All solutions are streamed through PilesSolutionFile:
 * Begin, then Division for each solution, then one ending that commits, either WriteStopLine or
 * ReportAllPilesSolutions. Both routes get their blocks from PileLines and their closing figures
 * from BalanceLines, which needs the masses sorted heaviest first.
 */
#include "report/pile_reports.h"

#include <algorithm>
#include <functional>

#include "base/failure.h"
#include "base/text_forms.h"
#include "data/item_list.h"
#include "data/saved_file.h"
#include "report/reports.h"

const char* const kPilesAimLine =
    "цель: самая тяжёлая куча как можно легче, затем самая лёгкая как можно тяжелее, затем "
    "следующая по тяжести как можно легче, затем следующая по лёгкости как можно тяжелее, и так "
    "далее";

namespace {

// A label and its figure start in the same column as the two-pile reports' figures.
constexpr size_t kLabelWidth = 34;
// The short form goes into files and the one-solution pane, the other form into the all-solutions
// pane.
const std::string kTimeShortLabel = "время выполнения программы ";
const std::string kTimePaneLabel = "время выполнения программы  =  ";
const std::string kBlockHeading = "Решение  ";
const std::string kClosingTitle = "Итог всех решений:";

/// The label padded with spaces to kLabelWidth characters (not bytes: the letters are Cyrillic).
std::string Label(const std::string& words) {
    const size_t characters =
        static_cast<size_t>(std::count_if(words.begin(), words.end(), [](char c) {
            // UTF-8 continuation bytes look like 10xxxxxx; leaving them out counts each letter
            // once, so "куча" is 4 characters though it takes 8 bytes.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    // "масса кучи 3 =" has 14 characters and gets 20 spaces; a label of 34 or more still gets one,
    // so it never touches its figure.
    return words + std::string(characters < kLabelWidth ? kLabelWidth - characters : 1, ' ');
}

/// A figure in kilograms: for a named list (a form of our own) with digit groups and its unit.
std::string Kilograms(int64_t scaled, bool named) {
    return named ? ListedMass(scaled) + " кг" : ScaledText(scaled, SCALE, 3);
}

std::string PileHeading(int pile) {
    return "Куча " + IntText(pile) + ":";
}

std::string PileMassLine(int pile, int64_t mass, bool named) {
    return Label("масса кучи " + IntText(pile) + " =") + Kilograms(mass, named);
}

/// The heaviest pile, the lightest and their difference.
std::vector<std::string> BalanceLines(const PileBalance& heaviestFirst, bool named) {
    // Reads only the two ends, so an unsorted balance would give wrong figures. An empty one gives
    // zeros, and a single pile a difference of 0.
    const int64_t heaviest = heaviestFirst.empty() ? 0 : heaviestFirst.front();
    const int64_t lightest = heaviestFirst.empty() ? 0 : heaviestFirst.back();
    return {Label("самая тяжёлая куча =") + Kilograms(heaviest, named),
            Label("самая лёгкая куча =") + Kilograms(lightest, named),
            Label("разница тяжёлой и лёгкой =") + Kilograms(heaviest - lightest, named)};
}

/// Every pile's heading, item lines and mass line, pile 1 first; the masses, heaviest first.
std::vector<std::string> PileLines(const CargoSet& cargo, int piles, const int* pileOf,
                                   const std::vector<std::string>& itemLines,
                                   PileBalance* heaviestFirst) {
    std::vector<std::string> lines;
    PileBalance masses(static_cast<size_t>(piles), 0);
    for (int pile = 1; pile <= piles; ++pile) {
        lines.push_back(PileHeading(pile));
        int64_t& mass = masses[static_cast<size_t>(pile - 1)];
        // The items are scanned once per pile, which keeps them in ascending order within it. A
        // pile without items still gets its heading and a zero mass line.
        for (int item = 1; item <= cargo.n; ++item)
            if (pileOf[item] == pile) {
                mass += cargo.weights[static_cast<size_t>(item)];
                lines.push_back(itemLines[static_cast<size_t>(item)]);
            }
        lines.push_back(PileMassLine(pile, mass, cargo.Named()));
    }
    // Sorting has to wait until the lines are made, because until then the index into masses is
    // the pile number less one. Division passes null, having no use for the balance.
    if (heaviestFirst != nullptr) {
        std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
        *heaviestFirst = masses;
    }
    return lines;
}

std::vector<std::string> ItemLines(const CargoSet& cargo) {
    // Slot 0 stays empty so that item numbers index the lines directly: 3 items make 4 strings.
    std::vector<std::string> lines(static_cast<size_t>(cargo.n > 0 ? cargo.n : 0) + 1);
    for (int i = 1; i <= cargo.n; ++i)
        lines[static_cast<size_t>(i)] = cargo.Named()
                                            ? ListedItemLine(cargo, i)
                                            : ItemLine(i, cargo.masses[static_cast<size_t>(i)]);
    return lines;
}

}  // namespace

void ReportOnePilesSolution(Panes& panes, const CargoSet& cargo, int piles,
                            const std::vector<int>& pileOf, double elapsedDays,
                            const std::string& resultName, const std::string& savedLine) {
    PileBalance balance;
    // This call also fills balance, so it must come before BalanceLines.
    const std::vector<std::string> pileLines =
        PileLines(cargo, piles, pileOf.data(), ItemLines(cargo), &balance);
    for (const std::string& line : pileLines)
        panes.AddLine(Panes::Pane::Memo2, line);
    std::vector<std::string> figures = BalanceLines(balance, cargo.Named());
    figures.push_back(kTimeShortLabel + ClockText(elapsedDays));
    for (const std::string& line : figures)
        panes.AddLine(Panes::Pane::Memo3, line);

    std::string text =
        "Одно решение задачи, куч: " + IntText(piles) + kLineBreak + kPilesAimLine + kLineBreak;
    for (const std::string& line : pileLines)
        text += line + kLineBreak;
    for (const std::string& line : figures)
        text += line + kLineBreak;
    // The panes are filled first and the saved line comes last: if the write throws, the solution
    // is already on the screen and nothing says it was saved.
    WriteWholeFile(panes, Panes::Pane::Memo3, resultName, text);
    panes.AddLine(Panes::Pane::Memo3, savedLine);
}

// The item lines are the same in every block, so they are made once here and reused by Division
// and EstimatedBytes.
PilesSolutionFile::PilesSolutionFile(const CargoSet& cargo, int piles, std::string name)
    : m_cargo(cargo), m_piles(piles), m_file(std::move(name)), m_itemLines(ItemLines(cargo)) {}

namespace {
std::string AllHeading(int piles, const std::string& countText) {
    return "Все решения задачи, куч: " + IntText(piles) + kLineBreak + kPilesAimLine + kLineBreak +
           Label("число решений =") + countText + kLineBreak + kLineBreak;
}
}  // namespace

// The count stands in the heading, ahead of the blocks, so its text must be known before the first
// Division. Resetting m_count makes the block numbers start from 1.
void PilesSolutionFile::Begin(const std::string& countText) {
    m_file.OpenFresh();
    m_count = 0;
    m_file.Write(AllHeading(m_piles, countText));
}

// Takes pileOf indexed by item from 1, with piles from 1 to m_piles. The block is assembled whole,
// with a blank line at its end, and handed over in one Write.
void PilesSolutionFile::Division(const int* pileOf, int) {
    ++m_count;
    m_block = kBlockHeading + IntText(m_count) + kLineBreak;
    for (const std::string& line : PileLines(m_cargo, m_piles, pileOf, m_itemLines, nullptr)) {
        m_block += line;
        m_block += kLineBreak;
    }
    m_block += kLineBreak;
    m_file.Write(m_block);
}

// Ends the file with this line in place of the closing figures, and commits it; no Division may
// follow.
void PilesSolutionFile::WriteStopLine(const std::string& line) {
    m_file.Write(line + kLineBreak);
    m_file.Commit();
}

// Sizes the file without composing any division. Each item stands in exactly one pile, so a
// block's item lines add up to the same size however the piles are made up. The numbers that vary
// are covered by fixed allowances, added to the block heading, to mass lines measured with a zero
// mass, and to the file heading measured with a count of "0".
uint64_t PilesSolutionFile::EstimatedBytes(uint64_t blocks) const {
    const uint64_t lineBreak = std::char_traits<char>::length(kLineBreak);
    uint64_t perBlock = kBlockHeading.size() + 8 + 2 * lineBreak;
    for (int i = 1; i <= m_cargo.n; ++i)
        perBlock += m_itemLines[static_cast<size_t>(i)].size() + lineBreak;
    for (int pile = 1; pile <= m_piles; ++pile)
        perBlock += PileHeading(pile).size() + PileMassLine(pile, 0, m_cargo.Named()).size() + 12 +
                    2 * lineBreak;
    const uint64_t heading = AllHeading(m_piles, "0").size() + 24;
    // Dividing first avoids overflow in the product. With a heading of 200 bytes and blocks of
    // 1000, limit is 18446744073709551; one block more would pass 64 bits, so the answer stays at
    // UINT64_MAX and never falls as blocks grows.
    const uint64_t limit = (UINT64_MAX - heading) / perBlock;
    return blocks > limit ? UINT64_MAX : heading + blocks * perBlock;
}

// Call after the last Division, with the balance sorted heaviest first. It adds the closing
// figures to the file and commits it.
void ReportAllPilesSolutions(Panes& panes, const PileBalance& balance, double elapsedDays,
                             PilesSolutionFile& file, const std::string& savedLine) {
    const std::vector<std::string> figures = BalanceLines(balance, file.Named());
    for (const std::string& line : figures)
        panes.AddLine(Panes::Pane::Memo3, line);
    panes.AddLine(Panes::Pane::Memo3, kTimePaneLabel + ClockText(elapsedDays));

    std::string closing = kClosingTitle + kLineBreak;
    for (const std::string& line : figures)
        closing += line + kLineBreak;
    closing += kTimeShortLabel + ClockText(elapsedDays) + kLineBreak;
    try {
        file.File().Write(closing);
        file.File().Commit();
    } catch (const CargoError& failure) {
        // The pane gets the reason and the caller still gets the exception; the saved line and the
        // switch to the all-solutions view are skipped.
        panes.AddLine(Panes::Pane::Memo2, NotSavedLine(failure.what()));
        throw;
    }
    panes.AddLine(Panes::Pane::Memo2, savedLine);
    panes.ShowAllSolutions(CountedSolutionsCaption(file.SolutionCount()));
}
