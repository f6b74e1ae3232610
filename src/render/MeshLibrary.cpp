/*
 * Builds low-poly meshes from string ids. A table made on first use maps each id to a recipe, a
 * function that draws through a MeshBuilder; BuildMesh finds the recipe and runs it on an empty
 * mesh, so each call builds anew and the caller owns the result. Ids outside the table go by
 * prefix to a face or a big character, and the rest become a cube. Recipes combine primitives, and
 * use nested placements where a part must be turned, squashed or mirrored.
 */
#include "render/MeshLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace render {

namespace {

using Shape = std::function<void(MeshBuilder&)>;
constexpr float kPi = 3.14159265358979f;

MeshData Make(const Shape& shape) {
    MeshData mesh;
    MeshBuilder builder(mesh);
    shape(builder);
    return mesh;
}

// Appends to the builder's mesh through an extra placement.
void Placed(MeshBuilder& into, const glm::mat4& placement, const Shape& shape) {
    MeshBuilder placed = into.Nested(placement);
    shape(placed);
}

// The matrices apply from right to left: scale first, then the turn, then the move, so `at` is
// neither turned nor scaled.
glm::mat4 Turned(const Vec3& at, float degrees, const Vec3& axis, const Vec3& scale = Vec3(1.0f)) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(degrees), axis), scale);
}

// The half step keeps pieces off the x axis: with a count of 4 the first one stands at 45 degrees,
// and with 2 they stand at 90 and 270. The count must not be zero, as it divides.
Vec3 OnRing(int i, int count, float radius, float y) {
    const float angle = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Donut geometry: ring radius 0.5, about 1.6 across and 0.45 high, centred on the origin.
constexpr float kRing = 0.5f;

void ShapedDonut(MeshBuilder& b, const std::vector<Vec2>& outline) {
    b.Extrude(outline, -0.2f, 0.2f, 0.38f);
}
// Shrinks the outline about the origin so the tile shows as a rim around the glaze: a star point
// at 0.88 comes in to about 0.83. The glaze runs from 0 up to 0.1, while the tile is centred on 0.
void ShapedGlaze(MeshBuilder& b, const std::vector<Vec2>& outline) {
    std::vector<Vec2> inset;
    for (const Vec2& p : outline)
        inset.push_back(p * 0.94f);
    b.Extrude(inset, 0.0f, 0.1f, 0.44f);
}

// The angles are half a step of each polygon: kPi / 8 is half of the octagon's 45 degrees, kPi / 4
// half of the square's 90.
struct Outlines {
    std::vector<Vec2> star = StarOutline(5, 0.88f, 0.52f);
    std::vector<Vec2> heart = HeartOutline(1.6f);
    std::vector<Vec2> octa = RegularOutline(8, 0.8f, kPi / 8.0f);
    std::vector<Vec2> square = RegularOutline(4, 0.85f, kPi / 4.0f);
};
const Outlines& DonutOutlines() {
    static const Outlines outlines;
    return outlines;
}

void Ring(MeshBuilder& b, int count, const std::function<void(MeshBuilder&, const Vec3&, float)>& piece) {
    for (int i = 0; i < count; ++i)
        piece(b, OnRing(i, count, kRing, 0.0f), 360.0f * static_cast<float>(i) / static_cast<float>(count));
}

// The body reaches 0.8 above the origin and the head starts at 0.7, so the two overlap and no gap
// shows at the neck.
void Humanoid(MeshBuilder& b) {
    b.Capsule({0.0f, 0.0f, 0.0f}, 0.45f, 1.6f, 10);
    b.Sphere({0.0f, 1.05f, 0.0f}, 0.35f, 5, 10);
}

// A big character at the finish: the body stands on the floor three units below its origin.
void BigCharacter(MeshBuilder& b, std::string_view name) {
    // Just the exact name "Squid" changes the shape: six legs from -3.2 to -2.0 in place of the
    // two balls near the top. Other names share one look.
    b.Capsule({0.0f, 0.0f, 0.0f}, 1.3f, 6.0f, 16);
    if (name == "Squid")
        for (int i = 0; i < 6; ++i)
            b.Capsule(OnRing(i, 6, 1.0f, -2.6f), 0.3f, 1.2f, 6);
    else
        for (const float side : {-1.0f, 1.0f})
            b.Sphere({0.9f * side, 2.9f, 0.0f}, 0.5f, 4, 8);
}

// A mouth facing -z with three blend shapes (open, smile, round), and two eyes above it.
MeshData Face() {
    MeshData mesh;
    MeshBuilder b(mesh);
    constexpr int kRim = 16;
    constexpr float kHalfWidth = 0.5f;
    constexpr float kClosed = 0.05f;
    constexpr float kFront = -0.4f;
    b.Disc({0.0f, 0.0f, kFront}, 1.0f, kRim, false);
    // Sized while the mesh holds the mouth alone, so the loop below reshapes the mouth and leaves
    // the eyes, added later, as they are.
    std::vector<Vec3> open(mesh.vertices.size()), smile(open.size()), round(open.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3& p = mesh.vertices[i].position;
        const Vec2 unit(p.x, p.y); // the unit disc, squashed into a closed mouth below
        p = {unit.x * kHalfWidth, unit.y * kClosed, kFront};
        // Deltas are offsets from the closed mouth, not positions: at full weight the half height
        // goes from 0.05 to 0.45.
        open[i] = {0.0f, unit.y * 0.4f, 0.0f};
        // The corners, where x is 1 or -1, rise by 0.1 and the middle drops by 0.15, which bends
        // the line into a smile.
        smile[i] = {0.0f, 0.25f * unit.x * unit.x - 0.15f, 0.0f};
        // Subtracting the closed size makes the full-weight shape 0.28 by 0.3 in half width and
        // half height, nearly a circle.
        round[i] = {unit.x * (0.28f - kHalfWidth), unit.y * (0.3f - kClosed), 0.0f};
    }
    for (const float side : {-1.0f, 1.0f})
        b.Disc({0.45f * side, 0.8f, kFront}, 0.15f, 10, false);
    // The eyes have added vertices since the deltas were filled. Zero deltas keep them still and
    // give each shape one entry per vertex.
    for (auto* shape : {&open, &smile, &round})
        shape->resize(mesh.vertices.size(), Vec3(0.0f));
    mesh.shapeDeltas = {open, smile, round};
    return mesh;
}

void Hand(MeshBuilder& b, float side) {
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), {side, 1.0f, 1.0f});
    Placed(b, mirror, [](MeshBuilder& h) {
        h.Box({0.0f, 0.0f, 0.0f}, {0.9f, 0.24f, 1.0f});
        // Four fingers at x = -0.33, -0.11, 0.11 and 0.33. A capsule stands along y, so the
        // quarter turn lays it along z, from 0.45 to 1.05, with its root just inside the palm that
        // ends at 0.5.
        for (int i = 0; i < 4; ++i)
            Placed(h, Turned({-0.33f + 0.22f * static_cast<float>(i), 0.0f, 0.75f}, 90.0f, {1, 0, 0}),
                   [](MeshBuilder& f) { f.Capsule({}, 0.1f, 0.6f, 6); });
        Placed(h, Turned({0.55f, 0.0f, 0.1f}, 60.0f, {0, 0, 1}) * Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& f) {
            f.Capsule({0.0f, 0.0f, 0.0f}, 0.11f, 0.5f, 6);
        });
    });
}

// Goes up the left leg, over a half circle and down the right leg. The arc's own ends are the tops
// of the legs, so 8 segments give 11 points; the crown is at legTop + radius. At least one segment
// is needed, as the count divides.
std::vector<Vec2> ArchPath(float radius, float legBottom, float legTop, int arcSegments) {
    std::vector<Vec2> path{{-radius, legBottom}};
    for (int i = 0; i <= arcSegments; ++i) {
        const float angle = kPi - kPi * static_cast<float>(i) / static_cast<float>(arcSegments);
        path.push_back({std::cos(angle) * radius, legTop + std::sin(angle) * radius});
    }
    path.push_back({radius, legBottom});
    return path;
}

// Filled once, on the first call, and shared after that. The transparent std::less<> lets a
// string_view be looked up without making a std::string.
const std::map<std::string, Shape, std::less<>>& Shapes() {
    static const std::map<std::string, Shape, std::less<>> shapes = [] {
        std::map<std::string, Shape, std::less<>> s;
        const Outlines& o = DonutOutlines();
        // Plain primitives, each about one unit across.
        s["cube"] = [](MeshBuilder& b) { b.Box({}, Vec3(1.0f)); };
        s["sphere"] = [](MeshBuilder& b) { b.Sphere({}, 0.5f, 8, 12); };
        s["cylinder"] = [](MeshBuilder& b) { b.Cylinder({}, 0.5f, 1.0f, 16); };
        // A cone is placed by its base, where the cylinder is placed by its middle, so -0.5
        // centres this one.
        s["cone"] = [](MeshBuilder& b) { b.Cone({0.0f, -0.5f, 0.0f}, 0.5f, 1.0f, 16); };
        s["plane"] = [](MeshBuilder& b) {
            const auto v = [&](float x, float z) { return b.AddVertex({x, 0.0f, z}, {0.0f, 1.0f, 0.0f}); };
            // C++ leaves open which v() call runs first, so vertex numbers may vary by compiler,
            // but the quad takes them by returned index and keeps its winding.
            b.AddQuad(v(-0.5f, -0.5f), v(0.5f, -0.5f), v(0.5f, 0.5f), v(-0.5f, 0.5f));
        };
        s["capsule"] = [](MeshBuilder& b) { b.Capsule({}, 0.5f, 2.0f, 12); };
        s["arch"] = [](MeshBuilder& b) { b.Sweep(ArchPath(0.5f, -0.5f, 0.1f, 8), 0.15f, 0.3f); };
        s["blade"] = [](MeshBuilder& b) { b.Extrude(StarOutline(12, 0.5f, 0.42f), -0.03f, 0.03f, 0.25f); };
        // The blade begins at x = -0.1, exactly where the handle, 0.44 long around -0.32, ends.
        s["knife"] = [](MeshBuilder& b) {
            b.Extrude({{-0.1f, -0.12f}, {0.45f, -0.12f}, {0.62f, 0.08f}, {-0.1f, 0.08f}}, -0.02f, 0.02f);
            b.Box({-0.32f, 0.0f, -0.02f}, {0.44f, 0.08f, 0.14f});
        };
        // Donuts: the ring and its shaped tiles, with the glaze layers that sit on them.
        s["torus"] = s["donut"] = [](MeshBuilder& b) { b.Torus({}, kRing, 0.28f, 16, 8, 0.8f); };
        // Squashing y by 0.6 lowers the half tube from 0.27 to about 0.16 without narrowing the
        // ring.
        s["donut_glaze"] = [](MeshBuilder& b) {
            Placed(b, glm::scale(glm::mat4(1.0f), {1.0f, 0.6f, 1.0f}),
                   [](MeshBuilder& g) { g.HalfTorus({}, kRing, 0.27f, 16, 4); });
        };
        for (const auto& [name, outline] :
             {std::pair{"star", o.star}, {"heart", o.heart}, {"octa", o.octa}, {"square", o.square}}) {
            // One recipe under two ids, such as "star" and "donut_star". The capture copies the
            // outline, because the list the loop walks is gone before the recipe runs.
            s[name] =
                s[std::string("donut_") + name] = [outline = outline](MeshBuilder& b) { ShapedDonut(b, outline); };
            s[std::string("donut_") + name + "_glaze"] = [outline = outline](MeshBuilder& b) {
                ShapedGlaze(b, outline);
            };
        }
        s["plate"] = [](MeshBuilder& b) { b.Cylinder({}, 1.0f, 0.08f, 16); };
        s["juice_bottom"] = [](MeshBuilder& b) { b.Cylinder({}, 0.85f, 0.06f, 16); };
        s["juice_top"] = [](MeshBuilder& b) {
            Placed(b, glm::scale(glm::mat4(1.0f), {1.0f, 0.5f, 1.0f}),
                   [](MeshBuilder& g) { g.HalfTorus({}, kRing, 0.3f, 16, 4); });
        };
        // A narrowing stack: the cone's base at 0.22 sits within the upper ring, which is centred
        // at 0.16, and its tip ends at 0.47.
        s["cream"] = [](MeshBuilder& b) {
            b.Torus({0.0f, 0.0f, 0.0f}, 0.32f, 0.12f, 10, 6);
            b.Torus({0.0f, 0.16f, 0.0f}, 0.2f, 0.1f, 8, 6);
            b.Cone({0.0f, 0.22f, 0.0f}, 0.14f, 0.25f, 8);
        };
        s["topping_bunties"] = [](MeshBuilder& b) {
            Ring(b, 8, [](MeshBuilder& r, const Vec3& at, float) { r.Sphere(at, 0.09f, 3, 6); });
        };
        s["topping_nuts"] = [](MeshBuilder& b) {
            Ring(b, 8, [](MeshBuilder& r, const Vec3& at, float) { r.Box(at, Vec3(0.13f, 0.08f, 0.11f)); });
        };
        s["topping_strawberry"] = [](MeshBuilder& b) {
            Ring(b, 5, [](MeshBuilder& r, const Vec3& at, float) { r.Cone(at, 0.12f, 0.2f, 6); });
        };
        s["topping_sprinkles"] = [](MeshBuilder& b) {
            for (int i = 0; i < 16; ++i) {
                // Alternates between radius 0.62 and 0.38, and turns each sprinkle 37 degrees
                // further than the last. It looks scattered, yet comes out the same on each build.
                const Vec3 at = OnRing(i, 16, kRing + (i % 2 == 0 ? 0.12f : -0.12f), 0.0f);
                Placed(b, Turned(at, 37.0f * static_cast<float>(i), {0, 1, 0}), [](MeshBuilder& p) {
                    p.Box({}, {0.04f, 0.04f, 0.16f});
                });
            }
        };
        s["topping_cherry"] = [](MeshBuilder& b) {
            b.Sphere({0.0f, 0.1f, 0.0f}, 0.2f, 5, 8);
            b.Cylinder({0.0f, 0.4f, 0.0f}, 0.02f, 0.25f, 5);
        };
        s["topping_kiwi"] = [](MeshBuilder& b) {
            Ring(b, 5, [](MeshBuilder& r, const Vec3& at, float) { r.Cylinder(at, 0.14f, 0.04f, 8); });
        };
        s["topping_pine"] = [](MeshBuilder& b) {
            Ring(b, 6, [](MeshBuilder& r, const Vec3& at, float) { r.Wedge(at, Vec3(0.16f, 0.1f, 0.14f)); });
        };
        // Track items.
        s["cash"] = [](MeshBuilder& b) {
            b.Box({0.0f, -0.05f, 0.0f}, {1.0f, 0.12f, 0.55f});
            b.Box({0.0f, 0.07f, 0.0f}, {0.9f, 0.12f, 0.5f});
        };
        s["magnet"] = [](MeshBuilder& b) { b.Sweep(ArchPath(0.35f, -0.45f, 0.0f, 8), 0.24f, 0.24f); };
        // The origin is on the floor between the posts, which stand from 0 to 3. The bar's width
        // of 3.3 reaches their outer faces at 1.65 on either side.
        s["crusher_frame"] = [](MeshBuilder& b) {
            for (const float side : {-1.0f, 1.0f})
                b.Box({1.5f * side, 1.5f, 0.0f}, {0.3f, 3.0f, 0.3f});
            b.Box({0.0f, 3.0f, 0.0f}, {3.3f, 0.3f, 0.3f});
        };
        s["shadow"] = [](MeshBuilder& b) { b.Disc({}, 1.4f, 16); };
        // Raised by half its height so that its underside lies at y = 0.
        s["ramp"] = [](MeshBuilder& b) { b.Wedge({0.0f, 0.2f, 0.0f}, {1.0f, 0.4f, 1.0f}); };
        s["sale_counter"] = [](MeshBuilder& b) {
            b.Box({}, {3.0f, 1.0f, 1.0f});
            b.Box({0.0f, 0.55f, 0.0f}, {3.2f, 0.1f, 1.2f});
        };
        // The roof's underside and the top of the walls both lie at y = 1.
        s["shop"] = [](MeshBuilder& b) {
            b.Box({}, {3.0f, 2.0f, 1.2f});
            b.Wedge({0.0f, 1.3f, 0.0f}, {3.4f, 0.6f, 1.6f});
        };
        s["character_thief"] = s["character_customer"] = Humanoid;
        s["hand"] = s["hand_right"] = [](MeshBuilder& b) { Hand(b, 1.0f); };
        s["hand_left"] = [](MeshBuilder& b) { Hand(b, -1.0f); };
        s["hand_back"] = [](MeshBuilder& b) {
            Placed(b, Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& c) { c.Cylinder({}, 0.32f, 0.45f, 10); });
        };
        s["rod"] = [](MeshBuilder& b) { b.Cylinder({}, 0.08f, 3.0f, 8); };
        s["stick"] = [](MeshBuilder& b) { b.Cylinder({}, 0.06f, 1.0f, 8); };
        s["button"] = [](MeshBuilder& b) { b.Cylinder({}, 0.8f, 0.25f, 16); };
        // Faces -z, with the body capsule laid along z. The legs reach up to -0.3, inside the
        // body, so they join it without a gap.
        s["unicorn"] = [](MeshBuilder& b) {
            Placed(b, Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& c) { c.Capsule({}, 0.45f, 1.6f, 10); });
            b.Sphere({0.0f, 0.5f, -0.8f}, 0.35f, 5, 8);
            b.Cone({0.0f, 0.8f, -0.95f}, 0.08f, 0.4f, 6);
            for (const float x : {-0.25f, 0.25f})
                for (const float z : {-0.45f, 0.45f})
                    b.Cylinder({x, -0.6f, z}, 0.09f, 0.6f, 6);
        };
        // Aliases copy the recipe as it stands at this point, so "cube" must be set earlier;
        // otherwise they would hold empty functions, which throw when called.
        s["gate"] = s["board"] = s["stand"] = s["end_line"] = s["cube"];
        // Plates 0.06 thick at steps of 0.08 leave a gap of 0.02 between them.
        s["plates"] = [](MeshBuilder& b) {
            for (int i = 0; i < 3; ++i)
                b.Cylinder({0.0f, 0.08f * static_cast<float>(i), 0.0f}, 0.5f, 0.06f, 12);
        };
        s["flash"] = [](MeshBuilder& b) { b.Disc({}, 1.0f, 16, false); };
        s["cannon"] = [](MeshBuilder& b) {
            b.Box({}, {0.8f, 0.4f, 0.8f});
            // The barrel stands along y before the turn; -30 degrees about x leans its top towards
            // -z.
            Placed(b, Turned({0.0f, 0.5f, 0.0f}, -30.0f, {1, 0, 0}),
                   [](MeshBuilder& c) { c.Cylinder({}, 0.22f, 1.2f, 10); });
        };
        // The tiers overlap slightly, the lower ending at 0.06 and the upper starting at 0.05, so
        // no seam opens between them.
        s["cake"] = [](MeshBuilder& b) {
            b.Cylinder({0.0f, -0.22f, 0.0f}, 0.5f, 0.56f, 16);
            b.Cylinder({0.0f, 0.22f, 0.0f}, 0.36f, 0.34f, 16);
            b.Sphere({0.0f, 0.45f, 0.0f}, 0.08f, 4, 6);
        };
        s["stage"] = [](MeshBuilder& b) { b.Cylinder({}, 0.5f, 1.0f, 20); };
        s["floor"] = s["cube"];
        s["particle"] = [](MeshBuilder& b) { b.Sphere({}, 0.5f, 2, 4); };
        return s;
    }();
    return shapes;
}

constexpr std::string_view kCharacterPrefix = "character_";
constexpr std::string_view kFacePrefix = "face_";

} // namespace

// The table comes before the prefixes, so "character_thief" gets its own small figure, while
// "character_Squid", not in the table, becomes a big character named "Squid".
MeshData BuildMesh(std::string_view id) {
    const auto& shapes = Shapes();
    if (auto it = shapes.find(id); it != shapes.end()) return Make(it->second);
    if (id.starts_with(kFacePrefix)) return Face();
    if (id.starts_with(kCharacterPrefix))
        return Make([&](MeshBuilder& b) { BigCharacter(b, id.substr(kCharacterPrefix.size())); });
    return Make(shapes.at("cube"));
}

// Must accept the same ids as BuildMesh: false means that BuildMesh would fall back to the cube.
bool IsKnownMesh(std::string_view id) {
    return Shapes().contains(id) || id.starts_with(kFacePrefix) || id.starts_with(kCharacterPrefix);
}

// The ids come out sorted, as the map keeps them in order.
std::vector<std::string> KnownMeshIds() {
    std::vector<std::string> ids;
    for (const auto& entry : Shapes())
        ids.push_back(entry.first);
    return ids;
}

} // namespace render
