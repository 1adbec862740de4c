/*
 * Turns the bytes of a weights file into counts and masses, one number at a time, through a small
 * buffer. Peek refills the buffer when it runs out, ReadRun cuts out the next visible run, and
 * ReadCount and ReadMass pass that run to a parser that never touches the file. A run the parser
 * rejects is raised as invalid input, with a hint in Russian where its look gives one. The reads
 * share one position, so call order matters: after a number the reading stands right behind its
 * run, and the rest of the line waits for SkipLine.
 */
#include "data/weights_reader.h"

#include <algorithm>
#include <cmath>

#include "base/extended.h"
#include "base/failure.h"

namespace {

// Neither -1 (the end, from Peek) nor Ctrl-Z is a blank, so a loop over blanks stops at both and
// leaves Ctrl-Z unread.
bool IsBlank(int c) {
    return c >= 0 && c <= 32 && c != WeightsReader::kCtrlZ;
}

// Returns -1 for a character that is no digit of the base: '9' in base 8 gives v = 9, which is not
// below 8.
int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

/// 10^k in extended precision by squaring; exact up to 10^27.
Extended Pow10(long k) {
    Extended result = Extended::FromUint(1);
    Extended factor = Extended::FromUint(10);
    // For k = 5 (binary 101) the result takes 10, skips 10^2 and takes 10^4, giving 10^5. A k of 0
    // or below gives 1, so callers negate a negative exponent and divide instead.
    while (k > 0) {
        if (k & 1)
            result = result * factor;
        factor = factor * factor;
        k >>= 1;
    }
    return result;
}

/// What the user can do about a run that is no number, where its look tells: the marks and
/// layouts that spreadsheets and editors write. Empty where it tells nothing.
std::string HintFor(const std::string& run, bool count) {
    const std::string csv = "сохраните как CSV и откройте файл .csv";
    // The encoding marks are tested before the letters, because their bytes are 0x80 or above and
    // would pass for letters below.
    if (run.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return "в начале файла метка кодировки (BOM): сохраните файл как простой текст без неё "
               "или как CSV и откройте файл .csv";
    if (run.compare(0, 2, "\xFF\xFE") == 0 || run.compare(0, 2, "\xFE\xFF") == 0)
        return "файл в кодировке UTF-16: сохраните его как простой текст (UTF-8) или как CSV и "
               "откройте файл .csv";
    // E and X do not count as letters because they occur in numbers such as 1e5 and 0x1F. Bytes
    // from 0x80 up do, which covers Cyrillic text.
    const bool letters = std::any_of(run.begin(), run.end(), [](char c) {
        return (c >= 'A' && c <= 'Z' && c != 'E' && c != 'X') ||
               (c >= 'a' && c <= 'z' && c != 'e' && c != 'x') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
    const bool fields = run.find(';') != std::string::npos;
    // A comma in the count's line points to further fields; in a mass it is taken for a decimal
    // comma further down.
    if (count && (letters || fields || run.find(',') != std::string::npos))
        return "в первой строке файла грузов — только число грузов, целое, без заголовка и "
               "других полей; таблицу с заголовком " +
               csv;
    if (fields)
        return "в строке файла грузов — одна масса, без других полей; таблицу с полями через "
               "точку с запятой " +
               csv;
    if (run.find(',') != std::string::npos)
        return "дробная часть отделяется точкой: 12.5, а не 12,5; таблицу с запятыми " + csv;
    if (letters)
        return "в строке — масса в килограммах, например 1250.5; таблицу с названиями " + csv;
    return std::string();
}

[[noreturn]] void RaiseInvalidRun(const std::string& run, bool count) {
    const std::string hint = HintFor(run, count);
    if (hint.empty())
        RaiseInvalidInput();
    RaiseInvalidInput(hint);
}

}  // namespace

int WeightsReader::Peek() {
    if (m_pos < m_len)
        return m_buffer[m_pos];
    if (m_eof)
        return -1;
    // The old buffer's length is added before m_len is overwritten, so Offset stays right across a
    // refill: after a full first buffer it is 4096 + 0.
    m_base += m_len;
    m_len = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
    m_pos = 0;
    if (m_len == 0) {
        // fread returns 0 both at the end and on an error; only ferror tells them apart.
        if (std::ferror(m_file))
            RaiseIoError();
        m_eof = true;
        return -1;
    }
    return m_buffer[0];
}

std::string WeightsReader::ReadRun(size_t* skipped) {
    *skipped = 0;
    for (int c = Peek(); IsBlank(c); c = Peek()) {
        AdvanceBlank(c);
        ++*skipped;
    }
    std::string run;
    // The one test c > 32 ends the run at a blank, at Ctrl-Z and at the end (-1). A run longer
    // than kMaxRun is cut there, and its remainder stays unread.
    for (int c = Peek(); c > 32 && run.size() < kMaxRun; c = Peek()) {
        run.push_back(static_cast<char>(c));
        Advance();
    }
    return run;
}

void WeightsReader::SkipLine(std::string* rest) {
    if (rest != nullptr)
        rest->clear();
    // Ctrl-Z is left unread, so AtEnd still sees it after the skip.
    for (int c = Peek(); c >= 0 && c != kCtrlZ; c = Peek()) {
        if (rest != nullptr && c != '\r' && c != '\n' && rest->size() < kMostRest)
            rest->push_back(static_cast<char>(c));
        AdvanceBlank(c);
        if (c == '\n')
            return;
        if (c == '\r') {
            // AdvanceBlank did not count the CR if an LF follows, so passing the LF here counts
            // the pair as one line.
            if (Peek() == '\n')
                AdvanceBlank('\n');
            return;
        }
    }
}

int32_t WeightsReader::ReadCount() {
    size_t skipped = 0;
    const std::string run = ReadRun(&skipped);
    if (run.empty())
        return 0;  // nothing but blanks up to the end: an empty file has count 0
    int32_t value = 0;
    // A negative count is accepted and returned as it is; the callers decide what it means.
    if (!ParseCount(run, &value))
        RaiseInvalidRun(run, true);
    return value;
}

double WeightsReader::ReadMass(bool* blank) {
    size_t skipped = 0;
    const std::string run = ReadRun(&skipped);
    if (blank != nullptr)
        *blank = false;
    if (run.empty()) {
        // Blank lines before the physical end read as 0; a read that starts at the end,
        // or meets Ctrl-Z, has no number at all.
        if (skipped > 0 && Peek() < 0) {
            if (blank != nullptr)
                *blank = true;
            return 0.0;
        }
        RaiseInvalidInput();
    }
    double value = 0;
    if (!ParseMass(run, &value))
        RaiseInvalidRun(run, false);
    return value;
}

// Takes a sign, then a base prefix ($, x or 0x for 16, % for 2, & for 8), then digits. *value is
// written only on success.
bool ParseCount(const std::string& run, int32_t* value) {
    size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-'))
        negative = run[i++] == '-';
    int base = 10;
    if (i < run.size() && (run[i] == '$' || run[i] == 'x' || run[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < run.size() && run[i] == '0' && (run[i + 1] == 'x' || run[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < run.size() && run[i] == '%') {
        base = 2;
        ++i;
    } else if (i < run.size() && run[i] == '&') {
        base = 8;
        ++i;
    }
    // A sign or a prefix with no digit after it is no number.
    if (i == run.size())
        return false;
    // Decimal values must fit the signed range; prefixed ones are 32-bit patterns.
    const uint64_t limit = base != 10 ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
    uint64_t magnitude = 0;
    for (; i < run.size(); ++i) {
        const int d = DigitValue(run[i], base);
        if (d < 0)
            return false;
        // The magnitude is within the 32-bit limit before each step, so one more digit cannot
        // overflow 64 bits before the test below.
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (magnitude > limit)
            return false;
    }
    // Negating the unsigned pattern avoids signed overflow: "-2147483648" keeps the pattern
    // 0x80000000, the lowest int32_t. "$FFFFFFFF" gives -1.
    uint32_t pattern = static_cast<uint32_t>(magnitude);
    if (negative)
        pattern = 0u - pattern;
    *value = static_cast<int32_t>(pattern);
    return true;
}

bool ParseMass(const std::string& run, double* value) {
    size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-'))
        negative = run[i++] == '-';
    // The digits before and after the point form one integer.
    uint64_t exact = 0;
    Extended digits;
    bool beyondExact = false;
    int digitCount = 0;
    long fractionDigits = 0;
    auto takeDigit = [&](char c) {
        const int d = c - '0';
        // The bound leaves room for one more digit of up to 9 in 64 bits. Past it the number moves
        // to extended precision once and stays there, as exact is no longer updated.
        if (!beyondExact && exact <= (UINT64_MAX - 9) / 10) {
            exact = exact * 10 + static_cast<uint64_t>(d);
        } else {
            if (!beyondExact)
                digits = Extended::FromUint(exact);
            beyondExact = true;
            digits = digits * Extended::FromUint(10) + Extended::FromUint(static_cast<uint64_t>(d));
        }
        ++digitCount;
    };
    for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i)
        takeDigit(run[i]);
    if (i < run.size() && run[i] == '.') {
        for (++i; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i) {
            takeDigit(run[i]);
            ++fractionDigits;
        }
    }
    // "5." and ".5" pass, while "." and "e5" have no digit and fail.
    if (digitCount == 0)
        return false;
    long exponent = 0;
    if (i < run.size() && (run[i] == 'e' || run[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-'))
            negativeExponent = run[i++] == '-';
        if (i == run.size())
            return false;
        // The exponent stops growing once it reaches 100000, so it stays below 1000000 and cannot
        // overflow. Further digits are still passed over, so the test for leftovers holds.
        for (; i < run.size() && run[i] >= '0' && run[i] <= '9'; ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (run[i] - '0');  // beyond any range
        if (negativeExponent)
            exponent = -exponent;
    }
    // Leftover characters refuse the whole run, so "12,5" is not read as 12.
    if (i != run.size())
        return false;

    Extended v = beyondExact ? digits : Extended::FromUint(exact);
    // "12.5" arrives as 125 with one fraction digit and becomes 125 / 10. Rounding to double comes
    // only at the end.
    v = v / Pow10(fractionDigits);
    // Zero skips the scaling, so "0e99999" stays zero whatever Pow10 gives for so large a power.
    if (v.GetKind() != Extended::Kind::Zero)
        v = exponent >= 0 ? v * Pow10(exponent) : v / Pow10(-exponent);
    *value = (negative ? -v : v).ToDouble();
    return true;
}
