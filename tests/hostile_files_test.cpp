#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>

#include "base/failure.h"
#include "base/opened_file.h"
#include "base/text_forms.h"
#include "data/weights_file.h"
#include "find/find_routines.h"
#include "find/messages.h"
#include "tests/support/failure_of.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/two_pile_routines.h"

namespace {

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

// Whatever a weights file holds, the program answers with a result, a status or a message:
// never a crash, a hang or a read beyond its stores. Each file goes through the check, the
// loading and the one-solution search, which also writes its result file.
TEST(HostileWeightsFiles, EveryFileGetsAnAnswer) {
    struct Case {
        const char* name;
        std::string bytes;
        bool check;  // the check's answer, when it gives one
        std::string checkOutcome;
        std::string searchOutcome;  // "ok" when the result file is written
        std::string status;         // Label2 after the search
    };
    const Case cases[] = {
        {"count 0", "0\n", true, "ok", "ok", ""},
        {"negative count", "-7\n1\n", true, "ok", "ok", ""},
        {"count 2147483647", "2147483647\n1\n2\n", false, "ok",
         "В файле h.txt слишком много грузов: 2147483647, программа принимает не больше 100", ""},
        {"count above 100", "101\n" + Repeat("1\n", 101), true, "ok",
         "В файле h.txt слишком много грузов: 101, программа принимает не больше 100", ""},
        {"count 100, all searched", "100\n" + Repeat("1\n", 100), true, "ok", "ok", ""},
        {"weight beyond 32 bits", "1\n300000\n", true, "ok",
         "Масса груза 1 вне допустимого диапазона: по модулю она должна быть меньше 214748,3648 кг",
         ""},
        {"total beyond 32 bits", "3\n100000\n100000\n100000\n", true, "ok",
         "Сумма масс грузов вне допустимого диапазона: по модулю она должна быть меньше "
         "214748,3648 кг",
         ""},
        {"mass beyond the double range", "1\n1e400\n", true, "ok",
         "Масса груза 1 в файле h.txt больше любого числа, которое программа может хранить", ""},
        // Only the first 255 characters form the number: 10^255 - 1, finite but far too heavy.
        {"100 000-digit mass", "1\n" + std::string(100000, '9') + "\n", true, "ok",
         "Масса груза 1 вне допустимого диапазона: по модулю она должна быть меньше 214748,3648 кг",
         ""},
        {"100 000-digit line of zeros", "1\n0." + std::string(100000, '0') + "1\n", true, "ok",
         "ok", ""},
        {"NUL bytes are blanks",
         std::string("2\0\n\0"
                     "1\n2\0\n",
                     9),
         true, "ok", "ok", ""},
        {"high bytes", "2\n1\xff\n2\n", true, "Invalid input", "Invalid input", ""},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         true, "Invalid input", "Invalid input", ""},
        {"lone CR line ends", "2\r1\r2\r", true, "ok", "ok", ""},
        {"Ctrl-Z in the middle",
         "2\n1\n2\n\x1a"
         "garbage",
         true, "ok", "ok", ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "2\n1\n2\n",
         true, "Invalid input", "Invalid input", ""},
        {"negative masses", "3\n-1\n-2\n4\n", true, "ok", "ok", ""},
    };
    TextSettings russian;
    russian.decimalSeparator = ",";
    SetTextSettings(russian);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFile("h.txt", c.bytes);
        RecordingPanes panes;
        bool answer = false;
        EXPECT_EQ(FailureOf([&] { answer = CheckInputFile(panes, "h.txt"); }), c.checkOutcome);
        if (c.checkOutcome == "ok") {
            EXPECT_EQ(answer, c.check);
        }
        for (auto routine : {kOneBinary, kOneCombination}) {
            panes = RecordingPanes();
            std::filesystem::remove("out.txt");
            EXPECT_EQ(FailureOf([&] { routine(panes, "h.txt", "out.txt", nullptr); }),
                      c.searchOutcome);
            EXPECT_EQ(panes.status, c.status);
            const bool written = c.searchOutcome == "ok" && c.status.empty();
            EXPECT_EQ(std::filesystem::exists("out.txt"), written);
        }
        EXPECT_EQ(ReadFile("h.txt"), c.bytes);  // the weights file is never touched
    }
    SetTextSettings(TextSettings());
}

// A failing disk or file: the message, what stays on screen, what is on disk.
TEST(FailurePaths, TheMessageThePanesAndTheDisk) {
    struct Case {
        const char* name;
        std::function<void()> prepare;  // in a folder with data.txt = masses 1, 2, 3
        TwoPileRoutine routine;
        std::string message;
        size_t memo1, memo2, memo3;
        bool button4;
    };
    const Case cases[] = {
        {"result name is a folder", [] { std::filesystem::create_directory("out.txt"); },
         kOneBinary, "Access denied", 4, 2, 6, false},
        {"all-solutions result name is a folder",
         [] { std::filesystem::create_directory("out.txt"); }, kAllCombination, "Access denied", 4,
         1, 0, false},
#ifndef _WIN32
        {"full disk", [] { std::filesystem::create_symlink("/dev/full", "out.txt"); },
         kOneCombination, "Disk Full", 4, 1, 6, false},
        {"full disk, all solutions",
         [] { std::filesystem::create_symlink("/dev/full", "out.txt"); }, kAllBinary, "Disk Full",
         4, 1, 0, false},
#endif
        {"weights file removed after the check", [] { std::filesystem::remove("data.txt"); },
         kOneBinary, "File not found", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFile("data.txt", "3\n1\n2\n3\n");
        RecordingPanes panes;
        ASSERT_TRUE(CheckInputFile(panes, "data.txt"));
        c.prepare();
        EXPECT_EQ(FailureOf([&] { c.routine(panes, "data.txt", "out.txt", nullptr); }), c.message);
        EXPECT_EQ(panes.memo1.size(), c.memo1);
        EXPECT_EQ(panes.memo2.size(), c.memo2);
        EXPECT_EQ(panes.memo3.size(), c.memo3);
        EXPECT_EQ(panes.allSolutionsVisible, c.button4);
    }
}

// A write-protected result file is not replaced: the message, the panes, the file as it was.
TEST(FailurePaths, AWriteProtectedResultFileIsKept) {
#ifdef _WIN32
    GTEST_SKIP() << "read-only attributes differ on Windows (and under Wine)";
#else
    TempFolder folder;
    WriteFile("data.txt", "3\n1\n2\n3\n");
    WriteFile("out.txt", "old result\n");
    // Root may write a file of any mode: the base layer's hook protects it from whoever runs
    // this; the system's own protection is tried too where it applies.
    for (const bool system : {false, true}) {
        if (system && geteuid() == 0)
            continue;
        if (system)
            std::filesystem::permissions("out.txt", std::filesystem::perms::owner_read);
        else
            RefuseAccessTo("out.txt");
        RecordingPanes panes;
        EXPECT_EQ(
            FailureOf([&] { FindOne(panes, WalkOrder::Binary, "data.txt", "out.txt", nullptr); }),
            "Access denied");
        RefuseAccessTo("");
        EXPECT_EQ(panes.memo2.size(), 2u);
        EXPECT_EQ(panes.memo3.size(), 6u);
        EXPECT_EQ(ReadFile("out.txt"), "old result\n");
    }
#endif
}

}  // namespace
