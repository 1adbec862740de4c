#pragma once

// Sets of reachable subset sums as bit tables, shared by the table methods: one bit per sum, in
// units of the masses' greatest common factor, offset by the sum of the negative masses so that
// bit 0 is the least sum any subset can have. Each method's file says how it uses them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "search/problem.h"
#include "search/shared/common_units.h"
#include "search/shared/zeroed_memory.h"
#include "search/sum_tables/sum_tables.h"

namespace sum_sets {

using Word = uint64_t;
using Words = ZeroedArray<Word>;

/// The long loops over words and counts look at the stop flag once per this many elements
/// (a few milliseconds of work).
constexpr uint64_t kChunk = uint64_t{1} << 20;

/// The count and the listing by heavy masses split off branch on at most this many of the
/// heaviest masses: 4096 choices of them.
constexpr int kMostSplitOff = 12;

inline int TrailingZeros(Word w) {
#if defined(__GNUC__)
    return __builtin_ctzll(w);
#else
    int n = 0;
    for (; (w & 1u) == 0; w >>= 1)
        ++n;
    return n;
#endif
}

inline int LeadingZeros(Word w) {
#if defined(__GNUC__)
    return __builtin_clzll(w);
#else
    int n = 0;
    for (; (w >> 63) == 0; w <<= 1)
        ++n;
    return n;
#endif
}

inline int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Sums in units: index = sum / unit - low.
struct Scale {
    int64_t unit = 1;
    int64_t low = 0;
    int64_t high = 0;
    uint64_t bits = 1;
    uint64_t words = 1;
    std::vector<int64_t> units;  // units[i] = weights[i] / unit, 1-based

    explicit Scale(const EngineProblem& p) {
        CommonUnits common = InCommonUnits(p.weights, p.n);
        unit = common.factor == 0 ? 1 : common.factor;
        units = std::move(common.units);
        for (int i = 1; i <= p.n; ++i)
            (units[static_cast<size_t>(i)] < 0 ? low : high) += units[static_cast<size_t>(i)];
        // The binary walk's targets lie at most its least deviation above the half, once that
        // is known; with no negative mass no larger sum helps to make them.
        if (p.order == WalkOrder::Binary && p.learned.leastDeviation && low == 0)
            high = std::min(high, FloorDiv(p.half + *p.learned.leastDeviation, unit));
        bits = static_cast<uint64_t>(high - low) + 1;
        words = (bits + 63) / 64;
    }
    /// The index of a sum given in scaled units, or -1 when no subset can have it.
    int64_t IndexOf(int64_t scaled) const {
        if (scaled % unit != 0)
            return -1;
        const int64_t u = scaled / unit;
        return u < low || u > high ? -1 : u - low;
    }
    int64_t UnitIndex(int64_t u) const { return u < low || u > high ? -1 : u - low; }
    uint64_t LayerBytes() const { return words * sizeof(Word); }
};

inline bool Test(const Word* set, int64_t index) {
    return index >= 0 && (set[index >> 6] >> (index & 63) & 1u) != 0;
}
inline void SetBit(Word* set, int64_t index) {
    set[index >> 6] |= Word{1} << (index & 63);
}

/// dst |= src shifted by `shift` bits (towards higher indices when positive). dst may be src.
void OrShifted(const EngineProblem& p, Word* dst, const Word* src, uint64_t words, int64_t shift);

/// dst = src, looking at the stop flag between chunks.
void CopyLayer(const EngineProblem& p, Word* dst, const Word* src, uint64_t words);

/// The least deviation from half over the sums in the set; kNone when it is empty. One pass
/// at most over the set, from the half outwards.
int64_t Nearest(const EngineProblem& p, const Word* set, const Scale& s, int64_t half);

/// Zeroed storage, refused when it and `otherBytes` already held would pass the memory limit.
template <typename T>
bool Allocate(ZeroedArray<T>* store, uint64_t count, uint64_t otherBytes, const EngineProblem& p,
              uint64_t* needed) {
    if (count > std::numeric_limits<uint64_t>::max() / 16) {
        *needed = std::numeric_limits<uint64_t>::max();
        return false;
    }
    *needed = count * sizeof(T) + otherBytes;
    return *needed <= p.memoryLimit && store->Allocate(count);
}

/// N_i from N_(i-1): the sums of the non-empty subsets of items 1..i.
void AddItemToReachable(const EngineProblem& p, Word* set, const Scale& s, int i);

/// The stride between the checkpoints of a first solution's tables: about the square root of
/// the items, so that the checkpoints and one segment between two of them take the fewest.
int CheckpointStride(int n);

/// The memory plan of the table methods: how many sets of reachable sums (Scale::words each)
/// a first division or a listing of this order takes. The allocations and the forecast
/// (SumTablesMemory) both read it here.
///   first, binary:       checkpoints N_0, N_stride, ... and a segment of stride sets;
///   first, combination:  the same, each holding sizes 0..n/2;
///   listing, binary:     N_0 .. N_n;
///   listing, combination: S_1 .. S_(n+1), each holding sizes 0..n-1.
uint64_t TableLayers(const EngineProblem& p, TablesFor what);

/// S_i, the sums of k of items i..n for every size k up to `sizes`, one bit set per size: S_i
/// is S_(i+1) and, for each k, S_(i+1) of size k - 1 shifted by item i's mass.
void AddItemBySize(const EngineProblem& p, const Scale& s, Word* set, int sizes, int i);

/// Whether a walk visits the full set: the binary walk does, the combination walk only for a
/// single item.
enum class FullSet { Visited, Skipped };

/// The least deviation over the non-empty subsets (but the full set, when the walk skips it), the
/// targets that have it and how many subsets meet them. False when the sums or the counts would
/// pass the memory limit (found->memoryNeeded says how much they need).
bool BestAndCount(const EngineProblem& p, const Scale& s, FullSet fullSet, AllFound* found,
                  std::vector<int64_t>* targets);

}  // namespace sum_sets
