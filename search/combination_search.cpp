#include "search/combination_search.h"

#include <algorithm>
#include <array>
#include <vector>

#include "search/kernels.h"
#include "search/steps.h"

namespace {

// The last `tail` positions of a combination are looked up in a table of the sums of all
// tail-sized combinations in lexicographic order; NextCombination drives the positions before
// them. Those whose first item exceeds c form the table's last C(n - c, tail) entries, so each
// prefix meets one contiguous block.
// Measured on 30 items: 6 tail positions suit sizes up to n/2, 7 the all-sizes walk, whose
// larger sizes have many more prefixes.
constexpr int kOneWalkTail = 6;
constexpr int kAllWalkTail = 7;
constexpr int kMaxTail = kAllWalkTail;

using Binomials = std::array<std::array<uint64_t, kMaxSearchItems + 2>, kMaxSearchItems + 2>;

Binomials MakeBinomials() {
    Binomials c{};
    for (int a = 0; a <= kMaxSearchItems + 1; ++a) {
        c[a][0] = 1;
        for (int b = 1; b <= a; ++b)
            c[a][b] = c[a - 1][b - 1] + c[a - 1][b];
    }
    return c;
}

class TailTables {
  public:
    TailTables(const int32_t* weights, int n, int maxTail) : m_n(n), m_binomials(MakeBinomials()) {
        m_maxTail = std::min(n, maxTail);
        m_sums.resize(static_cast<size_t>(m_maxTail) + 1);
        for (int tail = 1; tail <= m_maxTail; ++tail) {
            std::vector<int32_t>& table = m_sums[static_cast<size_t>(tail)];
            table.reserve(m_binomials[n][tail]);
            std::array<int, kMaxTail + 1> combination{};
            for (int p = 1; p <= tail; ++p)
                combination[p] = p;
            do {
                int32_t sum = 0;
                for (int p = 1; p <= tail; ++p)
                    sum += weights[combination[p]];
                table.push_back(sum);
            } while (NextCombination(combination.data(), tail, n));
        }
    }
    int MaxTail() const { return m_maxTail; }
    const std::vector<int32_t>& Sums(int tail) const { return m_sums[static_cast<size_t>(tail)]; }
    uint64_t Binomial(int a, int b) const { return m_binomials[a][b]; }

    /// Items of the tail combination at `index` of the table, all above `after`, into out[].
    void Unrank(int tail, uint64_t index, int* out) const {
        int item = 1;
        for (int q = 1; q <= tail; ++q, ++item) {
            for (;; ++item) {
                const uint64_t withItem = m_binomials[m_n - item][tail - q];
                if (index < withItem)
                    break;
                index -= withItem;
            }
            out[q - 1] = item;
        }
    }

  private:
    int m_n;
    int m_maxTail = 0;
    Binomials m_binomials;
    std::vector<std::vector<int32_t>> m_sums;
};

/// Walks every subset of `size` items in lexicographic order as blocks:
/// visit(prefix, prefixLength, base, sums, count, firstIndex) where the block's subsets are
/// the prefix followed by the tail combinations firstIndex .. firstIndex + count - 1.
/// Stops when visit answers false.
template <typename Visit>
bool WalkSize(const TailTables& tables, const int32_t* weights, int n, int size, Visit visit) {
    const int tail = std::min(size, tables.MaxTail());
    const int prefixLength = size - tail;
    const std::vector<int32_t>& sums = tables.Sums(tail);
    const uint64_t all = tables.Binomial(n, tail);
    std::array<int, kMaxSearchItems + 2> prefix{};
    std::array<int32_t, kMaxSearchItems + 2> partial{};  // partial[q] = sum of prefix[1..q]
    for (int q = 1; q <= prefixLength; ++q) {
        prefix[q] = q;
        partial[q] = partial[q - 1] + weights[q];
    }
    for (;;) {
        const int last = prefix[prefixLength];  // 0 when there is no prefix
        const uint64_t count = tables.Binomial(n - last, tail);
        const uint64_t first = all - count;
        if (!visit(prefix.data() + 1, prefixLength, partial[prefixLength], sums.data() + first,
                   static_cast<size_t>(count), first))
            return false;
        int changedFrom = 0;
        if (prefixLength == 0 ||
            !NextCombination(prefix.data(), prefixLength, n - tail, &changedFrom))
            return true;
        for (int q = changedFrom; q <= prefixLength; ++q)
            partial[q] = partial[q - 1] + weights[prefix[q]];
    }
}

}  // namespace

WalkResult CombinationOneWalk(const int32_t* weights, int n, int32_t half) {
    WalkResult result;
    result.bestDeviation = 2 * half;
    result.selection.reserve(kMaxSearchItems);  // an improvement inside the walk never allocates
    RequireSearchableSize(n);
    if (n <= 0)
        return result;
    // A single item has one real division, everything against nothing: search size 1 for it.
    const int largestSize = n == 1 ? 1 : n / 2;
    const TailTables tables(weights, n, kOneWalkTail);
    for (int size = 1; size <= largestSize && result.bestDeviation > 0; ++size) {
        WalkSize(tables, weights, n, size,
                 [&](const int* prefix, int prefixLength, int32_t base, const int32_t* sums,
                     size_t count, uint64_t firstIndex) {
                     const int32_t target = half - base;
                     const int32_t blockBest = MinDeviation(sums, count, target);
                     if (blockBest < result.bestDeviation) {
                         result.bestDeviation = blockBest;
                         const size_t j = FirstWithDeviation(sums, count, target, blockBest);
                         const int tail = size - prefixLength;
                         result.selection.assign(prefix, prefix + prefixLength);
                         result.selection.resize(static_cast<size_t>(size));
                         tables.Unrank(tail, firstIndex + j,
                                       result.selection.data() + prefixLength);
                     }
                     return result.bestDeviation > 0;  // the rest of an exact size changes nothing
                 });
    }
    return result;
}

int32_t CombinationAllWalk(const int32_t* weights, int n, int32_t half, SolutionSink& sink) {
    int32_t best = 2 * half;
    RequireSearchableSize(n);
    if (n <= 0)
        return best;
    const int largestSize = n == 1 ? 1 : n - 1;
    const TailTables tables(weights, n, kAllWalkTail);
    std::array<int, kMaxSearchItems + 1> items{};
    for (int size = 1; size <= largestSize; ++size) {
        WalkSize(tables, weights, n, size,
                 [&](const int* prefix, int prefixLength, int32_t base, const int32_t* sums,
                     size_t count, uint64_t firstIndex) {
                     OfferBlock(sums, count, half - base, &best, sink, [&](size_t j) {
                         std::copy(prefix, prefix + prefixLength, items.begin());
                         tables.Unrank(size - prefixLength, firstIndex + j,
                                       items.data() + prefixLength);
                         sink.Solution(items.data(), size, base + sums[j]);
                     });
                     return true;
                 });
    }
    return best;
}
