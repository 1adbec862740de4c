#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/cargo_set.h"

// The weights every benchmark runs on, made in one place so that the engine, its literal walks,
// the window and the peer solvers all see the same instances. Each instance comes from a fixed
// seed, so it is the same in every run and on every machine.

enum class InstanceKind {
    /// 0.001 to 900 kg with three decimals, an even total in grams and an exact split (checked).
    TaskScale,
    /// 0.001 to 900 kg with three decimals, every mass even in grams but the first, which is odd:
    /// the total is odd in grams, no split is exact and no walk ends early.
    OddTotal,
    /// 1 to 900 whole kilograms, given in grams.
    WholeKilograms,
    /// 0.0001 to 2000 kg with four decimals: a total near 100 000 kg for 100 items.
    FourDecimals,
    /// 0.0001 to 4100 kg with four decimals, drawn until the total stays within the loader's
    /// range (214 748.3647 kg): near the largest totals a file can have.
    FourDecimalsAtLimit,
};

struct Instance {
    InstanceKind kind = InstanceKind::TaskScale;
    int n = 0;
    std::array<int32_t, MAX_ITEMS + 1> weights{};  // scaled units, item numbers from 1
    int32_t total = 0;
    int32_t half = 0;  // total / 2, ties to even, as the loader halves it
};

/// The instance of this kind and size, made once per process.
const Instance& BenchInstance(InstanceKind kind, int n);

/// A short name for benchmark rows: "task-40", "odd-total-31", "whole-kg-100", "four-decimals-100".
std::string InstanceName(InstanceKind kind, int n);

/// The instances on which the engine meets its peers.
struct InstanceSpec {
    InstanceKind kind;
    int n;
};
std::vector<InstanceSpec> PeerInstances();
