#pragma once
// Triangle meshes built on the CPU: positions with normals, and indices. Front faces wind so that
// cross(b - a, c - a) points outward.

#include "platform/Math.h"

#include <cstdint>
#include <vector>

namespace platform {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    // A colour painted on the vertex, and how much of it shows over the material's (0: the material alone).
    Vec4 paint{0.0f};
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Blend shapes: for each shape, an offset of every vertex at full weight.
    std::vector<std::vector<Vec3>> shapeDeltas;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Largest distance from the y axis, for blob shadows.
    float RadiusXZ() const;
};

// Appends primitives, each placed by a transform (a mirroring transform keeps the faces outward).
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& mesh, const glm::mat4& placement = glm::mat4(1.0f)) : mesh_(mesh), at_(placement) {}

    void Box(const Vec3& center, const Vec3& size);
    void Sphere(const Vec3& center, float radius, int rings = 6, int segments = 10);
    // Along y, centred on `center`.
    void Cylinder(const Vec3& center, float radius, float height, int segments = 12);
    void Cone(const Vec3& baseCenter, float radius, float height, int segments = 12);
    void Capsule(const Vec3& center, float radius, float height, int segments = 10);
    // Around y: ring radius `major`, tube radius `minor`, tube section squashed in y by `flatten`.
    void Torus(const Vec3& center, float major, float minor, int ringSegments = 16, int tubeSegments = 8,
               float flatten = 1.0f);
    // The upper half of a torus tube, closed underneath: a glaze layer.
    void HalfTorus(const Vec3& center, float major, float minor, int ringSegments = 16, int tubeSegments = 6);
    // An outline in the xz plane (counter-clockwise seen from above, star-shaped around the origin) extruded
    // along y; with `holeScale` > 0 a hole of the same outline scaled by it goes through.
    void Extrude(const std::vector<Vec2>& outline, float bottom, float top, float holeScale = 0.0f);
    // A rectangular tube along a path in the xy plane, closed at both ends.
    void Sweep(const std::vector<Vec2>& path, float width, float depth);
    // A one-sided disc facing `normal` (+y or -z).
    void Disc(const Vec3& center, float radius, int segments, bool facingUp = true);
    // A flat wedge: full height at z = -0.5, zero at z = +0.5, over a unit footprint.
    void Wedge(const Vec3& center, const Vec3& size);

    // A builder into the same mesh, placed within this one, with the same paint.
    MeshBuilder Nested(const glm::mat4& placement) const {
        MeshBuilder nested(mesh_, at_ * placement);
        nested.paint_ = paint_;
        return nested;
    }
    // Vertices added from now on carry this paint: its colour, shown over the material's by its alpha.
    void Paint(const Vec4& paint) { paint_ = paint; }
    void Unpaint() { paint_ = Vec4(0.0f); }

    // Raw access for shapes of their own.
    std::uint32_t AddVertex(const Vec3& position, const Vec3& normal);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d); // a b c d around

private:
    void Lathe(const std::vector<Vec2>& profile, const Vec3& center, int segments); // (radius, y), bottom to top
    void Flat(const std::vector<Vec3>& corners, const Vec3& normal);

    MeshData& mesh_;
    glm::mat4 at_;
    Vec4 paint_{0.0f};
};

// Points of outlines used by shaped donuts and blades (counter-clockwise seen from above, around the origin).
std::vector<Vec2> StarOutline(int points, float outer, float inner);
std::vector<Vec2> HeartOutline(float size, int samples = 24);
std::vector<Vec2> RegularOutline(int sides, float radius, float turn = 0.0f);

// Positions after blend shapes at weights 0..100 (missing weights count as 0).
std::vector<Vec3> BlendedPositions(const MeshData& mesh, const std::vector<float>& weights);

} // namespace platform
