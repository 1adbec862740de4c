/*
 * Draws the benchmark weights from seeded generators and keeps each instance for the life of the
 * process. A request for a kind and size looks in a cache; on a miss the masses are drawn by the
 * rules of that kind, in grams or directly in scaled units, and then packed with their total and
 * rounded half. One kind redraws until a subset-sum check finds an exact split, another until its
 * total fits 32 bits.
 */
#include "bench/instances.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>

namespace {

// SCALE must be a multiple of 1000, or this division would drop a remainder.
constexpr int32_t kUnitsPerGram = SCALE / 1000;

/// Whether some subset of the masses (in grams) weighs exactly half their even total: a bit set
/// of the reachable sums up to the half, one shift-or per mass.
bool HasExactSplit(const std::vector<int64_t>& grams) {
    int64_t total = 0;
    for (const int64_t g : grams)
        total += g;
    if (total % 2 != 0)
        return false;
    const int64_t target = total / 2;
    const size_t words = static_cast<size_t>(target / 64 + 1);
    std::vector<uint64_t> reachable(words, 0);
    reachable[0] = 1;
    for (const int64_t g : grams) {
        // A mass above the half cannot belong to a subset that weighs the half. Skipping it also
        // keeps wordShift below the number of words.
        if (g > target)
            continue;
        const size_t wordShift = static_cast<size_t>(g / 64);
        const unsigned bitShift = static_cast<unsigned>(g % 64);
        // Going down from the top word, each step reads words this mass has not changed yet, so no
        // mass is counted twice. Masses 3, 1, 2 have the half 3: after the 3, bits 0 and 3 are
        // set, and bit 3 answers yes.
        for (size_t i = words; i-- > wordShift;) {
            const size_t from = i - wordShift;
            uint64_t moved = reachable[from] << bitShift;
            // With bitShift 0 the carry would shift by 64, which is undefined.
            if (bitShift != 0 && from > 0)
                moved |= reachable[from - 1] >> (64 - bitShift);
            reachable[i] |= moved;
        }
    }
    return (reachable[static_cast<size_t>(target / 64)] >> (target % 64) & 1) != 0;
}

// A total of 5 gives 2 and 7 gives 4: the odd quotient 3 is rounded up.
int32_t HalfTiesToEven(int32_t total) {
    const int32_t down = total / 2;
    if (total % 2 == 0 || down % 2 == 0)
        return down;
    return down + 1;
}

Instance Finish(InstanceKind kind, const std::vector<int64_t>& units) {
    Instance instance;
    instance.kind = kind;
    instance.n = static_cast<int>(units.size());
    // Summed in 64 bits so that a total too large for int32_t is caught before it is narrowed.
    int64_t total = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        instance.weights[i + 1] = static_cast<int32_t>(units[i]);
        total += units[i];
    }
    if (total > INT32_MAX)
        std::abort();  // the generators stay below the loader's limit by construction
    instance.total = static_cast<int32_t>(total);
    instance.half = HalfTiesToEven(instance.total);
    return instance;
}

// The standard fixes the sequence of std::mt19937, and plain remainders avoid the library's
// distributions, whose results vary between implementations.
Instance Make(InstanceKind kind, int n) {
    std::vector<int64_t> units(static_cast<size_t>(n));
    switch (kind) {
        case InstanceKind::OddTotal: {
            std::mt19937 random(20261216 + static_cast<unsigned>(n));
            for (int i = 1; i <= n; ++i) {
                int64_t grams = 2 * static_cast<int64_t>(1 + random() % 450000);
                // One odd mass among even ones makes the total odd in grams, and piles of whole
                // grams can never halve that.
                if (i == 1)
                    grams -= 1;
                units[static_cast<size_t>(i - 1)] = grams * kUnitsPerGram;
            }
            break;
        }
        case InstanceKind::TaskScale: {
            // Draws until the masses, their total made even by a gram on the first one, can be
            // split exactly (all but certain from 25 items up: the draw rarely repeats).
            std::mt19937 random(20261217 + static_cast<unsigned>(n));
            std::vector<int64_t> grams(static_cast<size_t>(n));
            do {
                int64_t total = 0;
                for (int64_t& g : grams) {
                    g = 1 + static_cast<int64_t>(random() % 900000);
                    total += g;
                }
                // Steps down only from 900000, so the first mass stays within the drawn range.
                if (total % 2 != 0)
                    grams[0] += grams[0] < 900000 ? 1 : -1;
            } while (!HasExactSplit(grams));
            for (size_t i = 0; i < grams.size(); ++i)
                units[i] = grams[i] * kUnitsPerGram;
            break;
        }
        case InstanceKind::WholeKilograms: {
            std::mt19937 random(20261218 + static_cast<unsigned>(n));
            for (int64_t& u : units)
                u = (1 + static_cast<int64_t>(random() % 900)) * SCALE;
            break;
        }
        case InstanceKind::FourDecimals: {
            // Even 100 masses of 20000000 units make 2000000000, below INT32_MAX.
            std::mt19937 random(20261219 + static_cast<unsigned>(n));
            for (int64_t& u : units)
                u = 1 + static_cast<int64_t>(random() % 20000000);
            break;
        }
        case InstanceKind::FourDecimalsAtLimit: {
            std::mt19937 random(20261220 + static_cast<unsigned>(n));
            int64_t total = 0;
            // Redraws the whole set rather than trimming one mass. 100 masses average about
            // 2050000000 units, just under the limit; far larger counts would hardly ever pass.
            do {
                total = 0;
                for (int64_t& u : units) {
                    u = 1 + static_cast<int64_t>(random() % 41000000);
                    total += u;
                }
            } while (total > INT32_MAX);
            break;
        }
    }
    return Finish(kind, units);
}

}  // namespace

// The first request finds an empty slot and fills it; later ones get the same object, so the
// reference stays valid.
const Instance& BenchInstance(InstanceKind kind, int n) {
    static std::map<std::pair<InstanceKind, int>, std::unique_ptr<Instance>> made;
    std::unique_ptr<Instance>& slot = made[{kind, n}];
    if (!slot)
        slot = std::make_unique<Instance>(Make(kind, n));
    return *slot;
}

std::string InstanceName(InstanceKind kind, int n) {
    const char* prefix = "";
    switch (kind) {
        case InstanceKind::TaskScale:
            prefix = "task-";
            break;
        case InstanceKind::OddTotal:
            prefix = "odd-total-";
            break;
        case InstanceKind::WholeKilograms:
            prefix = "whole-kg-";
            break;
        case InstanceKind::FourDecimals:
            prefix = "four-decimals-";
            break;
        case InstanceKind::FourDecimalsAtLimit:
            prefix = "four-decimals-at-limit-";
            break;
    }
    return prefix + std::to_string(n);
}

std::vector<InstanceSpec> PeerInstances() {
    return {
        {InstanceKind::TaskScale, 25},     {InstanceKind::TaskScale, 31},
        {InstanceKind::TaskScale, 40},     {InstanceKind::TaskScale, 60},
        {InstanceKind::TaskScale, 100},    {InstanceKind::OddTotal, 31},
        {InstanceKind::OddTotal, 40},      {InstanceKind::WholeKilograms, 100},
        {InstanceKind::FourDecimals, 100}, {InstanceKind::FourDecimalsAtLimit, 100},
    };
}
