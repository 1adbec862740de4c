#include "bench/differencing_peer.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

// Each node holds the numbers still to place, descending. The two largest go to different
// piles (replaced by their difference) or the same pile (by their sum), the difference first;
// a node whose largest number is at least the sum of the others ends with their difference.
// Negative masses are placed by their magnitude: moving a negative mass to the other pile
// changes the difference as a positive one of its size does.

namespace {

struct Search {
    uint64_t limit = 0;
    uint64_t nodes = 0;
    int64_t floor = 0;  // a perfect division
    int64_t best = INT64_MAX;
    bool stopped = false;

    void Visit(std::vector<int64_t>& numbers, int64_t sum) {
        if (++nodes > limit) {
            stopped = true;
            return;
        }
        const int64_t largest = numbers.front();
        if (2 * largest >= sum) {
            best = std::min(best, 2 * largest - sum);
            return;
        }
        const int64_t a = numbers[0], b = numbers[1];
        for (int branch = 0; branch < 2 && best > floor && !stopped; ++branch) {
            std::vector<int64_t> next(numbers.begin() + 2, numbers.end());
            const int64_t merged = branch == 0 ? a - b : a + b;
            next.insert(std::upper_bound(next.begin(), next.end(), merged, std::greater<int64_t>()),
                        merged);
            Visit(next, branch == 0 ? sum - 2 * b : sum);
        }
    }
};

}  // namespace

DifferencingResult CompleteKarmarkarKarp(const int32_t* weights, int n, uint64_t nodeLimit) {
    DifferencingResult result;
    int64_t g = 0, total = 0;
    for (int i = 1; i <= n; ++i)
        g = std::gcd(g, int64_t{weights[i] < 0 ? -int64_t{weights[i]} : weights[i]});
    if (n == 0 || g == 0) {
        result.imbalance = 0;
        result.finished = true;
        return result;
    }
    std::vector<int64_t> numbers;
    for (int i = 1; i <= n; ++i) {
        numbers.push_back((weights[i] < 0 ? -int64_t{weights[i]} : weights[i]) / g);
        total += numbers.back();
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<int64_t>());
    numbers.push_back(0);  // a single item still has a pair to take
    Search search;
    search.limit = nodeLimit;
    search.floor = total % 2;
    search.Visit(numbers, total);
    result.nodes = search.nodes;
    result.finished = !search.stopped || search.best == search.floor;
    if (search.best != INT64_MAX)
        result.imbalance = search.best * g;
    return result;
}
