// A soak of the K-pile engine's first best division: random task-scale files and load shapes,
// 2 to 100 items into 3 to 6 piles, each stopped after a few seconds. It reports every answer
// that is wrong (the division does not make the balance, the balance is better than any
// division can be, or it differs from the literal walk where it is short), refused (stopped or
// another status) or slow (above a second), and ends with a failing status when any is wrong
// or refused.
//
//   cargosplit_piles_soak [files per shape] [seconds before a stop]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "search/piles/piles.h"
#include "tests/support/literal_piles.h"
#include "tests/support/load_shapes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Load {
    std::string name;
    std::vector<int32_t> weights;  // [1..n], [0] unused
};

/// Task-scale masses, 1 to 900 kg with three decimals, in the loader's units.
Load TaskScale(std::mt19937& random, int n) {
    Load load{"random-" + std::to_string(n), {0}};
    for (int i = 0; i < n; ++i)
        load.weights.push_back(static_cast<int32_t>(1000 + random() % 899001) * 10);
    return load;
}

Load Shaped(LoadShape shape, int n, unsigned seed) {
    const ShapedLoad made = MakeLoad(shape, n, seed);
    Load load{LoadShapeName(shape) + "-" + std::to_string(n), {0}};
    for (int i = 1; i <= n; ++i)
        load.weights.push_back(made.weights[static_cast<size_t>(i)]);
    return load;
}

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
    const int n = static_cast<int>(load.weights.size()) - 1;
    StopFlag stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread timer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::duration<double>(limit), [&] { return done; }))
            stop.store(true);
    });
    PilesOptions options;
    options.stop = &stop;
    std::atomic<int> phase{0};
    options.watch = [&phase](PilesPhase now) { phase.store(static_cast<int>(now)); };
    const Clock::time_point start = Clock::now();
    const PilesDivision found = FindFirstBestPiles(load.weights.data(), n, piles, options);
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    timer.join();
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

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const double limit = argc > 2 ? std::atof(argv[2]) : 10.0;
    std::vector<Load> loads;
    std::mt19937 random(20261231);
    const std::vector<int> sizes{2, 7, 12, 30, 45, 60, 80, 100};
    for (int f = 0; f < files; ++f) {
        for (const int n : sizes)
            loads.push_back(TaskScale(random, n));
        for (const LoadShape shape :
             {LoadShape::OneHeavy, LoadShape::TwoHeavy, LoadShape::PalletsParcels,
              LoadShape::NearEqual, LoadShape::Equal, LoadShape::Steps3, LoadShape::Steps4,
              LoadShape::WideAtLimit, LoadShape::CappedAtLimit, LoadShape::Dominant,
              LoadShape::ContainersAmongParcels, LoadShape::Tiny, LoadShape::NearSteps})
            for (const int n : {12, 45, 60, 80, 100})
                loads.push_back(Shaped(shape, n, static_cast<unsigned>(f + 1)));
    }
    int wrong = 0;
    int refused = 0;
    int slow = 0;
    double slowest = 0;
    int runs = 0;
    for (const Load& load : loads)
        for (const int piles : {3, 4, 6}) {
            const Outcome outcome = Check(load, piles, limit);
            ++runs;
            slowest = std::max(slowest, outcome.seconds);
            if (outcome.problem.empty())
                continue;
            std::printf("%-28s K=%d %7.3f s  %s\n", load.name.c_str(), piles, outcome.seconds,
                        outcome.problem.c_str());
            std::fflush(stdout);
            wrong += outcome.problem.rfind("wrong", 0) == 0 ? 1 : 0;
            refused += outcome.problem.rfind("refused", 0) == 0 ? 1 : 0;
            slow += outcome.problem == "slow" ? 1 : 0;
        }
    std::printf("%d runs: %d wrong, %d refused, %d slow; the slowest %.3f s\n", runs, wrong,
                refused, slow, slowest);
    return wrong + refused == 0 ? 0 : 1;
}
