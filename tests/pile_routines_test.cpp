// Divisions into three piles and more through find/: weights file in, result files out, against
// the walk over every division (tests/support/literal_piles.h); names, refusals and stops.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/text_forms.h"
#include "find/clock.h"
#include "find/messages.h"
#include "find/pile_routines.h"
#include "find/result_policy.h"
#include "tests/support/literal_piles.h"
#include "tests/support/pile_files.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

/// A weights file of masses given in grams, and the engine's weights (tenths of a gram).
struct Weights {
    std::string text;
    std::vector<int32_t> scaled{0};  // [1..n]
};

Weights FromGrams(const std::vector<int>& grams) {
    Weights w;
    w.text = std::to_string(grams.size()) + "\n";
    for (const int g : grams) {
        char mass[32];
        std::snprintf(mass, sizeof mass, "%s%d.%03d\n", g < 0 ? "-" : "", std::abs(g) / 1000,
                      std::abs(g) % 1000);
        w.text += mass;
        w.scaled.push_back(g * 10);
    }
    return w;
}

std::string Kilograms(int64_t scaled) {
    return ScaledText(scaled, 10000, 3);
}

class PileRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
    }
    void TearDown() override {
        SetPilesWatch(nullptr);
        SetTextSettings(TextSettings());
    }
    TempFolder folder;
};

// The one-solution file holds the engine's first division in counter order and the
// all-solutions file every best grouping once, in order, numbered, with their count: as the
// walk over every division finds them.
TEST_F(PileRoutinesTest, FilesHoldTheFirstDivisionAndEveryGroupingOfTheWalk) {
    struct Case {
        const char* name;
        std::vector<int> grams;
        int piles;
    };
    std::vector<Case> cases = {
        {"one to six kilograms, three piles", {1000, 2000, 3000, 4000, 5000, 6000}, 3},
        {"equal masses, four piles", {2500, 2500, 2500, 2500, 2500, 2500}, 4},
        {"fewer items than piles", {700, 300}, 4},
        {"zeros among masses", {0, 1500, 0, 1500, 3000}, 3},
        {"one heavy item", {9000, 1000, 2000, 1000, 500, 500}, 3},
    };
    std::mt19937 random(5);
    for (int round = 0; round < 3; ++round) {
        std::vector<int> grams;
        grams.reserve(9);
        for (int i = 0; i < 9; ++i)
            grams.push_back(1000 + static_cast<int>(random() % 4) * 250);
        cases.push_back({"quarter kilograms, three piles", grams, 3});
        grams.resize(8);
        cases.push_back({"quarter kilograms, four piles", grams, 4});
        std::vector<int> task;
        task.reserve(8);
        for (int i = 0; i < 8; ++i)
            task.push_back(1000 + static_cast<int>(random() % 899000));
        cases.push_back({"task-scale masses, three piles", task, 3});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Weights weights = FromGrams(c.grams);
        const int n = static_cast<int>(c.grams.size());
        WriteFile("data.txt", weights.text);
        const LiteralPilesResult walk = LiteralPilesWalk(weights.scaled.data(), n, c.piles);
        const std::string heaviest = Kilograms(walk.balance.front());
        const std::string lightest = Kilograms(walk.balance.back());

        RecordingPanes one;
        ASSERT_EQ(FindSolutions(one, {"data.txt", WalkOrder::Binary, Solutions::One, c.piles}),
                  FindOutcome::Written)
            << one.status;
        const std::string oneName =
            ResultFileName(FindRequest{"data.txt", WalkOrder::Binary, Solutions::One, c.piles});
        const std::string oneFile = ReadFile(oneName);
        EXPECT_EQ(DivisionsInFile(oneFile, n), std::vector<std::vector<int>>{walk.first});
        EXPECT_EQ(one.memo3.at(0).substr(one.memo3.at(0).size() - heaviest.size()), heaviest);
        EXPECT_EQ(one.memo3.at(1).substr(one.memo3.at(1).size() - lightest.size()), lightest);
        EXPECT_EQ(one.memo3.back(), "результат сохранён в файле " + oneName);

        // The combination order is a two-pile walk: asked for it, the counter order answers.
        RecordingPanes all;
        ASSERT_EQ(FindSolutions(all, {"data.txt", WalkOrder::Combination, Solutions::All, c.piles}),
                  FindOutcome::Written)
            << all.status;
        const std::string allName =
            ResultFileName(FindRequest{"data.txt", WalkOrder::Binary, Solutions::All, c.piles});
        const std::string allFile = WithNewlines(ReadFile(allName));
        EXPECT_EQ(DivisionsInFile(allFile, n), walk.groupings);
        EXPECT_NE(allFile.find("число решений =                   " +
                               std::to_string(walk.groupings.size()) + "\n"),
                  std::string::npos)
            << allFile;
        std::string closing = "Итог всех решений:\nсамая тяжёлая куча =              ";
        closing += heaviest;
        closing += "\nсамая лёгкая куча =               ";
        closing += lightest;
        EXPECT_NE(allFile.find(closing), std::string::npos) << allFile;
        const uint64_t groupings = walk.groupings.size();
        EXPECT_EQ(all.allSolutions,
                  "Все  " + GroupedCount(groupings) + "  " + SolutionsWord(groupings));
        EXPECT_EQ(all.memo2, std::vector<std::string>{"результат сохранён в файле " + allName});
        std::filesystem::remove(oneName);
        std::filesystem::remove(allName);
    }
}

// No K-pile name is a two-pile name, nor another K's or the other kind's, whatever the weights
// file is called: names chosen to look like the other prefixes' tails. (The two-pile names clash
// among themselves: "outbinp" + "alldata.txt" is "outbinpall" + "data.txt".)
TEST_F(PileRoutinesTest, ResultFileNamesNeverClash) {
    const std::vector<std::string> inputs = {
        "data.txt", "6onedata.txt", "onedata.txt", "alldata.txt",    "1all.txt",
        "p.txt",    "allp.txt",     ".txt",        "loads/data.txt", "loads/6onedata.txt",
        "6all.txt", "0one.txt",     "k3one.txt",   "inp.txt",        "pall.txt"};
    std::set<std::string> twoPiles;
    for (const std::string& input : inputs)
        for (const WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination})
            for (const Solutions solutions : {Solutions::One, Solutions::All})
                twoPiles.insert(ResultFileName(FindRequest{input, order, solutions, 2}));
    std::map<std::string, std::tuple<int, Solutions, std::string>> seen;
    for (const std::string& input : inputs)
        for (int piles = 3; piles <= kMostPiles; ++piles)
            for (const Solutions solutions : {Solutions::One, Solutions::All}) {
                const std::string name =
                    ResultFileName(FindRequest{input, WalkOrder::Binary, solutions, piles});
                EXPECT_EQ(
                    ResultFileName(FindRequest{input, WalkOrder::Combination, solutions, piles}),
                    name);
                EXPECT_EQ(twoPiles.count(name), 0u) << name;
                EXPECT_TRUE(seen.emplace(name, std::make_tuple(piles, solutions, input)).second)
                    << name;
            }
    EXPECT_EQ(ResultFileName(FindRequest{"loads/data.txt", WalkOrder::Binary, Solutions::One, 3}),
              "loads/outk3onedata.txt");
    EXPECT_EQ(ResultFileName(FindRequest{"data.txt", WalkOrder::Combination, Solutions::All, 12}),
              "outk12alldata.txt");
    EXPECT_EQ(ResultFileName(FindRequest{"data.txt", WalkOrder::Combination, Solutions::All, 2}),
              "outoldpalldata.txt");
}

// The engine divides no negative mass: the status names the item, no file is written and an
// earlier one stays.
TEST_F(PileRoutinesTest, NegativeMassesAreRefusedAndWriteNothing) {
    WriteFile("data.txt", "4\n3\n-1.25\n2\n-4\n");
    for (const Solutions solutions : {Solutions::One, Solutions::All}) {
        const std::string name =
            ResultFileName(FindRequest{"data.txt", WalkOrder::Binary, solutions, 3});
        WriteFile(name, "earlier\n");
        RecordingPanes panes;
        EXPECT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, solutions, 3}),
                  FindOutcome::Refused);
        EXPECT_EQ(panes.status,
                  "Масса груза 2 отрицательна (-1,250 кг): на три кучи и больше "
                  "делятся только массы от 0 кг. Ничего не записано");
        EXPECT_TRUE(panes.memo2.empty());
        EXPECT_TRUE(panes.memo3.empty());
        EXPECT_EQ(ReadFile(name), "earlier\n");
    }
    // Two piles keep searching negative masses as they always have.
    RecordingPanes two;
    EXPECT_EQ(FindSolutions(two, {"data.txt", WalkOrder::Binary, Solutions::One, 2}),
              FindOutcome::Written);
}

/// A weights file of n task-scale masses (1 to 900 kg, three decimals) drawn from `seed`.
std::string TaskScaleItems(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> grams;
    grams.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        grams.push_back(1000 + static_cast<int>(random() % 899000));
    return FromGrams(grams).text;
}

// A listing above 1 GB is asked about first, from the file's estimated size, and one the disk
// cannot hold is refused, its count stopped where the disk is passed: 20 masses of 0 kg have
// 581 130 734 groupings into three piles.
TEST_F(PileRoutinesTest, AHugeListingIsAskedAboutOrRefused) {
    WriteFile("data.txt", "20\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    const std::string count = "581" + std::string(kGroupSpace) + "130" + kGroupSpace + "734";
    for (const uint64_t freeBytes : {uint64_t{1} << 50, uint64_t{1} << 30}) {
        SetDiskSpaceSource([freeBytes](const std::string&) { return freeBytes; });
        RecordingPanes panes;
        EXPECT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, Solutions::All, 3}),
                  FindOutcome::NotWritten);
        const std::string said =
            freeBytes > (uint64_t{1} << 40) ? panes.questions.at(0) : panes.memo3.at(0);
        const std::string opening = freeBytes > (uint64_t{1} << 40)
                                        ? "Решений: " + count + ", файл за"
                                        : "Решений: не меньше ";
        EXPECT_EQ(said.rfind(opening, 0), 0u) << said;
        EXPECT_EQ(panes.questions.size(), freeBytes > (uint64_t{1} << 40) ? 1u : 0u);
        EXPECT_FALSE(std::filesystem::exists("outk3alldata.txt"));
    }
    SetDiskSpaceSource(nullptr);
}

// Sixty task-scale masses have some 10^14 groupings into three piles: the count stops as soon as
// it has proven more than a disk of 1 GB holds, and the listing is declined with the count as a
// lower bound, no file begun.
TEST_F(PileRoutinesTest, AListingPastTheDiskIsDeclinedOnceItsCountIsProvenTooLarge) {
    WriteFile("data.txt", TaskScaleItems(60, 60));
    SetDiskSpaceSource([](const std::string&) { return uint64_t{1} << 30; });
    RecordingPanes panes;
    EXPECT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, Solutions::All, 3}),
              FindOutcome::NotWritten);
    ASSERT_EQ(panes.memo3.size(), 1u);
    EXPECT_EQ(panes.memo3.at(0).rfind("Решений: не меньше ", 0), 0u) << panes.memo3.at(0);
    EXPECT_NE(panes.memo3.at(0).find("файл занял бы больше, чем свободно на диске (1,0"),
              std::string::npos)
        << panes.memo3.at(0);
    EXPECT_TRUE(panes.questions.empty());
    EXPECT_FALSE(std::filesystem::exists("outk3alldata.txt"));
    SetDiskSpaceSource(nullptr);
}

// Another thread raises the stop while 100 items are being divided into six piles: the search
// holds at its first look at the flag until the flag is up, so the stop lands inside it.
TEST_F(PileRoutinesTest, AStopFromAnotherThreadDuringALargeSearchWritesNothing) {
    WriteFile("data.txt", TaskScaleItems(100, 31337));
    for (const Solutions solutions : {Solutions::One, Solutions::All}) {
        SCOPED_TRACE(solutions == Solutions::One ? "one" : "all");
        const std::string name =
            ResultFileName(FindRequest{"data.txt", WalkOrder::Binary, solutions, 6});
        WriteFile(name, "earlier\n");
        WorkControl control;
        std::atomic<bool> looking{false};
        SetPilesWatch([&](PilesPhase) {
            if (looking.exchange(true))
                return;
            while (!control.Stopped())
                std::this_thread::yield();
        });
        std::thread stopper([&] {
            while (!looking.load())
                std::this_thread::yield();
            control.stop.store(true);
        });
        RecordingPanes panes;
        const FindOutcome outcome =
            FindSolutions(panes, {"data.txt", WalkOrder::Binary, solutions, 6}, &control);
        stopper.join();
        EXPECT_EQ(outcome, FindOutcome::Stopped);
        EXPECT_EQ(panes.memo3, std::vector<std::string>{"Поиск прерван: результат не записан"});
        EXPECT_EQ(ReadFile(name), "earlier\n");
        EXPECT_TRUE(looking.load());
    }
}

// While the engine works, the progress text says what it is doing: the balance first, then the
// first division with the items fixed so far, for 60 items into three piles; the count of the
// groupings for all solutions. Read on the searching thread at the engine's own looks.
TEST_F(PileRoutinesTest, TheProgressTextFollowsTheEngineStages) {
    WriteFile("data.txt", TaskScaleItems(60, 4242));
    for (const Solutions solutions : {Solutions::One, Solutions::All}) {
        SCOPED_TRACE(solutions == Solutions::One ? "one" : "all");
        WorkControl control;
        std::vector<std::string> texts;
        SetPilesWatch([&](PilesPhase phase) {
            std::string text = WorkText(control, SearchingText(solutions));
            if (texts.empty() || texts.back() != text)
                texts.push_back(std::move(text));
            if (phase == PilesPhase::Counting)
                control.stop.store(true);  // the count itself is not what this test waits for
        });
        RecordingPanes panes;
        FindSolutions(panes, {"data.txt", WalkOrder::Binary, solutions, 3}, &control);
        SetPilesWatch(nullptr);
        const std::string searching = SearchingText(solutions);
        const std::string base = searching.substr(0, searching.size() - std::string("…").size());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), base + ": лучшая балансировка куч…");
        if (solutions == Solutions::One) {
            // every item's digit is fixed in turn, from none of them on
            const auto division = std::find_if(
                texts.begin(), texts.end(),
                [&](const std::string& t) { return t.rfind(base + ": первое деление, ", 0) == 0; });
            ASSERT_NE(division, texts.end());
            EXPECT_NE(division->find(" из 60 грузов ("), std::string::npos) << *division;
        } else {
            EXPECT_NE(std::find(texts.begin(), texts.end(), base + ": подсчёт лучших группировок…"),
                      texts.end());
        }
    }
}

// A stop while the groupings are written ends the file with the stop line, in place of the
// closing summary: 12 masses of 0 kg, 88 574 groupings into three piles.
TEST_F(PileRoutinesTest, AStopWhileWritingEndsTheFileWithTheStopLine) {
    WriteFile("data.txt", "12\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    WorkControl control;
    int listingLooks = 0;
    SetPilesWatch([&](PilesPhase phase) {
        if (phase == PilesPhase::Listing && ++listingLooks == 3)
            control.stop.store(true);
    });
    RecordingPanes panes;
    EXPECT_EQ(FindSolutions(panes, {"data.txt", WalkOrder::Binary, Solutions::All, 3}, &control),
              FindOutcome::Stopped);
    const std::string file = WithNewlines(ReadFile("outk3alldata.txt"));
    const size_t blocks = DivisionsInFile(file, 12).size();
    EXPECT_GT(blocks, 0u);
    EXPECT_LT(blocks, 88574u);
    const std::string stopLine = "Поиск прерван: записано " + GroupedCount(blocks) + " " +
                                 SolutionsWord(blocks) + " из 88" + kGroupSpace + "574";
    EXPECT_EQ(file.substr(file.size() - stopLine.size() - 1), stopLine + "\n");
    EXPECT_EQ(file.find("Итог всех решений:"), std::string::npos);
    EXPECT_EQ(panes.memo3, std::vector<std::string>{stopLine});
    EXPECT_EQ(panes.allSolutions,
              "Записано  " + GroupedCount(blocks) + "  " + SolutionsWord(blocks));
}

}  // namespace
