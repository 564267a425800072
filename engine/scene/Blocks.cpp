#include "engine/scene/Blocks.h"

namespace engine {
namespace {
#if defined(__SANITIZE_ADDRESS__)
#define COILGATE_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COILGATE_BLOCK_POOL 0
#endif
#endif
#ifndef COILGATE_BLOCK_POOL
#define COILGATE_BLOCK_POOL 1
#endif
constexpr std::size_t kGrain = 64;
constexpr std::size_t kSizes = 32;  // up to 2 KiB
// An empty list is refilled with a run of blocks from one heap request of about this
// size: the snake's undo snapshots keep what they copy, so a step keeps asking for new
// blocks, and one request for many costs less than a request for each.
constexpr std::size_t kRun = 4096;
struct Free {
    Free* next;
};
// Plain data, so no thread pays for setting it up or tearing it down.
thread_local Free* freeBlocks[kSizes] = {};

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// Hands out the first block of a new run and lists the others; blocks are never given
// back to the heap, so a run need not be either.
void* Refill(std::size_t k) {
    const std::size_t bytes = k * kGrain;
    const std::size_t count = kRun > bytes ? kRun / bytes : 1;
    char* run = static_cast<char*>(::operator new(count* bytes));
    Free* list = nullptr;
    for (std::size_t i = count; i-- > 1;) {
        auto* b = reinterpret_cast<Free*>(run + i * bytes);
        b->next = list;
        list = b;
    }
    freeBlocks[k - 1] = list;
    return run;
}
}  // namespace

void* AllocateBlock(std::size_t size) {
    const std::size_t k = SizeClass(size);
    if (COILGATE_BLOCK_POOL && k > 0 && k <= kSizes) {
        if (Free* b = freeBlocks[k - 1]) {
            freeBlocks[k - 1] = b->next;
            return b;
        }
        return Refill(k);
    }
    return ::operator new(size);
}

void FreeBlock(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t k = SizeClass(size);
    if (COILGATE_BLOCK_POOL && k > 0 && k <= kSizes) {
        auto* b = static_cast<Free*>(p);
        b->next = freeBlocks[k - 1];
        freeBlocks[k - 1] = b;
        return;
    }
    ::operator delete(p);
}

}  // namespace engine
