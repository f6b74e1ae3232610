/*
 * Describes the game's models as small functions that draw primitive solids into a MeshBuilder,
 * and registers them with the mesh catalogue by id. Shapes holds the table from id to function,
 * and Make turns one function into mesh data. Placed and Turned position a part inside a larger
 * shape, while Paint and Unpaint bracket the parts that must not take the material's colour. Faces
 * and big characters are registered as families, where one function serves ids sharing a prefix.
 * Several models fill about one unit, because the scene code scales them to size.
 */
#include "content/GameMeshes.h"

#include "platform/graphics/MeshCatalogue.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

using namespace platform;

namespace {

using Shape = std::function<void(MeshBuilder&)>;
constexpr float kPi = 3.14159265358979f;

// The builder writes into the local mesh by reference, so a shape must finish drawing before it
// returns and may not keep the builder for later.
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

// The matrix applies scale first, then rotation, then translation, so a part turns about its own
// origin and ends up at the given point. A turn of 90 degrees about x takes +y to +z, which is how
// upright capsules and cylinders are laid along z.
glm::mat4 Turned(const Vec3& at, float degrees, const Vec3& axis, const Vec3& scale = Vec3(1.0f)) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), glm::radians(degrees), axis), scale);
}

// The half step moves the first point off the +x axis: with a count of 4 it sits at 45 degrees, so
// radius 0.5 gives about (0.35, y, 0.35).
Vec3 OnRing(int i, int count, float radius, float y) {
    const float angle = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Donut geometry: ring radius 0.5, about 1.6 across and 0.45 high, centred on the origin.
constexpr float kRing = 0.5f;

void ShapedDonut(MeshBuilder& b, const std::vector<Vec2>& outline) {
    b.Extrude(outline, -0.2f, 0.2f, 0.38f);
}
void ShapedGlaze(MeshBuilder& b, const std::vector<Vec2>& outline) {
    // Shrinking to 94 percent leaves a rim of dough: a corner at radius 0.8 moves in to about
    // 0.75. The donut template lifts this layer by 0.12, so its top lies at 0.22, just above the
    // dough's 0.2.
    std::vector<Vec2> inset;
    for (const Vec2& p : outline)
        inset.push_back(p * 0.94f);
    b.Extrude(inset, 0.0f, 0.1f, 0.44f);
}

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

// Paint that fully replaces the material's colour where it is laid on.
constexpr Vec4 kWhitePaint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kInkPaint{0.1f, 0.08f, 0.12f, 1.0f};
constexpr Vec4 kCheekPaint{1.0f, 0.55f, 0.6f, 1.0f};
constexpr Vec4 kHazardPaint{1.0f, 0.8f, 0.1f, 1.0f};
constexpr Vec4 kRedPaint{0.9f, 0.12f, 0.2f, 1.0f};

// Two eyes (white with a dark pupil) looking towards -z, the way characters face the hand.
void Eyes(MeshBuilder& b, const Vec3& between, float spacing, float size) {
    // The pupil's centre lies 0.7 of the eye's size forward and its radius is 0.5 of it, so it
    // reaches 1.2 sizes and stands 0.2 proud of the white. Spacing is measured between the two eye
    // centres.
    for (const float side : {-1.0f, 1.0f}) {
        const Vec3 at = between + Vec3(side * spacing * 0.5f, 0.0f, 0.0f);
        b.Paint(kWhitePaint);
        b.Sphere(at, size, 4, 8);
        b.Paint(kInkPaint);
        b.Sphere(at + Vec3(0.0f, 0.0f, -size * 0.7f), size * 0.5f, 3, 6);
    }
    b.Unpaint();
}

// A small character: body, head, eyes and arms; the thief wears a striped shirt and a mask.
void Humanoid(MeshBuilder& b, bool thief) {
    b.Capsule({0.0f, -0.15f, 0.0f}, 0.42f, 1.3f, 10);
    if (thief) {
        // The shirt bands have radius 0.44 on a body of 0.42, and the mask below has 0.395 on a
        // head of 0.38; if they were narrower than the solid under them, they would be buried in
        // it.
        b.Paint(kWhitePaint);
        for (const float y : {-0.35f, 0.0f})
            b.Cylinder({0.0f, y, 0.0f}, 0.44f, 0.1f, 10);
        b.Unpaint();
    }
    b.Sphere({0.0f, 0.85f, 0.0f}, 0.38f, 5, 10);
    if (thief) {
        b.Paint(kInkPaint);
        b.Cylinder({0.0f, 0.92f, 0.0f}, 0.395f, 0.16f, 12);
        b.Unpaint();
    }
    Eyes(b, {0.0f, 0.92f, -0.33f}, 0.26f, 0.09f);
    for (const float side : {-1.0f, 1.0f})
        Placed(b, Turned({side * 0.5f, 0.05f, -0.1f}, side * 25.0f, {0, 0, 1}),
               [](MeshBuilder& arm) { arm.Capsule({}, 0.11f, 0.7f, 6); });
}

// A big character at the finish: the body stands on the floor three units below its origin. "Squid" has
// tentacles and a round head; any other is a round bear-like figure with ears and a belly.
void BigCharacter(MeshBuilder& b, std::string_view name) {
    // The match is exact and case-sensitive; other names, an empty one included, fall through to
    // the bear.
    if (name == "Squid") {
        b.Capsule({0.0f, 0.3f, 0.0f}, 1.4f, 5.2f, 16);
        for (int i = 0; i < 8; ++i)
            Placed(b, Turned(OnRing(i, 8, 1.0f, -2.4f), 20.0f, {1, 0, 0}),
                   [](MeshBuilder& t) { t.Capsule({}, 0.28f, 1.4f, 6); });
        Eyes(b, {0.0f, 1.7f, -1.2f}, 1.0f, 0.35f);
        return;
    }
    b.Capsule({0.0f, -0.4f, 0.0f}, 1.5f, 4.4f, 16);
    b.Sphere({0.0f, 2.3f, 0.0f}, 1.25f, 6, 14);
    for (const float side : {-1.0f, 1.0f})
        b.Sphere({0.95f * side, 3.3f, 0.0f}, 0.45f, 4, 8);
    b.Paint(kCheekPaint);
    // The belly's front is at z = -1.05 - 0.9 = -1.95, beyond the body's radius of 1.5, so the
    // painted sphere shows as a patch on the front.
    b.Sphere({0.0f, -0.6f, -1.05f}, 0.9f, 5, 10);
    b.Unpaint();
    Eyes(b, {0.0f, 2.6f, -1.05f}, 0.8f, 0.28f);
}

// A mouth facing -z with three blend shapes (open, smile, round), and two eyes above it.
MeshData Face() {
    MeshData mesh;
    MeshBuilder b(mesh);
    constexpr int kRim = 16;
    constexpr float kHalfWidth = 0.5f;
    constexpr float kClosed = 0.05f;
    constexpr float kFront = -0.4f;
    // The mouth must be the first geometry in the mesh, because the loop below treats every vertex
    // so far as part of it. A radius of 1 makes x and y run from -1 to 1, which the shape formulas
    // rely on.
    b.Disc({0.0f, 0.0f, kFront}, 1.0f, kRim, false);
    std::vector<Vec3> open(mesh.vertices.size()), smile(open.size()), round(open.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vec3& p = mesh.vertices[i].position;
        const Vec2 unit(p.x, p.y); // the unit disc, squashed into a closed mouth below
        p = {unit.x * kHalfWidth, unit.y * kClosed, kFront};
        // Deltas are added to the closed mouth. Opening lifts the top rim from 0.05 to 0.45;
        // smiling moves the centre by -0.15 and the corners by 0.25 - 0.15 = 0.10; rounding
        // narrows the half width from 0.5 to 0.28 and raises the half height from 0.05 to 0.3.
        open[i] = {0.0f, unit.y * 0.4f, 0.0f};
        smile[i] = {0.0f, 0.25f * unit.x * unit.x - 0.15f, 0.0f};
        round[i] = {unit.x * (0.28f - kHalfWidth), unit.y * (0.3f - kClosed), 0.0f};
    }
    for (const float side : {-1.0f, 1.0f})
        b.Disc({0.45f * side, 0.8f, kFront}, 0.15f, 10, false);
    // The eyes were added after the deltas were sized, so the lists are padded with zeros to one
    // entry per vertex; the eyes then stay still in each expression.
    for (auto* shape : {&open, &smile, &round})
        shape->resize(mesh.vertices.size(), Vec3(0.0f));
    mesh.shapeDeltas = {open, smile, round};
    return mesh;
}

// A cartoon hand, palm up: a rounded palm, four fingers and a thumb; mirrored for the left one.
void Hand(MeshBuilder& b, float side) {
    // The side is 1 or -1; minus one reflects x, so the thumb, built at positive x, changes sides.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), {side, 1.0f, 1.0f});
    Placed(b, mirror, [](MeshBuilder& h) {
        Placed(h, glm::scale(glm::mat4(1.0f), {0.48f, 0.15f, 0.55f}),
               [](MeshBuilder& palm) { palm.Sphere({}, 1.0f, 5, 12); });
        constexpr std::array<float, 4> kLengths{0.42f, 0.5f, 0.48f, 0.38f};
        // Fingers start at z = 0.55, the palm's front edge, at x = -0.3, -0.1, 0.1 and 0.3. Each
        // capsule is centred half its length out, so a longer finger grows forwards and not back
        // into the palm.
        for (int i = 0; i < 4; ++i)
            Placed(h, Turned({-0.3f + 0.2f * static_cast<float>(i), 0.02f, 0.55f}, 90.0f, {1, 0, 0}),
                   [length = kLengths[static_cast<std::size_t>(i)]](MeshBuilder& f) {
                       f.Capsule({0.0f, length * 0.5f, 0.0f}, 0.085f, length, 6);
                   });
        // The matrix on the right acts first: it lays the thumb along +z, and then the 55 degree
        // turn about y swings it out towards +x.
        Placed(h, Turned({0.42f, 0.02f, 0.12f}, 55.0f, {0, 1, 0}) * Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& f) {
            f.Capsule({0.0f, 0.2f, 0.0f}, 0.1f, 0.42f, 6);
        });
    });
}

// Parts laid side by side keep a hairline apart, so each stays a closed solid of its own.
constexpr float kApart = 0.995f;

// Vertical stripes across a box, alternating the material with `paint`.
void StripedBox(MeshBuilder& b, const Vec3& center, const Vec3& size, int stripes, const Vec4& paint) {
    // With size 1 and 5 stripes each is 0.2 wide, centred at -0.4, -0.2, 0, 0.2 and 0.4, and drawn
    // 0.199 wide. Odd indices are painted, so an odd count shows the material's colour at both
    // ends.
    const float width = size.x / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        if (i % 2 == 1) b.Paint(paint);
        const float x = center.x - size.x * 0.5f + width * (static_cast<float>(i) + 0.5f);
        b.Box({x, center.y, center.z}, {width * kApart, size.y, size.z});
        b.Unpaint();
    }
}

// A stall: a counter, two posts and a striped awning over it.
void Stall(MeshBuilder& b, const Vec3& counter, float width, float height) {
    b.Box(counter, {width, 1.0f, 1.0f});
    b.Paint(kWhitePaint);
    b.Box(counter + Vec3(0.0f, 0.56f, 0.0f), {width + 0.2f, 0.1f, 1.2f});
    b.Unpaint();
    for (const float side : {-1.0f, 1.0f})
        b.Box(counter + Vec3(side * (width * 0.5f - 0.1f), height * 0.5f, 0.4f), {0.12f, height, 0.12f});
    // The turn of -18 degrees lowers the awning's -z edge, on the side the camera looks from, by
    // about 0.8 * sin(18) = 0.25.
    Placed(b, Turned(counter + Vec3(0.0f, height + 0.1f, 0.0f), -18.0f, {1, 0, 0}), [width](MeshBuilder& a) {
        StripedBox(a, {}, {width + 0.4f, 0.12f, 1.6f}, 7, kWhitePaint);
    });
}

// Goes up the left leg, over the half circle from 180 to 0 degrees and down the right leg; 8
// segments give 1 + 9 + 1 = 11 points. There must be at least one segment, or the angle becomes 0
// / 0, and the legs need some height, or the path repeats its end points.
std::vector<Vec2> ArchPath(float radius, float legBottom, float legTop, int arcSegments) {
    std::vector<Vec2> path{{-radius, legBottom}};
    for (int i = 0; i <= arcSegments; ++i) {
        const float angle = kPi - kPi * static_cast<float>(i) / static_cast<float>(arcSegments);
        path.push_back({std::cos(angle) * radius, legTop + std::sin(angle) * radius});
    }
    path.push_back({radius, legBottom});
    return path;
}

// Side props: each stands on a cookie at the track's height, in the material's colour with white accents.
constexpr Vec4 kCookiePaint{0.92f, 0.74f, 0.5f, 1.0f};

void Cookie(MeshBuilder& b, float radius) {
    b.Paint(kCookiePaint);
    // Centred at -0.2 and 0.4 high, the cookie has its top at y = 0, so the props are built
    // upwards from zero.
    b.Cylinder({0.0f, -0.2f, 0.0f}, radius, 0.4f, 10);
    b.Unpaint();
}

void Lollipop(MeshBuilder& b) {
    Cookie(b, 1.0f);
    b.Paint(kWhitePaint);
    b.Cylinder({0.0f, 1.2f, 0.0f}, 0.07f, 2.4f, 6);
    b.Unpaint();
    // The candy faces -z, the way the camera looks from; a white swirl ring between two coloured discs.
    Placed(b, Turned({0.0f, 2.9f, 0.0f}, 90.0f, {1, 0, 0}), [](MeshBuilder& c) {
        c.Cylinder({}, 0.9f, 0.22f, 12);
        c.Paint(kWhitePaint);
        // Each smaller disc is 0.02 thicker than the one around it, so it stands out by 0.01 on
        // both faces; with equal thickness its faces would coincide with the larger disc's.
        c.Cylinder({}, 0.58f, 0.24f, 12);
        c.Unpaint();
        c.Cylinder({}, 0.3f, 0.26f, 10);
    });
}

void GumdropBush(MeshBuilder& b) {
    Cookie(b, 1.2f);
    b.Sphere({-0.35f, 0.5f, 0.0f}, 0.65f, 4, 8);
    b.Sphere({0.45f, 0.42f, 0.15f}, 0.52f, 4, 8);
    b.Paint(kWhitePaint);
    b.Sphere({0.05f, 0.95f, -0.1f}, 0.38f, 4, 8);
    b.Unpaint();
}

// A short fence along the track: three posts and two rails striped white.
void CandyFence(MeshBuilder& b) {
    b.Paint(kCookiePaint);
    b.Box({0.0f, -0.2f, 0.0f}, {0.8f, 0.4f, 3.4f});
    b.Unpaint();
    for (const float z : {-1.4f, 0.0f, 1.4f})
        b.Cylinder({0.0f, 0.6f, z}, 0.1f, 1.2f, 6);
    for (const float y : {0.45f, 0.95f})
        for (int i = 0; i < 4; ++i) {
            if (i % 2 == 1) b.Paint(kWhitePaint);
            b.Box({0.0f, y, -1.05f + 0.7f * static_cast<float>(i)}, {0.1f, 0.14f, 0.7f * kApart});
            b.Unpaint();
        }
}

void Cube(MeshBuilder& b) {
    b.Box({}, Vec3(1.0f));
}

const std::map<std::string, Shape, std::less<>>& Shapes() {
    static const std::map<std::string, Shape, std::less<>> shapes = [] {
        std::map<std::string, Shape, std::less<>> s;
        const Outlines& o = DonutOutlines();
        s["arch"] = [](MeshBuilder& b) { b.Sweep(ArchPath(0.5f, -0.5f, 0.1f, 8), 0.15f, 0.3f); };
        s["blade"] = [](MeshBuilder& b) { b.Extrude(StarOutline(12, 0.5f, 0.42f), -0.03f, 0.03f, 0.25f); };
        s["knife"] = [](MeshBuilder& b) {
            b.Extrude({{-0.1f, -0.12f}, {0.45f, -0.12f}, {0.62f, 0.08f}, {-0.1f, 0.08f}}, -0.02f, 0.02f);
            b.Box({-0.32f, 0.0f, -0.02f}, {0.44f, 0.08f, 0.14f});
        };
        // Donuts: the ring and its shaped tiles, with the glaze layers that sit on them.
        s["donut"] = [](MeshBuilder& b) { b.Torus({}, kRing, 0.28f, 16, 8, 0.8f); };
        // The half tube is squashed to 0.27 * 0.6, about 0.16 high; raised by the template's 0.12
        // it tops out near 0.28, over dough about 0.22 high.
        s["donut_glaze"] = [](MeshBuilder& b) {
            Placed(b, glm::scale(glm::mat4(1.0f), {1.0f, 0.6f, 1.0f}),
                   [](MeshBuilder& g) { g.HalfTorus({}, kRing, 0.27f, 16, 4); });
        };
        for (const auto& [name, outline] :
             {std::pair{"star", o.star}, {"heart", o.heart}, {"octa", o.octa}, {"square", o.square}}) {
            // Both ids, star and donut_star for instance, get the same shape. The outline is
            // copied into the lambdas because the list being looped over is a temporary that is
            // gone once the loop ends.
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
                // Even sprinkles lie at radius 0.62 and odd ones at 0.38, on either side of the
                // tube's centre line; the 37 degree steps give all 16 a different direction.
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
        s["crusher_frame"] = [](MeshBuilder& b) {
            for (const float side : {-1.0f, 1.0f})
                b.Box({1.5f * side, 1.5f, 0.0f}, {0.3f, 3.0f, 0.3f});
            b.Box({0.0f, 3.0f, 0.0f}, {3.3f, 0.3f, 0.3f});
        };
        s["shadow"] = [](MeshBuilder& b) { b.Disc({}, 1.4f, 16); };
        s["ramp"] = [](MeshBuilder& b) {
            b.Wedge({0.0f, 0.2f, 0.055f}, {1.0f, 0.4f, 0.88f});
            // Hazard stripes along the high edge.
            for (int i = 0; i < 8; ++i) {
                b.Paint(i % 2 == 0 ? kHazardPaint : kInkPaint);
                b.Box({-0.4375f + 0.125f * static_cast<float>(i), 0.2f, -0.45f}, {0.125f * kApart, 0.4f, 0.1f});
            }
            b.Unpaint();
        };
        s["sale_counter"] = [](MeshBuilder& b) { Stall(b, {}, 3.0f, 2.0f); };
        s["shop"] = [](MeshBuilder& b) { Stall(b, {0.0f, -0.5f, 0.0f}, 3.0f, 2.3f); };
        // These two ids share the prefix of the character family registered below, so the
        // catalogue has to prefer an exact id, or they would come out as bears.
        s["character_thief"] = [](MeshBuilder& b) { Humanoid(b, true); };
        s["character_customer"] = [](MeshBuilder& b) { Humanoid(b, false); };
        s["obstacle_block"] = [](MeshBuilder& b) { StripedBox(b, {}, Vec3(1.0f), 5, kWhitePaint); };
        s["hand"] = s["hand_right"] = [](MeshBuilder& b) { Hand(b, 1.0f); };
        s["hand_left"] = [](MeshBuilder& b) { Hand(b, -1.0f); };
        s["hand_back"] = [](MeshBuilder& b) {
            Placed(b, Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& c) { c.Cylinder({}, 0.32f, 0.45f, 10); });
        };
        s["rod"] = [](MeshBuilder& b) { b.Cylinder({}, 0.08f, 3.0f, 8); };
        s["stick"] = [](MeshBuilder& b) { b.Cylinder({}, 0.06f, 1.0f, 8); };
        s["button"] = [](MeshBuilder& b) { b.Cylinder({}, 0.8f, 0.25f, 16); };
        s["unicorn"] = [](MeshBuilder& b) {
            Placed(b, Turned({}, 90.0f, {1, 0, 0}), [](MeshBuilder& c) { c.Capsule({}, 0.45f, 1.6f, 10); });
            b.Sphere({0.0f, 0.5f, -0.8f}, 0.35f, 5, 8);
            b.Cone({0.0f, 0.8f, -0.95f}, 0.08f, 0.4f, 6);
            for (const float x : {-0.25f, 0.25f})
                for (const float z : {-0.45f, 0.45f})
                    b.Cylinder({x, -0.6f, z}, 0.09f, 0.6f, 6);
        };
        s["board"] = s["stand"] = Cube;
        // A gate's curtain fills the arch: a thin pane with a paler band where the decoration shows.
        s["gate"] = [](MeshBuilder& b) {
            // The pane spans y from -0.5 to 0.29 and the band from 0.3 to 0.5, so together they
            // fill one unit without touching.
            b.Box({0.0f, -0.105f, 0.0f}, {1.0f, 0.79f, 1.0f});
            b.Paint({1.0f, 1.0f, 1.0f, 0.45f});
            b.Box({0.0f, 0.4f, 0.0f}, {1.0f, 0.2f, 1.0f});
            b.Unpaint();
        };
        // The gate's frame, five wide and three high: two posts and a top bar with white caps.
        s["gate_arch"] = [](MeshBuilder& b) {
            for (const float side : {-1.0f, 1.0f}) {
                b.Box({side * 2.6f, 1.5f, 0.0f}, {0.35f, 3.0f, 0.45f});
                b.Paint(kWhitePaint);
                b.Sphere({side * 2.6f, 3.35f, 0.0f}, 0.3f, 4, 8);
                b.Unpaint();
            }
            // The width is 2 * (2.6 + 0.175) = 5.55, so the bar ends flush with the outer faces of
            // the posts.
            b.Box({0.0f, 3.1f, 0.0f}, {5.55f, 0.4f, 0.5f});
        };
        // The finish line: a checkered band of two rows.
        s["end_line"] = [](MeshBuilder& b) {
            constexpr int kColumns = 12;
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < kColumns; ++column) {
                    // Squares whose row and column add up to an even number are ink; the rest keep
                    // the material's colour. Column 0 is centred at -0.5 + 0.5 / 12, about -0.458,
                    // so twelve columns fill one unit, which the finish area stretches to the
                    // track's width.
                    if ((row + column) % 2 == 0) b.Paint(kInkPaint);
                    const float x = -0.5f + (static_cast<float>(column) + 0.5f) / kColumns;
                    b.Box({x, 0.0f, -0.25f + 0.5f * static_cast<float>(row)},
                          Vec3(kApart / kColumns, 1.0f, 0.5f * kApart));
                    b.Unpaint();
                }
        };
        // The track: a cream top with darker rims along both edges.
        s["floor"] = [](MeshBuilder& b) {
            b.Box({}, Vec3(1.0f));
            b.Paint({0.93f, 0.55f, 0.68f, 1.0f});
            for (const float side : {-1.0f, 1.0f})
                b.Box({side * 0.49f, 0.53f, 0.0f}, {0.03f, 0.06f, 1.0f});
            b.Unpaint();
        };
        s["plates"] = [](MeshBuilder& b) {
            for (int i = 0; i < 3; ++i)
                b.Cylinder({0.0f, 0.08f * static_cast<float>(i), 0.0f}, 0.5f, 0.06f, 12);
        };
        s["flash"] = [](MeshBuilder& b) { b.Disc({}, 1.0f, 16, false); };
        s["cannon"] = [](MeshBuilder& b) {
            b.Box({}, {0.8f, 0.4f, 0.8f});
            Placed(b, Turned({0.0f, 0.5f, 0.0f}, -30.0f, {1, 0, 0}),
                   [](MeshBuilder& c) { c.Cylinder({}, 0.22f, 1.2f, 10); });
        };
        // Three tiers with cream rims and a cherry on top.
        s["cake"] = [](MeshBuilder& b) {
            // Each tier is a radius, a centre height and a height. Neighbours overlap by 0.005 so
            // that no slit shows: the lowest ends at -0.32 + 0.17 = -0.15 and the next starts at
            // -0.155.
            constexpr std::array<std::array<float, 3>, 3> kTiers{
                {{0.5f, -0.32f, 0.34f}, {0.38f, 0.0f, 0.31f}, {0.26f, 0.285f, 0.27f}}};
            for (const auto& [radius, y, height] : kTiers) {
                b.Cylinder({0.0f, y, 0.0f}, radius, height, 16);
                b.Paint(kWhitePaint);
                b.Torus({0.0f, y + height * 0.5f, 0.0f}, radius * 0.9f, 0.04f, 16, 4);
                b.Unpaint();
            }
            b.Paint(kRedPaint);
            b.Sphere({0.0f, 0.47f, 0.0f}, 0.07f, 4, 6);
            b.Unpaint();
        };
        s["stage"] = [](MeshBuilder& b) { b.Cylinder({}, 0.5f, 1.0f, 20); };
        s["prop_lollipop"] = Lollipop;
        s["prop_bush"] = GumdropBush;
        s["prop_fence"] = CandyFence;
        // A finish multiplier box, twice as wide as high, with a white band round its top so stacked ones part.
        s["multiplier_box"] = [](MeshBuilder& b) {
            // The body ends at 0.38, where the band starts, and the band ends at 0.5, so the whole
            // box is one unit high.
            b.Box({0.0f, -0.06f, 0.0f}, {2.0f, 0.88f, 1.0f});
            b.Paint(kWhitePaint);
            b.Box({0.0f, 0.44f, 0.0f}, {2.0f * kApart, 0.12f, 1.0f * kApart});
            b.Unpaint();
        };
        return s;
    }();
    return shapes;
}

} // namespace

void RegisterGameMeshes() {
    // Each id gets its own copy of the shape function, and the mesh is built when that function is
    // called, not during registration.
    for (const auto& [id, shape] : Shapes())
        MeshCatalogue::Add(id, [shape = shape] { return Make(shape); });
    // Every face is the same, so its name is ignored. The character family compares the name with
    // Squid, so it relies on receiving the id without its prefix.
    MeshCatalogue::AddFamily("face_", [](std::string_view) { return Face(); });
    MeshCatalogue::AddFamily(
        "character_", [](std::string_view name) { return Make([&](MeshBuilder& b) { BigCharacter(b, name); }); });
}
