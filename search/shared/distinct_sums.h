#pragma once

// Every distinct sum some of a few masses make, ascending, up to a limit; with how many subsets
// make each, where they are to be counted.
//
// Idea. The sums of the first j masses, ascending and without repeats, merged with themselves
// plus the next mass are the sums of the first j + 1: one merge per mass, no sort. A sum met on
// both sides of the merge is kept once, and its subsets are those of both. Equal masses make
// few distinct sums: 42 crates of the same mass make 43, where 42 different masses could make
// 2^42. So the list's length is at most the product, over the distinct masses, of their copies
// plus one.
//
// Cost. O(length) per mass, the length at most that product (and the limit plus one); two lists
// of that length in memory.
//
// Example: masses 2, 3, 3 up to 7. {0} -> {0 2} -> {0 2 3 5} -> {0 2 3 5 6} (8 passes 7); with
// their subsets: {0:1 2:1 3:2 5:2 6:1}.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/shared/saturating_count.h"

/// A sum and the number of subsets that make it (saturating at kCountLimit).
struct CountedSum {
    int64_t sum;
    uint64_t subsets;
};

namespace distinct_sums {

inline int64_t SumOf(int64_t sum) {
    return sum;
}
inline int64_t SumOf(const CountedSum& entry) {
    return entry.sum;
}
inline int64_t Plus(int64_t sum, int64_t mass) {
    return sum + mass;
}
inline CountedSum Plus(const CountedSum& entry, int64_t mass) {
    return {entry.sum + mass, entry.subsets};
}
/// The same sum met on both sides of a merge: its subsets are both sides'.
inline void Join(int64_t*, int64_t) {}
inline void Join(CountedSum* into, const CountedSum& other) {
    into->subsets = AddCounts(into->subsets, other.subsets);
}
inline int64_t Empty(int64_t) {
    return 0;
}
inline CountedSum Empty(const CountedSum&) {
    return {0, 1};
}

}  // namespace distinct_sums

/// An upper bound on the distinct sums of these masses: the product of each distinct mass's
/// copies plus one, given its copies in any order; saturates at `most` + 1.
template <typename Copies>
uint64_t DistinctSumsBound(const Copies& copies, uint64_t most) {
    uint64_t sums = 1;
    for (const uint64_t c : copies) {
        if (sums > most / (c + 1))
            return most + 1;
        sums *= c + 1;
    }
    return sums;
}

/// *out = the distinct sums of `sums` (ascending) and of them plus `mass`, up to `limit`,
/// ascending: one merge. eachBlock() is called after every kSumsBlock sums it writes.
template <typename Entry, typename EachBlock>
void MergeMassUpTo(const std::vector<Entry>& sums, int64_t mass, int64_t limit,
                   std::vector<Entry>* out, EachBlock eachBlock) {
    using namespace distinct_sums;
    constexpr size_t kSumsBlock = size_t{1} << 18;
    out->clear();
    size_t without = 0, with = 0;
    const size_t size = sums.size();
    while (with < size && SumOf(sums[with]) + mass <= limit) {
        if ((with & (kSumsBlock - 1)) == kSumsBlock - 1)
            eachBlock();
        Entry plus = Plus(sums[with], mass);
        while (without < size && SumOf(sums[without]) < SumOf(plus))
            out->push_back(sums[without++]);
        if (without < size && SumOf(sums[without]) == SumOf(plus))
            Join(&plus, sums[without++]);
        out->push_back(plus);
        ++with;
    }
    out->insert(out->end(), sums.begin() + static_cast<ptrdiff_t>(without), sums.end());
}

/// The distinct sums up to `limit` of masses[first], masses[first + stride], ..., ascending,
/// into *sums (*scratch is working room): plain sums (int64_t) or CountedSum. eachMass(length)
/// is called after each mass's merge, with the list's length then (to count work or look at a
/// stop flag). The masses are not negative.
/// eachBlock() is called besides after every kSumsBlock sums a merge writes (a merge of millions
/// takes tens of milliseconds).
template <typename Entry, typename EachMass, typename EachBlock>
void DistinctSumsUpTo(const std::vector<int64_t>& masses, size_t first, size_t stride,
                      int64_t limit, std::vector<Entry>* sums, std::vector<Entry>* scratch,
                      EachMass eachMass, EachBlock eachBlock) {
    sums->assign(1, distinct_sums::Empty(Entry{}));
    for (size_t j = first; j < masses.size(); j += stride) {
        MergeMassUpTo(*sums, masses[j], limit, scratch, eachBlock);
        sums->swap(*scratch);
        eachMass(sums->size());
    }
}

template <typename Entry, typename EachMass>
void DistinctSumsUpTo(const std::vector<int64_t>& masses, size_t first, size_t stride,
                      int64_t limit, std::vector<Entry>* sums, std::vector<Entry>* scratch,
                      EachMass eachMass) {
    DistinctSumsUpTo(masses, first, stride, limit, sums, scratch, eachMass, [] {});
}
