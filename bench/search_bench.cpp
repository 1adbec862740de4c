// The four searches of the engine beside their literal walks (one subset at a time) in the same
// run, on 30 and 31 task-scale items with an odd total; the engine alone on 40, 60 and 100
// items; the all-solutions writer's throughput to a real file; under Peers/, the engine beside
// a complete differencing search and a constraint solver's branch and bound on the same
// instances; under Shapes/, the load shapes a loader meets in both orders beside the
// differencing search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/differencing_peer.h"
#include "bench/instances.h"
#include "report/reports.h"
#include "search/engine.h"
#include "tests/support/literal_walks.h"
#include "tests/support/load_shapes.h"

#ifdef CARGOSPLIT_WITH_GECODE
#include "bench/gecode_peer.h"
#endif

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
        file.File().Commit();  // the file as the program leaves it, on the disk
        blocks += file.SolutionCount();
    }
    std::remove(name.c_str());
    state.counters["blocks_per_s"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["blocks"] =
        static_cast<double>(blocks) / static_cast<double>(state.iterations());
}

// The engine beside its peers, one instance at a time: the first solution in both orders (a
// proven optimum), the count of all solutions in both orders, and the peer's branch and bound
// run to the end of its proof.

/// |2s - T| of the first pile's items: the measure the peer minimises, in scaled units.
int64_t Imbalance(const Instance& p, const std::vector<int>& pile) {
    int64_t pileMass = 0;
    for (const int item : pile)
        pileMass += p.weights[static_cast<size_t>(item)];
    return std::llabs(2 * pileMass - p.total);
}

void PeerEngineOne(benchmark::State& state, const Instance& p, WalkOrder order) {
    OneSolution found;
    for (auto _ : state) {
        found = FindFirstBest(order, p.weights.data(), p.n, p.half);
        benchmark::DoNotOptimize(found);
    }
    state.counters["too_large"] = found.status == SearchStatus::TooLarge ? 1 : 0;
    if (found.status == SearchStatus::TooLarge)
        state.counters["memory_needed_MiB"] = static_cast<double>(found.memoryNeeded >> 20);
    else
        state.counters["imbalance"] = static_cast<double>(Imbalance(p, found.result.selection));
}

void PeerEngineCount(benchmark::State& state, const Instance& p, WalkOrder order) {
    SearchStatus status = SearchStatus::Done;
    uint64_t count = 0;
    uint64_t memoryNeeded = 0;
    bool countOverflows = false;
    for (auto _ : state) {
        const BestDivisions divisions(order, p.weights.data(), p.n, p.half);
        status = divisions.Status();
        count = divisions.Count();
        memoryNeeded = divisions.MemoryNeeded();
        countOverflows = divisions.CountOverflows();
    }
    state.counters["too_large"] = status == SearchStatus::TooLarge ? 1 : 0;
    if (status == SearchStatus::TooLarge)
        state.counters["memory_needed_MiB"] = static_cast<double>(memoryNeeded >> 20);
    else if (countOverflows)
        state.counters["solutions_2^63_or_more"] = 1;
    else
        state.counters["solutions"] = static_cast<double>(count);
}

#ifdef CARGOSPLIT_WITH_GECODE
/// A peer run stops here; the row then says so rather than the benchmark hanging.
constexpr unsigned kPeerSeconds = 20;

/// Items go into the first pile first. Putting them out of it first searches the mirror image
/// of the same tree (a division and its complement have the same imbalance): the same nodes in
/// the same time.
void PeerGecode(benchmark::State& state, const Instance& p) {
    PeerResult result;
    for (auto _ : state)
        result =
            GecodeBranchAndBound(p.weights.data(), p.n, FirstValue::InPile, kPeerSeconds * 1000);
    if (result.status == PeerStatus::OutOfLimits) {
        state.SkipWithError("the total is beyond what Gecode's model can hold");
        return;
    }
    if (result.status == PeerStatus::TimedOut)
        state.counters["did_not_finish_within_s"] = kPeerSeconds;
    if (result.imbalance >= 0)
        state.counters["imbalance"] = static_cast<double>(result.imbalance);
    state.counters["nodes"] = static_cast<double>(result.nodes);
}
#endif

/// The differencing search gives up here; the row then says so.
constexpr uint64_t kDifferencingNodes = uint64_t{1} << 32;

void PeerDifferencing(benchmark::State& state, const int32_t* weights, int n) {
    DifferencingResult result;
    for (auto _ : state)
        result = CompleteKarmarkarKarp(weights, n, kDifferencingNodes);
    if (!result.finished)
        state.counters["did_not_finish_nodes"] = static_cast<double>(kDifferencingNodes);
    state.counters["imbalance"] = static_cast<double>(result.imbalance);
    state.counters["nodes"] = static_cast<double>(result.nodes);
}

/// The load shapes a loader meets, each in both orders beside the differencing peer.
void RegisterShapeRows() {
    for (const LoadShape shape : AllLoadShapes())
        for (const int n : {32, 45, 60, 100}) {
            static std::vector<std::unique_ptr<Instance>> loads;
            const ShapedLoad load = MakeLoad(shape, n);
            auto instance = std::make_unique<Instance>();
            instance->n = load.n;
            instance->weights = load.weights;
            instance->total = load.total;
            instance->half = load.half;
            const Instance& p = *loads.emplace_back(std::move(instance));
            const std::string prefix =
                "Shapes/" + LoadShapeName(shape) + "-" + std::to_string(n) + "/";
            benchmark::RegisterBenchmark((prefix + "EngineOneBinary").c_str(), PeerEngineOne, p,
                                         WalkOrder::Binary)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "EngineOneCombination").c_str(), PeerEngineOne,
                                         p, WalkOrder::Combination)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "EngineCountBinary").c_str(), PeerEngineCount, p,
                                         WalkOrder::Binary)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "EngineCountCombination").c_str(),
                                         PeerEngineCount, p, WalkOrder::Combination)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "Differencing").c_str(), PeerDifferencing,
                                         p.weights.data(), p.n)
                ->Unit(benchmark::kMillisecond);
        }
}

void RegisterPeerRows() {
    for (const InstanceSpec& spec : PeerInstances()) {
        const Instance& p = BenchInstance(spec.kind, spec.n);
        const std::string prefix = "Peers/" + InstanceName(spec.kind, spec.n) + "/";
        benchmark::RegisterBenchmark((prefix + "EngineOneBinary").c_str(), PeerEngineOne, p,
                                     WalkOrder::Binary)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "EngineOneCombination").c_str(), PeerEngineOne, p,
                                     WalkOrder::Combination)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "EngineCountBinary").c_str(), PeerEngineCount, p,
                                     WalkOrder::Binary)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "EngineCountCombination").c_str(), PeerEngineCount,
                                     p, WalkOrder::Combination)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "Differencing").c_str(), PeerDifferencing,
                                     p.weights.data(), p.n)
            ->Unit(benchmark::kMillisecond);
#ifdef CARGOSPLIT_WITH_GECODE
        benchmark::RegisterBenchmark((prefix + "Gecode").c_str(), PeerGecode, p)
            ->Unit(benchmark::kMillisecond);
#endif
    }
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterPeerRows();
    RegisterShapeRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
