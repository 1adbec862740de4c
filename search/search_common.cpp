/*
 * Throws std::invalid_argument for sets too large to search.
 */
#include "search/search_common.h"

void RequireSearchableSize(int n) {
    // 31 passes and 32 throws; no lower bound is checked.
    if (n > kMaxSearchItems)
        throw std::invalid_argument("a search takes at most 31 items");
}
