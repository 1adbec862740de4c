// Searches that cannot or must not finish: the memory limit, and a stop from another thread
// in every phase.

#include "tests/support/search_cases.h"

namespace {

using namespace search_cases;

TEST(Search, ASearchBeyondTheMemoryLimitSaysSoAndFindsNothing) {
    std::mt19937 random(7);
    const Problem p = MakeProblem(RandomWeights(random, 60, 0));
    EngineOptions options;
    options.memoryLimit = 1 << 20;
    options.method = EngineMethod::SumTables;
    const OneSolution one =
        FindFirstBest(WalkOrder::Combination, p.weights.data(), p.n, p.half, options);
    EXPECT_EQ(one.status, SearchStatus::TooLarge);
    EXPECT_GT(one.memoryNeeded, options.memoryLimit);
    EXPECT_TRUE(one.result.selection.empty());
    // Left to choose, the engine answers the same file within the limit, without tables.
    options.method = EngineMethod::Automatic;
    for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        const OneSolution answered = FindFirstBest(order, p.weights.data(), p.n, p.half, options);
        EXPECT_EQ(answered.status, SearchStatus::Done);
        EXPECT_FALSE(answered.result.selection.empty());
    }
    BestDivisions all(WalkOrder::Binary, p.weights.data(), p.n, p.half, options);
    EXPECT_EQ(all.Status(), SearchStatus::TooLarge);
    RecordingSink sink;
    EXPECT_EQ(all.Emit(sink), SearchStatus::TooLarge);
    EXPECT_TRUE(sink.solutions.empty());
}

// A stop raised by another thread while the search runs (as the window's «Прервать» and the
// command line's signals do) ends it as Stopped: raised at the search's first look at the flag
// for one solution, after ten divisions for the listing, which sees it at its next look.
TEST(Search, AStopFromAnotherThreadDuringTheCallEndsEverySearch) {
    const auto raiseFromAnotherThread = [](StopFlag& stop) {
        std::thread([&stop] { stop.store(true); }).join();
    };
    const Problem zeros = MakeProblem(std::vector<int32_t>(24, 0));  // 2^24 - 1 solutions
    std::mt19937 random(2024);
    std::vector<int32_t> masses;
    for (int i = 0; i < 28; ++i)
        masses.push_back(static_cast<int32_t>(1 + random() % 900000));
    const Problem mixed = MakeProblem(masses);
    for (EngineMethod method : kMethods)
        for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
            SCOPED_TRACE(testing::Message()
                         << MethodName(method) << ", order " << static_cast<int>(order));
            StopFlag stop{false};
            EngineOptions options;
            options.method = method;
            options.stop = &stop;
            BestDivisions all(order, zeros.weights.data(), zeros.n, zeros.half, options);
            ASSERT_EQ(all.Status(), SearchStatus::Done);
            struct StopAfterTen : SolutionSink {
                std::function<void()> raise;
                uint64_t count = 0;
                void Solution(const int*, int, int32_t) override {
                    if (++count == 10)
                        raise();
                }
            } sink;
            sink.raise = [&] { raiseFromAnotherThread(stop); };
            EXPECT_EQ(all.Emit(sink), SearchStatus::Stopped);
            // The listing sees the flag at its next look, long before its end.
            EXPECT_GE(sink.count, 10u);
            EXPECT_LT(sink.count, all.Count() / 2);

            StopFlag firstStop{false};
            EngineOptions first;
            first.method = method;
            first.stop = &firstStop;
            bool looked = false;
            first.watch = [&](EnginePhase) {
                if (!looked)
                    raiseFromAnotherThread(firstStop);
                looked = true;
            };
            const OneSolution one =
                FindFirstBest(order, mixed.weights.data(), mixed.n, mixed.half, first);
            EXPECT_TRUE(looked);
            EXPECT_EQ(one.status, SearchStatus::Stopped);
            EXPECT_TRUE(one.result.selection.empty());
        }
}

// Each phase of each method looks at the stop flag, and a stop seen in any of them ends the
// search as Stopped: the phases a search passes through are watched once, then the flag is
// raised in the middle of each phase in turn.
TEST(Search, AStopInsideAnyPhaseEndsTheSearchAsStopped) {
    using Phases = std::set<EnginePhase>;
    const Phases first = {EnginePhase::Tables, EnginePhase::Deviation, EnginePhase::FirstSolution};
    const Phases all = {EnginePhase::Tables, EnginePhase::Deviation, EnginePhase::Counting,
                        EnginePhase::Listing};
    const Phases countedAtBound = {EnginePhase::Tables, EnginePhase::FirstSolution,
                                   EnginePhase::Counting, EnginePhase::Listing};
    struct Case {
        EngineMethod method;
        WalkOrder order;
        bool listAll;
        Phases phases;
    };
    const Case cases[] = {
        {EngineMethod::HalfTables, WalkOrder::Binary, false, first},
        {EngineMethod::HalfTables, WalkOrder::Combination, false, first},
        {EngineMethod::HalfTables, WalkOrder::Binary, true, all},
        {EngineMethod::HalfTables, WalkOrder::Combination, true, all},
        {EngineMethod::SumTables,
         WalkOrder::Binary,
         false,
         {EnginePhase::Tables, EnginePhase::Deviation}},
        {EngineMethod::SumTables,
         WalkOrder::Combination,
         false,
         {EnginePhase::Tables, EnginePhase::Deviation}},
        // the deviation of a dense set comes from the lower-bound search
        {EngineMethod::SumTables, WalkOrder::Binary, true, countedAtBound},
        {EngineMethod::SumTables, WalkOrder::Combination, true, countedAtBound},
    };
    // 26 masses of 1 to 9 kg: tables of 2^13 entries a half and about a million divisions.
    std::mt19937 random(5050);
    std::vector<int32_t> kilograms;
    for (int i = 0; i < 26; ++i)
        kilograms.push_back(static_cast<int32_t>(10000 * (1 + random() % 9)));
    const Problem p = MakeProblem(kilograms);
    struct Counter : SolutionSink {
        void Solution(const int*, int, int32_t) override { ++count; }
        uint64_t count = 0;
    };
    const auto run = [&](const Case& c, EngineOptions options, uint64_t* listed) {
        options.method = c.method;
        if (!c.listAll)
            return FindFirstBest(c.order, p.weights.data(), p.n, p.half, options).status;
        BestDivisions divisions(c.order, p.weights.data(), p.n, p.half, options);
        if (divisions.Status() != SearchStatus::Done)
            return divisions.Status();
        Counter sink;
        const SearchStatus status = divisions.Emit(sink);
        *listed = sink.count;
        EXPECT_LE(sink.count, divisions.Count());
        return status;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << MethodName(c.method) << ", order "
                                        << static_cast<int>(c.order) << ", all " << c.listAll);
        std::map<EnginePhase, int> looks;
        EngineOptions watched;
        watched.watch = [&](EnginePhase phase) { ++looks[phase]; };
        uint64_t listedInFull = 0;
        ASSERT_EQ(run(c, watched, &listedInFull), SearchStatus::Done);
        Phases seen;
        for (const auto& look : looks)
            seen.insert(look.first);
        EXPECT_EQ(seen, c.phases);
        for (const auto& [phase, count] : looks) {
            SCOPED_TRACE(testing::Message()
                         << "phase " << static_cast<int>(phase) << " of " << count << " looks");
            StopFlag stop{false};
            int looked = 0;
            EngineOptions stopping;
            stopping.stop = &stop;
            stopping.watch = [&, phase = phase, count = count](EnginePhase now) {
                if (now == phase && ++looked == (count + 1) / 2)
                    stop.store(true);
            };
            uint64_t listed = 0;
            EXPECT_EQ(run(c, stopping, &listed), SearchStatus::Stopped);
            if (phase == EnginePhase::Listing) {
                EXPECT_LT(listed, listedInFull);
            }
        }
    }
}

// A stop raised by another thread while a search builds its tables: the search waits in the
// table phase until the other thread has raised the flag, so the stop always arrives there.
TEST(Search, AStopFromAnotherThreadEndsASearchInItsTablePhase) {
    std::mt19937 random(6060);
    const Problem p = MakeProblem(RandomWeights(random, 60, 5));
    for (WalkOrder order : {WalkOrder::Binary, WalkOrder::Combination}) {
        StopFlag stop{false};
        std::atomic<bool> inTables{false};
        EngineOptions options;
        options.stop = &stop;
        options.watch = [&](EnginePhase phase) {
            if (phase != EnginePhase::Tables || inTables.exchange(true))
                return;
            while (!stop.load())
                std::this_thread::yield();
        };
        std::thread stopper([&] {
            while (!inTables.load())
                std::this_thread::yield();
            stop.store(true);
        });
        BestDivisions divisions(order, p.weights.data(), p.n, p.half, options);
        stopper.join();
        EXPECT_EQ(divisions.Status(), SearchStatus::Stopped);
    }
}

}  // namespace
