#pragma once
// Small blocks from free lists kept per thread, for what the scene makes and drops by the
// dozen at every step of the snake (the anchors behind Refs, frame tasks' coroutine frames
// and states): a block freed goes on its thread's list for its size and is handed out again
// from there, so the heap is asked only when none is at hand, and then for about 4 KiB of
// them at once. Blocks are sized in steps of 64 bytes up to 2 KiB; bigger ones go to the
// heap. A block once made is never given back, so a program holds at most as many as were
// ever in use at once, plus what is left of the latest request for each size. Under
// AddressSanitizer every block comes from the heap, so that a use after free is still caught.
#include <cstddef>
#include <new>

namespace engine {

void* AllocateBlock(std::size_t size);
void FreeBlock(void* p, std::size_t size) noexcept;

/// An allocator over the blocks, for std::allocate_shared and containers.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const BlockAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace engine
