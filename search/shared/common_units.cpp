/*
 * Scans the masses once for sign and common factor, then divides each by it.
 */
#include "search/shared/common_units.h"

#include <numeric>

CommonUnits InCommonUnits(const int32_t* weights, int n) {
    CommonUnits common;
    for (int i = 1; i <= n; ++i) {
        common.negative = common.negative || weights[i] < 0;
        // gcd(0, x) is |x|, so masses -6 then 4 give 6, then 2.
        common.factor = std::gcd(common.factor, int64_t{weights[i]});
    }
    common.units.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0);
    // With no nonzero mass the factor stays 0 and cannot divide.
    if (common.factor != 0)
        for (int i = 1; i <= n; ++i)
            common.units[static_cast<size_t>(i)] = weights[i] / common.factor;
    return common;
}
