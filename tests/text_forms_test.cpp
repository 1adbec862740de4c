/*
 * Pins down the exact text that numbers and clock times take under different separators and hour
 * styles. The fixture installs comma-decimal settings before each test and puts the defaults back
 * afterwards, because the formatting functions read shared settings instead of taking them as
 * arguments. Most cases compare against literal strings, while the last test checks a quicker
 * routine against the general one over many values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/text_forms.h"

namespace {

TextSettings Russian() {
    TextSettings s;
    s.decimalSeparator = ",";
    s.timeSeparator = ":";
    s.leadingZeroHours = false;
    return s;
}

// The separators are left at their defaults, which the tests expect to be a point and a colon.
TextSettings PointWithLeadingZero() {
    TextSettings s;
    s.leadingZeroHours = true;
    return s;
}

// A test may switch settings midway without restoring them, as TearDown also runs after a failed
// assertion.
class TextFormsTest : public ::testing::Test {
  protected:
    void SetUp() override { SetTextSettings(Russian()); }
    void TearDown() override { SetTextSettings(TextSettings()); }
};

// Clock values are fractions of a day, so a count of seconds is multiplied by this.
constexpr double kSecond = 1.0 / 86400.0;

TEST_F(TextFormsTest, ExamplesWithRussianSettings) {
    EXPECT_EQ(IntText(30), "30");
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(IntText(-2147483648LL), "-2147483648");

    // The table brackets both switches to exponent form: 999999999999999 and 0,00001 are still
    // written out, while 1E15 and 1E-6 are not.
    struct {
        double x;
        const char* text;
    } const general[] = {
        {12.5, "12,5"},
        {7, "7"},
        {0.001, "0,001"},
        {0.000001, "1E-6"},
        {1234567890123456789.0, "1,23456789012346E18"},
        {0, "0"},
        {12.34, "12,34"},
        {900, "900"},
        {0.125, "0,125"},
        {-3, "-3"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {-1e14, "-1E14"},
        {-99999999999999.0, "-99999999999999"},
        {0.00001, "0,00001"},
        {1.0 / 3.0, "0,33333333333333"},  // 15 decimals, the 15th then dropped, not rounded
        {2.0 / 3.0, "0,66666666666666"},
        {123456.789, "123456,789"},
    };
    for (const auto& c : general)
        EXPECT_EQ(GeneralText(c.x), c.text) << c.x;

    EXPECT_EQ(FixedText(Extended::FromUint(3), 3), "3,000");
    EXPECT_EQ(FixedText(Extended::Quotient(18125, 10000), 4), "1,8125");
    // The value rounds to zero at three decimals but keeps its minus sign.
    EXPECT_EQ(FixedText(Extended::Quotient(-1, 10000), 3), "-0,000");
    EXPECT_EQ(FixedText(3.0, 3), "3,000");
    EXPECT_EQ(FixedText(123.4567, 3), "123,457");
    // PlainFixed keeps the point even though the comma settings are active.
    EXPECT_EQ(PlainFixed(0.005, 3), "0.005");
    EXPECT_EQ(PlainFixed(900, 3), "900.000");
    EXPECT_EQ(PlainFixed(12.34, 3), "12.340");

    EXPECT_EQ(ClockText(2.5 * kSecond), "0:00:02");
    // 3725.4 seconds are 1 hour, 2 minutes and 5.4 seconds; the hour has no leading zero, but
    // minutes and seconds take two digits.
    EXPECT_EQ(ClockText(3725.4 * kSecond), "1:02:05");
    EXPECT_EQ(ClockText(59.9 * kSecond), "0:00:59");     // seconds truncated
    EXPECT_EQ(ClockText(1.0 + 5 * kSecond), "0:00:05");  // whole days dropped
    EXPECT_EQ(ClockText(0), "0:00:00");
}

TEST_F(TextFormsTest, OtherSettingsChangeSeparatorsAndHoursButNotPlainFixed) {
    SetTextSettings(PointWithLeadingZero());
    EXPECT_EQ(GeneralText(12.5), "12.5");
    EXPECT_EQ(FixedText(Extended::FromUint(3), 3), "3.000");
    EXPECT_EQ(ClockText(2.5 * kSecond), "00:00:02");
    EXPECT_EQ(PlainFixed(0.005, 3), "0.005");

    // Separators are strings, so one longer than a byte must come through whole.
    TextSettings other;
    other.decimalSeparator = "٫";  // one character, two bytes
    other.timeSeparator = ".";
    SetTextSettings(other);
    EXPECT_EQ(FixedText(1.5, 1), "1٫5");
    EXPECT_EQ(ClockText(3725.4 * kSecond), "1.02.05");
    EXPECT_EQ(PlainFixed(1.5, 1), "1.5");
}

TEST_F(TextFormsTest, HalvesGoUpByTheFloatingPointValueAndTheCorrection) {
    // 0.285 is stored as 0.28499999999999998: the correction lifts it over the half.
    EXPECT_EQ(FixedText(0.285, 2), "0,29");
    EXPECT_EQ(FixedText(1.0005, 3), "1,001");
    EXPECT_EQ(FixedText(2.5, 0), "3");
    // Halves move away from zero, so the negative case mirrors the positive one.
    EXPECT_EQ(FixedText(-2.5, 0), "-3");
    EXPECT_EQ(FixedText(Extended::Quotient(5, 10000), 3), "0,001");
    // Digits beyond P are written as 0: 17 for an extended value, 15 for a double.
    EXPECT_EQ(FixedText(Extended::FromInt(123456789012345678), 1), "123456789012345680,0");
    // The value has 16 digits: the last, 6, rounds the fifteenth up from 5 to 6 and is then
    // written as 0.
    EXPECT_EQ(FixedText(1234567890123456.0, 1), "1234567890123460,0");
    EXPECT_EQ(FixedText(0.123456789012345678, 17), "0,12345678901234600");
}

// Quotients in the 64-bit-significand format: 17 digits, the 2^-63 correction, ties at the
// 17th digit. The texts are those the hardware format gave before the arithmetic was done in
// integers, and must stay so on every platform.
TEST_F(TextFormsTest, ExtendedQuotientsKeepTheirDigitsOnEveryPlatform) {
    // The last case is 999999999999999.999, where rounding carries through every nine and adds an
    // integer digit. 25/1000000 is a tie at five decimals and goes up to 0,00003.
    struct {
        int64_t numerator, denominator;
        int decimals;
        const char* text;
    } const cases[] = {
        {285, 1000, 2, "0,29"},
        {1, 3, 17, "0,33333333333333333"},
        {2, 3, 16, "0,6666666666666667"},
        {-15, 10, 0, "-2"},
        {12345678901234567, 100, 1, "123456789012345,7"},
        {5, 100000, 4, "0,0001"},
        {25, 1000000, 5, "0,00003"},
        {1, 7, 17, "0,14285714285714286"},
        {-2, 3, 3, "-0,667"},
        {999999999999999999, 1000, 2, "1000000000000000,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedText(Extended::Quotient(c.numerator, c.denominator), c.decimals), c.text)
            << c.numerator << "/" << c.denominator;
}

TEST_F(TextFormsTest, NonFiniteValuesGiveAWordNotACrash) {
    EXPECT_EQ(GeneralText(INFINITY), "INF");
    EXPECT_EQ(GeneralText(-INFINITY), "-INF");
    EXPECT_EQ(GeneralText(NAN), "NAN");
    // A clock has no word for an undefined time, so it shows zero.
    EXPECT_EQ(ClockText(NAN), "0:00:00");
}

TEST_F(TextFormsTest, ExtremeMagnitudesKeepTheirForm) {
    EXPECT_EQ(GeneralText(1.7976931348623157e308), "1,79769313486232E308");
    EXPECT_EQ(GeneralText(4.9406564584124654e-324), "4,94065645841247E-324");
    // Rounding to 15 digits carries through all the nines, so the exponent rises from 20 to 21.
    EXPECT_EQ(GeneralText(9.999999999999999e20), "1E21");
    EXPECT_EQ(FixedText(Extended::FromDouble(1e40), 2),
              "1E40");  // beyond 36 integer digits: exponent form
}

// The report writer's shortcut must give the same text as the full digit rule, halves included.
TEST_F(TextFormsTest, ScaledTextMatchesFixedTextOfTheExtendedQuotient) {
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> any(-4294967296LL, 4294967296LL);
    for (int i = 0; i < 20000; ++i) {
        // The first 200 passes cover -100 to 99 without gaps, so small values, zero and both signs
        // are sure to be tested; the rest are drawn from a range wider than 32 bits.
        const int64_t scaled = i < 200 ? i - 100 : any(random);
        // With a divisor of 10000, four decimals are exact, while three must round: 5 stands for
        // 0.0005, a tie that gives 0,001.
        for (int decimals : {3, 4}) {
            ASSERT_EQ(ScaledText(scaled, 10000, decimals),
                      FixedText(Extended::Quotient(scaled, 10000), decimals))
                << scaled << " " << decimals;
        }
    }
}

}  // namespace
