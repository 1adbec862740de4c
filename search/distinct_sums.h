#pragma once

// Every distinct sum some of a few masses make, ascending, up to a limit.
//
// Idea. The sums of the first j masses, ascending and without repeats, merged with themselves
// plus the next mass are the sums of the first j + 1: one merge per mass, no sort. Equal masses
// make few distinct sums: 42 crates of the same mass make 43, where 42 different masses could
// make 2^42. So the list's length is at most the product, over the distinct masses, of their
// copies plus one.
//
// Cost. O(length) per mass, the length at most that product (and the limit plus one); two lists
// of that length in memory.
//
// Example: masses 2, 3, 3 up to 7. {0} -> {0 2} -> {0 2 3 5} -> {0 2 3 5 6} (8 passes 7).

#include <cstddef>
#include <cstdint>
#include <vector>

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

/// The distinct sums up to `limit` of masses[first], masses[first + stride], ..., ascending,
/// into *sums (*scratch is working room). eachMass(length) is called after each mass's merge,
/// with the list's length then (to count work or look at a stop flag).
template <typename EachMass>
void DistinctSumsUpTo(const std::vector<int64_t>& masses, size_t first, size_t stride,
                      int64_t limit, std::vector<int64_t>* sums, std::vector<int64_t>* scratch,
                      EachMass eachMass) {
    sums->assign(1, 0);
    for (size_t j = first; j < masses.size(); j += stride) {
        const int64_t mass = masses[j];
        scratch->clear();
        size_t without = 0, with = 0;
        const size_t size = sums->size();
        while (with < size && (*sums)[with] + mass <= limit) {
            const int64_t plus = (*sums)[with] + mass;
            while (without < size && (*sums)[without] < plus)
                scratch->push_back((*sums)[without++]);
            if (without < size && (*sums)[without] == plus)
                ++without;
            scratch->push_back(plus);
            ++with;
        }
        scratch->insert(scratch->end(), sums->begin() + static_cast<ptrdiff_t>(without),
                        sums->end());
        sums->swap(*scratch);
        eachMass(sums->size());
    }
}
