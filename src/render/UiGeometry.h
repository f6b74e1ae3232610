#pragma once
// Shapes of UI images in the unit square of their rectangle (0..1 across and up): the part a fill leaves
// showing, as a list of triangles.

#include "platform/Math.h"
#include "platform/ui/Image.h"

#include <vector>

namespace render {

// Horizontal fills from the left, vertical from the bottom, radial clockwise from the top centre.
std::vector<platform::Vec2> FillTriangles(platform::FillMethod method, float amount);
// Rounded corners for a rectangle of this size on the screen: none for a full-screen backdrop.
float CornerRadius(platform::Vec2 size, platform::Vec2 canvasSize);

} // namespace render
