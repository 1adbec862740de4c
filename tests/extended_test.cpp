#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "base/extended.h"

namespace {

// Where the compiler's long double is the 64-bit-significand format (x86), the integer
// arithmetic must give its very bits for every operation the program uses.
#if LDBL_MANT_DIG == 64

/// The value of an Extended as a native long double (exact: same format).
long double Native(const Extended& e) {
    switch (e.GetKind()) {
        case Extended::Kind::Zero:
            return e.IsNegative() ? -0.0L : 0.0L;
        case Extended::Kind::Infinite:
            return e.IsNegative() ? -HUGE_VALL : HUGE_VALL;
        case Extended::Kind::NaN:
            return NAN;
        case Extended::Kind::Finite:
            break;
    }
    const long double v = std::ldexp(static_cast<long double>(e.Significand()), e.Exponent());
    return e.IsNegative() ? -v : v;
}

void ExpectSame(const Extended& e, long double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_EQ(e.GetKind(), Extended::Kind::NaN) << what;
        return;
    }
    const long double got = Native(e);
    EXPECT_TRUE(got == expected && std::signbit(got) == std::signbit(expected))
        << what << ": " << static_cast<double>(got) << " vs " << static_cast<double>(expected);
}

Extended Random(std::mt19937_64& random, int exponentSpread) {
    const uint64_t significand = random() | (uint64_t{1} << 63);
    const int exponent = static_cast<int>(random() % (2 * exponentSpread + 1)) - exponentSpread;
    // the significand times a power of two, by squaring (exact within the range)
    Extended power = Extended::FromUint(1);
    Extended factor = exponent < 0 ? Extended::Quotient(1, 2) : Extended::FromUint(2);
    for (int k = exponent < 0 ? -exponent : exponent; k > 0; k >>= 1) {
        if ((k & 1) != 0)
            power = power * factor;
        factor = factor * factor;
    }
    return Extended::FromUint(significand) * power;
}

TEST(ExtendedArithmetic, MatchesTheHardwareFormatBitForBit) {
    std::mt19937_64 random(64);
    for (int round = 0; round < 20000; ++round) {
        const int spread = round % 4 == 0 ? 16400 : 200;  // sometimes near the range's ends
        const Extended a = Random(random, round % 7 == 0 ? spread : 70);
        const Extended b = Random(random, round % 11 == 0 ? spread : 70);
        const long double x = Native(a), y = Native(b);
        ExpectSame(a * b, x * y, "product");
        ExpectSame(a / b, x / y, "quotient");
        ExpectSame(a + b, x + y, "sum");
        const double d = a.ToDouble();
        const double native = static_cast<double>(x);
        EXPECT_TRUE(d == native || (std::isnan(d) && std::isnan(native))) << "to double";
        const int64_t whole = static_cast<int64_t>(random() >> 1) - (int64_t{1} << 62);
        const int64_t divisor = static_cast<int64_t>(random() % 100000) + 1;
        ExpectSame(Extended::Quotient(whole, divisor),
                   static_cast<long double>(whole) / static_cast<long double>(divisor),
                   "quotient of integers");
        int64_t rounded = 0;
        const Extended scaled = Extended::Quotient(whole % 100000000, divisor);
        ASSERT_TRUE(scaled.ToInteger(&rounded));
        EXPECT_EQ(rounded, static_cast<int64_t>(std::nearbyint(Native(scaled))));
    }
}

#endif

// The same results pinned, for every platform.
TEST(ExtendedArithmetic, PinnedResults) {
    // 1/3 in 64 bits: 0xAAAAAAAAAAAAAAAB * 2^-65 (rounded up).
    const Extended third = Extended::Quotient(1, 3);
    EXPECT_EQ(third.Significand(), 0xAAAAAAAAAAAAAAABu);
    EXPECT_EQ(third.Exponent(), -65);
    // 0.0005 as extended rounds to a double different from the double literal 0.0005.
    EXPECT_EQ(Extended::Quotient(5, 10000).ToDouble(), 0.0005);
    // 2^64 + 1 is not an extended value: it rounds to 2^64 (tie to even).
    const Extended big = Extended::FromUint(UINT64_MAX) + Extended::FromUint(2);
    EXPECT_EQ(big.Significand(), uint64_t{1} << 63);
    EXPECT_EQ(big.Exponent(), 1);
    // Overflow to infinity, gradual underflow, and the double's own subnormals.
    Extended huge = Extended::FromUint(10);
    for (int i = 0; i < 14; ++i)
        huge = huge * huge;  // 10^16384
    EXPECT_EQ(huge.GetKind(), Extended::Kind::Infinite);
    Extended tiny = Extended::FromUint(1);
    const Extended half = Extended::Quotient(1, 2);
    for (int i = 0; i < 1074; ++i)
        tiny = tiny * half;
    EXPECT_EQ(tiny.ToDouble(), 4.9406564584124654e-324);
    EXPECT_EQ((tiny * half).ToDouble(), 0.0);  // a tie at half the least subnormal: to even
    int64_t whole = 0;
    ASSERT_TRUE(Extended::Quotient(5, 2).ToInteger(&whole));
    EXPECT_EQ(whole, 2);
    ASSERT_TRUE(Extended::Quotient(-7, 2).ToInteger(&whole));
    EXPECT_EQ(whole, -4);
    EXPECT_EQ((Extended::FromUint(0) / Extended::FromUint(0)).GetKind(), Extended::Kind::NaN);
}

}  // namespace
