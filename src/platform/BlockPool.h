#pragma once
// Storage for scene objects and components. A scene build makes tens of thousands of them and an unload frees
// them all, so each size (rounded up to 16 bytes, up to 1 KB) keeps its freed blocks on a list of its own for
// the next object of that size instead of going through the general heap each time. Larger blocks, and every
// block in sanitizer builds (so a use after free is still caught), come from the heap.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace platform::BlockPool {

void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;

// For the small lists every object keeps (its components), which grow a few times while a scene is built.
template <class T> struct Allocator {
    static_assert(alignof(T) <= 16, "blocks are aligned to 16 bytes");
    using value_type = T;
    Allocator() = default;
    template <class U> Allocator(const Allocator<U>& /*other*/) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(Take(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { Give(block, count * sizeof(T)); }
    friend bool operator==(const Allocator& /*a*/, const Allocator& /*b*/) { return true; }
};

} // namespace platform::BlockPool

// Class-scope allocation through the pool, for a class and everything derived from it. Deleting through a base
// with a virtual destructor passes the size of the object's own class, so the block returns to its own list.
#define PLATFORM_POOLED_STORAGE                                                                                        \
    static void* operator new(std::size_t size) {                                                                      \
        return ::platform::BlockPool::Take(size);                                                                      \
    }                                                                                                                  \
    static void operator delete(void* block, std::size_t size) noexcept {                                              \
        ::platform::BlockPool::Give(block, size);                                                                      \
    }                                                                                                                  \
    static void* operator new(std::size_t size, std::align_val_t align) {                                              \
        return ::operator new(size, align);                                                                            \
    }                                                                                                                  \
    static void operator delete(void* block, std::align_val_t align) noexcept {                                        \
        ::operator delete(block, align);                                                                               \
    }
