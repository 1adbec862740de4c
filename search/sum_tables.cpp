// Sum tables: the sets of reachable subset sums as bitsets, for any number of items. Sums are
// counted in units of the weights' greatest common factor and offset by the sum of the
// negative weights, so bit 0 is the least reachable sum.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <optional>

#include "search/engine_methods.h"
#include "search/zeroed_memory.h"

namespace {

using Word = uint64_t;
using Words = ZeroedArray<Word>;

/// The long loops over words and counts look at the stop flag once per this many elements
/// (a few milliseconds of work).
constexpr uint64_t kChunk = uint64_t{1} << 20;

int TrailingZeros(Word w) {
#if defined(__GNUC__)
    return __builtin_ctzll(w);
#else
    int n = 0;
    for (; (w & 1u) == 0; w >>= 1)
        ++n;
    return n;
#endif
}

int LeadingZeros(Word w) {
#if defined(__GNUC__)
    return __builtin_clzll(w);
#else
    int n = 0;
    for (; (w >> 63) == 0; w <<= 1)
        ++n;
    return n;
#endif
}

int64_t FloorDiv(int64_t a, int64_t b) {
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

    explicit Scale(const EngineProblem& p) : units(static_cast<size_t>(p.n) + 1, 0) {
        int64_t g = 0;
        for (int i = 1; i <= p.n; ++i)
            g = std::gcd(g, Magnitude(int64_t{p.weights[i]}));
        unit = g == 0 ? 1 : g;
        for (int i = 1; i <= p.n; ++i) {
            units[static_cast<size_t>(i)] = p.weights[i] / unit;
            (units[static_cast<size_t>(i)] < 0 ? low : high) += units[static_cast<size_t>(i)];
        }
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

bool Test(const Word* set, int64_t index) {
    return index >= 0 && (set[index >> 6] >> (index & 63) & 1u) != 0;
}
void SetBit(Word* set, int64_t index) {
    set[index >> 6] |= Word{1} << (index & 63);
}

/// dst |= src shifted by `shift` bits (towards higher indices when positive). dst may be src.
void OrShifted(const EngineProblem& p, Word* dst, const Word* src, uint64_t words, int64_t shift) {
    p.CheckStop(EnginePhase::Tables);
    if (shift >= 0) {
        const uint64_t ws = static_cast<uint64_t>(shift) / 64,
                       bs = static_cast<uint64_t>(shift) % 64;
        for (uint64_t i = words; i-- > ws;) {
            if (i % kChunk == 0)
                p.CheckStop(EnginePhase::Tables);
            Word v = src[i - ws] << bs;
            if (bs != 0 && i - ws >= 1)
                v |= src[i - ws - 1] >> (64 - bs);
            dst[i] |= v;
        }
    } else {
        const uint64_t s = static_cast<uint64_t>(-shift);
        const uint64_t ws = s / 64, bs = s % 64;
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

/// dst = src, looking at the stop flag between chunks.
void CopyLayer(const EngineProblem& p, Word* dst, const Word* src, uint64_t words) {
    for (uint64_t from = 0; from < words; from += kChunk) {
        p.CheckStop(EnginePhase::Tables);
        std::copy(src + from, src + std::min(words, from + kChunk), dst + from);
    }
}

/// The least deviation from half over the sums in the set; kNone when it is empty. One pass
/// at most over the set, from the half outwards.
int64_t Nearest(const EngineProblem& p, const Word* set, const Scale& s, int64_t half) {
    p.CheckStop(EnginePhase::Deviation);
    const int64_t at = FloorDiv(half, s.unit) - s.low;  // the index at or below the half
    int64_t best = kNone;
    const auto consider = [&](int64_t index) {
        best = std::min(best, Magnitude(half - (s.low + index) * s.unit));
    };
    if (at >= 0) {  // the greatest set index <= at
        int64_t w = std::min<int64_t>(at, static_cast<int64_t>(s.bits) - 1) >> 6;
        Word mask = at >= static_cast<int64_t>(s.bits)
                        ? ~Word{0}
                        : (((at & 63) == 63) ? ~Word{0} : ((Word{1} << ((at & 63) + 1)) - 1));
        for (; w >= 0; --w, mask = ~Word{0})
            if (const Word v = set[w] & mask) {
                consider(w * 64 + 63 - LeadingZeros(v));
                break;
            }
    }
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

/// The largest index a count is needed for: with no negative weight, sums only grow, so sums
/// beyond the larger target never count.
uint64_t CountBits(const Scale& s, const int64_t* targets, int targetCount) {
    if (s.low < 0)
        return s.bits;
    int64_t top = -1;
    for (int k = 0; k < targetCount; ++k)
        top = std::max(top, s.IndexOf(targets[k]));
    return static_cast<uint64_t>(top + 1);
}

/// counts[index] for a set of items grows by one item of `u` units: counts += counts shifted.
void AddItemToCounts(const EngineProblem& p, uint64_t* counts, const uint64_t* from, uint64_t size,
                     int64_t u) {
    p.CheckStop(EnginePhase::Counting);
    if (u >= 0) {
        for (uint64_t i = size; i-- > static_cast<uint64_t>(u);) {
            if (i % kChunk == 0)
                p.CheckStop(EnginePhase::Counting);
            counts[i] = AddCounts(counts[i], from[i - static_cast<uint64_t>(u)]);
        }
    } else {
        const uint64_t d = static_cast<uint64_t>(-u);
        for (uint64_t i = 0; i + d < size; ++i) {
            if (i % kChunk == 0)
                p.CheckStop(EnginePhase::Counting);
            counts[i] = AddCounts(counts[i], from[i + d]);
        }
    }
}

// ---- binary counter order -------------------------------------------------------------------
// N_i: the sums of the non-empty subsets of items 1..i. The first best subset in counter order
// leaves out item i whenever the rest can still be met by items 1..i-1 alone, from item n down.

void AddItemToReachable(const EngineProblem& p, Word* set, const Scale& s, int i) {
    const int64_t u = s.units[static_cast<size_t>(i)];
    OrShifted(p, set, set, s.words, u);
    SetBit(set, u - s.low);
}

struct BinaryPath {
    int64_t rest = 0;  // in units
    bool done = false;
    std::vector<bool> chosen;
};

FirstFound BinaryFirst(const EngineProblem& p) {
    FirstFound found;
    const Scale s(p);
    const int n = p.n;
    const int stride = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
    const int checkpoints = n / stride + 1;
    // checkpoints N_0, N_stride, ...; stride - 1 layers of a segment; the working set
    Words store;
    if (!Allocate(&store, (static_cast<uint64_t>(checkpoints) + stride) * s.words, 0, p,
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

// ---- what both orders' lists share ---------------------------------------------------------
// Both walks list the subsets at the least deviation: the binary walk all non-empty ones, the
// combination walk those of sizes 1..n-1, the non-empty ones but the full set. Neither the
// deviation nor the count needs tables per item: one set of the reachable sums gives the
// deviation (the lower-bound search, when it settles, gives it without that), and one row of
// counts per sum gives the number. Only the listing walks the tables per item, built when the
// listing begins.

/// Counts of the subsets of the items so far, by sum, for the sums from which a target can
/// still be reached: a window [low, high] that opens upward as the items' sum grows and closes
/// from below as the mass still to come shrinks. The items come in descending order of mass,
/// so the window is widest early, while the counts are small; every count takes the fewest
/// bytes (1, 2, 4 or 8) the largest of them needs, widened in place as they grow. The memory is
/// the widest window times its count width then: on four-decimal masses near 100 000 kg some
/// 0.9 GB where eight bytes for every sum up to the half take 4 GB.
class WindowCounts {
  public:
    WindowCounts(const EngineProblem& p, uint64_t otherBytes) : m_p(p), m_other(otherBytes) {}

    /// Room for `bytes` at most; false when there is none.
    bool Reserve(uint64_t bytes, uint64_t* needed) {
        m_capacity = std::min(bytes, m_p.memoryLimit > m_other ? m_p.memoryLimit - m_other : 0);
        *needed = m_other + bytes;
        if (m_capacity < 8 || !m_store.Allocate(static_cast<size_t>(m_capacity)))
            return false;
        *needed = m_other;
        m_store[0] = 1;  // the empty subset
        return true;
    }

    /// Adds an item of u > 0 units; the window becomes [low, high]. False when the counts would
    /// pass the memory limit (*needed: at least what they would take).
    bool Add(int64_t u, int64_t low, int64_t high, uint64_t* needed) {
        const int64_t shift = low - m_low;  // 0..u
        const int64_t width = high - low + 1, top = shift + width - 1;
        const bool widen = WidenDue();
        const uint64_t bytes = static_cast<uint64_t>(std::max(top + 1, m_size)) *
                               static_cast<uint64_t>(widen ? 2 * m_width : m_width);
        m_peak = std::max(m_peak, bytes);
        if (bytes > m_capacity) {
            *needed = m_peak + m_other;
            return false;
        }
        if (widen)
            Widen();
        // Sums new to the window: no subset had them.
        for (int64_t from = m_size * m_width, end = (top + 1) * m_width; from < end;) {
            const int64_t to = std::min(end, from + static_cast<int64_t>(kChunk));
            Tick(to - from);
            std::fill(m_store.data() + from, m_store.data() + to, uint8_t{0});
            from = to;
        }
        switch (m_width) {
            case 1:
                Step<uint8_t>(u, shift, width);
                break;
            case 2:
                Step<uint16_t>(u, shift, width);
                break;
            case 4:
                Step<uint32_t>(u, shift, width);
                break;
            default:
                Step<uint64_t>(u, shift, width);
        }
        m_low = low;
        m_size = width;
        *needed = m_peak + m_other;
        return true;
    }

    /// Whether the counts must widen before the next item: one of 2^(8 width - 1) or more may
    /// double past the width.
    bool WidenDue() const { return m_width < 8 && (m_bits >> (8 * m_width - 1)) != 0; }

    /// Whether the subsets of the masses still to come (`rest`) are sure to bring the counts
    /// of the targets (sums, as the window's) to more than 2^63 + 1 together. A lower bound: the
    /// masses to come are cut to multiples of q units (q about the window's width over 2^12),
    /// the subsets counted by their cut sum y in a small programme of their own; the true sum of
    /// a subset of cut sum y lies in [q y, q y + m (q - 1)], so it meets each target with at
    /// least the least count over the window's sums from t - q y - m (q - 1) to t - q y, which
    /// the least counts over runs of q sums bound from below.
    bool ProvesOverflow(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets) {
        switch (m_width) {
            case 1:
                return Proves<uint8_t>(rest, targets);
            case 2:
                return Proves<uint16_t>(rest, targets);
            case 4:
                return Proves<uint32_t>(rest, targets);
            default:
                return Proves<uint64_t>(rest, targets);
        }
    }

    /// The count of a sum in the window.
    uint64_t At(int64_t sum) const {
        const size_t index = static_cast<size_t>(sum - m_low);
        switch (m_width) {
            case 1:
                return Read<uint8_t>(index);
            case 2:
                return Read<uint16_t>(index);
            case 4:
                return Read<uint32_t>(index);
            default:
                return Read<uint64_t>(index);
        }
    }

  private:
    template <typename C>
    C* As() {
        return reinterpret_cast<C*>(m_store.data());
    }
    template <typename C>
    uint64_t Read(size_t index) const {
        C value;
        std::memcpy(&value, m_store.data() + index * sizeof(C), sizeof(C));
        return value;
    }

    static uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
        return a > UINT64_MAX - b ? UINT64_MAX : a + b;
    }
    static uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
        return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
    }

    template <typename C>
    bool Proves(const std::vector<int64_t>& rest, const std::vector<int64_t>& targets) {
        const C* c = As<C>();
        const int64_t restSum = std::accumulate(rest.begin(), rest.end(), int64_t{0});
        const int64_t q = std::max(m_size, restSum) / (int64_t{1} << 12) + 1;
        const int64_t m = static_cast<int64_t>(rest.size());
        // ways[y]: the subsets of the masses to come whose masses cut to q units sum to y.
        int64_t cutSum = 0;
        std::vector<uint64_t> ways(1, 1);
        for (int64_t u : rest) {
            const int64_t cut = u / q;
            cutSum += cut;
            ways.resize(static_cast<size_t>(cutSum) + 1, 0);
            for (int64_t y = cutSum; y >= cut && cut > 0; --y)
                ways[static_cast<size_t>(y)] =
                    SaturatingAdd(ways[static_cast<size_t>(y)], ways[static_cast<size_t>(y - cut)]);
            if (cut == 0)
                for (uint64_t& w : ways)
                    w = SaturatingAdd(w, w);
        }
        const int64_t runs = cutSum + m + 1;
        std::vector<uint64_t> least(static_cast<size_t>(runs));
        uint64_t bound = 0;
        for (int64_t target : targets) {
            // least[j]: the least count of the window's indices end - q j - (q - 1) .. end - q j,
            // 0 where the run leaves the window (no subset so far has those sums).
            const int64_t end = target - m_low;
            for (int64_t j = 0; j < runs; ++j) {
                const int64_t high = end - q * j, low = high - (q - 1);
                C smallest = 0;
                if (low >= 0 && high < m_size) {
                    Tick(q);
                    smallest = c[low];
                    for (int64_t i = low + 1; i <= high; ++i)
                        smallest = std::min(smallest, c[i]);
                }
                least[static_cast<size_t>(j)] = smallest;
            }
            for (int64_t y = 0; y <= cutSum; ++y) {
                if (ways[static_cast<size_t>(y)] == 0)
                    continue;
                uint64_t atLeast = UINT64_MAX;  // over the runs y .. y + m, which hold the sums
                for (int64_t j = y; j <= y + m; ++j)
                    atLeast = std::min(atLeast, least[static_cast<size_t>(j)]);
                bound =
                    SaturatingAdd(bound, SaturatingProduct(ways[static_cast<size_t>(y)], atLeast));
            }
        }
        return bound >= kCountLimit + 2;  // the empty subset and the full set may not count
    }

    /// Each count to twice its bytes, from the last down (each lands where no unread count is).
    void Widen() {
        const size_t from = static_cast<size_t>(m_width), to = 2 * from;
        for (int64_t i = m_size; i-- > 0;) {
            if (i % static_cast<int64_t>(kChunk) == 0)
                m_p.CheckStop(EnginePhase::Counting);
            uint64_t value = 0;  // little- or big-endian alike: through the integer type
            switch (from) {
                case 1:
                    value = Read<uint8_t>(static_cast<size_t>(i));
                    break;
                case 2:
                    value = Read<uint16_t>(static_cast<size_t>(i));
                    break;
                default:
                    value = Read<uint32_t>(static_cast<size_t>(i));
            }
            uint8_t* at = m_store.data() + static_cast<size_t>(i) * to;
            if (to == 2) {
                const auto v = static_cast<uint16_t>(value);
                std::memcpy(at, &v, 2);
            } else if (to == 4) {
                const auto v = static_cast<uint32_t>(value);
                std::memcpy(at, &v, 4);
            } else {
                std::memcpy(at, &value, 8);
            }
        }
        m_width = static_cast<int>(to);
    }

    /// Looks at the stop flag once per kChunk counts done.
    void Tick(int64_t counts) {
        m_sinceLook += static_cast<uint64_t>(counts);
        if (m_sinceLook >= kChunk) {
            m_sinceLook = 0;
            m_p.CheckStop(EnginePhase::Counting);
        }
    }

    /// to[j] += from[j] for j < count, where the two do not overlap; `bits` OR all results
    /// (below 2^63 for 64-bit counts, which do not widen).
    template <typename C>
    static C AddBlock(C* __restrict to, const C* __restrict from, int64_t count, C bits) {
        for (int64_t j = 0; j < count; ++j) {
            C v;
            if constexpr (sizeof(C) == 8) {
                // Saturating at kCountLimit = 2^63 without comparisons: a sum has bit 63 set
                // exactly when it saturates or one of its terms had (two terms of 2^63 wrap to
                // 0, which the terms' bits still show).
                const uint64_t sum = to[j] + from[j];
                const uint64_t saturated = (to[j] | from[j] | sum) >> 63;
                v = (sum & (saturated - 1)) | (saturated << 63);
                to[j] = v;
            } else {
                v = static_cast<C>(to[j] + from[j]);  // Widen keeps the sum within C
                to[j] = v;
                bits |= v;
            }
        }
        return bits;
    }

    /// c(s) += c(s - u) over the new window, which starts `shift` counts into the old one, and
    /// the bits of its counts. Blocks of at most u counts never read what they write.
    template <typename C>
    void Step(int64_t u, int64_t shift, int64_t width) {
        C* c = As<C>();
        const int64_t block = std::min(u, static_cast<int64_t>(kChunk));
        m_p.CheckStop(EnginePhase::Counting);
        C bits = 0;
        if (shift == u) {
            // The window moved up by the item itself: the new count at i is the old ones at
            // i and i + u, the second above every block that reads it.
            for (int64_t start = 0; start < width; start += block) {
                Tick(block);
                const int64_t end = std::min(width, start + block);
                bits = AddBlock(c + start, c + start + u, end - start, bits);
            }
        } else {
            // In the old window's indices, blocks from the top down (each reads below itself),
            // then moved down to the new window. The counts below u keep their values, whose
            // bits the earlier ones hold (those moved out too: a widening may come a step
            // early, never late).
            const int64_t top = shift + width - 1;
            bits = static_cast<C>(m_bits);
            for (int64_t end = top + 1; end > u;) {
                Tick(block);
                const int64_t start = std::max(u, end - block);
                bits = AddBlock(c + start, c + start - u, end - start, bits);
                end = start;
            }
            for (int64_t at = 0; shift > 0 && at < width;) {  // down, so chunk by chunk upward
                const int64_t next = std::min(width, at + static_cast<int64_t>(kChunk));
                Tick(next - at);
                std::memmove(c + at, c + at + shift, static_cast<size_t>(next - at) * sizeof(C));
                at = next;
            }
        }
        m_bits = bits;
    }

    const EngineProblem& m_p;
    const uint64_t m_other;
    uint64_t m_capacity = 0;
    uint64_t m_peak = 1;
    ZeroedArray<uint8_t> m_store;
    int m_width = 1;           // bytes per count
    int64_t m_low = 0;         // the sum of the first count
    int64_t m_size = 1;        // counts in the window
    uint64_t m_bits = 1;       // their bits ORed: the top bit tells when they must widen
    uint64_t m_sinceLook = 0;  // counts done since the stop flag was looked at
};

/// The number of subsets (the empty one included) whose sum is each target, saturating at
/// kCountLimit; false when the counts would pass the memory limit.
bool CountToTargets(const EngineProblem& p, const Scale& s, const std::vector<int64_t>& targets,
                    uint64_t otherBytes, std::vector<uint64_t>* countsOfTargets, uint64_t* needed) {
    countsOfTargets->assign(targets.size(), 0);
    if (targets.empty())
        return true;
    if (s.low < 0) {  // negative masses: every sum, every item
        const uint64_t size = CountBits(s, targets.data(), static_cast<int>(targets.size()));
        ZeroedArray<uint64_t> counts;
        if (!Allocate(&counts, size, otherBytes, p, needed))
            return false;
        counts[static_cast<size_t>(-s.low)] = 1;  // the empty subset
        for (int i = 1; i <= p.n; ++i)
            AddItemToCounts(p, counts.data(), counts.data(), size, s.units[static_cast<size_t>(i)]);
        for (size_t k = 0; k < targets.size(); ++k)
            (*countsOfTargets)[k] = counts[static_cast<size_t>(s.IndexOf(targets[k]))];
        return true;
    }
    std::vector<int64_t> masses;
    int zeros = 0;  // each massless item doubles every count
    for (int i = 1; i <= p.n; ++i) {
        if (s.units[static_cast<size_t>(i)] == 0)
            ++zeros;
        else
            masses.push_back(s.units[static_cast<size_t>(i)]);
    }
    std::sort(masses.begin(), masses.end(), std::greater<int64_t>());
    int64_t least = INT64_MAX, greatest = 0;
    for (int64_t target : targets) {
        least = std::min(least, s.IndexOf(target));
        greatest = std::max(greatest, s.IndexOf(target));
    }
    // The widest window, and the room a move within it takes, bound the memory from above.
    const int64_t total = std::accumulate(masses.begin(), masses.end(), int64_t{0});
    int64_t reached = 0, low = 0, widest = 1;
    for (int64_t u : masses) {
        reached += u;
        const int64_t next = std::max<int64_t>(0, least - (total - reached));
        widest = std::max(widest, std::min(greatest, reached) - low + 1);
        low = next;
    }
    WindowCounts counts(p, otherBytes);
    if (!counts.Reserve(static_cast<uint64_t>(widest) * 8, needed))
        return false;
    std::vector<int64_t> indices(targets.size());
    std::transform(targets.begin(), targets.end(), indices.begin(),
                   [&s](int64_t target) { return s.IndexOf(target); });
    reached = 0;
    for (size_t k = 0; k < masses.size(); ++k) {
        const int64_t u = masses[k];
        // Before the counts widen: where the masses to come are sure to make more than 2^63
        // divisions, the rest of the programme is not needed.
        if (counts.WidenDue() &&
            counts.ProvesOverflow(
                std::vector<int64_t>(masses.begin() + static_cast<ptrdiff_t>(k), masses.end()),
                indices)) {
            countsOfTargets->assign(targets.size(), kCountLimit);
            return true;
        }
        reached += u;
        if (!counts.Add(u, std::max<int64_t>(0, least - (total - reached)),
                        std::min(greatest, reached), needed))
            return false;
    }
    for (size_t k = 0; k < targets.size(); ++k) {
        uint64_t count = counts.At(s.IndexOf(targets[k]));
        for (int z = 0; z < zeros && count < kCountLimit; ++z)
            count = AddCounts(count, count);
        (*countsOfTargets)[k] = count;
    }
    return true;
}

/// The least deviation over the non-empty subsets (but the full set, when `fullSetVisited` is
/// false), the targets that have it and how many subsets meet them. False when the sums or the
/// counts would pass the memory limit (found->memoryNeeded says how much they need).
bool BestAndCount(const EngineProblem& p, const Scale& s, bool fullSetVisited, AllFound* found,
                  std::vector<int64_t>* targets) {
    int64_t total = 0;
    for (int i = 1; i <= p.n; ++i)
        total += p.weights[i];
    Words reachable;  // the sums of the non-empty subsets, when needed
    EngineProblem binary = p;
    binary.order = WalkOrder::Binary;
    std::optional<FirstFound> atBound = BoundFirst(binary);
    if (atBound && !fullSetVisited && static_cast<int>(atBound->selection.size()) == p.n)
        atBound.reset();  // the walk does not visit the one subset found
    for (;;) {
        int64_t candidates[2];
        targets->clear();
        if (atBound) {
            // Some subset the walk visits reaches the least deviation any sum could have.
            found->deviation = atBound->deviation;
            const int candidateCount = Targets(p.half, found->deviation, candidates);
            for (int k = 0; k < candidateCount; ++k)
                if (s.IndexOf(candidates[k]) >= 0)
                    targets->push_back(candidates[k]);
        } else {
            if (reachable.size() == 0) {
                if (!Allocate(&reachable, s.words, 0, p, &found->memoryNeeded))
                    return false;
                for (int i = 1; i <= p.n; ++i)
                    AddItemToReachable(p, reachable.data(), s, i);
            }
            found->deviation = Nearest(p, reachable.data(), s, p.half);
            const int candidateCount = Targets(p.half, found->deviation, candidates);
            for (int k = 0; k < candidateCount; ++k)
                if (Test(reachable.data(), s.IndexOf(candidates[k])))
                    targets->push_back(candidates[k]);
        }
        std::vector<uint64_t> counts;
        if (!CountToTargets(p, s, *targets, reachable.size() * sizeof(Word), &counts,
                            &found->memoryNeeded))
            return false;
        found->count = 0;
        for (size_t k = 0; k < targets->size(); ++k) {
            uint64_t count = counts[k];
            if ((*targets)[k] == 0 && count < kCountLimit)
                --count;  // the empty subset is never visited
            if (!fullSetVisited && (*targets)[k] == total && count < kCountLimit)
                --count;  // nor is the full set by the combination walk
            found->count = AddCounts(found->count, count);
        }
        found->countOverflows = found->count >= kCountLimit;
        if (found->count > 0 || fullSetVisited || atBound)
            return true;
        // Only the full set meets the targets: the walk's least deviation is the next one.
        for (int64_t target : *targets) {
            const int64_t index = s.IndexOf(target);
            reachable[static_cast<uint64_t>(index) >> 6] &= ~(Word{1} << (index & 63));
        }
    }
}

class BinaryAll : public BestDivisions::Method {
  public:
    BinaryAll(const EngineProblem& p, AllFound* found) : m_problem(p), m_scale(p) {
        if (!BestAndCount(p, m_scale, true, found, &m_targets)) {
            found->status = SearchStatus::TooLarge;
            return;
        }
        found->listingMemory = (static_cast<uint64_t>(p.n) + 1) * m_scale.LayerBytes();
    }

    SearchStatus Emit(SolutionSink& sink) override {
        // N_0 .. N_n: the sums of the non-empty subsets of items 1..i.
        const Scale& s = m_scale;
        uint64_t needed = 0;
        if (!Allocate(&m_layers, (static_cast<uint64_t>(m_problem.n) + 1) * s.words, 0, m_problem,
                      &needed))
            return SearchStatus::TooLarge;
        for (int i = 1; i <= m_problem.n; ++i) {
            CopyLayer(m_problem, Layer(i), Layer(i - 1), s.words);
            AddItemToReachable(m_problem, Layer(i), s, i);
        }
        int64_t rest[2] = {0, 0};
        bool alive[2] = {false, false};
        for (size_t k = 0; k < m_targets.size(); ++k) {
            rest[k] = m_targets[k] / m_scale.unit;
            alive[k] = true;
        }
        m_chosen.clear();
        Walk(m_problem.n, rest, alive, false, sink);
        return SearchStatus::Done;
    }

  private:
    Word* Layer(int i) { return m_layers.data() + static_cast<uint64_t>(i) * m_scale.words; }

    /// Can items 1..i make `rest` (the empty choice too when something is chosen already)?
    bool Feasible(int i, int64_t rest, bool any) {
        return (any && rest == 0) || Test(Layer(i), m_scale.UnitIndex(rest));
    }

    /// Items i, i-1, .., 1, each left out before it is taken: ascending counter values.
    void Walk(int i, const int64_t* rest, const bool* alive, bool any, SolutionSink& sink) {
        m_problem.Tick(&m_steps, EnginePhase::Listing);
        if (i == 0) {
            m_items.assign(m_chosen.rbegin(), m_chosen.rend());
            const int k = alive[0] ? 0 : 1;
            sink.Solution(m_items.data(), static_cast<int>(m_items.size()),
                          static_cast<int32_t>(m_targets[static_cast<size_t>(k)]));
            return;
        }
        bool without[2], with[2];
        int64_t restWith[2];
        bool anyWithout = false, anyWith = false;
        for (int k = 0; k < 2; ++k) {
            without[k] = alive[k] && Feasible(i - 1, rest[k], any);
            restWith[k] = rest[k] - m_scale.units[static_cast<size_t>(i)];
            with[k] = alive[k] && Feasible(i - 1, restWith[k], true);
            anyWithout = anyWithout || without[k];
            anyWith = anyWith || with[k];
        }
        if (anyWithout)
            Walk(i - 1, rest, without, any, sink);
        if (anyWith) {
            m_chosen.push_back(i);
            Walk(i - 1, restWith, with, true, sink);
            m_chosen.pop_back();
        }
    }

    EngineProblem m_problem;
    Scale m_scale;
    Words m_layers;
    std::vector<int64_t> m_targets;
    std::vector<int> m_chosen, m_items;
    uint64_t m_steps = 0;
};

// ---- combination order ----------------------------------------------------------------------
// S_i[k]: the sums of the k-item subsets of items i..n. The lexicographically first k-subset
// takes item i whenever the rest can still be met by k - 1 items of i+1..n, from item 1 up.

class SuffixLayers {
  public:
    SuffixLayers(const Scale& s, int sizes) : m_s(s), m_sizes(sizes) {}
    uint64_t Bytes(const EngineProblem& p) const {
        return (static_cast<uint64_t>(p.n) + 1) * (static_cast<uint64_t>(m_sizes) + 1) *
               m_s.LayerBytes();
    }
    bool Allocate(const EngineProblem& p, uint64_t* needed) {
        const uint64_t layers =
            (static_cast<uint64_t>(p.n) + 1) * (static_cast<uint64_t>(m_sizes) + 1);
        return ::Allocate(&m_store, layers * m_s.words, 0, p, needed);
    }
    bool Filled() const { return m_filled; }
    /// Fills the layers from item n down.
    void Fill(const EngineProblem& p) {
        m_filled = true;
        SetBit(At(p.n + 1, 0), -m_s.low);
        for (int i = p.n; i >= 1; --i) {
            const int64_t u = m_s.units[static_cast<size_t>(i)];
            SetBit(At(i, 0), -m_s.low);
            for (int k = 1; k <= m_sizes; ++k) {
                CopyLayer(p, At(i, k), At(i + 1, k), m_s.words);
                OrShifted(p, At(i, k), At(i + 1, k - 1), m_s.words, u);
            }
        }
    }
    const Word* At(int i, int k) const {
        return m_store.data() +
               ((static_cast<uint64_t>(i) - 1) * (static_cast<uint64_t>(m_sizes) + 1) +
                static_cast<uint64_t>(k)) *
                   m_s.words;
    }
    Word* At(int i, int k) {
        return const_cast<Word*>(static_cast<const SuffixLayers*>(this)->At(i, k));
    }

  private:
    const Scale& m_s;
    int m_sizes;
    Words m_store;
    bool m_filled = false;
};

/// The stride between the checkpoints of a first solution's tables: about the square root of
/// the items, so that the checkpoints and one segment between two of them take the fewest.
int CheckpointStride(int n) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
}

/// S_i, the sums of k of items i..n for every size k up to `sizes`, one bit set per size: S_i
/// is S_(i+1) and, for each k, S_(i+1) of size k - 1 shifted by item i's mass.
void AddItemBySize(const EngineProblem& p, const Scale& s, Word* set, int sizes, int i) {
    const int64_t u = s.units[static_cast<size_t>(i)];
    for (int k = sizes; k >= 1; --k)  // from the top: size k - 1 still holds S_(i+1)
        OrShifted(p, set + static_cast<uint64_t>(k) * s.words,
                  set + static_cast<uint64_t>(k - 1) * s.words, s.words, u);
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
    if (!Allocate(&store, (static_cast<uint64_t>(checkpoints) + stride) * setWords, 0, p,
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

class CombinationAll : public BestDivisions::Method {
  public:
    CombinationAll(const EngineProblem& p, AllFound* found)
        : m_problem(p),
          m_scale(p),
          m_largest(p.LargestSize(Wanted::All)),
          m_layers(m_scale, m_largest) {
        if (!BestAndCount(p, m_scale, p.n == 1, found, &m_targets)) {
            found->status = SearchStatus::TooLarge;
            return;
        }
        found->listingMemory = m_layers.Bytes(p);
    }

    SearchStatus Emit(SolutionSink& sink) override {
        if (!m_layers.Filled()) {
            uint64_t needed = 0;
            if (!m_layers.Allocate(m_problem, &needed))
                return SearchStatus::TooLarge;
            m_layers.Fill(m_problem);
        }
        for (int size = 1; size <= m_largest; ++size) {
            int64_t rest[2] = {0, 0};
            bool alive[2] = {false, false};
            for (size_t k = 0; k < m_targets.size(); ++k) {
                rest[k] = m_targets[k] / m_scale.unit;
                alive[k] = Test(m_layers.At(1, size), m_scale.UnitIndex(rest[k]));
            }
            m_chosen.clear();
            if (alive[0] || alive[1])
                Walk(1, size, rest, alive, sink);
        }
        return SearchStatus::Done;
    }

  private:
    /// Items i, i+1, .., n, each taken before it is left out: lexicographic order.
    void Walk(int i, int left, const int64_t* rest, const bool* alive, SolutionSink& sink) {
        m_problem.Tick(&m_steps, EnginePhase::Listing);
        if (i > m_problem.n) {
            const int k = alive[0] ? 0 : 1;
            sink.Solution(m_chosen.data(), static_cast<int>(m_chosen.size()),
                          static_cast<int32_t>(m_targets[static_cast<size_t>(k)]));
            return;
        }
        bool with[2] = {false, false}, without[2];
        int64_t restWith[2];
        bool anyWith = false, anyWithout = false;
        for (int k = 0; k < 2; ++k) {
            restWith[k] = rest[k] - m_scale.units[static_cast<size_t>(i)];
            if (left > 0)
                with[k] =
                    alive[k] && Test(m_layers.At(i + 1, left - 1), m_scale.UnitIndex(restWith[k]));
            without[k] = alive[k] && Test(m_layers.At(i + 1, left), m_scale.UnitIndex(rest[k]));
            anyWith = anyWith || with[k];
            anyWithout = anyWithout || without[k];
        }
        if (anyWith) {
            m_chosen.push_back(i);
            Walk(i + 1, left - 1, restWith, with, sink);
            m_chosen.pop_back();
        }
        if (anyWithout)
            Walk(i + 1, left, rest, without, sink);
    }

    EngineProblem m_problem;
    Scale m_scale;
    int m_largest;
    SuffixLayers m_layers;
    std::vector<int64_t> m_targets;
    std::vector<int> m_chosen;
    uint64_t m_steps = 0;
};

}  // namespace

FirstFound SumTablesFirst(const EngineProblem& p) {
    return p.order == WalkOrder::Binary ? BinaryFirst(p) : CombinationFirst(p);
}

AllFound SumTablesAll(const EngineProblem& p) {
    AllFound found;
    if (p.order == WalkOrder::Binary)
        found.method = std::make_unique<BinaryAll>(p, &found);
    else
        found.method = std::make_unique<CombinationAll>(p, &found);
    return found;
}

uint64_t SumTablesMemory(const EngineProblem& p, TablesFor what) {
    const Scale s(p);
    const uint64_t n = static_cast<uint64_t>(p.n);
    uint64_t layers = 0;
    if (what == TablesFor::FirstSolution && p.order == WalkOrder::Binary) {
        const uint64_t stride = static_cast<uint64_t>(std::ceil(std::sqrt(double(p.n))));
        layers = n / stride + 1 + stride;  // as BinaryFirst takes them
    } else if (what == TablesFor::FirstSolution) {
        const uint64_t stride = static_cast<uint64_t>(CheckpointStride(p.n));
        layers = (n / stride + 1 + stride) *
                 (static_cast<uint64_t>(p.LargestSize(Wanted::First)) + 1);  // as CombinationFirst
    } else if (p.order == WalkOrder::Binary) {
        layers = n + 1;
    } else {
        layers = (n + 1) * (static_cast<uint64_t>(p.LargestSize(Wanted::All)) + 1);
    }
    return layers * s.LayerBytes();
}
