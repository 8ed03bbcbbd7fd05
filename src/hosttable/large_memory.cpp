#include "hosttable/large_memory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace korv {

namespace {

constexpr std::size_t kLarge = std::size_t{1} << 20;

} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kLarge) {
        if (void* block = std::malloc(bytes ? bytes : 1))
            return block;
        throw std::bad_alloc();
    }
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // Hints, both: without them the memory works all the same. Faulting the
    // pages in here, in one call, is far cheaper than one fault at a time
    // while a file is read into them.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    ::madvise(block, bytes, MADV_POPULATE_WRITE);
    return block;
}

void releaseLarge(void* block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes < kLarge)
        std::free(block);
    else
        ::munmap(block, bytes);
}

} // namespace korv
