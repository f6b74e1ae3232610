#pragma once
// What a sprite name on an image draws: a background shape, an icon or short text from the glyph atlas, and
// optionally a small 3D model rendered lit and turned (a thumbnail). A game adds its sprites by name; an image
// whose sprite no entry names is a scene error.

#include "platform/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class SpriteBack {
    None,    // only the glyphs or the model
    Rounded, // a rounded rectangle
    Disc,    // a circle (an ellipse in a box that is not square)
    Raised,  // a rounded rectangle over a darker lip, as a pressable button
    Frame,   // a rounded outline only
    Card,    // the whole box dimmed, under a centred card with a coloured header band
};

struct SpriteCard {
    Vec2 size{0.0f}; // in the image's units
    Vec4 colour{1.0f};
    Vec4 header{1.0f};
    float headerHeight = 0.0f;
    float headerFromTop = 0.0f; // the band's top below the card's top
};

struct SpriteModelPart {
    std::string mesh;
    Vec4 colour{1.0f};
    Vec3 offset{0.0f};
};

struct SpriteLook {
    SpriteBack back = SpriteBack::Rounded;
    Vec4 backColour{1.0f}; // multiplied by the image's colour
    std::string glyphs;    // UTF-8, drawn centred (icons are codepoints U+F000 and up)
    Vec4 glyphColour{1.0f};
    float glyphHeight = 0.62f; // share of the box's smaller side
    Vec4 outline{0.1f, 0.08f, 0.15f, 0.85f};
    std::string overlay; // glyphs drawn over the first, as a slash over a muted sound
    Vec4 overlayColour{1.0f};
    std::vector<SpriteModelPart> model; // parts of one thumbnail, lit, turned towards the viewer
    SpriteCard card;
};

class SpriteCatalogue {
public:
    static void Add(std::string name, SpriteLook look);
    static const SpriteLook* Find(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace platform
