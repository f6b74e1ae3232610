#include "platform/BlockPool.h"

#include <array>

namespace platform::BlockPool {

#ifdef PLATFORM_BLOCKS_FROM_HEAP

void* Take(std::size_t size) {
    return ::operator new(size);
}

void Give(void* block, std::size_t /*size*/) noexcept {
    ::operator delete(block);
}

#else

namespace {

constexpr std::size_t kGrain = 16; // keeps every block aligned as the heap's are
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Chunks are never given back: they stay linked from the pool for as long as the thread runs.
struct Chunk {
    Chunk* previous;
};

struct Pool {
    std::array<FreeBlock*, kLargest / kGrain> freed{};
    Chunk* chunks = nullptr;
    std::byte* unused = nullptr; // the part of the newest chunk no block has taken yet
    std::size_t unusedBytes = 0;
};

thread_local Pool pool;

std::size_t SizeClass(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

void* Carve(std::size_t bytes) {
    if (pool.unusedBytes < bytes) {
        auto* chunk = static_cast<Chunk*>(::operator new(kChunkBytes));
        chunk->previous = pool.chunks;
        pool.chunks = chunk;
        pool.unused = reinterpret_cast<std::byte*>(chunk) + kGrain;
        pool.unusedBytes = kChunkBytes - kGrain;
    }
    void* block = pool.unused;
    pool.unused += bytes;
    pool.unusedBytes -= bytes;
    return block;
}

} // namespace

void* Take(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t sizeClass = SizeClass(size);
    if (FreeBlock* block = pool.freed[sizeClass]) {
        pool.freed[sizeClass] = block->next;
        return block;
    }
    return Carve((sizeClass + 1) * kGrain);
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& freed = pool.freed[SizeClass(size)];
    freed = new (block) FreeBlock{freed};
}

#endif

} // namespace platform::BlockPool
