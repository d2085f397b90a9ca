// What the small effect types (glow sparks, shot ghosts, after-images, spawn
// marks, exhaust blobs) share: pooled storage for objects made in bursts of
// thousands, and the clamped drawing colour.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/colors.h"

// Fixed-size blocks handed out from chunks and taken back onto a free list,
// so a burst of effects reuses the blocks of the last one instead of asking
// the heap for each object. The chunks stay until the program ends. Main
// thread only, like the world itself.
template <size_t Size, size_t Align>
class TEffectBlockPool {
public:
    // The one pool of this block size; never destroyed, so objects released
    // during the program's teardown still have somewhere to go.
    static TEffectBlockPool& Shared() {
        static TEffectBlockPool* pool = new TEffectBlockPool;
        return *pool;
    }

    void* Take() {
        if (!free_) Grow();
        Block* block = free_;
        free_ = block->next;
        return block;
    }
    void Give(void* p) {
        Block* block = static_cast<Block*>(p);
        block->next = free_;
        free_ = block;
    }

private:
    union Block {
        Block* next;
        alignas(Align) unsigned char bytes[Size];
    };
    static constexpr size_t kBlocksPerChunk = 256;

    void Grow() {
        chunks_.push_back(std::make_unique<Block[]>(kBlocksPerChunk));
        Block* chunk = chunks_.back().get();
        for (size_t i = kBlocksPerChunk; i-- > 0;) {
            chunk[i].next = free_;
            free_ = &chunk[i];
        }
    }

    Block* free_ = nullptr;
    std::vector<std::unique_ptr<Block[]>> chunks_;
};

// Allocator over the block pools: single objects (with their shared count)
// come from the pool of their size, anything else from the heap.
template <class T>
struct TEffectAllocator {
    using value_type = T;

    TEffectAllocator() noexcept = default;
    template <class U>
    TEffectAllocator(const TEffectAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n == 1) return static_cast<T*>(TEffectBlockPool<sizeof(T), alignof(T)>::Shared().Take());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n == 1) {
            TEffectBlockPool<sizeof(T), alignof(T)>::Shared().Give(p);
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }

    template <class U>
    bool operator==(const TEffectAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const TEffectAllocator<U>&) const noexcept {
        return false;
    }
};

// A new effect object from the pools, ready to be added to its list.
template <class T>
std::shared_ptr<T> NewEffect() {
    return std::allocate_shared<T>(TEffectAllocator<T>());
}

// Sets an effect's drawing colour: components that an effect brightened past
// 255 or darkened below 0 are clamped before the colour mode converts them.
inline void SetEffectColor(int32_t r, int32_t g, int32_t b) {
    SetGameColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// A float colour component as drawn: truncated toward zero, and kept within
// the integer range even for values no effect should reach.
inline int32_t EffectColorComponent(float c) {
    if (!(c > -1000.0f)) return -1000;
    if (!(c < 1000.0f)) return 1000;
    return static_cast<int32_t>(c);
}
