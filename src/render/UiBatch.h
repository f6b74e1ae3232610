#pragma once
// Vertices of flat things drawn with the UI shader: images (fills, rounded corners), text, and ribbons.
// Shapes are laid out in their box (origin at its lower-left corner) and reach the target through a mapping.

#include "platform/Math.h"
#include "platform/ui/Image.h"
#include "render/FontAtlas.h"
#include "render/TrailHistory.h"

#include <vector>

namespace render {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

struct UiVertex {
    Vec3 position{0.0f};
    Vec2 local{0.0f}; // from the shape's centre, in box units
    Vec3 shape{0.0f}; // half size and corner radius; radius 0 draws square corners
    Vec4 color{1.0f};
    Vec3 text{0.0f}; // atlas point, and for a glyph the distance value at its drawn edge (0: not a glyph)
};

// Box units to the target: origin + x * axisX + y * axisY.
struct BoxMapping {
    Vec3 origin{0.0f};
    Vec3 axisX{1.0f, 0.0f, 0.0f};
    Vec3 axisY{0.0f, 1.0f, 0.0f};

    Vec3 At(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
};

class UiBatch {
public:
    std::vector<UiVertex> vertices;

    void Clear() { vertices.clear(); }
    // A box-sized rectangle at `min` of `size`, with rounded corners and, for a filled image, its fill.
    void Rectangle(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color);
    void FilledRectangle(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color,
                         platform::FillMethod method, float amount);
    // Glyphs drawn out to `edge` in the atlas's distance values (their outline by default).
    void Text(const BoxMapping& map, const TextLayout& layout, const Vec4& color, float edge = FontAtlas::kOnEdge);
    // The text over a rim of `outline` colour reaching `outlinePixels` (at the bake size) beyond its glyphs.
    void OutlinedText(const BoxMapping& map, const TextLayout& layout, const Vec4& color, const Vec4& outline,
                      float outlinePixels);
    // A rectangle showing part of the pictures texture, tinted.
    void Picture(const BoxMapping& map, Vec2 min, Vec2 size, Vec2 uvMin, Vec2 uvMax, const Vec4& color);
    // A strip of vertex pairs as triangles.
    void Ribbon(const std::vector<RibbonVertex>& strip);

private:
    void Shape(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color,
               const std::vector<Vec2>& unitTriangles);
};

} // namespace render
