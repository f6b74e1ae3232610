#include "platform/graphics/ParticlePool.h"
#include "platform/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// The pool keeps its live count as pieces come and go; this counts them one by one.
int Counted(const ParticlePool& pool) {
    return static_cast<int>(
        std::count_if(pool.Sparks().begin(), pool.Sparks().end(), [](const Spark& spark) { return spark.Alive(); }));
}

} // namespace

TEST(ParticlePool, BurstsFlyFallAndDieOutInAPoolThatNeverGrows) {
    Runtime runtime;
    ParticlePool& pool = *ParticlePool::Find();
    const Spark* slots = pool.Sparks().data();
    ParticlePool::Burst({.origin = {0.0f, 1.0f, 0.0f}, .count = 20, .speed = 5.0f, .life = 0.5f});
    EXPECT_EQ(pool.AliveCount(), 20);
    runtime.RunSeconds(0.1);
    float highest = 0.0f;
    for (const Spark& spark : pool.Sparks())
        if (spark.Alive()) highest = std::max(highest, spark.position.y);
    EXPECT_GT(highest, 1.2f) << "thrown upwards";
    runtime.RunSeconds(0.45);
    EXPECT_EQ(pool.AliveCount(), 0) << "every piece is gone after the burst's life";

    // Far more pieces than the pool holds: the oldest give way, and the pool keeps its one allocation.
    for (int i = 0; i < 100; ++i)
        pool.Emit({.count = 30, .life = 2.0f});
    EXPECT_EQ(pool.AliveCount(), static_cast<int>(ParticlePool::kCapacity));
    // Short and long lives mixed over a full ring: the pieces that die leave the count as they go.
    for (int i = 0; i < 30; ++i)
        pool.Emit({.count = 7, .life = i % 2 == 0 ? 0.05f : 0.5f});
    for (int frame = 0; frame < 40; ++frame) {
        pool.Step(1.0f / 60.0f);
        ASSERT_EQ(pool.AliveCount(), Counted(pool)) << "frame " << frame;
    }
    EXPECT_EQ(pool.Sparks().data(), slots);
    EXPECT_EQ(pool.Sparks().size(), ParticlePool::kCapacity);
}

TEST(ParticlePool, SparksShrinkAndEveryPieceFadesOutBeforeItsEnd) {
    Spark spark{.color = {1.0f, 1.0f, 1.0f, 1.0f}, .life = 1.0f, .size = 0.2f};
    const float startSize = spark.DrawnSize();
    spark.age = 0.5f;
    EXPECT_FLOAT_EQ(spark.Opacity(), 1.0f);
    spark.age = 0.95f;
    EXPECT_LT(spark.DrawnSize(), startSize);
    EXPECT_LT(spark.Opacity(), 0.2f);
    spark.flat = true;
    EXPECT_FLOAT_EQ(spark.DrawnSize(), 0.2f) << "paper strips keep their size";
    spark.age = 1.0f;
    EXPECT_FLOAT_EQ(spark.Opacity(), 0.0f);
}
