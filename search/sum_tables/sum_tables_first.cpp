// The first best division from tables of reachable sums, where the bound search does not settle.
//
// Idea. Binary order: N_i, the sums of the non-empty subsets of items 1..i. The least deviation
// is the distance from the half to the nearest sum in N_n; the first subset in counter order
// leaves out item i whenever the rest can still be made by items 1..i-1 (it is in N_(i-1)), from
// item n down. Combination order: S_i[k], the sums of k of items i..n; the least deviation over
// sizes 1..n/2 and the smallest size that has it come from S_1; the lexicographically first
// subset takes item i whenever k - 1 items of i+1..n can still make the rest. Both read the sets
// in the order opposite to the one they are built in, so only every stride-th set is kept
// (stride about the square root of n) and the segment between two checkpoints is rebuilt as the
// choice reaches it.
//
// Invariant. Before item i is decided, the undecided items can make the rest (binary: some of
// items 1..i; combination: `left` of items i..n).
//
// Cost. Binary: n/stride + stride sets of total/64 words each, two shift-ors per item and set.
// Combination: the same times n/2 + 1 sizes. SumTablesMemory tells the bytes before any
// allocation, and a search that would pass the memory limit says so instead.
//
// Example: masses 3, 5, 4 (half 6). N_1 = {3}, N_2 = {3, 5, 8}, N_3 = {3, 4, 5, 7, 8, 9, 12}:
//   the nearest sums are 5 and 7, deviation 1. Target 5: 5 in N_2, leave 3 out; 5 not in N_1,
//   take 2: {2}. Target 7: 7 not in N_2, take 3, rest 3; 3 in N_1, leave 2 out; take 1: {1, 3}.
//   Counter values 010 and 101: {2} comes first.

#include "search/sum_tables/sum_sets.h"

using namespace sum_sets;

namespace sum_tables {
namespace {

struct BinaryPath {
    int64_t rest = 0;  // in units
    bool done = false;
    std::vector<bool> chosen;
};

FirstFound BinaryFirst(const EngineProblem& p) {
    FirstFound found;
    const Scale s(p);
    const int n = p.n;
    const int stride = CheckpointStride(n);
    const int checkpoints = n / stride + 1;
    // checkpoints N_0, N_stride, ...; stride - 1 layers of a segment; the working set
    Words store;
    if (!Allocate(&store, TableLayers(p, TablesFor::FirstSolution) * s.words, 0, p,
                  &found.memoryNeeded)) {
        found.status = SearchStatus::TooLarge;
        return found;
    }
    const auto checkpoint = [&](int c) {
        return store.data() + static_cast<uint64_t>(c) * s.words;
    };
    Word* segment = checkpoint(checkpoints);
    Word* work = segment + static_cast<uint64_t>(stride - 1) * s.words;
    for (int i = 1; i <= n; ++i) {
        AddItemToReachable(p, work, s, i);
        if (i % stride == 0)
            CopyLayer(p, checkpoint(i / stride), work, s.words);
    }
    found.deviation = Nearest(p, work, s, p.half);
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    std::vector<BinaryPath> paths;
    for (int k = 0; k < targetCount; ++k)
        if (Test(work, s.IndexOf(targets[k])))
            paths.push_back({targets[k] / s.unit, false, std::vector<bool>(size_t(n) + 1)});

    for (int start = (n - 1) / stride * stride; start >= 0; start -= stride) {
        const int top = std::min(start + stride, n);
        const Word* base = checkpoint(start / stride);
        // layer(j) = N_j for start <= j < top
        const auto layer = [&](int j) {
            return j == start ? base : segment + static_cast<uint64_t>(j - start - 1) * s.words;
        };
        for (int j = start + 1; j < top; ++j) {
            Word* next = segment + static_cast<uint64_t>(j - start - 1) * s.words;
            CopyLayer(p, next, layer(j - 1), s.words);
            AddItemToReachable(p, next, s, j);
        }
        for (int i = top; i > start; --i)
            for (BinaryPath& path : paths) {
                if (path.done || Test(layer(i - 1), s.UnitIndex(path.rest)))
                    continue;
                path.chosen[static_cast<size_t>(i)] = true;
                path.rest -= s.units[static_cast<size_t>(i)];
                path.done = path.rest == 0;
            }
    }
    // The smaller counter value: the first difference from item n down leaves the item out.
    const BinaryPath* first = paths.empty() ? nullptr : &paths[0];
    if (paths.size() == 2)
        for (int i = n; i >= 1; --i)
            if (paths[0].chosen[size_t(i)] != paths[1].chosen[size_t(i)]) {
                first = paths[0].chosen[size_t(i)] ? &paths[1] : &paths[0];
                break;
            }
    if (first != nullptr)
        for (int i = 1; i <= n; ++i)
            if (first->chosen[static_cast<size_t>(i)])
                found.selection.push_back(i);
    return found;
}

/// One pick being built from item 1 up: the sum still to make and the items still to take.
struct CombinationPath {
    int64_t rest = 0;  // in units
    int left = 0;
    std::vector<int> pick;
};

FirstFound CombinationFirst(const EngineProblem& p) {
    FirstFound found;
    const Scale s(p);
    const int n = p.n;
    const int largest = p.LargestSize(Wanted::First);
    const uint64_t setWords = (static_cast<uint64_t>(largest) + 1) * s.words;
    // Checkpoints S_(n+1), S_(n+1-stride), ...; stride - 1 sets of a segment; the working set.
    const int stride = CheckpointStride(n);
    const int checkpoints = n / stride + 1;
    Words store;
    if (!Allocate(&store, TableLayers(p, TablesFor::FirstSolution) * s.words, 0, p,
                  &found.memoryNeeded)) {
        found.status = SearchStatus::TooLarge;
        return found;
    }
    const auto checkpoint = [&](int c) {
        return store.data() + static_cast<uint64_t>(c) * setWords;
    };
    Word* segment = checkpoint(checkpoints);
    Word* work = segment + static_cast<uint64_t>(stride - 1) * setWords;
    SetBit(work, -s.low);  // S_(n+1): the empty subset
    CopyLayer(p, checkpoint(0), work, setWords);
    for (int i = n; i >= 1; --i) {
        AddItemBySize(p, s, work, largest, i);
        if ((n + 1 - i) % stride == 0)
            CopyLayer(p, checkpoint((n + 1 - i) / stride), work, setWords);
    }
    // work is S_1: the least deviation over the sizes, the smallest size that has it.
    found.deviation = kNone;
    int size = 0;
    for (int k = 1; k <= largest; ++k) {
        const int64_t d = Nearest(p, work + static_cast<uint64_t>(k) * s.words, s, p.half);
        if (d < found.deviation) {
            found.deviation = d;
            size = k;
        }
    }
    int64_t targets[2];
    const int targetCount = Targets(p.half, found.deviation, targets);
    std::vector<CombinationPath> paths;
    for (int k = 0; k < targetCount; ++k)
        if (size > 0 && Test(work + static_cast<uint64_t>(size) * s.words, s.IndexOf(targets[k])))
            paths.push_back({targets[k] / s.unit, size, {}});
    // Item i is taken when left - 1 of items i + 1..n can make the rest without it; S_(i+1) comes
    // from the segment above the checkpoint below it, rebuilt once per segment.
    for (int c = checkpoints - 1; c >= 0 && !paths.empty(); --c) {
        const int base = n + 1 - c * stride;             // the checkpoint: S_base
        const int low = std::max(1, base - stride + 1);  // the segment: S_low .. S_(base-1)
        const auto set = [&](int i) -> const Word* {
            return i == base ? checkpoint(c)
                             : segment + static_cast<uint64_t>(base - 1 - i) * setWords;
        };
        for (int i = base - 1; i >= low; --i) {
            Word* next = segment + static_cast<uint64_t>(base - 1 - i) * setWords;
            CopyLayer(p, next, set(i + 1), setWords);
            AddItemBySize(p, s, next, largest, i);
        }
        // Items whose following set lies in this segment or is its checkpoint: i + 1 in
        // [low, base], i from low - 1 (at least 1) to base - 1.
        for (int i = std::max(1, low - 1); i <= base - 1 && i <= n; ++i)
            for (CombinationPath& path : paths) {
                if (path.left == 0)
                    continue;
                const int64_t without = path.rest - s.units[static_cast<size_t>(i)];
                if (Test(set(i + 1) + static_cast<uint64_t>(path.left - 1) * s.words,
                         s.UnitIndex(without))) {
                    path.pick.push_back(i);
                    path.rest = without;
                    --path.left;
                }
            }
    }
    if (!paths.empty())
        found.selection =
            paths.size() == 2 ? std::min(paths[0].pick, paths[1].pick) : paths[0].pick;
    return found;
}
}  // namespace
}  // namespace sum_tables

FirstFound SumTablesFirst(const EngineProblem& p) {
    return p.order == WalkOrder::Binary ? sum_tables::BinaryFirst(p)
                                        : sum_tables::CombinationFirst(p);
}

uint64_t SumTablesMemory(const EngineProblem& p, TablesFor what) {
    return TableLayers(p, what) * Scale(p).LayerBytes();
}
