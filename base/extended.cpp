/*
 * Computes with 64-bit significands in integer arithmetic, so that rounding does not depend on the
 * machine's floating-point unit. Multiplication, division and addition first settle the NaN,
 * infinite and zero cases, then form a 128-bit magnitude, with a sticky flag for what did not fit,
 * and hand it to Round, which decides the last bit, underflow and overflow. The sign stays outside
 * that path and is attached to what Round returns. A finite result has the top bit of its
 * significand set unless its exponent is already the least one; addition and the conversion to an
 * integer rely on that.
 */
#include "base/extended.h"

#include <cmath>
#include <limits>

#ifndef __SIZEOF_INT128__
#error "the exact arithmetic needs a 128-bit integer type (GCC or Clang on a 64-bit target)"
#endif

namespace {

__extension__ typedef unsigned __int128 U128;  // GCC and Clang on 64-bit targets

/// A binary format: significand bits, the least exponent of its last significand bit
/// (subnormals), the greatest exponent of its first bit.
struct Format {
    int precision;
    int minExponent;
    int maxLeadingExponent;
};
// The offsets 63 and 52 lead from the exponent of a least normal number's first bit to that of its
// last bit: -16445 here and -1074 for the double.
constexpr Format kExtended{64, -16382 - 63, 16383};
constexpr Format kDouble{53, -1022 - 52, 1023};

int BitLength(U128 v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

// A result without its sign; both numbers are 0 when the kind is Zero or Infinite.
struct Rounded {
    Extended::Kind kind;
    uint64_t significand;
    int exponent;
};

/// (magnitude + a little more when `sticky`) * 2^exponent rounded to the format: nearest, ties
/// to even; below the least exponent gradually, above the range to infinity. A sticky
/// magnitude must carry at least two bits below the format's precision.
Rounded Round(U128 magnitude, int exponent, bool sticky, const Format& f) {
    if (magnitude == 0)
        return {Extended::Kind::Zero, 0, 0};
    const int length = BitLength(magnitude);
    // Positive when bits must go: a 66-bit magnitude bound for 64 bits gives 2. A short magnitude
    // gives a negative shift, which fills the significand up to its top bit.
    int shift = length - f.precision;
    // Near the bottom of the range more bits are dropped than the precision asks for, so the
    // exponent never falls below the least one and the significand comes out shorter.
    if (exponent + shift < f.minExponent)
        shift = f.minExponent - exponent;
    if (shift > 0) {
        U128 kept = 0;
        bool up = false;
        if (shift >= 128) {
            kept = 0;
            up = false;  // far below half of the least subnormal
        } else {
            kept = magnitude >> shift;
            const U128 rest = magnitude & ((U128{1} << shift) - 1);
            const U128 half = U128{1} << (shift - 1);
            // With sticky set the true remainder is slightly more than rest, so rest == half is
            // already above the tie. A real tie goes to the even neighbour.
            up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
        }
        magnitude = kept + (up ? 1 : 0);
        exponent += shift;
        // Rounding up 64 one-bits gives 2^64, which is one bit too long; halving it loses nothing,
        // as its low bits are 0.
        if (BitLength(magnitude) > f.precision) {
            magnitude >>= 1;
            ++exponent;
        }
    } else if (shift < 0) {
        magnitude <<= -shift;
        exponent += shift;
    }
    if (magnitude == 0)
        return {Extended::Kind::Zero, 0, 0};
    // The sum is the exponent of the leading bit. It is tested after rounding, because the carry
    // above can push the largest values over the limit.
    if (exponent + BitLength(magnitude) - 1 > f.maxLeadingExponent)
        return {Extended::Kind::Infinite, 0, 0};
    return {Extended::Kind::Finite, static_cast<uint64_t>(magnitude), exponent};
}

}  // namespace

Extended Extended::FromUint(uint64_t value) {
    const Rounded r = Round(value, 0, false, kExtended);
    return {r.kind, false, r.significand, r.exponent};
}

Extended Extended::FromInt(int64_t value) {
    // Negating in unsigned arithmetic also holds for the least int64_t, whose magnitude 2^63 has
    // no signed form.
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    Extended e = FromUint(magnitude);
    e.m_negative = value < 0;
    return e;
}

Extended Extended::FromDouble(double value) {
    // Unlike a comparison with 0, signbit also sees the sign of -0.0.
    const bool negative = std::signbit(value);
    if (std::isnan(value))
        return {Kind::NaN, negative};
    if (std::isinf(value))
        return {Kind::Infinite, negative};
    if (value == 0)
        return {Kind::Zero, negative};
    int e = 0;
    const double m = std::frexp(std::fabs(value), &e);  // |value| = m * 2^e, m in [0.5, 1)
    // Scaling by 2^53 makes the fraction a whole number without loss: 1.0 arrives as 0.5 * 2^1,
    // becomes 2^52 with exponent -52, and Round moves it to 2^63 with exponent -63.
    const auto significand = static_cast<uint64_t>(std::ldexp(m, 53));
    const Rounded r = Round(significand, e - 53, false, kExtended);
    return {r.kind, negative, r.significand, r.exponent};
}

Extended Extended::Quotient(int64_t numerator, int64_t denominator) {
    // Both conversions are exact, since 64 bits hold the magnitude of any int64_t. A zero
    // denominator gives infinity, or NaN for 0 / 0.
    return FromInt(numerator) / FromInt(denominator);
}

Extended Extended::operator-() const {
    Extended e = *this;
    e.m_negative = !e.m_negative;
    return e;
}

Extended Extended::operator*(const Extended& o) const {
    const bool negative = m_negative != o.m_negative;
    if (m_kind == Kind::NaN || o.m_kind == Kind::NaN)
        return {Kind::NaN, negative};
    if (m_kind == Kind::Infinite || o.m_kind == Kind::Infinite) {
        if (m_kind == Kind::Zero || o.m_kind == Kind::Zero)
            return {Kind::NaN, negative};
        return {Kind::Infinite, negative};
    }
    if (m_kind == Kind::Zero || o.m_kind == Kind::Zero)
        return {Kind::Zero, negative};
    // Two 64-bit significands have an exact product in 128 bits, so there is no sticky part.
    const U128 product = U128{m_significand} * o.m_significand;
    const Rounded r = Round(product, m_exponent + o.m_exponent, false, kExtended);
    return {r.kind, negative, r.significand, r.exponent};
}

Extended Extended::operator/(const Extended& o) const {
    const bool negative = m_negative != o.m_negative;
    if (m_kind == Kind::NaN || o.m_kind == Kind::NaN)
        return {Kind::NaN, negative};
    if (m_kind == Kind::Infinite)
        return {o.m_kind == Kind::Infinite ? Kind::NaN : Kind::Infinite, negative};
    if (o.m_kind == Kind::Infinite)
        return {Kind::Zero, negative};
    if (o.m_kind == Kind::Zero)
        return {m_kind == Kind::Zero ? Kind::NaN : Kind::Infinite, negative};
    if (m_kind == Kind::Zero)
        return {Kind::Zero, negative};
    // Normalised significands (top bit set, subnormals shifted up) give a quotient of 64 or 65
    // bits; two more bits and the remainder decide the rounding.
    uint64_t a = m_significand, b = o.m_significand;
    int ea = m_exponent, eb = o.m_exponent;
    // Both loops end because a finite value's significand is never 0.
    while ((a >> 63) == 0) {
        a <<= 1;
        --ea;
    }
    while ((b >> 63) == 0) {
        b <<= 1;
        --eb;
    }
    const U128 numerator = U128{a} << 64;
    const U128 quotient = numerator / b;
    const U128 remainder = numerator % b;
    // For 1 / 3 the quotient is 64 bits of alternating 1 and 0, the two extra bits are 10, which
    // looks like a tie, and the remainder is not 0. The sticky flag therefore makes Round go up,
    // to a significand ending in 1011.
    const U128 extra = (remainder << 2) / b;
    const bool sticky = ((remainder << 2) % b) != 0;
    const U128 magnitude = (quotient << 2) | extra;
    const Rounded r = Round(magnitude, ea - eb - 64 - 2, sticky, kExtended);
    return {r.kind, negative, r.significand, r.exponent};
}

Extended Extended::operator+(const Extended& o) const {
    if (m_kind == Kind::NaN || o.m_kind == Kind::NaN)
        return {Kind::NaN, m_negative};
    if (m_kind == Kind::Infinite || o.m_kind == Kind::Infinite)
        return {Kind::Infinite, m_negative};
    if (o.m_kind == Kind::Zero)
        return *this;
    if (m_kind == Kind::Zero)
        return o;
    // The larger exponent's operand sits 62 bits up in 128; the other is aligned below it.
    const Extended& big = m_exponent >= o.m_exponent ? *this : o;
    const Extended& small = m_exponent >= o.m_exponent ? o : *this;
    const int exponent = big.m_exponent - 62;
    const int gap = big.m_exponent - small.m_exponent;
    // Each shifted operand is below 2^126, so the sum stays below 2^127 and cannot overflow.
    U128 magnitude = U128{big.m_significand} << 62;
    bool sticky = false;
    if (gap <= 62) {
        magnitude += U128{small.m_significand} << (62 - gap);
    } else if (gap - 62 < 64) {
        // From a gap of 63 on, the lower operand loses its last bits; whether one of them was 1
        // goes into sticky.
        const int drop = gap - 62;
        magnitude += small.m_significand >> drop;
        sticky = (small.m_significand & ((uint64_t{1} << drop) - 1)) != 0;
    } else {
        // The lower operand lies wholly beneath the magnitude's last bit. Zero was returned
        // earlier, so it counts as sticky.
        sticky = true;
    }
    const Rounded r = Round(magnitude, exponent, sticky, kExtended);
    return {r.kind, m_negative, r.significand, r.exponent};
}

double Extended::ToDouble() const {
    const double sign = m_negative ? -1.0 : 1.0;
    switch (m_kind) {
        case Kind::Zero:
            return sign * 0.0;
        case Kind::Infinite:
            return sign * std::numeric_limits<double>::infinity();
        case Kind::NaN:
            return std::numeric_limits<double>::quiet_NaN();
        case Kind::Finite:
            break;
    }
    // Two bits of headroom below the double's precision keep a sticky bit meaningful.
    const Rounded r = Round(U128{m_significand} << 2, m_exponent - 2, false, kDouble);
    if (r.kind == Kind::Zero)
        return sign * 0.0;
    if (r.kind == Kind::Infinite)
        return sign * std::numeric_limits<double>::infinity();
    // This scaling is exact: Round has already fitted both numbers to the double's range,
    // subnormals included, so nothing is rounded twice.
    return sign * std::ldexp(static_cast<double>(r.significand), r.exponent);
}

bool Extended::ToInteger(int64_t* value) const {
    if (m_kind == Kind::Zero) {
        *value = 0;
        return true;
    }
    // On this and the later failure *value is left untouched.
    if (m_kind != Kind::Finite || m_exponent > 0)
        return false;  // not a number, infinite, or at least 2^64
    const int shift = -m_exponent;
    uint64_t whole = 0;
    bool up = false;
    if (shift >= 64) {
        whole = 0;
        // At a shift of 64 the value is significand / 2^64, below 1: above one half it becomes 1,
        // while one half itself is a tie and goes to the even 0. Smaller values become 0.
        up = shift == 64 ? (m_significand > (uint64_t{1} << 63)) : false;
    } else if (shift == 0) {
        whole = m_significand;
    } else {
        whole = m_significand >> shift;
        const uint64_t rest = m_significand & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        // 1.5 has whole 1 and rest equal to half, so the odd 1 goes up to 2; 2.5 stays at 2.
        up = rest > half || (rest == half && (whole & 1) != 0);
    }
    whole += up ? 1 : 0;
    // Tested after rounding, with 2^62 itself allowed, so the cast and the negation below cannot
    // overflow.
    if (whole > (uint64_t{1} << 62))
        return false;
    *value = m_negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    return true;
}
