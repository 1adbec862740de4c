// The four searches on 30 task-scale items against their literal scalar walks, side by side,
// and the all-solutions writer's throughput.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>

#include "report/reports.h"
#include "search/binary_search.h"
#include "search/combination_search.h"
#include "tests/support/literal_walks.h"

namespace {

struct Problem {
    std::array<int32_t, MAX_ITEMS + 1> weights{};
    int n = 30;
    int32_t half = 0;
};

/// 30 masses of 0.002 to 900 kg with three decimals. All but the first are even in grams and
/// the first is odd, so the half of the total is no subset's sum: no exact halving stops a walk.
const Problem& TaskProblem() {
    static const Problem problem = [] {
        Problem p;
        std::mt19937 random(20261216);
        int32_t total = 0;
        for (int i = 1; i <= p.n; ++i) {
            int32_t grams = 2 * static_cast<int32_t>(1 + random() % 450000);
            if (i == 1)
                grams -= 1;
            p.weights[static_cast<size_t>(i)] = grams * 10;
            total += grams * 10;
        }
        p.half = total / 2;
        return p;
    }();
    return problem;
}

struct CountingSink : SolutionSink {
    void Better(int32_t) override { count = 0; }
    void Solution(const int*, int, int32_t) override { ++count; }
    int64_t count = 0;
};

void BM_OneBinary(benchmark::State& state) {
    const Problem& p = TaskProblem();
    for (auto _ : state)
        benchmark::DoNotOptimize(BinaryOneWalk(p.weights.data(), p.n, p.half));
}
void BM_OneBinaryLiteral(benchmark::State& state) {
    const Problem& p = TaskProblem();
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralOneBinary(p.weights.data(), p.n, p.half));
}
void BM_AllBinary(benchmark::State& state) {
    const Problem& p = TaskProblem();
    CountingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(BinaryAllWalk(p.weights.data(), p.n, p.half, sink));
}
void BM_AllBinaryLiteral(benchmark::State& state) {
    const Problem& p = TaskProblem();
    CountingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralAllBinary(p.weights.data(), p.n, p.half, sink));
}
void BM_OneCombination(benchmark::State& state) {
    const Problem& p = TaskProblem();
    for (auto _ : state)
        benchmark::DoNotOptimize(CombinationOneWalk(p.weights.data(), p.n, p.half));
}
void BM_OneCombinationLiteral(benchmark::State& state) {
    const Problem& p = TaskProblem();
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralOneCombination(p.weights.data(), p.n, p.half));
}
void BM_AllCombination(benchmark::State& state) {
    const Problem& p = TaskProblem();
    CountingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(CombinationAllWalk(p.weights.data(), p.n, p.half, sink));
}
void BM_AllCombinationLiteral(benchmark::State& state) {
    const Problem& p = TaskProblem();
    CountingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralAllCombination(p.weights.data(), p.n, p.half, sink));
}

/// Equal masses: every balanced division is a solution, C(n, n/2) blocks in the file.
void BM_SolutionFileWriter(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CargoSet cargo;
    cargo.n = n;
    for (int i = 1; i <= n; ++i) {
        cargo.masses[static_cast<size_t>(i)] = 123.456;
        cargo.weights[static_cast<size_t>(i)] = 1234560;
        cargo.total += 1234560;
    }
    cargo.half = cargo.total / 2;
    const std::string name = "bench-outbinpall.txt";
    int64_t blocks = 0;
    for (auto _ : state) {
        SolutionFile file(cargo, name);
        BinaryAllWalk(cargo.weights.data(), cargo.n, cargo.half, file);
        file.File().Close();
        blocks += file.SolutionCount();
    }
    std::remove(name.c_str());
    state.counters["blocks_per_s"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["blocks"] =
        static_cast<double>(blocks) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_OneBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneBinaryLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllBinary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AllBinaryLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneCombination)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneCombinationLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllCombination)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AllCombinationLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SolutionFileWriter)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
