#pragma once
// How the renderer sets a UI text: the face its size calls for, shrunk to fit its box when it asks to be.

#include "platform/ui/Text.h"
#include "render/FontAtlas.h"

namespace render {

// Titles, numbers and buttons in the rounded display face; small print in DejaVu.
const FontFace& FaceForSize(int fontSize);
// The size the text is drawn at, in box units (`fontUnit` box units per font pixel).
float UiTextSize(const platform::Text& text, float fontUnit, Vec2 box);
TextLayout LayOutUiText(const platform::Text& text, float fontUnit, Vec2 box);

} // namespace render
