#include "data/item_list.h"

#include <algorithm>
#include <cstdint>

#include "base/failure.h"
#include "base/text_forms.h"

namespace {

// ---- The text: UTF-8, UTF-16 with a mark, or Windows-1251 -------------------------------------

void AppendUtf8(std::string* out, uint32_t code) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

/// The length of the well-formed UTF-8 sequence at `i` (no overlong forms, no surrogates), 0
/// where none starts.
size_t SequenceAt(const std::string& bytes, size_t i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (i + extra >= bytes.size())
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return extra + 1;
}

bool IsUtf8(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceAt(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

/// A text marked as UTF-8, every byte that is no part of a well-formed sequence replaced by
/// U+FFFD, so that names stay UTF-8 whatever the file holds.
std::string AsUtf8(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = SequenceAt(bytes, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes, i, length);
            i += length;
        }
    }
    return out;
}

// Windows-1251's upper half below the letters А..я (0xC0..0xFF, U+0410..U+044F).
constexpr uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

std::string FromCp1251(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80)
            out.push_back(byte);
        else if (c >= 0xC0)
            AppendUtf8(&out, 0x0410u + (c - 0xC0u));
        else
            AppendUtf8(&out, kCp1251High[c - 0x80]);
    }
    return out;
}

std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    std::string out;
    const size_t units = (bytes.size() - 2) / 2;
    auto unit = [&](size_t k) -> uint32_t {
        const auto a = static_cast<unsigned char>(bytes[2 + 2 * k]);
        const auto b = static_cast<unsigned char>(bytes[3 + 2 * k]);
        return bigEndian ? (a << 8u) | b : (b << 8u) | a;
    };
    for (size_t k = 0; k < units; ++k) {
        uint32_t code = unit(k);
        if (code >= 0xD800 && code <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(&out, code);
    }
    return out;
}

// ---- Fields ----------------------------------------------------------------------------------

struct Record {
    long line = 0;
    std::vector<std::string> fields;
    bool unclosed = false;  // the text ended inside a quoted field
};

/// The records of the text, fields split at `separator` (0: one field per line), quotes as
/// spreadsheets write them: a field in double quotes may hold the separator, line breaks and
/// doubled quotes.
std::vector<Record> SplitRecords(const std::string& text, char separator) {
    std::vector<Record> records;
    long line = 1;
    size_t i = 0;
    while (i < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool quoted = false;  // inside quotes
        bool fieldStart = true;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.push_back('"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                        ++line;
                    field.push_back(c);
                }
                continue;
            }
            if (c == '"' && fieldStart) {
                quoted = true;
                fieldStart = false;
                field.clear();  // blanks before the quote are not the field's
                continue;
            }
            if (separator != 0 && c == separator) {
                record.fields.push_back(field);
                field.clear();
                fieldStart = true;
                continue;
            }
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                ++i;
                ++line;
                break;
            }
            if (c != ' ' && c != '\t')
                fieldStart = false;
            field.push_back(c);
        }
        record.fields.push_back(field);
        record.unclosed = quoted;
        records.push_back(std::move(record));
    }
    return records;
}

/// The field without blanks around it: spaces, tabs and the no-break and thin spaces.
std::string Trimmed(const std::string& field) {
    static const char* const kBlanks[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};
    size_t begin = 0;
    size_t end = field.size();
    for (bool again = true; again;) {
        again = false;
        for (const char* blank : kBlanks) {
            const size_t length = std::char_traits<char>::length(blank);
            if (end - begin >= length && field.compare(begin, length, blank) == 0) {
                begin += length;
                again = true;
            }
            if (end - begin >= length && field.compare(end - length, length, blank) == 0) {
                end -= length;
                again = true;
            }
        }
    }
    return field.substr(begin, end - begin);
}

bool IsBlankRecord(const Record& record) {
    return std::all_of(record.fields.begin(), record.fields.end(),
                       [](const std::string& field) { return Trimmed(field).empty(); });
}

// ---- Numbers ---------------------------------------------------------------------------------

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// Whether the digit groups after the first are of three digits and the first of one to three.
bool GroupsOfThree(const std::vector<std::string>& groups) {
    if (groups.empty() || groups.front().empty() || groups.front().size() > 3)
        return false;
    return std::all_of(groups.begin() + 1, groups.end(),
                       [](const std::string& group) { return group.size() == 3; });
}

/// A mass as spreadsheets and people write it ("1 250,5", "1250.5", "-3", "48 кг",
/// "1.250,5") in the weights file's syntax ("1250.5"); false for anything else. One comma or
/// point alone is the decimal mark; marks of the other kind, spaces or apostrophes before it
/// part digit groups of three.
bool MassInWeightsSyntax(const std::string& field, std::string* mass) {
    std::string text = Trimmed(field);
    for (const char* unit : {"кг", "КГ", "Кг", "kg", "KG", "Kg"})
        if (EndsWith(text, unit)) {
            text = Trimmed(text.substr(0, text.size() - std::char_traits<char>::length(unit)));
            break;
        }
    std::string sign;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        if (text[0] == '-')
            sign = "-";
        text.erase(0, 1);
    } else if (text.compare(0, 3, "\xE2\x88\x92") == 0) {  // the minus sign U+2212
        sign = "-";
        text.erase(0, 3);
    }
    // Tokens: runs of digits and the marks between them.
    std::vector<std::string> runs{std::string()};
    std::vector<std::string> marks;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            runs.back().push_back(c);
            ++i;
            continue;
        }
        std::string mark;
        size_t length = 0;
        for (const char* space :
             {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89", "'", "\xE2\x80\x99", ",", "."}) {
            length = std::char_traits<char>::length(space);
            if (text.compare(i, length, space) == 0) {
                mark = space;
                break;
            }
        }
        if (mark.empty())
            return false;
        if (mark != "," && mark != ".")
            mark = " ";
        marks.push_back(mark);
        runs.emplace_back();
        i += length;
    }
    // The decimal mark: the last comma or point, if it is the only one of its kind.
    std::string integer;
    std::string fraction;
    size_t decimal = marks.size();
    for (size_t k = marks.size(); k-- > 0;)
        if (marks[k] != " ") {
            if (std::count(marks.begin(), marks.end(), marks[k]) == 1)
                decimal = k;
            break;
        }
    std::vector<std::string> groups(
        runs.begin(), runs.begin() + static_cast<long>(std::min(decimal, marks.size())) + 1);
    if (decimal < marks.size()) {
        if (decimal + 2 != runs.size())
            return false;  // nothing may follow the fraction but its digits
        fraction = runs.back();
    }
    if (groups.size() > 1) {
        // Before the decimal mark every mark parts groups, all of one kind.
        const std::string& kind = marks.front();
        for (size_t k = 0; k + 1 < groups.size(); ++k)
            if (marks[k] != kind)
                return false;
        if (!GroupsOfThree(groups))
            return false;
    }
    for (const std::string& group : groups)
        integer += group;
    if (integer.empty() && fraction.empty())
        return false;
    if (decimal < marks.size() && fraction.empty())
        return false;
    *mass = sign + (integer.empty() ? "0" : integer) + (fraction.empty() ? "" : "." + fraction);
    return true;
}

bool IsNumber(const std::string& field) {
    std::string ignored;
    return MassInWeightsSyntax(field, &ignored);
}

// ---- Columns ---------------------------------------------------------------------------------

/// The text in lower case, for Latin and Russian letters.
std::string Lowered(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if (c == 0xD0 && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            ++i;
            if (d >= 0x90 && d <= 0x9F) {  // А..П
                out += "\xD0";
                out.push_back(static_cast<char>(d + 0x20));
            } else if (d >= 0xA0 && d <= 0xAF) {  // Р..Я
                out += "\xD1";
                out.push_back(static_cast<char>(d - 0x20));
            } else if (d == 0x81) {  // Ё
                out += "\xD1\x91";
            } else {
                out.push_back(static_cast<char>(c));
                out.push_back(static_cast<char>(d));
            }
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool NamesMass(const std::string& header) {
    const std::string lowered = Lowered(Trimmed(header));
    for (const char* word : {"масс", "вес", "кг", "брутто", "нетто", "mass", "weight", "kg"})
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

std::string FieldOf(const Record& record, size_t column) {
    return column < record.fields.size() ? Trimmed(record.fields[column]) : std::string();
}

/// The field for a message: quoted, cut to a readable length.
std::string Shown(const std::string& field) {
    std::string shown;
    size_t characters = 0;
    for (const char c : field) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 30) {
            shown += "…";
            break;
        }
        shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
    return "«" + shown + "»";
}

[[noreturn]] void Refuse(long line, const std::string& what) {
    throw InputRefusal("строка " + IntText(line) + ": " + what);
}

/// A name for the results: one line, without control characters, at most 60 characters.
std::string CleanName(const std::string& field) {
    std::string name;
    size_t characters = 0;
    bool space = false;
    for (const char c : Trimmed(field)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ' ') {
            space = !name.empty();
            continue;
        }
        if ((u & 0xC0) != 0x80) {
            if (characters == 60) {
                name += "…";
                return name;
            }
            ++characters;
            if (space)
                name.push_back(' ');
            space = false;
        }
        name.push_back(c);
    }
    return name;
}

/// The separator of a comma-separated list: ';', a tab or ',', whichever parts every row into
/// the same number of fields (at least two), tried in that order; 0 for a list of one column.
char FindSeparator(const std::string& text) {
    // A column of masses with a decimal comma is one column, not two.
    const std::vector<Record> lines = SplitRecords(text, 0);
    size_t numbers = 0;
    size_t rows = 0;
    for (const Record& record : lines) {
        if (IsBlankRecord(record))
            continue;
        ++rows;
        if (IsNumber(record.fields[0]))
            ++numbers;
    }
    if (numbers > 0 && numbers + 1 >= rows)  // every row a number, but perhaps the header
        return 0;
    for (const char candidate : {';', '\t', ','}) {
        size_t width = 0;
        bool even = true;
        for (const Record& record : SplitRecords(text, candidate)) {
            if (IsBlankRecord(record))
                continue;
            if (width == 0)
                width = record.fields.size();
            else if (record.fields.size() != width)
                even = false;
        }
        if (width >= 2 && even)
            return candidate;
    }
    // Rows of unequal width: the separator that parts the most rows, so that the row which
    // breaks the pattern is named.
    size_t best = 0;
    char found = 0;
    for (const char candidate : {';', '\t', ','}) {
        size_t parted = 0;
        for (const Record& record : SplitRecords(text, candidate))
            if (record.fields.size() >= 2)
                ++parted;
        if (parted > best) {
            best = parted;
            found = candidate;
        }
    }
    return found;
}

/// How the fields are parted, for a message: "точкой с запятой", "табуляцией", "запятыми".
std::string SeparatorName(char separator) {
    switch (separator) {
        case ';':
            return "точкой с запятой";
        case '\t':
            return "табуляцией";
        default:
            return "запятыми";
    }
}

/// Names a total row has, which is no item to load.
/// The word must stand alone ("Итого", "Всего:", "Total 12"): "Суммарный вес" is an item.
bool IsTotalRow(const std::string& name) {
    const std::string lowered = Lowered(name);
    for (const char* word : {"итого", "всего", "total", "сумма"}) {
        const size_t length = std::char_traits<char>::length(word);
        if (lowered.compare(0, length, word) != 0)
            continue;
        if (lowered.size() == length)
            return true;
        const auto next = static_cast<unsigned char>(lowered[length]);
        const bool letter = (next >= 'a' && next <= 'z') || next == 0xD0 || next == 0xD1;
        if (!letter)
            return true;
    }
    return false;
}

/// Whether the field is a whole number written with digits alone.
bool IsDigits(const std::string& field) {
    return !field.empty() && field.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

namespace {
/// The name's last four characters in lower case.
std::string Ending(const std::string& fileName) {
    return fileName.size() < 4 ? std::string() : Lowered(fileName.substr(fileName.size() - 4));
}
}  // namespace

bool IsItemListName(const std::string& fileName) {
    const std::string ending = Ending(fileName);
    return ending == ".csv" || ending == ".tsv";
}

bool IsTabSeparatedName(const std::string& fileName) {
    return Ending(fileName) == ".tsv";
}

std::string ListTextAsUtf8(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return AsUtf8(bytes.substr(3));
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return FromUtf16(bytes, false);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return FromUtf16(bytes, true);
    if (bytes.find('\0') != std::string::npos)
        throw InputRefusal(
            "список в кодировке UTF-16 без метки порядка байтов: сохраните его как «CSV UTF-8» "
            "или «CSV (разделители — запятые)»");
    return IsUtf8(bytes) ? bytes : FromCp1251(bytes);
}

std::vector<ListedItem> ReadItemList(const std::string& bytes, bool tabsOnly) {
    std::string text = ListTextAsUtf8(bytes);
    // Excel's "sep=;" first line names the separator.
    char named = 0;
    if (text.size() >= 5 && Lowered(text.substr(0, 4)) == "sep=" &&
        (text.size() == 5 || text[5] == '\r' || text[5] == '\n')) {
        named = text[4];
        const size_t end = text.find('\n');
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    char separator = named != 0 ? named : tabsOnly ? '\t' : FindSeparator(text);
    if (tabsOnly && named == 0) {
        const char found = FindSeparator(text);
        if (found != 0 && found != '\t')
            Refuse(1, "в файле .tsv поля разделяются табуляцией, а здесь они разделены " +
                          SeparatorName(found) + ": сохраните файл как .csv");
    }
    std::vector<Record> records = SplitRecords(text, separator);
    for (const Record& record : records)
        if (record.unclosed)
            Refuse(record.line, "кавычка открыта и не закрыта до конца файла");
    records.erase(std::remove_if(records.begin(), records.end(), IsBlankRecord), records.end());
    if (records.empty())
        return {};

    // A first row with no number, or one naming the mass, is the header.
    const Record& first = records.front();
    size_t massColumn = first.fields.size();
    bool header = std::none_of(first.fields.begin(), first.fields.end(),
                               [](const std::string& field) { return IsNumber(field); });
    for (size_t column = 0; column < first.fields.size(); ++column)
        if (NamesMass(first.fields[column]) && !IsNumber(first.fields[column])) {
            if (massColumn != first.fields.size())  // two columns of masses: which is meant?
                Refuse(first.line, "в заголовке два столбца масс, " +
                                       Shown(Trimmed(first.fields[massColumn])) + " и " +
                                       Shown(Trimmed(first.fields[column])) +
                                       ": оставьте в списке один");
            header = true;
            massColumn = column;
        }
    const size_t dataStart = header ? 1 : 0;
    const size_t width = first.fields.size();
    for (size_t r = dataStart; r < records.size(); ++r) {
        const size_t fields = records[r].fields.size();
        if (separator == 0 || fields == width)
            continue;
        const auto count = static_cast<uint64_t>(fields);
        const std::string what = IntText(static_cast<int64_t>(fields)) + " " +
                                 CountWord(count, "поле", "поля", "полей") + ", а в строке " +
                                 IntText(first.line) + " — " +
                                 IntText(static_cast<int64_t>(width)) + " (поля разделены " +
                                 SeparatorName(separator) + ")";
        Refuse(records[r].line,
               what + (separator == ','
                           ? ": если запятая стоит в дробной части, возьмите число в кавычки "
                             "(\"12,5\") или разделяйте поля точкой с запятой"
                           : ": уберите лишний разделитель или допишите пропущенное поле"));
    }

    if (massColumn == width) {
        // No header names it: the last column that holds a number on every row.
        for (size_t column = width; column-- > 0;) {
            const bool numbers = std::all_of(
                records.begin() + static_cast<long>(dataStart), records.end(),
                [&](const Record& record) { return IsNumber(FieldOf(record, column)); });
            if (numbers) {
                massColumn = column;
                break;
            }
        }
    }
    if (massColumn == width) {
        // Name the first row that breaks the column of masses most rows hold.
        size_t column = width - 1;
        for (size_t c = width; c-- > 0;)
            if (dataStart < records.size() && IsNumber(FieldOf(records[dataStart], c))) {
                column = c;
                break;
            }
        for (size_t r = dataStart; r < records.size(); ++r)
            if (!IsNumber(FieldOf(records[r], column)))
                Refuse(records[r].line,
                       "ожидалась масса в килограммах (например 1250,5 или "
                       "1250.5), а стоит " +
                           Shown(FieldOf(records[r], column)));
        Refuse(first.line, "нет столбца масс");
    }
    // "Ящик,12,5" is a name, 12 and 5, or a name and 12,5: a comma between fields and in a
    // fraction cannot be told apart, and a guess would load the wrong mass.
    if (separator == ',' && !header && massColumn > 0) {
        const bool split = std::all_of(
            records.begin() + static_cast<long>(dataStart), records.end(), [&](const Record& r) {
                return IsDigits(FieldOf(r, massColumn)) && IsDigits(FieldOf(r, massColumn - 1));
            });
        if (split)
            Refuse(records[dataStart].line,
                   "запятая здесь может стоять и между полями, и в дробной части («" +
                       FieldOf(records[dataStart], massColumn - 1) + "," +
                       FieldOf(records[dataStart], massColumn) +
                       "»): разделяйте поля точкой с запятой, возьмите массы в кавычки или "
                       "добавьте строку заголовка");
    }
    // The name: the first column but the masses' that holds text.
    size_t nameColumn = width;
    for (size_t column = 0; column < width && nameColumn == width; ++column) {
        if (column == massColumn)
            continue;
        for (size_t r = dataStart; r < records.size(); ++r) {
            const std::string field = FieldOf(records[r], column);
            if (!field.empty() && !IsNumber(field)) {
                nameColumn = column;
                break;
            }
        }
    }

    std::vector<ListedItem> items;
    for (size_t r = dataStart; r < records.size(); ++r) {
        ListedItem item;
        item.line = records[r].line;
        const std::string field = FieldOf(records[r], massColumn);
        if (!MassInWeightsSyntax(field, &item.mass)) {
            const std::string column =
                header ? "в столбце " + Shown(Trimmed(first.fields[massColumn])) + " "
                       : std::string();
            Refuse(item.line,
                   column +
                       "ожидалась масса в килограммах (например 1250,5 или "
                       "1250.5), а " +
                       (field.empty() ? std::string("ячейка пуста") : "стоит " + Shown(field)));
        }
        if (nameColumn < width)
            item.name = CleanName(FieldOf(records[r], nameColumn));
        if (IsTotalRow(item.name))
            Refuse(item.line,
                   "строка итога " + Shown(item.name) + " — не груз: уберите её из списка");
        items.push_back(std::move(item));
    }
    return items;
}

std::string ListedMass(int64_t scaled) {
    return WithDigitGroups(ScaledText(scaled, SCALE, 3));
}

std::string ListedItemLine(const CargoSet& cargo, int item) {
    const size_t i = static_cast<size_t>(item);
    const std::string& name = i < cargo.names.size() ? cargo.names[i] : std::string();
    return (name.empty() ? "груз " + IntText(item) : IntText(item) + ". " + name) + " — " +
           ListedMass(cargo.weights[i]) + " кг";
}
