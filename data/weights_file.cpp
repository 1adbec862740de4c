#include "data/weights_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "base/extended.h"
#include "base/failure.h"
#include "base/opened_file.h"
#include "base/text_forms.h"
#include "data/item_list.h"
#include "data/weights_reader.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

bool FitsInt32(int64_t v) {
    return v >= kInt32Min && v <= kInt32Max;
}

/// Mass times SCALE, formed in extended precision and rounded to the nearest integer, ties to
/// even; false when the result leaves the 32-bit range.
bool ScaledWeight(double mass, int32_t* weight) {
    const Extended product = Extended::FromDouble(mass) * Extended::FromUint(SCALE);
    int64_t rounded = 0;
    if (!product.ToInteger(&rounded) || !FitsInt32(rounded))
        return false;
    *weight = static_cast<int32_t>(rounded);
    return true;
}

/// The file's size in bytes, 0 when the system does not say (the check's progress is then
/// shown without a share).
uint64_t FileSize(std::FILE* file) {
#ifdef _WIN32
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0 || status.st_size < 0)
        return 0;
#else
    struct stat status {};
    if (::fstat(::fileno(file), &status) != 0 || status.st_size < 0)
        return 0;
#endif
    return static_cast<uint64_t>(status.st_size);
}

int32_t HalfTiesToEven(int32_t total) {
    const int32_t down = total / 2;  // toward zero
    if (total % 2 == 0)
        return down;
    // An odd total lies between down and down +- 1: take the even one.
    const int32_t other = total > 0 ? down + 1 : down - 1;
    return down % 2 == 0 ? down : other;
}

/// The searches compute in 32 bits: twice the half, every subset sum, every deviation from the
/// half and every second-pile sum must fit, or the file is refused before any arithmetic.
bool SearchArithmeticFits(const CargoSet& cargo) {
    int64_t lowest = 0;
    int64_t highest = 0;
    for (int i = 1; i <= cargo.n; ++i) {
        const int32_t w = cargo.weights[static_cast<size_t>(i)];
        (w < 0 ? lowest : highest) += w;
    }
    const int64_t h = cargo.half;
    return FitsInt32(lowest) && FitsInt32(highest) && FitsInt32(2 * h) && FitsInt32(h - lowest) &&
           FitsInt32(h - highest) && FitsInt32(-(h - lowest)) && FitsInt32(-(h - highest)) &&
           FitsInt32(2 * h - lowest) && FitsInt32(2 * h - highest);
}

/// How many masses past the count's last are counted for the warning before it says "at least".
constexpr int64_t kMostExtraCounted = 10000;

/// Whether the rest of a mass's line starts with a number after a blank: digits, perhaps after a
/// sign or a decimal mark (" 250,5", "\t1250.5", " ,5").
bool StartsWithNumber(const std::string& rest) {
    // A run longer than a number may be goes on with no blank: that is its own cut, not a second
    // number.
    if (rest.empty() || (rest[0] != ' ' && rest[0] != '\t'))
        return false;
    size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
        ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-' || rest[i] == ',' || rest[i] == '.'))
        ++i;
    return i < rest.size() && rest[i] >= '0' && rest[i] <= '9';
}

/// The first word of the rest of a line, for the warning.
std::string FirstWord(const std::string& rest) {
    const size_t start = rest.find_first_not_of(" \t");
    const size_t end = rest.find_first_of(" \t", start);
    return start == std::string::npos ? std::string() : rest.substr(start, end - start);
}

/// The scaled weights, the total and the half of the masses read; masses out of the search's
/// range are refused.
void ScaleMasses(CargoSet* set) {
    CargoSet& cargo = *set;
    int64_t total = 0;
    for (int i = 1; i <= cargo.n; ++i) {
        if (!ScaledWeight(cargo.masses[static_cast<size_t>(i)],
                          &cargo.weights[static_cast<size_t>(i)]))
            throw InputRefusal("Масса груза " + IntText(i) +
                               " вне допустимого диапазона: по модулю она должна быть меньше "
                               "214748,3648 кг");
        total += cargo.weights[static_cast<size_t>(i)];
    }
    if (!FitsInt32(total))
        throw InputRefusal(
            "Сумма масс грузов вне допустимого диапазона: по модулю она должна быть "
            "меньше 214748,3648 кг");
    cargo.total = static_cast<int32_t>(total);
    cargo.half = HalfTiesToEven(cargo.total);
    if (!SearchArithmeticFits(cargo))
        throw InputRefusal(
            "Массы грузов слишком велики для поиска: сумма грузов одной кучи и "
            "удвоенная половина суммы должны быть по модулю меньше 214748,3648 кг");
}

/// A list is read whole: a hundred rows of a spreadsheet are far below this.
constexpr size_t kMostListBytes = 8u << 20;

/// The list's rows, read from the open file; a row that cannot be read is refused with the
/// list's name and its line.
std::vector<ListedItem> ReadList(std::FILE* file, const std::string& fileName) {
    std::string bytes;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
        if (bytes.size() > kMostListBytes)
            throw InputRefusal("Список " + fileName +
                               " больше 8 МБ: в списке может быть не "
                               "больше " +
                               IntText(MAX_ITEMS) + " грузов");
    }
    if (std::ferror(file) != 0)
        RaiseIoError();
    try {
        return ReadItemList(bytes, IsTabSeparatedName(fileName));
    } catch (const InputRefusal& refusal) {
        throw InputRefusal("Список " + fileName + ", " + refusal.what());
    }
}

/// The check of a list: it opens and every row reads. A missing list is only reported: a list
/// comes from a spreadsheet, not from the sample writer.
bool CheckList(Panes& panes, const std::string& fileName, int32_t* itemCount) {
    FileHandle file(OpenForReading(fileName));
    if (!file) {
        if (errno != ENOENT)
            RaiseIoError();
        panes.SetStatus("Нет файла с именем " + fileName);
        return false;
    }
    const std::vector<ListedItem> items = ReadList(file.get(), fileName);
    if (std::fclose(file.release()) != 0)
        RaiseIoError();
    if (itemCount != nullptr)
        *itemCount = static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX));
    if (items.empty()) {
        panes.SetStatus("В списке " + fileName + " нет ни одного груза");
        return false;
    }
    return true;
}

CargoSet LoadList(Panes& panes, const std::string& fileName) {
    FileHandle file(OpenForReading(fileName));
    if (!file)
        RaiseIoError();
    const std::vector<ListedItem> items = ReadList(file.get(), fileName);
    if (std::fclose(file.release()) != 0)
        RaiseIoError();
    CargoSet cargo;
    cargo.n = static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX));
    panes.AddLine(Panes::Pane::Memo1, "n = " + IntText(cargo.n));
    if (cargo.n > MAX_ITEMS)
        throw InputRefusal("В списке " + fileName + " слишком много грузов: " + IntText(cargo.n) +
                           ", программа принимает не больше " + IntText(MAX_ITEMS));
    cargo.names.assign(static_cast<size_t>(cargo.n) + 1, std::string());
    for (int i = 1; i <= cargo.n; ++i) {
        const ListedItem& item = items[static_cast<size_t>(i - 1)];
        double mass = 0;
        if (!ParseMass(item.mass, &mass) || !std::isfinite(mass))
            throw InputRefusal("Список " + fileName + ", строка " + IntText(item.line) +
                               ": масса " + item.mass +
                               " больше любого числа, которое "
                               "программа может хранить");
        cargo.masses[static_cast<size_t>(i)] = mass;
        cargo.names[static_cast<size_t>(i)] = item.name;
    }
    ScaleMasses(&cargo);
    for (int i = 1; i <= cargo.n; ++i)
        panes.AddLine(Panes::Pane::Memo1, ListedItemLine(cargo, i));
    return cargo;
}

bool CheckFile(Panes& panes, const std::string& fileName, WorkControl* control, MissingFile missing,
               int32_t* itemCount) {
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Checking);
    FileHandle file(OpenForReading(fileName));
    if (!file) {
        const int openError = errno;
        if (missing == MissingFile::Leave && openError != ENOENT)
            RaiseIoError();  // it stands there but does not open: say why
        panes.SetStatus("Нет файла с именем " + fileName);
        panes.ShowOffer("Создать файл с именем " + fileName);
        if (missing == MissingFile::Leave)
            return false;
        // Create the empty file only where no file stands: a file that exists but cannot be
        // read (no read permission) must not lose its content.
        FileHandle created(OpenNamed(fileName, "wbx"));
        if (!created) {
            if (errno == EEXIST)
                errno = openError;
            RaiseIoError();
        }
        if (std::fclose(created.release()) != 0)
            RaiseIoError();
        return false;
    }
    if (control != nullptr)
        control->Begin(WorkControl::Phase::Checking, FileSize(file.get()));
    WeightsReader reader(file.get());
    int32_t n = 0;
    int64_t count = 0;
    try {
        n = reader.ReadCount();
        if (itemCount != nullptr)
            *itemCount = n;
        reader.SkipLine();
        while (!reader.AtEnd()) {
            reader.ReadMass();
            reader.SkipLine();
            ++count;
            if (static_cast<uint64_t>(count) % kStopStride == 0 && control != nullptr) {
                control->done.store(reader.Offset(), std::memory_order_relaxed);
                if (control->Stopped()) {
                    panes.SetStatus("Проверка файла " + fileName + " прервана");
                    return false;
                }
            }
        }
    } catch (CargoError& failure) {
        failure.Locate(CargoError::Source::WeightsFile, fileName, reader.Line());
        throw;
    }
    bool answer = true;
    if (count < n) {
        panes.SetStatus("Недостаточно чисел в файле " + fileName);
        panes.ShowOffer("Изменить файл с именем " + fileName);
        answer = false;
    }
    if (std::fclose(file.release()) != 0)
        RaiseIoError();
    return answer;
}

CargoSet LoadFile(Panes& panes, const std::string& fileName) {
    FileHandle file(OpenForReading(fileName));
    if (!file)
        RaiseIoError();
    WeightsReader reader(file.get());
    CargoSet cargo;
    long blankLine = 0;  // the line of a mass read as 0 from blank lines
    int blankItem = 0;
    // A second number on a mass's line (a number split by a space or a comma, a column of row
    // numbers before the masses) is skipped by the rules: the user is told, once.
    long secondLine = 0;
    int secondItem = 0;
    std::string secondNumber;
    std::string rest;
    int64_t extraMasses = 0;
    try {
        cargo.n = reader.ReadCount();
        reader.SkipLine();
        panes.AddLine(Panes::Pane::Memo1, "n = " + IntText(cargo.n));
        if (cargo.n > MAX_ITEMS)
            throw InputRefusal("В файле " + fileName +
                               " слишком много грузов: " + IntText(cargo.n) +
                               ", программа принимает не больше " + IntText(MAX_ITEMS));
        for (int i = 1; i <= cargo.n; ++i) {
            const long line = reader.Line();
            bool blank = false;
            const double mass = reader.ReadMass(&blank);
            if (blank) {
                blankItem = i;
                blankLine = line;
            }
            if (!std::isfinite(mass))
                throw InputRefusal("Масса груза " + IntText(i) + " в файле " + fileName +
                                   " больше любого числа, которое программа может хранить");
            reader.SkipLine(&rest);
            if (secondItem == 0 && !blank && StartsWithNumber(rest)) {
                secondItem = i;
                secondLine = line;
                secondNumber = FirstWord(rest);
            }
            cargo.masses[static_cast<size_t>(i)] = mass;
        }
        // Masses after the count's last are not divided: a count that fell behind the list.
        while (cargo.n > 0 && !reader.AtEnd() && extraMasses < kMostExtraCounted) {
            double ignored = 0;
            if (ParseMass(reader.NextRun(), &ignored))
                ++extraMasses;
            reader.SkipLine();
        }
    } catch (CargoError& failure) {
        failure.Locate(CargoError::Source::WeightsFile, fileName, reader.Line());
        throw;
    }
    if (std::fclose(file.release()) != 0)
        RaiseIoError();
    // The rules read a blank line after the last number as a mass of 0; the user is told.
    std::vector<std::string> warnings;
    if (blankItem > 0)
        warnings.push_back("груз " + IntText(blankItem) + " прочитан как 0 кг: строка " +
                           IntText(blankLine) + " пустая");
    if (secondItem > 0)
        warnings.push_back(fileName + ", строка " + IntText(secondLine) + ": масса груза " +
                           IntText(secondItem) + " прочитана как " +
                           GeneralText(cargo.masses[static_cast<size_t>(secondItem)]) + " кг, а «" +
                           secondNumber +
                           "» после неё не прочитано: в строке одна масса, без пробелов внутри, "
                           "дробная часть через точку (1250.5)");
    if (extraMasses > 0)
        warnings.push_back(fileName + ": не учтено масс после груза " + IntText(cargo.n) + ": " +
                           (extraMasses >= kMostExtraCounted ? "не меньше " : "") +
                           GroupedCount(static_cast<uint64_t>(extraMasses)) +
                           " — в первой строке число грузов " + IntText(cargo.n));
    std::string status;
    for (const std::string& warning : warnings)
        status += (status.empty() ? "" : "; ") + warning;
    if (!status.empty())
        panes.SetStatus(status);

    for (int i = 1; i <= cargo.n; ++i)
        panes.AddLine(Panes::Pane::Memo1, "p[" + IntText(i) + "] = " +
                                              GeneralText(cargo.masses[static_cast<size_t>(i)]));
    ScaleMasses(&cargo);
    return cargo;
}

}  // namespace

bool CheckInputFile(Panes& panes, const std::string& fileName, WorkControl* control,
                    MissingFile missing, int32_t* itemCount) {
    return LocatingFailures(CargoError::Source::WeightsFile, fileName, [&] {
        if (IsItemListName(fileName))
            return CheckList(panes, fileName, itemCount);
        return CheckFile(panes, fileName, control, missing, itemCount);
    });
}

CargoSet LoadCargoSet(Panes& panes, const std::string& fileName) {
    return LocatingFailures(CargoError::Source::WeightsFile, fileName, [&] {
        return IsItemListName(fileName) ? LoadList(panes, fileName) : LoadFile(panes, fileName);
    });
}
