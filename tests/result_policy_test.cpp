/*
 * Checks how a search's result file is named, sized, allowed or refused, and what the panes say
 * while the work goes on. A predicted size is weighed against the free disk space and any earlier
 * file of the same name, which gives a verdict to write, ask or refuse, and that verdict then
 * reaches the panes as a question or a line. Disk space, the clock and the text settings are
 * process-wide sources that the tests replace, so whatever a test installs has to be put back
 * before the next one runs. RecordingPanes stands in for the window and keeps the lines and
 * questions for inspection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text_forms.h"
#include "find/clock.h"
#include "find/messages.h"
#include "find/result_policy.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kNb = "\xC2\xA0";  // U+00A0, the no-break group space
constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kGiB = uint64_t{1} << 30;

class ResultPolicyTest : public ::testing::Test {
  protected:
    // The expected texts in this fixture carry a decimal comma, as in "812,4", so the setting must
    // be in place before any size is formatted.
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
    }
    // The source installed by DiskFree captures this fixture, so it has to be removed before the
    // fixture is destroyed; otherwise a later query would call into a dead object.
    void TearDown() override {
        SetTextSettings(TextSettings());
        SetDiskSpaceSource(nullptr);
    }
    // Answers every query with the same figure and notes the folder asked about, so a test can
    // check both the verdict and where the space was looked up. A further call replaces the
    // earlier figure.
    void DiskFree(uint64_t bytes) {
        SetDiskSpaceSource([this, bytes](const std::string& folder) {
            askedFolders.push_back(folder);
            return bytes;
        });
    }
    std::vector<std::string> askedFolders;
};

TEST_F(ResultPolicyTest, EverySearchWritesTheFileItsPrefixNames) {
    struct {
        WalkOrder order;
        Solutions solutions;
        const char* prefix;
    } const cases[] = {{WalkOrder::Binary, Solutions::One, "outbinp"},
                       {WalkOrder::Binary, Solutions::All, "outbinpall"},
                       {WalkOrder::Combination, Solutions::One, "outoldp"},
                       {WalkOrder::Combination, Solutions::All, "outoldpall"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResultFileName(c.order, c.solutions, "data.txt"),
                  c.prefix + std::string("data.txt"));
        // The prefix goes on the file name and not on the whole path: "loads/day 3/data.txt"
        // becomes "loads/day 3/outbinpdata.txt". The blank in the folder name must survive.
        EXPECT_EQ(ResultFileName(c.order, c.solutions, "loads/day 3/data.txt"),
                  "loads/day 3/" + std::string(c.prefix) + "data.txt");

        // The routine the pair names writes that file and names it, folder included, in the
        // saved-file line.
        TempFolder folder;
        // Working one level down lets "../data.txt" name a file in the folder above, so the second
        // input shows that the result lands beside its input and not in the current folder.
        std::filesystem::create_directory("here");
        std::filesystem::current_path("here");
        for (const std::string input : {"data.txt", "../data.txt"}) {
            // A count of 3 and then the masses 1, 2 and 3, which divide evenly as 3 against 1 + 2,
            // so every routine has a solution to write.
            WriteFile(input, "3\n1\n2\n3\n");
            RecordingPanes panes;
            FindSolutions(panes, {input, c.order, c.solutions});
            const std::string written = ResultFileName(c.order, c.solutions, input);
            EXPECT_TRUE(ReadFile(written).size() > 0) << written;
            const std::string saved = "результат сохранён в файле " + written;
            // A search for one solution reports in memo3 and a search for all of them in memo2, so
            // the saved-file line is looked for in the matching pane.
            const std::vector<std::string>& pane =
                c.solutions == Solutions::One ? panes.memo3 : panes.memo2;
            EXPECT_NE(std::find(pane.begin(), pane.end(), saved), pane.end()) << written;
        }
    }
}

TEST_F(ResultPolicyTest, CountsAndSizesReadWithNoBreakGroupSpaces) {
    EXPECT_EQ(GroupedCount(0), "0");
    EXPECT_EQ(GroupedCount(999), "999");
    EXPECT_EQ(GroupedCount(1000), "1" + kNb + "000");
    EXPECT_EQ(GroupedCount(10400600), "10" + kNb + "400" + kNb + "600");
    EXPECT_EQ(SolutionCountText(4194303, false), "4" + kNb + "194" + kNb + "303");
    // Once the overflow flag is set the number itself no longer matters: the same 4194303 is now
    // given only as a bound.
    EXPECT_EQ(SolutionCountText(4194303, true), "более чем 2^63");

    // The unit is chosen from the exact byte count before rounding, so kMiB - 1 stays in the
    // smaller unit and reads 1 024,0 instead of turning into 1,0 of the next. Rounding is to the
    // nearest tenth: 812 * 1024 + 400 bytes is 812.39 units and reads 812,4. UINT64_MAX checks
    // that the largest input neither wraps nor loses its grouping.
    struct {
        uint64_t bytes;
        std::string text;
    } const sizes[] = {
        {0, "0,0\u00A0КБ"},
        {1023, "1,0\u00A0КБ"},
        {1024 * 812 + 400, "812,4\u00A0КБ"},
        {kMiB - 1, "1" + kNb + "024,0\u00A0КБ"},
        {kMiB, "1,0\u00A0МБ"},
        {52 * kMiB + 8 * kMiB / 10 + 1, "52,8\u00A0МБ"},  // not «0,1\u00A0ГБ»
        {kGiB - 1, "1" + kNb + "024,0\u00A0МБ"},
        {kGiB, "1,0\u00A0ГБ"},
        {2 * kGiB, "2,0\u00A0ГБ"},
        {kGiB * 132792136 + kGiB / 2, "132" + kNb + "792" + kNb + "136,5\u00A0ГБ"},
        {UINT64_MAX, "17" + kNb + "179" + kNb + "869" + kNb + "184,0\u00A0ГБ"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;

    SetTextSettings(TextSettings());  // the regional decimal separator, nothing else
    EXPECT_EQ(SizeText(52 * kMiB + 8 * kMiB / 10 + 1), "52.8\u00A0МБ");
}

// Both limits are strict: a file exactly as large as the free space is written, and one of exactly
// 1 GB raises no question. Lack of room is judged before size, so a 3 GB file on a disk with 2 GB
// free is refused without asking.
TEST_F(ResultPolicyTest, LargeFilesAreAskedAboutAndFilesTheDiskCannotHoldRefused) {
    using Kind = ResultSizeVerdict::Kind;
    const std::string count = "4" + kNb + "194" + kNb + "303";
    // The earlier file never adds to the room; it only changes the wording. With 11,2 free and
    // 52,8 in the earlier file the sum of 64,0 would hold a file of 53,0, so the refusal explains
    // why that room does not count. With 11,0 free and 1,0 earlier the sum is too small anyway and
    // the file goes unmentioned. A size of UINT64_MAX means a saturated estimate, refused even
    // when the free space is the same number.
    struct {
        const char* what;
        uint64_t bytes;
        bool overflows;
        uint64_t free;
        uint64_t earlier;  // an earlier result file of that name, "outbinpalldata.txt"
        Kind kind;
        std::string text;
    } const cases[] = {
        {"small", 300, false, 1000, 0, Kind::Write, ""},
        {"exactly the free space", 1000, false, 1000, 0, Kind::Write, ""},
        {"exactly 1 GB", kGiB, false, 4 * kGiB, 0, Kind::Write, ""},
        {"above 1 GB", kGiB + 1, false, 4 * kGiB, 0, Kind::Ask,
         "Решений: " + count + ", файл займёт около 1,0\u00A0ГБ. Записать все решения?"},
        {"one byte too large", 1001, false, 1000, 0, Kind::Refuse,
         "Решений: " + count +
             ", файл занял бы около 1,0\u00A0КБ, а на диске свободно 1,0\u00A0КБ. Решения не "
             "записаны"},
        {"a small disk", 53 * kMiB, false, 11 * kMiB + kMiB / 5, 0, Kind::Refuse,
         "Решений: " + count +
             ", файл занял бы около 53,0\u00A0МБ, а на диске свободно 11,2\u00A0МБ. Решения не "
             "записаны"},
        {"above 1 GB, too large", 3 * kGiB, false, 2 * kGiB, 0, Kind::Refuse,
         "Решений: " + count +
             ", файл занял бы около 3,0\u00A0ГБ, а на диске свободно 2,0\u00A0ГБ. Решения не "
             "записаны"},
        {"beyond 2^63", 0, true, UINT64_MAX, 0, Kind::Refuse,
         "Решений: более чем 2^63, файл занял бы больше миллиарда ГБ, а на диске свободно 17" +
             kNb + "179" + kNb + "869" + kNb + "184,0\u00A0ГБ. Решения не записаны"},
        {"a file size beyond 64 bits, the count below 2^63", UINT64_MAX, false, UINT64_MAX, 0,
         Kind::Refuse,
         "Решений: " + count + ", файл занял бы больше миллиарда ГБ, а на диске свободно 17" + kNb +
             "179" + kNb + "869" + kNb + "184,0\u00A0ГБ. Решения не записаны"},
        {"room only without the earlier file", 53 * kMiB, false, 11 * kMiB + kMiB / 5,
         53 * kMiB - kMiB / 5, Kind::Refuse,
         "Решений: " + count +
             ", файл занял бы около 53,0\u00A0МБ, а на диске свободно 11,2\u00A0МБ; прежний файл "
             "outbinpalldata.txt (52,8\u00A0МБ) уступит место, только когда новый будет записан "
             "целиком. Решения не записаны"},
        {"no room even without the earlier file", 53 * kMiB, false, 11 * kMiB, kMiB, Kind::Refuse,
         "Решений: " + count +
             ", файл занял бы около 53,0\u00A0МБ, а на диске свободно 11,0\u00A0МБ. Решения не "
             "записаны"},
        {"an earlier file, room enough", 900, false, 1000, 5000, Kind::Write, ""},
    };
    for (const auto& c : cases) {
        // The name is given only together with a size, so zero earlier bytes always come with an
        // empty name.
        const FileRoom room{c.free, c.earlier, c.earlier > 0 ? "outbinpalldata.txt" : ""};
        const ResultSizeVerdict verdict = JudgeResultSize(4194303, c.overflows, c.bytes, room);
        EXPECT_EQ(verdict.kind, c.kind) << c.what;
        EXPECT_EQ(verdict.text, c.text) << c.what;
    }
}

// The fewest solutions no room holds, even with the earlier file gone, is the count a search may
// stop at: one fewer fits. A bound on the count is refused in words that say "at least".
TEST_F(ResultPolicyTest, ACountNoRoomHoldsIsTheOneASearchMayStopAt) {
    const auto linear = [](uint64_t count) {  // saturating, as the files' estimates do
        return count > (UINT64_MAX - 100) / 37 ? UINT64_MAX : 100 + 37 * count;
    };
    // With 1000 bytes free, 24 solutions take 988 and 25 take 1025, so the answer is 25. An
    // earlier file of 37 bytes raises the room to 1037, which 25 still fit and 26, at 1062, do
    // not. With 99 bytes free even an empty result of 100 is too large, yet the answer is 1,
    // because 0 is kept for "no such count".
    struct {
        uint64_t free, earlier, expected;
    } const cases[] = {{1000, 0, 25},
                       {1000, 37, 26},
                       {136, 0, 1},
                       {99, 0, 1},
                       {1ull << 62, 0, ((1ull << 62) - 100) / 37 + 1}};
    for (const auto& c : cases) {
        const FileRoom room{c.free, c.earlier, c.earlier > 0 ? "outbinpalldata.txt" : ""};
        const uint64_t from = DeclinedFrom(linear, room);
        EXPECT_EQ(from, c.expected) << c.free << " + " << c.earlier;
        EXPECT_GT(linear(from), c.free + c.earlier);
        // From 1 there is no smaller count worth checking: for 99 free bytes the estimate for zero
        // solutions is already above the room.
        if (from > 1) {
            EXPECT_LE(linear(from - 1), c.free + c.earlier);
        }
    }
    EXPECT_EQ(DeclinedFrom(linear, FileRoom{UINT64_MAX, 0, ""}), 0u);  // room unknown
    // An estimate that stays at one byte never outgrows the room, so no count can be declined and
    // the answer is 0, as for unknown room.
    EXPECT_EQ(DeclinedFrom([](uint64_t) { return uint64_t{1}; }, FileRoom{1000, 0, ""}), 0u);

    // The size equals the free space, which for an exact count would lead to a question, being
    // above 1 GB. A lower bound is refused at equality too, and since the true size is unknown the
    // text gives the free space and not a file size.
    const ResultSizeVerdict verdict =
        JudgeResultSize(93652815, false, 64 * kGiB, FileRoom{64 * kGiB, 0, ""}, CountIs::AtLeast);
    EXPECT_EQ(verdict.kind, ResultSizeVerdict::Kind::Refuse);
    EXPECT_EQ(verdict.text, "Решений: не меньше 93" + kNb + "652" + kNb +
                                "815, файл занял бы больше, чем свободно на диске (64,0" + kNb +
                                "ГБ). Решения не записаны");
}

TEST_F(ResultPolicyTest, TheEarlierFileKeepsItsRoomUntilTheNewOneIsWhole) {
    TempFolder folder;
    DiskFree(1000);
    FileRoom room = RoomForFile("outbinpalldata.txt");
    EXPECT_EQ(room.freeBytes, 1000u);
    EXPECT_EQ(room.earlierBytes, 0u);
    WriteFile("outbinpalldata.txt", std::string(500, 'x'));
    room = RoomForFile("outbinpalldata.txt");
    EXPECT_EQ(room.freeBytes, 1000u);
    EXPECT_EQ(room.earlierBytes, 500u);
    EXPECT_EQ(room.earlierName, "outbinpalldata.txt");
    std::filesystem::create_directory("loads");
    // The folder is used to find the file and to ask about space, but earlierName keeps only the
    // last part of the path, as the refusal text shows it.
    WriteFile("loads/outoldpalldata.txt", std::string(70, 'x'));
    room = RoomForFile("loads/outoldpalldata.txt");
    EXPECT_EQ(room.earlierBytes, 70u);
    EXPECT_EQ(room.earlierName, "outoldpalldata.txt");
    // A bare file name asks about "." and not about an empty folder name. Three calls make three
    // queries, so the space is read afresh each time.
    EXPECT_EQ(askedFolders, (std::vector<std::string>{".", ".", "loads"}));

    // A second run that would fit only in the earlier file's room is told why, before it starts:
    // the earlier result stays until the new one is complete, so that a failed write loses it not.
    RecordingPanes panes;
    EXPECT_TRUE(ConfirmResultSize(panes, 2, false, 900, "outbinpalldata.txt"));
    // 1400 bytes exceed the 1000 that are free but would fit in 1500 with the earlier 500, which
    // is the case that names the earlier file. The 900 bytes before it fit without touching that
    // file.
    EXPECT_FALSE(ConfirmResultSize(panes, 2, false, 1400, "outbinpalldata.txt"));
    // One line in all shows that the accepted call before wrote nothing to the pane.
    ASSERT_EQ(panes.memo3.size(), 1u);
    EXPECT_NE(
        panes.memo3[0].find("; прежний файл outbinpalldata.txt (0,5\u00A0КБ) уступит место, только "
                            "когда новый будет записан целиком. Решения не записаны"),
        std::string::npos)
        << panes.memo3[0];
    EXPECT_TRUE(panes.questions.empty());
}

TEST_F(ResultPolicyTest, TheDecisionReachesThePanesWithoutAWindow) {
    TempFolder folder;
    DiskFree(8 * kGiB);
    // In the rows where no question is due, the prepared answer is the opposite of the expected
    // outcome, so a decision that consulted it by mistake would fail the test.
    struct {
        const char* what;
        uint64_t bytes;
        bool answer;
        bool written;
        size_t questions;
        std::vector<std::string> memo3;
    } const cases[] = {
        {"small: written unasked", kMiB, false, true, 0, {}},
        {"large, yes", 2 * kGiB, true, true, 1, {}},
        {"large, no", 2 * kGiB, false, false, 1, {kDeclinedWriteLine}},
        {"too large: refused unasked",
         9 * kGiB,
         true,
         false,
         0,
         {"Решений: 7, файл занял бы около 9,0\u00A0ГБ, а на диске свободно 8,0\u00A0ГБ. "
          "Решения не записаны"}},
    };
    for (const auto& c : cases) {
        RecordingPanes panes;
        panes.answer = c.answer;
        EXPECT_EQ(ConfirmResultSize(panes, 7, false, c.bytes, "outbinpalldata.txt"), c.written)
            << c.what;
        // Stops the test on a wrong number of questions, before questions[0] is read from what may
        // be an empty list.
        ASSERT_EQ(panes.questions.size(), c.questions) << c.what;
        if (c.questions == 1) {
            EXPECT_EQ(panes.questions[0],
                      "Решений: 7, файл займёт около 2,0\u00A0ГБ. Записать все решения?");
        }
        EXPECT_EQ(panes.memo3, c.memo3) << c.what;
    }
}

// The stop line counts its solutions with the noun agreeing: 1 решение, 2 решения, 5 решений.
TEST_F(ResultPolicyTest, TheStopLineSaysSolutionsInTheRightForm) {
    // The last digit picks the form, except that 11 to 14 take the plural of 5: 21 and 1000001 go
    // with 1, 22 and 212992 with 2, while 111 and 112 follow 11 and 12. Zero counts as many.
    const struct {
        uint64_t written;
        const char* word;
    } cases[] = {{0, "решений"},      {1, "решение"},      {2, "решения"},      {4, "решения"},
                 {5, "решений"},      {11, "решений"},     {12, "решений"},     {14, "решений"},
                 {21, "решение"},     {22, "решения"},     {111, "решений"},    {112, "решений"},
                 {131072, "решения"}, {212992, "решения"}, {1000001, "решение"}};
    for (const auto& c : cases)
        EXPECT_EQ(StoppedWritingLine(c.written, 2097151, false),
                  "Поиск прерван: записано " + GroupedCount(c.written) + " " + c.word + " из 2" +
                      kNb + "097" + kNb + "151")
            << c.written;
}

TEST_F(ResultPolicyTest, ProgressTextsFollowThePhaseAndTheStop) {
    WorkControl control;
    const std::string searching = SearchingText(Solutions::All);
    EXPECT_EQ(searching, "Поиск всех решений…");
    EXPECT_EQ(SearchingText(Solutions::One), "Поиск одного решения…");
    // A fresh control already stands in the checking phase, and without a total the text ends in
    // an ellipsis instead of a percentage.
    EXPECT_EQ(WorkText(control, searching), "Проверка файла грузов…");
    control.Begin(WorkControl::Phase::Checking, 315000000);  // the file's bytes
    control.done.store(141750000);
    EXPECT_EQ(WorkText(control, searching), "Проверка файла грузов: 45 %");
    // Beginning a phase without a total drops the figure left by the phase before.
    control.Begin(WorkControl::Phase::Loading);
    EXPECT_EQ(WorkText(control, searching), "Чтение файла грузов…");
    control.Begin(WorkControl::Phase::Searching);
    EXPECT_EQ(WorkText(control, searching), searching);
    // a search into piles says its stage, and the share of the first division or of the count
    // where known
    control.stage.store(WorkControl::Stage::Balance);
    EXPECT_EQ(WorkText(control, searching), "Поиск всех решений: лучшая балансировка куч…");
    control.stage.store(WorkControl::Stage::Counting);
    EXPECT_EQ(WorkText(control, searching), "Поиск всех решений: подсчёт лучших группировок…");
    control.total.store(307566);
    control.done.store(46135);
    EXPECT_EQ(WorkText(control, searching), "Поиск всех решений: подсчёт лучших группировок, 15 %");
    // Storing a stage leaves the counters alone, so both are cleared by hand; otherwise the
    // division would show the share reached by the count.
    control.total.store(0);
    control.done.store(0);
    control.stage.store(WorkControl::Stage::Division);
    EXPECT_EQ(WorkText(control, searching), "Поиск всех решений: первое деление…");
    // Shares are cut down and not rounded: 12 of 61 is 19.67 and reads 19 %. The noun follows the
    // total, one form for 61 and another for 1100.
    control.total.store(61);
    control.done.store(12);
    EXPECT_EQ(WorkText(control, SearchingText(Solutions::One)),
              "Поиск одного решения: первое деление, 12 из 61 груза (19 %)");
    control.total.store(1100);
    control.done.store(1100);
    EXPECT_EQ(WorkText(control, searching), "Поиск всех решений: первое деление, 1" + kNb +
                                                "100 из 1" + kNb + "100 грузов (100 %)");
    control.Begin(WorkControl::Phase::Writing, 4194303);
    control.done.store(1200);
    EXPECT_EQ(WorkText(control, searching),
              "Запись решений: 1" + kNb + "200 из 4" + kNb + "194" + kNb + "303");
    // The 1200 stored above is gone, since Begin sets the done counter back to zero. The overflow
    // flag replaces the total in the text.
    control.Begin(WorkControl::Phase::Writing, 0, true);
    EXPECT_EQ(WorkText(control, searching), "Запись решений: 0 из более чем 2^63");
    control.Begin(WorkControl::Phase::Reading);
    EXPECT_EQ(WorkText(control, ""), "Загрузка файла решений…");
    // A requested stop takes precedence over the phase, which is still Reading here.
    control.stop.store(true);
    EXPECT_EQ(WorkText(control, ""), "Остановка…");

    EXPECT_EQ(ElapsedText(0), "Прошло: 0:00:00");
    EXPECT_EQ(ElapsedText(65), "Прошло: 0:01:05");
    // Hours are not padded while minutes and seconds take two digits: 39549 seconds are 10 hours,
    // 59 minutes and 9 seconds.
    EXPECT_EQ(ElapsedText(36000 + 59 * 60 + 9), "Прошло: 10:59:09");
}

// The time a question stands open is not the search's: the routine learns how long it was,
// and a file that asks nothing reads no clock for it.
TEST_F(ResultPolicyTest, TheTimeAQuestionStandsOpenIsTold) {
    DiskFree(uint64_t{8} << 30);
    int readings = 0;
    // The clock counts in days, hence the division by 86400. Each reading moves it on by 7
    // seconds, so a difference of exactly 7 shows that the question was enclosed by two
    // neighbouring readings.
    SetClockSource([&] { return 1.0 + 7.0 * readings++ / 86400.0; });  // 7 s between readings
    RecordingPanes panes;
    panes.answer = true;
    // A negative start value cannot be a measured time, so it shows whether the routine wrote to
    // the variable at all.
    double asking = -1;
    EXPECT_TRUE(
        ConfirmResultSize(panes, 7, false, uint64_t{2} << 30, "outbinpalldata.txt", &asking));
    EXPECT_EQ(panes.questions.size(), 1u);
    EXPECT_NEAR(asking * 86400.0, 7.0, 1e-6);
    // A file of 900 bytes raises no question, so neither the variable nor the number of readings
    // may change.
    asking = -1;
    readings = 0;
    EXPECT_TRUE(ConfirmResultSize(panes, 7, false, 900, "outbinpalldata.txt", &asking));
    EXPECT_EQ(readings, 0);
    EXPECT_EQ(asking, -1);
    // The source refers to a local counter and TearDown does not reset the clock, so it must be
    // removed before this test returns.
    SetClockSource(nullptr);
}

}  // namespace
