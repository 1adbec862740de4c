/*
 * Pins down how a weights file is read: first the number syntax alone through ParseCount and
 * ParseMass, then whole files written into a temporary working folder and given to CheckInputFile
 * and LoadCargoSet. The check returns false for a missing file or too few masses and fails on
 * malformed input; the load returns the scaled set or fails. What they show lands in `panes`,
 * which carries over between calls, so cases that compare it start from a new object. FailureOf
 * gives a failure's bare message, LocatedFailureOf adds the file and, where known, the line.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/opened_file.h"
#include "base/text_forms.h"
#include "base/text_head.h"
#include "data/weights_file.h"
#include "data/weights_reader.h"
#include "tests/support/failure_of.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

class WeightsFileTest : public ::testing::Test {
  protected:
    // The comma applies to what is shown, not to what is read: the files below write 2.5 and the
    // listing shows 2,5.
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
    }
    // The settings live outside the fixture, so they are put back for tests that run later in the
    // same process.
    void TearDown() override { SetTextSettings(TextSettings()); }

    TempFolder folder;
    RecordingPanes panes;
};

// $, x and 0x mark hexadecimal, % binary (16+8+4+2 = 30) and & octal (3*8+6 = 30). Decimal runs
// must fit a signed 32-bit value, while prefixed ones may fill 32 bits and wrap: $FFFFFFFF is -1,
// and a minus in front makes it 1.
TEST(CountSyntax, AcceptsTheDecimalAndPrefixedForms) {
    struct {
        const char* run;
        int32_t value;
    } const accepted[] = {
        {"30", 30},
        {"+30", 30},
        {"030", 30},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1E", 30},
        {"x1E", 30},
        {"X1e", 30},
        {"%11110", 30},
        {"&36", 30},
        {"-5", -5},
        {"-0x1E", -30},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"$80000000", INT32_MIN},
        {"0", 0},
    };
    for (const auto& c : accepted) {
        // A value missing from the table, so a parse that reports success without storing its
        // result fails the next comparison.
        int32_t value = 12345;
        EXPECT_TRUE(ParseCount(c.run, &value)) << c.run;
        EXPECT_EQ(value, c.value) << c.run;
    }
    // 2147483648 is one past the decimal range and $100000000 needs 33 bits; others hold a digit
    // foreign to their base, such as 8 after &. The byte-order mark is a separate literal because
    // its last \x escape would otherwise take the 3 and 0 as further hex digits.
    for (const char* run : {"30.0", "3O", "2147483648", "-2147483649", "$100000000", "0x", "$",
                            "%12", "&8", "+", "-", "1e2", "٣",
                            "\xEF\xBB\xBF"
                            "30",
                            "0x1G", "++1"}) {
        int32_t value = 0;
        EXPECT_FALSE(ParseCount(run, &value)) << run;
    }
}

// Underflow is accepted as 0. The doubles are compared without tolerance, so a parsed run must
// give the very value the compiler gives the literal.
TEST(MassSyntax, AcceptsPointAndExponentFormsOnly) {
    struct {
        const char* run;
        double value;
    } const accepted[] = {
        {"12.5", 12.5},   {".5", 0.5},   {"5.", 5},       {"1.5e2", 150},
        {"-3", -3},       {"+2", 2},     {"1E-3", 0.001}, {"0.001", 0.001},
        {"900.000", 900}, {"1e+2", 100}, {"0e99999", 0},  {"1e-99999", 0},
    };
    for (const auto& c : accepted) {
        double value = -1;
        EXPECT_TRUE(ParseMass(c.run, &value)) << c.run;
        EXPECT_EQ(value, c.value) << c.run;
    }
    for (const char* run :
         {"12,5", ".", "e5", "1e", "1e+", "1.2.3", "abc", "--1", "1x", "0x10", "+.e1", "1e5.5"}) {
        double value = 0;
        EXPECT_FALSE(ParseMass(run, &value)) << run;
    }
    // Overflow is not a syntax error: 1e400 lies beyond the largest double and parses as infinity,
    // which LoadCargoSet refuses with a message of its own.
    double huge = 0;
    EXPECT_TRUE(ParseMass("1e400", &huge));
    EXPECT_TRUE(std::isinf(huge));
}

// What each file's masses read as through the loading: blank lines, trailing text, line ends,
// number forms.
TEST_F(WeightsFileTest, MassesReadAsWrittenWhateverTheLayout) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> listing;  // Memo1 after loading
    };
    // The first 255 characters are "0.", 250 zeros and the digits 123, so the mass reads as
    // 1.23E-251. The remaining 456789 is dropped like other trailing text and does not become the
    // next mass.
    const std::string longRun = "0." + std::string(250, '0') + "123456789";  // 261 characters
    // The listing shows masses as read, before scaling: 0.00005 appears in full although its
    // stored weight is rounded to 1.
    const Case cases[] = {
        {"blank lines between masses are skipped",
         "3\n\n1\n\n\n2\n3\n",
         {"n = 3", "p[1] = 1", "p[2] = 2", "p[3] = 3"}},
        {"rest of a line is ignored",
         "2 items here\n12.5 kg and more\n7 8\n",
         {"n = 2", "p[1] = 12,5", "p[2] = 7"}},
        {"CR LF and lone CR end lines",
         "3\r\n1\r2\r\n3",
         {"n = 3", "p[1] = 1", "p[2] = 2", "p[3] = 3"}},
        {"tabs and control characters are blanks",
         "\t\x01 2\x02\n\x1f 5\x1b\n6",
         {"n = 2", "p[1] = 5", "p[2] = 6"}},
        {"blank lines at the end read as one more 0",
         "2\n4\n\n\n",
         {"n = 2", "p[1] = 4", "p[2] = 0"}},
        {"a run stops after 255 characters",
         "2\n" + longRun + "\n4\n",
         {"n = 2", "p[1] = 1,23E-251", "p[2] = 4"}},
        {"count of an empty file is 0", "", {"n = 0"}},
        {"a negative count lists nothing", "-4\n1\n", {"n = -4"}},
        {"the fourth decimal and beyond",
         "3\n0.00005\n0.00015\n0.00025\n",
         {"n = 3", "p[1] = 0,00005", "p[2] = 0,00015", "p[3] = 0,00025"}},
    };
    for (const Case& c : cases) {
        WriteFile("w.txt", c.bytes);
        panes = RecordingPanes();
        LoadCargoSet(panes, "w.txt");
        EXPECT_EQ(panes.memo1, c.listing) << c.name;
    }
}

// Weights are whole numbers of 0.0001 kg, indexed from 1: 2.5 kg is stored as 25000. The three add
// up to 36250, and the half, 18125, is exact because the total is even.
TEST_F(WeightsFileTest, LoadingScalesRoundsAndHalves) {
    WriteFile("w.txt", "3\n1\n2.5\n0.125\n");
    CargoSet cargo = LoadCargoSet(panes, "w.txt");
    EXPECT_EQ(panes.memo1,
              (std::vector<std::string>{"n = 3", "p[1] = 1", "p[2] = 2,5", "p[3] = 0,125"}));
    EXPECT_EQ(cargo.n, 3);
    EXPECT_EQ(cargo.weights[1], 10000);
    EXPECT_EQ(cargo.weights[2], 25000);
    EXPECT_EQ(cargo.weights[3], 1250);
    EXPECT_EQ(cargo.total, 36250);
    EXPECT_EQ(cargo.half, 18125);

    // Scaled on paper these are 0.5, 1.5 and 2.5, yet 1, 1 and 3 fit neither rounding halves up
    // (1, 2, 3) nor to even (0, 2, 2): the nearest doubles lie just above, just below and just
    // above the decimals written.
    WriteFile("w.txt", "3\n0.00005\n0.00015\n0.00025\n");  // the double's value decides halves
    cargo = LoadCargoSet(panes, "w.txt");
    EXPECT_EQ(cargo.weights[1], 1);
    EXPECT_EQ(cargo.weights[2], 1);
    EXPECT_EQ(cargo.weights[3], 3);

    // An odd total leaves a half that goes to the even neighbour: 5 gives 2.5 and then 2, 7 gives
    // 3.5 and then 4, and negative totals mirror this.
    struct {
        const char* masses;
        int32_t half;
    } const halves[] = {
        {"1\n0.0005\n", 2}, {"1\n0.0007\n", 4}, {"1\n-0.0005\n", -2}, {"1\n-0.0007\n", -4}};
    for (const auto& h : halves) {
        WriteFile("w.txt", h.masses);
        EXPECT_EQ(LoadCargoSet(panes, "w.txt").half, h.half) << h.masses;
    }
}

TEST_F(WeightsFileTest, CheckOutcomes) {
    std::string thirty = "30\n";
    for (int i = 1; i <= 30; ++i)
        thirty += std::to_string(i) + ".125\n";
    WriteFile("full.txt", thirty);
    EXPECT_TRUE(CheckInputFile(panes, "full.txt"));
    EXPECT_EQ(panes.status, "");
    EXPECT_FALSE(panes.offerVisible);

    // Cuts off the last mass but keeps the count line at 30, leaving 29 masses.
    const std::string short29 = thirty.substr(0, thirty.rfind("30.125"));
    WriteFile("short.txt", short29);
    EXPECT_FALSE(CheckInputFile(panes, "short.txt"));
    EXPECT_EQ(panes.status, "Недостаточно чисел в файле short.txt");
    EXPECT_EQ(panes.offer, "Изменить файл с именем short.txt");
    EXPECT_TRUE(panes.offerVisible);

    panes = RecordingPanes();
    WriteFile("padded.txt", short29 + "\n\n");  // blank lines after the last mass count once
    EXPECT_TRUE(CheckInputFile(panes, "padded.txt"));
    EXPECT_EQ(LoadCargoSet(panes, "padded.txt").masses[30], 0.0);

    // A missing file makes the check return false and also create the file, empty, along with the
    // offer; the second check below depends on that.
    panes = RecordingPanes();
    EXPECT_FALSE(CheckInputFile(panes, "abc.txt"));
    EXPECT_EQ(panes.status, "Нет файла с именем abc.txt");
    EXPECT_EQ(panes.offer, "Создать файл с именем abc.txt");
    EXPECT_TRUE(std::filesystem::exists("abc.txt"));
    EXPECT_EQ(std::filesystem::file_size("abc.txt"), 0u);
    panes = RecordingPanes();
    EXPECT_TRUE(CheckInputFile(panes, "abc.txt"));  // the empty file now passes: count 0
    EXPECT_EQ(LoadCargoSet(panes, "abc.txt").n, 0);
}

// A malformed number is a failure, whereas too few numbers give a plain false with a status and an
// offer; hence both must stay empty here.
TEST_F(WeightsFileTest, MalformedNumbersAreInvalidInputWhereverTheCheckReadsThem) {
    const char* const files[] = {
        "2\n12,5\n3\n",  // decimal comma
        "30.0\n",        // a count with a point
        "2\nabc\n3\n",   // a word
        "1\n5\n5\nx\n",  // after the n-th mass: only the check reads it
        "\xEF\xBB\xBF"
        "1\n5\n",        // a byte-order mark glued to the count
        "1\n5\n  \x1A",  // a mass read that skips blanks and meets Ctrl-Z
    };
    for (const char* bytes : files) {
        WriteFile("bad.txt", bytes);
        panes = RecordingPanes();
        EXPECT_EQ(FailureOf([&] { CheckInputFile(panes, "bad.txt"); }), "Invalid input") << bytes;
        EXPECT_EQ(panes.status, "") << bytes;
        EXPECT_FALSE(panes.offerVisible) << bytes;
    }
    // The load lists as it reads, so the count is already in memo1 when the first mass fails, and
    // no p[1] line follows.
    WriteFile("bad.txt", "2\n12,5\n3\n");
    panes = RecordingPanes();
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "bad.txt"); }), "Invalid input");
    EXPECT_EQ(panes.memo1, std::vector<std::string>{"n = 2"});  // the count line stays
}

// The user is told where to look: the file and the line the number stands on, however the
// lines end and however many blank lines come before it.
TEST_F(WeightsFileTest, AFailureNamesTheFileAndTheLineOfTheNumber) {
    const struct {
        const char* bytes;
        const char* located;
    } cases[] = {
        {"2\n12,5\n3\n",
         "bad.txt, строка 2: Invalid input — дробная часть отделяется точкой: 12.5, а не 12,5; "
         "таблицу с запятыми сохраните как CSV и откройте файл .csv"},
        {"x\n", "bad.txt, строка 1: Invalid input"},
        {"3\r\n1\r\n\r\n\r\n2\r\n1e\r\n", "bad.txt, строка 6: Invalid input"},
        {"3\r1\r\r2\r 7,0\r",
         "bad.txt, строка 5: Invalid input — дробная часть отделяется точкой: 12.5, а не 12,5; "
         "таблицу с запятыми сохраните как CSV и откройте файл .csv"},
        // What spreadsheets and editors write gets a hint of what to do.
        {"\xEF\xBB\xBF"
         "2\n1\n2\n",
         "bad.txt, строка 1: Invalid input — в начале файла метка кодировки (BOM): сохраните файл "
         "как простой текст без неё или как CSV и откройте файл .csv"},
        {"\xFF\xFE"
         "2\0\n\0",
         "bad.txt, строка 1: Invalid input — файл в кодировке UTF-16: сохраните его как простой "
         "текст (UTF-8) или как CSV и откройте файл .csv"},
        {"Груз;Масса\n1;2\n",
         "bad.txt, строка 1: Invalid input — в первой строке файла грузов — только число грузов, "
         "целое, без заголовка и других полей; таблицу с заголовком сохраните как CSV и откройте "
         "файл .csv"},
        {"3,\n1\n",
         "bad.txt, строка 1: Invalid input — в первой строке файла грузов — только "
         "число грузов, целое, без заголовка и других полей; таблицу с заголовком "
         "сохраните как CSV и откройте файл .csv"},
        {"2\n12.5;\n3\n",
         "bad.txt, строка 2: Invalid input — в строке файла грузов — одна масса, без других "
         "полей; таблицу с полями через точку с запятой сохраните как CSV и откройте файл .csv"},
        {"2\nящик\n2\n",
         "bad.txt, строка 2: Invalid input — в строке — масса в килограммах, например 1250.5; "
         "таблицу с названиями сохраните как CSV и откройте файл .csv"},
        {"1\n5\n  \x1A", "bad.txt, строка 3: Invalid input"},
        {"2\n1e400\n1\n",
         "bad.txt, строка 2: Масса груза 1 в файле bad.txt больше любого числа, которое "
         "программа может хранить"},
        {"2\n300000\n1\n",
         "bad.txt: Масса груза 1 вне допустимого диапазона: по модулю она должна быть меньше "
         "214748,3648 кг"},
    };
    for (const auto& c : cases) {
        WriteFile("bad.txt", c.bytes);
        // Finds out which stage refuses the file. When the check passes, the load has to fail;
        // otherwise the check runs again for its text. A file that both accept would give "ok" and
        // miss the expected message.
        const bool checked = LocatedFailureOf([&] { CheckInputFile(panes, "bad.txt"); }) == "ok";
        EXPECT_EQ(LocatedFailureOf([&] {
                      if (checked)
                          LoadCargoSet(panes, "bad.txt");
                      else
                          CheckInputFile(panes, "bad.txt");
                  }),
                  c.located)
            << c.bytes;
    }
    EXPECT_EQ(LocatedFailureOf([&] { LoadCargoSet(panes, "none.txt"); }),
              "none.txt: File not found");
}

// The rules read blank lines after the last number as one more mass of 0 kg; the search is
// unchanged, but the user is told which item and which line.
TEST_F(WeightsFileTest, ABlankLineReadAsAZeroMassIsReported) {
    const struct {
        const char* bytes;
        std::string status;
    } cases[] = {
        {"3\n1\n2\n\n", "груз 3 прочитан как 0 кг: строка 4 пустая"},
        {"3\r\n1\r\n2\r\n  \r\n\r\n", "груз 3 прочитан как 0 кг: строка 4 пустая"},
        {"1\n\n", "груз 1 прочитан как 0 кг: строка 2 пустая"},
        {"3\n1\n2\n0\n", ""},
        {"2\n1\n2\n\n", ""},  // blank lines after the last item are no item
    };
    for (const auto& c : cases) {
        WriteFile("blank.txt", c.bytes);
        panes = RecordingPanes();
        ASSERT_TRUE(CheckInputFile(panes, "blank.txt")) << c.bytes;
        const CargoSet cargo = LoadCargoSet(panes, "blank.txt");
        EXPECT_EQ(panes.status, c.status) << c.bytes;
        if (!c.status.empty()) {
            EXPECT_EQ(cargo.masses[static_cast<size_t>(cargo.n)], 0.0) << c.bytes;
        }
    }
}

// The rules skip the rest of a mass's line and every mass after the count's last; where that
// drops a number the user typed, the masses read stay as the rules read them and the status says
// what was left out.
TEST_F(WeightsFileTest, NumbersTheRulesSkipAreReported) {
    // A number right after the mass is reported, as in "1 250,5", which reads as 1 kg; in "1250.5
    // ящик 1 станок" a word comes first and the later 1 is ignored. Masses beyond the count are
    // tallied: count 2 with 5, 7, 9 and 11 leaves out 2. When both happen, a semicolon joins the
    // messages.
    const struct {
        const char* bytes;
        std::string status;
    } cases[] = {
        {"3\n1 250,5\n2\n3\n",
         "typed.txt, строка 2: масса груза 1 прочитана как 1 кг, а «250,5» после неё не прочитано: "
         "в строке "
         "одна масса, без пробелов внутри, дробная часть через точку (1250.5)"},
        {"2\n1\t1250.5\n2\t48\n",
         "typed.txt, строка 2: масса груза 1 прочитана как 1 кг, а «1250.5» после неё не "
         "прочитано: в строке "
         "одна масса, без пробелов внутри, дробная часть через точку (1250.5)"},
        {"2\n5\n7\n9\n11\n",
         "typed.txt: не учтено масс после груза 2: 2 — в первой строке число грузов 2"},
        {"1\n5 ,5\n6\n",
         "typed.txt, строка 2: масса груза 1 прочитана как 5 кг, а «,5» после неё не прочитано: в "
         "строке "
         "одна масса, без пробелов внутри, дробная часть через точку (1250.5); typed.txt: не "
         "учтено "
         "масс после груза 1: 1 — в первой строке число грузов 1"},
        // What the rules mean to skip is no warning: names after a mass.
        {"2\n1250.5 ящик 1 станок\n48 бочка\n", ""},
        {"2\n1\n2\n\n\n", ""},
    };
    for (const auto& c : cases) {
        WriteFile("typed.txt", c.bytes);
        panes = RecordingPanes();
        // Skipped numbers must not make the check fail; they show up in the status alone.
        ASSERT_TRUE(CheckInputFile(panes, "typed.txt")) << c.bytes;
        LoadCargoSet(panes, "typed.txt");
        EXPECT_EQ(panes.status, c.status) << c.bytes;
    }
}

// A long check shows how far it has come, as a share of the file's bytes.
TEST_F(WeightsFileTest, TheCheckCountsTheBytesItHasRead) {
    std::string text = "3\n1\n2\n3\n";
    // The check reads on past the third mass: the text is 8 + 20000*7 = 140008 bytes, of which the
    // count and its masses take the first 8.
    for (int i = 0; i < 20000; ++i)
        text += "12.345\n";
    WriteFile("long.txt", text);
    WorkControl control;
    ASSERT_TRUE(CheckInputFile(panes, "long.txt", &control));
    EXPECT_EQ(control.phase.load(), WorkControl::Phase::Checking);
    EXPECT_EQ(control.total.load(), text.size());
    // The counter need not land on the exact end, but it must pass 70004 and must not exceed the
    // size, or the share shown would go over 100 percent.
    EXPECT_GT(control.done.load(), text.size() / 2);
    EXPECT_LE(control.done.load(), text.size());
}

// The Ctrl-Z byte (0x1A) ends the data, so the text after it is not reported as malformed.
TEST_F(WeightsFileTest, CtrlZEndsTheFileForCheckAndLoad) {
    WriteFile("z.txt", "2\n1\n2\n\x1Agarbage,,\n");
    EXPECT_TRUE(CheckInputFile(panes, "z.txt"));
    EXPECT_EQ(LoadCargoSet(panes, "z.txt").masses[2], 2.0);
    // Here the mark follows the digit directly: 2 is still a mass, and the 3 behind it is out of
    // reach. The check answers false for the shortage and the load fails, unlike trailing blank
    // lines, which supply a 0.
    WriteFile("z.txt", "3\n1\n2\x1A\n3\n");
    EXPECT_FALSE(CheckInputFile(panes, "z.txt"));  // only two masses before the end
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "z.txt"); }), "Invalid input");
}

// The bounds come from signed 32-bit weights in units of 0.0001 kg: 214748.3648 kg is 2147483648,
// one too many. 214748.3647 kg fits as a weight, but its half rounds to 1073741824, which doubled
// is 2147483648. In 200000, -200000, -100000 the total fits, yet the two negative items together
// make -300000 kg. The count 101 is refused although no masses follow it, so the count is judged
// before the masses.
TEST_F(WeightsFileTest, ValuesTheSearchesCannotHoldAreRefusedWithAMessage) {
    struct {
        std::string bytes;
        const char* message;
    } const refused[] = {
        {"101\n", "В файле big.txt слишком много грузов: 101, программа принимает не больше 100"},
        {"2147483647\n",
         "В файле big.txt слишком много грузов: 2147483647, программа принимает не больше 100"},
        {"1\n1e400\n",
         "Масса груза 1 в файле big.txt больше любого числа, которое программа может хранить"},
        {"1\n214748.3648\n",
         "Масса груза 1 вне допустимого диапазона: по модулю она должна быть меньше 214748,3648 "
         "кг"},
        {"1\n-214748.3649\n",
         "Масса груза 1 вне допустимого диапазона: по модулю она должна быть меньше 214748,3648 "
         "кг"},
        {"2\n200000\n200000\n",
         "Сумма масс грузов вне допустимого диапазона: по модулю она должна быть меньше "
         "214748,3648 кг"},
        {"3\n200000\n-200000\n-100000\n",
         "Массы грузов слишком велики для поиска: сумма грузов одной кучи и удвоенная половина "
         "суммы должны быть по модулю меньше 214748,3648 кг"},
        {"1\n214748.3647\n",
         "Массы грузов слишком велики для поиска: сумма грузов одной кучи и удвоенная половина "
         "суммы должны быть по модулю меньше 214748,3648 кг"},
    };
    for (const auto& r : refused) {
        WriteFile("big.txt", r.bytes);
        panes = RecordingPanes();
        EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "big.txt"); }), r.message) << r.bytes;
    }
    WriteFile("ok.txt", "2\n100000\n7.5\n");  // large but searchable
    EXPECT_EQ(LoadCargoSet(panes, "ok.txt").total, 1000075000);
}

TEST_F(WeightsFileTest, FileFailuresCarryTheSystemMessage) {
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "missing.txt"); }), "File not found");

#ifndef _WIN32  // Windows reports such a name as not found
    // A name the system refuses: the offer is shown, then the creation fails.
    panes = RecordingPanes();
    const std::string tooLong(300, 'a');
    EXPECT_EQ(FailureOf([&] { CheckInputFile(panes, tooLong + ".txt"); }), "Invalid filename");
    EXPECT_EQ(LocatedFailureOf([&] { CheckInputFile(panes, tooLong + ".txt"); }),
              tooLong + ".txt: Invalid filename — имя длиннее, чем позволяет система");
    EXPECT_EQ(panes.status, "Нет файла с именем " + tooLong + ".txt");
#endif

    // A name with a NUL would be cut short by the system and name another file.
    WriteFile("cut.txt", "1\n5\n");
    panes = RecordingPanes();
    // The length 12 keeps the NUL and the .txt after it in the string; without it the constructor
    // would stop at the NUL and name cut.txt, which exists and is well formed.
    EXPECT_EQ(FailureOf([&] { CheckInputFile(panes, std::string("cut.txt\0.txt", 12)); }),
              "Invalid filename");
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, std::string("cut.txt\0.txt", 12)); }),
              "Invalid filename");
    EXPECT_EQ(ReadFile("cut.txt"), "1\n5\n");
}

// A weights file without read permission is refused and keeps its content.
TEST_F(WeightsFileTest, AnUnreadableFileIsRefusedAndKept) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes are POSIX";
#else
    WriteFile("locked.txt", "1\n5\n");
    // Root reads a file of any mode: the base layer's hook refuses it for whoever runs this.
    RefuseAccessTo("locked.txt");
    // A refused file must come out as a failure and not as a missing one, because for a missing
    // file the check goes on to create one under that name.
    EXPECT_EQ(LocatedFailureOf([&] { CheckInputFile(panes, "locked.txt"); }),
              "locked.txt: Access denied");
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "locked.txt"); }), "Access denied");
    RefuseAccessTo("");
    EXPECT_EQ(ReadFile("locked.txt"), "1\n5\n");  // the unreadable file was not emptied
    if (geteuid() != 0) {                         // and the system's own refusal, where it refuses
        // Write permission alone makes reading fail for an ordinary user, while root bypasses
        // modes. Full rights return before ReadFile, which gives an empty string for a file it
        // cannot open.
        std::filesystem::permissions("locked.txt", std::filesystem::perms::owner_write);
        EXPECT_EQ(FailureOf([&] { CheckInputFile(panes, "locked.txt"); }), "Access denied");
        std::filesystem::permissions("locked.txt", std::filesystem::perms::owner_all);
        EXPECT_EQ(ReadFile("locked.txt"), "1\n5\n");
    }
#endif
}

#ifndef _WIN32
// A named pipe would block in the open, an endless device would be read forever.
TEST_F(WeightsFileTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    // Nobody writes to the pipe, so an ordinary blocking open for reading would hang instead of
    // failing. The link to the device shows that the kind of file is judged by the target, not by
    // the link.
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zero.txt");
    std::filesystem::create_directory("folder.txt");
    for (const std::string name : {"pipe.txt", "zero.txt", "folder.txt"}) {
        panes = RecordingPanes();
        EXPECT_EQ(FailureOf([&] { CheckInputFile(panes, name); }), name + " — не обычный файл");
        EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, name); }), name + " — не обычный файл");
        int64_t lines = 0;
        EXPECT_EQ(FailureOf([&] { ReadTextFileHead(name, 10, &lines); }),
                  name + " — не обычный файл");
        // An existing name of the wrong kind must not be taken for a missing file, which would set
        // the status.
        EXPECT_TRUE(panes.status.empty());
    }
}
#endif

// Several system codes share one message, such as EACCES, EPERM and EROFS. EIO and EXDEV have no
// wording of their own and show their numbers, 5 and 18, padded to three digits.
TEST(IoMessages, MapTheSystemCodes) {
    EXPECT_EQ(IoMessage(ENOENT), "File not found");
    EXPECT_EQ(IoMessage(EACCES), "Access denied");
    EXPECT_EQ(IoMessage(EPERM), "Access denied");
    EXPECT_EQ(IoMessage(EROFS), "Access denied");
    EXPECT_EQ(IoMessage(ENOSPC), "Disk Full");
    EXPECT_EQ(IoMessage(EMFILE), "Too many open files");
    EXPECT_EQ(IoMessage(ENFILE), "Too many open files");
    EXPECT_EQ(IoMessage(ENAMETOOLONG), "Invalid filename");
    EXPECT_EQ(IoMessage(EINVAL), "Invalid filename");
    EXPECT_EQ(IoMessage(EIO), "Unknown Run-Time error : 005");
    EXPECT_EQ(IoMessage(EXDEV), "Unknown Run-Time error : 018");
}

}  // namespace
