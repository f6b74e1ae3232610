/*
 * Picks a font face from a text's nominal size and lays the text out in its box at either that
 * size or a fitted one.
 */
#include "render/UiText.h"

namespace render {

namespace {

constexpr int kBoldFromSize = 28;
constexpr int kDisplayFromSize = 36;

} // namespace

const FontFace& FaceForSize(int fontSize) {
    const FontAtlas& fonts = FontAtlas::Default();
    return fontSize >= kDisplayFromSize ? fonts.Display() : fontSize >= kBoldFromSize ? fonts.Bold() : fonts.Regular();
}

float UiTextSize(const platform::Text& text, float fontUnit, Vec2 box) {
    const float size = static_cast<float>(text.fontSize) * fontUnit;
    // The face follows the nominal font size, so a text of 36 shrunk to fit still uses the display
    // face.
    return text.fitToBox ? FittedSize(FaceForSize(text.fontSize), text.text, size, box) : size;
}

TextLayout LayOutUiText(const platform::Text& text, float fontUnit, Vec2 box) {
    return LayOutText(FaceForSize(text.fontSize), text.text, UiTextSize(text, fontUnit, box), box, text.alignment);
}

} // namespace render
