// A soak of the K-pile engine's first best division: random task-scale files and load shapes,
// 2 to 100 items into 3 to 6 piles, each stopped after a few seconds. It reports every answer
// that is wrong (the division does not make the balance, the balance is better than any
// division can be, or it differs from the literal walk where it is short), refused (stopped or
// another status) or slow (above a second), and ends with a failing status when any is wrong
// or refused. With `count`, the same for the count of every best grouping, stopped at 10^8 (what
// a disk of about 100 GB holds): wrong where it differs from the literal walk's groupings.
//
//   cargosplit_piles_soak [files per shape] [seconds before a stop] [count]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/soak.h"
#include "search/piles/piles.h"
#include "tests/support/literal_piles.h"
#include "tests/support/load_shapes.h"

namespace {

using Clock = std::chrono::steady_clock;

using soak::Load;

/// No division does better than this: the heaviest pile at least the mean and the heaviest
/// item, the lightest at most the mean, in units of the masses' common factor.
bool BeatsEveryBound(const PileBalance& balance, const std::vector<int32_t>& weights, int piles) {
    int64_t total = 0;
    int64_t heaviest = 0;
    int64_t factor = 0;
    for (size_t i = 1; i < weights.size(); ++i) {
        total += weights[i];
        heaviest = std::max<int64_t>(heaviest, weights[i]);
        int64_t a = factor;
        int64_t b = weights[i];
        while (b != 0) {
            const int64_t t = a % b;
            a = b;
            b = t;
        }
        factor = a;
    }
    if (factor == 0)
        return false;
    const int64_t units = total / factor;
    const int64_t least = std::max((units + piles - 1) / piles * factor, heaviest);
    return balance.front() < least || balance.back() > units / piles * factor;
}

struct Outcome {
    std::string problem;  // empty when right and in time
    double seconds = 0;
};

Outcome Check(const Load& load, int piles, double limit) {
    const int n = load.Items();
    StopFlag stop{false};
    PilesOptions options;
    options.stop = &stop;
    std::atomic<int> phase{0};
    options.watch = [&phase](PilesPhase now) { phase.store(static_cast<int>(now)); };
    const Clock::time_point start = Clock::now();
    const PilesDivision found = [&] {
        const soak::StopAfter timer(&stop, limit);
        return FindFirstBestPiles(load.weights.data(), n, piles, options);
    }();
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (found.status == PilesStatus::Stopped) {
        static const char* const kPhases[] = {"the balance", "the division", "the count",
                                              "the listing"};
        outcome.problem = std::string("refused: stopped during ") + kPhases[phase.load()];
        return outcome;
    }
    if (found.status != PilesStatus::Done) {
        outcome.problem = "refused: status " + std::to_string(static_cast<int>(found.status));
        return outcome;
    }
    PileBalance made(static_cast<size_t>(piles), 0);
    for (int i = 1; i <= n; ++i)
        made[static_cast<size_t>(found.pileOf[static_cast<size_t>(i)] - 1)] +=
            load.weights[static_cast<size_t>(i)];
    std::sort(made.begin(), made.end(), std::greater<int64_t>());
    if (made != found.balance)
        outcome.problem = "wrong: the division does not make the balance";
    else if (BeatsEveryBound(found.balance, load.weights, piles))
        outcome.problem = "wrong: the balance is better than any division";
    else if (std::pow(piles, n) <= 2e7) {
        const LiteralPilesResult literal = LiteralPilesWalk(load.weights.data(), n, piles);
        if (literal.balance != found.balance || literal.first != found.pileOf)
            outcome.problem = "wrong: differs from the literal walk";
    }
    if (outcome.problem.empty() && outcome.seconds > 1.0)
        outcome.problem = "slow";
    return outcome;
}

/// The count stops here, as where a disk of about 100 GB could not hold the file.
constexpr uint64_t kDeclinedFrom = 100000000;

Outcome CheckCount(const Load& load, int piles, double limit) {
    const int n = load.Items();
    StopFlag stop{false};
    PilesOptions options;
    options.stop = &stop;
    options.declinedFrom = kDeclinedFrom;
    std::atomic<int> phase{0};
    options.watch = [&phase](PilesPhase now) { phase.store(static_cast<int>(now)); };
    const Clock::time_point start = Clock::now();
    PilesStatus status;
    uint64_t count = 0;
    bool atLeast = false;
    {
        const soak::StopAfter timer(&stop, limit);
        const BestGroupings all(load.weights.data(), n, piles, options);
        status = all.Status();
        count = all.Count();
        atLeast = all.CountIsLowerBound();
    }
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status == PilesStatus::Stopped) {
        static const char* const kPhases[] = {"the balance", "the division", "the count",
                                              "the listing"};
        outcome.problem = std::string("refused: stopped during ") + kPhases[phase.load()];
        return outcome;
    }
    if (status != PilesStatus::Done) {
        outcome.problem = "refused: status " + std::to_string(static_cast<int>(status));
        return outcome;
    }
    if (std::pow(piles, n) <= 2e7) {
        const LiteralPilesResult literal = LiteralPilesWalk(load.weights.data(), n, piles);
        const uint64_t groupings = literal.groupings.size();
        if (atLeast ? groupings < count : groupings != count)
            outcome.problem = "wrong: differs from the literal walk's groupings";
    }
    if (outcome.problem.empty() && outcome.seconds > 1.0)
        outcome.problem = "slow";
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double limit = argc > 2 ? std::atof(argv[2]) : 10.0;
    const bool counting = argc > 3 && std::string(argv[3]) == "count";
    std::vector<Load> loads;
    std::mt19937 random(20261231);
    const std::vector<int> sizes{2, 7, 12, 30, 45, 60, 80, 100};
    for (int f = 0; f < files; ++f) {
        for (const int n : sizes)
            loads.push_back(soak::TaskScale(random, n));
        for (const LoadShape shape :
             {LoadShape::OneHeavy, LoadShape::TwoHeavy, LoadShape::PalletsParcels,
              LoadShape::NearEqual, LoadShape::Equal, LoadShape::Steps3, LoadShape::Steps4,
              LoadShape::WideAtLimit, LoadShape::CappedAtLimit, LoadShape::Dominant,
              LoadShape::ContainersAmongParcels, LoadShape::Tiny, LoadShape::NearSteps})
            for (const int n : {12, 45, 60, 80, 100})
                loads.push_back(soak::Shaped(shape, n, static_cast<unsigned>(f + 1)));
    }
    soak::Tally tally;
    for (const Load& load : loads)
        for (const int piles : {3, 4, 6}) {
            const Outcome outcome =
                counting ? CheckCount(load, piles, limit) : Check(load, piles, limit);
            tally.Add(load.name + " K=" + std::to_string(piles), outcome.seconds, outcome.problem);
        }
    return tally.Finish();
}
