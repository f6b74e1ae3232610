#pragma once
// TrueType faces (regular, bold, a rounded display face, and an icon font) baked into one signed-distance
// atlas, so text stays sharp at any size and takes an outline, and text layout in a box: alignment, line breaks,
// word wrap at the box's width, and shrinking to fit its height. Every text face also holds the icons, so an
// icon's codepoint (U+F000 and up) draws inline in any text.

#include "platform/Math.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

using platform::Vec2;

struct Glyph {
    Vec2 offset{0.0f}; // quad's lower-left corner from the pen on the baseline, at the bake size
    Vec2 size{0.0f};
    float advance = 0.0f;
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

class FontFace {
public:
    float bakeSize = 48.0f;
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f; // at the bake size; descent is negative
    std::unordered_map<char32_t, Glyph> glyphs;

    const Glyph& Find(char32_t codepoint) const; // '?' when the face lacks it
    float LineHeight(float pixelSize) const { return (ascent - descent + lineGap) * pixelSize / bakeSize; }
    float Width(std::u32string_view line, float pixelSize) const;
};

struct PlacedGlyph {
    Vec2 min{0.0f}, max{0.0f}; // in the box: origin at its lower-left corner, y up
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineStarts; // pen x where each line begins
    std::vector<float> lineWidths;
    std::vector<float> baselines;
};

// Lays out UTF-8 text in a box of `box` size (a zero width never wraps; a zero box centres on its origin).
TextLayout LayOutText(const FontFace& face, std::string_view utf8, float pixelSize, Vec2 box,
                      platform::TextAlignment alignment);
// The largest size up to `pixelSize` at which the text, wrapped to the box's width, fits the box; never below a
// quarter of `pixelSize`. A zero box takes `pixelSize`.
float FittedSize(const FontFace& face, std::string_view utf8, float pixelSize, Vec2 box);
// The width and height the laid-out text takes.
Vec2 LayoutExtent(const TextLayout& layout, const FontFace& face, float pixelSize);
std::u32string DecodeUtf8(std::string_view utf8);

struct FontFiles {
    std::string regular, bold, display, icons;
};

class FontAtlas {
public:
    // Reads and bakes every face; throws std::runtime_error naming a font file that is missing or unreadable.
    explicit FontAtlas(const FontFiles& files);
    // The same, read from `cacheFile` when it holds this bake of these fonts by this program, written there when not.
    FontAtlas(const FontFiles& files, const std::filesystem::path& cacheFile);
    // DejaVu Sans for small print, Comfortaa Bold for titles, numbers and buttons, Font Awesome's icons; all
    // from the system's font folders (the Debian packages fonts-dejavu-core, fonts-comfortaa, fonts-font-awesome).
    static FontAtlas& Default(); // cached in the user's cache folder
    static FontFiles DefaultFiles();

    const FontFace& Regular() const { return regular_; }
    const FontFace& Bold() const { return bold_; }
    const FontFace& Display() const { return display_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // The distance value at a glyph's outline, 0..1.
    static constexpr float kOnEdge = 180.0f / 255.0f;
    // The distance value `pixels` outside the outline at the bake size.
    static float OutsideEdge(float pixels);

private:
    FontFace Bake(const std::string& path, const std::u32string& characters, int& penX, int& penY, int& rowHeight);
    static std::string CacheKey(const FontFiles& files);
    bool Load(const std::filesystem::path& file, const std::string& key);
    void Save(const std::filesystem::path& file, const std::string& key) const;

    int width_ = 1024;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    FontFace regular_, bold_, display_;
};

} // namespace render
