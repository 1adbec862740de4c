// How soon a search ends after its stop flag is raised, in each phase of each method: another
// thread raises the flag at random moments of a run and the time from the raise to the
// search's return is noted against the phase the search was in. Rows "Stop/<instance>/<what>"
// report, per phase met, the longest wait in milliseconds and how many stops arrived in it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/instances.h"
#include "search/engine.h"
#include "tests/support/load_shapes.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* PhaseName(EnginePhase phase) {
    switch (phase) {
        case EnginePhase::Tables:
            return "tables";
        case EnginePhase::Deviation:
            return "deviation";
        case EnginePhase::Counting:
            return "counting";
        case EnginePhase::FirstSolution:
            return "first";
        case EnginePhase::Listing:
            return "listing";
    }
    return "?";
}

struct Discard : SolutionSink {
    void Solution(const int*, int, int32_t) override {}
};

/// One search: a first division, or the count and then the listing of every division.
void Search(const Instance& p, WalkOrder order, bool all, const EngineOptions& options) {
    if (!all) {
        benchmark::DoNotOptimize(FindFirstBest(order, p.weights.data(), p.n, p.half, options));
        return;
    }
    BestDivisions divisions(order, p.weights.data(), p.n, p.half, options);
    Discard sink;
    if (divisions.Status() == SearchStatus::Done)
        divisions.Emit(sink);
}

void StopLatency(benchmark::State& state, const Instance& p, WalkOrder order, bool all) {
    const int n = p.n;
    // The span to draw moments from: a whole run, or 0.5 s of listing beyond the count.
    StopFlag never{false};
    EngineOptions plain;
    plain.stop = &never;
    const Clock::time_point begun = Clock::now();
    if (all) {
        BestDivisions divisions(order, p.weights.data(), p.n, p.half, plain);
        benchmark::DoNotOptimize(divisions.Count());
    } else {
        Search(p, order, false, plain);
    }
    const double span =
        std::chrono::duration<double>(Clock::now() - begun).count() + (all ? 0.5 : 0.0);

    std::mt19937 random(static_cast<unsigned>(n) * 7 + static_cast<unsigned>(order));
    std::map<EnginePhase, double> longest;
    std::map<EnginePhase, int> stops;
    for (auto _ : state) {
        StopFlag stop{false};
        std::atomic<int> phase{-1};
        EngineOptions options;
        options.stop = &stop;
        options.watch = [&](EnginePhase now) { phase.store(static_cast<int>(now)); };
        const double at = std::uniform_real_distribution<double>(0.0, span)(random);
        std::atomic<bool> ended{false};
        int phaseAtStop = -1;
        Clock::time_point raised{};
        std::thread stopper([&] {
            const Clock::time_point due =
                Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at));
            while (Clock::now() < due && !ended.load())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            phaseAtStop = phase.load();
            raised = Clock::now();
            stop.store(true);
        });
        Search(p, order, all, options);
        const Clock::time_point returned = Clock::now();
        ended.store(true);
        stopper.join();
        if (phaseAtStop >= 0 && raised <= returned) {
            const auto phaseOf = static_cast<EnginePhase>(phaseAtStop);
            const double wait =
                std::chrono::duration<double, std::milli>(returned - raised).count();
            longest[phaseOf] = std::max(longest[phaseOf], wait);
            ++stops[phaseOf];
        }
    }
    for (const auto& [phase, wait] : longest) {
        state.counters[std::string("max_ms_") + PhaseName(phase)] = wait;
        state.counters[std::string("stops_") + PhaseName(phase)] = stops[phase];
    }
}

void RegisterStopRows() {
    struct Row {
        InstanceKind kind;
        int n;
        WalkOrder order;
        bool all;
        const char* what;
    };
    const Row rows[] = {
        {InstanceKind::OddTotal, 44, WalkOrder::Binary, false, "OneBinary"},
        {InstanceKind::OddTotal, 44, WalkOrder::Binary, true, "AllBinary"},
        {InstanceKind::OddTotal, 44, WalkOrder::Combination, true, "AllCombination"},
        {InstanceKind::TaskScale, 100, WalkOrder::Binary, false, "OneBinary"},
        {InstanceKind::TaskScale, 100, WalkOrder::Binary, true, "AllBinary"},
        {InstanceKind::TaskScale, 100, WalkOrder::Combination, true, "AllCombination"},
        {InstanceKind::FourDecimals, 100, WalkOrder::Binary, false, "OneBinary"},
        {InstanceKind::FourDecimals, 100, WalkOrder::Binary, true, "AllBinary"},
        {InstanceKind::FourDecimalsAtLimit, 100, WalkOrder::Binary, true, "AllBinary"},
    };
    for (const Row& row : rows)
        benchmark::RegisterBenchmark(
            ("Stop/" + InstanceName(row.kind, row.n) + "/" + row.what).c_str(), StopLatency,
            BenchInstance(row.kind, row.n), row.order, row.all)
            ->Iterations(12)
            ->Unit(benchmark::kMillisecond);
    // Load shapes whose searches pass through the phases that learn the least deviation (bits
    // of sums), count one by one, or seek a first division without tables for seconds.
    struct ShapeRow {
        LoadShape shape;
        int n;
        WalkOrder order;
        bool all;
        const char* what;
    };
    const ShapeRow shapeRows[] = {
        {LoadShape::NearEqual, 45, WalkOrder::Binary, false, "OneBinary"},
        {LoadShape::Steps4, 45, WalkOrder::Binary, true, "AllBinary"},
        {LoadShape::OneHeavy, 100, WalkOrder::Binary, false, "OneBinary"},
        {LoadShape::PalletsParcels, 100, WalkOrder::Combination, false, "OneCombination"},
        {LoadShape::Dominant, 100, WalkOrder::Combination, true, "AllCombination"},
        // Half tables of 47 wide items; the combination listing through the binary walk,
        // sorted; the count of tare corrections by magnitude; the lightest masses' bound.
        {LoadShape::WideAtLimit, 47, WalkOrder::Binary, true, "AllBinary"},
        {LoadShape::TwoHeavy, 48, WalkOrder::Combination, true, "AllCombination"},
        {LoadShape::MixedNegative, 100, WalkOrder::Combination, true, "AllCombination"},
        {LoadShape::WideAtLimit, 100, WalkOrder::Binary, true, "AllBinary"},
        // Many equal masses: the least deviation and the count met in the middle over
        // distinct sums, and the binary order's tests that list them whole.
        {LoadShape::CappedAtLimit, 76, WalkOrder::Binary, false, "OneBinary"},
        {LoadShape::CappedAtLimit, 79, WalkOrder::Binary, true, "AllBinary"},
        // Split's lists cut short where many parcels lie under containers' scale.
        {LoadShape::ContainersAmongParcels, 70, WalkOrder::Binary, false, "OneBinary"},
        // The count with nine containers split off, where no listing fits.
        {LoadShape::ContainersAmongParcels, 70, WalkOrder::Binary, true, "AllBinary"},
        // Listed from the parcels' sums with the containers split off; in combination order
        // gathered in turns where the divisions do not fit at once.
        {LoadShape::ContainersAmongParcels, 50, WalkOrder::Binary, true, "AllBinary"},
        {LoadShape::ContainersAmongParcels, 50, WalkOrder::Combination, true, "AllCombination"},
    };
    static std::vector<Instance> loads;
    loads.reserve(std::size(shapeRows));
    for (const ShapeRow& row : shapeRows) {
        const ShapedLoad load = MakeLoad(row.shape, row.n);
        Instance& p = loads.emplace_back();
        p.n = load.n;
        p.weights = load.weights;
        p.total = load.total;
        p.half = load.half;
        benchmark::RegisterBenchmark(
            ("Stop/" + LoadShapeName(row.shape) + "-" + std::to_string(row.n) + "/" + row.what)
                .c_str(),
            StopLatency, p, row.order, row.all)
            ->Iterations(12)
            ->Unit(benchmark::kMillisecond);
    }
}

const int kRegistered = (RegisterStopRows(), 0);

}  // namespace
