/*
 * Follows a table of cargo (.csv or .tsv) from raw bytes to the written result file. ReadItemList
 * is first given bytes directly and must return rows or a message naming the line at fault. The
 * ListLoading tests then put lists on disk and run CheckWeights, LoadCargoSet and FindSolutions on
 * them, often beside a plain weights file with the same masses, because both kinds of input must
 * lead to the same numbers and piles. Those tests share the fixture's panes and a process-wide
 * decimal comma, which is set before each test and reset after it. The helpers turn rows and
 * result texts into short values that can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text_forms.h"
#include "data/item_list.h"
#include "data/weights_file.h"
#include "find/commands.h"
#include "report/pile_reports.h"
#include "tests/support/failure_of.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

/// "name=mass|name=mass" of the rows, for a compact comparison.
std::string Rows(const std::vector<ListedItem>& items) {
    // An empty text marks the first item, so the "|" goes only between rows. This holds for
    // nameless items too, since each row adds at least its "=": two of them give "=2.5|=3".
    std::string text;
    for (const ListedItem& item : items)
        text += (text.empty() ? "" : "|") + item.name + "=" + item.mass;
    return text;
}

// Encodes text as UTF-16, low byte first, behind the mark FF FE. Despite coming second, extra is
// placed before ascii: u"Груз" with "\tKg" gives the header "Груз", a tab, "Kg". The first
// argument must be pure ASCII, because where char is signed a byte above 0x7F would widen to a
// unit such as 0xFFE0.
std::string Utf16Le(const std::string& ascii, const std::u16string& extra = u"") {
    std::string bytes = "\xFF\xFE";
    std::u16string all = extra;
    for (const char c : ascii)
        all.push_back(static_cast<char16_t>(c));
    for (const char16_t unit : all) {
        // The low byte goes first to agree with the mark: "K" (0x004B) becomes 4B 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Each case fixes a choice the reader makes without being told: the encoding, the separator, the
// header and which column holds the masses. A comma is the hardest. "1,5", "2,25", "3,125" come
// out as one column of decimals, while "1,Ящик,12" is three fields, with 12 as the mass. Masses
// come back in one form whatever the list used, with a decimal point, no digit groups and no unit:
// both "1.250,5" and "1 250,5" give "1250.5".
TEST(ListReading, ReadsTheListsSpreadsheetsSave) {
    struct {
        const char* what;
        // A std::string rather than a C string, because UTF-16 text has a NUL in every ASCII
        // character.
        std::string bytes;
        const char* rows;
    } cases[] = {
        {"Russian Excel: Windows-1251, ';', a decimal comma, a header and a running number",
         "\xB9;\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5;\xCC\xE0\xF1\xF1\xE0, \xEA\xE3\r\n"
         "1;\xDF\xF9\xE8\xEA 1 \xF1\xF2\xE0\xED\xEE\xEA;1 250,5\r\n"
         "2;\"\xC1\xEE\xF7\xEA\xE0; \xEC\xE0\xF1\xEB\xEE\";48\r\n",
         "Ящик 1 станок=1250.5|Бочка; масло=48"},
        {"Excel's CSV UTF-8: a byte-order mark, CR LF",
         "\xEF\xBB\xBFГруз;Вес\r\nЯщик;12,25\r\nМешок;7\r\n", "Ящик=12.25|Мешок=7"},
        {"English Excel: ',' and a decimal point", "Name,Weight (kg)\nCrate,1250.5\nDrum,48\n",
         "Crate=1250.5|Drum=48"},
        {"LibreOffice: quoted names holding commas, the mass quoted with a decimal comma",
         "\"Ящик, большой\",\"1250,5\"\n\"Бочка\",\"48\"\n", "Ящик, большой=1250.5|Бочка=48"},
        {"a quoted name over two lines, a doubled quote",
         "name;kg\n\"Crate\nno. 1\";5\n\"Drum \"\"A\"\"\";6\n", "Crate no. 1=5|Drum \"A\"=6"},
        {"UTF-16 with its mark, tab-separated (Excel's Unicode text)",
         Utf16Le("\tKg\r\n\t2.5\r\n\t3\r\n", u"Груз"), "=2.5|=3"},
        {"a pasted column of row numbers beside the masses, no header", "1\t1250.5\n2\t48\n",
         "=1250.5|=48"},
        {"one column, a decimal comma on every row", "1,5\n2,25\n3,125\n", "=1.5|=2.25|=3.125"},
        {"one column under its header", "Масса\n10\n20,5\n", "=10|=20.5"},
        {"digit groups: no-break spaces, points before a decimal comma, a unit",
         "a;1\xC2\xA0"
         "250,5\nb;1.250,5\nc;48 кг\nd;-3\n",
         "a=1250.5|b=1250.5|c=48|d=-3"},
        {"the mass column named in the middle, numbers in the notes after it",
         "Груз;Масса, кг;Место\nЯщик;10;7\nМешок;20;8\n", "Ящик=10|Мешок=20"},
        {"blank rows and rows of empty fields are no items", "x;1\n\n;;\n;\ny;2\n", "x=1|y=2"},
        {"Excel's sep= line naming the separator", "sep=,\r\nГруз,Масса\r\nЯщик,\"12,5\"\r\n",
         "Ящик=12.5"},
        {"a comma list with names and whole masses", "1,Ящик,12\n2,Бочка,7\n", "Ящик=12|Бочка=7"},
        {"names that only begin like a total", "Груз;Масса\nСуммарный вес;4\nTotalizer;5\n",
         "Суммарный вес=4|Totalizer=5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(ReadItemList(c.bytes)), c.rows) << c.what;
}

TEST(ListReading, TellsTheRowThatCannotBeReadAndWhatWasExpected) {
    struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"text where a mass stands", "Груз;Масса\nЯщик;10\nМешок;много\n",
         "строка 3: в столбце «Масса» ожидалась масса в килограммах (например 1250,5 или "
         "1250.5), а стоит «много»"},
        {"an empty mass", "Груз;Масса\nЯщик;\nМешок;5\n",
         "строка 2: в столбце «Масса» ожидалась масса в килограммах (например 1250,5 или "
         "1250.5), а ячейка пуста"},
        {"an unquoted decimal comma between comma-separated fields", "a,1\nb,2,5\nc,3\n",
         "строка 2: 3 поля, а в строке 1 — 2 (поля разделены запятыми): если запятая стоит в "
         "дробной части, возьмите число в кавычки (\"12,5\") или разделяйте поля точкой с "
         "запятой"},
        {"decimal commas on every row of a comma-separated list without a header",
         "Ящик,12,5\r\nБочка,3,25\r\nТуба,7,75\r\n",
         "строка 1: запятая здесь может стоять и между полями, и в дробной части («12,5»): "
         "разделяйте поля точкой с запятой, возьмите массы в кавычки или добавьте строку "
         "заголовка"},
        {"a field too many", "1;Ящик;12,5\n2;Бочка;5;лишнее\n3;Туба;3\n",
         "строка 2: 4 поля, а в строке 1 — 3 (поля разделены точкой с запятой): уберите лишний "
         "разделитель или допишите пропущенное поле"},
        {"a quote never closed", "a;1\n\"b;2\nc;3\n",
         "строка 2: кавычка открыта и не закрыта до конца файла"},
        {"a .tsv whose fields are parted by semicolons", "Наименование;Масса\nЯщик;12,5\n",
         "строка 1: в файле .tsv поля разделяются табуляцией, а здесь они разделены точкой с "
         "запятой: сохраните файл как .csv"},
        {"two columns of masses", "Груз;Нетто, кг;Брутто, кг\nЯщик;10;11\n",
         "строка 1: в заголовке два столбца масс, «Нетто, кг» и «Брутто, кг»: оставьте в списке "
         "один"},
        {"a total row", "Груз;Масса\nЯщик;10\nИтого;10\n",
         "строка 3: строка итога «Итого» — не груз: уберите её из списка"},
        {"a total row with a colon", "Груз;Масса\nЯщик;10\nВсего:;10\n",
         "строка 3: строка итога «Всего:» — не груз: уберите её из списка"},
        {"no column of masses", "Груз;Место\nЯщик;левый\n",
         "строка 2: ожидалась масса в килограммах (например 1250,5 или 1250.5), а стоит "
         "«левый»"},
        {"UTF-16 without its mark", std::string("1\0\n\0", 4),
         "список в кодировке UTF-16 без метки порядка байтов: сохраните его как «CSV UTF-8» "
         "или «CSV (разделители — запятые)»"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf([&] {
                      // The second argument tells the reader that the bytes come from a .tsv file.
                      // It is true for a single case, chosen by ".tsv" in its description, so
                      // rewording that description would change what is tested.
                      ReadItemList(c.bytes,
                                   c.bytes.find(';') != std::string::npos &&
                                       std::string(c.what).find(".tsv") != std::string::npos);
                  }),
                  c.message)
            << c.what;
}

// Only the fact of a refusal is checked, not its wording: FailureOf returns "ok" when nothing
// fails. Each field stands alone under a mass header, so it cannot be passed over as a name or a
// note.
TEST(ListReading, AmbiguousNumbersAreNotGuessed) {
    // Marks that part no groups of three, or two decimal marks, are no mass.
    for (const char* field : {"1,2,3", "12.5.3", "1 25,5", "1e3", "5,", "12.03.2024", "--5"})
        EXPECT_NE(FailureOf([&] { ReadItemList(std::string("Масса\n") + field + "\n"); }), "ok")
            << field;
}

// Googletest builds a new fixture for each test, so files and panes do not carry over from one to
// the next. The text settings are global and would, which is why TearDown restores the defaults.
class ListLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
    }
    void TearDown() override { SetTextSettings(TextSettings()); }

    // No test refers to this member; it matters through its lifetime, which spans the whole test
    // body and TearDown.
    TempFolder folder;
    RecordingPanes panes;
};

// The same three masses are written twice, with points in the weights file and with both marks in
// the list. Having four or five decimals, they would expose any difference in how the two readers
// scale or round.
TEST_F(ListLoading, ScalesMassesExactlyAsAWeightsFileDoes) {
    WriteFile("w.txt", "3\n0.1005\n100000.3647\n-7.00005\n");
    WriteFile("w.csv", "name;mass\nA;0,1005\nB;100000.3647\nC;-7,00005\n");
    const CargoSet typed = LoadCargoSet(panes, "w.txt");
    // Separate panes keep the rows checked below independent of whatever loading w.txt has shown.
    RecordingPanes listPanes;
    EXPECT_EQ(CheckWeights(listPanes, "w.csv"), CheckOutcome::Usable);
    const CargoSet listed = LoadCargoSet(listPanes, "w.csv");
    // Has to stop the test on failure, because the loop below indexes weights up to 3.
    ASSERT_EQ(listed.n, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(listed.weights[static_cast<size_t>(i)], typed.weights[static_cast<size_t>(i)]);
    // Items count from 1 and element 0 is an empty filler, so names[i] belongs to weights[i].
    EXPECT_EQ(listed.names, (std::vector<std::string>{"", "A", "B", "C"}));
    EXPECT_EQ(listPanes.memo1[1], "1. A — 0,101 кг");  // rounded to three decimals, the unit
    EXPECT_EQ(listPanes.memo1[2], "2. B — 100" + std::string(kGroupSpace) + "000,365 кг");
}

// Covers two kinds of bad list. Content that cannot be read, or too many items, ends in a failure
// whose message names the file. A missing list or one without items is no failure: CheckWeights
// returns Unusable and the explanation goes to the status.
TEST_F(ListLoading, RefusalsNameTheListAndItsLine) {
    WriteFile("bad.csv", "name;mass\nA;1\nB;x\n");
    EXPECT_EQ(FailureOf([&] { CheckWeights(panes, "bad.csv"); }),
              "Список bad.csv, строка 3: в столбце «mass» ожидалась масса в килограммах (например "
              "1250,5 или 1250.5), а стоит «x»");
    // 101 items are one more than the limit of 100; the header is not counted.
    std::string many = "mass\n";
    for (int i = 0; i < 101; ++i)
        many += "1\n";
    WriteFile("many.tsv", many);
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "many.tsv"); }),
              "В списке many.tsv слишком много грузов: 101, программа принимает не больше 100");
    // A tab-separated list is one whatever the case of its ending.
    WriteFile("semi.Tsv", "Груз;Масса\nЯщик;5\n");
    EXPECT_EQ(FailureOf([&] { LoadCargoSet(panes, "semi.Tsv"); }),
              "Список semi.Tsv, строка 1: в файле .tsv поля разделяются табуляцией, а здесь они "
              "разделены точкой с запятой: сохраните файл как .csv");
    // A missing list is said, not created as an empty file to fill.
    EXPECT_EQ(CheckWeights(panes, "missing.csv"), CheckOutcome::Unusable);
    EXPECT_EQ(panes.status, "Нет файла с именем missing.csv");
    EXPECT_FALSE(panes.offerVisible);
    EXPECT_FALSE(std::filesystem::exists("missing.csv"));
    // A header alone is readable but leaves no item to divide.
    WriteFile("empty.csv", "name;mass\n");
    EXPECT_EQ(CheckWeights(panes, "empty.csv"), CheckOutcome::Unusable);
    EXPECT_EQ(panes.status, "В списке empty.csv нет ни одного груза");
}

// With load.csv and load.txt in one folder, dropping the ending would give both the same result
// name, and one search would overwrite the other's file. A list therefore keeps its full name with
// ".txt" added.
TEST(ListNames, ResultFilesOfAListCannotBeAWeightsFilesResults) {
    for (const int piles : {2, 3})
        for (const Solutions solutions : {Solutions::One, Solutions::All}) {
            const FindRequest list{"load.csv", WalkOrder::Binary, solutions, piles};
            const FindRequest weights{"load.txt", WalkOrder::Binary, solutions, piles};
            const std::string name = ResultFileName(list);
            EXPECT_NE(name, ResultFileName(weights));
            // 12 is the length of "load.csv.txt".
            EXPECT_EQ(name.substr(name.size() - 12), "load.csv.txt") << name;
        }
    EXPECT_TRUE(IsListFile("Load.CSV"));
    EXPECT_TRUE(IsListFile("a.tsv"));
    // Without a dot, "csv" is a plain name and not an ending.
    EXPECT_FALSE(IsListFile("csv"));
    // ".txt" is added only to a bare name; a name that already ends in .txt or a list ending is
    // returned unchanged, letter case included.
    EXPECT_EQ(InputFileOf("monday"), "monday.txt");
    EXPECT_EQ(InputFileOf("рейс.txt"), "рейс.txt");
    EXPECT_EQ(InputFileOf("load.Csv"), "load.Csv");
    // The box's typing rule, which a name opened by path need not follow.
    for (const char* name : {"data7", "abcdefghij", "ABC"})
        EXPECT_TRUE(IsTypableName(name)) << name;
    // The length limit lies between "abcdefghij", ten characters and accepted, and "abcdefghijk",
    // eleven and refused. The rest fail for being empty or for a space, Cyrillic letters, an
    // underscore or a dot.
    for (const char* name : {"", "abcdefghijk", "day 3", "рейс", "a_b", "a.b"})
        EXPECT_FALSE(IsTypableName(name)) << name;
}

}  // namespace

namespace {

/// The item numbers listed under "Куча 1:" in the first block of a named result file.
std::vector<int> FirstPileOf(const std::string& text) {
    // Walks the lines between the two headings. Both must be present and lines must end in '\n',
    // so callers pass the text through WithNewlines first.
    std::vector<int> items;
    const size_t start = text.find("Куча 1:");
    const size_t end = text.find("Куча 2:");
    size_t line = text.find('\n', start) + 1;
    while (line < end) {
        // The pile's total starts with "масса" and is skipped. Other lines start with the item
        // number, and stoi stops at the dot: "3. Место 3 — ..." gives 3. The length is taken from
        // a std::string because compare counts bytes, and each Cyrillic letter takes two.
        if (text.compare(line, std::string("масса").size(), "масса") != 0)
            items.push_back(std::stoi(text.substr(line)));
        line = text.find('\n', line) + 1;
    }
    return items;
}

/// The item numbers of a weights file's one-solution result: its "p[i] = " lines.
std::vector<int> SelectionOf(const std::string& text) {
    std::vector<int> items;
    // Looks for "p[" alone, so the kind of line ends does not matter; stoi reads the index up to
    // the bracket.
    for (size_t at = text.find("p["); at != std::string::npos; at = text.find("p[", at + 1))
        items.push_back(std::stoi(text.substr(at + 2)));
    return items;
}

// A list must be divided exactly as the weights file with its masses, under each walk order. The
// two results have different forms, so both are reduced to the item numbers of the first pile
// before they are compared.
TEST_F(ListLoading, ANamedListIsDividedAsItsWeightsFileAndEveryPileIsListed) {
    // All are multiples of 1/8, so three decimals write them exactly and both files hold the same
    // values.
    const double masses[] = {812.25, 17.5, 433.125, 96, 250.75, 604, 71.5, 388.875, 149, 522};
    std::string typed = "10\n";
    std::string list = "№;Груз;Масса, кг\n";
    for (int i = 0; i < 10; ++i) {
        typed += PlainFixed(masses[i], 3) + "\n";
        std::string comma = PlainFixed(masses[i], 3);
        // Relies on PlainFixed writing a point although the fixture has set a comma: 812.25
        // becomes "812.250" and then "812,250". The weights file above keeps the point.
        comma[comma.find('.')] = ',';
        list += std::to_string(i + 1) + ";Место " + std::to_string(i + 1) + ";" + comma + "\n";
    }
    WriteFile("load.txt", typed);
    WriteFile("load.csv", list);
    for (const WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        RecordingPanes weightsPanes;
        const FindRequest weights{"load.txt", order, Solutions::One, 2};
        ASSERT_EQ(FindSolutions(weightsPanes, weights), FindOutcome::Written);
        const FindRequest named{"load.csv", order, Solutions::One, 2};
        ASSERT_EQ(FindSolutions(panes, named), FindOutcome::Written);
        const std::string text = WithNewlines(ReadFile(ResultFileName(named)));
        EXPECT_EQ(FirstPileOf(text), SelectionOf(ReadFile(ResultFileName(weights))));
        // The newline in front and the dash behind hold the match to one whole line start, so
        // "Место 1 — " is not found in "Место 10 — ".
        for (int i = 1; i <= 10; ++i)  // every item, once, by number and name
            EXPECT_NE(text.find("\n" + std::to_string(i) + ". Место " + std::to_string(i) + " — "),
                      std::string::npos);
        EXPECT_NE(text.find("масса кучи 2 ="), std::string::npos);
    }
    // The whole form, pinned on the smallest list.
    WriteFile("two.csv", "Груз;Масса\nЯщик;1 250,5\nБочка;1 250,25\n");
    ASSERT_EQ(FindSolutions(panes, {"two.csv", WalkOrder::Binary, Solutions::One, 2}),
              FindOutcome::Written);
    const std::string g = kGroupSpace;
    // The name is spelled out instead of asking ResultFileName, which pins the naming as well.
    std::string text = WithNewlines(ReadFile("outbinptwo.csv.txt"));
    // Everything from "время" (time) on is cut off, since a time cannot be pinned.
    text = text.substr(0, text.find("время"));
    // Labels are padded to 34 characters so that the amounts start in one column: "масса кучи 1 ="
    // has 14 and gets 20 spaces, the label of the difference has 26 and gets 8. The padding counts
    // characters, not bytes.
    EXPECT_EQ(text, "Одно решение задачи, куч: 2\n" + std::string(kPilesAimLine) +
                        "\nКуча 1:\n1. Ящик — 1" + g +
                        "250,500 кг\nмасса кучи 1 =                    1" + g +
                        "250,500 кг\nКуча 2:\n2. Бочка — 1" + g +
                        "250,250 кг\nмасса кучи 2 =                    1" + g +
                        "250,250 кг\nсамая тяжёлая куча =              1" + g +
                        "250,500 кг\nсамая лёгкая куча =               1" + g +
                        "250,250 кг\nразница тяжёлой и лёгкой =        0,250 кг\n");
}

TEST_F(ListLoading, AllDivisionsOfANamedListListBothPilesInEveryBlock) {
    // Six equal crates: C(6,3) = 20 best divisions into two piles of three.
    WriteFile("six.csv", "name;kg\na;5\nb;5\nc;5\nd;5\ne;5\nf;5\n");
    for (const WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        const FindRequest request{"six.csv", order, Solutions::All, 2};
        ASSERT_EQ(FindSolutions(panes, request), FindOutcome::Written);
        const std::string text = WithNewlines(ReadFile(ResultFileName(request)));
        // Two piles are told apart, so a division and its mirror image count as two: 10 ways to
        // split the crates, times 2, make 20.
        EXPECT_NE(text.find("число решений =                   20\n"), std::string::npos);
        size_t blocks = 0;
        // The capital letter and the two spaces single out block headings; the line with the
        // number of solutions does not match.
        for (size_t at = text.find("Решение  "); at != std::string::npos;
             at = text.find("Решение  ", at + 1)) {
            ++blocks;
            // A block ends at the first blank line. If none follows, substr cuts the oversized
            // length and the block runs to the end of the text.
            const std::string block = text.substr(at, text.find("\n\n", at) - at);
            EXPECT_NE(block.find("масса кучи 1 =                    15,000 кг"), std::string::npos);
            EXPECT_NE(block.find("масса кучи 2 =                    15,000 кг"), std::string::npos);
            for (const char* name : {". a —", ". b —", ". c —", ". d —", ". e —", ". f —"})
                EXPECT_NE(block.find(name), std::string::npos) << block;
        }
        EXPECT_EQ(blocks, 20u);
        EXPECT_NE(text.find("разница тяжёлой и лёгкой =        0,000 кг"), std::string::npos);
    }
    // Three piles are not told apart: 6!/(2!·2!·2!) = 90 ordered ways to form three pairs, divided
    // by 3! orders of the piles, give 15.
    const FindRequest three{"six.csv", WalkOrder::Binary, Solutions::All, 3};
    ASSERT_EQ(FindSolutions(panes, three), FindOutcome::Written);
    EXPECT_NE(ReadFile(ResultFileName(three)).find("число решений =                   15"),
              std::string::npos);
}

}  // namespace
