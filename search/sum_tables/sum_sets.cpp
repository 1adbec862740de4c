// The operations on sets of reachable sums that the table methods share (see sum_sets.h).

#include "search/sum_tables/sum_sets.h"

namespace sum_sets {

// Builds and reads bit sets in which bit j stands for the sum (low + j) * unit of a Scale. Adding
// an item ORs a set, or the set one size smaller, into place shifted by the item's mass; Nearest
// searches a finished set outwards from the half. Callers own the memory, and TableLayers tells
// them how many sets to lay out in it. The loops that shift and copy words call CheckStop once per
// chunk.
void OrShifted(const EngineProblem& p, Word* dst, const Word* src, uint64_t words, int64_t shift) {
    p.CheckStop(EnginePhase::Tables);
    if (shift >= 0) {
        const uint64_t ws = static_cast<uint64_t>(shift) / 64,
                       bs = static_cast<uint64_t>(shift) % 64;
        // Downwards, because dst may be src: each word is made from words at or below it, which
        // must still hold their old bits, or an item could count twice. Bits pushed past the last
        // word are dropped.
        for (uint64_t i = words; i-- > ws;) {
            if (i % kChunk == 0)
                p.CheckStop(EnginePhase::Tables);
            Word v = src[i - ws] << bs;
            // With bs 0 nothing carries over, and a shift by 64 would be undefined.
            if (bs != 0 && i - ws >= 1)
                v |= src[i - ws - 1] >> (64 - bs);
            dst[i] |= v;
        }
    } else {
        const uint64_t s = static_cast<uint64_t>(-shift);
        const uint64_t ws = s / 64, bs = s % 64;
        // Upwards here, since each word is made from words at or above it.
        for (uint64_t i = 0; i + ws < words; ++i) {
            if (i % kChunk == 0)
                p.CheckStop(EnginePhase::Tables);
            Word v = src[i + ws] >> bs;
            if (bs != 0 && i + ws + 1 < words)
                v |= src[i + ws + 1] << (64 - bs);
            dst[i] |= v;
        }
    }
}

void CopyLayer(const EngineProblem& p, Word* dst, const Word* src, uint64_t words) {
    for (uint64_t from = 0; from < words; from += kChunk) {
        p.CheckStop(EnginePhase::Tables);
        std::copy(src + from, src + std::min(words, from + kChunk), dst + from);
    }
}

int64_t Nearest(const EngineProblem& p, const Word* set, const Scale& s, int64_t half) {
    p.CheckStop(EnginePhase::Deviation);
    const int64_t at = FloorDiv(half, s.unit) - s.low;  // the index at or below the half
    int64_t best = kNone;
    const auto consider = [&](int64_t index) {
        best = std::min(best, Magnitude(half - (s.low + index) * s.unit));
    };
    if (at >= 0) {  // the greatest set index <= at
        int64_t w = std::min<int64_t>(at, static_cast<int64_t>(s.bits) - 1) >> 6;
        // For at 6 the mask keeps bits 0 to 6; at 63 takes the full mask, as 1 << 64 is undefined.
        Word mask = at >= static_cast<int64_t>(s.bits)
                        ? ~Word{0}
                        : (((at & 63) == 63) ? ~Word{0} : ((Word{1} << ((at & 63) + 1)) - 1));
        for (; w >= 0; --w, mask = ~Word{0})
            if (const Word v = set[w] & mask) {
                consider(w * 64 + 63 - LeadingZeros(v));
                break;
            }
    }
    // A half below the least sum makes at negative, so the search starts at bit 0.
    const int64_t from = std::max<int64_t>(at + 1, 0);
    if (from < static_cast<int64_t>(s.bits)) {  // the least set index >= from
        uint64_t w = static_cast<uint64_t>(from) >> 6;
        Word mask = ~Word{0} << (from & 63);
        for (; w < s.words; ++w, mask = ~Word{0})
            if (const Word v = set[w] & mask) {
                consider(static_cast<int64_t>(w * 64) + TrailingZeros(v));
                break;
            }
    }
    return best;
}

void AddItemToReachable(const EngineProblem& p, Word* set, const Scale& s, int i) {
    const int64_t u = s.units[static_cast<size_t>(i)];
    // Shift first, then set the item's own bit: the other way round, a mass of 3 would also yield
    // 6.
    OrShifted(p, set, set, s.words, u);
    if (u - s.low < static_cast<int64_t>(s.bits))  // a mass above every sum kept adds none
        SetBit(set, u - s.low);
}

int CheckpointStride(int n) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
}

void AddItemBySize(const EngineProblem& p, const Scale& s, Word* set, int sizes, int i) {
    const int64_t u = s.units[static_cast<size_t>(i)];
    // Size 0 is never written, so the caller must have put the empty subset there.
    for (int k = sizes; k >= 1; --k)  // from the top: size k - 1 still holds S_(i+1)
        OrShifted(p, set + static_cast<uint64_t>(k) * s.words,
                  set + static_cast<uint64_t>(k - 1) * s.words, s.words, u);
}

uint64_t TableLayers(const EngineProblem& p, TablesFor what) {
    const uint64_t n = static_cast<uint64_t>(p.n);
    if (what == TablesFor::FirstSolution) {
        const uint64_t stride = static_cast<uint64_t>(CheckpointStride(p.n));
        // The last stride sets are the stride - 1 of a segment and the working set. For n = 10 the
        // stride is 4: 3 checkpoints and 4 sets make 7.
        const uint64_t sets = n / stride + 1 + stride;
        return p.order == WalkOrder::Binary
                   ? sets
                   : sets * (static_cast<uint64_t>(p.LargestSize(Wanted::First)) + 1);
    }
    return p.order == WalkOrder::Binary
               ? n + 1
               : (n + 1) * (static_cast<uint64_t>(p.LargestSize(Wanted::All)) + 1);
}

}  // namespace sum_sets
