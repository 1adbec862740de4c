#include "search/shared/near_steps.h"

#include <algorithm>
#include <cmath>

// Every product below stays within 64 bits: masses and their distances within 2^32, sums of up
// to 100 of them within 2^39, scaled by 2^16.
namespace {

constexpr int64_t kScale = int64_t{1} << NearSteps::kScaleBits;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a / b - (a % b < 0 ? 1 : 0);
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    return -FloorDiv(-a, b);
}

}  // namespace

std::optional<NearSteps> NearSteps::Of(std::vector<int64_t> masses) {
    if (masses.size() < 3)
        return std::nullopt;
    std::sort(masses.begin(), masses.end());
    const int64_t base = masses.front();
    // The step: the least distance between neighbours, refined over every position it gives
    // (least squares through the least mass).
    int64_t least = 0;
    for (size_t i = 1; i < masses.size(); ++i) {
        const int64_t gap = masses[i] - masses[i - 1];
        if (gap > 0 && (least == 0 || gap < least))
            least = gap;
    }
    if (least < 2)
        return std::nullopt;  // every step of a unit or none: nothing to tell apart
    long double along = 0;
    long double squares = 0;
    for (const int64_t mass : masses) {
        const long double position = std::round(static_cast<long double>(mass - base) / least);
        along += position * static_cast<long double>(mass - base);
        squares += position * position;
    }
    if (squares == 0)
        return std::nullopt;
    NearSteps model;
    model.m_base = base;
    model.m_step = static_cast<int64_t>(std::llround(along / squares * kScale));
    if (model.m_step <= 0)
        return std::nullopt;
    // The error, exactly, of each mass from the nearest line of the scaled step.
    for (const int64_t mass : masses) {
        const int64_t offset = static_cast<int64_t>(mass - base) * kScale;
        const int64_t position = (offset + model.m_step / 2) / model.m_step;
        int64_t error = offset - position * model.m_step;
        error = error < 0 ? -error : error;
        model.m_error = std::max(model.m_error, static_cast<int64_t>(error));
    }
    // Worth asking only where even all of the masses together stay clear of half a step.
    if (static_cast<int64_t>(model.m_error) * static_cast<int64_t>(masses.size()) * 2 >=
        model.m_step)
        return std::nullopt;
    return model;
}

bool NearSteps::CanMake(int64_t k, int64_t x) const {
    if (k <= 0)
        return true;
    const int64_t rest = (static_cast<int64_t>(x) - static_cast<int64_t>(k) * m_base) * kScale;
    const int64_t reach = static_cast<int64_t>(k) * m_error;
    // the distance to the nearest line below and above
    int64_t below = rest % m_step;
    if (below < 0)
        below += m_step;
    return below <= reach || m_step - below <= reach;
}

NearSteps NearSteps::Exact(int64_t base, int64_t step) {
    NearSteps model;
    model.m_base = base;
    model.m_step = step * kScale;
    return model;
}

bool NearSteps::Lines(int64_t k, int64_t low, int64_t high, int64_t* first, int64_t* last) const {
    const int64_t origin = k * m_base * kScale;  // the line of no steps
    const int64_t reach = k * m_error;
    // the first line whose reach ends at low or above, the last whose reach starts at high or
    // below
    *first = CeilDiv(low * kScale - origin - reach, m_step);
    *last = FloorDiv(high * kScale - origin + reach, m_step);
    return *first <= *last;
}

bool NearSteps::LineWithin(int64_t k, int64_t p, int64_t low, int64_t high) const {
    const int64_t line = k * m_base * kScale + p * m_step;
    const int64_t reach = k * m_error;
    return line - reach >= low * kScale && line + reach <= high * kScale;
}

bool NearSteps::Within(int64_t k, int64_t* low, int64_t* high) const {
    if (k <= 0) {
        if (*low > 0 || *high < 0)
            return false;
        *low = *high = 0;
        return true;
    }
    int64_t first = 0;
    int64_t last = 0;
    if (!Lines(k, *low, *high, &first, &last))
        return false;
    // the sums those lines reach
    const int64_t origin = k * m_base * kScale;
    const int64_t reach = k * m_error;
    *low = std::max(*low, CeilDiv(origin + first * m_step - reach, kScale));
    *high = std::min(*high, FloorDiv(origin + last * m_step + reach, kScale));
    return *low <= *high;
}

int64_t NearSteps::Position(int64_t mass) const {
    return ((mass - m_base) * kScale + m_step / 2) / m_step;
}
