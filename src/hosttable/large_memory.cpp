#include "hosttable/large_memory.h"

#include "hosttable/parallel_parts.h"

#include <algorithm>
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
    // pages in here is far cheaper than one fault at a time while a file is
    // read into them. On a virtual machine, memory the system has not used
    // for a while costs the most at its first touch, and that cost shrinks
    // when a few cores share it: four fault a large block in about twice as
    // fast as one, more gain nothing.
    ::madvise(block, bytes, MADV_HUGEPAGE);
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t hugePages = (bytes + kHugePage - 1) / kHugePage;
    inParallelParts(hugePages, 2, 4, [block, bytes](std::size_t, std::size_t first, std::size_t last) {
        const std::size_t from = first * kHugePage;
        ::madvise(static_cast<char*>(block) + from, std::min(last * kHugePage, bytes) - from, MADV_POPULATE_WRITE);
    });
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
