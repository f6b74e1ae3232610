/*
 * Builds triangle meshes from primitives, in layers. AddVertex places and paints a vertex,
 * AddTriangle settles the winding from the normals, and most shapes go through Flat, for
 * hard-edged faces with vertices of their own, or Lathe, for smooth surfaces turned around y. The
 * mesh may already hold other shapes, so indices start from what AddVertex returns or from the
 * vertex count on entry. The outline functions give point lists in the form Extrude takes, and
 * BlendedPositions applies blend shapes to a mesh without changing it.
 */
#include "platform/graphics/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// With count 16 and radius 0.5, i = 4 is a quarter turn and gives about (0, 0.5). At i = count the
// circle is back at its start, so closed rings stop one short and wrap their indices instead.
Vec2 OnCircle(int i, int count, float radius = 1.0f, float turn = 0.0f) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(count) + turn;
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

// A vector this short has no reliable direction, and dividing by a zero length would give NaN.
Vec3 SafeNormal(const Vec3& v, const Vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

} // namespace

float MeshData::RadiusXZ() const {
    float radius = 0.0f;
    for (const Vertex& v : vertices)
        radius = std::max(radius, glm::length(Vec2(v.position.x, v.position.z)));
    return radius;
}

std::uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal) {
    // The inverse transpose keeps normals perpendicular to their faces when the placement scales
    // unevenly; the plain matrix would tilt them. It can change their length, so they are
    // normalised again.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(at_)));
    mesh_.vertices.push_back(
        {Vec3(at_ * platform::Vec4(position, 1.0f)), SafeNormal(normalMatrix * normal, {0.0f, 1.0f, 0.0f}), paint_});
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

// Every triangle is turned to face the way its vertex normals point, so shapes never need to track winding.
void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vertex& va = mesh_.vertices[a];
    const Vertex& vb = mesh_.vertices[b];
    const Vertex& vc = mesh_.vertices[c];
    const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // A mirroring placement reverses the cross product while the transformed normals still point
    // outward, so this swap covers mirrored shapes too. It also means that a wrong normal turns
    // the face inside out.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// Needs at least one corner; fewer than three add vertices but no triangles. The fan from the
// first corner suits convex faces: four corners give (0, 1, 2) and (0, 2, 3). No vertex is shared
// with a neighbouring face, which keeps the edges between them sharp.
void MeshBuilder::Flat(const std::vector<Vec3>& corners, const Vec3& normal) {
    const std::uint32_t first = AddVertex(corners[0], normal);
    for (std::size_t i = 1; i < corners.size(); ++i)
        AddVertex(corners[i], normal);
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
        AddTriangle(first, first + i, first + i + 1);
}

void MeshBuilder::Box(const Vec3& center, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            Vec3 normal(0.0f);
            normal[axis] = side;
            // These two axes span the face: for axis 1 (y) they are 2 (z) and 0 (x). Six faces of
            // four vertices make 24 vertices and 12 triangles.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            std::vector<Vec3> corners;
            for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                Vec3 p = center;
                p[axis] += side * h[axis];
                p[u] += su * h[u];
                p[v] += sv * h[v];
                corners.push_back(p);
            }
            Flat(corners, normal);
        }
    }
}

void MeshBuilder::Wedge(const Vec3& center, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const float y0 = center.y - h.y;
    const float y1 = center.y + h.y;
    const float x0 = center.x - h.x, x1 = center.x + h.x, z0 = center.z - h.z, z1 = center.z + h.z;
    Flat({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0.0f, -1.0f, 0.0f});
    Flat({{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}, {0.0f, 0.0f, -1.0f});
    // The slope falls by size.y while z grows by size.z, and (0, -size.y, size.z) dotted with (0,
    // size.z, size.y) is 0. A size of (1, 1, 2) gives (0, 2, 1) before normalising.
    const Vec3 slope = glm::normalize(Vec3(0.0f, size.z, size.y));
    Flat({{x0, y1, z0}, {x1, y1, z0}, {x1, y0, z1}, {x0, y0, z1}}, slope);
    Flat({{x0, y0, z0}, {x0, y1, z0}, {x0, y0, z1}}, {-1.0f, 0.0f, 0.0f});
    Flat({{x1, y0, z0}, {x1, y1, z0}, {x1, y0, z1}}, {1.0f, 0.0f, 0.0f});
}

// Rings of vertices around y through each profile point; zero-radius ends become single poles.
void MeshBuilder::Lathe(const std::vector<Vec2>& profile, const Vec3& center, int segments) {
    std::vector<std::uint32_t> previous;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const Vec2 here = profile[i];
        // At either end the point stands in for its missing neighbour, so the tangent comes from
        // one segment. A quarter turn then makes it point away from the axis, given a profile from
        // bottom to top: a cylinder wall's (0, 2h) becomes (1, 0).
        const Vec2 before = profile[i == 0 ? 0 : i - 1];
        const Vec2 after = profile[std::min(i + 1, profile.size() - 1)];
        const Vec2 tangent = after - before;
        const Vec2 outward = SafeNormal(Vec3(tangent.y, -tangent.x, 0.0f), {0.0f, 1.0f, 0.0f});
        std::vector<std::uint32_t> ring;
        // A pole is one vertex shared by all its triangles; its normal points straight down at the
        // first profile point and straight up at a later one.
        const int count = here.x <= 1e-6f ? 1 : segments;
        for (int s = 0; s < count; ++s) {
            const Vec2 dir = OnCircle(s, segments);
            const Vec3 normal = count == 1 ? Vec3(0.0f, i == 0 ? -1.0f : 1.0f, 0.0f)
                                           : Vec3(dir.x * outward.x, outward.y, dir.y * outward.x);
            ring.push_back(AddVertex(center + Vec3(dir.x * here.x, here.y, dir.y * here.x), normal));
        }
        if (!previous.empty()) {
            for (int s = 0; s < segments; ++s) {
                const int next = (s + 1) % segments;
                const auto at = [](const std::vector<std::uint32_t>& r, int k) { return r[r.size() == 1 ? 0 : k]; };
                if (previous.size() == 1)
                    AddTriangle(previous[0], at(ring, s), at(ring, next));
                else if (ring.size() == 1)
                    AddTriangle(at(previous, s), at(previous, next), ring[0]);
                else
                    AddQuad(previous[s], previous[next], ring[next], ring[s]);
            }
        }
        previous = std::move(ring);
    }
}

void MeshBuilder::Sphere(const Vec3& center, float radius, int rings, int segments) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float angle = kPi * static_cast<float>(i) / static_cast<float>(rings) - kPi * 0.5f;
        profile.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
    }
    // Rounding can leave these cosines slightly off zero, and Lathe needs a radius of at most 1e-6
    // to make a pole. With 8 rings and 12 segments the result is 2 poles and 7 rings of 12, or 86
    // vertices.
    profile.front().x = profile.back().x = 0.0f;
    Lathe(profile, center, segments);
}

void MeshBuilder::Capsule(const Vec3& center, float radius, float height, int segments) {
    // Half the length of the straight part, as height includes both caps. Radius 0.5 and height 2
    // give 0.5, with the poles at y = -1 and 1. A height below twice the radius gives 0, which
    // leaves a sphere taller than the height.
    const float straight = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
    std::vector<Vec2> profile{{0.0f, -straight - radius}};
    // With 12 segments this is 3, so the lower cap has rings at -60, -30 and 0 degrees and the
    // upper one at 0, 30 and 60. The two rings at 0 bound the straight wall.
    const int cap = std::max(segments / 4, 2);
    for (int i = 1; i <= cap; ++i) {
        const float angle = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(cap) - kPi * 0.5f;
        profile.push_back({std::cos(angle) * radius, -straight + std::sin(angle) * radius});
    }
    for (int i = 0; i < cap; ++i) {
        const float angle = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(cap);
        profile.push_back({std::cos(angle) * radius, straight + std::sin(angle) * radius});
    }
    profile.push_back({0.0f, straight + radius});
    Lathe(profile, center, segments);
}

void MeshBuilder::Disc(const Vec3& center, float radius, int segments, bool facingUp) {
    const Vec3 normal = facingUp ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, -1.0f);
    // The rim follows directly after the centre, so rim vertex s is middle + 1 + s, and the modulo
    // below closes the last triangle onto the first rim vertex.
    const std::uint32_t middle = AddVertex(center, normal);
    for (int s = 0; s < segments; ++s) {
        const Vec2 p = OnCircle(s, segments, radius);
        AddVertex(center + (facingUp ? Vec3(p.x, 0.0f, p.y) : Vec3(p.x, p.y, 0.0f)), normal);
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(middle, middle + 1 + static_cast<std::uint32_t>(s),
                    middle + 1 + static_cast<std::uint32_t>((s + 1) % segments));
}

void MeshBuilder::Cylinder(const Vec3& center, float radius, float height, int segments) {
    const float h = height * 0.5f;
    std::vector<Vec3> bottom, top;
    for (int s = segments - 1; s >= 0; --s) {
        const Vec2 p = OnCircle(s, segments, radius);
        bottom.push_back(center + Vec3(p.x, -h, p.y));
    }
    for (int s = 0; s < segments; ++s) {
        const Vec2 p = OnCircle(s, segments, radius);
        top.push_back(center + Vec3(p.x, h, p.y));
    }
    Flat(bottom, {0.0f, -1.0f, 0.0f});
    Flat(top, {0.0f, 1.0f, 0.0f});
    // The wall gets rim vertices of its own beside those of the caps; sharing them would blend the
    // normals and shade the edge as if it were round.
    Lathe({{radius, -h}, {radius, h}}, center, segments);
}

void MeshBuilder::Cone(const Vec3& baseCenter, float radius, float height, int segments) {
    std::vector<Vec3> base;
    for (int s = 0; s < segments; ++s) {
        const Vec2 p = OnCircle(s, segments, radius);
        base.push_back(baseCenter + Vec3(p.x, 0.0f, p.y));
    }
    Flat(base, {0.0f, -1.0f, 0.0f});
    Lathe({{radius, 0.0f}, {0.0f, height}}, baseCenter, segments);
}

void MeshBuilder::Torus(const Vec3& center, float major, float minor, int ringSegments, int tubeSegments,
                        float flatten) {
    // Both indices wrap, so the last step joins back to the start: with 16 by 8 segments,
    // index(15, 7) is 127 and index(16, 8) is 0.
    const auto index = [&](int r, int t) {
        return static_cast<std::uint32_t>((r % ringSegments) * tubeSegments + (t % tubeSegments));
    };
    const std::uint32_t first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int r = 0; r < ringSegments; ++r) {
        const Vec2 dir = OnCircle(r, ringSegments);
        for (int t = 0; t < tubeSegments; ++t) {
            const Vec2 tube = OnCircle(t, tubeSegments);
            const float out = major + tube.x * minor;
            // Squashing a surface in y makes its normals lean towards y. Scaling x and z by
            // flatten gives that direction without a division, and AddVertex restores the length.
            const Vec3 normal(dir.x * tube.x * flatten, tube.y, dir.y * tube.x * flatten);
            AddVertex(center + Vec3(dir.x * out, tube.y * minor * flatten, dir.y * out), normal);
        }
    }
    for (int r = 0; r < ringSegments; ++r)
        for (int t = 0; t < tubeSegments; ++t)
            AddQuad(first + index(r, t), first + index(r + 1, t), first + index(r + 1, t + 1), first + index(r, t + 1));
}

void MeshBuilder::HalfTorus(const Vec3& center, float major, float minor, int ringSegments, int tubeSegments) {
    // The tube's upper half from the outside edge over to the inside edge, then a flat floor back.
    std::vector<Vec2> section;
    for (int t = 0; t <= tubeSegments; ++t)
        section.push_back(OnCircle(t, 2 * tubeSegments));
    const auto ringIndex = [&](int r) { return r % ringSegments; };
    // Each ring step stores the arch and then two floor vertices. With 6 tube segments the arch
    // takes offsets 0 to 6, the inner floor edge 7 and the outer one 8, so the stride is 9. The
    // floor repeats the positions of the arch's ends because its normals point down.
    const std::uint32_t stride = static_cast<std::uint32_t>(section.size()) + 2;
    const std::uint32_t first = static_cast<std::uint32_t>(mesh_.vertices.size());
    for (int r = 0; r < ringSegments; ++r) {
        const Vec2 dir = OnCircle(r, ringSegments);
        for (const Vec2& tube : section) {
            const float out = major + tube.x * minor;
            AddVertex(center + Vec3(dir.x * out, tube.y * minor, dir.y * out),
                      {dir.x * tube.x, tube.y, dir.y * tube.x});
        }
        AddVertex(center + Vec3(dir.x * (major - minor), 0.0f, dir.y * (major - minor)), {0.0f, -1.0f, 0.0f});
        AddVertex(center + Vec3(dir.x * (major + minor), 0.0f, dir.y * (major + minor)), {0.0f, -1.0f, 0.0f});
    }
    const std::uint32_t last = static_cast<std::uint32_t>(section.size()) - 1;
    for (int r = 0; r < ringSegments; ++r) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(r) * stride;
        const std::uint32_t b = first + static_cast<std::uint32_t>(ringIndex(r + 1)) * stride;
        for (std::uint32_t t = 0; t < last; ++t)
            AddQuad(a + t, b + t, b + t + 1, a + t + 1);
        AddQuad(a + last + 1, b + last + 1, b + last + 2, a + last + 2);
    }
}

void MeshBuilder::Extrude(const std::vector<Vec2>& outline, float bottom, float top, float holeScale) {
    const std::size_t n = outline.size();
    const bool hole = holeScale > 0.0f;
    const auto capPoint = [&](std::size_t i, bool inner, float y) {
        // The modulo lets the walls ask for point n, which is point 0 again.
        const Vec2 p = outline[i % n] * (inner ? holeScale : 1.0f);
        return Vec3(p.x, y, p.y);
    };
    for (const float y : {bottom, top}) {
        const Vec3 normal(0.0f, y == top ? 1.0f : -1.0f, 0.0f);
        const std::uint32_t middle = AddVertex(Vec3(0.0f, y, 0.0f), normal);
        std::vector<std::uint32_t> outer, inner;
        for (std::size_t i = 0; i < n; ++i) {
            outer.push_back(AddVertex(capPoint(i, false, y), normal));
            if (hole) inner.push_back(AddVertex(capPoint(i, true, y), normal));
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            if (hole)
                AddQuad(inner[i], outer[i], outer[j], inner[j]);
            else
                AddTriangle(middle, outer[i], outer[j]);
        }
    }
    // Walls with one normal per side, so corners stay sharp.
    for (const bool inner : {false, true}) {
        if (inner && !hole) continue;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 a = capPoint(i, inner, bottom), b = capPoint(i + 1, inner, bottom);
            const Vec3 edge = b - a;
            // This perpendicular may point either way, depending on the outline's direction, so it
            // is turned away from the origin by the edge's midpoint. Hole walls face the origin
            // and are flipped once more. Both steps rely on the outline being star-shaped around
            // the origin.
            Vec3 normal = SafeNormal(Vec3(edge.z, 0.0f, -edge.x), {1.0f, 0.0f, 0.0f});
            if (glm::dot(normal, Vec3(a.x + b.x, 0.0f, a.z + b.z)) < 0.0f) normal = -normal;
            if (inner) normal = -normal;
            Flat({a, b, capPoint(i + 1, inner, top), capPoint(i, inner, top)}, normal);
        }
    }
}

// Needs at least two points, and the neighbours on either side of a point must differ, because
// their difference is normalised. Width lies across the path in its plane and depth along z.
// Pieces that meet at a bend share one cross-section, so no gap opens between them.
void MeshBuilder::Sweep(const std::vector<Vec2>& path, float width, float depth) {
    const float hw = width * 0.5f;
    const float hd = depth * 0.5f;
    std::vector<std::array<Vec3, 4>> sections;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vec2 before = path[i == 0 ? 0 : i - 1];
        const Vec2 after = path[std::min(i + 1, path.size() - 1)];
        const Vec2 tangent = glm::normalize(after - before);
        const Vec2 side(-tangent.y, tangent.x);
        const Vec3 p(path[i], 0.0f);
        const Vec3 s(side * hw, 0.0f);
        sections.push_back(
            {p - s - Vec3(0, 0, hd), p + s - Vec3(0, 0, hd), p + s + Vec3(0, 0, hd), p - s + Vec3(0, 0, hd)});
    }
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            const int l = (k + 1) % 4;
            // From the path's midpoint to the centre of the face is outward, whichever way the
            // path runs.
            const Vec3 mid = (sections[i][k] + sections[i][l] + sections[i + 1][k] + sections[i + 1][l]) * 0.25f;
            const Vec3 axis = (Vec3(path[i], 0.0f) + Vec3(path[i + 1], 0.0f)) * 0.5f;
            Flat({sections[i][k], sections[i][l], sections[i + 1][l], sections[i + 1][k]},
                 SafeNormal(mid - axis, {0.0f, 1.0f, 0.0f}));
        }
    }
    for (const std::size_t end : {std::size_t{0}, sections.size() - 1}) {
        const Vec2 tangent = glm::normalize(path[end == 0 ? 1 : end] - path[end == 0 ? 0 : end - 1]);
        const Vec3 normal(end == 0 ? -tangent : tangent, 0.0f);
        const auto& s = sections[end];
        Flat({s[0], s[1], s[2], s[3]}, normal);
    }
}

// Tips and notches alternate, starting with a tip that the quarter turn puts on the second axis,
// which Extrude uses as z. Five points give 10 corners, 36 degrees apart.
std::vector<Vec2> StarOutline(int points, float outer, float inner) {
    std::vector<Vec2> outline;
    for (int i = 0; i < points * 2; ++i)
        outline.push_back(OnCircle(i, points * 2, i % 2 == 0 ? outer : inner, kPi * 0.5f));
    return outline;
}

std::vector<Vec2> HeartOutline(float size, int samples) {
    std::vector<Vec2> outline;
    for (int i = 0; i < samples; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / static_cast<float>(samples);
        // x spans -16 to 16, so the scale below makes the heart as wide as size. At size 32, t = 0
        // is the notch at (0, 7.5) and t = pi the tip at (0, -14.5).
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // Point the tip towards -z (the player), and centre the shape on the origin.
        outline.push_back(Vec2(x, y + 2.5f) * (size / 32.0f));
    }
    return outline;
}

std::vector<Vec2> RegularOutline(int sides, float radius, float turn) {
    std::vector<Vec2> outline;
    for (int i = 0; i < sides; ++i)
        outline.push_back(OnCircle(i, sides, radius, turn));
    return outline;
}

std::vector<Vec3> BlendedPositions(const MeshData& mesh, const std::vector<float>& weights) {
    std::vector<Vec3> positions;
    positions.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        positions.push_back(v.position);
    const std::size_t shapes = std::min(weights.size(), mesh.shapeDeltas.size());
    for (std::size_t s = 0; s < shapes; ++s) {
        // A weight of 50 adds half of each offset, and 150 counts as 100. Offsets are relative to
        // the unblended positions, so several shapes simply add up.
        const float w = std::clamp(weights[s], 0.0f, 100.0f) / 100.0f;
        if (w == 0.0f) continue;
        const std::vector<Vec3>& delta = mesh.shapeDeltas[s];
        for (std::size_t i = 0; i < positions.size() && i < delta.size(); ++i)
            positions[i] += delta[i] * w;
    }
    return positions;
}

} // namespace platform
