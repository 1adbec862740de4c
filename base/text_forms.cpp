/*
 * Turns numbers into text whose decimal digits are computed exactly rather than in floating point.
 * A finite value is split by Decompose into an integer mantissa and a power of two, RoundedDigits
 * scales and rounds it in BigNat, and the digits are then laid out in fixed or exponent form. The
 * shared helpers write "." as the point, and the public functions that follow the locale swap in
 * the separator from g_settings. ScaledText gives the same text with 64-bit integers where it can
 * and falls back to the exact path otherwise.
 */
#include "base/text_forms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE binary64");

namespace {

// Read without a lock by the formatting functions below, so SetTextSettings must not run while
// another thread formats. DecimalSeparator hands out a reference into it.
TextSettings g_settings;

/// Unsigned big integer, 32-bit limbs, least significant first: enough to expand any
/// double or extended value into exact decimal digits.
class BigNat {
  public:
    // Zero is stored as no limbs. IsZero tests just that, so no operation may leave zero limbs at
    // the top.
    explicit BigNat(uint64_t v = 0) {
        while (v != 0) {
            m_limbs.push_back(static_cast<uint32_t>(v));
            v >>= 32;
        }
    }
    bool IsZero() const { return m_limbs.empty(); }

    // Zero returns early because inserting low words into an empty vector would make a number of
    // zero limbs that IsZero takes for nonzero. A negative count is ignored, not turned into a
    // right shift, so callers must work out a count of at least 0.
    void ShiftLeft(int bits) {
        if (IsZero() || bits <= 0)
            return;
        const int words = bits / 32;
        const int rest = bits % 32;
        if (rest != 0) {
            uint32_t carry = 0;
            for (uint32_t& limb : m_limbs) {
                const uint64_t x = (static_cast<uint64_t>(limb) << rest) | carry;
                limb = static_cast<uint32_t>(x);
                carry = static_cast<uint32_t>(x >> 32);
            }
            if (carry != 0)
                m_limbs.push_back(carry);
        }
        m_limbs.insert(m_limbs.begin(), static_cast<size_t>(words), 0u);
    }

    // Drops the low bits, which is floor division by 2^bits. Limbs are handled from the lowest up,
    // so limb i + 1 is still unshifted when its low bits are moved into limb i.
    void ShiftRight(int bits) {
        if (bits <= 0)
            return;
        const size_t words = static_cast<size_t>(bits / 32);
        const int rest = bits % 32;
        if (words >= m_limbs.size()) {
            m_limbs.clear();
            return;
        }
        m_limbs.erase(m_limbs.begin(), m_limbs.begin() + static_cast<std::ptrdiff_t>(words));
        if (rest != 0) {
            for (size_t i = 0; i < m_limbs.size(); ++i) {
                uint64_t x = m_limbs[i] >> rest;
                if (i + 1 < m_limbs.size())
                    x |= static_cast<uint64_t>(m_limbs[i + 1]) << (32 - rest);
                m_limbs[i] = static_cast<uint32_t>(x);
            }
        }
        Trim();
    }

    // The product and carry fit 64 bits even at the extreme: (2^32 - 1)^2 + (2^32 - 1) is below
    // 2^64. The factor must not be 0, as the result is not trimmed.
    void MulSmall(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : m_limbs) {
            const uint64_t x = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<uint32_t>(carry));
    }

    /// Divides in place, rounding down; returns the remainder.
    uint32_t DivSmall(uint32_t divisor) {
        uint64_t rem = 0;
        // Long division from the top limb down. The remainder carried along is below the divisor,
        // so the quotient of each step fits one limb.
        for (size_t i = m_limbs.size(); i-- > 0;) {
            const uint64_t x = (rem << 32) | m_limbs[i];
            m_limbs[i] = static_cast<uint32_t>(x / divisor);
            rem = x % divisor;
        }
        Trim();
        return static_cast<uint32_t>(rem);
    }

    // 10^9 is the largest power of ten that fits a limb, so k = 20 multiplies by 10^9 twice and
    // then by kPow10[2]. A k of 0 or less changes nothing.
    void MulPow10(int k) {
        for (; k >= 9; k -= 9)
            MulSmall(1000000000u);
        if (k > 0)
            MulSmall(kPow10[k]);
    }
    void DivPow10(int k) {  // floor(floor(a / b) / c) == floor(a / (b c)) for naturals
        for (; k >= 9; k -= 9)
            DivSmall(1000000000u);
        if (k > 0)
            DivSmall(kPow10[k]);
    }

    void Add(const BigNat& other) {
        if (other.m_limbs.size() > m_limbs.size())
            m_limbs.resize(other.m_limbs.size(), 0u);
        uint64_t carry = 0;
        for (size_t i = 0; i < m_limbs.size(); ++i) {
            const uint64_t x = static_cast<uint64_t>(m_limbs[i]) +
                               (i < other.m_limbs.size() ? other.m_limbs[i] : 0u) + carry;
            m_limbs[i] = static_cast<uint32_t>(x);
            carry = x >> 32;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<uint32_t>(carry));
    }

    // Peels off base 10^9 chunks from the low end, working on a copy. The chunks below the top one
    // are padded to nine digits: 1000000005 gives the chunks 5 and 1, joined as "1" and
    // "000000005".
    std::string ToDecimal() const {
        if (IsZero())
            return "0";
        BigNat rest = *this;
        std::vector<uint32_t> chunks;
        while (!rest.IsZero())
            chunks.push_back(rest.DivSmall(1000000000u));
        std::string text = std::to_string(chunks.back());
        for (size_t i = chunks.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(chunks[i]);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }

  private:
    static constexpr uint32_t kPow10[9] = {1,      10,      100,      1000,     10000,
                                           100000, 1000000, 10000000, 100000000};
    void Trim() {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }
    std::vector<uint32_t> m_limbs;
};

/// |x| as an exact binary fraction: mantissa * 2^exponent.
struct Binary {
    uint64_t mantissa;
    int exponent;
};

// Scaling m by 2^53 gives a whole number without loss: 1.0 becomes 2^52 with exponent -52. Zero
// gives mantissa 0. The value must be finite, which the callers check first.
Binary Decompose(double x) {
    constexpr int kDigits = std::numeric_limits<double>::digits;
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);  // |x| = m * 2^e, m in [0.5, 1)
    return {static_cast<uint64_t>(std::ldexp(m, kDigits)), e - kDigits};
}

Binary Decompose(const Extended& x) {
    return {x.Significand(), x.Exponent()};
}

/// floor(|x| * 10^dec + 2^-correctionBits * 10^correctionDec + 1/2), exactly.
BigNat RoundedDigits(Binary b, int dec, int correctionBits, int correctionDec) {
    // Everything is held as a numerator over 2^k * 10^s, with s and k chosen so that no power of
    // ten or shift below is negative. For 2.5 with dec 0 and 52 correction bits, k is 52 and s is
    // 0: the sum is 2.5 * 2^52 + 1 + 2^51, and shifting right by 52 leaves 3.
    const int s = std::max({0, -dec, -correctionDec});
    const int k = std::max({correctionBits, -b.exponent, 1});
    BigNat value(b.mantissa);
    value.ShiftLeft(b.exponent + k);
    value.MulPow10(dec + s);
    // The correction lifts values stored just under a half. The double nearest 1.005 lies slightly
    // below it, so times 100 it is about 100.499999999999989; adding 100 * 2^-52 passes 100.5, and
    // two decimals give 1.01.
    BigNat correction(1);
    correction.ShiftLeft(k - correctionBits);
    correction.MulPow10(correctionDec + s);
    BigNat half(1);
    half.ShiftLeft(k - 1);
    half.MulPow10(s);
    value.Add(correction);
    value.Add(half);
    value.ShiftRight(k);
    value.DivPow10(s);
    return value;
}

// Counts digits of the truncated value, before any rounding: 999.9 has 3, and a value below 1 has
// 0.
int IntegerDigitCount(Binary b) {
    BigNat whole(b.mantissa);
    if (b.exponent >= 0)
        whole.ShiftLeft(b.exponent);
    else
        whole.ShiftRight(-b.exponent);
    return whole.IsZero() ? 0 : static_cast<int>(whole.ToDecimal().size());
}

/// The fixed text's digits: P digits from the first integer digit (or the first decimal place
/// below 1), no further than `decimals` places, the last one rounded half up after the
/// correction; places beyond them written as 0.
struct FixedDigits {
    std::string integerPart;
    std::string fraction;
};

FixedDigits FixedDigitsOf(Binary b, int precision, int correctionBits, int decimals) {
    const int intDigits = IntegerDigitCount(b);
    // Negative when the integer part alone has more than P digits. With P = 15, a 17-digit integer
    // gives dec = -2: it is rounded to hundreds and two zeros are appended below.
    const int dec = std::min(decimals, intDigits >= 1 ? precision - intDigits : precision);
    std::string digits = RoundedDigits(b, dec, correctionBits, dec).ToDecimal();
    FixedDigits out;
    if (dec >= 0) {
        // Pads so that at least one digit stands before the point: 0.05 with dec 2 yields "5",
        // padded to "005" and split into "0" and "05". Splitting from the right also copes with a
        // carry that adds an integer digit, as when 9.99 becomes 10.0.
        if (digits.size() <= static_cast<size_t>(dec))
            digits.insert(0, static_cast<size_t>(dec) + 1 - digits.size(), '0');
        out.integerPart = digits.substr(0, digits.size() - static_cast<size_t>(dec));
        out.fraction = digits.substr(digits.size() - static_cast<size_t>(dec));
        out.fraction.append(static_cast<size_t>(decimals - dec), '0');
    } else {
        out.integerPart =
            digits == "0" ? digits : digits + std::string(static_cast<size_t>(-dec), '0');
        out.fraction.assign(static_cast<size_t>(decimals), '0');
    }
    return out;
}

/// P significant digits and the decimal exponent of the first one.
std::pair<std::string, int> ExponentDigitsOf(Binary b, int precision, int correctionBits) {
    // A first guess of the decimal exponent, put right below.
    const double log10 = std::log10(static_cast<double>(b.mantissa)) + b.exponent * std::log10(2.0);
    // The mantissa must not be 0, since its logarithm has no finite value to convert; callers send
    // zero to the fixed form.
    int e = static_cast<int>(std::floor(log10));
    std::string digits;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The digit count shows whether the guess was right: one too many means e is too low, one
        // too few that it is too high. This also catches a carry, where 9.99... rounds up to 10.
        // The correction is scaled by precision - 1, so it is relative to the leading digit rather
        // than to the value's size.
        digits = RoundedDigits(b, precision - 1 - e, correctionBits, precision - 1).ToDecimal();
        if (digits.size() > static_cast<size_t>(precision))
            ++e;
        else if (digits.size() < static_cast<size_t>(precision))
            --e;
        else
            break;
    }
    return {digits, e};
}

std::string ReplacePoint(std::string text, const std::string& separator) {
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

std::string ExponentForm(bool negative, Binary b, int precision, int correctionBits,
                         const std::string& separator) {
    const auto [digits, e] = ExponentDigitsOf(b, precision, correctionBits);
    std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
    // Stops at the point at the latest, so the first digit survives: 0.000001 goes from
    // "1.00000000000000" to "1." to "1", giving "1E-6".
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    return (negative ? "-" : "") + ReplacePoint(mantissa, separator) + "E" + std::to_string(e);
}

std::string NonFinite(bool nan, bool negative) {
    if (nan)
        return "NAN";
    return negative ? "-INF" : "INF";
}

constexpr size_t kMaxFixedIntegerDigits = 36;

/// The fixed text with "." as its point, for a finite value: P digits, the correction of
/// 2^-correctionBits.
std::string FixedWithPoint(bool negative, Binary b, int precision, int correctionBits,
                           int decimals) {
    const FixedDigits d = FixedDigitsOf(b, precision, correctionBits, decimals);
    // Past this length the requested number of decimals no longer applies.
    if (d.integerPart.size() > kMaxFixedIntegerDigits)
        return ExponentForm(negative, b, precision, correctionBits, ".");
    std::string text = negative ? "-" : "";
    text += d.integerPart;
    if (decimals > 0)
        text += "." + d.fraction;
    return text;
}

/// Doubles: 15 digits, the 2^-52 correction.
std::string FixedWithPoint(double x, int decimals) {
    if (!std::isfinite(x))
        return NonFinite(std::isnan(x), x < 0);
    // The sign comes from the value, not from the rounded digits: -0.001 with two decimals is
    // "-0.00", while negative zero gets no minus.
    return FixedWithPoint(x < 0, Decompose(x), 15, 52, decimals);
}

/// Extended values: 17 digits, the 2^-63 correction.
std::string FixedWithPoint(const Extended& x, int decimals) {
    if (!x.IsFinite())
        return NonFinite(x.GetKind() == Extended::Kind::NaN, x.IsNegative());
    return FixedWithPoint(x.IsNegative() && x.GetKind() != Extended::Kind::Zero, Decompose(x), 17,
                          63, decimals);
}

}  // namespace

void SetTextSettings(const TextSettings& settings) {
    g_settings = settings;
}
std::string IntText(int64_t value) {
    return std::to_string(value);
}

// A space goes before a digit when the digits left, itself included, are a multiple of three:
// 10400600 breaks at i = 2 and i = 5.
std::string GroupedCount(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += kGroupSpace;
        text += digits[i];
    }
    return text;
}

// The teens are exceptions to the last-digit rule: 21 takes `one` and 22 takes `few`, but 11 to 14
// take `many`, as does 0.
std::string CountWord(uint64_t count, const char* one, const char* few, const char* many) {
    const uint64_t last = count % 10;
    const uint64_t lastTwo = count % 100;
    if (last == 1 && lastTwo != 11)
        return one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

// Groups just the leading run of digits and copies the rest from the first other character on, so
// any separator works and "INF" passes unchanged.
std::string WithDigitGroups(const std::string& number) {
    const size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
    size_t end = start;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    std::string text = number.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        if (i > start && (end - i) % 3 == 0)
            text += kGroupSpace;
        text += number[i];
    }
    return text + number.substr(end);
}

std::string GeneralText(double x) {
    constexpr int kPrecision = 15;
    constexpr int kCorrectionBits = 52;
    if (!std::isfinite(x))
        return NonFinite(std::isnan(x), x < 0);
    const bool negative = x < 0;
    const Binary b = Decompose(x);
    // Zero is kept out of this branch because ExponentForm needs a nonzero mantissa.
    if (x != 0 && std::fabs(x) < 0.00001)
        return ExponentForm(negative, b, kPrecision, kCorrectionBits, g_settings.decimalSeparator);
    const FixedDigits d = FixedDigitsOf(b, kPrecision, kCorrectionBits, 15);
    std::string text = (negative ? "-" : "") + d.integerPart;
    // The minus sign counts towards the length, so a negative value switches to exponent form at
    // 15 integer digits and a positive one at 16.
    if (text.size() > 15)
        return ExponentForm(negative, b, kPrecision, kCorrectionBits, g_settings.decimalSeparator);
    text += "." + d.fraction;
    // Room for 15 digits and the point, plus a minus. Below 1 the leading "0" takes one of those
    // places: 0.123456789012345 is cut to 0.12345678901234.
    const size_t limit = negative ? 17 : 16;
    if (text.size() > limit)
        text.resize(limit);  // cut, not rounded
    // The point is still in the text here, so the loop cannot eat zeros of the integer part:
    // "100.000" ends as "100".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return ReplacePoint(text, g_settings.decimalSeparator);
}

const std::string& DecimalSeparator() {
    return g_settings.decimalSeparator;
}

std::string FixedText(double x, int decimals) {
    return ReplacePoint(FixedWithPoint(x, decimals), g_settings.decimalSeparator);
}

std::string FixedText(const Extended& x, int decimals) {
    return ReplacePoint(FixedWithPoint(x, decimals), g_settings.decimalSeparator);
}

std::string PlainFixed(double x, int decimals) {
    return FixedWithPoint(x, decimals);
}

// Whole days and the sign are dropped, so 2.5 days reads as 12 hours; a non-finite span reads as
// zero. Rounding to milliseconds first keeps a whole second that is stored slightly short from
// being truncated to the one before.
std::string ClockText(double days) {
    if (!std::isfinite(days))
        days = 0;
    const double fraction = days - std::trunc(days);
    // nearbyint rounds ties to even in the default rounding mode.
    const auto ms = static_cast<int64_t>(std::nearbyint(std::fabs(fraction) * 86400000.0));
    const int64_t hours = ms / 3600000;
    const int64_t minutes = (ms % 3600000) / 60000;
    const int64_t seconds = (ms % 60000) / 1000;
    auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const std::string& sep = g_settings.timeSeparator;
    return (g_settings.leadingZeroHours ? two(hours) : std::to_string(hours)) + sep + two(minutes) +
           sep + two(seconds);
}

std::string ScaledText(int64_t scaled, int64_t scale, int decimals) {
    // The exact value has log10(scale) decimals. When the places dropped are not exactly a half,
    // the extended quotient (off by far less than half a unit of the last place kept) rounds to
    // the same digits as the exact value; only exact halves need the full digit rule.
    int scaleDigits = 0;
    // Counts the zeros of `scale`, which must be a power of ten for the digit arithmetic below to
    // hold.
    for (int64_t s = scale; s > 1; s /= 10)
        ++scaleDigits;
    const int dropped = scaleDigits - decimals;
    // Negating as unsigned is defined even for INT64_MIN, whose magnitude does not fit int64_t.
    const uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    // The integer path needs places to drop or keep, not to add, and a `unit` that fits 64 bits. A
    // count below 2^53 has at most 16 digits, within the 17 that the full rule keeps.
    if (dropped < 0 || dropped > 18 || magnitude >= (uint64_t{1} << 53))
        return FixedText(Extended::Quotient(scaled, scale), decimals);
    uint64_t unit = 1;
    for (int i = 0; i < dropped; ++i)
        unit *= 10;
    // With scale 1000 and two decimals, 1005 leaves 5 of 10, an exact half, and takes the full
    // rule. Without the dropped > 0 test, unit = 1 would match every count and the short path
    // would go unused.
    if (dropped > 0 && magnitude % unit == unit / 2)
        return FixedText(Extended::Quotient(scaled, scale), decimals);
    // 1234567 at scale 1000 with two decimals becomes (1234567 + 5) / 10 = 123457, split by places
    // = 100 into "1234" and "57".
    const uint64_t rounded = dropped > 0 ? (magnitude + unit / 2) / unit : magnitude;
    uint64_t places = 1;
    for (int i = 0; i < decimals; ++i)
        places *= 10;
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(rounded / places);
    if (decimals > 0) {
        // The remainder loses its leading zeros as a number, so they are put back: 105 with places
        // = 100 gives "1" and "05".
        const std::string fraction = std::to_string(rounded % places);
        text += g_settings.decimalSeparator;
        text.append(static_cast<size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}
