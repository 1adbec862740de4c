/*
 * Exercises the four search-and-report routines end to end: weights go in as a small text file, a
 * routine runs against recording panes, and the test compares the panes and the result file with
 * exact expected text. Clock readings, free disk space and write failures come from replaceable
 * sources, so elapsed times, size refusals and disk errors are reproducible. Long runs are steered
 * through a shared control block, whose progress counter one thread watches before it raises the
 * stop flag. Much of the checking concerns what must not happen: an earlier result lost, a partial
 * file left behind, or a pane claiming a save that failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/failure.h"
#include "base/result_file.h"
#include "base/text_forms.h"
#include "base/text_head.h"
#include "base/work_control.h"
#include "data/sample_file.h"
#include "find/clock.h"
#include "find/find_routines.h"
#include "find/messages.h"
#include "find/result_policy.h"
#include "report/reports.h"
#include "tests/support/failure_of.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/two_pile_routines.h"

namespace {

using Lines = std::vector<std::string>;
using Routine = TwoPileRoutine;

// Ends every line with a break, the last one included, so an empty list gives an empty text and a
// report built this way finishes with a newline.
std::string Join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Fixes the decimal comma and the clock for each test. Both are installed through free functions
// and would outlast the fixture object, which is why TearDown has to put them back.
class ReportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
        // Each search reads the clock twice: 2.5 s apart.
        SetClockSource([this] { return (m_readings++ % 2 == 0) ? 1.0 : 1.0 + 2.5 / 86400.0; });
    }
    void TearDown() override {
        // The installed clock refers to this fixture's reading counter, so it must be dropped
        // before the object is destroyed.
        SetClockSource(nullptr);
        SetTextSettings(TextSettings());
    }

    TempFolder folder;
    RecordingPanes panes;
    // Runs on through all the routines called in one test. Even readings give the start time and
    // odd ones the end time, so a later case sees 2.5 s again only if the earlier runs took an
    // even number of readings.
    int m_readings = 0;
};

// The runs of spaces in these labels are part of the expected output. The reports are compared
// byte for byte, so tidying the spacing here would make the comparisons fail.
const std::string kM1 = "сумма  грузов в  первой куче m1 = ";
const std::string kM2 = "сумма  грузов во второй куче m2 = ";
const std::string kHalf = "половина суммы всех грузов  =     ";
const std::string kDiff = "минимум разницы =                 ";
// The faked 2.5 s appear as 0:00:02, with the fraction dropped rather than rounded up. This form
// is expected in both kinds of result file and in the pane of a one-solution run.
const std::string kTime = "время выполнения программы 0:00:02";
// The all-solutions routines show the time in the pane with this wording, while their file carries
// the shorter line above.
const std::string kPaneTime = "время выполнения программы  =  0:00:02";

// Checks the panes and the file of a one-solution run against the same expected lines, so the two
// cannot drift apart unnoticed.
TEST_F(ReportsTest, OneSolutionReportsOfSmallSetsByteForByte) {
    struct Case {
        const char* name;
        std::string weights;
        Routine routine;
        std::string prefix;
        Lines memo2;
        Lines figures;  // m1, m2, half, difference
    };
    // The expected division is the first best one in the routine's own order. For masses 1, 2, 3
    // the half is 3, and counter value 3 (items 1 and 2) comes before value 4 (item 3 alone). For
    // 1, 2, 3, 4 the half is 5, no single mass reaches it, and the pair 1+4 comes before 2+3. Nine
    // masses of 1.5 total 13.5, so four against five gives 6 and 7.5, a difference of 1.5.
    const Case cases[] = {
        {"binary 1 2 3",
         "3\n1\n2\n3\n",
         kOneBinary,
         "outbinp",
         {"p[1] = 1,000", "p[2] = 2,000"},
         {kM1 + "3,000", kM2 + "3,000", kHalf + "3,0000", kDiff + "0,000"}},
        {"combination 1 2 3 4",
         "4\n1\n2\n3\n4\n",
         kOneCombination,
         "outoldp",
         {"p[1] = 1,000", "p[4] = 4,000"},
         {kM1 + "5,000", kM2 + "5,000", kHalf + "5,0000", kDiff + "0,000"}},
        {"binary nine equal: the difference is one mass",
         "9\n1.5\n1.5\n1.5\n1.5\n1.5\n1.5\n1.5\n1.5\n1.5\n",
         kOneBinary,
         "outbinp",
         {"p[1] = 1,500", "p[2] = 1,500", "p[3] = 1,500", "p[4] = 1,500"},
         {kM1 + "6,000", kM2 + "7,500", kHalf + "6,7500", kDiff + "1,500"}},
        {"combination of one item: the one real division",
         "1\n2.5\n",
         kOneCombination,
         "outoldp",
         {"p[1] = 2,500"},
         {kM1 + "2,500", kM2 + "0,000", kHalf + "1,2500", kDiff + "2,500"}},
        {"empty set",
         "0\n",
         kOneBinary,
         "outbinp",
         {},
         {kM1 + "0,000", kM2 + "0,000", kHalf + "0,0000", kDiff + "0,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("data.txt", c.weights);
        WriteFile(c.prefix + "data.txt",
                  "an older, longer result that must disappear completely\n\n\n");
        // Fresh panes for each case, otherwise the lines of the previous run would still be in the
        // memos being compared.
        panes = RecordingPanes();
        c.routine(panes, "data.txt", c.prefix + "data.txt", nullptr);
        EXPECT_EQ(panes.memo2, c.memo2);
        // The pane shows the four figures, then the time, then the name of the saved file. The
        // file itself has the heading, the items, the figures and the time, but no line about
        // being saved.
        Lines memo3 = c.figures;
        memo3.push_back(kTime);
        memo3.push_back("результат сохранён в файле " + c.prefix + "data.txt");
        EXPECT_EQ(panes.memo3, memo3);
        Lines file{"Одно решение задачи:"};
        file.insert(file.end(), c.memo2.begin(), c.memo2.end());
        file.insert(file.end(), c.figures.begin(), c.figures.end());
        file.push_back(kTime);
        // The expected text is put together with plain newlines and converted to the file's line
        // breaks before comparing, so one expectation serves every platform.
        EXPECT_EQ(ReadFile(c.prefix + "data.txt"), WithLineBreaks(Join(file)));
        EXPECT_FALSE(panes.allSolutionsVisible);
    }
}

// Checks that each best division gets a numbered block followed by an empty line, and that the
// summary comes once, after the blocks. The cases include sets where the two sides of a division
// count as two solutions and sets where only one side is listed.
TEST_F(ReportsTest, AllSolutionsReportsOfSmallSetsByteForByte) {
    struct Case {
        const char* name;
        std::string weights;
        Routine routine;
        std::string prefix;
        Lines blocks;
        Lines summary;  // half, difference
        int count;
    };
    // In the odd case the masses total 0.0007, so the half 0.00035 prints as 0,0004, and the sides
    // 0.0004 and 0.0003 both print as 0,000. Only the side holding item 3 is listed. With two zero
    // masses the combination order lists each single item but not the full set, which gives 2;
    // with one item the full set is the only candidate and is listed.
    const Case cases[] = {
        {"binary 1 2 3",
         "3\n1\n2\n3\n",
         kAllBinary,
         "outbinpall",
         {"Решение  1", "p[1] = 1,000", "p[2] = 2,000", kM1 + "3,000", kM2 + "3,000", "",
          "Решение  2", "p[3] = 3,000", kM1 + "3,000", kM2 + "3,000", ""},
         {kHalf + "3,0000", kDiff + "0,000"},
         2},
        {"combination 1 2 3 4",
         "4\n1\n2\n3\n4\n",
         kAllCombination,
         "outoldpall",
         {"Решение  1", "p[1] = 1,000", "p[4] = 4,000", kM1 + "5,000", kM2 + "5,000", "",
          "Решение  2", "p[2] = 2,000", "p[3] = 3,000", kM1 + "5,000", kM2 + "5,000", ""},
         {kHalf + "5,0000", kDiff + "0,000"},
         2},
        {"odd total: one side each",
         "3\n0.0001\n0.0002\n0.0004\n",
         kAllBinary,
         "outbinpall",
         {"Решение  1", "p[3] = 0,000", kM1 + "0,000", kM2 + "0,000", ""},
         {kHalf + "0,0004", kDiff + "0,000"},
         1},
        // No subset beats the starting deviation: the stale file is not continued.
        {"all masses zero",
         "2\n0\n0\n",
         kAllCombination,
         "outoldpall",
         {"Решение  1", "p[1] = 0,000", kM1 + "0,000", kM2 + "0,000", "", "Решение  2",
          "p[2] = 0,000", kM1 + "0,000", kM2 + "0,000", ""},
         {kHalf + "0,0000", kDiff + "0,000"},
         2},
        {"no items: only the closing summary",
         "0\n",
         kAllBinary,
         "outbinpall",
         {},
         {kHalf + "0,0000", kDiff + "0,000"},
         0},
        {"one item, combination",
         "1\n3\n",
         kAllCombination,
         "outoldpall",
         {"Решение  1", "p[1] = 3,000", kM1 + "3,000", kM2 + "0,000", ""},
         {kHalf + "1,5000", kDiff + "3,000"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("data.txt", c.weights);
        WriteFile(c.prefix + "data.txt", "stale blocks of an earlier run\n");
        panes = RecordingPanes();
        c.routine(panes, "data.txt", c.prefix + "data.txt", nullptr);
        // In an all-solutions run the second memo holds just the line naming the file. The
        // divisions themselves are found only in the file, since there may be far too many to
        // show.
        EXPECT_EQ(panes.memo2, Lines{"результат сохранён в файле " + c.prefix + "data.txt"});
        Lines memo3 = c.summary;
        memo3.push_back(kPaneTime);
        EXPECT_EQ(panes.memo3, memo3);
        // The heading of the summary follows the blocks instead of opening the file, so a set
        // without items yields a file that starts directly with that heading.
        Lines file = c.blocks;
        file.push_back("Все решения задачи:");
        file.insert(file.end(), c.summary.begin(), c.summary.end());
        file.push_back(kTime);
        EXPECT_EQ(ReadFile(c.prefix + "data.txt"), WithLineBreaks(Join(file)));
        EXPECT_TRUE(panes.allSolutionsVisible);
        // The count is stated even when it is 0, and the label is made visible in that case too.
        EXPECT_EQ(panes.allSolutions, "Все  " + std::to_string(c.count) + "  решения");
    }
}

// Rebuilds the whole expected file with an independent loop over the counter values, so the order
// of the 252 blocks is checked as well as their number.
TEST_F(ReportsTest, TenEqualMassesGiveEveryBalancedDivisionFromBothSides) {
    WriteFile("data.txt", "10\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n");
    FindAll(panes, WalkOrder::Binary, "data.txt", "outbinpalldata.txt");
    EXPECT_EQ(panes.allSolutions, "Все  252  решения");  // C(10, 5)
    // Every counter value with five of its ten digits set, in increasing order.
    std::string expected;
    int block = 0;
    // Bit 0 stands for item 1. The first value with five bits set is 31, giving items 1 to 5; the
    // next is 47, binary 101111, giving items 1, 2, 3, 4 and 6. Values stop at 1023, where all ten
    // bits are set.
    for (int k = 1; k < 1024; ++k) {
        int digits = 0;
        for (int bit = 0; bit < 10; ++bit)
            digits += k >> bit & 1;
        if (digits != 5)
            continue;
        expected += "Решение  " + std::to_string(++block) + "\n";
        for (int bit = 0; bit < 10; ++bit)
            if (k >> bit & 1)
                expected += "p[" + std::to_string(bit + 1) + "] = 1,000\n";
        expected += kM1 + "5,000\n" + kM2 + "5,000\n\n";
    }
    expected += "Все решения задачи:\n" + kHalf + "5,0000\n" + kDiff + "0,000\n" + kTime + "\n";
    EXPECT_EQ(ReadFile("outbinpalldata.txt"), WithLineBreaks(expected));
}

// The total is 39 + 100 = 139, so the half is 69.5 and the best difference is 100 - 39 = 61.
// Numbered as counter values, the two solutions are 2^39 - 1 (items 1 to 39) and 2^39 (item 40
// alone), both past what 32 bits can hold.
TEST_F(ReportsTest, FortyItemsAreSearchedLikeAnyOther) {
    std::string weights = "40\n";
    for (int i = 1; i <= 39; ++i)
        weights += "1\n";
    WriteFile("data.txt", weights + "100\n");  // item 40 against the rest: two solutions
    for (Routine routine : {kOneBinary, kAllBinary, kOneCombination, kAllCombination}) {
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", nullptr);
        EXPECT_EQ(panes.status, "");
        // One line more than there are items, as the first memo shows the weights file with its
        // leading count.
        EXPECT_EQ(panes.memo1.size(), 41u);
        ASSERT_GE(panes.memo3.size(), 3u);
        // The line is looked up instead of indexed because its place differs: third in the memo of
        // a one-solution run, after the two sums, but first in that of an all-solutions run.
        EXPECT_NE(std::find(panes.memo3.begin(), panes.memo3.end(), kHalf + "69,5000"),
                  panes.memo3.end());
        EXPECT_NE(std::find(panes.memo3.begin(), panes.memo3.end(), kDiff + "61,000"),
                  panes.memo3.end());
        EXPECT_TRUE(std::filesystem::exists("outdata.txt"));
        // Removed so that the existence check in the next round can be met only by that round's
        // own file.
        std::filesystem::remove("outdata.txt");
    }
}

/// The disk seen as holding `free` bytes more, whatever the machine has.
struct DiskSpace {
    explicit DiskSpace(uint64_t free) {
        // The figure is captured by value and returned for whatever path is asked about.
        SetDiskSpaceSource([free](const std::string&) { return free; });
    }
    // Puts the default source back on leaving the scope, which also covers a failed ASSERT, since
    // that returns from the test body early.
    ~DiskSpace() { SetDiskSpaceSource(nullptr); }
};

// Masses so regular that no division reaches the lower bound (60 items of 113,101 kg,
// 126,102 kg, ...): the combination order's first division is found within the limit; listing
// all of its some 7 * 10^14 divisions in order, on a disk that could hold them, would take
// tables per item and size, some 7 GB, and is refused with the advice to use the binary
// counter.
TEST_F(ReportsTest, ASearchBeyondTheMemoryLimitWritesNothingAndSuggestsTheOther) {
    // Leaves the memory limit as the only possible ground for a refusal; with the real free space
    // the listing could be declined for its size instead.
    const DiskSpace roomy(UINT64_MAX / 2);
    std::string weights = "60\n";
    // Item 1 weighs 113.101 and item 60 weighs 880.160. Each step adds 13.001, which is the
    // regularity the test depends on.
    for (int i = 1; i <= 60; ++i)
        weights += std::to_string(100 + 13 * i) + "." + std::to_string(100 + i) + "\n";
    WriteFile("data.txt", weights);
    FindOne(panes, WalkOrder::Combination, "data.txt", "outdata.txt", nullptr);
    EXPECT_EQ(panes.status, "");
    EXPECT_FALSE(panes.memo2.empty());
    EXPECT_TRUE(std::filesystem::exists("outdata.txt"));
    // The file of the first search has to go, or its presence would spoil the later check that the
    // refused listing wrote nothing.
    std::filesystem::remove("outdata.txt");

    panes = RecordingPanes();
    FindAll(panes, WalkOrder::Combination, "data.txt", "outdata.txt", nullptr);
    EXPECT_NE(panes.status.find("Перебор сочетаний для этого файла требует около "),
              std::string::npos);
    EXPECT_NE(panes.status.find("больше предела в 2,0\u00A0ГБ. Ничего не записано: включите "
                                "быстрый алгоритм поиска"),
              std::string::npos)
        << panes.status;
    // The weights were read and shown before the refusal came, so the first memo is full while the
    // two result memos stay empty.
    EXPECT_EQ(panes.memo1.size(), 61u);
    EXPECT_TRUE(panes.memo2.empty());
    EXPECT_TRUE(panes.memo3.empty());
    EXPECT_FALSE(std::filesystem::exists("outdata.txt"));
    FindOne(panes, WalkOrder::Binary, "data.txt", "outdata.txt",
            nullptr);  // the other search answers
    EXPECT_TRUE(std::filesystem::exists("outdata.txt"));
}

// A refusal sends the user to the other search only when that one's tables would fit: neither
// does for a few million divisions among wide four-decimal sums.
TEST_F(ReportsTest, ARefusalNamesTheOtherSearchOnlyWhereItWouldFit) {
    // The standard fixes the sequence of this generator for a given seed, so the masses are the
    // same with every library. The range comes from a plain remainder because the results of the
    // standard distributions are left to the implementation.
    std::mt19937 random(4100);
    std::string weights = "50\n";  // four decimals, 3 000 to 4 100 kg, some 180 000 kg in all
    // The drawn integers run from 30000000 to 40999999, so dividing by 10000 gives masses from
    // 3000.0000 to 4099.9999.
    for (int i = 0; i < 50; ++i)
        weights +=
            PlainFixed(static_cast<double>(30000000 + random() % 11000000) / 10000.0, 4) + "\n";
    WriteFile("data.txt", weights);
    for (Routine routine : {kAllBinary, kAllCombination}) {
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", nullptr);
        EXPECT_NE(panes.status.find("памяти, больше предела в 2,0\u00A0ГБ. Ничего не записано"),
                  std::string::npos)
            << panes.status;
        // The advice in the previous test contains this word, so its absence shows that the
        // refusal gives the reason without recommending the other search.
        EXPECT_EQ(panes.status.find("алгоритм"), std::string::npos) << panes.status;
        EXPECT_FALSE(std::filesystem::exists("outdata.txt"));
    }
    for (Routine routine : {kOneBinary, kOneCombination}) {  // a first division answers
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", nullptr);
        EXPECT_EQ(panes.status, "");
        EXPECT_TRUE(std::filesystem::exists("outdata.txt"));
        std::filesystem::remove("outdata.txt");
    }
}

// A listing that no disk could hold (more than 2^63 divisions of near-equal crates) is declined
// for its size in both orders, though listing it in combination order would also need tables
// beyond the memory limit.
TEST_F(ReportsTest, AListingBeyondAnyDiskIsDeclinedForItsSizeInBothOrders) {
    std::string crates = "100\n";
    for (int i = 1; i < 100; ++i)
        crates += "500\n";
    crates += "499.999\n";
    WriteFile("data.txt", crates);
    for (Routine routine : {kAllBinary, kAllCombination}) {
        panes = RecordingPanes();
        // The panes would agree if asked. An empty question list therefore shows that the routine
        // declined by itself and did not leave the choice to the user.
        panes.answer = true;
        routine(panes, "data.txt", "outdata.txt", nullptr);
        EXPECT_EQ(panes.status, "");
        EXPECT_TRUE(panes.questions.empty());
        ASSERT_EQ(panes.memo3.size(), 1u);
        EXPECT_EQ(
            panes.memo3[0].rfind("Решений: более чем 2^63, файл занял бы больше миллиарда", 0), 0u)
            << panes.memo3[0];
        EXPECT_FALSE(std::filesystem::exists("outdata.txt"));
    }
}

/// The user's side of a long search: asked about a large file, answers yes and, given a
/// control, raises the stop flag once some blocks are written; or answers no.
struct StoppingPanes : RecordingPanes {
    ~StoppingPanes() override {
        if (stopper.joinable()) {
            control->stop.store(true);  // the writing may have ended before 100 blocks
            stopper.join();
        }
    }
    // Runs on the routine's own thread, so it has to return before writing can start. The waiting
    // for 100 blocks is therefore handed to a second thread.
    bool Ask(const std::string& question) override {
        questions.push_back(question);
        if (control != nullptr && !decline)
            stopper = std::thread([this] {
                // The wait also ends when the flag is already up, which is how the destructor
                // releases the thread if fewer than 100 blocks are ever counted.
                while (control->done.load() < 100 && !control->stop.load())
                    std::this_thread::yield();
                control->stop.store(true);
            });
        return !decline;
    }
    std::thread stopper;
    WorkControl* control = nullptr;
    bool decline = false;
};

/// A weights file of `n` masses of 0 kg: every division is a best one.
void WriteZeros(int n) {
    std::string zeros = std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        zeros += "0\n";
    WriteFile("data.txt", zeros);
}

TEST_F(ReportsTest, AStoppedAllSolutionsFileSaysSoInsteadOfTheSummary) {
    WriteZeros(22);  // four million blocks, more than a gigabyte: the user is asked first
    // One tebibyte free, so the listing of more than a gigabyte is put to the user as a question
    // and not declined for lack of space.
    const DiskSpace plenty(uint64_t{1} << 40);
    for (Routine routine : {kAllBinary, kAllCombination}) {
        // Declared before the panes on purpose: locals are destroyed in reverse order, so the
        // panes join their thread while the control still exists.
        WorkControl control;
        StoppingPanes stopping;
        stopping.control = &control;
        routine(stopping, "data.txt", "outdata.txt", &control);
        // The binary order counts each non-empty subset of the 22 items, 4194303 in all. The
        // combination order also leaves out the full set, which makes 4194302.
        const uint64_t all = routine == kAllBinary ? (1u << 22) - 1 : (1u << 22) - 2;
        ASSERT_EQ(stopping.questions.size(), 1u);
        EXPECT_EQ(stopping.questions[0].rfind(
                      "Решений: " + GroupedCount(all) + ", файл займёт около ", 0),
                  0u)
            << stopping.questions[0];
        const std::string file = WithNewlines(ReadFile("outdata.txt"));
        // The search starts just before the final newline, so it finds the break that ends the
        // line before the last. For "a\nb\n", of size 4, it starts at index 2, finds index 1 and
        // yields 2; the next line then takes one character, "b".
        const size_t lastLine = file.rfind('\n', file.size() - 2) + 1;
        const std::string closing = file.substr(lastLine, file.size() - lastLine - 1);
        // The blocks are counted from their headings in the file, independently of the progress
        // counter, so the number in the closing line is checked against what was really written.
        size_t blocks = 0;
        for (size_t at = file.find("Решение  "); at != std::string::npos;
             at = file.find("Решение  ", at + 1))
            ++blocks;
        ASSERT_GT(blocks, 0u);
        // The test needs a run that was truly cut short. If the writing had finished before the
        // flag was seen, the remaining expectations would not apply.
        ASSERT_LT(blocks, all);
        EXPECT_EQ(closing, "Поиск прерван: записано " + GroupedCount(blocks) + " " +
                               SolutionsWord(blocks) + " из " + GroupedCount(all));
        EXPECT_EQ(file.find("Все решения задачи:"), std::string::npos);
        EXPECT_EQ(file.find("время выполнения"), std::string::npos);
        EXPECT_EQ(stopping.memo3, Lines{closing});
        EXPECT_EQ(stopping.allSolutions,
                  "Записано  " + GroupedCount(blocks) + "  " + SolutionsWord(blocks));
        EXPECT_TRUE(stopping.allSolutionsVisible);
    }
}

// Covers two ways of giving up before writing: a flag already raised when the routine starts, and
// a question answered with no. In both, the earlier file keeps its content and the third memo gets
// a single line with the reason.
TEST_F(ReportsTest, AStoppedOrDeclinedSearchLeavesAnEarlierFileAlone) {
    WriteFile("data.txt", "3\n1\n2\n3\n");
    for (Routine routine : {kOneBinary, kOneCombination, kAllBinary, kAllCombination}) {
        WriteFile("outdata.txt", "an earlier result\n");
        WorkControl control;
        control.stop.store(true);
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", &control);
        EXPECT_EQ(ReadFile("outdata.txt"), "an earlier result\n");
        EXPECT_EQ(panes.memo3, Lines{kStoppedSearchLine});
        EXPECT_TRUE(panes.memo2.empty());
        EXPECT_TRUE(panes.questions.empty());  // a stopped run asks nothing
    }
    // The data now calls for a large listing, which makes the routine ask. The result file left by
    // the last round above is still in place and serves as the earlier result here.
    WriteZeros(22);
    const DiskSpace plenty(uint64_t{1} << 40);
    for (Routine routine : {kAllBinary, kAllCombination}) {
        StoppingPanes declining;
        declining.decline = true;
        // No control is passed, so the refusal can come only from the answer to the question.
        routine(declining, "data.txt", "outdata.txt", nullptr);
        EXPECT_EQ(declining.questions.size(), 1u);
        EXPECT_EQ(ReadFile("outdata.txt"), "an earlier result\n");
        EXPECT_EQ(declining.memo3, Lines{kDeclinedWriteLine});
        EXPECT_FALSE(declining.allSolutionsVisible);
    }
}

// The window may raise the stop at any moment; one that lands after the search has answered
// (here at the clock reading that ends the search) still writes nothing and claims nothing.
TEST_F(ReportsTest, AStopBetweenTheAnswerAndTheWriteWritesNothing) {
    WriteFile("data.txt", "3\n1\n2\n3\n");
    for (Routine routine : {kOneBinary, kOneCombination}) {
        WriteFile("outdata.txt", "an earlier result\n");
        WorkControl control;
        int readings = 0;
        // Replaces the fixture's clock for this round. The second reading is the one taken when
        // the search ends, so raising the flag inside it places the stop exactly between the
        // answer and the write, without any thread timing.
        SetClockSource([&] {
            if (++readings == 2)
                control.stop.store(true);
            return 1.0;
        });
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", &control);
        // Guards the premise of the test: with a different number of readings the stop would fall
        // at another point and the checks below would prove something else.
        EXPECT_EQ(readings, 2);
        EXPECT_EQ(ReadFile("outdata.txt"), "an earlier result\n");
        EXPECT_EQ(panes.memo3, Lines{kStoppedSearchLine});
        EXPECT_TRUE(panes.memo2.empty());
    }
}

// The window raises the stop from its own thread while the work writes: the file ends with its
// stop line at a block's end, and the panes say the same.
TEST_F(ReportsTest, AStopFromAnotherThreadEndsTheWritingWithItsLine) {
    WriteZeros(20);  // a million blocks: seconds of writing
    for (Routine routine : {kAllBinary, kAllCombination}) {
        WorkControl control;
        // Lets the watching thread finish if the routine returns before 1000 blocks are counted;
        // otherwise the join below would wait forever.
        std::atomic<bool> returned{false};
        std::thread window([&] {
            while (control.done.load() < 1000 && !returned.load())
                std::this_thread::yield();
            control.stop.store(true);
        });
        panes = RecordingPanes();
        routine(panes, "data.txt", "outdata.txt", &control);
        returned.store(true);
        window.join();
        const std::string file = WithNewlines(ReadFile("outdata.txt"));
        ASSERT_EQ(panes.memo3.size(), 1u);
        EXPECT_EQ(panes.memo3[0].rfind("Поиск прерван: записано ", 0), 0u) << panes.memo3[0];
        // Cuts off as many bytes as the pane's line has, plus one for its break, so the file must
        // end with exactly the text the user was shown.
        EXPECT_EQ(file.substr(file.size() - panes.memo3[0].size() - 1), panes.memo3[0] + "\n");
        EXPECT_TRUE(panes.allSolutionsVisible);
    }
}

// The window tells a stopped file from a complete one by its last line alone.
TEST_F(ReportsTest, AStoppedFileIsKnownByItsLastLine) {
    // Puts a thousand bytes ahead of the last line, so that the line has to be found from the end
    // of a longer text as well as in a very short file.
    const std::string block(1000, 'x');
    const struct {
        std::string text;
        bool stopped;
    } cases[] = {
        {block + "\n" + StoppedWritingLine(7, 9, false) + "\n", true},
        {block + "\r\n" + StoppedWritingLine(7, 9, true) + "\r\n", true},
        {StoppedWritingLine(70000, 90000, false), true},  // short, no final break
        {block + "\nвремя выполнения  =  00:00:01\n", false},
        {StoppedWritingLine(7, 9, false) + "\nвремя выполнения  =  00:00:01\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        WriteFile("outdata.txt", c.text);
        EXPECT_EQ(EndsWithStopLine("outdata.txt"), c.stopped) << c.text.substr(0, 60);
    }
    // A missing file is reported as a failure and not answered with false, so a caller can tell it
    // from a complete file.
    EXPECT_EQ(FailureOf([] { EndsWithStopLine("missing.txt"); }), "File not found");
}

TEST_F(ReportsTest, AnAllSolutionsFileTheDiskCannotHoldIsNotStarted) {
    WriteFile("data.txt", "3\n1\n2\n3\n");  // two small blocks
    WriteFile("outdata.txt", "x\n");        // two bytes given back when replaced
    // Ten free bytes plus the two of the old file cannot hold two blocks. Shown in kilobytes with
    // one decimal, such a small amount becomes 0,0.
    const DiskSpace nearlyFull(10);
    for (Routine routine : {kAllBinary, kAllCombination}) {
        panes = RecordingPanes();
        panes.answer = true;
        routine(panes, "data.txt", "outdata.txt", nullptr);
        EXPECT_TRUE(panes.questions.empty());
        ASSERT_EQ(panes.memo3.size(), 1u);
        EXPECT_EQ(panes.memo3[0].rfind("Решений: 2, файл занял бы около 0,", 0), 0u)
            << panes.memo3[0];
        EXPECT_NE(
            panes.memo3[0].find("\u00A0КБ, а на диске свободно 0,0\u00A0КБ. Решения не записаны"),
            std::string::npos)
            << panes.memo3[0];
        EXPECT_EQ(ReadFile("outdata.txt"), "x\n");
        EXPECT_FALSE(panes.allSolutionsVisible);
    }
}

// A failed write is reported twice: as an exception to the caller and as a line in a pane. The
// one-solution run still shows its division, because the search itself succeeded, and puts the
// failure where the name of the saved file would have stood.
TEST_F(ReportsTest, AResultFileThatCannotBeWrittenSaysSoInThePanes) {
    WriteFile("data.txt", "3\n1\n2\n3\n");
    std::filesystem::create_directory("outbinpdata.txt");  // a folder in the way
    std::filesystem::create_directory("outbinpalldata.txt");
    EXPECT_EQ(FailureOf([&] { FindOne(panes, WalkOrder::Binary, "data.txt", "outbinpdata.txt"); }),
              "Access denied");
    EXPECT_EQ(panes.memo2, (Lines{"p[1] = 1,000", "p[2] = 2,000"}));
    // Two sums, the half, the difference, the time and the failure make six lines.
    ASSERT_EQ(panes.memo3.size(), 6u);
    EXPECT_EQ(panes.memo3.back(), "результат не сохранён: Access denied");

    panes = RecordingPanes();
    EXPECT_EQ(
        FailureOf([&] { FindAll(panes, WalkOrder::Binary, "data.txt", "outbinpalldata.txt"); }),
        "Access denied");
    EXPECT_EQ(panes.memo2, Lines{"результат не сохранён: Access denied"});
    EXPECT_FALSE(panes.allSolutionsVisible);

#ifndef _WIN32
    // On Linux this device fails every write with "no space left", which gives a real disk error
    // without filling a disk. The check skips the part on systems that lack the device.
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", "outoldpdata.txt");
        std::filesystem::create_symlink("/dev/full", "outoldpalldata.txt");
        panes = RecordingPanes();
        EXPECT_EQ(FailureOf([&] {
                      FindOne(panes, WalkOrder::Combination, "data.txt", "outoldpdata.txt");
                  }),
                  "Disk Full");
        ASSERT_EQ(panes.memo3.size(), 6u);
        EXPECT_EQ(panes.memo3.back(), "результат не сохранён: Disk Full");
        panes = RecordingPanes();
        EXPECT_EQ(FailureOf([&] {
                      FindAll(panes, WalkOrder::Combination, "data.txt", "outoldpalldata.txt");
                  }),
                  "Disk Full");
        EXPECT_FALSE(panes.allSolutionsVisible);
        EXPECT_EQ(panes.memo2, Lines{"результат не сохранён: Disk Full"});
    }
#endif
}

/// The names in the working folder, sorted.
Lines FolderNames(const std::string& folder = ".") {
    Lines names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the write fail at chosen byte positions and checks that the earlier file survives
// unchanged, that nothing else is left in the folder, and that no pane speaks of a saved file.
TEST_F(ReportsTest, AWriteThatFailsMidwayKeepsTheEarlierResult) {
    std::string zeros = "10\n";  // 1 023 or 1 022 blocks of all solutions
    for (int i = 0; i < 10; ++i)
        zeros += "0\n";
    struct Case {
        const char* name;
        Routine routine;
        uint64_t bytesBeforeFailure;
        int error;
        std::string message;
        // A pointer to member, since the panes object is replaced for each run: the one-solution
        // routines tell the failure in the third memo, the all-solutions ones in the second.
        Lines RecordingPanes::*pane;  // where the failure is told
    };
    const Case cases[] = {
        {"one solution, at the first byte", kOneBinary, 0, ENOSPC, "Disk Full",
         &RecordingPanes::memo3},
        {"one solution, midway", kOneCombination, 40, EIO, IoMessage(EIO), &RecordingPanes::memo3},
        {"all solutions, at the first block", kAllBinary, 0, ENOSPC, "Disk Full",
         &RecordingPanes::memo2},
        {"all solutions, among the blocks", kAllCombination, 20000, ENOSPC, "Disk Full",
         &RecordingPanes::memo2},
        {"all solutions, in the summary", kAllBinary, 0, EIO, IoMessage(EIO),
         &RecordingPanes::memo2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("data.txt", zeros);
        WriteFile("out.txt", "an earlier result\n");
        uint64_t bytes = c.bytesBeforeFailure;
        if (std::string(c.name) == "all solutions, in the summary") {
            // Every block reaches the file; the failure comes with the closing lines.
            panes = RecordingPanes();
            c.routine(panes, "data.txt", "whole.txt", nullptr);
            // The position depends on the total length, so a full run measures it first. The last
            // line takes 58 bytes in UTF-8 (24 Cyrillic letters, three spaces, seven characters of
            // time) plus its break, so 60 bytes from the end lies in the closing lines, after the
            // last block.
            bytes = ReadFile("whole.txt").size() - 60;
            std::filesystem::remove("whole.txt");
        }
        FailResultWritesAfter(bytes, c.error);
        panes = RecordingPanes();
        const std::string failure =
            FailureOf([&] { c.routine(panes, "data.txt", "out.txt", nullptr); });
        // Error 0 switches the simulated failure off. It has to happen before the clean run
        // further down, and it is reached because FailureOf has caught the exception.
        FailResultWritesAfter(0, 0);
        EXPECT_EQ(failure, c.message);
        EXPECT_EQ(ReadFile("out.txt"), "an earlier result\n");
        EXPECT_EQ(FolderNames(), (Lines{"data.txt", "out.txt"}));  // no partial file
        const Lines& told = panes.*(c.pane);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), "результат не сохранён: " + c.message);
        for (const Lines* memo : {&panes.memo2, &panes.memo3})
            for (const std::string& line : *memo)
                EXPECT_EQ(line.find("сохранён в файле"), std::string::npos) << line;
        EXPECT_FALSE(panes.allSolutionsVisible);

        // The same run without the failure replaces the file, and leaves nothing beside it.
        panes = RecordingPanes();
        c.routine(panes, "data.txt", "out.txt", nullptr);
        EXPECT_NE(ReadFile("out.txt"), "an earlier result\n");
        EXPECT_EQ(FolderNames(), (Lines{"data.txt", "out.txt"}));
    }
}

#ifndef _WIN32  // a folder with an open file in it cannot be removed there
/// Removes the result folder when the report begins, as a drive unplugged mid-run would.
struct VanishingPanes : RecordingPanes {
    // The folder is removed before the first line is recorded in the third memo. After that the
    // memo is no longer empty, so the removal happens once per object.
    void AddLine(Pane pane, const std::string& line) override {
        if (pane == Pane::Memo3 && memo3.empty())
            std::filesystem::remove_all("results");
        RecordingPanes::AddLine(pane, line);
    }
};

TEST_F(ReportsTest, AResultFolderThatVanishesSaysSoInThePanes) {
    WriteFile("data.txt", "3\n1\n2\n3\n");
    for (Routine routine : {kOneBinary, kAllCombination}) {
        std::filesystem::create_directory("results");
        WriteFile("results/out.txt", "an earlier result\n");
        VanishingPanes vanishing;
        EXPECT_EQ(FailureOf([&] { routine(vanishing, "data.txt", "results/out.txt", nullptr); }),
                  "File not found");
        // As with other write failures, the place of the message depends on the kind of routine.
        const Lines& told = routine == kOneBinary ? vanishing.memo3 : vanishing.memo2;
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), "результат не сохранён: File not found");
        EXPECT_FALSE(std::filesystem::exists("results"));  // nothing made it again
        EXPECT_FALSE(vanishing.allSolutionsVisible);
    }
    // A stopped all-solutions file whose folder went away while it was written: the folder
    // goes once blocks are out, then the user stops, so the stop line is written after it.
    WriteZeros(20);
    std::filesystem::create_directory("results");
    WorkControl control;
    // Ends the watcher's wait if the search returns without ever reaching 100 written blocks, so
    // that the join cannot hang.
    std::atomic<bool> finished{false};
    // Both the phase and the count are tested, so blocks have been written before the folder goes.
    // The flag is raised only after the removal, which makes the routine finish its stopped file
    // in a folder that no longer exists.
    std::thread unplugging([&] {
        while (!finished.load() &&
               !(control.phase.load() == WorkControl::Phase::Writing && control.done.load() >= 100))
            std::this_thread::yield();
        std::filesystem::remove_all("results");
        control.stop.store(true);
    });
    RecordingPanes stopped;
    const std::string failure = FailureOf(
        [&] { FindAll(stopped, WalkOrder::Binary, "data.txt", "results/out.txt", &control); });
    finished.store(true);
    unplugging.join();
    EXPECT_EQ(failure, "File not found");
    EXPECT_EQ(stopped.memo2, Lines{"результат не сохранён: File not found"});
    EXPECT_TRUE(stopped.memo3.empty());  // no stop line claims what was written
    EXPECT_FALSE(stopped.allSolutionsVisible);
    EXPECT_EQ(FolderNames(), Lines{"data.txt"});
}

// A run killed while it wrote leaves its temporary file behind; the next write in that folder
// removes it, and only it: a running writer's file, a name of another pattern, a link and (as
// root) another user's file stay.
TEST_F(ReportsTest, AKilledRunsTemporaryFileIsRemovedByTheNextWrite) {
    // A child that exits at once and is then waited for supplies a process number that belonged to
    // a real process and is now free. The child leaves through _exit so that it runs none of the
    // test program's exit handlers.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // The number in the middle of the name tells whose file it is. This one and the next differ in
    // whether that process is still alive, here the ended child against the test itself.
    const std::string dead = "cargosplit-" + std::to_string(gone) + "-a1b2c3.tmp";
    const std::string running = "cargosplit-" + std::to_string(::getpid()) + "-d4e5f6.tmp";
    const std::string othersDead = "cargosplit-" + std::to_string(gone) + "-g7h8i9.tmp";
    const std::string linkDead = "cargosplit-" + std::to_string(gone) + "-j0k1l2.tmp";
    for (const std::string& name :
         {dead, running, othersDead, std::string("cargosplit-notes.tmp"), std::string("kept.txt")})
        WriteFile(name, "partial\n");
    // The link bears the name of a dead run's file but points at one to be kept. Both must
    // survive, which the folder listing and the last check confirm.
    std::filesystem::create_symlink("kept.txt", linkDead);
    // Only root can give a file away. Without root the file named for another user stays the
    // tester's own, so it is expected to be removed together with the other dead one.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(othersDead.c_str(), 65534, 65534), 0);
    }
    WriteFile("data.txt", "3\n1\n2\n3\n");
    FindOne(panes, WalkOrder::Binary, "data.txt", "out.txt");
    Lines expected = {"cargosplit-notes.tmp", linkDead, running, "data.txt", "kept.txt", "out.txt"};
    if (root)
        expected.push_back(othersDead);
    // The names contain process numbers, so their order is not known in advance and has to be
    // settled in the same way as in the folder listing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(), expected);
    EXPECT_EQ(ReadFile("kept.txt"), "partial\n");
}

// The link must remain a link while the file behind it gets the new content and keeps its access
// rights. The listing of the target's folder shows that no temporary file was left there.
TEST_F(ReportsTest, AResultNameThatIsALinkReplacesItsTarget) {
    WriteFile("data.txt", "3\n1\n2\n3\n");
    std::filesystem::create_directory("kept");
    WriteFile("kept/result.txt", "an earlier result\n");
    // Owner read and write, group read: a mode that a newly created file would not usually get, so
    // finding it afterwards means it was carried over.
    std::filesystem::permissions("kept/result.txt", std::filesystem::perms(0640));
    std::filesystem::create_symlink("kept/result.txt", "out.txt");
    FindAll(panes, WalkOrder::Binary, "data.txt", "out.txt", nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink("out.txt"));
    EXPECT_EQ(ReadFile("kept/result.txt").find("Решение  1"), 0u);
    EXPECT_EQ(std::filesystem::status("kept/result.txt").permissions(),
              std::filesystem::perms(0640));
    EXPECT_EQ(FolderNames("kept"), Lines{"result.txt"});
}

// In a world-writable sticky folder (a shared drop folder, /tmp) another user may plant a link
// under the result's name, leading to a file of ours elsewhere: the name is refused and that
// file kept. Our own link there is followed as anywhere else. Only root can give a link
// another owner.
TEST_F(ReportsTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link another owner takes root";
    WriteFile("data.txt", "3\n1\n2\n3\n");
    WriteFile("mine.txt", "my own file\n");
    std::filesystem::create_directory("shared");
    std::filesystem::permissions("shared", std::filesystem::perms(01777));
    ASSERT_EQ(::chown("shared", 0, 0), 0);
    // An absolute path is needed, because a relative link target is resolved from the folder that
    // holds the link, here "shared", and not from the working folder.
    const std::string mine = std::filesystem::absolute("mine.txt").string();
    std::filesystem::create_symlink(mine, "shared/outbinpdata.txt");
    std::filesystem::create_symlink(mine, "shared/outbinpalldata.txt");
    std::filesystem::create_symlink(mine, "shared/sample.txt");
    constexpr uid_t kOther = 65534;
    // lchown changes the owner of the link itself; chown would follow it and give away the file it
    // points to. The link to the sample stays with root, who also owns the folder.
    for (const char* link : {"shared/outbinpdata.txt", "shared/outbinpalldata.txt"})
        ASSERT_EQ(::lchown(link, kOther, kOther), 0);
    WriteFile("shared/data.txt", "3\n1\n2\n3\n");
    EXPECT_EQ(
        FailureOf([&] {
            FindOne(panes, WalkOrder::Binary, "shared/data.txt", "shared/outbinpdata.txt");
        }),
        "shared/outbinpdata.txt — ссылка другого пользователя в общей папке: файл не записан");
    EXPECT_EQ(FailureOf([&] {
                  FindAll(panes, WalkOrder::Binary, "shared/data.txt", "shared/outbinpalldata.txt",
                          nullptr);
              }),
              "shared/outbinpalldata.txt — ссылка другого пользователя в общей папке: файл не "
              "записан");
    EXPECT_EQ(ReadFile("mine.txt"), "my own file\n");
    EXPECT_TRUE(std::filesystem::is_symlink("shared/outbinpdata.txt"));
    // A link of the folder's owner is followed, as a link of one's own would be.
    MakeSampleFile(panes, "shared/sample.txt");
    // The sample was written through the link into the target file, whose text now starts with the
    // sample's item count.
    EXPECT_EQ(ReadFile("mine.txt").rfind("30", 0), 0u);
}
#endif

}  // namespace

namespace {

// The total covers the whole file however few lines are kept: with a limit of 0 the head is empty
// and the total is still 4. The last line counts although no break follows it, and a limit beyond
// the end returns the text as it is.
TEST(ReadTextFileHead, KeepsTheFirstLinesAndCountsAll) {
    TempFolder folder;
    WriteFile("f.txt", "a\nbb\nccc\nd");
    struct {
        int64_t maxLines;
        const char* head;
    } const cases[] = {{0, ""},
                       {1, "a\n"},
                       {2, "a\nbb\n"},
                       {3, "a\nbb\nccc\n"},
                       {4, "a\nbb\nccc\nd"},
                       {9, "a\nbb\nccc\nd"}};
    for (const auto& c : cases) {
        int64_t total = 0;
        EXPECT_EQ(ReadTextFileHead("f.txt", c.maxLines, &total), c.head) << c.maxLines;
        EXPECT_EQ(total, 4);
    }
    // Lines that cross the reading buffer's boundary.
    std::string big;
    for (int i = 0; i < 30000; ++i)
        big += "line " + std::to_string(i) + "\n";
    WriteFile("big.txt", big);
    int64_t total = 0;
    const std::string head = ReadTextFileHead("big.txt", 20000, &total);
    EXPECT_EQ(total, 30000);
    EXPECT_EQ(head, big.substr(0, big.find("line 20000\n")));
    try {
        ReadTextFileHead("missing.txt", 5, &total);
        // Reached only if the missing file raised nothing. An exception of another type is not
        // caught here and fails the test as well.
        FAIL();
    } catch (const CargoError& failure) {
        EXPECT_STREQ(failure.what(), "File not found");
    }
}

}  // namespace
