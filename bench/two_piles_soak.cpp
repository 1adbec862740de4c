// A soak of the two-pile engine's first best division: random task-scale files and every load
// shape, 2 to 100 items, both walk orders, each stopped after a few seconds. It reports every
// answer that is wrong (the division does not make its deviation, the deviation is not the
// least a plain programme over the sums finds, more than one unit above it in the combination
// order with an odd total, or it differs from the literal walk where that is short), refused
// (stopped, or refused for memory) or slow (above a second), and ends with a failing status when
// any is wrong or refused.
//
//   cargosplit_two_piles_soak [files per shape] [seconds before a stop]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/soak.h"
#include "search/engine.h"
#include "tests/support/literal_walks.h"
#include "tests/support/load_shapes.h"

namespace {

using Clock = std::chrono::steady_clock;
using soak::Load;

struct Outcome {
    std::string problem;  // empty when right and in time
    double seconds = 0;
};

Outcome Check(const Load& load, WalkOrder order, int64_t least, double limit) {
    const int n = load.Items();
    StopFlag stop{false};
    EngineOptions options;
    options.stop = &stop;
    const Clock::time_point start = Clock::now();
    const OneSolution found = [&] {
        const soak::StopAfter timer(&stop, limit);
        return FindFirstBest(order, load.weights.data(), n, load.half, options);
    }();
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (found.status == SearchStatus::Stopped) {
        outcome.problem = "refused: stopped";
        return outcome;
    }
    if (found.status != SearchStatus::Done) {
        outcome.problem = "refused: " + std::to_string(found.memoryNeeded >> 20) + " MB";
        return outcome;
    }
    int64_t sum = 0;
    for (const int item : found.result.selection)
        sum += load.weights[static_cast<size_t>(item)];
    const int64_t deviation = found.result.bestDeviation;
    int64_t total = 0;
    for (int i = 1; i <= n; ++i)
        total += load.weights[static_cast<size_t>(i)];
    const bool odd = total % 2 != 0;
    if (!found.result.selection.empty() && std::abs(load.half - sum) != deviation)
        outcome.problem = "wrong: the division does not make its deviation";
    else if (deviation != least &&
             !(order == WalkOrder::Combination && odd && deviation == least + 1))
        outcome.problem = "wrong: the deviation is " + std::to_string(deviation) + ", the least " +
                          std::to_string(least);
    else if (n <= 22) {
        const WalkResult literal = order == WalkOrder::Binary
                                       ? LiteralOneBinary(load.weights.data(), n, load.half)
                                       : LiteralOneCombination(load.weights.data(), n, load.half);
        if (literal.selection != found.result.selection ||
            literal.bestDeviation != found.result.bestDeviation)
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
    std::mt19937 random(20270101);
    for (int f = 0; f < files; ++f) {
        for (const int n : {2, 7, 12, 22, 30, 45, 60, 80, 100})
            loads.push_back(soak::TaskScale(random, n));
        for (const LoadShape shape : AllLoadShapes())
            for (const int n : {12, 22, 31, 48, 63, 80, 99})
                loads.push_back(soak::Shaped(shape, n, static_cast<unsigned>(f + 1)));
    }
    soak::Tally tally;
    for (const Load& load : loads) {
        const int64_t least = PlainLeastDeviation(load.weights.data(), load.Items(), load.half);
        for (const WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            const Outcome outcome = Check(load, order, least, limit);
            tally.Add(load.name + (order == WalkOrder::Binary ? " binary" : " combination"),
                      outcome.seconds, outcome.problem);
        }
    }
    return tally.Finish();
}
