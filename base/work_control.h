#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

/// Shared between a command working on another thread and the window that watches it: the
/// window raises `stop`; the work says what it is doing and how far it has come.
struct WorkControl {
    enum class Phase { Checking, Loading, Searching, Writing, Reading };
    /// What a search that says so is doing within Searching; done of total where known.
    enum class Stage { Unknown, Balance, Division, Counting };

    std::atomic<bool> stop{false};
    std::atomic<Phase> phase{Phase::Checking};
    std::atomic<Stage> stage{Stage::Unknown};
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};  // 0 while unknown
    std::atomic<bool> totalOverflows{false};

    /// Called on the working thread wherever the work looks at `stop`, for a front end whose
    /// work shares its thread with the messages that raise the flag (the page's worker lets them
    /// in here). Empty where the watcher has a thread of its own (the window, the command line).
    std::function<void()> onLook;

    bool Stopped() const {
        Look();
        return stop.load(std::memory_order_relaxed);
    }
    void Look() const {
        if (onLook)
            onLook();
    }
    void Begin(Phase p, uint64_t of = 0, bool overflows = false) {
        done.store(0);
        total.store(of);
        totalOverflows.store(overflows);
        stage.store(Stage::Unknown);
        phase.store(p);
    }
};

/// Work that runs in many short steps (lines of a file, solutions) looks at the stop flag once
/// every this many steps: often enough to stop within a blink, seldom enough to cost nothing.
constexpr uint64_t kStopStride = 4096;

/// Whether a command given an optional control was asked to stop.
inline bool StopRequested(const WorkControl* control) {
    return control != nullptr && control->Stopped();
}
