#pragma once

// What the soaks share: the files they draw (random task-scale masses and the load shapes), a
// stop raised after a time limit, and the tally of wrong, refused and slow answers.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "search/engine.h"
#include "tests/support/load_shapes.h"

namespace soak {

struct Load {
    std::string name;
    std::vector<int32_t> weights;  // [1..n], [0] unused
    int32_t half = 0;              // the total halved, ties to even, as the loader halves it

    int Items() const { return static_cast<int>(weights.size()) - 1; }
};

inline int32_t HalfOf(const std::vector<int32_t>& weights) {
    int64_t total = 0;
    for (size_t i = 1; i < weights.size(); ++i)
        total += weights[i];
    const auto sum = static_cast<int32_t>(total);
    const int32_t down = sum / 2;
    return sum % 2 == 0 || down % 2 == 0 ? down : down + (sum > 0 ? 1 : -1);
}

/// Task-scale masses, 1 to 900 kg with three decimals, in the loader's units.
inline Load TaskScale(std::mt19937& random, int n) {
    Load load{"random-" + std::to_string(n), {0}};
    for (int i = 0; i < n; ++i)
        load.weights.push_back(static_cast<int32_t>(1000 + random() % 899001) * 10);
    load.half = HalfOf(load.weights);
    return load;
}

inline Load Shaped(LoadShape shape, int n, unsigned seed) {
    const ShapedLoad made = MakeLoad(shape, n, seed);
    Load load{LoadShapeName(shape) + "-" + std::to_string(n), {0}};
    for (int i = 1; i <= n; ++i)
        load.weights.push_back(made.weights[static_cast<size_t>(i)]);
    load.half = made.half;
    return load;
}

/// Raises the flag once `seconds` have passed, unless it is destroyed first.
class StopAfter {
  public:
    StopAfter(StopFlag* stop, double seconds)
        : m_timer([this, stop, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_finished.wait_for(lock, std::chrono::duration<double>(seconds),
                                       [this] { return m_done; }))
                  stop->store(true);
          }) {}
    ~StopAfter() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        m_timer.join();
    }
    StopAfter(const StopAfter&) = delete;
    StopAfter& operator=(const StopAfter&) = delete;

  private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_timer;  // last: it starts once the members it waits on are made
};

/// Counts the runs and prints each one with a problem ("wrong: ...", "refused: ...", "slow").
class Tally {
  public:
    void Add(const std::string& run, double seconds, const std::string& problem) {
        ++m_runs;
        m_slowest = std::max(m_slowest, seconds);
        if (problem.empty())
            return;
        std::printf("%-40s %7.3f s  %s\n", run.c_str(), seconds, problem.c_str());
        std::fflush(stdout);
        m_wrong += problem.rfind("wrong", 0) == 0 ? 1 : 0;
        m_refused += problem.rfind("refused", 0) == 0 ? 1 : 0;
        m_slow += problem == "slow" ? 1 : 0;
    }
    /// Prints the totals; the exit status: failing where any answer was wrong or refused.
    int Finish() const {
        std::printf("%d runs: %d wrong, %d refused, %d slow; the slowest %.3f s\n", m_runs, m_wrong,
                    m_refused, m_slow, m_slowest);
        return m_wrong + m_refused == 0 ? 0 : 1;
    }

  private:
    int m_runs = 0;
    int m_wrong = 0;
    int m_refused = 0;
    int m_slow = 0;
    double m_slowest = 0;
};

}  // namespace soak
