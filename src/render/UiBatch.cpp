/*
 * Turns boxes, glyphs, pictures and ribbons into triangles appended to one vertex list, with box
 * coordinates passed through a BoxMapping. The third text component tells the kinds apart: 0 for
 * shapes and ribbons, the edge value for glyphs, -1 for pictures. Vertices pile up in call order
 * until Clear, so the order of calls is the order in the list.
 */
#include "render/UiBatch.h"

#include "render/UiGeometry.h"

namespace render {

void UiBatch::Shape(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color,
                    const std::vector<Vec2>& unitTriangles) {
    const Vec2 half = size * 0.5f;
    // The radius cannot exceed the shorter half side: a 40 by 10 box asking for 8 gets 5.
    const Vec3 shape(half, std::min(radius, std::min(half.x, half.y)));
    for (const Vec2& unit : unitTriangles) {
        const Vec2 local = unit * size - half;
        vertices.push_back({map.At(min + unit * size), local, shape, color, Vec3(0.0f)});
    }
}

void UiBatch::Rectangle(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color) {
    // A horizontal fill of 1 covers the whole unit square, so a plain rectangle takes the same
    // path as a filled one.
    FilledRectangle(map, min, size, radius, color, platform::FillMethod::Horizontal, 1.0f);
}

void UiBatch::FilledRectangle(const BoxMapping& map, Vec2 min, Vec2 size, float radius, const Vec4& color,
                              platform::FillMethod method, float amount) {
    if (color.w <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;
    Shape(map, min, size, radius, color, FillTriangles(method, amount));
}

void UiBatch::Text(const BoxMapping& map, const TextLayout& layout, const Vec4& color, float edge) {
    if (color.w <= 0.0f) return;
    for (const PlacedGlyph& g : layout.glyphs) {
        const auto corner = [&](float x, float y, float u, float v) {
            vertices.push_back({map.At({x, y}), Vec2(0.0f), Vec3(0.0f), color, Vec3(u, v, edge)});
        };
        corner(g.min.x, g.min.y, g.uvMin.x, g.uvMin.y);
        corner(g.max.x, g.min.y, g.uvMax.x, g.uvMin.y);
        corner(g.max.x, g.max.y, g.uvMax.x, g.uvMax.y);
        corner(g.min.x, g.min.y, g.uvMin.x, g.uvMin.y);
        corner(g.max.x, g.max.y, g.uvMax.x, g.uvMax.y);
        corner(g.min.x, g.max.y, g.uvMin.x, g.uvMax.y);
    }
}

void UiBatch::Picture(const BoxMapping& map, Vec2 min, Vec2 size, Vec2 uvMin, Vec2 uvMax, const Vec4& color) {
    const auto corner = [&](float x, float y) {
        const Vec2 uv = glm::mix(uvMin, uvMax, Vec2(x, y));
        vertices.push_back({map.At(min + Vec2(x, y) * size), Vec2(0.0f), Vec3(0.0f), color, Vec3(uv, -1.0f)});
    };
    corner(0.0f, 0.0f);
    corner(1.0f, 0.0f);
    corner(1.0f, 1.0f);
    corner(0.0f, 0.0f);
    corner(1.0f, 1.0f);
    corner(0.0f, 1.0f);
}

void UiBatch::OutlinedText(const BoxMapping& map, const TextLayout& layout, const Vec4& color, const Vec4& outline,
                           float outlinePixels) {
    // The rim goes into the list before the glyphs so that they come out on top of it. Its alpha
    // is scaled by the text's, so both fade together: 0.8 under a text at 0.5 gives 0.4.
    if (outline.w > 0.0f && outlinePixels > 0.0f)
        Text(map, layout, Vec4(Vec3(outline), outline.w * color.w), FontAtlas::OutsideEdge(outlinePixels));
    Text(map, layout, color);
}

void UiBatch::Ribbon(const std::vector<RibbonVertex>& strip) {
    const auto add = [&](const RibbonVertex& v) {
        vertices.push_back({v.position, Vec2(0.0f), Vec3(0.0f), v.color, Vec3(0.0f)});
    };
    // Each step joins two neighbouring pairs with two triangles, so six vertices give four
    // triangles and fewer than four give none. Adding to i, not subtracting from the unsigned
    // size, keeps an empty strip from wrapping round.
    for (std::size_t i = 0; i + 3 < strip.size(); i += 2) {
        add(strip[i]);
        add(strip[i + 1]);
        add(strip[i + 3]);
        add(strip[i]);
        add(strip[i + 3]);
        add(strip[i + 2]);
    }
}

} // namespace render
