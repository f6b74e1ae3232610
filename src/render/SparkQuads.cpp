#include "render/SparkQuads.h"

#include "platform/graphics/ParticlePool.h"

#include <cmath>

namespace render {

using namespace platform;

namespace {

constexpr float kStripAspect = 0.45f; // a confetti strip's height over its width

// Two triangles of the quad centred on `centre` with half sides `axisX` and `axisY`, shaded as a rounded box.
void Quad(UiBatch& batch, const Vec3& centre, const Vec3& axisX, const Vec3& axisY, Vec2 half, float radius,
          const Vec4& color) {
    const Vec3 shape(half, radius);
    const auto corner = [&](float x, float y) {
        batch.vertices.push_back(
            {centre + axisX * x + axisY * y, Vec2(x * half.x, y * half.y), shape, color, Vec3(0.0f)});
    };
    corner(-1.0f, -1.0f);
    corner(1.0f, -1.0f);
    corner(1.0f, 1.0f);
    corner(-1.0f, -1.0f);
    corner(1.0f, 1.0f);
    corner(-1.0f, 1.0f);
}

void AddSpark(UiBatch& batch, const Spark& spark, const Vec3& right, const Vec3& up) {
    const float size = spark.DrawnSize();
    const float opacity = spark.Opacity();
    if (size <= 0.0f || opacity <= 0.0f) return;
    const Vec4 color(Vec3(spark.color), opacity);
    if (!spark.flat) {
        const Vec2 half(size * 0.5f);
        Quad(batch, spark.position, right * half.x, up * half.y, half, half.x, color);
        return;
    }
    // A strip turning in the drawing plane, and tumbling: its height swells and shrinks with the spin.
    const float c = std::cos(spark.angle);
    const float s = std::sin(spark.angle);
    const Vec2 half(size * 0.5f, size * 0.5f * kStripAspect * (0.35f + 0.65f * std::abs(std::cos(1.7f * spark.angle))));
    const Vec3 along = right * c + up * s;
    const Vec3 across = up * c - right * s;
    Quad(batch, spark.position, along * half.x, across * half.y, half, half.y * 0.5f, color);
}

} // namespace

void AddSparkQuads(const ParticlePool& pool, const Vec3& right, const Vec3& up, UiBatch& world, UiBatch& screen) {
    for (const Spark& spark : pool.Sparks()) {
        if (!spark.Alive()) continue;
        if (spark.space == ParticleSpace::World)
            AddSpark(world, spark, right, up);
        else
            AddSpark(screen, spark, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
    }
}

} // namespace render
