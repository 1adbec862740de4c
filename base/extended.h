#pragma once

#include <cstdint>

/// A number of the binary format with a 64-bit significand and a 15-bit exponent (the x87
/// "extended" format), computed with integers only. The weights reader, the scaling of masses
/// and the report figures are defined by that format's arithmetic; every operation here rounds
/// to nearest, ties to even, over the same exponent range (gradual underflow, overflow to
/// infinity), so the results are the same bits on every 64-bit platform.
class Extended {
  public:
    enum class Kind : uint8_t { Zero, Finite, Infinite, NaN };

    Extended() = default;
    static Extended FromUint(uint64_t value);
    static Extended FromInt(int64_t value);
    /// Exact: every double is an extended value.
    static Extended FromDouble(double value);
    /// numerator / denominator, rounded once.
    static Extended Quotient(int64_t numerator, int64_t denominator);

    Extended operator*(const Extended& other) const;
    Extended operator/(const Extended& other) const;
    /// For operands of the same sign (the only sums the reader forms).
    Extended operator+(const Extended& other) const;
    Extended operator-() const;

    /// Rounded to the nearest double, ties to even, with the double's own range.
    double ToDouble() const;
    /// Rounded to the nearest integer, ties to even; false when not finite or beyond 2^62.
    bool ToInteger(int64_t* value) const;

    Kind GetKind() const { return m_kind; }
    bool IsFinite() const { return m_kind == Kind::Zero || m_kind == Kind::Finite; }
    bool IsNegative() const { return m_negative; }
    /// |value| = Significand() * 2^Exponent() for finite values (0 for zero).
    uint64_t Significand() const { return m_significand; }
    int Exponent() const { return m_exponent; }

  private:
    Extended(Kind kind, bool negative, uint64_t significand = 0, int exponent = 0)
        : m_kind(kind), m_negative(negative), m_significand(significand), m_exponent(exponent) {}

    Kind m_kind = Kind::Zero;
    bool m_negative = false;
    uint64_t m_significand = 0;
    int m_exponent = 0;
};
