#pragma once
// Memory for the few large arrays a big hosts file needs: its bytes, a view
// per line, the keys of a sort. Blocks of a megabyte and more come straight
// from the system with a request for huge pages, so a million-line file
// costs a few dozen page faults instead of tens of thousands; smaller ones
// come from the usual heap.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace korv {

void* allocateLarge(std::size_t bytes);
void releaseLarge(void* block, std::size_t bytes);

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(allocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { releaseLarge(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// An array of bytes that is not cleared first: it is about to be read into.
class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(std::size_t size) : data_(size ? static_cast<char*>(allocateLarge(size)) : nullptr), size_(size) {}
    ~ByteBlock() { releaseLarge(data_, size_); }
    ByteBlock(ByteBlock&& other) noexcept : data_(other.data_), size_(other.size_) { other.data_ = nullptr, other.size_ = 0; }
    ByteBlock& operator=(ByteBlock&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace korv
