#include "search/zeroed_memory.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
#ifdef __linux__
// Below this, the ordinary allocator (which may hand back touched memory) and calloc's zeroing
// cost less than a mapping of its own.
constexpr size_t kMappedFrom = size_t{256} << 10;
#endif
}  // namespace

void* AllocateZeroed(size_t bytes) {
    if (bytes == 0)
        return nullptr;
#ifdef __linux__
    if (bytes >= kMappedFrom) {
        void* memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return nullptr;
        // First touches of 4 KiB pages cost microseconds each; 2 MiB pages cut their number.
        madvise(memory, bytes, MADV_HUGEPAGE);  // advice only: its failure changes nothing
        return memory;
    }
#endif
    return std::calloc(bytes, 1);
}

void FreeZeroed(void* memory, size_t bytes) {
    if (memory == nullptr)
        return;
#ifdef __linux__
    if (bytes >= kMappedFrom) {
        munmap(memory, bytes);
        return;
    }
#else
    (void)bytes;
#endif
    std::free(memory);
}
