// The reports of three piles and more, line by line and byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_forms.h"
#include "find/clock.h"
#include "find/commands.h"
#include "find/messages.h"
#include "find/pile_routines.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

std::string Join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

const std::string kAim =
    "цель: самая тяжёлая куча как можно легче, затем самая лёгкая как можно тяжелее, затем "
    "следующая по тяжести как можно легче, затем следующая по лёгкости как можно тяжелее, и так "
    "далее";

class PileReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
        // Each search reads the clock twice: 2.5 s apart.
        SetClockSource([this] { return (m_readings++ % 2 == 0) ? 1.0 : 1.0 + 2.5 / 86400.0; });
    }
    void TearDown() override {
        SetClockSource(nullptr);
        SetTextSettings(TextSettings());
    }
    TempFolder folder;
    int m_readings = 0;
};

// 1 to 6 kg into three piles: 7 kg each, one grouping. Its first division in counter order puts
// item 6 (the highest digit) into the last pile, with item 1 to make 7; item 5 then takes the
// least digit that still completes, pile 1, with item 2; items 3 and 4 go to pile 2.
TEST_F(PileReportsTest, OneAndAllSolutionsOfThreePilesByteForByte) {
    WriteFile("data.txt", "6\n1\n2\n3\n4\n5\n6\n");
    const Lines piles = {
        "Куча 1:", "p[2] = 2,000", "p[5] = 5,000", "масса кучи 1 =                    7,000",
        "Куча 2:", "p[3] = 3,000", "p[4] = 4,000", "масса кучи 2 =                    7,000",
        "Куча 3:", "p[1] = 1,000", "p[6] = 6,000", "масса кучи 3 =                    7,000"};
    const Lines balance = {"самая тяжёлая куча =              7,000",
                           "самая лёгкая куча =               7,000",
                           "разница тяжёлой и лёгкой =        0,000"};

    RecordingPanes one;
    ASSERT_EQ(FindSolutions(one, {"data.txt", WalkOrder::Binary, Solutions::One, 3}),
              FindOutcome::Written);
    EXPECT_EQ(one.memo2, piles);
    Lines memo3 = balance;
    memo3.push_back("время выполнения программы 0:00:02");
    memo3.push_back("результат сохранён в файле outk3onedata.txt");
    EXPECT_EQ(one.memo3, memo3);
    Lines file = {"Одно решение задачи, куч: 3", kAim};
    file.insert(file.end(), piles.begin(), piles.end());
    file.insert(file.end(), balance.begin(), balance.end());
    file.push_back("время выполнения программы 0:00:02");
    EXPECT_EQ(ReadFile("outk3onedata.txt"), WithLineBreaks(Join(file)));
    EXPECT_FALSE(one.allSolutionsVisible);

    RecordingPanes all;
    ASSERT_EQ(FindSolutions(all, {"data.txt", WalkOrder::Binary, Solutions::All, 3}),
              FindOutcome::Written);
    EXPECT_EQ(all.memo2, Lines{"результат сохранён в файле outk3alldata.txt"});
    memo3 = balance;
    memo3.push_back("время выполнения программы  =  0:00:02");
    EXPECT_EQ(all.memo3, memo3);
    file = {"Все решения задачи, куч: 3", kAim, "число решений =                   1", "",
            "Решение  1"};
    file.insert(file.end(), piles.begin(), piles.end());
    file.push_back("");
    file.push_back("Итог всех решений:");
    file.insert(file.end(), balance.begin(), balance.end());
    file.push_back("время выполнения программы 0:00:02");
    EXPECT_EQ(ReadFile("outk3alldata.txt"), WithLineBreaks(Join(file)));
    EXPECT_EQ(all.allSolutions, "Все  1  решение");
}

// Piles of unequal masses: the figures are the heaviest and the lightest pile, whichever their
// numbers, and an empty pile weighs 0. Item 3, the highest digit, goes to the last pile; item 2
// would make that pile the heaviest, 15,25, so it opens pile 1; item 1 beside item 3 would give
// the next heaviest 3,5 where 3 can be had, so it goes to pile 2 and pile 3 stays empty.
TEST_F(PileReportsTest, TheHeaviestAndTheLightestWhateverTheirNumbers) {
    WriteFile("data.txt", "3\n0.5\n12.25\n3\n");
    RecordingPanes panes;
    ASSERT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, Solutions::One, 4}),
              FindOutcome::Written);
    EXPECT_EQ(panes.memo2,
              (Lines{"Куча 1:", "p[2] = 12,250", "масса кучи 1 =                    12,250",
                     "Куча 2:", "p[1] = 0,500", "масса кучи 2 =                    0,500",
                     "Куча 3:", "масса кучи 3 =                    0,000",
                     "Куча 4:", "p[3] = 3,000", "масса кучи 4 =                    3,000"}));
    EXPECT_EQ(Lines(panes.memo3.begin(), panes.memo3.begin() + 3),
              (Lines{"самая тяжёлая куча =              12,250",
                     "самая лёгкая куча =               0,000",
                     "разница тяжёлой и лёгкой =        12,250"}));
}

}  // namespace

namespace {

/// "pile:items|pile:items" of a sheet, heaviest first, for a compact comparison.
std::string PilesOf(const LoadingSheet& sheet) {
    std::string text;
    for (const LoadingSheet::Pile& pile : sheet.piles) {
        text += (text.empty() ? "" : "|") + std::to_string(pile.number) + ":";
        for (const LoadingSheet::Item& item : pile.items)
            text += std::to_string(item.number) + (item.name.empty() ? "" : item.name) + ",";
    }
    return text;
}

// A one-solution search hands its division to the front end as a loading sheet: the piles
// heaviest first, every item once, the file it came from.
TEST_F(PileReportsTest, AOneSolutionResultComesWithItsLoadingSheet) {
    WriteFile("data.txt", "7\n1\n2\n3\n4\n5\n6\n3\n");
    RecordingPanes panes;
    ASSERT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, Solutions::One, 3}),
              FindOutcome::Written);
    // 24 kg into three: 8 kg each; the sheet lists the piles as the result file numbers them.
    EXPECT_EQ(panes.sheet.source, "data.txt");
    EXPECT_EQ(panes.sheet.difference, "0,000 кг");
    ASSERT_EQ(panes.sheet.piles.size(), 3u);
    size_t items = 0;
    for (const LoadingSheet::Pile& pile : panes.sheet.piles) {
        EXPECT_EQ(pile.mass, "8,000 кг");
        items += pile.items.size();
    }
    EXPECT_EQ(items, 7u);

    // Two piles of a named list: the heaviest pile first, whatever its number.
    WriteFile("two.csv", "Груз;Масса\nЯщик;1 250,5\nБочка;1 250,75\n");
    RecordingPanes named;
    ASSERT_EQ(FindSolutions(named, {"two.csv", WalkOrder::Binary, Solutions::One, 2}),
              FindOutcome::Written);
    EXPECT_EQ(PilesOf(named.sheet), "2:2Бочка,|1:1Ящик,");
    EXPECT_EQ(named.sheet.piles.front().mass, "1" + std::string(kGroupSpace) + "250,750 кг");
    EXPECT_EQ(named.sheet.difference, "0,250 кг");

    // All solutions print no sheet: there is no one division to load.
    RecordingPanes all;
    ASSERT_EQ(FindSolutions(all, {"data.txt", WalkOrder::Binary, Solutions::All, 3}),
              FindOutcome::Written);
    EXPECT_TRUE(all.sheet.Empty());
}

}  // namespace
