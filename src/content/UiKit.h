#pragma once
// The small builders every screen of the game scene is made with.

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Image.h"

#include <string>

namespace uikit {

// The game's UI colours: text, buttons, and the dimming behind a full-screen panel.
inline constexpr platform::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Vec4 kButtonColour{1.0f, 0.6f, 0.2f, 1.0f};
inline constexpr platform::Vec4 kPanelColour{0.0f, 0.0f, 0.0f, 0.7f};

// A rectangle under `parent`, at `position` from its anchor.
platform::GameObject& Element(platform::GameObject& parent, std::string name, platform::Vec2 position,
                              platform::Vec2 size);
// An image element; clicks pass through it unless its raycast flag is turned on.
platform::Image& Picture(platform::GameObject& parent, std::string name, platform::Vec2 position, platform::Vec2 size,
                         platform::Vec4 colour, std::string sprite = {});

} // namespace uikit
