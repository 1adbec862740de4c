#pragma once

#include <cstdint>
#include <string>

#include "base/extended.h"

/// The user's regional settings that the text forms follow; read once at start-up.
struct TextSettings {
    std::string decimalSeparator = ".";  // one character (UTF-8)
    std::string timeSeparator = ":";     // one character (UTF-8)
    bool leadingZeroHours = false;
};

void SetTextSettings(const TextSettings& settings);

/// Counts and item numbers: plain decimal digits with a leading "-" when negative.
std::string IntText(int64_t value);
/// The no-break space between digit groups: a count never wraps inside itself.
inline constexpr const char* kGroupSpace = "\xC2\xA0";  // U+00A0 in UTF-8
/// Large counts for people: digits in groups of three with no-break spaces, "10 400 600".
std::string GroupedCount(uint64_t value);
/// A number's whole part in groups of three ("-1 250,500"), for lists of our own design.
std::string WithDigitGroups(const std::string& number);
/// The Russian noun that agrees with the count: CountWord(n, "масса", "массы", "масс").
std::string CountWord(uint64_t count, const char* one, const char* few, const char* many);
/// The decimal separator of the regional settings.
const std::string& DecimalSeparator();
/// Masses in the item listing: the shortest plain form to 15 significant digits.
std::string GeneralText(double x);
/// Report figures: exactly `decimals` decimals with the locale's separator.
std::string FixedText(double x, int decimals);
/// The same for a value of the 64-bit-significand format: 17 digits.
std::string FixedText(const Extended& x, int decimals);
/// Masses written into weights files: exactly `decimals` decimals, always with ".".
std::string PlainFixed(double x, int decimals);
/// A span of time given in days, as hours, minutes and truncated seconds.
std::string ClockText(double days);

/// FixedText of an integer count of scaled units divided by `scale` in extended precision.
/// Same text as FixedText(Extended::Quotient(scaled, scale), decimals), without big-number work in
/// the common case: the report writer calls it millions of times.
std::string ScaledText(int64_t scaled, int64_t scale, int decimals);
