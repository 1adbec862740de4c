// Under Piles/, the K-pile engine on task-scale items (25 to 100; an odd total; one dominant
// item; one or two containers among 60 and 100 parcels) into 3, 4 and 6 piles, beside two peers of
// the same aim in the same run: a complete greedy search, and Gecode's branch and bound on a model
// of the aim (where Gecode is installed; ten seconds an instance). The engine's first best division
// in counter order (balance proved, then the division fixed item by item) against the peers'
// balance alone.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench/instances.h"
#include "bench/piles_peer.h"
#ifdef CARGOSPLIT_WITH_GECODE
#include "bench/gecode_piles_peer.h"
#endif
#include "search/piles/piles.h"
#include "tests/support/load_shapes.h"

namespace {

/// The complete greedy search gives up here; the row then says so.
constexpr uint64_t kGreedyNodes = uint64_t{1} << 26;

struct PilesInstance {
    std::string name;
    int n = 0;
    std::array<int32_t, MAX_ITEMS + 1> weights{};
};

void EngineFirst(benchmark::State& state, const PilesInstance* p, int piles) {
    PilesDivision found;
    for (auto _ : state) {
        found = FindFirstBestPiles(p->weights.data(), p->n, piles);
        benchmark::DoNotOptimize(found);
    }
    state.counters["heaviest"] = static_cast<double>(found.balance.front());
    state.counters["spread"] = static_cast<double>(found.balance.front() - found.balance.back());
}

/// What a disk of about 100 GB holds at a kilobyte a grouping: the count stops here.
constexpr uint64_t kDeclinedFrom = 100000000;

/// The count of best groupings, pile by pile where the masses are unlike (`method` Automatic),
/// or item by item (Walk), stopping at `declinedFrom` when given.
void Count(benchmark::State& state, const PilesInstance* p, int piles, PilesMethod method,
           uint64_t declinedFrom) {
    uint64_t count = 0;
    bool overflows = false, atLeast = false;
    PilesOptions options;
    options.method = method;
    options.declinedFrom = declinedFrom;
    for (auto _ : state) {
        const BestGroupings all(p->weights.data(), p->n, piles, options);
        count = all.Count();
        overflows = all.CountOverflows();
        atLeast = all.CountIsLowerBound();
    }
    state.counters["groupings"] = static_cast<double>(count);
    if (overflows)
        state.counters["groupings_2^63_or_more"] = 1;
    if (atLeast)
        state.counters["groupings_at_least"] = 1;
}

void EngineCount(benchmark::State& state, const PilesInstance* p, int piles) {
    Count(state, p, piles, PilesMethod::Automatic, 0);
}

void WalkCount(benchmark::State& state, const PilesInstance* p, int piles) {
    Count(state, p, piles, PilesMethod::Walk, 0);
}

/// Counts every grouping and lists them into a sink that keeps none.
void List(benchmark::State& state, const PilesInstance* p, int piles, PilesMethod method) {
    struct Dropped : PilesSink {
        uint64_t listed = 0;
        void Division(const int*, int) override { ++listed; }
    } sink;
    PilesOptions options;
    options.method = method;
    for (auto _ : state) {
        sink.listed = 0;
        BestGroupings all(p->weights.data(), p->n, piles, options);
        all.Emit(sink);
    }
    state.counters["groupings"] = static_cast<double>(sink.listed);
}

void EngineList(benchmark::State& state, const PilesInstance* p, int piles) {
    List(state, p, piles, PilesMethod::Automatic);
}

void WalkList(benchmark::State& state, const PilesInstance* p, int piles) {
    List(state, p, piles, PilesMethod::Walk);
}

void EngineDecline(benchmark::State& state, const PilesInstance* p, int piles) {
    Count(state, p, piles, PilesMethod::Automatic, kDeclinedFrom);
}

void Greedy(benchmark::State& state, const PilesInstance* p, int piles) {
    GreedyPilesResult result;
    for (auto _ : state)
        result = CompleteGreedyPiles(p->weights.data(), p->n, piles, kGreedyNodes);
    if (!result.finished)
        state.counters["did_not_finish_nodes"] = static_cast<double>(kGreedyNodes);
    state.counters["heaviest"] = static_cast<double>(result.balance.front());
    state.counters["spread"] = static_cast<double>(result.balance.front() - result.balance.back());
    state.counters["nodes"] = static_cast<double>(result.nodes);
}

#ifdef CARGOSPLIT_WITH_GECODE
/// Gecode's model gets this long on each instance; the row then says it did not finish.
constexpr unsigned kGecodeSeconds = 10;

void Gecode(benchmark::State& state, const PilesInstance* p, int piles) {
    PilesPeerResult result;
    for (auto _ : state)
        result = GecodePilesBranchAndBound(p->weights.data(), p->n, piles, kGecodeSeconds * 1000);
    if (result.status == PeerStatus::OutOfLimits) {
        state.SkipWithError("the total is beyond what Gecode's model can hold");
        return;
    }
    if (result.status == PeerStatus::TimedOut)
        state.counters["did_not_finish_within_s"] = kGecodeSeconds;
    if (!result.balance.empty()) {
        state.counters["heaviest"] = static_cast<double>(result.balance.front());
        state.counters["spread"] =
            static_cast<double>(result.balance.front() - result.balance.back());
    }
    state.counters["nodes"] = static_cast<double>(result.nodes);
}
#endif

std::vector<std::unique_ptr<PilesInstance>> MakeInstances() {
    std::vector<std::unique_ptr<PilesInstance>> made;
    const auto add = [&](const std::string& name, int n, const int32_t* weights) {
        auto instance = std::make_unique<PilesInstance>();
        instance->name = name;
        instance->n = n;
        for (int i = 1; i <= n; ++i)
            instance->weights[static_cast<size_t>(i)] = weights[i];
        made.push_back(std::move(instance));
    };
    for (const int n : {25, 30, 35, 38, 40, 45, 50, 60, 80, 100})
        add(InstanceName(InstanceKind::TaskScale, n), n,
            BenchInstance(InstanceKind::TaskScale, n).weights.data());
    for (const int n : {30, 40})
        add(InstanceName(InstanceKind::OddTotal, n), n,
            BenchInstance(InstanceKind::OddTotal, n).weights.data());
    for (const int n : {30, 40}) {
        const ShapedLoad load = MakeLoad(LoadShape::Dominant, n);
        add("dominant-" + std::to_string(n), n, load.weights.data());
    }
    // masses in regular steps, and crates capped at the largest mass among lighter masses
    for (const LoadShape shape : {LoadShape::Steps3, LoadShape::Steps4, LoadShape::CappedAtLimit})
        for (const int n : {45, 60}) {
            const ShapedLoad load = MakeLoad(shape, n);
            add(LoadShapeName(shape) + "-" + std::to_string(n), n, load.weights.data());
        }
    // one or two containers among parcels, at fleet scale
    for (const LoadShape shape : {LoadShape::OneHeavy, LoadShape::TwoHeavy})
        for (const int n : {60, 100}) {
            const ShapedLoad load = MakeLoad(shape, n);
            add(LoadShapeName(shape) + "-" + std::to_string(n), n, load.weights.data());
        }
    return made;
}

bool RegisterPilesRows() {
    static const std::vector<std::unique_ptr<PilesInstance>> instances = MakeInstances();
    for (const auto& instance : instances)
        for (const int piles : {3, 4, 6}) {
            const std::string prefix =
                "Piles/" + instance->name + "/K" + std::to_string(piles) + "/";
            benchmark::RegisterBenchmark((prefix + "EngineFirst").c_str(), EngineFirst,
                                         instance.get(), piles)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((prefix + "CompleteGreedy").c_str(), Greedy,
                                         instance.get(), piles)
                ->Unit(benchmark::kMillisecond);
#ifdef CARGOSPLIT_WITH_GECODE
            benchmark::RegisterBenchmark((prefix + "Gecode").c_str(), Gecode, instance.get(), piles)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
#endif
        }
    // The count of every best grouping: task-scale files up to 40 items exactly, beside the walk
    // item by item up to 35; beyond, the count stopped where no disk of 100 GB holds the file,
    // for the sizes it reaches within seconds.
    for (const auto& instance : instances) {
        const bool taskScale = instance->name.rfind("task-", 0) == 0;
        for (const int piles : {3, 4}) {
            const std::string prefix =
                "Piles/" + instance->name + "/K" + std::to_string(piles) + "/";
            if (instance->n <= 30 || (taskScale && instance->n <= 40))
                benchmark::RegisterBenchmark((prefix + "EngineCount").c_str(), EngineCount,
                                             instance.get(), piles)
                    ->Unit(benchmark::kMillisecond);
            if (instance->n <= 30 || (taskScale && instance->n <= 35))
                benchmark::RegisterBenchmark((prefix + "WalkCount").c_str(), WalkCount,
                                             instance.get(), piles)
                    ->Unit(benchmark::kMillisecond);
            // and listed, into a sink that keeps none
            if (taskScale && instance->n >= 35 && instance->n <= 38)
                benchmark::RegisterBenchmark((prefix + "EngineList").c_str(), EngineList,
                                             instance.get(), piles)
                    ->Unit(benchmark::kMillisecond);
            if (taskScale && instance->n == 35)
                benchmark::RegisterBenchmark((prefix + "WalkList").c_str(), WalkList,
                                             instance.get(), piles)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
        }
        for (const int piles : {3, 4, 6})
            if (taskScale && instance->n >= 60 && (piles <= 4 || instance->n >= 100)) {
                const std::string prefix =
                    "Piles/" + instance->name + "/K" + std::to_string(piles) + "/";
                benchmark::RegisterBenchmark((prefix + "EngineDecline").c_str(), EngineDecline,
                                             instance.get(), piles)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
    }
    return true;
}

// Registered before main() runs, as the BENCHMARK macros register theirs.
const bool kPilesRegistered = RegisterPilesRows();

}  // namespace
