// The program run from the command line, as a script runs it: no display, the window's files
// and words, an exit status for every kind of ending.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/text_forms.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "find/clock.h"
#include "find/messages.h"
#include "find/pile_routines.h"
#include "find/result_policy.h"
#include "tests/support/literal_piles.h"
#include "tests/support/load_shapes.h"
#include "tests/support/pile_files.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kNb = "\xC2\xA0";  // U+00A0, the no-break group space

/// The stop line a stopped listing of `total` solutions ends with, for the count it names:
/// «Поиск прерван: записано N решения из total», the noun agreeing with N.
std::string StopLineOf(const std::string& closing, const std::string& total) {
    // How many solutions get written before a stop depends on timing, so the tests cannot name the
    // count beforehand. They rebuild the whole line from the count it shows and compare, which
    // checks the noun, the total and the line end.
    const std::string start = "Поиск прерван: записано ";
    // This answer cannot equal the line under test, so the caller's comparison fails and shows a
    // readable reason.
    if (closing.rfind(start, 0) != 0)
        return "a line that does not start as the stop line does";
    // The count runs up to the first ordinary space. Its groups are parted by U+00A0, whose two
    // bytes are not that space, so "1 234" is taken whole.
    const std::string shown =
        closing.substr(start.size(), closing.find(' ', start.size()) - start.size());
    std::string digits;
    for (const char c : shown)
        if (c >= '0' && c <= '9')
            digits += c;
    // With no digits std::stoull would throw, so the count is taken as 0 and the comparison
    // decides.
    const uint64_t written = digits.empty() ? 0 : std::stoull(digits);
    return start + shown + " " + SolutionsWord(written) + " из " + total + "\n";
}

// What one run of the program left behind. An exitCode of -1 means that it did not end by itself,
// for example because a signal killed it; this differs from statuses such as 130, which the
// program returns after handling a signal.
struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// The environment of a machine with no display, in the C locale (point, colon, "00:00:00").
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform or display inherited from the machine running the tests would let the window open
    // and change what is tested. LANGUAGE goes too, because it can choose the language of messages
    // in spite of LC_ALL.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

// The program starts in the test's current folder, so a bare name such as data.txt means the same
// file to both. The function returns void because ASSERT_TRUE needs that; a failed start ends only
// this function, not the test that called it.
void Start(QProcess& process, const std::vector<std::string>& arguments,
           const QProcessEnvironment& environment = NoDisplay()) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::currentPath());
    process.start(QStringLiteral(CARGOSPLIT_PROGRAM), list);
    ASSERT_TRUE(process.waitForStarted());
}

Ran Finish(QProcess& process) {
    // Two minutes at most. QProcess collects both streams while it waits, so a program that prints
    // a lot does not block on a full pipe before it can end.
    EXPECT_TRUE(process.waitForFinished(120000));
    Ran run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The usual way to run a case: start, wait, collect. Tests that must act while the program runs
// call Start and Finish themselves.
Ran RunProgram(const std::vector<std::string>& arguments,
               const QProcessEnvironment& environment = NoDisplay()) {
    QProcess process;
    Start(process, arguments, environment);
    return Finish(process);
}

std::string Lines(const std::vector<std::string>& lines) {
    // The last line gets its newline too, as in a printed listing or a weights file.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpVersionAndSearchNeedNoDisplayNorPlatformPlugin) {
    TempFolder folder;
    WriteFile("data.txt", "4\n1\n2\n3\n4\n");
    QProcessEnvironment environment = NoDisplay();
    // Makes Qt report its plugin searches on standard error. The word "platforms" there would show
    // that a run had looked for a display plugin, even if it then succeeded.
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"--help"}, "--find <one|all>"},
        {{"-h"}, "--combination"},
        {{"--help-all"}, "--find <one|all>"},  // --help offers it
        {{"--version"}, "cargosplit 1.1.0\n"},
        {{"--find", "one", "data"}, "результат сохранён в файле outbinpdata.txt\n"},
    };
    for (const auto& c : cases) {
        const Ran run = RunProgram(c.arguments, environment);
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, c.output)) << run.out;
        EXPECT_FALSE(Contains(run.err, "platforms")) << run.err;
    }
    // Of the cases above only the search writes a file; the name "data" stood for data.txt.
    EXPECT_TRUE(std::filesystem::exists("outbinpdata.txt"));
}

// The window without a display says what can be done instead of Qt's abort about plugins.
TEST(CommandLine, TheWindowWithoutADisplaySaysHowToSearchWithoutOne) {
    TempFolder folder;
    // No data.txt is written here: the advice about the display has to come whether or not the
    // named file can be opened.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"data.txt"}}) {
        const Ran run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "cargosplit --find one|all")) << run.err;
        EXPECT_FALSE(Contains(run.err, "platform plugin")) << run.err;
    }
}

TEST(CommandLine, OptionsGoToTheCommandLineAndOneFileToTheWindow) {
    // Qt's own options with one dash stay with the window, and a value such as "xcb" after
    // -platform must not be counted as a second file. Two plain names do go to the command line,
    // since the window takes only one.
    const struct {
        QStringList arguments;  // after the program's name
        bool commandLine;
    } cases[] = {
        {{}, false},
        {{QStringLiteral("data.txt")}, false},
        {{QStringLiteral("/home/me/loads/day 3.txt")}, false},
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("data.txt")}, false},
        {{QStringLiteral("-style"), QStringLiteral("fusion")}, false},
        {{QStringLiteral("-reverse"), QStringLiteral("data.txt")}, false},
        {{QStringLiteral("--help")}, true},
        {{QStringLiteral("-h")}, true},
        {{QStringLiteral("-v")}, true},
        {{QStringLiteral("--find"), QStringLiteral("one"), QStringLiteral("data")}, true},
        {{QStringLiteral("-f"), QStringLiteral("all"), QStringLiteral("data")}, true},
        {{QStringLiteral("--sample"), QStringLiteral("data")}, true},
        {{QStringLiteral("--unknown")}, true},  // told as a usage error, not opened as a window
        {{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, true},
    };
    for (const auto& c : cases) {
        // The first entry stands for the program's name, as in argv, and must not be taken for a
        // file.
        QStringList arguments{QStringLiteral("cargosplit")};
        arguments += c.arguments;
        EXPECT_EQ(WantsCommandLine(arguments), c.commandLine)
            << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(CommandLine, HelpSpeaksTheUsersLanguageWhereQtHasIt) {
    QProcessEnvironment russian = NoDisplay();
    // Replaces the "C" that NoDisplay has set; everything else about the machine without a display
    // stays.
    russian.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    const Ran run = RunProgram({"--help"}, russian);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Qt's own words come from its translations, the tool's own are Russian anyway.
    EXPECT_TRUE(Contains(run.out, "Использование:")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Параметры:")) << run.out;
    EXPECT_FALSE(Contains(run.out, "Options:")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Коды завершения:\n  0 — результат записан")) << run.out;
}

/// The statuses a text lists, each list of numbers found by `pattern` (its first group).
std::set<int> StatusesIn(const std::string& text, const std::regex& pattern) {
    std::set<int> statuses;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        // A copy with a name of its own: the inner iterator keeps pointing into this string, so it
        // must outlive the inner loop. A row such as "129, 130" is matched once by the pattern and
        // then gives both numbers here.
        const std::string numbers = (*it)[1];
        const std::regex number("[0-9]+");
        for (std::sregex_iterator n(numbers.begin(), numbers.end(), number); n != end; ++n)
            statuses.insert(std::stoi(n->str()));
    }
    return statuses;
}

// Cuts out one section so that numbers elsewhere in a text are not taken for statuses. The opening
// mark stays in the result and the closing one does not. Without an opening mark the result is
// empty, which yields an empty set and fails against the table; without a closing mark the section
// runs to the end.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const size_t start = text.find(from);
    if (start == std::string::npos)
        return std::string();
    const size_t stop = text.find(to, start + from.size());
    return text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

// --help, the README and the manual page list the statuses the program's one table gives.
TEST(CommandLine, HelpReadmeAndManualPageListTheExitStatusesOfTheTable) {
    // Several endings may share a row or a number; the set keeps each status once, which is also
    // how the texts are compared.
    std::set<int> table;
    for (const ExitStatusRow& row : ExitStatusTable())
        table.insert(row.statuses.begin(), row.statuses.end());
    // The fixed size makes a status added or dropped in the table show up here, and rules out an
    // empty table agreeing with texts in which nothing was found.
    ASSERT_EQ(table.size(), 10u);

    const Ran help = RunProgram({"--help"});
    // Each text has its own row form: two spaces and a dash in the help, a first table cell in the
    // README, a .B or .BR line in the manual. In the last, several numbers are separate arguments,
    // as in .BR 129 ", " 130.
    EXPECT_EQ(StatusesIn(Between(help.out, "Коды завершения:", "\n\n"),
                         std::regex("\n  ([0-9]+(, [0-9]+)*) — ")),
              table)
        << help.out;

    const std::string source = CARGOSPLIT_TEST_SOURCE_DIR;
    const std::string readme = ReadFile(source + "/README.md");
    EXPECT_EQ(StatusesIn(Between(readme, "| Exit status |", "\n\n"),
                         std::regex("\n\\| ([0-9]+(, [0-9]+)*) \\|")),
              table);

    const std::string manual = ReadFile(source + "/packaging/cargosplit.1");
    EXPECT_EQ(StatusesIn(Between(manual, ".SH EXIT STATUS", "\n.SH "),
                         std::regex("\n\\.BR? ([0-9]+( \", \" [0-9]+)*)")),
              table);
    // The Russian README and manual page list them too.
    const std::string russianReadme = ReadFile(source + "/README.ru.md");
    EXPECT_EQ(StatusesIn(Between(russianReadme, "| Код |", "\n\n"),
                         std::regex("\n\\| ([0-9]+(, [0-9]+)*) \\|")),
              table);
    const std::string russianManual = ReadFile(source + "/packaging/cargosplit.ru.1");
    EXPECT_EQ(StatusesIn(Between(russianManual, ".SH \"КОДЫ ЗАВЕРШЕНИЯ\"", "\n.SH "),
                         std::regex("\n\\.BR? ([0-9]+( \", \" [0-9]+)*)")),
              table);

    // Each ending has its own statuses, and a stop's follows its signal.
    EXPECT_EQ(ExitStatusOf(RunEnd::Stopped, SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(ExitStatusOf(RunEnd::Stopped), 128 + SIGINT);
}

/// The same weights file searched by the command line in one folder and by the find/ routines
/// with recording panes in another: the same result file byte for byte, and the panes' lines
/// printed (Memo2's, then Memo3's) on standard output.
TEST(CommandLine, GivesTheWindowsResultFilesAndLines) {
    const struct {
        const char* name;
        std::string weights;
    } files[] = {
        {"thirty task-scale masses",
         "30\n412.518\n73.094\n655.201\n129.877\n804.363\n38.415\n517.902\n296.140\n881.026\n"
         "150.733\n362.588\n9.417\n744.650\n208.381\n590.012\n467.295\n55.760\n833.174\n"
         "271.946\n699.530\n12.004\n380.721\n624.318\n97.255\n505.889\n143.067\n768.440\n"
         "231.474\n876.935\n319.602\n"},
        {"no exact halving, negative masses", "6\n-1.25\n7\n3.5\n2\n11.125\n0.5\n"},
        {"ten equal masses", "10\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n"},
    };
    const struct {
        std::vector<std::string> options;
        WalkOrder order;
        Solutions solutions;
    } searches[] = {
        {{"--find", "one"}, WalkOrder::Binary, Solutions::One},
        {{"--find", "all"}, WalkOrder::Binary, Solutions::All},
        {{"--find", "one", "--combination"}, WalkOrder::Combination, Solutions::One},
        {{"-c", "-f", "all"}, WalkOrder::Combination, Solutions::All},
    };
    // The routines called in this process must format as the child does under LC_ALL=C, because
    // files and lines are compared byte for byte.
    TextSettings c;
    c.leadingZeroHours = true;  // as the C locale writes times
    SetTextSettings(c);
    // With a clock that stands still the time spent here is 0. The child uses its real clock, so a
    // case added here must stay short enough for its time to show as zero as well, or the
    // comparison fails.
    SetClockSource([] { return 1.0; });  // the small searches here take under a second
    for (const auto& file : files) {
        for (const auto& search : searches) {
            SCOPED_TRACE(std::string(file.name) + ", " + search.options[1] +
                         (search.order == WalkOrder::Combination ? ", combination" : ""));
            TempFolder windowFolder;
            WriteFile("data.txt", file.weights);
            RecordingPanes panes;
            // The reference run: the same search through the routines, with panes that keep the
            // lines they are given instead of showing them.
            FindSolutions(panes, {"data.txt", search.order, search.solutions});
            const std::string resultName =
                ResultFileName(search.order, search.solutions, "data.txt");
            // Read before the second folder is made, because from then on the same bare name means
            // the file of the command-line run.
            const std::string expected = ReadFile(resultName);
            // Two empty results would compare equal, so the reference must hold something first.
            ASSERT_FALSE(expected.empty());

            TempFolder commandFolder;
            WriteFile("data.txt", file.weights);
            std::vector<std::string> arguments = search.options;
            arguments.push_back("data");
            const Ran run = RunProgram(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(ReadFile(resultName), expected);
            // The order matters: the program prints what the window puts into Memo2 before what it
            // puts into Memo3, and nothing else may stand between them or after them.
            std::vector<std::string> shown = panes.memo2;
            shown.insert(shown.end(), panes.memo3.begin(), panes.memo3.end());
            EXPECT_EQ(run.out, Lines(shown));
        }
    }
    // Both settings belong to the whole process, so they are put back for the tests that run
    // later.
    SetClockSource(nullptr);
    SetTextSettings(TextSettings());
}

/// The engine's weights of a weights file's masses, given in grams.
std::string GramsFile(const std::vector<int>& grams, std::vector<int32_t>* weights) {
    std::string text = std::to_string(grams.size()) + "\n";
    // Item numbers start at 1, so slot 0 only fills the place.
    weights->assign(1, 0);
    for (const int g : grams) {
        // Adding 1000 and dropping the first digit keeps the leading zeros of the fraction: 73094
        // g gives "73" and "1094" without its 1, that is 73.094.
        text += std::to_string(g / 1000) + "." + std::to_string(1000 + g % 1000).substr(1) + "\n";
        // The engine counts in tenths of a gram, so 73094 g becomes 730940.
        weights->push_back(g * 10);
    }
    return text;
}

// --piles 3 and 4: the find routines' files and lines, holding the first division and every
// grouping of the walk over every division.
TEST(CommandLine, PilesGiveTheWalksDivisionsInTheFindRoutinesFiles) {
    const struct {
        const char* name;
        std::vector<int> grams;
        int piles;
    } cases[] = {
        {"task-scale masses into three", {412518, 73094, 655201, 129877, 804363, 38415, 517902}, 3},
        {"quarter kilograms into three", {1250, 1000, 1500, 1750, 1000, 1250, 1500, 1000}, 3},
        {"quarter kilograms into four", {1250, 1000, 1500, 1750, 1000, 1250, 1500}, 4},
        {"two equal and three small into four", {5000, 5000, 1000, 2000, 2000}, 4},
    };
    TextSettings c;
    c.leadingZeroHours = true;  // as the C locale writes times
    SetTextSettings(c);
    SetClockSource([] { return 1.0; });  // the small searches here take under a second
    for (const auto& test : cases) {
        std::vector<int32_t> weights;
        const std::string text = GramsFile(test.grams, &weights);
        const int n = static_cast<int>(test.grams.size());
        // The expected divisions come from a separate walk over the same masses. Comparing the
        // program only with the find routines would miss a mistake that both share.
        const LiteralPilesResult walk = LiteralPilesWalk(weights.data(), n, test.piles);
        for (const Solutions solutions : {Solutions::One, Solutions::All}) {
            const bool all = solutions == Solutions::All;
            SCOPED_TRACE(std::string(test.name) + (all ? ", all" : ", one"));
            TempFolder windowFolder;
            WriteFile("data.txt", text);
            RecordingPanes panes;
            FindSolutions(panes, {"data.txt", WalkOrder::Binary, solutions, test.piles});
            // The name is spelled out here instead of being asked from the program, which pins its
            // form: outk3onedata.txt, outk4alldata.txt.
            const std::string resultName =
                "outk" + std::to_string(test.piles) + (all ? "all" : "one") + "data.txt";
            const std::string expected = ReadFile(resultName);

            TempFolder commandFolder;
            WriteFile("data.txt", text);
            const Ran run = RunProgram(
                {"--find", all ? "all" : "one", "--piles", std::to_string(test.piles), "data"});
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            const std::string written = ReadFile(resultName);
            EXPECT_EQ(written, expected);
            std::vector<std::string> shown = panes.memo2;
            shown.insert(shown.end(), panes.memo3.begin(), panes.memo3.end());
            EXPECT_EQ(run.out, Lines(shown));
            // The lists are compared as vectors, so the order of the groupings counts too. A
            // search for one solution must give the first division that the walk keeps, not just
            // one that is equally good.
            EXPECT_EQ(DivisionsInFile(written, n),
                      all ? walk.groupings : std::vector<std::vector<int>>{walk.first});
        }
    }
    SetClockSource(nullptr);
    SetTextSettings(TextSettings());
}

// --piles 2 is the search without it: the same file, byte for byte, and the same lines.
TEST(CommandLine, TwoPilesAreTheTwoPileSearches) {
    // The mass below zero is deliberate: two piles accept it, while three or more refuse it, so
    // --piles 2 must not bring that refusal along.
    const std::string weights = "7\n412.518\n73.094\n655.201\n129.877\n-4.5\n38.415\n517.902\n";
    for (const std::vector<std::string>& search :
         {std::vector<std::string>{"--find", "one"}, std::vector<std::string>{"--find", "all"},
          std::vector<std::string>{"--find", "one", "--combination"},
          std::vector<std::string>{"--find", "all", "--combination"}}) {
        SCOPED_TRACE(search[1] + (search.size() > 2 ? " combination" : ""));
        TempFolder plainFolder;
        WriteFile("data.txt", weights);
        std::vector<std::string> arguments = search;
        arguments.push_back("data");
        const Ran plain = RunProgram(arguments);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        // The two files that the folder may hold after a run, in sorted order, since the listing
        // below is sorted before the comparison. "binp" marks the default order and "oldp" the
        // combination order, with "all" added for all solutions.
        const std::vector<std::string> files = {
            "data.txt", search[1] == "one"
                            ? (search.size() > 2 ? "outoldpdata.txt" : "outbinpdata.txt")
                            : (search.size() > 2 ? "outoldpalldata.txt" : "outbinpalldata.txt")};
        const std::string expected = ReadFile(files[1]);

        TempFolder pilesFolder;
        WriteFile("data.txt", weights);
        // Put in front of the other options, which also shows that --piles need not come after
        // --find.
        arguments.insert(arguments.begin(), {"--piles", "2"});
        const Ran two = RunProgram(arguments);
        EXPECT_EQ(two.exitCode, 0) << two.err;
        EXPECT_EQ(two.out, plain.out);
        EXPECT_EQ(ReadFile(files[1]), expected);
        // The full listing is compared, so a second result under a name of the outk kind would be
        // noticed.
        std::vector<std::string> present;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            present.push_back(entry.path().filename().string());
        std::sort(present.begin(), present.end());
        EXPECT_EQ(present, files);
    }
}

TEST(CommandLine, PilesThatCannotBeSearchedAreRefused) {
    // Status 2 is for a command that makes no sense whatever the file holds; status 3 is for
    // masses that do not suit the command. In the first case with negative masses, items 2 and 4
    // are both below zero and the message names item 2, the first of them.
    const struct {
        const char* what;
        std::string weights;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"one pile", "3\n1\n2\n3\n", {"--find", "one", "--piles", "1", "data"}, 2, "--piles"},
        {"no number", "3\n1\n2\n3\n", {"--find", "one", "--piles", "x", "data"}, 2, "не x."},
        {"more than the engine divides exactly",
         "3\n1\n2\n3\n",
         {"--find", "all", "-p", "17", "data"},
         2,
         "от 2 до 16"},
        {"no value", "3\n1\n2\n3\n", {"--find", "one", "data", "--piles"}, 2, "piles"},
        {"the combination order of three piles",
         "3\n1\n2\n3\n",
         {"--find", "one", "--combination", "--piles", "3", "data"},
         2,
         "--combination делит только на две кучи"},
        {"piles for a sample", "3\n1\n2\n3\n", {"--sample", "--piles", "3", "data"}, 2, "--piles"},
        {"a negative mass into three",
         "4\n3\n-1.25\n2\n-4\n",
         {"--find", "one", "--piles", "3", "data"},
         3,
         "Масса груза 2 отрицательна (-1.250 кг)"},
        {"a negative mass, all into five",
         "4\n3\n1.25\n2\n-4\n",
         {"--find", "all", "--piles", "5", "data"},
         3,
         "Масса груза 4 отрицательна (-4.000 кг)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteFile("data.txt", c.weights);
        const Ran run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        // A refusal goes to standard error alone, so a script that reads the output gets nothing
        // it could take for a result.
        EXPECT_EQ(run.out, "");
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename(), "data.txt");  // nothing written
    }
}

TEST(CommandLine, ANameMayBeAPathAndTheResultGoesBesideIt) {
    TempFolder folder;
    std::filesystem::create_directories("loads/day 3");
    WriteFile("loads/day 3/data.txt", "3\n1\n2\n3\n");
    // The folder has a space in its name and the ".txt" is already given. The printed line names
    // only the file, while the file itself goes beside the weights and not into the folder where
    // the program was started.
    const Ran run = RunProgram({"--find", "all", "loads/day 3/data.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "результат сохранён в файле outbinpalldata.txt\n"));
    EXPECT_TRUE(std::filesystem::exists("loads/day 3/outbinpalldata.txt"));
    EXPECT_FALSE(std::filesystem::exists("outbinpalldata.txt"));
}

TEST(CommandLine, EveryKindOfFailureHasItsExitStatusAndItsWords) {
    // Near-equal crates: more than 2^63 best divisions, counted at once, which no disk holds.
    std::string crates = "100\n";
    // Ninety-nine crates of 500 kg and one of 499.999 make 100. The best division is 50 against
    // 50, and the odd crate can have any 49 of the other 99 beside it: about 5 * 10^28 ways, far
    // above 2^63, which is about 9.2 * 10^18.
    for (int i = 1; i < 100; ++i)
        crates += "500\n";
    crates += "499.999\n";
    // Wide four-decimal masses: listing their best divisions in either order would need sets of
    // sums of gigabytes, which is known before any count.
    const std::string wide = WeightsFileText(MakeLoad(LoadShape::WideAtLimit, 55));
    // One item more than the 100 crates above, which are accepted and counted.
    std::string tooMany = "101\n";
    for (int i = 0; i < 101; ++i)
        tooMany += "1\n";
    const struct {
        const char* what;
        // No value means that the file is not there at all; an empty string means a file with
        // nothing in it. The two must give different messages.
        std::optional<std::string> weights;  // data.txt
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"no command", std::nullopt, {"--yes", "data"}, 2, "--find"},
        {"no name", std::nullopt, {"--find", "one"}, 2, "NAME"},
        {"two names", std::nullopt, {"--find", "one", "a", "b"}, 2, "NAME"},
        {"an empty name", std::nullopt, {"--find", "one", ""}, 2, "NAME"},
        {"unknown search", std::nullopt, {"--find", "some", "data"}, 2, "some"},
        {"two commands", std::nullopt, {"--find", "one", "--sample", "data"}, 2, "--sample"},
        {"unknown option", std::nullopt, {"--fast", "data"}, 2, "fast"},
        {"missing weights file",
         std::nullopt,
         {"--find", "one", "data"},
         3,
         "Нет файла с именем data.txt"},
        {"missing folder", std::nullopt, {"--find", "one", "nowhere/data"}, 3, "Нет папки nowhere"},
        {"a file where a folder should be",
         "1\n1\n",
         {"--find", "one", "data.txt/data"},
         3,
         "data.txt — не папка"},
        {"a folder name longer than the system allows",
         std::nullopt,
         {"--find", "one", std::string(300, 'a') + "/data"},
         3,
         "длиннее, чем позволяет система"},
        {"fewer masses than promised",
         "5\n1\n2\n",
         {"--find", "all", "data"},
         3,
         "Недостаточно чисел в файле data.txt"},
        {"a comma as decimal mark",
         "2\n1,5\n2\n",
         {"--find", "one", "data"},
         3,
         "data.txt, строка 2: Invalid input"},
        {"a malformed mass after blank lines, CR LF",
         "3\r\n1\r\n\r\n\r\n2\r\n1e\r\n",
         {"--find", "all", "data"},
         3,
         "data.txt, строка 6: Invalid input"},
        {"an empty weights file",
         std::string(),
         {"--find", "one", "data"},
         3,
         "В файле data.txt нет грузов: число грузов 0"},
        {"a count of zero", "0\n", {"--find", "all", "data"}, 3, "нет грузов: число грузов 0"},
        {"a negative count",
         "-2\n1\n",
         {"--find", "one", "data"},
         3,
         "нет грузов: число грузов -2"},
        {"a malformed count",
         "three\n",
         {"--find", "one", "data"},
         3,
         "data.txt, строка 1: Invalid input"},
        {"more items than searched", tooMany, {"--find", "one", "data"}, 3, "слишком много грузов"},
        {"a mass out of range",
         "2\n300000\n1\n",
         {"--find", "one", "data"},
         3,
         "data.txt: Масса груза 1 вне"},
        {"a mass beyond any number",
         "2\n1e400\n1\n",
         {"--find", "one", "data"},
         3,
         "больше любого числа"},
        {"beyond the memory limit",
         wide,
         {"--find", "all", "--combination", "data"},
         4,
         "Перебор сочетаний для этого файла требует около "},
        {"beyond any disk",
         crates,
         {"--find", "all", "--combination", "data"},
         5,
         "файл занял бы больше миллиарда ГБ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.weights)
            WriteFile("data.txt", *c.weights);
        const Ran run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");  // standard output holds results only
        for (const auto& entry : std::filesystem::directory_iterator("."))
            EXPECT_EQ(entry.path().filename(), "data.txt");  // nothing written, nothing created
    }
}

TEST(CommandLine, ABlankLastLineIsSearchedAsZeroKilogramsWithAWarning) {
    TempFolder folder;
    WriteFile("data.txt", "3\n1\n2\n\n");
    const Ran run = RunProgram({"--find", "one", "data"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole of standard error is compared, so the warning must come once and alone, and it
    // must not change the exit status.
    EXPECT_EQ(run.err, "груз 3 прочитан как 0 кг: строка 4 пустая\n");
    EXPECT_TRUE(Contains(run.out, "результат сохранён в файле outbinpdata.txt")) << run.out;
}

#ifndef _WIN32
// A script that closes standard output still gets its file, untouched by the lines meant for
// the terminal, and is told where those lines went.
TEST(CommandLine, AClosedStandardOutputIsToldAndKeepsTheResultFileClean) {
    TempFolder folder;
    WriteFile("data.txt", "3\n1\n2\n3\n");
    QProcess process;
    process.setProcessEnvironment(NoDisplay());
    process.setWorkingDirectory(QDir::currentPath());
    // A shell is needed to close the stream: ">&-" closes descriptor 1 before the program starts.
    // "exec" puts the program in the shell's place, so the exit status and the messages are its
    // own. The program's path arrives as $0, which avoids quoting it inside the command.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --find one data >&-"),
                   QStringLiteral(CARGOSPLIT_PROGRAM)});
    ASSERT_TRUE(process.waitForStarted());
    const Ran run = Finish(process);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "Стандартный вывод закрыт: строки результата не выведены\n");
    // A newly opened file takes the lowest free descriptor, which here may be 1. Lines meant for
    // the terminal could then land in the result, so the file must begin with its own heading.
    EXPECT_EQ(ReadFile("outbinpdata.txt").rfind("Одно решение задачи:\n", 0), 0u)
        << ReadFile("outbinpdata.txt");
}
#endif

TEST(CommandLine, WeightsFilesThatAreNoFilesAndResultsThatCannotBeWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "named pipes and /dev/full are POSIX";
#else
    TempFolder folder;
    // Opening a pipe that nobody writes to would wait without end, so the program has to notice
    // what kind of file it is before reading it.
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    std::filesystem::create_directory("folder.txt");
    WriteFile("data.txt", "3\n1\n2\n3\n");
    // /dev/full accepts being opened but fails each write as if the disk were full. Through the
    // links the failure hits the result files under their usual names without filling a real disk.
    std::filesystem::create_symlink("/dev/full", "outbinpdata.txt");
    std::filesystem::create_symlink("/dev/full", "outoldpalldata.txt");
    std::filesystem::create_directory("outbinpalldata.txt");  // a folder in the way
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--find", "one", "pipe"}, 3, "pipe.txt — не обычный файл"},
        {{"--find", "all", "folder"}, 3, "folder.txt — не обычный файл"},
        {{"--find", "one", "data"},
         6,
         "результат не сохранён: Disk Full\noutbinpdata.txt: Disk Full\n"},
        {{"--find", "all", "--combination", "data"}, 6, "outoldpalldata.txt: Disk Full\n"},
        {{"--find", "all", "data"}, 6, "outbinpalldata.txt: Access denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments.back());
        const Ran run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
#endif
}

TEST(CommandLine, AnUnreadableWeightsFileIsNamedAsSuch) {
#ifdef _WIN32
    GTEST_SKIP() << "file modes are POSIX";
#else
    TempFolder folder;
    WriteFile("locked.txt", "3\n1\n2\n3\n");
    std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
    Ran run;
    // Permissions do not hold root back, so under root the plain run would read the file and prove
    // nothing.
    if (::geteuid() == 0) {
        // Root reads a file of any mode: the program runs as nobody, as a user would.
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/setpriv")) << "util-linux's setpriv";
        // The other user must be able to enter the folder; otherwise the failure would come from
        // the folder and not from the locked file.
        std::filesystem::permissions(".", std::filesystem::perms(0755));
        QProcess process;
        process.setProcessEnvironment(NoDisplay());
        process.setWorkingDirectory(QDir::currentPath());
        process.start(QStringLiteral("/usr/bin/setpriv"),
                      {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), QStringLiteral(CARGOSPLIT_PROGRAM),
                       QStringLiteral("--find"), QStringLiteral("one"), QStringLiteral("locked")});
        ASSERT_TRUE(process.waitForStarted());
        run = Finish(process);
    } else {
        run = RunProgram({"--find", "one", "locked"});
    }
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_TRUE(Contains(run.err, "Access denied")) << run.err;
    // Looking only for the denial is not enough: the program must not also say that there is no
    // such file, which would send the user looking for it.
    EXPECT_FALSE(Contains(run.err, "Нет файла")) << run.err;  // it is there: only unreadable
#endif
}

TEST(CommandLine, AHugeAllSolutionsFileWaitsForYes) {
    TempFolder folder;
    // Twenty-four lines of "0" whose first character becomes "23": a count followed by 23 masses
    // of 0 kg. Every division of them is equally good, and the program counts 2^23 - 1 = 8 388 607
    // of them.
    WriteFile("data.txt", Lines(std::vector<std::string>(24, "0")).replace(0, 1, "23"));
    // Eight million blocks, some 2.5 GB: asked about, or refused when the disk cannot hold it.
    const Ran run = RunProgram({"--find", "all", "data"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_TRUE(Contains(run.err, "Решений: 8" + kNb + "388" + kNb + "607, файл за")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Решения не записаны")) << run.err;
    // Neither a heading nor a part of the listing may appear before the user has agreed.
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists("outbinpalldata.txt"));
}

TEST(CommandLine, SampleFilesReplaceNothingUnasked) {
    TempFolder folder;
    Ran run = RunProgram({"--sample", "fresh"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string sample = ReadFile("fresh.txt");
    // One line for the count and thirty for the masses.
    EXPECT_EQ(std::count(sample.begin(), sample.end(), '\n'), 31);
    EXPECT_EQ(sample.rfind("30\n", 0), 0u);
    EXPECT_EQ(run.out.rfind("n = 30\np[1] = ", 0), 0u) << run.out;

    WriteFile("mine.txt", "2\n1\n1\n");
    run = RunProgram({"--sample", "mine"});
    // Status 5 again, as for the huge listing: the program stops short of something that needs
    // --yes. The file must still hold its old text afterwards.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(Contains(run.err, "--yes")) << run.err;
    EXPECT_EQ(ReadFile("mine.txt"), "2\n1\n1\n");
    run = RunProgram({"--sample", "--yes", "mine"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile("mine.txt").rfind("30\n", 0), 0u);

    // The sample is a weights file the search takes.
    run = RunProgram({"--find", "one", "fresh"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

#ifndef _WIN32
/// Starts an all-solutions search of 21 masses of 0 kg (two million blocks, some 500 MB) and
/// sends the signal once the writing has begun: some file beside the weights has bytes in it.
Ran SignalDuringWrite(int signal) {
    // Twenty-two lines of "0" with the first turned into the count 21. The write has to last long
    // enough for the signal to arrive in the middle of it, which a small file would not ensure.
    WriteFile("data.txt", Lines(std::vector<std::string>(22, "0")).replace(0, 1, "21"));
    QProcess process;
    Start(process, {"--find", "all", "data"});
    bool writing = false;
    // Looks every 10 ms, up to 6000 times, so for about a minute, and gives up early if the
    // program ends. Any file other than data.txt counts, so the wait does not depend on the name
    // under which the listing is being written.
    for (int tries = 0; tries < 6000 && !writing && process.state() == QProcess::Running; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename() != "data.txt" && entry.is_regular_file() &&
                entry.file_size() > 0)
                writing = true;
        if (!writing)
            QThread::msleep(10);
    }
    // EXPECT and not ASSERT, because this function returns a value.
    EXPECT_TRUE(writing);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    return Finish(process);
}

TEST(CommandLine, ASignalStopsTheWriteAsTheStopButtonDoes) {
    // The statuses are 128 plus the signal's number: 2 for SIGINT, 15 for SIGTERM and 1 for
    // SIGHUP.
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        TempFolder folder;
        const Ran run = SignalDuringWrite(c.signal);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string file = ReadFile("outbinpalldata.txt");
        // The search starts one character before the final newline and finds the newline that ends
        // the line before. For "a\nbc\n", five characters long, it starts at 3, finds 1, and the
        // last line starts at 2.
        const size_t lastLine = file.rfind('\n', file.size() - 2) + 1;
        const std::string closing = file.substr(lastLine);
        EXPECT_EQ(closing.rfind("Поиск прерван: записано ", 0), 0u) << closing;
        // The total is 2^21 - 1 = 2 097 151: the stop line gives the full count although only part
        // of it was written.
        EXPECT_EQ(closing, StopLineOf(closing, "2" + kNb + "097" + kNb + "151"));
        // The heading of a complete listing must be missing, or a reader could take the cut file
        // for a finished one.
        EXPECT_FALSE(Contains(file, "Все решения задачи:"));
        // The stop line on standard error is the file's last line, word for word. The equality
        // also shows that no progress is printed when the stream is a pipe.
        EXPECT_EQ(run.err, closing);
        EXPECT_EQ(run.out, "");
    }
}
#endif

#ifndef _WIN32
// Ctrl+C while the groupings of 14 masses of 0 kg into three piles are written (797 162 of
// them): the file ends with its stop line.
TEST(CommandLine, ASignalStopsTheWriteOfPiles) {
    TempFolder folder;
    // Fifteen lines of "0" with the first turned into 14. When piles are not told apart, 14 equal
    // items go into three piles, some perhaps empty, in (3^13 + 1) / 2 = 797 162 ways.
    WriteFile("data.txt", Lines(std::vector<std::string>(15, "0")).replace(0, 1, "14"));
    QProcess process;
    Start(process, {"--find", "all", "--piles", "3", "data"});
    // The same wait as in SignalDuringWrite, for a command with other arguments: the signal must
    // not be sent before the first bytes are in a file.
    bool writing = false;
    for (int tries = 0; tries < 6000 && !writing && process.state() == QProcess::Running; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename() != "data.txt" && entry.is_regular_file() &&
                entry.file_size() > 0)
                writing = true;
        if (!writing)
            QThread::msleep(10);
    }
    EXPECT_TRUE(writing);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    const Ran run = Finish(process);
    EXPECT_EQ(run.exitCode, 130) << run.err;
    const std::string file = ReadFile("outk3alldata.txt");
    const size_t lastLine = file.rfind('\n', file.size() - 2) + 1;
    const std::string closing = file.substr(lastLine);
    EXPECT_EQ(closing.rfind("Поиск прерван: записано ", 0), 0u) << closing;
    EXPECT_EQ(closing, StopLineOf(closing, "797" + kNb + "162"));
    // The closing summary belongs only to a listing that ran to its end.
    EXPECT_FALSE(Contains(file, "Итог всех решений:"));
    EXPECT_EQ(run.err, closing);
}
#endif

#ifndef _WIN32
/// Progress goes to standard error only when that is a terminal: here a pseudo-terminal, read
/// until the writing shows its count, then stopped with Ctrl+C.
TEST(CommandLine, ATerminalSeesTheProgressOfTheWrite) {
    TempFolder folder;
    WriteFile("data.txt", Lines(std::vector<std::string>(22, "0")).replace(0, 1, "21"));
    // Everything the child needs is made before the fork: after it, only system calls.
    std::vector<std::string> environment;
    for (const QString& entry : NoDisplay().toStringList())
        environment.push_back(entry.toStdString());
    std::vector<char*> envp;
    // These are pointers into the strings of `environment`, so that vector must be complete before
    // this loop and stay unchanged until the program has been started.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of the list by this null pointer; argv below ends in the same way.
    envp.push_back(nullptr);
    const char* const argv[] = {CARGOSPLIT_PROGRAM, "--find", "all", "data", nullptr};
    int terminal = -1;
    int child = -1;
    // Makes both ends of the pseudo-terminal: the test reads from `terminal`, and the program gets
    // `child` as its standard error.
    ASSERT_EQ(::openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(terminal);
        ::dup2(child, STDERR_FILENO);
        // Standard output is sent away, so whatever the test reads comes from standard error, and
        // that stream alone being a terminal must be enough for progress to appear.
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDOUT_FILENO);
        ::execve(CARGOSPLIT_PROGRAM, const_cast<char* const*>(argv), envp.data());
        ::_exit(127);
    }
    ::close(child);
    std::string shown;
    const std::string writing = "Запись решений: ";
    const std::string total = " из 2" + kNb + "097" + kNb + "151";
    char buffer[4096];
    // The text arrives in pieces of any size, so everything read so far is searched each time. The
    // total must follow the start of the progress line, which shows that the count itself has been
    // printed.
    while (!(Contains(shown, writing) && Contains(shown.substr(shown.find(writing)), total))) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;  // the program ended without showing it
        shown.append(buffer, static_cast<size_t>(got));
    }
    ::kill(pid, SIGINT);
    // Read to the end before waiting for the program: it could not finish if its last output
    // filled the terminal's buffer. The loop ends once no one holds the other end, which is why
    // the parent closed its own copy after the fork. Linux reports that end as an error, so a
    // negative result stops the loop as well.
    for (ssize_t got = 0; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<size_t>(got));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(terminal);
    EXPECT_TRUE(Contains(shown, writing)) << shown;
    EXPECT_TRUE(Contains(shown, total)) << shown;
    EXPECT_TRUE(Contains(shown, "Прошло: 0:00:")) << shown;
    // The program must end by itself with status 130 and not be killed by the signal, as it would
    // be if it left SIGINT unhandled.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // The progress line is wiped before the stop line, which ends what the terminal shows.
    const std::string closing = "Поиск прерван: записано ";
    ASSERT_TRUE(Contains(shown, closing)) << shown;
    EXPECT_LT(shown.rfind(writing), shown.rfind(closing));
    // "\r\033[K" moves to the start of the line and erases it. The stop line must come after the
    // last such wipe, so that no remains of the progress line stand in front of it.
    EXPECT_TRUE(Contains(shown.substr(shown.rfind("\r\033[K")), closing)) << shown;
}
#endif

}  // namespace

namespace {

/// The text of a PDF, as pdftotext reads it.
std::string PdfText(const std::string& path) {
    QProcess process;
    // The "-" sends the text to standard output instead of a file. pdftotext has to be installed:
    // without it the wait fails and the check below reports it.
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(path), QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.readAllStandardOutput().toStdString();
}

}  // namespace

// The loading sheet from the command line, without a display: every vehicle with its items and
// mass, the difference, the file and the date, in a PDF that any reader opens.
TEST(CommandLine, TheLoadingSheetIsWrittenAsAPdfWithoutADisplay) {
    TempFolder folder;
    // The list lies in a folder of its own, so that the place where the sheet goes can be told
    // from the place where the result goes.
    QDir().mkdir(QStringLiteral("lists"));
    WriteFile("lists/load.csv",
              "№;Груз;Масса, кг\n1;Ящик;10\n2;Бочка;6\n3;Мешок;4\n4;Туба;8\n5;Куль;2\n");
    const Ran run =
        RunProgram({"--find", "one", "--piles", "3", "--sheet", "sheet.pdf", "lists/load.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The sheet's name is taken from where the command started, not the list's folder.
    const std::string path = (folder.Path() / "sheet.pdf").string();
    EXPECT_TRUE(Contains(run.out, "лист погрузки сохранён в файле " + path)) << run.out;
    const std::string text = PdfText(path);
    // 30 kg into three piles of 10 kg.
    for (const char* part :
         {"Лист погрузки", "Файл: load.csv", "Дата:", "Куча 1 — 10", "Куча 2 — 10", "Куча 3 — 10",
          "1. Ящик", "2. Бочка", "3. Мешок", "4. Туба", "5. Куль", "кучи: 0"})
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    // The result stays beside the list. Its name keeps ".csv" and adds ".txt", so load.csv gives
    // outk3oneload.csv.txt.
    EXPECT_TRUE(std::filesystem::exists("lists/outk3oneload.csv.txt"));

    // A sheet of many items goes on to a second page, which says whose sheet and whose pile
    // it continues.
    std::string many = "Груз;Масса\n";
    // A hundred rows of 10-point text need about 1000 points, while an A4 page with 15 mm margins
    // has about 757, so the list has to break inside the sheet.
    for (int i = 1; i <= 100; ++i)
        many += "Место " + std::to_string(i) + ";" + std::to_string(i) + "\n";
    WriteFile("many.csv", many);
    ASSERT_EQ(RunProgram({"--find", "one", "--sheet", "many.pdf", "many.csv"}).exitCode, 0);
    const std::string pages = PdfText((folder.Path() / "many.pdf").string());
    EXPECT_TRUE(Contains(pages, "Лист погрузки: many.csv")) << pages;
    EXPECT_TRUE(Contains(pages, "— страница 2")) << pages;
    EXPECT_TRUE(Contains(pages, "(продолжение)")) << pages;
}

TEST(CommandLine, TheLoadingSheetIsRefusedWhereItCannotBe) {
    TempFolder folder;
    WriteFile("data.txt", "3\n1\n2\n3\n");
    // All solutions have no one division to load.
    const Ran all = RunProgram({"--find", "all", "--sheet", "s.pdf", "data"});
    EXPECT_EQ(all.exitCode, ExitStatusOf(RunEnd::Usage));
    EXPECT_TRUE(Contains(all.err, "--sheet относится только к --find one.")) << all.err;
    EXPECT_FALSE(std::filesystem::exists("s.pdf"));
    // A folder that is not there: the result is written, the sheet is said to be not.
    const Ran nowhere = RunProgram({"--find", "one", "--sheet", "missing/s.pdf", "data"});
    EXPECT_EQ(nowhere.exitCode, ExitStatusOf(RunEnd::WriteFailed));
    EXPECT_TRUE(Contains(nowhere.err, "Лист погрузки не записан в ")) << nowhere.err;
    EXPECT_TRUE(Contains(nowhere.err, ": нет папки ")) << nowhere.err;
    EXPECT_TRUE(std::filesystem::exists("outbinpdata.txt"));
    // Named after the weights file or a result, the sheet replaces neither: it is a .pdf, and
    // an existing file that is not a PDF stays as it was.
    for (const char* name : {"data.txt", "outbinpdata.txt"}) {
        const std::string before = ReadFile(name);
        // The name is refused for its ending, as a usage error, before anything could be written
        // over the file.
        const Ran over = RunProgram({"--find", "one", "--sheet", name, "data"});
        EXPECT_EQ(over.exitCode, ExitStatusOf(RunEnd::Usage)) << name;
        EXPECT_TRUE(Contains(over.err, "--sheet ждёт имя файла .pdf")) << over.err;
        EXPECT_EQ(ReadFile(name), before) << name;
    }
    // The ending is right here but the content is not, so this reaches the check of the first
    // bytes in WriteSheetPdf. The status is therefore that of a failed write and not of a wrong
    // command.
    WriteFile("notes.pdf", "my notes\n");
    const Ran notes = RunProgram({"--find", "one", "--sheet", "notes.pdf", "data"});
    EXPECT_EQ(notes.exitCode, ExitStatusOf(RunEnd::WriteFailed));
    EXPECT_TRUE(Contains(notes.err, "такой файл уже есть, и это не PDF: он не заменяется"))
        << notes.err;
    EXPECT_EQ(ReadFile("notes.pdf"), "my notes\n");
    // The parent in this path exists but is a file; the message must say so instead of calling the
    // folder missing.
    const Ran under = RunProgram({"--find", "one", "--sheet", "data.txt/s.pdf", "data"});
    EXPECT_EQ(under.exitCode, ExitStatusOf(RunEnd::WriteFailed));
    EXPECT_TRUE(Contains(under.err, "data.txt — не папка")) << under.err;
}
