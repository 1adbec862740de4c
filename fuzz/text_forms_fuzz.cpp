// Arbitrary doubles and extended values through the number texts: no crash, and a plain fixed
// text read back by the weights-file reader lands within half a unit of its last digit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text_forms.h"
#include "data/weights_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double) + 2)
        return 0;
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    const int decimals = data[sizeof x] % 20;
    int64_t numerator = 0, denominator = 1;
    if (size >= sizeof x + 1 + 16) {
        std::memcpy(&numerator, data + sizeof x + 1, 8);
        std::memcpy(&denominator, data + sizeof x + 9, 8);
    }
    const Extended extended = Extended::Quotient(numerator, denominator);

    const std::string general = GeneralText(x);
    const std::string fixed = FixedText(x, decimals);
    const std::string plain = PlainFixed(x, decimals);
    FixedText(extended, decimals);
    ClockText(x);
    if (std::fabs(x) < 9e18)
        ScaledText(static_cast<int64_t>(x), 10000, decimals % 5);
    if (general.empty() || fixed.empty() || plain.empty())
        std::abort();
    if (std::isfinite(x) && std::fabs(x) < 1e15 && decimals <= 6) {
        double back = 0;
        if (!ParseMass(plain, &back))
            std::abort();
        // Half a unit of the last place written, or of the 15th significant digit: the digits
        // beyond it are written as 0.
        if (std::fabs(back - x) >
            0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(x) * 5e-14)
            std::abort();
    }
    return 0;
}
