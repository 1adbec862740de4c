#include "search/shared/zeroed_memory.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
#ifdef __linux__
constexpr size_t kHugePage = size_t{2} << 20;

size_t Rounded(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
#endif
}  // namespace

void* AllocateZeroed(size_t bytes) {
    if (bytes == 0)
        return nullptr;
#ifdef __linux__
    if (bytes >= kLargeBlock) {
        // First touches of 4 KiB pages cost tens of microseconds each on some machines; whole
        // 2 MiB pages, aligned so that the system can use them, cut their number 512 times.
        const size_t rounded = Rounded(bytes);
        void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        char* const start = static_cast<char*>(mapped);
        const size_t skip =
            (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
        if (skip > 0)
            munmap(start, skip);
        munmap(start + skip + rounded, kHugePage - skip);
        void* memory = start + skip;
        madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: its failure changes nothing
        return memory;
    }
#endif
    return std::calloc(bytes, 1);
}

void FreeZeroed(void* memory, size_t bytes) {
    if (memory == nullptr)
        return;
#ifdef __linux__
    if (bytes >= kLargeBlock) {
        munmap(memory, Rounded(bytes));
        return;
    }
#else
    (void)bytes;
#endif
    std::free(memory);
}
