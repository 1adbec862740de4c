// The four searches of the engine beside their literal walks (one subset at a time) in the same
// run, on 30 and 31 task-scale items with an odd total; the engine alone on 40, 60 and 100
// items; and the all-solutions writer's throughput to a real file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/instances.h"
#include "report/reports.h"
#include "search/engine.h"
#include "tests/support/literal_walks.h"

namespace {

struct CountingSink : SolutionSink {
    void Better(int32_t) override { count = 0; }
    void Solution(const int*, int, int32_t) override { ++count; }
    int64_t count = 0;
};

void EngineOne(benchmark::State& state, WalkOrder order, InstanceKind kind) {
    const Instance& p = BenchInstance(kind, static_cast<int>(state.range(0)));
    bool tooLarge = false;
    for (auto _ : state) {
        const OneSolution found = FindFirstBest(order, p.weights.data(), p.n, p.half);
        tooLarge = found.status == SearchStatus::TooLarge;
        benchmark::DoNotOptimize(found);
    }
    state.counters["too_large"] = tooLarge ? 1 : 0;
}

void EngineAll(benchmark::State& state, WalkOrder order) {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, static_cast<int>(state.range(0)));
    CountingSink sink;
    for (auto _ : state) {
        sink.count = 0;
        BestDivisions divisions(order, p.weights.data(), p.n, p.half);
        divisions.Emit(sink);
    }
    state.counters["solutions"] = static_cast<double>(sink.count);
}

void BM_EngineOneBinary(benchmark::State& s) {
    EngineOne(s, WalkOrder::Binary, InstanceKind::OddTotal);
}
void BM_EngineOneCombination(benchmark::State& s) {
    EngineOne(s, WalkOrder::Combination, InstanceKind::OddTotal);
}
void BM_EngineOneCombinationWholeKg(benchmark::State& s) {
    EngineOne(s, WalkOrder::Combination, InstanceKind::WholeKilograms);
}
void BM_EngineAllBinary(benchmark::State& s) {
    EngineAll(s, WalkOrder::Binary);
}
void BM_EngineAllCombination(benchmark::State& s) {
    EngineAll(s, WalkOrder::Combination);
}

void BM_LiteralOneBinary(benchmark::State& state) {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralOneBinary(p.weights.data(), p.n, p.half));
}
void BM_LiteralAllBinary(benchmark::State& state) {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, static_cast<int>(state.range(0)));
    CountingSink sink;
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralAllBinary(p.weights.data(), p.n, p.half, sink));
}
void BM_LiteralOneCombination(benchmark::State& state) {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(LiteralOneCombination(p.weights.data(), p.n, p.half));
}
void BM_LiteralAllCombination(benchmark::State& state) {
    const Instance& p = BenchInstance(InstanceKind::OddTotal, static_cast<int>(state.range(0)));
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
        BestDivisions divisions(WalkOrder::Binary, cargo.weights.data(), cargo.n, cargo.half);
        divisions.Emit(file);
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

// The engine's first call in this process comes first: cold allocator, fresh pages.
BENCHMARK(BM_EngineOneBinary)->Arg(31)->Name("FirstCall/EngineOneBinary")->Iterations(1);
BENCHMARK(BM_EngineAllCombination)->Arg(31)->Name("FirstCall/EngineAllCombination")->Iterations(1);

BENCHMARK(BM_EngineOneBinary)
    ->Arg(30)
    ->Arg(31)
    ->Arg(40)
    ->Arg(60)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneCombination)
    ->Arg(30)
    ->Arg(31)
    ->Arg(40)
    ->Arg(60)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneCombinationWholeKg)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAllBinary)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAllCombination)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LiteralOneBinary)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiteralAllBinary)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiteralOneCombination)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiteralAllCombination)->Arg(30)->Arg(31)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_SolutionFileWriter)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
