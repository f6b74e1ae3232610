#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// Live blocks of mixed sizes never overlap, and a freed block serves the next request of its size.
TEST(BlockPoolTest, LiveBlocksStayApartAndFreedOnesAreTakenAgain) {
    const std::vector<std::size_t> sizes{8, 16, 24, 200, 1024, 1025, 5000};
    std::vector<void*> blocks;
    for (int round = 0; round < 200; ++round)
        for (std::size_t size : sizes) {
            void* block = BlockPool::Take(size);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
            std::memset(block, static_cast<int>(blocks.size() & 0xff), size);
            blocks.push_back(block);
        }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        const std::size_t size = sizes[i % sizes.size()];
        EXPECT_EQ(bytes[0], i & 0xff);
        EXPECT_EQ(bytes[size - 1], i & 0xff);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        BlockPool::Give(blocks[i], sizes[i % sizes.size()]);

#ifndef PLATFORM_BLOCKS_FROM_HEAP
    // The last block of 200 bytes given back is the first taken for 193 to 208 bytes, and not for other sizes.
    void* last200 = blocks[blocks.size() - sizes.size() + 3];
    void* other = BlockPool::Take(100);
    EXPECT_NE(other, last200);
    void* again = BlockPool::Take(193);
    EXPECT_EQ(again, last200);
    BlockPool::Give(again, 193);
    BlockPool::Give(other, 100);
#endif
}

} // namespace
} // namespace platform
