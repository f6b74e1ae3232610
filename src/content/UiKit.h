#pragma once
// The small builders every screen of the game scene is made with.

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Image.h"

#include <string>

namespace uikit {

// A rectangle under `parent`, at `position` from its anchor.
platform::GameObject& Element(platform::GameObject& parent, std::string name, platform::Vec2 position,
                              platform::Vec2 size);
// An image element; clicks pass through it unless its raycast flag is turned on.
platform::Image& Picture(platform::GameObject& parent, std::string name, platform::Vec2 position, platform::Vec2 size,
                         platform::Vec4 colour, std::string sprite = {});

} // namespace uikit
