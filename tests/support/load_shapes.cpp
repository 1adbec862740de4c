/*
 * Generates reproducible test loads of a chosen structure. MakeLoad seeds one generator from its
 * arguments, Units draws the masses from it as 64-bit scaled units, and MakeLoad then copies them
 * to item numbers from 1, checks the total and halves it. The number and order of draws decide
 * every later mass, so changing either changes the load. WeightsFileText turns a finished load
 * into text.
 */
#include "tests/support/load_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

constexpr int32_t kGram = SCALE / 1000;  // scaled units in a gram

/// Grams drawn evenly from [low, high], in scaled units.
int64_t Grams(std::mt19937_64& random, int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random) * kGram;
}

// Division truncates toward zero, so an odd quotient moves one step away from zero: 7 gives 3,
// then 4; 5 stays at 2; -7 gives -3, then -4.
int32_t HalfTiesToEven(int32_t total) {
    const int32_t down = total / 2;
    if (total % 2 == 0 || down % 2 == 0)
        return down;
    return down + (total > 0 ? 1 : -1);
}

// Returns n masses indexed from 0. It needs n of at least 1, which MakeLoad checks, because some
// shapes write to fixed positions or to the last element.
std::vector<int64_t> Units(LoadShape shape, int n, std::mt19937_64& random) {
    std::vector<int64_t> units;
    switch (shape) {
        case LoadShape::Dominant: {
            int64_t rest = 0;
            for (int i = 1; i < n; ++i) {
                units.push_back(Grams(random, 1000, 900000));
                rest += units.back();
            }
            // The heavy item exceeds the sum of the others by 1 g to 50 kg. With n = 10 it goes in
            // at index 3, making it item 4.
            units.insert(units.begin() + n / 3, rest + Grams(random, 1, 50000));
            break;
        }
        case LoadShape::OneHeavy:
        case LoadShape::TwoHeavy:
            for (int i = 0; i < n; ++i)
                units.push_back(Grams(random, 1000, 900000));
            // Overwrites a parcel already drawn. For n > 1 the indexes n / 2 and n / 5 differ, so
            // the second container never replaces the first; for n = 1 both are 0, hence the test
            // below.
            units[static_cast<size_t>(n / 2)] = Grams(random, 25000000, 30000000);
            if (shape == LoadShape::TwoHeavy && n > 1)
                units[static_cast<size_t>(n / 5)] = Grams(random, 25000000, 30000000);
            break;
        case LoadShape::PalletsParcels:
            for (int i = 0; i < n; ++i)
                units.push_back(i % 2 == 0 ? Grams(random, 800000, 900000)
                                           : Grams(random, 1000, 10000));
            break;
        case LoadShape::Equal:
        case LoadShape::NearEqual:
            units.assign(static_cast<size_t>(n), 500000 * int64_t{kGram});
            // One gram less spoils an even split: four crates total 19999990 units, the half is
            // 9999995, and two crates make 10000000 or 9999990, each 5 units off.
            if (shape == LoadShape::NearEqual)
                units.back() -= kGram;
            break;
        case LoadShape::Steps3:
            // A subset's mass depends only on its size and the sum of its item numbers, so ties
            // abound: items 1 and 4 weigh 265.205 kg together, as do items 2 and 3.
            for (int i = 1; i <= n; ++i)
                units.push_back((100 + 13 * i) * int64_t{SCALE} + (100 + i) * int64_t{kGram});
            break;
        case LoadShape::Steps4:
            for (int i = 1; i <= n; ++i)
                units.push_back((100 + 13 * i) * int64_t{SCALE} + 1000 + i);
            break;
        case LoadShape::Tiny:
            // Sums collide heavily: 20 items weigh at most 200 g together, yet have over a million
            // subsets.
            for (int i = 0; i < n; ++i)
                units.push_back(Grams(random, 1, 10));
            break;
        case LoadShape::PowersOfTwo:
            // The exponent wraps after 20 items, so item 21 is 1 g again; up to there, no two
            // subsets weigh the same.
            for (int i = 0; i < n; ++i)
                units.push_back((int64_t{1} << (i % 20)) * kGram);
            break;
        case LoadShape::WideAtLimit: {
            // Drawn until the total fits, as a loader near its largest total would see.
            const int64_t limit = INT32_MAX;
            // Up to 52 items fit at the first try, as 52 * 41000000 is below the limit. A retry
            // goes on from the generator's current state, so the result still depends only on the
            // seed.
            for (;;) {
                units.clear();
                int64_t total = 0;
                for (int i = 0; i < n; ++i) {
                    units.push_back(std::uniform_int_distribution<int64_t>(1, 41000000)(random));
                    total += units.back();
                }
                if (total <= limit)
                    break;
            }
            break;
        }
        case LoadShape::MixedNegative:
            for (int i = 0; i < n; ++i) {
                // Drawn before the sign is chosen, so each item uses the generator alike. Items 5,
                // 10, 15 and so on turn negative; fewer than five items give none.
                const int64_t g = Grams(random, 1000, 900000);
                units.push_back(i % 5 == 4 ? -g : g);
            }
            break;
        case LoadShape::CappedAtLimit: {
            // Two in three items at the largest crate's mass, as many as the loader's largest
            // total leaves room for; the others drawn evenly up to that mass, or lower where the
            // total would not fit, and drawn again until it does; the crates mixed among them.
            const int64_t cap = 41000000, limit = INT32_MAX;
            // Four fifths of the limit holds 41 crates, a bound that takes over from 2 * n / 3 at
            // n = 62.
            const int crates = std::min(2 * n / 3, static_cast<int>(limit * 4 / 5 / cap));
            const int others = n - crates;
            // Draws average half of top, so twice the room per item aims the total at the limit.
            // With n = 70, 29 others share 466483647 units and top is about 32.2 million. The zero
            // test guards the division.
            const int64_t top =
                others == 0 ? cap : std::min(cap, 2 * (limit - crates * cap) / others);
            for (;;) {
                units.assign(static_cast<size_t>(crates), cap);
                int64_t total = crates * cap;
                for (int i = 0; i < others; ++i) {
                    units.push_back(std::uniform_int_distribution<int64_t>(1, top)(random));
                    total += units.back();
                }
                if (total <= limit)
                    break;
            }
            // The crates were placed first, so without this they would hold the lowest item
            // numbers.
            std::shuffle(units.begin(), units.end(), random);
            break;
        }
        case LoadShape::ContainersAmongParcels:
            // More containers than a tenth of the items, so that they set the scale of what a
            // few masses make, four decimals, drawn again until the total fits.
            for (;;) {
                units.clear();
                int64_t total = 0;
                for (int i = 0; i < n; ++i) {
                    // Items 4, 12, 20 and so on; fewer than four items include no container.
                    const bool container = i % 8 == 3;
                    units.push_back(std::uniform_int_distribution<int64_t>(
                        container ? 100000000 : 50000, container ? 200000000 : 6500000)(random));
                    total += units.back();
                }
                // The loop can end only while a fitting total exists: 22 containers weigh at least
                // 2200000000 units, over the limit, so n must stay below 172.
                if (total <= INT32_MAX)
                    break;
            }
            break;
        case LoadShape::NearSteps: {
            // Steps that are not whole grams: a start of 100-200 kg and a step of 10-15 kg, to
            // a millionth of a kilogram, each mass rounded to grams.
            const auto micro = [&random](int64_t most) {
                return static_cast<double>(
                           std::uniform_int_distribution<int64_t>(0, most)(random)) /
                       1e6;
            };
            const double start = 100 + micro(100000000);
            const double step = 10 + micro(5000000);
            for (int i = 0; i < n; ++i)
                units.push_back(std::llround((start + step * i) * 1000) * kGram);
            break;
        }
    }
    return units;
}

}  // namespace

std::vector<LoadShape> AllLoadShapes() {
    std::vector<LoadShape> shapes;
    // Relies on NearSteps being the last enumerator and on values running from 0 without gaps; a
    // shape added after it needs this bound moved.
    for (int s = 0; s <= static_cast<int>(LoadShape::NearSteps); ++s)
        shapes.push_back(static_cast<LoadShape>(s));
    return shapes;
}

std::string LoadShapeName(LoadShape shape) {
    switch (shape) {
        case LoadShape::Dominant:
            return "dominant";
        case LoadShape::OneHeavy:
            return "one-heavy";
        case LoadShape::TwoHeavy:
            return "two-heavy";
        case LoadShape::PalletsParcels:
            return "pallets-parcels";
        case LoadShape::Equal:
            return "equal";
        case LoadShape::NearEqual:
            return "near-equal";
        case LoadShape::Steps3:
            return "steps-3";
        case LoadShape::Steps4:
            return "steps-4";
        case LoadShape::Tiny:
            return "tiny";
        case LoadShape::PowersOfTwo:
            return "powers-of-two";
        case LoadShape::WideAtLimit:
            return "wide-at-limit";
        case LoadShape::MixedNegative:
            return "mixed-negative";
        case LoadShape::CappedAtLimit:
            return "capped-at-limit";
        case LoadShape::ContainersAmongParcels:
            return "containers-parcels";
        case LoadShape::NearSteps:
            return "near-steps";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

ShapedLoad MakeLoad(LoadShape shape, int n, unsigned seed) {
    if (n < 1 || n > MAX_ITEMS)
        std::abort();
    // The shape's number is part of the seed, so reordering the enumeration changes the loads.
    // Unsigned arithmetic wraps harmlessly for large seeds.
    std::mt19937_64 random(seed * 1000003u + static_cast<unsigned>(shape) * 101u +
                           static_cast<unsigned>(n));
    const std::vector<int64_t> units = Units(shape, n, random);
    ShapedLoad load;
    load.n = n;
    // Summed in 64 bits so that the range check sees the true total before it is narrowed.
    int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        load.weights[static_cast<size_t>(i)] =
            static_cast<int32_t>(units[static_cast<size_t>(i - 1)]);
        total += units[static_cast<size_t>(i - 1)];
    }
    if (total > INT32_MAX / 2 * 2 || total < -(INT32_MAX / 2))
        std::abort();  // every shape stays within the loader's range by construction
    load.total = static_cast<int32_t>(total);
    load.half = HalfTiesToEven(load.total);
    return load;
}

std::string WeightsFileText(const ShapedLoad& load) {
    std::string text = std::to_string(load.n) + "\n";
    for (int i = 1; i <= load.n; ++i) {
        const int64_t units = load.weights[static_cast<size_t>(i)];
        // The sign is written separately because the whole part can be zero: -5000 units must read
        // -0.5000, and 0 alone would lose the minus.
        const int64_t magnitude = units < 0 ? -units : units;
        std::string decimals = std::to_string(magnitude % SCALE);
        // Restores leading zeros: a remainder of 7 becomes 0007, not 7, which would read as seven
        // tenths.
        decimals.insert(0, 4 - decimals.size(), '0');
        text += (units < 0 ? "-" : "") + std::to_string(magnitude / SCALE) + "." + decimals + "\n";
    }
    return text;
}
